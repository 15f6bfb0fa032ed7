#pragma once
// A long job run from the command line (an export): its progress on a terminal, and Ctrl+C, a
// polite kill or a closed terminal cancel it cleanly, so it leaves nothing half written.
#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>

namespace velmix::cli {

class CommandLineJob {
public:
    // `job` needs a cancel() that may be called from a signal handler (it sets a flag).
    template <typename Job>
    explicit CommandLineJob(Job& job)
        : target_(&job), cancel_([](void* j) { static_cast<Job*>(j)->cancel(); }) {
        start();
    }
    ~CommandLineJob(); // the signals' earlier handlers back, the progress line ended
    CommandLineJob(const CommandLineJob&) = delete;
    CommandLineJob& operator=(const CommandLineJob&) = delete;

    // "42% exported, about 1 min left" on the terminal; nothing when stderr is not one.
    void progress(qint64 done, qint64 total) const;
    qint64 elapsedMs() const { return clock_.elapsed(); }

private:
    void start();
    static void interrupt(int);

    void* target_;
    void (*cancel_)(void*);
    bool terminal_ = false;
    QElapsedTimer clock_;
};

// Runs `job` into `output` under a CommandLineJob, which is over (the terminal's line ended) when
// this returns; false when the job was cancelled.
template <typename Job>
bool runFromCommandLine(Job& job, const QString& output, qint64& elapsedMs) {
    CommandLineJob cli(job);
    job.onProgress = [&cli](auto done, auto total) { cli.progress(done, total); };
    const bool written = job.run(output);
    job.onProgress = nullptr;
    elapsedMs = cli.elapsedMs();
    return written;
}

} // namespace velmix::cli
