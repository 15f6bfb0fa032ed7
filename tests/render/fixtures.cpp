#include "fixtures.h"

#include <Magick++.h>

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QImageWriter>
#include <QPainter>

namespace velmix::test {

QImage twoHalves(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h, kLeft);
    p.fillRect(w / 2, 0, w - w / 2, h, kRight);
    return image;
}

namespace {

QByteArray qtBytes(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (qstrcmp(format, "jpeg") == 0)
        writer.setQuality(95);
    if (!writer.write(image))
        qFatal("cannot write %s fixture: %s", format, qPrintable(writer.errorString()));
    return bytes;
}

QByteArray magickBytes(const QImage& image, const char* format) {
    render::initialisePictureDecoders();
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    Magick::Image m(unsigned(argb.width()), unsigned(argb.height()), "BGRA", Magick::CharPixel,
                    argb.constBits());
    m.magick(format);
    if (qstrcmp(format, "TGA") == 0)
        m.compressType(Magick::RLECompression); // the variant Qt's own reader lacks
    Magick::Blob blob;
    m.write(&blob);
    return QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
}

// Little-endian writer for the metafiles.
struct Le {
    QByteArray b;
    Le& u16(int v) {
        b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
        return *this;
    }
    Le& u32(uint32_t v) {
        u16(int(v & 0xFFFF));
        return u16(int(v >> 16));
    }
};

// One WMF record: size in 16-bit words, function, parameters.
void wmfRecord(Le& out, int function, std::initializer_list<int> params) {
    out.u32(uint32_t(3 + params.size())).u16(function);
    for (int p : params)
        out.u16(p);
}

} // namespace

QByteArray makeWmf(int w, int h, const QByteArray& text) {
    Le body;
    wmfRecord(body, 0x020B, {0, 0});                 // SETWINDOWORG y, x
    wmfRecord(body, 0x020C, {h, w});                 // SETWINDOWEXT y, x
    wmfRecord(body, 0x02FC, {0, 0x00FF, 0x0000, 0}); // CREATEBRUSHINDIRECT solid red
    wmfRecord(body, 0x012D, {0});                    // SELECTOBJECT 0
    wmfRecord(body, 0x041B, {h, w, 0, 0});           // RECTANGLE bottom, right, top, left
    wmfRecord(body, 0x02FC, {0, 0x0000, 0x00FF, 0}); // CREATEBRUSHINDIRECT solid blue
    wmfRecord(body, 0x012D, {1});
    wmfRecord(body, 0x041B, {h, w, 0, w / 2});
    int objects = 2;
    if (!text.isEmpty()) {
        // CREATEFONTINDIRECT: height, width, escapement, orientation, weight, four byte pairs,
        // then the face name padded to 32 bytes.
        QByteArray face("Arial");
        face.resize(32, '\0');
        Le font;
        font.u16(-qMax(8, h / 3)).u16(0).u16(0).u16(0).u16(400).u16(0).u16(0).u16(0).u16(0);
        font.b.append(face);
        body.u32(uint32_t(3 + font.b.size() / 2)).u16(0x02FB);
        body.b.append(font.b);
        wmfRecord(body, 0x012D, {2});
        ++objects;
        QByteArray padded = text;
        if (padded.size() % 2)
            padded.append('\0');
        body.u32(uint32_t(3 + 1 + padded.size() / 2 + 2)).u16(0x0521).u16(int(text.size()));
        body.b.append(padded);
        body.u16(1).u16(1); // y, x
    }
    wmfRecord(body, 0x0000, {}); // EOF
    int maxRecord = 0;           // the largest record in words, as the header must say
    for (qsizetype at = 0; at + 4 <= body.b.size();) {
        const auto* p = reinterpret_cast<const uint8_t*>(body.b.constData() + at);
        const int size = p[0] | p[1] << 8 | p[2] << 16;
        maxRecord = qMax(maxRecord, size);
        at += 2 * qsizetype(size);
    }

    Le header; // placeable header: key, handle, bounds, units per inch, reserved, checksum
    header.u32(0x9AC6CDD7).u16(0).u16(0).u16(0).u16(w).u16(h).u16(96).u32(0);
    uint16_t sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= uint16_t(uint8_t(header.b[i]) | uint8_t(header.b[i + 1]) << 8);
    header.u16(sum);
    const int words = 9 + int(body.b.size() / 2);
    header.u16(1)
        .u16(9)
        .u16(0x0300)
        .u32(uint32_t(words))
        .u16(objects)
        .u32(uint32_t(maxRecord))
        .u16(0);
    return header.b + body.b;
}

QByteArray makeEmf(int w, int h) {
    Le records;
    auto brush = [&](int index, uint32_t colorRef) {
        records.u32(39).u32(24).u32(uint32_t(index)).u32(0).u32(colorRef).u32(0);
        records.u32(37).u32(12).u32(uint32_t(index)); // SELECTOBJECT
    };
    auto rect = [&](int l, int t, int r, int b) {
        records.u32(43).u32(24).u32(uint32_t(l)).u32(uint32_t(t)).u32(uint32_t(r)).u32(uint32_t(b));
    };
    brush(1, 0x0000FF);
    rect(0, 0, w, h);
    brush(2, 0xFF0000);
    rect(w / 2, 0, w, h);
    records.u32(14).u32(20).u32(0).u32(16).u32(20); // EOF
    const int headerSize = 108;
    const uint32_t total = uint32_t(headerSize + records.b.size());
    Le header;
    header.u32(1).u32(headerSize);
    header.u32(0).u32(0).u32(uint32_t(w - 1)).u32(uint32_t(h - 1)); // bounds, device pixels
    header.u32(0).u32(0).u32(uint32_t(w * 2540 / 96)).u32(uint32_t(h * 2540 / 96)); // frame
    header.u32(0x464D4520).u32(0x10000).u32(total).u32(1 + 9).u16(3).u16(0);
    header.u32(0).u32(0).u32(0);                 // description, palette
    header.u32(1024).u32(768).u32(271).u32(203); // device size in pixels and millimetres
    header.u32(0).u32(0).u32(0);                 // pixel format, OpenGL
    header.u32(270933).u32(203200);              // micrometres
    return header.b + records.b;
}

QByteArray jpegWithOrientation(const QImage& image, int orientation) {
    const QByteArray jpeg = qtBytes(image, "jpeg");
    Le tiff; // "II", 42, first IFD at 8; one entry: Orientation (0x0112), SHORT, 1, value
    tiff.b.append("II");
    tiff.u16(42).u32(8).u16(1).u16(0x0112).u16(3).u32(1).u16(orientation).u16(0).u32(0);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff.b;
    QByteArray app1("\xFF\xE1", 2);
    app1.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF));
    return jpeg.left(2) + app1 + payload + jpeg.mid(2);
}

// Qt writes icons only; a cursor is the same directory with type 2 and a hot spot where an
// icon keeps its planes and bit count.
QByteArray cursorFrom(QByteArray ico) {
    ico[2] = 2;
    ico[10] = 1; // hot spot x
    ico[11] = 0;
    ico[12] = 1; // hot spot y
    ico[13] = 0;
    return ico;
}

std::vector<Fixture> makeFixtures() {
    using F = render::PictureFormat;
    const QImage img = twoHalves();
    const QByteArray jpeg = qtBytes(img, "jpeg");
    const QByteArray tiff = qtBytes(img, "tiff");
    // WBMP holds one bit per pixel: black and white halves.
    QImage mono(kFixtureW, kFixtureH, QImage::Format_RGB32);
    mono.fill(Qt::white);
    QPainter(&mono).fillRect(0, 0, kFixtureW / 2, kFixtureH, Qt::black);
    return {
        {F::Jpeg, "fixture.jpg", jpeg},
        {F::Jpeg, "fixture.jpeg", jpeg},
        {F::Jpeg, "fixture.jpe", jpeg},
        {F::Png, "fixture.png", qtBytes(img, "png")},
        {F::Gif, "fixture.gif", magickBytes(img, "GIF")},
        {F::Bmp, "fixture.bmp", qtBytes(img, "bmp")},
        {F::Tiff, "fixture.tiff", tiff},
        {F::Tiff, "fixture.tif", tiff},
        {F::Ico, "fixture.ico", qtBytes(img, "ico")},
        {F::Cur, "fixture.cur", cursorFrom(qtBytes(img, "ico"))},
        {F::Wbmp, "fixture.wbmp", qtBytes(mono, "wbmp"), QColor(Qt::black), QColor(Qt::white)},
        {F::Tga, "fixture.tga", magickBytes(img, "TGA")},
        {F::Pcx, "fixture.pcx", magickBytes(img, "PCX")},
        {F::Dcx, "fixture.dcx", magickBytes(img, "DCX")},
        {F::Wmf, "fixture.wmf", makeWmf(kFixtureW * 4, kFixtureH * 4)},
        {F::Emf, "fixture.emf", makeEmf(kFixtureW * 4, kFixtureH * 4)},
    };
}

QString writeFile(const QString& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir + "/" + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace velmix::test
