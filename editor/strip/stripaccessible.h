#pragma once
// The strip as a screen reader sees it: a list whose items are the slides, each named
// "3 · beach.jpg" with its position, selectable (a selection through the accessibility bus acts
// as a click on the entry).
class QAccessibleInterface;
class QObject;
class QString;

namespace velmix {

// Installs the factory that gives every SlideStrip its list interface (once per program).
void installStripAccessibility();
// The name an entry reads with: its number and the file name without folders.
QString stripEntryName(int index, const QString& path);

} // namespace velmix
