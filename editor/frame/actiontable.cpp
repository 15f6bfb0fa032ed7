/*
 * Holds the main window's commands as constant tables (one row per command, the menus, the tool
 * bar and the navigation bar) and decides from an EditorState snapshot whether each enabling rule
 * holds. The action table is laid out so that Command(i) sits at index i, and a compile-time check
 * enforces this; actionSpec relies on that order to index directly. Menus and button rows name
 * commands only by enum value, so a command's text, shortcut, picture and rule live in exactly one
 * row. The accessors return spans over static arrays, which stay valid for the whole run.
 */
#include "editor/frame/actiontable.h"

#include <iterator>

namespace velmix {

// Each rule is a test on the snapshot. The two disc rules also need at least one slide, so an
// empty project disables them even when the tool is present: hasBurner true with slideCount 0
// gives false for CanBurn.
bool ruleHolds(Rule rule, const EditorState& s) {
    switch (rule) {
    case Rule::Always:
        return true;
    case Rule::Modified:
        return s.modified;
    case Rule::HasRecent:
        return s.hasRecent;
    case Rule::HasSelection:
        // A count rather than a flag: any positive number of selected slides enables deletion, and
        // a count of zero disables it.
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
        return s.hasBurner && s.slideCount > 0;
    case Rule::CanWriteDiscImage:
        return s.hasDiscTool && s.slideCount > 0;
    }
    // Every enumerator returns inside the switch, so this line is reached only for a value outside
    // the enum, such as one cast from an int; without it the function would end without a return
    // value.
    return false;
}

namespace {

// Joins adjacent string literals at compile time, so ICON("new") becomes ":/velmix/icons/new.svg",
// a resource path used as the fallback picture. The macro is undefined right after the table, so
// the name is not visible elsewhere.
#define ICON(file) ":/velmix/icons/" file ".svg"

// Several entries share a tool-bar button; their hint is the button's.
constexpr ActionSpec kActions[] = {
    // File
    {Command::NewProject, "mnuFileNew", "New Project...", "", "document-new", ICON("new"),
     "New Project", Rule::Always},
    {Command::OpenProject, "mnuFileOpen", "Open Project...", "Ctrl+O", "document-open",
     ICON("open"), "Open Project", Rule::Always},
    {Command::ReopenProject, "mnuFileReopen", "Reopen Project", "", "document-open-recent", "", "",
     Rule::HasRecent},
    {Command::SaveProject, "mnuFileSave", "Save Project", "Ctrl+S", "document-save", ICON("save"),
     "Save Project", Rule::Modified},
    {Command::SaveProjectAs, "mnuFileSaveAs", "Save Project As...", "", "document-save-as", "", "",
     Rule::Always},
    {Command::Exit, "mnuFileExit", "Exit", "", "application-exit", "", "", Rule::Always},
    // Edit
    // Their texts name the step ("Undo Move Picture"); Ctrl+Y redoes too.
    {Command::Undo, "mnuEditUndo", "Undo", "Ctrl+Z", "edit-undo", ICON("undo"), "Undo",
     Rule::CanUndo},
    {Command::Redo, "mnuEditRedo", "Redo", "Ctrl+Shift+Z", "edit-redo", ICON("redo"), "Redo",
     Rule::CanRedo},
    {Command::AddSlide, "mnuEditAddSlide", "Add Slide...", "", "insert-image", ICON("addslide"),
     "Add Slide(s)", Rule::Always},
    {Command::AddSlidesFromDirectory, "AddSlidesFromDirectory1", "Add Slides From Directory...", "",
     "folder-new", "", "", Rule::Always},
    {Command::DeleteSlides, "mnuEditDelete", "Delete Slide(s)", "Del", "edit-delete",
     ICON("delete"), "Delete Selected Slides", Rule::HasSelection},
    {Command::SelectAll, "mnuEditSelectAll", "Select All", "Ctrl+A", "edit-select-all",
     ICON("selectall"), "Select All", Rule::HasSlides},
    {Command::ProjectProperties, "mnuEditProjectProps", "Project Properties...", "F1",
     "document-properties", "", "", Rule::Always},
    {Command::CaptionProperties, "mnuEditCaptionProps", "Caption Properties...", "F2", "", "", "",
     Rule::HasCurrentSlide},
    {Command::ImageProperties, "mnuEditImageProps", "Image Properties...", "F3", "", "", "",
     Rule::HasCurrentSlide},
    {Command::BackgroundProperties, "mnuEditBackground", "Background Properties...", "F4", "", "",
     "", Rule::HasCurrentSlide},
    {Command::SlideTiming, "mnuEditSlideTiming", "Slide Timing...", "", "", "", "",
     Rule::HasCurrentSlide},
    {Command::Motion, "mnuEditMotion", "Motion...", "", "", "", "", Rule::HasCurrentSlide},
    {Command::FitToMusic, "mnuEditFitToMusic", "Fit to Music...", "", "", "", "", Rule::HasSlides},
    {Command::ClearTransitions, "mnuEditClearTransitions", "Clear Transitions", "", "", "", "",
     Rule::CanClearTransitions},
    {Command::Transitions, "mnuEditTransitions", "Transitions...", "", "", "", "", Rule::Always},
    {Command::Music, "Music1", "Music...", "", "audio-x-generic", "", "", Rule::Always},
    {Command::Align, "mnuEditAlign", "Align...", "", "", "", "", Rule::CanAlign},
    {Command::Preferences, "mnuEditPreferences", "Preferences...", "", "preferences-system", "", "",
     Rule::Always},
    // View: the canvas's zoom ("Ctrl+=" zooms in as well, for keyboards without a plus key)
    {Command::ZoomFit, "mnuViewFit", "Fit", "Ctrl+0", "zoom-fit-best", "", "", Rule::Always},
    {Command::ZoomActualSize, "mnuViewActualSize", "100 %", "Ctrl+1", "zoom-original", "", "",
     Rule::Always},
    {Command::ZoomIn, "mnuViewZoomIn", "Zoom In", "Ctrl++", "zoom-in", "", "", Rule::Always},
    {Command::ZoomOut, "mnuViewZoomOut", "Zoom Out", "Ctrl+-", "zoom-out", "", "", Rule::Always},
    // Project
    {Command::Run, "mnuProjectRun", "Run", "F9", "media-playback-start", ICON("run"),
     "Preview Project", Rule::HasSlides},
    {Command::CreateStandalone, "mnuProjectCompile", "Create Standalone...", "", "", "", "",
     Rule::HasSlides},
    {Command::ExportVideo, "mnuProjectExportVideo", "Export Video...", "", "video-x-generic", "",
     "", Rule::HasSlides},
    {Command::ExportWebShow, "mnuProjectExportWeb", "Export Web Show...", "", "text-html", "", "",
     Rule::HasSlides},
    {Command::CreateAutoPlayCd, "mnuProjectAutorun", "Create Auto Play CD...", "", "media-optical",
     "", "", Rule::CanBurn},
    {Command::CreateDiscImage, "mnuProjectDiscImage", "Create Disc Image...", "", "media-optical",
     "", "", Rule::CanWriteDiscImage},
    // Help
    {Command::Manual, "Manual1", "Manual", "", "help-contents", "", "", Rule::Always},
    {Command::HomePage, "NordwynHomepage1", "Nordwyn Homepage", "", "go-home", "", "",
     Rule::Always},
    {Command::CheckForUpdateOnStartup, "mnuHelpAutoCheck", "Check For Update on Startup", "", "",
     "", "", Rule::Always, true},
    {Command::CheckForUpdate, "CheckForUpdate1", "Check For Update", "", "", "", "", Rule::Always},
    {Command::About, "AboutVelmix1", "About Velmix!", "", "help-about", "", "", Rule::Always},
    // Navigation bar
    {Command::FirstSlide, "actFirstSlide", "First Slide", "", "go-first", ICON("first"),
     "First Slide", Rule::HasSlides},
    {Command::PreviousSlide, "actPreviousSlide", "Previous Slide", "", "go-previous",
     ICON("previous"), "Previous Slide", Rule::HasSlides},
    {Command::NextSlide, "actNextSlide", "Next Slide", "", "go-next", ICON("next"), "Next Slide",
     Rule::HasSlides},
    {Command::LastSlide, "actLastSlide", "Last Slide", "", "go-last", ICON("last"), "Last Slide",
     Rule::HasSlides},
};

#undef ICON

// The table is indexed by command: every command has its entry, in the enum's order.
constexpr bool indexedByCommand() {
    // The size is compared first so that the loop below never reads past the array. With one row
    // dropped, the table would hold 42 rows against kCommandCount 43 and the check stops here.
    if (std::size(kActions) != std::size_t(kCommandCount))
        return false;
    for (int i = 0; i < kCommandCount; ++i) {
        // Checks each row's position, so two swapped rows or a duplicated row fail even when the
        // count matches.
        if (kActions[i].command != Command(i))
            return false;
    }
    return true;
}
// Fails the build if the order breaks. Without this, actionSpec and MainWindow's actions_ array,
// both indexed by int(command), would silently use the wrong row.
static_assert(indexedByCommand(), "kActions lists every Command once, in the enum's order");

// Menus hold enum values and separators (nullopt). MainWindow maps each value to the one QAction
// built for that command, so a command such as Save shows the same enabled state and icon in the
// menu and on the tool bar.
constexpr MenuEntry kFileMenu[] = {
    Command::NewProject,    Command::OpenProject, Command::ReopenProject, Command::SaveProject,
    Command::SaveProjectAs, kSeparator,           Command::Exit};
// The order here is the on-screen order of the Edit menu; each kSeparator becomes a separator
// line.
constexpr MenuEntry kEditMenu[] = {Command::Undo,
                                   Command::Redo,
                                   kSeparator,
                                   Command::AddSlide,
                                   Command::AddSlidesFromDirectory,
                                   Command::DeleteSlides,
                                   Command::SelectAll,
                                   kSeparator,
                                   Command::ProjectProperties,
                                   Command::CaptionProperties,
                                   Command::ImageProperties,
                                   Command::BackgroundProperties,
                                   Command::SlideTiming,
                                   Command::Motion,
                                   Command::FitToMusic,
                                   kSeparator,
                                   Command::ClearTransitions,
                                   Command::Transitions,
                                   Command::Music,
                                   kSeparator,
                                   Command::Align,
                                   kSeparator,
                                   Command::Preferences};
// These entries run the zoom handlers that MainWindow::buildZoom registers.
constexpr MenuEntry kViewMenu[] = {Command::ZoomFit, Command::ZoomActualSize, Command::ZoomIn,
                                   Command::ZoomOut};
// The two disc entries always appear in the menu; they are greyed out until CanBurn or
// CanWriteDiscImage holds.
constexpr MenuEntry kProjectMenu[] = {
    Command::Run,           Command::CreateStandalone, Command::ExportVideo,
    Command::ExportWebShow, Command::CreateAutoPlayCd, Command::CreateDiscImage};
// CheckForUpdateOnStartup is the only table row marked checkable, so its menu item carries a tick
// instead of running a one-off action.
constexpr MenuEntry kHelpMenu[] = {
    Command::Manual,         Command::HomePage, kSeparator,    Command::CheckForUpdateOnStartup,
    Command::CheckForUpdate, kSeparator,        Command::About};

// The & in each title makes Alt plus that letter open the menu. The entry spans point to the
// arrays above, which have static storage, so they never dangle.
constexpr MenuSpec kMenus[] = {
    {"mnuFile", "&File", kFileMenu}, {"mnuEdit", "&Edit", kEditMenu},
    {"mnuView", "&View", kViewMenu}, {"mnuProject", "&Project", kProjectMenu},
    {"mnuHelp", "&Help", kHelpMenu},
};

// Each button shows the action of its command, so its picture, tool tip and enabled state follow
// that action. Each of these commands has a non-empty hint in the action table.
constexpr ButtonSpec kToolBar[] = {
    {"btnNew", Command::NewProject},
    {"btnOpen", Command::OpenProject},
    {"btnSave", Command::SaveProject},
    {"btnUndo", Command::Undo},
    {"btnRedo", Command::Redo},
    {"btnAddSLide", Command::AddSlide},
    {"btnDeleteImage", Command::DeleteSlides},
    {"btnSelectAll", Command::SelectAll},
    {"btnRun", Command::Run},
};

// All four buttons use HasSlides, so the whole navigation bar is disabled while the project has no
// slides.
constexpr ButtonSpec kNavigation[] = {
    {"btnFirst", Command::FirstSlide},
    {"btnPrevious", Command::PreviousSlide},
    {"btnNext", Command::NextSlide},
    {"btnLast", Command::LastSlide},
};

} // namespace

std::span<const ActionSpec> actionTable() {
    return kActions;
}

// command must be one of the enumerators. The index is not checked at run time, and the
// static_assert guarantees that row int(command) describes this command.
const ActionSpec& actionSpec(Command command) {
    return kActions[int(command)];
}

std::span<const MenuSpec> menuTable() {
    return kMenus;
}

// The tool bar and the navigation bar are separate tables because MainWindow places them in
// different widgets: the top QToolBar and the bar under the strip.
std::span<const ButtonSpec> toolBarTable() {
    return kToolBar;
}

std::span<const ButtonSpec> navigationTable() {
    return kNavigation;
}

} // namespace velmix
