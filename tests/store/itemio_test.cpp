/*
 * Checks ItemWriter and ItemReader on single items: each item is a one-byte tag followed by its
 * bytes. Integers use the narrowest of one, two or four little-endian bytes, and strings switch
 * from a one-byte to a four-byte length above 255 bytes. Floats travel as a 10-byte Extended. A
 * reader's error sticks once data runs out or a tag does not fit. A reader can also work on a
 * device, with a byte limit and a buffer size, and skip by seeking.
 */
#include "store/itemio.h"

#include <gtest/gtest.h>
#include <QBuffer>

using namespace velmix;

namespace {
QByteArray encode(const std::function<void(ItemWriter&)>& write) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        ItemWriter w(buffer);
        write(w);
    }
    return bytes;
}
} // namespace

TEST(ItemIo, IntegersUseTheirSmallestFormAndReadBack) {
    struct Case {
        int32_t value;
        QByteArray bytes;
    } cases[] = {
        {0, QByteArray::fromHex("0200")},
        {127, QByteArray::fromHex("027f")},
        {-128, QByteArray::fromHex("0280")},
        {128, QByteArray::fromHex("038000")},
        {-129, QByteArray::fromHex("037fff")},
        {32767, QByteArray::fromHex("03ff7f")},
        {32768, QByteArray::fromHex("0400800000")},
        {-16777201, QByteArray::fromHex("040f0000ff")},
        {INT32_MIN, QByteArray::fromHex("0400000080")},
    };
    for (const Case& c : cases) {
        // The cases sit on the boundaries: 127 and -128 fit one byte, 128 and -129 need two, and
        // 32768 needs four. -16777201 is written low byte first as 0f 00 00 ff.
        const QByteArray bytes = encode([&](ItemWriter& w) { w.integer(c.value); });
        EXPECT_EQ(bytes.toHex(), c.bytes.toHex()) << c.value;
        ItemReader r(bytes);
        EXPECT_EQ(r.integer(), c.value);
        // atEnd shows that the reader consumed exactly the bytes that were written.
        EXPECT_TRUE(r.ok() && r.atEnd());
    }
}

TEST(ItemIo, StringsSwitchToTheLongFormAbove255Bytes) {
    const QByteArray s255(255, 'x'), s256(256, 'y');
    EXPECT_EQ(encode([&](ItemWriter& w) { w.string(s255); }), QByteArray("\x06\xff") + s255);
    // 256 bytes take tag 0c and a four-byte length of 0x100.
    EXPECT_EQ(encode([&](ItemWriter& w) { w.string(s256); }),
              QByteArray::fromHex("0c00010000") + s256);
    // An empty string is still written, as tag and a zero length.
    EXPECT_EQ(encode([&](ItemWriter& w) { w.string({}); }), QByteArray::fromHex("0600"));
    for (const QByteArray& s : {s255, s256}) {
        ItemReader r(encode([&](ItemWriter& w) { w.string(s); }));
        EXPECT_EQ(r.string(), s);
        EXPECT_TRUE(r.ok());
    }
}

TEST(ItemIo, ExtendedFloatsConvertWithoutLoss) {
    // 1e-310 is below the smallest normal double, so subnormal values must convert both ways.
    for (double d : {0.0, 1.0, -2.5, 1e-310, 3.141592653589793, 1e300}) {
        const Extended e = Extended::fromDouble(d);
        EXPECT_EQ(e.toDouble(), d);
    }
    EXPECT_EQ(Extended::fromDouble(0.0), Extended{});
    // 1.0: significand 0x8000000000000000, exponent 16383.
    const Extended one = Extended::fromDouble(1.0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(one.bytes.data()), 10).toHex(),
              "0000000000000080ff3f");
}

TEST(ItemIo, ReaderStopsAtLengthsLargerThanTheData) {
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"long string past the end", QByteArray::fromHex("0cffffff7f41")},
        {"short string past the end", QByteArray::fromHex("060541")},
        {"truncated int32", QByteArray::fromHex("040102")},
        {"wrong tag", QByteArray::fromHex("09")},
        {"nothing", QByteArray()},
    };
    for (const Case& c : cases) {
        ItemReader r(c.bytes);
        // string() is called in every case, so a tag that is not a string also fails, as do
        // lengths running past the data.
        r.string();
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_FALSE(r.error().isEmpty()) << c.name;
        // The error sticks: later reads return empty values.
        EXPECT_EQ(r.integer(), 0);
        EXPECT_FALSE(r.ok());
    }
}

TEST(ItemIo, StringFromCopiesABlobStraightFromADevice) {
    QByteArray payload(300000, 'a');
    payload[1234] = 'b';
    QBuffer source(&payload);
    source.open(QIODevice::ReadOnly);
    const QByteArray bytes = encode([&](ItemWriter& w) {
        w.byte(0x42);
        // The byte before the blob checks that stringFrom appends after what is already written
        // and reads back as one ordinary string.
        EXPECT_TRUE(w.stringFrom(source, payload.size()));
    });
    ItemReader r(bytes);
    EXPECT_EQ(r.byte(), 0x42);
    EXPECT_EQ(r.string(), payload);

    QByteArray shortData("abc");
    QBuffer shortSource(&shortData);
    shortSource.open(QIODevice::ReadOnly);
    // A source with 3 bytes when 10 are asked for makes stringFrom return false.
    encode([&](ItemWriter& w) { EXPECT_FALSE(w.stringFrom(shortSource, 10)); });
}

TEST(ItemIo, SkipPassesOverBytesInsideAndBeyondTheBufferUpToTheEnd) {
    QByteArray bytes(100, 'x');
    bytes[3] = 'a';
    bytes[60] = 'b';
    bytes[79] = 'c';
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    // The reader sees only the first 80 bytes of the 100-byte device and buffers 16 at a time, so
    // a skip can stay inside the buffer or go beyond it.
    ItemReader r(device, nullptr, 80, 16);
    EXPECT_EQ(r.byte(), 'x'); // fills the buffer
    r.skip(2);                // inside it
    EXPECT_EQ(r.byte(), 'a');
    r.skip(56); // past the buffer: a seek
    EXPECT_EQ(r.position(), 60);
    EXPECT_EQ(r.byte(), 'b');
    // From position 61, skipping 18 lands on 79, the last byte within the 80-byte limit.
    r.skip(18);
    EXPECT_EQ(r.byte(), 'c');
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.atEnd());
    r.skip(1); // past the end the reader was given, though the device goes on
    EXPECT_FALSE(r.ok());
}
