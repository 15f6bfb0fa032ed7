/*
 * Reads each slide's own time, transition and motion from the store into SlideSchedule entries and
 * writes them as the show's "slides" list. changeEffectOf turns a transition object into the kind,
 * time and values the players run. motionJson writes the nine numbers that motionFromUnits reads
 * back.
 */
#include "webshow/slideschedule.h"

#include "effects/effects.h"
#include "store/slidetiming.h"
#include "transitions/slidechange.h"
#include "transitions/transition.h"

#include <cmath>
#include <QJsonObject>

namespace velmix::web {

namespace {

// The slide's own transition as the native players read it; absent for the project's.
std::optional<ChangeEffect> ownEffect(const ProjectStore& store, const QByteArray& section) {
    const SlideChange change = readSlideChange(store, section);
    // Cut gives kind -1, which overrides the show's effect. Project gives no value, so the show's
    // effect applies.
    switch (change.kind) {
    case SlideChange::Kind::Cut:
        return ChangeEffect{};
    case SlideChange::Kind::Own:
        return changeEffectOf(change.effect.get());
    case SlideChange::Kind::Project:
        break;
    }
    return std::nullopt;
}

QJsonObject effectJson(const ChangeEffect& effect) {
    QJsonArray values;
    for (int v : effect.values)
        values << v;
    return {{QStringLiteral("kind"), effect.kind},
            {QStringLiteral("milliseconds"), effect.milliseconds},
            {QStringLiteral("values"), values}};
}

} // namespace

ChangeEffect changeEffectOf(const TransitionEffect* effect) {
    ChangeEffect change;
    fx::Kind kind;
    // A null effect, or a class name with no fx::Kind, gives a cut.
    if (!effect || !fx::kindFromName(effect->className(), &kind))
        return change;
    change.kind = int(kind);
    change.milliseconds = effect->milliseconds();
    // Property 0 is not carried; the values start at index 1, in stream order.
    for (size_t i = 1; i < effect->properties().size(); ++i)
        change.values << effect->value(int(i));
    return change;
}

QList<SlideSchedule> readSlideSchedules(const ProjectStore& store,
                                        const QList<QByteArray>& sections) {
    QList<SlideSchedule> slides;
    slides.reserve(sections.size());
    for (const QByteArray& section : sections) {
        SlideSchedule slide;
        slide.seconds = ownSlideSeconds(store, section);
        slide.effect = ownEffect(store, section);
        slide.motion = slideMotion(store, section);
        slides << slide;
    }
    return slides;
}

bool hasOwnSettings(const QList<SlideSchedule>& slides) {
    for (const SlideSchedule& s : slides) {
        // Presence counts, not value: seconds of 0 (waiting for the user) is a setting of its own.
        if (s.seconds || s.effect || s.motion)
            return true;
    }
    return false;
}

QJsonArray motionJson(const fx::Motion& motion) {
    QJsonArray units;
    for (const fx::RelativeRect& r : {motion.start, motion.end}) {
        for (double v : {r.left, r.top, r.width, r.height})
            units << int(std::lround(v * 10000));
    }
    units << int(motion.easing);
    return units;
}

QJsonArray slideSchedulesJson(const QList<SlideSchedule>& slides) {
    QJsonArray list;
    for (const SlideSchedule& s : slides) {
        QJsonObject o;
        if (s.seconds)
            o[QStringLiteral("seconds")] = *s.seconds;
        if (s.effect)
            o[QStringLiteral("effect")] = effectJson(*s.effect);
        if (s.motion)
            o[QStringLiteral("motion")] = motionJson(*s.motion);
        // Written only for slides whose layers were set.
        if (!s.layers.isEmpty())
            o[QStringLiteral("layers")] = s.layers;
        list << o;
    }
    return list;
}

} // namespace velmix::web
