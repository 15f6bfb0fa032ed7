// Project > "Export Web Show..." in the editor: the folder chooser, the progress with Cancel, the
// result box naming the page.
#include "editor/editor.h"
#include "editor/frame/mainwindow.h"
#include "editorfixture.h"
#include "modalscript.h"
#include "showfixture.h"
#include "testutils.h"

#include "store/schema.h"
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace velmix;
using velmix::test::EditorFixture;

namespace {

// Answers the folder chooser: it checks that the dialog is the web show's directory chooser, then
// types the target's parent folder and last name and accepts.
test::ModalScript::Step chooseFolder(const QString& path) {
    return [=](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->objectName(), "dlgWebShowFolder");
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        test::typeAndAccept(dialog, QFileInfo(path).absolutePath(), QFileInfo(path).fileName());
    };
}

// Waits for the progress dialog's bar to move, then runs `then` on the dialog.
test::ModalScript::Step progress(int* seen, bool cancel) {
    return [=](QWidget* w) {
        // Both callers expect the progress dialog to be the next modal widget after the chooser.
        ASSERT_EQ(w->objectName(), "frmExportWeb");
        // A cancelling step skips letWork, so it reads the bar as soon as the bar first moves and
        // then clicks Cancel while the export is still running.
        if (!cancel)
            test::letWork(w); // it closes when the show is written
        auto* bar = w->findChild<QProgressBar*>("pbExport");
        ASSERT_TRUE(bar);
        // The wait lasts up to 20 seconds for any progress above zero.
        EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() > 0; }, 20000));
        *seen = bar->value();
        EXPECT_FALSE(w->findChild<QLabel*>("lblTimeLeft")->text().isEmpty());
        if (cancel)
            w->findChild<QPushButton*>("btnCancel")->click();
    };
}

} // namespace

TEST(ExportWebShowCommand, ProjectMenuWritesTheShowAndCancelKeepsNothing) {
    // A 320 by 240 show with three slides.
    test::ShowFixture show(QSize(320, 240), 3, 2);
    EditorFixture fixture(show.save());
    MainWindow& window = fixture.editor->window();
    QAction* entry = window.action(Command::ExportWebShow);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text(), "Export Web Show...");
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_EQ(fixture.menuOf(Command::ExportWebShow), "&Project");

    const QString target = show.path("web");
    // The target is created empty, because the export replaces only an empty folder or an earlier
    // web show.
    QDir().mkdir(target);
    QString report;
    int seen = 0;
    test::ModalScript script(
        {chooseFolder(target), progress(&seen, false), test::answerBox(QMessageBox::Ok, &report)});
    window.trigger(Command::ExportWebShow);
    // pending 0 means every scripted dialog appeared and was answered.
    EXPECT_EQ(script.pending(), 0);
    EXPECT_GT(seen, 0);
    EXPECT_TRUE(report.contains(QDir(target).filePath("index.html"))) << report.toStdString();
    // Three slides are written as 0000.js to 0002.js.
    EXPECT_TRUE(QFile::exists(target + "/slides/0002.js"));

    // A long show, cancelled: the earlier export is still there, nothing is left beside it.
    test::ShowFixture longShow(QSize(1600, 1200), 40, 2);
    // A second editor opens the forty-slide show while the first window stays open for the third
    // part.
    EditorFixture second(longShow.save());
    test::ModalScript cancel({chooseFolder(target), progress(&seen, true)});
    second.editor->window().trigger(Command::ExportWebShow);
    EXPECT_EQ(cancel.pending(), 0);
    EXPECT_TRUE(QFile::exists(target + "/slides/0002.js"));
    // 0002.js is left from the three-slide export and 0003.js, which only the forty-slide show
    // would write, is absent, so the cancelled export replaced nothing.
    EXPECT_FALSE(QFile::exists(target + "/slides/0003.js"));
    // The check runs in the show's folder, beside the target, where temporary and replaced copies
    // would be left.
    EXPECT_EQ(QDir(show.dir.path())
                  .entryList({"*.part", "*.old", ".velmix-web-*"},
                             QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());

    // A folder of other files: refused in one line.
    const QString other = show.path("other");
    QDir().mkdir(other);
    // An empty notes.txt is enough to make the folder neither empty nor an earlier web show.
    QFile(other + "/notes.txt").open(QIODevice::WriteOnly);
    QString error;
    // There is no progress step: the refusal box comes straight after the chooser.
    test::ModalScript refused({chooseFolder(other), test::answerBox(QMessageBox::Ok, &error)});
    window.trigger(Command::ExportWebShow);
    EXPECT_EQ(refused.pending(), 0);
    EXPECT_TRUE(error.contains("holds no earlier web show")) << error.toStdString();
}

// The chooser's size and lossless choices reach the export and are offered again by a later
// editor.
TEST(ExportWebShowCommand, SizeAndLosslessChoicesAreUsedAndKept) {
    test::ShowFixture show(QSize(320, 240), 2, 2);
    // Width and height set to full screen make the show take the size chosen in the dialog.
    schema::write(show.store, schema::kGlobal, schema::Width, schema::kFullScreen);
    schema::write(show.store, schema::kGlobal, schema::Height, schema::kFullScreen);
    const QString project = show.save();
    QTemporaryDir home;
    // Both rounds share one settings file, so the second editor sees what the first saved.
    const QString settingsFile = home.filePath("s.ini");
    struct Choice {
        QString size;  // chosen, or empty to keep what is offered
        bool lossless; // ticked
        QString offeredSize;
        bool offeredLossless;
    };
    // Round 0 is offered the default 1920 x 1080, unticked, and picks 1280 x 720 lossless; round 1
    // keeps the offered size, unticks lossless, and must be offered the first round's 1280 x 720
    // ticked.
    const Choice rounds[] = {{"1280 x 720", true, "1920 x 1080", false},
                             {"", false, "1280 x 720", true}};
    int round = 0;
    for (const Choice& c : rounds) {
        SCOPED_TRACE(round);
        // Each round starts a fresh editor that reads its choices only from the settings file.
        EditorFixture fixture;
        fixture.settingsFile = settingsFile;
        fixture.start({project});
        const QString target = show.path(QStringLiteral("web%1").arg(round++));
        QDir().mkdir(target);
        QString offeredSize;
        bool offeredLossless = false;
        test::ModalScript script(
            {[&](QWidget* w) {
                 // The size and lossless controls live on the chooser dialog itself, so the same
                 // widget is passed on to chooseFolder afterwards.
                 auto* size = w->findChild<QComboBox*>("cmbWebShowSize");
                 auto* lossless = w->findChild<QCheckBox*>("chkWebShowLossless");
                 ASSERT_TRUE(size && lossless);
                 offeredSize = size->currentText();
                 offeredLossless = lossless->isChecked();
                 // An empty size leaves the offered size in place, which is how round 1 keeps 1280
                 // x 720.
                 if (!c.size.isEmpty())
                     size->setCurrentText(c.size);
                 lossless->setChecked(c.lossless);
                 chooseFolder(target)(w);
             },
             [](QWidget* w) { test::letWork(w); }, test::answerBox(QMessageBox::Ok)});
        fixture.editor->window().trigger(Command::ExportWebShow);
        EXPECT_EQ(script.pending(), 0);
        EXPECT_EQ(offeredSize, c.offeredSize);
        EXPECT_EQ(offeredLossless, c.offeredLossless);
        QFile slide(target + "/slides/0000.js");
        ASSERT_TRUE(slide.open(QIODevice::ReadOnly));
        const QByteArray script0 = slide.readAll();
        // Adding 7 skips "base64,"; the data runs up to the script's last quote.
        const int start = script0.indexOf("base64,") + 7;
        const QImage picture = QImage::fromData(
            QByteArray::fromBase64(script0.mid(start, script0.lastIndexOf('"') - start)));
        // Both rounds expect 1280 x 720: round 1 keeps the size offered from round 0.
        EXPECT_EQ(picture.size(), QSize(1280, 720)) << "a full-screen show at the chosen size";
        // A PNG data URL appears only when lossless was ticked.
        EXPECT_EQ(script0.contains("data:image/png"), c.lossless);
    }
}
