#pragma once
// "Edit Caption": the caption's text, 3-D style, bounds, font, visibility and background, and the
// slides the settings go to. Opens on a caption and hands back the edited one; the caller writes
// it (the text to the current slide only).
#include "editor/dialogs/applyscope.h"
#include "render/slide.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace velmix {

class ColorComboBox;
class NumberEdit;
class RadioGroup;

class CaptionDialog : public QDialog {
    Q_OBJECT
public:
    CaptionDialog(const render::Caption& caption, QWidget* parent = nullptr);

    // The confirmed settings (meaningful after OK).
    const render::Caption& caption() const { return caption_; }
    ApplyScope scope() const;

    // The memo's lines joined by CR LF, as the caption stores line breaks.
    static QString storedText(const QString& memoText);
    // A stored caption text as the memo shows it.
    static QString memoText(const QString& storedText);

    void accept() override;

private:
    void editFont();
    void updateEnabled();
    void growBoxToFit();

    render::Caption caption_;
    FontSpec font_;
    QPlainTextEdit* text_;
    RadioGroup* style_;
    NumberEdit* top_;
    NumberEdit* left_;
    NumberEdit* width_;
    NumberEdit* height_;
    QLineEdit* fontName_;
    ColorComboBox* fontColor_;
    QCheckBox* visible_;
    QCheckBox* transparent_;
    QLabel* backColorTitle_;
    ColorComboBox* backColor_;
    RadioGroup* applyTo_;
    QList<QWidget*> followVisible_;
};

} // namespace velmix
