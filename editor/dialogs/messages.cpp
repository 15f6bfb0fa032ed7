#include "editor/dialogs/messages.h"

namespace velmix {

namespace {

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

} // namespace velmix
