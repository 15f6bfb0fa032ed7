#pragma once
// The commands that open the property dialogs: "Project Properties..." (F1), "Caption
// Properties..." (F2), "Image Properties..." (F3), "Background Properties..." (F4), "Music...",
// "Align...", and the canvas's double-click and "Properties..." on a control. Each opens its
// dialog on what the editor shows, writes what the user confirms through the document, shows
// the current slide again as stored, and refreshes the window's state, confirmed or not.
#include "editor/canvas/slidecanvas.h"
#include "player/audiotrack.h"

#include <QObject>

namespace velmix {

class CanvasController;
class MainWindow;
class ProjectDocument;
struct ScopeSlides;

class SlideDialogCommands : public QObject {
    Q_OBJECT
public:
    // Installs the handlers of the window's entries; the slide dialogs need setCanvas().
    SlideDialogCommands(MainWindow& window, ProjectDocument& document);

    // The canvas the slide dialogs work on: its double-click, "Properties..." and "Align..."
    // open the dialogs, and "Align..." is enabled by its selection.
    void setCanvas(CanvasController* canvas);
    // What "Play" of the music dialog listens with (the player's own track by default).
    void setAudioTrackFactory(AudioTrackFactory factory) { openTrack_ = std::move(factory); }

    void editProjectOptions();
    void editMusic();
    void editCaption();
    void editImage();
    void editBackground();
    void align();
    // The dialog of a canvas control: the panel's background, the picture's placement, the
    // caption.
    void editControl(SlideCanvas::Control control);

private:
    SlideCanvas* canvas() const;
    ScopeSlides scopeSlides() const;
    void showCurrentSlideAgain();

    MainWindow& window_;
    ProjectDocument& document_;
    CanvasController* canvas_ = nullptr;
    AudioTrackFactory openTrack_;
};

} // namespace velmix
