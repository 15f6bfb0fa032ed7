#pragma once
// "Project Options": the show's title, title screen, navigation bar, restart, display time per
// slide and screen size. Opens on the options and hands back the edited ones; the caller writes
// them (readProjectOptions / writeProjectOptions).
#include "store/projectstore.h"

#include <QDialog>
#include <QSize>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace velmix {

class RadioGroup;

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

// The "Screen Size" items: 320x200 ... 1600x1200 and "Full Screen" (-1, -1).
inline constexpr int kScreenSizeItems = 7;
inline constexpr int kDefaultScreenSizeItem = 3; // 1024x768, for a height that is none of them
QSize screenSizeOfItem(int item);                // no item chosen (-1) counts as full screen
// The item shown for a stored height; the width does not count.
int screenSizeItemForHeight(int32_t height);

class ProjectOptionsDialog : public QDialog {
    Q_OBJECT
public:
    ProjectOptionsDialog(const ProjectOptions& options, QWidget* parent = nullptr);

    // The confirmed options (meaningful after OK).
    const ProjectOptions& options() const { return options_; }

    void accept() override;

    static constexpr int kMaxSeconds = 300;
    static constexpr int kSecondsStep = 5;

private:
    ProjectOptions options_;
    QTabWidget* pages_;
    QLineEdit* txtTitle_;
    RadioGroup* rgScreenSize_;
    QSpinBox* jvsSeconds_;
    QCheckBox* chkShowNavBar_;
    QCheckBox* chkDisplayTitle_;
    QCheckBox* chkRestart_;
};

} // namespace velmix
