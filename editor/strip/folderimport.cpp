#include "editor/strip/folderimport.h"

#include "render/picturedecoder.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace velmix {

namespace {

void listFolder(const QString& folder, bool subFolders, QSet<QString>& visited, QStringList& out) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || visited.contains(canonical))
        return;
    visited.insert(canonical);
    const QDir dir(folder);
    const QFileInfoList items = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& item : items) {
        // "/" between folder and name (the root folder already ends in one).
        const QString path = folder.endsWith(QLatin1Char('/'))
                                 ? folder + item.fileName()
                                 : folder + QLatin1Char('/') + item.fileName();
        if (item.isDir()) {
            if (subFolders)
                listFolder(path, true, visited, out);
        } else if (item.isFile() && isImportPicture(item.fileName())) {
            // Only regular files: a pipe or device under a picture's name would block a reader.
            out << path;
        }
    }
}

} // namespace

bool isImportPicture(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && render::importExtensions().contains(fileName.mid(dot).toLower());
}

QStringList picturesInFolder(const QString& folder, bool subFolders) {
    // The slide's identity is its full path: a folder typed as a relative path or with a
    // trailing separator is made absolute and clean first.
    QStringList out;
    QSet<QString> visited;
    listFolder(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()), subFolders, visited, out);
    return out;
}

} // namespace velmix
