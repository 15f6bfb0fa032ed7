#pragma once
// Whole-number fields of the slide dialogs: the keyboard types digits and backspace only, and a
// confirmation converts every field before anything is applied.
#include <initializer_list>
#include <optional>
#include <QLineEdit>
#include <QList>

class QGridLayout;

namespace velmix {

class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    // `fieldName` is the caption shown beside the field; messages about it name it so.
    NumberEdit(const QString& fieldName, QWidget* parent);

    QString fieldName() const { return fieldName_; }
    // A negative number set here (filled in from the canvas) stays and converts.
    void setNumber(int value);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString fieldName_;
};

// Whether a typed character may enter a number field: the digits 0 to 9 and backspace; keys
// that type nothing (arrows, shortcuts) are not characters and pass.
bool acceptsTypedText(const QString& text);

// Puts the field in the grid at (row, column) under its caption, which names it (the caption is
// at row, the field at row + 1), both `columns` wide.
void addLabelledField(QGridLayout* grid, int row, int column, NumberEdit* field, int columns = 1);

// Converts the fields in order. The first that is empty or not a whole number is reported in a
// message box naming it, gets the focus, and nothing is returned.
std::optional<QList<int>> readNumbers(QWidget* dialog, std::initializer_list<NumberEdit*> fields);

} // namespace velmix
