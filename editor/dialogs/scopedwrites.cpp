/*
 * Writes caption, picture and background edits into slides through a ChangeSlide callback. The
 * callback receives a slide section and a write function and decides how that write reaches the
 * store. changeStore is the direct form: it ignores the section and runs each write on one store.
 * The apply functions loop over the given sections and issue one change per slide.
 */
#include "editor/dialogs/scopedwrites.h"

namespace velmix {

ChangeSlide changeStore(ProjectStore& store) {
    return [&store](const QByteArray&, const std::function<void(ProjectStore&)>& write) {
        write(store);
    };
}

void applyCaptionTo(const ChangeSlide& change, const QList<QByteArray>& slides,
                    const render::Caption& caption) {
    for (const QByteArray& section : slides)
        change(section, [&](ProjectStore& s) { saveSlideCaption(s, section, caption, false); });
}

void applyImageTo(const ChangeSlide& change, const QList<QByteArray>& slides,
                  const render::PictureBox& box, const PicturePositioning& positioning) {
    for (const QByteArray& section : slides)
        change(section, [&](ProjectStore& s) { saveSlideImage(s, section, box, positioning); });
}

void applyBackgroundTo(const ChangeSlide& change, const QList<QByteArray>& slides,
                       const render::SlideBackground& background) {
    // An empty slide list returns before the bitmap is built.
    if (slides.isEmpty())
        return;
    // The bitmap is derived once and reused for every slide, rather than once per slide.
    const QByteArray bitmap = backgroundBitmap(background);
    for (const QByteArray& section : slides)
        change(section,
               [&](ProjectStore& s) { saveSlideBackground(s, section, background, bitmap); });
}

// The current slide, when there is one, is written first and with the last argument true; the
// slides in the scope follow with false.
void storeEditedCaption(const ChangeSlide& change, const ScopeSlides& slides, ApplyScope scope,
                        const render::Caption& caption) {
    if (!slides.current.isEmpty())
        change(slides.current,
               [&](ProjectStore& s) { saveSlideCaption(s, slides.current, caption, true); });
    applyCaptionTo(change, slides.inScope(scope), caption);
}

} // namespace velmix
