#pragma once
// Where the update check looks, which version it compares against and whom it trusts.
#include <optional>
#include <QByteArray>
#include <QString>
#include <QUrl>

class QSettings;

namespace velmix::update {

struct UpdateSettings {
    QUrl informationPage;
    // The product a release statement must name, and the version its release must be newer than.
    QString productName = QStringLiteral("Velmix!");
    QString productVersion;
    // The maker's Ed25519 public key (32 bytes). Without one no installer is ever started.
    QByteArray publicKey;
    // Installers larger than this are refused before they are downloaded.
    qint64 maxInstallerSize = qint64(512) << 20;
    // A transfer that receives nothing for this long fails instead of hanging.
    int stallTimeoutMs = 30000;
    // However the bytes trickle in, reading the information pages ends within this time, and
    // fetching the release statement and the installer within the second.
    int informationDeadlineMs = 120000;
    int downloadDeadlineMs = 3 * 3600 * 1000;
    // Where the installers' own folders are made when no folder is given (see localfile.h).
    QString installerFolders;

    // The build's settings, with the information page's address taken from the setting
    // "Update/InformationPage" of the editor's own settings when that is set (for mirrors and
    // tests): by default QSettings("nordwynsoftware", "Velmix").
    static UpdateSettings fromBuild();
    static UpdateSettings fromBuild(const QSettings& editorSettings);
};

// The built-in values themselves.
QUrl builtInInformationPage();
QString builtInProductVersion();
QByteArray builtInPublicKey();

// The settings the editor keeps its own values in (organisation "nordwynsoftware", application
// "Velmix"), and the key that overrides the information page's address.
inline const QString kInformationPageSetting = QStringLiteral("Update/InformationPage");

// 64 hexadecimal digits (either case, nothing else) as the 32 key bytes; nothing otherwise.
std::optional<QByteArray> publicKeyFromHex(const QString& hex);

} // namespace velmix::update
