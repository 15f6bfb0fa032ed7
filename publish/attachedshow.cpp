#include "publish/attachedshow.h"

#include "store/errors.h"
#include "store/itemio.h"
#include "store/itemwalk.h"
#include "store/mappedfile.h"
#include "store/mappedfiledevice.h"
#include "store/projectimage.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "store/text.h"

#include <cstring>
#include <QBuffer>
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
    // The same bytes as a device, for walking items with the store's reader.
    virtual QIODevice& device() = 0;
};

class MemorySource : public ByteSource {
public:
    MemorySource(const char* data, qint64 size) : data_(data), size_(size) {
        device_.setData(QByteArray::fromRawData(data, qsizetype(size)));
        device_.open(QIODevice::ReadOnly);
    }
    qint64 size() const override { return size_; }
    QByteArrayView bytes(qint64 pos, qint64 count, QByteArray&) override {
        return QByteArrayView(data_ + pos, count);
    }
    QIODevice& device() override { return device_; }

private:
    const char* data_;
    qint64 size_;
    QBuffer device_;
};

class FileSource : public ByteSource {
public:
    explicit FileSource(const MappedFile& file) : file_(file), device_(file) {}
    qint64 size() const override { return file_.size(); }
    QByteArrayView bytes(qint64 pos, qint64 count, QByteArray& buffer) override {
        buffer.resize(count);
        const qint64 got = file_.read(pos, buffer.data(), count);
        return QByteArrayView(buffer.constData(), qMax<qint64>(got, 0));
    }
    QIODevice& device() override { return device_; }

private:
    const MappedFile& file_;
    MappedFileDevice device_;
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
    const qint64 from = start + signatureSize;
    if (!source.device().seek(from))
        return std::nullopt;
    // Small windows: the walk reads a few bytes between the values it skips.
    ItemReader reader(source.device(), nullptr, start + size, 4096);
    // Images without a version count as the oldest one, which has no index list.
    int32_t version = 100;
    if (reader.peekTag() != kTagListStart)
        version = reader.integer();
    const int lists = version >= 200 ? 4 : 3; // columns, [indexes,] type header, rows
    for (int i = 0; i < lists && reader.ok(); ++i) {
        if (reader.peekTag() != kTagListStart)
            return std::nullopt;
        skipItem(reader);
    }
    if (!reader.ok())
        return std::nullopt;
    return signatureSize + reader.position() - from;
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
