#pragma once
// "Align": whether to centre the selected canvas control horizontally, vertically or both in the
// slide (the designer does the centring).
#include <QDialog>

namespace velmix {

class RadioGroup;

class AlignDialog : public QDialog {
    Q_OBJECT
public:
    explicit AlignDialog(QWidget* parent = nullptr);

    bool centerHorizontally() const;
    bool centerVertically() const;

private:
    RadioGroup* horizontal_;
    RadioGroup* vertical_;
};

} // namespace velmix
