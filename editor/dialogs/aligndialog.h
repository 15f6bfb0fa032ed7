#pragma once
// "Align": centre the selected canvas control horizontally, vertically or both in the slide.
#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace velmix {

class RadioGroup;

// The top-left corner of `control` after centring it in a parent of size `parent` in the chosen
// directions: (parent - control) div 2, truncated toward zero; the other coordinate stays.
QPoint alignedPosition(const QRect& control, QSize parent, bool horizontally, bool vertically);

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
