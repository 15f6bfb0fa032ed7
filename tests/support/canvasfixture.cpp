/*
 * Gives canvas tests the running editor: SetUp starts it, then attach collects the window, its
 * scroll view, the strip, canvas, designer and their command objects into the fixture's pointers,
 * so attach must run after start. Pictures are made as files in the test folder, added through the
 * slide list and waited for until the strip has no thumbnails pending. ThreeSlidesFixture builds
 * on this with three slides and runs menu entries against a scripted dialog, while sendMouse and
 * dragMouse feed widgets synthetic mouse events.
 */
#include "canvasfixture.h"

#include "editor/canvas/canvaszoom.h"
#include "editor/frame/slideselection.h"
#include "store/schema.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

namespace velmix::test {

void CanvasFixture::SetUp() {
    start();
    attach();
}

void CanvasFixture::attach() {
    window = &editor->window();
    window->showNormal();
    window->resize(1100, 900);
    // ASSERT in a void function only returns from attach, so a window that never shows leaves the
    // later pointers null.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    SlideCommands& commands = editor->slideCommands();
    view = window->scrollBox();
    strip = commands.strip();
    canvas = commands.canvas();
    designer = commands.designer();
    canvasCommands = &commands.canvasCommands();
    slides = &commands.slides();
    // At 100 % the canvas is the show size pixel for pixel; the zoom tests set their own.
    window->canvasZoom().setFactor(1.0);
}

QString CanvasFixture::makePicture(const QString& name, QSize size, const QColor& color) {
    // QImage::save picks the format from the file's suffix; the path is returned even when saving
    // failed, after the failure is recorded.
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
}

QStringList CanvasFixture::makePictures(const QStringList& names) {
    QStringList paths;
    for (const QString& name : names)
        paths << makePicture(name);
    return paths;
}

bool CanvasFixture::waitForThumbnails() {
    // Polls for up to ten seconds; false means thumbnails were still pending when time ran out.
    return QTest::qWaitFor([this] { return strip->pendingThumbnails() == 0; }, 10000);
}

void CanvasFixture::addAndWait(const QStringList& paths) {
    slides->addFiles(paths);
    EXPECT_TRUE(waitForThumbnails());
}

QStringList CanvasFixture::stripNames() const {
    QStringList names;
    for (const QString& path : strip->fileNames())
        names << QFileInfo(path).fileName();
    return names;
}

QStringList CanvasFixture::imageList() {
    QStringList names;
    // Reads the stored list rather than the strip, so it shows what was written to the project;
    // each stored path is read as UTF-8.
    for (const QByteArray& path : schema::read(store(), schema::kGlobal, schema::ImageList))
        names << QFileInfo(QString::fromUtf8(path)).fileName();
    return names;
}

void ThreeSlidesFixture::showMiddleSlide() {
    paths = makePictures({"A.png", "B.png", "C.png"});
    addAndWait(paths);
    slides->showEntry(1);
    // Indices 2 and 0 are C and A.
    window->selection().setSelection({2, 0}, 1);
    // The canvas must show B's path as its section before the test goes on.
    ASSERT_EQ(canvasCommands->currentSlide(), section(1));
}

void ThreeSlidesFixture::runEntry(Command entry, const std::function<void(QWidget*)>& answer) {
    // The script answers one dialog with the given callback; pending 0 afterwards means the entry
    // opened that dialog and it was answered.
    ModalScript script({answer});
    window->trigger(entry);
    EXPECT_EQ(script.pending(), 0) << actionSpec(entry).name << ": no dialog";
}

void sendMouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    // The global position is mapped from the widget position, so handlers reading either one see
    // the same point.
    QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, buttons,
                      modifiers);
    QApplication::sendEvent(target, &event);
}

void dragMouse(QWidget* target, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers) {
    sendMouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
    constexpr int kSteps = 5;
    for (int i = 1; i <= kSteps; ++i)
        sendMouse(target, QEvent::MouseMove, from + (to - from) * i / kSteps, Qt::NoButton,
                  Qt::LeftButton, modifiers);
    sendMouse(target, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
}

} // namespace velmix::test
