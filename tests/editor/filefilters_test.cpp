// The open dialogs' filters and start folders: extensions in any letter case, and the folder a
// dialog starts in (the user's Pictures or Music folder, then the last one used).
#include "editor/dialogs/anycasefilter.h"
#include "editor/dialogs/foldermemory.h"
#include "editor/dialogs/picturefilter.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace velmix;

namespace {

// Whether the first filter of `filters` lets `name` through, matched letter for letter as a
// native dialog matches its patterns.
bool passes(const QString& filters, const QString& name) {
    const QString first = filters.section(QStringLiteral(";;"), 0, 0);
    const QString inside = first.section(QLatin1Char('('), 1).chopped(1);
    for (const QString& pattern : inside.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern));
        if (re.match(name).hasMatch())
            return true;
    }
    return false;
}

} // namespace

TEST(FileFilters, MatchExtensionsInAnyLetterCase) {
    const struct {
        const char* name;
        bool picture;
        bool music;
    } cases[] = {
        {"IMG.Jpeg", true, false},   {"beach.JPG", true, false}, {"scan.TiF", true, false},
        {"phone.HeIc", true, false}, {"Song.Mp3", false, true},  {"live.FLAC", false, true},
        {"track.Ogg", false, true},  {"old.WMA", false, true},   {"voice.m4A", false, true},
        {"notes.txt", false, false}, {"jpg", false, false},      {"mp3.doc", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(passes(pictureFileFilter(), c.name), c.picture) << c.name;
        EXPECT_EQ(passes(musicFileFilter(), c.name), c.music) << c.name;
    }
    EXPECT_EQ(anyCasePattern(".jpg"), "*.[jJ][pP][gG]");
    EXPECT_TRUE(pictureFileFilter().endsWith(";;All Files (*)"));
}

TEST(FolderMemory, StartsInTheUsersFolderThenTheLastOneUsed) {
    QTemporaryDir dir;
    QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
    FolderMemory folders(&settings);
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const bool madePictures = QDir().mkpath(pictures);
    ASSERT_TRUE(madePictures);
    EXPECT_EQ(folders.startFolder(FolderMemory::Kind::Pictures), pictures);
    // Never the program's folder, which is what a dialog without a start shows.
    EXPECT_NE(folders.startFolder(FolderMemory::Kind::Music), QDir::currentPath());

    ASSERT_TRUE(QDir(dir.path()).mkpath("holiday"));
    folders.remember(FolderMemory::Kind::Pictures, dir.filePath("holiday/beach.jpg"));
    EXPECT_EQ(folders.startFolder(FolderMemory::Kind::Pictures), dir.filePath("holiday"));
    EXPECT_EQ(settings.value("LastFolder/Pictures").toString(), dir.filePath("holiday"));
    EXPECT_NE(folders.startFolder(FolderMemory::Kind::Music), dir.filePath("holiday"));
    folders.remember(FolderMemory::Kind::Music, dir.path()); // a chosen folder is kept itself
    EXPECT_EQ(FolderMemory(&settings).startFolder(FolderMemory::Kind::Music), dir.path());

    // A folder that has gone is passed over.
    ASSERT_TRUE(QDir(dir.filePath("holiday")).removeRecursively());
    EXPECT_EQ(folders.startFolder(FolderMemory::Kind::Pictures), pictures);
    QDir().rmdir(pictures);
    EXPECT_EQ(FolderMemory().startFolder(FolderMemory::Kind::Pictures), QDir::homePath());
}
