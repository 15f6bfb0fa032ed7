#include "publish/attachedshow.h"
#include "publish/attachments.h"
#include "publishfixture.h"
#include "store/errors.h"
#include "store/projectstore.h"
#include "store/schema.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace velmix;
using namespace velmix::test;

namespace {

// A small show whose stored picture and music hold the markers' bytes, and one that holds a
// whole show program (with its own complete attachment) as a picture.
QByteArray showImage(const QByteArray& picture) {
    ProjectStore store;
    schema::write(store, schema::kGlobal, schema::ImageList, {"/pics/a.jpg"});
    schema::write(store, schema::kGlobal, schema::Music, {"/music/a.mp3"});
    schema::write(store, schema::kGlobal, schema::ProjectTitle, "SO!#~~~ title EO!#~~~");
    store.writeBlob("/pics/a.jpg", schema::ImageData.id, picture);
    store.writeBlob(schema::kMusicFiles, "/music/a.mp3", bytesWithMarkers(3000, 'm'));
    return store.saveToBytes();
}

QByteArray attach(const QByteArray& program, const QByteArray& data) {
    return program + attachmentStartMarker(kShowAttachment) + data +
           attachmentEndMarker(kShowAttachment);
}

std::optional<QByteArray> found(const QByteArray& file) {
    const auto range = findImageAttachment(file.constData(), file.size());
    if (!range)
        return std::nullopt;
    return file.mid(range->offset, range->size);
}

} // namespace

TEST(AttachedShow, FindsTheImageWhateverBytesSurroundIt) {
    const QByteArray program = bytesWithMarkers(5000, 'p');
    const QByteArray image = showImage(bytesWithMarkers(4000, 'j'));
    const QByteArray nested = showImage(attach(program, showImage("inner picture")));
    const QByteArray older = showImage("older");
    struct Case {
        const char* what;
        QByteArray file;
        QByteArray image;
    };
    const Case cases[] = {
        {"markers in the program and in the media", attach(program, image), image},
        {"a show program stored as a picture", attach(program, nested), nested},
        {"the newest of two attachments", attach(attach(program, older), image), image},
        {"a program of nothing but the attachment", attach("", image), image},
    };
    for (const Case& c : cases) {
        const auto got = found(c.file);
        ASSERT_TRUE(got.has_value()) << c.what;
        EXPECT_EQ(*got, c.image) << c.what;
    }
}

TEST(AttachedShow, FilesWithoutACompleteShowHaveNone) {
    const QByteArray program = bytesWithMarkers(5000, 'p');
    const QByteArray image = showImage("picture");
    const QByteArray whole = attach(program, image);
    struct Case {
        const char* what;
        QByteArray file;
    };
    const Case cases[] = {
        {"a plain program", program},
        {"an empty file", ""},
        {"empty data", attach(program, "")},
        {"data that is no image", attach(program, "not a project")},
        {"an image cut short", attach(program, image.chopped(1))},
        {"bytes after the end marker", whole + "x"},
        {"the end marker cut short", whole.chopped(1)},
        {"the start marker missing", program + image + attachmentEndMarker(kShowAttachment)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(found(c.file).has_value()) << c.what;
    // Every cut of a real show program, and every single byte spoiled, is read safely.
    for (qsizetype n = 0; n < whole.size(); n += 7)
        EXPECT_FALSE(found(whole.left(n)).has_value()) << n;
    for (qsizetype i = program.size(); i < whole.size(); ++i) {
        QByteArray spoiled = whole;
        spoiled[i] = char(spoiled[i] ^ 0x5A);
        if (const auto got = found(spoiled)) {
            EXPECT_EQ(projectImageLength(got->constData(), got->size()), got->size()) << i;
        }
    }
}

TEST(AttachedShow, ImageLengthIsTheWalkOfItsItems) {
    const QByteArray image = showImage(bytesWithMarkers(300, 'q'));
    EXPECT_EQ(projectImageLength(image.constData(), image.size()), image.size());
    const QByteArray longer = image + "trailing";
    EXPECT_EQ(projectImageLength(longer.constData(), longer.size()), image.size());
    EXPECT_FALSE(projectImageLength(image.constData(), image.size() - 1).has_value());
    // An oldest-format image: no version, no index list.
    const QByteArray old("TPF0\x01\x00\x01\x02\x00\x00\x01\x00", 12);
    EXPECT_EQ(projectImageLength(old.constData(), old.size()), old.size());
}

TEST(AttachedShow, LoadsTheShowIntoAStore) {
    QTemporaryDir dir;
    const QByteArray picture = bytesWithMarkers(4000, 'j');
    writeBytes(dir.filePath("show"), attach(bytesWithMarkers(5000, 'p'), showImage(picture)));
    const auto store = loadAttachedShow(dir.filePath("show"));
    EXPECT_EQ(schema::read(*store, schema::kGlobal, schema::ImageList),
              QList<QByteArray>{"/pics/a.jpg"});
    EXPECT_EQ(schema::read(*store, "/pics/a.jpg", schema::ImageData), picture);
    EXPECT_EQ(store->readBlob(schema::kMusicFiles, "/music/a.mp3"), bytesWithMarkers(3000, 'm'));
    EXPECT_FALSE(store->isModified());
    // Read from the program's file, not copied out of it.
    EXPECT_TRUE(store->isBlobMapped("/pics/a.jpg", schema::ImageData.id));
    EXPECT_TRUE(store->isBlobMapped(schema::kMusicFiles, "/music/a.mp3"));
}

TEST(AttachedShow, AProgramWithoutAShowFailsWithAClearMessage) {
    QTemporaryDir dir;
    writeBytes(dir.filePath("player"), bytesWithMarkers(5000, 'p'));
    writeBytes(dir.filePath("empty"), "");
    // A show block whose image has no columns is no show (there are no default columns).
    const QByteArray noColumns("TPF0\x03\xfb\x00\x01\x00\x01\x00\x01\x02\x00\x00\x01\x00", 17);
    writeBytes(dir.filePath("no columns"), attach(bytesWithMarkers(5000, 'p'), noColumns));
    // A show program cut short, and one whose show table is damaged (a row's list end spoiled).
    const QByteArray whole = attach(bytesWithMarkers(5000, 'p'), showImage("picture"));
    writeBytes(dir.filePath("cut"), whole.left(whole.size() - 40));
    QByteArray damaged = whole;
    damaged[damaged.size() - attachmentEndMarker(kShowAttachment).size() - 2] = '\x7f';
    writeBytes(dir.filePath("damaged"), damaged);
    for (const char* name : {"player", "empty", "missing", "no columns", "cut", "damaged"}) {
        try {
            loadAttachedShow(dir.filePath(name));
            ADD_FAILURE() << name << ": no error";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
            if (std::string(name) != "missing") {
                EXPECT_NE(std::string(e.what()).find("carries no slide show"), std::string::npos)
                    << e.what();
            }
        }
    }
}

TEST(AttachedShow, TheReportShowsTextsAsUtf8) {
    ProjectStore store;
    schema::write(store, schema::kGlobal, schema::ProjectTitle, "Caf\xe9");
    schema::write(store, schema::kGlobal, schema::ImageList, {"C:\\Caf\xe9.jpg"});
    schema::write(store, schema::kGlobal, schema::Music, {"C:\\Caf\xc3\xa9.mp3"});
    const QByteArray report = describeShow(store);
    EXPECT_TRUE(report.contains("title: Caf\xc3\xa9\n")) << report.constData();
    EXPECT_TRUE(report.contains("slide C:\\Caf\xc3\xa9.jpg: not stored\n")) << report.constData();
    EXPECT_TRUE(report.contains("music C:\\Caf\xc3\xa9.mp3: not stored\n")) << report.constData();
}
