#include "render/thumbnailer.h"

#include "render/picturedecoder.h"

#include <exception>
#include <QRunnable>

namespace velmix::render {

Thumbnailer::Thumbnailer(int threads, QObject* parent)
    : QObject(parent), cancelled_(std::make_shared<std::atomic<bool>>(false)) {
    pool_.setMaxThreadCount(qMax(1, threads));
    // The threads stay for the next folder instead of being started again.
    pool_.setExpiryTimeout(-1);
}

Thumbnailer::~Thumbnailer() {
    blockSignals(true); // nobody hears from an object being destroyed
    cancel();
    pool_.waitForDone();
}

void Thumbnailer::add(const QStringList& files, QSize box) {
    if (files.isEmpty())
        return;
    // A fresh flag: cancelling earlier work does not touch this batch.
    if (cancelled_->load())
        cancelled_ = std::make_shared<std::atomic<bool>>(false);
    pending_ += int(files.size());
    for (const QString& path : files) {
        const int index = queued_++;
        auto cancelled = cancelled_;
        pool_.start([this, index, path, box, cancelled] {
            if (cancelled->load()) {
                if (--pending_ == 0)
                    emit finished();
                return;
            }
            QImage image;
            QString error;
            try {
                image = makeThumbnail(path, box);
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
            }
            report(index, path, image, error);
        });
    }
}

void Thumbnailer::report(int index, const QString& path, const QImage& image,
                         const QString& error) {
    // Signals from the workers reach receivers in other threads queued, in their own thread.
    if (error.isEmpty())
        emit thumbnailReady(index, path, image);
    else
        emit thumbnailFailed(index, path, error);
    if (--pending_ == 0)
        emit finished();
}

void Thumbnailer::cancel() {
    // Queued work still runs, finds the flag and only counts itself off, so `finished` comes.
    cancelled_->store(true);
}

void Thumbnailer::waitForDone() {
    pool_.waitForDone();
}

} // namespace velmix::render
