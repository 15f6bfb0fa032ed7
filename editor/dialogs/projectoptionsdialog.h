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

// The "Screen Size" items: 320x200 ... 1600x1200 and "Full Screen" (-1, -1), then today's wide
// and phone sizes (1280x720, 1920x1080, 3840x2160, 1080x1920) and "Custom...".
inline constexpr int kClassicScreenSizeItems = 7;
inline constexpr int kScreenSizeItems = 12;
inline constexpr int kCustomScreenSizeItem = 11;
inline constexpr int kDefaultScreenSizeItem = 3; // 1024x768, for a size nothing else can show
inline constexpr int kMinCustomSide = 160;
inline constexpr int kMaxCustomSide = 7680;
// The size of a listed item; no item chosen (-1) counts as full screen, "Custom..." as invalid.
QSize screenSizeOfItem(int item);
// The item shown for a stored size: a wide or phone size by its width and height, one of the
// classic sizes by its height alone, any other size within 160..7680 as "Custom...".
int screenSizeItemFor(int32_t width, int32_t height);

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
    QLineEdit* title_;
    RadioGroup* screenSize_;
    QSpinBox* width_;
    QSpinBox* height_;
    QSpinBox* seconds_;
    QCheckBox* showNavBar_;
    QCheckBox* displayTitle_;
    QCheckBox* restart_;
};

} // namespace velmix
