/*
 * Reads and writes a slide's time and motion through its SlideRecord. Each writer reads the whole
 * record, changes one field and writes it back, so the other fields, unknown ones included, stay.
 * A missing or unreadable record reads as having neither value.
 */
#include "store/slidetiming.h"

#include "store/schema.h"
#include "store/sliderecord.h"

namespace velmix {

std::optional<int32_t> ownSlideSeconds(const ProjectStore& store, const QByteArray& section) {
    return readSlideRecord(store, section).seconds;
}

int32_t slideSeconds(const ProjectStore& store, const QByteArray& section) {
    if (const std::optional<int32_t> own = ownSlideSeconds(store, section))
        return *own;
    return schema::read(store, schema::kGlobal, schema::Seconds);
}

void writeSlideSeconds(ProjectStore& store, const QByteArray& section,
                       std::optional<int32_t> seconds) {
    // An unreadable record reads as empty, so writing replaces it with this one field.
    SlideRecord record = readSlideRecord(store, section);
    // A negative time clears the field, just as nullopt does.
    record.seconds = seconds && *seconds >= 0 ? seconds : std::nullopt;
    writeSlideRecord(store, section, record);
}

std::optional<fx::Motion> slideMotion(const ProjectStore& store, const QByteArray& section) {
    return readSlideRecord(store, section).motion;
}

void writeSlideMotion(ProjectStore& store, const QByteArray& section,
                      const std::optional<fx::Motion>& motion) {
    SlideRecord record = readSlideRecord(store, section);
    record.motion = motion;
    writeSlideRecord(store, section, record);
}

} // namespace velmix
