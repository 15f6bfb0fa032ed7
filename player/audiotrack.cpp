/*
 * Builds the two kinds of MediaTrackError the player raises: a missing audio stream with its fixed
 * code, and a failed call whose code appears in hexadecimal in the message.
 */
#include "audiotrack.h"

namespace velmix {

MediaTrackError MediaTrackError::noAudioStream() {
    return MediaTrackError(QStringLiteral("Specified file doesn't have any audio stream."),
                           kNoAudioStream);
}

MediaTrackError MediaTrackError::callFailed(qint64 code, const QString& text) {
    const QString detail = text.isEmpty() ? QStringLiteral("Unrecognized error value.") : text;
    return MediaTrackError(QStringLiteral("DirectShow call failed: %1\r%2")
                               .arg(QString::number(quint32(code), 16), detail),
                           code);
}

} // namespace velmix
