#pragma once
// Answers modal windows in tests: each step runs on the next modal window that opens (a
// message box, the editor, ...), in order. exec() blocks the test, so the steps run from a
// timer inside the modal loop.
#include <functional>
#include <memory>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace velmix::test {

class ModalScript {
public:
    using Step = std::function<void(QWidget*)>;
    explicit ModalScript(std::vector<Step> steps) : steps_(std::move(steps)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }
    // Steps that never found their window.
    int pending() const { return int(steps_.size() - next_); }

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal->property("scriptHandled").toBool() ||
            next_ >= steps_.size())
            return;
        modal->setProperty("scriptHandled", true);
        steps_[next_++](modal);
    }
    std::vector<Step> steps_;
    size_t next_ = 0;
    QTimer timer_;
};

// Clicks a message box's button after noting its text.
inline ModalScript::Step answerBox(QMessageBox::StandardButton button, QString* text = nullptr) {
    return [button, text](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box)
            return;
        if (text)
            *text = box->text();
        box->button(button)->click();
    };
}

inline void click(QWidget* window, const char* name) {
    if (auto* b = window->findChild<QPushButton*>(QLatin1String(name)))
        b->click();
}

} // namespace velmix::test
