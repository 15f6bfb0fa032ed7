// "Music" on the real dialog: the play list, its buttons, listening and what OK writes.
#include "dialogfixture.h"
#include "editor/dialogs/anycasefilter.h"
#include "editor/dialogs/dialogchoices.h"
#include "editor/dialogs/musicdialog.h"
#include "faketrack.h"
#include "storekeys.h"
#include "testutils.h"

#include <cmath>
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace velmix;
using namespace velmix::test;

namespace {

// A mono 16-bit PCM WAV file holding a tone of `ms` milliseconds.
void writeToneWav(const QString& path, int ms) {
    // At 8000 samples per second, 600 ms gives 8000 * 600 / 1000 = 4800 samples, or 9600 data
    // bytes at 2 bytes each.
    const int rate = 8000;
    const int samples = rate * ms / 1000;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size counts everything after this field: 4 bytes for "WAVE", 8 + 16 for the fmt
    // chunk and 8 for the data header make 36, plus the sample bytes.
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    // Fmt chunk length 16, format 1 (PCM), 1 channel, the sample rate, a byte rate of rate * 2,
    // block align 2 and 16 bits per sample, matching the qint16 samples written below.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2)
        << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    // A 440 Hz sine at amplitude 8000, well inside the qint16 range.
    for (int i = 0; i < samples; ++i)
        out << qint16(8000 * std::sin(2 * M_PI * 440 * i / rate));
}

// Reads the enabled state of the five list buttons in a fixed order, so one array comparison
// checks them all at once.
struct Buttons {
    QWidget* dialog;
    bool enabled(const char* name) const { return child<QPushButton>(dialog, name)->isEnabled(); }
    // Remove, Play, Move Up, Move Down, Clear
    std::array<bool, 5> states() const {
        return {enabled("btnRemove"), enabled("btnPlay"), enabled("btnUp"), enabled("btnDown"),
                enabled("btnClearMusic")};
    }
};

// Collects the list's texts in row order. These show only file names, as the two "one.mp3" rows
// from different folders show below.
QStringList shown(QWidget* dialog) {
    QStringList texts;
    auto* list = child<QListWidget>(dialog, "lbMusic");
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

void select(QWidget* dialog, int row) {
    child<QListWidget>(dialog, "lbMusic")->setCurrentRow(row);
}

} // namespace

// An empty store gives looping on, synchronising off and an empty list, so every button except Add
// starts disabled.
TEST(MusicDialog, ANewProjectOpensEmptyLoopingAndNotSynchronised) {
    ProjectStore store;
    MusicDialog d(readMusicSettings(store));
    EXPECT_EQ(d.windowTitle(), "Music");
    EXPECT_TRUE(child<QCheckBox>(&d, "chkLoop")->isChecked());
    EXPECT_EQ(child<QCheckBox>(&d, "chkLoop")->text(), "Loop Music");
    EXPECT_FALSE(child<QCheckBox>(&d, "chkSynchronize")->isChecked());
    EXPECT_EQ(shown(&d), QStringList());
    EXPECT_EQ(Buttons{&d}.states(), (std::array<bool, 5>{false, false, false, false, false}));
    EXPECT_TRUE(child<QPushButton>(&d, "btnAdd")->isEnabled());
}

TEST(MusicDialog, ListOperationsKeepPathsAndNamesTogetherWithTheButtonStates) {
    MusicDialog d(MusicSettings{{"/music/one.mp3", "/other/one.mp3"}, false, true});
    EXPECT_EQ(shown(&d), (QStringList{"one.mp3", "one.mp3"}));
    // With no row selected, only Clear is enabled.
    EXPECT_EQ(Buttons{&d}.states(), (std::array<bool, 5>{false, false, false, false, true}));
    d.addFiles({"/music/two.wav", "/music/two.wav"}); // duplicates are kept
    EXPECT_EQ(d.files(), (QStringList{"/music/one.mp3", "/other/one.mp3", "/music/two.wav",
                                      "/music/two.wav"}));

    select(&d, 0);
    // Row 0 is first, so Move Up is disabled. At row 3, the last row, Move Down is disabled
    // instead.
    EXPECT_EQ(Buttons{&d}.states(), (std::array<bool, 5>{true, true, false, true, true}));
    // Moving down swaps the paths of rows 0 and 1, and the current row moves with the file to row
    // 1.
    child<QPushButton>(&d, "btnDown")->click(); // the selection follows
    EXPECT_EQ(d.files().mid(0, 2), (QStringList{"/other/one.mp3", "/music/one.mp3"}));
    EXPECT_EQ(child<QListWidget>(&d, "lbMusic")->currentRow(), 1);
    select(&d, 3);
    EXPECT_EQ(Buttons{&d}.states(), (std::array<bool, 5>{true, true, true, false, true}));
    child<QPushButton>(&d, "btnUp")->click();
    EXPECT_EQ(child<QListWidget>(&d, "lbMusic")->currentRow(), 2);

    select(&d, 0);
    // After a removal no row is current, which is why only Clear stays enabled.
    child<QPushButton>(&d, "btnRemove")->click();
    EXPECT_EQ(d.files(), (QStringList{"/music/one.mp3", "/music/two.wav", "/music/two.wav"}));
    EXPECT_EQ(shown(&d), (QStringList{"one.mp3", "two.wav", "two.wav"}));
    EXPECT_EQ(Buttons{&d}.states(), (std::array<bool, 5>{false, false, false, false, true}));

    select(&d, 1);
    // Clear empties the list whatever row is selected.
    child<QPushButton>(&d, "btnClearMusic")->click();
    EXPECT_TRUE(d.files().isEmpty());
    EXPECT_EQ(shown(&d), QStringList());
    EXPECT_EQ(Buttons{&d}.states(), (std::array<bool, 5>{false, false, false, false, false}));
}

TEST(MusicDialog, AddTakesSeveralFilesFromTheOpenDialog) {
    QTemporaryDir dir;
    for (const char* name : {"a.wav", "b.mp3"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    MusicDialog d(MusicSettings{{dir.filePath("a.wav")}, true, false});
    d.show();
    // The step checks that the open dialog takes several existing files with a filter that matches
    // any letter case. It then types two quoted names in the reverse of their list order.
    ModalScript script({[&](QWidget* w) {
        auto* files = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->objectName(), "dlgOpenMusic");
        EXPECT_EQ(files->fileMode(), QFileDialog::ExistingFiles);
        EXPECT_EQ(files->nameFilters().value(0), anyCaseFilter("Music Files", musicExtensions()));
        typeAndAccept(files, dir.path(), "\"b.mp3\" \"a.wav\"");
    }});
    child<QPushButton>(&d, "btnAdd")->click();
    EXPECT_EQ(script.pending(), 0);
    ASSERT_EQ(d.files().size(), 3);
    EXPECT_EQ(d.files()[0], dir.filePath("a.wav"));
    // The order of the added files is not checked, so they are sorted first; a.wav appears twice
    // because duplicates are kept.
    QStringList added = d.files().mid(1);
    added.sort();
    EXPECT_EQ(added, (QStringList{dir.filePath("a.wav"), dir.filePath("b.mp3")}));
}

// OK writes Music, MusicLoop and Synchronize in that order, and marks the store modified even when
// nothing was changed.
TEST(MusicDialog, OkWritesAllThreeKeysAndCancelNone) {
    ProjectStore store;
    runWithDialog([&] { return editMusic(nullptr, store, changeSettingsOf(store)); },
                  [](QWidget* d) { child<QPushButton>(d, "btnDone")->click(); });
    EXPECT_TRUE(store.isModified()); // even without a change
    EXPECT_EQ(keysInWriteOrder(store, "Global"),
              (QList<QByteArray>{"Music", "MusicLoop", "Synchronize"}));

    store.setModified(false);
    // Duplicate paths round-trip through the store in their order.
    auto settings = MusicSettings{{"/m/x.mp3", "/n/x.mp3", "/m/x.mp3"}, false, true};
    writeMusicSettings(store, settings);
    EXPECT_EQ(store.readStrings("Global", "Music"),
              (QList<QByteArray>{"/m/x.mp3", "/n/x.mp3", "/m/x.mp3"}));
    EXPECT_EQ(readMusicSettings(store), settings);

    store.setModified(false);
    // Clearing the list and toggling Loop, then cancelling, writes nothing: the store stays
    // unmodified and the settings read back the same.
    const bool confirmed =
        runWithDialog([&] { return editMusic(nullptr, store, changeSettingsOf(store)); },
                      [](QWidget* d) {
                          child<QPushButton>(d, "btnClearMusic")->click();
                          child<QCheckBox>(d, "chkLoop")->click();
                          child<QPushButton>(d, "btnCancel")->click();
                      });
    EXPECT_FALSE(confirmed);
    EXPECT_FALSE(store.isModified());
    EXPECT_EQ(readMusicSettings(store), settings);
}

TEST(MusicDialog, PlayAndStopDriveTheTrackAndClosingStopsIt) {
    // The log is declared outside the block so it outlives the dialog, whose closing still adds a
    // "stop" line to it.
    QStringList log;
    {
        MusicDialog d(MusicSettings{{"/m/a.wav", "/m/b.mp3"}, true, false}, nullptr,
                      fakeFactory(log));
        d.show();
        auto* play = child<QPushButton>(&d, "btnPlay");
        select(&d, 1);
        play->click();
        EXPECT_EQ(play->text(), "Stop");
        EXPECT_EQ(log, QStringList{"play b.mp3"});
        // "Stop" can always be pressed, whatever is selected.
        child<QPushButton>(&d, "btnRemove")->click();
        EXPECT_TRUE(play->isEnabled());
        play->click();
        EXPECT_EQ(play->text(), "Play");
        EXPECT_FALSE(play->isEnabled());
        EXPECT_EQ(log.last(), "stop b.mp3");

        select(&d, 0);
        play->click();
        // Clear stops the playing track before emptying the list.
        child<QPushButton>(&d, "btnClearMusic")->click(); // stops first
        EXPECT_EQ(log.last(), "stop a.wav");
        EXPECT_EQ(play->text(), "Play");

        d.addFiles({"/m/c.wma"});
        select(&d, 0);
        play->click();
        // Rejecting the dialog stops the track that is playing.
        d.reject();
        EXPECT_EQ(log.last(), "stop c.wma");
    }
}

// One file does not exist and the other holds bytes that are not audio. Each must raise a message
// box, which answerBox closes and whose text it keeps.
TEST(MusicDialog, AFileThatCannotBePlayedIsReportedAndPlayStays) {
    QTemporaryDir dir;
    const QString missing = dir.filePath("gone.wav");
    const QString garbage = dir.filePath("noise.mp3");
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4000, 'x'));
    }
    MusicDialog d(MusicSettings{{missing, garbage}, true, false});
    d.show();
    auto* play = child<QPushButton>(&d, "btnPlay");
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        QString message;
        ModalScript script({answerBox(QMessageBox::Ok, &message)});
        select(&d, row);
        play->click();
        // The report may come later than the click, so the test waits up to 15 s for the box to be
        // answered. Only the missing file's message is checked for its name.
        ASSERT_TRUE(waitFor([&] { return script.pending() == 0; }, 15000));
        EXPECT_FALSE(message.isEmpty());
        if (row == 0) {
            EXPECT_TRUE(message.contains("gone.wav")) << message.toStdString();
        }
        EXPECT_EQ(play->text(), "Play");
    }
}

// A 600 ms tone must take at least 500 ms to signal its end, which leaves a margin for timing.
// After the end the button still reads Stop until it is pressed.
TEST(MusicDialog, ARealWavPlaysToItsEndFromTheDialog) {
    QTemporaryDir dir;
    const QString tone = dir.filePath("tone.wav");
    writeToneWav(tone, 600);
    MusicDialog d(MusicSettings{{tone}, true, false});
    d.show();
    QSignalSpy ended(&d, &MusicDialog::playbackEnded);
    select(&d, 0);
    QElapsedTimer clock;
    clock.start();
    child<QPushButton>(&d, "btnPlay")->click();
    ASSERT_TRUE(waitForSignal(ended, 15000));
    // The whole file was heard, in real time even without a sound device.
    EXPECT_GE(clock.elapsed(), 500);
    EXPECT_EQ(child<QPushButton>(&d, "btnPlay")->text(), "Stop");
    child<QPushButton>(&d, "btnPlay")->click();
    EXPECT_EQ(child<QPushButton>(&d, "btnPlay")->text(), "Play");
}
