#pragma once
// The show's settings kept in "Global" that the editor's dialogs edit as values: the project
// options and the music. The dialogs hand these back; the document writes them.
#include "store/projectstore.h"

#include <QStringList>

namespace velmix {

struct ProjectOptions {
    QByteArray title;
    bool displayTitle = false;
    bool showNavBar = false;
    bool restart = true;
    int32_t seconds = 0;
    int32_t width = 800; // -1 and -1: the screen's size
    int32_t height = 600;

    bool operator==(const ProjectOptions&) const = default;
};

// From "Global", with the defaults of absent keys.
ProjectOptions readProjectOptions(const ProjectStore& store);
// Writes all seven keys, changed or not: "Width", "Height", "Seconds", "ShowNavBar", "Restart",
// "DisplayTitle", "ProjectTitle".
void writeProjectOptions(ProjectStore& store, const ProjectOptions& options);

struct MusicSettings {
    QStringList files; // full paths, in play order
    bool loop = true;
    bool synchronize = false;

    bool operator==(const MusicSettings&) const = default;
};

MusicSettings readMusicSettings(const ProjectStore& store);
// Writes all three keys, changed or not: "Music", "MusicLoop", "Synchronize".
void writeMusicSettings(ProjectStore& store, const MusicSettings& settings);

} // namespace velmix
