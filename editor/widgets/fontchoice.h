#pragma once
// Between a stored caption font and the platform font dialog.
#include "store/fontspec.h"

#include <QFont>

class QWidget;

namespace velmix {

// The font the dialog opens on: the face that draws the stored one on this machine (Liberation
// Sans for Arial, ...), its point size and styles.
QFont fontForDialog(const FontSpec& font);

// The stored font for a font chosen in the dialog. The colour is kept, and so is the stored
// face name when the chosen family is the one that draws it here, so an "Arial" caption stays
// "Arial" (and keeps looking the same wherever the show is played).
FontSpec fontFromDialog(const QFont& chosen, const FontSpec& before);

// Runs the platform font dialog on `font`; true when the user confirmed, with `font` changed.
bool chooseFont(QWidget* parent, FontSpec& font);

} // namespace velmix
