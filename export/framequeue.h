#pragma once
// The hand-over between the thread that draws frames and the one that encodes them. It holds a
// few frames at most, so the drawing never runs far ahead of the encoder and memory stays flat.
#include "export/frameconverter.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace velmix::video {

struct QueuedFrame {
    FramePtr frame;
    qint64 repeat = 1; // a still picture is handed over once and shown this many times
    // The first frame of a slide's still picture: made a key frame, so the picture that stays
    // is coded whole at a key frame's quality and its repeats cost next to nothing.
    bool keyFrame = false;
};

class FrameQueue {
public:
    explicit FrameQueue(size_t capacity) : capacity_(capacity) {}

    // Waits while the queue is full; false when it was closed (the frame is dropped).
    bool push(QueuedFrame item) {
        std::unique_lock lock(mutex_);
        spaceFree_.wait(lock, [&] { return closed_ || items_.size() < capacity_; });
        if (closed_)
            return false;
        items_.push_back(std::move(item));
        frameReady_.notify_one();
        return true;
    }

    // Waits for the next frame; nothing once the queue is finished and empty, or closed.
    std::optional<QueuedFrame> pop() {
        std::unique_lock lock(mutex_);
        frameReady_.wait(lock, [&] { return closed_ || finished_ || !items_.empty(); });
        if (closed_ || items_.empty())
            return std::nullopt;
        QueuedFrame item = std::move(items_.front());
        items_.pop_front();
        spaceFree_.notify_one();
        return item;
    }

    // No more frames will come; those queued are still taken.
    void finish() {
        std::lock_guard lock(mutex_);
        finished_ = true;
        frameReady_.notify_all();
    }

    // Stops both sides at once; queued frames are dropped.
    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        items_.clear();
        frameReady_.notify_all();
        spaceFree_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable frameReady_, spaceFree_;
    std::deque<QueuedFrame> items_;
    size_t capacity_;
    bool finished_ = false;
    bool closed_ = false;
};

} // namespace velmix::video
