// export-video: the show as an MP4 video file.
#include "clicommand.h"
#include "commandlinejob.h"

#include "export/videoexport.h"
#include "store/projectstore.h"

#include <climits>
#include <cstdio>

namespace velmix::cli {
namespace {

constexpr char kUsage[] =
    "export-video PROJECT.vlx OUT.mp4 [--size WxH] [--fps N] [--seconds S] [--quality Q]";

// Rounds to the nearest second, then splits off the minutes: 89.6 gives 90 and "1 min 30 s", while
// 59.4 gives "59 s".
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
    // Any whole number passes here. checkSettings then judges the values together, and its reason
    // becomes the usage error.
    settings.fps = args.intValue(QStringLiteral("fps"), INT_MIN, INT_MAX, settings.fps);
    settings.seconds = args.intValue(QStringLiteral("seconds"), INT_MIN, INT_MAX, settings.seconds);
    settings.quality = args.intValue(QStringLiteral("quality"), INT_MIN, INT_MAX, settings.quality);
    if (const QString problem = video::checkSettings(settings); !problem.isEmpty())
        args.usageError(problem);

    // The project is read only after the settings pass, so a bad option fails before any file is
    // opened.
    const auto store = ProjectStore::fromFile(project);
    video::VideoExport job(*store, settings);
    job.onWarning = [](const QString& line) {
        err(QStringLiteral("velmix-cli export-video: warning: %1").arg(line));
    };
    qint64 elapsedMs = 0;
    // runFromCommandLine fills elapsedMs; a false result means the job was cancelled and the file
    // was not written.
    const bool written = runFromCommandLine(job, output, elapsedMs);
    if (!written) {
        err(QStringLiteral("velmix-cli export-video: cancelled; %1 was not written").arg(output));
        // Status 130 marks cancellation, apart from the status 1 that errors give.
        return 130;
    }
    // The summary reports the job's timeline rather than the requested settings.
    const video::Timeline& t = job.timeline();
    // One arg() for all: a file name holding "%1" stays as it is.
    out(QStringLiteral("%1: %2x%3, %4 fps, %5 slides, %6, in %7\n")
            .arg(output, QString::number(t.videoSize.width()),
                 QString::number(t.videoSize.height()), QString::number(t.fps),
                 QString::number(t.slides.size()), duration(t.seconds()),
                 duration(elapsedMs / 1000.0))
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
