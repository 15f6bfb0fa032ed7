#include "showfixture.h"
#include "testutils.h"
#include "videoreader.h"

#include <gtest/gtest.h>

using namespace velmix;

TEST(ExportVideoCommand, WritesTheFileOrSaysWhy) {
    test::ShowFixture show(QSize(800, 600), 2, 1);
    const QString project = show.save();
    const QString target = show.path("out.mp4");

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
    EXPECT_GT(test::psnr(frames[8], slide), 30.0);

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
        EXPECT_EQ(r.err.count("velmix-cli export-video:"), 1)
            << "one line: " << r.err.toStdString();
    }
}
