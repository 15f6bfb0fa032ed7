#pragma once
// "Motion": a slow pan and zoom over a slide's picture. The picture with the start and end
// rectangles to drag and size, "Swap", presets, the easing, a live preview in the slide's picture
// box shape, and the slides it goes to. Opens on a motion (or none) and hands back the edited
// one; the caller writes it.
#include "editor/dialogs/applyscope.h"
#include "effects/motion.h"

#include <optional>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace velmix {

class MotionPicture;
class MotionPreview;
class RadioGroup;

class MotionDialog : public QDialog {
    Q_OBJECT
public:
    // `motion`: the slide's own, none when it has none (the dialog then offers zooming in to the
    // centre, not yet switched on). `boxAspect`: the slide's picture box shape (width / height).
    // `durationMs`: how long the motion runs in the show, for the preview.
    MotionDialog(const std::optional<fx::Motion>& motion, const QImage& picture, double boxAspect,
                 int durationMs, QWidget* parent = nullptr);

    // The confirmed motion; none when "Pan and zoom" is off.
    std::optional<fx::Motion> motion() const;
    ApplyScope scope() const;

    // What the controls do, callable from tests.
    void swap();
    void choosePreset(int index); // index into the preset list, 0 being the prompt
    MotionPicture* picture() const { return picture_; }
    MotionPreview* preview() const { return preview_; }

private:
    void showMotion(const fx::Motion& motion);
    void refresh();

    fx::Motion motion_;
    QCheckBox* chkMotion_;
    MotionPicture* picture_;
    MotionPreview* preview_;
    QPushButton* btnSwap_;
    QComboBox* cboPreset_;
    QComboBox* cboEasing_;
    RadioGroup* applyTo_;
};

} // namespace velmix
