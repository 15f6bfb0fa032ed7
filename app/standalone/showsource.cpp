#include "showsource.h"

#include "store/errors.h"

#include <QCoreApplication>

namespace velmix {

ShowSource loadShow(const QStringList& arguments) {
    ShowSource source;
    if (!arguments.isEmpty()) {
        source.store = TdmSlides::CreateFromFile(arguments.first());
        source.standalone = false;
    } else {
        source.store = loadAttachedShow(QCoreApplication::applicationFilePath());
        source.standalone = true;
    }
    return source;
}

} // namespace velmix
