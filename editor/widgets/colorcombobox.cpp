/*
 * A combo box of fixed named colors, then a separator and named system colors, then a separator
 * and a Custom... item that opens a color dialog. Colors travel as int32_t values converted to and
 * from QColor by render::winColor and render::toWinColor; each item carries its value and its kind
 * in two data roles. A color not in the list goes into a single Custom entry inserted just before
 * Custom... and reused on later calls. lastIndex_ holds the item whose color counts, so a
 * cancelled dialog can put the box back.
 */
#include "editor/widgets/colorcombobox.h"

#include "render/wincolor.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace velmix {

namespace {

constexpr int kColorRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;
enum Kind { Named, Custom, Choose };

// Puts the index in the low bits with the top byte set, so every system value is negative as an
// int32_t; the constructor starts the system section at the first negative value.
constexpr int32_t systemColor(int index) {
    return int32_t(0xFF000000u | uint32_t(index));
}

QIcon swatch(int32_t value) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(render::winColor(value));
    painter.drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

QString customName(int32_t value) {
    return render::winColor(value).name(QColor::HexRgb).toUpper();
}

} // namespace

const QList<ColorComboBox::NamedColor>& ColorComboBox::namedColors() {
    static const QList<NamedColor> colors = {
        {"Black", 0x000000},
        {"Maroon", 0x000080},
        {"Green", 0x008000},
        {"Olive", 0x008080},
        {"Navy", 0x800000},
        {"Purple", 0x800080},
        {"Teal", 0x808000},
        {"Gray", 0x808080},
        {"Silver", 0xC0C0C0},
        {"Red", 0x0000FF},
        {"Lime", 0x00FF00},
        {"Yellow", 0x00FFFF},
        {"Blue", 0xFF0000},
        {"Fuchsia", 0xFF00FF},
        {"Aqua", 0xFFFF00},
        {"White", 0xFFFFFF},
        {"Money Green", 0xC0DCC0},
        {"Sky Blue", 0xF0CAA6},
        {"Cream", 0xF0FBFF},
        {"Medium Gray", 0xA4A0A0},
        {"Scroll Bar", systemColor(0)},
        {"Background", systemColor(1)},
        {"Active Caption", systemColor(2)},
        {"Inactive Caption", systemColor(3)},
        {"Menu", systemColor(4)},
        {"Window", systemColor(5)},
        {"Window Frame", systemColor(6)},
        {"Menu Text", systemColor(7)},
        {"Window Text", systemColor(8)},
        {"Caption Text", systemColor(9)},
        {"Active Border", systemColor(10)},
        {"Inactive Border", systemColor(11)},
        {"Application Workspace", systemColor(12)},
        {"Highlight", systemColor(13)},
        {"Highlight Text", systemColor(14)},
        {"Button Face", systemColor(15)},
        {"Button Shadow", systemColor(16)},
        {"Gray Text", systemColor(17)},
        {"Button Text", systemColor(18)},
        {"Inactive Caption Text", systemColor(19)},
        {"Button Highlight", systemColor(20)},
        {"3D Dark Shadow", systemColor(21)},
        {"3D Light", systemColor(22)},
        {"Info Text", systemColor(23)},
        {"Info Background", systemColor(24)},
    };
    return colors;
}

ColorComboBox::ColorComboBox(QWidget* parent) : QComboBox(parent) {
    setMaxVisibleItems(16);
    bool systemStarted = false;
    for (const NamedColor& c : namedColors()) {
        if (c.value < 0 && !systemStarted) {
            insertSeparator(count());
            systemStarted = true;
        }
        addItem(swatch(c.value), QString::fromLatin1(c.name));
        setItemData(count() - 1, c.value, kColorRole);
        setItemData(count() - 1, Named, kKindRole);
    }
    insertSeparator(count());
    addItem(QStringLiteral("Custom..."));
    setItemData(count() - 1, Choose, kKindRole);
    connect(this, &QComboBox::activated, this, &ColorComboBox::activate);
}

// Reads the remembered item rather than the current one, so the dialog opened from Custom...
// starts at the color chosen before.
int32_t ColorComboBox::color() const {
    return itemData(lastIndex_, kColorRole).toInt();
}

int ColorComboBox::customEntry() const {
    for (int i = 0; i < count(); ++i)
        if (itemData(i, kKindRole).toInt() == Custom)
            return i;
    return -1;
}

int ColorComboBox::chooseIndex() const {
    return count() - 1;
}

void ColorComboBox::setColor(int32_t value) {
    int index = -1;
    // Keeps the last named match; the loop does not stop at the first.
    for (int i = 0; i < count(); ++i)
        if (itemData(i, kKindRole).toInt() == Named && itemData(i, kColorRole).toInt() == value)
            index = i;
    if (index < 0) {
        index = customEntry();
        if (index < 0) {
            index = chooseIndex();
            // Inserted at the Custom... item's index, which pushes Custom... along so it stays
            // last and chooseIndex still finds it.
            insertItem(index, QString());
            setItemData(index, Custom, kKindRole);
        }
        setItemIcon(index, swatch(value));
        setItemText(index, customName(value));
        setItemData(index, value, kColorRole);
    }
    lastIndex_ = index;
    setCurrentIndex(index);
}

void ColorComboBox::activate(int index) {
    if (itemData(index, kKindRole).toInt() != Choose) {
        lastIndex_ = index;
        emit colorChosen(color());
        return;
    }
    QColorDialog dialog(render::winColor(color()), this);
    dialog.setObjectName(QStringLiteral("dlgColor"));
    // An accepted valid color goes through setColor, which picks a named entry if one matches;
    // cancelling leaves the box showing Custom..., so the previous item is restored and nothing is
    // emitted.
    if (dialog.exec() == QDialog::Accepted && dialog.selectedColor().isValid()) {
        setColor(render::toWinColor(dialog.selectedColor()));
        emit colorChosen(color());
    } else {
        setCurrentIndex(lastIndex_);
    }
}

} // namespace velmix
