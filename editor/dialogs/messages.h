#pragma once
// The program's own message boxes: modal, titled with the application's title "Velmix!".
#include <exception>
#include <QMessageBox>
#include <QString>

namespace velmix {

inline constexpr char kApplicationTitle[] = "Velmix!";

// A plain message with "OK".
void showMessage(QWidget* parent, const QString& text);
// An error with "OK".
void showError(QWidget* parent, const QString& text);

// What opening the project `path` failed with, as the user reads it: a file that is no project
// is named ("FILE is not a Velmix! project (REASON)"), other failures keep their own text.
QString openProjectError(const QString& path, const std::exception& error);

} // namespace velmix
