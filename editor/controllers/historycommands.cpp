/*
 * Binds the window's Undo and Redo entries to the document's undo stack. The constructor installs
 * handlers that step the stack and gives Redo two shortcuts. It then listens to the stack's index
 * and undo-text signals, so after every step updateTexts renames both entries and their tool tips
 * to name the step they would take.
 */
#include "editor/controllers/historycommands.h"

#include "document/projectdocument.h"
#include "editor/frame/mainwindow.h"

#include <QAction>
#include <QUndoStack>

namespace velmix {

namespace {

// An empty step gives the bare verb ("Undo"); a step "Move Picture" gives "Undo Move Picture".
QString named(const char* verb, const QString& step) {
    return step.isEmpty() ? QLatin1String(verb) : QLatin1String(verb) + QLatin1Char(' ') + step;
}

} // namespace

HistoryCommands::HistoryCommands(MainWindow& window, ProjectDocument& document)
    : QObject(&window), window_(window), document_(document) {
    QUndoStack* history = document_.undoStack();
    window_.setHandler(Command::Undo, [history] { history->undo(); });
    window_.setHandler(Command::Redo, [history] { history->redo(); });
    window_.action(Command::Redo)
        ->setShortcuts(
            {QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
    connect(history, &QUndoStack::indexChanged, this, &HistoryCommands::updateTexts);
    connect(history, &QUndoStack::undoTextChanged, this, &HistoryCommands::updateTexts);
    // Run once here so the texts are right before the stack first changes.
    updateTexts();
}

void HistoryCommands::updateTexts() {
    const QUndoStack* history = document_.undoStack();
    // When the stack cannot undo, the text is dropped, so the entry reads just "Undo".
    const QString undo = history->canUndo() ? history->undoText() : QString();
    const QString redo = history->canRedo() ? history->redoText() : QString();
    QAction* undoAction = window_.action(Command::Undo);
    undoAction->setText(named("Undo", undo));
    undoAction->setToolTip(undoAction->text());
    QAction* redoAction = window_.action(Command::Redo);
    redoAction->setText(named("Redo", redo));
    redoAction->setToolTip(redoAction->text());
}

} // namespace velmix
