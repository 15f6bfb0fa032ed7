#include "editor/fileassociation.h"

#include "editor/userfile.h"

#include <functional>
#include <optional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace velmix {

namespace {

const char kDesktopFile[] = "applications/velmix.desktop";
const char kMimeFile[] = "mime/packages/velmix.xml";
const char kAppIcon[] = "icons/hicolor/scalable/apps/velmix.svg";
const char kMimeIcon[] = "icons/hicolor/scalable/mimetypes/application-x-velmix.svg";

// The lines both forms of the desktop entry and of the file type share; the marked forms, which
// editors write now, add the marker around them.
#define VELMIX_ENTRY_LINES                                                                         \
    "[Desktop Entry]\n"                                                                            \
    "Type=Application\n"                                                                           \
    "Name=Velmix!\n"                                                                               \
    "GenericName=Slideshow Maker\n"                                                                \
    "Comment=Make picture slideshows and show programs\n"                                          \
    "Exec=%1 %f\n"                                                                                 \
    "Icon=velmix\n"                                                                                \
    "Terminal=false\n"                                                                             \
    "Categories=Graphics;Photography;\n"                                                           \
    "MimeType=%2;\n"
#define VELMIX_MIME_LINES                                                                          \
    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"                \
    "  <mime-type type=\"application/x-velmix\">\n"                                                \
    "    <comment>Velmix! document</comment>\n"                                                    \
    "    <icon name=\"application-x-velmix\"/>\n"                                                  \
    "    <glob pattern=\"*.vlx\"/>\n"                                                              \
    "  </mime-type>\n"                                                                             \
    "</mime-info>\n"
#define VELMIX_XML_DECLARATION "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"

// What editors before the marker wrote: still theirs to update while unchanged.
const char kUnmarkedEntry[] = VELMIX_ENTRY_LINES;
const char kMarkedEntry[] =
    "# Written by the Velmix! editor, which keeps it up to date while it "
    "stays as written here.\n" VELMIX_ENTRY_LINES "X-Velmix-Generated=true\n";
const char kUnmarkedMime[] = VELMIX_XML_DECLARATION VELMIX_MIME_LINES;
const char kMarkedMime[] = VELMIX_XML_DECLARATION
    "<!-- X-Velmix-Generated: written by the Velmix! editor, which keeps it up to date while it "
    "stays as written here. -->\n" VELMIX_MIME_LINES;

#undef VELMIX_ENTRY_LINES
#undef VELMIX_MIME_LINES
#undef VELMIX_XML_DECLARATION

// An installed entry is a few hundred bytes; more is not read.
constexpr qint64 kLargestEntry = 64 * 1024;

QString userDataFolder() {
    const QByteArray xdg = qgetenv("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(QFile::decodeName(xdg)))
        return QFile::decodeName(xdg);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QStringList systemDataFolders(const FileAssociation& association) {
    if (!association.systemDataFolders.isEmpty())
        return association.systemDataFolders;
    QString folders = qEnvironmentVariable("XDG_DATA_DIRS");
    if (folders.isEmpty())
        folders = QStringLiteral("/usr/local/share:/usr/share");
    return folders.split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

// Exec's own quoting: one argument in double quotes, `"`, `` ` ``, `$` and `\` escaped inside;
// `%` is doubled so that it is no field code.
QString quotedArgument(const QString& argument) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

// A desktop entry value: a backslash, a line break or a tab written as an escape, so that a
// program path holding one cannot end the line and start a key of its own.
QString escapedValue(const QString& value) {
    QString escaped;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            escaped += QLatin1String("\\\\");
            break;
        case '\n':
            escaped += QLatin1String("\\n");
            break;
        case '\r':
            escaped += QLatin1String("\\r");
            break;
        case '\t':
            escaped += QLatin1String("\\t");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QString unescapedValue(const QString& value) {
    QString plain;
    for (qsizetype i = 0; i < value.size(); ++i) {
        QChar c = value[i];
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            switch (value[++i].unicode()) {
            case 'n':
                c = QLatin1Char('\n');
                break;
            case 'r':
                c = QLatin1Char('\r');
                break;
            case 't':
                c = QLatin1Char('\t');
                break;
            case 's':
                c = QLatin1Char(' ');
                break;
            default:
                c = value[i];
            }
        }
        plain += c;
    }
    return plain;
}

QByteArray entryText(const char* form, const QString& programFile) {
    return QString::fromLatin1(form)
        .arg(escapedValue(quotedArgument(programFile)), QLatin1String(kProjectMimeType))
        .toUtf8();
}

// The value of the first `key=` line of the [Desktop Entry] group, unescaped.
std::optional<QString> entryValue(const QByteArray& entry, const QByteArray& key) {
    bool inMainGroup = false;
    for (const QByteArray& line : entry.split('\n')) {
        if (line.startsWith('['))
            inMainGroup = line.trimmed() == "[Desktop Entry]";
        else if (inMainGroup && line.startsWith(key + '='))
            return unescapedValue(QString::fromUtf8(line.mid(key.size() + 1)).trimmed());
    }
    return std::nullopt;
}

// The command's first word, as the desktop splits Exec: quoted, or up to a blank.
QString execProgram(const QString& exec) {
    if (!exec.startsWith(QLatin1Char('"')))
        return exec.section(QRegularExpression(QStringLiteral("[ \t]")), 0, 0);
    QString program;
    for (qsizetype i = 1; i < exec.size(); ++i) {
        if (exec[i] == QLatin1Char('"'))
            return program;
        if (exec[i] == QLatin1Char('\\') && i + 1 < exec.size())
            ++i;
        program += exec[i];
    }
    return QString(); // unterminated
}

// Whether the entry (an editor's own) is exactly what a start writes in that form, whatever
// program it names.
bool isEntryInForm(const QByteArray& entry, const char* form) {
    const std::optional<QString> exec = entryValue(entry, "Exec");
    if (!exec || !exec->endsWith(QLatin1String(" %f")))
        return false;
    QString program = execProgram(*exec);
    program.replace(QLatin1String("%%"), QLatin1String("%"));
    return entry == entryText(form, program);
}

bool isOurDesktopEntry(const QByteArray& entry) {
    return isEntryInForm(entry, kMarkedEntry) || isEntryInForm(entry, kUnmarkedEntry);
}

bool isOurMimeFile(const QByteArray& text) {
    return text == kMarkedMime || text == kUnmarkedMime;
}

QString canonicalProgram(const QString& program) {
    return QFileInfo(program).canonicalFilePath();
}

// Whether an installed desktop entry (a package's) starts this very program: then the user's
// own data folder needs no entry and no file type of its own.
bool installedEntryStarts(const QStringList& folders, const QString& programFile) {
    const QString self = canonicalProgram(programFile);
    if (self.isEmpty())
        return false;
    for (const QString& folder : folders) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(kDesktopFile));
        if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestEntry)
            continue;
        const std::optional<QString> exec = entryValue(file.read(kLargestEntry), "Exec");
        if (!exec)
            continue;
        QString program = execProgram(*exec);
        if (!program.isEmpty() && !program.contains(QLatin1Char('/')))
            program = QStandardPaths::findExecutable(program);
        if (!program.isEmpty() && canonicalProgram(program) == self)
            return true;
    }
    return false;
}

enum class Change { None, Done, Failed };

// Writes the file when it is absent or an unchanged one of ours that differs from `content`.
Change writeOwnFile(const QString& path, const QByteArray& content,
                    const std::function<bool(const QByteArray&)>& isOurs) {
    bool same = false;
    const UserFile found = examineUserFile(path, [&](const QByteArray& text) {
        same = text == content;
        return isOurs(text);
    });
    if (found == UserFile::Other || same)
        return Change::None;
    return replaceUserFile(path, content) ? Change::Done : Change::Failed;
}

Change removeOwnFile(const QString& path, const std::function<bool(const QByteArray&)>& isOurs) {
    if (examineUserFile(path, isOurs) != UserFile::Ours)
        return Change::None;
    return removeUserFile(path) ? Change::Done : Change::Failed;
}

void refresh(const QString& tool, const QString& folder) {
    const QString path = QStandardPaths::findExecutable(tool);
    if (!path.isEmpty())
        QProcess::startDetached(path, {folder});
}

} // namespace

QByteArray desktopEntryText(const QString& programFile) {
    return entryText(kMarkedEntry, programFile);
}

QByteArray mimeTypeText() {
    return QByteArray(kMarkedMime);
}

bool registerFileAssociation(const FileAssociation& association) {
    const QString data =
        association.dataFolder.isEmpty() ? userDataFolder() : association.dataFolder;
    const QString mimePath = data + QLatin1Char('/') + QLatin1String(kMimeFile);
    const QString desktopPath = data + QLatin1Char('/') + QLatin1String(kDesktopFile);

    Change mime = Change::None;
    Change desktop = Change::None;
    Change icons = Change::None;
    if (installedEntryStarts(systemDataFolders(association), association.programFile)) {
        // An entry an earlier start wrote (perhaps for another build) would hide the installed one.
        mime = removeOwnFile(mimePath, isOurMimeFile);
        desktop = removeOwnFile(desktopPath, isOurDesktopEntry);
    } else {
        QByteArray icon;
        QFile iconFile(QStringLiteral(":/velmix/icons/velmix.svg"));
        if (iconFile.open(QIODevice::ReadOnly))
            icon = iconFile.readAll();
        mime = writeOwnFile(mimePath, mimeTypeText(), isOurMimeFile);
        desktop =
            writeOwnFile(desktopPath, desktopEntryText(association.programFile), isOurDesktopEntry);
        // An icon there already is left alone: it may be the user's own choice.
        const auto never = [](const QByteArray&) { return false; };
        for (const char* name : {kAppIcon, kMimeIcon}) {
            if (writeOwnFile(data + QLatin1Char('/') + QLatin1String(name), icon, never) ==
                Change::Failed)
                icons = Change::Failed;
        }
    }

    if (association.refreshDatabases) {
        if (mime == Change::Done)
            refresh(QStringLiteral("update-mime-database"), data + QStringLiteral("/mime"));
        if (desktop == Change::Done)
            refresh(QStringLiteral("update-desktop-database"),
                    data + QStringLiteral("/applications"));
    }
    return mime != Change::Failed && desktop != Change::Failed && icons != Change::Failed;
}

} // namespace velmix
