#include "export/slideframes.h"

#include "render/slidepainter.h"
#include "store/errors.h"
#include "transitions/slidechange.h"
#include "transitions/transition.h"

namespace velmix::video {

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

QImage SlideFrames::drawSlide(int index) {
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
    return render::renderPlayerClient(timeline_.showSize, false, slide_, picture,
                                      render::PlayerFrame::None);
}

double SlideFrames::changeProgress(qint64 frame, qint64 frames) {
    return (double(frame) + 0.5) / double(frames);
}

void SlideFrames::run(FrameQueue& queue, const std::atomic<bool>& cancel) {
    FrameConverter converter(timeline_.showSize, timeline_.videoSize, timeline_.placed);
    QImage previous, mixed;
    for (size_t i = 0; i < timeline_.slides.size(); ++i) {
        if (cancel)
            break;
        const SlideSpan& span = timeline_.slides[i];
        QImage current = drawSlide(int(i));
        TransitionEffect* effect = effectInto_(span.section);
        if (span.changeFrames > 0 && effect && !previous.isNull()) {
            effect->start();
            for (qint64 f = 0; f < span.changeFrames && !cancel; ++f) {
                effect->renderFrame(previous, current, changeProgress(f, span.changeFrames), mixed);
                if (!queue.push({converter.convert(mixed), 1}))
                    return;
            }
        } else if (span.changeFrames > 0) {
            // Without an effect the change is a cut: the new slide from its first frame.
            if (!queue.push({converter.convert(current), span.changeFrames}))
                return;
        }
        if (!queue.push({converter.convert(current), span.frames - span.changeFrames, true}))
            return;
        previous = std::move(current);
    }
    queue.finish();
}

} // namespace velmix::video
