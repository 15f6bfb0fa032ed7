#pragma once
// The time an export still needs, told the way a progress display shows it.
#include <QString>

namespace velmix::video {

// Milliseconds still needed when `done` of `total` took `elapsedMs`; -1 until there is enough
// to go by (a second of work and a frame done).
qint64 msLeft(qint64 elapsedMs, qint64 done, qint64 total);

// "about 1 min 20 s left", "about 5 s left", "less than a second left"; "estimating time left"
// while msLeft is -1.
QString timeLeftText(qint64 msLeft);

} // namespace velmix::video
