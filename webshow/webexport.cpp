/*
 * Builds a browser slide show from a snapshot of a project. The constructor copies the store,
 * loads the player's transition, and checks the show size and the slide list through showTimeline.
 * run works in a staging folder (a temporary folder beside the page when singleFile is set), keeps
 * only the music files that open, and draws each slide while the slide before it is packed and
 * encoded on a second thread. It then copies the music, fills the bundled index.html template, and
 * commits the result only after every part is written. In folder mode each slide and script is its
 * own file; a single page inlines all of them, music included, as data URLs.
 */
#include "webshow/webexport.h"

#include "export/exportsettings.h"
#include "export/partialfile.h"
#include "export/slideframes.h"
#include "export/soundfile.h"
#include "export/timeline.h"
#include "render/slide.h"
#include "store/errors.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "transitions/transition.h"
#include "transitions/transitionstorage.h"
#include "webshow/motionlayers.h"
#include "webshow/musiccopy.h"
#include "webshow/showfolder.h"
#include "webshow/showjson.h"

#include <future>
#include <optional>
#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QJsonObject>
#include <QTemporaryDir>
#include <vector>

namespace velmix::web {

namespace {

// Every write failure goes through here as a velmix::Error naming the file and Qt's error text, so
// run's callers get one exception type.
[[noreturn]] void fail(const QString& file, const QString& why) {
    throw Error(QStringLiteral("cannot write %1: %2").arg(file, why).toStdString());
}

// Page files are read from the Qt resource system under :/webshow/; a missing one is reported as
// an Error instead of giving an empty file.
QByteArray resource(const char* name) {
    QFile file(QStringLiteral(":/webshow/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(std::string("the web show's page file is missing: ") + name);
    return file.readAll();
}

// NewOnly makes open fail if the file already exists, so a name clash in the staging folder is an
// error rather than an overwrite; a short write or a failed flush also fails.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        file.write(bytes) != bytes.size() || !file.flush())
        fail(path, file.errorString());
}

// The data URL comes back wrapped in double quotes, ready to use as a script string literal;
// base64 output holds no quote or backslash, so nothing needs escaping.
QByteArray dataUrl(const QByteArray& type, const QByteArray& encoded) {
    return "\"data:" + type + ";base64," + encoded.toBase64() + '"';
}

// A slide's picture as its page script: `velmixSlide(i, "data:...")`; a moving slide's adds its
// layers: `velmixSlide(i, "data:...", {"picture": "data:...", "caption": "data:..."})`.
QByteArray slideScript(int index, const QByteArray& type, const PackedSlide& slide) {
    QByteArray script =
        "velmixSlide(" + QByteArray::number(index) + "," + dataUrl(type, slide.frame);
    // The picture layer is PNG when the packed layers carry "pictureAlpha", so its alpha survives;
    // otherwise it has the show's picture type. The caption is always PNG, and an empty layer is
    // written as null.
    if (slide.isMoving()) {
        script +=
            ",{\"picture\":" +
            (slide.picture.isEmpty()
                 ? QByteArray("null")
                 : dataUrl(slide.layers.contains(QStringLiteral("pictureAlpha")) ? "image/png"
                                                                                 : type,
                           slide.picture)) +
            ",\"caption\":" +
            (slide.caption.isEmpty() ? QByteArray("null") : dataUrl("image/png", slide.caption)) +
            "}";
    }
    return script + ");\n";
}

// Inlined, `source` is the script text itself; otherwise it is a file name, e.g.
// scriptTag("show.js", false) gives <script src="show.js"></script>.
QByteArray scriptTag(const QByteArray& source, bool inlined) {
    return inlined ? "<script>\n" + source + "</script>\n"
                   : "<script src=\"" + source + "\"></script>\n";
}

QByteArray htmlEscaped(const QString& text) {
    return text.toHtmlEscaped().toUtf8();
}

// Maps a music file's suffix, in any case, to the MIME type of its data URL on a single page; any
// suffix not listed, such as "opus", falls back to audio/ogg.
QByteArray audioType(const QString& name) {
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == u"mp3")
        return "audio/mpeg";
    if (suffix == u"wav")
        return "audio/wav";
    if (suffix == u"m4a" || suffix == u"aac")
        return "audio/mp4";
    if (suffix == u"flac")
        return "audio/flac";
    return "audio/ogg";
}

// The slides in show order at the show size, as the renderer draws them for the video (only the
// sections and the size matter here: the page keeps its own time).
video::Timeline showTimeline(const ProjectStore& store, QSize screen) {
    video::Timeline t;
    t.showSize = render::showSize(store, screen.isValid() ? screen : video::kFullScreenSize);
    const int w = t.showSize.width(), h = t.showSize.height();
    // Checking the size here makes the constructor throw before any slide is drawn.
    if (w < 1 || h < 1 || w > video::kMaxSide || h > video::kMaxSide)
        throw Error(QStringLiteral("the show size %1 x %2 cannot be exported (at most %3 x %3)")
                        .arg(w)
                        .arg(h)
                        .arg(video::kMaxSide)
                        .toStdString());
    for (const QByteArray& section : schema::read(store, schema::kGlobal, schema::ImageList))
        t.slides.push_back({section, 0, 0, 1});
    // An empty image list throws, so after construction slideCount_ is at least 1.
    if (t.slides.empty())
        throw Error("the project has no slides to export");
    return t;
}

} // namespace

QByteArray encodeSlidePicture(const QImage& image, bool lossless) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PNG when lossless; otherwise JPEG at kJpegQuality with an optimized write.
    QImageWriter writer(&buffer, lossless ? "png" : "jpeg");
    if (!lossless) {
        writer.setQuality(kJpegQuality);
        writer.setOptimizedWrite(true);
    }
    // No colour profile: the browser then draws the pixels as they are.
    QImage plain = image.convertToFormat(QImage::Format_RGB32);
    plain.setColorSpace(QColorSpace());
    if (!writer.write(plain))
        throw Error(("cannot encode a slide: " + writer.errorString()).toStdString());
    return bytes;
}

WebExport::WebExport(const ProjectStore& store, const WebExportSettings& settings)
    : store_(std::make_unique<ProjectStore>()), settings_(settings) {
    // The export works on its own copy, read back from the store's saved bytes, so later edits to
    // the caller's store do not reach a running export.
    store_->loadFromBytes(store.saveToBytes());
    store_->setFileName(store.fileName());
    effect_ = loadPlayerTransition(*store_);
    // The timeline is built here only to fix showSize_ and slideCount_; run rebuilds it from the
    // same copy and settings, so both see the same slides.
    const video::Timeline timeline = showTimeline(*store_, settings.size);
    showSize_ = timeline.showSize;
    slideCount_ = int(timeline.slides.size());
}

WebExport::~WebExport() = default;

void WebExport::warn(const QString& line) {
    if (onWarning)
        onWarning(line);
}

bool WebExport::run(const QString& target) {
    // Clearing the flag lets the same job run again after a cancel; a cancel() that arrives before
    // this line has no effect.
    cancelled_ = false;
    const bool single = settings_.singleFile;
    checkTarget(target, single);

    // Everything is made in a folder beside the target (a temporary one for a single page).
    std::optional<StagingFolder> staging;
    std::optional<QTemporaryDir> scratch;
    std::optional<video::PartialFile> page;
    QString folder;
    // With a single page, the page is a PartialFile for the target, and slides and music are made
    // in a hidden temporary folder in the same directory. A folder export stages the whole folder
    // instead.
    if (single) {
        page.emplace(target);
        scratch.emplace(QFileInfo(target).absolutePath() + QStringLiteral("/.velmix-web-XXXXXX"));
        if (!scratch->isValid())
            fail(target, scratch->errorString());
        folder = scratch->path();
    } else {
        staging.emplace(target);
        folder = staging->path();
    }
    const QDir dir(folder);
    dir.mkdir(QStringLiteral("slides"));
    dir.mkdir(QStringLiteral("music"));

    QStringList playable;
    // Each music entry is opened once as a probe; one that cannot be read is warned about and left
    // out, and the export goes on.
    for (const QByteArray& entry : schema::read(*store_, schema::kGlobal, schema::Music)) {
        const QString path = QString::fromUtf8(entry);
        try {
            video::SoundFile probe(path);
            playable << path;
        } catch (const Error& e) {
            warn(QString::fromUtf8(e.what()) + QStringLiteral("; left out"));
        }
    }
    // One progress step per slide and per playable track, e.g. 12 slides and 2 tracks give a total
    // of 14.
    const int total = slideCount_ + int(playable.size());
    int done = 0;
    if (onProgress)
        onProgress(0, total);

    // Slides are drawn here while the one before is encoded on another thread; a moving slide
    // travels as its layers.
    ShowData show = readShow(*store_, effect_.get(), showSize_, slideCount_, settings_.seed);
    const video::Timeline timeline = showTimeline(*store_, settings_.size);
    video::SlideFrames frames(*store_, timeline, nullptr);
    frames.onWarning = [this](const QString& line) { warn(line); };
    const QByteArray type = settings_.lossless ? "image/png" : "image/jpeg";
    QList<QByteArray> inlineSlides;
    // One slot per slide, filled by the encoding thread at its own index. Each encode is joined
    // before the next is launched, so no two threads touch the vector at once.
    std::vector<QJsonObject> layers(static_cast<size_t>(slideCount_));
    std::future<void> encoding;
    // future::get waits for the pending encode and rethrows any exception it raised; a slide
    // counts as done only once its encode has finished.
    auto finishEncoding = [&] {
        if (encoding.valid()) {
            encoding.get();
            if (onProgress)
                onProgress(++done, total);
        }
    };
    for (int i = 0; i < slideCount_ && !cancelled_; ++i) {
        QImage slide = frames.drawSlide(i);
        // show.slides may be shorter than slideCount_; slides past its end get no motion.
        std::optional<MovingSlideLayers> moving =
            movingLayersOf(*store_, timeline.slides[size_t(i)].section, showSize_,
                           i < show.slides.size() ? show.slides[i].motion : std::nullopt);
        // The join comes after drawing slide i and before launching its encode, so drawing i
        // overlaps with encoding i-1, and inlineSlides receives the scripts in slide order.
        finishEncoding();
        // i, the image and the layers are moved into the task; everything else, including layers,
        // inlineSlides and dir, is shared by reference.
        encoding = std::async(std::launch::async, [&, i, slide = std::move(slide),
                                                   moving = std::move(moving)] {
            const PackedSlide packed =
                packSlide(slide, moving ? &*moving : nullptr, settings_.lossless);
            layers[size_t(i)] = packed.layers;
            const QByteArray script = slideScript(i, type, packed);
            if (single)
                inlineSlides << script;
            else
                writeFile(dir.filePath(QStringLiteral("slides/%1.js").arg(i, 4, 10, QChar(u'0'))),
                          script);
        });
    }
    // Joins the last encode, including one still running when a cancel stopped the loop.
    finishEncoding();
    for (int i = 0; i < show.slides.size(); ++i)
        show.slides[i].layers = layers[size_t(i)];

    QStringList music;
    for (int i = 0; i < playable.size() && !cancelled_; ++i) {
        // copyTrack is given cancelled_ so it can stop during a long copy; an empty name ends the
        // music loop.
        const QString name =
            copyTrack(playable[i], i, dir.filePath(QStringLiteral("music")), cancelled_);
        if (name.isEmpty())
            break;
        if (single) {
            // On a single page the copied track is read back and inlined as a data URL; the music/
            // path is used only for a folder.
            QFile file(dir.filePath(QStringLiteral("music/") + name));
            if (!file.open(QIODevice::ReadOnly))
                fail(target, file.errorString());
            music << QString::fromLatin1("data:" + audioType(name) + ";base64," +
                                         file.readAll().toBase64());
        } else {
            music << QStringLiteral("music/") + name;
        }
        if (onProgress)
            onProgress(++done, total);
    }
    // Returns before any commit, so neither the staging folder nor the temporary page is ever
    // committed.
    if (cancelled_)
        return false;

    show.music = music;
    show.pictureType = type;
    const QByteArray showJs = showScript(show);
    const QByteArray effectsJs =
        "window.velmixEffects = \"" + resource("effects.wasm").toBase64() + "\";\n";
    const QByteArray playerJs = resource("player.js");
    const QByteArray style = resource("style.css");

    QByteArray head, scripts;
    if (single) {
        head = "<style>\n" + style + "</style>\n";
        scripts = scriptTag(showJs, true) + scriptTag(effectsJs, true) + scriptTag(playerJs, true);
        for (const QByteArray& s : inlineSlides)
            scripts += scriptTag(s, true);
    } else {
        head = "<link rel=\"stylesheet\" href=\"style.css\">\n";
        scripts = scriptTag("show.js", false) + scriptTag("effects.js", false) +
                  scriptTag("player.js", false);
        writeFile(dir.filePath(QStringLiteral("show.js")), showJs);
        writeFile(dir.filePath(QStringLiteral("effects.js")), effectsJs);
        writeFile(dir.filePath(QStringLiteral("player.js")), playerJs);
        writeFile(dir.filePath(QStringLiteral("style.css")), style);
    }
    // The template's four placeholder comments are filled in here; an empty title becomes "Velmix!
    // show", HTML-escaped like any other.
    QByteArray html = resource("index.html");
    html.replace("<!--GENERATOR-->", kGeneratorMeta);
    html.replace("<!--TITLE-->",
                 htmlEscaped(show.title.isEmpty() ? QStringLiteral("Velmix! show") : show.title));
    html.replace("<!--HEAD-->", head);
    html.replace("<!--SCRIPTS-->", scripts);

    if (single) {
        // For example, a 23,456,789-byte page against the default limit of 20,000,000 warns "23.5
        // MB" and "above 20 MB".
        if (html.size() > settings_.singleFileWarningBytes)
            warn(QStringLiteral("%1 is %2 MB in one page: a browser reads all of it before the "
                                "show starts, which takes seconds above %3 MB; export a folder "
                                "for a show this large")
                     .arg(QFileInfo(target).fileName(),
                          QString::number(double(html.size()) / 1e6, 'f', 1),
                          QString::number(settings_.singleFileWarningBytes / 1'000'000)));
        QFile out(page->path());
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(html) != html.size() || !out.flush())
            fail(target, out.errorString());
        // The file is closed before commit, so all its bytes are written before the page is
        // committed to the target.
        out.close();
        page->commit();
    } else {
        // index.html is written last, and only then is the whole staging folder committed.
        writeFile(dir.filePath(QStringLiteral("index.html")), html);
        staging->commit();
    }
    if (onProgress)
        onProgress(total, total);
    return true;
}

} // namespace velmix::web
