// The native side of the web show's moving frames, for the browser test: composes slide SLIDE of
// an exported web show from the layers its files carry, at time fraction T of its motion, with
// the native build of the pixel core, and writes it as a picture.
//   webshow_motion_frame FOLDER SLIDE T OUT.bmp
#include "webshow/movingslide.h"

#include <cstdio>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace velmix;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int fail(const char* why) {
    std::fprintf(stderr, "webshow_motion_frame: %s\n", why);
    return 1;
}

// The view points into the image's pixels, with the stride given in 32-bit words; a null image
// gives a default-constructed view, as for an absent caption.
fx::PixelsView view(const QImage& image) {
    if (image.isNull())
        return {};
    return {reinterpret_cast<const uint32_t*>(image.constBits()), image.bytesPerLine() / 4,
            image.width(), image.height()};
}

// A stacked-alpha layer back into premultiplied pixels.
QImage unstacked(const QImage& stacked) {
    // The stacked image holds colour in its top half and alpha in its bottom half: a 100x80 layer
    // gives a 100x40 picture whose row y takes colour from row y and alpha from row 40+y.
    const QImage in = stacked.convertToFormat(QImage::Format_RGB32);
    QImage out(in.width(), in.height() / 2, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        const uint32_t* colour = reinterpret_cast<const uint32_t*>(in.constScanLine(y));
        const uint32_t* alpha =
            reinterpret_cast<const uint32_t*>(in.constScanLine(out.height() + y));
        uint32_t* o = reinterpret_cast<uint32_t*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            o[x] = (colour[x] & 0xffffffu) | (alpha[x] & 0xffu) << 24;
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 5)
        return fail("usage: FOLDER SLIDE T OUT.bmp");
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // atoi and atof give 0 for text they cannot read, so such arguments select slide 0 at time 0.
    const int slide = std::atoi(argv[2]);
    const double t = std::atof(argv[3]);
    QByteArray settings = readAll(folder.filePath("show.js"));
    // show.js holds one assignment, "name = {...};": the JSON starts after the first '=', and chop
    // removes the ';' that is left after trimming.
    settings = settings.mid(settings.indexOf('=') + 1).trimmed();
    settings.chop(1);
    const QJsonObject show = QJsonDocument::fromJson(settings).object();
    // An out-of-range slide index gives an empty object, which ends in the "no layers" failure
    // below.
    const QJsonObject own = show.value("slides").toArray().at(slide).toObject();
    const QJsonObject layers = own.value("layers").toObject();
    if (layers.isEmpty())
        return fail("the slide carries no layers");

    const QString script = QString::fromLatin1(
        readAll(folder.filePath(QStringLiteral("slides/%1.js").arg(slide, 4, 10, QChar(u'0')))));
    QList<QImage> pictures; // background, picture, caption (null when absent)
    // Each match is either null or a quoted data URL, in script order; capture 2 holds the base64
    // payload.
    const QRegularExpression url(QStringLiteral("(null|\"data:[^;]+;base64,([^\"]+)\")"));
    for (auto it = url.globalMatch(script); it.hasNext();) {
        const auto m = it.next();
        pictures << (m.captured(1) == u"null"
                         ? QImage()
                         : QImage::fromData(QByteArray::fromBase64(m.captured(2).toLatin1())));
    }
    // The script must carry exactly three entries: background, picture and caption.
    if (pictures.size() != 3)
        return fail("the slide's script holds no layers");

    const QImage background = pictures[0].convertToFormat(QImage::Format_RGB32);
    // The background is always taken as opaque; the picture is unstacked only when the slide's
    // settings say it carries alpha.
    const QImage picture = layers.value("pictureAlpha").toBool()
                               ? unstacked(pictures[1])
                               : pictures[1].convertToFormat(QImage::Format_RGB32);
    const QImage caption = pictures[2].isNull() ? QImage() : unstacked(pictures[2]);
    web::MovingGeometry g;
    // Copies at most count integers; entries the array lacks keep their earlier values, which are
    // zero for captionPlace.
    auto numbers = [&](const char* key, int* into, int count) {
        const QJsonArray a = layers.value(key).toArray();
        for (int i = 0; i < count && i < a.size(); ++i)
            into[i] = a[i].toInt();
    };
    numbers("box", g.box, 4);
    numbers("clip", g.clip, 4);
    int captionPlace[4] = {};
    numbers("caption", captionPlace, 4);
    // Only the first two of the caption's four numbers, its position, are passed to the geometry.
    g.captionX = captionPlace[0];
    g.captionY = captionPlace[1];
    g.pictureAlpha = layers.value("pictureAlpha").toBool();
    const QJsonArray motion = own.value("motion").toArray();
    // Up to nine motion values are read, and any missing ones keep their defaults.
    for (int i = 0; i < 9 && i < motion.size(); ++i)
        g.motion[i] = motion[i].toInt();

    web::MovingSlide moving;
    moving.set(view(background), view(picture), view(caption), g);
    // The frame has the background's size; draw writes into it at time t, using the row stride in
    // 32-bit words.
    QImage out(background.size(), QImage::Format_RGB32);
    moving.draw(t, reinterpret_cast<uint32_t*>(out.bits()), out.bytesPerLine() / 4);
    // The exit code is 0 only when the frame was saved; QImage picks the file format from the
    // output name's suffix.
    return out.save(QString::fromLocal8Bit(argv[4])) ? 0 : fail("cannot write the frame");
}
