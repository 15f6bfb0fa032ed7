// The menus and the tool bar: the entries in order, their enabling rules, and shortcuts that act
// only while their entry is enabled.
#include "document/projectdocument.h"
#include "document/recentfiles.h"
#include "editor/actiontable.h"
#include "editor/mainwindow.h"
#include "editor/slideselection.h"
#include "editorfixture.h"
#include "player/playerwindow.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "transitions/registry.h"
#include "transitions/transition.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

using namespace velmix;
using namespace velmix::test;

namespace {

QStringList entries(const QMenu* menu) {
    QStringList texts;
    for (const QAction* a : menu->actions())
        texts.append(a->isSeparator() ? "-"
                                      : a->text() + (a->shortcut().isEmpty()
                                                         ? ""
                                                         : " [" + a->shortcut().toString() + "]"));
    return texts;
}

PlayerWindow* openPlayer() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* run = qobject_cast<PlayerWindow*>(w); run && run->isVisible())
            return run;
    }
    return nullptr;
}

} // namespace

TEST_F(EditorTest, MenusHoldTheirEntriesInOrder) {
    start();
    QMenuBar* bar = editor->window().menuBar();
    QStringList titles;
    for (const QAction* a : bar->actions())
        titles.append(a->text().remove('&'));
    EXPECT_EQ(titles, (QStringList{"File", "Edit", "Project", "Help"}));
    EXPECT_EQ(entries(bar->findChild<QMenu*>("mnuFile")),
              (QStringList{"New Project...", "Open Project... [Ctrl+O]", "Reopen Project",
                           "Save Project [Ctrl+S]", "Save Project As...", "-", "Exit"}));
    EXPECT_EQ(entries(bar->findChild<QMenu*>("mnuEdit")),
              (QStringList{"Undo [Ctrl+Z]",
                           "Redo [Ctrl+Shift+Z]",
                           "-",
                           "Add Slide...",
                           "Add Slides From Directory...",
                           "Delete Slide(s) [Del]",
                           "Select All [Ctrl+A]",
                           "-",
                           "Project Properties... [F1]",
                           "Caption Properties... [F2]",
                           "Image Properties... [F3]",
                           "Background Properties... [F4]",
                           "-",
                           "Clear Transitions",
                           "Transitions...",
                           "Music...",
                           "-",
                           "Align...",
                           "-",
                           "Preferences..."}));
    EXPECT_EQ(
        entries(bar->findChild<QMenu*>("mnuProject")),
        (QStringList{"Run [F9]", "Create Standalone...", "Export Video...", "Export Web Show...",
                     "Create Auto Play CD...", "Create Disc Image..."}));
    EXPECT_EQ(entries(bar->findChild<QMenu*>("mnuHelp")),
              (QStringList{"Manual", "Nordwyn Homepage", "-", "Check For Update on Startup",
                           "Check For Update", "-", "About Velmix!"}));
    // The tool bar's hints, left to right; menu entries show the buttons' pictures.
    QStringList hints;
    for (const ButtonSpec& spec : toolBarTable()) {
        auto* button = editor->window().findChild<QToolButton*>(spec.name);
        hints.append(button->toolTip());
        EXPECT_EQ(button->icon().cacheKey(), action(spec.action)->icon().cacheKey());
    }
    EXPECT_EQ(hints, (QStringList{"New Project", "Open Project", "Save Project", "Undo", "Redo",
                                  "Add Slide(s)", "Delete Selected Slides", "Select All",
                                  "Preview Project"}));
}

TEST_F(EditorTest, EnablingRulesFollowTheEditorsState) {
    start();
    MainWindow& w = editor->window();
    const char* slideEntries[] = {"mnuEditSelectAll", "mnuProjectRun", "mnuProjectCompile",
                                  "actFirstSlide", "actNextSlide"};
    const char* currentEntries[] = {"mnuEditCaptionProps", "mnuEditImageProps",
                                    "mnuEditBackground"};
    for (const char* name : slideEntries)
        EXPECT_FALSE(enabled(name)) << name;
    for (const char* name : currentEntries)
        EXPECT_FALSE(enabled(name)) << name;
    for (const char* name : {"mnuEditDelete", "mnuProjectAutorun", "mnuEditClearTransitions",
                             "mnuEditAlign", "mnuFileReopen", "mnuFileSave"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(enabled("mnuEditProjectProps"));

    const FontSpec font;
    editor->document().addSlides({picture("a.jpg")}, font);
    for (const char* name : slideEntries)
        EXPECT_TRUE(enabled(name)) << name;
    EXPECT_TRUE(enabled("mnuFileSave"));
    EXPECT_FALSE(enabled("mnuEditDelete"));
    EXPECT_FALSE(enabled("mnuProjectAutorun")); // no recording equipment
    w.showSlide(0);
    for (const char* name : currentEntries)
        EXPECT_TRUE(enabled(name)) << name;
    EXPECT_TRUE(enabled("mnuEditDelete"));

    // Rules that ask other parts are applied when the menu opens. The window keeps its rules
    // until the fixture ends, so what they read lives as long.
    auto burner = std::make_shared<bool>(false), alignable = std::make_shared<bool>(false);
    w.setBurnerRule([burner] { return *burner; });
    w.setAlignRule([alignable] { return *alignable; });
    *burner = *alignable = true;
    emit w.menuBar()->findChild<QMenu*>("mnuProject")->aboutToShow();
    EXPECT_TRUE(enabled("mnuProjectAutorun"));
    EXPECT_TRUE(enabled("mnuEditAlign"));

    editor->document().setTransition(*createTransitionClass("TBlendTransition"));
    EXPECT_TRUE(enabled("mnuEditClearTransitions"));
}

TEST_F(EditorTest, ShortcutsActOnlyWhileTheirEntryIsEnabled) {
    start();
    MainWindow& w = editor->window();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    // No slide: F9 starts no preview; nothing changed: Ctrl+S asks for no file.
    QTest::keyClick(&w, Qt::Key_F9);
    EXPECT_EQ(openPlayer(), nullptr);
    ModalScript unexpected({cancelDialog()});
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    QTest::qWait(50);
    EXPECT_EQ(unexpected.pending(), 1);

    // A rule that no longer holds stops the command even if the entry still looks enabled.
    auto alignable = std::make_shared<bool>(true);
    auto aligned = std::make_shared<int>(0);
    w.setAlignRule([alignable] { return *alignable; });
    w.setHandler("mnuEditAlign", [aligned] { ++*aligned; });
    w.updateStatus();
    *alignable = false;
    action("mnuEditAlign")->trigger();
    EXPECT_EQ(*aligned, 0);

    // With a slide, F9 previews; closing the player brings the editor back, and a recent
    // project deleted meanwhile has left the list by then.
    editor->document().addSlides({picture("a.jpg")}, FontSpec{});
    const QString gone = project("gone.vlx", {});
    editor->recent().add(gone);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F9);
    PlayerWindow* player = openPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(w.isVisible());
    // The player plays a copy of the project, so no edit reaches it meanwhile.
    EXPECT_NE(player->store(), &editor->document().store());
    EXPECT_EQ(player->store()->saveToBytes(), editor->document().store().saveToBytes());
    QFile::remove(gone);
    player->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.isVisible(); }, 5000));
    EXPECT_TRUE(editor->recent().isEmpty());
}

TEST_F(EditorTest, EveryEntryOfTheActionTableHasAHandler) {
    start();
    for (const ActionSpec& spec : actionTable()) {
        // "Reopen Project" opens the recent-projects submenu, whose entries have their handler.
        if (QLatin1String(spec.name) == QLatin1String("mnuFileReopen"))
            continue;
        EXPECT_TRUE(editor->window().hasHandler(QLatin1String(spec.name))) << spec.name;
    }
}
