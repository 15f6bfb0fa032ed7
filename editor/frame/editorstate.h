#pragma once
// What the enabling rules of the menus, the tool bar and the navigation bar look at.

namespace velmix {

struct EditorState {
    bool modified = false;
    bool hasRecent = false;
    int slideCount = 0;
    int selectedCount = 0;
    bool hasCurrentSlide = false;
    bool hasProjectTransition = false;
    // The history has a step to undo / to redo.
    bool canUndo = false;
    bool canRedo = false;
    // The canvas has a control selected that may be aligned (not the slide panel).
    bool canAlign = false;
    // Recording equipment for an AutoPlay disc is present.
    bool hasBurner = false;
    // The tool that writes disc images (xorriso) is installed.
    bool hasDiscTool = false;
};

// When an entry is enabled.
enum class Rule {
    Always,
    Modified,        // "Save Project"
    HasRecent,       // "Reopen Project"
    HasSelection,    // "Delete Slide(s)"
    HasSlides,       // "Select All", "Run", "Create Standalone...", the navigation buttons
    HasCurrentSlide, // the caption, image and background properties
    CanClearTransitions,
    CanUndo, // "Undo <what>"
    CanRedo, // "Redo <what>"
    CanAlign,
    CanBurn,           // "Create Auto Play CD...": a burner and a slide
    CanWriteDiscImage, // "Create Disc Image...": the disc tool and a slide
};

bool ruleHolds(Rule rule, const EditorState& state);

} // namespace velmix
