#pragma once
// "Project Options": the show's title, title screen, navigation bar, restart, display time per
// slide and screen size. Opens on the options and hands back the edited ones; the document
// writes them (document/showsettings.h).
#include "document/showsettings.h"

#include <QDialog>
#include <QSize>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace velmix {

class RadioGroup;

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
