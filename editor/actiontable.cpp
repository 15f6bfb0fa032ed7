/*
 * Holds the editor's actions, menus, tool bar and navigation bar as constant tables of C strings,
 * with the rules that decide when each action is enabled. Each ActionSpec carries a name, menu
 * text, shortcut, theme icon name, resource icon path, button hint and a Rule. Menus and buttons
 * refer to actions only by name, so each name must match an entry in kActions exactly. ruleHolds
 * evaluates a Rule against an EditorState snapshot, and findActionSpec resolves a name by linear
 * search.
 */
#include "editor/actiontable.h"

#include <cstring>

namespace velmix {

// A pure function of rule and state: nothing is cached here, so enablement follows whatever
// EditorState the caller passes in.
bool ruleHolds(Rule rule, const EditorState& s) {
    switch (rule) {
    case Rule::Always:
        return true;
    case Rule::Modified:
        return s.modified;
    case Rule::HasRecent:
        return s.hasRecent;
    case Rule::HasSelection:
        // A count of zero or below counts as no selection.
        return s.selectedCount > 0;
    case Rule::HasSlides:
        return s.slideCount > 0;
    case Rule::HasCurrentSlide:
        return s.hasCurrentSlide;
    case Rule::CanClearTransitions:
        return s.hasProjectTransition;
    case Rule::CanUndo:
        return s.canUndo;
    case Rule::CanRedo:
        return s.canRedo;
    case Rule::CanAlign:
        return s.canAlign;
    case Rule::CanBurn:
        // Both the tool and at least one slide are needed: hasBurner with slideCount 0 stays
        // disabled.
        return s.hasBurner && s.slideCount > 0;
    case Rule::CanWriteDiscImage:
        return s.hasDiscTool && s.slideCount > 0;
    }
    // Reached only for a value outside the listed cases, which leaves the action disabled.
    return false;
}

namespace {

// Adjacent string literals join at compile time, so ICON("save") becomes one literal path to
// save.svg under the icons resource folder. The macro is undefined after the table so it goes no
// further.
#define ICON(file) ":/velmix/icons/" file ".svg"

// Several entries share a tool-bar button; their hint is the button's.
constexpr ActionSpec kActions[] = {
    // File
    {"mnuFileNew", "New Project...", "", "document-new", ICON("new"), "New Project", Rule::Always},
    {"mnuFileOpen", "Open Project...", "Ctrl+O", "document-open", ICON("open"), "Open Project",
     Rule::Always},
    {"mnuFileReopen", "Reopen Project", "", "document-open-recent", "", "", Rule::HasRecent},
    {"mnuFileSave", "Save Project", "Ctrl+S", "document-save", ICON("save"), "Save Project",
     Rule::Modified},
    {"mnuFileSaveAs", "Save Project As...", "", "document-save-as", "", "", Rule::Always},
    {"mnuFileExit", "Exit", "", "application-exit", "", "", Rule::Always},
    // Edit
    // Their texts name the step ("Undo Move Picture"); Ctrl+Y redoes too.
    {"mnuEditUndo", "Undo", "Ctrl+Z", "edit-undo", ICON("undo"), "Undo", Rule::CanUndo},
    {"mnuEditRedo", "Redo", "Ctrl+Shift+Z", "edit-redo", ICON("redo"), "Redo", Rule::CanRedo},
    {"mnuEditAddSlide", "Add Slide...", "", "insert-image", ICON("addslide"), "Add Slide(s)",
     Rule::Always},
    {"AddSlidesFromDirectory1", "Add Slides From Directory...", "", "folder-new", "", "",
     Rule::Always},
    {"mnuEditDelete", "Delete Slide(s)", "Del", "edit-delete", ICON("delete"),
     "Delete Selected Slides", Rule::HasSelection},
    {"mnuEditSelectAll", "Select All", "Ctrl+A", "edit-select-all", ICON("selectall"), "Select All",
     Rule::HasSlides},
    {"mnuEditProjectProps", "Project Properties...", "F1", "document-properties", "", "",
     Rule::Always},
    {"mnuEditCaptionProps", "Caption Properties...", "F2", "", "", "", Rule::HasCurrentSlide},
    {"mnuEditImageProps", "Image Properties...", "F3", "", "", "", Rule::HasCurrentSlide},
    {"mnuEditBackground", "Background Properties...", "F4", "", "", "", Rule::HasCurrentSlide},
    {"mnuEditClearTransitions", "Clear Transitions", "", "", "", "", Rule::CanClearTransitions},
    {"mnuEditTransitions", "Transitions...", "", "", "", "", Rule::Always},
    {"Music1", "Music...", "", "audio-x-generic", "", "", Rule::Always},
    {"mnuEditAlign", "Align...", "", "", "", "", Rule::CanAlign},
    {"mnuEditPreferences", "Preferences...", "", "preferences-system", "", "", Rule::Always},
    // Project
    {"mnuProjectRun", "Run", "F9", "media-playback-start", ICON("run"), "Preview Project",
     Rule::HasSlides},
    {"mnuProjectCompile", "Create Standalone...", "", "", "", "", Rule::HasSlides},
    {"mnuProjectExportVideo", "Export Video...", "", "video-x-generic", "", "", Rule::HasSlides},
    {"mnuProjectExportWeb", "Export Web Show...", "", "text-html", "", "", Rule::HasSlides},
    {"mnuProjectAutorun", "Create Auto Play CD...", "", "media-optical", "", "", Rule::CanBurn},
    {"mnuProjectDiscImage", "Create Disc Image...", "", "media-optical", "", "",
     Rule::CanWriteDiscImage},
    // Help
    {"Manual1", "Manual", "", "help-contents", "", "", Rule::Always},
    {"NordwynHomepage1", "Nordwyn Homepage", "", "go-home", "", "", Rule::Always},
    {"mnuHelpAutoCheck", "Check For Update on Startup", "", "", "", "", Rule::Always, true},
    {"CheckForUpdate1", "Check For Update", "", "", "", "", Rule::Always},
    {"AboutVelmix1", "About Velmix!", "", "help-about", "", "", Rule::Always},
    // Navigation bar
    {"actFirstSlide", "First Slide", "", "go-first", ICON("first"), "First Slide", Rule::HasSlides},
    {"actPreviousSlide", "Previous Slide", "", "go-previous", ICON("previous"), "Previous Slide",
     Rule::HasSlides},
    {"actNextSlide", "Next Slide", "", "go-next", ICON("next"), "Next Slide", Rule::HasSlides},
    {"actLastSlide", "Last Slide", "", "go-last", ICON("last"), "Last Slide", Rule::HasSlides},
};

#undef ICON

// Items are action names in menu order. Neither the empty entries nor "@reopen" name an action in
// kActions, so findActionSpec returns null for them.
constexpr const char* kFileMenu[] = {
    "mnuFileNew", "mnuFileOpen", "@reopen", "mnuFileSave", "mnuFileSaveAs", "", "mnuFileExit"};
// This order is menu order, independent of the order of kActions, so moving an item means editing
// only this list.
constexpr const char* kEditMenu[] = {"mnuEditUndo",
                                     "mnuEditRedo",
                                     "",
                                     "mnuEditAddSlide",
                                     "AddSlidesFromDirectory1",
                                     "mnuEditDelete",
                                     "mnuEditSelectAll",
                                     "",
                                     "mnuEditProjectProps",
                                     "mnuEditCaptionProps",
                                     "mnuEditImageProps",
                                     "mnuEditBackground",
                                     "",
                                     "mnuEditClearTransitions",
                                     "mnuEditTransitions",
                                     "Music1",
                                     "",
                                     "mnuEditAlign",
                                     "",
                                     "mnuEditPreferences"};
// This is the only menu with no empty entries.
constexpr const char* kProjectMenu[] = {"mnuProjectRun",         "mnuProjectCompile",
                                        "mnuProjectExportVideo", "mnuProjectExportWeb",
                                        "mnuProjectAutorun",     "mnuProjectDiscImage"};
// mnuHelpAutoCheck is the only action whose spec sets the trailing true field.
constexpr const char* kHelpMenu[] = {
    "Manual1", "NordwynHomepage1", "", "mnuHelpAutoCheck", "CheckForUpdate1", "", "AboutVelmix1"};

// An & in a title marks the letter Qt underlines as the menu's keyboard mnemonic.
constexpr MenuSpec kMenus[] = {
    {"mnuFile", "&File", kFileMenu},
    {"mnuEdit", "&Edit", kEditMenu},
    {"mnuProject", "&Project", kProjectMenu},
    {"mnuHelp", "&Help", kHelpMenu},
};

// Each pair is a button's object name and the kActions name it stands for; a name not found in the
// table makes findActionSpec return null.
constexpr ButtonSpec kToolBar[] = {
    {"btnNew", "mnuFileNew"},
    {"btnOpen", "mnuFileOpen"},
    {"btnSave", "mnuFileSave"},
    {"btnUndo", "mnuEditUndo"},
    {"btnRedo", "mnuEditRedo"},
    {"btnAddSLide", "mnuEditAddSlide"},
    {"btnDeleteImage", "mnuEditDelete"},
    {"btnSelectAll", "mnuEditSelectAll"},
    {"btnRun", "mnuProjectRun"},
};

// Every navigation button points at an act* entry, and all four of those require HasSlides.
constexpr ButtonSpec kNavigation[] = {
    {"btnFirst", "actFirstSlide"},
    {"btnPrevious", "actPreviousSlide"},
    {"btnNext", "actNextSlide"},
    {"btnLast", "actLastSlide"},
};

} // namespace

// The arrays are namespace-scope constants, so the returned spans stay valid for the program's
// whole run.
std::span<const ActionSpec> actionTable() {
    return kActions;
}

// A linear strcmp scan, so name must be non-null and NUL-terminated. The first match wins, so a
// duplicated name would hide the later entry.
const ActionSpec* findActionSpec(const char* name) {
    for (const ActionSpec& spec : kActions) {
        if (std::strcmp(spec.name, name) == 0)
            return &spec;
    }
    return nullptr;
}

std::span<const MenuSpec> menuTable() {
    return kMenus;
}

std::span<const ButtonSpec> toolBarTable() {
    return kToolBar;
}

std::span<const ButtonSpec> navigationTable() {
    return kNavigation;
}

} // namespace velmix
