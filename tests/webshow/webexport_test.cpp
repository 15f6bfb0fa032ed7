// The web show's files: what is written, where, and what is never replaced or left behind.
#include "export/exportsettings.h"
#include "export/slideframes.h"
#include "export/timeline.h"
#include "showfixture.h"
#include "store/errors.h"
#include "store/schema.h"
#include "webshow/webexport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

using namespace velmix;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The picture a slide script carries.
QImage slidePicture(const QString& folder, int index) {
    const QByteArray script = readAll(
        QDir(folder).filePath(QStringLiteral("slides/%1.js").arg(index, 4, 10, QChar(u'0'))));
    const auto m =
        QRegularExpression(QStringLiteral("base64,([^\"]+)\"")).match(QString::fromLatin1(script));
    return QImage::fromData(QByteArray::fromBase64(m.captured(1).toLatin1()));
}

// What an export may leave beside its target: folders and files being written or replaced.
QStringList leftovers(const QString& dir) {
    return QDir(dir).entryList({"*.part", "*.old", ".velmix-web-*"},
                               QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

bool exportTo(const ProjectStore& store, const QString& target, web::WebExportSettings s = {}) {
    web::WebExport job(store, s);
    return job.run(target);
}

} // namespace

// Each slide is the shared renderer's picture, pixel for pixel with --lossless; the page, its
// scripts and the music (WMA-like files converted to WAV, WAV copied) are all in the folder.
TEST(WebExport, WritesTheRenderersSlidesAndThePageFiles) {
    test::ShowFixture show(QSize(160, 120), 3, 2);
    show.addMusic(QStringLiteral("tune.wav"), 0.5);
    // Sound a browser does not play by its name: decoded and written as WAV.
    const QString wma = show.addMusic(QStringLiteral("other.wma"), 0.5);
    show.setTransition("TCircleTransition", 700);
    show.save();
    const QString target = show.path(QStringLiteral("web"));
    web::WebExportSettings settings;
    settings.lossless = true;
    ASSERT_TRUE(exportTo(show.store, target, settings));

    video::ExportSettings videoSettings;
    const video::Timeline timeline = video::makeTimeline(show.store, videoSettings, 0);
    video::SlideFrames frames(show.store, timeline, nullptr);
    for (int i = 0; i < 3; ++i) {
        const QImage drawn = frames.drawSlide(i).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(slidePicture(target, i).convertToFormat(QImage::Format_RGB32), drawn)
            << "slide " << i;
    }
    const QDir dir(target);
    for (const char* name : {"index.html", "show.js", "effects.js", "player.js", "style.css"})
        EXPECT_TRUE(dir.exists(QLatin1String(name))) << name;
    EXPECT_EQ(dir.entryList({"*.wav"}, QDir::Files, QDir::Name), QStringList());
    EXPECT_EQ(QDir(dir.filePath("music")).entryList(QDir::Files, QDir::Name),
              QStringList({"01-tune.wav", "02-other.wav"}));
    const QByteArray converted = readAll(dir.filePath("music/02-other.wav"));
    EXPECT_TRUE(converted.startsWith("RIFF")) << wma.toStdString();
    EXPECT_GT(converted.size(), 48000); // half a second, 48 kHz stereo, 16 bits
    const QByteArray data = readAll(dir.filePath("show.js"));
    EXPECT_TRUE(data.contains("\"kind\":4,\"milliseconds\":700")) << data.toStdString();
    EXPECT_TRUE(data.contains("\"music\":[\"music/01-tune.wav\",\"music/02-other.wav\"]"));
    EXPECT_TRUE(data.contains("\"pictureType\":\"image/png\""));
    EXPECT_EQ(leftovers(show.dir.path()), QStringList());
}

// Only an empty folder or an earlier web show is replaced; a cancel or a failure leaves the older
// export as it was and nothing beside it.
TEST(WebExport, ReplacesOnlyEarlierShowsAndKeepsThemOnCancel) {
    test::ShowFixture show(QSize(160, 120), 4, 2);
    show.save();
    const QString target = show.path(QStringLiteral("web"));
    QDir().mkdir(target);
    ASSERT_TRUE(exportTo(show.store, target)); // an empty folder
    const QByteArray first = readAll(target + "/show.js");
    ASSERT_TRUE(exportTo(show.store, target)); // an earlier web show
    EXPECT_EQ(readAll(target + "/show.js"), first);
    EXPECT_EQ(leftovers(show.dir.path()), QStringList());

    // Cancelled part way: the earlier show stays whole.
    QFile::remove(target + "/player.js");
    web::WebExport job(show.store, {});
    job.onProgress = [&](int done, int) {
        if (done == 2)
            job.cancel();
    };
    EXPECT_FALSE(job.run(target));
    EXPECT_FALSE(QFile::exists(target + "/player.js"));
    EXPECT_TRUE(QFile::exists(target + "/slides/0003.js"));
    EXPECT_EQ(leftovers(show.dir.path()), QStringList());

    // A folder of other files is refused before anything is written.
    const QString other = show.path(QStringLiteral("photos"));
    QDir().mkdir(other);
    QFile(other + "/index.html").open(QIODevice::WriteOnly);
    try {
        exportTo(show.store, other);
        ADD_FAILURE() << "a foreign folder was replaced";
    } catch (const Error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("holds no earlier web show")) << e.what();
    }
    EXPECT_EQ(QDir(other).entryList(QDir::Files), QStringList({"index.html"}));
    EXPECT_THROW(exportTo(show.store, show.path("no/such/folder")), Error);

    // One page: a file that is not an earlier page is refused; an earlier page is replaced.
    web::WebExportSettings single;
    single.singleFile = true;
    EXPECT_THROW(exportTo(show.store, show.path("show.vlx"), single), Error);
    const QString page = show.path(QStringLiteral("show.html"));
    ASSERT_TRUE(exportTo(show.store, page, single));
    // Above the size browsers open quickly, the page is still written, with a warning.
    single.singleFileWarningBytes = 1000;
    QStringList warnings;
    web::WebExport big(show.store, single);
    big.onWarning = [&](const QString& line) { warnings << line; };
    ASSERT_TRUE(big.run(page));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(
        QRegularExpression("^show.html is [0-9.]+ MB in one page").match(warnings[0]).hasMatch())
        << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].endsWith("export a folder for a show this large"));
    const QByteArray html = readAll(page);
    EXPECT_TRUE(html.contains("velmixSlide(3,\"data:image/jpeg;base64,"));
    EXPECT_FALSE(html.contains("src=\"")) << "a single page loads nothing else";
    EXPECT_EQ(leftovers(show.dir.path()), QStringList());
}

// A full-screen show is drawn for the size asked for (any size, odd ones too); a project without
// slides is refused in one line.
TEST(WebExport, FullScreenShowsTakeTheAskedSize) {
    test::ShowFixture show(QSize(160, 120), 2, 2);
    schema::write(show.store, schema::kGlobal, schema::Width, schema::kFullScreen);
    schema::write(show.store, schema::kGlobal, schema::Height, schema::kFullScreen);
    web::WebExportSettings settings;
    EXPECT_EQ(web::WebExport(show.store, settings).showSize(), QSize(1920, 1080));
    settings.size = QSize(333, 201);
    web::WebExport job(show.store, settings);
    EXPECT_EQ(job.showSize(), QSize(333, 201));
    ASSERT_TRUE(job.run(show.path("web")));
    EXPECT_EQ(slidePicture(show.path("web"), 1).size(), QSize(333, 201));

    schema::write(show.store, schema::kGlobal, schema::ImageList, QList<QByteArray>());
    try {
        web::WebExport empty(show.store, settings);
        ADD_FAILURE() << "a show without slides was accepted";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "the project has no slides to export");
    }
}
