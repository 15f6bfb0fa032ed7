#pragma once
// "Preferences": the editor's own choices, kept in its settings rather than in a project.
#include <QDialog>

class QCheckBox;

namespace velmix {

class EditorSettings;

class PreferencesDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreferencesDialog(bool captionNewSlides, QWidget* parent = nullptr);

    // The confirmed choice (meaningful after OK).
    bool captionNewSlides() const;

private:
    QCheckBox* chkCaptionNewSlides_;
};

// Edit > "Preferences...": opens the dialog on the settings and keeps what OK confirms.
void editPreferences(QWidget* parent, EditorSettings& settings);

} // namespace velmix
