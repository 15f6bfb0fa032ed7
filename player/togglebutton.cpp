/*
 * Makes a checkable tool button that accessibility tools report as a push button, with its checked
 * state shown as both checked and pressed, and its tooltip used as the name when no accessible
 * name is set. The constructor installs a factory once per process, and that factory gives each
 * object whose class name is velmix::ToggleButton this accessible interface.
 */
#include "togglebutton.h"

#include <QAccessibleWidget>

namespace velmix {

namespace {

class ToggleButtonAccessible : public QAccessibleWidget {
public:
    explicit ToggleButtonAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::PushButton) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return widget()->toolTip();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        // The cast holds because the factory builds this interface only for velmix::ToggleButton
        // objects, and those derive from QToolButton.
        s.checked = s.pressed = static_cast<QToolButton*>(widget())->isChecked();
        return s;
    }
};

QAccessibleInterface* toggleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("velmix::ToggleButton") && object && object->isWidgetType())
        return new ToggleButtonAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

ToggleButton::ToggleButton(QWidget* parent) : QToolButton(parent) {
    // A static local is initialised once, so only the first button constructed installs the
    // factory.
    static const bool installed = [] {
        QAccessible::installFactory(toggleFactory);
        return true;
    }();
    (void)installed;
    setCheckable(true);
}

} // namespace velmix
