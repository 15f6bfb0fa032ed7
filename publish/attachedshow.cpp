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

// Bytes the finder reads: in memory, or a mapped file read through the file itself, so finding
// the show faults in none of the mapping's pages (each costs more than reading the few bytes).
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual qint64 size() const = 0;
    // `count` bytes from `pos` (inside the source), in `buffer` or where they are.
    virtual QByteArrayView bytes(qint64 pos, qint64 count, QByteArray& buffer) = 0;
    // The byte at `pos`, -1 past the end or when it cannot be read.
    virtual int byteAt(qint64 pos) = 0;
};

class MemorySource : public ByteSource {
public:
    MemorySource(const char* data, qint64 size) : data_(data), size_(size) {}
    qint64 size() const override { return size_; }
    QByteArrayView bytes(qint64 pos, qint64 count, QByteArray&) override {
        return QByteArrayView(data_ + pos, count);
    }
    int byteAt(qint64 pos) override {
        return pos >= 0 && pos < size_ ? static_cast<unsigned char>(data_[pos]) : -1;
    }

private:
    const char* data_;
    qint64 size_;
};

class FileSource : public ByteSource {
public:
    explicit FileSource(const MappedFile& file) : file_(file) {}
    qint64 size() const override { return file_.size(); }
    QByteArrayView bytes(qint64 pos, qint64 count, QByteArray& buffer) override {
        buffer.resize(count);
        const qint64 got = file_.read(pos, buffer.data(), count);
        return QByteArrayView(buffer.constData(), qMax<qint64>(got, 0));
    }
    int byteAt(qint64 pos) override {
        if (pos < 0 || pos >= file_.size())
            return -1;
        if (pos < windowStart_ || pos >= windowStart_ + window_.size()) {
            window_.resize(4096);
            const qint64 got = file_.read(pos, window_.data(), window_.size());
            window_.resize(qMax<qint64>(got, 0));
            windowStart_ = pos;
            if (window_.isEmpty())
                return -1;
        }
        return static_cast<unsigned char>(window_[pos - windowStart_]);
    }

private:
    const MappedFile& file_;
    QByteArray window_;
    qint64 windowStart_ = 0;
};

// A bounded walk over tagged items: every length is checked against what is left before it is
// skipped, so hostile bytes end the walk, never overrun it.
class ItemWalker {
public:
    ItemWalker(ByteSource& source, qint64 start, qint64 size)
        : source_(source), start_(start), size_(size) {}

    qint64 position() const { return pos_; }
    int peek() const { return pos_ < size_ ? source_.byteAt(start_ + pos_) : -1; }

    bool skip(qint64 count) {
        if (count < 0 || count > size_ - pos_)
            return false;
        pos_ += count;
        return true;
    }

    // A little-endian number of `bytes` bytes; -1 when they are not there.
    qint64 length(int bytes) {
        if (bytes > size_ - pos_)
            return -1;
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            const int b = source_.byteAt(start_ + pos_ + i);
            if (b < 0)
                return -1;
            value |= uint32_t(b) << (8 * i);
        }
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
        if (bytes == 0 || !skip(1))
            return false;
        const qint64 u = length(bytes);
        if (u < 0)
            return false;
        value = bytes == 1 ? int32_t(int8_t(u)) : bytes == 2 ? int32_t(int16_t(u)) : int32_t(u);
        return true;
    }

private:
    ByteSource& source_;
    qint64 start_;
    qint64 size_;
    qint64 pos_ = 0;
};

[[noreturn]] void noShow(const QString& programFile) {
    throw Error(QStringLiteral("\"%1\" carries no slide show: its show data is missing or damaged")
                    .arg(QDir::toNativeSeparators(programFile))
                    .toStdString());
}

std::optional<qint64> imageLength(ByteSource& source, qint64 start, qint64 size) {
    const qint64 signatureSize = qint64(sizeof kImageSignature) - 1;
    QByteArray buffer;
    if (size < signatureSize ||
        source.bytes(start, signatureSize, buffer) != QByteArrayView(kImageSignature))
        return std::nullopt;
    ItemWalker walker(source, start + signatureSize, size - signatureSize);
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

std::optional<ByteRange> findImage(ByteSource& source, const QByteArray& name) {
    const QByteArray start = attachmentStartMarker(name);
    const QByteArray end = attachmentEndMarker(name);
    const qint64 size = source.size();
    if (size < start.size() + end.size())
        return std::nullopt;
    const qint64 endAt = size - end.size();
    QByteArray buffer;
    if (source.bytes(endAt, end.size(), buffer) != QByteArrayView(end))
        return std::nullopt;
    // The first start marker whose image reaches exactly to the end marker. Earlier candidates
    // (in the program's code) do not hold an image; later ones (inside stored pictures or music)
    // cannot reach the end, since the real image's own row ends follow them. Searched a chunk at
    // a time, chunks overlapping by a marker's length less one.
    constexpr qint64 kChunk = 1 << 20;
    for (qint64 chunkAt = 0; chunkAt < endAt; chunkAt += kChunk) {
        const qint64 count = qMin(kChunk + start.size() - 1, endAt - chunkAt);
        const QByteArrayView chunk = source.bytes(chunkAt, count, buffer);
        if (chunk.size() < count)
            return std::nullopt;
        for (qint64 at = chunk.indexOf(start); at >= 0 && at < kChunk;
             at = chunk.indexOf(start, at + 1)) {
            const qint64 from = chunkAt + at + start.size();
            const std::optional<qint64> length = imageLength(source, from, endAt - from);
            if (length && from + *length == endAt)
                return ByteRange{from, *length};
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<qint64> projectImageLength(const char* data, qint64 size) {
    MemorySource source(data, size);
    return imageLength(source, 0, size);
}

std::optional<ByteRange> findImageAttachment(const char* data, qint64 size,
                                             const QByteArray& name) {
    MemorySource source(data, size);
    return findImage(source, name);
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
        if (plain.size() == 0 || plain.isSequential())
            noShow(programFile); // nothing that can hold a show
        throw;
    }
    FileSource source(*file);
    const std::optional<ByteRange> range = findImage(source, kShowAttachment);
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
