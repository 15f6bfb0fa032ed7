// velmix-cli check-update against a local server.
#include "update/messages.h"
#include "update/releasestatement.h"
#include "updatefixture.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <testutils.h>

using namespace velmix::test;
using namespace velmix::update;

class CheckUpdateCommand : public UpdateSite {
protected:
    // Builds the arguments as the subcommand, then the public key in hex, then the server's /info
    // address unless withUrl is false, then `extra`. Passing false makes the tool find the address
    // without the --url option, as TheSettingOverridesTheBuiltInAddress needs.
    ProgramRun checkUpdate(QStringList extra, bool withUrl = true) {
        QStringList args{"check-update", "--public-key", key.publicKeyHex()};
        if (withUrl)
            args << "--url" << server.url("/info").toString();
        return runCli(args + extra);
    }
};

// The same fixture publishes 1.0 and then 1.1, and the two runs of the tool report "up to date"
// and then an update. The outputs are compared as exact text, trailing newline included.
TEST_F(CheckUpdateCommand, ReportsWhetherAnUpdateExists) {
    publish("1.0", bytes(100));
    ProgramRun run = checkUpdate({});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "up to date\n");

    publish("1.1", bytes(100));
    run = checkUpdate({});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "update 1.1\ndownload " + server.url("/setup.run").toEncoded() + "\n");
    // Without --download the run only reports the address. The server's request log shows the
    // installer path was never asked for.
    EXPECT_FALSE(server.requests().contains("/setup.run")); // nothing fetched without --download
}

// The third argument of publish, "x", is the name the installer is saved under. The last two
// output lines must name the signed version and the full saved path.
TEST_F(CheckUpdateCommand, DownloadsAndVerifiesWithoutStarting) {
    const QByteArray installer = "#!/bin/sh\ntouch started\n" + bytes(20000);
    publish("2.0", installer, "x");
    const QString into = folder.filePath("downloads");
    const ProgramRun run = checkUpdate({"--download", into});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QString path = QDir(into).filePath("x");
    EXPECT_TRUE(run.out.endsWith("signed version 2.0\ninstaller " + path.toUtf8() + "\n"))
        << run.out.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), installer);
    // The listing includes hidden files, so the download must leave nothing beside the installer,
    // not even a hidden temporary file.
    EXPECT_EQ(QDir(into).entryList(QDir::Files | QDir::Hidden), QStringList{"x"});
}

TEST_F(CheckUpdateCommand, NeverTouchesTheFilesAlreadyInTheFolder) {
    const QByteArray installer = bytes(3000);
    publish("2.0", installer);
    // The page would have it saved over the user's start-up file; the signed name counts.
    server.route("/info", {200, informationPage({{"mxProduct", "Velmix!"},
                                                 {"mxVersion", "2.0"},
                                                 {"mxDownload", "/setup.run"},
                                                 {"mxClientSideName", ".bashrc"}})});
    const QString into = folder.path();
    // Creates user files under both the name the page proposes and the signed name, so both
    // possible targets are already taken.
    for (const char* name : {".bashrc", "setup.run"}) {
        QFile own(folder.filePath(name));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("the user's own");
    }
    const ProgramRun run = checkUpdate({"--download", into});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // "setup.run" is occupied, so the tool falls back to the second numbered form, "setup
    // (2).run", matching numberedName("setup.run", 2) in the parsing tests.
    const QString path = folder.filePath("setup (2).run");
    EXPECT_TRUE(run.out.endsWith("installer " + path.toUtf8() + "\n")) << run.out.toStdString();
    for (const char* name : {".bashrc", "setup.run"}) {
        QFile own(folder.filePath(name));
        ASSERT_TRUE(own.open(QIODevice::ReadOnly));
        EXPECT_EQ(own.readAll(), "the user's own") << name;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), installer);
}

// Round trip through the publisher's shell script. new-key prints the public key in hex,
// public-key must print the same text again for the same key file, and sign writes a ".sig"
// statement beside the installer that readSignedStatement accepts.
TEST_F(CheckUpdateCommand, AcceptsWhatThePublishersScriptSigns) {
    const QString script = VELMIX_SOURCE_DIR "/scripts/sign-update.sh";
    const QString keyFile = folder.filePath("maker.pem");
    const ProgramRun made = runProgram(script, {"new-key", keyFile});
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    const QString publicKey = QString::fromLatin1(made.out.trimmed());
    ASSERT_TRUE(publicKeyFromHex(publicKey)) << made.out.toStdString();
    const ProgramRun again = runProgram(script, {"public-key", keyFile});
    EXPECT_EQ(again.out, made.out);

    const QString installer = folder.filePath("Velmix Setup 1.1.run");
    QFile file(installer);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes(5000));
    file.close();
    // The arguments are the key file, the installer path, the version and the run parameters as
    // one string. The statement records only the base name, not the folder.
    const ProgramRun signedRun =
        runProgram(script, {"sign", keyFile, installer, "1.1", "--mode unattended"});
    ASSERT_EQ(signedRun.status, 0) << signedRun.err.toStdString();
    QFile statement(installer + ".sig");
    ASSERT_TRUE(statement.open(QIODevice::ReadOnly));
    const QByteArray text = statement.readAll();

    const auto verified = readSignedStatement(text, *publicKeyFromHex(publicKey));
    ASSERT_TRUE(verified) << text.toStdString();
    EXPECT_EQ(verified->fileName, "Velmix Setup 1.1.run");
    EXPECT_EQ(verified->parameters, "--mode unattended");
    EXPECT_EQ(verified->version, "1.1");

    // The script signed bytes(5000), and the server now serves bytes(5000) too. Serving the
    // script's statement at /setup.run.sig therefore only verifies if bytes() gives the same
    // content for the same size.
    publish("1.1", bytes(5000));
    server.route("/setup.run.sig", {200, text});
    const QString into = folder.filePath("downloads");
    // Calls runCli directly instead of checkUpdate, because the key must be the script's public
    // key, not the fixture's.
    const ProgramRun run = runCli({"check-update", "--public-key", publicKey, "--url",
                                   server.url("/info").toString(), "--download", into});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(into).filePath("Velmix Setup 1.1.run")));
}

// For each failure the tool must exit with 1 and put the user-facing message on the first line of
// stderr. It must also leave the download folder empty.
TEST_F(CheckUpdateCommand, FailuresPrintTheMessageAndExitWithOne) {
    const QString into = folder.filePath("downloads");
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString message;
    };
    // The arrange steps change routes on the same server one case after another. The last case's
    // statement is signed by a freshly made key, so it is refused with the cannot-execute text
    // rather than the download error.
    const Case cases[] = {
        {"no mxProduct",
         [&] {
             server.route("/info", {200, informationPage({{"mxVersion", "2.0"}})});
         },
         kDownloadErrorText},
        {"redirection loop",
         [&] {
             server.route("/info", {200, informationPage({{"mxProduct", "Velmix!"},
                                                          {"mxVersion", "2.0"},
                                                          {"mxRedirection", "/info"}})});
         },
         kDownloadErrorText},
        {"no length",
         [&] {
             publish("2.0", bytes(500));
             server.route("/setup.run", {200, bytes(500), -1, false});
         },
         kDownloadErrorText},
        {"bad signature",
         [&] {
             publish("2.0", bytes(500));
             server.route("/setup.run.sig", {200, SigningKey::make().sign(bytes(500))});
         },
         kCannotExecuteText},
    };
    for (const Case& c : cases) {
        c.arrange();
        const ProgramRun run = checkUpdate({"--download", into});
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_TRUE(run.err.startsWith(c.message.toUtf8() + "\n")) << run.err.toStdString();
        EXPECT_TRUE(QDir(into).isEmpty()) << c.what;
    }
    // A key of three characters is rejected with exit status 1 and a message asking for 64
    // hexadecimal digits.
    const ProgramRun bad = runCli({"check-update", "--public-key", "abc"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(bad.err.contains("64 hexadecimal digits")) << bad.err.toStdString();
}

TEST_F(CheckUpdateCommand, TheSettingOverridesTheBuiltInAddress) {
    publish("1.0", bytes(100));
    {
        QSettings settings("nordwynsoftware", "Velmix");
        settings.setValue(kInformationPageSetting, server.url("/info").toString());
    }
    const ProgramRun run = checkUpdate({}, false);
    // The setting is removed right after the run, before the checks, so it cannot leak into later
    // tests.
    QSettings("nordwynsoftware", "Velmix").remove(kInformationPageSetting);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "up to date\n");
    // Only /info was requested, which shows that the address came from the setting.
    EXPECT_EQ(server.requests(), QStringList{"/info"});
}
