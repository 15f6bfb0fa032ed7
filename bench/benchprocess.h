#pragma once
// Running a program to its end from a benchmark, with the figures the benchmarks print.
#include <QByteArray>
#include <QStringList>

namespace velmix::bench {

struct ProcessRun {
    double seconds = 0;    // wall time
    double cpuSeconds = 0; // user and system time of the program
    long peakKb = 0;       // its peak resident memory
    QByteArray out;        // what it printed, when kept
};

// Runs `command` (a program path and its arguments). Its error output is dropped, its standard
// output too unless `keepOutput`. Ends the benchmark when the program cannot start or fails.
ProcessRun runProcess(const QStringList& command, bool keepOutput = false);

// A memory field of a running program's /proc status ("RssAnon:", "VmHWM:") in MB; 0 when the
// program or the field is gone.
double statusMb(qint64 pid, const char* field);

} // namespace velmix::bench
