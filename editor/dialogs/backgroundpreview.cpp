/*
 * Holds one SlideBackground and repaints it through the slide renderer's paintBackground whenever
 * a setter changes it. Each setter replaces only its own fields.
 */
#include "editor/dialogs/backgroundpreview.h"

#include "render/slidepainter.h"

#include <QPainter>

namespace velmix {

BackgroundPreview::BackgroundPreview(QWidget* parent) : QWidget(parent) {
    // paintBackground covers the whole widget, so Qt does not need to clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BackgroundPreview::setBackground(const render::SlideBackground& background) {
    background_ = background;
    update();
}

void BackgroundPreview::setEffect(render::BackgroundEffect effect) {
    background_.effect = effect;
    update();
}

void BackgroundPreview::setColors(int32_t start, int32_t end) {
    background_.colorStart = start;
    background_.colorEnd = end;
    update();
}

void BackgroundPreview::setPicture(const QImage& picture) {
    background_.picture = picture;
    // A newly set picture drops any stored error.
    background_.pictureError.clear();
    update();
}

void BackgroundPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    render::paintBackground(painter, size(), background_);
}

} // namespace velmix
