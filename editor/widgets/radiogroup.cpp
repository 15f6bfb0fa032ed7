/*
 * A group box whose radio buttons share an exclusive button group with ids equal to the item
 * indices, so the checked id is the chosen item and id clicks become itemClicked.
 */
#include "editor/widgets/radiogroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace velmix {

RadioGroup::RadioGroup(const QString& title, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(title, parent), buttons_(new QButtonGroup(this)) {
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        buttons_->addButton(button, i);
        // Row-major placement: with 2 columns, item 3 goes to row 1, column 1.
        grid->addWidget(button, i / columns, i % columns);
    }
    connect(buttons_, &QButtonGroup::idClicked, this, &RadioGroup::itemClicked);
}

int RadioGroup::itemIndex() const {
    return buttons_->checkedId();
}

void RadioGroup::setItemIndex(int index) {
    if (QAbstractButton* b = buttons_->button(index)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group never unchecks its last button by itself.
    buttons_->setExclusive(false);
    // With exclusivity off every button can be unchecked; turning it back on keeps later choices
    // one of several.
    for (QAbstractButton* b : buttons_->buttons())
        b->setChecked(false);
    buttons_->setExclusive(true);
}

int RadioGroup::count() const {
    return int(buttons_->buttons().size());
}

QAbstractButton* RadioGroup::button(int index) const {
    return buttons_->button(index);
}

} // namespace velmix
