/*
 * Checks how a font becomes stored text and how that text is read back. The text holds name,
 * colour and size separated by ", ", followed by one uppercase word for each style flag that is
 * set, and readFont parses this into a FontSpec. Missing or unparseable sizes fall back to
 * defaults. A colour that is not a whole number throws ConvertError and leaves the caller's
 * FontSpec unchanged.
 */
#include "store/errors.h"
#include "store/projectstore.h"

#include <gtest/gtest.h>

using namespace velmix;

TEST(Font, WritesItsTextAndReadsItBack) {
    ProjectStore s;
    // The four flags are bold, italic, underline and strikeout, in that order, as the expected
    // texts show; only the flags that are set get a word.
    FontSpec verdana{"Verdana", 0, 10, true, false, true, false};
    s.writeFont("S", "F", verdana);
    EXPECT_EQ(s.readString("S", "F", {}), "Verdana, 0, 10, BOLD, UNDERLINE");
    FontSpec back;
    s.readFont("S", "F", back);
    EXPECT_EQ(back, verdana);
    EXPECT_EQ(fontToText({"Arial", 255, 12, true, true, false, false}),
              "Arial, 255, 12, BOLD, ITALIC");
    // A spec built from only name, colour and size has no style flags, so exactly three fields are
    // written.
    EXPECT_EQ(fontToText({"Tahoma", kColorWindowText, 8}), "Tahoma, -16777208, 8");
}

TEST(Font, ParsesEveryStoredForm) {
    const FontSpec arial8{}; // 8-point Arial, window-text colour, no style
    struct Case {
        const char* text;
        FontSpec expected;
    } cases[] = {
        {"", arial8},
        {"JustAName", arial8},
        {"Courier, 0, big", {"Courier", 0, 8}},
        {"Courier, 255, 12", {"Courier", 255, 12}},
        {"Courier, -16777208, 9, ITALIC, STRIKEOUT",
         {"Courier", kColorWindowText, 9, false, true, false, true}},
        // Styles are looked for only when a comma follows the size, and case-sensitively.
        {"Courier, 0, 12BOLD", {"Courier", 0, 8}},
        {"Courier, 0, 12, bold", {"Courier", 0, 12}},
        {"My Face, 1, 14, STRIKEOUT, BOLD", {"My Face", 1, 14, true, false, false, true}},
    };
    for (const Case& c : cases) {
        ProjectStore s;
        s.writeString("S", "F", c.text);
        // Starting from a spec with every flag set and odd values proves that readFont replaces
        // the whole spec, even for empty text.
        FontSpec font{"Old", 7, 30, true, true, true, true};
        s.readFont("S", "F", font);
        EXPECT_EQ(font, c.expected) << c.text;
    }
    FontSpec absent{"Old", 7, 30, true};
    // A key that is absent also resets the spec, here to the default 8-point Arial.
    ProjectStore().readFont("S", "none", absent);
    EXPECT_EQ(absent, arial8);
}

TEST(Font, AColourThatIsNoWholeNumberFailsAndKeepsTheFont) {
    for (const char* text :
         {"Courier, red, 12", "Courier, 0", "Courier, , 12", "Courier, 99999999999, 1"}) {
        ProjectStore s;
        s.writeString("S", "F", text);
        FontSpec font{"Old", 7, 30, true};
        const FontSpec before = font;
        EXPECT_THROW(s.readFont("S", "F", font), ConvertError) << text;
        EXPECT_EQ(font, before) << text;
    }
}
