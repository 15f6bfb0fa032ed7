#include "update/localfile.h"

#include <QTemporaryDir>

namespace velmix::update {
namespace {

QString lastPart(const QString& text) {
    const qsizetype slash = qMax(text.lastIndexOf(u'/'), text.lastIndexOf(u'\\'));
    QString name = text.mid(slash + 1).trimmed();
    // A drive letter ("C:setup.exe") is a folder part too.
    if (name.size() >= 2 && name[1] == u':')
        name = name.mid(2);
    if (name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QChar(0)))
        return {};
    return name;
}

} // namespace

QString clientFileName(const QString& clientSideName, const QUrl& download) {
    QString name = lastPart(clientSideName);
    if (name.isEmpty())
        name = lastPart(download.path());
    return name.isEmpty() ? QStringLiteral("velmix-update") : name;
}

QString makePrivateDownloadFolder() {
    QTemporaryDir folder; // made with permissions for its owner only
    if (!folder.isValid())
        return {};
    folder.setAutoRemove(false);
    return folder.path();
}

} // namespace velmix::update
