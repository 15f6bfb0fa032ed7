/*
 * Edits a show's music list in a dialog. `files_` holds the full paths in the same order as the
 * list box rows, which show only the file-name part, with the path as tooltip. Every edit (add,
 * remove, move, clear) changes both in step and then calls updateButtons so the buttons follow the
 * selection. Play opens the selected file through the factory and holds it in `track_` until it is
 * stopped, cleared, reported failing or the dialog closes; `playRun_` tells a late error report
 * from an earlier file apart from the current one. OK copies the list and both check boxes into
 * `settings_`.
 */
#include "editor/dialogs/musicdialog.h"

#include "editor/dialogs/anycasefilter.h"
#include "editor/dialogs/okcancel.h"
#include "player/mediatrack.h"
#include "store/schema.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velmix {

namespace {

// The Play button's caption doubles as the play state: togglePlay and updateButtons compare its
// text against these two strings.
const QString kPlay = QStringLiteral("Play");
const QString kStop = QStringLiteral("Stop");

// Round-trips through UTF-8 because schema::fileNamePart works on bytes.
QString shownName(const QString& path) {
    return QString::fromUtf8(schema::fileNamePart(path.toUtf8()));
}

// Not auto-default, so a focused button here does not take the Enter key from the dialog's OK
// button.
QPushButton* button(const QString& caption, const char* name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// An empty `openTrack` falls back to MediaTrack::create.
MusicDialog::MusicDialog(const MusicSettings& settings, QWidget* parent,
                         AudioTrackFactory openTrack)
    : QDialog(parent), settings_(settings),
      openTrack_(openTrack ? std::move(openTrack) : AudioTrackFactory(&MediaTrack::create)) {
    setObjectName(QStringLiteral("frmMusic"));
    setWindowTitle(QStringLiteral("Music"));

    loop_ = new QCheckBox(QStringLiteral("Loop Music"), this);
    loop_->setObjectName(QStringLiteral("chkLoop"));
    loop_->setChecked(settings.loop);
    synchronize_ = new QCheckBox(QStringLiteral("Change Music with Each Slide"), this);
    synchronize_->setObjectName(QStringLiteral("chkSynchronize"));
    synchronize_->setChecked(settings.synchronize);

    playList_ = new QListWidget(this);
    playList_->setObjectName(QStringLiteral("lbMusic"));
    playList_->setAccessibleName(QStringLiteral("Music files"));
    playList_->setSelectionMode(QAbstractItemView::SingleSelection);

    moveUp_ = button(QStringLiteral("Move Up"), "btnUp", this);
    moveDown_ = button(QStringLiteral("Move Down"), "btnDown", this);
    add_ = button(QStringLiteral("Add"), "btnAdd", this);
    remove_ = button(QStringLiteral("Remove"), "btnRemove", this);
    play_ = button(kPlay, "btnPlay", this);
    clear_ = button(QStringLiteral("Clear"), "btnClearMusic", this);
    auto* closing = makeOkCancelButtons(this, "btnDone");

    auto* side = new QVBoxLayout;
    side->addWidget(moveUp_);
    side->addWidget(moveDown_);
    side->addStretch();
    auto* below = new QHBoxLayout;
    for (QPushButton* b : {add_, remove_, play_, clear_})
        below->addWidget(b);
    below->addStretch();

    auto* layout = new QGridLayout(this);
    layout->addWidget(loop_, 0, 0, 1, 2);
    layout->addWidget(synchronize_, 1, 0, 1, 2);
    layout->addWidget(playList_, 2, 0);
    layout->addLayout(side, 2, 1);
    layout->addLayout(below, 3, 0, 1, 2);
    layout->addWidget(closing, 4, 0, 1, 2);
    layout->setRowStretch(2, 1);

    connect(playList_, &QListWidget::itemSelectionChanged, this, &MusicDialog::updateButtons);
    connect(add_, &QPushButton::clicked, this, &MusicDialog::chooseFiles);
    connect(remove_, &QPushButton::clicked, this, &MusicDialog::removeSelected);
    connect(moveUp_, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(moveDown_, &QPushButton::clicked, this, [this] { moveSelected(+1); });
    connect(clear_, &QPushButton::clicked, this, &MusicDialog::clear);
    connect(play_, &QPushButton::clicked, this, &MusicDialog::togglePlay);

    // Runs after every button exists and is connected, because addFiles ends in updateButtons,
    // which sets the initial enabled states.
    addFiles(settings.files);
    resize(372, 347);
}

// Stops and releases any track still playing while the widgets stopPlaying touches still exist.
MusicDialog::~MusicDialog() {
    stopPlaying();
}

// The list allows one selection at most, so the first selected item is the only one; -1 means
// nothing is selected.
int MusicDialog::selectedRow() const {
    const QList<QListWidgetItem*> items = playList_->selectedItems();
    return items.isEmpty() ? -1 : playList_->row(items.constFirst());
}

void MusicDialog::updateButtons() {
    const int row = selectedRow();
    const bool selected = row >= 0;
    remove_->setEnabled(selected);
    // "Stop" stays available whatever is selected, so a playing file can always be stopped.
    play_->setEnabled(selected || play_->text() == kStop);
    moveUp_->setEnabled(selected && row > 0);
    // Disabled on the last row, e.g. with 3 files, row 2 leaves Move Down off.
    moveDown_->setEnabled(selected && row < files_.size() - 1);
    clear_->setEnabled(!files_.isEmpty());
}

void MusicDialog::addFiles(const QStringList& files) {
    // An empty list adds nothing, but the buttons are still refreshed.
    for (const QString& file : files) {
        files_.append(file);
        auto* item = new QListWidgetItem(shownName(file), playList_);
        item->setToolTip(file);
    }
    updateButtons();
}

void MusicDialog::chooseFiles() {
    QFileDialog dialog(this, QStringLiteral("Add Music"), QString(), musicFileFilter());
    dialog.setObjectName(QStringLiteral("dlgOpenMusic"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    addFiles(folders_.choose(dialog, FolderMemory::Kind::Music));
}

void MusicDialog::removeSelected() {
    const int row = selectedRow();
    if (row < 0)
        return;
    // Removing at the same index from `files_` and the list box keeps the two parallel.
    files_.removeAt(row);
    delete playList_->takeItem(row);
    // Clearing both the selection and the current row leaves no neighbouring row selected, so
    // Remove and the move buttons turn off.
    playList_->clearSelection();
    playList_->setCurrentRow(-1);
    updateButtons();
}

void MusicDialog::moveSelected(int by) {
    const int row = selectedRow();
    // For example, row 0 moved by -1 gives -1 and is ignored, as is a move past the last row.
    const int to = row + by;
    if (row < 0 || to < 0 || to >= files_.size())
        return;
    files_.swapItemsAt(row, to);
    // takeItem drops the item's selection, so it is reinserted, made current and selected again to
    // keep it under the user's focus.
    QListWidgetItem* item = playList_->takeItem(row);
    playList_->insertItem(to, item);
    playList_->setCurrentItem(item);
    item->setSelected(true);
    updateButtons();
}

void MusicDialog::clear() {
    // Stops first, since the track playing belongs to a row about to vanish.
    stopPlaying();
    files_.clear();
    playList_->clear();
    updateButtons();
}

void MusicDialog::togglePlay() {
    // Any caption other than Play means something is playing, so the click stops it.
    if (play_->text() != kPlay) {
        stopPlaying();
        updateButtons();
        return;
    }
    const int row = selectedRow();
    if (row < 0)
        return;
    try {
        // If the factory throws, `track_` keeps its previous value and the caption stays Play.
        track_ = openTrack_(files_[row]);
    } catch (const Error& e) {
        QMessageBox::warning(this, windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    // Each start gets a new run number, captured by the error handler below.
    const quint64 run = ++playRun_;
    // Only emits the signal: the button keeps showing Stop after the end, until the user stops or
    // the dialog closes.
    track_->setEndHandler([this](AudioTrack&) { emit playbackEnded(); });
    track_->setErrorHandler([this, run](AudioTrack&, const MediaTrackError& e) {
        // The track is still reporting: it is let go once the report is over, unless another
        // file is playing by then.
        QTimer::singleShot(0, this, [this, run, message = QString::fromUtf8(e.what())] {
            // Skipped when the file was stopped since (`track_` empty) or another file was started
            // (`playRun_` moved on).
            if (run == playRun_ && track_)
                reportFailure(message);
        });
    });
    track_->play();
    play_->setText(kStop);
}

// Resets the caption even when nothing plays, so it can end the destructor, clear and done alike.
void MusicDialog::stopPlaying() {
    if (track_) {
        track_->stop();
        track_.reset();
    }
    play_->setText(kPlay);
}

// Stops before the modal message box, so the failed track is not held while the box is open.
void MusicDialog::reportFailure(const QString& message) {
    stopPlaying();
    updateButtons();
    QMessageBox::warning(this, windowTitle(), message);
}

// `settings_` changes only here; Cancel leaves it as the constructor copied it.
void MusicDialog::accept() {
    settings_.files = files_;
    settings_.loop = loop_->isChecked();
    settings_.synchronize = synchronize_->isChecked();
    QDialog::accept();
}

// accept and reject both end in done, so playback stops however the dialog closes.
void MusicDialog::done(int result) {
    stopPlaying();
    QDialog::done(result);
}

} // namespace velmix
