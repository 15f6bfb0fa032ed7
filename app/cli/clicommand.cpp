#include "clicommand.h"

#include <cstdio>

namespace velmix::cli {

static std::vector<Command>& registry() {
    static std::vector<Command> all;
    return all;
}

const std::vector<Command>& commands() {
    return registry();
}

Registration::Registration(Command command) {
    registry().push_back(std::move(command));
}

void out(const QByteArray& text) {
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
}

void err(const QString& text) {
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

} // namespace velmix::cli
