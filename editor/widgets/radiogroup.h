#pragma once
// A titled group of radio buttons laid out in columns, chosen by item index, as the dialogs
// offer their one-of-several choices ("3D Style", "Screen Size", the apply scope, ...).
#include <QGroupBox>
#include <QStringList>

class QAbstractButton;
class QButtonGroup;

namespace velmix {

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    // Items fill the columns row by row.
    RadioGroup(const QString& title, const QStringList& items, int columns, QWidget* parent);

    // -1 when no item is chosen.
    int itemIndex() const;
    // An index outside the items chooses none.
    void setItemIndex(int index);
    int count() const;
    QAbstractButton* button(int index) const;

signals:
    // The user clicked an item (not emitted by setItemIndex).
    void itemClicked(int index);

private:
    QButtonGroup* buttons_;
};

} // namespace velmix
