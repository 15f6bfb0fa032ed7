/*
 * Drives a real Editor for tests: options() points its settings and data into the fixture's
 * temporary folder, start() builds and shows it, and the helpers read its actions, menus and title
 * or change its document. picture() and project() make the files it opens beforehand, and the
 * ModalScript steps at the end answer the dialogs its commands open.
 */
#include "editorfixture.h"

#include "document/projectdocument.h"
#include "editor/frame/mainwindow.h"
#include "store/projectstore.h"
#include "store/schema.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace velmix::test {

EditorOptions EditorFixture::options() {
    EditorOptions o;
    o.launchDirectory = dir.path();
    // A settingsFile set before start() wins; an empty one falls back to settings.ini in the
    // temporary folder.
    o.settingsFile = settingsFile.isEmpty() ? dir.filePath("settings.ini") : settingsFile;
    o.dataFolder = dir.filePath("xdg-data");
    o.refreshDesktopDatabases = false;
    return o;
}

Editor& EditorFixture::start(const QStringList& arguments) {
    EditorOptions o = options();
    o.arguments = arguments;
    // A second start() destroys the previous editor once the new one exists.
    editor = std::make_unique<Editor>(std::move(o));
    editor->show();
    return *editor;
}

EditorFixture::~EditorFixture() {
    if (editor)
        editor->document().setModified(false); // no prompt while the window goes
    editor.reset();
}

QByteArray EditorFixture::picture(const QString& name) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString file = dir.filePath(name);
    // The path comes back as UTF-8 bytes, the form that the slide lists in project() take.
    EXPECT_TRUE(image.save(file, "JPG"));
    return file.toUtf8();
}

QString EditorFixture::project(const QString& name, const QList<QByteArray>& slides,
                               const QList<QByteArray>& music, int width) {
    ProjectStore store;
    for (const QByteArray& slide : slides)
        schema::write(store, slide, schema::ShowCaption, true);
    schema::write(store, schema::kGlobal, schema::ImageList, slides);
    // For an empty list no Music entry is written at all.
    if (!music.isEmpty())
        schema::write(store, schema::kGlobal, schema::Music, music);
    schema::write(store, schema::kGlobal, schema::Width, width);
    store.setFileName(dir.filePath(name));
    store.saveToFile();
    return store.fileName();
}

QAction* EditorFixture::action(Command command) {
    return editor->window().action(command);
}

bool EditorFixture::enabled(Command command) {
    return action(command)->isEnabled();
}

QString EditorFixture::menuOf(Command command) {
    // Only the menu bar's top-level menus are searched, so an entry that sits in a submenu gives
    // an empty result.
    for (QAction* menu : editor->window().menuBar()->actions()) {
        if (menu->menu() && menu->menu()->actions().contains(action(command)))
            return menu->text();
    }
    return QString();
}

QString EditorFixture::caption() {
    return editor->window().windowTitle();
}

void EditorFixture::modify() {
    ProjectOptions options = readProjectOptions(editor->document().store());
    options.title = "changed";
    editor->document().setProjectOptions(options);
}

ModalScript::Step chooseFile(const QString& path) {
    return [path](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr)
            << "expected a file dialog, got " << w->metaObject()->className();
        // The path is split into folder and name because typeAndAccept types only the name into
        // the field.
        typeAndAccept(dialog, QFileInfo(path).absolutePath(), QFileInfo(path).fileName());
        // The project save dialog lives for the whole run: it may be answered again later.
        dialog->setProperty("scriptHandled", false);
    };
}

ModalScript::Step cancelDialog() {
    return [](QWidget* w) {
        // Queued, so the dialog is rejected after the step has returned to the script's poll;
        // resetting the property afterwards lets a dialog that stays alive be answered by a later
        // step.
        QMetaObject::invokeMethod(
            w,
            [w] {
                QMetaObject::invokeMethod(w, "reject");
                w->setProperty("scriptHandled", false);
            },
            Qt::QueuedConnection);
    };
}

ModalScript::Step clickButton(const char* name, QString* caption) {
    return [name, caption](QWidget* w) {
        // The title is read before the click, which can close the window.
        if (caption)
            *caption = w->windowTitle();
        click(w, name);
    };
}

ModalScript::Step noteText(QString* text, QMessageBox::StandardButton button) {
    return answerBox(button, text);
}

UrlCatcher::UrlCatcher(const QStringList& schemes) : schemes_(schemes) {
    // QDesktopServices::openUrl then calls the open() slot for these schemes instead of a desktop
    // handler.
    for (const QString& scheme : schemes_)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

UrlCatcher::~UrlCatcher() {
    for (const QString& scheme : schemes_)
        QDesktopServices::unsetUrlHandler(scheme);
}

} // namespace velmix::test
