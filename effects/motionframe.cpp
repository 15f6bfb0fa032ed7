#include "effects/motionframe.h"

#include "effects/pixelops.h"
#include "effects/slidelayers.h"

namespace velmix::fx {
namespace {

// Source sample positions along one axis: output pixel i of `count` (starting at `first` in the
// box of `boxSize`) takes the source at `start + (i + 0.5) * step - 0.5` level pixels, split
// into a whole index (clamped to the level) and a weight of the next one in 256ths.
struct Sample {
    int index;
    uint32_t weight;
};

Sample sampleAt(double start, double step, int i, int levelSize) {
    double p = start + (double(i) + 0.5) * step - 0.5;
    const double last = double(levelSize - 1);
    p = p < 0.0 ? 0.0 : (p > last ? last : p);
    int index = int(p); // p >= 0: truncation is the floor
    uint32_t weight = uint32_t(int((p - double(index)) * 256.0 + 0.5));
    if (weight >= 256) {
        ++index;
        weight = 0;
    }
    if (index >= levelSize - 1) { // the last pixel has no right neighbour to mix with
        index = levelSize - 1;
        weight = 0;
    }
    return {index, weight};
}

// out[i] = a[i] * (256 - w) + b[i] * w, rounded, per channel.
VELMIX_KERNEL
void mixRowsRounded(const uint32_t* __restrict a, const uint32_t* __restrict b, uint32_t w,
                    uint32_t* __restrict out, int n) {
    const uint32_t iw = px::kWeightOne - w;
    for (int i = 0; i < n; ++i) {
        const uint32_t x = a[i], y = b[i];
        const uint32_t rb =
            (((x & 0xff00ffu) * iw + (y & 0xff00ffu) * w + 0x800080u) >> 8) & 0xff00ffu;
        const uint32_t ag =
            (((x >> 8) & 0xff00ffu) * iw + ((y >> 8) & 0xff00ffu) * w + 0x800080u) & 0xff00ff00u;
        out[i] = rb | ag;
    }
}

// out[i] = row[column[i]] mixed with row[column[i] + 1] by weight[i], rounded, per channel.
VELMIX_KERNEL
void mixColumns(const uint32_t* __restrict row, const int32_t* __restrict column,
                const uint32_t* __restrict weight, uint32_t* __restrict out, int n) {
    for (int i = 0; i < n; ++i) {
        const uint32_t x = row[column[i]], y = row[column[i] + 1], w = weight[i];
        const uint32_t iw = px::kWeightOne - w;
        const uint32_t rb =
            (((x & 0xff00ffu) * iw + (y & 0xff00ffu) * w + 0x800080u) >> 8) & 0xff00ffu;
        const uint32_t ag =
            (((x >> 8) & 0xff00ffu) * iw + ((y >> 8) & 0xff00ffu) * w + 0x800080u) & 0xff00ff00u;
        out[i] = rb | ag;
    }
}

} // namespace

RelativeRect narrowedToAspect(RelativeRect shown, int pictureWidth, int pictureHeight, int boxWidth,
                              int boxHeight) {
    shown = keptInside(shown);
    if (pictureWidth <= 0 || pictureHeight <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return shown;
    // Compared in pixels: shown width / shown height against the box's width / height.
    const double w = shown.width * double(pictureWidth), h = shown.height * double(pictureHeight);
    if (w * double(boxHeight) > h * double(boxWidth)) {
        const double narrowed = h * double(boxWidth) / double(boxHeight) / double(pictureWidth);
        shown.left += (shown.width - narrowed) / 2.0;
        shown.width = narrowed;
    } else if (w * double(boxHeight) < h * double(boxWidth)) {
        const double narrowed = w * double(boxHeight) / double(boxWidth) / double(pictureHeight);
        shown.top += (shown.height - narrowed) / 2.0;
        shown.height = narrowed;
    }
    return shown;
}

int MovingPictureDrawer::levelFor(const PicturePyramid& picture, const RelativeRect& narrowed,
                                  int boxWidth, int boxHeight) {
    int level = 0;
    // A level serves while the shown part of it is at least the drawn size both ways.
    while (level + 1 < picture.levelCount()) {
        const PixelsView& next = picture.level(level + 1);
        if (narrowed.width * double(next.width) < double(boxWidth) ||
            narrowed.height * double(next.height) < double(boxHeight))
            break;
        ++level;
    }
    return level;
}

void MovingPictureDrawer::draw(const PicturePyramid& picture, const RelativeRect& shown,
                               const PictureTarget& t) {
    if (picture.levelCount() == 0 || t.width <= 0 || t.height <= 0 || !t.out)
        return;
    // The drawn part: the box within the clip and the frame.
    const int x0 = max(max(t.x, t.clipLeft), 0);
    const int x1 = min(min(t.x + t.width, t.clipRight), t.frameWidth);
    const int y0 = max(max(t.y, t.clipTop), 0);
    const int y1 = min(min(t.y + t.height, t.clipBottom), t.frameHeight);
    if (x0 >= x1 || y0 >= y1)
        return;

    const RelativeRect r =
        narrowedToAspect(shown, picture.width(), picture.height(), t.width, t.height);
    const PixelsView& src = picture.level(levelFor(picture, r, t.width, t.height));
    const double left = r.left * double(src.width), top = r.top * double(src.height);
    const double stepX = r.width * double(src.width) / double(t.width);
    const double stepY = r.height * double(src.height) / double(t.height);

    // Columns: where each drawn pixel reads, relative to the first source column used.
    const int n = x1 - x0;
    int32_t* column = columns_.resize(size_t(n));
    uint32_t* weight = weights_.resize(size_t(n));
    const int first = sampleAt(left, stepX, x0 - t.x, src.width).index;
    int last = first;
    for (int i = 0; i < n; ++i) {
        const Sample s = sampleAt(left, stepX, x0 - t.x + i, src.width);
        column[i] = s.index - first;
        weight[i] = s.weight;
        last = max(last, s.index);
    }
    // Each drawn pixel also reads the column after its own; past the level's last column that
    // read (always with weight 0) finds a zero kept after the mixed row.
    const int span = last - first + 1;
    const bool edge = last + 1 >= src.width;
    uint32_t* mixed = row_.resize(size_t(span) + 1);
    mixed[span] = 0;
    for (int y = y0; y < y1; ++y) {
        const Sample s = sampleAt(top, stepY, y - t.y, src.height);
        const uint32_t* a = src.row(s.index) + first;
        const uint32_t* rowIn = mixed;
        if (s.weight != 0)
            mixRowsRounded(a, src.row(s.index + 1) + first, s.weight, mixed,
                           edge ? span : span + 1);
        else if (!edge)
            rowIn = a;
        else
            copyPixels(mixed, a, span);
        uint32_t* out = t.out + y * t.stride + x0;
        if (t.over) {
            uint32_t* drawn = drawn_.resize(size_t(n));
            mixColumns(rowIn, column, weight, drawn, n);
            blendOverRow(drawn, out, n);
        } else {
            mixColumns(rowIn, column, weight, out, n);
        }
    }
}

} // namespace velmix::fx
