/*
 * A line edit that drops typed characters other than ASCII digits and control characters, plus
 * helpers that lay a field under its caption and convert a set of fields all or nothing.
 */
#include "editor/widgets/numberedit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>

namespace velmix {

NumberEdit::NumberEdit(const QString& fieldName, QWidget* parent)
    : QLineEdit(parent), fieldName_(fieldName) {
}

void NumberEdit::setNumber(int value) {
    setText(QString::number(value));
}

bool acceptsTypedText(const QString& text) {
    if (text.isEmpty())
        return true;
    for (QChar c : text) {
        const bool control = c.category() == QChar::Other_Control;
        // Only ASCII digits count, since isDigit also accepts the digits of other scripts;
        // backspace is a control character and so passes.
        if (!(c.isDigit() && c.unicode() < 128) && !control)
            return false;
    }
    return true;
}

void NumberEdit::keyPressEvent(QKeyEvent* event) {
    if (!acceptsTypedText(event->text())) {
        event->accept(); // dropped, and not handed on to the dialog either
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void addLabelledField(QGridLayout* grid, int row, int column, NumberEdit* field, int columns) {
    // With a buddy, "&&" shows one ampersand.
    QString caption = field->fieldName();
    caption.replace(QLatin1Char('&'), QLatin1String("&&"));
    auto* label = new QLabel(caption, field->parentWidget());
    label->setBuddy(field);
    grid->addWidget(label, row, column, 1, columns);
    grid->addWidget(field, row + 1, column, 1, columns);
}

std::optional<QList<int>> readNumbers(QWidget* dialog, std::initializer_list<NumberEdit*> fields) {
    QList<int> values;
    for (NumberEdit* field : fields) {
        const QString text = field->text().trimmed();
        bool ok = false;
        // Fails on any other character and on values outside the int range; the trim lets " 12 "
        // convert to 12, and a leading minus converts too.
        const int value = text.toInt(&ok, 10);
        if (ok) {
            values.append(value);
            continue;
        }
        // Example: with fields "5", "" and "7" the second is reported as empty and gets the focus
        // with its text selected, and the third is never read.
        const QString name = field->fieldName();
        const QString message =
            text.isEmpty() ? QStringLiteral("\"%1\" is empty. Enter a whole number.").arg(name)
                           : QStringLiteral("\"%1\" is not a whole number.").arg(name);
        QMessageBox::warning(dialog, dialog->windowTitle(), message);
        field->setFocus();
        field->selectAll();
        return std::nullopt;
    }
    return values;
}

} // namespace velmix
