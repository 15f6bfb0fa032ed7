#pragma once
// A small show on disk for export tests: distinct generated pictures, optional music, saved as a
// project in a temporary folder.
#include "store/projectstore.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

namespace velmix::test {

// A mono 16-bit WAV file of a sine tone.
QByteArray sineWav(double seconds, double frequency, int rate = 22050);

class ShowFixture {
public:
    // `slides` pictures, each with its own colours and shapes, in a show of `show` size with
    // "Seconds" `seconds`.
    ShowFixture(QSize show, int slides, int seconds);

    QString path(const QString& name) const { return dir.filePath(name); }
    void setTransition(const QByteArray& className, int ms);
    // Writes a sine tone file and appends it to the play list; returns its path.
    QString addMusic(const QString& name, double seconds, double frequency = 440);
    // Appends a play-list entry without writing a file.
    void addMusicEntry(const QString& path);
    QString save();

    QTemporaryDir dir;
    ProjectStore store;
    QList<QByteArray> slides;
};

} // namespace velmix::test
