/*
 * Builds a show on disk for tests. The constructor paints and saves distinct pictures and writes
 * the slide list and show settings into the store. setTransition() and addMusic() add to that
 * store, and save() writes the project file into the temporary folder. sineWav() produces the
 * music as a complete WAV file in memory.
 */
#include "showfixture.h"

#include "export/wavheader.h"
#include "store/schema.h"
#include "transitions/componentstream.h"
#include "transitions/registry.h"

#include <cmath>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QtEndian>

namespace velmix::test {

QByteArray sineWav(double seconds, double frequency, int rate) {
    // Mono audio takes one 16-bit sample per frame: 1 second at 22050 Hz gives 22050 samples and
    // 44100 data bytes, and the header is prepended to them.
    const int samples = int(seconds * rate);
    QByteArray data(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i) {
        // An amplitude of 12000 stays well inside the 16-bit range.
        const auto v = qint16(12000 * std::sin(2 * M_PI * frequency * i / rate));
        qToLittleEndian(v, data.data() + 2 * i);
    }
    return video::pcmWavHeader(1, rate, quint32(data.size())) + data;
}

ShowFixture::ShowFixture(QSize show, int count, int seconds) {
    for (int i = 0; i < count; ++i) {
        // Photo-like: smooth colour runs and soft edges, no hard saturated ones (which 4:2:0
        // video blurs whatever the encoder does).
        QImage picture(400, 300, QImage::Format_RGB32);
        QPainter p(&picture);
        QLinearGradient sky(0, 0, 400, 300);
        // Hues step by 97 degrees per picture: picture 2 gets a sky running from hue 194 to 254
        // and a sun of hue 14, and the sun's centre moves 70 pixels right for each picture.
        sky.setColorAt(0, QColor::fromHsv((i * 97) % 360, 120, 230));
        sky.setColorAt(1, QColor::fromHsv((i * 97 + 60) % 360, 140, 110));
        p.fillRect(picture.rect(), sky);
        QRadialGradient sun(QPointF(110 + 70 * i, 150), 110);
        sun.setColorAt(0, QColor::fromHsv((i * 97 + 180) % 360, 90, 250));
        sun.setColorAt(1, Qt::transparent);
        p.fillRect(picture.rect(), sun);
        p.end();
        const QString file = path(QStringLiteral("slide%1.png").arg(i));
        picture.save(file);
        slides << file.toUtf8();
    }
    schema::write(store, schema::kGlobal, schema::ImageList, slides);
    schema::write(store, schema::kGlobal, schema::Width, show.width());
    schema::write(store, schema::kGlobal, schema::Height, show.height());
    schema::write(store, schema::kGlobal, schema::Seconds, seconds);
}

void ShowFixture::setTransition(const QByteArray& className, int ms) {
    auto effect = createTransitionClass(className);
    effect->setMilliseconds(ms);
    schema::write(store, schema::kGlobal, schema::TransitionType, className);
    // The effect's own settings are kept as a blob beside its class name.
    store.writeBlob(schema::kGlobal, schema::Transition.id, writeTransitionStream(*effect));
}

QString ShowFixture::addMusic(const QString& name, double seconds, double frequency) {
    const QString file = path(name);
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(sineWav(seconds, frequency));
    out.close();
    addMusicEntry(file);
    return file;
}

void ShowFixture::addMusicEntry(const QString& file) {
    // Reading the current list first keeps the earlier entries, so repeated calls append in call
    // order.
    QList<QByteArray> music = schema::read(store, schema::kGlobal, schema::Music);
    music << file.toUtf8();
    schema::write(store, schema::kGlobal, schema::Music, music);
}

QString ShowFixture::save() {
    store.setFileName(path(QStringLiteral("show.vlx")));
    store.saveToFile();
    return store.fileName();
}

} // namespace velmix::test
