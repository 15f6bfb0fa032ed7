#include "editorbench.h"

#include "benchphotos.h"
#include "editor/mainwindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velmix::bench {

BenchEditor::BenchEditor() {
    EditorOptions o;
    o.settingsFile = home.filePath("settings.ini");
    o.dataFolder = home.filePath("xdg-data");
    o.refreshDesktopDatabases = false;
    o.launchDirectory = home.path();
    editor = std::make_unique<Editor>(std::move(o));
    editor->show();
    editor->window().showNormal();
    editor->window().resize(1280, 1000);
}

QStringList ensurePhotoSet(const QString& folder, int count, int distinct) {
    const QStringList sources = ensurePhotos(folder + "/distinct", distinct, 4000, 3000);
    const QString setFolder = folder + QStringLiteral("/set%1").arg(count);
    QDir().mkpath(setFolder);
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString path =
            QDir(setFolder).filePath(QStringLiteral("photo%1.jpg").arg(i, 3, 10, QChar('0')));
        if (!QFileInfo::exists(path) && !QFile::link(sources[i % distinct], path) &&
            !QFile::copy(sources[i % distinct], path))
            qFatal("cannot make %s", qPrintable(path));
        files << path;
    }
    return files;
}

} // namespace velmix::bench
