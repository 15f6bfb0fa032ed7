/*
 * Gives a long command-line job a progress line on stderr and a way to be cancelled by SIGINT,
 * SIGTERM or SIGHUP. start() records the job in a process-wide atomic and installs `interrupt` for
 * those signals, keeping the earlier handlers. The destructor clears the job first and then puts
 * those handlers back. The handler only loads the pointer and calls the job's cancel through the
 * stored function pointer.
 */
#include "commandlinejob.h"

#include "export/timeleft.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <QString>
#include <unistd.h>

namespace velmix::cli {
namespace {

constexpr int kHandled[] = {SIGINT, SIGTERM, SIGHUP};
void (*previous[std::size(kHandled)])(int);
// One slot for the whole process: a second CommandLineJob would replace the first as the one
// cancelled.
std::atomic<CommandLineJob*> running{nullptr};

} // namespace

void CommandLineJob::start() {
    // Decides whether progress lines and the closing newline are written at all.
    terminal_ = isatty(STDERR_FILENO);
    clock_.start();
    running = this;
    for (size_t i = 0; i < std::size(kHandled); ++i)
        previous[i] = std::signal(kHandled[i], interrupt);
}

CommandLineJob::~CommandLineJob() {
    // Cleared before the old handlers return, so a signal in between finds no job and does
    // nothing.
    running = nullptr;
    for (size_t i = 0; i < std::size(kHandled); ++i)
        std::signal(kHandled[i], previous[i]);
    if (terminal_)
        std::fputs("\n", stderr);
}

void CommandLineJob::interrupt(int) {
    if (CommandLineJob* job = running.load())
        job->cancel_(job->target_);
}

void CommandLineJob::progress(qint64 done, qint64 total) const {
    if (!terminal_)
        return;
    const QString line =
        QStringLiteral("\r%1% exported, %2   ")
            .arg(QString::number(total > 0 ? done * 100 / total : 100),
                 video::timeLeftText(video::msLeft(clock_.elapsed(), done, total)));
    std::fputs(line.toLocal8Bit().constData(), stderr);
}

} // namespace velmix::cli
