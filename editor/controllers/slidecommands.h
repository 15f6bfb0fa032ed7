#pragma once
// The strip and the canvas in the main window, with the commands that act on them: the slide
// list's entries of the Edit menu and the tool bar, the navigation bar, and the canvas's context
// menu and double-click, which run the window's property and alignment entries.
#include <QObject>

namespace velmix {

class CanvasController;
class MainWindow;
class ProjectDocument;
class SlideCanvas;
class SlideDesigner;
class SlideListController;
class SlideStrip;

class SlideCommands : public QObject {
    Q_OBJECT
public:
    SlideCommands(MainWindow& window, ProjectDocument& document);

    SlideStrip* strip() const;
    SlideCanvas* canvas() const;
    SlideDesigner* designer() const;
    SlideListController& slides() const { return *slides_; }
    CanvasController& canvasController() const { return *canvas_; }

private:
    CanvasController* canvas_;
    SlideListController* slides_;
};

} // namespace velmix
