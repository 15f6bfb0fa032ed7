#pragma once
// "Edit Background": a two-colour gradient or a tiled or stretched picture, previewed as the
// slide will show it, and the slides it goes to. Opens on the canvas's background (its last
// picture included) and hands back the edited one; the caller writes it.
#include "editor/dialogs/applyscope.h"
#include "editor/dialogs/foldermemory.h"
#include "render/slide.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

namespace velmix {

class BackgroundPreview;
class ColorComboBox;
class RadioGroup;

class BackgroundDialog : public QDialog {
    Q_OBJECT
public:
    BackgroundDialog(const render::SlideBackground& background, QWidget* parent = nullptr);

    // The confirmed background (meaningful after OK). A gradient keeps the picture the dialog
    // was opened with; a picture background carries the previewed picture.
    const render::SlideBackground& background() const { return background_; }
    ApplyScope scope() const;

    // Loads a picture file into the preview; on failure shows the decoder's message and keeps
    // the previous picture. True when loaded.
    bool loadPicture(const QString& fileName);
    // Where "Change Image" starts and what it remembers.
    void setFolderMemory(FolderMemory folders) { folders_ = folders; }

    void accept() override;

private:
    void refresh();
    void changeImage();

    render::SlideBackground background_;
    render::BackgroundEffect gradient_; // what "Gradient Background" draws
    BackgroundPreview* preview_;
    QRadioButton* gradientChoice_;
    QRadioButton* imageChoice_;
    QLabel* startTitle_;
    QLabel* endTitle_;
    ColorComboBox* startColor_;
    ColorComboBox* endColor_;
    QPushButton* changeImage_;
    RadioGroup* imageOptions_;
    RadioGroup* applyTo_;
    FolderMemory folders_;
};

} // namespace velmix
