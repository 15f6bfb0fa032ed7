#include "transitions/slidechange.h"

#include "store/projectstore.h"
#include "store/schema.h"
#include "transitions/componentstream.h"
#include "transitions/transition.h"
#include "transitions/transitionstorage.h"

namespace velmix {

SlideChange readSlideChange(const ProjectStore& store, const QByteArray& section, QString* error) {
    SlideChange change;
    const QByteArray name = schema::read(store, section, schema::SlideTransitionType);
    if (name.isEmpty())
        return change;
    if (name == schema::kNoTransition) {
        change.kind = SlideChange::Kind::Cut;
        return change;
    }
    std::shared_ptr<const TransitionEffect> effect =
        storedTransition(name, schema::read(store, section, schema::SlideTransition), error);
    if (effect) {
        change.kind = SlideChange::Kind::Own;
        change.effect = std::move(effect);
    }
    return change;
}

void writeSlideChange(ProjectStore& store, const QByteArray& section, const SlideChange& change) {
    if (change.kind == SlideChange::Kind::Own && change.effect) {
        schema::write(store, section, schema::SlideTransitionType, change.effect->className());
        schema::write(store, section, schema::SlideTransition,
                      writeTransitionStream(*change.effect));
        return;
    }
    store.deleteKey(section, schema::SlideTransition.id);
    if (change.kind == SlideChange::Kind::Cut)
        schema::write(store, section, schema::SlideTransitionType,
                      QByteArray(schema::kNoTransition));
    else
        store.deleteKey(section, schema::SlideTransitionType.id);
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
        if (own_.count(section) || !store.keyExists(section, schema::SlideTransitionType.id))
            continue;
        QString problem;
        const SlideChange change = readSlideChange(store, section, &problem);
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
