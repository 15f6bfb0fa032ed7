// thumbs: thumbnails of every picture in a folder, made as the editor's slide strip makes them.
#include "clicommand.h"

#include "render/picturedecoder.h"
#include "render/thumbnailer.h"
#include "store/errors.h"

#include <map>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>

namespace velmix::cli {
namespace {

// Only the import-type check below decides which files are taken; the usage line shows OUTDIR and
// the --threads count, which is read as a whole number from 1 to 64 and is 2 when not given.
constexpr char kUsage[] = "thumbs FOLDER [-o OUTDIR] [--threads N]";

int run(const Arguments& args) {
    const QString folder = args.positional()[0];
    const QString outDir = args.value(QStringLiteral("o"));
    const int threads = args.intValue(QStringLiteral("threads"), 1, 64, 2);
    const QDir dir(folder);
    if (!dir.exists())
        throw Error(QStringLiteral("there is no folder \"%1\"").arg(folder).toStdString());
    // QDir::mkpath also returns true for a folder that already exists, so an existing OUTDIR is
    // accepted and its files may be overwritten.
    if (!outDir.isEmpty() && !QDir().mkpath(outDir))
        throw Error(QStringLiteral("cannot make the folder \"%1\"").arg(outDir).toStdString());

    // The folder import's rule: the lower-cased extension must be one of the import types.
    QStringList files;
    // QDir::Files lists plain files only, so pictures in subfolders are not taken.
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files, QDir::Name))
        if (render::importExtensions().contains("." + fi.suffix().toLower()))
            files << fi.absoluteFilePath();

    QMutex mutex;
    // Keyed by the index the thumbnailer reports, so the lines print in index order however the
    // threads happen to finish.
    std::map<int, QString> lines;
    int failed = 0;
    QElapsedTimer timer;
    timer.start();
    {
        // The thumbnailer lives in its own scope so it is destroyed, and sends no more signals,
        // before `lines` and `failed` are read below.
        render::Thumbnailer thumbnailer(threads);
        // With Qt::DirectConnection the lambda runs in whichever thread emits, possibly several at
        // once; the PNG is saved outside the lock so saves run in parallel, and only the shared
        // map is guarded.
        QObject::connect(
            &thumbnailer, &render::Thumbnailer::thumbnailReady, &thumbnailer,
            [&](int index, const QString& path, const QImage& image) {
                QString line =
                    QStringLiteral("%1: %2 x %3")
                        .arg(path, QString::number(image.width()), QString::number(image.height()));
                if (!outDir.isEmpty()) {
                    // The lower-cased extension stays in the name, so "Beach.JPG" becomes
                    // "Beach.jpg.png" and "x.jpg" and "x.png" in one folder do not overwrite each
                    // other.
                    const QString target =
                        QDir(outDir).filePath(QFileInfo(path).completeBaseName() + "." +
                                              QFileInfo(path).suffix().toLower() + ".png");
                    // A failed save is only noted on the line; it does not count as failed and
                    // does not change the exit status.
                    if (!image.save(target, "PNG"))
                        line += QStringLiteral(" (cannot write %1)").arg(target);
                }
                QMutexLocker lock(&mutex);
                lines[index] = line;
            },
            Qt::DirectConnection);
        QObject::connect(
            &thumbnailer, &render::Thumbnailer::thumbnailFailed, &thumbnailer,
            [&](int index, const QString&, const QString& error) {
                QMutexLocker lock(&mutex);
                lines[index] = error;
                ++failed;
            },
            Qt::DirectConnection);
        thumbnailer.add(files);
        thumbnailer.waitForDone();
    }
    // Nanoseconds divided by 1e6 keep the fraction of a millisecond for the one-decimal figures
    // below.
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    QByteArray text;
    for (const auto& [index, line] : lines)
        text += line.toUtf8() + "\n";
    text +=
        QStringLiteral("%1 pictures, %2 failed, %3 ms in all, %4 ms per picture on %5 threads\n")
            .arg(files.size())
            .arg(failed)
            .arg(ms, 0, 'f', 1)
            .arg(files.isEmpty() ? 0.0 : ms / double(files.size()), 0, 'f', 1)
            .arg(threads)
            .toUtf8();
    out(text);
    // Exit status 1 when any picture failed, even though every line was still printed.
    return failed > 0 ? 1 : 0;
}

Registration reg{
    {"thumbs",
     kUsage,
     "Make a 100 x 100 thumbnail of every picture in FOLDER the folder import would "
     "take (saved as PNG in OUTDIR when given); prints each size or error and the time.",
     true,
     {{"o,output", "OUTDIR"}, {"threads", "N"}},
     1,
     1,
     run}};

} // namespace
} // namespace velmix::cli
