// The launcher at the head of a self-contained show program, run for real: it unpacks the
// runtime into the cache once, checks it before every start, and runs the bundled player
// through the bundled loader.
#include "runtimefixture.h"

#include "publish/runtime/fileio.h"
#include "publish/runtime/payload.h"
#include "publish/runtime/playerstart.h"
#include "publish/runtime/runtimecache.h"
#include "publish/runtime/runtimetree.h"

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <spawn.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

using velmix::test::ProgramRun;
using velmix::test::RuntimeFixture;

namespace {

// Whether the cached tree matches the show program's payload, as the launcher checks it.
std::string treeDamage(const RuntimeFixture& fixture, QString tree = {}) {
    using namespace velmix::runtime;
    UniqueFd show(::open(fixture.show().toUtf8(), O_RDONLY));
    const Payload payload = readAppendedPayload(show.get());
    UniqueFd root(
        ::open((tree.isEmpty() ? fixture.cachedTree() : tree).toUtf8(), O_RDONLY | O_DIRECTORY));
    return root.valid() ? verifyTree(root.get(), payload.entries) : "no tree";
}

// The player ran from the cache with the show program's own name and arguments.
void expectPlayerRan(const RuntimeFixture& fixture, const ProgramRun& run,
                     const QStringList& args) {
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    QStringList expected = {"arg " + fixture.show()};
    for (const QString& a : args)
        expected << "arg " + a;
    const QStringList lines = QString::fromUtf8(run.out).split('\n');
    EXPECT_EQ(lines.mid(0, expected.size()), expected);
    EXPECT_EQ(velmix::test::printedVariable(run.out, "VELMIX_SHOW_PROGRAM"), fixture.show());
    const QString tree = fixture.cachedTree();
    EXPECT_EQ(velmix::test::printedVariable(run.out, "FAKE_FONTS"), tree + "/share/fonts");
    EXPECT_EQ(velmix::test::printedVariable(run.out, "FAKE_REGISTRY"),
              fixture.cache() + "/registry-" + tree);
    EXPECT_EQ(velmix::test::printedVariable(run.out, "HOME"),
              fixture.environment().value("HOME")); // the rest passes through
    // The player holds its tree, so no other start removes it as unused.
    EXPECT_TRUE(run.out.contains(("\nfd " + tree + "\n").toUtf8())) << run.out.toStdString();
}

bool isRoot() {
    return ::geteuid() == 0;
}

bool mountTmpfs(const QString& where, const QString& options) {
    return QProcess::execute("mount", {"-t", "tmpfs", "-o", options, "tmpfs", where}) == 0;
}

// Sets a file's or folder's modification time `days` days back.
void age(const QString& path, int days) {
    const time_t then = std::time(nullptr) - days * 24 * 3600;
    const timeval times[2] = {{then, 0}, {then, 0}};
    ASSERT_EQ(::utimes(path.toUtf8(), times), 0) << path.toStdString();
}

// A tree of another player, as an earlier start left it.
void plantTree(const QString& cache, const QString& name, int daysUnused, bool withLock = true) {
    QDir().mkpath(cache + "/" + name + "/lib/gstreamer");
    QFile(cache + "/" + name + "/lib/gstreamer").setPermissions(QFile::ReadOwner);
    if (withLock)
        QFile(cache + "/" + name + ".lock").open(QIODevice::WriteOnly);
    age(cache + "/" + name, daysUnused);
}

struct Unmount {
    QString where;
    ~Unmount() { QProcess::execute("umount", {where}); }
};

// The names created in a folder from now on, as inotify reports them.
class CreatedNames {
public:
    explicit CreatedNames(const QString& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        ::inotify_add_watch(fd_.get(), folder.toUtf8(), IN_CREATE | IN_MOVED_TO);
    }
    QStringList take() const {
        QStringList names;
        alignas(inotify_event) char buffer[1 << 16];
        for (ssize_t n; (n = ::read(fd_.get(), buffer, sizeof buffer)) > 0;) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->len > 0)
                    names << QString::fromUtf8(e->name);
                p += sizeof(inotify_event) + e->len;
            }
        }
        return names;
    }

private:
    velmix::runtime::UniqueFd fd_;
};

} // namespace

TEST(Launcher, UnpacksOnceThenRunsFromTheCache) {
    RuntimeFixture fixture;
    fixture.makeShow();
    const QStringList args = {"--flag", "two words", ""};
    const ProgramRun first = fixture.start(args);
    expectPlayerRan(fixture, first, args);
    EXPECT_TRUE(first.err.isEmpty()) << first.err.toStdString();

    struct stat cacheInfo, before, after;
    ASSERT_EQ(::stat(fixture.cache().toUtf8(), &cacheInfo), 0);
    EXPECT_EQ(cacheInfo.st_mode & 0777, 0700u);
    EXPECT_EQ(fixture.cacheEntries(), QStringList{QFileInfo(fixture.cachedTree()).fileName()});
    ASSERT_EQ(::stat((fixture.cachedTree() + "/bin/standalone").toUtf8(), &before), 0);

    // A second start uses the same tree, and clears what an interrupted unpack left behind.
    const QString leftover = fixture.cachedTree() + ".tmp-4242";
    QDir().mkpath(leftover + "/lib");
    QFile::setPermissions(leftover + "/lib", QFile::ReadOwner);
    const ProgramRun second = fixture.start(args);
    expectPlayerRan(fixture, second, args);
    ASSERT_EQ(::stat((fixture.cachedTree() + "/bin/standalone").toUtf8(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    EXPECT_EQ(fixture.cacheEntries(), QStringList{QFileInfo(fixture.cachedTree()).fileName()});
}

TEST(Launcher, DamagedCacheIsReplacedNeverRun) {
    struct Case {
        const char* name;
        std::function<void(const QString& tree)> damage;
    } cases[] = {
        {"changed byte",
         [](const QString& tree) {
             QFile f(tree + "/bin/standalone");
             f.open(QIODevice::ReadWrite);
             f.seek(f.size() / 2);
             char c;
             f.getChar(&c);
             f.seek(f.size() / 2);
             f.putChar(char(c ^ 1));
         }},
        {"removed file", [](const QString& tree) { QFile::remove(tree + "/share/doc/notes.txt"); }},
        {"added symlink",
         [](const QString& tree) { QFile::link("/bin/sh", tree + "/lib/libextra.so"); }},
        {"file replaced by a link",
         [](const QString& tree) {
             QFile::remove(tree + "/lib/libc.so.6");
             QFile::link("/lib/x86_64-linux-gnu/libc.so.6", tree + "/lib/libc.so.6");
         }},
        {"changed mode",
         [](const QString& tree) { QFile::setPermissions(tree + "/bin/standalone", {}); }},
        {"changed launch.env",
         [](const QString& tree) {
             QFile f(tree + "/launch.env");
             f.open(QIODevice::Append);
             f.write("LD_PRELOAD=/tmp/evil.so\n");
         }},
        {"tree replaced by a file",
         [](const QString& tree) {
             QDir(tree).removeRecursively();
             QFile f(tree);
             f.open(QIODevice::WriteOnly);
         }},
    };
    RuntimeFixture fixture;
    fixture.makeShow();
    ASSERT_EQ(fixture.start().status, 0);
    for (const Case& c : cases) {
        const QString tree = fixture.cachedTree().isEmpty()
                                 ? fixture.cache() + "/" + fixture.cacheEntries().value(0)
                                 : fixture.cachedTree();
        c.damage(tree);
        const ProgramRun run = fixture.start({c.name});
        expectPlayerRan(fixture, run, {c.name});
        EXPECT_TRUE(run.err.contains("damaged")) << c.name << ": " << run.err.toStdString();
        EXPECT_EQ(treeDamage(fixture), "") << c.name;
        EXPECT_EQ(fixture.cacheEntries().size(), 1) << c.name;
    }
}

TEST(Launcher, DamagedPayloadGivesOneClearLine) {
    RuntimeFixture fixture;
    fixture.makeShow();
    const QByteArray good = velmix::test::readBytes(fixture.show());
    const qsizetype launcherSize = QFileInfo(velmix::test::binDir() + "/velmix-launcher").size();
    const qsizetype packSize = QFileInfo(fixture.pack()).size();
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"no payload", good.left(launcherSize), "carries no runtime"},
        {"cut in the data", good.left(launcherSize + packSize / 2), "damaged"},
        {"changed magic", QByteArray(good).replace(launcherSize, 1, "X"), "carries no runtime"},
        {"changed manifest", QByteArray(good).replace(launcherSize + 100, 1, "\xff"), "damaged"},
        {"changed data", QByteArray(good).replace(launcherSize + packSize * 3 / 4, 2, "\xff\xfe"),
         "damaged"},
        {"huge manifest size",
         QByteArray(good).replace(launcherSize + 16, 8, QByteArray("\xff\xff\xff\x7f\0\0\0\0", 8)),
         "damaged"},
    };
    for (const Case& c : cases) {
        velmix::test::writeBytes(fixture.show(), c.bytes);
        const ProgramRun run = fixture.start();
        EXPECT_NE(run.status, 0) << c.name;
        EXPECT_TRUE(run.out.isEmpty()) << c.name;
        const QString err = QString::fromUtf8(run.err);
        EXPECT_EQ(err.count('\n'), 1) << c.name << ": " << err.toStdString();
        EXPECT_TRUE(err.startsWith("My Show: ")) << c.name << ": " << err.toStdString();
        EXPECT_TRUE(err.contains(c.message)) << c.name << ": " << err.toStdString();
        EXPECT_EQ(fixture.cacheEntries(), QStringList()) << c.name;
    }
}

TEST(Launcher, TwoShowsStartedAtOnceShareOneTree) {
    RuntimeFixture fixture;
    fixture.makeShow();
    QProcess a, b;
    for (QProcess* p : {&a, &b}) {
        p->setProcessEnvironment(fixture.environment());
        p->start(fixture.show(), {});
    }
    for (QProcess* p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(20000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        EXPECT_TRUE(p->readAllStandardOutput().contains("env VELMIX_SHOW_PROGRAM="));
    }
    EXPECT_EQ(fixture.cacheEntries().size(), 1) << fixture.cacheEntries().join(' ').toStdString();
    EXPECT_EQ(treeDamage(fixture), "");
}

TEST(Launcher, UnusableCacheFolderGivesOneClearLine) {
    struct Case {
        const char* name;
        std::function<bool(const RuntimeFixture&)> spoil; // false: cannot be made here
        const char* message;
    } cases[] = {
        {"writable by others",
         [](const RuntimeFixture& f) {
             QDir().mkpath(f.cache());
             return ::chmod(f.cache().toUtf8(), 0777) == 0;
         },
         "other users may write to it"},
        {"another user's",
         [](const RuntimeFixture& f) {
             QDir().mkpath(f.cache());
             return isRoot() && ::chown(f.cache().toUtf8(), 65534, 65534) == 0;
         },
         "belongs to another user"},
        {"a link", [](const RuntimeFixture& f) { return QFile::link(f.path("tree"), f.cache()); },
         "not a folder"},
        {"read-only",
         [](const RuntimeFixture& f) {
             if (isRoot())
                 return mountTmpfs(f.path("cache"), "ro,size=64k");
             return ::chmod(f.path("cache").toUtf8(), 0500) == 0;
         },
         "cannot create the cache folder"},
    };
    for (const Case& c : cases) {
        RuntimeFixture fixture;
        fixture.makeShow();
        if (!c.spoil(fixture)) {
            std::printf("skipped \"%s\": it cannot be set up by this user\n", c.name);
            continue;
        }
        Unmount unmount{fixture.path("cache")};
        const ProgramRun run = fixture.start();
        EXPECT_NE(run.status, 0) << c.name;
        EXPECT_TRUE(run.out.isEmpty()) << c.name;
        const QString err = QString::fromUtf8(run.err);
        EXPECT_EQ(err.count('\n'), 1) << c.name << ": " << err.toStdString();
        EXPECT_TRUE(err.contains(c.message)) << c.name << ": " << err.toStdString();
    }
}

TEST(Launcher, CacheFolderIsRefusedWhereAnotherUserCouldSwapIt) {
    struct Case {
        const char* name;
        // Makes the place and returns XDG_CACHE_HOME, or nothing when it cannot be made here.
        std::function<QString(const RuntimeFixture&)> place;
        const char* message; // nullptr: the show plays
    } cases[] = {
        {"below a folder everyone may write",
         [](const RuntimeFixture& f) {
             QDir().mkpath(f.path("open"));
             ::chmod(f.path("open").toUtf8(), 0777);
             return f.path("open/cache");
         },
         "open above it may be written by other users"},
        {"below a sticky folder everyone may write",
         [](const RuntimeFixture& f) {
             QDir().mkpath(f.path("sticky"));
             ::chmod(f.path("sticky").toUtf8(), 01777);
             return f.path("sticky/cache");
         },
         nullptr},
        {"through a link into a folder everyone may write",
         [](const RuntimeFixture& f) {
             QDir().mkpath(f.path("open/inner"));
             ::chmod(f.path("open").toUtf8(), 0777);
             QFile::link(f.path("open/inner"), f.path("link"));
             return f.path("link/cache");
         },
         "open above it may be written by other users"},
        {"below another user's folder",
         [](const RuntimeFixture& f) {
             QDir().mkpath(f.path("theirs"));
             return isRoot() && ::chown(f.path("theirs").toUtf8(), 65534, 65534) == 0
                        ? f.path("theirs/cache")
                        : QString();
         },
         "theirs above it belongs to another user"},
        {"through another user's link",
         [](const RuntimeFixture& f) {
             QDir().mkpath(f.path("mine"));
             QFile::link(f.path("mine"), f.path("their-link"));
             return isRoot() && ::lchown(f.path("their-link").toUtf8(), 65534, 65534) == 0
                        ? f.path("their-link/cache")
                        : QString();
         },
         "their-link above it is a link of another user"},
        {"a ':' in its path", [](const RuntimeFixture& f) { return f.path("a:b"); },
         "a ':' in its path"},
    };
    for (const Case& c : cases) {
        RuntimeFixture fixture;
        fixture.makeShow();
        const QString place = c.place(fixture);
        if (place.isEmpty()) {
            std::printf("skipped \"%s\": it cannot be set up by this user\n", c.name);
            continue;
        }
        QProcessEnvironment env = fixture.environment();
        env.insert("XDG_CACHE_HOME", place);
        const ProgramRun run = velmix::test::runProgram(fixture.show(), {}, env, 20000);
        const QString err = QString::fromUtf8(run.err);
        if (!c.message) {
            EXPECT_EQ(run.status, 0) << c.name << ": " << err.toStdString();
            EXPECT_TRUE(run.out.startsWith(("arg " + fixture.show()).toUtf8())) << c.name;
            continue;
        }
        EXPECT_NE(run.status, 0) << c.name;
        EXPECT_TRUE(run.out.isEmpty()) << c.name;
        EXPECT_EQ(err.count('\n'), 1) << c.name << ": " << err.toStdString();
        EXPECT_TRUE(err.contains(c.message)) << c.name << ": " << err.toStdString();
        EXPECT_EQ(QDir(place + "/velmix").entryList({"runtime-*"}), QStringList()) << c.name;
    }
}

// What runs is the tree checked and held, even when the cache folder's path leads elsewhere by
// the time the player starts.
TEST(RuntimeCache, ThePlayerStartsFromTheHeldTreeAfterTheFolderIsSwapped) {
    using namespace velmix::runtime;
    RuntimeFixture fixture;
    fixture.makeShow();
    UniqueFd show(::open(fixture.show().toUtf8(), O_RDONLY | O_CLOEXEC));
    const Payload payload = readAppendedPayload(show.get());
    const std::string cache = fixture.cache().toStdString();
    const UniqueFd cacheFd = openCacheFolder(cache);
    const PreparedTree tree = prepareTree(payload, cacheFd.get(), cache);

    // Another tree of the same name, whose player is a different program, swapped in.
    const QString swapped = fixture.path("swapped/velmix");
    const QString fake = swapped + "/" + QString::fromStdString(treeName(payload.header.digest));
    QDir().mkpath(swapped);
    ASSERT_EQ(QProcess::execute("cp", {"-a", fixture.tree(), fake}), 0);
    QFile::remove(fake + "/bin/standalone");
    ASSERT_TRUE(QFile::copy("/usr/bin/env", fake + "/bin/standalone"));
    ASSERT_TRUE(QFile::rename(fixture.cache(), fixture.cache() + ".held"));
    ASSERT_TRUE(QFile::link(swapped, fixture.cache()));

    LaunchInputs in;
    in.cache = cache;
    in.showProgram = fixture.show().toStdString();
    in.arguments = {"held"};
    for (const QString& e : fixture.environment().toStringList())
        in.environment.push_back(e.toStdString());
    const LaunchCommand command = playerCommand(tree, in);

    std::vector<char*> args = execList(command.arguments), env = execList(command.environment);
    const QByteArray out = fixture.path("out.txt").toUtf8();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT, 0600);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_EQ(status, 0);
    const QStringList lines = QString::fromUtf8(velmix::test::readBytes(out)).split('\n');
    EXPECT_EQ(lines.mid(0, 2), (QStringList{"arg " + fixture.show(), "arg held"}))
        << lines.join('\n').toStdString();
}

TEST(Launcher, ADamagedTreeAShowPlaysFromIsRepairedBesideIt) {
    RuntimeFixture fixture;
    fixture.makeShow();
    ASSERT_EQ(fixture.start().status, 0);
    const QString tree = fixture.cachedTree();
    const QString name = QFileInfo(tree).fileName();
    // A show playing from the tree: its lock and a library it has open.
    using velmix::runtime::UniqueFd;
    UniqueFd playing(::open(tree.toUtf8(), O_RDONLY | O_DIRECTORY));
    ASSERT_EQ(::flock(playing.get(), LOCK_SH), 0);
    UniqueFd library(::open((tree + "/lib/libc.so.6").toUtf8(), O_RDONLY));
    QFile notes(tree + "/share/doc/notes.txt");
    ASSERT_TRUE(notes.open(QIODevice::Append));
    notes.write("changed\n");
    notes.close();

    const ProgramRun run = fixture.start({"repaired"});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("damaged")) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("arg repaired\n"));
    EXPECT_EQ(treeDamage(fixture, tree), "");
    struct stat held;
    ASSERT_EQ(::fstat(library.get(), &held), 0);
    EXPECT_EQ(held.st_nlink, 1u); // still in a tree, not deleted under the show
    EXPECT_EQ(fixture.cacheEntries().size(), 2) << fixture.cacheEntries().join(' ').toStdString();

    // Once that show has ended, the next start removes the damaged tree.
    playing = UniqueFd();
    library = UniqueFd();
    ASSERT_EQ(fixture.start().status, 0);
    EXPECT_EQ(fixture.cacheEntries(), QStringList{name});
    EXPECT_EQ(treeDamage(fixture), "");
}

// A disk full of runtimes: those no show plays from make room; when that is not enough, nothing
// is written at all.
TEST(Launcher, AFullDiskIsFreedOfRuntimesNoShowUses) {
    if (!isRoot())
        GTEST_SKIP() << "mounting a small filesystem needs root";
    struct Case {
        const char* name;
        bool otherInUse;
    } cases[] = {{"another runtime unused for a day", false},
                 {"another runtime a show plays from", true}};
    const QString other = "runtime-00000000000000000000000000000001";
    for (const Case& c : cases) {
        RuntimeFixture fixture;
        fixture.makeShow();
        // Room for this runtime (2.5 MB) or the other one, not both.
        ASSERT_TRUE(mountTmpfs(fixture.path("cache"), "size=4m,mode=0700"));
        Unmount unmount{fixture.path("cache")};
        plantTree(fixture.cache(), other, 1);
        velmix::test::writeBytes(fixture.cache() + "/" + other + "/filler",
                                 QByteArray(2 << 20, 'x'));
        using velmix::runtime::UniqueFd;
        UniqueFd playing(::open((fixture.cache() + "/" + other).toUtf8(), O_RDONLY | O_DIRECTORY));
        if (c.otherInUse) {
            ASSERT_EQ(::flock(playing.get(), LOCK_SH), 0);
        }
        const CreatedNames created(fixture.cache());

        const ProgramRun run = fixture.start();
        const QString err = QString::fromUtf8(run.err);
        if (!c.otherInUse) {
            EXPECT_EQ(run.status, 0) << c.name << ": " << err.toStdString();
            EXPECT_EQ(treeDamage(fixture), "") << c.name;
            EXPECT_FALSE(QFile::exists(fixture.cache() + "/" + other)) << c.name;
            continue;
        }
        EXPECT_NE(run.status, 0) << c.name;
        EXPECT_EQ(err.count('\n'), 1) << c.name << ": " << err.toStdString();
        EXPECT_TRUE(err.contains("not enough disk space")) << c.name << ": " << err.toStdString();
        EXPECT_TRUE(QFile::exists(fixture.cache() + "/" + other + "/filler")) << c.name;
        const QStringList writes = created.take().filter(".tmp-");
        EXPECT_EQ(writes, QStringList()) << c.name;
    }
}

TEST(Launcher, FullDiskGivesOneClearLineAndLeavesNothingHalfUnpacked) {
    if (!isRoot())
        GTEST_SKIP() << "mounting a small filesystem needs root";
    RuntimeFixture fixture;
    fixture.makeShow();
    // Room for the folders and part of the files only.
    ASSERT_TRUE(mountTmpfs(fixture.path("cache"), "size=1m,mode=0700"));
    Unmount unmount{fixture.path("cache")};
    const ProgramRun run = fixture.start();
    EXPECT_NE(run.status, 0);
    const QString err = QString::fromUtf8(run.err);
    EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
    EXPECT_TRUE(err.contains("not enough disk space")) << err.toStdString();
    EXPECT_EQ(fixture.cacheEntries(), QStringList());
}

TEST(Launcher, RuntimesNoShowUsedForAMonthAreRemoved) {
    RuntimeFixture fixture;
    fixture.makeShow();
    const QString cache = fixture.cache();
    const QString unused = "runtime-00000000000000000000000000000001";
    const QString recent = "runtime-00000000000000000000000000000002";
    plantTree(cache, unused, 40);
    plantTree(cache, recent, 5);
    const ProgramRun run = fixture.start();
    ASSERT_EQ(run.status, 0);
    const QString current = QFileInfo(velmix::test::printedVariable(run.out, "FAKE_FONTS"))
                                .dir()
                                .path()
                                .section('/', -2, -2);
    EXPECT_EQ(fixture.cacheEntries().join(' ').toStdString(),
              QStringList({recent, current}).join(' ').toStdString());
    EXPECT_FALSE(QFile::exists(cache + "/" + unused + ".lock"));

    // The tree in use is marked as used by every start, so it never ages while shows use it.
    age(cache + "/" + current, 40);
    ASSERT_EQ(fixture.start().status, 0);
    EXPECT_LT(std::time(nullptr) -
                  QFileInfo(cache + "/" + current).lastModified().toSecsSinceEpoch(),
              60);
}

TEST(RuntimeCache, UnusedTreesGoButNotOnesInUseOrBeingPrepared) {
    using velmix::runtime::removeUnusedTrees;
    QTemporaryDir dir;
    const QString cache = dir.path();
    const auto name = [](char last) { return QString("runtime-%1").arg(QString(31, '0') + last); };
    const QString current = name('0'), unused = name('1'), playing = name('2'),
                  preparing = name('3'), recent = name('4'), halfRemoved = name('5');
    for (const QString& tree : {current, unused, playing, preparing})
        plantTree(cache, tree, 40);
    plantTree(cache, recent, 29);
    // What a removal cut short leaves: the renamed tree and the lock.
    plantTree(cache, halfRemoved + ".tmp-removed", 40, false);
    QFile(cache + "/" + halfRemoved + ".lock").open(QIODevice::WriteOnly);
    // Not runtime trees: kept whatever their age.
    for (const char* other : {"fontconfig", "runtime-notahexname", "runtime-00ff"}) {
        QDir().mkpath(cache + "/" + other);
        age(cache + "/" + other, 400);
    }

    using velmix::runtime::UniqueFd;
    UniqueFd playingTree(::open((cache + "/" + playing).toUtf8(), O_RDONLY | O_DIRECTORY));
    ASSERT_EQ(::flock(playingTree.get(), LOCK_SH), 0);
    UniqueFd preparingLock(::open((cache + "/" + preparing + ".lock").toUtf8(), O_RDWR));
    ASSERT_EQ(::flock(preparingLock.get(), LOCK_EX), 0);

    const UniqueFd cacheFd(::open(cache.toUtf8(), O_RDONLY | O_DIRECTORY));
    std::vector<std::string> removed = removeUnusedTrees(cacheFd.get(), cache.toStdString(),
                                                         current.toStdString(), std::time(nullptr));
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::string>{unused.toStdString(), halfRemoved.toStdString()}));
    const QStringList left =
        QDir(cache).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left.join(' ').toStdString(),
              QStringList({"fontconfig", current, current + ".lock", playing, playing + ".lock",
                           preparing, preparing + ".lock", recent, recent + ".lock", "runtime-00ff",
                           "runtime-notahexname"})
                  .join(' ')
                  .toStdString());

    // Once the show ends and the start is done, they go too.
    playingTree = UniqueFd();
    preparingLock = UniqueFd();
    removed = removeUnusedTrees(cacheFd.get(), cache.toStdString(), current.toStdString(),
                                std::time(nullptr));
    EXPECT_EQ(removed.size(), 2u);
    EXPECT_FALSE(QFile::exists(cache + "/" + playing));
    EXPECT_FALSE(QFile::exists(cache + "/" + preparing + ".lock"));
}
