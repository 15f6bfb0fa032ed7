// The modal-window answering helper itself: a window its steps miss cannot hang a test.
#include "modalscript.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <string>

using namespace velmix::test;

TEST(ModalScript, AWindowLeftOpenIsClosedAndTheTestFailsNamingIt) {
    struct Case {
        std::vector<ModalScript::Step> steps;
        std::string message;
    };
    const Case cases[] = {
        // The step ran but did not close its window (a file dialog that ignored its answer).
        {{[](QWidget*) {}, answerBox(QMessageBox::Ok)},
         "the modal window \"Choose\" (QDialog dlgChoose) stayed open after step 1 of 2 answered "
         "it, closed by the script after 300 ms; step 2 of 2 never found its window"},
        // A window no step was written for.
        {{},
         "the modal window \"Choose\" (QDialog dlgChoose) opened with no step left to answer "
         "it (0 steps), closed by the script after 300 ms"},
    };
    for (const Case& c : cases) {
        QDialog dialog;
        dialog.setWindowTitle("Choose");
        dialog.setObjectName("dlgChoose");
        // Should the script never close it, the test still ends.
        bool rescued = false;
        QTimer rescue;
        rescue.setSingleShot(true);
        QObject::connect(&rescue, &QTimer::timeout, [&] {
            rescued = true;
            dialog.reject();
        });
        rescue.start(30000);
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                &failures);
            ModalScript script(c.steps, 300);
            EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        }
        EXPECT_FALSE(rescued) << c.message;
        ASSERT_EQ(failures.size(), 1) << c.message;
        const std::string message = failures.GetTestPartResult(0).message();
        EXPECT_TRUE(message.ends_with(c.message)) << message;
    }
}
