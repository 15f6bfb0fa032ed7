#include "export/slideframes.h"

#include "effects/motionclock.h"
#include "render/movingslide.h"
#include "render/slidepainter.h"
#include "store/errors.h"
#include "transitions/slidechange.h"
#include "transitions/transition.h"

#include <future>

namespace velmix::video {

namespace {

// A slide drawn ahead of its frames: its picture, and its layers when the picture moves.
struct DrawnSlide {
    QImage picture;
    std::unique_ptr<render::MovingSlide> moving;
};

} // namespace

SlideFrames::SlideFrames(const ProjectStore& store, const Timeline& timeline,
                         TransitionEffect* effect)
    : store_(store), timeline_(timeline),
      effectInto_([effect](const QByteArray&) { return effect; }) {
}

SlideFrames::SlideFrames(const ProjectStore& store, const Timeline& timeline,
                         const ShowChanges& changes)
    : store_(store), timeline_(timeline),
      effectInto_([&changes](const QByteArray& section) { return changes.into(section); }) {
}

QImage SlideFrames::drawSlide(int index, std::unique_ptr<render::MovingSlide>* moving) {
    const QByteArray& section = timeline_.slides[size_t(index)].section;
    // A video shows the slide as the full-screen player does: no window frame around it.
    const render::SlideArea area =
        render::SlideArea::player(timeline_.showSize, false, render::PlayerFrame::None);
    try {
        render::loadSlideCaption(store_, section, slide_.caption);
    } catch (const Error&) {
        // A stored font that cannot be read leaves the caption as the player leaves it.
    }
    render::loadPictureBox(store_, section, area, slide_.image);
    render::loadSlideBackground(store_, section, slide_.background);
    render::SlidePicture picture;
    try {
        picture = render::loadSlidePicture(store_, section, slide_.image);
    } catch (const std::exception& e) {
        // The slide is shown without its picture, as the player shows it.
        if (onWarning)
            onWarning(QString::fromUtf8(e.what()));
    }
    if (!slide_.background.pictureError.isEmpty() && onWarning)
        onWarning(slide_.background.pictureError);
    if (picture.moving) {
        auto layered = std::make_unique<render::MovingSlide>(area, slide_, picture);
        QImage first;
        layered->render(0.0, first);
        if (moving)
            *moving = std::move(layered);
        return first;
    }
    if (moving)
        moving->reset();
    return render::renderPlayerClient(timeline_.showSize, false, slide_, picture,
                                      render::PlayerFrame::None);
}

double SlideFrames::changeProgress(qint64 frame, qint64 frames) {
    return (double(frame) + 0.5) / double(frames);
}

double SlideFrames::motionTime(const SlideSpan& span, qint64 frame) {
    return fx::motionTimeAt(double(frame), double(span.motionFrames), 0.0);
}

void SlideFrames::run(FrameQueue& queue, const std::atomic<bool>& cancel) {
    FrameConverter converter(timeline_.showSize, timeline_.videoSize, timeline_.placed);
    // The next slide's picture is decoded and laid out on a thread of its own while this one's
    // frames are made, so the encoder does not wait for it at the change.
    auto drawNext = [this](size_t index) {
        return std::async(drawAhead ? std::launch::async : std::launch::deferred, [this, index] {
            DrawnSlide slide;
            slide.picture = drawSlide(int(index), &slide.moving);
            return slide;
        });
    };
    std::future<DrawnSlide> next = drawNext(0);
    QImage previous, current, mixed;
    std::unique_ptr<render::MovingSlide> previousMoving, moving;
    for (size_t i = 0; i < timeline_.slides.size(); ++i) {
        if (cancel)
            break;
        const SlideSpan& span = timeline_.slides[i];
        DrawnSlide drawn = next.get();
        if (i + 1 < timeline_.slides.size())
            next = drawNext(i + 1);
        current = std::move(drawn.picture);
        moving = std::move(drawn.moving);
        TransitionEffect* effect = effectInto_(span.section);
        // Each slide that moves is drawn anew at every frame, at its own motion's time; the
        // one going out keeps moving through the change.
        auto frameOf = [&](qint64 f) -> const QImage& {
            if (moving)
                moving->render(motionTime(span, f), current);
            return current;
        };
        // A moving frame on its own is drawn straight into the encoder's frame, band by band.
        auto movingFrame = [&](qint64 f) {
            const double t = motionTime(span, f);
            return converter.convertDrawn(
                [&](int top, int bottom, uint32_t* pixels, ptrdiff_t stride) {
                    moving->renderRows(t, top, bottom, pixels, stride);
                });
        };
        if (span.changeFrames > 0 && effect && !previous.isNull()) {
            effect->start();
            const SlideSpan& before = timeline_.slides[i - 1];
            for (qint64 f = 0; f < span.changeFrames && !cancel; ++f) {
                if (previousMoving)
                    previousMoving->render(motionTime(before, before.frames + f), previous);
                effect->renderFrame(previous, frameOf(f), changeProgress(f, span.changeFrames),
                                    mixed);
                if (!queue.push({converter.convert(mixed), 1}))
                    return;
            }
        } else if (span.changeFrames > 0 && moving) {
            // A cut: the new slide from its first frame.
            for (qint64 f = 0; f < span.changeFrames && !cancel; ++f)
                if (!queue.push({movingFrame(f), 1}))
                    return;
        } else if (span.changeFrames > 0) {
            if (!queue.push({converter.convert(current), span.changeFrames}))
                return;
        }
        if (moving) {
            for (qint64 f = span.changeFrames; f < span.frames && !cancel; ++f)
                if (!queue.push({movingFrame(f), 1, f == span.changeFrames}))
                    return;
        } else if (!queue.push(
                       {converter.convert(current), span.frames - span.changeFrames, true})) {
            return;
        }
        previous.swap(current);
        previousMoving = std::move(moving);
    }
    queue.finish();
}

} // namespace velmix::video
