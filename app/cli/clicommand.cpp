/*
 * Holds the shared machinery of velmix-cli's sub-commands. Each cmd_*.cpp file adds a Command to
 * one registry through a static Registration, and commands() hands that list out. For a chosen
 * command, asksForHelp and commandHelp answer -h/--help. Otherwise Arguments parses the remaining
 * arguments against the command's options and positional limits, and stores each given option's
 * value under every one of its names. The typed getters convert and range-check values when asked,
 * and each mistake they find goes through usageError, which adds the command's usage and throws
 * via fail.
 */
#include "clicommand.h"

#include "store/errors.h"

#include <climits>
#include <cstdio>
#include <QCommandLineParser>
#include <QImageWriter>

namespace velmix::cli {

// A function-local static is built on first call, so Registration objects in other files can add
// to it during static initialization, whatever order those files are initialized in.
static std::vector<Command>& registry() {
    static std::vector<Command> all;
    return all;
}

const std::vector<Command>& commands() {
    return registry();
}

// Commands are appended in the order the registrations run; nothing here checks for two commands
// with the same name.
Registration::Registration(Command command) {
    registry().push_back(std::move(command));
}

// "-o", "--slide": an option as it is typed.
static QString spelt(const QString& name) {
    // A one-letter name gets one dash and a longer one gets two: "o" becomes -o, "output" becomes
    // --output.
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// Scans left to right and stops at "--", so ["--", "-h"] gives false because that -h is a
// positional argument; an empty list also gives false.
bool asksForHelp(const QStringList& args) {
    for (const QString& arg : args) {
        if (arg == QLatin1String("--"))
            return false;
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            return true;
    }
    return false;
}

// Each option becomes one line of its spelt names and then its value name: {"o,output", "OUT.png"}
// gives "  -o, --output OUT.png". The help line is always added last.
QByteArray commandHelp(const Command& command) {
    QStringList lines;
    for (const Option& option : command.options) {
        QStringList names;
        for (const QString& name : QString::fromLatin1(option.names).split(QLatin1Char(',')))
            names << spelt(name);
        QString line = QStringLiteral("  ") + names.join(QStringLiteral(", "));
        if (option.valueName)
            line += QLatin1Char(' ') + QLatin1String(option.valueName);
        lines << line;
    }
    lines << QStringLiteral("  -h, --help  print this help");
    return "Usage: velmix-cli " + QByteArray(command.usage) + "\n\n" + command.summary +
           "\n\nOptions:\n" + lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}

Arguments::Arguments(const Command& command, const QStringList& args) : command_(command) {
    QCommandLineParser parser;
    // In this mode a single dash before a word is read as that long option, so -slide means
    // --slide rather than -s -l -i -d -e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    QList<QStringList> names;
    for (const Option& option : command.options) {
        names << QString::fromLatin1(option.names).split(QLatin1Char(','));
        parser.addOption(
            QCommandLineOption(names.last(), QString(), QString::fromLatin1(option.valueName)));
    }
    // The parser's first argument is the program's name.
    if (!parser.parse(QStringList{QStringLiteral("velmix-cli")} + args)) {
        // The parser's sentences ("Unknown option 'x'.") read like the other reasons.
        QString why = parser.errorText();
        // Turns "Unknown option 'x'." into "unknown option 'x'".
        if (why.endsWith(QLatin1Char('.')))
            why.chop(1);
        if (!why.isEmpty())
            why[0] = why[0].toLower();
        usageError(why);
    }
    positional_ = parser.positionalArguments();
    // names[i] and command.options[i] stay in step because both were filled in the same loop.
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& first = names[i].first();
        if (!parser.isSet(first))
            continue;
        const QStringList given = parser.values(first);
        // An option given twice is refused instead of letting one value win; isSet on the first
        // name counts uses under any of its aliases.
        if (given.size() > 1)
            usageError(QStringLiteral("%1 is given more than once").arg(spelt(first)));
        // The value is stored under every alias, so isSet("o") and value("output") agree. A flag
        // is stored with an empty string, which is why isSet tests presence and not the value.
        for (const QString& name : names[i])
            values_.insert(name, command.options[size_t(i)].valueName ? given.value(0) : QString());
    }
    // A maxPositional of -1 skips the upper check. When there are too many arguments, the first
    // surplus one is named: with a maximum of 2 and arguments a b c, value(2) is "c".
    const int count = int(positional_.size());
    if (count < command.minPositional ||
        (command.maxPositional >= 0 && count > command.maxPositional))
        usageError(count < command.minPositional
                       ? QStringLiteral("too few arguments")
                       : QStringLiteral("unexpected argument \"%1\"")
                             .arg(positional_.value(command.maxPositional)));
}

bool Arguments::isSet(const QString& name) const {
    return values_.contains(name);
}

QString Arguments::value(const QString& name) const {
    return values_.value(name);
}

// An absent option returns fallback unchecked. A present one must parse as an int, which toInt
// also refuses on overflow, and lie in [minimum, maximum]: "--slide -1" with a minimum of 0 is a
// usage error.
int Arguments::intValue(const QString& name, int minimum, int maximum, int fallback) const {
    if (!isSet(name))
        return fallback;
    bool ok = false;
    const int number = value(name).toInt(&ok);
    if (!ok || number < minimum || number > maximum) {
        // Commands that check the range themselves, with their own reasons, ask for any number.
        const QString range = minimum == INT_MIN && maximum == INT_MAX
                                  ? QString()
                                  : QStringLiteral(" from %1 to %2").arg(minimum).arg(maximum);
        // For example "--fps wants a whole number, not "ten"" when the range is the full int
        // range.
        usageError(QStringLiteral("%1 wants a whole number%2, not \"%3\"")
                       .arg(spelt(name), range, value(name)));
    }
    return number;
}

double Arguments::doubleValue(const QString& name, double minimum, double maximum,
                              double fallback) const {
    if (!isSet(name))
        return fallback;
    bool ok = false;
    const double number = value(name).toDouble(&ok);
    // The range test is negated so that a NaN, which fails every comparison, is refused too.
    if (!ok || !(number >= minimum && number <= maximum))
        usageError(QStringLiteral("%1 wants a number from %2 to %3, not \"%4\"")
                       .arg(spelt(name))
                       .arg(minimum)
                       .arg(maximum)
                       .arg(value(name)));
    return number;
}

QSize Arguments::sizeValue(const QString& name, QSize fallback) const {
    if (!isSet(name))
        return fallback;
    const QString text = value(name);
    // The separator may be x or X, so "1920X1080" works. "1920x1080x2" splits into three parts,
    // and "x1080" leaves an empty side that does not parse.
    const QStringList parts = text.split(QLatin1Char('x'), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    bool okW = false, okH = false;
    const int w = parts.size() == 2 ? parts[0].toInt(&okW) : 0;
    const int h = parts.size() == 2 ? parts[1].toInt(&okH) : 0;
    // Each side must be 1 to 16384. A failed split leaves the ok flags false, so the 0
    // placeholders are never returned.
    if (!okW || !okH || w <= 0 || h <= 0 || w > 16384 || h > 16384)
        usageError(
            QStringLiteral("%1 wants a size such as 1920x1080, not \"%2\"").arg(spelt(name), text));
    return QSize(w, h);
}

// Names are checked in the given order, and only the first missing one is reported.
void Arguments::require(std::initializer_list<const char*> names) const {
    for (const char* name : names)
        if (!isSet(QLatin1String(name)))
            usageError(QStringLiteral("%1 is needed").arg(spelt(QLatin1String(name))));
}

void Arguments::usageError(const QString& why) const {
    fail(QStringLiteral("%1 (usage: velmix-cli %2)").arg(why, QLatin1String(command_.usage)));
}

void fail(const QString& why) {
    // The text reaches the exception as UTF-8 bytes through toStdString.
    throw Error(why.toStdString());
}

void writePicture(const QImage& image, const QString& path) {
    // Given only a path, QImageWriter picks the format from the file's suffix; a failure carries
    // the writer's own reason.
    QImageWriter writer(path);
    if (!writer.write(image))
        fail(QStringLiteral("cannot write \"%1\": %2").arg(path, writer.errorString()));
}

void out(const QByteArray& text) {
    // The bytes are written as they are, with no newline added.
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
}

void err(const QString& text) {
    // Unlike out, this takes text and appends the newline itself.
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

} // namespace velmix::cli
