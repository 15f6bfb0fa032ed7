#pragma once
// The commands of the property entries: "Project Properties..." (F1), "Caption Properties..."
// (F2), "Image Properties..." (F3), "Background Properties..." (F4), "Music..." and "Align..."
// (the canvas's double-click, "Properties..." and "Align..." run the same entries). Each opens
// its dialog on what the editor shows and writes what the user confirms through the document;
// the canvas shows the current slide as stored, and the window's state is refreshed, confirmed
// or not.
#include "editor/dialogs/foldermemory.h"
#include "player/audiotrack.h"

#include <QObject>

namespace velmix {

class CanvasCommands;
class EditorSettings;
class MainWindow;
class ProjectDocument;
struct ScopeSlides;

class SlideDialogCommands : public QObject {
    Q_OBJECT
public:
    // Installs the handlers of the window's entries.
    SlideDialogCommands(MainWindow& window, ProjectDocument& document, CanvasCommands& canvas);
    // What "Play" of the music dialog listens with (the player's own track by default).
    void setAudioTrackFactory(AudioTrackFactory factory) { openTrack_ = std::move(factory); }
    // The settings the open dialogs' last folders are kept in (none: nothing is kept).
    void useSettings(EditorSettings* settings) { settings_ = settings; }

    void editProjectOptions();
    void editMusic();
    void editCaption();
    void editImage();
    void editBackground();
    void align();

private:
    ScopeSlides scopeSlides() const;
    FolderMemory folders() const;

    MainWindow& window_;
    ProjectDocument& document_;
    CanvasCommands& canvas_;
    AudioTrackFactory openTrack_;
    EditorSettings* settings_ = nullptr;
};

} // namespace velmix
