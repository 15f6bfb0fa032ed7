#pragma once
// The project's vocabulary: every section and identifier with its type and default. No other
// module spells a key name or a default itself; read and write through the helpers below.
#include "fontspec.h"
#include "projectstore.h"

#include <QByteArray>
#include <QList>

namespace velmix::schema {

struct TextKey {
    const char* id;
    const char* def;
};
struct IntKey {
    const char* id;
    int32_t def;
};
struct BoolKey {
    const char* id;
    bool def;
};
struct ListKey {
    const char* id;
};
struct BlobKey {
    const char* id;
};
struct FontKey {
    const char* id;
};

// Sections.
inline constexpr char kGlobal[] = "Global";
inline constexpr char kMusicFiles[] = "MusicFiles"; // only inside a show program's copy

// Section "Global".
inline constexpr ListKey ImageList{"ImageList"};
inline constexpr ListKey Music{"Music"};
inline constexpr BoolKey MusicLoop{"MusicLoop", true};
inline constexpr BoolKey Synchronize{"Synchronize", false};
inline constexpr IntKey Width{"Width", 800};
inline constexpr IntKey Height{"Height", 600};
inline constexpr IntKey Seconds{"Seconds", 0};
inline constexpr BoolKey ShowNavBar{"ShowNavBar", false};
inline constexpr BoolKey Restart{"Restart", true};
inline constexpr BoolKey DisplayTitle{"DisplayTitle", false};
inline constexpr TextKey ProjectTitle{"ProjectTitle", ""};
// Empty in the main window and the player; the transition editor opens on the wipe.
inline constexpr TextKey TransitionType{"TransitionType", ""};
inline constexpr char kTransitionEditorDefault[] = "TWipeTransition";
inline constexpr BlobKey Transition{"Transition"};
// A width of -1 means the screen's size (both dimensions).
inline constexpr int32_t kFullScreen = -1;

// A slide's section: caption. "CaptionString" defaults to the picture's file name.
inline constexpr TextKey CaptionString{"CaptionString", ""};
inline constexpr BoolKey CaptionVisible{"CaptionVisible", true};
inline constexpr IntKey CaptionLeft{"CaptionLeft", 8};
inline constexpr IntKey CaptionTop{"CaptionTop", 8};
inline constexpr IntKey CaptionWidth{"CaptionWidth", -1};
inline constexpr IntKey CaptionHeight{"CaptionHeight", -1};
inline constexpr FontKey CaptionFont{"CaptionFont"};
inline constexpr TextKey CaptionEffect{"CaptionEffect", "Normal3D"};
inline constexpr BoolKey CaptionTransparent{"CaptionTransparent", true};
inline constexpr IntKey CaptionColor{"CaptionColor", kColorBtnFace};
// The 3-D styles, matched ignoring letter case.
inline constexpr const char* kCaptionEffects[] = {"Normal3d", "Resit3d", "Raised3d", "Shadowed3d"};

// A slide's section: picture placement.
inline constexpr IntKey ImagePositioning{"ImagePositioning", 1}; // 1: by margins
inline constexpr int32_t kPositionByMargins = 1;
inline constexpr int32_t kPositionAbsolute = 0; // what the editor writes
inline constexpr IntKey ImageLeft{"ImageLeft", -1};
inline constexpr IntKey ImageTop{"ImageTop", -1};
inline constexpr IntKey ImageWidth{"ImageWidth", -1};
inline constexpr IntKey ImageHeight{"ImageHeight", -1};
inline constexpr IntKey ImageLeftMargin{"ImageLeftMargin", 30};
inline constexpr IntKey ImageTopMargin{"ImageTopMargin", 30};
inline constexpr BoolKey ImageCenter{"ImageCenter", true};
inline constexpr BoolKey ImageProportional{"ImageProportional", true};
inline constexpr BoolKey ImageStretched{"ImageStretched", true};

// A slide's section: background.
inline constexpr IntKey ColorStart{"ColorStart", 16777215};
inline constexpr IntKey ColorEnd{"ColorEnd", 16777215};
inline constexpr TextKey BackgroundEffect{"BackgroundEffect", "bdUp"};
inline constexpr BlobKey BackgroundBitmap{"BackgroundBitmap"}; // only when the effect is not bdUp
inline constexpr const char* kBackgroundEffects[] = {
    "bdFlat",  "bdStretchImage", "bdTileImage", "bdUp",     "bdDown",   "bdLeft",
    "bdRight", "bdHorzIn",       "bdHorzOut",   "bdVertIn", "bdVertOut"};

// A slide's own time, transition and motion: one record (store/sliderecord.h), absent unless
// the user set one of them, so a project without them saves as before. Its time overrides
// Global "Seconds" (0 waits for the user); its transition is a class name ("None": a cut) with
// settings in the stream form of Global "Transition"; its motion the pan and zoom over the
// picture.
inline constexpr BlobKey Slide{"Slide"};
inline constexpr char kNoTransition[] = "None";

// Written when a slide is created; read by nothing.
inline constexpr FontKey Font{"Font"};
inline constexpr BoolKey ShowCaption{"ShowCaption", true};

// Only in a show program's copy of the project.
inline constexpr BlobKey ImageData{"ImageData"};

// Typed access with the vocabulary's defaults.
inline QByteArray read(const ProjectStore& s, const QByteArray& section, TextKey k) {
    return s.readString(section, k.id, k.def);
}
inline int32_t read(const ProjectStore& s, const QByteArray& section, IntKey k) {
    return s.readInteger(section, k.id, k.def);
}
inline bool read(const ProjectStore& s, const QByteArray& section, BoolKey k) {
    return s.readBool(section, k.id, k.def);
}
inline QList<QByteArray> read(const ProjectStore& s, const QByteArray& section, ListKey k) {
    return s.readStrings(section, k.id);
}
inline QByteArray read(const ProjectStore& s, const QByteArray& section, BlobKey k) {
    return s.readBlob(section, k.id);
}
inline FontSpec read(const ProjectStore& s, const QByteArray& section, FontKey k) {
    FontSpec font;
    s.readFont(section, k.id, font);
    return font;
}
inline void write(ProjectStore& s, const QByteArray& section, TextKey k, const QByteArray& v) {
    s.writeString(section, k.id, v);
}
inline void write(ProjectStore& s, const QByteArray& section, IntKey k, int32_t v) {
    s.writeInteger(section, k.id, v);
}
inline void write(ProjectStore& s, const QByteArray& section, BoolKey k, bool v) {
    s.writeBool(section, k.id, v);
}
inline void write(ProjectStore& s, const QByteArray& section, ListKey k,
                  const QList<QByteArray>& v) {
    s.writeStrings(section, k.id, v);
}
inline void write(ProjectStore& s, const QByteArray& section, BlobKey k, const QByteArray& v) {
    s.writeBlob(section, k.id, v);
}
inline void write(ProjectStore& s, const QByteArray& section, FontKey k, const FontSpec& v) {
    s.writeFont(section, k.id, v);
}

// The picture's file name without its folder; either separator counts.
QByteArray fileNamePart(const QByteArray& path);

} // namespace velmix::schema
