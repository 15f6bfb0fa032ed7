/*
 * Checks which file names count as pictures to import and how a folder is walked for them.
 * isImportPicture looks only at the text after the last dot, compared in lower case against a
 * fixed list, so ".jpg" counts while "x.jpg.bak" does not. picturesInFolder returns full paths in
 * name order, hidden files included. With recursion on, it goes depth first, and a subfolder's
 * pictures appear where the subfolder's name falls among the files. Entries that are not regular
 * files are skipped, a folder reached again through a link is walked once, and a missing folder
 * gives an empty list.
 */
#include "editor/strip/folderimport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

namespace velmix {
namespace {

// Creates an empty file, which the QFile closes when it goes out of scope.
void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(FolderImport, ExtensionsComparedInLowerCase) {
    struct Case {
        const char* name;
        bool picture;
    } cases[] = {
        {"A.JPG", true},
        {"b.jpeg", false},
        {"c.tif", false},
        {"d.Png", true},
        {"e.tiff", true},
        {"f.WbMp", true},
        {"g.cur", true},
        {"h.txt", false},
        {"noext", false},
        {".jpg", true},
        {"x.jpg.bak", false},
        {"y.bak.gif", true},
        {"z.emf", true},
        {"w.wmf", true},
        {"v.dcx", true},
        {"u.pcx", true},
        {"t.tga", true},
        {"s.ico", true},
        {"r.bmp", true},
        // Phones' pictures.
        {"IMG_0001.HEIC", true},
        {"q.heif", true},
        {"p.HIF", true},
        {"o.Avif", true},
        {"n.jxl", true},
        {"m.WEBP", true},
        {"l.heics", false},
        {"k.mov", false},
    };
    // The list is exact: "b.jpeg", "c.tif" and "l.heics" are refused while "e.tiff" and "q.heif"
    // pass, so any change to the accepted extensions shows up here.
    for (const Case& c : cases)
        EXPECT_EQ(isImportPicture(QString::fromLatin1(c.name)), c.picture) << c.name;
}

TEST(FolderImport, SubFoldersDepthFirstInNameOrderHiddenIncluded) {
    QTemporaryDir tmp;
    const QString root = tmp.path() + "/pics";
    QDir().mkpath(root + "/b_sub/deeper");
    QDir().mkpath(root + "/d_sub");
    for (const char* name : {"a.jpg", ".hidden.png", "c.GIF", "e.bmp", "notes.txt", "f.jpeg"})
        touch(root + "/" + name);
    touch(root + "/b_sub/inner.png");
    touch(root + "/b_sub/deeper/deep.jpg");
    touch(root + "/d_sub/x.tga");
    // A pipe named like a picture is not a file to read.
    ASSERT_EQ(mkfifo(QFile::encodeName(root + "/pipe.jpg").constData(), 0600), 0);

    // f.jpeg, notes.txt and the pipe are left out, and ".hidden.png" sorts first.
    EXPECT_EQ(picturesInFolder(root, false), (QStringList{root + "/.hidden.png", root + "/a.jpg",
                                                          root + "/c.GIF", root + "/e.bmp"}));
    // In b_sub, "deeper" sorts before "inner.png", so deep.jpg comes first, and d_sub's picture
    // sits between c.GIF and e.bmp.
    EXPECT_EQ(picturesInFolder(root, true),
              (QStringList{root + "/.hidden.png", root + "/a.jpg", root + "/b_sub/deeper/deep.jpg",
                           root + "/b_sub/inner.png", root + "/c.GIF", root + "/d_sub/x.tga",
                           root + "/e.bmp"}));
    // Typed with a trailing separator or relative: the same full paths.
    EXPECT_EQ(picturesInFolder(root + "/", false), picturesInFolder(root, false));
    const QString cwd = QDir::currentPath();
    // The relative name "pics" is resolved against the current folder, which is put back
    // afterwards so that later tests start where they did.
    QDir::setCurrent(tmp.path());
    EXPECT_EQ(picturesInFolder("pics", false), picturesInFolder(root, false));
    QDir::setCurrent(cwd);
}

TEST(FolderImport, LinkBackToAParentIsListedOnce) {
    QTemporaryDir tmp;
    const QString root = tmp.path() + "/loop";
    QDir().mkpath(root + "/sub");
    touch(root + "/sub/p.png");
    // The link "back" points from sub to root, so a walk that followed it would meet root again;
    // p.png is still listed only once.
    ASSERT_TRUE(QFile::link(root, root + "/sub/back"));
    EXPECT_EQ(picturesInFolder(root, true), QStringList{root + "/sub/p.png"});
    // A folder that does not exist raises no error and yields an empty list.
    EXPECT_TRUE(picturesInFolder(tmp.path() + "/missing", true).isEmpty());
}

} // namespace
} // namespace velmix
