// info: a readable summary of a project, for a quick look from the shell.
#include "clicommand.h"

#include "store/errors.h"
#include "store/motiontext.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "store/sliderecord.h"
#include "store/text.h"
#include "transitions/slidechange.h"
#include "transitions/transition.h"

namespace velmix::cli {
namespace {

QByteArray yesNo(bool value) {
    return value ? "yes" : "no";
}

// A project text as the terminal shows it (UTF-8), whatever code page it was written in.
QByteArray shown(const QByteArray& text) {
    return decodeText(text).toUtf8();
}

// A slide's own settings, one line each under the slide; nothing for a slide without them.
QByteArray slideOwnSettings(const ProjectStore& s, const QByteArray& section) {
    // A record that cannot be read gives one marker line instead of failing the whole listing.
    if (hasUnreadableSlideRecord(s, section))
        return "     own settings: (unreadable)\n";
    const SlideRecord record = readSlideRecord(s, section);
    QByteArray text;
    // Each of the three settings is optional and printed only when present. A time of 0 prints as
    // "waits", and any other number as "N s".
    if (record.seconds)
        text += "     time: " +
                (*record.seconds == 0 ? QByteArray("waits")
                                      : QByteArray::number(*record.seconds) + " s") +
                "\n";
    if (record.transition) {
        // A transition of the slide's own gets its length appended, such as ", 800 ms". For the
        // Project kind, the stored class name is printed with "(not found)".
        const SlideChange change = slideChangeOf(record.transition);
        QByteArray line = shown(slideChangeName(change));
        if (change.kind == SlideChange::Kind::Own)
            line += ", " + QByteArray::number(change.effect->milliseconds()) + " ms";
        else if (change.kind == SlideChange::Kind::Project) // a class name that is no class
            line = shown(record.transition->className) + " (not found)";
        text += "     transition: " + line + "\n";
    }
    if (record.motion)
        text += "     motion: " + motionToText(*record.motion) + "\n";
    return text;
}

Registration info{
    {"info",
     "info PROJECT.vlx",
     "Print the show's settings, slides and music in readable form.",
     false,
     {},
     1,
     1,
     [](const Arguments& args) {
         using namespace schema;
         const auto store = ProjectStore::fromFile(args.positional()[0]);
         const ProjectStore& s = *store;
         // Every value is read from the global section, and texts pass through shown.
         QByteArray text = "Title:       " + shown(read(s, kGlobal, ProjectTitle)) + "\n";
         const int32_t width = read(s, kGlobal, Width);
         // When the width is kFullScreen, "full screen" is printed and the height is not read;
         // otherwise "W x H" is printed.
         text += "Show size:   " +
                 (width == kFullScreen ? QByteArray("full screen")
                                       : QByteArray::number(width) + " x " +
                                             QByteArray::number(read(s, kGlobal, Height))) +
                 "\n";
         text += "Seconds:     " + QByteArray::number(read(s, kGlobal, Seconds)) + "\n";
         text += "Nav bar:     " + yesNo(read(s, kGlobal, ShowNavBar)) + "\n";
         text += "Restart:     " + yesNo(read(s, kGlobal, Restart)) + "\n";
         text += "Title slide: " + yesNo(read(s, kGlobal, DisplayTitle)) + "\n";
         const QByteArray transition = shown(read(s, kGlobal, TransitionType));
         // An empty transition type prints as "(none)".
         text +=
             "Transition:  " + (transition.isEmpty() ? QByteArray("(none)") : transition) + "\n";
         const QList<QByteArray> slides = read(s, kGlobal, ImageList);
         text += "Slides:      " + QByteArray::number(slides.size()) + "\n";
         // Slides are numbered from 1 here, while render's --slide counts from 0.
         for (qsizetype i = 0; i < slides.size(); ++i) {
             // A slide without a caption shows the file-name part of its section name.
             const QByteArray caption =
                 s.readString(slides[i], CaptionString.id, fileNamePart(slides[i]));
             text += "  " + QByteArray::number(i + 1) + ". " + shown(slides[i]) + "  \"" +
                     shown(caption) + "\"\n" + slideOwnSettings(s, slides[i]);
         }
         const QList<QByteArray> music = read(s, kGlobal, Music);
         // A count line comes first, then each music file on its own indented line.
         text += "Music:       " + QByteArray::number(music.size()) + " file(s), loop " +
                 yesNo(read(s, kGlobal, MusicLoop)) + ", change with each slide " +
                 yesNo(read(s, kGlobal, Synchronize)) + "\n";
         for (const QByteArray& file : music)
             text += "  " + shown(file) + "\n";
         // The whole text is built first and written with one call.
         out(text);
         return 0;
     }}};

} // namespace
} // namespace velmix::cli
