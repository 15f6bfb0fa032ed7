#pragma once
// The editor's commands that open one of the dialogs on what the editor shows and, when the user
// confirms, write the result: slide settings to the slides of the chosen scope, show settings to
// "Global". Cancel writes nothing. Each returns whether the user confirmed; the caller then lays
// the canvas out again and refreshes the window's state.
#include "editor/dialogs/scopedwrites.h"
#include "player/audiotrack.h"

class QWidget;

namespace velmix {

// Runs `write` on the store for keys of "Global" (the document's changeShowSettings, or a plain
// store).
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
