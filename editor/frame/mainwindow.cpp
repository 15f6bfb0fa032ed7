/*
 * Builds the editor's main window from the action table: one QAction per command, then the menus,
 * tool bar, navigation bar, status bar and zoom, which all share those actions. Each command runs
 * through trigger, which serialises nested calls, rechecks the enabling rule against a fresh
 * EditorState and then calls the handler registered with setHandler. Handlers, the reopen
 * callback, the close guard and the align, burner and disc-tool tests all come from outside
 * through setters. Changes in the document, its undo stack, the selection and the recent list all
 * lead to updateStatus, which recomputes the slide count and every action's enabled state.
 */
#include "editor/frame/mainwindow.h"

#include "document/projectdocument.h"
#include "document/recentfiles.h"
#include "editor/canvas/canvaszoom.h"
#include "editor/frame/actiontable.h"
#include "editor/frame/slidehost.h"
#include "editor/frame/slideselection.h"
#include "editor/widgets/emptyprojecthint.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "transitions/transitionstorage.h"
#include "transitions/ui/transitioncommands.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QWindow>

namespace velmix {

namespace {

constexpr int kToolBarHeight = 29;
constexpr int kStripHeight = 139;
constexpr int kNavBarHeight = 28;
// Size of each navigation-bar button.
constexpr QSize kNavButton(33, 27);
// Fixed widths of status panel 0 (the slide count) and panel 1 (the current slide's file name).
constexpr int kPanelWidths[2] = {100, 200};
// The window's client size as designed; it opens maximized the first time.
constexpr QSize kDesignedSize(702, 918);
// The largest side of a show-sized panel, unless the screen is larger still (as the player).
constexpr int kMaxShowSide = 4096;

// Builds a style sheet that fades from white at the top to end at the bottom, with no border.
// Because the selector carries an object name, such as "QToolBar#ToolBar1", the sheet styles only
// that widget and not its children.
QString gradientSheet(const char* selector, QColor end) {
    return QStringLiteral("%1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff,"
                          " stop:1 %2); border: none; }")
        .arg(QLatin1String(selector), end.name());
}

// Stand-ins for the strip and the slide panel until those are plugged in: the panel is blank
// white, as an empty slide is, and the strip an empty list.
QWidget* placeholder(const char* name, QPalette::ColorRole background, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    // The Base role marks the strip, which gets a styled frame and the palette's Base colour; any
    // other role gives a frameless white panel.
    frame->setFrameShape(background == QPalette::Base ? QFrame::StyledPanel : QFrame::NoFrame);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, background == QPalette::Base ? palette.color(QPalette::Base)
                                                                    : QColor(Qt::white));
    frame->setPalette(palette);
    frame->setAutoFillBackground(true);
    return frame;
}

} // namespace

// selection_ is parented to the window, so Qt deletes it together with the window.
MainWindow::MainWindow(ProjectDocument& document, RecentFiles& recent, QWidget* parent)
    : QMainWindow(parent), document_(document), recent_(recent),
      selection_(new SlideSelection(document, this)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QLatin1String(kWindowCaption));
    setWindowIcon(QIcon(QStringLiteral(":/velmix/icons/velmix.svg")));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);
    resize(kDesignedSize);

    // Actions must exist before the menus and bars are built, because those look each command up
    // through action(command).
    buildActions();
    buildMenus();
    buildToolBar();

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The canvas area keeps its place while the scroll box is hidden.
    canvasArea_ = new QWidget(central);
    canvasArea_->setObjectName(QStringLiteral("canvasArea"));
    auto* canvasLayout = new QVBoxLayout(canvasArea_);
    canvasLayout->setContentsMargins(0, 0, 0, 0);
    scrollBox_ = new QScrollArea(canvasArea_);
    scrollBox_->setObjectName(QStringLiteral("ScrollBox1"));
    scrollBox_->setWidgetResizable(true);
    // Screen readers name scroll bars by these (the accessibility bus showed them unnamed).
    scrollBox_->horizontalScrollBar()->setAccessibleName(QStringLiteral("Slide, across"));
    scrollBox_->verticalScrollBar()->setAccessibleName(QStringLiteral("Slide, up and down"));
    // Created without a parent; QScrollArea::setWidget takes ownership of it.
    slideHost_ = new SlideHost;
    scrollBox_->setWidget(slideHost_);
    // A blank white panel until setSlidePanel replaces it.
    slideHost_->setPanel(placeholder("pnlSlide", QPalette::Window, nullptr));
    canvasLayout->addWidget(scrollBox_);
    // Hidden at start so that the empty-project hint fills the area. defaultShowSlide shows the
    // scroll box again, and hideCanvas hides it.
    scrollBox_->hide();
    hint_ = new EmptyProjectHint(canvasArea_);
    canvasLayout->addWidget(hint_);
    // Stretch 1 gives the canvas area all the height that the fixed-height strip and navigation
    // bar leave over.
    column->addWidget(canvasArea_, 1);

    // Parented to the central widget; setSlideStrip later swaps it out in this same layout.
    strip_ = placeholder("mview", QPalette::Base, central);
    strip_->setFixedHeight(kStripHeight);
    column->addWidget(strip_);
    column->addWidget(buildNavigationBar());
    setCentralWidget(central);

    buildStatusBar();
    // Built after the status bar because CanvasZoom is given zoomLabel_.
    buildZoom();

    // Every signal that can change an enabling rule or the slide count leads to updateStatus.
    // modifiedChanged also redraws the "*" in the title on screen.
    connect(&document_, &ProjectDocument::modifiedChanged, this, &MainWindow::updateStatus);
    connect(&document_, &ProjectDocument::modifiedChanged, this, &MainWindow::showModifiedMark);
    connect(&document_, &ProjectDocument::slideListChanged, this, &MainWindow::updateStatus);
    connect(&document_, &ProjectDocument::showSettingsChanged, this, &MainWindow::updateStatus);
    connect(document_.undoStack(), &QUndoStack::indexChanged, this, &MainWindow::updateStatus);
    connect(selection_, &SlideSelection::selectionChanged, this, &MainWindow::updateStatus);
    connect(selection_, &SlideSelection::currentSlideChanged, this, &MainWindow::updateStatus);
    connect(&recent_, &RecentFiles::changed, this, &MainWindow::rebuildReopenMenu);
    // Fills the submenu once for the entries already present; after that it is rebuilt only when
    // RecentFiles::changed fires.
    rebuildReopenMenu();
    // The first enabling pass, so that no action starts enabled against a rule that does not hold.
    updateStatus();
}

MainWindow::~MainWindow() = default;

// ---- actions ---------------------------------------------------------------------------------

void MainWindow::buildActions() {
    for (const ActionSpec& spec : actionTable()) {
        auto* action = new QAction(QString::fromUtf8(spec.text), this);
        action->setObjectName(QLatin1String(spec.name));
        // An empty string in the table means "none" and is detected by its first character.
        if (*spec.shortcut)
            action->setShortcut(QKeySequence(QLatin1String(spec.shortcut)));
        // An icon is set when either a theme name or a fallback is given. QIcon::fromTheme uses
        // the resource picture when the theme lacks the name.
        if (*spec.icon || *spec.fallback)
            action->setIcon(
                QIcon::fromTheme(QLatin1String(spec.icon), QIcon(QLatin1String(spec.fallback))));
        // An empty hint falls back to the caption, so "Exit" gets the tool tip "Exit".
        action->setToolTip(QString::fromUtf8(*spec.hint ? spec.hint : spec.text));
        action->setCheckable(spec.checkable);
        const Command command = spec.command;
        // Every trigger, whether from a menu, a button or a shortcut, goes through trigger and
        // never straight to a handler.
        connect(action, &QAction::triggered, this, [this, command] { trigger(command); });
        addAction(action); // shortcuts of entries outside the menus work too
        // action() reads this array by int(command), the same index the table uses.
        actions_[int(command)] = action;
    }
}

void MainWindow::setHandler(Command command, std::function<void()> handler) {
    // Replaces any earlier handler. A command with no handler passes the rule check and then does
    // nothing.
    handlers_[int(command)] = std::move(handler);
}

// A command triggered while another is still running, for example from a modal dialog's event loop
// inside a handler, is queued instead of nesting. It runs after the current one returns, in
// first-in, first-out order.
void MainWindow::trigger(Command command) {
    if (running_) {
        waiting_.append(command);
        return;
    }
    {
        running_ = true;
        // The scope guard clears running_ even if runCommand leaves by an exception, so later
        // triggers are not queued forever.
        const auto done = qScopeGuard([this] { running_ = false; });
        runCommand(command);
    }
    // Each queued command goes back through trigger, so its busy state and rule are checked at the
    // moment it runs. Commands queued while the queue drains are appended and run in their turn.
    while (!waiting_.isEmpty())
        trigger(waiting_.takeFirst());
}

void MainWindow::runCommand(Command command) {
    // The rule is checked again because an action's enabled flag can be stale: a queued command
    // may run after the state changed. On refusal, updateStatus brings the flags back in line.
    if (isBusy() || !ruleHolds(actionSpec(command).rule, state())) {
        updateStatus();
        return;
    }
    // A copy: the handler may replace itself.
    if (const auto handler = handlers_[int(command)])
        handler();
}

// Called with the path stored in the chosen recent entry.
void MainWindow::setReopenHandler(std::function<void(const QString&)> handler) {
    reopen_ = std::move(handler);
}

void MainWindow::setCloseGuard(std::function<bool()> guard) {
    closeGuard_ = std::move(guard);
}

// The flag lets closeEvent skip the busy and guard checks for this one close. It is cleared once
// close() returns, so a later close is checked again.
void MainWindow::closeConfirmed() {
    closeConfirmed_ = true;
    close();
    closeConfirmed_ = false;
}

// Any setWindowTitle call triggers a WindowTitleChange event, so the modified mark is reapplied
// after every title change.
void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange)
        showModifiedMark();
}

void MainWindow::showModifiedMark() {
    // The caption itself (windowTitle) stays as the commands set it; only the screen shows the
    // mark.
    if (QWindow* handle = windowHandle())
        handle->setTitle(document_.isModified() ? QStringLiteral("*") + windowTitle()
                                                : windowTitle());
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    showModifiedMark();
    // Shows caused by the window system, such as restoring from minimised, are spontaneous and do
    // not emit shown; only shows requested by the program do.
    if (!event->spontaneous())
        emit shown();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Refused while busy or when the guard returns false. closing is emitted only when the close
    // goes ahead.
    if (!closeConfirmed_ && (isBusy() || (closeGuard_ && !closeGuard_()))) {
        event->ignore();
        return;
    }
    emit closing();
    event->accept();
}

// ---- menus and bars --------------------------------------------------------------------------

void MainWindow::buildMenus() {
    menuBar()->setObjectName(QStringLiteral("JvMainMenu1"));
    for (const MenuSpec& spec : menuTable()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(spec.title));
        menu->setObjectName(QLatin1String(spec.name));
        // The enabling rules are applied as the menu opens, as well as on every change.
        connect(menu, &QMenu::aboutToShow, this, &MainWindow::updateStatus);
        for (const MenuEntry& entry : spec.entries) {
            if (!entry) {
                menu->addSeparator();
                continue;
            }
            // The Reopen action gets its submenu here. rebuildReopenMenu fills reopenMenu_ and
            // needs it to exist before the constructor calls it.
            if (*entry == Command::ReopenProject) {
                reopenMenu_ = new QMenu(this);
                reopenMenu_->setObjectName(QStringLiteral("mru"));
                action(Command::ReopenProject)->setMenu(reopenMenu_);
            }
            // The same QAction object is added here and to any button, so both share one enabled
            // state.
            menu->addAction(action(*entry));
        }
    }
}

void MainWindow::rebuildReopenMenu() {
    reopenMenu_->clear();
    const QStringList& entries = recent_.entries();
    for (int i = 0; i < entries.size(); ++i) {
        const QString path = entries[i];
        // The index gives both the caption and the object names mruEntry0, mruEntry1 and so on.
        QAction* entry = reopenMenu_->addAction(RecentFiles::menuCaption(i, path));
        entry->setObjectName(QStringLiteral("mruEntry%1").arg(i));
        entry->setData(path);
        // The path is captured by value, so a later change to the list does not change which file
        // this entry opens. Being busy is checked at click time because these entries do not go
        // through trigger.
        connect(entry, &QAction::triggered, this, [this, path] {
            if (reopen_ && !isBusy())
                reopen_(path);
        });
    }
    // Entries may have appeared or gone, which changes HasRecent.
    updateStatus();
}

void MainWindow::buildToolBar() {
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setIconSize(QSize(20, 20));
    toolBar_->setMinimumHeight(kToolBarHeight);
    // With no context menu, a right click cannot hide the tool bar.
    toolBar_->setContextMenuPolicy(Qt::PreventContextMenu);
    toolBar_->setStyleSheet(gradientSheet("QToolBar#ToolBar1", palette().color(QPalette::Button)));
    for (const ButtonSpec& spec : toolBarTable()) {
        auto* button = new QToolButton(toolBar_);
        button->setObjectName(QLatin1String(spec.name));
        // The button mirrors the action's icon, tool tip and enabled state.
        button->setDefaultAction(action(spec.command));
        button->setAutoRaise(true);
        toolBar_->addWidget(button);
    }
    addToolBar(Qt::TopToolBarArea, toolBar_);
}

QWidget* MainWindow::buildNavigationBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("pnlNavBar"));
    bar->setFixedHeight(kNavBarHeight);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(gradientSheet("QWidget#pnlNavBar", palette().color(QPalette::Button)));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1); // the buttons keep to the right edge
    for (const ButtonSpec& spec : navigationTable()) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QLatin1String(spec.name));
        button->setDefaultAction(action(spec.command));
        button->setFixedSize(kNavButton);
        button->setIconSize(QSize(18, 18));
        button->setAutoRaise(true);
        row->addWidget(button);
    }
    return bar;
}

void MainWindow::buildStatusBar() {
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setSizeGripEnabled(true);
    // Panel 0 shows the slide count and panel 1 the current slide's file name.
    for (int i = 0; i < 2; ++i) {
        panels_[i] = new QLabel(statusBar());
        panels_[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        panels_[i]->setFixedWidth(kPanelWidths[i]);
        panels_[i]->setFrameShape(QFrame::Panel);
        panels_[i]->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(panels_[i]);
    }
    zoomLabel_ = new QLabel(statusBar());
    zoomLabel_->setObjectName(QStringLiteral("lblZoom"));
    zoomLabel_->setAccessibleName(QStringLiteral("Zoom"));
    zoomLabel_->setFrameShape(QFrame::Panel);
    zoomLabel_->setFrameShadow(QFrame::Sunken);
    // A permanent widget sits at the right end, and temporary status messages do not cover it.
    statusBar()->addPermanentWidget(zoomLabel_);
}

void MainWindow::buildZoom() {
    // The four zoom commands below only forward to this object.
    zoom_ = new CanvasZoom(scrollBox_, slideHost_, zoomLabel_);
    setHandler(Command::ZoomFit, [this] { zoom_->fit(); });
    setHandler(Command::ZoomActualSize, [this] { zoom_->setFactor(1.0); });
    setHandler(Command::ZoomIn, [this] { zoom_->zoomIn(); });
    setHandler(Command::ZoomOut, [this] { zoom_->zoomOut(); });
    // Ctrl+= too: on many keyboards the plus is Shift+=.
    QAction* in = action(Command::ZoomIn);
    // The table's Ctrl++ stays first, so it remains the action's primary shortcut.
    in->setShortcuts({in->shortcut(), QKeySequence(QStringLiteral("Ctrl+="))});
}

QLabel* MainWindow::statusPanel(int index) const {
    // Only panels 0 and 1 exist. For any other index, setStatusText does nothing and statusText
    // returns an empty string.
    return index >= 0 && index < 2 ? panels_[index] : nullptr;
}

void MainWindow::setStatusText(int panel, const QString& text) {
    if (QLabel* label = statusPanel(panel)) {
        label->setText(text);
        label->setToolTip(text); // a long path does not fit the panel
    }
}

QString MainWindow::statusText(int panel) const {
    const QLabel* label = statusPanel(panel);
    return label ? label->text() : QString();
}

// ---- state -----------------------------------------------------------------------------------

EditorState MainWindow::state() const {
    // A fresh snapshot is built on each call. An external test that was never set (align, burner,
    // disc tool) counts as false.
    EditorState s;
    s.modified = document_.isModified();
    s.hasRecent = !recent_.isEmpty();
    s.slideCount = document_.slideCount();
    s.selectedCount = selection_->selectedCount();
    s.hasCurrentSlide = !selection_->currentSlide().isEmpty();
    s.hasProjectTransition = hasProjectTransition(document_.store());
    s.canUndo = document_.undoStack()->canUndo();
    s.canRedo = document_.undoStack()->canRedo();
    s.canAlign = canAlign_ && canAlign_();
    s.hasBurner = hasBurner_ && hasBurner_();
    s.hasDiscTool = hasDiscTool_ && hasDiscTool_();
    return s;
}

void MainWindow::setAlignRule(std::function<bool()> canAlign) {
    canAlign_ = std::move(canAlign);
}

void MainWindow::setBurnerRule(std::function<bool()> hasBurner) {
    hasBurner_ = std::move(hasBurner);
}

void MainWindow::setDiscToolRule(std::function<bool()> hasDiscTool) {
    hasDiscTool_ = std::move(hasDiscTool);
}

void MainWindow::updateStatus() {
    // For 12 slides, panel 0 reads "Total Slides: 12". All actions are then enabled from a single
    // snapshot, so they agree with each other.
    setStatusText(0, QStringLiteral("Total Slides: %1").arg(document_.slideCount()));
    showHintWhenEmpty();
    const EditorState s = state();
    for (const ActionSpec& spec : actionTable())
        action(spec.command)->setEnabled(ruleHolds(spec.rule, s));
}

// ---- the strip and the canvas ----------------------------------------------------------------

QWidget* MainWindow::slidePanel() const {
    return slideHost_->panel();
}

void MainWindow::setSlidePanel(QWidget* panel) {
    // An unnamed panel gets the default name, so the panel is found under the same object name
    // either way.
    if (panel->objectName().isEmpty())
        panel->setObjectName(QStringLiteral("pnlSlide"));
    slideHost_->setPanel(panel);
}

void MainWindow::setSlideStrip(QWidget* strip) {
    if (strip->objectName().isEmpty())
        strip->setObjectName(QStringLiteral("mview"));
    // A minimum height rather than the fixed height of the original strip, so the new strip may
    // grow taller.
    strip->setMinimumHeight(kStripHeight);
    auto* column = static_cast<QVBoxLayout*>(centralWidget()->layout());
    // Assumes the central layout is the QVBoxLayout built in the constructor. replaceWidget hands
    // back a layout item that is deleted here, and the old strip is deleted on the next line.
    delete column->replaceWidget(strip_, strip);
    delete strip_;
    strip_ = strip;
}

void MainWindow::sizeSlidePanel(int width, int height) {
    // Falls back to the primary screen before the window is placed on one, and to the schema's
    // default width and height when there is no screen at all.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize screenSize =
        s ? s->geometry().size() : QSize(schema::Width.def, schema::Height.def);
    const QSize size = width == schema::kFullScreen ? screenSize : QSize(width, height);
    // A project edited by other hands must not ask for a panel of gigapixels, nor of no size.
    const QSize limit(std::max(kMaxShowSide, 2 * screenSize.width()),
                      std::max(kMaxShowSide, 2 * screenSize.height()));
    // Example on a 1920x1080 screen: the limit is max(4096, 3840) by max(4096, 2160), which is
    // 4096x4096. A project asking for 10000x0 is bounded to 4096x0 and then raised to 4096x1.
    zoom_->setShowSize(size.boundedTo(limit).expandedTo(QSize(1, 1)));
}

void MainWindow::sizeSlidePanelForProject() {
    const ProjectStore& store = document_.store();
    sizeSlidePanel(schema::read(store, schema::kGlobal, schema::Width),
                   schema::read(store, schema::kGlobal, schema::Height));
}

void MainWindow::showSlide(int index) {
    // A shower set from outside replaces the default behaviour completely.
    if (shower_)
        shower_(index);
    else
        defaultShowSlide(index);
}

void MainWindow::setSlideShower(std::function<void(int)> shower) {
    shower_ = std::move(shower);
}

void MainWindow::defaultShowSlide(int index) {
    // An index outside the slide list is ignored.
    if (index < 0 || index >= document_.slideCount())
        return;
    const QByteArray section = document_.slides().at(index);
    selection_->selectOnly(index);
    selection_->setCurrentSlide(section);
    scrollBox_->show();
    // Called after the scroll box is shown, so the hint is hidden.
    showHintWhenEmpty();
    // Panel 1 shows only the file-name part of the slide's section.
    setStatusText(1, QString::fromUtf8(schema::fileNamePart(section)));
}

void MainWindow::hideCanvas() {
    scrollBox_->hide();
    showHintWhenEmpty();
}

void MainWindow::showHintWhenEmpty() {
    // The hint shows only when there are no slides and the canvas is hidden. When slides exist but
    // none is shown, neither the hint nor the canvas is visible.
    hint_->setVisible(document_.slideCount() == 0 && scrollBox_->isHidden());
}

} // namespace velmix
