#pragma once
// "Edit Image": how the slide's picture is drawn (centred, proportional, stretched) and placed
// (by its own bounds or by margins), and the slides the settings go to. Opens on a placement and
// hands back the edited one; the caller writes it.
#include "editor/dialogs/applyscope.h"
#include "render/slide.h"
#include "store/schema.h"

#include <QDialog>

class QCheckBox;
class QRadioButton;

namespace velmix {

class NumberEdit;
class RadioGroup;

// The picture control of the canvas: its box and options, and how it is placed.
struct ImagePlacement {
    render::PictureBox box;
    int32_t positioning = schema::kPositionByMargins; // "ImagePositioning"
    int32_t topMargin = schema::ImageTopMargin.def;
    int32_t leftMargin = schema::ImageLeftMargin.def;

    bool operator==(const ImagePlacement&) const = default;
};

class ImageDialog : public QDialog {
    Q_OBJECT
public:
    ImageDialog(const ImagePlacement& placement, QWidget* parent = nullptr);

    // The confirmed placement (meaningful after OK): in relative mode the box keeps the bounds
    // it was opened with.
    const ImagePlacement& placement() const { return placement_; }
    ApplyScope scope() const;

    void accept() override;

private:
    void updateEnabled();

    ImagePlacement placement_;
    QCheckBox* chkCentered_;
    QCheckBox* chkProportional_;
    QCheckBox* chkStretched_;
    NumberEdit* leLeft_;
    NumberEdit* leTop_;
    NumberEdit* leWidth_;
    NumberEdit* leHeight_;
    NumberEdit* leTopMargin_;
    NumberEdit* leLeftMargin_;
    QRadioButton* rbAbsolute_;
    QRadioButton* rbRelative_;
    RadioGroup* applyTo_;
};

} // namespace velmix
