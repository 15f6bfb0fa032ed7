#include "publish/showmedia.h"

#include "render/picturecontent.h"

#include <algorithm>
#include <cstring>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velmix {

namespace {

// Enough for every picture format and for a sound's header.
constexpr qint64 kHeadBytes = std::max<qint64>(render::kPictureHeadBytes, 64);

bool startsWith(const QByteArray& b, const char* magic, int n, int offset = 0) {
    return b.size() >= offset + n && std::memcmp(b.constData() + offset, magic, size_t(n)) == 0;
}

uint8_t byteAt(const QByteArray& b, int i) {
    return i < b.size() ? uint8_t(b[i]) : 0;
}

// An MPEG audio frame header: the sync bits, then a version, layer, bit rate and sample rate
// that exist (free-format bit rates are not taken).
bool mpegAudioFrame(const QByteArray& b) {
    if (b.size() < 4 || byteAt(b, 0) != 0xFF || (byteAt(b, 1) & 0xE0) != 0xE0)
        return false;
    const int version = (byteAt(b, 1) >> 3) & 3, layer = (byteAt(b, 1) >> 1) & 3;
    const int bitRate = byteAt(b, 2) >> 4, sampleRate = (byteAt(b, 2) >> 2) & 3;
    return version != 1 && layer != 0 && bitRate != 0 && bitRate != 15 && sampleRate != 3;
}

// An ID3v2 tag's header: "ID3", a major version 2 to 4, and a size of four 7-bit bytes.
bool id3Tag(const QByteArray& b) {
    if (!startsWith(b, "ID3", 3) || b.size() < 10 || byteAt(b, 3) < 2 || byteAt(b, 3) > 4)
        return false;
    for (int i = 6; i < 10; ++i)
        if (byteAt(b, i) & 0x80)
            return false;
    return true;
}

// An MPEG-4 file whose brand is audio ("M4A ", "M4B ", or the plain "mp42"/"isom" phones and
// music tools write for AAC).
bool mpeg4Audio(const QByteArray& b) {
    if (!startsWith(b, "ftyp", 4, 4))
        return false;
    for (const char* brand : {"M4A ", "M4B ", "mp42", "isom"})
        if (startsWith(b, brand, 4, 8))
            return true;
    return false;
}

} // namespace

bool isSoundContent(const QByteArray& head) {
    static const char kAsfHeader[] = "\x30\x26\xB2\x75\x8E\x66\xCF\x11"
                                     "\xA6\xD9\x00\xAA\x00\x62\xCE\x6C";
    const bool wave = (startsWith(head, "RIFF", 4) || startsWith(head, "RF64", 4)) &&
                      startsWith(head, "WAVE", 4, 8);
    // Ogg (Vorbis, Opus) and FLAC streams start with their own signatures.
    const bool oggOrFlac = startsWith(head, "OggS", 4) || startsWith(head, "fLaC", 4);
    return wave || oggOrFlac || startsWith(head, kAsfHeader, 16) || id3Tag(head) ||
           mpegAudioFrame(head) || mpeg4Audio(head);
}

bool isShowMedia(QFile& file, MediaKind kind) {
    const QByteArray head = file.peek(kHeadBytes);
    return kind == MediaKind::Picture ? render::isPictureContent(head) : isSoundContent(head);
}

bool isShowMediaFile(const QString& path, MediaKind kind) {
    // Opening a pipe waits for a writer: only plain files are opened.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && isShowMedia(file, kind);
}

QString leftOutWarning(const QString& file, MediaKind kind) {
    return QStringLiteral("Left out \"%1\": its content is not %2")
        .arg(QDir::toNativeSeparators(file), kind == MediaKind::Picture
                                                 ? QStringLiteral("a picture Velmix! shows")
                                                 : QStringLiteral("a sound Velmix! plays"));
}

} // namespace velmix
