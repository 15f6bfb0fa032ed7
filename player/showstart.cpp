#include "showstart.h"

#include "playerwindow.h"

namespace velmix {

namespace {

void showPlayer(PlayerWindow* player, const PlayerSetup& setup) {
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

PlayerWindow* startPreview(ProjectStore& store, QWidget* mainWindow, const PlayerSetup& setup) {
    if (mainWindow)
        mainWindow->hide();
    auto* player = new PlayerWindow();
    player->setStore(&store);
    player->setMainWindow(mainWindow);
    player->resize(player->showSize());
    // The window shows the first slide itself, once it is on screen.
    showPlayer(player, setup);
    return player;
}

PlayerWindow* startStandalone(ProjectStore& store, const PlayerSetup& setup) {
    auto* player = new PlayerWindow();
    player->setStore(&store);
    player->setStandalone(true);
    player->resize(player->showSize());
    showPlayer(player, setup);
    return player;
}

} // namespace velmix
