#pragma once
// Every command of the main window in one table: its menu entry or button, text, shortcut,
// picture and enabling rule. The window builds its menus, tool bar and navigation bar from it.
#include "editor/frame/editorstate.h"

#include <optional>
#include <span>

namespace velmix {

// The editor's commands, in the order of the action table.
enum class Command {
    NewProject,
    OpenProject,
    ReopenProject,
    SaveProject,
    SaveProjectAs,
    Exit,
    Undo,
    Redo,
    AddSlide,
    AddSlidesFromDirectory,
    DeleteSlides,
    SelectAll,
    ProjectProperties,
    CaptionProperties,
    ImageProperties,
    BackgroundProperties,
    SlideTiming,
    Motion,
    FitToMusic,
    ClearTransitions,
    Transitions,
    Music,
    Align,
    Preferences,
    ZoomFit,
    ZoomActualSize,
    ZoomIn,
    ZoomOut,
    Run,
    CreateStandalone,
    ExportVideo,
    ExportWebShow,
    CreateAutoPlayCd,
    CreateDiscImage,
    Manual,
    HomePage,
    CheckForUpdateOnStartup,
    CheckForUpdate,
    About,
    FirstSlide,
    PreviousSlide,
    NextSlide,
    LastSlide,
};
inline constexpr int kCommandCount = int(Command::LastSlide) + 1;

struct ActionSpec {
    Command command;
    const char* name;     // the QAction's objectName: the menu entry's control name
    const char* text;     // the menu entry's caption
    const char* shortcut; // QKeySequence text; empty for none
    const char* icon;     // desktop icon-theme name; empty for none
    const char* fallback; // the program's own picture (":/velmix/icons/NAME.svg") when the theme
                          // has none
    const char* hint;     // tool tip (a tool-bar button's hint); empty: the text
    Rule rule;
    bool checkable = false;
};

// A menu entry: a command, or a separator (no command). "Reopen Project" carries the
// recent-projects submenu.
using MenuEntry = std::optional<Command>;
inline constexpr MenuEntry kSeparator = std::nullopt;

// A menu: its control name, its title and its entries.
struct MenuSpec {
    const char* name;
    const char* title;
    std::span<const MenuEntry> entries;
};

// A tool-bar or navigation-bar button and the action it shows.
struct ButtonSpec {
    const char* name; // the button's objectName
    Command command;  // the action it triggers (its hint is the action's tool tip)
};

// Entry i is the action of Command(i).
std::span<const ActionSpec> actionTable();
const ActionSpec& actionSpec(Command command);
std::span<const MenuSpec> menuTable();
std::span<const ButtonSpec> toolBarTable();
std::span<const ButtonSpec> navigationTable();

} // namespace velmix
