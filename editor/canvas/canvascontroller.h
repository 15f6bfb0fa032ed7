#pragma once
// Shows a slide on the canvas and writes back what the designer changes: the current slide
// ("CurrentSlide") is the section every canvas write goes to.
#include <QObject>
#include <QString>

namespace velmix {

class CanvasView;
class ProjectDocument;

class CanvasController : public QObject {
    Q_OBJECT
public:
    CanvasController(CanvasView* view, ProjectDocument* document, QObject* parent = nullptr);

    // The section of the slide on the canvas; empty when none.
    QString currentSlide() const { return currentSlide_; }
    // Shows the slide of the picture `path`: the show size, a new caption, the picture decoded
    // at the size it is drawn, background, placement and caption from the slide's keys. A
    // picture that cannot be read leaves the slide shown without it (pictureError() says why).
    void showSlide(const QString& path);
    // Forgets the current slide (the canvas keeps what it shows).
    void clearCurrentSlide();
    // Hides the scroll box and switches the designer off.
    void hideCanvas();
    // After the show size changed: sizes the panel and lays the current slide out again.
    void showSizeChanged();
    // Sizes the panel from the project's show size (on show and after a new project).
    void sizeFromProject();

    QString pictureError() const { return pictureError_; }
    CanvasView* view() const { return view_; }

signals:
    // The slide was shown; `fileName` is its picture's name without the folder.
    void slideShown(const QString& fileName);
    // Something the tool bar and status bar show may have changed (a write, a slide shown).
    void statusChanged();

private:
    void writeMove(int control);
    void loadPicture();

    CanvasView* view_;
    ProjectDocument* document_;
    QString currentSlide_;
    QString pictureError_;
};

} // namespace velmix
