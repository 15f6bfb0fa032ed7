/*
 * Builds the update settings from values fixed at build time, letting the editor's own settings
 * replace only the information page's address. It also turns a hexadecimal key into its bytes.
 */
#include "update/updatesettings.h"

#include "update/localfile.h"

#include <QSettings>

namespace velmix::update {

QUrl builtInInformationPage() {
    return QUrl(QStringLiteral(VELMIX_UPDATE_INFORMATION_PAGE));
}

QString builtInProductVersion() {
    return QStringLiteral(VELMIX_UPDATE_PRODUCT_VERSION);
}

QByteArray builtInPublicKey() {
    // A malformed built-in key gives an empty key, which the checker refuses before fetching
    // anything.
    return publicKeyFromHex(QStringLiteral(VELMIX_UPDATE_PUBLIC_KEY)).value_or(QByteArray());
}

UpdateSettings UpdateSettings::fromBuild() {
    return fromBuild(QSettings(QStringLiteral("nordwynsoftware"), QStringLiteral("Velmix")));
}

UpdateSettings UpdateSettings::fromBuild(const QSettings& editorSettings) {
    UpdateSettings settings;
    const QString override = editorSettings.value(kInformationPageSetting).toString().trimmed();
    // A blank or whitespace-only setting falls back to the built-in page.
    settings.informationPage = override.isEmpty() ? builtInInformationPage() : QUrl(override);
    settings.productVersion = builtInProductVersion();
    settings.publicKey = builtInPublicKey();
    settings.installerFolders = defaultInstallerFolders();
    return settings;
}

std::optional<QByteArray> publicKeyFromHex(const QString& hex) {
    // The text is checked in full first, because QByteArray::fromHex skips characters that are not
    // hexadecimal instead of failing.
    if (hex.size() != 64)
        return std::nullopt;
    for (QChar c : hex)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return std::nullopt;
    return QByteArray::fromHex(hex.toLatin1());
}

} // namespace velmix::update
