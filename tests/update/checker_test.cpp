// The check against a local server: reading the page, redirections, the download's length, the
// signed release statement and where the installer is saved.
#include "update/updatechecker.h"
#include "updatefixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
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
    // Kept when an error or rejection overwrites the outcome, so a test can still see what was
    // offered.
    UpdateInformation offered;
};

// Runs one check; downloads into `into` when an update is offered and `into` is not null
// (an empty text: the checker's own temporary folder).
Outcome runCheck(UpdateChecker& checker, const QString* into = nullptr) {
    // If none of the ending signals fires, end stays empty.
    Outcome outcome;
    QObject::connect(&checker, &UpdateChecker::updateAvailable, &checker,
                     [&](const UpdateInformation& info) {
                         outcome.offered = info;
                         // Only provisional: a later downloadError, cancelled, installerReady or
                         // installerRejected replaces it.
                         outcome.end = "declined"; // unless the download ends otherwise
                         // A null into declines. A pointer to an empty text still downloads, into
                         // the checker's own folder.
                         if (into)
                             checker.download(*into);
                         else
                             checker.decline();
                     });
    QObject::connect(&checker, &UpdateChecker::noUpdateFound, &checker,
                     [&] { outcome.end = "no update"; });
    QObject::connect(&checker, &UpdateChecker::downloadError, &checker, [&](const QString& d) {
        // Replaces the whole outcome, clearing any path but keeping what was offered.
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
    // Drops every connection from the checker, so a later runCheck on the same checker does not
    // run these lambdas against a finished outcome.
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
    // The running release counts as 1.0 here. An equal (1.0) or older (0.9.9) version finds no
    // update, and 1.1 or 2.0 is offered and then declined by runCheck. A missing or empty product,
    // a missing or non-numeric version, a missing download, or a file: download each end in error.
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
    // One checker serves every case, so this also shows that a finished checker can be started
    // again.
    UpdateChecker checker(settings());
    for (const Case& c : cases) {
        server.route("/info", {200, informationPage(c.tags)});
        const Outcome outcome = runCheck(checker);
        EXPECT_EQ(outcome.end, c.end) << informationPage(c.tags).toStdString();
        // An error always carries a detail, and no other ending does.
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
    // 2 << 20 is 2 MiB: a page too large to be read.
    server.route("/huge", {200, QByteArray(2 << 20, 'x')});
    // "/missing" has no route at all.
    for (const char* page : {"/empty", "/blank", "/gone", "/huge", "/missing"}) {
        UpdateChecker checker(settings(page));
        EXPECT_EQ(runCheck(checker).end, "error") << page;
    }
    UpdateSettings closed = settings();
    // A closed port: the connection itself fails.
    closed.informationPage.setPort(1); // nothing listens there
    UpdateChecker checker(closed);
    EXPECT_EQ(runCheck(checker).end, "error");
}

TEST_F(UpdateCheckerTest, ARedirectionIsReadInPlaceOfThePage) {
    server.route("/info", {200, informationPage({{"mxProduct", "Velmix!"},
                                                 {"mxVersion", "9.9"},
                                                 {"mxRedirection", "mirror/real.htm"}})});
    // Relative names resolve against the page that holds them. "mirror/real.htm" on /info becomes
    // /mirror/real.htm, and "setup.run" there becomes /mirror/setup.run.
    server.route("/mirror/real.htm", {200, informationPage({{"mxProduct", "Velmix!"},
                                                            {"mxVersion", "1.1"},
                                                            {"mxDownload", "setup.run"},
                                                            {"mxRunParameters", "/S"}})});
    // /moved answers with an HTTP 301 to /info. So both the server's redirect and the page's own
    // mxRedirection get followed.
    Response moved(301);
    moved.location = server.url("/info").toEncoded();
    server.route("/moved", moved);
    for (const char* start : {"/info", "/moved"}) {
        UpdateChecker checker(settings(start));
        const Outcome outcome = runCheck(checker);
        EXPECT_EQ(outcome.end, "declined") << start;
        EXPECT_EQ(outcome.offered.version, "1.1");
        // The offer comes from the page finally reached; the 9.9 on the first page counts for
        // nothing.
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
    // /chain0 needs eight page redirections to reach /chain8, and /chain3 needs five.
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
        // One check makes at most kMaxRedirections + 1 requests, so loops and long chains stop
        // instead of repeating.
        EXPECT_LE(server.requests().size() - before, kMaxRedirections + 1) << start;
    }
    UpdateChecker checker(settings("/chain3")); // five steps are still followed
    EXPECT_EQ(runCheck(checker).end, "declined");
}

TEST_F(UpdateCheckerTest, AVerifiedInstallerIsHandedOver) {
    const QByteArray installer = bytes(30000);
    // The third argument becomes the saved file's name, as the path check below shows.
    publish("1.1", installer, "x");
    UpdateChecker checker(settings());
    QSignalSpy progress(&checker, &UpdateChecker::progress);
    const QString into = folder.path();
    const Outcome outcome = runCheck(checker, &into);
    ASSERT_EQ(outcome.end, "ready") << outcome.detail.toStdString();
    EXPECT_EQ(outcome.path, folder.filePath("x"));
    QFile file(outcome.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), installer);
    // The saved installer must not be readable by group or others.
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    ASSERT_FALSE(progress.isEmpty());
    // The last progress report is 30000 of 30000 bytes.
    EXPECT_EQ(progress.last().at(0).toLongLong(), 30000);
    EXPECT_EQ(progress.last().at(1).toLongLong(), 30000);
    // Hidden files are listed too, so no temporary or partial file may remain beside the
    // installer.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"x"});
}

// What the folder holds under the installer's name before the download.
struct Occupant {
    const char* what;
    // Receives the installer's path in the download folder, and a path in a second folder that
    // links may point to.
    std::function<void(const QString& path, const QString& outside)> make;
};

TEST_F(UpdateCheckerTest, TheUsersFilesAreNeverReplacedWrittenThroughOrDeleted) {
    const QByteArray installer = bytes(20000);
    const Occupant occupants[] = {
        {"nothing", [](const QString&, const QString&) {}},
        {"a file",
         [](const QString& path, const QString&) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("the user's own");
         }},
        {"a link to a file",
         [](const QString& path, const QString& outside) {
             QFile file(outside);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("the user's own");
             ASSERT_TRUE(QFile::link(outside, path));
         }},
        {"a link to nothing",
         [](const QString& path, const QString& outside) {
             ASSERT_TRUE(QFile::link(outside, path));
         }},
    };
    // A listing that tells files, links and their contents apart.
    auto snapshot = [](const QString& dir) {
        QStringList entries;
        for (const QFileInfo& e : QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                          QDir::System | QDir::NoDotAndDotDot)) {
            QFile file(e.filePath());
            // Entries that can't be read, such as a dangling link, show "-". A regular file's
            // empty link target gives the double space in " ->  : ".
            const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : "-";
            entries << e.fileName() + " -> " + e.symLinkTarget() + " : " + content.left(20);
        }
        return entries;
    };
    // In the tampered round the server sends other bytes than the published statement describes,
    // so the checker must reject them.
    for (bool genuine : {true, false}) {
        for (const Occupant& occupant : occupants) {
            QTemporaryDir into, elsewhere;
            occupant.make(into.filePath("setup.run"), elsewhere.filePath("target"));
            const QStringList before = snapshot(into.path()),
                              beforeElsewhere = snapshot(elsewhere.path());
            publish("1.1", installer);
            // The route is replaced after publish, so the statement still describes the genuine
            // bytes.
            if (!genuine)
                server.route("/setup.run", {200, bytes(20000, 'b')});
            UpdateChecker checker(settings());
            const QString dir = into.path();
            const Outcome outcome = runCheck(checker, &dir);
            const QString context =
                QString("%1, %2").arg(occupant.what, genuine ? "genuine" : "tampered");
            // The link targets' folder is unchanged: nothing was written through a link.
            EXPECT_EQ(snapshot(elsewhere.path()), beforeElsewhere) << context.toStdString();
            QStringList after = snapshot(into.path());
            if (genuine) {
                ASSERT_EQ(outcome.end, "ready") << context.toStdString();
                // When anything holds the name (a file, a link or a dangling link), the installer
                // goes beside it as "setup (2).run".
                const QString name = before.isEmpty() ? "setup.run" : "setup (2).run";
                EXPECT_EQ(outcome.path, into.filePath(name)) << context.toStdString();
                EXPECT_TRUE(after.removeOne(name + " ->  : " + installer.left(20)))
                    << context.toStdString();
            } else {
                EXPECT_EQ(outcome.end, "rejected") << context.toStdString();
            }
            // Once the new installer's entry is removed, the listing must equal the earlier one.
            // The occupant stays untouched, and a rejection leaves nothing behind.
            EXPECT_EQ(after, before) << context.toStdString();
        }
    }
}

TEST_F(UpdateCheckerTest, WithoutAFolderTheInstallerGoesIntoAPrivateOneInTheCache) {
    publish("2.0", bytes(500), "x.exe");
    UpdateChecker checker(settings());
    // An empty folder name makes the checker pick its own folder.
    const QString own;
    const Outcome outcome = runCheck(checker, &own);
    ASSERT_EQ(outcome.end, "ready") << outcome.detail.toStdString();
    const QFileInfo file(outcome.path);
    EXPECT_EQ(file.fileName(), "x.exe");
    // The file sits in a subfolder made directly inside settings().installerFolders.
    EXPECT_EQ(QFileInfo(file.absolutePath()).absolutePath(), settings().installerFolders);
    // Both that subfolder and its parent must be closed to group and others.
    for (const QString& dir : {file.absolutePath(), settings().installerFolders})
        EXPECT_EQ(QFileInfo(dir).permissions() &
                      (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                  QFile::Permissions())
            << dir.toStdString();
}

TEST_F(UpdateCheckerTest, OnlyWhatTheMakerSignedIsHandedOver) {
    const QByteArray installer = bytes(20000);
    const Release signedRelease;
    const QByteArray body = statementBody(signedRelease, installer);
    QByteArray tamperedInstaller = installer;
    tamperedInstaller[12345] = 'X';
    QByteArray otherParameters = key.signStatement(body);
    // A correctly signed statement with its text changed afterwards, so the signature no longer
    // matches.
    otherParameters.replace("parameters /S --quiet", "parameters --run-anything");
    struct Case {
        const char* what;
        Response statement;
    };
    const auto signedBy = [&](const Release& r, const QByteArray& bytes = {}) {
        return Response{200,
                        key.signStatement(statementBody(r, bytes.isEmpty() ? installer : bytes))};
    };
    // Only the statement varies between cases; the installer bytes stay genuine. The cases cover
    // another key, a statement of other bytes or another length, changed text, versions not newer
    // than 1.0, another product, names with a folder or a leading dot, no signature, a bare
    // signature, no statement and an oversized one.
    const Case cases[] = {
        {"signed by someone else", {200, SigningKey::make().signStatement(body)}},
        {"statement of other bytes", signedBy(signedRelease, tamperedInstaller)},
        {"statement of another length", signedBy(signedRelease, installer + "x")},
        {"parameters changed after signing", {200, otherParameters}},
        {"an older release", signedBy({"Velmix!", "0.9", "setup.run", "/S"})},
        {"the running release", signedBy({"Velmix!", "1.0", "setup.run", "/S"})},
        {"another product", signedBy({"Velmix! Pro", "2.0", "setup.run", "/S"})},
        {"a file name with a folder", signedBy({"Velmix!", "2.0", "../setup.run", "/S"})},
        {"a hidden file name", signedBy({"Velmix!", "2.0", ".bashrc", "/S"})},
        {"unsigned", {200, body}},
        {"a bare signature of the installer", {200, key.sign(installer)}},
        {"no statement", {404, "not here"}},
        {"a huge statement", {200, body + QByteArray(1 << 20, 'x')}},
    };
    const QString into = folder.path();
    for (const Case& c : cases) {
        // The page offers 99.0 with a command line and a name of its own; they count for nothing.
        server.route("/info", {200, informationPage({{"mxProduct", "Velmix!"},
                                                     {"mxVersion", "99.0"},
                                                     {"mxDownload", "/setup.run"},
                                                     {"mxClientSideName", ".profile"},
                                                     {"mxRunParameters", "--run-anything"}})});
        server.route("/setup.run", {200, installer});
        server.route("/setup.run.sig", c.statement);
        UpdateChecker checker(settings());
        const Outcome outcome = runCheck(checker, &into);
        EXPECT_EQ(outcome.end, "rejected") << c.what;
        // A rejection leaves the folder empty.
        EXPECT_TRUE(QDir(into).isEmpty()) << c.what;
    }
    // The genuine statement: its values are used, not the page's.
    server.route("/setup.run.sig", {200, key.signStatement(body)});
    UpdateChecker checker(settings());
    QSignalSpy ready(&checker, &UpdateChecker::installerReady);
    EXPECT_EQ(runCheck(checker, &into).end, "ready");
    ASSERT_EQ(ready.size(), 1);
    EXPECT_EQ(ready[0][0].toString(), folder.filePath("setup.run"));
    // The second argument of installerReady is the statement's command line, "/S --quiet", not the
    // page's "--run-anything".
    EXPECT_EQ(ready[0][1].toString(), "/S --quiet");

    // A build without a key trusts nothing and fetches nothing past the page.
    const int before = int(server.requests().size());
    UpdateSettings keyless = settings();
    // Without a public key only the page is fetched: no installer and no statement.
    keyless.publicKey.clear();
    UpdateChecker withoutKey(keyless);
    EXPECT_EQ(runCheck(withoutKey, &into).end, "rejected");
    EXPECT_EQ(server.requests().mid(before), QStringList{"/info"});
}

TEST_F(UpdateCheckerTest, TheStatementLiesBesideTheInstallersPath) {
    const QByteArray installer = bytes(2000);
    const Release release;
    server.route("/info", {200, informationPage({{"mxProduct", "Velmix!"},
                                                 {"mxVersion", "1.1"},
                                                 {"mxDownload", "/get/setup.run?id=5#x"}})});
    server.route("/get/setup.run?id=5", {200, installer});
    server.route("/get/setup.run.sig?id=5",
                 {200, key.signStatement(statementBody(release, installer))});
    UpdateChecker checker(settings());
    const QString into = folder.path();
    const Outcome outcome = runCheck(checker, &into);
    EXPECT_EQ(outcome.end, "ready") << outcome.detail.toStdString();
}

TEST_F(UpdateCheckerTest, ASlowDripCannotKeepACheckAlive) {
    const QByteArray installer = bytes(2000);
    Response drip{
        200, informationPage(
                 {{"mxProduct", "Velmix!"}, {"mxVersion", "1.1"}, {"mxDownload", "/setup.run"}})};
    // Well inside the stall time, yet the whole takes longer than runCheck waits.
    drip.dripEveryMs = 100;
    // First the page drips, then the installer. Each time the 500 ms deadlines end the check in
    // error although bytes keep arriving.
    for (const char* slow : {"/info", "/setup.run"}) {
        publish("1.1", installer);
        if (QString(slow) == "/setup.run")
            drip.body = installer;
        server.route(slow, drip);
        UpdateSettings s = settings();
        s.informationDeadlineMs = s.downloadDeadlineMs = 500;
        UpdateChecker checker(s);
        const QString into = folder.path();
        const Outcome outcome = runCheck(checker, &into);
        EXPECT_EQ(outcome.end, "error") << slow;
        EXPECT_TRUE(QDir(into).isEmpty()) << slow;
    }
}

// An https site on 127.0.0.1 answering fixed pages, with a certificate made for the test and
// trusted by this process only.
class HttpsSite {
public:
    explicit HttpsSite(const QString& folder) {
        const QString keyFile = folder + "/tls.key", certFile = folder + "/tls.crt";
        const ProgramRun made = runProgram(
            "openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                        "subjectAltName=IP:127.0.0.1", "-keyout", keyFile, "-out", certFile});
        QFile key(keyFile), cert(certFile);
        if (made.status != 0 || !key.open(QIODevice::ReadOnly) || !cert.open(QIODevice::ReadOnly))
            return;
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(cert.readAll()));
        tls.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec));
        server_.setSslConfiguration(tls);
        QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
        trusting.addCaCertificate(tls.localCertificate());
        // Replaces the process-wide default configuration, so every later TLS connection in this
        // process trusts the test certificate; it is not restored.
        QSslConfiguration::setDefaultConfiguration(trusting);
        QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray head = socket->readAll();
                    const QString path = QString::fromUtf8(head.split(' ').value(1));
                    const QByteArray body = pages.value(path);
                    socket->write("HTTP/1.1 " + QByteArray(body.isEmpty() ? "404" : "200") +
                                  " Status\r\nContent-Length: " + QByteArray::number(body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
        });
        // Port 0 lets the system choose a port, which url() reads back.
        server_.listen(QHostAddress::LocalHost, 0);
    }
    bool isValid() const { return server_.isListening(); }
    QUrl url(const QString& path) const {
        return QUrl(QString("https://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }
    QHash<QString, QByteArray> pages;

private:
    QSslServer server_;
};

TEST_F(UpdateCheckerTest, NothingLeavesHttpsForPlainHttp) {
    HttpsSite site(folder.path());
    ASSERT_TRUE(site.isValid());
    const auto page = [](const QString& tag, const QUrl& to) {
        return informationPage(
            {{"mxProduct", "Velmix!"}, {"mxVersion", "1.1"}, {tag, to.toString()}});
    };
    publish("1.1", bytes(100));
    site.pages["/to-http"] = page("mxRedirection", server.url("/info"));
    site.pages["/to-https"] = page("mxRedirection", site.url("/real"));
    site.pages["/real"] = page("mxDownload", site.url("/setup.run"));
    site.pages["/download-over-http"] = page("mxDownload", server.url("/setup.run"));
    // Going from https to the plain http server, by a page redirection or by an http download,
    // ends in error.
    const std::pair<const char*, const char*> cases[] = {
        {"/to-https", "declined"}, // https throughout is followed
        {"/to-http", "error"},
        {"/download-over-http", "error"},
    };
    for (const auto& [start, end] : cases) {
        UpdateSettings s = settings();
        s.informationPage = site.url(start);
        UpdateChecker checker(s);
        const Outcome outcome = runCheck(checker);
        EXPECT_EQ(outcome.end, end) << start << ": " << outcome.detail.toStdString();
    }
    // The plain server never received /info, so the downgrade was refused before any request was
    // made.
    EXPECT_FALSE(server.requests().contains("/info"));
}

TEST_F(UpdateCheckerTest, TheDownloadMustHaveExactlyTheAnnouncedLength) {
    const QByteArray installer = bytes(20000);
    struct Case {
        const char* what;
        Response response;
        QString end = "error";
    };
    // An empty body ends as rejected, not error: it downloads in full but does not match the
    // signed statement. Each other case is refused as a download error.
    const Case cases[] = {
        {"fewer bytes than announced", {200, installer.left(15000), 20000}},
        {"no length announced", {200, installer, -1, false}},
        {"empty: not the signed file", {200, ""}, "rejected"},
        {"larger than an installer may be", {200, installer, 900000000}},
        {"server error", {500, installer}},
    };
    const QString into = folder.path();
    for (const Case& c : cases) {
        publish("1.1", installer);
        server.route("/setup.run", c.response);
        UpdateChecker checker(settings());
        const Outcome outcome = runCheck(checker, &into);
        EXPECT_EQ(outcome.end, c.end) << c.what;
        // Whatever the failure, nothing stays in the folder.
        EXPECT_TRUE(QDir(folder.path()).isEmpty()) << c.what;
    }
}

TEST_F(UpdateCheckerTest, ASecondStartWhileOneRunsIsIgnored) {
    // The published 1.0 equals the running release, so the check finds no update.
    publish("1.0", bytes(10));
    UpdateChecker checker(settings());
    QSignalSpy finished(&checker, &UpdateChecker::finished);
    QSignalSpy none(&checker, &UpdateChecker::noUpdateFound);
    EXPECT_TRUE(checker.start());
    // A start while one runs returns false and sends nothing: only one /info request is made.
    EXPECT_FALSE(checker.start());
    ASSERT_TRUE(waitForSignal(finished));
    EXPECT_EQ(none.size(), 1);
    EXPECT_EQ(server.requests(), QStringList{"/info"});
    EXPECT_TRUE(checker.start()); // and a later one runs again
    // The same spy now waits for its second finished.
    ASSERT_TRUE(waitForSignal(finished, 5000, 2));
}

TEST_F(UpdateCheckerTest, CancellingStopsTheDownloadAndLeavesNothing) {
    const QByteArray installer = bytes(50000);
    publish("1.1", installer);
    Response held{200, installer};
    held.holdAfter = 20000;
    server.route("/setup.run", held);
    // An empty QString makes the checker use its own folder.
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
        // Read before cancelling, while the download is in progress.
        const QString path = checker.downloadPath();
        checker.cancel();
        ASSERT_TRUE(waitForSignal(finished));
        EXPECT_EQ(cancelled.size(), 1);
        EXPECT_FALSE(checker.isRunning());
        // Released only after the cancel, so the remaining bytes can't complete the download.
        server.release();
        EXPECT_FALSE(QFileInfo::exists(path));
        // A given folder stays; the checker's own folder is removed together with the partial
        // file.
        EXPECT_EQ(QFileInfo::exists(QFileInfo(path).absolutePath()), !into.isEmpty());
    }
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}
