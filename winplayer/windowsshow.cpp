/*
 * Builds a Windows show program: the player executable's bytes followed by a package of slide
 * entries, show.json, music entries, a table and a trailer. PackageWriter records each entry's
 * offset from the package start and throws Error on any failed read or write. Slides are drawn on
 * the calling thread while the previous one is packed on an async task. Everything goes into a
 * PartialFile committed only after the last write, and a false return from progress stops the
 * build before that commit.
 */
#include "winplayer/windowsshow.h"

#include "export/partialfile.h"
#include "export/slideframes.h"
#include "export/soundfile.h"
#include "export/timeline.h"
#include "publish/standalonebuilder.h"
#include "store/errors.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "transitions/transition.h"
#include "transitions/transitionstorage.h"
#include "webshow/motionlayers.h"
#include "webshow/musiccopy.h"
#include "webshow/showjson.h"
#include "webshow/webexport.h"
#include "winplayer/showpackage.h"

#include <future>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <vector>

namespace velmix::winshow {

namespace {

// The music Windows' media control interface plays as it is (by its suffix).
bool mciPlays(const QString& suffix) {
    // The caller passes a lower-cased suffix.
    return suffix == u"wav" || suffix == u"mp3" || suffix == u"wma";
}

// One table row: entry name, offset from the package start, size in bytes.
struct Written {
    QByteArray name;
    quint64 offset;
    quint64 size;
};

// The package's file: every write checked, every entry remembered for the table.
class PackageWriter {
public:
    explicit PackageWriter(const QString& path) : file_(path) {
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail();
    }
    void raw(const QByteArray& bytes) {
        if (file_.write(bytes) != bytes.size())
            fail();
    }
    void copyFile(const QString& path) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            throw Error(("cannot read " + path + ": " + in.errorString()).toStdString());
        // Copies in 1 MiB chunks; an empty chunk with a device error throws.
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(1 << 20);
            if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
                throw Error(("cannot read " + path + ": " + in.errorString()).toStdString());
            raw(chunk);
        }
    }
    void beginPackage() {
        // Offsets are counted from here, after the player's bytes, so they do not depend on the
        // player's size.
        start_ = file_.pos();
        raw(QByteArray(kPackageMagic, sizeof kPackageMagic));
    }
    void entry(const QByteArray& name, const QByteArray& bytes) {
        // The offset is taken before the bytes are written.
        entries_.push_back({name, quint64(file_.pos() - start_), quint64(bytes.size())});
        raw(bytes);
    }
    void entryFile(const QByteArray& name, const QString& path) {
        const qint64 before = file_.pos();
        copyFile(path);
        // The size is the number of bytes actually written.
        entries_.push_back({name, quint64(before - start_), quint64(file_.pos() - before)});
    }
    void finish() {
        const quint64 tableOffset = quint64(file_.pos() - start_);
        // Layout: le32 count, then for each entry le64 offset, le64 size, le32 name length and the
        // name; "show.json" takes 8 + 8 + 4 + 9 = 29 bytes.
        QByteArray table = le32(quint32(entries_.size()));
        for (const Written& w : entries_)
            table += le64(w.offset) + le64(w.size) + le32(quint32(w.name.size())) + w.name;
        raw(table);
        // The package size covers the magic, entries and table but not the trailer that follows.
        const quint64 packageSize = quint64(file_.pos() - start_);
        raw(le64(packageSize) + le64(tableOffset) + le64(quint64(table.size())) +
            QByteArray(kTrailerMagic, sizeof kTrailerMagic));
        // A write failing only at flush still throws before the file is closed.
        if (!file_.flush())
            fail();
        file_.close();
    }

private:
    static QByteArray le32(quint32 v) {
        QByteArray b(4, 0);
        qToLittleEndian(v, b.data());
        return b;
    }
    static QByteArray le64(quint64 v) {
        QByteArray b(8, 0);
        qToLittleEndian(v, b.data());
        return b;
    }
    [[noreturn]] void fail() {
        throw Error(
            ("cannot write " + file_.fileName() + ": " + file_.errorString()).toStdString());
    }
    QFile file_;
    qint64 start_ = 0;
    std::vector<Written> entries_;
};

} // namespace

QString installedWindowsPlayer() {
    return besidePlayer(installedPlayerFile(), QString::fromLatin1(kWindowsPlayerName));
}

bool buildWindowsShow(const ProjectStore& original, const QString& target,
                      const WindowsShowSettings& settings) {
    const QString player =
        settings.playerFile.isEmpty() ? installedWindowsPlayer() : settings.playerFile;
    if (!QFileInfo(player).isFile())
        throw PlayerMissingError();
    // Absolute paths are compared because committing onto the player would replace the very file
    // being copied.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(player).absoluteFilePath())
        throw Error("the show program cannot replace the Windows player");
    ProjectStore store;
    // The build reads a separate store made from the original's saved bytes, under the original's
    // file name.
    store.loadFromBytes(original.saveToBytes());
    store.setFileName(original.fileName());
    auto warn = [&](const QString& line) {
        if (settings.onWarning)
            settings.onWarning(line);
    };

    const std::unique_ptr<TransitionEffect> effect = loadPlayerTransition(store);
    video::ExportSettings video;
    video.size = settings.size;
    const video::Timeline timeline = video::makeTimeline(store, video, 0);
    const int slides = int(timeline.slides.size());

    QStringList music;
    // Music that SoundFile cannot open is warned about and dropped, so the indexes of music,
    // show.music and the "music/N" entries stay aligned.
    for (const QByteArray& entry : schema::read(store, schema::kGlobal, schema::Music)) {
        const QString path = QString::fromUtf8(entry);
        try {
            video::SoundFile probe(path);
            music << path;
        } catch (const Error& e) {
            warn(QString::fromUtf8(e.what()) + QStringLiteral("; left out"));
        }
    }
    const int total = slides + int(music.size());
    int done = 0;
    // Without a progress callback the build never cancels.
    auto advance = [&] { return !settings.progress || settings.progress(++done, total); };

    video::PartialFile partial(target);
    PackageWriter out(partial.path());
    out.copyFile(player);
    out.beginPackage();

    web::ShowData show =
        web::readShow(store, effect.get(), timeline.showSize, slides, settings.seed);
    for (const QString& path : music)
        show.music << QFileInfo(path).fileName();
    show.pictureType = settings.lossless ? "image/png" : "image/jpeg";

    // A slide is drawn while the one before is encoded on another thread; a moving slide
    // travels as its layers, whose places go into the settings written after the slides.
    video::SlideFrames frames(store, timeline, nullptr);
    frames.onWarning = warn;
    std::future<web::PackedSlide> encoding;
    // -1: no slide is being packed.
    int pending = -1;
    auto finishEncoding = [&] {
        if (pending < 0)
            return true;
        // get() waits for the task and rethrows anything packSlide threw.
        const web::PackedSlide packed = encoding.get();
        const QByteArray name =
            QStringLiteral("slides/%1").arg(pending, 4, 10, QChar(u'0')).toLatin1();
        out.entry(name, packed.frame);
        if (!packed.picture.isEmpty())
            out.entry(name + ".picture", packed.picture);
        if (!packed.caption.isEmpty())
            out.entry(name + ".caption", packed.caption);
        // show.slides may be shorter than the timeline's slides, so the layers are stored only
        // where a slide exists.
        if (pending < show.slides.size())
            show.slides[pending].layers = packed.layers;
        pending = -1;
        return advance();
    };
    // Drawing slide i and finding its layers happen before waiting for slide i-1's packing, so the
    // two overlap.
    for (int i = 0; i < slides; ++i) {
        QImage slide = frames.drawSlide(i);
        std::optional<web::MovingSlideLayers> moving =
            web::movingLayersOf(store, timeline.slides[size_t(i)].section, timeline.showSize,
                                i < show.slides.size() ? show.slides[i].motion : std::nullopt);
        // A cancel here returns before slide i's packing begins.
        if (!finishEncoding())
            return false;
        encoding = std::async(
            std::launch::async, [slide = std::move(slide), moving = std::move(moving), &settings] {
                return web::packSlide(slide, moving ? &*moving : nullptr, settings.lossless);
            });
        pending = i;
    }
    // Writes the last slide, still pending after the loop.
    if (!finishEncoding())
        return false;

    // The web show's settings script holds the JSON text between "= " and the closing ";".
    QByteArray json = web::showScript(show);
    // For "x = {"a":1};" followed by a newline, mid leaves {"a":1}; and the newline, and the chop
    // removes the 2 characters from the ';' on, leaving {"a":1}.
    json = json.mid(json.indexOf('=') + 2);
    json.chop(json.size() - json.lastIndexOf(';'));
    if (int(schema::read(store, schema::kGlobal, schema::Width)) == -1)
        json.replace(0, 1, "{\"fullScreen\":true,");
    out.entry("show.json", json);

    // MCI plays WAV, MP3 and WMA; other music (Ogg Vorbis, FLAC, AAC) goes in decoded as WAV.
    QTemporaryDir converted;
    // Held false for the whole loop: cancelling is checked only between files through advance().
    const std::atomic<bool> never{false};
    for (int i = 0; i < music.size(); ++i) {
        const QString suffix = QFileInfo(music[i]).suffix().toLower();
        if (mciPlays(suffix)) {
            // Music 2 named song.MP3 is stored as "music/2.mp3".
            out.entryFile(QStringLiteral("music/%1.%2").arg(i).arg(suffix).toUtf8(), music[i]);
        } else {
            if (!converted.isValid())
                throw Error("cannot make a temporary folder for the music");
            const QString wav = converted.filePath(QStringLiteral("%1.wav").arg(i));
            web::writeWav(music[i], wav, never);
            out.entryFile(QStringLiteral("music/%1.wav").arg(i).toUtf8(), wav);
            // Each converted file is removed once copied, so at most one sits in the temporary
            // folder at a time.
            QFile::remove(wav);
        }
        if (!advance())
            return false;
    }
    out.finish();
    // Execute bits for owner, group and others are added before the file replaces the target.
    QFile::setPermissions(partial.path(), QFile::permissions(partial.path()) | QFile::ExeOwner |
                                              QFile::ExeGroup | QFile::ExeOther);
    partial.commit();
    return true;
}

} // namespace velmix::winshow
