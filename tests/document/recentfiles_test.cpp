/*
 * Tests RecentFiles, a list of project paths kept newest first and capped at ten. Re-adding a
 * listed path or adding an empty one changes nothing and sends no signal. Entries whose files are
 * gone or are folders are dropped on request. Entries round-trip through QSettings, and each gets
 * a menu caption with an accelerator.
 */
#include "document/recentfiles.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace velmix;

TEST(RecentFiles, NewestFirstTenAtMostNoMoveOnReAdd) {
    RecentFiles recent;
    QSignalSpy changed(&recent, &RecentFiles::changed);
    // Twelve adds keep the ten newest: 11 down to 2.
    for (int i = 0; i < 12; ++i)
        recent.add(QStringLiteral("/p/%1.vlx").arg(i));
    ASSERT_EQ(recent.entries().size(), 10);
    EXPECT_EQ(recent.entries().first(), "/p/11.vlx");
    EXPECT_EQ(recent.entries().last(), "/p/2.vlx");
    const int reported = int(changed.count());
    recent.add("/p/5.vlx"); // listed already: stays where it is
    recent.add(QString());
    // In the list 11, 10, ..., 2, path 5 sits at index 6, unmoved by the re-add.
    EXPECT_EQ(recent.entries().indexOf("/p/5.vlx"), 6);
    EXPECT_EQ(changed.count(), reported);
    recent.remove("/p/5.vlx");
    EXPECT_FALSE(recent.entries().contains("/p/5.vlx"));
}

TEST(RecentFiles, VanishedEntriesAreDropped) {
    QTemporaryDir dir;
    const QString kept = dir.filePath("kept.vlx");
    QFile(kept).open(QIODevice::WriteOnly);
    RecentFiles recent;
    recent.setEntries({dir.filePath("gone.vlx"), kept, dir.path()}); // a folder is no project
    recent.dropMissing();
    EXPECT_EQ(recent.entries(), QStringList{kept});
}

TEST(RecentFiles, StoredAndReadBack) {
    QTemporaryDir dir;
    QSettings settings(dir.filePath("s.ini"), QSettings::IniFormat);
    RecentFiles recent;
    // The duplicate and the empty entry are gone once read back.
    recent.setEntries({"/a.vlx", "/b.vlx", "/a.vlx", ""});
    recent.save(settings, "Recent");
    RecentFiles again;
    again.load(settings, "Recent");
    EXPECT_EQ(again.entries(), (QStringList{"/a.vlx", "/b.vlx"}));
}

TEST(RecentFiles, MenuCaptionsCarryAnAccelerator) {
    EXPECT_EQ(RecentFiles::menuCaption(0, "/s/Trip.vlx"), "&1 /s/Trip.vlx");
    EXPECT_EQ(RecentFiles::menuCaption(8, "/s/x"), "&9 /s/x");
    // The tenth entry uses the letter A, and an ampersand in the path is doubled so it shows
    // literally.
    EXPECT_EQ(RecentFiles::menuCaption(9, "/s/R&D.vlx"), "&A /s/R&&D.vlx");
}
