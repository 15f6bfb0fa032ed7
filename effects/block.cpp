#include "effects/effects.h"
#include "effects/pixelops.h"

namespace velmix::fx {

// The picture is cut into square blocks that turn over to the new picture one after another:
// in a scattered order, row by row, column by column, or along the diagonals.
MaskEffect::Field Block::makeField(int width, int height, double) {
    Field f;
    const int size = settings.blockSize;
    const int nx = (width + size - 1) / size;
    const int ny = (height + size - 1) / size;
    const int order = settings.order;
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
        f.softness = max(1.f, f.high * 0.04f);
    }
    return f;
}

void Block::fieldRow(const Field& f, int y, int width, int, float* v) {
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
        fill(v + x0, v + min(width, x0 + size), rank);
    }
}

} // namespace velmix::fx
