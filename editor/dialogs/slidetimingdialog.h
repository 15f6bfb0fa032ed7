#pragma once
// "Slide Timing": how long a slide shows (the project's "Seconds", or its own time; 0 waits for
// the user) and the change into it (the project's transition, none, or its own, chosen in the
// transition editor), and the slides it goes to. Opens on the slide's own settings and hands
// back the edited ones; the caller writes them.
#include "document/projectdocument.h"
#include "editor/dialogs/applyscope.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace velmix {

class RadioGroup;

class SlideTimingDialog : public QDialog {
    Q_OBJECT
public:
    // `projectSeconds`: the project's "Seconds", shown while the slide has no time of its own.
    SlideTimingDialog(const ProjectDocument::SlideTiming& timing, int projectSeconds,
                      QWidget* parent = nullptr);

    ProjectDocument::SlideTiming timing() const;
    ApplyScope scope() const;

    // "Choose...": the transition editor on the own effect (the wipe when there is none yet).
    void chooseTransition();

private:
    void refresh();

    std::shared_ptr<const TransitionEffect> own_;
    QCheckBox* chkOwnTime_;
    QSpinBox* spnSeconds_;
    RadioGroup* transition_;
    QPushButton* btnChooseTransition_;
    QLabel* lblTransition_;
    RadioGroup* applyTo_;
};

} // namespace velmix
