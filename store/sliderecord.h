#pragma once
// A slide's own settings as one stored record: the slide section's "Slide" blob, present only
// when the slide has a setting of its own. Layout (little-endian): a version byte, then fields,
// each a tag byte, its payload's length (unsigned LEB128, at most three bytes) and the payload:
//   1  display time: seconds as an unsigned number of 1 to 4 bytes (0: waits for the user)
//   2  transition into the slide: the class name's length (one byte), the class name ("None":
//      a cut), then the settings in the component stream form of Global "Transition"
//   3  motion: the start and the end rectangle (left, top, width, height) in ten-thousandths of
//      the picture as 16-bit numbers, then the easing (fx::Easing's order) as one byte
// A reader skips a tag it does not know (a later setting) and keeps it when writing the record
// again. Anything else out of order makes the record unreadable: the slide then plays as the
// project's settings.
#include "effects/motion.h"

#include <optional>
#include <QByteArray>

namespace velmix {

class ProjectStore;

// A transition as stored: the store does not know the effects, only their names and streams.
struct StoredTransition {
    QByteArray className; // "None": a cut
    QByteArray stream;    // empty for a cut
    bool operator==(const StoredTransition&) const = default;
};

struct SlideRecord {
    std::optional<int32_t> seconds; // 0 or more
    std::optional<StoredTransition> transition;
    std::optional<fx::Motion> motion;
    QByteArray laterFields; // fields of tags this reader does not know, as they were stored

    bool isEmpty() const { return !seconds && !transition && !motion && laterFields.isEmpty(); }
    bool operator==(const SlideRecord&) const = default;
};

inline constexpr unsigned char kSlideRecordVersion = 1;

// The record's bytes; empty for an empty record. A class name longer than 255 bytes or a
// negative time is left out.
QByteArray encodeSlideRecord(const SlideRecord& record);
// None when the bytes are not a record of this version in the layout above.
std::optional<SlideRecord> decodeSlideRecord(const QByteArray& bytes);

// The slide's record; empty when it has none or it cannot be read.
SlideRecord readSlideRecord(const ProjectStore& store, const QByteArray& section);
// Whether the slide holds a record that cannot be read.
bool hasUnreadableSlideRecord(const ProjectStore& store, const QByteArray& section);
// Writes the record, or deletes the key for an empty one.
void writeSlideRecord(ProjectStore& store, const QByteArray& section, const SlideRecord& record);

} // namespace velmix
