#pragma once
// Shows a slide on the canvas and writes back what the designer changes. The slide on the
// canvas ("CurrentSlide") is the window's selection().currentSlide(): every canvas write goes to
// its section. Pictures are decoded at the size they are drawn on screen (the zoom and the
// screen's pixel ratio counted), and the neighbours of the slide shown are decoded ahead, so a
// step through the strip usually finds its picture ready.
#include <memory>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

namespace velmix {

class MainWindow;
class ProjectDocument;
class ProjectStore;
class SlidePictureCache;
class SlideCanvas;

class CanvasCommands : public QObject {
    Q_OBJECT
public:
    // Puts `canvas` into the window's scroll box.
    CanvasCommands(MainWindow& window, ProjectDocument& document, SlideCanvas* canvas);
    ~CanvasCommands() override;

    SlideCanvas* canvas() const { return canvas_; }
    QByteArray currentSlide() const;

    // Shows the slide `section`: the show size, a new caption, background, placement and caption
    // from the slide's keys, the picture decoded at the size it is drawn. A picture that cannot
    // be read leaves the slide shown without it; pictureError() says why, drawn in the picture
    // box and in status panel 1, which otherwise shows the picture's file name.
    void showSlide(const QByteArray& section);
    // Hides the scroll box and switches the designer off.
    void hideCanvas();
    // Sizes the panel for the project's show size and lays the current slide out again.
    void showSizeChanged();
    // Reads the current slide's keys again (after a dialog wrote them).
    void reloadSlide();

    QString pictureError() const { return pictureError_; }

private:
    void loadLayers(const QByteArray& section);
    void loadPicture();
    void prefetchNeighbours(const QByteArray& section);
    // After a zoom: the picture is decoded again when it is now drawn larger than decoded.
    void followZoom();
    void writeMove(int control, bool nudge, bool sized);

    MainWindow& window_;
    ProjectDocument& document_;
    SlideCanvas* canvas_;
    QString pictureError_;
    // Pictures come from their files: the cache reads no store keys.
    std::unique_ptr<ProjectStore> noStore_;
    std::unique_ptr<SlidePictureCache> pictures_;
    double decodedDetail_ = 1.0;
    QTimer redecode_;
    bool writing_ = false;
};

} // namespace velmix
