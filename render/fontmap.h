#pragma once
// GraphicsMagick's font map (type.mgk) names each face's file in a `glyphs` attribute, and
// GraphicsMagick opens a relative one against the current folder. A map that names its fonts
// relative to its own folder, as the show program's runtime does (it is unpacked wherever the
// user's cache is), must have them made absolute before GraphicsMagick reads it.
#include <QByteArray>
#include <QString>

namespace velmix::render {

// The map with every relative `glyphs` path made absolute from `mapFolder`. A path that the map
// could not hold as it stands (with a quote, an ampersand or an angle bracket in it) is left
// as it was.
QByteArray resolveFontMapPaths(const QByteArray& map, const QString& mapFolder);

} // namespace velmix::render
