// A store read from a mapped file: its blobs stay in the file, what it hands out is the caller's
// own, and a file cut short while mapped gives errors, not a crash.
#include "store/errors.h"
#include "store/mappedfile.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "testutils.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmix;

namespace {

// Bytes that occur nowhere else in the image.
QByteArray pattern(qsizetype size, char seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    uint32_t state = uint32_t(seed) * 2654435761u;
    for (qsizetype i = 0; i < size; ++i) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        bytes[i] = char(state);
    }
    return bytes;
}

// A show with three large pictures and one piece of music, as a show program stores it.
struct Image {
    QList<QByteArray> slides{"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"};
    QList<QByteArray> pictures{pattern(300000, 'a'), pattern(200000, 'b'), pattern(100000, 'c')};
    QByteArray music = pattern(150000, 'm');
    QByteArray bytes;

    Image() { bytes = build().saveToBytes(); }
    ProjectStore build() const {
        ProjectStore store;
        schema::write(store, schema::kGlobal, schema::ProjectTitle, "Mapped");
        schema::write(store, schema::kGlobal, schema::ImageList, slides);
        schema::write(store, schema::kGlobal, schema::Music, {"/m/a.mp3"});
        for (int i = 0; i < slides.size(); ++i)
            schema::write(store, slides[i], schema::ImageData, pictures[i]);
        store.writeBlob(schema::kMusicFiles, "/m/a.mp3", music);
        return store;
    }
};

// Written, and dated a day back, so that any later write surely changes the file's time.
void writeFile(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-1),
                                 QFileDevice::FileModificationTime));
}

// Where a blob's bytes start in the image (its content is unique there).
qint64 offsetOf(const QByteArray& image, const QByteArray& blob) {
    return image.indexOf(blob);
}

} // namespace

TEST(MappedStore, BlobsStayInTheFileAndReadsAreTheCallersOwn) {
    const Image image;
    QTemporaryDir dir;
    const QString name = dir.filePath("show");
    const QByteArray program(7000, 'p'); // the image sits after other bytes, as in a show program
    writeFile(name, program + image.bytes + "tail");
    const auto file = MappedFile::open(name);
    auto store = ProjectStore::fromMappedImage(file, program.size(), image.bytes.size());

    for (int i = 0; i < image.slides.size(); ++i) {
        EXPECT_TRUE(store->isBlobMapped(image.slides[i], schema::ImageData.id)) << i;
        EXPECT_EQ(store->blobSize(image.slides[i], schema::ImageData.id), image.pictures[i].size());
    }
    EXPECT_TRUE(store->isBlobMapped(schema::kMusicFiles, "/m/a.mp3"));
    EXPECT_FALSE(store->isBlobMapped(schema::kGlobal, "ProjectTitle")) << "no blob";
    EXPECT_EQ(schema::read(*store, schema::kGlobal, schema::ProjectTitle), "Mapped");

    // What is read is a copy, which outlives the store and the mapping.
    QByteArray picture = schema::read(*store, image.slides[0], schema::ImageData);
    EXPECT_EQ(picture, image.pictures[0]);
    EXPECT_FALSE(file->contains(picture.constData(), picture.size()));
    QBuffer music;
    music.open(QIODevice::ReadWrite);
    EXPECT_EQ(store->readStream(schema::kMusicFiles, "/m/a.mp3", music), image.music.size());
    EXPECT_EQ(music.data(), image.music);

    // Saved unchanged, the store writes the image it was read from.
    EXPECT_EQ(store->saveToBytes(), image.bytes);
    store.reset();
    EXPECT_EQ(picture, image.pictures[0]);
}

// A blob opened as a device is read from the file as it is read, anywhere in it, outlives the
// store, and fails to read once the file is cut short; one in memory keeps the value it had.
TEST(MappedStore, OpenedBlobsReadTheFileInPlace) {
    const Image image;
    QTemporaryDir dir;
    const QString name = dir.filePath("show");
    writeFile(name, image.bytes);
    auto store = ProjectStore::fromMappedImage(MappedFile::open(name), 0, image.bytes.size());
    std::unique_ptr<QIODevice> music = store->openBlob(schema::kMusicFiles, "/m/a.mp3");
    std::unique_ptr<QIODevice> picture = store->openBlob(image.slides[1], schema::ImageData.id);
    ASSERT_TRUE(music && picture);
    EXPECT_EQ(store->openBlob(schema::kMusicFiles, "/m/none.mp3"), nullptr);
    store.reset();

    EXPECT_EQ(music->size(), image.music.size());
    ASSERT_TRUE(music->seek(1000));
    EXPECT_EQ(music->read(5000), image.music.mid(1000, 5000));
    ASSERT_TRUE(music->seek(0));
    EXPECT_EQ(music->readAll(), image.music);
    EXPECT_TRUE(music->atEnd());

    ASSERT_TRUE(QFile::resize(name, offsetOf(image.bytes, image.pictures[1]) + 1000));
    ASSERT_TRUE(picture->seek(0));
    char bytes[4096];
    EXPECT_EQ(picture->read(bytes, sizeof bytes), -1);
    EXPECT_NE(picture->errorString().indexOf("cut short"), -1)
        << picture->errorString().toStdString();

    ProjectStore memory = image.build();
    std::unique_ptr<QIODevice> kept = memory.openBlob(schema::kMusicFiles, "/m/a.mp3");
    memory.writeBlob(schema::kMusicFiles, "/m/a.mp3", "changed");
    EXPECT_EQ(kept->readAll(), image.music);
}

// A view of the read-only mapping copies itself on the first write (were it written in place, the
// write would fault); a blob written to the store replaces its view.
TEST(MappedStore, WritingCopies) {
    const Image image;
    QTemporaryDir dir;
    writeFile(dir.filePath("show"), image.bytes);
    const auto file = MappedFile::open(dir.filePath("show"));
    auto store = ProjectStore::fromMappedImage(file, 0, image.bytes.size());

    const qint64 at = offsetOf(image.bytes, image.pictures[1]);
    QByteArray view = QByteArray::fromRawData(file->data() + at, image.pictures[1].size());
    view[0] = 'X';
    EXPECT_FALSE(file->contains(view.constData(), view.size()));
    EXPECT_EQ(file->data()[at], image.pictures[1][0]);

    ProjectStore expected = image.build();
    for (ProjectStore* s : {store.get(), &expected}) {
        schema::write(*s, image.slides[1], schema::ImageData, view);
        schema::write(*s, schema::kGlobal, schema::ProjectTitle, QByteArray(300, 't'));
    }
    EXPECT_FALSE(store->isBlobMapped(image.slides[1], schema::ImageData.id));
    EXPECT_TRUE(store->isBlobMapped(image.slides[2], schema::ImageData.id));
    EXPECT_EQ(store->saveToBytes(), expected.saveToBytes());
    EXPECT_EQ(QByteArray(file->data(), file->size()), image.bytes) << "the file is untouched";
}

// Saved over its own file, a mapped store first copies what it keeps in that file: written in
// place (a folder where no new file may be made), later bytes would otherwise be overwritten
// before they are read.
TEST(MappedStore, SavingOverItsOwnFileKeepsEveryBlob) {
    const Image image;
    ProjectStore expected = image.build();
    schema::write(expected, schema::kGlobal, schema::ProjectTitle, QByteArray(400, 'T'));
    const QByteArray after = expected.saveToBytes();

    QTemporaryDir dir;
    writeFile(dir.filePath("own.vlx"), image.bytes);
    auto save = [&image](const QString& name) {
        auto store = ProjectStore::fromMappedImage(MappedFile::open(name), 0, image.bytes.size());
        // A longer title moves every later byte of the saved image.
        schema::write(*store, schema::kGlobal, schema::ProjectTitle, QByteArray(400, 'T'));
        store->setFileName(name);
        store->saveToFile();
        return store;
    };
    const auto store = save(dir.filePath("own.vlx"));
    QFile saved(dir.filePath("own.vlx"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), after);
    EXPECT_EQ(store->readBlob(schema::kMusicFiles, "/m/a.mp3"), image.music);

    test::FolderWithoutCreateRights shared;
    ASSERT_TRUE(shared.isValid());
    shared.addFile("show.vlx", image.bytes);
    QString skipReason;
    const std::optional<QString> error = shared.run(
        [&]() -> QString {
            try {
                save(shared.filePath("show.vlx"));
            } catch (const Error& e) {
                return e.what();
            }
            return {};
        },
        &skipReason);
    if (!error)
        GTEST_SKIP() << "no user without create rights here: " << skipReason.toStdString();
    EXPECT_EQ(error->toStdString(), "");
    QFile inPlace(shared.filePath("show.vlx"));
    ASSERT_TRUE(inPlace.open(QIODevice::ReadOnly));
    EXPECT_EQ(inPlace.readAll(), after);
}

// Another program shortens the file while it is mapped: no blob is read from it any more (an error
// where one can be reported), whether the cut falls on a page boundary or inside a page (whose
// rest the system fills with zeros instead of faulting) - saving reads the mapping itself.
TEST(MappedStore, AFileCutShortWhileMappedGivesErrorsNotACrash) {
    const Image image;
    const qint64 page = sysconf(_SC_PAGESIZE);
    const qint64 second = offsetOf(image.bytes, image.pictures[1]);
    struct Case {
        const char* what;
        qint64 size;
    };
    const Case cases[] = {
        {"inside the second picture, mid-page", second + 12345},
        {"on a page boundary", (second + 3 * page) / page * page},
        {"to nothing", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString name = dir.filePath("show");
        writeFile(name, image.bytes);
        auto store = ProjectStore::fromMappedImage(MappedFile::open(name), 0, image.bytes.size());
        ASSERT_EQ(::truncate(QFile::encodeName(name).constData(), c.size), 0);

        // A blob reads as none; its size is still known.
        for (int i : {0, 1, 2}) {
            EXPECT_EQ(schema::read(*store, image.slides[i], schema::ImageData), QByteArray());
            EXPECT_EQ(store->blobSize(image.slides[i], schema::ImageData.id),
                      image.pictures[i].size());
        }
        QBuffer music;
        music.open(QIODevice::ReadWrite);
        EXPECT_THROW(store->readStream(schema::kMusicFiles, "/m/a.mp3", music), Error);
        try {
            store->saveToBytes();
            ADD_FAILURE() << "saved from a cut file";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("cut short while it was open"), std::string::npos)
                << e.what();
        }
        // Texts were copied when the store was read.
        EXPECT_EQ(schema::read(*store, schema::kGlobal, schema::ProjectTitle), "Mapped");
    }
}

// A project file played from its mapping: replaced by renaming another over it, the open project
// keeps what it held; written in place, its blobs are no longer read (never other bytes).
TEST(MappedStore, AProjectFileChangedWhileOpen) {
    const Image image;
    const ProjectStore other = [] {
        ProjectStore s;
        s.writeBlob("/p/a.jpg", schema::ImageData.id, QByteArray(300000, 'o'));
        return s;
    }();
    struct Case {
        const char* what;
        std::function<void(const QString&)> change;
        bool keeps;
    };
    const Case cases[] = {
        {"replaced by renaming another over it",
         [&](const QString& name) {
             writeFile(name + ".new", other.saveToBytes());
             ASSERT_TRUE(QFile::remove(name) && QFile::rename(name + ".new", name));
         },
         true},
        {"written in place",
         [&](const QString& name) {
             QFile file(name);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.seek(offsetOf(image.bytes, image.pictures[0]));
             file.write(QByteArray(1000, 'w'));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString name = dir.filePath("show.vlx");
        writeFile(name, image.bytes);
        const auto store = ProjectStore::fromMappedFile(name);
        EXPECT_EQ(store->fileName(), name);
        ASSERT_TRUE(store->isBlobMapped(image.slides[0], schema::ImageData.id));
        c.change(name);
        EXPECT_EQ(schema::read(*store, image.slides[0], schema::ImageData),
                  c.keeps ? image.pictures[0] : QByteArray());
        QBuffer music;
        music.open(QIODevice::ReadWrite);
        if (c.keeps)
            EXPECT_EQ(store->readStream(schema::kMusicFiles, "/m/a.mp3", music),
                      image.music.size());
        else
            EXPECT_THROW(store->readStream(schema::kMusicFiles, "/m/a.mp3", music), Error);
    }
    // Files that cannot be mapped are read as ever, with the same errors.
    QTemporaryDir dir;
    writeFile(dir.filePath("empty.vlx"), "");
    for (const QString& name : {dir.filePath("empty.vlx"), dir.filePath("missing.vlx")})
        EXPECT_THROW(ProjectStore::fromMappedFile(name), Error) << name.toStdString();
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

// The guard takes only bus errors inside mapped files: any other still ends the program.
TEST(MappedStoreDeathTest, OtherBusErrorsStillEndTheProgram) {
    QTemporaryDir dir;
    writeFile(dir.filePath("file"), "bytes");
    EXPECT_EXIT(
        {
            const auto file = MappedFile::open(dir.filePath("file"));
            raise(SIGBUS);
        },
        // AddressSanitizer reports a bus error itself and ends with a failure status.
        [](int status) {
            return (WIFSIGNALED(status) && WTERMSIG(status) == SIGBUS) ||
                   (kUnderAddressSanitizer && WIFEXITED(status) && WEXITSTATUS(status) != 0);
        },
        "");
}
