#include "transitions/effects/effects.h"

#include "transitions/pixelops.h"

#include <algorithm>

namespace velmix {

// The picture is cut into square blocks that turn over to the new picture one after another:
// in a scattered order, row by row, column by column, or along the diagonals.
static const QList<QByteArray> kOrders{"boRandom", "boRows", "boColumns", "boDiagonal"};
enum Order { boRandom, boRows, boColumns, boDiagonal };

const std::vector<PropertyInfo>& BlockTransition::table() {
    static const auto t = withMilliseconds({
        integerProperty("BlockSize", 4, 400, 48, QStringLiteral("Block size (pixels)")),
        enumProperty("Order", kOrders, boRandom, QStringLiteral("Order")),
    });
    return t;
}

BlockTransition::BlockTransition() : MaskTransition(table()) {
}

MaskTransition::Field BlockTransition::makeField(int width, int height, double) const {
    Field f;
    const int size = value(1);
    const int nx = (width + size - 1) / size;
    const int ny = (height + size - 1) / size;
    const int order = value(2);
    f.a = float(size);
    f.b = float(order);
    f.c = float(nx);
    f.d = float(ny);
    switch (order) {
    case boDiagonal:
        f.high = float(nx + ny - 2);
        f.softness = 1.f;
        break;
    default:
        f.high = float(nx * ny - 1);
        // A block fades in while a few others start, so the order reads as a flow.
        f.softness = std::max(1.f, f.high * 0.04f);
    }
    return f;
}

void BlockTransition::fieldRow(const Field& f, int y, int width, int, float* v) const {
    const int size = int(f.a);
    const int nx = int(f.c), ny = int(f.d);
    const int by = y / size;
    for (int bx = 0; bx < nx; ++bx) {
        float rank;
        switch (int(f.b)) {
        case boRows:
            rank = float(by * nx + bx);
            break;
        case boColumns:
            rank = float(bx * ny + by);
            break;
        case boDiagonal:
            rank = float(bx + by);
            break;
        default:
            rank = px::hashUnit(uint32_t(bx), uint32_t(by)) * f.high;
        }
        const int x0 = bx * size;
        std::fill(v + x0, v + std::min(width, x0 + size), rank);
    }
}

} // namespace velmix
