#include "editor/fileassociation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace velmix {

namespace {

const char kDesktopFile[] = "applications/velmix.desktop";
const char kMimeFile[] = "mime/packages/velmix.xml";
const char kAppIcon[] = "icons/hicolor/scalable/apps/velmix.svg";
const char kMimeIcon[] = "icons/hicolor/scalable/mimetypes/application-x-velmix.svg";

QString userDataFolder() {
    const QByteArray xdg = qgetenv("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(QFile::decodeName(xdg)))
        return QFile::decodeName(xdg);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

// Writes only when the content differs, so an unchanged association costs no database refresh.
enum class Write { Unchanged, Written, Failed };
Write writeIfChanged(const QString& path, const QByteArray& content) {
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return Write::Unchanged;
    existing.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return Write::Failed;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        return Write::Failed;
    return Write::Written;
}

// Desktop entry values escape backslashes; Exec arguments with blanks are double-quoted.
QString execArgument(const QString& program) {
    QString quoted = program;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\\\\\"));
    quoted.replace(QLatin1Char('"'), QLatin1String("\\\\\""));
    quoted.replace(QLatin1Char('`'), QLatin1String("\\\\`"));
    quoted.replace(QLatin1Char('$'), QLatin1String("\\\\$"));
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void refresh(const QString& tool, const QString& folder) {
    const QString path = QStandardPaths::findExecutable(tool);
    if (!path.isEmpty())
        QProcess::startDetached(path, {folder});
}

} // namespace

QByteArray desktopEntryText(const QString& programFile) {
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Velmix!\n"
                                  "GenericName=Slideshow Maker\n"
                                  "Comment=Make picture slideshows and show programs\n"
                                  "Exec=%1 %f\n"
                                  "Icon=velmix\n"
                                  "Terminal=false\n"
                                  "Categories=Graphics;Photography;\n"
                                  "MimeType=%2;\n")
                       .arg(execArgument(programFile), QLatin1String(kProjectMimeType));
    return text.toUtf8();
}

QByteArray mimeTypeText() {
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"application/x-velmix\">\n"
        "    <comment>Velmix! document</comment>\n"
        "    <icon name=\"application-x-velmix\"/>\n"
        "    <glob pattern=\"*.vlx\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n");
}

bool registerFileAssociation(const FileAssociation& association) {
    const QString data =
        association.dataFolder.isEmpty() ? userDataFolder() : association.dataFolder;
    QByteArray icon;
    QFile iconFile(QStringLiteral(":/velmix/icons/velmix.svg"));
    if (iconFile.open(QIODevice::ReadOnly))
        icon = iconFile.readAll();

    const Write mime = writeIfChanged(data + QLatin1Char('/') + kMimeFile, mimeTypeText());
    const Write desktop = writeIfChanged(data + QLatin1Char('/') + kDesktopFile,
                                         desktopEntryText(association.programFile));
    const Write appIcon = writeIfChanged(data + QLatin1Char('/') + kAppIcon, icon);
    const Write mimeIcon = writeIfChanged(data + QLatin1Char('/') + kMimeIcon, icon);

    if (association.refreshDatabases) {
        if (mime == Write::Written)
            refresh(QStringLiteral("update-mime-database"), data + QStringLiteral("/mime"));
        if (desktop == Write::Written)
            refresh(QStringLiteral("update-desktop-database"),
                    data + QStringLiteral("/applications"));
    }
    for (Write w : {mime, desktop, appIcon, mimeIcon}) {
        if (w == Write::Failed)
            return false;
    }
    return true;
}

} // namespace velmix
