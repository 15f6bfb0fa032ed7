/*
 * Runs the velmix-cli program through test::runCli and checks what it prints and writes, with
 * ProjectStore building the input projects and reading back the results. The central check dumps a
 * saved project to JSON and packs that JSON into a new file, requiring identical bytes. The dump
 * therefore has to keep texts that are not UTF-8, binary values with NUL bytes and one identifier
 * written with two types. Further tests fix exit statuses, the one-line shape of errors, each
 * command's help text, the conversion of Windows code-page texts to UTF-8 in info, and the
 * readable and short forms of a slide's own settings record.
 */
#include "store/projectstore.h"
#include "store/sliderecord.h"
#include "store/slidetiming.h"
#include "testutils.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace velmix;

namespace {
// An unopened file reads as empty bytes, so a missing output compares unequal to any non-empty
// file.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Dumps the saved project, packs the dump into a new file beside it and expects the same bytes
// back; returns the dump.
QByteArray dumpAndPackAgain(const ProjectStore& project, const QTemporaryDir& dir) {
    const test::ProgramRun dump = test::runCli({"dump", project.fileName()});
    EXPECT_EQ(dump.status, 0) << dump.err.constData();
    QFile json(dir.filePath("dump.json"));
    EXPECT_TRUE(json.open(QIODevice::WriteOnly));
    json.write(dump.out);
    json.close();
    const test::ProgramRun pack = test::runCli({"pack", json.fileName(), dir.filePath("b.vlx")});
    EXPECT_EQ(pack.status, 0) << pack.err.constData();
    // Byte equality rather than equal content: the dump must hold every value exactly for pack to
    // rebuild an identical file.
    EXPECT_EQ(fileBytes(dir.filePath("b.vlx")), fileBytes(project.fileName()));
    return dump.out;
}
} // namespace

TEST(Cli, DumpThenPackReproducesTheImage) {
    QTemporaryDir dir;
    ProjectStore s;
    s.setFileName(dir.filePath("a.vlx"));
    // The section and caption are code-page bytes, and the caption is not valid UTF-8, so the dump
    // must carry raw bytes rather than decoded text.
    s.writeString("C:\\Fotos\\\xe4pfel.jpg", "CaptionString", "not UTF-8: \xe4\xff");
    s.writeString("Global", "ProjectTitle", "Sommer \xc3\xa4");
    s.writeInteger("Global", "Width", -1);
    // The length is given because the blob contains NUL bytes, which would otherwise cut the
    // literal short.
    s.writeBlob("Global", "Transition", QByteArray("TPF0\x00\x01\x02", 7));
    s.writeBool("Global", "Restart", false);
    // The same section and identifier are written a second time with another type, and the round
    // trip must keep this too.
    s.writeString("Global", "Restart", "also a text");
    s.eraseSection("none");
    s.saveToFile();

    EXPECT_TRUE(dumpAndPackAgain(s, dir).contains("\"version\": 251"));
}

TEST(Cli, NewWritesAnEmptyProjectAndErrorsAreOneLine) {
    QTemporaryDir dir;
    EXPECT_EQ(test::runCli({"new", dir.filePath("n.vlx")}).status, 0);
    // new must write exactly what an empty ProjectStore saves.
    EXPECT_EQ(fileBytes(dir.filePath("n.vlx")), ProjectStore().saveToBytes());

    QFile junk(dir.filePath("junk.vlx"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a project");
    junk.close();
    // Five failures of different kinds: content that is no project, a missing file, pack of a file
    // that is not JSON, a command without its argument, and an unknown command.
    for (const QStringList& args :
         {QStringList{"dump", junk.fileName()}, QStringList{"dump", dir.filePath("missing.vlx")},
          QStringList{"pack", junk.fileName(), dir.filePath("x.vlx")}, QStringList{"dump"},
          QStringList{"no-such-command"}}) {
        const test::ProgramRun r = test::runCli(args);
        EXPECT_EQ(r.status, 1) << args.join(' ').toStdString();
        // Failures print nothing on stdout and exactly one line on stderr.
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.constData();
    }
    const test::ProgramRun help = test::runCli({"--help"});
    EXPECT_EQ(help.status, 0);
    // The general help must name these commands.
    for (const char* command : {"dump", "pack", "new"})
        EXPECT_TRUE(help.out.contains(command));
}

TEST(Cli, InfoShowsTextsFromTheWindowsCodePageAsUtf8) {
    QTemporaryDir dir;
    ProjectStore s;
    s.setFileName(dir.filePath("latin.vlx"));
    // 0xE9 is a code-page byte, not UTF-8; info must print it as C3 A9, just as 0xC4 becomes C3 84
    // and the quotation marks 0x93 and 0x94 become E2 80 9C and E2 80 9D.
    s.writeString("Global", "ProjectTitle", "Caf\xe9");
    s.writeStrings("Global", "ImageList", {"C:\\\xc4pfel.jpg"});
    s.writeString("C:\\\xc4pfel.jpg", "CaptionString", "\x93Red\x94");
    s.saveToFile();
    const test::ProgramRun info = test::runCli({"info", s.fileName()});
    ASSERT_EQ(info.status, 0) << info.err.constData();
    EXPECT_TRUE(info.out.contains("Title:       Caf\xc3\xa9\n")) << info.out.constData();
    // A slide line gives its position, its path, two spaces, then the caption in quotes.
    EXPECT_TRUE(info.out.contains("1. C:\\\xc3\x84pfel.jpg  \"\xe2\x80\x9cRed\xe2\x80\x9d\"\n"))
        << info.out.constData();
}

// Every command checks its arguments the same way and reports a mistake in one shape.
TEST(Cli, UsageErrorsHaveOneShape) {
    // Each case fixes the whole stderr line: program name, command, the fault, then that command's
    // usage in parentheses.
    const struct {
        QStringList args;
        const char* line;
    } cases[] = {
        {{"dump"}, "velmix-cli dump: too few arguments (usage: velmix-cli dump PROJECT.vlx)"},
        {{"new", "a.vlx", "b.vlx"},
         "velmix-cli new: unexpected argument \"b.vlx\" (usage: velmix-cli new PROJECT.vlx)"},
        {{"info", "--verbose", "a.vlx"},
         "velmix-cli info: unknown option 'verbose' (usage: velmix-cli info PROJECT.vlx)"},
        {{"pack", "a.json"},
         "velmix-cli pack: too few arguments (usage: velmix-cli pack FILE.json PROJECT.vlx)"},
        {{"build-standalone", "a.vlx", "show", "--player"},
         "velmix-cli build-standalone: missing value after '--player' (usage: velmix-cli "
         "build-standalone PROJECT.vlx OUT [--lean | --windows [--lossless] [--size WxH]] "
         "[--player PATH])"},
        {{"set-transition", "a.vlx"},
         "velmix-cli set-transition: too few arguments (usage: velmix-cli set-transition "
         "PROJECT.vlx CLASS [NAME=VALUE ...])"},
    };
    for (const auto& c : cases) {
        const test::ProgramRun r = test::runCli(c.args);
        EXPECT_EQ(r.status, 1) << c.line;
        EXPECT_EQ(r.err, QByteArray(c.line) + '\n');
    }
}

// Every command answers --help (or -h, wherever it stands before "--") with its usage and
// options, on stdout with status 0, doing nothing else.
TEST(Cli, EveryCommandPrintsItsHelp) {
    const test::ProgramRun list = test::runCli({"--help"});
    ASSERT_EQ(list.status, 0);
    QStringList usages; // "  dump PROJECT.vlx": the command lines of the list
    // Command lines in the list are indented by exactly two spaces; lines indented further are
    // skipped.
    for (const QByteArray& line : list.out.split('\n'))
        if (line.startsWith("  ") && line.at(2) != ' ')
            usages << QString::fromUtf8(line.mid(2));
    ASSERT_TRUE(usages.contains("dump PROJECT.vlx")) << list.out.constData();
    for (const QString& usage : usages) {
        // The command name is the first word of its usage line.
        const QString name = usage.section(' ', 0, 0);
        for (const QStringList& args :
             {QStringList{name, "--help"}, QStringList{name, "x", "-h"}}) {
            SCOPED_TRACE(args.join(' ').toStdString());
            const test::ProgramRun r = test::runCli(args);
            EXPECT_EQ(r.status, 0);
            EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();
            // The help starts with the same usage line as in the list, followed by a blank line.
            EXPECT_TRUE(r.out.startsWith("Usage: velmix-cli " + usage.toUtf8() + "\n\n"))
                << r.out.constData();
            EXPECT_TRUE(r.out.contains("\nOptions:\n")) << r.out.constData();
            EXPECT_TRUE(r.out.endsWith("  -h, --help  print this help\n")) << r.out.constData();
        }
    }
    const test::ProgramRun render = test::runCli({"render", "--help"});
    // render's options must be listed one per line, in this order.
    EXPECT_TRUE(render.out.contains("\n  --slide N\n  -o, --output OUT.png\n  --player\n"))
        << render.out.constData();
    // After "--" it is an argument like any other.
    EXPECT_EQ(test::runCli({"dump", "--", "--help"}).status, 1);
}

// info names a slide's own time, transition and motion under the slide; dump carries the record
// as a row like any other (and shows it readable), so pack writes it back; pack also takes the
// record in a short form written by hand.
TEST(Cli, InfoDumpAndPackShowASlidesOwnSettings) {
    QTemporaryDir dir;
    ProjectStore s;
    s.setFileName(dir.filePath("own.vlx"));
    s.writeStrings("Global", "ImageList", {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg", "/p/d.jpg"});
    // Slide a gets its own seconds and motion, b waits (0 seconds) with transition None, c only
    // names a transition with no parameters, and d holds bytes that are no record.
    writeSlideSeconds(s, "/p/a.jpg", 10);
    // Motion rectangles are given as fractions and shown scaled by 10000, so 0.25 becomes 2500 and
    // 0.5 becomes 5000.
    writeSlideMotion(s, "/p/a.jpg", fx::Motion{{0, 0, 1, 1}, {0.25, 0.25, 0.5, 0.5}});
    writeSlideRecord(s, "/p/b.jpg", {0, StoredTransition{"None", {}}, std::nullopt, QByteArray()});
    writeSlideRecord(s, "/p/c.jpg",
                     {std::nullopt, StoredTransition{"TPageTransition", {}}, std::nullopt, {}});
    s.writeBlob("/p/d.jpg", "Slide", "garbage");
    s.saveToFile();

    const test::ProgramRun info = test::runCli({"info", s.fileName()});
    ASSERT_EQ(info.status, 0) << info.err.constData();
    // Each slide's own settings appear under its line; a record that cannot be read is shown as
    // unreadable, not skipped.
    EXPECT_TRUE(info.out.contains("  1. /p/a.jpg  \"a.jpg\"\n"
                                  "     time: 10 s\n"
                                  "     motion: 0 0 10000 10000 2500 2500 5000 5000 smooth\n"
                                  "  2. /p/b.jpg  \"b.jpg\"\n"
                                  "     time: waits\n"
                                  "     transition: None\n"
                                  "  3. /p/c.jpg  \"c.jpg\"\n"
                                  "     transition: TPageTransition, 1500 ms\n"
                                  "  4. /p/d.jpg  \"d.jpg\"\n"
                                  "     own settings: (unreadable)\n"))
        << info.out.constData();

    // The record is an ordinary blob row, so the byte-for-byte round trip covers it as well.
    const QByteArray dump = dumpAndPackAgain(s, dir);
    for (const char* readable :
         {"\"readable\": \"Slide = seconds 10, motion 0 0 10000 10000 2500 2500 5000 5000 smooth\"",
          "\"readable\": \"Slide = seconds 0, transition None\"",
          "\"readable\": \"Slide = transition TPageTransition (Milliseconds=1500 ",
          "\"readable\": \"Slide = (unreadable)\""})
        EXPECT_TRUE(dump.contains(readable)) << readable << "\n" << dump.constData();

    QFile hand(dir.filePath("hand.json"));
    ASSERT_TRUE(hand.open(QIODevice::WriteOnly));
    // In the short form a "slide" object stands in for the blob and must pack to the very record
    // that writeSlideSeconds, writeSlideMotion and writeSlideRecord made.
    hand.write(R"({"rows": [
        {"section": "Global", "identifier": "ImageList", "lines": ["/p/a.jpg", "/p/b.jpg"]},
        {"section": "/p/a.jpg", "identifier": "Slide", "slide": {"seconds": 10,
         "motion": "0 0 10000 10000 2500 2500 5000 5000 smooth"}},
        {"section": "/p/b.jpg", "identifier": "Slide", "slide": {"seconds": 0,
         "transition": "None"}}]})");
    hand.close();
    const test::ProgramRun packed =
        test::runCli({"pack", hand.fileName(), dir.filePath("hand.vlx")});
    ASSERT_EQ(packed.status, 0) << packed.err.constData();
    const auto handStore = ProjectStore::fromFile(dir.filePath("hand.vlx"));
    // Only the two Slide blobs are compared, because the hand-written file holds fewer rows than
    // the saved project.
    for (const char* slide : {"/p/a.jpg", "/p/b.jpg"})
        EXPECT_EQ(handStore->readBlob(slide, "Slide"), s.readBlob(slide, "Slide")) << slide;

    // WriteOnly truncates the file, so the earlier JSON is replaced.
    hand.open(QIODevice::WriteOnly);
    // A motion with three numbers where eight are needed.
    hand.write(R"({"rows": [{"section": "/p/a.jpg", "identifier": "Slide",
                             "slide": {"motion": "0 0 1 smooth"}}]})");
    hand.close();
    const test::ProgramRun refused =
        test::runCli({"pack", hand.fileName(), dir.filePath("refused.vlx")});
    EXPECT_NE(refused.status, 0);
    // The error names the JSON path of the faulty field.
    EXPECT_TRUE(refused.err.contains("rows[0].slide.motion must be")) << refused.err.constData();
}
