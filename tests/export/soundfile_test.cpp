// Music in the compressed formats people have (Ogg Vorbis, FLAC, M4A/AAC), made at test time:
// recognised as sound by its content (what a show program may carry), decoded for the video,
// and written as WAV for the players that cannot play it (the Windows program).
#include "encodedtone.h"
#include "export/soundfile.h"
#include "publish/showmedia.h"
#include "webshow/musiccopy.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

using namespace velmix;

TEST(CompressedMusic, IsRecognisedDecodedAndWrittenAsWav) {
    const struct {
        const char* name;
        const char* format;
        const char* codec;
    } cases[] = {
        {"tone.ogg", "ogg", "libvorbis"},
        {"Tone.FLAC", "flac", "flac"},
        {"tone.m4a", "ipod", "aac"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.name);
        ASSERT_EQ(test::writeEncodedTone(path, c.format, c.codec, 0.5), QString()) << c.name;
        EXPECT_TRUE(isShowMediaFile(path, MediaKind::Sound)) << c.name;

        // Half a second of a tone at half the full scale, at the export's rate.
        video::SoundFile sound(path);
        std::vector<float> left(48000), right(48000);
        int total = 0;
        float peak = 0;
        for (int n; (n = sound.read(left.data(), right.data(), 48000)) > 0; total += n)
            peak = std::max(peak, *std::max_element(left.begin(), left.begin() + n));
        EXPECT_TRUE(sound.error().isEmpty()) << c.name << ": " << sound.error().toStdString();
        EXPECT_NEAR(total, 24000, 2400) << c.name;
        EXPECT_NEAR(peak, 0.5, 0.1) << c.name;

        const QString wav = path + ".wav";
        const std::atomic<bool> cancel{false};
        ASSERT_TRUE(web::writeWav(path, wav, cancel)) << c.name;
        QFile out(wav);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        EXPECT_TRUE(out.read(4) == "RIFF") << c.name;
        EXPECT_NEAR(double(out.size() - 44), 24000.0 * 4, 2400.0 * 4) << c.name;
    }
}
