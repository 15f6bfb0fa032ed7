#include "publish/attachedshow.h"

#include "store/errors.h"
#include "store/itemio.h"
#include "store/mappedfile.h"
#include "store/projectimage.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "store/text.h"

#include <cstring>
#include <QByteArrayView>
#include <QDir>
#include <QFile>

namespace velmix {

namespace {

// A bounded walk over tagged items: every length is checked against what is left before it is
// skipped, so hostile bytes end the walk, never overrun it.
class ItemWalker {
public:
    ItemWalker(const char* data, qint64 size) : data_(data), size_(size) {}

    qint64 position() const { return pos_; }
    int peek() const { return pos_ < size_ ? static_cast<unsigned char>(data_[pos_]) : -1; }

    bool skip(qint64 count) {
        if (count < 0 || count > size_ - pos_)
            return false;
        pos_ += count;
        return true;
    }

    qint64 length(int bytes) {
        if (bytes > size_ - pos_)
            return -1;
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= uint32_t(static_cast<unsigned char>(data_[pos_ + i])) << (8 * i);
        pos_ += bytes;
        return value;
    }

    // One item; a list start or end changes the depth.
    bool item(int& depth) {
        const int tag = peek();
        if (tag < 0)
            return false;
        ++pos_;
        switch (tag) {
        case kTagListEnd:
            --depth;
            return true;
        case kTagListStart:
            ++depth;
            return true;
        case kTagInt8:
            return skip(1);
        case kTagInt16:
            return skip(2);
        case kTagInt32:
            return skip(4);
        case kTagExtended:
            return skip(10);
        case kTagFalse:
        case kTagTrue:
            return true;
        case kTagShortString:
            return skip(length(1));
        case kTagLongString:
            return skip(length(4));
        default:
            return false;
        }
    }

    // A whole list from its start to its matching end.
    bool list() {
        if (peek() != kTagListStart)
            return false;
        int depth = 0;
        do {
            if (!item(depth))
                return false;
        } while (depth > 0);
        return true;
    }

    bool integer(int32_t& value) {
        const int tag = peek();
        const int bytes = tag == kTagInt8 ? 1 : tag == kTagInt16 ? 2 : tag == kTagInt32 ? 4 : 0;
        if (bytes == 0 || !skip(1) || bytes > size_ - pos_)
            return false;
        const auto* p = reinterpret_cast<const unsigned char*>(data_ + pos_);
        value = bytes == 1   ? int32_t(int8_t(p[0]))
                : bytes == 2 ? int32_t(int16_t(uint16_t(p[0] | p[1] << 8)))
                             : int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                       uint32_t(p[3]) << 24);
        pos_ += bytes;
        return true;
    }

private:
    const char* data_;
    qint64 size_;
    qint64 pos_ = 0;
};

[[noreturn]] void noShow(const QString& programFile) {
    throw Error(QStringLiteral("\"%1\" carries no slide show: its show data is missing or damaged")
                    .arg(QDir::toNativeSeparators(programFile))
                    .toStdString());
}

} // namespace

std::optional<qint64> projectImageLength(const char* data, qint64 size) {
    const qint64 signatureSize = qint64(sizeof kImageSignature) - 1;
    if (size < signatureSize || std::memcmp(data, kImageSignature, size_t(signatureSize)) != 0)
        return std::nullopt;
    ItemWalker walker(data + signatureSize, size - signatureSize);
    // Images without a version count as the oldest one, which has no index list.
    int32_t version = 100;
    if (walker.peek() != kTagListStart && !walker.integer(version))
        return std::nullopt;
    const int lists = version >= 200 ? 4 : 3; // columns, [indexes,] type header, rows
    for (int i = 0; i < lists; ++i)
        if (!walker.list())
            return std::nullopt;
    return signatureSize + walker.position();
}

std::optional<ByteRange> findImageAttachment(const char* data, qint64 size,
                                             const QByteArray& name) {
    const QByteArray start = attachmentStartMarker(name);
    const QByteArray end = attachmentEndMarker(name);
    if (size < start.size() + end.size())
        return std::nullopt;
    const qint64 endAt = size - end.size();
    if (std::memcmp(data + endAt, end.constData(), size_t(end.size())) != 0)
        return std::nullopt;
    // The first start marker whose image reaches exactly to the end marker. Earlier candidates
    // (in the program's code) do not hold an image; later ones (inside stored pictures or music)
    // cannot reach the end, since the real image's own row ends follow them.
    const QByteArrayView bytes(data, endAt);
    for (qint64 at = bytes.indexOf(start); at >= 0; at = bytes.indexOf(start, at + 1)) {
        const qint64 from = at + start.size();
        const std::optional<qint64> length = projectImageLength(data + from, endAt - from);
        if (length && from + *length == endAt)
            return ByteRange{from, *length};
    }
    return std::nullopt;
}

bool endsWithShow(const QString& programFile) {
    const QByteArray end = attachmentEndMarker(kShowAttachment);
    QFile file(programFile);
    if (!file.open(QIODevice::ReadOnly) || file.size() < end.size() ||
        !file.seek(file.size() - end.size()))
        return false;
    return file.read(end.size()) == end;
}

std::unique_ptr<ProjectStore> loadAttachedShow(const QString& programFile) {
    // Mapped, and the store keeps the mapping: the pictures and music stay in the file until they
    // are shown or played, so neither the time to start nor the memory grows with the show.
    std::shared_ptr<const MappedFile> file;
    try {
        file = MappedFile::open(programFile);
    } catch (const Error&) {
        QFile plain(programFile);
        if (!plain.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("Cannot open file \"%1\": %2")
                            .arg(QDir::toNativeSeparators(programFile), plain.errorString())
                            .toStdString());
        noShow(programFile); // empty, or nothing that can hold a show
    }
    const std::optional<ByteRange> range = findImageAttachment(file->data(), file->size());
    if (!range)
        noShow(programFile);
    try {
        return ProjectStore::fromMappedImage(file, range->offset, range->size);
    } catch (const Error&) {
        noShow(programFile);
    }
}

QByteArray describeShow(const ProjectStore& store) {
    // Sizes only: the stored bytes stay where they are.
    auto stored = [](qint64 size) {
        return size == 0 ? QByteArray("not stored") : QByteArray::number(size) + " bytes";
    };
    // Texts as a terminal shows them (UTF-8), whatever code page they were written in.
    auto shown = [](const QByteArray& text) { return decodeText(text).toUtf8(); };
    QByteArray text =
        "title: " + shown(schema::read(store, schema::kGlobal, schema::ProjectTitle)) + '\n';
    const QList<QByteArray> slides = schema::read(store, schema::kGlobal, schema::ImageList);
    text += "slides: " + QByteArray::number(slides.size()) + '\n';
    for (const QByteArray& slide : slides)
        text += "slide " + shown(slide) + ": " +
                stored(store.blobSize(slide, schema::ImageData.id)) + '\n';
    const QList<QByteArray> music = schema::read(store, schema::kGlobal, schema::Music);
    text += "music: " + QByteArray::number(music.size()) + '\n';
    for (const QByteArray& track : music)
        text += "music " + shown(track) + ": " +
                stored(store.blobSize(schema::kMusicFiles, track)) + '\n';
    return text;
}

} // namespace velmix
