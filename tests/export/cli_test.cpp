/*
 * Drives the velmix-cli binary through test::runCli and QProcess and checks what its export-video
 * and export-web commands write and report. A finished video is checked by its size, frame rate
 * and length, and one frame is compared with the render command's picture of the same slide. Each
 * bad argument must end with status 1 and a single error line naming the problem. Signals are sent
 * only once a partial file appears in an empty output folder. The run must then end with code 130,
 * print "cancelled" and leave the folder empty. The flush-before-rename order is read from an
 * strace log of the process's file calls.
 */
#include "showfixture.h"
#include "testutils.h"
#include "videoreader.h"

#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <signal.h>

using namespace velmix;

TEST(ExportVideoCommand, WritesTheFileOrSaysWhy) {
    test::ShowFixture show(QSize(800, 600), 2, 1);
    const QString project = show.save();
    const QString target = show.path("out.mp4");

    // Two 1-second slides at 5 fps make 2 s × 5 = 10 frames, which the frame count below checks.
    test::ProgramRun r = test::runCli(
        {"export-video", project, target, "--size", "320x240", "--fps", "5", "--quality", "30"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("320x240, 5 fps, 2 slides, 2 s")) << r.out.toStdString();
    const test::VideoFacts f = test::readVideoFacts(target);
    EXPECT_EQ(QSize(f.width, f.height), QSize(320, 240));
    EXPECT_DOUBLE_EQ(f.fps, 5.0);
    EXPECT_NEAR(f.videoSeconds, 2.0, 0.001);
    // The 800 x 600 show, scaled into the smaller frame.
    const std::vector<QImage> frames = test::decodeAllFrames(target);
    ASSERT_EQ(frames.size(), 10u);
    r = test::runCli({"render", project, "--slide", "1", "--player", "-o", show.path("1.png")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QImage slide = QImage(show.path("1.png"))
                             .scaled(320, 240, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Frame 8 lies in slide 1's second (frames 5 to 9). A PSNR above 30 dB means the player
    // picture, scaled to 320x240, and the video frame agree.
    EXPECT_GT(test::psnr(frames[8], slide), 30.0);

    // Each case pairs arguments with text the error must contain: too few arguments, an odd width,
    // a zero rate, a non-numeric length, an out-of-range quality, a missing project and a target
    // in a missing folder.
    const std::pair<QStringList, const char*> errors[] = {
        {{"export-video", project}, "too few arguments"},
        {{"export-video", project, target, "--size", "321x240"}, "even"},
        {{"export-video", project, target, "--fps", "0"}, "frame rate"},
        {{"export-video", project, target, "--seconds", "x"}, "whole number"},
        {{"export-video", project, target, "--quality", "99"}, "quality"},
        {{"export-video", show.path("none.vlx"), target}, "none.vlx"},
        {{"export-video", project, show.path("no/such/out.mp4")}, "no/such/out.mp4"},
    };
    for (const auto& [args, message] : errors) {
        r = test::runCli(args);
        EXPECT_EQ(r.status, 1) << message;
        EXPECT_TRUE(r.err.contains(message)) << r.err.toStdString();
        // Exactly one prefixed line means each failure is reported once and on one line.
        EXPECT_EQ(r.err.count("velmix-cli export-video:"), 1)
            << "one line: " << r.err.toStdString();
    }
}

// The result line names the file as it is, "%1" and all.
TEST(ExportCommands, NamesWithPercentSignsStayAsTheyAre) {
    test::ShowFixture show(QSize(320, 240), 1, 1);
    const QString project = show.save();
    // Both the folder and the file carry %1, so any QString::arg applied to the path on the way
    // would change both the printed name and the file created.
    ASSERT_TRUE(QDir(show.dir.path()).mkdir("out %1"));
    const QString target = show.path("out %1/show%1.mp4");
    const test::ProgramRun r = test::runCli({"export-video", project, target, "--fps", "5"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // One 1-second slide at 5 fps gives "1 slides, 1 s". Only the start of the line is compared
    // because the time taken follows "in ".
    EXPECT_TRUE(r.out.startsWith((target + ": 320x240, 5 fps, 1 slides, 1 s, in ").toUtf8()))
        << r.out.toStdString();
    EXPECT_TRUE(QFileInfo::exists(target));

    const QString web = show.path("out %1/web%1");
    const test::ProgramRun w = test::runCli({"export-web", project, web});
    ASSERT_EQ(w.status, 0) << w.err.toStdString();
    EXPECT_TRUE(w.out.startsWith((web + "/index.html: 320x240, 1 slides, in ").toUtf8()))
        << w.out.toStdString();
}

// Ctrl+C, a polite kill and a closed terminal each end the export without leaving its partial
// file behind.
TEST(ExportCommands, SignalsEndThemCleanly) {
    test::ShowFixture video(QSize(640, 360), 2, 60);
    test::ShowFixture web(QSize(1600, 1200), 40, 2);
    const struct {
        const char* command;
        QString project;
        const char* target;
    } commands[] = {{"export-video", video.save(), "show.mp4"}, {"export-web", web.save(), "web"}};
    for (const auto& c : commands) {
        for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
            SCOPED_TRACE(std::string(c.command) + " " + strsignal(signal));
            QTemporaryDir out;
            // Lists everything in the fresh temporary folder, hidden files included, so a partial
            // file is seen whatever its name.
            const auto entries = [&] {
                return QDir(out.path())
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            };
            QProcess cli;
            cli.setProcessEnvironment(test::programEnvironment());
            QStringList args{c.command, c.project, out.filePath(c.target)};
            // Only export-video is given --fps; at 30 fps the two-minute show is 3600 frames.
            if (QByteArray(c.command) == "export-video")
                args << "--fps"
                     << "30";
            cli.start(test::binDir() + "/velmix-cli", args);
            ASSERT_TRUE(cli.waitForStarted(10000));
            // Sent once the export is writing beside its target.
            ASSERT_TRUE(test::waitFor([&] { return !entries().isEmpty(); }, 30000));
            ::kill(pid_t(cli.processId()), signal);
            // A process still alive after 30 s is killed so the loop can go on, and the case
            // fails.
            if (!cli.waitForFinished(30000)) {
                cli.kill();
                cli.waitForFinished();
                FAIL() << "still running";
            }
            EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
            // The same code 130 and a normal exit, rather than death by the signal, are expected
            // for SIGHUP, SIGINT and SIGTERM alike.
            EXPECT_EQ(cli.exitCode(), 130);
            EXPECT_TRUE(cli.readAllStandardError().contains("cancelled"));
            // The folder was empty before the run, so any entry left behind is the export's
            // partial file.
            EXPECT_EQ(entries(), QStringList());
        }
    }
}

// The finished file is on the disk before it takes the target's name: its descriptor is
// flushed (fdatasync) before the rename. Watched from outside with strace.
TEST(ExportVideoCommand, FlushesTheFileBeforeRenamingIt) {
    const QString strace = QStandardPaths::findExecutable("strace");
    // Tracing "true" first shows whether strace may trace processes here; where it cannot, the
    // test is skipped rather than failed.
    if (strace.isEmpty() || test::runProgram(strace, {"-o", "/dev/null", "true"}).status != 0)
        GTEST_SKIP() << "strace cannot run here";
    test::ShowFixture show(QSize(320, 240), 1, 1);
    const QString project = show.save();
    const QString log = show.path("trace.txt");
    // -f follows child processes and -qq drops attach and exit messages, so the log holds only the
    // listed file calls.
    const test::ProgramRun r =
        test::runProgram(strace, {"-f", "-qq", "-o", log, "-e",
                                  "trace=openat,fdatasync,fsync,rename,renameat,renameat2",
                                  test::binDir() + "/velmix-cli", "export-video", project,
                                  show.path("show.mp4"), "--fps", "5"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // The partial file's descriptor, then where it is flushed and where it is renamed.
    const QRegularExpression opened(R"(openat\(.*show\.mp4\.[0-9a-f]{8}\.part".*= (\d+)$)");
    // These are log line indexes; -1 marks a call that was never seen.
    QString fd;
    qsizetype flushed = -1, renamed = -1;
    // Lines are scanned in order. Opening the .part file records its descriptor, a later fdatasync
    // on that descriptor marks the flush, and a rename from a .part name to show.mp4 marks the
    // rename.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const QRegularExpressionMatch m = opened.match(lines[i]); m.hasMatch())
            fd = m.captured(1);
        else if (!fd.isEmpty() && lines[i].contains(QStringLiteral("fdatasync(%1)").arg(fd)))
            flushed = i;
        else if (lines[i].contains(QRegularExpression(R"(rename.*\.part".*"show\.mp4")")))
            renamed = i;
    }
    ASSERT_FALSE(fd.isEmpty()) << "the partial file's opening is not in the trace";
    ASSERT_GE(renamed, 0) << "no rename in the trace";
    EXPECT_GE(flushed, 0) << "never flushed";
    // flushed holds the last matching fdatasync, so a flush made after the rename leaves it above
    // renamed.
    EXPECT_LT(flushed, renamed) << "flushed after the rename";
}
