#pragma once
// The editor's dialogs on what the editor shows. The ask functions return what the user
// confirmed (nothing on Cancel) and write nothing: the editor hands the values to the document
// once the dialog has closed. The edit functions write the result to a plain store: slide
// settings to the slides of the chosen scope, show settings to "Global"; each returns whether
// the user confirmed.
#include "document/showsettings.h"
#include "editor/dialogs/foldermemory.h"
#include "editor/dialogs/scopedwrites.h"
#include "player/audiotrack.h"

#include <optional>

class QWidget;

namespace velmix {

struct CaptionChoice {
    render::Caption caption;
    ApplyScope scope = ApplyScope::ThisSlide;
};
struct ImageChoice {
    render::PictureBox box;
    PicturePositioning positioning;
    ApplyScope scope = ApplyScope::ThisSlide;
};
struct BackgroundChoice {
    render::SlideBackground background;
    ApplyScope scope = ApplyScope::ThisSlide;
};
std::optional<CaptionChoice> askSlideCaption(QWidget* parent, const render::Caption& shown);
// `stored`: the current slide's stored placement mode and margins.
std::optional<ImageChoice> askSlideImage(QWidget* parent, const render::PictureBox& shown,
                                         const PicturePositioning& stored);
// `folders`: where the open dialogs of the background and music dialogs start.
std::optional<BackgroundChoice> askSlideBackground(QWidget* parent,
                                                   const render::SlideBackground& shown,
                                                   FolderMemory folders = FolderMemory());
std::optional<ProjectOptions> askProjectOptions(QWidget* parent, const ProjectOptions& stored);
std::optional<MusicSettings> askMusic(QWidget* parent, const MusicSettings& stored,
                                      AudioTrackFactory openTrack = AudioTrackFactory(),
                                      FolderMemory folders = FolderMemory());

// Runs `write` on a plain store for keys of "Global" (the editor's project is written by the
// document's operations instead).
using ChangeSettings = std::function<void(const std::function<void(ProjectStore&)>& write)>;
ChangeSettings changeSettingsOf(ProjectStore& store);

// "Edit Caption" on the caption the canvas shows.
bool editSlideCaption(QWidget* parent, const render::Caption& shown, const ScopeSlides& slides,
                      const ChangeSlide& change);
// "Edit Image" on the canvas's picture box and the current slide's stored placement mode and
// margins.
bool editSlideImage(QWidget* parent, const ProjectStore& store, const render::PictureBox& shown,
                    const ScopeSlides& slides, const ChangeSlide& change);
// "Edit Background" on the canvas's background (its last picture included).
bool editSlideBackground(QWidget* parent, const render::SlideBackground& shown,
                         const ScopeSlides& slides, const ChangeSlide& change);
// "Project Options" on the stored options; OK writes all seven keys.
bool editProjectOptions(QWidget* parent, const ProjectStore& store, const ChangeSettings& change);
// "Music" on the stored play list; OK writes all three keys. `openTrack` as for MusicDialog.
bool editMusic(QWidget* parent, const ProjectStore& store, const ChangeSettings& change,
               AudioTrackFactory openTrack = AudioTrackFactory());

} // namespace velmix
