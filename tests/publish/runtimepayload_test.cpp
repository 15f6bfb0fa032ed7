// The runtime payload's format: confined paths and links, manifests a reader refuses, packing
// that gives the same bytes for the same tree, and where the payload begins.
#include "runtimefixture.h"

#include "publish/runtime/elfimage.h"
#include "publish/runtime/fileio.h"
#include "publish/runtime/payload.h"
#include "publish/runtime/payloadformat.h"
#include "publish/runtime/runtimepacker.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmix::runtime;
using velmix::test::RuntimeFixture;

TEST(RuntimePayload, PathsAndLinksStayInsideTheTree) {
    struct Case {
        const char* path;
        bool confined;
    } paths[] = {{"bin/standalone", true},
                 {"a", true},
                 {"", false},
                 {"/etc/passwd", false},
                 {"../x", false},
                 {"a/../b", false},
                 {"a//b", false},
                 {"a/./b", false},
                 {"a/", false},
                 {"..", false}};
    for (const Case& c : paths)
        EXPECT_EQ(isConfinedPath(c.path), c.confined) << c.path;

    struct Link {
        const char* link;
        const char* target;
        bool confined;
    } links[] = {
        {"lib/libc.so", "libc.so.6", true},
        {"share/doc/libc", "../../lib/libc.so.6", true},
        {"lib/up", "..", true},
        {"lib/libc.so", "/lib/x86_64-linux-gnu/libc.so.6", false},
        {"lib/libc.so", "../../etc/passwd", false},
        {"top", "..", false},
        {"lib/a", "x/../../..", false}, // ".." after a name could pass through another link
        {"lib/a", "./b", false},
        {"lib/a", "", false},
    };
    for (const Link& l : links)
        EXPECT_EQ(isConfinedLink(l.link, l.target), l.confined) << l.link << " -> " << l.target;
}

TEST(RuntimePayload, ManifestReaderRefusesWhatCouldEscapeOrOverrun) {
    const auto entry = [](EntryKind kind, std::uint16_t mode, const char* path,
                          const char* target = "", std::uint64_t size = 0) {
        Entry e;
        e.kind = kind;
        e.mode = mode;
        e.path = path;
        e.target = target;
        e.size = size;
        return e;
    };
    const auto dir = [&](const char* path) { return entry(EntryKind::Directory, 0755, path); };
    const auto file = [&](const char* path, std::uint64_t size) {
        return entry(EntryKind::File, 0644, path, "", size);
    };
    const auto link = [&](const char* path, const char* target) {
        return entry(EntryKind::Symlink, 0777, path, target);
    };
    const std::vector<Entry> good = {dir("lib"), file("lib/a", 3), link("lib/b", "a")};
    EXPECT_EQ(decodeManifest(encodeManifest(good), 3, 3).size(), 3u);

    struct Case {
        const char* name;
        std::vector<Entry> entries;
        std::uint64_t dataSize;
    } cases[] = {
        {"parent path", {file("../a", 1)}, 1},
        {"absolute path", {file("/tmp/a", 1)}, 1},
        {"file before its folder", {file("lib/a", 1), dir("lib")}, 1},
        {"link outside", {link("a", "/etc/passwd")}, 0},
        {"listed twice", {file("a", 1), file("a", 0)}, 1},
        {"file inside a link", {link("l", "x"), file("l/a", 1)}, 1},
        {"sizes beyond the data", {file("a", 5)}, 3},
        {"sizes short of the data", {file("a", 2)}, 3},
        {"set-user-id mode", {entry(EntryKind::File, 04755, "a", "", 1)}, 1},
    };
    for (const Case& c : cases) {
        const std::string bytes = encodeManifest(c.entries);
        EXPECT_THROW(decodeManifest(bytes, c.entries.size(), c.dataSize), RuntimeError) << c.name;
    }
    // Cut short anywhere, or with bytes left over, or counting more entries than there are.
    const std::string bytes = encodeManifest(good);
    for (std::size_t cut = 0; cut < bytes.size(); cut += 5)
        EXPECT_THROW(decodeManifest(bytes.substr(0, cut), 3, 3), RuntimeError) << cut;
    EXPECT_THROW(decodeManifest(bytes + "x", 3, 3), RuntimeError);
    EXPECT_THROW(decodeManifest(bytes, 4, 3), RuntimeError);
}

TEST(RuntimePayload, SameTreeGivesTheSameBytes) {
    RuntimeFixture fixture;
    const std::string tree = fixture.tree().toStdString();
    const PackResult first = packRuntimeTree(tree, fixture.path("one.pack").toStdString());
    // Times, modes beyond the execute bit and the umask do not reach the payload.
    ::utimensat(AT_FDCWD, fixture.path("tree/share/doc/notes.txt").toUtf8(), nullptr, 0);
    ::chmod(fixture.path("tree/share/doc/notes.txt").toUtf8(), 0600);
    const mode_t mask = ::umask(077);
    const PackResult second = packRuntimeTree(tree, fixture.path("two.pack").toStdString());
    ::umask(mask);
    EXPECT_EQ(first.digest, second.digest);
    EXPECT_EQ(velmix::test::readBytes(fixture.path("one.pack")),
              velmix::test::readBytes(fixture.path("two.pack")));
    EXPECT_EQ(first.entries, 11u);

    // A changed byte changes the digest, so it gets a tree of its own in the cache.
    QFile notes(fixture.path("tree/share/doc/notes.txt"));
    notes.open(QIODevice::ReadWrite);
    notes.write("N");
    notes.close();
    EXPECT_NE(packRuntimeTree(tree, fixture.path("three.pack").toStdString()).digest, first.digest);
}

TEST(RuntimePayload, PackerRefusesWhatItCannotCarry) {
    struct Case {
        const char* name;
        void (*spoil)(const RuntimeFixture&);
    } cases[] = {
        {"absolute link",
         [](const RuntimeFixture& f) { QFile::link("/etc/passwd", f.path("tree/lib/passwd")); }},
        {"link out of the tree",
         [](const RuntimeFixture& f) { QFile::link("../../x", f.path("tree/lib/x")); }},
        {"named pipe",
         [](const RuntimeFixture& f) { ::mkfifo(f.path("tree/lib/pipe").toUtf8(), 0600); }},
    };
    for (const Case& c : cases) {
        RuntimeFixture fixture;
        c.spoil(fixture);
        try {
            packRuntimeTree(fixture.tree().toStdString(), fixture.pack().toStdString());
            ADD_FAILURE() << c.name << " was packed";
        } catch (const RuntimeError& e) {
            EXPECT_NE(std::string(e.what()).find("cannot pack"), std::string::npos) << e.what();
        }
        EXPECT_FALSE(QFile::exists(fixture.pack())) << c.name;
        EXPECT_FALSE(QFile::exists(fixture.pack() + ".part")) << c.name;
    }
}

// The builder concatenates the launcher file and the payload: that only works if the launcher
// file is exactly its ELF image, with nothing after it.
TEST(RuntimePayload, PayloadStartsWhereTheLaunchersImageEnds) {
    RuntimeFixture fixture;
    fixture.makeShow();
    const QString launcher = velmix::test::binDir() + "/velmix-launcher";
    UniqueFd fd(::open(launcher.toUtf8(), O_RDONLY));
    ASSERT_TRUE(fd.valid());
    const auto size = static_cast<std::uint64_t>(QFileInfo(launcher).size());
    EXPECT_EQ(elfImageEnd(fd.get(), size), size);

    UniqueFd show(::open(fixture.show().toUtf8(), O_RDONLY));
    const Payload payload = readAppendedPayload(show.get());
    EXPECT_EQ(payload.offset, size);
    EXPECT_EQ(payload.entries.size(), 11u);
}
