#pragma once
// Pictures and measures shared by the transition tests.
#include "transitions/transition.h"

#include <QImage>

namespace velmix::test {

// Two smooth, clearly different pictures: moving or blurring them changes little, swapping
// one for the other changes a lot.
QImage oldPicture(int width = 320, int height = 240);
QImage newPicture(int width = 320, int height = 240);

// Mean absolute difference per channel (colour channels only), 0..255.
double meanDifference(const QImage& a, const QImage& b);

// A value of the property other than its current one (the next identifier, the other
// boolean, the far end of an integer's range).
int otherValue(const TransitionEffect& effect, int index);

} // namespace velmix::test
