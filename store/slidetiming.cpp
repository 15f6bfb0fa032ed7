#include "store/slidetiming.h"

#include "store/motiontext.h"
#include "store/schema.h"

namespace velmix {

std::optional<int32_t> ownSlideSeconds(const ProjectStore& store, const QByteArray& section) {
    if (!store.keyExists(section, schema::SlideSeconds.id))
        return std::nullopt;
    const int32_t seconds = schema::read(store, section, schema::SlideSeconds);
    return seconds >= 0 ? std::optional<int32_t>(seconds) : std::nullopt;
}

int32_t slideSeconds(const ProjectStore& store, const QByteArray& section) {
    if (const std::optional<int32_t> own = ownSlideSeconds(store, section))
        return *own;
    return schema::read(store, schema::kGlobal, schema::Seconds);
}

void writeSlideSeconds(ProjectStore& store, const QByteArray& section,
                       std::optional<int32_t> seconds) {
    if (seconds)
        schema::write(store, section, schema::SlideSeconds, *seconds);
    else
        store.deleteKey(section, schema::SlideSeconds.id);
}

std::optional<fx::Motion> slideMotion(const ProjectStore& store, const QByteArray& section) {
    if (!store.keyExists(section, schema::Motion.id))
        return std::nullopt;
    return motionFromText(schema::read(store, section, schema::Motion));
}

void writeSlideMotion(ProjectStore& store, const QByteArray& section,
                      const std::optional<fx::Motion>& motion) {
    if (motion)
        schema::write(store, section, schema::Motion, motionToText(*motion));
    else
        store.deleteKey(section, schema::Motion.id);
}

} // namespace velmix
