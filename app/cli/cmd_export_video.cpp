// export-video: the show as an MP4 video file.
#include "clicommand.h"

#include "export/timeleft.h"
#include "export/videoexport.h"
#include "store/projectstore.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <QElapsedTimer>
#include <unistd.h>

namespace velmix::cli {
namespace {

constexpr char kUsage[] =
    "export-video PROJECT.vlx OUT.mp4 [--size WxH] [--fps N] [--seconds S] [--quality Q]";

std::atomic<video::VideoExport*> running{nullptr};

void interrupt(int) {
    if (video::VideoExport* job = running.load())
        job->cancel();
}

QString duration(double seconds) {
    const qint64 s = qint64(seconds + 0.5);
    return s < 60 ? QStringLiteral("%1 s").arg(s)
                  : QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60);
}

int run(const Arguments& args) {
    const QString project = args.positional()[0];
    const QString output = args.positional()[1];
    video::ExportSettings settings;
    settings.size = args.sizeValue(QStringLiteral("size"), settings.size);
    settings.fps = args.intValue(QStringLiteral("fps"), INT_MIN, INT_MAX, settings.fps);
    settings.seconds = args.intValue(QStringLiteral("seconds"), INT_MIN, INT_MAX, settings.seconds);
    settings.quality = args.intValue(QStringLiteral("quality"), INT_MIN, INT_MAX, settings.quality);
    if (const QString problem = video::checkSettings(settings); !problem.isEmpty())
        args.usageError(problem);

    const auto store = ProjectStore::fromFile(project);
    video::VideoExport job(*store, settings);
    job.onWarning = [](const QString& line) {
        err(QStringLiteral("velmix-cli export-video: warning: %1").arg(line));
    };
    const bool showProgress = isatty(STDERR_FILENO);
    QElapsedTimer clock;
    clock.start();
    job.onProgress = [&](qint64 done, qint64 total) {
        if (!showProgress)
            return;
        const QString line =
            QStringLiteral("\r%1% exported, %2   ")
                .arg(total > 0 ? done * 100 / total : 100)
                .arg(video::timeLeftText(video::msLeft(clock.elapsed(), done, total)));
        std::fputs(line.toLocal8Bit().constData(), stderr);
    };

    // Ctrl+C, a polite kill and a closed terminal end the export cleanly: no partial file is
    // left behind.
    running = &job;
    const int handled[] = {SIGINT, SIGTERM, SIGHUP};
    void (*previous[std::size(handled)])(int);
    for (size_t i = 0; i < std::size(handled); ++i)
        previous[i] = std::signal(handled[i], interrupt);
    auto restore = [&] {
        running = nullptr;
        for (size_t i = 0; i < std::size(handled); ++i)
            std::signal(handled[i], previous[i]);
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
        err(QStringLiteral("velmix-cli export-video: cancelled; %1 was not written").arg(output));
        return 130;
    }
    const video::Timeline& t = job.timeline();
    // One arg() for all: a file name holding "%1" stays as it is.
    out(QStringLiteral("%1: %2x%3, %4 fps, %5 slides, %6, in %7\n")
            .arg(output, QString::number(t.videoSize.width()),
                 QString::number(t.videoSize.height()), QString::number(t.fps),
                 QString::number(t.slides.size()), duration(t.seconds()),
                 duration(clock.elapsed() / 1000.0))
            .toUtf8());
    return 0;
}

Registration reg{{"export-video",
                  kUsage,
                  "Export the show as an MP4 video (H.264 and AAC), played once through as the "
                  "player shows it. --size WxH (even numbers; default the show size, full screen "
                  "1920x1080), --fps N (default 30), --seconds S for slides without a time of "
                  "their own and the held title (default 5), --quality Q from 0 (best) to 51 "
                  "(smallest), default 21.",
                  true,
                  {{"size", "WxH"}, {"fps", "N"}, {"seconds", "S"}, {"quality", "Q"}},
                  2,
                  2,
                  run}};

} // namespace
} // namespace velmix::cli
