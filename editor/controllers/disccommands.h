#pragma once
// "Create Auto Play CD..." (the project's AutoPlay disc written to the recordable drive) and
// "Create Disc Image..." (the same disc written to an ISO file chosen in a save dialog). Both
// show a progress dialog with Cancel while xorriso writes; a failure shows "CD Creation failed"
// with xorriso's reason.
#include <QObject>
#include <QPointer>
#include <QString>

class QProgressDialog;

namespace velmix {

class AutoPlayDisc;
class DiscBurner;
class MainWindow;
class ProjectDocument;
class ProjectFileDialogs;

class DiscCommands : public QObject {
    Q_OBJECT
public:
    DiscCommands(MainWindow& window, ProjectDocument& document, ProjectFileDialogs& dialogs);

    DiscBurner& burner() { return *burner_; }
    AutoPlayDisc& disc() { return *disc_; }

    void createAutoPlayDisc();
    void createDiscImage();
    // Writes the disc to the file; the dialog's choice goes here.
    void writeDiscImage(const QString& target);

private:
    void write();
    void finished(int result, const QString& error);

    MainWindow& window_;
    ProjectDocument& document_;
    ProjectFileDialogs& dialogs_;
    DiscBurner* burner_;
    AutoPlayDisc* disc_;
    QPointer<QProgressDialog> progress_;
};

} // namespace velmix
