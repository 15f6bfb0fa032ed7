#pragma once
#include <cstdint>
#include <QByteArray>

namespace velmix {

// System colour code of the window text, the colour of a font that names none.
inline constexpr int32_t kColorWindowText = -16777208;
// System colour code of the button face.
inline constexpr int32_t kColorBtnFace = -16777201;

// A font as the project stores it: face, colour (Windows encoding), size in points and styles.
struct FontSpec {
    QByteArray name = "Arial";
    int32_t color = kColorWindowText;
    int size = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;

    bool operator==(const FontSpec&) const = default;
};

// "Arial, 255, 12, BOLD, ITALIC"
QByteArray fontToText(const FontSpec& font);

// Parses a font text into `font`. A text without a comma gives 8-point Arial in the window-text
// colour; a size that is not a whole number gives 8. A colour that is not a whole number throws
// ConvertError and leaves `font` unchanged.
void fontFromText(const QByteArray& text, FontSpec& font);

// Parses a decimal whole number the way the project's texts hold them; throws ConvertError.
int32_t parseWholeNumber(const QByteArray& text);

} // namespace velmix
