#pragma once
// Files for the publishing tests: a folder of its own per test, bytes written and read back.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

namespace velmix::test {

inline void writeBytes(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write test file %s", qPrintable(fileName));
}

inline QByteArray readBytes(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Bytes that look like a program's or a picture's but hold the attachment markers of "~~~"
// (start, end, and a start followed by an image signature) at several places.
inline QByteArray bytesWithMarkers(int size, char seed) {
    QByteArray bytes;
    for (int i = 0; bytes.size() < size; ++i)
        bytes += char(seed + i * 7);
    const QByteArray traps[] = {QByteArray("SO!#~~~\xB6", 8), QByteArray("EO!#~~~"),
                                QByteArray("SO!#~~~\xB6TPF0\x03\xFB\x00\x01", 14)};
    for (int i = 0; i < 3; ++i)
        bytes.replace(qsizetype(size) * (i + 1) / 5, traps[i].size(), traps[i]);
    return bytes.left(size);
}

// Bytes a show takes for a picture (a JPEG's signature) or a sound (an MP3's ID3 tag header), so
// that it carries them, followed by `rest`.
inline QByteArray asPicture(const QByteArray& rest) {
    return QByteArray("\xFF\xD8\xFF\xE0", 4) + rest;
}
inline QByteArray asSound(const QByteArray& rest) {
    return QByteArray("ID3\x03\0\0\0\0\0\0", 10) + rest;
}

// A 64x48 PNG picture of one colour.
inline QByteArray pngPicture(Qt::GlobalColor colour) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

} // namespace velmix::test
