/*
 * Converts between the "Global" keys and the ProjectOptions and MusicSettings values the dialogs
 * edit, using schema's typed read and write. The writers set every key whether or not it changed,
 * so each one overwrites its whole group.
 */
#include "document/showsettings.h"

#include "store/schema.h"

namespace velmix {

ProjectOptions readProjectOptions(const ProjectStore& store) {
    using namespace schema;
    // Starts from the struct's defaults; each read gives the key's value, or its absent default.
    ProjectOptions o;
    o.title = read(store, kGlobal, ProjectTitle);
    o.displayTitle = read(store, kGlobal, DisplayTitle);
    o.showNavBar = read(store, kGlobal, ShowNavBar);
    o.restart = read(store, kGlobal, Restart);
    o.seconds = read(store, kGlobal, Seconds);
    o.width = read(store, kGlobal, Width);
    o.height = read(store, kGlobal, Height);
    return o;
}

void writeProjectOptions(ProjectStore& store, const ProjectOptions& o) {
    using namespace schema;
    write(store, kGlobal, Width, o.width);
    write(store, kGlobal, Height, o.height);
    write(store, kGlobal, Seconds, o.seconds);
    write(store, kGlobal, ShowNavBar, o.showNavBar);
    write(store, kGlobal, Restart, o.restart);
    write(store, kGlobal, DisplayTitle, o.displayTitle);
    write(store, kGlobal, ProjectTitle, o.title);
}

MusicSettings readMusicSettings(const ProjectStore& store) {
    MusicSettings s;
    // Each stored entry becomes one path decoded as UTF-8, kept in list order, which is the play
    // order.
    for (const QByteArray& entry : schema::read(store, schema::kGlobal, schema::Music))
        s.files << QString::fromUtf8(entry);
    s.loop = schema::read(store, schema::kGlobal, schema::MusicLoop);
    s.synchronize = schema::read(store, schema::kGlobal, schema::Synchronize);
    return s;
}

void writeMusicSettings(ProjectStore& store, const MusicSettings& s) {
    QList<QByteArray> entries;
    // Paths go back as UTF-8 bytes, the encoding readMusicSettings decodes, so a path written here
    // reads back as the same string.
    for (const QString& file : s.files)
        entries << file.toUtf8();
    schema::write(store, schema::kGlobal, schema::Music, entries);
    schema::write(store, schema::kGlobal, schema::MusicLoop, s.loop);
    schema::write(store, schema::kGlobal, schema::Synchronize, s.synchronize);
}

} // namespace velmix
