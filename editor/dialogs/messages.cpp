/*
 * Shows modal message boxes under the application title and turns a failed project open into text
 * for the user.
 */
#include "editor/dialogs/messages.h"

#include "store/errors.h"

#include <QDir>

namespace velmix {

namespace {

// exec() blocks until OK is pressed; the box lives on the stack and goes when this returns.
void show(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, QLatin1String(kApplicationTitle), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("messageBox"));
    box.exec();
}

} // namespace

void showMessage(QWidget* parent, const QString& text) {
    show(parent, QMessageBox::NoIcon, text);
}

void showError(QWidget* parent, const QString& text) {
    show(parent, QMessageBox::Critical, text);
}

QString openProjectError(const QString& path, const std::exception& error) {
    const QString reason = QString::fromUtf8(error.what());
    // Only a NotAProjectError, or a type derived from it, gets the path prefix; any other error
    // returns its what() text as is.
    if (!dynamic_cast<const NotAProjectError*>(&error))
        return reason;
    return QStringLiteral("%1 is not a Velmix! project (%2)")
        .arg(QDir::toNativeSeparators(path), reason);
}

} // namespace velmix
