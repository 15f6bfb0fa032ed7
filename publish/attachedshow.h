#pragma once
// Finding and loading the show a show program carries in its own file: the attachment "~~~"
// whose data is a project image.
#include "publish/attachments.h"

#include <memory>
#include <optional>
#include <QByteArray>
#include <QString>

namespace velmix {

class ProjectStore;

struct ByteRange {
    qint64 offset = 0;
    qint64 size = 0;
    bool operator==(const ByteRange&) const = default;
};

// The data of the last attachment of that name in the bytes, found robustly: the file must end
// with the end marker, and the data must be one complete project image reaching exactly up to
// it. Marker bytes inside the program's own code, or inside the pictures and music the image
// carries, are therefore never taken for the attachment's start. Empty when there is none.
std::optional<ByteRange> findImageAttachment(const char* data, qint64 size,
                                             const QByteArray& name = kShowAttachment);

// Where the project image ends when one starts at `data` (the length of its items), or empty
// when the bytes do not hold a complete image. Walks the item structure without reading values.
std::optional<qint64> projectImageLength(const char* data, qint64 size);

// Whether the program file ends with the end marker of a show: a show program rather than the
// bare player. Whether the show in it is whole is for loadAttachedShow() to find out.
bool endsWithShow(const QString& programFile);

// Loads the show attached to the program file into a new store; throws velmix::Error with a
// clear message when the file cannot be read or carries no show.
std::unique_ptr<ProjectStore> loadAttachedShow(const QString& programFile);

// What a show carries, one line each: its title, every slide with the size of its stored
// picture, every music file with the size of its stored bytes. A show program prints this and
// ends when started with VELMIX_SHOW_REPORT set (kShowReportVariable), which lets scripts and
// tests check a built show without a screen.
QByteArray describeShow(const ProjectStore& store);
inline constexpr char kShowReportVariable[] = "VELMIX_SHOW_REPORT";

} // namespace velmix
