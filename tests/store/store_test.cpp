/*
 * Tests the project store, which holds values by section and identifier and saves them as rows:
 * what a fresh store reads, how string, integer, list, blob and stream values share a key, the
 * 500-byte cut on texts and keys, when the modified flag is raised, the order rows are saved in,
 * and saving to a stream and to a file. Three helpers inspect results: inodeOf tells a file
 * replaced by a new one from one written in place, fileBytes reads a file whole, and savedSections
 * lists each saved row's section in table order. The last test saves as a user without create
 * rights in the folder and is skipped where no such user exists.
 */
#include "store/errors.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "testutils.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

using namespace velmix;

namespace {
// Returns 0 when the file cannot be stat'ed, so comparing inodes only means something while the
// file exists.
ino_t inodeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// A file that cannot be opened reads as empty bytes.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Section names of the saved rows, in the order they are written.
QList<QByteArray> savedSections(const ProjectStore& store) {
    QList<QByteArray> sections;
    // The first cell of each row holds its section name; std::get throws if that cell holds
    // another type.
    for (const Row* row : store.table().orderedRows())
        sections.append(std::get<QByteArray>(*row->cells[0]));
    return sections;
}
} // namespace

// Absent keys give back the caller's default; readStrings empties the list it is given, and
// readStream on an absent key returns 0 and leaves the target's bytes and position alone. None of
// these reads marks the store modified.
TEST(Store, NewStoreReadsTheCallersDefaults) {
    ProjectStore s;
    EXPECT_FALSE(s.isModified());
    EXPECT_TRUE(s.fileName().isEmpty());
    EXPECT_EQ(s.readString("Global", "ProjectTitle", "dflt"), "dflt");
    EXPECT_EQ(s.readInteger("Global", "Width", 800), 800);
    EXPECT_TRUE(s.readBool("Global", "Restart", true));
    QList<QByteArray> list{"stale"};
    s.readStrings("Global", "ImageList", list);
    EXPECT_TRUE(list.isEmpty());
    QByteArray target("keep");
    QBuffer buffer(&target);
    buffer.open(QIODevice::ReadWrite);
    buffer.seek(4);
    EXPECT_EQ(s.readStream("Global", "Transition", buffer), 0);
    EXPECT_EQ(target, "keep");
    EXPECT_EQ(buffer.pos(), 4);
    EXPECT_FALSE(s.isModified());
}

// The schema's typed reads carry the new project's defaults, such as an 800 by 600 show and 0
// seconds; fileNamePart takes what follows the last backslash or slash, so Windows and Unix paths
// both give their file name.
TEST(Store, SchemaDefaultsDescribeTheNewProject) {
    ProjectStore s;
    using namespace schema;
    EXPECT_EQ(read(s, kGlobal, Width), 800);
    EXPECT_EQ(read(s, kGlobal, Height), 600);
    EXPECT_EQ(read(s, kGlobal, Seconds), 0);
    EXPECT_FALSE(read(s, kGlobal, ShowNavBar));
    EXPECT_TRUE(read(s, kGlobal, Restart));
    EXPECT_FALSE(read(s, kGlobal, DisplayTitle));
    EXPECT_EQ(read(s, kGlobal, ProjectTitle), "");
    EXPECT_EQ(read(s, kGlobal, TransitionType), "");
    EXPECT_TRUE(read(s, kGlobal, MusicLoop));
    EXPECT_FALSE(read(s, kGlobal, Synchronize));
    EXPECT_TRUE(read(s, kGlobal, ImageList).isEmpty());
    EXPECT_TRUE(read(s, kGlobal, Music).isEmpty());
    const FontSpec caption = read(s, "C:\\a.jpg", CaptionFont);
    EXPECT_EQ(caption, FontSpec{});
    EXPECT_EQ(fileNamePart("C:\\Photos\\Beach.jpg"), "Beach.jpg");
    EXPECT_EQ(fileNamePart("/home/u/x.png"), "x.png");
}

// A string write leaves the key present with no integer: readInteger then gives 0 rather than the
// default 800, and readBool false rather than true.
TEST(Store, AKeyCarriesOneValuePerTypeAndNullReadsAsEmpty) {
    ProjectStore s;
    s.writeString("Global", "Width", "wide");
    EXPECT_EQ(s.readInteger("Global", "Width", 800), 0);
    EXPECT_FALSE(s.readBool("Global", "Width", true));
    EXPECT_TRUE(s.readBlob("Global", "Width").isEmpty());
    // Writing the integer afterwards leaves the string in place, so one key holds a value of each
    // type side by side.
    s.writeInteger("Global", "Width", 640);
    EXPECT_EQ(s.readString("Global", "Width", "x"), "wide");
    EXPECT_EQ(s.readInteger("Global", "Width", 800), 640);
    // Sections and identifiers are exact: letter case counts.
    EXPECT_EQ(s.readInteger("global", "Width", 7), 7);
    EXPECT_EQ(s.readInteger("Global", "width", 7), 7);
}

TEST(Store, TextsAreCutAt500BytesAndTheFirstZeroByte) {
    ProjectStore s;
    s.writeString("S", "ascii", QByteArray(600, 'c'));
    EXPECT_EQ(s.readString("S", "ascii", {}), QByteArray(500, 'c'));
    // 499 ASCII bytes then a two-byte character: the character would be split, so it goes.
    const QByteArray utf8 = QByteArray(499, 'a') + "\xc3\xa9" + "tail";
    s.writeString("S", "utf8", utf8);
    EXPECT_EQ(s.readString("S", "utf8", {}), QByteArray(499, 'a'));
    // 498 bytes then a two-byte character fits exactly.
    s.writeString("S", "fits", QByteArray(498, 'a') + "\xc3\xa9" + "tail");
    EXPECT_EQ(s.readString("S", "fits", {}), QByteArray(498, 'a') + "\xc3\xa9");
    // Text that is not UTF-8 is 8-bit: cut at the byte, even where it looks like a lead byte.
    s.writeString("S", "cp1252", QByteArray(499, 'a') + "\xe9\xa9 tail");
    EXPECT_EQ(s.readString("S", "cp1252", {}), QByteArray(499, 'a') + "\xe9");
    // The zero byte ends the text even far below the limit.
    s.writeString("S", "nul", QByteArray("ab\0cd", 5));
    EXPECT_EQ(s.readString("S", "nul", {}), "ab");
    // Keys are cut the same way, so a long section finds its own value again.
    const QByteArray longSection(700, 's');
    s.writeInteger(longSection, "k", 5);
    // Reading with the 500-byte prefix finds the value, because the written section was cut to
    // that same prefix.
    EXPECT_EQ(s.readInteger(longSection.left(500), "k", 0), 5);
}

TEST(Store, ModifiedFollowsWritesAndDeletions) {
    // Each case names one action and whether it leaves the store modified; rewriting an unchanged
    // value still counts, while deleting or erasing what is absent does not.
    struct Case {
        const char* name;
        std::function<void(ProjectStore&)> act;
        bool modified;
    } cases[] = {
        {"rewrite of the same value", [](ProjectStore& s) { s.writeInteger("G", "i", 1); }, true},
        {"WriteString", [](ProjectStore& s) { s.writeString("G", "t", "x"); }, true},
        {"WriteBool", [](ProjectStore& s) { s.writeBool("G", "b", true); }, true},
        {"WriteStrings", [](ProjectStore& s) { s.writeStrings("G", "l", {"a"}); }, true},
        {"WriteFont", [](ProjectStore& s) { s.writeFont("G", "f", FontSpec{}); }, true},
        {"DeleteKey present", [](ProjectStore& s) { s.deleteKey("G", "i"); }, true},
        {"DeleteKey absent", [](ProjectStore& s) { s.deleteKey("G", "none"); }, false},
        {"EraseSection present", [](ProjectStore& s) { s.eraseSection("G"); }, true},
        {"EraseSection absent", [](ProjectStore& s) { s.eraseSection("none"); }, false},
        {"reads", [](ProjectStore& s) { s.readInteger("G", "i", 0); }, false},
        {"SaveToStream",
         [](ProjectStore& s) {
             QBuffer b;
             s.saveToStream(b);
         },
         false},
    };
    // Every case starts from a store holding G/i with the flag cleared, so the "present" cases
    // really remove something and any raised flag comes from the action alone.
    for (const Case& c : cases) {
        ProjectStore s;
        s.writeInteger("G", "i", 1);
        s.setModified(false);
        c.act(s);
        EXPECT_EQ(s.isModified(), c.modified) << c.name;
    }
}

TEST(Store, RowsAreSavedInCreationOrderUntilTheFirstEraseSection) {
    // Until an eraseSection, rows are saved in creation order, one per key, so section a appears
    // twice with c between.
    ProjectStore s;
    s.writeInteger("b", "1", 1);
    s.writeInteger("a", "1", 1);
    s.writeInteger("c", "1", 1);
    s.writeInteger("a", "2", 1);
    EXPECT_EQ(savedSections(s), (QList<QByteArray>{"b", "a", "c", "a"}));
    s.eraseSection("none"); // switches the order even when nothing is erased
    EXPECT_EQ(savedSections(s), (QList<QByteArray>{"a", "a", "b", "c"}));
    s.eraseSection("a");
    s.writeInteger("0", "x", 1);
    // After the switch a row created later, here section 0, takes its sorted place at the front
    // rather than the end, and erasing a removed both of its rows.
    EXPECT_EQ(savedSections(s), (QList<QByteArray>{"0", "b", "c"}));
    EXPECT_EQ(s.readInteger("a", "1", -1), -1);
    EXPECT_EQ(s.readInteger("b", "1", -1), 1);
}

TEST(Store, StringListsAndStreams) {
    ProjectStore s;
    s.writeStrings("G", "L", {"A", "B"});
    // A list is stored as one blob with CR LF after every entry, the last one included.
    EXPECT_EQ(s.readBlob("G", "L"), QByteArray("A\r\nB\r\n"));
    EXPECT_EQ(s.readStrings("G", "L"), (QList<QByteArray>{"A", "B"}));
    // Any line break splits; a break at the very end adds no entry.
    s.writeBlob("G", "M", "x\ry\nz\r\n\r\nw\n");
    // CR, LF and CR LF each end one line, so the CR LF CR LF run yields a single empty entry
    // between z and w.
    EXPECT_EQ(s.readStrings("G", "M"), (QList<QByteArray>{"x", "y", "z", "", "w"}));
    s.writeStrings("G", "E", {});
    EXPECT_TRUE(s.readStrings("G", "E").isEmpty());

    QByteArray source("0123456789");
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    in.seek(5);
    // writeStream reads from the start of the source and leaves it at its end, returning the
    // number of bytes stored.
    EXPECT_EQ(s.writeStream("G", "S", in), 10); // the whole source, whatever its position
    EXPECT_TRUE(in.atEnd());
    QByteArray target;
    QBuffer out(&target);
    out.open(QIODevice::ReadWrite);
    // readStream writes the bytes into the target and rewinds it to 0, ready for the caller to
    // read.
    EXPECT_EQ(s.readStream("G", "S", out), 10);
    EXPECT_EQ(out.pos(), 0);
    EXPECT_EQ(target, source);
}

// saveToStream truncates the stream to the image it writes, 409 bytes here, so none of the 5000
// old bytes remain, and it rewinds to 0 despite the earlier seek to 100.
TEST(Store, SaveToStreamReplacesTheStreamContent) {
    ProjectStore s;
    QByteArray old(5000, 'z');
    QBuffer buffer(&old);
    buffer.open(QIODevice::ReadWrite);
    buffer.seek(100);
    s.saveToStream(buffer);
    EXPECT_EQ(buffer.size(), 409);
    EXPECT_EQ(buffer.pos(), 0);
    EXPECT_EQ(buffer.data(), s.saveToBytes());
}

TEST(Store, FilesRoundTripAndAFailedSaveKeepsThePreviousFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("show.vlx");
    ProjectStore s;
    s.setFileName(path);
    s.writeString("Global", "ProjectTitle", "Holiday");
    // A save clears the modified flag and, as the folder listing shows, leaves no temporary file
    // beside the project.
    s.saveToFile();
    EXPECT_FALSE(s.isModified());
    auto loaded = ProjectStore::fromFile(path);
    // A loaded store remembers its path and starts unmodified.
    EXPECT_EQ(loaded->fileName(), path);
    EXPECT_FALSE(loaded->isModified());
    EXPECT_EQ(loaded->readString("Global", "ProjectTitle", {}), "Holiday");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"show.vlx"}); // no leftovers

    // A folder where the file should be: the save fails, the project stays modified.
    s.writeInteger("Global", "Width", 1024);
    s.setFileName(dir.filePath("sub"));
    QDir(dir.path()).mkdir("sub");
    // With a folder at the path the save throws Error and keeps the flag set, so the unsaved
    // change is not lost.
    EXPECT_THROW(s.saveToFile(), Error);
    EXPECT_TRUE(s.isModified());
    // Loading a file that does not exist throws Error too.
    EXPECT_THROW(ProjectStore::fromFile(dir.filePath("missing.vlx")), Error);
}

TEST(Store, SavesInPlaceWhereTheFolderAllowsNoNewFile) {
    ProjectStore s;
    s.writeString("Global", "ProjectTitle", "Shared");
    const QByteArray image = s.saveToBytes();

    // Where the folder allows it, a save replaces the file by a new, complete one.
    QTemporaryDir dir;
    s.setFileName(dir.filePath("own.vlx"));
    s.saveToFile();
    // The inode changes between the two saves, showing the file was replaced by a newly written
    // one rather than overwritten.
    const ino_t before = inodeOf(s.fileName());
    s.saveToFile();
    EXPECT_NE(inodeOf(s.fileName()), before) << "not saved through a temporary file";

    // A file that may be written in a folder that may not: the store and velmix-cli write it in
    // place (over longer old content, which must not survive).
    test::FolderWithoutCreateRights shared;
    ASSERT_TRUE(shared.isValid());
    // Both files start longer than what will be written, so a write in place that did not truncate
    // would leave x bytes at the end.
    shared.addFile("show.vlx", QByteArray(5000, 'x'));
    shared.addFile("cli.vlx", QByteArray(5000, 'x'));
    QString skipReason;
    // run executes the lambda as a user who may write these files but not create new ones; it
    // returns nullopt with skipReason filled when no such user exists, otherwise the lambda's
    // text, empty on success.
    const std::optional<QString> error = shared.run(
        [&]() -> QString {
            s.setFileName(shared.filePath("show.vlx"));
            s.saveToFile();
            // The command-line tool is run the same way, so it too must save without creating a
            // file; a non-zero exit becomes the error text.
            const QByteArray command = QFile::encodeName(test::binDir() + "/velmix-cli new \"" +
                                                         shared.filePath("cli.vlx") + "\"");
            if (std::system(command.constData()) != 0)
                return "velmix-cli new failed";
            return {};
        },
        &skipReason);
    if (!error)
        GTEST_SKIP() << "no user without create rights here: " << skipReason.toStdString();
    EXPECT_EQ(error->toStdString(), "");
    EXPECT_EQ(fileBytes(shared.filePath("show.vlx")), image);
    // The tool's new project matches a fresh store's image byte for byte.
    EXPECT_EQ(fileBytes(shared.filePath("cli.vlx")), ProjectStore().saveToBytes());
    // Listing hidden files as well shows no temporary file was left beside the two projects.
    EXPECT_EQ(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"cli.vlx", "show.vlx"}));
}
