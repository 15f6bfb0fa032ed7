/*
 * Runs a program to its end with posix_spawn and measures it. Standard error goes to /dev/null,
 * and standard output goes either there or to a temporary file that is read back and deleted. Wall
 * time comes from a timer around the spawn and wait, and CPU time and peak memory come from
 * wait4's rusage. statusMb reads one field of a process's /proc status and converts it from kB to
 * MB.
 */
#include "benchprocess.h"

#include <cstring>
#include <fcntl.h>
#include <QElapsedTimer>
#include <QFile>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace velmix::bench {

ProcessRun runProcess(const QStringList& command, bool keepOutput) {
    // argv only points into these byte arrays, so they must outlive the spawn; the list ends with
    // a null pointer.
    std::vector<QByteArray> bytes;
    for (const QString& part : command)
        bytes.push_back(part.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);

    char outName[] = "/tmp/velmix-bench-out-XXXXXX";
    // mkstemp replaces XXXXXX in outName itself, so afterwards outName holds the real path used to
    // read and unlink the file.
    const int out = keepOutput ? mkstemp(outName) : -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out >= 0)
        posix_spawn_file_actions_adddup2(&actions, out, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    // posix_spawn, not posix_spawnp, so argv[0] must be a path; PATH is not searched.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        qFatal("cannot start %s", argv[0]);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);

    ProcessRun result;
    result.seconds = timer.nsecsElapsed() / 1e9;
    // Microseconds are added before dividing so a carry is kept: 1 s 600000 µs user plus 0 s
    // 500000 µs system gives 2.1 s.
    result.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    result.peakKb = usage.ru_maxrss;
    if (out >= 0) {
        QFile printed(QString::fromLocal8Bit(outName));
        if (printed.open(QIODevice::ReadOnly))
            result.out = printed.readAll();
        ::close(out);
        ::unlink(outName);
    }
    // The exit status is checked only after the output file has been read and removed.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        qFatal("%s failed", argv[0]);
    return result;
}

double statusMb(qint64 pid, const char* field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(strlen(field))).trimmed().split(' ').value(0).toDouble() /
                   1024;
    return 0;
}

} // namespace velmix::bench
