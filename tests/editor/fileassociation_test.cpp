// The desktop entry and the MIME file in the user's data folder: written and kept up to date
// while they are the editor's own, never over the user's changes, never through a link, and not
// at all when an installed entry already starts the program.
#include "editor/fileassociation.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace velmix;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// What editors wrote before the files carried a marker.
QByteArray unmarkedEntry(const QByteArray& program) {
    return "[Desktop Entry]\nType=Application\nName=Velmix!\nGenericName=Slideshow Maker\n"
           "Comment=Make picture slideshows and show programs\nExec=\"" +
           program +
           "\" %f\nIcon=velmix\nTerminal=false\nCategories=Graphics;Photography;\n"
           "MimeType=application/x-velmix;\n";
}
const QByteArray kUnmarkedMime =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
    "  <mime-type type=\"application/x-velmix\">\n"
    "    <comment>Velmix! document</comment>\n"
    "    <icon name=\"application-x-velmix\"/>\n"
    "    <glob pattern=\"*.vlx\"/>\n"
    "  </mime-type>\n"
    "</mime-info>\n";

class FileAssociationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        program = makeProgram("install/bin/velmix");
        buildTree = makeProgram("build/bin/velmix");
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QString makeProgram(const QString& name) {
        writeFile(path(name), "#!/bin/sh\n");
        QFile::setPermissions(path(name), QFile::permissions(path(name)) | QFile::ExeOwner);
        return path(name);
    }
    bool run(const QString& programFile) {
        FileAssociation a;
        a.programFile = programFile;
        a.dataFolder = path("data");
        a.systemDataFolders = {path("nothing"), path("system")};
        a.refreshDatabases = false;
        return registerFileAssociation(a);
    }
    QString entry() const { return path("data/applications/velmix.desktop"); }
    QString mime() const { return path("data/mime/packages/velmix.xml"); }
    QString installedEntry() const { return path("system/applications/velmix.desktop"); }

    QTemporaryDir dir;
    QString program;
    QString buildTree;
};

} // namespace

TEST_F(FileAssociationTest, WritesItsOwnFilesAndKeepsThemNamingTheProgram) {
    ASSERT_TRUE(run(program));
    EXPECT_EQ(readAll(entry()), desktopEntryText(program));
    EXPECT_TRUE(readAll(entry()).contains("\nX-Velmix-Generated=true\n"));
    EXPECT_EQ(readAll(mime()), mimeTypeText());
    EXPECT_TRUE(mimeTypeText().contains("<!-- X-Velmix-Generated"));
    EXPECT_TRUE(QFileInfo::exists(path("data/icons/hicolor/scalable/apps/velmix.svg")));

    // Another copy of the program started later: the entry, still as written, follows it.
    ASSERT_TRUE(run(buildTree));
    EXPECT_EQ(readAll(entry()), desktopEntryText(buildTree));

    // Files an earlier editor wrote, unchanged, are still the editor's to bring up to date.
    writeFile(entry(), unmarkedEntry("/old/velmix"));
    writeFile(mime(), kUnmarkedMime);
    ASSERT_TRUE(run(program));
    EXPECT_EQ(readAll(entry()), desktopEntryText(program));
    EXPECT_EQ(readAll(mime()), mimeTypeText());
}

TEST_F(FileAssociationTest, LeavesFilesTheUserChangedOrMadeAsTheyAre) {
    const QByteArray ours = desktopEntryText(program);
    struct Case {
        const char* what;
        QByteArray entry;
        QByteArray mime;
    };
    const Case cases[] = {
        {"hidden from the menu", ours + "Hidden=true\n", mimeTypeText() + "\n"},
        {"an environment setting in Exec",
         QByteArray(ours).replace("Exec=\"", "Exec=env QT_SCALE_FACTOR=2 \""),
         QByteArray(mimeTypeText()).replace("*.vlx", "*.velmix")},
        {"the user's own entry", unmarkedEntry(program.toUtf8()) + "NoDisplay=true\n",
         kUnmarkedMime + " "},
        {"an earlier entry changed",
         QByteArray(unmarkedEntry("/old/velmix")).replace("Icon=velmix", "Icon=mine"),
         QByteArray(kUnmarkedMime).replace("Velmix! document", "Slideshow")},
    };
    for (const Case& c : cases) {
        writeFile(entry(), c.entry);
        writeFile(mime(), c.mime);
        EXPECT_TRUE(run(buildTree)) << c.what;
        EXPECT_EQ(readAll(entry()), c.entry) << c.what;
        EXPECT_EQ(readAll(mime()), c.mime) << c.what;
    }
}

TEST_F(FileAssociationTest, NeverWritesThroughALink) {
    // The files are links into a dotfiles folder: even a target that looks like the editor's own
    // stays as it is, and so do the links. A link to nothing makes no file at its target.
    const QString dotfiles = path("dotfiles");
    writeFile(dotfiles + "/velmix.desktop", desktopEntryText("/old/velmix"));
    writeFile(dotfiles + "/velmix.xml", kUnmarkedMime);
    QDir().mkpath(path("data/applications"));
    QDir().mkpath(path("data/mime/packages"));
    for (bool dangling : {false, true}) {
        const QString target = dotfiles + (dangling ? "/gone" : "");
        QFile::remove(entry());
        QFile::remove(mime());
        ASSERT_TRUE(QFile::link(target + "/velmix.desktop", entry()));
        ASSERT_TRUE(QFile::link(target + "/velmix.xml", mime()));
        EXPECT_TRUE(run(program));
        EXPECT_EQ(QFileInfo(entry()).symLinkTarget(), target + "/velmix.desktop");
        EXPECT_EQ(QFileInfo(mime()).symLinkTarget(), target + "/velmix.xml");
        EXPECT_EQ(readAll(dotfiles + "/velmix.desktop"), desktopEntryText("/old/velmix"));
        EXPECT_EQ(readAll(dotfiles + "/velmix.xml"), kUnmarkedMime);
        EXPECT_FALSE(QFileInfo::exists(dotfiles + "/gone"));
    }
}

TEST_F(FileAssociationTest, AnInstalledEntryThatStartsTheProgramServesAlone) {
    // The build tree's earlier start left its entry; the installed program removes it, since it
    // would hide the package's own, and writes nothing.
    ASSERT_TRUE(run(buildTree));
    struct Case {
        const char* what;
        QByteArray exec;
        QByteArray path; // PATH while it runs
    };
    const QByteArray bin = QFileInfo(program).absolutePath().toUtf8();
    const Case cases[] = {
        {"full path", "Exec=\"" + program.toUtf8() + "\" %f", qgetenv("PATH")},
        {"name on PATH", "Exec=velmix %f", "/nonexistent:" + bin},
    };
    const QByteArray savedPath = qgetenv("PATH");
    for (const Case& c : cases) {
        ASSERT_TRUE(run(buildTree));
        writeFile(installedEntry(), "[Desktop Entry]\nType=Application\nName=Velmix!\n" + c.exec +
                                        "\nMimeType=application/x-velmix;\n");
        qputenv("PATH", c.path);
        EXPECT_TRUE(run(program)) << c.what;
        qputenv("PATH", savedPath);
        EXPECT_FALSE(QFileInfo::exists(entry())) << c.what;
        EXPECT_FALSE(QFileInfo::exists(mime())) << c.what;
    }

    // The user's own entry stays whatever starts.
    writeFile(entry(), unmarkedEntry(program.toUtf8()) + "Hidden=true\n");
    EXPECT_TRUE(run(program));
    EXPECT_EQ(readAll(entry()), unmarkedEntry(program.toUtf8()) + "Hidden=true\n");

    // The build tree is not what the installed entry starts: it registers itself.
    QFile::remove(entry());
    ASSERT_TRUE(run(buildTree));
    EXPECT_EQ(readAll(entry()), desktopEntryText(buildTree));
    EXPECT_EQ(readAll(mime()), mimeTypeText());
}

TEST_F(FileAssociationTest, AProgramPathCannotBreakOutOfExec) {
    struct Case {
        QString program;
        QByteArray exec;
    };
    const Case cases[] = {
        {"/opt/my shows/velmix", R"(Exec="/opt/my shows/velmix" %f)"},
        {"/x/a\"b$c`d\\e%f", R"(Exec="/x/a\\"b\\$c\\`d\\\\e%%f" %f)"},
        {"/x/line\nExec=/bin/evil", R"(Exec="/x/line\nExec=/bin/evil" %f)"},
        {"/x/cr\rX=1\ttab", R"(Exec="/x/cr\rX=1\ttab" %f)"},
    };
    const int lines = int(desktopEntryText(program).count('\n'));
    for (const Case& c : cases) {
        const QByteArray text = desktopEntryText(c.program);
        EXPECT_TRUE(text.contains("\n" + c.exec + "\n")) << text.toStdString();
        EXPECT_EQ(text.count('\n'), lines) << text.toStdString();
        EXPECT_EQ(text.count('\r'), 0);
        // Written, it is the editor's own: the next start brings it up to date.
        writeFile(entry(), text);
        ASSERT_TRUE(run(program));
        EXPECT_EQ(readAll(entry()), desktopEntryText(program)) << c.exec.toStdString();
    }
}
