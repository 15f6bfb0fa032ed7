#pragma once
#include <QRect>
#include <QSize>

namespace velmix::render {

// Where a picture of size `picture` is drawn inside a box of size `box` (the rectangle is
// relative to the box's top-left corner; it may reach outside the box, which clips it):
//  - scaled when `stretch` is on, or `proportional` is on and the picture exceeds the box: to the
//    largest undistorted size that fits (proportional), or to the whole box (not proportional);
//  - otherwise at its own size;
//  - moved by half the leftover space when `center` is on (division truncating toward zero).
// A 2000x1000 picture in an 800x600 box with all three on gives (0, 100, 800, 400).
QRect placePicture(QSize picture, QSize box, bool center, bool proportional, bool stretch);

} // namespace velmix::render
