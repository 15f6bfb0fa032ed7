/*
 * Checks decodeText, which reads bytes as UTF-8 only when the whole text is valid UTF-8 and
 * otherwise maps every byte through Windows-1252, keeping the bytes that code page leaves
 * unassigned as the same code points; encodeText writes UTF-8.
 */
#include "store/text.h"

#include <gtest/gtest.h>

using namespace velmix;

TEST(Text, Utf8WhenValidElseWindows1252) {
    struct Case {
        const char* what;
        QByteArray bytes;
        const char16_t* text;
    };
    // Each invalid form, whether a lone continuation byte, a cut-off or overlong sequence, an
    // encoded surrogate or a value past U+10FFFF, sends the whole text to the 8-bit reading, byte
    // by byte.
    const Case cases[] = {
        {"ASCII", "Beach.jpg", u"Beach.jpg"},
        {"empty", "", u""},
        {"UTF-8", "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x89", u"Caf\u00e9 \u20ac \U0001F389"},
        {"UTF-8 that also reads as 8-bit text", "\xc3\xa9", u"\u00e9"},
        {"Windows-1252", "Caf\xe9", u"Caf\u00e9"},
        {"the code page's own range", "\x80\x85\x8a\x93\x94\x99\x9f",
         u"\u20ac\u2026\u0160\u201c\u201d\u2122\u0178"},
        {"unassigned bytes", "\x81\x8d\x8f\x90\x9d", u"\u0081\u008d\u008f\u0090\u009d"},
        {"a lone continuation byte", "x\xa9y", u"x\u00a9y"},
        {"a cut-off sequence", "\xe2\x82", u"\u00e2\u201a"},
        {"an overlong form", "\xc0\xaf", u"\u00c0\u00af"},
        {"an encoded surrogate", "\xed\xa0\x80", u"\u00ed\u00a0\u20ac"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", u"\u00f4\u0090\u20ac\u20ac"},
        {"one bad byte makes the whole text 8-bit", "\xc3\xa9 \xe9", u"\u00c3\u00a9 \u00e9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeText(c.bytes), QString::fromUtf16(c.text)) << c.what;
    // What the program writes is UTF-8 and reads back unchanged.
    const QString text = QString::fromUtf16(u"Caf\u00e9 \u20ac");
    EXPECT_EQ(encodeText(text), "Caf\xc3\xa9 \xe2\x82\xac");
    EXPECT_EQ(decodeText(encodeText(text)), text);
}
