// The slide record's bytes: what a writer stores, what comes back, and what a reader makes of
// records cut short, overlong or from a later version.
#include "store/sliderecord.h"

#include <gtest/gtest.h>

using namespace velmix;

namespace {

// Builds a byte array from small integers so the expected records below can be written byte for
// byte; each value is narrowed to a char, so 0xDC and the like fit.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out += char(v);
    return out;
}

// Zooms from the whole picture to its centre 70 % square; in the stored layout each coordinate is
// that fraction times 10000, so 0.15 gives 1500 and 0.7 gives 7000.
const fx::Motion kZoomIn{{0, 0, 1, 1}, {0.15, 0.15, 0.7, 0.7}, fx::Easing::Smooth};

} // namespace

TEST(SlideRecord, TheStoredLayout) {
    const SlideRecord record{10, StoredTransition{"None", {}}, kZoomIn, {}};
    // After the version byte each field is a tag, a length and that many payload bytes: tag 1
    // holds the seconds in one byte, tag 2 the transition name behind its own length byte (4 for
    // "None") and no stream bytes, and tag 3 sixteen coordinate bytes plus the easing byte, 17 in
    // all.
    const QByteArray expected =
        bytes({1,                                                          // version
               1,    1,    10,                                             // seconds
               2,    5,    4,    'N',  'o',  'n',  'e',                    // a cut
               3,    17,   0,    0,    0,    0,    0x10, 0x27, 0x10, 0x27, // start: 0 0 10000 10000
               0xDC, 0x05, 0xDC, 0x05, 0x58, 0x1B, 0x58, 0x1B, // end: 1500 1500 7000 7000
               1});                                            // smooth
    EXPECT_EQ(encodeSlideRecord(record), expected);
    // The fixed bytes must also decode to an equal record, so the layout is pinned in both
    // directions.
    EXPECT_EQ(decodeSlideRecord(expected), record);
}

TEST(SlideRecord, WhatIsWrittenReadsBack) {
    const QByteArray longStream(300, 'x'); // a payload length of two bytes
    // Seconds of 255, 256, 70000 and INT32_MAX cross the widths the seconds payload can take, up
    // to the four bytes the reader accepts.
    const SlideRecord cases[] = {
        {0, {}, {}, {}},
        {255, {}, {}, {}},
        {256, {}, {}, {}},
        {70000, {}, {}, {}},
        {INT32_MAX, {}, {}, {}},
        {{}, StoredTransition{"TPageTransition", "TPF0\x0fTPageTransition"}, {}, {}},
        {{}, StoredTransition{"TBlockTransition", longStream}, {}, {}},
        {{}, {}, fx::Motion{{0.25, 0, 0.5, 1}, {0, 0, 1, 1}, fx::Easing::HoldThenMove}, {}},
        {3, StoredTransition{"None", {}}, kZoomIn, {}},
    };
    for (const SlideRecord& record : cases) {
        const QByteArray stored = encodeSlideRecord(record);
        // Every non-empty record starts with the current version byte.
        EXPECT_EQ(stored.front(), char(kSlideRecordVersion));
        EXPECT_EQ(decodeSlideRecord(stored), record) << stored.toHex().constData();
    }
    // A record with nothing set encodes to no bytes at all, while decoding no bytes gives none
    // rather than an empty record.
    EXPECT_TRUE(encodeSlideRecord({}).isEmpty());
}

TEST(SlideRecord, BrokenRecordsReadAsNone) {
    // A readable record to cut short or extend, so those cases differ from good input only by what
    // they name.
    const QByteArray good = encodeSlideRecord({10, StoredTransition{"None", {}}, kZoomIn, {}});
    struct Case {
        const char* what;
        QByteArray stored;
    } cases[] = {
        {"empty", {}},
        {"another version", bytes({2, 1, 1, 10})},
        {"version 0", bytes({0})},
        {"cut short in a payload", good.left(good.size() - 1)},
        {"cut short in a field's head", bytes({1, 1})},
        {"a length past the end", bytes({1, 1, 9, 10})},
        {"a length past the end, far", bytes({1, 7, 0xFF, 0xFF, 0x7F, 1})},
        {"a length of more than three bytes", bytes({1, 7, 0x80, 0x80, 0x80, 0x00})},
        {"seconds without bytes", bytes({1, 1, 0})},
        {"seconds in five bytes", bytes({1, 1, 5, 1, 0, 0, 0, 0})},
        {"seconds past the largest", bytes({1, 1, 4, 0, 0, 0, 0x80})},
        {"seconds twice", bytes({1, 1, 1, 3, 1, 1, 4})},
        {"a transition without a name", bytes({1, 2, 1, 0})},
        {"a transition name past its field", bytes({1, 2, 3, 9, 'N', 'o'})},
        {"a transition without its name's length", bytes({1, 2, 0})},
        {"a motion too short", bytes({1, 3, 2, 0, 0})},
        {"a motion past the picture",
         bytes({1, 3, 17, 0x11, 0x27, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})},
        {"an easing that does not exist", bytes({1,    3, 17, 0, 0, 0,    0,    0x10, 0x27, 0x10,
                                                 0x27, 0, 0,  0, 0, 0x10, 0x27, 0x10, 0x27, 3})},
        {"an unknown field cut short", good + bytes({9, 4, 1, 2})},
    };
    // Any one of these makes the whole record read as none: the reader keeps no part of a record
    // it cannot read to its end, and a field given twice counts as broken.
    for (const Case& c : cases)
        EXPECT_EQ(decodeSlideRecord(c.stored), std::nullopt) << c.what;
}

TEST(SlideRecord, ALaterFieldIsSkippedAndKept) {
    // Two unknown fields: tag 9 with three payload bytes, then tag 0x40 with an empty payload.
    const QByteArray later = bytes({9, 3, 'a', 'b', 'c', 0x40, 0});
    // The unknown fields sit between known ones, so the reader must step over them by their
    // lengths and still find the motion after them.
    const QByteArray stored = bytes({1, 1, 1, 10}) + later +
                              bytes({3, 17, 0, 0, 0, 0, 0x10, 0x27, 0x10, 0x27, 0xDC, 0x05, 0xDC,
                                     0x05, 0x58, 0x1B, 0x58, 0x1B, 1});
    const std::optional<SlideRecord> record = decodeSlideRecord(stored);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->seconds, 10);
    EXPECT_EQ(record->motion, kZoomIn);
    // Unknown fields are kept as their raw bytes, in the order they were read.
    EXPECT_EQ(record->laterFields, later);
    // Written again (one setting changed), the later fields go with it.
    SlideRecord changed = *record;
    changed.seconds = 20;
    // Encoding writes the kept fields back, so after the seconds change the round trip still
    // returns an equal record.
    const std::optional<SlideRecord> again = decodeSlideRecord(encodeSlideRecord(changed));
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, changed);
}
