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

QString optionValue(const char* usage, const QStringList& args, int& i) {
    if (i + 1 >= args.size())
        usageError(usage, args[i] + QStringLiteral(" needs a value"));
    return args[++i];
}

QSize parseSizeOption(const char* usage, const QString& option, const QString& text) {
    const QStringList parts = text.split(QLatin1Char('x'), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    bool okW = false, okH = false;
    const int w = parts.size() == 2 ? parts[0].toInt(&okW) : 0;
    const int h = parts.size() == 2 ? parts[1].toInt(&okH) : 0;
    if (!okW || !okH || w <= 0 || h <= 0 || w > 16384 || h > 16384)
        usageError(
            usage,
            QStringLiteral("%1 wants a size such as 1920x1080, not \"%2\"").arg(option, text));
    return QSize(w, h);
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
