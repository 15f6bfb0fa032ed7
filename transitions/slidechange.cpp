/*
 * Reads, writes and names the change into each slide, and gathers every slide's effect for a
 * running show. slideChangeOf is the one decoder: no stored record means the project's transition,
 * the cut marker means a cut, and anything else goes through storedTransition. ShowChanges
 * resolves each listed slide once, owning clones, so playback only does map lookups with the
 * project effect as fallback.
 */
#include "transitions/slidechange.h"

#include "store/projectstore.h"
#include "store/schema.h"
#include "store/sliderecord.h"
#include "transitions/componentstream.h"
#include "transitions/transition.h"
#include "transitions/transitionstorage.h"

namespace velmix {

SlideChange readSlideChange(const ProjectStore& store, const QByteArray& section, QString* error) {
    return slideChangeOf(readSlideRecord(store, section).transition, error);
}

SlideChange slideChangeOf(const std::optional<StoredTransition>& stored, QString* error) {
    SlideChange change;
    if (!stored)
        return change;
    if (stored->className == schema::kNoTransition) {
        change.kind = SlideChange::Kind::Cut;
        return change;
    }
    std::shared_ptr<const TransitionEffect> effect =
        storedTransition(stored->className, stored->stream, error);
    // When storedTransition gives nothing, the kind stays Project, so an unusable stored effect
    // falls back to the project's transition.
    if (effect) {
        change.kind = SlideChange::Kind::Own;
        change.effect = std::move(effect);
    }
    return change;
}

void writeSlideChange(ProjectStore& store, const QByteArray& section, const SlideChange& change) {
    SlideRecord record = readSlideRecord(store, section);
    // Clearing first means a Project change, or an Own change without an effect, leaves the slide
    // with no stored transition.
    record.transition.reset();
    if (change.kind == SlideChange::Kind::Own && change.effect)
        record.transition =
            StoredTransition{change.effect->className(), writeTransitionStream(*change.effect)};
    else if (change.kind == SlideChange::Kind::Cut)
        record.transition = StoredTransition{schema::kNoTransition, {}};
    writeSlideRecord(store, section, record);
}

QByteArray slideChangeName(const SlideChange& change) {
    switch (change.kind) {
    case SlideChange::Kind::Cut:
        return schema::kNoTransition;
    case SlideChange::Kind::Own:
        return change.effect ? QByteArray(change.effect->className()) : QByteArray();
    case SlideChange::Kind::Project:
        break;
    }
    return {};
}

ShowChanges::ShowChanges(const ProjectStore& store, const QList<QByteArray>& slides, QString* error)
    : project_(loadPlayerTransition(store, error)) {
    for (const QByteArray& section : slides) {
        // A section listed twice is loaded once; the first result stands.
        if (own_.count(section))
            continue;
        const std::optional<StoredTransition> stored = readSlideRecord(store, section).transition;
        if (!stored)
            continue;
        QString problem;
        const SlideChange change = slideChangeOf(stored, &problem);
        // Only the first problem is kept, including one already set by loadPlayerTransition; later
        // slides cannot overwrite it.
        if (error && error->isEmpty())
            *error = problem;
        if (change.kind == SlideChange::Kind::Cut)
            own_[section] = nullptr;
        else if (change.kind == SlideChange::Kind::Own)
            own_[section] = change.effect->clone();
    }
}

ShowChanges::~ShowChanges() = default;

TransitionEffect* ShowChanges::into(const QByteArray& section) const {
    const auto it = own_.find(section);
    // A mapped null, which is a cut, is returned as null and does not fall through to the project
    // effect.
    return it != own_.end() ? it->second.get() : project_.get();
}

int ShowChanges::milliseconds(const QByteArray& section) const {
    const TransitionEffect* effect = into(section);
    return effect ? effect->milliseconds() : 0;
}

void ShowChanges::setSeed(quint32 seed) {
    if (project_)
        project_->setSeed(seed);
    for (auto& [section, effect] : own_)
        if (effect)
            effect->setSeed(seed);
}

} // namespace velmix
