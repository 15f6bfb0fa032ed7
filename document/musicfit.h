#pragma once
// "Fit to Music": whole-second display times that make a show last as long as its play list.
// Each slide keeps its share of the show: a slide that showed twice as long as another still
// does. A slide that waits for the user (0) goes on waiting and counts for nothing, since how
// long it stays is the viewer's choice; when every slide waits they share the length equally.
// Every timed slide shows at least one second, so a play list shorter than one second a slide
// gives a longer show.
#include <cstdint>
#include <QList>

namespace velmix {

// The new times for slides shown `seconds` long (each as the show plays it now; 0 or less:
// waits), so that together they last `length` seconds rounded to a whole second.
QList<int32_t> fitSecondsToLength(const QList<int32_t>& seconds, double length);

} // namespace velmix
