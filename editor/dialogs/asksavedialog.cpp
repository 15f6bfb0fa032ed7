/*
 * Builds the save prompt as a group box holding the message, with a centred row of three buttons
 * below it. Each button closes the dialog with its own Answer value as the result code. ask
 * centres the dialog, runs it modally and maps the result code back to an Answer.
 */
#include "editor/dialogs/asksavedialog.h"

#include "editor/dialogs/dialogplacement.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmix {

AskSaveDialog::AskSaveDialog(const QString& actionName, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAskSave"));
    setWindowTitle(actionName);
    auto* column = new QVBoxLayout(this);
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* groupLayout = new QVBoxLayout(group);
    auto* text = new QLabel(
        QStringLiteral("Current project has changed.  Do you wish to save it before continuing?"),
        group);
    text->setObjectName(QStringLiteral("Label1"));
    text->setWordWrap(true);
    text->setMinimumWidth(300);
    groupLayout->addWidget(text);
    column->addWidget(group);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // The table keeps each button's object name, label and result together, so the loop creates
    // the buttons in the order Save, Don't Save, Cancel.
    const struct {
        const char* name;
        const char* text;
        Answer answer;
    } buttons[] = {{"btnSave", "Save", Save},
                   {"btnDontSave", "Don't Save", DontSave},
                   {"btnCancel", "Cancel", Cancel}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setObjectName(QLatin1String(b.name));
        // With auto-default off, none of the buttons becomes the default just by taking focus.
        button->setAutoDefault(false);
        // done() takes an int, so the enum value is copied into the lambda as an int, and each
        // button closes with its own code.
        const int answer = b.answer;
        connect(button, &QPushButton::clicked, this, [this, answer] { done(answer); });
        row->addWidget(button);
    }
    row->addStretch(1);
    column->addLayout(row);
    setFixedSize(sizeHint());
}

AskSaveDialog::Answer AskSaveDialog::ask() {
    centreOnScreen(*this);
    const int result = exec();
    // Closing by the close box or Escape gives reject's result, 0, which is also Cancel's value.
    // Any code other than Save or DontSave is read as Cancel.
    return result == Save || result == DontSave ? Answer(result) : Cancel;
}

} // namespace velmix
