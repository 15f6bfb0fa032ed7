#pragma once
#include <functional>
#include <QImage>
#include <QSize>
#include <QStringList>
#include <vector>

namespace velmix::cli {

// One sub-command of velmix-cli. `run` gets the arguments after the command's name and returns
// the exit status; it throws velmix::Error (or std::exception) for a failure, which the main
// prints as one line on stderr with status 1.
struct Command {
    const char* name;
    const char* usage;   // "dump PROJECT.vlx"
    const char* summary; // one line for --help
    bool needsGui;       // true when it draws (fonts, pictures)
    std::function<int(const QStringList& args)> run;
};

const std::vector<Command>& commands();

// Registers a command at start-up: `static Registration reg{{...}};` in a cmd_*.cpp file.
struct Registration {
    explicit Registration(Command command);
};

// Throws velmix::Error "WHY (usage: velmix-cli USAGE)".
[[noreturn]] void usageError(const char* usage, const QString& why);
// Throws velmix::Error with the text.
[[noreturn]] void fail(const QString& why);

// The value that follows the option args[i]; moves i onto it. A usage error when none follows.
QString optionValue(const char* usage, const QStringList& args, int& i);

// A "WxH" option value such as 1920x1080, each side from 1 to 16384; a usage error naming
// `option` otherwise.
QSize parseSizeOption(const char* usage, const QString& option, const QString& text);

// Writes a picture in the format its file name says; throws velmix::Error when it cannot.
void writePicture(const QImage& image, const QString& path);

// Prints to stdout / stderr as UTF-8 lines.
void out(const QByteArray& text);
void err(const QString& text);

} // namespace velmix::cli
