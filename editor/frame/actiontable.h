#pragma once
// Every command of the main window in one table: its menu entry or button, text, shortcut,
// picture and enabling rule. The window builds its menus, tool bar and navigation bar from it.
#include "editor/frame/editorstate.h"

#include <span>

namespace velmix {

struct ActionSpec {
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

// A menu: its title and its entries by name; an empty name is a separator, "@reopen" the
// recent-projects submenu.
struct MenuSpec {
    const char* name;
    const char* title;
    std::span<const char* const> entries;
};

// A tool-bar or navigation-bar button and the action it shows.
struct ButtonSpec {
    const char* name;   // the button's objectName
    const char* action; // the action it triggers (its hint is the action's tool tip)
};

std::span<const ActionSpec> actionTable();
const ActionSpec* findActionSpec(const char* name);
std::span<const MenuSpec> menuTable();
std::span<const ButtonSpec> toolBarTable();
std::span<const ButtonSpec> navigationTable();

} // namespace velmix
