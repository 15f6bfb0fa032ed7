// The menus and the tool bar: the entries in order, their enabling rules, and shortcuts that act
// only while their entry is enabled.
#include "document/projectdocument.h"
#include "document/recentfiles.h"
#include "editor/frame/actiontable.h"
#include "editor/frame/mainwindow.h"
#include "editor/frame/slideselection.h"
#include "editorfixture.h"
#include "player/playerwindow.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "testutils.h"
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

// Lists a menu as text. A separator becomes "-", and any other entry becomes its text followed by
// its shortcut in brackets when it has one, as in "Undo [Ctrl+Z]".
QStringList entries(const QMenu* menu) {
    QStringList texts;
    for (const QAction* a : menu->actions())
        texts.append(a->isSeparator() ? "-"
                                      : a->text() + (a->shortcut().isEmpty()
                                                         ? ""
                                                         : " [" + a->shortcut().toString() + "]"));
    return texts;
}

// Returns the visible player window among the top-level widgets, or null when no preview is
// showing.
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
    EXPECT_EQ(titles, (QStringList{"File", "Edit", "View", "Project", "Help"}));
    EXPECT_EQ(
        entries(bar->findChild<QMenu*>("mnuView")),
        (QStringList{"Fit [Ctrl+0]", "100 % [Ctrl+1]", "Zoom In [Ctrl++]", "Zoom Out [Ctrl+-]"}));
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
                           "Slide Timing...",
                           "Motion...",
                           "Fit to Music...",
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
    // Buttons are found by the names in the tool bar table, in table order. An equal cacheKey
    // shows that the button and the menu entry share one icon.
    for (const ButtonSpec& spec : toolBarTable()) {
        auto* button = editor->window().findChild<QToolButton*>(spec.name);
        hints.append(button->toolTip());
        EXPECT_EQ(button->icon().cacheKey(), action(spec.command)->icon().cacheKey());
    }
    EXPECT_EQ(hints, (QStringList{"New Project", "Open Project", "Save Project", "Undo", "Redo",
                                  "Add Slide(s)", "Delete Selected Slides", "Select All",
                                  "Preview Project"}));
}

TEST_F(EditorTest, EnablingRulesFollowTheEditorsState) {
    start();
    MainWindow& w = editor->window();
    // Entries that need at least one slide in the project.
    const Command slideEntries[] = {Command::SelectAll,        Command::Run,
                                    Command::CreateStandalone, Command::FirstSlide,
                                    Command::NextSlide,        Command::FitToMusic};
    // Entries that need a slide shown on the canvas.
    const Command currentEntries[] = {Command::CaptionProperties, Command::ImageProperties,
                                      Command::BackgroundProperties, Command::SlideTiming,
                                      Command::Motion};
    for (Command command : slideEntries)
        EXPECT_FALSE(enabled(command)) << actionSpec(command).name;
    for (Command command : currentEntries)
        EXPECT_FALSE(enabled(command)) << actionSpec(command).name;
    for (Command command :
         {Command::DeleteSlides, Command::CreateAutoPlayCd, Command::ClearTransitions,
          Command::Align, Command::ReopenProject, Command::SaveProject})
        EXPECT_FALSE(enabled(command)) << actionSpec(command).name;
    // Project Properties stays available in an empty project.
    EXPECT_TRUE(enabled(Command::ProjectProperties));

    const FontSpec font;
    // One slide enables the slide entries and Save, but the current-slide entries and Delete wait
    // until a slide is shown.
    editor->document().addSlides({picture("a.jpg")}, font);
    for (Command command : slideEntries)
        EXPECT_TRUE(enabled(command)) << actionSpec(command).name;
    EXPECT_TRUE(enabled(Command::SaveProject));
    EXPECT_FALSE(enabled(Command::DeleteSlides));
    EXPECT_FALSE(enabled(Command::CreateAutoPlayCd)); // no recording equipment
    w.showSlide(0);
    for (Command command : currentEntries)
        EXPECT_TRUE(enabled(command)) << actionSpec(command).name;
    EXPECT_TRUE(enabled(Command::DeleteSlides));

    // Rules that ask other parts are applied when the menu opens. The window keeps its rules
    // until the fixture ends, so what they read lives as long.
    auto burner = std::make_shared<bool>(false), alignable = std::make_shared<bool>(false);
    // The rules read shared flags captured by value, so the flags live as long as the window holds
    // the rules. Emitting the Project menu's aboutToShow applies both rules, and Align changes
    // with it even though it sits in the Edit menu.
    w.setBurnerRule([burner] { return *burner; });
    w.setAlignRule([alignable] { return *alignable; });
    *burner = *alignable = true;
    emit w.menuBar()->findChild<QMenu*>("mnuProject")->aboutToShow();
    EXPECT_TRUE(enabled(Command::CreateAutoPlayCd));
    EXPECT_TRUE(enabled(Command::Align));

    // Setting a transition enables Clear Transitions at once, with no menu opened.
    editor->document().setTransition(*createTransitionClass("TBlendTransition"));
    EXPECT_TRUE(enabled(Command::ClearTransitions));
}

TEST_F(EditorTest, ShortcutsActOnlyWhileTheirEntryIsEnabled) {
    start();
    MainWindow& w = editor->window();
    w.activateWindow();
    // Key clicks reach the shortcuts only while the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    // No slide: F9 starts no preview; nothing changed: Ctrl+S asks for no file.
    QTest::keyClick(&w, Qt::Key_F9);
    EXPECT_EQ(openPlayer(), nullptr);
    // If a save dialog opened, this script would cancel it and have nothing left pending. A
    // pending count that is still 1 shows that none opened.
    ModalScript unexpected({cancelDialog()});
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(flushEvents());
    EXPECT_EQ(unexpected.pending(), 1);

    // A rule that no longer holds stops the command even if the entry still looks enabled.
    auto alignable = std::make_shared<bool>(true);
    auto aligned = std::make_shared<int>(0);
    w.setAlignRule([alignable] { return *alignable; });
    w.setHandler(Command::Align, [aligned] { ++*aligned; });
    // updateStatus applies the rule while it holds, which leaves Align enabled. The rule is then
    // made false without a refresh, and triggering the entry still runs no handler, so the rule is
    // checked again when the command fires.
    w.updateStatus();
    *alignable = false;
    action(Command::Align)->trigger();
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
    // The editor's window is hidden while the player shows.
    EXPECT_FALSE(w.isVisible());
    // The player plays a copy of the project, so no edit reaches it meanwhile.
    EXPECT_NE(player->store(), &editor->document().store());
    EXPECT_EQ(player->store()->saveToBytes(), editor->document().store().saveToBytes());
    QFile::remove(gone);
    player->close();
    // Waits up to 5000 ms for the editor's window to show again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.isVisible(); }, 5000));
    EXPECT_TRUE(editor->recent().isEmpty());
}

// The window must hold a handler for every command in the action table, so that no entry does
// nothing when chosen.
TEST_F(EditorTest, EveryEntryOfTheActionTableHasAHandler) {
    start();
    for (const ActionSpec& spec : actionTable()) {
        // "Reopen Project" opens the recent-projects submenu, whose entries have their handler.
        if (spec.command == Command::ReopenProject)
            continue;
        EXPECT_TRUE(editor->window().hasHandler(spec.command)) << spec.name;
    }
}
