/*
 * Wraps one QSettings instance, owned for the object's whole life, and reads or writes each
 * setting under a fixed key. Values are written straight through, and both boolean preferences
 * read as true when nothing is stored. The recent list is handed to RecentFiles to load and save
 * under a single key. Window placement uses QMainWindow's own saved geometry and state.
 */
#include "editor/frame/editorsettings.h"

#include "document/recentfiles.h"

#include <QMainWindow>

namespace velmix {

namespace {

const QString kAutoCheck = QStringLiteral("mnuHelpAutoCheck.Checked");
const QString kCaptionNewSlides = QStringLiteral("Preferences/CaptionNewSlides");
const QString kRecent = QStringLiteral("RecentProjects");
const QString kGeometry = QStringLiteral("MainWindow/Geometry");
const QString kState = QStringLiteral("MainWindow/State");

} // namespace

// Opens the per-user settings store for the organisation and application names below; the other
// constructor lets tests supply their own QSettings.
EditorSettings::EditorSettings()
    : settings_(std::make_unique<QSettings>(QStringLiteral("nordwynsoftware"),
                                            QStringLiteral("Velmix"))) {
}

EditorSettings::EditorSettings(std::unique_ptr<QSettings> settings)
    : settings_(std::move(settings)) {
}

bool EditorSettings::captionNewSlides() const {
    return settings_->value(kCaptionNewSlides, true).toBool();
}

void EditorSettings::setCaptionNewSlides(bool caption) {
    settings_->setValue(kCaptionNewSlides, caption);
}

bool EditorSettings::checkForUpdateOnStartup() const {
    return settings_->value(kAutoCheck, true).toBool();
}

void EditorSettings::setCheckForUpdateOnStartup(bool check) {
    settings_->setValue(kAutoCheck, check);
}

void EditorSettings::loadRecent(RecentFiles& recent) const {
    recent.load(*settings_, kRecent);
}

void EditorSettings::saveRecent(const RecentFiles& recent) {
    recent.save(*settings_, kRecent);
}

bool EditorSettings::restorePlacement(QMainWindow& window) const {
    const QByteArray geometry = settings_->value(kGeometry).toByteArray();
    // An empty value (the first run) or geometry that Qt rejects leaves the window as built and
    // returns false, so the caller can apply its own first-run placement.
    if (geometry.isEmpty() || !window.restoreGeometry(geometry))
        return false;
    // The tool-bar and dock state is restored only after the geometry succeeded, so the pair
    // written by savePlacement is applied together.
    window.restoreState(settings_->value(kState).toByteArray());
    return true;
}

void EditorSettings::savePlacement(const QMainWindow& window) {
    settings_->setValue(kGeometry, window.saveGeometry());
    settings_->setValue(kState, window.saveState());
}

} // namespace velmix
