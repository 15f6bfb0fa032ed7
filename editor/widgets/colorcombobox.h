#pragma once
// A colour chooser listing the standard and the system colours by name, with "Custom..." for any
// other colour (the platform colour dialog). Colours are in the project's Windows encoding:
// 0x00BBGGRR, or a negative system-colour code such as -16777201 for the button face.
#include <cstdint>
#include <QComboBox>

namespace velmix {

class ColorComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ColorComboBox(QWidget* parent);

    int32_t color() const;
    // A colour the list does not name is shown as its own entry before "Custom...".
    void setColor(int32_t color);

    // The named colours offered, in list order.
    struct NamedColor {
        const char* name;
        int32_t value;
    };
    static const QList<NamedColor>& namedColors();

signals:
    // The user chose a colour (not emitted by setColor).
    void colorChosen(int32_t color);

private:
    void activate(int index);
    int customEntry() const; // -1 when none
    int chooseIndex() const; // the "Custom..." entry

    int lastIndex_ = 0;
};

} // namespace velmix
