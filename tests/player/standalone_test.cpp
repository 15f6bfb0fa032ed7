// The show program as a user starts it.
#include "store/projectstore.h"
#include "store/schema.h"
#include "testutils.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

using namespace velmix;

namespace {

test::ProgramRun runStandalone(const QStringList& args) {
    return test::runProgram(test::binDir() + "/standalone", args, test::programEnvironment(),
                            30000);
}

} // namespace

// A project file named on the command line plays as a preview; a show that does not restart
// closes its window at the end, which ends the program.
TEST(Standalone, PlaysAProjectFileToItsEnd) {
    QTemporaryDir dir;
    ProjectStore store;
    QList<QByteArray> slides;
    for (int i = 0; i < 2; ++i) {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(i ? Qt::blue : Qt::red);
        const QString path = dir.filePath(QStringLiteral("p%1.png").arg(i));
        picture.save(path);
        slides << path.toUtf8();
    }
    schema::write(store, schema::kGlobal, schema::ImageList, slides);
    schema::write(store, schema::kGlobal, schema::Seconds, 1);
    schema::write(store, schema::kGlobal, schema::Restart, false);
    schema::write(store, schema::kGlobal, schema::Music,
                  {(velmix::test::dataDir() + "/fixtures/music/tone.wav").toUtf8()});
    store.setFileName(dir.filePath("show.vlx"));
    store.saveToFile();

    const test::ProgramRun run = runStandalone({store.fileName()});
    EXPECT_EQ(run.status, 0) << run.err.constData();
    EXPECT_GE(run.ms, 1900) << "two slides of one second each";
}

TEST(Standalone, ReportsWhatItCannotPlay) {
    QTemporaryDir dir;
    const QString bad = dir.filePath("bad.vlx");
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a project");
    }
    const QString missing = dir.filePath("missing.vlx");
    const struct {
        QString project;
        QByteArray message;
    } cases[] = {
        {bad, "Invalid stream format: not a project image (no TPF0 signature)"},
        {missing, "Cannot open file \"" + missing.toUtf8() + "\". No such file or directory"},
    };
    for (const auto& c : cases) {
        const test::ProgramRun run = runStandalone({c.project});
        EXPECT_EQ(run.status, 1) << c.message.constData();
        // Its own message ends the output; Qt may have warned about its own setup before.
        EXPECT_EQ(run.err.trimmed().split('\n').last(), c.message) << run.err.constData();
    }
}
