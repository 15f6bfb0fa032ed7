/*
 * Builds two synthetic RGB32 test pictures whose colour gradients run in different directions, so
 * that almost every pixel differs between them and any shift or mix shows. It also measures how
 * far apart two images are and picks a changed value for any effect setting. The effect tests
 * compare frames with meanDifference and scale their thresholds by the distance between the two
 * pictures. The stream and setting tests use otherValue to move every property away from its
 * current value.
 */
#include "testimages.h"

#include <cmath>
#include <cstdlib>

namespace velmix::test {

// Red rises with x, green rises with y and blue stays at 40. For example, at width 320, x = 160
// gives red 160·255/320 = 127 in integer arithmetic.
QImage oldPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb(x * 255 / width, y * 255 / height, 40);
    }
    return image;
}

// Red falls with y, green stays at 230 and blue falls with x. At width 320 the last column has
// blue 255 − 319·200/320 = 56.
QImage newPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb(255 - y * 255 / height, 230, 255 - x * 200 / width);
    }
    return image;
}

// Returns the mean absolute difference per colour channel, from 0 to 255. For example, a 1×1 pair
// differing by (30, 0, 0) gives 30/3 = 10.
double meanDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return 1e9;
    // Converting both images to RGB32 lets frames in other formats, such as RGB888, be compared.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int i = 0; i < x.width(); ++i)
            sum += std::abs(qRed(p[i]) - qRed(q[i])) + std::abs(qGreen(p[i]) - qGreen(q[i])) +
                   std::abs(qBlue(p[i]) - qBlue(q[i]));
    }
    return sum / (3.0 * x.width() * x.height());
}

// Gives a value that differs from the current one whenever the property has more than one choice.
int otherValue(const TransitionEffect& effect, int index) {
    const PropertyInfo& p = effect.properties()[size_t(index)];
    const int v = effect.value(index);
    switch (p.kind) {
    case PropertyKind::Enumeration:
        // Steps to the next identifier and wraps around: with four identifiers, 3 becomes 0.
        return (v + 1) % int(p.identifiers.size());
    case PropertyKind::Boolean:
        return v ? 0 : 1;
    case PropertyKind::Integer:
        // Picks the farther bound, and the maximum on a tie. For example, 48 in the range 4..400
        // is 44 from the minimum and 352 from the maximum, so it gives 400.
        return v - p.minimum > p.maximum - v ? p.minimum : p.maximum;
    }
    // A kind that no case handles returns the value unchanged.
    return v;
}

} // namespace velmix::test
