#pragma once
#include <QString>

namespace velmix::update {

// Starts a verified installer as a program of its own, with `parameters` split as a shell would
// split them, from its own folder. The installer outlives this program. False, with the
// reason, when it cannot be started.
bool launchInstaller(const QString& path, const QString& parameters, QString* why = nullptr);

} // namespace velmix::update
