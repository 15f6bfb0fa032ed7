// check-update: asks the update-information page for a newer release, as the editor does, and
// can fetch and verify its installer (never starting it).
#include "clicommand.h"

#include "update/messages.h"
#include "update/updatechecker.h"

#include <QDir>
#include <QEventLoop>

namespace velmix::cli {
namespace {

constexpr char kUsage[] = "check-update [--url URL] [--public-key HEX] [--download DIR]";

// Runs the checker inside a local event loop and turns its signals into printed lines. The exit
// status stays 0 unless a download error or a rejected installer sets it to 1.
int run(const Arguments& args) {
    using namespace velmix::update;
    // Starts from the build's settings; --url and --public-key override them only when given.
    UpdateSettings settings = UpdateSettings::fromBuild();
    if (args.isSet(QStringLiteral("url")))
        settings.informationPage = QUrl(args.value(QStringLiteral("url")));
    if (args.isSet(QStringLiteral("public-key"))) {
        const auto key = publicKeyFromHex(args.value(QStringLiteral("public-key")));
        // Text that publicKeyFromHex cannot turn into a key gives an empty result, which becomes a
        // usage error.
        if (!key)
            args.usageError(QStringLiteral("--public-key wants 64 hexadecimal digits"));
        settings.publicKey = *key;
    }
    const QString folder = args.value(QStringLiteral("download"));
    // The folder is made before any network work, so a bad folder fails at once. Without
    // --download the folder name is empty and nothing is made.
    if (!folder.isEmpty() && !QDir().mkpath(folder))
        fail(QStringLiteral("cannot make the folder \"%1\"").arg(folder));

    UpdateChecker checker(settings);
    QEventLoop loop;
    int status = 0;
    // Prints the fixed message, then the detail on a second line with the command's prefix, and
    // records the failure without stopping the loop.
    auto failWith = [&](const QString& message, const QString& detail) {
        err(message + QStringLiteral("\nvelmix-cli check-update: ") + detail);
        status = 1;
    };
    QObject::connect(&checker, &UpdateChecker::updateAvailable, &loop,
                     [&](const UpdateInformation& info) {
                         out("update " + info.version.toUtf8() + "\ndownload " +
                             info.download.toString(QUrl::FullyEncoded).toUtf8() + "\n");
                         // Without a folder the offer is declined, so nothing is fetched.
                         if (folder.isEmpty())
                             checker.decline();
                         else
                             checker.download(folder);
                     });
    QObject::connect(&checker, &UpdateChecker::noUpdateFound, &loop, [] { out("up to date\n"); });
    QObject::connect(&checker, &UpdateChecker::downloadError, &loop,
                     [&](const QString& detail) { failWith(kDownloadErrorText, detail); });
    QObject::connect(&checker, &UpdateChecker::installerRejected, &loop,
                     [&](const QString& detail) { failWith(kCannotExecuteText, detail); });
    QObject::connect(&checker, &UpdateChecker::installerReady, &loop, [&](const QString& path) {
        // The page's version above is unsigned; this one is the maker's word.
        out("signed version " + checker.signedRelease().version.toUtf8() + "\ninstaller " +
            path.toUtf8() + "\n");
    });
    // The connection is queued so that quit is delivered by the running loop. A direct quit, if
    // finished came before exec() began, would be lost.
    QObject::connect(&checker, &UpdateChecker::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    checker.start();
    // Blocks until finished; the lambdas capture locals by reference, and those locals live for
    // the whole loop.
    loop.exec();
    return status;
}

Registration reg{
    {"check-update",
     kUsage,
     "Ask the update page whether a newer release exists: prints \"up to date\", or the new "
     "version and its download address; with --download also fetches the maker's signed release "
     "statement, downloads the installer it describes into DIR, checks it and prints the signed "
     "version and the path (it is never started, and never replaces a file: \"name (2)\" when "
     "the name is taken).",
     false,
     {{"url", "URL"}, {"public-key", "HEX"}, {"download", "DIR"}},
     0,
     0,
     run}};

} // namespace
} // namespace velmix::cli
