#pragma once
// The zoom of the canvas in the main window's scroll box: "Fit" (the default) scales the show to
// the room the window gives it and follows the window's size; "100 %", Zoom In and Zoom Out set
// a factor that stays. Ctrl+wheel over the canvas zooms in and out about the mouse: the show
// point under it stays there, as far as the scroll box can scroll. The status bar's zoom label
// names the factor in effect. Stored bounds never change: only the drawing is scaled.
#include <QObject>
#include <QPointF>
#include <QSize>

class QLabel;
class QScrollArea;

namespace velmix {

class SlideHost;

class CanvasZoom : public QObject {
    Q_OBJECT
public:
    // `view` is the scroll box holding `host`; `label` shows the zoom.
    CanvasZoom(QScrollArea* view, SlideHost* host, QLabel* label);

    // The show size to draw (from the project): the panel is sized again at the zoom.
    void setShowSize(QSize showSize);
    QSize showSize() const { return showSize_; }

    void fit();
    void setFactor(double factor);
    void zoomIn();
    void zoomOut();
    // Sets `factor` keeping the show point under `viewportPoint` (the scroll box's viewport
    // coordinates) where it is on screen.
    void setFactorAbout(double factor, QPointF viewportPoint);

    bool isFit() const { return fit_; }
    // The factor in effect (the fitted one while fitting).
    double factor() const { return factor_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    QSize room() const;

    QScrollArea* view_;
    SlideHost* host_;
    QLabel* label_;
    QSize showSize_{800, 600};
    bool fit_ = true;
    double factor_ = 1.0;
};

} // namespace velmix
