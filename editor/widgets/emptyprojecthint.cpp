/*
 * Shows the hint text centred, wrapped and in the placeholder colour, and re-emits paths dropped
 * on it as filesDropped.
 */
#include "editor/widgets/emptyprojecthint.h"

#include "editor/widgets/droppedfiles.h"

namespace velmix {

EmptyProjectHint::EmptyProjectHint(QWidget* parent)
    : QLabel(QString::fromUtf8(kEmptyProjectHint), parent) {
    setObjectName(QStringLiteral("lblEmptyHint"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setMargin(24);
    setForegroundRole(QPalette::PlaceholderText);
    QFont larger = font();
    // Half as large again: a 10-point font becomes 15 points.
    larger.setPointSizeF(larger.pointSizeF() * 1.5);
    setFont(larger);
    acceptFileDrops(this, [this](const QStringList& paths) { emit filesDropped(paths); });
}

} // namespace velmix
