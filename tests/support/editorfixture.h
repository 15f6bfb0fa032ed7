#pragma once
// A real editor in a temporary folder: its settings, file association and projects stay there.
// Modal windows are answered with test::ModalScript.
#include "editor/editor.h"
#include "editor/frame/actiontable.h"
#include "modalscript.h"

#include <gtest/gtest.h>
#include <memory>
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

class QAction;
class QFileDialog;

namespace velmix::test {

class EditorFixture {
public:
    EditorFixture() = default;
    // Starts the editor on `project` at once.
    explicit EditorFixture(const QString& project) { start({project}); }
    // Closes the editor without a save prompt.
    ~EditorFixture();
    EditorFixture(const EditorFixture&) = delete;
    EditorFixture& operator=(const EditorFixture&) = delete;

    // Builds and shows the editor with these command-line arguments.
    Editor& start(const QStringList& arguments = {});

    EditorOptions options();
    // A small JPEG picture in the temporary folder; returns its full path.
    QByteArray picture(const QString& name);
    // A project file with these slides (and music), saved in the temporary folder.
    QString project(const QString& name, const QList<QByteArray>& slides,
                    const QList<QByteArray>& music = {}, int width = 800);
    QString path(const QString& name) const { return dir.filePath(name); }

    QAction* action(Command command);
    bool enabled(Command command);
    // The title of the menu bar's menu that holds the command's entry; empty for none.
    QString menuOf(Command command);
    QString caption();
    // Something that the store's Modified flag follows.
    void modify();

    QTemporaryDir dir;
    // Where the editor keeps its settings; empty: a file in `dir`.
    QString settingsFile;
    std::unique_ptr<Editor> editor;
};

// The fixture as a test class.
class EditorTest : public ::testing::Test, public EditorFixture {};

// Steps for ModalScript.
ModalScript::Step chooseFile(const QString& path);
ModalScript::Step cancelDialog();
ModalScript::Step clickButton(const char* name, QString* caption = nullptr);
ModalScript::Step noteText(QString* text, QMessageBox::StandardButton button = QMessageBox::Ok);

// Keeps the addresses handed to the desktop for a scheme, instead of opening them.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    explicit UrlCatcher(const QStringList& schemes);
    ~UrlCatcher() override;
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }

private:
    QStringList schemes_;
};

} // namespace velmix::test
