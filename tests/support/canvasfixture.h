#pragma once
// The real editor with its strip and canvas, and pictures made on the spot.
#include "editorfixture.h"

#include "document/projectdocument.h"
#include "editor/canvas/slidecanvas.h"
#include "editor/canvas/slidedesigner.h"
#include "editor/controllers/canvascommands.h"
#include "editor/controllers/slidecommands.h"
#include "editor/controllers/slidelistcommands.h"
#include "editor/frame/mainwindow.h"
#include "editor/strip/slidestrip.h"
#include "store/projectstore.h"

#include <QColor>
#include <QEvent>
#include <QScrollArea>
#include <QSize>
#include <QStringList>

#include <functional>

namespace velmix::test {

class CanvasFixture : public EditorTest {
protected:
    void SetUp() override;
    // Finds the strip, the canvas and their controllers in the running editor.
    void attach();

    ProjectDocument& document() { return editor->document(); }
    const ProjectStore& store() { return editor->document().store(); }
    // Writes a picture file (format by extension) of `size` in `color`; returns its full path.
    QString makePicture(const QString& name, QSize size = QSize(64, 48),
                        const QColor& color = Qt::darkGreen);
    // Several pictures "A.png", "B.png", ... in the test folder.
    QStringList makePictures(const QStringList& names);
    // Adds them and waits for every thumbnail.
    void addAndWait(const QStringList& paths);
    bool waitForThumbnails();
    QStringList stripNames() const; // the entries' file names without folder
    QStringList imageList();        // Global/"ImageList", file names without folder
    QString currentSlide() const { return QString::fromUtf8(canvasCommands->currentSlide()); }
    QString panel1() const { return window->statusText(1); }

    MainWindow* window = nullptr;
    QScrollArea* view = nullptr;
    SlideStrip* strip = nullptr;
    SlideCanvas* canvas = nullptr;
    SlideDesigner* designer = nullptr;
    CanvasCommands* canvasCommands = nullptr;
    SlideListCommands* slides = nullptr;
};

// The editor with three slides, for the commands that act on the slide shown and the selection.
class ThreeSlidesFixture : public CanvasFixture {
protected:
    // Slides A, B and C; B on the canvas, then A and C selected.
    void showMiddleSlide();
    QByteArray section(int i) const { return paths[i].toUtf8(); }
    // Triggers the window's entry and works the dialog that opens.
    void runEntry(Command entry, const std::function<void(QWidget*)>& answer);

    QStringList paths;
};

// Sends one mouse event with explicit buttons and modifiers (as a real mouse would).
void sendMouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Press at `from`, move in steps to `to`, release there.
void dragMouse(QWidget* target, QPoint from, QPoint to,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace velmix::test
