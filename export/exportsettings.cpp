/*
 * Checks each setting against its limits in a fixed order: size, then frame rate, seconds and
 * quality. It returns a message for the first one found wrong, or an empty string. An invalid size
 * skips the size checks, since it means the show size. For example, 1921x1080 passes the range
 * check but fails the even check.
 */
#include "export/exportsettings.h"

namespace velmix::video {

QString checkSettings(const ExportSettings& s) {
    if (s.size.isValid()) {
        const int w = s.size.width(), h = s.size.height();
        if (w < kMinSide || h < kMinSide || w > kMaxSide || h > kMaxSide)
            return QStringLiteral("the video size must be from %1 to %2 pixels a side, not %3x%4")
                .arg(kMinSide)
                .arg(kMaxSide)
                .arg(w)
                .arg(h);
        if (w % 2 != 0 || h % 2 != 0)
            return QStringLiteral("the video size must be even in both directions, not %1x%2")
                .arg(w)
                .arg(h);
    }
    if (s.fps < 1 || s.fps > kMaxFps)
        return QStringLiteral("the frame rate must be from 1 to %1, not %2")
            .arg(kMaxFps)
            .arg(s.fps);
    if (s.seconds < 1 || s.seconds > kMaxSeconds)
        return QStringLiteral("the seconds per slide must be from 1 to %1, not %2")
            .arg(kMaxSeconds)
            .arg(s.seconds);
    if (s.quality < 0 || s.quality > kMaxQuality)
        return QStringLiteral("the quality must be from 0 (best) to %1 (smallest), not %2")
            .arg(kMaxQuality)
            .arg(s.quality);
    return {};
}

} // namespace velmix::video
