#include "document/projectdocument.h"

#include "store/errors.h"
#include "store/projectstore.h"
#include "store/schema.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace velmix;

namespace {

// Section names of the rows in the order they are saved.
QList<QByteArray> rowKeys(const ProjectStore& store) {
    QList<QByteArray> keys;
    for (const Row* row : store.table().orderedRows())
        keys.append(std::get<QByteArray>(*row->cells[0]) + "/" +
                    std::get<QByteArray>(*row->cells[1]));
    return keys;
}

class DocumentTest : public ::testing::Test {
protected:
    QByteArray picture(const char* name) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("x");
        return path.toUtf8();
    }
    QTemporaryDir dir;
    ProjectDocument doc;
    FontSpec tahoma{"Tahoma", kColorWindowText, 8};
};

} // namespace

TEST_F(DocumentTest, AddingWritesFontThenShowCaptionAndTheListOnceAtTheEnd) {
    QSignalSpy modified(&doc, &ProjectDocument::modifiedChanged);
    QSignalSpy list(&doc, &ProjectDocument::slideListChanged);
    EXPECT_TRUE(doc.addSlide("/p/A.jpg", tahoma));
    EXPECT_TRUE(doc.addSlide("/p/B.jpg", tahoma));
    EXPECT_FALSE(doc.addSlide("/p/A.jpg", tahoma));
    doc.syncImageList();
    EXPECT_EQ(rowKeys(doc.store()),
              (QList<QByteArray>{"/p/A.jpg/Font", "/p/A.jpg/ShowCaption", "/p/B.jpg/Font",
                                 "/p/B.jpg/ShowCaption", "Global/ImageList"}));
    EXPECT_EQ(schema::read(doc.store(), "/p/A.jpg", schema::Font), tahoma);
    EXPECT_EQ(schema::read(doc.store(), schema::kGlobal, schema::ImageList), doc.slides());
    EXPECT_EQ(list.count(), 2);
    ASSERT_EQ(modified.count(), 1);
    EXPECT_TRUE(modified.first().first().toBool());
}

TEST_F(DocumentTest, SyncWritesOnlyOnADifference) {
    doc.addSlide("/p/A.jpg", tahoma);
    doc.addSlide("/p/B.jpg", tahoma);
    doc.syncImageList();
    doc.setModified(false);
    doc.syncImageList();
    doc.moveSlides({1}, 1); // a drop that changes nothing
    EXPECT_FALSE(doc.isModified());
    doc.moveSlides({1}, 0);
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(schema::read(doc.store(), schema::kGlobal, schema::ImageList),
              (QList<QByteArray>{"/p/B.jpg", "/p/A.jpg"}));
}

TEST_F(DocumentTest, RemovingErasesEverySlideKey) {
    for (const char* p : {"/p/A.jpg", "/p/B.jpg", "/p/C.jpg"})
        doc.addSlide(p, tahoma);
    doc.changeSlide("/p/B.jpg",
                    [](ProjectStore& s) { s.writeString("/p/B.jpg", "CaptionString", "b"); });
    doc.removeSlides({1, 2});
    EXPECT_EQ(doc.slides(), QList<QByteArray>{"/p/A.jpg"});
    EXPECT_FALSE(doc.store().keyExists("/p/B.jpg", "CaptionString"));
    EXPECT_FALSE(doc.store().keyExists("/p/C.jpg", "Font"));
    EXPECT_EQ(schema::read(doc.store(), schema::kGlobal, schema::ImageList), doc.slides());
}

TEST_F(DocumentTest, LoadingDropsMissingPicturesAndMusicAndReportsThem) {
    const QByteArray a = picture("A.jpg"), c = picture("C.jpg"), song = picture("song.wav");
    const QByteArray b = dir.filePath("B.jpg").toUtf8();
    const QByteArray lost = dir.filePath("lost.mp3").toUtf8();
    auto store = std::make_unique<ProjectStore>();
    schema::write(*store, schema::kGlobal, schema::ImageList, {a, b, c});
    schema::write(*store, schema::kGlobal, schema::Music, {lost, song, lost});
    store->writeString(b, "CaptionString", "gone");
    store->setModified(false);
    doc.replaceStore(std::move(store));
    ASSERT_EQ(doc.slideCount(), 0);

    QList<QByteArray> progress;
    const ProjectDocument::Missing missing =
        doc.loadSlideList([&](const QByteArray& path) { progress.append(path); });
    EXPECT_EQ(doc.slides(), (QList<QByteArray>{a, c}));
    EXPECT_EQ(progress, doc.slides());
    EXPECT_EQ(missing.slides, QList<QByteArray>{"B.jpg"});
    EXPECT_EQ(missing.music, (QList<QByteArray>{lost, lost}));
    EXPECT_EQ(schema::read(doc.store(), schema::kGlobal, schema::ImageList), doc.slides());
    EXPECT_EQ(schema::read(doc.store(), schema::kGlobal, schema::Music), QList<QByteArray>{song});
    EXPECT_FALSE(doc.store().keyExists(b, "CaptionString"));
}

TEST_F(DocumentTest, ReplacingTheStoreTellsEveryViewAndStartsAnEmptyList) {
    doc.addSlide("/p/A.jpg", tahoma);
    QSignalSpy before(&doc, &ProjectDocument::aboutToReplaceStore);
    QSignalSpy after(&doc, &ProjectDocument::storeReplaced);
    QSignalSpy modified(&doc, &ProjectDocument::modifiedChanged);
    QSignalSpy name(&doc, &ProjectDocument::fileNameChanged);
    auto store = std::make_unique<ProjectStore>();
    store->setFileName("/p/new.vlx");
    doc.replaceStore(std::move(store));
    EXPECT_EQ(before.count(), 1);
    EXPECT_EQ(after.count(), 1);
    EXPECT_EQ(name.count(), 1);
    ASSERT_EQ(modified.count(), 1);
    EXPECT_FALSE(modified.first().first().toBool());
    EXPECT_EQ(doc.slideCount(), 0);
    EXPECT_EQ(doc.fileName(), "/p/new.vlx");
}

TEST_F(DocumentTest, SnapshotIsUntouchedByLaterEditsAndReplacement) {
    doc.changeShowSettings(
        [](ProjectStore& s) { schema::write(s, schema::kGlobal, schema::Width, 1024); });
    const std::shared_ptr<const ProjectStore> snap = doc.snapshot();
    doc.changeShowSettings(
        [](ProjectStore& s) { schema::write(s, schema::kGlobal, schema::Width, 640); });
    doc.replaceStore(std::make_unique<ProjectStore>());
    EXPECT_EQ(schema::read(*snap, schema::kGlobal, schema::Width), 1024);
}

TEST_F(DocumentTest, SaveClearsModifiedAndAFailedSaveKeepsIt) {
    doc.addSlide("/p/A.jpg", tahoma);
    doc.setFileName(dir.filePath("show.vlx"));
    doc.save();
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(
        ProjectDocument::readProject(doc.fileName())->readBool("/p/A.jpg", "ShowCaption", false),
        true);

    doc.addSlide("/p/B.jpg", tahoma);
    QDir(dir.path()).mkdir("folder.vlx");
    doc.setFileName(dir.filePath("folder.vlx")); // a folder where the file should go
    EXPECT_THROW(doc.save(), Error);
    EXPECT_TRUE(doc.isModified());
}

TEST_F(DocumentTest, ReadingABrokenOrMissingFileThrows) {
    QFile bad(dir.filePath("bad.vlx"));
    bad.open(QIODevice::WriteOnly);
    bad.write("not a project");
    bad.close();
    EXPECT_THROW(ProjectDocument::readProject(bad.fileName()), Error);
    EXPECT_THROW(ProjectDocument::readProject(dir.filePath("none.vlx")), Error);
}
