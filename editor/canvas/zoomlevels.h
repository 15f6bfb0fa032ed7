#pragma once
// The canvas's zoom arithmetic: the steps of Zoom In and Zoom Out, the factor that fits a show
// into the room the window gives it, and the text the status bar shows. Pure functions.
#include <QSize>
#include <QString>

namespace velmix::zoom {

inline constexpr double kMinimum = 0.05;
inline constexpr double kMaximum = 8.0;

// The largest factor at which `show` fits inside `room` (both sides), within the limits above;
// 1 when either size is empty.
double fitFactor(QSize show, QSize room);
// The next step above or below `factor` (a factor between two steps goes to the nearer one in
// that direction), kept within the limits.
double zoomedIn(double factor);
double zoomedOut(double factor);
// The show size drawn at `factor`, at least 1 x 1.
QSize scaled(QSize show, double factor);
// "75 %" (whole percents; below 10 % one decimal).
QString percentText(double factor);

} // namespace velmix::zoom
