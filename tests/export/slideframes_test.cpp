// The export's frames as they reach the encoder: drawn ahead of it, moving ones drawn into the
// encoder's frame a band at a time, each slide's picture decoded while the one before it plays.
// However they are made, they are the frames drawn whole, one after the other.
#include "export/frameconverter.h"
#include "export/framequeue.h"
#include "export/slideframes.h"
#include "export/timeline.h"
#include "render/movingslide.h"
#include "showfixture.h"
#include "store/motiontext.h"
#include "store/schema.h"
#include "store/slidetiming.h"
#include "transitions/slidechange.h"
#include "transitions/transition.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

using namespace velmix;
using namespace velmix::video;

namespace {

// The frame's Y, U and V planes, row by row, without their padding.
std::vector<uint8_t> planes(const AVFrame* f) {
    std::vector<uint8_t> bytes;
    for (int p = 0; p < 3; ++p) {
        const int w = p ? (f->width + 1) / 2 : f->width, h = p ? (f->height + 1) / 2 : f->height;
        for (int y = 0; y < h; ++y)
            bytes.insert(bytes.end(), f->data[p] + y * f->linesize[p],
                         f->data[p] + y * f->linesize[p] + w);
    }
    return bytes;
}

// A picture whose every pixel differs from its neighbours, so a row or column out of place shows.
uint32_t patternAt(int x, int y) {
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
    h ^= h >> 13;
    return 0xff000000u | (h * 2654435761u >> 8);
}

} // namespace

// Drawn in bands, a picture converts exactly as it does whole: unscaled, letterboxed in a wider
// frame, with a last band shorter than the others, and scaled (drawn whole for the scaler).
TEST(FrameConverter, PictureDrawnInBandsConvertsAsItDoesWhole) {
    struct Case {
        QSize source, frame;
        QRect placed;
    } cases[] = {
        {{64, 48}, {64, 48}, {0, 0, 64, 48}},
        {{64, 90}, {96, 90}, {16, 0, 64, 90}},
        {{80, 60}, {40, 30}, {0, 0, 40, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.width() << "x" << c.source.height() << " in "
                                        << c.frame.width() << "x" << c.frame.height());
        QImage whole(c.source, QImage::Format_RGB32);
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                whole.setPixel(x, y, patternAt(x, y));
        FrameConverter converter(c.source, c.frame, c.placed);
        const std::vector<uint8_t> expected = planes(converter.convert(whole).get());
        std::vector<std::pair<int, int>> drawn;
        const FramePtr banded =
            converter.convertDrawn([&](int top, int bottom, uint32_t* pixels, ptrdiff_t stride) {
                drawn.emplace_back(top, bottom);
                for (int y = top; y < bottom; ++y)
                    for (int x = 0; x < c.source.width(); ++x)
                        pixels[(y - top) * stride + x] = patternAt(x, y);
            });
        EXPECT_TRUE(planes(banded.get()) == expected);
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.front().first, 0);
        EXPECT_EQ(drawn.back().second, c.source.height());
        for (size_t i = 1; i < drawn.size(); ++i)
            EXPECT_EQ(drawn[i].first, drawn[i - 1].second) << "every row once, in order";
    }
}

// A show of moving and still slides, changes through the project's blend, a cut and a slide's own
// blend: every frame the export hands the encoder, in order, is the one drawn whole from the
// slides' layers at its motion's time, also letterboxed and scaled.
TEST(SlideFrames, FramesMadeAheadAreTheFramesDrawnWhole) {
    test::ShowFixture show(QSize(160, 120), 4, 1);
    show.setTransition("TBlendTransition", 400);
    const char* motions[] = {"0 0 10000 10000 2500 2500 5000 5000 smooth",
                             "0 1000 6000 8000 4000 1000 6000 8000 linear", nullptr,
                             "3000 3000 4000 4000 0 0 10000 10000 hold"};
    for (int i = 0; i < 4; ++i)
        if (motions[i])
            writeSlideMotion(show.store, show.slides[i], motionFromText(motions[i]));
    writeSlideChange(show.store, show.slides[1], {SlideChange::Kind::Cut, nullptr});
    writeSlideSeconds(show.store, show.slides[2], 2);
    show.save();

    for (const QSize videoSize : {QSize(160, 120), QSize(200, 120), QSize(80, 60)}) {
        SCOPED_TRACE(testing::Message()
                     << "video " << videoSize.width() << "x" << videoSize.height());
        ExportSettings settings;
        settings.fps = 10;
        settings.size = videoSize;
        const QList<QByteArray> sections = show.slides;
        const ShowChanges changes(show.store, sections);
        const Timeline timeline = makeTimeline(
            show.store, settings, [&](const QByteArray& s) { return changes.milliseconds(s); });
        ASSERT_EQ(timeline.frameCount(), 50);

        // As the encoder takes them.
        FrameQueue queue(2);
        std::atomic<bool> cancel = false;
        SlideFrames ahead(show.store, timeline, changes);
        std::thread drawing([&] { ahead.run(queue, cancel); });
        std::vector<std::vector<uint8_t>> made;
        while (std::optional<QueuedFrame> item = queue.pop())
            for (qint64 r = 0; r < item->repeat; ++r)
                made.push_back(planes(item->frame.get()));
        drawing.join();
        ASSERT_EQ(made.size(), 50u);

        // Drawn whole, one frame after the other.
        SlideFrames whole(show.store, timeline, changes);
        FrameConverter converter(timeline.showSize, timeline.videoSize, timeline.placed);
        std::vector<QImage> stills;
        std::vector<std::unique_ptr<render::MovingSlide>> moving(timeline.slides.size());
        for (size_t i = 0; i < timeline.slides.size(); ++i)
            stills.push_back(whole.drawSlide(int(i), &moving[i]));
        auto slideAt = [&](size_t i, qint64 f) {
            QImage image = stills[i];
            if (moving[i])
                moving[i]->render(SlideFrames::motionTime(timeline.slides[i], f), image);
            return image;
        };
        for (size_t i = 0; i < timeline.slides.size(); ++i) {
            const SlideSpan& span = timeline.slides[i];
            TransitionEffect* effect = changes.into(span.section);
            if (effect)
                effect->start();
            for (qint64 f = 0; f < span.frames; ++f) {
                QImage picture = slideAt(i, f);
                if (f < span.changeFrames && effect) {
                    const QImage before = slideAt(i - 1, timeline.slides[i - 1].frames + f);
                    QImage mixed;
                    effect->renderFrame(before, picture,
                                        SlideFrames::changeProgress(f, span.changeFrames), mixed);
                    picture = mixed;
                }
                EXPECT_TRUE(made[size_t(span.start + f)] ==
                            planes(converter.convert(picture).get()))
                    << "slide " << i << " frame " << f;
            }
        }
        EXPECT_TRUE(moving[0] && moving[1] && !moving[2] && moving[3]);
    }
}
