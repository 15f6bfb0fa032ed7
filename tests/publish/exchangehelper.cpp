// A program that only runs the start-up step and logs what it did, so the tests can play the
// whole self-replacement exchange with real processes.
#include "publish/startupstep.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const velmix::StartupOutcome outcome = velmix::runStartupStep();
    QFile log(qEnvironmentVariable("VELMIX_EXCHANGE_LOG"));
    if (log.open(QIODevice::Append)) {
        const QStringList line{QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                               QCoreApplication::arguments().mid(1).join(' '),
                               outcome == velmix::StartupOutcome::Quit ? "quit" : "continue"};
        log.write(line.join('|').toUtf8() + '\n');
    }
    return 0;
}
