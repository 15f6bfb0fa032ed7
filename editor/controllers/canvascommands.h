#pragma once
// Shows a slide on the canvas and writes back what the designer changes. The slide on the
// canvas ("CurrentSlide") is the window's selection().currentSlide(): every canvas write goes to
// its section. Pictures are decoded at the size they are drawn on screen (the zoom and the
// screen's pixel ratio counted), and the neighbours of the slide shown are decoded ahead, so a
// step through the strip usually finds its picture ready. Steps that come faster than a picture
// decodes (an arrow key held down) draw each slide from its strip thumbnail instead and decode
// nothing; once the steps stop, the slide reached is decoded as any other.
#include <memory>
#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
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
    // Shows the slide a key of the strip stepped to. A step that follows the last one within
    // the quick-step interval, or comes while the last slide reached is still being decoded,
    // draws the picture from `thumbnail` (when there is one) scaled up; once no step has come
    // for that interval the picture is decoded in the background and replaces it.
    void stepToSlide(const QByteArray& section, const QImage& thumbnail);
    // 150 ms unless set: about the time a step that decodes its picture takes.
    void setQuickStepInterval(int ms);
    // Whether the canvas shows a thumbnail in place of the decoded picture.
    bool showsThumbnail() const { return thumbnailShown_; }
    // Hides the scroll box and switches the designer off.
    void hideCanvas();
    // Sizes the panel for the project's show size and lays the current slide out again.
    void showSizeChanged();
    // Reads the current slide's keys again (after a dialog wrote them).
    void reloadSlide();

    QString pictureError() const { return pictureError_; }

private:
    // The slide's layers and, from `thumbnail` when not null, its picture drawn from that.
    void showLayers(const QByteArray& section, const QImage& thumbnail);
    void showPictureStatus();
    void loadLayers(const QByteArray& section);
    void loadPicture();
    // The thumbnail stands in for the picture, at the picture's own size; false when the
    // picture's header cannot be read (the full load then says why).
    bool showThumbnail(const QByteArray& section, const QImage& thumbnail);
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
    // Once the steps stop: the picture of the slide drawn from its thumbnail is decoded in the
    // background, and shown when the decode is done.
    void decodeSettled();
    QTimer settle_;
    QTimer settledDecoded_;
    QElapsedTimer sinceStep_; // since the last step was drawn
    bool thumbnailShown_ = false;
    bool writing_ = false;
};

} // namespace velmix
