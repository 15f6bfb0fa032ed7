#pragma once
// A local maker's site: the information page, the installer and its signed release statement.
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
    // Stands for the user's cache: the checker's own installer folders go in here.
    QTemporaryDir cache;

    update::UpdateSettings settings(const QString& page = "/info") const {
        update::UpdateSettings s;
        s.informationPage = server.url(page);
        s.productVersion = "1.0";
        s.publicKey = key.publicKey;
        s.installerFolders = cache.filePath("installers");
        return s;
    }

    // Publishes version `version` with an installer of these bytes at /setup.run, the page
    // and the signed statement saying the same.
    void publish(const QString& version, const QByteArray& installer,
                 const QString& fileName = "setup.run", const QString& parameters = "/S --quiet") {
        server.route("/info", {200, informationPage({{"mxProduct", "Velmix!"},
                                                     {"mxVersion", version},
                                                     {"mxDownload", "/setup.run"},
                                                     {"mxClientSideName", fileName},
                                                     {"mxRunParameters", parameters}})});
        server.route("/setup.run", {200, installer});
        server.route("/setup.run.sig",
                     {200, key.signStatement(statementBody(
                               {"Velmix!", version, fileName, parameters}, installer))});
    }

    static QByteArray bytes(int size, char seed = 'a') {
        QByteArray data(size, '\0');
        for (int i = 0; i < size; ++i)
            data[i] = char(seed + i % 23);
        return data;
    }
};

} // namespace velmix::test
