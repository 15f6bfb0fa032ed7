#include "store/errors.h"
#include "store/schema.h"
#include "store/tdmslides.h"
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
ino_t inodeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Section names of the saved rows, in the order they are written.
QList<QByteArray> savedSections(const TdmSlides& store) {
    QList<QByteArray> sections;
    for (const Row* row : store.table().orderedRows())
        sections.append(std::get<QByteArray>(*row->cells[0]));
    return sections;
}
} // namespace

TEST(Store, NewStoreReadsTheCallersDefaults) {
    TdmSlides s;
    EXPECT_FALSE(s.Modified);
    EXPECT_TRUE(s.FileName.isEmpty());
    EXPECT_EQ(s.ReadString("Global", "ProjectTitle", "dflt"), "dflt");
    EXPECT_EQ(s.ReadInteger("Global", "Width", 800), 800);
    EXPECT_TRUE(s.ReadBool("Global", "Restart", true));
    QList<QByteArray> list{"stale"};
    s.ReadStrings("Global", "ImageList", list);
    EXPECT_TRUE(list.isEmpty());
    QByteArray target("keep");
    QBuffer buffer(&target);
    buffer.open(QIODevice::ReadWrite);
    buffer.seek(4);
    EXPECT_EQ(s.ReadStream("Global", "Transition", buffer), 0);
    EXPECT_EQ(target, "keep");
    EXPECT_EQ(buffer.pos(), 4);
    EXPECT_FALSE(s.Modified);
}

TEST(Store, SchemaDefaultsDescribeTheNewProject) {
    TdmSlides s;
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

TEST(Store, AKeyCarriesOneValuePerTypeAndNullReadsAsEmpty) {
    TdmSlides s;
    s.WriteString("Global", "Width", "wide");
    EXPECT_EQ(s.ReadInteger("Global", "Width", 800), 0);
    EXPECT_FALSE(s.ReadBool("Global", "Width", true));
    EXPECT_TRUE(s.ReadBlob("Global", "Width").isEmpty());
    s.WriteInteger("Global", "Width", 640);
    EXPECT_EQ(s.ReadString("Global", "Width", "x"), "wide");
    EXPECT_EQ(s.ReadInteger("Global", "Width", 800), 640);
    // Sections and identifiers are exact: letter case counts.
    EXPECT_EQ(s.ReadInteger("global", "Width", 7), 7);
    EXPECT_EQ(s.ReadInteger("Global", "width", 7), 7);
}

TEST(Store, TextsAreCutAt500BytesAndTheFirstZeroByte) {
    TdmSlides s;
    s.WriteString("S", "ascii", QByteArray(600, 'c'));
    EXPECT_EQ(s.ReadString("S", "ascii", {}), QByteArray(500, 'c'));
    // 499 ASCII bytes then a two-byte character: the character would be split, so it goes.
    const QByteArray utf8 = QByteArray(499, 'a') + "\xc3\xa9" + "tail";
    s.WriteString("S", "utf8", utf8);
    EXPECT_EQ(s.ReadString("S", "utf8", {}), QByteArray(499, 'a'));
    // 498 bytes then a two-byte character fits exactly.
    s.WriteString("S", "fits", QByteArray(498, 'a') + "\xc3\xa9" + "tail");
    EXPECT_EQ(s.ReadString("S", "fits", {}), QByteArray(498, 'a') + "\xc3\xa9");
    // Text that is not UTF-8 is 8-bit: cut at the byte, even where it looks like a lead byte.
    s.WriteString("S", "cp1252", QByteArray(499, 'a') + "\xe9\xa9 tail");
    EXPECT_EQ(s.ReadString("S", "cp1252", {}), QByteArray(499, 'a') + "\xe9");
    s.WriteString("S", "nul", QByteArray("ab\0cd", 5));
    EXPECT_EQ(s.ReadString("S", "nul", {}), "ab");
    // Keys are cut the same way, so a long section finds its own value again.
    const QByteArray longSection(700, 's');
    s.WriteInteger(longSection, "k", 5);
    EXPECT_EQ(s.ReadInteger(longSection.left(500), "k", 0), 5);
}

TEST(Store, ModifiedFollowsWritesAndDeletions) {
    struct Case {
        const char* name;
        std::function<void(TdmSlides&)> act;
        bool modified;
    } cases[] = {
        {"rewrite of the same value", [](TdmSlides& s) { s.WriteInteger("G", "i", 1); }, true},
        {"WriteString", [](TdmSlides& s) { s.WriteString("G", "t", "x"); }, true},
        {"WriteBool", [](TdmSlides& s) { s.WriteBool("G", "b", true); }, true},
        {"WriteStrings", [](TdmSlides& s) { s.WriteStrings("G", "l", {"a"}); }, true},
        {"WriteFont", [](TdmSlides& s) { s.WriteFont("G", "f", FontSpec{}); }, true},
        {"DeleteKey present", [](TdmSlides& s) { s.DeleteKey("G", "i"); }, true},
        {"DeleteKey absent", [](TdmSlides& s) { s.DeleteKey("G", "none"); }, false},
        {"EraseSection present", [](TdmSlides& s) { s.EraseSection("G"); }, true},
        {"EraseSection absent", [](TdmSlides& s) { s.EraseSection("none"); }, false},
        {"reads", [](TdmSlides& s) { s.ReadInteger("G", "i", 0); }, false},
        {"SaveToStream",
         [](TdmSlides& s) {
             QBuffer b;
             s.SaveToStream(b);
         },
         false},
    };
    for (const Case& c : cases) {
        TdmSlides s;
        s.WriteInteger("G", "i", 1);
        s.Modified = false;
        c.act(s);
        EXPECT_EQ(s.Modified, c.modified) << c.name;
    }
}

TEST(Store, RowsAreSavedInCreationOrderUntilTheFirstEraseSection) {
    TdmSlides s;
    s.WriteInteger("b", "1", 1);
    s.WriteInteger("a", "1", 1);
    s.WriteInteger("c", "1", 1);
    s.WriteInteger("a", "2", 1);
    EXPECT_EQ(savedSections(s), (QList<QByteArray>{"b", "a", "c", "a"}));
    s.EraseSection("none"); // switches the order even when nothing is erased
    EXPECT_EQ(savedSections(s), (QList<QByteArray>{"a", "a", "b", "c"}));
    s.EraseSection("a");
    s.WriteInteger("0", "x", 1);
    EXPECT_EQ(savedSections(s), (QList<QByteArray>{"0", "b", "c"}));
    EXPECT_EQ(s.ReadInteger("a", "1", -1), -1);
    EXPECT_EQ(s.ReadInteger("b", "1", -1), 1);
}

TEST(Store, StringListsAndStreams) {
    TdmSlides s;
    s.WriteStrings("G", "L", {"A", "B"});
    EXPECT_EQ(s.ReadBlob("G", "L"), QByteArray("A\r\nB\r\n"));
    EXPECT_EQ(s.ReadStrings("G", "L"), (QList<QByteArray>{"A", "B"}));
    // Any line break splits; a break at the very end adds no entry.
    s.WriteBlob("G", "M", "x\ry\nz\r\n\r\nw\n");
    EXPECT_EQ(s.ReadStrings("G", "M"), (QList<QByteArray>{"x", "y", "z", "", "w"}));
    s.WriteStrings("G", "E", {});
    EXPECT_TRUE(s.ReadStrings("G", "E").isEmpty());

    QByteArray source("0123456789");
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    in.seek(5);
    EXPECT_EQ(s.WriteStream("G", "S", in), 10); // the whole source, whatever its position
    EXPECT_TRUE(in.atEnd());
    QByteArray target;
    QBuffer out(&target);
    out.open(QIODevice::ReadWrite);
    EXPECT_EQ(s.ReadStream("G", "S", out), 10);
    EXPECT_EQ(out.pos(), 0);
    EXPECT_EQ(target, source);
}

TEST(Store, SaveToStreamReplacesTheStreamContent) {
    TdmSlides s;
    QByteArray old(5000, 'z');
    QBuffer buffer(&old);
    buffer.open(QIODevice::ReadWrite);
    buffer.seek(100);
    s.SaveToStream(buffer);
    EXPECT_EQ(buffer.size(), 409);
    EXPECT_EQ(buffer.pos(), 0);
    EXPECT_EQ(buffer.data(), s.SaveToBytes());
}

TEST(Store, FilesRoundTripAndAFailedSaveKeepsThePreviousFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("show.vlx");
    TdmSlides s;
    s.FileName = path;
    s.WriteString("Global", "ProjectTitle", "Holiday");
    s.SaveToFile();
    EXPECT_FALSE(s.Modified);
    auto loaded = TdmSlides::CreateFromFile(path);
    EXPECT_EQ(loaded->FileName, path);
    EXPECT_FALSE(loaded->Modified);
    EXPECT_EQ(loaded->ReadString("Global", "ProjectTitle", {}), "Holiday");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"show.vlx"}); // no leftovers

    // A folder where the file should be: the save fails, Modified stays set.
    s.WriteInteger("Global", "Width", 1024);
    s.FileName = dir.filePath("sub");
    QDir(dir.path()).mkdir("sub");
    EXPECT_THROW(s.SaveToFile(), Error);
    EXPECT_TRUE(s.Modified);
    EXPECT_THROW(TdmSlides::CreateFromFile(dir.filePath("missing.vlx")), Error);
}

TEST(Store, SavesInPlaceWhereTheFolderAllowsNoNewFile) {
    TdmSlides s;
    s.WriteString("Global", "ProjectTitle", "Shared");
    const QByteArray image = s.SaveToBytes();

    // Where the folder allows it, a save replaces the file by a new, complete one.
    QTemporaryDir dir;
    s.FileName = dir.filePath("own.vlx");
    s.SaveToFile();
    const ino_t before = inodeOf(s.FileName);
    s.SaveToFile();
    EXPECT_NE(inodeOf(s.FileName), before) << "not saved through a temporary file";

    // A file that may be written in a folder that may not: the store and velmix-cli write it in
    // place (over longer old content, which must not survive).
    test::FolderWithoutCreateRights shared;
    ASSERT_TRUE(shared.isValid());
    shared.addFile("show.vlx", QByteArray(5000, 'x'));
    shared.addFile("cli.vlx", QByteArray(5000, 'x'));
    QString skipReason;
    const std::optional<QString> error = shared.run(
        [&]() -> QString {
            s.FileName = shared.filePath("show.vlx");
            s.SaveToFile();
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
    EXPECT_EQ(fileBytes(shared.filePath("cli.vlx")), TdmSlides().SaveToBytes());
    EXPECT_EQ(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"cli.vlx", "show.vlx"}));
}
