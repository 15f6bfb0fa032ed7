// Starting the editor: captions, the first state of the window, the command line, settings and
// the file association.
#include "document/projectdocument.h"
#include "document/recentfiles.h"
#include "editor/canvas/canvaszoom.h"
#include "editor/frame/editorsettings.h"
#include "editor/frame/mainwindow.h"
#include "editor/frame/slideselection.h"
#include "editorfixture.h"
#include "store/schema.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QToolButton>

using namespace velmix;
using namespace velmix::test;

TEST(ProjectArgument, FirstArgumentFromTheLaunchFolder) {
    struct Case {
        QStringList arguments;
        QString expected;
    };
    const Case cases[] = {
        {{}, ""},
        {{"show.vlx"}, "/home/u/shows/show.vlx"},
        {{"../a.vlx", "ignored.vlx"}, "/home/u/a.vlx"},
        {{"/abs/b.vlx"}, "/abs/b.vlx"},
        {{"deltemp"}, ""},
        {{"deltemp", "c.vlx"}, "/home/u/shows/c.vlx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(projectArgument(c.arguments, "/home/u/shows"), c.expected)
            << c.arguments.join(' ').toStdString();
}

TEST_F(EditorTest, StartsEmptyWithTheDesignedState) {
    Editor& e = start();
    MainWindow& w = e.window();
    EXPECT_EQ(caption(), "Nordwyn Velmix! V1.0");
    EXPECT_FALSE(enabled(Command::SaveProject));
    EXPECT_FALSE(w.findChild<QToolButton*>("btnSave")->isEnabled());
    // The show size, drawn to fit the window; the hint stands where the canvas will be.
    EXPECT_EQ(w.canvasZoom().showSize(), QSize(800, 600));
    EXPECT_TRUE(w.canvasZoom().isFit());
    EXPECT_FALSE(w.findChild<QScrollArea*>("ScrollBox1")->isVisible());
    EXPECT_TRUE(w.findChild<QWidget*>("lblEmptyHint")->isVisible());
    EXPECT_EQ(w.statusText(0), "Total Slides: 0");
    EXPECT_EQ(w.statusPanel(0)->width(), 100);
    EXPECT_EQ(w.statusPanel(1)->width(), 200);
    for (const char* name : {"ToolBar1", "mview", "pnlNavBar", "StatusBar1", "pnlSlide",
                             "JvMainMenu1", "btnNew", "btnOpen", "btnAddSLide", "btnDeleteImage",
                             "btnSelectAll", "btnRun", "btnFirst", "btnLast"})
        EXPECT_NE(w.findChild<QWidget*>(name), nullptr) << name;
    // Every button shows a picture.
    for (QToolButton* button : w.findChildren<QToolButton*>()) {
        if (button->defaultAction()) {
            EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
        }
    }
}

TEST_F(EditorTest, StartsWithTheProjectNamedOnTheCommandLine) {
    const QByteArray a = picture("a.jpg"), b = picture("b.jpg");
    project("Trip.vlx", {a, b});
    Editor& e = start({"Trip.vlx", "second-argument-ignored.vlx"}); // relative to the launch folder
    EXPECT_EQ(caption(), "Nordwyn Velmix! V1.0 - Trip.vlx");
    EXPECT_EQ(e.document().slides(), (QList<QByteArray>{a, b}));
    EXPECT_EQ(e.recent().entries().value(0), path("Trip.vlx"));
    EXPECT_EQ(e.window().selection().currentSlide(), a);
    EXPECT_EQ(e.window().statusText(0), "Total Slides: 2");
    EXPECT_EQ(e.window().statusText(1), "a.jpg");
    EXPECT_FALSE(e.document().isModified());
    EXPECT_FALSE(enabled(Command::SaveProject));
    EXPECT_TRUE(e.window().scrollBox()->isVisible());
}

TEST_F(EditorTest, FullScreenShowSizesThePanelToTheScreen) {
    project("full.vlx", {picture("a.jpg")}, {}, schema::kFullScreen);
    Editor& e = start({path("full.vlx")});
    const QScreen* screen = e.window().screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(e.window().canvasZoom().showSize(), screen->geometry().size());
}

TEST_F(EditorTest, AnOutsizedShowSizeIsBounded) {
    project("huge.vlx", {picture("a.jpg")}, {}, 2000000000);
    Editor& e = start({path("huge.vlx")});
    EXPECT_LE(e.window().canvasZoom().showSize().width(),
              2 * std::max(4096, e.window().screen()->geometry().width()));
    EXPECT_EQ(e.window().canvasZoom().showSize().height(), 600);
}

TEST_F(EditorTest, AProjectThatFailsToLoadIsReportedAndTheEditorStartsEmpty) {
    QFile bad(path("bad.vlx"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("no project here");
    bad.close();
    QString message;
    ModalScript script({noteText(&message)});
    Editor& e = start({"bad.vlx"});
    EXPECT_EQ(script.pending(), 0);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(caption(), "Nordwyn Velmix! V1.0");
    EXPECT_EQ(e.document().slideCount(), 0);
    EXPECT_TRUE(e.document().fileName().isEmpty());
    EXPECT_TRUE(e.recent().isEmpty());
}

TEST_F(EditorTest, SettingsAreKeptBetweenRuns) {
    const QString kept = project("kept.vlx", {});
    int checks = 0;
    {
        Editor& e = start();
        EXPECT_TRUE(e.settings().checkForUpdateOnStartup()); // true the first time
        EXPECT_TRUE(action(Command::CheckForUpdateOnStartup)->isChecked());
        e.recent().add(kept);
        e.recent().add(path("vanishes.vlx"));
        action(Command::CheckForUpdateOnStartup)->trigger(); // now off
        e.window().resize(640, 480);
        e.window().close();
    }
    EditorOptions o = options();
    editor = std::make_unique<Editor>(std::move(o));
    editor->setStartupUpdateCheck([&] { ++checks; });
    editor->show();
    EXPECT_FALSE(action(Command::CheckForUpdateOnStartup)->isChecked());
    EXPECT_EQ(checks, 0);
    // The vanished entry is dropped as the window shows.
    EXPECT_EQ(editor->recent().entries(), QStringList{kept});
    EXPECT_EQ(editor->window().size(), QSize(640, 480));
}

TEST_F(EditorTest, TheStartupUpdateCheckRunsOnTheFirstShowOnly) {
    EditorOptions o = options();
    editor = std::make_unique<Editor>(std::move(o));
    int checks = 0;
    editor->setStartupUpdateCheck([&] { ++checks; });
    editor->show();
    action(Command::NewProject)->trigger(); // New shows the window's state again
    editor->show();
    EXPECT_EQ(checks, 1);
}

TEST_F(EditorTest, RegistersTheProjectFileTypeInTheDataFolder) {
    start();
    QFile desktop(path("xdg-data/applications/velmix.desktop"));
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    const QByteArray entry = desktop.readAll();
    EXPECT_TRUE(entry.contains("MimeType=application/x-velmix;"));
    EXPECT_TRUE(
        entry.contains("Exec=\"" + QCoreApplication::applicationFilePath().toUtf8() + "\" %f"))
        << entry.toStdString();
    QFile mime(path("xdg-data/mime/packages/velmix.xml"));
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
    EXPECT_TRUE(mime.readAll().contains("<glob pattern=\"*.vlx\"/>"));
    EXPECT_TRUE(QFile::exists(path("xdg-data/icons/hicolor/scalable/apps/velmix.svg")));
}

TEST_F(EditorTest, AnUnwritableDataFolderDoesNotStopTheStart) {
    QFile blocker(path("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    EditorOptions o = options();
    o.dataFolder = path("not-a-folder");
    editor = std::make_unique<Editor>(std::move(o));
    editor->show();
    EXPECT_EQ(caption(), "Nordwyn Velmix! V1.0");
}
