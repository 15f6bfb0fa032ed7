// Saves and loads a large project (10,000 slides of 25 keys plus 100 blobs of 1 MB) and prints
// each time beside writing and reading the same bytes with one raw call, as ratios.
#include "../benchutils.h"
#include "store/projectstore.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>
#include <vector>

using namespace velmix;
using velmix::bench::medianMs;

namespace {

// There are 10,000 sections of 25 keys, 250,000 values in all. Key % 3 cycles through string,
// integer and bool, which gives 9 strings (keys 0, 3, ..., 24), 8 integers and 8 bools per slide.
void fill(ProjectStore& s) {
    for (int slide = 0; slide < 10000; ++slide) {
        const QByteArray section =
            "C:\\Photos\\Holiday 2026\\IMG_" + QByteArray::number(slide) + ".jpg";
        for (int key = 0; key < 25; ++key) {
            const QByteArray ident = "Key" + QByteArray::number(key);
            switch (key % 3) {
            case 0:
                s.writeString(section, ident,
                              "Caption text for slide " + QByteArray::number(slide));
                break;
            case 1:
                s.writeInteger(section, ident, slide * key);
                break;
            default:
                // The bool keys are 2, 5, 8, ..., so odd keys store true and even keys store
                // false.
                s.writeBool(section, ident, key & 1);
                break;
            }
        }
    }
    // 100 blobs of 1,048,576 bytes each, about 104.9 MB, each filled with a single letter cycling
    // a to z.
    for (int blob = 0; blob < 100; ++blob)
        s.writeBlob("Blobs", QByteArray::number(blob), QByteArray(1 << 20, char('a' + blob % 26)));
}

} // namespace

int main() {
    QTemporaryDir dir;
    ProjectStore store;
    fill(store);
    store.setFileName(dir.filePath("big.vlx"));
    const int rounds = 5;

    // Every round writes the same file name, so each round after the first replaces an existing
    // file.
    const double save = medianMs(rounds, [&] { store.saveToFile(); });
    // This image is taken once and is the payload of every raw reference, so the raw writes and
    // reads move exactly the bytes the store makes.
    const QByteArray image = store.saveToBytes();
    const QString rawPath = dir.filePath("raw.bin");
    const double rawWrite = medianMs(rounds, [&] {
        QFile f(rawPath);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(image);
    });
    // The store's save makes the file durable before it replaces the old one, so the fair raw
    // reference also syncs.
    const double rawWriteSync = medianMs(rounds, [&] {
        QFile f(rawPath);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(image);
        // flush hands QFile's buffered bytes to the descriptor first; without it, fdatasync could
        // miss bytes still held in the buffer.
        f.flush();
        ::fdatasync(f.handle());
    });
    // This loads the file the save rounds left behind and throws the loaded store away.
    const double load = medianMs(rounds, [&] { ProjectStore::fromFile(store.fileName()); });
    const double rawRead = medianMs(rounds, [&] {
        QFile f(rawPath);
        f.open(QIODevice::ReadOnly);
        const QByteArray all = f.readAll();
        // Aborting on a short read keeps a truncated file from passing as a fast read.
        if (all.size() != image.size())
            std::abort();
    });
    // These two in-memory timings have no disk in them, which separates the cost of the format
    // from the cost of file I/O.
    const double toBytes = medianMs(rounds, [&] { store.saveToBytes(); });
    const double parse = medianMs(rounds, [&] {
        ProjectStore t;
        t.loadFromBytes(image);
    });
    std::printf("in memory: image to bytes %.1f ms, bytes to store %.1f ms\n", toBytes, parse);
    std::printf("project image: %.1f MB, %zu rows\n", image.size() / 1e6,
                store.table().rows.size());
    std::printf("save %8.1f ms   raw write %8.1f ms   ratio %.2f  (goal <= 2)\n", save, rawWrite,
                save / rawWrite);
    std::printf("save %8.1f ms   raw write + fdatasync %8.1f ms   ratio %.2f  (goal <= 2)\n", save,
                rawWriteSync, save / rawWriteSync);
    std::printf("load %8.1f ms   raw read  %8.1f ms   ratio %.2f  (goal <= 2)\n", load, rawRead,
                load / rawRead);
    return 0;
}
