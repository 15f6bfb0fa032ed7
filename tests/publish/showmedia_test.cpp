// Which files a show may carry: sounds by their content (pictures are the decoder's own
// recognition, tested with it), and files that are no plain files.
#include "publish/showmedia.h"
#include "publishfixture.h"

#include <gtest/gtest.h>
#include <QDir>

using namespace velmix;
using namespace velmix::test;

TEST(ShowMedia, SoundsAreRecognisedByTheirContent) {
    const struct {
        const char* what;
        QByteArray head;
        bool sound;
    } cases[] = {
        {"WAV", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16), true},
        {"WAV over 4 GB", QByteArray("RF64\xff\xff\xff\xffWAVEds64", 16), true},
        {"WMA (ASF)",
         QByteArray("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16), true},
        {"MP3 with an ID3 tag", QByteArray("ID3\x04\0\0\0\0\x10\x7f", 10), true},
        {"MP3 frame, MPEG 1 layer III", QByteArray("\xFF\xFB\x90\x64", 4), true},
        {"MP2 frame, MPEG 2", QByteArray("\xFF\xF5\x50\xC4", 4), true},
        {"Ogg", QByteArray("OggS\0\x02\0\0", 8), true},
        {"FLAC", QByteArray("fLaC\0\0\0\x22", 8), true},
        {"M4A",
         QByteArray("\0\0\0\x20"
                    "ftypM4A \0\0\0\0",
                    16),
         true},
        {"an MP4 video's brand",
         QByteArray("\0\0\0\x20"
                    "ftypavc1\0\0\0\0",
                    16),
         false},
        {"a HEIC photo",
         QByteArray("\0\0\0\x18"
                    "ftypheic\0\0\0\0",
                    16),
         false},
        {"an AVI", QByteArray("RIFF\x24\0\0\0AVI LIST", 16), false},
        {"a JPEG", QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10), false},
        {"frame of a reserved version", QByteArray("\xFF\xEB\x90\x64", 4), false},
        {"frame of a reserved layer", QByteArray("\xFF\xF9\x90\x64", 4), false},
        {"frame with a bad bit rate", QByteArray("\xFF\xFB\xF0\x64", 4), false},
        {"frame with a bad sample rate", QByteArray("\xFF\xFB\x9C\x64", 4), false},
        {"ID3 of an unknown version", QByteArray("ID3\x05\0\0\0\0\0\0", 10), false},
        {"ID3 with a bad size", QByteArray("ID3\x03\0\0\x80\0\0\0", 10), false},
        {"cut short", QByteArray("ID3\x03\0", 5), false},
        {"a key", "-----BEGIN OPENSSH PRIVATE KEY-----\n", false},
        {"nothing", QByteArray(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSoundContent(c.head), c.sound) << c.what;
}

TEST(ShowMedia, OnlyPlainFilesOfTheirKind) {
    QTemporaryDir dir;
    writeBytes(dir.filePath("red.txt"), pngPicture(Qt::red));
    writeBytes(dir.filePath("tune.png"), asSound("a tune"));
    QDir().mkpath(dir.filePath("folder.png"));
    QFile::link(dir.filePath("red.txt"), dir.filePath("link.png"));
    const struct {
        const char* name;
        bool picture, sound;
    } cases[] = {
        {"red.txt", true, false},     {"tune.png", false, true},     {"link.png", true, false},
        {"folder.png", false, false}, {"missing.png", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isShowMediaFile(dir.filePath(c.name), MediaKind::Picture), c.picture) << c.name;
        EXPECT_EQ(isShowMediaFile(dir.filePath(c.name), MediaKind::Sound), c.sound) << c.name;
    }
}
