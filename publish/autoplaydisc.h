#pragma once
// An AutoPlay disc of the project: the show program "slideshow.exe" (the player with the project
// attached, its pictures and music left out: the player finds them beside itself by file name),
// "Autorun.inf" naming it, an "autorun.sh" that starts it on Linux desktops, and every slide
// picture and music file, all at the disc's root. Only files whose content is a picture or a
// sound go on the disc (see showmedia.h); the disc's own three files replace any staged ones. The
// two programs' files are made in a build folder, queued with the media on a DiscBurner and deleted
// again when the burn has ended.
#include <functional>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

namespace velmix {

class DiscBurner;
class ProjectStore;
enum class MediaKind;

inline constexpr char kStagedFilesQuestion[] =
    "There are files already in the CD staging area.  Do you wish to delete them?";
inline constexpr char kDiscFailedMessage[] = "CD Creation failed";
inline constexpr char kDiscProgramName[] = "slideshow.exe";
inline constexpr char kAutorunInfName[] = "Autorun.inf";
inline constexpr char kAutorunScriptName[] = "autorun.sh";
// The Linux show program's name on a disc whose slideshow.exe is the Windows program.
inline constexpr char kLinuxDiscProgramName[] = "slideshow";

// "[autorun]" and "open=slideshow.exe", each line ended by CR LF: 31 bytes.
QByteArray autorunInf();
// Starts the named program (slideshow.exe by default) from the folder the script is in (the
// disc's root).
QByteArray autorunScript(const QByteArray& program = kDiscProgramName);
// The user's documents folder followed by "/Velmix".
QString defaultDiscBuildFolder();

class AutoPlayDisc : public QObject {
    Q_OBJECT
public:
    explicit AutoPlayDisc(DiscBurner& burner, QObject* parent = nullptr);

    // The player program copied into slideshow.exe; empty: the one beside the running program.
    void setPlayerFile(const QString& file) { playerFile_ = file; }
    void setBuildFolder(const QString& folder) { buildFolder_ = folder; }
    // Writes the Windows show program of the project to the given file. When set, the disc's
    // slideshow.exe is that program and the Linux one sits beside it as "slideshow"; the maker
    // throws velmix::Error when it fails.
    using WindowsProgramMaker = std::function<void(const ProjectStore&, const QString&)>;
    void setWindowsProgramMaker(WindowsProgramMaker maker) { windowsMaker_ = std::move(maker); }
    QString buildFolder() const { return buildFolder_; }
    // Asked when files are queued or staged already; answering true deletes them, false keeps
    // them for the disc as well.
    void setClearQuestion(std::function<bool()> question) { clearQuestion_ = std::move(question); }

    // Queues the project's files and the build files and starts the burn; finished() follows.
    // While a burn runs it touches nothing and finished(kBurnNotStarted) follows at once.
    // Throws velmix::Error (PlayerMissingError when there is no player) when the build files
    // cannot be made; nothing is burned then and the files queued so far stay queued.
    void create(const ProjectStore& store);
    // The slide pictures and music files the last create() left out, one line each naming the
    // file: their content is not a picture or sound the show plays.
    const QStringList& warnings() const { return warnings_; }

signals:
    // The burn has ended (kBurnSucceeded), failed, was cancelled or could not start; the build
    // files are gone. `error` is the burner's reason.
    void finished(int result, const QString& error);

private:
    void addMedia(const QString& file, MediaKind kind);
    void burnEnded(int result);
    void removeBuildFiles();

    DiscBurner& burner_;
    QString playerFile_;
    QString buildFolder_;
    std::function<bool()> clearQuestion_;
    WindowsProgramMaker windowsMaker_;
    bool waiting_ = false;
    QStringList warnings_;
};

} // namespace velmix
