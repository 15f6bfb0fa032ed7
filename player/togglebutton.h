#pragma once
// A tool button that is on or off (the show's Pause). Screen readers meet it as a toggle button
// (a push button that is checkable), not as a check box.
#include <QToolButton>

namespace velmix {

class ToggleButton : public QToolButton {
    Q_OBJECT
public:
    explicit ToggleButton(QWidget* parent = nullptr);
};

} // namespace velmix
