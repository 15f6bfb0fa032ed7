#pragma once
// Opening the player window: the editor's preview and the show program.
#include <functional>
#include <QWidget>

namespace velmix {

class TdmSlides;
class TfrmRun;

// Called with the new window before it is shown, to set what its opener wants to differ.
using PlayerSetup = std::function<void(TfrmRun&)>;

// The editor's "Run" / "Preview Project": hides `mainWindow`, opens the player over `store`
// (the live store, not a copy; the player only reads it) and shows it; the first slide comes in
// as soon as the window is on screen.
// The player shows `mainWindow` again when it closes. Returns the window, which frees itself
// when closed.
TfrmRun* startPreview(TdmSlides& store, QWidget* mainWindow, const PlayerSetup& setup = {});

// The show program: the player in standalone mode over `store`, which must outlive the window.
// The first slide comes in as soon as the window is on screen; the end of a show that does not
// restart ends the application's event loop.
TfrmRun* startStandalone(TdmSlides& store, const PlayerSetup& setup = {});

} // namespace velmix
