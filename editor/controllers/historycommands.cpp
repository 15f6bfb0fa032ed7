#include "editor/controllers/historycommands.h"

#include "document/projectdocument.h"
#include "editor/frame/mainwindow.h"

#include <QAction>
#include <QUndoStack>

namespace velmix {

namespace {

const QString kUndo = QStringLiteral("mnuEditUndo");
const QString kRedo = QStringLiteral("mnuEditRedo");

QString named(const char* verb, const QString& step) {
    return step.isEmpty() ? QLatin1String(verb) : QLatin1String(verb) + QLatin1Char(' ') + step;
}

} // namespace

HistoryCommands::HistoryCommands(MainWindow& window, ProjectDocument& document)
    : QObject(&window), window_(window), document_(document) {
    QUndoStack* history = document_.undoStack();
    window_.setHandler(kUndo, [history] { history->undo(); });
    window_.setHandler(kRedo, [history] { history->redo(); });
    if (QAction* redo = window_.action(kRedo))
        redo->setShortcuts(
            {QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
    connect(history, &QUndoStack::indexChanged, this, &HistoryCommands::updateTexts);
    connect(history, &QUndoStack::undoTextChanged, this, &HistoryCommands::updateTexts);
    updateTexts();
}

void HistoryCommands::updateTexts() {
    const QUndoStack* history = document_.undoStack();
    const QString undo = history->canUndo() ? history->undoText() : QString();
    const QString redo = history->canRedo() ? history->redoText() : QString();
    if (QAction* a = window_.action(kUndo)) {
        a->setText(named("Undo", undo));
        a->setToolTip(a->text());
    }
    if (QAction* a = window_.action(kRedo)) {
        a->setText(named("Redo", redo));
        a->setToolTip(a->text());
    }
}

} // namespace velmix
