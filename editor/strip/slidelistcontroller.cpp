/*
 * Ties the slide strip, the canvas and the project document together. The constructor routes the
 * strip's selection, drop and thumbnail signals and the canvas's status signals to this
 * controller's handlers. Every add goes through addFiles, which writes each new slide into the
 * document before appending its entry to the strip, so the strip follows the document's order; a
 * drag-move takes the same route, moving the slides in the document and then reordering the strip
 * to the document's list. `adding_` is set when an add appends entries and cleared when the
 * batch's last thumbnail arrives or the store is replaced; it gates the "Adding" progress text.
 */
#include "editor/strip/slidelistcontroller.h"

#include "document/projectdocument.h"
#include "editor/canvas/canvascontroller.h"
#include "editor/canvas/canvasview.h"
#include "editor/canvas/slidecanvas.h"
#include "editor/strip/folderimport.h"
#include "editor/strip/getdirdialog.h"
#include "editor/strip/slidestrip.h"
#include "render/picturedecoder.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSet>

namespace velmix {

namespace {

// Texts longer than this are cut by the store, which would part a slide from its keys.
constexpr qsizetype kMaxPathBytes = 500;

// The open-picture dialog's filter: every type the decoder reads, in either letter case.
QStringList pictureFilters() {
    // Each extension appears twice, as given and upper-cased, so ".jpg" yields "*.jpg *.JPG"; the
    // extensions carry their leading dot.
    QStringList patterns;
    for (const QString& ext : render::pictureExtensions())
        patterns << "*" + ext << "*" + ext.toUpper();
    return {QStringLiteral("Common Graphic Files (%1)").arg(patterns.join(' ')),
            QStringLiteral("All Files (*)")};
}

// The busy cursor for the length of a command, put back however it ends.
class BusyCursor {
public:
    // Qt stacks override cursors, so each set must be paired with exactly one restore; the
    // destructor guarantees that pairing.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

SlideListController::SlideListController(SlideStrip* strip, CanvasController* canvas,
                                         ProjectDocument* document, QWidget* dialogParent,
                                         QObject* parent)
    : QObject(parent), strip_(strip), canvas_(canvas), document_(document),
      dialogParent_(dialogParent) {
    // New and Open: the strip empties with the old project.
    connect(document_, &ProjectDocument::aboutToReplaceStore, this, [this] {
        // clear() cancels the pending thumbnails, so the reports that would end the batch never
        // arrive; without this reset, `adding_` would stay true into the next project.
        adding_ = false;
        strip_->clear();
    });
    connect(strip_, &SlideStrip::entrySelected, this, &SlideListController::showEntry);
    connect(strip_, &SlideStrip::entryDeselected, this, [this] {
        emit statusChanged();
        emit progressText(QString());
    });
    connect(strip_, &SlideStrip::selectionChanged, this, &SlideListController::statusChanged);
    connect(strip_, &SlideStrip::dropRequested, this, &SlideListController::dropSelection);
    connect(strip_, &SlideStrip::filesDropped, this, &SlideListController::addDropped);
    // Files dropped on the canvas take the same path as files dropped on the strip.
    connect(canvas_->view()->canvas(), &SlideCanvas::filesDropped, this,
            &SlideListController::addDropped);
    connect(strip_, &SlideStrip::thumbnailArrived, this, &SlideListController::thumbnailArrived);
    connect(canvas_, &CanvasController::slideShown, this, &SlideListController::progressText);
    connect(canvas_, &CanvasController::statusChanged, this, &SlideListController::statusChanged);
}

bool SlideListController::slideExists(const QString& path) const {
    // Slides are keyed by their path's UTF-8 bytes, the same form addFiles writes.
    return document_->hasSlide(path.toUtf8());
}

void SlideListController::addSlides() {
    QFileDialog dialog(dialogParent_);
    dialog.setObjectName(QStringLiteral("dlgOpenImage"));
    dialog.setWindowTitle(QStringLiteral("Open"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(pictureFilters());
    if (dialog.exec() == QDialog::Accepted)
        addFiles(dialog.selectedFiles());
    // The image list is synced and the status refreshed even when the dialog is cancelled.
    document_->syncImageList();
    emit statusChanged();
}

void SlideListController::addSlidesFromDirectory() {
    GetDirDialog dialog(dialogParent_);
    if (dialog.exec() == QDialog::Accepted)
        addFolder(dialog.folder(), dialog.includeSubFolders());
    document_->syncImageList();
    emit statusChanged();
}

void SlideListController::addFolder(const QString& folder, bool subFolders) {
    QStringList pictures;
    {
        // The block ends the busy cursor before addFiles, which may open a warning box.
        BusyCursor busy;
        pictures = picturesInFolder(folder, subFolders);
    }
    addFiles(pictures);
}

void SlideListController::addDropped(const QStringList& paths) {
    QStringList files;
    {
        BusyCursor busy;
        for (const QString& path : paths) {
            const QFileInfo info(path);
            if (info.isDir()) {
                // Dropped folders always bring their sub-folders. Folder contents are filtered by
                // the import types, while single files are checked against the decoder's picture
                // extensions.
                files << picturesInFolder(path, true);
            } else if (info.isFile()) {
                const QString ext = "." + info.suffix().toLower();
                if (render::pictureExtensions().contains(ext))
                    files << path;
            }
        }
    }
    addFiles(files);
}

void SlideListController::fillFromDocument() {
    QStringList paths;
    // The strip is filled in the document's slide order.
    for (const QByteArray& path : document_->slides())
        paths << QString::fromUtf8(path);
    strip_->appendEntries(paths);
    emit statusChanged();
}

void SlideListController::addFiles(const QStringList& paths) {
    // The main window's own font, which every new slide records.
    FontSpec windowFont;
    windowFont.name = "Tahoma";
    windowFont.size = 8;
    windowFont.color = kColorWindowText;
    // `refused_` only describes the latest call.
    refused_.clear();
    QStringList added;
    for (const QString& path : paths) {
        const QByteArray section = path.toUtf8();
        // The limit counts bytes, not characters: 200 characters of a script that takes three
        // bytes each make 600 bytes, so that path is refused.
        if (section.size() > kMaxPathBytes) {
            refused_ << path;
            continue;
        }
        // A path that is a slide already is skipped without a word.
        if (document_->addSlide(section, windowFont))
            added << path;
    }
    if (!added.isEmpty()) {
        // The entries exist at once, in order; their thumbnails follow from the workers.
        adding_ = true;
        // The first added path is shown at once; thumbnailArrived then names each later one as its
        // thumbnail comes in.
        emit progressText(QStringLiteral("Adding ") + added.first());
        strip_->appendEntries(added);
    }
    document_->syncImageList();
    emit statusChanged();
    // The count covers every refused path, but only the first five are listed.
    if (!refused_.isEmpty())
        QMessageBox::warning(dialogParent_, QStringLiteral("Add Slides"),
                             QStringLiteral("%1 picture(s) were not added: a project holds paths "
                                            "of at most 500 bytes.\n\n%2")
                                 .arg(refused_.size())
                                 .arg(refused_.mid(0, 5).join('\n')));
}

void SlideListController::thumbnailArrived(const QString& path, int remaining) {
    // Thumbnails of a strip filled by fillFromDocument arrive while `adding_` is false and change
    // no text.
    if (!adding_)
        return;
    // `remaining` is the strip's count of thumbnails still pending. Adding three pictures reports
    // 2, 1 and 0, and the text clears at 0.
    if (remaining > 0) {
        emit progressText(QStringLiteral("Adding ") + path);
        return;
    }
    adding_ = false;
    emit progressText(QString());
}

void SlideListController::deleteSelected() {
    // Each slide's keys go with it, in the order the slides were selected.
    document_->removeSlides(strip_->selection());
    strip_->deleteSelected();
    // The deleted slide leaves the canvas before the new current entry is shown or the canvas is
    // hidden.
    canvas_->clearCurrentSlide();
    if (strip_->currentIndex() < 0)
        canvas_->hideCanvas();
    else
        showCurrent();
    emit statusChanged();
}

void SlideListController::selectAll() {
    strip_->selectAll();
}

void SlideListController::showCurrent() {
    if (strip_->currentIndex() >= 0)
        showEntry(strip_->currentIndex());
}

void SlideListController::showFirst() {
    // On an empty strip nothing is selected, and showCurrent does nothing.
    if (strip_->count() > 0)
        strip_->selectOnly(0);
    showCurrent();
}

void SlideListController::showPrevious() {
    // Before the first entry nothing moves; with no current entry nothing is selected.
    const int current = strip_->currentIndex();
    if (current > 0)
        strip_->selectOnly(current - 1);
    showCurrent();
}

void SlideListController::showNext() {
    const int current = strip_->currentIndex();
    // With no current entry, Next starts at the first; at the last entry nothing moves.
    if (current < 0 && strip_->count() > 0)
        strip_->selectOnly(0);
    else if (current >= 0 && current + 1 < strip_->count())
        strip_->selectOnly(current + 1);
    showCurrent();
}

void SlideListController::showLast() {
    if (strip_->count() > 0)
        strip_->selectOnly(strip_->count() - 1);
    showCurrent();
}

void SlideListController::showEntry(int index) {
    // Indices outside the strip are ignored.
    if (index < 0 || index >= strip_->count())
        return;
    canvas_->showSlide(strip_->fileName(index));
}

void SlideListController::dropSelection(const QList<int>& selected, int target) {
    // The strip is rebuilt from the document's resulting order, so the two lists cannot disagree
    // after a move.
    document_->moveSlides(selected, target);
    QStringList order;
    for (const QByteArray& path : document_->slides())
        order << QString::fromUtf8(path);
    strip_->reorder(order);
    emit statusChanged();
}

} // namespace velmix
