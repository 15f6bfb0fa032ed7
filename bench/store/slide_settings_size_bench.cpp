// What a slide's own settings cost in the project file: a display time, its own page-curl
// transition and a motion, added to one slide, printed beside the 200 bytes allowed, for slide
// paths of a few lengths (every key is a row that repeats the slide's path).
#include "store/projectstore.h"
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

} // namespace

int main() {
    std::printf("%-44s %6s %6s %6s %6s %8s\n", "slide path", "time", "change", "motion", "total",
                "/ 200 B");
    const QByteArray paths[] = {"/a.jpg", "/home/anna/Pictures/IMG_2041.jpg",
                                "/home/anna/Pictures/Holiday 2026/Lake Garda/DSC_0042.JPG"};
    for (const QByteArray& path : paths) {
        ProjectStore store;
        store.writeStrings("Global", "ImageList", {path});
        store.writeBool(path, "ShowCaption", true);
        const qsizetype before = savedSize(store);

        writeSlideSeconds(store, path, 10);
        const qsizetype withTime = savedSize(store);
        std::shared_ptr<TransitionEffect> curl = createTransition("TPageTransition");
        writeSlideChange(store, path, {SlideChange::Kind::Own, curl});
        const qsizetype withChange = savedSize(store);
        writeSlideMotion(store, path,
                         fx::Motion{{0, 0, 1, 1}, {0.15, 0.15, 0.7, 0.7}, fx::Easing::Smooth});
        const qsizetype after = savedSize(store);

        std::printf("%-44s %6lld %6lld %6lld %6lld %7.2fx\n", path.right(44).constData(),
                    static_cast<long long>(withTime - before),
                    static_cast<long long>(withChange - withTime),
                    static_cast<long long>(after - withChange),
                    static_cast<long long>(after - before), double(after - before) / kAllowedBytes);
    }
    return 0;
}
