#pragma once
// "Edit Image": how the slide's picture is drawn (centred, proportional, stretched) and placed
// (by its own bounds or by margins), and the slides the settings go to. Opens on a placement and
// hands back the edited one; the caller writes it.
#include "document/slidewriters.h"
#include "editor/dialogs/applyscope.h"
#include "render/slide.h"

#include <QDialog>

class QCheckBox;
class QRadioButton;

namespace velmix {

class NumberEdit;
class RadioGroup;

class ImageDialog : public QDialog {
    Q_OBJECT
public:
    // `box`: the canvas's picture box; `positioning`: the slide's stored placement mode and
    // margins.
    ImageDialog(const render::PictureBox& box, const PicturePositioning& positioning,
                QWidget* parent = nullptr);

    // The confirmed settings (meaningful after OK). Placed by margins, the box keeps the bounds
    // it was opened with.
    const render::PictureBox& box() const { return box_; }
    const PicturePositioning& positioning() const { return positioning_; }
    ApplyScope scope() const;

    void accept() override;

private:
    void updateEnabled();

    render::PictureBox box_;
    PicturePositioning positioning_;
    QCheckBox* centered_;
    QCheckBox* proportional_;
    QCheckBox* stretched_;
    NumberEdit* left_;
    NumberEdit* top_;
    NumberEdit* width_;
    NumberEdit* height_;
    NumberEdit* topMargin_;
    NumberEdit* leftMargin_;
    QRadioButton* absolute_;
    QRadioButton* relative_;
    RadioGroup* applyTo_;
};

} // namespace velmix
