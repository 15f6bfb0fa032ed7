#pragma once
#include <functional>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QStringList>
#include <vector>

namespace velmix::cli {

// An option of a command: its names ("o,output": -o and --output) and, for an option that
// takes a value, the value's name in the usage text; a flag has none.
struct Option {
    const char* names;
    const char* valueName = nullptr;
};

class Arguments;

// One sub-command of velmix-cli. Its arguments are parsed against `options` and the number of
// positional arguments before `run` is called; `run` returns the exit status and throws
// velmix::Error (or std::exception) for a failure, which main prints as one line on stderr with
// status 1.
struct Command {
    const char* name;
    const char* usage;   // "dump PROJECT.vlx"
    const char* summary; // one line for --help
    bool needsGui;       // true when it draws (fonts, pictures)
    std::vector<Option> options;
    int minPositional;
    int maxPositional; // -1: no limit
    std::function<int(const Arguments& args)> run;
};

// A command's parsed arguments. Every mistake in them is reported the same way, by
// usageError(): "WHY (usage: velmix-cli USAGE)".
class Arguments {
public:
    // Parses `args` (the arguments after the command's name); throws a usage error for an
    // unknown option, a missing value or a wrong number of positional arguments.
    Arguments(const Command& command, const QStringList& args);

    const QStringList& positional() const { return positional_; }
    bool isSet(const QString& name) const;
    // The option's value; empty when it was not given.
    QString value(const QString& name) const;
    // The option's value as a whole number within [minimum, maximum]; `fallback` when absent.
    int intValue(const QString& name, int minimum, int maximum, int fallback) const;
    // The option's value as a number within [minimum, maximum]; `fallback` when absent.
    double doubleValue(const QString& name, double minimum, double maximum, double fallback) const;
    // The option's value as a size "WxH" (each side 1 to 16384); `fallback` when absent.
    QSize sizeValue(const QString& name, QSize fallback = QSize()) const;
    // Throws a usage error unless every named option was given.
    void require(std::initializer_list<const char*> names) const;

    [[noreturn]] void usageError(const QString& why) const;

private:
    const Command& command_;
    QStringList positional_;
    QHash<QString, QString> values_; // by every name of the option
};

const std::vector<Command>& commands();

// Whether the command's arguments ask for its help (-h or --help, before any "--").
bool asksForHelp(const QStringList& args);
// "Usage: velmix-cli USAGE", the summary and the options, one a line.
QByteArray commandHelp(const Command& command);

// Registers a command at start-up: `Registration reg{{...}};` in a cmd_*.cpp file.
struct Registration {
    explicit Registration(Command command);
};

// Throws velmix::Error with the text.
[[noreturn]] void fail(const QString& why);

// Writes a picture in the format its file name says; throws velmix::Error when it cannot.
void writePicture(const QImage& image, const QString& path);

// Prints to stdout / stderr as UTF-8 lines.
void out(const QByteArray& text);
void err(const QString& text);

} // namespace velmix::cli
