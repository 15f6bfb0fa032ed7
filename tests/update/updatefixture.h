#pragma once
// A local maker's site: the information page, the installer and its signature.
#include "signing.h"
#include "testserver.h"
#include "update/updatesettings.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace velmix::test {

class UpdateSite : public ::testing::Test {
protected:
    TestServer server;
    SigningKey key = SigningKey::make();
    QTemporaryDir folder;
    // Installers handed over in the checker's own temporary folders: removed at the end.
    QStringList downloads;

    ~UpdateSite() override {
        for (const QString& path : downloads) {
            QFile::remove(path);
            QDir().rmdir(QFileInfo(path).absolutePath());
        }
    }

    update::UpdateSettings settings(const QString& page = "/info") const {
        update::UpdateSettings s;
        s.informationPage = server.url(page);
        s.productVersion = "1.0";
        s.publicKey = key.publicKey;
        return s;
    }

    // Publishes version `version` with an installer of these bytes at /setup.run.
    void publish(const QString& version, const QByteArray& installer,
                 const QString& clientSideName = "setup.run",
                 const QString& parameters = "/S --quiet") {
        server.route("/info", {200, informationPage({{"mxProduct", "Velmix!"},
                                                     {"mxVersion", version},
                                                     {"mxDownload", "/setup.run"},
                                                     {"mxClientSideName", clientSideName},
                                                     {"mxRunParameters", parameters}})});
        server.route("/setup.run", {200, installer});
        server.route("/setup.run.sig", {200, key.sign(installer)});
    }

    static QByteArray bytes(int size, char seed = 'a') {
        QByteArray data(size, '\0');
        for (int i = 0; i < size; ++i)
            data[i] = char(seed + i % 23);
        return data;
    }
};

} // namespace velmix::test
