#include "publish/attachments.h"
#include "publish/startupstep.h"
#include "publishfixture.h"
#include "testutils.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

using namespace velmix;
using namespace velmix::test;

namespace {

struct Launch {
    QString program;
    QStringList arguments;
};

StartupEnvironment environment(const QString& programFile, const QStringList& arguments,
                               QList<Launch>& launches) {
    StartupEnvironment env;
    env.programFile = programFile;
    env.arguments = arguments;
    env.launch = [&launches](const QString& program, const QStringList& args) {
        launches.append({program, args});
        return true;
    };
    env.waitLimitMs = 2000;
    return env;
}

// The step makes the program's folder current; each test puts the old one back.
class StartupStep : public ::testing::Test {
protected:
    void TearDown() override { QDir::setCurrent(saved_); }

private:
    QString saved_ = QDir::currentPath();
};

} // namespace

TEST_F(StartupStep, DeltempDeletesAReadOnlyCopyAndGoesOn) {
    // The copy is deleted under the name it has, whatever its letter case; files that only look
    // alike stay.
    for (const char* name : {"temp0a0.exe", "TEMP0A0.EXE", "Temp0a0.Exe"}) {
        QTemporaryDir dir;
        const QString copy = dir.filePath(name);
        writeBytes(copy, "old copy");
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        for (const char* other : {"temp0a0.exe.bak", "xtemp0a0.exe"})
            writeBytes(dir.filePath(other), "keep");
        QList<Launch> launches;
        const QString program = dir.filePath("velmix");
        EXPECT_EQ(runStartupStep(environment(program, {"deltemp"}, launches)),
                  StartupOutcome::Continue);
        EXPECT_FALSE(QFileInfo::exists(copy)) << name;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
                  (QStringList{"temp0a0.exe.bak", "xtemp0a0.exe"}))
            << name;
        EXPECT_TRUE(launches.isEmpty());
        // The program's folder is the current directory from now on.
        EXPECT_EQ(QDir::current().canonicalPath(), QDir(dir.path()).canonicalPath());
    }
}

TEST_F(StartupStep, StartsNormallyWhenThereIsNothingToDo) {
    struct Case {
        const char* program;
        QStringList arguments;
    };
    const Case cases[] = {
        {"velmix", {"deltemp"}}, // no copy to delete
        {"velmix", {}},           {"velmix", {"show.vlx"}},
        {"temp0a0.exe", {}}, // the copy without a file to replace
        {"DelTemp", {"deltemp"}},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        writeBytes(dir.filePath("show.vlx"), "project");
        QList<Launch> launches;
        EXPECT_EQ(runStartupStep(environment(dir.filePath(c.program), c.arguments, launches)),
                  StartupOutcome::Continue)
            << c.program;
        EXPECT_TRUE(launches.isEmpty()) << c.program;
        EXPECT_EQ(readBytes(dir.filePath("show.vlx")), "project");
    }
}

TEST_F(StartupStep, TheCopyWritesItselfOverTheOriginalAndRestartsIt) {
    // Its own name counts whatever its letter case.
    for (const char* name : {"temp0a0.exe", "TEMP0A0.EXE", "Temp0A0.Exe"}) {
        QTemporaryDir dir;
        const QString copy = dir.filePath(name);
        writeBytes(copy, "new program bytes");
        QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner);
        const QString original = dir.filePath("velmix");
        writeBytes(original, "old program");
        QFile::setPermissions(original, QFileDevice::ReadOwner);
        QList<Launch> launches;
        EXPECT_EQ(runStartupStep(environment(copy, {original}, launches)), StartupOutcome::Quit);
        EXPECT_EQ(readBytes(original), "new program bytes") << name;
        EXPECT_TRUE(QFile::permissions(original) & QFileDevice::ExeOwner) << name;
        ASSERT_EQ(launches.size(), 1) << name;
        EXPECT_EQ(launches[0].program, original);
        EXPECT_EQ(launches[0].arguments, QStringList{"deltemp"});
        EXPECT_EQ(ownProgramBytes(), "new program bytes");
    }
}

TEST_F(StartupStep, TheCopyWritesOnlyInItsOwnFolder) {
    QTemporaryDir dir;
    const QString own = dir.filePath("app");
    QDir().mkpath(own);
    QDir().mkpath(dir.filePath("other"));
    QFile::link(dir.filePath("other"), own + "/linked");
    const QString copy = own + "/temp0a0.exe";
    writeBytes(copy, "new program bytes");
    // Each names a file outside the copy's folder, or no file at all.
    const QString outside = dir.filePath("velmix");
    const QString elsewhere = dir.filePath("other/velmix");
    const QStringList targets = {outside, elsewhere};
    const QString refused[] = {"../velmix",
                               outside,
                               elsewhere,
                               "linked/velmix",
                               own + "/../velmix",
                               own + "/linked/velmix",
                               "..",
                               ".",
                               own + "/",
                               own + "/.."};
    for (const QString& argument : refused) {
        for (const QString& target : targets)
            writeBytes(target, "keep");
        QList<Launch> launches;
        EXPECT_EQ(runStartupStep(environment(copy, {argument}, launches)), StartupOutcome::Quit)
            << argument.toStdString();
        for (const QString& target : targets)
            EXPECT_EQ(readBytes(target), "keep") << argument.toStdString();
        EXPECT_EQ(QDir(own).entryList(QDir::Files), QStringList{"temp0a0.exe"})
            << argument.toStdString();
        EXPECT_TRUE(launches.isEmpty()) << argument.toStdString();
    }
}

// The whole exchange with real processes: the new image, started as "temp0a0.exe" with the old
// program's name, replaces it and restarts it with "deltemp", and the restarted program deletes
// the copy.
TEST_F(StartupStep, ExchangeBetweenRealProcesses) {
    QTemporaryDir dir;
    const QString helper = binDir() + "/publish_exchange_helper";
    ASSERT_TRUE(QFileInfo::exists(helper));
    const QString program = dir.filePath("program");
    const QString copy = dir.filePath("temp0a0.exe");
    ASSERT_TRUE(QFile::copy(helper, program));
    ASSERT_TRUE(QFile::copy(helper, copy));
    appendAttachment("~~~", copy, "the new version"); // tells the two apart
    const QByteArray newImage = readBytes(copy);
    const QString log = dir.filePath("log.txt");

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELMIX_EXCHANGE_LOG", log);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QDir::tempPath()); // the argument is relative to its own folder
    process.start(copy, {"program"});
    ASSERT_TRUE(process.waitForFinished(10000));

    test::waitFor([&] { return !QFileInfo::exists(copy) && readBytes(log).count('\n') >= 2; },
                  10000);
    // The two programs run side by side, so their lines may come in either order.
    QStringList lines = QString::fromUtf8(readBytes(log)).split('\n', Qt::SkipEmptyParts);
    lines.sort();
    EXPECT_EQ(lines, (QStringList{"program|deltemp|continue", "temp0a0.exe|program|quit"}));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(readBytes(program), newImage);
}
