/*
 * Gives the slide strip its screen-reader face: a factory, installed once, answers for SlideStrip
 * objects with a list interface whose children are per-position item interfaces. The list creates
 * each item the first time it is asked for, registers it with QAccessible and keeps its id by
 * index, so later requests for that index return the same object. Items read everything live from
 * the strip through a guarded pointer (name, description, selection, focus, screen rectangle), and
 * any of their actions performs a plain click.
 */
#include "editor/strip/stripaccessible.h"

#include "editor/strip/slidestrip.h"

#include <QAccessibleWidget>
#include <QFileInfo>
#include <QHash>
#include <QPointer>

namespace velmix {

namespace {

// An item stands for a position, not a slide: index_ never changes, so after a reorder it
// describes whichever entry now sits there, and once the strip shrinks below it or is destroyed
// (clearing the QPointer) it reports itself invalid.
class StripItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    StripItemAccessible(SlideStrip* strip, int index) : strip_(strip), index_(index) {}

    bool isValid() const override { return strip_ && index_ < strip_->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return strip_ ? strip_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return strip_ ? QAccessible::queryAccessibleInterface(strip_) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name:
            return stripEntryName(index_, strip_->fileName(index_));
        case QAccessible::Description:
            return strip_->fileName(index_);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect r = strip_->visualRect(index_);
        // visualRect is in viewport coordinates while the bus wants screen coordinates, so only
        // the corner is mapped and the size is kept.
        return QRect(strip_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        s.selectable = true;
        s.focusable = true;
        // An invalid item still answers, marked invisible, because the list keeps items cached
        // after their entries go.
        if (!isValid()) {
            s.invisible = true;
            return s;
        }
        s.selected = strip_->isSelected(index_);
        s.focused = strip_->hasFocus() && strip_->currentIndex() == index_;
        const QRect r = strip_->visualRect(index_);
        s.offscreen = !strip_->viewport()->rect().intersects(r);
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        return {toggleAction(), pressAction(), setFocusAction()};
    }
    // Every advertised action, whatever its name, acts as a click without modifiers, so the entry
    // becomes the only selection.
    void doAction(const QString&) override {
        if (isValid())
            strip_->selectAsClicked(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<SlideStrip> strip_;
    int index_;
};

class StripAccessible : public QAccessibleWidget {
public:
    explicit StripAccessible(SlideStrip* strip) : QAccessibleWidget(strip, QAccessible::List) {}
    ~StripAccessible() override {
        for (QAccessible::Id id : std::as_const(items_))
            QAccessible::deleteAccessibleInterface(id);
    }

    SlideStrip* strip() const { return static_cast<SlideStrip*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return QStringLiteral("Slides");
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return strip()->count(); }
    // Items are created on first request and registered so QAccessible owns them; the id cached by
    // index hands back the same interface next time, and the destructor deletes every registered
    // one.
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        if (auto it = items_.constFind(index); it != items_.constEnd())
            return QAccessible::accessibleInterface(*it);
        auto* item = new StripItemAccessible(strip(), index);
        items_.insert(index, QAccessible::registerAccessibleInterface(item));
        return item;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (auto it = items_.constBegin(); it != items_.constEnd(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key() < childCount() ? it.key() : -1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (child(i)->rect().contains(x, y))
                return child(i);
        return nullptr;
    }

private:
    mutable QHash<int, QAccessible::Id> items_;
};

QAccessibleInterface* stripFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("velmix::SlideStrip") && object && object->isWidgetType())
        return new StripAccessible(static_cast<SlideStrip*>(object));
    return nullptr;
}

} // namespace

void installStripAccessibility() {
    // The function-local static's initializer runs only on the first call, so repeated calls
    // install the factory once.
    static const bool installed = [] {
        QAccessible::installFactory(stripFactory);
        return true;
    }();
    (void)installed;
}

QString stripEntryName(int index, const QString& path) {
    return QStringLiteral("%1 · %2").arg(index + 1).arg(QFileInfo(path).fileName());
}

} // namespace velmix
