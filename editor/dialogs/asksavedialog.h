#pragma once
// The save prompt: "Current project has changed.  Do you wish to save it before continuing?"
// with "Save", "Don't Save" and "Cancel", captioned with the action that asks.
#include <QDialog>

namespace velmix {

class AskSaveDialog : public QDialog {
    Q_OBJECT
public:
    enum Answer { Cancel, Save, DontSave };

    explicit AskSaveDialog(const QString& actionName, QWidget* parent = nullptr);

    // Shows the dialog modally; the close box counts as "Cancel".
    Answer ask();
};

} // namespace velmix
