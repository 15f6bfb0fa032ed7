#include "publish/buildprogressdialog.h"
#include "publishfixture.h"
#include "store/projectstore.h"
#include "store/schema.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFileInfo>
#include <QPushButton>

using namespace velmix;
using namespace velmix::test;

TEST(BuildProgressDialog, CancelStopsTheBuildAndLeavesNoTarget) {
    QTemporaryDir dir;
    writeBytes(dir.filePath("player"), QByteArray(3 << 20, 'P'));
    writeBytes(dir.filePath("a.jpg"), asPicture(QByteArray(3 << 20, 'J')));
    ProjectStore store;
    schema::write(store, schema::kGlobal, schema::ImageList, {dir.filePath("a.jpg").toUtf8()});
    BuildOptions options;
    options.playerFile = dir.filePath("player");
    options.form = ProgramForm::Lean;

    for (bool cancel : {false, true}) {
        BuildProgressDialog dialog;
        dialog.setMinimumDuration(0);
        int calls = 0;
        options.progress = [&](qint64, qint64) {
            if (++calls == 2 && cancel)
                dialog.findChild<QPushButton*>("btnCancel")->click();
            return true;
        };
        const QString target = dir.filePath(cancel ? "cancelled.exe" : "built.exe");
        EXPECT_EQ(dialog.run(store, target, options),
                  cancel ? BuildResult::Cancelled : BuildResult::Built);
        EXPECT_EQ(QFileInfo::exists(target), !cancel);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}
