#pragma once
#include <QImage>
#include <QSignalSpy>
#include <QString>
#include <QTemporaryDir>

namespace velmix::test {

// Folder of the checked-in sample project and fixtures.
QString dataDir();
// The sample show's project file, made by the build with full paths to data/sample.
QString sampleProject();
// Folder holding the built programs (velmix-cli, standalone, ...).
QString binDir();

// Waits until the spy has seen at least `count` signals, or the timeout passes.
bool waitForSignal(QSignalSpy& spy, int timeoutMs = 5000, int count = 1);

// Largest difference of any colour channel between two images of equal size; -1 if sizes differ.
int maxChannelDifference(const QImage& a, const QImage& b);

} // namespace velmix::test
