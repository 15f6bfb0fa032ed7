#pragma once
// The show's settings as the package's "show.json" holds them (the web show's own form),
// read by a small JSON reader that knows only what that file uses. Plain C++ only.
#include <stddef.h>
#include <stdint.h>

namespace velmix::winshow {

inline constexpr int kMaxShowSide = 16384;
inline constexpr int kMaxValues = 8;
inline constexpr int kMaxSlides = 100000;
inline constexpr int kMaxTracks = 1000;
// The largest picture layer of a moving slide, in pixels (the size the renderer decodes at most).
inline constexpr int64_t kMaxLayerPixels = 128LL * 1000 * 1000;

// A slide's own settings from the "slides" list; -1 for what the slide takes from the show.
struct SlideSettings {
    int seconds = -1; // 0 waits for the user
    bool ownEffect = false;
    int effectKind = -1; // with ownEffect: -1 is a cut
    int milliseconds = 0;
    int valueCount = 0;
    int values[kMaxValues] = {};
    bool hasMotion = false;
    int motion[9] = {}; // two rectangles in ten-thousandths of the picture, then the easing
    // A moving slide's layers (entries "slides/NNNN", ".picture", ".caption"): where they lie.
    bool hasLayers = false;
    int box[4] = {};     // x, y, width, height
    int clip[4] = {};    // left, top, right, bottom (exclusive)
    int picture[2] = {}; // the picture layer's size
    int caption[4] = {}; // x, y, width, height; width 0 without a caption
    bool pictureAlpha = false;

    bool isMoving() const { return hasMotion && hasLayers && picture[0] > 0 && picture[1] > 0; }
};

struct ShowInfo {
    ShowInfo() = default;
    ~ShowInfo();
    ShowInfo(const ShowInfo&) = delete;
    ShowInfo& operator=(const ShowInfo&) = delete;

    char title[512] = {}; // UTF-8
    int width = 0;
    int height = 0;
    int seconds = 0;
    bool titleHold = false;
    bool restart = true;
    bool navBar = false;
    bool musicLoop = true;
    bool musicSync = false;
    bool fullScreen = false; // the whole screen, the pictures drawn for `width` x `height`
    int slideCount = 0;
    int trackCount = 0;  // music entries "music/<i>..." in the package, in play order
    int effectKind = -1; // none: cuts
    int milliseconds = 0;
    int valueCount = 0;
    int values[kMaxValues] = {};
    int* changeKinds = nullptr; // slideCount kinds (or none) for the random effect
    int changeKindCount = 0;
    SlideSettings* slides = nullptr; // slideCount entries, or none when no slide has its own
    int slideSettingsCount = 0;
};

// The effect of the change into a slide, as it runs.
struct ChangeEffect {
    int kind = -1; // -1: a cut
    int milliseconds = 0;
    const int* values = nullptr;
    int valueCount = 0; // 0 for the random effect's own choice: it runs with its defaults
};

// The change into `slide`: the slide's own transition if it has one, else the show's; the kind
// the random effect chose at export where it runs.
ChangeEffect changeEffectOf(const ShowInfo& show, int slide);
// The seconds `slide` is shown for, its change included: its own, else the show's (0: waits).
int slideSeconds(const ShowInfo& show, int slide);
// The time fraction of `slide`'s motion `elapsedMs` after the change into it began
// (effects/motionclock.h); `waits` when the slide waits for the user whatever its time (the held
// title).
double motionTimeOf(const ShowInfo& show, int slide, double elapsedMs, bool waits);
// The slide's own settings, or null when it has none.
const SlideSettings* slideSettings(const ShowInfo& show, int slide);

// The effect kind of the change into `slide` (-1: a cut); `chosen` is set when the random effect
// chose it at export, which then runs with its own defaults rather than the show's values.
int changeKind(const ShowInfo& show, int slide, bool* chosen);

// Fills `show` from the JSON text; false, with a reason in *error, for text it cannot use.
bool readShowInfo(const char* text, size_t length, ShowInfo* show, const char** error);

} // namespace velmix::winshow
