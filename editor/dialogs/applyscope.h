#pragma once
// The slides that the caption, image and background dialogs apply their settings to.
#include "document/applyscope.h"

#include <QByteArray>
#include <QList>

class QWidget;

namespace velmix {

class RadioGroup;

// The sections of a scope: the current slide (none when there is no current slide), the
// selected slides in selection order, or every slide in strip order.
QList<QByteArray> slidesInScope(ApplyScope scope, const QByteArray& current,
                                const QList<QByteArray>& selected, const QList<QByteArray>& all);

// The dialogs' closing choice "This Slide" / "Selected Slides" / "All Slides", with "This Slide"
// chosen. Laid out in one row, or in one column when `oneColumn` is set.
RadioGroup* makeApplyScopeGroup(const QString& title, bool oneColumn, QWidget* parent);
ApplyScope applyScopeOf(const RadioGroup& group);

} // namespace velmix
