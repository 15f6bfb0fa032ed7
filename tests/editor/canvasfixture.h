#pragma once
// The strip and the canvas in a window of their own, over a project document, as the main
// window puts them together; plus pictures made on the spot.
#include "document/projectdocument.h"
#include "editor/canvas/canvascontroller.h"
#include "editor/canvas/canvasview.h"
#include "editor/canvas/slidecanvas.h"
#include "editor/canvas/slidedesigner.h"
#include "editor/strip/slidelistcontroller.h"
#include "editor/strip/slidestrip.h"
#include "store/projectstore.h"

#include <gtest/gtest.h>
#include <memory>
#include <QColor>
#include <QEvent>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

namespace velmix::test {

class CanvasFixture : public ::testing::Test {
protected:
    CanvasFixture();
    ~CanvasFixture() override;

    ProjectStore& store() { return document.store(); }
    // Writes a picture file (format by extension) of `size` in `color`; returns its full path.
    QString picture(const QString& name, QSize size = QSize(64, 48),
                    const QColor& color = Qt::darkGreen);
    // Several pictures "A.png", "B.png", ... in the test folder.
    QStringList pictures(const QStringList& names);
    // Adds them and waits for every thumbnail.
    void addAndWait(const QStringList& paths);
    QStringList stripNames() const; // the entries' file names without folder
    QStringList imageList();        // Global/"ImageList", file names without folder

    QTemporaryDir dir;
    ProjectDocument document;
    QWidget window;
    CanvasView* view;
    SlideStrip* strip;
    CanvasController* canvasController;
    SlideListController* slides;
    QStringList progress; // every status panel 1 text, in order
};

// Sends one mouse event with explicit buttons and modifiers (as a real mouse would).
void sendMouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Press at `from`, move in steps to `to`, release there.
void dragMouse(QWidget* target, QPoint from, QPoint to,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace velmix::test
