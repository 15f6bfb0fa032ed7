// export-web: the show as a web show, a folder (or one page) that plays in any browser.
#include "clicommand.h"
#include "commandlinejob.h"

#include "store/projectstore.h"
#include "webshow/webexport.h"

#include <QDir>

namespace velmix::cli {
namespace {

constexpr char kUsage[] = "export-web PROJECT.vlx OUTDIR [--single-file] [--size WxH] [--lossless]";

int run(const Arguments& args) {
    const QString project = args.positional()[0];
    const QString output = args.positional()[1];
    web::WebExportSettings settings;
    // Without --size the settings' default size stays.
    settings.size = args.sizeValue(QStringLiteral("size"), settings.size);
    settings.lossless = args.isSet(QStringLiteral("lossless"));
    settings.singleFile = args.isSet(QStringLiteral("single-file"));
    // One page must be named with an .html ending, in any letter case; the folder form accepts any
    // name.
    if (settings.singleFile && !output.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive))
        args.usageError(QStringLiteral("--single-file writes one page: name it NAME.html"));

    const auto store = ProjectStore::fromFile(project);
    web::WebExport job(*store, settings);
    job.onWarning = [](const QString& line) {
        err(QStringLiteral("velmix-cli export-web: warning: %1").arg(line));
    };
    qint64 elapsedMs = 0;
    // A false result means cancelled: a warning goes to stderr and the status is 130.
    const bool written = runFromCommandLine(job, output, elapsedMs);
    if (!written) {
        err(QStringLiteral("velmix-cli export-web: cancelled; %1 was not written").arg(output));
        return 130;
    }
    // The reported path is the page to open: the output itself for a single file, or index.html
    // inside OUTDIR.
    const QString page =
        settings.singleFile ? output : QDir(output).filePath(QStringLiteral("index.html"));
    // One arg() for all: a file name holding "%1" stays as it is.
    out(QStringLiteral("%1: %2x%3, %4 slides, in %5 ms\n")
            .arg(page, QString::number(job.showSize().width()),
                 QString::number(job.showSize().height()), QString::number(job.slideCount()),
                 QString::number(elapsedMs))
            .toUtf8());
    return 0;
}

// Takes exactly two positional arguments; only --size takes a value.
Registration reg{{"export-web",
                  kUsage,
                  "Export the show as a web show: OUTDIR/index.html and its files play the show "
                  "in a browser, from disk or a web server, with the same transitions. "
                  "--single-file writes one page (OUT.html) for small shows; --size WxH the "
                  "screen a full-screen show is drawn for (default 1920x1080); --lossless "
                  "stores exact pixels (PNG) instead of JPEG.",
                  true,
                  {{"size", "WxH"}, {"lossless"}, {"single-file"}},
                  2,
                  2,
                  run}};

} // namespace
} // namespace velmix::cli
