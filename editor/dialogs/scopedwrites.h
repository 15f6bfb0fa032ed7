#pragma once
// What the caption, image and background dialogs write when confirmed: the settings go to every
// slide of the chosen scope through the slide writers, each slide getting its own copy.
#include "document/slidewriters.h"
#include "editor/dialogs/applyscope.h"

#include <functional>

namespace velmix {

// The strip's slides as the scopes see them.
struct ScopeSlides {
    QByteArray current;         // the slide on the canvas; empty for none
    QList<QByteArray> selected; // in selection order
    QList<QByteArray> all;      // in strip order

    QList<QByteArray> inScope(ApplyScope scope) const {
        return slidesInScope(scope, current, selected, all);
    }
};

// Runs `write` on a plain store for one slide's keys (the editor's project is written by the
// document's operations instead).
using ChangeSlide =
    std::function<void(const QByteArray& section, const std::function<void(ProjectStore&)>& write)>;
ChangeSlide changeStore(ProjectStore& store);

// Every caption setting but the text.
void applyCaptionTo(const ChangeSlide& change, const QList<QByteArray>& slides,
                    const render::Caption& caption);
void applyImageTo(const ChangeSlide& change, const QList<QByteArray>& slides,
                  const render::PictureBox& box, const PicturePositioning& positioning);
// The picture (for a tiled or stretched background) is turned into bitmap bytes once.
void applyBackgroundTo(const ChangeSlide& change, const QList<QByteArray>& slides,
                       const render::SlideBackground& background);

// "Edit Caption" confirmed: the current slide takes the caption with its text, then the slides
// of the scope everything but the text.
void storeEditedCaption(const ChangeSlide& change, const ScopeSlides& slides, ApplyScope scope,
                        const render::Caption& caption);

} // namespace velmix
