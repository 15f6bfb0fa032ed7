#pragma once
// "About": the program's icon, name and version, and the maker's web address as a link.
#include <QDialog>
#include <QUrl>

namespace velmix {

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(const QUrl& homePage, QWidget* parent = nullptr);
};

} // namespace velmix
