#pragma once
// The program's own message boxes: modal, titled with the application's title "Velmix!".
#include <QMessageBox>
#include <QString>

namespace velmix {

inline constexpr char kApplicationTitle[] = "Velmix!";

// A plain message with "OK".
void showMessage(QWidget* parent, const QString& text);
// An error with "OK".
void showError(QWidget* parent, const QString& text);

} // namespace velmix
