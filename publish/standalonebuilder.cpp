#include "publish/standalonebuilder.h"

#include "publish/attachments.h"
#include "publish/showmedia.h"
#include "store/itemio.h"
#include "store/projectimage.h"
#include "store/projectstore.h"
#include "store/savefile.h"
#include "store/schema.h"
#include "store/text.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <vector>

namespace velmix {

namespace {

constexpr qint64 kChunk = qint64(1) << 20;

[[noreturn]] void fileError(const char* what, const QString& fileName, const QString& reason) {
    throw Error(QStringLiteral("%1 \"%2\": %3")
                    .arg(QLatin1String(what), QDir::toNativeSeparators(fileName), reason)
                    .toStdString());
}

// Counts the bytes written against the total and asks the caller whether to go on.
class Progress {
public:
    Progress(const BuildOptions& options, qint64 total) : options_(options), total_(total) {}
    // False once the caller has cancelled.
    bool advance(qint64 bytes) {
        done_ += bytes;
        if (!cancelled_ && options_.progress && !options_.progress(done_, total_))
            cancelled_ = true;
        return !cancelled_;
    }
    bool cancelled() const { return cancelled_; }

private:
    const BuildOptions& options_;
    qint64 total_;
    qint64 done_ = 0;
    bool cancelled_ = false;
};

// A media file read through the progress count; a cancel ends its reading with an error.
class CountingReader : public QIODevice {
public:
    CountingReader(QFile& file, Progress& progress) : file_(file), progress_(progress) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 got = file_.read(data, maxSize);
        if (got > 0 && !progress_.advance(got))
            return -1;
        return got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QFile& file_;
    Progress& progress_;
};

// A picture or music file to be stored under a key of the project copy.
struct Media {
    QString fileName;
    qint64 size = 0;
};
using MediaKey = std::pair<QByteArray, QByteArray>;

QString mediaFileName(const QByteArray& entry) {
    return decodeText(entry);
}

// Opens the file now, in list order, so an unreadable file stops the build before anything is
// written, with the same error the reading would give. Nothing when the file's content is not
// of the kind: it is left out of the show.
std::optional<Media> checkMedia(const QByteArray& entry, MediaKind kind) {
    Media media{mediaFileName(entry), 0};
    // A pipe or a device is no picture (and opening a pipe would wait for a writer); a folder
    // cannot be opened, which stops the build like a missing file.
    const QFileInfo info(media.fileName);
    if (info.exists() && !info.isFile() && !info.isDir())
        return std::nullopt;
    QFile file(media.fileName);
    if (!file.open(QIODevice::ReadOnly))
        fileError("Cannot open file", media.fileName, file.errorString());
    if (!isShowMedia(file, kind))
        return std::nullopt;
    media.size = file.size();
    // A blob's length is a signed 32-bit number in the project image.
    if (media.size > std::numeric_limits<int32_t>::max())
        fileError("Cannot store file", media.fileName,
                  QStringLiteral("it is larger than a show can hold (2 GB)"));
    return media;
}

bool sameFile(const QString& a, const QString& b) {
    const QString x = QFileInfo(a).canonicalFilePath();
    return !x.isEmpty() && x == QFileInfo(b).canonicalFilePath();
}

// The encoding of a media row up to its blob value and after it. The row is encoded with the
// blob null and again with a one-byte blob: they differ first where the blob's null flag is.
std::pair<QByteArray, QByteArray> rowAroundBlob(const Table& table, const Row& row,
                                                int blobColumn) {
    auto encode = [&](Cell blob) {
        Row copy = row;
        copy.cells[size_t(blobColumn)] = std::move(blob);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            ItemWriter writer(buffer);
            writeRow(writer, table, copy);
        }
        return buffer.data();
    };
    const QByteArray withNull = encode(std::nullopt);
    const QByteArray withValue = encode(Value(QByteArray(1, '\x01')));
    qsizetype at = 0;
    while (at < withNull.size() && withNull[at] == withValue[at])
        ++at;
    return {withNull.left(at), withNull.mid(at + 1)};
}

void copyFile(QFile& source, ItemWriter& out, Progress& progress) {
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 got = source.read(chunk.data(), kChunk);
        if (got < 0)
            fileError("Cannot read file", source.fileName(), source.errorString());
        if (got == 0)
            return;
        out.raw(chunk.constData(), got);
        if (!progress.advance(got))
            return;
    }
}

// A media row with its blob streamed from the file. False when the copying stopped: a cancel,
// a write error, or a file shorter than it was when the build began.
bool writeMediaRow(ItemWriter& out, const Table& table, const Row& row, const Media& media,
                   Progress& progress) {
    QFile file(media.fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        fileError("Cannot open file", media.fileName, file.errorString());
    const auto [before, after] = rowAroundBlob(table, row, table.columnIndex("d_stream"));
    out.raw(before);
    out.boolean(false); // the blob is not null
    CountingReader reader(file, progress);
    if (!out.stringFrom(reader, media.size)) {
        if (file.error() != QFileDevice::NoError)
            fileError("Cannot read file", media.fileName, file.errorString());
        return false;
    }
    out.raw(after);
    return true;
}

} // namespace

RuntimeMissingError::RuntimeMissingError(const QString& missingFile)
    : Error(QStringLiteral("A show program that plays without Velmix! needs \"%1\", which is "
                           "missing: reinstall the application, or build a lean show program "
                           "for machines that have Velmix! installed")
                .arg(QDir::toNativeSeparators(missingFile))
                .toStdString()) {
}

QString installedPlayerFile() {
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("standalone.exe");
#else
    const QString name = QStringLiteral("standalone");
#endif
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(name);
}

QString besidePlayer(const QString& playerFile, const QString& name) {
    const QDir folder = QFileInfo(playerFile).absoluteDir();
    const QString inFolder = folder.absoluteFilePath(name);
    const QString inLib =
        QDir::cleanPath(folder.absoluteFilePath(QStringLiteral("../lib/velmix/") + name));
    return !QFileInfo(inFolder).isFile() && QFileInfo(inLib).isFile() ? inLib : inFolder;
}

bool needsWmaRuntime(const ProjectStore& store) {
    const QList<QByteArray> music = schema::read(store, schema::kGlobal, schema::Music);
    return std::any_of(music.begin(), music.end(), [](const QByteArray& entry) {
        const QByteArray name = entry.toLower();
        return name.endsWith(".wma") || name.endsWith(".m4a") || name.endsWith(".aac");
    });
}

QStringList programHead(ProgramForm form, const QString& playerFile, bool wma) {
    const QString player = playerFile.isEmpty() ? installedPlayerFile() : playerFile;
    if (!QFileInfo(player).isFile())
        throw PlayerMissingError();
    if (form == ProgramForm::Lean)
        return {player};
    const QString wmaRuntime = besidePlayer(player, QLatin1String(kWmaRuntimePackName));
    const QString runtime = wma && QFileInfo(wmaRuntime).isFile()
                                ? wmaRuntime
                                : besidePlayer(player, QLatin1String(kRuntimePackName));
    const QStringList head{besidePlayer(player, QLatin1String(kLauncherName)), runtime};
    for (const QString& file : head)
        if (!QFileInfo(file).isFile())
            throw RuntimeMissingError(file);
    return head;
}

void writeProgramFile(const QStringList& head, const QString& target, const QByteArray& name,
                      const QByteArray& data) {
    QSaveFile output(target);
    if (!openForSaving(output))
        fileError("Cannot write file", target, output.errorString());
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (const QString& fileName : head) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            fileError("Cannot open file", fileName, file.errorString());
        qint64 got;
        while ((got = file.read(chunk.data(), kChunk)) > 0)
            if (output.write(chunk.constData(), got) != got)
                fileError("Cannot write file", target, output.errorString());
        if (got < 0)
            fileError("Cannot read file", fileName, file.errorString());
    }
    for (const QByteArray& part : {attachmentStartMarker(name), data, attachmentEndMarker(name)})
        if (output.write(part) != part.size())
            fileError("Cannot write file", target, output.errorString());
    if (!output.commit())
        fileError("Cannot write file", target, output.errorString());
}

BuildResult buildStandalone(const ProjectStore& store, const QString& target,
                            const BuildOptions& options) {
    const QStringList head = programHead(options.form, options.playerFile, needsWmaRuntime(store));
    for (const QString& file : head)
        if (sameFile(target, file))
            throw Error(QStringLiteral("Cannot write the show over the program file \"%1\"")
                            .arg(QDir::toNativeSeparators(file))
                            .toStdString());
    if (!store.fileName().isEmpty() && sameFile(target, store.fileName()))
        throw Error(QStringLiteral("Cannot write the show over its project file \"%1\"")
                        .arg(QDir::toNativeSeparators(store.fileName()))
                        .toStdString());

    // A private copy of the project: the store itself is only read.
    ProjectStore copy;
    copy.loadFromBytes(store.saveToBytes());

    // Each media row is given its place and state in the copy now; its bytes are streamed
    // straight from the file when the row is written. A key listed twice is one row. A file
    // that is not a picture or sound gets no row: the show plays its slide without a picture.
    std::map<MediaKey, Media> media;
    QSet<QString> leftOut;
    auto plan = [&](const QByteArray& section, const QByteArray& ident, const QByteArray& entry,
                    MediaKind kind) {
        const std::optional<Media> m = checkMedia(entry, kind);
        if (!m) {
            const QString file = mediaFileName(entry);
            if (!leftOut.contains(file) && options.warning)
                options.warning(leftOutWarning(file, kind));
            leftOut.insert(file);
            return;
        }
        if (sameFile(target, m->fileName))
            throw Error(QStringLiteral("Cannot write the show over its own file \"%1\"")
                            .arg(QDir::toNativeSeparators(m->fileName))
                            .toStdString());
        // A stand-in value: the row takes its place and state now, its bytes when written.
        copy.writeBlob(section, ident, QByteArray(1, '\x01'));
        media[{cutText(section), cutText(ident)}] = *m;
    };
    for (const QByteArray& entry : schema::read(copy, schema::kGlobal, schema::ImageList))
        plan(entry, schema::ImageData.id, entry, MediaKind::Picture);
    for (const QByteArray& entry : schema::read(store, schema::kGlobal, schema::Music))
        plan(schema::kMusicFiles, entry, entry, MediaKind::Sound);

    std::vector<std::unique_ptr<QFile>> headFiles;
    qint64 total = 0;
    for (const QString& file : head) {
        headFiles.push_back(std::make_unique<QFile>(file));
        if (!headFiles.back()->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            fileError("Cannot open file", file, headFiles.back()->errorString());
        total += headFiles.back()->size();
    }
    for (const auto& [key, m] : media)
        total += m.size;
    Progress progress(options, total);
    if (!progress.advance(0))
        return BuildResult::Cancelled;

    QSaveFile output(target);
    if (!openForSaving(output))
        fileError("Cannot write file", target, output.errorString());
    // The show program runs like the program its head starts with (the launcher or the player).
    output.setPermissions(headFiles.front()->permissions());
    auto writeFailed = [&](ItemWriter& out) {
        fileError("Cannot write file", target, out.ok() ? output.errorString() : out.errorString());
    };

    ItemWriter out(output, kChunk);
    for (const auto& file : headFiles) {
        copyFile(*file, out, progress);
        if (progress.cancelled())
            return BuildResult::Cancelled;
    }
    out.raw(attachmentStartMarker(kShowAttachment));

    const Table& table = copy.table();
    const int sectionColumn = table.columnIndex("section");
    const int identColumn = table.columnIndex("identifier");
    writeImageHead(out, table);
    for (const Row* row : table.orderedRows()) {
        const auto text = [&](int column) {
            const Cell& cell = row->cells[size_t(column)];
            return cell ? std::get<QByteArray>(*cell) : QByteArray();
        };
        const auto found = media.find({text(sectionColumn), text(identColumn)});
        if (found == media.end()) {
            writeRow(out, table, *row);
            continue;
        }
        if (!writeMediaRow(out, table, *row, found->second, progress)) {
            if (progress.cancelled())
                return BuildResult::Cancelled;
            if (output.error() != QFileDevice::NoError)
                writeFailed(out);
            fileError("Cannot read file", found->second.fileName,
                      QStringLiteral("it changed while the show was being built"));
        }
    }
    out.listEnd();
    out.raw(attachmentEndMarker(kShowAttachment));
    out.flush();
    if (!out.ok())
        writeFailed(out);
    // Flushed to disk, then renamed over the target: there is never a partial show program
    // (except where the folder only allows the target to be written in place).
    if (!output.commit())
        writeFailed(out);
    return BuildResult::Built;
}

} // namespace velmix
