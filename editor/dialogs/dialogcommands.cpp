/*
 * Opens each editor dialog modally on values read from the editor or the store. Only when the
 * dialog is accepted does it write the result, while the dialog is still in scope: slide settings
 * go through the scoped writers, show settings through a ChangeSettings callback. Each function
 * returns false on Cancel with nothing written, and true after the write.
 */
#include "editor/dialogs/dialogcommands.h"

#include "editor/dialogs/backgrounddialog.h"
#include "editor/dialogs/captiondialog.h"
#include "editor/dialogs/imagedialog.h"
#include "editor/dialogs/musicdialog.h"
#include "editor/dialogs/projectoptionsdialog.h"

namespace velmix {

// The store is captured by reference and must outlive the callback.
ChangeSettings changeSettingsOf(ProjectStore& store) {
    return [&store](const std::function<void(ProjectStore&)>& write) { write(store); };
}

bool editSlideCaption(QWidget* parent, const render::Caption& shown, const ScopeSlides& slides,
                      const ChangeSlide& change) {
    CaptionDialog dialog(shown, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The values are read while the dialog still exists; the whole ScopeSlides is passed so the
    // text can stay on the current slide.
    storeEditedCaption(change, slides, dialog.scope(), dialog.caption());
    return true;
}

bool editSlideImage(QWidget* parent, const ProjectStore& store, const render::PictureBox& shown,
                    const ScopeSlides& slides, const ChangeSlide& change) {
    ImageDialog dialog(shown, readPicturePositioning(store, slides.current), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The placement mode goes with the rest of the settings, to the slides of the scope only: a
    // current slide outside it keeps the placement its stored bounds belong to.
    applyImageTo(change, slides.inScope(dialog.scope()), dialog.box(), dialog.positioning());
    return true;
}

bool editSlideBackground(QWidget* parent, const render::SlideBackground& shown,
                         const ScopeSlides& slides, const ChangeSlide& change) {
    BackgroundDialog dialog(shown, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    applyBackgroundTo(change, slides.inScope(dialog.scope()), dialog.background());
    return true;
}

bool editProjectOptions(QWidget* parent, const ProjectStore& store, const ChangeSettings& change) {
    ProjectOptionsDialog dialog(readProjectOptions(store), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The lambda captures the dialog by reference, so `change` must run it before returning, while
    // the dialog is alive.
    change([&](ProjectStore& s) { writeProjectOptions(s, dialog.options()); });
    return true;
}

bool editMusic(QWidget* parent, const ProjectStore& store, const ChangeSettings& change,
               AudioTrackFactory openTrack) {
    // The play list is read from `store` and the factory is moved into the dialog.
    MusicDialog dialog(readMusicSettings(store), parent, std::move(openTrack));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    change([&](ProjectStore& s) { writeMusicSettings(s, dialog.settings()); });
    return true;
}

} // namespace velmix
