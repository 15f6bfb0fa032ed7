// export-video: the show as an MP4 video file.
#ifdef VELMIX_HAVE_EXPORT
#include "clicommand.h"

#include "export/timeleft.h"
#include "export/videoexport.h"
#include "store/projectstore.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <QElapsedTimer>
#include <unistd.h>

namespace velmix::cli {
namespace {

constexpr char kUsage[] =
    "export-video PROJECT.vlx OUT.mp4 [--size WxH] [--fps N] [--seconds S] [--quality Q]";

std::atomic<video::VideoExport*> running{nullptr};

// Ctrl+C and a polite kill end the export cleanly: no partial file is left behind.
void interrupt(int) {
    if (video::VideoExport* job = running.load())
        job->cancel();
}

int intOption(const QString& option, const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok)
        usageError(kUsage, QStringLiteral("%1 wants a whole number, not \"%2\"").arg(option, text));
    return n;
}

QString duration(double seconds) {
    const qint64 s = qint64(seconds + 0.5);
    return s < 60 ? QStringLiteral("%1 s").arg(s)
                  : QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60);
}

int run(const QStringList& args) {
    QString project, output;
    video::ExportSettings settings;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&] { return optionValue(kUsage, args, i); };
        if (a == QLatin1String("--size"))
            settings.size = parseSizeOption(kUsage, a, value());
        else if (a == QLatin1String("--fps"))
            settings.fps = intOption(a, value());
        else if (a == QLatin1String("--seconds"))
            settings.seconds = intOption(a, value());
        else if (a == QLatin1String("--quality"))
            settings.quality = intOption(a, value());
        else if (a.startsWith(QLatin1Char('-')))
            usageError(kUsage, QStringLiteral("unknown option %1").arg(a));
        else if (project.isEmpty())
            project = a;
        else if (output.isEmpty())
            output = a;
        else
            usageError(kUsage, QStringLiteral("unexpected argument \"%1\"").arg(a));
    }
    if (project.isEmpty() || output.isEmpty())
        usageError(kUsage, QStringLiteral("a project and an output file are needed"));
    if (const QString problem = video::checkSettings(settings); !problem.isEmpty())
        usageError(kUsage, problem);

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

    running = &job;
    auto previousInt = std::signal(SIGINT, interrupt);
    auto previousTerm = std::signal(SIGTERM, interrupt);
    bool written = false;
    try {
        written = job.run(output);
    } catch (...) {
        running = nullptr;
        std::signal(SIGINT, previousInt);
        std::signal(SIGTERM, previousTerm);
        if (showProgress)
            std::fputs("\n", stderr);
        throw;
    }
    running = nullptr;
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    if (showProgress)
        std::fputs("\n", stderr);
    if (!written) {
        err(QStringLiteral("velmix-cli export-video: cancelled; %1 was not written").arg(output));
        return 130;
    }
    const video::Timeline& t = job.timeline();
    out(QStringLiteral("%1: %2x%3, %4 fps, %5 slides, %6, in %7\n")
            .arg(output)
            .arg(t.videoSize.width())
            .arg(t.videoSize.height())
            .arg(t.fps)
            .arg(t.slides.size())
            .arg(duration(t.seconds()))
            .arg(duration(clock.elapsed() / 1000.0))
            .toUtf8());
    return 0;
}

Registration reg{{"export-video", kUsage,
                  "Export the show as an MP4 video (H.264 and AAC), played once through as the "
                  "player shows it. --size WxH (even numbers; default the show size, full screen "
                  "1920x1080), --fps N (default 30), --seconds S for slides without a time of "
                  "their own and the held title (default 5), --quality Q from 0 (best) to 51 "
                  "(smallest), default 20.",
                  true, run}};

} // namespace
} // namespace velmix::cli
#endif
