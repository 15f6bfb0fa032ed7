// Project > "Export Web Show..." in the editor: the folder chooser, the progress with Cancel, the
// result box naming the page.
#include "editor/editor.h"
#include "editor/frame/mainwindow.h"
#include "editorfixture.h"
#include "modalscript.h"
#include "showfixture.h"
#include "testutils.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace velmix;
using velmix::test::EditorFixture;

namespace {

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
        ASSERT_EQ(w->objectName(), "frmExportWeb");
        if (!cancel)
            test::letWork(w); // it closes when the show is written
        auto* bar = w->findChild<QProgressBar*>("pbExport");
        ASSERT_TRUE(bar);
        EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() > 0; }, 20000));
        *seen = bar->value();
        EXPECT_FALSE(w->findChild<QLabel*>("lblTimeLeft")->text().isEmpty());
        if (cancel)
            w->findChild<QPushButton*>("btnCancel")->click();
    };
}

} // namespace

TEST(ExportWebShowCommand, ProjectMenuWritesTheShowAndCancelKeepsNothing) {
    test::ShowFixture show(QSize(320, 240), 3, 2);
    EditorFixture fixture(show.save());
    MainWindow& window = fixture.editor->window();
    QAction* entry = window.action(Command::ExportWebShow);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text(), "Export Web Show...");
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_EQ(fixture.menuOf(Command::ExportWebShow), "&Project");

    const QString target = show.path("web");
    QDir().mkdir(target);
    QString report;
    int seen = 0;
    test::ModalScript script(
        {chooseFolder(target), progress(&seen, false), test::answerBox(QMessageBox::Ok, &report)});
    window.trigger(Command::ExportWebShow);
    EXPECT_EQ(script.pending(), 0);
    EXPECT_GT(seen, 0);
    EXPECT_TRUE(report.contains(QDir(target).filePath("index.html"))) << report.toStdString();
    EXPECT_TRUE(QFile::exists(target + "/slides/0002.js"));

    // A long show, cancelled: the earlier export is still there, nothing is left beside it.
    test::ShowFixture longShow(QSize(1600, 1200), 40, 2);
    EditorFixture second(longShow.save());
    test::ModalScript cancel({chooseFolder(target), progress(&seen, true)});
    second.editor->window().trigger(Command::ExportWebShow);
    EXPECT_EQ(cancel.pending(), 0);
    EXPECT_TRUE(QFile::exists(target + "/slides/0002.js"));
    EXPECT_FALSE(QFile::exists(target + "/slides/0003.js"));
    EXPECT_EQ(QDir(show.dir.path())
                  .entryList({"*.part", "*.old", ".velmix-web-*"},
                             QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());

    // A folder of other files: refused in one line.
    const QString other = show.path("other");
    QDir().mkdir(other);
    QFile(other + "/notes.txt").open(QIODevice::WriteOnly);
    QString error;
    test::ModalScript refused({chooseFolder(other), test::answerBox(QMessageBox::Ok, &error)});
    window.trigger(Command::ExportWebShow);
    EXPECT_EQ(refused.pending(), 0);
    EXPECT_TRUE(error.contains("holds no earlier web show")) << error.toStdString();
}
