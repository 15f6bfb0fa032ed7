#pragma once
// The busy cursor for the length of a scope; the previous cursor comes back however it ends.
#include <QCursor>
#include <QGuiApplication>

namespace velmix {

class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace velmix
