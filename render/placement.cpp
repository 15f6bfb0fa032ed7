/*
 * Computes where a picture is drawn inside a box, as a rectangle relative to the box's corner.
 * Proportional scaling compares the aspect ratio with the longer side first, then shrinks the
 * other side if it still overflows.
 */
#include "render/placement.h"

#include <cmath>

namespace velmix::render {

QRect placePicture(QSize picture, QSize box, bool center, bool proportional, bool stretch) {
    const int w = picture.width(), h = picture.height();
    const int cw = box.width(), ch = box.height();
    int width = w, height = h;
    if (stretch || (proportional && (w > cw || h > ch))) {
        if (proportional && w > 0 && h > 0) {
            const double a = double(w) / double(h);
            if (w > h) {
                width = cw;
                height = int(std::trunc(cw / a));
                if (height > ch) {
                    height = ch;
                    width = int(std::trunc(ch * a));
                }
            } else {
                height = ch;
                // A 600x900 picture in an 800x600 box: a = 0.667, height = 600, width = trunc(600
                // * 0.667) = 400, which fits.
                width = int(std::trunc(ch * a));
                if (width > cw) {
                    width = cw;
                    height = int(std::trunc(cw / a));
                }
            }
        } else {
            // Non-proportional stretch, or a picture with a zero or negative side, fills the whole
            // box.
            width = cw;
            height = ch;
        }
    }
    int x = 0, y = 0;
    if (center) {
        x = (cw - width) / 2; // C++ division truncates toward zero, like Pascal's div
        y = (ch - height) / 2;
    }
    return QRect(x, y, width, height);
}

} // namespace velmix::render
