#include "transitions/effects/effects.h"

#include "effects/effects.h"

namespace velmix {

// The picture is cut into square blocks that turn over to the new picture one after another:
// in a scattered order, row by row, column by column, or along the diagonals.
static const QList<QByteArray> kOrders{"boRandom", "boRows", "boColumns", "boDiagonal"};

const std::vector<PropertyInfo>& BlockTransition::table() {
    static const auto t = withMilliseconds({
        integerProperty("BlockSize", 4, 400, fx::Block::Settings{}.blockSize,
                        QStringLiteral("Block size (pixels)")),
        enumProperty("Order", kOrders, fx::Block::Settings{}.order, QStringLiteral("Order")),
    });
    return t;
}

BlockTransition::BlockTransition() : TransitionEffect(table(), fx::Kind::Block) {
}

} // namespace velmix
