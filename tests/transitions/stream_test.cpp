// The component stream: exact bytes, round trips for every class, and every kind of stream
// that cannot be trusted.
#include "testimages.h"
#include "transitions/componentstream.h"
#include "transitions/registry.h"

#include <gtest/gtest.h>

using namespace velmix;

namespace {

// Prefixes one length byte, so a name must stay under 256 bytes.
QByteArray shortString(const QByteArray& s) {
    return char(s.size()) + s;
}

// A stream of the given class with the given raw property bytes.
QByteArray streamOf(const QByteArray& className, const QByteArray& properties) {
    // Builds a stream from the signature, the class name, an empty short string, the properties
    // and two zero bytes. The first zero closes the property list, and the cut test shows the last
    // byte is not needed for a successful read.
    return "TPF0" + shortString(className) + shortString("") + properties + '\0' + '\0';
}

// Each property is its name as a short string followed by the raw value bytes the caller gives.
QByteArray prop(const QByteArray& name, const QByteArray& value) {
    return shortString(name) + value;
}

// Collects every setting in index order, Milliseconds included, so comparisons cover the duration
// as well.
std::vector<int> valuesOf(const TransitionEffect& e) {
    std::vector<int> v;
    for (int i = 0; i < int(e.properties().size()); ++i)
        v.push_back(e.value(i));
    return v;
}

} // namespace

// The default wipe writes its three properties in declaration order.
TEST(ComponentStream, WipeBytesAreExact) {
    auto wipe = createTransition("TWipeTransition");
    const QByteArray expected =
        streamOf("TWipeTransition", prop("Milliseconds", QByteArray("\x03\xdc\x05", 3)) +
                                        prop("Direction", "\x07" + shortString("tdRight")) +
                                        prop("Softness", QByteArray("\x02\x20", 2)));
    EXPECT_EQ(writeTransitionStream(*wipe), expected);
}

// createTransitionClass leaves the duration at 0, and the expected bytes show that Milliseconds is
// then left out. A boolean is a single byte with no value after it: 0x09 for true and 0x08 for
// false.
TEST(ComponentStream, BooleansAreBareAndAZeroDurationIsNotStored) {
    auto circle = createTransitionClass("TCircleTransition");
    circle->setValue("Inward", 1);
    circle->setValue("Softness", 300);
    const QByteArray expected =
        streamOf("TCircleTransition",
                 prop("Inward", "\x09") + prop("Softness", QByteArray("\x03\x2c\x01", 3)));
    EXPECT_EQ(writeTransitionStream(*circle), expected);
    circle->setValue("Inward", 0);
    // Once a duration is set, Milliseconds appears in the stream.
    circle->setMilliseconds(30000);
    EXPECT_TRUE(writeTransitionStream(*circle).contains(prop("Inward", "\x08")));
    EXPECT_TRUE(writeTransitionStream(*circle).contains(
        prop("Milliseconds", QByteArray("\x03\x30\x75", 3))));
}

class StreamEachClass : public ::testing::TestWithParam<QByteArray> {};

// Every property is moved away from its default, so a setting dropped by the writer or the reader
// shows as a mismatch.
TEST_P(StreamEachClass, RoundTripRestoresEverySetting) {
    auto effect = createTransition(GetParam());
    for (int i = 0; i < int(effect->properties().size()); ++i)
        effect->setValue(i, test::otherValue(*effect, i));
    const QByteArray bytes = writeTransitionStream(*effect);

    // Into an existing object of the class.
    auto existing = createTransition(GetParam());
    QString error;
    EXPECT_TRUE(readTransitionStream(bytes, *existing, &error)) << error.toStdString();
    EXPECT_EQ(valuesOf(*existing), valuesOf(*effect));
    // Or creating the class the stream names.
    auto created = readTransitionStream(bytes, &error);
    ASSERT_TRUE(created) << error.toStdString();
    EXPECT_STREQ(created->className(), effect->className());
    EXPECT_EQ(valuesOf(*created), valuesOf(*effect));
    // Writing the object read from the stream reproduces the exact bytes.
    EXPECT_EQ(writeTransitionStream(*created), bytes);
    // The class name can also be read from the stream without creating anything.
    EXPECT_EQ(transitionStreamClassName(bytes), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Transitions, StreamEachClass,
                         ::testing::ValuesIn(transitionClassNames().begin(),
                                             transitionClassNames().end()),
                         [](const auto& info) { return info.param.toStdString(); });

// Reading into an existing object changes only the properties present in the stream, so tdUp and
// 1500 ms survive.
TEST(ComponentStream, OnlyStoredPropertiesChange) {
    auto wipe = createTransition("TWipeTransition");
    wipe->setValueFromText("Direction", "tdUp", nullptr);
    ASSERT_TRUE(
        readTransitionStream(streamOf("TWipeTransition", prop("Softness", "\x02\x05")), *wipe));
    EXPECT_EQ(wipe->value("Softness"), 5);
    EXPECT_EQ(wipe->valueText(wipe->propertyIndex("Direction")), "tdUp");
    EXPECT_EQ(wipe->milliseconds(), 1500);
}

// Unknown properties of many value types must each be skipped by their exact size. The known
// properties placed after them read correctly only if every skip consumed the right number of
// bytes.
TEST(ComponentStream, UnknownPropertiesOfEveryValueTypeAreSkipped) {
    const QByteArray unknown =
        prop("AString", "\x06" + shortString("hello")) +
        prop("AList", QByteArray("\x01\x02\x05\x06\x01x\x01\x02\x07\x00\x00", 11)) +
        prop("AnExtended", "\x05" + QByteArray(10, '\x11')) +
        prop("ABinary", QByteArray("\x0a\x03\x00\x00\x00"
                                   "abc",
                                   8)) +
        prop("ASet", "\x0b" + shortString("fsBold") + shortString("fsItalic") + '\0') +
        prop("ALongString", QByteArray("\x0c\x02\x00\x00\x00"
                                       "hi",
                                       7)) +
        prop("ANil", "\x0d") +
        prop("ACollection", QByteArray("\x0e\x01\x05Width\x02\x07\x00\x02\x01\x01\x00\x00", 16)) +
        prop("ASingle", QByteArray("\x0f"
                                   "abcd",
                                   5)) +
        prop("AnInt64", QByteArray("\x13"
                                   "12345678",
                                   9)) +
        prop("AWideString", QByteArray("\x12\x02\x00\x00\x00"
                                       "h\0i\0",
                                       9)) +
        prop("AnIdent", "\x07" + shortString("clRed")) + prop("AFlag", "\x09");
    auto block = createTransition("TBlockTransition");
    QString error;
    ASSERT_TRUE(readTransitionStream(
        streamOf("TBlockTransition", unknown + prop("BlockSize", "\x02\x10") +
                                         prop("Order", "\x07" + shortString("boColumns"))),
        *block, &error))
        << error.toStdString();
    EXPECT_EQ(block->value("BlockSize"), 16);
    EXPECT_EQ(block->valueText(block->propertyIndex("Order")), "boColumns");
}

// An unknown identifier or a value of the wrong type is ignored, leaving the defaults boRandom and
// 48. A duration that is too long is instead clamped to kMaxMilliseconds.
TEST(ComponentStream, KnownNamesWithUnfitValuesAreIgnored) {
    auto block = createTransition("TBlockTransition");
    ASSERT_TRUE(readTransitionStream(
        streamOf("TBlockTransition",
                 prop("Order", "\x07" + shortString("boSpiral")) +    // not an identifier of it
                     prop("BlockSize", "\x06" + shortString("big")) + // not an integer
                     prop("Milliseconds", QByteArray("\x04\xff\xff\xff\x7f", 5))), // too long
        *block));
    EXPECT_EQ(block->valueText(block->propertyIndex("Order")), "boRandom");
    EXPECT_EQ(block->value("BlockSize"), 48);
    EXPECT_EQ(block->milliseconds(), TransitionEffect::kMaxMilliseconds);
}

// Reading another class's stream keeps the target's class and takes over the properties with
// shared names. Inward has no counterpart in the wipe, and Direction keeps tdRight.
TEST(ComponentStream, ForeignClassCarriesOverWhatTheClassesShare) {
    auto circle = createTransition("TCircleTransition");
    circle->setMilliseconds(900);
    circle->setValue("Softness", 5);
    circle->setValue("Inward", 1);
    auto wipe = createTransition("TWipeTransition");
    EXPECT_TRUE(readTransitionStream(writeTransitionStream(*circle), *wipe));
    EXPECT_STREQ(wipe->className(), "TWipeTransition");
    EXPECT_EQ(wipe->milliseconds(), 900);
    EXPECT_EQ(wipe->value("Softness"), 5);
    EXPECT_EQ(wipe->valueText(wipe->propertyIndex("Direction")), "tdRight");

    // A class nobody registered cannot be created from its stream.
    QString error;
    // Creating an object from a stream needs a registered class name, matched with letter case.
    EXPECT_FALSE(readTransitionStream(streamOf("TFadeTransition", ""), &error));
    EXPECT_EQ(error, "TFadeTransition: not found");
    EXPECT_FALSE(readTransitionStream(streamOf("twipetransition", ""), &error));
}

// Reads every prefix missing at least the final two bytes, so the closing zero of the property
// list is always absent and each read must fail.
TEST(ComponentStream, EveryCutOfAStreamFallsBackOrReads) {
    auto full = createTransition("TBmpMaskTransition");
    for (int i = 0; i < int(full->properties().size()); ++i)
        full->setValue(i, test::otherValue(*full, i));
    const QByteArray bytes = writeTransitionStream(*full);
    auto defaults = createTransitionClass("TBmpMaskTransition");
    // Together with the bare class's defaults, this is what every failed read must leave behind.
    defaults->setMilliseconds(1500);
    // Every setting is known once the properties' closing zero is read; a cut anywhere before
    // it leaves the class's defaults with 1500 milliseconds.
    for (qsizetype n = 0; n < bytes.size() - 1; ++n) {
        auto effect = createTransition("TBmpMaskTransition");
        // A failed read must reset the object to the class defaults rather than keep earlier
        // values, which is why this 3 must not survive.
        effect->setValue("Softness", 3); // must not survive a failed read
        QString error;
        EXPECT_FALSE(readTransitionStream(bytes.left(n), *effect, &error)) << n;
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(valuesOf(*effect), valuesOf(*defaults)) << "cut at " << n;
    }
    auto effect = createTransition("TBmpMaskTransition");
    // Dropping only the final byte still reads every setting.
    EXPECT_TRUE(readTransitionStream(bytes.left(bytes.size() - 1), *effect));
    EXPECT_EQ(valuesOf(*effect), valuesOf(*full));
}

TEST(ComponentStream, HostileStreamsEndInAnErrorNotACrash) {
    QByteArray deep;
    // A hundred thousand repeated bytes; the reader must stop with an error instead of recursing
    // through all of them.
    for (int i = 0; i < 100000; ++i)
        deep += '\x01';
    const QByteArray streams[] = {
        QByteArray("TPF1\x0fTWipeTransition\x00\x00\x00", 22), // another signature
        streamOf("TWipeTransition", prop("X", "\x30")),        // no such value type
        streamOf("TWipeTransition", prop("X", QByteArray("\x0a\xff\xff\xff\x7f", 5))), // huge blob
        streamOf("TWipeTransition", prop("X", QByteArray("\x12\xff\xff\xff\xff", 5))), // huge text
        streamOf("TWipeTransition", prop("X", deep)), // endless nesting
        QByteArray("TPF0\xff", 5),                    // name past the end
    };
    for (const QByteArray& s : streams) {
        auto wipe = createTransition("TWipeTransition");
        wipe->setValue("Softness", 1);
        QString error;
        EXPECT_FALSE(readTransitionStream(s, *wipe, &error));
        EXPECT_FALSE(error.isEmpty());
        // As in the cut test, a failed read leaves Softness at its default of 32 rather than the 1
        // set before it, and the duration at 1500.
        EXPECT_EQ(wipe->value("Softness"), 32);
        EXPECT_EQ(wipe->milliseconds(), 1500);
    }
}
