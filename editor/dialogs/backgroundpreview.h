#pragma once
// The background dialog's preview: a background drawn by the slide renderer at real scale.
#include "render/slide.h"

#include <QWidget>

namespace velmix {

class BackgroundPreview : public QWidget {
public:
    explicit BackgroundPreview(QWidget* parent);

    const render::SlideBackground& background() const { return background_; }
    void setBackground(const render::SlideBackground& background);
    void setEffect(render::BackgroundEffect effect);
    void setColors(int32_t start, int32_t end);
    void setPicture(const QImage& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    render::SlideBackground background_;
};

} // namespace velmix
