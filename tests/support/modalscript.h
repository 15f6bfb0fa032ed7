#pragma once
// Answers modal windows in tests: each step runs on the next modal window that opens (a
// message box, the editor, ...), in order. exec() blocks the test, so the steps run from a
// timer inside the modal loop.
//
// A test never hangs on a modal window: while a script lives, a modal window that stays open
// kLimitMs after its step ran, or that opens when no step is left for it, is closed by the
// script, and the test fails naming that window and the steps that never found theirs.
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace velmix::test {

class ModalScript {
public:
    using Step = std::function<void(QWidget*)>;
    // How long a modal window may stay open once no step is left to answer it.
    static constexpr int kLimitMs = 5000;
    // The same for a window marked with letWork(): one that closes itself when its work is done.
    static constexpr int kWorkLimitMs = 120000;

    explicit ModalScript(std::vector<Step> steps, int limitMs = kLimitMs)
        : steps_(std::move(steps)), limitMs_(limitMs) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }
    // Steps that never found their window.
    int pending() const { return int(steps_.size() - next_); }

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            watched_ = nullptr;
            return;
        }
        if (!modal->property("scriptHandled").toBool() && next_ < steps_.size()) {
            modal->setProperty("scriptHandled", true);
            modal->setProperty("scriptStep", int(next_ + 1));
            watched_ = nullptr;
            QPointer<QWidget> answered = modal;
            steps_[next_++](modal);
            // A step that passed its window over (see passOver()) waits for the next one.
            if (answered && answered->property("scriptPassedOver").toBool())
                --next_;
            return;
        }
        if (modal != watched_) {
            watched_ = modal;
            since_.start();
            return;
        }
        const int limit = modal->property("scriptWorks").toBool() ? kWorkLimitMs : limitMs_;
        if (since_.elapsed() < limit)
            return;
        watched_ = nullptr;
        ADD_FAILURE() << describe(modal).toStdString() << ", closed by the script after " << limit
                      << " ms" << missed().toStdString();
        // QDialog's own done(): a dialog whose reject() asks first would only open another.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->QDialog::done(QDialog::Rejected);
        else
            modal->close();
    }

    QString describe(QWidget* modal) const {
        QString what =
            QStringLiteral("the modal window \"%1\" (%2 %3)")
                .arg(modal->windowTitle(), QLatin1String(modal->metaObject()->className()),
                     modal->objectName());
        const int step = modal->property("scriptStep").toInt();
        if (step > 0)
            return what + QStringLiteral(" stayed open after step %1 of %2 answered it")
                              .arg(step)
                              .arg(steps_.size());
        return what + QStringLiteral(" opened with no step left to answer it (%1 steps)")
                          .arg(steps_.size());
    }

    QString missed() const {
        if (next_ >= steps_.size())
            return QString();
        return QStringLiteral("; step %1 of %2 never found its window")
            .arg(next_ + 1)
            .arg(steps_.size());
    }

    std::vector<Step> steps_;
    int limitMs_;
    size_t next_ = 0;
    QTimer timer_;
    QPointer<QWidget> watched_;
    QElapsedTimer since_;
};

// Marks a window that a step leaves open on purpose, to close itself when its work ends (a
// progress dialog): the script then waits ModalScript::kWorkLimitMs for it.
inline void letWork(QWidget* window) {
    window->setProperty("scriptWorks", true);
}

// For a step that may meet a window which closes itself first (a progress dialog before the
// message it ends with): that window is let work, and the step waits for the next window.
inline void passOver(QWidget* window) {
    letWork(window);
    window->setProperty("scriptPassedOver", true);
}

// Clicks a message box's button after noting its text.
inline ModalScript::Step answerBox(QMessageBox::StandardButton button, QString* text = nullptr) {
    return [button, text](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr) << "expected a message box, got \""
                                << w->windowTitle().toStdString() << "\" ("
                                << w->metaObject()->className() << ")";
        if (text)
            *text = box->text();
        box->button(button)->click();
    };
}

// Chooses in a file dialog as a user does: types `names` (a name, or several each in double
// quotes) into its name field, in `folder`, and accepts. Not selectFile(): that leaves the field
// as it was while the field has the keyboard focus, which it gets when the window system
// activates the dialog, sooner or later than the step runs. The step waits (a bounded while) for
// that activation, so that it always meets the dialog as a user does.
inline void typeAndAccept(QFileDialog* dialog, const QString& folder, const QString& names) {
    dialog->setDirectory(folder);
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr) << "the file dialog has no name field";
    static_cast<void>(
        QTest::qWaitFor([field] { return field->hasFocus(); }, 2000)); // types either way
    field->setText(names);
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
}

inline void click(QWidget* window, const char* name) {
    if (auto* b = window->findChild<QPushButton*>(QLatin1String(name)))
        b->click();
}

} // namespace velmix::test
