// What a slide's own settings cost in the project file: a display time, its own page-curl
// transition and a motion, added to one slide, printed beside the 200 bytes allowed, for slide
// paths of a few lengths. The settings are one row (the slide's "Slide" record), so the cost is
// split into that row's own bytes (its framing, the key and the slide's path) and each setting's
// share of the record (the time's with the record's version byte).
#include "store/projectstore.h"
#include "store/schema.h"
#include "store/slidetiming.h"
#include "transitions/registry.h"
#include "transitions/slidechange.h"
#include "transitions/transition.h"

#include <cstdio>

using namespace velmix;

namespace {

constexpr double kAllowedBytes = 200;

qsizetype savedSize(const ProjectStore& store) {
    return store.saveToBytes().size();
}

qsizetype recordSize(const ProjectStore& store, const QByteArray& section) {
    return schema::read(store, section, schema::Slide).size();
}

} // namespace

int main() {
    std::printf("%-44s %6s %6s %6s %6s %6s %8s\n", "slide path", "row", "time", "change", "motion",
                "total", "/ 200 B");
    const QByteArray paths[] = {"/a.jpg", "/home/anna/Pictures/IMG_2041.jpg",
                                "/home/anna/Pictures/Holiday 2026/Lake Garda/DSC_0042.JPG"};
    for (const QByteArray& path : paths) {
        ProjectStore store;
        store.writeStrings("Global", "ImageList", {path});
        store.writeBool(path, "ShowCaption", true);
        const qsizetype before = savedSize(store);

        writeSlideSeconds(store, path, 10);
        const qsizetype withTime = recordSize(store, path);
        std::shared_ptr<TransitionEffect> curl = createTransition("TPageTransition");
        writeSlideChange(store, path, {SlideChange::Kind::Own, curl});
        const qsizetype withChange = recordSize(store, path);
        writeSlideMotion(store, path,
                         fx::Motion{{0, 0, 1, 1}, {0.15, 0.15, 0.7, 0.7}, fx::Easing::Smooth});
        const qsizetype withMotion = recordSize(store, path);
        const qsizetype total = savedSize(store) - before;

        std::printf("%-44s %6lld %6lld %6lld %6lld %6lld %7.2fx\n", path.right(44).constData(),
                    static_cast<long long>(total - withMotion), static_cast<long long>(withTime),
                    static_cast<long long>(withChange - withTime),
                    static_cast<long long>(withMotion - withChange), static_cast<long long>(total),
                    double(total) / kAllowedBytes);
    }
    return 0;
}
