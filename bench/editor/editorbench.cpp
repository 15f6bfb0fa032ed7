/*
 * Gives benchmarks a real editor whose settings and data live in a temporary folder, plus helpers
 * that drive it. These helpers send synthetic clicks, build photo sets from links to a few
 * distinct files, and time a folder add. addFolderInEditor starts from an empty project and times
 * the add command. It then runs an event loop until the strip reports that every thumbnail is
 * finished, while a 5 ms timer records the longest stall of the loop.
 */
#include "editorbench.h"

#include "benchphotos.h"
#include "document/projectdocument.h"
#include "editor/controllers/slidecommands.h"
#include "editor/controllers/slidelistcommands.h"
#include "editor/frame/mainwindow.h"
#include "editor/strip/slidestrip.h"
#include "store/projectstore.h"

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTimer>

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

void click(QWidget* target, QPoint at) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The press carries the left button in its button state and the release carries none, as a
        // real click arrives; sendEvent delivers each event at once.
        QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
}

void useOffscreenUnlessSet() {
    // Only an unset or empty QT_QPA_PLATFORM is replaced, so a platform the caller chose wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString photoFolder(int argc, char** argv) {
    return argc > 1 ? QString::fromLocal8Bit(argv[1])
                    : QDir::temp().filePath(QStringLiteral("velmix-bench-photos"));
}

QStringList ensurePhotoSet(const QString& folder, int count, int distinct) {
    const QStringList sources = ensurePhotos(folder + "/distinct", distinct, 4000, 3000);
    return linkedSet(sources, folder + QStringLiteral("/set%1").arg(count), count);
}

QStringList linkedSet(const QStringList& sources, const QString& setFolder, int count) {
    QDir().mkpath(setFolder);
    const QString suffix = QFileInfo(sources.first()).suffix();
    QStringList files;
    for (int i = 0; i < count; ++i) {
        // Numbers are padded to three digits, so 7 gives photo007; from 1000 on the names grow to
        // four digits.
        const QString path = QDir(setFolder).filePath(
            QStringLiteral("photo%1.%2").arg(i, 3, 10, QChar('0')).arg(suffix));
        // Sources are used in turn: with 500 files and 25 sources, photo025 links to the first
        // source again.
        const QString& source = sources[i % sources.size()];
        // A file left from an earlier run is reused; otherwise a link is tried, then a full copy
        // where linking fails.
        if (!QFileInfo::exists(path) && !QFile::link(source, path) && !QFile::copy(source, path))
            qFatal("cannot make %s", qPrintable(path));
        files << path;
    }
    return files;
}

EditorRound addFolderInEditor(BenchEditor& b, const QString& folder, int expected) {
    // A fresh store empties the strip, so its count afterwards is the folder's pictures alone.
    b.editor->document().replaceStore(std::make_unique<ProjectStore>());
    SlideCommands& commands = b.editor->slideCommands();
    SlideStrip* strip = commands.strip();
    // Pending events from the store replacement are handled before anything is timed.
    QApplication::processEvents();

    // Input waits at most as long as the event loop is away; a fine timer measures that.
    QElapsedTimer sinceTick;
    double longestGap = 0;
    QTimer probe;
    probe.setInterval(5);
    // Each tick records the time since the previous one; with a 5 ms interval, a tick coming 40 ms
    // after the last shows the loop was busy about that long.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });

    QEventLoop loop;
    QObject::connect(strip, &SlideStrip::thumbnailsFinished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    commands.slides().addFolder(folder, false);
    const double commandMs = double(clock.nsecsElapsed()) / 1e6;
    // The gap clock starts only after the command returns; the command's own blocking time is
    // folded in at the return.
    sinceTick.start();
    probe.start();
    // When nothing is pending, no finished signal is awaited, so the loop is skipped rather than
    // waiting for it.
    if (strip->pendingThumbnails() > 0)
        loop.exec();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    probe.stop();
    if (strip->count() != expected)
        qFatal("the strip holds %d entries", strip->count());
    for (int i = 0; i < strip->count(); ++i)
        if (strip->thumbnailState(i) != SlideStrip::Thumbnail::Ready)
            qFatal("thumbnail %d missing", i);
    // The reported longest gap is at least the command's time, because the command kept the event
    // loop away for all of it.
    return {seconds, commandMs, std::max(longestGap, commandMs)};
}

} // namespace velmix::bench
