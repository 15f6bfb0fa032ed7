/*
 * Prepares and burns a disc that plays a show on its own. create refuses while a burn is running,
 * and may clear files queued for an earlier burn when clearQuestion_ agrees. It then queues the
 * show's existing picture and music files and writes the show program into the build folder, plus
 * a Windows program when windowsMaker_ is set, along with autorun.inf and a shell script. It
 * queues those files and starts the burn. burnEnded, connected to the burner's burnDone, reports
 * only burns this object started, deletes the build files, and emits finished with the burner's
 * error text on failure.
 */
#include "publish/autoplaydisc.h"

#include "publish/attachments.h"
#include "publish/discburner.h"
#include "publish/filewriting.h"
#include "publish/showmedia.h"
#include "publish/standalonebuilder.h"
#include "store/projectstore.h"
#include "store/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmix {

namespace {

// Owner gets read, write and execute; group and others get read and execute, so the program and
// script can run from the disc.
constexpr QFileDevice::Permissions kRunnable =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

QString mediaFile(const QByteArray& entry) {
    return QFile::decodeName(entry);
}

} // namespace

QByteArray autorunInf() {
    return QByteArrayLiteral("[autorun]\r\nopen=slideshow.exe\r\n");
}

QByteArray autorunScript(const QByteArray& program) {
    // The script first changes to its own folder, so the program beside it is found wherever the
    // disc is mounted, and it passes its arguments on; for program "x" the last line is cd
    // "$(dirname "$0")" && exec ./x "$@".
    return "#!/bin/sh\n"
           "# Plays the slide show on this disc.\n"
           "cd \"$(dirname \"$0\")\" && exec ./" +
           program + " \"$@\"\n";
}

QString defaultDiscBuildFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/Velmix");
}

AutoPlayDisc::AutoPlayDisc(DiscBurner& burner, QObject* parent)
    : QObject(parent), burner_(burner), buildFolder_(defaultDiscBuildFolder()) {
    connect(&burner_, &DiscBurner::burnDone, this, &AutoPlayDisc::burnEnded);
}

void AutoPlayDisc::create(const ProjectStore& store) {
    if (burner_.isBurning()) {
        // The running burn may still need the build files: they are left alone.
        emit finished(kBurnNotStarted, QStringLiteral("A disc is being written already"));
        return;
    }
    // Earlier queued files are cleared only when something is queued, a question callback exists
    // and it answers yes; otherwise they go on this disc too.
    if (burner_.burnSize() > 0 && clearQuestion_ && clearQuestion_())
        burner_.clearFiles();

    // Each create reports only the files it left out itself.
    warnings_.clear();
    for (const QByteArray& entry : schema::read(store, schema::kGlobal, schema::ImageList))
        addMedia(mediaFile(entry), MediaKind::Picture);
    const QList<QByteArray> music = schema::read(store, schema::kGlobal, schema::Music);

    if (buildFolder_.isEmpty() || !QDir().mkpath(buildFolder_))
        throw Error(QStringLiteral("Cannot create the folder \"%1\"")
                        .arg(QDir::toNativeSeparators(buildFolder_))
                        .toStdString());
    for (const QByteArray& entry : music)
        addMedia(mediaFile(entry), MediaKind::Sound);

    // The show program carries the project as it is: its pictures and music go on the disc
    // beside it, where the player looks for them by file name.
    const QDir build(buildFolder_);
    // With a Windows maker, the program built here takes the Linux name and the Windows one takes
    // kDiscProgramName; without one, the single program takes kDiscProgramName.
    const QByteArray linuxName = windowsMaker_ ? kLinuxDiscProgramName : kDiscProgramName;
    const QString program = build.filePath(QLatin1String(linuxName));
    // Self-contained: the disc plays on machines without Velmix! installed.
    const QStringList head =
        programHead(ProgramForm::SelfContained, playerFile_, needsWmaRuntime(store));
    QFile::remove(program);
    writeProgramFile(head, program, kShowAttachment, store.saveToBytes());
    QFile(program).setPermissions(kRunnable);
    burner_.addReplacingFile(program);
    if (windowsMaker_) {
        const QString windows = build.filePath(QLatin1String(kDiscProgramName));
        QFile::remove(windows);
        windowsMaker_(store, windows);
        burner_.addReplacingFile(windows);
    }

    const QString inf = build.filePath(QLatin1String(kAutorunInfName));
    writeFileParts(inf, {autorunInf()});
    burner_.addReplacingFile(inf);
    const QString script = build.filePath(QLatin1String(kAutorunScriptName));
    writeFileParts(script, {autorunScript(linuxName)});
    QFile(script).setPermissions(kRunnable);
    burner_.addReplacingFile(script);

    // The flag marks this burn as ours, so burnEnded ignores burnDone signals for burns that were
    // not started here.
    waiting_ = true;
    burner_.startBurn();
}

void AutoPlayDisc::addMedia(const QString& file, MediaKind kind) {
    // A missing file is not queued (the disc's player says so for its slide); any other file
    // goes on the disc only when it is a picture or a sound.
    const QFileInfo info(file);
    // Missing files are skipped without a warning.
    if (!info.exists())
        return;
    if (!isShowMediaFile(file, kind)) {
        const QString warning = leftOutWarning(file, kind);
        // The same left-out file listed twice gives one warning.
        if (!warnings_.contains(warning))
            warnings_ << warning;
        return;
    }
    burner_.addFile(file);
}

void AutoPlayDisc::burnEnded(int result) {
    if (!waiting_)
        return;
    waiting_ = false;
    removeBuildFiles();
    // On success the message is empty.
    emit finished(result, result == kBurnSucceeded ? QString() : burner_.lastError());
}

void AutoPlayDisc::removeBuildFiles() {
    const QDir build(buildFolder_);
    // All four names are removed whether or not each one was written; removing a file that does
    // not exist simply fails without effect.
    for (const char* name :
         {kDiscProgramName, kLinuxDiscProgramName, kAutorunInfName, kAutorunScriptName})
        QFile::remove(build.filePath(QLatin1String(name)));
}

} // namespace velmix
