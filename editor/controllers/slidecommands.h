#pragma once
// The strip and the canvas in the main window, with the commands that act on them: the slide
// list's entries of the Edit menu and the tool bar, the navigation bar, and the canvas's context
// menu and double-click, which run the window's property and alignment entries.
#include <QObject>

namespace velmix {

class CanvasCommands;
class MainWindow;
class ProjectDocument;
class SlideCanvas;
class SlideDesigner;
class SlideListCommands;
class SlideStrip;

class SlideCommands : public QObject {
    Q_OBJECT
public:
    SlideCommands(MainWindow& window, ProjectDocument& document);

    SlideStrip* strip() const;
    SlideCanvas* canvas() const;
    SlideDesigner* designer() const;
    SlideListCommands& slides() const { return *slides_; }
    CanvasCommands& canvasCommands() const { return *canvas_; }

private:
    CanvasCommands* canvas_;
    SlideListCommands* slides_;
};

} // namespace velmix
