// export-web: the show as a web show, a folder (or one page) that plays in any browser.
#include "clicommand.h"

#include "export/timeleft.h"
#include "store/projectstore.h"
#include "webshow/webexport.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <QDir>
#include <QElapsedTimer>
#include <unistd.h>

namespace velmix::cli {
namespace {

constexpr char kUsage[] = "export-web PROJECT.vlx OUTDIR [--single-file] [--size WxH] [--lossless]";

std::atomic<web::WebExport*> running{nullptr};

// Ctrl+C and a polite kill end the export cleanly: nothing new is left behind.
void interrupt(int) {
    if (web::WebExport* job = running.load())
        job->cancel();
}

int run(const Arguments& args) {
    const QString project = args.positional()[0];
    const QString output = args.positional()[1];
    web::WebExportSettings settings;
    settings.size = args.sizeValue(QStringLiteral("size"), settings.size);
    settings.lossless = args.isSet(QStringLiteral("lossless"));
    settings.singleFile = args.isSet(QStringLiteral("single-file"));
    if (settings.singleFile && !output.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive))
        args.usageError(QStringLiteral("--single-file writes one page: name it NAME.html"));

    const auto store = ProjectStore::fromFile(project);
    web::WebExport job(*store, settings);
    job.onWarning = [](const QString& line) {
        err(QStringLiteral("velmix-cli export-web: warning: %1").arg(line));
    };
    const bool showProgress = isatty(STDERR_FILENO);
    QElapsedTimer clock;
    clock.start();
    job.onProgress = [&](int done, int total) {
        if (!showProgress)
            return;
        const QString line =
            QStringLiteral("\r%1% exported, %2   ")
                .arg(total > 0 ? done * 100 / total : 100)
                .arg(video::timeLeftText(video::msLeft(clock.elapsed(), done, total)));
        std::fputs(line.toLocal8Bit().constData(), stderr);
    };

    running = &job;
    auto previousInt = std::signal(SIGINT, interrupt);
    auto previousTerm = std::signal(SIGTERM, interrupt);
    auto restore = [&] {
        running = nullptr;
        std::signal(SIGINT, previousInt);
        std::signal(SIGTERM, previousTerm);
        if (showProgress)
            std::fputs("\n", stderr);
    };
    bool written = false;
    try {
        written = job.run(output);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    if (!written) {
        err(QStringLiteral("velmix-cli export-web: cancelled; %1 was not written").arg(output));
        return 130;
    }
    const QString page =
        settings.singleFile ? output : QDir(output).filePath(QStringLiteral("index.html"));
    out(QStringLiteral("%1: %2x%3, %4 slides, in %5 ms\n")
            .arg(page)
            .arg(job.showSize().width())
            .arg(job.showSize().height())
            .arg(job.slideCount())
            .arg(clock.elapsed())
            .toUtf8());
    return 0;
}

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
