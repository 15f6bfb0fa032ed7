/*
 * Builds the picture fixtures the render tests decode. Small two-colour pictures are written
 * through Qt's image writers or Magick++, and WMF and EMF metafiles are assembled by hand. Palette
 * and grey PNGs and BMPs are packed bit by bit, and one JPEG carries an EXIF orientation. The
 * little-endian writer Le serves the metafiles, BMPs and EXIF block, while PNG chunks are
 * big-endian with a CRC-32 computed here. Each builder returns the file's bytes, and writeFile
 * puts them on disk or ends the process.
 */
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
    // For odd widths the right half takes the extra column: w = 5 gives 2 columns of kLeft and 3
    // of kRight.
    p.fillRect(w / 2, 0, w - w / 2, h, kRight);
    return image;
}

namespace {

QByteArray qtBytes(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // Only JPEG gets a set quality, 95; the other formats keep the writer's default.
    if (qstrcmp(format, "jpeg") == 0)
        writer.setQuality(95);
    if (!writer.write(image))
        qFatal("cannot write %s fixture: %s", format, qPrintable(writer.errorString()));
    return bytes;
}

QByteArray magickBytes(const QImage& image, const char* format) {
    // Called before the first Magick::Image is built here.
    render::initialisePictureDecoders();
    // ARGB32 pixels are 32-bit words 0xAARRGGBB, which lie in memory as B, G, R, A on a
    // little-endian host, matching the "BGRA" map; at four bytes a pixel, rows carry no padding.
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
        // Low byte first; only the low 16 bits of v are kept, so -1 writes FF FF.
        b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
        return *this;
    }
    Le& u32(uint32_t v) {
        // Low half first, so the four bytes come out in little-endian order.
        u16(int(v & 0xFFFF));
        return u16(int(v >> 16));
    }
};

// One WMF record: size in 16-bit words, function, parameters.
void wmfRecord(Le& out, int function, std::initializer_list<int> params) {
    // The size counts the two words of the size itself and the function word: a record with two
    // parameters is 5 words, 10 bytes.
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
    // Two brushes so far; each created object raises the count the header reports.
    int objects = 2;
    if (!text.isEmpty()) {
        // CREATEFONTINDIRECT: height, width, escapement, orientation, weight, four byte pairs,
        // then the face name padded to 32 bytes.
        QByteArray face("Arial");
        face.resize(32, '\0');
        Le font;
        // A negative height of h / 3 with a floor of 8: for h = 60 it is -20.
        font.u16(-qMax(8, h / 3)).u16(0).u16(0).u16(0).u16(400).u16(0).u16(0).u16(0).u16(0);
        font.b.append(face);
        // The font fields are 18 bytes and the face 32, so 25 words plus 3 gives 28.
        body.u32(uint32_t(3 + font.b.size() / 2)).u16(0x02FB);
        body.b.append(font.b);
        wmfRecord(body, 0x012D, {2});
        ++objects;
        QByteArray padded = text;
        if (padded.size() % 2)
            padded.append('\0');
        // Words: 3 of header, 1 for the count, the padded text and 2 for the position; 5
        // characters pad to 6, giving 3 + 1 + 3 + 2 = 9.
        body.u32(uint32_t(3 + 1 + padded.size() / 2 + 2)).u16(0x0521).u16(int(text.size()));
        body.b.append(padded);
        body.u16(1).u16(1); // y, x
    }
    wmfRecord(body, 0x0000, {}); // EOF
    int maxRecord = 0;           // the largest record in words, as the header must say
    // Walks the records by their own sizes: each size is read from the three low bytes of its
    // 32-bit field and stepped in words, ending after the 3-word EOF record.
    for (qsizetype at = 0; at + 4 <= body.b.size();) {
        const auto* p = reinterpret_cast<const uint8_t*>(body.b.constData() + at);
        const int size = p[0] | p[1] << 8 | p[2] << 16;
        maxRecord = qMax(maxRecord, size);
        at += 2 * qsizetype(size);
    }

    Le header; // placeable header: key, handle, bounds, units per inch, reserved, checksum
    header.u32(0x9AC6CDD7).u16(0).u16(0).u16(0).u16(w).u16(h).u16(96).u32(0);
    uint16_t sum = 0;
    // XORs the first ten 16-bit words, all 20 bytes written before the checksum itself.
    for (int i = 0; i < 20; i += 2)
        sum ^= uint16_t(uint8_t(header.b[i]) | uint8_t(header.b[i + 1]) << 8);
    header.u16(sum);
    // 9 words of standard header plus the records, in 16-bit words; the placeable header is not
    // counted.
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
        // Each EMF record is a type, a byte size and its fields: this brush record is 24 bytes,
        // the select that follows 12.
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
    // The header fields written below add up to exactly 108 bytes, so the first record starts at
    // offset 108.
    const int headerSize = 108;
    const uint32_t total = uint32_t(headerSize + records.b.size());
    Le header;
    header.u32(1).u32(headerSize);
    header.u32(0).u32(0).u32(uint32_t(w - 1)).u32(uint32_t(h - 1)); // bounds, device pixels
    // The frame is in hundredths of a millimetre at 96 pixels an inch: w = 96 gives 2540.
    header.u32(0).u32(0).u32(uint32_t(w * 2540 / 96)).u32(uint32_t(h * 2540 / 96)); // frame
    header.u32(0x464D4520).u32(0x10000).u32(total).u32(1 + 9).u16(3).u16(0);
    header.u32(0).u32(0).u32(0);                 // description, palette
    header.u32(1024).u32(768).u32(271).u32(203); // device size in pixels and millimetres
    header.u32(0).u32(0).u32(0);                 // pixel format, OpenGL
    header.u32(270933).u32(203200);              // micrometres
    return header.b + records.b;
}

uint32_t pngCrc32(const QByteArray& data) {
    // Bitwise CRC-32 as PNG uses it, reflected with polynomial 0xEDB88320. 0u - (crc & 1u) is all
    // ones only when the low bit is set, so the polynomial is XORed in just then.
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : data) {
        crc ^= uint8_t(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

namespace {

QByteArray be32(uint32_t v) {
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
}

// A picture as palette indices, row by row.
struct Indexed {
    // 61 x 43 pixels, so packed rows end part-way through a byte and most scaled sizes do not
    // divide evenly.
    int w = 61, h = 43;
    std::vector<uint8_t> index;
    QList<QRgb> palette;

    QImage toImage() const {
        QImage image(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y, palette[index[size_t(y * w + x)]]);
        return image;
    }
    // One row with `depth` bits per pixel, the first pixel in the highest bits.
    QByteArray packedRow(int y, int depth) const {
        // Each pixel sits depth bits along the row. At depth 2, pixel 1 starts at bit 2 and is
        // shifted left 8 - 2 - 2 = 4; a 61-pixel row holds 16 bytes.
        QByteArray row((w * depth + 7) / 8, '\0');
        for (int x = 0; x < w; ++x) {
            const int bit = x * depth;
            row[bit / 8] =
                char(uint8_t(row[bit / 8]) | index[size_t(y * w + x)] << (8 - depth - bit % 8));
        }
        return row;
    }
};

// Bands of the palette's colours across the picture, and a disc in the middle that takes each
// band's colour from the other end of the palette.
Indexed bandsAndDisc(const QList<QRgb>& palette) {
    Indexed p;
    p.palette = palette;
    const int n = int(palette.size());
    // At most 8 bands. Callers give at least two colours, since bands - 1 is a divisor below.
    const int bands = qMin(n, 8);
    p.index.resize(size_t(p.w * p.h));
    for (int y = 0; y < p.h; ++y) {
        for (int x = 0; x < p.w; ++x) {
            // Spreads the band number over the whole palette: with 16 colours, x = 60 is band 7
            // and maps to 7 * 15 / 7 = 15, and x = 0 maps to 0.
            int i = (x * bands / p.w) * (n - 1) / (bands - 1);
            const int dx = x - p.w / 2, dy = y - p.h / 2;
            // Points within 12 pixels of the centre, 30, 21, take index n - 1 - i.
            if (dx * dx + dy * dy < 12 * 12)
                i = n - 1 - i;
            p.index[size_t(y * p.w + x)] = uint8_t(i);
        }
    }
    return p;
}

QList<QRgb> colourPalette(int n) {
    QList<QRgb> palette;
    for (int i = 0; i < n; ++i)
        palette << QColor::fromHsv(i * 359 / n, 255, 230 - 100 * (i % 2)).rgb();
    return palette;
}

QList<QRgb> greyPalette(int n) {
    QList<QRgb> palette;
    for (int i = 0; i < n; ++i)
        palette << qRgb(i * 255 / (n - 1), i * 255 / (n - 1), i * 255 / (n - 1));
    return palette;
}

QByteArray pngChunk(const char* type, const QByteArray& data) {
    const QByteArray body = type + data;
    // The length counts only the data, while the checksum covers type and data.
    return be32(uint32_t(data.size())) + body + be32(pngCrc32(body));
}

// A palette (colour type 3) or grey (colour type 0) PNG of `depth` bits per pixel.
QByteArray pngBytes(const Indexed& p, int depth, bool grey) {
    QByteArray header = be32(uint32_t(p.w)) + be32(uint32_t(p.h));
    header += char(depth);
    header += char(grey ? 0 : 3);
    header += QByteArray(3, '\0');
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    png += pngChunk("IHDR", header);
    if (!grey) {
        QByteArray plte;
        for (QRgb c : p.palette)
            plte.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
        png += pngChunk("PLTE", plte);
    }
    QByteArray raw;
    for (int y = 0; y < p.h; ++y)
        raw += '\0' + p.packedRow(y, depth);        // filter type none
    // qCompress puts a 4-byte big-endian length before the zlib stream; mid(4) drops it.
    png += pngChunk("IDAT", qCompress(raw).mid(4)); // a zlib stream behind Qt's length prefix
    return png + pngChunk("IEND", {});
}

// An uncompressed BMP of `depth` (1, 4 or 8) bits per pixel, rows from the bottom up.
QByteArray bmpBytes(const Indexed& p, int depth) {
    // Rows pad to a multiple of 4 bytes: 61 pixels at 4 bits is 244 bits, rounded up to 32 bytes.
    const int rowBytes = (p.w * depth + 31) / 32 * 4;
    const int colours = int(p.palette.size());
    // File header 14, info header 40 and 4 bytes per palette entry: 16 colours put the pixels at
    // 118.
    const uint32_t offset = 14 + 40 + 4 * uint32_t(colours);
    Le bmp;
    bmp.b = "BM";
    bmp.u32(offset + uint32_t(rowBytes * p.h)).u32(0).u32(offset);
    bmp.u32(40).u32(uint32_t(p.w)).u32(uint32_t(p.h)).u16(1).u16(depth).u32(0);
    bmp.u32(uint32_t(rowBytes * p.h)).u32(2835).u32(2835).u32(uint32_t(colours)).u32(0);
    for (QRgb c : p.palette)
        bmp.b.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
    // The last row is written first, since the header's positive height means rows run bottom up.
    for (int y = p.h - 1; y >= 0; --y)
        bmp.b += p.packedRow(y, depth).leftJustified(rowBytes, '\0');
    return bmp.b;
}

} // namespace

std::vector<PixelFormatFixture> makePixelFormatFixtures() {
    std::vector<PixelFormatFixture> fixtures;
    auto add = [&](const char* what, const QString& fileName, const QByteArray& bytes,
                   const Indexed& p) {
        // The reference is the index picture mapped through its palette: what each file must
        // decode to.
        fixtures.push_back({what, fileName, bytes, p.toImage()});
    };
    struct Png {
        const char* what;
        int depth;
        bool grey;
    };
    for (const Png& png : {Png{"1-bit palette PNG", 1, false}, Png{"2-bit palette PNG", 2, false},
                           Png{"4-bit palette PNG", 4, false}, Png{"8-bit palette PNG", 8, false},
                           Png{"1-bit grey PNG", 1, true}, Png{"2-bit grey PNG", 2, true},
                           Png{"4-bit grey PNG", 4, true}, Png{"8-bit grey PNG", 8, true}}) {
        // Every PNG uses its full palette of 1 << depth colours, e.g. 16 at 4 bits.
        const int n = 1 << png.depth;
        const Indexed p = bandsAndDisc(png.grey ? greyPalette(n) : colourPalette(n));
        add(png.what,
            QStringLiteral("%1-bit-%2.png").arg(png.depth).arg(png.grey ? "grey" : "palette"),
            pngBytes(p, png.depth, png.grey), p);
    }
    for (int colours : {2, 16}) {
        const Indexed p = bandsAndDisc(colourPalette(colours));
        add(colours == 2 ? "2-colour GIF" : "16-colour GIF",
            QStringLiteral("%1-colour.gif").arg(colours), magickBytes(p.toImage(), "GIF"), p);
    }
    for (int depth : {1, 4, 8}) {
        const Indexed p = bandsAndDisc(colourPalette(1 << depth));
        add(depth == 1   ? "1-bit BMP"
            : depth == 4 ? "4-bit BMP"
                         : "8-bit BMP",
            QStringLiteral("%1-bit.bmp").arg(depth), bmpBytes(p, depth), p);
    }
    return fixtures;
}

QByteArray jpegWithOrientation(const QImage& image, int orientation) {
    const QByteArray jpeg = qtBytes(image, "jpeg");
    Le tiff; // "II", 42, first IFD at 8; one entry: Orientation (0x0112), SHORT, 1, value
    tiff.b.append("II");
    // One IFD entry of type 3 with count 1, the orientation in the first two bytes of its 4-byte
    // value field, then 0 for no next IFD; the TIFF block is 26 bytes.
    tiff.u16(42).u32(8).u16(1).u16(0x0112).u16(3).u32(1).u16(orientation).u16(0).u32(0);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff.b;
    QByteArray app1("\xFF\xE1", 2);
    // The segment length counts its own two bytes plus the payload: 6 + 26 + 2 = 34.
    app1.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF));
    // The segment goes right after the first two bytes of the JPEG, before everything Qt wrote.
    return jpeg.left(2) + app1 + payload + jpeg.mid(2);
}

// Qt writes icons only; a cursor is the same directory with type 2 and a hot spot where an
// icon keeps its planes and bit count.
QByteArray cursorFrom(QByteArray ico) {
    // ico is a copy, so the caller's icon bytes stay unchanged; byte 2 holds the directory type.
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
    // Each is encoded once and reused under each of its extensions.
    const QByteArray jpeg = qtBytes(img, "jpeg");
    const QByteArray tiff = qtBytes(img, "tiff");
    // WBMP holds one bit per pixel: black and white halves.
    QImage mono(kFixtureW, kFixtureH, QImage::Format_RGB32);
    mono.fill(Qt::white);
    QPainter(&mono).fillRect(0, 0, kFixtureW / 2, kFixtureH, Qt::black);
    // Twenty fixtures; the WBMP one names black and white as its halves' colours, while the rest
    // give only format, name and bytes.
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
        {F::Heif, "fixture.heic", heifBytes(img)},
        {F::Avif, "fixture.avif", heifBytes(img, HeifOptions().asAvif())},
        {F::Jxl, "fixture.jxl", magickPhotoBytes(img, "JXL")},
        {F::Webp, "fixture.webp", magickPhotoBytes(img, "WEBP")},
    };
}

QString writeFile(const QString& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir + "/" + name;
    QFile f(path);
    // A failed open or a short write ends the process through qFatal; on success the full path is
    // returned.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace velmix::test
