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

ShowData readShow(const ProjectStore& store, const TransitionEffect* effect, QSize size,
                  int slideCount, quint32 seed) {
    using namespace schema;
    ShowData show;
    show.title = read(store, kGlobal, ProjectTitle);
    show.size = size;
    show.seconds = std::max(0, int(read(store, kGlobal, Seconds)));
    show.titleHold = read(store, kGlobal, DisplayTitle);
    show.restart = read(store, kGlobal, Restart);
    show.navBar = read(store, kGlobal, ShowNavBar);
    show.musicLoop = read(store, kGlobal, MusicLoop);
    show.musicSync = read(store, kGlobal, Synchronize);
    show.slideCount = slideCount;
    show.seed = seed;
    fx::Kind kind;
    if (effect && fx::kindFromName(effect->className(), &kind)) {
        show.effectKind = int(kind);
        show.milliseconds = effect->milliseconds();
        for (size_t i = 1; i < effect->properties().size(); ++i)
            show.effectValues << effect->value(int(i));
        if (kind == fx::Kind::Random) {
            // The same generator the video export draws from, in the show's first-play order.
            fx::Random random;
            random.reseed(seed);
            show.changeKinds = QList<int>(slideCount, -1);
            for (int i = 1; i <= slideCount; ++i) {
                random.start();
                show.changeKinds[i % slideCount] = int(random.chosenKind());
            }
        }
    }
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
    effect[QStringLiteral("seed")] = qint64(show.seed);
    o[QStringLiteral("effect")] = effect;
    // "</" never appears in the text, so it may sit inside a page's <script> element.
    QByteArray json = QJsonDocument(o).toJson(QJsonDocument::Compact);
    json.replace("</", "<\\/");
    return "window.velmixShow = " + json + ";\n";
}

} // namespace velmix::web
