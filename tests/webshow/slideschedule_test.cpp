// Each slide's own time, transition and motion in the web show's settings (which the Windows
// show program carries too): what is written, what falls back to the show's, and that a show
// without them writes the same settings as before.
#include "effects/effects.h"
#include "showfixture.h"
#include "store/motiontext.h"
#include "store/schema.h"
#include "store/sliderecord.h"
#include "store/slidetiming.h"
#include "transitions/componentstream.h"
#include "transitions/registry.h"
#include "transitions/slidechange.h"
#include "transitions/transition.h"
#include "transitions/transitionstorage.h"
#include "webshow/showjson.h"

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace velmix;

namespace {

QJsonObject settingsOf(const ProjectStore& store, quint32 seed = 1) {
    const auto effect = loadPlayerTransition(store);
    const int count = int(schema::read(store, schema::kGlobal, schema::ImageList).size());
    QByteArray script =
        web::showScript(web::readShow(store, effect.get(), {800, 600}, count, seed));
    script = script.mid(script.indexOf('=') + 2);
    script.chop(2); // ";\n"
    return QJsonDocument::fromJson(script).object();
}

void setOwnTransition(ProjectStore& store, const QByteArray& section, const char* className,
                      const QStringList& settings) {
    auto effect = createTransition(className);
    ASSERT_TRUE(effect);
    QString error;
    ASSERT_TRUE(setValuesFromText(*effect, settings, &error)) << error.toStdString();
    writeSlideChange(store, section, {SlideChange::Kind::Own, std::move(effect)});
}

// The slide's transition stored as `className` with the settings it has (a name that may be no
// class).
void setStoredClass(ProjectStore& store, const QByteArray& section, const QByteArray& className) {
    SlideRecord record = readSlideRecord(store, section);
    const QByteArray stream = record.transition ? record.transition->stream : QByteArray();
    record.transition = StoredTransition{className, stream};
    writeSlideRecord(store, section, record);
}

} // namespace

TEST(WebShowSlideSettings, OwnTimeTransitionAndMotionAreCarriedAndTheRestFallsBack) {
    test::ShowFixture show(QSize(160, 120), 4, 5);
    show.setTransition("TBlendTransition", 700);
    const QJsonObject before = settingsOf(show.store);
    EXPECT_FALSE(before.contains(QStringLiteral("slides")));

    writeSlideSeconds(show.store, show.slides[1], 0);
    writeSlideChange(show.store, show.slides[1], {SlideChange::Kind::Cut, nullptr});
    setOwnTransition(show.store, show.slides[2], "TBlockTransition",
                     {"Milliseconds=900", "BlockSize=30", "Order=boColumns"});
    writeSlideSeconds(show.store, show.slides[2], 3);
    writeSlideMotion(show.store, show.slides[3],
                     motionFromText("0 0 10000 10000 2500 2000 5000 6000 hold"));
    const QJsonObject after = settingsOf(show.store);
    // Everything the show had before stays as it was.
    for (const QString& key : before.keys())
        EXPECT_EQ(after.value(key), before.value(key)) << key.toStdString();

    const QJsonArray slides = after.value(QStringLiteral("slides")).toArray();
    ASSERT_EQ(slides.size(), 4);
    EXPECT_EQ(slides[0].toObject(), QJsonObject());
    EXPECT_EQ(slides[1].toObject(),
              QJsonObject(
                  {{"seconds", 0},
                   {"effect",
                    QJsonObject({{"kind", -1}, {"milliseconds", 0}, {"values", QJsonArray()}})}}));
    auto block = createTransition("TBlockTransition");
    QString error;
    ASSERT_TRUE(setValuesFromText(*block, {"BlockSize=30", "Order=boColumns"}, &error));
    QJsonArray blockValues;
    for (size_t i = 1; i < block->properties().size(); ++i)
        blockValues << block->value(int(i));
    EXPECT_EQ(slides[2].toObject(),
              QJsonObject({{"seconds", 3},
                           {"effect", QJsonObject({{"kind", int(fx::Kind::Block)},
                                                   {"milliseconds", 900},
                                                   {"values", blockValues}})}}));
    EXPECT_EQ(slides[3].toObject(),
              QJsonObject({{"motion", QJsonArray({0, 0, 10000, 10000, 2500, 2000, 5000, 6000,
                                                  int(fx::Easing::HoldThenMove)})}}));
}

// The random effect's choices are made at export for exactly the changes that run it: the show's
// own generator for changes taking the show's effect, in the order the show first plays.
TEST(WebShowSlideSettings, RandomChoicesFollowEachChangesOwnEffect) {
    test::ShowFixture show(QSize(160, 120), 4, 5);
    show.setTransition("TRandomTransition", 800);
    const QJsonArray all =
        settingsOf(show.store).value("effect").toObject().value("changeKinds").toArray();
    ASSERT_EQ(all.size(), 4);

    // Slide 2 cuts: its change takes no choice, and the show's generator moves on to slide 3.
    writeSlideChange(show.store, show.slides[2], {SlideChange::Kind::Cut, nullptr});
    const QJsonArray some =
        settingsOf(show.store).value("effect").toObject().value("changeKinds").toArray();
    ASSERT_EQ(some.size(), 4);
    EXPECT_EQ(some[1], all[1]);
    EXPECT_EQ(some[2], -1);
    EXPECT_EQ(some[3], all[2]);
    EXPECT_EQ(some[0], all[3]);

    // A slide's own random effect under a show without one: only its change has a choice.
    removeProjectTransition(show.store);
    setStoredClass(show.store, show.slides[2], "TRandomTransition");
    const QJsonArray own =
        settingsOf(show.store).value("effect").toObject().value("changeKinds").toArray();
    ASSERT_EQ(own.size(), 4);
    for (int i : {0, 1, 3})
        EXPECT_EQ(own[i], -1) << i;
    EXPECT_GE(own[2].toInt(), 0);
    EXPECT_NE(own[2].toInt(), int(fx::Kind::Random));
}

// Hostile or unknown stored values: a class that does not exist takes the class its settings
// name, or else the show's effect; a record that does not parse gives the show's settings.
TEST(WebShowSlideSettings, UnknownClassesAndBadMotionFallBack) {
    test::ShowFixture show(QSize(160, 120), 3, 5);
    show.setTransition("TWipeTransition", 500);
    setStoredClass(show.store, show.slides[0], "TNoSuch");
    setOwnTransition(show.store, show.slides[1], "TCircleTransition", {"Milliseconds=400"});
    setStoredClass(show.store, show.slides[1], "TNoSuch");
    schema::write(show.store, show.slides[2], schema::Slide, QByteArray("\x01\x01\x00", 3));
    const QJsonObject settings = settingsOf(show.store);
    const QJsonArray slides = settings.value(QStringLiteral("slides")).toArray();
    ASSERT_EQ(slides.size(), 3);
    EXPECT_EQ(slides[0].toObject(), QJsonObject());
    EXPECT_EQ(slides[1].toObject().value("effect").toObject().value("kind"), int(fx::Kind::Circle));
    EXPECT_EQ(slides[1].toObject().value("effect").toObject().value("milliseconds"), 400);
    EXPECT_EQ(slides[2].toObject(), QJsonObject());
}
