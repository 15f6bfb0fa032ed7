/*
 * Gathers the show's settings from the project store into ShowData and writes them as the page's
 * script. readShow reads the global settings, the shared transition and each slide's schedule,
 * then draws the random effect's choices. The choices are drawn before the slide list may be
 * cleared, so they see every slide's own transition. showScript turns ShowData into one JSON
 * assignment.
 */
#include "webshow/showjson.h"

#include "effects/effects.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "transitions/transition.h"

#include <memory>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace velmix::web {

namespace {

bool isRandom(const ChangeEffect& effect) {
    return effect.kind == int(fx::Kind::Random);
}

// The kind the random effect chooses for each change that runs it, drawn in the order the show
// first plays; empty when no change runs it.
QList<int> randomChoices(const ChangeEffect& shared, const QList<SlideSchedule>& slides,
                         int slideCount, quint32 seed) {
    // -1 for every change the random effect does not run.
    QList<int> kinds(slideCount, -1);
    bool any = false;
    fx::Random sharedRandom;
    sharedRandom.reseed(seed);
    // Targets run 1, 2, ..., then 0, so 3 slides give 1, 2, 0. With no slides the loop does not
    // run, so no % 0 happens.
    for (int i = 1; i <= slideCount; ++i) {
        const int target = i % slideCount;
        // Slides past the read schedules have no transition of their own and take the shared one.
        const std::optional<ChangeEffect>& own =
            target < slides.size() ? slides[target].effect : std::nullopt;
        // A slide's own random effect uses a fresh generator reseeded with `seed`, kept apart from
        // the shared generator's draws.
        if (own && isRandom(*own)) {
            fx::Random random;
            random.reseed(seed);
            random.start();
            kinds[target] = int(random.chosenKind());
            any = true;
        } else if (!own && isRandom(shared)) {
            sharedRandom.start();
            kinds[target] = int(sharedRandom.chosenKind());
            any = true;
        }
    }
    return any ? kinds : QList<int>();
}

} // namespace

ShowData readShow(const ProjectStore& store, const TransitionEffect* effect, QSize size,
                  int slideCount, quint32 seed) {
    using namespace schema;
    ShowData show;
    show.title = read(store, kGlobal, ProjectTitle);
    show.size = size;
    // A negative stored value becomes 0, which makes the slides wait for the user.
    show.seconds = std::max(0, int(read(store, kGlobal, Seconds)));
    show.titleHold = read(store, kGlobal, DisplayTitle);
    show.restart = read(store, kGlobal, Restart);
    show.navBar = read(store, kGlobal, ShowNavBar);
    show.musicLoop = read(store, kGlobal, MusicLoop);
    show.musicSync = read(store, kGlobal, Synchronize);
    show.slideCount = slideCount;
    show.seed = seed;
    const ChangeEffect shared = changeEffectOf(effect);
    show.effectKind = shared.kind;
    // No effect kind means cuts, so the effect's time is 0.
    show.milliseconds = shared.kind < 0 ? 0 : shared.milliseconds;
    show.effectValues = shared.values;
    QList<QByteArray> sections = read(store, kGlobal, ImageList);
    // Only ever shrinks: a list longer than slideCount is cut, and a shorter one stays as it is.
    sections.resize(std::min<qsizetype>(sections.size(), slideCount));
    show.slides = readSlideSchedules(store, sections);
    show.changeKinds = randomChoices(shared, show.slides, slideCount, seed);
    if (!hasOwnSettings(show.slides))
        show.slides.clear();
    return show;
}

QByteArray showScript(const ShowData& show) {
    QJsonObject o;
    o[QStringLiteral("title")] = show.title;
    o[QStringLiteral("width")] = show.size.width();
    o[QStringLiteral("height")] = show.size.height();
    o[QStringLiteral("seconds")] = show.seconds;
    o[QStringLiteral("titleHold")] = show.titleHold;
    o[QStringLiteral("restart")] = show.restart;
    o[QStringLiteral("navBar")] = show.navBar;
    o[QStringLiteral("musicLoop")] = show.musicLoop;
    o[QStringLiteral("musicSync")] = show.musicSync;
    o[QStringLiteral("music")] = QJsonArray::fromStringList(show.music);
    o[QStringLiteral("slideCount")] = show.slideCount;
    o[QStringLiteral("pictureType")] = QString::fromLatin1(show.pictureType);
    QJsonObject effect;
    effect[QStringLiteral("kind")] = show.effectKind;
    effect[QStringLiteral("milliseconds")] = show.milliseconds;
    QJsonArray values, kinds;
    for (int v : show.effectValues)
        values << v;
    for (int k : show.changeKinds)
        kinds << k;
    effect[QStringLiteral("values")] = values;
    effect[QStringLiteral("changeKinds")] = kinds;
    // Stored as qint64 so that a seed above the int range stays positive in the JSON.
    effect[QStringLiteral("seed")] = qint64(show.seed);
    o[QStringLiteral("effect")] = effect;
    if (!show.slides.isEmpty())
        o[QStringLiteral("slides")] = slideSchedulesJson(show.slides);
    // "</" never appears in the text, so it may sit inside a page's <script> element.
    QByteArray json = QJsonDocument(o).toJson(QJsonDocument::Compact);
    // "</script>" in a title becomes "<\/script>", which JSON reads back as the same text.
    json.replace("</", "<\\/");
    return "window.velmixShow = " + json + ";\n";
}

} // namespace velmix::web
