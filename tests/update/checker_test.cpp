// The check against a local server: reading the page, redirections, the download's length and
// the installer's signature.
#include "update/updatechecker.h"
#include "updatefixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <testutils.h>

using namespace velmix;
using namespace velmix::test;
using namespace velmix::update;

namespace {

// How a check ended.
struct Outcome {
    QString end; // "no update", "declined", "error", "cancelled", "ready", "rejected"
    QString detail;
    QString path;
    UpdateInformation offered;
};

// Runs one check; downloads into `into` when an update is offered and `into` is not null
// (an empty text: the checker's own temporary folder).
Outcome runCheck(UpdateChecker& checker, const QString* into = nullptr) {
    Outcome outcome;
    QObject::connect(&checker, &UpdateChecker::updateAvailable, &checker,
                     [&](const UpdateInformation& info) {
                         outcome.offered = info;
                         if (into)
                             checker.download(*into);
                         else
                             checker.decline();
                         outcome.end = "declined";
                     });
    QObject::connect(&checker, &UpdateChecker::noUpdateFound, &checker,
                     [&] { outcome.end = "no update"; });
    QObject::connect(&checker, &UpdateChecker::downloadError, &checker, [&](const QString& d) {
        outcome = {"error", d, {}, outcome.offered};
    });
    QObject::connect(&checker, &UpdateChecker::cancelled, &checker,
                     [&] { outcome.end = "cancelled"; });
    QObject::connect(&checker, &UpdateChecker::installerReady, &checker, [&](const QString& path) {
        outcome.end = "ready";
        outcome.path = path;
    });
    QObject::connect(&checker, &UpdateChecker::installerRejected, &checker, [&](const QString& d) {
        outcome = {"rejected", d, {}, outcome.offered};
    });
    QSignalSpy finished(&checker, &UpdateChecker::finished);
    EXPECT_TRUE(checker.start());
    EXPECT_TRUE(waitForSignal(finished, 20000));
    EXPECT_FALSE(checker.isRunning());
    checker.disconnect();
    return outcome;
}

} // namespace

class UpdateCheckerTest : public UpdateSite {};

TEST_F(UpdateCheckerTest, TheVersionOnThePageDecides) {
    struct Case {
        QList<std::pair<QString, QString>> tags;
        QString end;
    };
    const QString dl = "/setup.run";
    const Case cases[] = {
        {{{"mxProduct", "Velmix!"}, {"mxVersion", "1.0"}, {"mxDownload", dl}}, "no update"},
        {{{"mxProduct", "Velmix!"}, {"mxVersion", "0.9.9"}, {"mxDownload", dl}}, "no update"},
        {{{"mxProduct", "Velmix!"}, {"mxVersion", "1.1"}, {"mxDownload", dl}}, "declined"},
        {{{"mxProduct", "Velmix!"}, {"mxVersion", "2.0"}, {"mxDownload", dl}}, "declined"},
        {{{"mxVersion", "2.0"}, {"mxDownload", dl}}, "error"},
        {{{"mxProduct", ""}, {"mxVersion", "2.0"}, {"mxDownload", dl}}, "error"},
        {{{"mxProduct", "Velmix!"}, {"mxDownload", dl}}, "error"},
        {{{"mxProduct", "Velmix!"}, {"mxVersion", "two"}, {"mxDownload", dl}}, "error"},
        {{{"mxProduct", "Velmix!"}, {"mxVersion", "2.0"}}, "error"},
        {{{"mxProduct", "Velmix!"}, {"mxVersion", "2.0"}, {"mxDownload", "file:///bin/sh"}},
         "error"},
    };
    UpdateChecker checker(settings());
    for (const Case& c : cases) {
        server.route("/info", {200, informationPage(c.tags)});
        const Outcome outcome = runCheck(checker);
        EXPECT_EQ(outcome.end, c.end) << informationPage(c.tags).toStdString();
        EXPECT_EQ(outcome.end == "error", !outcome.detail.isEmpty());
    }
    // The page is always asked for afresh.
    const QByteArray headers = server.lastRequestHeaders().toLower();
    EXPECT_TRUE(headers.contains("cache-control: no-cache")) << headers.toStdString();
    EXPECT_TRUE(headers.contains("pragma: no-cache"));
}

TEST_F(UpdateCheckerTest, APageThatCannotBeReadIsADownloadError) {
    server.route("/empty", {200, ""});
    server.route("/blank", {200, "  \r\n  "});
    server.route("/gone", {404, informationPage({{"mxProduct", "x"}, {"mxVersion", "2.0"}})});
    server.route("/huge", {200, QByteArray(2 << 20, 'x')});
    for (const char* page : {"/empty", "/blank", "/gone", "/huge", "/missing"}) {
        UpdateChecker checker(settings(page));
        EXPECT_EQ(runCheck(checker).end, "error") << page;
    }
    // An address holding "%2" (an escaped "/") is named as it is.
    server.route("/gone%2Fnow", {404, "not found"});
    UpdateChecker escaped(settings("/gone%2Fnow"));
    const Outcome gone = runCheck(escaped);
    EXPECT_EQ(gone.end, "error");
    EXPECT_TRUE(
        gone.detail.contains(server.url("/gone%2Fnow").toDisplayString() + ": HTTP status 404"))
        << gone.detail.toStdString();
    UpdateSettings closed = settings();
    closed.informationPage.setPort(1); // nothing listens there
    UpdateChecker checker(closed);
    EXPECT_EQ(runCheck(checker).end, "error");
}

TEST_F(UpdateCheckerTest, ARedirectionIsReadInPlaceOfThePage) {
    server.route("/info", {200, informationPage({{"mxProduct", "Velmix!"},
                                                 {"mxVersion", "9.9"},
                                                 {"mxRedirection", "mirror/real.htm"}})});
    server.route("/mirror/real.htm", {200, informationPage({{"mxProduct", "Velmix!"},
                                                            {"mxVersion", "1.1"},
                                                            {"mxDownload", "setup.run"},
                                                            {"mxRunParameters", "/S"}})});
    Response moved(301);
    moved.location = server.url("/info").toEncoded();
    server.route("/moved", moved);
    for (const char* start : {"/info", "/moved"}) {
        UpdateChecker checker(settings(start));
        const Outcome outcome = runCheck(checker);
        EXPECT_EQ(outcome.end, "declined") << start;
        EXPECT_EQ(outcome.offered.version, "1.1");
        EXPECT_EQ(outcome.offered.download, server.url("/mirror/setup.run"));
        EXPECT_EQ(outcome.offered.runParameters, "/S");
    }
}

TEST_F(UpdateCheckerTest, RedirectionLoopsAndLongChainsAreDownloadErrors) {
    auto redirect = [&](const QString& from, const QString& to) {
        server.route(from, {200, informationPage({{"mxProduct", "Velmix!"},
                                                  {"mxVersion", "2.0"},
                                                  {"mxRedirection", to}})});
    };
    redirect("/self", "/self");
    redirect("/a", "/b");
    redirect("/b", "/a");
    for (int i = 0; i < 8; ++i)
        redirect(QString("/chain%1").arg(i), QString("/chain%1").arg(i + 1));
    server.route("/chain8", {200, informationPage({{"mxProduct", "Velmix!"},
                                                   {"mxVersion", "2.0"},
                                                   {"mxDownload", "/setup.run"}})});
    for (const char* start : {"/self", "/a", "/chain0"}) {
        UpdateChecker checker(settings(start));
        const int before = int(server.requests().size());
        const Outcome outcome = runCheck(checker);
        EXPECT_EQ(outcome.end, "error") << start;
        EXPECT_LE(server.requests().size() - before, kMaxRedirections + 1) << start;
    }
    UpdateChecker checker(settings("/chain3")); // five steps are still followed
    EXPECT_EQ(runCheck(checker).end, "declined");
}

TEST_F(UpdateCheckerTest, AVerifiedInstallerIsHandedOver) {
    const QByteArray installer = bytes(30000);
    publish("1.1", installer, "../../x");
    QFile old(folder.filePath("x")); // an earlier download of the name is replaced
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    UpdateChecker checker(settings());
    QSignalSpy progress(&checker, &UpdateChecker::progress);
    const QString into = folder.path();
    const Outcome outcome = runCheck(checker, &into);
    ASSERT_EQ(outcome.end, "ready") << outcome.detail.toStdString();
    EXPECT_EQ(outcome.path, folder.filePath("x")); // never outside the folder
    QFile file(outcome.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), installer);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().at(0).toLongLong(), 30000);
    EXPECT_EQ(progress.last().at(1).toLongLong(), 30000);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(UpdateCheckerTest, WithoutAFolderTheInstallerGoesIntoAPrivateOne) {
    publish("2.0", bytes(500), "..\\..\\x.exe");
    UpdateChecker checker(settings());
    const QString own;
    const Outcome outcome = runCheck(checker, &own);
    ASSERT_EQ(outcome.end, "ready") << outcome.detail.toStdString();
    const QFileInfo file(outcome.path);
    EXPECT_EQ(file.fileName(), "x.exe");
    EXPECT_EQ(file.absoluteDir().absolutePath().section('/', 0, -2),
              QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_EQ(QFileInfo(file.absolutePath()).permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    downloads << outcome.path;
}

TEST_F(UpdateCheckerTest, AnInstallerThatIsNotTheMakersIsRefusedAndDeleted) {
    const QByteArray installer = bytes(20000);
    const SigningKey stranger = SigningKey::make();
    struct Case {
        const char* what;
        Response signature;
    };
    QByteArray tampered = installer;
    tampered[12345] = 'X';
    const Case cases[] = {
        {"signed by someone else", {200, stranger.sign(installer)}},
        {"signature of other bytes", {200, key.sign(tampered)}},
        {"signature too short", {200, key.sign(installer).left(32)}},
        {"signature too long", {200, key.sign(installer) + "\n"}},
        {"no signature", {404, "not here"}},
    };
    const QString into = folder.path();
    for (const Case& c : cases) {
        publish("1.1", installer);
        server.route("/setup.run.sig", c.signature);
        UpdateChecker checker(settings());
        const Outcome outcome = runCheck(checker, &into);
        EXPECT_EQ(outcome.end, "rejected") << c.what;
        EXPECT_FALSE(QFileInfo::exists(folder.filePath("setup.run"))) << c.what;
    }
    // A build without a key trusts nothing.
    publish("1.1", installer);
    UpdateSettings keyless = settings();
    keyless.publicKey.clear();
    UpdateChecker checker(keyless);
    EXPECT_EQ(runCheck(checker, &into).end, "rejected");
}

TEST_F(UpdateCheckerTest, TheDownloadMustHaveExactlyTheAnnouncedLength) {
    const QByteArray installer = bytes(20000);
    struct Case {
        const char* what;
        Response response;
    };
    const Case cases[] = {
        {"fewer bytes than announced", {200, installer.left(15000), 20000}},
        {"no length announced", {200, installer, -1, false}},
        {"empty", {200, ""}},
        {"larger than an installer may be", {200, installer, 900000000}},
        {"server error", {500, installer}},
    };
    const QString into = folder.path();
    for (const Case& c : cases) {
        publish("1.1", installer);
        server.route("/setup.run", c.response);
        UpdateChecker checker(settings());
        const Outcome outcome = runCheck(checker, &into);
        EXPECT_EQ(outcome.end, "error") << c.what;
        EXPECT_TRUE(QDir(folder.path()).isEmpty()) << c.what;
    }
}

TEST_F(UpdateCheckerTest, ASecondStartWhileOneRunsIsIgnored) {
    publish("1.0", bytes(10));
    UpdateChecker checker(settings());
    QSignalSpy finished(&checker, &UpdateChecker::finished);
    QSignalSpy none(&checker, &UpdateChecker::noUpdateFound);
    EXPECT_TRUE(checker.start());
    EXPECT_FALSE(checker.start());
    ASSERT_TRUE(waitForSignal(finished));
    EXPECT_EQ(none.size(), 1);
    EXPECT_EQ(server.requests(), QStringList{"/info"});
    EXPECT_TRUE(checker.start()); // and a later one runs again
    ASSERT_TRUE(waitForSignal(finished, 5000, 2));
}

TEST_F(UpdateCheckerTest, CancellingStopsTheDownloadAndLeavesNothing) {
    const QByteArray installer = bytes(50000);
    publish("1.1", installer);
    Response held{200, installer};
    held.holdAfter = 20000;
    server.route("/setup.run", held);
    for (const QString& into : {folder.path(), QString()}) { // given, and its own
        UpdateChecker checker(settings());
        QSignalSpy progress(&checker, &UpdateChecker::progress);
        QSignalSpy cancelled(&checker, &UpdateChecker::cancelled);
        QSignalSpy finished(&checker, &UpdateChecker::finished);
        QObject::connect(&checker, &UpdateChecker::updateAvailable, &checker,
                         [&] { checker.download(into); });
        checker.start();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !progress.isEmpty() && progress.last().at(0).toLongLong() == 20000; }));
        const QString path = checker.downloadPath();
        checker.cancel();
        ASSERT_TRUE(waitForSignal(finished));
        EXPECT_EQ(cancelled.size(), 1);
        EXPECT_FALSE(checker.isRunning());
        server.release();
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(QFileInfo::exists(QFileInfo(path).absolutePath()), !into.isEmpty());
    }
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}
