#pragma once
// Opening the player window: the editor's preview and the show program.
#include <functional>
#include <QWidget>

namespace velmix {

class ProjectStore;
class PlayerWindow;

// Called with the new window before it is shown, to set what its opener wants to differ.
using PlayerSetup = std::function<void(PlayerWindow&)>;

// The editor's "Run" / "Preview Project": hides `mainWindow`, opens the player over `store`
// (the live store, not a copy; the player only reads it) and shows it; the first slide comes in
// as soon as the window is on screen.
// The player shows `mainWindow` again when it closes. Returns the window, which frees itself
// when closed.
PlayerWindow* startPreview(ProjectStore& store, QWidget* mainWindow, const PlayerSetup& setup = {});

// The show program: the player in standalone mode over `store`, which must outlive the window.
// The first slide comes in as soon as the window is on screen; the end of a show that does not
// restart ends the application's event loop.
PlayerWindow* startStandalone(ProjectStore& store, const PlayerSetup& setup = {});

} // namespace velmix
