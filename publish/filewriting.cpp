#include "publish/filewriting.h"

#include "store/errors.h"
#include "store/savefile.h"

#include <QDir>
#include <QSaveFile>

namespace velmix {

void writeFileParts(const QString& fileName, std::initializer_list<QByteArray> parts) {
    QSaveFile file(fileName);
    auto fail = [&] {
        throw Error(QStringLiteral("Cannot write file \"%1\": %2")
                        .arg(QDir::toNativeSeparators(fileName), file.errorString())
                        .toStdString());
    };
    if (!openForSaving(file))
        fail();
    for (const QByteArray& part : parts)
        if (file.write(part) != part.size())
            fail();
    // commit() syncs the temporary file to disk before renaming it over the target (or closes
    // the target written in place).
    if (!file.commit())
        fail();
}

} // namespace velmix
