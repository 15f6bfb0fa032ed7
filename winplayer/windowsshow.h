#pragma once
// Building a Windows show program: the Windows player followed by the rendered show (every slide
// drawn by the shared renderer at the show size, the web show's settings and effect choices, the
// music files), in the package form of showpackage.h. The file is streamed slide by slide and
// replaces the target only once complete.
#include <functional>
#include <QSize>
#include <QString>

namespace velmix {
class ProjectStore;
} // namespace velmix

namespace velmix::winshow {

inline constexpr char kWindowsPlayerName[] = "velmix-winplayer.exe";

struct WindowsShowSettings {
    // The Windows player; empty: the one installed beside the show player.
    QString playerFile;
    // The screen a full-screen show is drawn for; invalid means 1920 x 1080.
    QSize size;
    // PNG slides (exact pixels) instead of JPEG.
    bool lossless = false;
    // Where the random effect starts its choices.
    quint32 seed = 1;
    // Steps done of all (slides and music files); returning false cancels.
    std::function<bool(int done, int total)> progress;
    std::function<void(const QString&)> onWarning;
};

// The Windows player installed with Velmix! (beside the show player, or in lib/velmix/).
QString installedWindowsPlayer();

// Writes the Windows show program. Returns false when cancelled (nothing is left behind);
// throws velmix::Error (PlayerMissingError without the Windows player) naming what failed.
bool buildWindowsShow(const ProjectStore& store, const QString& target,
                      const WindowsShowSettings& settings = {});

} // namespace velmix::winshow
