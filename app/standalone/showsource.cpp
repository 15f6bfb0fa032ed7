#include "showsource.h"

#include "publish/attachedshow.h"
#include "publish/startupstep.h"
#include "store/errors.h"

#include <QCoreApplication>
#include <QDir>

namespace velmix {

ShowSource loadShow(const QStringList& arguments) {
    ShowSource source;
    if (!arguments.isEmpty()) {
        source.store =
            ProjectStore::fromFile(QDir(startDirectory()).absoluteFilePath(arguments.first()));
        source.standalone = false;
    } else {
        source.store = loadAttachedShow(QCoreApplication::applicationFilePath());
        source.standalone = true;
    }
    return source;
}

} // namespace velmix
