#include "showsource.h"

#include "store/errors.h"

namespace velmix {

// Reading the program's own attachment comes with the show builder; until then a program
// without an argument has no show to play.
std::unique_ptr<TdmSlides> loadAttachedShow(const QString& programPath) {
    throw Error(QStringLiteral("%1 carries no show; give a project file to play.")
                    .arg(programPath)
                    .toStdString());
}

} // namespace velmix
