#pragma once
// The editor's own settings, kept between runs in QSettings under the organisation
// "nordwynsoftware" and the application "Velmix": the main window's placement, the recent
// projects, "Check For Update on Startup", the preferences and the open dialogs' last folders.
#include <memory>
#include <QSettings>

class QMainWindow;

namespace velmix {

class RecentFiles;

class EditorSettings {
public:
    EditorSettings();
    // Settings kept in another place (tests).
    explicit EditorSettings(std::unique_ptr<QSettings> settings);

    QSettings& settings() { return *settings_; }

    bool checkForUpdateOnStartup() const;
    void setCheckForUpdateOnStartup(bool check);

    // "Caption new slides with their file name" (Edit > Preferences...), on until turned off.
    bool captionNewSlides() const;
    void setCaptionNewSlides(bool caption);

    void loadRecent(RecentFiles& recent) const;
    void saveRecent(const RecentFiles& recent);

    // Gives the window its stored placement; returns false when none is stored (the first run).
    bool restorePlacement(QMainWindow& window) const;
    void savePlacement(const QMainWindow& window);

private:
    std::unique_ptr<QSettings> settings_;
};

} // namespace velmix
