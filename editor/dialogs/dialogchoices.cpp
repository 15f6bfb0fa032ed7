/*
 * Runs each editor dialog modally and turns its result into a value. The ask functions return the
 * confirmed settings wrapped in std::optional, which is empty when the dialog was not accepted,
 * and they write nothing. The edit functions build on them: each reads the stored values the
 * dialog opens on and calls the matching ask function. Only when that returns a value does it hand
 * it to the scoped slide writers or to a ChangeSettings callback. Each edit function returns
 * whether the user confirmed, so the caller knows whether anything was written.
 */
#include "editor/dialogs/dialogchoices.h"

#include "editor/dialogs/backgrounddialog.h"
#include "editor/dialogs/captiondialog.h"
#include "editor/dialogs/imagedialog.h"
#include "editor/dialogs/musicdialog.h"
#include "editor/dialogs/projectoptionsdialog.h"

namespace velmix {

// The lambda captures the store by reference, so the store must outlive the returned callback;
// each call runs `write` directly on it.
ChangeSettings changeSettingsOf(ProjectStore& store) {
    return [&store](const std::function<void(ProjectStore&)>& write) { write(store); };
}

// The dialog lives on the stack only for exec(); its caption and scope are copied into the choice
// before it is destroyed.
std::optional<CaptionChoice> askSlideCaption(QWidget* parent, const render::Caption& shown) {
    CaptionDialog dialog(shown, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return CaptionChoice{dialog.caption(), dialog.scope()};
}

// `stored` seeds the dialog's placement mode and margins; the choice carries the box, the possibly
// changed positioning and the scope together.
std::optional<ImageChoice> askSlideImage(QWidget* parent, const render::PictureBox& shown,
                                         const PicturePositioning& stored) {
    ImageDialog dialog(shown, stored, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return ImageChoice{dialog.box(), dialog.positioning(), dialog.scope()};
}

std::optional<BackgroundChoice>
askSlideBackground(QWidget* parent, const render::SlideBackground& shown, FolderMemory folders) {
    BackgroundDialog dialog(shown, parent);
    // The folder memory is set before exec(), so the dialog's file choosers can start from the
    // remembered folder.
    dialog.setFolderMemory(folders);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return BackgroundChoice{dialog.background(), dialog.scope()};
}

// Project options carry no scope: the result is the whole options value or nothing.
std::optional<ProjectOptions> askProjectOptions(QWidget* parent, const ProjectOptions& stored) {
    ProjectOptionsDialog dialog(stored, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.options();
}

std::optional<MusicSettings> askMusic(QWidget* parent, const MusicSettings& stored,
                                      AudioTrackFactory openTrack, FolderMemory folders) {
    // openTrack is moved into the dialog, so the caller's factory is consumed by this call.
    MusicDialog dialog(stored, parent, std::move(openTrack));
    dialog.setFolderMemory(folders);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.settings();
}

bool editSlideCaption(QWidget* parent, const render::Caption& shown, const ScopeSlides& slides,
                      const ChangeSlide& change) {
    const std::optional<CaptionChoice> chosen = askSlideCaption(parent, shown);
    // storeEditedCaption gets the full ScopeSlides and the scope rather than a filtered slide
    // list, since the caption's text goes to the current slide only.
    if (chosen)
        storeEditedCaption(change, slides, chosen->scope, chosen->caption);
    return chosen.has_value();
}

bool editSlideImage(QWidget* parent, const ProjectStore& store, const render::PictureBox& shown,
                    const ScopeSlides& slides, const ChangeSlide& change) {
    // The current slide's positioning is read from `store` before the dialog opens, so the dialog
    // starts from what that slide holds.
    const std::optional<ImageChoice> chosen =
        askSlideImage(parent, shown, readPicturePositioning(store, slides.current));
    // The placement mode goes with the rest of the settings, to the slides of the scope only: a
    // current slide outside it keeps the placement its stored bounds belong to.
    if (chosen)
        applyImageTo(change, slides.inScope(chosen->scope), chosen->box, chosen->positioning);
    return chosen.has_value();
}

bool editSlideBackground(QWidget* parent, const render::SlideBackground& shown,
                         const ScopeSlides& slides, const ChangeSlide& change) {
    const std::optional<BackgroundChoice> chosen = askSlideBackground(parent, shown);
    if (chosen)
        applyBackgroundTo(change, slides.inScope(chosen->scope), chosen->background);
    return chosen.has_value();
}

// The options are read from `store` but written through `change`, which may act on another store;
// the write happens only on confirmation.
bool editProjectOptions(QWidget* parent, const ProjectStore& store, const ChangeSettings& change) {
    const std::optional<ProjectOptions> chosen =
        askProjectOptions(parent, readProjectOptions(store));
    if (chosen)
        change([&](ProjectStore& s) { writeProjectOptions(s, *chosen); });
    return chosen.has_value();
}

bool editMusic(QWidget* parent, const ProjectStore& store, const ChangeSettings& change,
               AudioTrackFactory openTrack) {
    const std::optional<MusicSettings> chosen =
        askMusic(parent, readMusicSettings(store), std::move(openTrack));
    // The music keys are written in one call to `change`, as with the project options.
    if (chosen)
        change([&](ProjectStore& s) { writeMusicSettings(s, *chosen); });
    return chosen.has_value();
}

} // namespace velmix
