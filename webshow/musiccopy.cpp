/*
 * Puts the show's music beside the page. A file whose suffix a browser plays is copied unchanged;
 * any other file is decoded and written as 16-bit stereo WAV. copyTrack picks the path and an
 * ASCII-only numbered name, and writeWav streams the decoded sound in chunks and fixes its header
 * at the end.
 */
#include "webshow/musiccopy.h"

#include "export/soundfile.h"
#include "export/soundsource.h"
#include "export/wavheader.h"
#include "store/errors.h"

#include <algorithm>
#include <cmath>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <vector>

namespace velmix::web {

namespace {

[[noreturn]] void fail(const QString& file, const QString& why) {
    throw Error(QStringLiteral("cannot write %1: %2").arg(file, why).toStdString());
}

void putLE16(QByteArray& b, quint16 v) {
    char raw[2];
    qToLittleEndian(v, raw);
    b.append(raw, 2);
}

qint16 toSample(float v) {
    // Clamped to [-1, 1], then rounded: 0.5 gives 16384 (16383.5 rounded away from zero), and -1.5
    // gives -32767.
    return qint16(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

} // namespace

bool writeWav(const QString& source, const QString& target, const std::atomic<bool>& cancel) {
    video::SoundFile sound(source);
    QFile out(target);
    // NewOnly makes the open fail when the target already exists.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        fail(target, out.errorString());
    // The header is written first with a size of 0. It is rewritten once the data's length is
    // known.
    out.write(video::pcmWavHeader(2, video::kSampleRate, 0));
    constexpr int kChunk = 4096;
    // A WAV file counts its bytes in 32 bits.
    constexpr qint64 kMaxData = 0xFFFFFFF0LL - 36;
    std::vector<float> left(kChunk), right(kChunk);
    QByteArray pcm;
    qint64 data = 0;
    while (!cancel) {
        const int n = sound.read(left.data(), right.data(), kChunk);
        // Each stereo frame is 4 bytes. The loop stops at the end or on a failed read (n <= 0), or
        // before a chunk that would pass the 32-bit limit.
        if (n <= 0 || data + n * 4 > kMaxData)
            break;
        pcm.resize(0);
        for (int i = 0; i < n; ++i) {
            putLE16(pcm, quint16(toSample(left[size_t(i)])));
            putLE16(pcm, quint16(toSample(right[size_t(i)])));
        }
        if (out.write(pcm) != pcm.size())
            fail(target, out.errorString());
        data += pcm.size();
    }
    // A cancel returns before the header is rewritten and before any read error is reported.
    if (cancel)
        return false;
    // A read that ended the loop by failing shows up here as the decoder's error.
    if (!sound.error().isEmpty())
        throw Error(sound.error().toStdString());
    out.seek(0);
    out.write(video::pcmWavHeader(2, video::kSampleRate, quint32(data)));
    if (!out.flush())
        fail(target, out.errorString());
    return true;
}

bool browserPlays(const QString& path) {
    static const QStringList kPlayed = {QStringLiteral("mp3"),  QStringLiteral("wav"),
                                        QStringLiteral("ogg"),  QStringLiteral("oga"),
                                        QStringLiteral("opus"), QStringLiteral("flac"),
                                        QStringLiteral("m4a"),  QStringLiteral("aac")};
    // Goes by the last suffix, case ignored: "Song.MP3" is played as it is, "Song.wma" is not.
    return kPlayed.contains(QFileInfo(path).suffix().toLower());
}

QString copyTrack(const QString& source, int index, const QString& folder,
                  const std::atomic<bool>& cancel) {
    const QFileInfo info(source);
    const bool copied = browserPlays(source);
    // Only plain characters in the name: it becomes part of a URL in the page.
    QString base = info.completeBaseName();
    for (QChar& c : base)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_')
            c = u'_';
    // Index 0 and "Café Song.wma" give "01-Caf__Song.wav"; the base keeps at most 60 characters.
    const QString name = QStringLiteral("%1-%2.%3")
                             .arg(index + 1, 2, 10, QLatin1Char('0'))
                             .arg(base.left(60))
                             .arg(copied ? info.suffix().toLower() : QStringLiteral("wav"));
    const QString target = QDir(folder).filePath(name);
    if (copied) {
        // QFile::copy does not overwrite, so an existing target fails here.
        if (!QFile::copy(source, target))
            fail(target, QStringLiteral("cannot copy %1").arg(source));
        return name;
    }
    return writeWav(source, target, cancel) ? name : QString();
}

} // namespace velmix::web
