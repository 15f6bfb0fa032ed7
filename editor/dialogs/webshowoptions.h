#pragma once
// The choices of "Export Web Show..." beside its folder chooser: the screen a full-screen show
// is drawn for (as the command line's --size) and exact pixels (--lossless). They are kept in
// the editor's settings ("WebShow/Size", "WebShow/Lossless") once an export was asked for.
#include "webshow/webexport.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QSettings;

namespace velmix {

class WebShowOptions {
public:
    // Adds the choices to `dialog` (shown as Qt's own dialog, so it can hold them), set as the
    // settings last kept.
    WebShowOptions(QFileDialog& dialog, QSettings& settings);

    // The choices as export settings; keeps them in the settings.
    web::WebExportSettings accept();

    // The sizes offered, the default first.
    static QList<QSize> sizes();

private:
    QSettings& settings_;
    QComboBox* size_;
    QCheckBox* lossless_;
};

} // namespace velmix
