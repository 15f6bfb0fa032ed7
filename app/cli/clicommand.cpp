#include "clicommand.h"

#include "store/errors.h"

#include <cstdio>
#include <QImageWriter>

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

void usageError(const char* usage, const QString& why) {
    fail(QStringLiteral("%1 (usage: velmix-cli %2)").arg(why, QLatin1String(usage)));
}

void fail(const QString& why) {
    throw Error(why.toStdString());
}

void writePicture(const QImage& image, const QString& path) {
    QImageWriter writer(path);
    if (!writer.write(image))
        fail(QStringLiteral("cannot write \"%1\": %2").arg(path, writer.errorString()));
}

void out(const QByteArray& text) {
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
}

void err(const QString& text) {
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

} // namespace velmix::cli
