#pragma once
// The editor's main window: a frame of menus, tool bar, slide canvas area, thumbnail strip,
// navigation bar and status bar. It holds no commands itself: every entry and button is an
// action of the table in actiontable.cpp, and the command behind it is a handler installed by a
// controller (setHandler). An action runs its handler only while its enabling rule holds at
// that moment, so a shortcut of a disabled entry does nothing.
//
// Seams for the pieces that fill the frame:
//   - setSlideStrip(): the thumbnail strip replaces the placeholder `mview`;
//   - setSlidePanel(): the slide canvas replaces the placeholder `pnlSlide` inside `ScrollBox1`,
//     which keeps it at the show size times the zoom (View menu, canvasZoom()), centred, 10 pixels
//     from the top, scrolling when larger; while the project has no slides the hint
//     `lblEmptyHint` takes the canvas's place (emptyHint());
//   - setSlideShower(): how "select entry i and show it" is done (Open, deleting, navigation);
//   - setAlignRule() / setBurnerRule() / setDiscToolRule(): the enabling rules that ask the canvas,
//     the burner or the disc tool;
//   - selection(): the strip's selection and the canvas's current slide.
#include "editor/frame/actiontable.h"
#include "editor/frame/editorstate.h"
#include "velmix/version.h"

#include <array>
#include <functional>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QToolBar;

namespace velmix {

class CanvasZoom;
class EmptyProjectHint;
class ProjectDocument;
class RecentFiles;
class SlideSelection;
class SlideHost;

inline constexpr char kWindowCaption[] = "Nordwyn Velmix! V" VELMIX_VERSION_SHORT;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(ProjectDocument& document, RecentFiles& recent, QWidget* parent = nullptr);
    ~MainWindow() override;

    ProjectDocument& document() { return document_; }
    SlideSelection& selection() { return *selection_; }

    // The action of a command (its objectName is the entry's control name, "mnuFileOpen").
    QAction* action(Command command) const { return actions_[int(command)]; }
    // The code a command runs; replaces any earlier one. Commands without a handler do nothing.
    void setHandler(Command command, std::function<void()> handler);
    bool hasHandler(Command command) const { return bool(handlers_[int(command)]); }
    // Runs the command's handler if its rule holds now and no long command is running.
    void trigger(Command command);
    // Runs with the entry's path when a "Reopen Project" entry is chosen.
    void setReopenHandler(std::function<void(const QString& path)> handler);
    // Asked when the window is to close (close box, Alt+F4); returns whether it may.
    void setCloseGuard(std::function<bool()> guard);
    // Closes the window without asking the close guard (Exit has asked already).
    void closeConfirmed();

    // A long command (loading, building) is running: commands are refused meanwhile.
    bool isBusy() const { return busy_ > 0; }
    class BusyScope {
    public:
        explicit BusyScope(MainWindow& window) : window_(window) { ++window_.busy_; }
        ~BusyScope() { --window_.busy_; }

    private:
        MainWindow& window_;
    };

    // ---- state for the enabling rules ----
    EditorState state() const;
    void setAlignRule(std::function<bool()> canAlign);
    void setBurnerRule(std::function<bool()> hasBurner);
    void setDiscToolRule(std::function<bool()> hasDiscTool);
    // Panel 0 "Total Slides: N" and the enabled state of every action.
    void updateStatus();

    // ---- the frame's parts ----
    QLabel* statusPanel(int index) const;
    void setStatusText(int panel, const QString& text);
    QString statusText(int panel) const;
    QToolBar* toolBar() const { return toolBar_; }
    QScrollArea* scrollBox() const { return scrollBox_; }
    QWidget* slidePanel() const;
    CanvasZoom& canvasZoom() const { return *zoom_; }
    EmptyProjectHint* emptyHint() const { return hint_; }
    QWidget* slideStrip() const { return strip_; }
    void setSlidePanel(QWidget* panel);
    void setSlideStrip(QWidget* strip);

    // Gives the slide panel the show size (a width of -1: the screen's size) and places it.
    void sizeSlidePanel(int width, int height);
    // Sizes the panel from the project's Global/"Width" and "Height".
    void sizeSlidePanelForProject();
    // Selects entry `index` alone and shows it on the canvas.
    void showSlide(int index);
    void setSlideShower(std::function<void(int index)> shower);
    void hideCanvas();

signals:
    // The window has been shown (again, after a preview, or for the first time).
    void shown();
    // The window is closing (its close was allowed): settings are stored now.
    void closing();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The title on screen: the caption, marked "*" while the project has unsaved changes.
    void showModifiedMark();
    void runCommand(Command command);
    void buildActions();
    void buildMenus();
    void buildToolBar();
    QWidget* buildNavigationBar();
    void buildStatusBar();
    void buildZoom();
    // The hint shows while there is no slide and no canvas.
    void showHintWhenEmpty();
    void rebuildReopenMenu();
    void defaultShowSlide(int index);

    ProjectDocument& document_;
    RecentFiles& recent_;
    SlideSelection* selection_;
    std::array<QAction*, kCommandCount> actions_{};
    std::array<std::function<void()>, kCommandCount> handlers_;
    std::function<void(const QString&)> reopen_;
    std::function<bool()> closeGuard_;
    std::function<bool()> canAlign_;
    std::function<bool()> hasBurner_;
    std::function<bool()> hasDiscTool_;
    std::function<void(int)> shower_;
    QMenu* reopenMenu_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QScrollArea* scrollBox_ = nullptr;
    SlideHost* slideHost_ = nullptr;
    QWidget* canvasArea_ = nullptr;
    QPointer<QWidget> strip_;
    QLabel* panels_[2] = {nullptr, nullptr};
    QLabel* zoomLabel_ = nullptr;
    CanvasZoom* zoom_ = nullptr;
    EmptyProjectHint* hint_ = nullptr;
    int busy_ = 0;
    // Commands run one at a time: one that arrives while another runs (fast input while a
    // dialog's event loop unwinds) waits for it to finish, so it sees the project as that
    // command left it.
    bool running_ = false;
    QList<Command> waiting_;
    bool closeConfirmed_ = false;
};

} // namespace velmix
