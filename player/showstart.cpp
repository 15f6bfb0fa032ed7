#include "showstart.h"

#include "tfrmrun.h"

namespace velmix {

namespace {

void showPlayer(TfrmRun* player, const PlayerSetup& setup) {
    if (setup)
        setup(*player);
    if (player->fullScreen()) {
        // Borderless and over the whole screen from the first moment it is seen.
        player->setWindowFlag(Qt::FramelessWindowHint);
        player->setWindowState(Qt::WindowFullScreen);
    }
    player->show();
    player->activateWindow();
}

} // namespace

TfrmRun* startPreview(TdmSlides& store, QWidget* mainWindow, const PlayerSetup& setup) {
    if (mainWindow)
        mainWindow->hide();
    auto* player = new TfrmRun();
    player->Store = &store;
    player->MainForm = mainWindow;
    player->resize(player->showSize());
    // The window shows the first slide itself, once it is on screen.
    showPlayer(player, setup);
    return player;
}

TfrmRun* startStandalone(TdmSlides& store, const PlayerSetup& setup) {
    auto* player = new TfrmRun();
    player->Store = &store;
    player->Standalone = true;
    player->resize(player->showSize());
    showPlayer(player, setup);
    return player;
}

} // namespace velmix
