#include "editor/widgets/fontchoice.h"

#include "render/fonts.h"

#include <cmath>
#include <QFontDialog>

namespace velmix {

QFont fontForDialog(const FontSpec& spec) {
    QFont font(render::resolveFamily(QString::fromUtf8(spec.name)));
    // Stored sizes may be negative (character heights) or absurd; the dialog needs a point size.
    font.setPointSize(std::clamp(std::abs(spec.size), 1, 1638));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strikeout);
    return font;
}

FontSpec fontFromDialog(const QFont& chosen, const FontSpec& before) {
    FontSpec font = before;
    QString family = chosen.family();
    // The font text separates its parts with commas: a comma in the face would make the stored
    // font unreadable.
    family.remove(QLatin1Char(','));
    if (chosen.family() != render::resolveFamily(QString::fromUtf8(before.name)))
        font.name = family.toUtf8();
    if (chosen.pointSizeF() > 0)
        font.size = int(std::lround(chosen.pointSizeF()));
    font.bold = chosen.bold();
    font.italic = chosen.italic();
    font.underline = chosen.underline();
    font.strikeout = chosen.strikeOut();
    return font;
}

bool chooseFont(QWidget* parent, FontSpec& font) {
    QFontDialog dialog(fontForDialog(font), parent);
    dialog.setObjectName(QStringLiteral("dlgFont"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    font = fontFromDialog(dialog.selectedFont(), font);
    return true;
}

} // namespace velmix
