// velmix-cli transition-frame and set-transition, run as a user would.
#include "store/projectstore.h"
#include "store/schema.h"
#include "testutils.h"
#include "transitions/componentstream.h"
#include "transitions/registry.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

using namespace velmix;

namespace {} // namespace

// Runs velmix-cli's transition-frame on solid red and blue pictures at halfway and expects exactly
// the frame the library's wipe gives with the same settings; then each bad argument must end with
// status 1 and its message on standard error.
TEST(TransitionCli, TransitionFrameRendersWhatTheLibraryRenders) {
    QTemporaryDir dir;
    QImage a(64, 48, QImage::Format_RGB32), b(64, 48, QImage::Format_RGB32);
    a.fill(Qt::red);
    b.fill(Qt::blue);
    ASSERT_TRUE(a.save(dir.filePath("a.png")));
    ASSERT_TRUE(b.save(dir.filePath("b.png")));
    const test::ProgramRun r =
        test::runCli({"transition-frame", "TWipeTransition", "--from", dir.filePath("a.png"),
                      "--to", dir.filePath("b.png"), "--at", "0.5", "-o", dir.filePath("f.png"),
                      "Direction=tdDown", "Softness=0"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    auto wipe = createTransition("TWipeTransition");
    wipe->setValueFromText("Direction", "tdDown", nullptr);
    wipe->setValueFromText("Softness", "0", nullptr);
    // The PNG read back is converted to RGB32 first, so both sides of the exact comparison share
    // one format.
    EXPECT_EQ(QImage(dir.filePath("f.png")).convertToFormat(QImage::Format_RGB32),
              wipe->frame(a, b, 0.5));

    // Each case adds its own arguments to an otherwise valid call, so only the named fault is
    // present; the lower-case class name shows that lookup heeds case.
    struct Bad {
        QStringList args;
        const char* message;
    } bad[] = {
        {{"twipetransition", "--at", "0.5"}, "twipetransition: not found"},
        {{"TWipeTransition", "--at", "2"}, "--at wants a number from 0 to 1"},
        {{"TWipeTransition", "--at", "0.5", "Speed=3"}, "has no setting \"Speed\""},
        {{"TWipeTransition", "--at", "0.5", "--from", dir.filePath("missing.png")}, "Cannot read"},
    };
    for (const Bad& c : bad) {
        QStringList args{"transition-frame"};
        args << c.args;
        // Only the missing-file case brings its own --from; every other case gets the red picture.
        if (!args.contains("--from"))
            args << "--from" << dir.filePath("a.png");
        args << "--to" << dir.filePath("b.png") << "-o" << dir.filePath("x.png");
        const test::ProgramRun e = test::runCli(args);
        // The case's message is streamed into the failure text, naming which case failed.
        EXPECT_EQ(e.status, 1) << c.message;
        EXPECT_TRUE(e.err.contains(c.message)) << e.err.toStdString();
    }
}

// A second set-transition on the same class must merge into the first: it names only Milliseconds,
// yet BlockSize and Order stay.
TEST(TransitionCli, SetTransitionStoresBothKeysAndKeepsEarlierSettings) {
    QTemporaryDir dir;
    const QString project = dir.filePath("show.vlx");
    {
        // An empty project is written first, and the scope closes this store before the
        // command-line runs change the file.
        ProjectStore store;
        store.setFileName(project);
        store.saveToFile();
    }
    test::ProgramRun r = test::runCli(
        {"set-transition", project, "TBlockTransition", "BlockSize=64", "Order=boRows"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    r = test::runCli({"set-transition", project, "TBlockTransition", "Milliseconds=800"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    auto store = ProjectStore::fromFile(project);
    EXPECT_EQ(schema::read(*store, schema::kGlobal, schema::TransitionType), "TBlockTransition");
    auto effect = readTransitionStream(schema::read(*store, schema::kGlobal, schema::Transition));
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->value("BlockSize"), 64);
    EXPECT_EQ(effect->valueText(effect->propertyIndex("Order")), "boRows");
    EXPECT_EQ(effect->milliseconds(), 800);

    // Another class starts from its own defaults; a bad setting changes nothing.
    r = test::runCli({"set-transition", project, "None"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // Softness -1 is out of range, so this run must exit with status 1 and name the allowed range.
    r = test::runCli({"set-transition", project, "TWipeTransition", "Softness=-1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("Softness: -1 is outside 0..500")) << r.err.toStdString();
    // The store is reopened from disk so the checks see what the runs wrote.
    store = ProjectStore::fromFile(project);
    EXPECT_EQ(schema::read(*store, schema::kGlobal, schema::TransitionType), "TWipeTransition");
    EXPECT_EQ(schema::read(*store, schema::kGlobal, schema::Transition),
              writeTransitionStream(*createTransition("TWipeTransition")));
}
