#pragma once
// The decoders behind PictureReader for the formats Qt's image readers do not cover well.
// Internal to the render library.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace velmix::render::backend {

// GraphicsMagick: TGA, PCX, DCX (first page), WMF. `magick` is the coder name ("TGA", ...).
// size() only reads the header. Both throw velmix::Error.
QSize magickSize(const QByteArray& bytes, const char* magick, const QString& name);
QImage magickDecode(const QByteArray& bytes, const char* magick, const QString& name);

// libemf2svg + QtSvg: EMF, drawn at `size` (its own size when invalid). Throw velmix::Error.
QSize emfSize(const QByteArray& bytes, const QString& name);
QImage emfDecode(const QByteArray& bytes, QSize size, const QString& name);

void magickInitialise();

// The pixel limit check shared by every backend.
void checkPixelLimit(QSize size, const QString& name);

} // namespace velmix::render::backend
