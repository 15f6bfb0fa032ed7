#include "audiotrack.h"

namespace velmix {

EcbAudioPlayError EcbAudioPlayError::noAudioStream() {
    return EcbAudioPlayError(QStringLiteral("Specified file doesn't have any audio stream."),
                             kNoAudioStream);
}

EcbAudioPlayError EcbAudioPlayError::callFailed(qint64 code, const QString& text) {
    const QString detail = text.isEmpty() ? QStringLiteral("Unrecognized error value.") : text;
    return EcbAudioPlayError(QStringLiteral("DirectShow call failed: %1\r%2")
                                 .arg(QString::number(quint32(code), 16), detail),
                             code);
}

} // namespace velmix
