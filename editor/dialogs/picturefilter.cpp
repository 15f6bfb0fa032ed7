/*
 * Joins the case-insensitive filter built from the decoder's picture extensions with a catch-all
 * entry, using Qt's ";;" separator between filters.
 */
#include "editor/dialogs/picturefilter.h"

#include "editor/dialogs/anycasefilter.h"
#include "render/picturedecoder.h"

namespace velmix {

QString pictureFileFilter() {
    return anyCaseFilter(QStringLiteral("Common Graphic Files"), render::pictureExtensions()) +
           QStringLiteral(";;All Files (*)");
}

} // namespace velmix
