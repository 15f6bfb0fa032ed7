#pragma once
#include <atomic>
#include <memory>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThreadPool>

namespace velmix::render {

// Makes thumbnails of many pictures on a small pool of worker threads (two by default: one per
// core of the machines this runs on). The signals are emitted from the worker threads, so
// receivers living in another thread (the GUI) get them queued, in no fixed order. Dropping the
// Thumbnailer cancels what has not started and waits for the pictures in progress.
class Thumbnailer : public QObject {
    Q_OBJECT
public:
    explicit Thumbnailer(int threads = 2, QObject* parent = nullptr);
    ~Thumbnailer() override;

    // Queues the files; `index` in the signals is the position in `files` plus the number of
    // files queued before.
    void add(const QStringList& files, QSize box = QSize(100, 100));
    // Work that has not started is dropped without a report; `finished` still comes.
    void cancel();
    // Blocks until every queued thumbnail has been reported (processes no events: use it from
    // a thread without an event loop, or after connecting with Qt::DirectConnection).
    void waitForDone();
    int pending() const { return pending_.load(); }

signals:
    void thumbnailReady(int index, const QString& path, const QImage& thumbnail);
    void thumbnailFailed(int index, const QString& path, const QString& error);
    // Emitted when the last queued picture has been reported.
    void finished();

private:
    void report(int index, const QString& path, const QImage& image, const QString& error);

    QThreadPool pool_;
    std::atomic<int> pending_{0};
    int queued_ = 0;
    std::shared_ptr<std::atomic<bool>> cancelled_;
};

} // namespace velmix::render
