#include "showsource.h"
#include "store/programfile.h"

#include "publish/attachedshow.h"
#include "publish/startupstep.h"
#include "store/errors.h"

#include <QDir>

namespace velmix {

ShowSource loadShow(const QStringList& arguments) {
    ShowSource source;
    const QString program = programFile();
    // A program that carries a show plays it whatever it was started with ("Open with", a file
    // dropped onto it); only the bare player opens a project named on its command line.
    if (arguments.isEmpty() || endsWithShow(program)) {
        source.store = loadAttachedShow(program);
        source.standalone = true;
    } else {
        source.store = ProjectStore::fromMappedFile(
            QDir(startDirectory()).absoluteFilePath(arguments.first()));
        source.standalone = false;
    }
    return source;
}

} // namespace velmix
