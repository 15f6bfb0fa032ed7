// Prints the digest of every frame of the shared table as the player draws it (through
// TransitionEffect::renderFrame). `--dump DIR` also writes each frame's pixels to DIR;
// `--against DIR` counts, per effect, the pixels that differ from frames dumped earlier, so
// that a change of the pixel code can be measured against the frames drawn before it.
#include "effects/digestline.h"
#include "effects/digestrun.h"
#include "transitions/registry.h"

#include <cstdio>
#include <map>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

using namespace velmix;

namespace {

// Builds the old (second false) or new (second true) picture for one table size. makePicture fills
// a tightly packed buffer, and each row is then copied on its own because QImage rows may be
// padded past width*4 bytes. The format is premultiplied ARGB when the size asks for alpha, and
// RGB32 otherwise.
QImage picture(const digest::Size& size, bool second) {
    QImage image(size.width, size.height,
                 size.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    std::vector<uint32_t> pixels(size_t(size.width) * size_t(size.height));
    digest::makePicture(pixels.data(), size.width, size.height, size.alpha, second);
    for (int y = 0; y < size.height; ++y)
        std::memcpy(image.scanLine(y), pixels.data() + size_t(y) * size_t(size.width),
                    size_t(size.width) * 4);
    return image;
}

// Tallies for one effect under --against, keyed by class name in main. frames and pixels count
// everything compared; the changed counts cover only frames and pixels with at least one differing
// byte.
struct Differences {
    int frames = 0, changedFrames = 0;
    long long pixels = 0, changedPixels = 0;
    int largest = 0; // the largest difference of one channel
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString dumpDir, againstDir;
    // Options are read as pairs, so the loop stops one short of the end and a trailing option with
    // no directory is ignored. If an option is repeated, the later directory wins.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--dump"))
            dumpDir = args[i + 1];
        if (args[i] == QLatin1String("--against"))
            againstDir = args[i + 1];
    }
    if (!dumpDir.isEmpty())
        QDir().mkpath(dumpDir);
    // A std::map, so the report at the end comes out sorted by effect name.
    std::map<std::string, Differences> differences;
    // Numbers every frame in the order forEachFrame visits them, and so names the raw files. A
    // dump and a later --against only match frame for frame if the table and its order are
    // unchanged.
    int index = 0;
    bool failed = false;
    digest::forEachFrame([&](const digest::Case& c, const digest::Size& size, double progress) {
        const QImage from = picture(size, false), to = picture(size, true);
        std::unique_ptr<TransitionEffect> effect = createTransitionClass(c.className);
        // Values are set by position from 1, so c.values[0] goes to property 1 and
        // c.values[count-1] to property count.
        for (int i = 0; i < c.count; ++i)
            effect->setValue(i + 1, c.values[i]);
        // Only cases with a non-zero seed are seeded and started; the others are drawn without
        // start being called.
        if (c.seed) {
            effect->setSeed(c.seed);
            effect->start();
        }
        QImage out;
        effect->renderFrame(from, to, progress, out);
        char line[200];
        char* end = digest::formatLine(
            line, c, size, progress,
            digest::digestPixels(reinterpret_cast<const uint32_t*>(out.constBits()),
                                 out.bytesPerLine() / 4, out.width(), out.height()));
        std::fwrite(line, 1, size_t(end - line), stdout);
        // Index 7 gives "/00007.raw": five digits, zero-padded.
        const QString name = QStringLiteral("/%1.raw").arg(index++, 5, 10, QLatin1Char('0'));
        QByteArray pixels;
        // Rows are copied without padding, so the bytes hold exactly width*height*4. Both --dump
        // and --against use this layout.
        for (int y = 0; y < out.height(); ++y)
            pixels.append(reinterpret_cast<const char*>(out.constScanLine(y)), out.width() * 4);
        if (!dumpDir.isEmpty()) {
            QFile file(dumpDir + name);
            if (!file.open(QIODevice::WriteOnly) || file.write(pixels) != pixels.size())
                failed = true;
        }
        if (!againstDir.isEmpty()) {
            QFile file(againstDir + name);
            // An earlier frame that is missing or can't be opened reads as empty, and the size
            // check below then catches it.
            const QByteArray old = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            Differences& d = differences[c.className];
            ++d.frames;
            d.pixels += out.width() * out.height();
            // A size mismatch marks the run as failed and ends this frame's comparison.
            if (old.size() != pixels.size()) {
                failed = true;
                return;
            }
            long long changed = 0;
            // Each pixel is four bytes. It counts once if any of its bytes differs, and largest
            // keeps the biggest single-byte difference over all frames of the effect.
            for (qsizetype i = 0; i < pixels.size(); i += 4) {
                bool differs = false;
                for (int k = 0; k < 4; ++k) {
                    const int delta =
                        std::abs(int(uint8_t(pixels[i + k])) - int(uint8_t(old[i + k])));
                    differs |= delta != 0;
                    d.largest = std::max(d.largest, delta);
                }
                changed += differs;
            }
            d.changedPixels += changed;
            d.changedFrames += changed != 0;
        }
    });
    // The moving-picture frames are drawn by the pixel core on every target alike.
    digest::runMotionDigests(
        [](const char* text, int length) { std::fwrite(text, 1, size_t(length), stdout); });
    // The report goes to stderr so that stdout carries digest lines only.
    if (!againstDir.isEmpty()) {
        std::fprintf(stderr, "%-24s %8s %14s %8s\n", "effect", "frames", "pixels", "largest");
        for (const auto& [name, d] : differences)
            std::fprintf(stderr, "%-24s %3d/%-4d %6lld/%-8lld %4d\n", name.c_str(), d.changedFrames,
                         d.frames, d.changedPixels, d.pixels, d.largest);
    }
    // Exits with 1 when a dump file could not be fully written, or an earlier frame was missing or
    // of another size.
    return failed ? 1 : 0;
}
