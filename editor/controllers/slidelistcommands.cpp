/*
 * Keeps the slide strip, the canvas and the document's slide list in step. Changes are made in the
 * document (add, remove, move) and come back through its slideListChanged and slideChanged
 * signals, which rebuild the strip's paths and marks. Selecting or stepping an entry shows its
 * slide on the canvas. Pictures from the file dialog, a folder or drops on the strip, canvas or
 * empty-project hint all end in addFiles. adding_ says whether status panel 1 reports thumbnail
 * progress.
 */
#include "editor/controllers/slidelistcommands.h"

#include "document/projectdocument.h"
#include "editor/canvas/slidecanvas.h"
#include "editor/controllers/canvascommands.h"
#include "editor/dialogs/getdirdialog.h"
#include "editor/dialogs/messages.h"
#include "editor/dialogs/picturefilter.h"
#include "editor/frame/busycursor.h"
#include "editor/frame/editorsettings.h"
#include "editor/frame/mainwindow.h"
#include "editor/frame/slideselection.h"
#include "editor/strip/folderimport.h"
#include "editor/strip/slidestrip.h"
#include "editor/widgets/emptyprojecthint.h"
#include "render/picturedecoder.h"
#include "store/schema.h"
#include "store/slidetiming.h"

#include <QFileDialog>
#include <QFileInfo>

namespace velmix {

namespace {

// Texts longer than this are cut by the store, which would part a slide from its keys.
constexpr qsizetype kMaxPathBytes = 500;

// The main window's own font, which every new slide records.
FontSpec windowFont() {
    FontSpec font;
    font.name = "Tahoma";
    font.size = 8;
    font.color = kColorWindowText;
    return font;
}

} // namespace

// The strip is handed to the window, and the window's slide shower selects one entry and shows it
// on the canvas.
SlideListCommands::SlideListCommands(MainWindow& window, ProjectDocument& document,
                                     SlideStrip* strip, CanvasCommands* canvas)
    : QObject(&window), window_(window), document_(document), strip_(strip), canvas_(canvas) {
    window_.setSlideStrip(strip_);
    window_.setSlideShower([this](int index) {
        strip_->selectOnly(index);
        showEntry(index);
    });
    connect(&document_, &ProjectDocument::slideListChanged, this,
            &SlideListCommands::followDocument);
    connect(&document_, &ProjectDocument::slideChanged, this, &SlideListCommands::updateMark);
    connect(&document_, &ProjectDocument::aboutToReplaceStore, this, [this] {
        // Progress reporting stops before the store is swapped, so thumbnails of the old project
        // arriving later leave the status bar alone.
        adding_ = false;
        strip_->clear();
    });
    connect(strip_, &SlideStrip::entrySelected, this, &SlideListCommands::showEntry);
    // Keys held down step faster than pictures decode: the thumbnail stands in meanwhile.
    connect(strip_, &SlideStrip::entryStepped, this, [this](int index) {
        // Stepping shows the thumbnail at once, and the index is checked against the current
        // count.
        if (index >= 0 && index < strip_->count())
            canvas_->stepToSlide(strip_->fileName(index).toUtf8(), strip_->thumbnail(index));
    });
    connect(strip_, &SlideStrip::entryDeselected, this,
            [this] { window_.setStatusText(1, QString()); });
    connect(strip_, &SlideStrip::dropRequested, this, &SlideListCommands::dropSelection);
    connect(strip_, &SlideStrip::filesDropped, this, &SlideListCommands::addDropped);
    connect(canvas_->canvas(), &SlideCanvas::filesDropped, this, &SlideListCommands::addDropped);
    connect(window_.emptyHint(), &EmptyProjectHint::filesDropped, this,
            &SlideListCommands::addDropped);
    connect(strip_, &SlideStrip::thumbnailArrived, this, &SlideListCommands::thumbnailArrived);
}

void SlideListCommands::followDocument() {
    QStringList paths;
    paths.reserve(document_.slideCount());
    for (const QByteArray& path : document_.slides())
        paths << QString::fromUtf8(path);
    // The strip takes the whole list in document order; every slide's mark is then recomputed.
    strip_->setPaths(paths);
    for (const QByteArray& path : document_.slides())
        updateMark(path);
    // An undo may take away the slide on the canvas: the strip's current entry takes over.
    const QByteArray shown = window_.selection().currentSlide();
    // If the shown slide is gone, the canvas falls to the strip's current entry, or hides when
    // there is none.
    if (!shown.isEmpty() && !document_.hasSlide(shown)) {
        window_.selection().setCurrentSlide(QByteArray());
        if (strip_->currentIndex() >= 0)
            showCurrent();
        else
            canvas_->hideCanvas();
    }
}

void SlideListCommands::updateMark(const QByteArray& section) {
    SlideStrip::Mark mark;
    // A slide with its own time of 5 shows "5 s", and 0 or less shows "wait". Without its own
    // time, the mark carries no text.
    if (const std::optional<int32_t> seconds = ownSlideSeconds(document_.store(), section))
        mark.time = *seconds > 0 ? QStringLiteral("%1 s").arg(*seconds) : QStringLiteral("wait");
    mark.motion = slideMotion(document_.store(), section).has_value();
    strip_->setMark(QString::fromUtf8(section), mark);
}

void SlideListCommands::addSlides() {
    QFileDialog dialog(&window_);
    dialog.setObjectName(QStringLiteral("dlgOpenImage"));
    dialog.setWindowTitle(QStringLiteral("Open"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(pictureFileFilter());
    const QStringList chosen = folders().choose(dialog, FolderMemory::Kind::Pictures);
    // A cancelled dialog returns no paths, so nothing is added.
    if (!chosen.isEmpty())
        addFiles(chosen);
}

FolderMemory SlideListCommands::folders() const {
    return FolderMemory(settings_ ? &settings_->settings() : nullptr);
}

void SlideListCommands::addSlidesFromDirectory() {
    GetDirDialog dialog(&window_, folders());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The folder is remembered only once the dialog is accepted.
    folders().remember(FolderMemory::Kind::Pictures, dialog.folder());
    addFolder(dialog.folder(), dialog.includeSubFolders());
}

void SlideListCommands::addFolder(const QString& folder, bool subFolders) {
    QStringList pictures;
    {
        // The busy cursor covers only the folder scan; addFiles sets its own.
        BusyCursor busy;
        pictures = picturesInFolder(folder, subFolders);
    }
    addFiles(pictures);
}

void SlideListCommands::addDropped(const QStringList& paths) {
    QStringList files;
    {
        BusyCursor busy;
        for (const QString& path : paths) {
            const QFileInfo info(path);
            // Folders are scanned with their subfolders. Files are kept by lower-cased suffix, so
            // "Photo.JPG" matches ".jpg"; anything else is dropped silently.
            if (info.isDir())
                files << picturesInFolder(path, true);
            else if (info.isFile() &&
                     render::pictureExtensions().contains("." + info.suffix().toLower()))
                files << path;
        }
    }
    addFiles(files);
}

void SlideListCommands::addFiles(const QStringList& paths) {
    // Cleared each call, so the message lists only this call's refusals.
    refused_.clear();
    QString first;
    {
        BusyCursor busy;
        // The entries appear at once, in order; their thumbnails follow from the workers.
        adding_ = true;
        QList<QByteArray> sections;
        sections.reserve(paths.size());
        for (const QString& path : paths) {
            QByteArray section = path.toUtf8();
            // The limit counts UTF-8 bytes, not characters: 300 two-byte letters make 600 bytes
            // and are refused.
            if (section.size() > kMaxPathBytes)
                refused_ << path;
            else
                sections.append(std::move(section));
        }
        // A path that is a slide already is skipped without a word.
        const bool fileNameCaption = !settings_ || settings_->captionNewSlides();
        const QList<QByteArray> added =
            document_.addSlides(sections, windowFont(), fileNameCaption);
        // first is the first slide actually added; when every path was already a slide, it stays
        // empty, and neither the canvas nor the status bar changes.
        if (!added.isEmpty())
            first = QString::fromUtf8(added.first());
    }
    // With nothing on the canvas (the first pictures of a project), the first new one is shown.
    if (!first.isEmpty() && window_.selection().currentSlide().isEmpty())
        window_.showSlide(int(document_.slides().indexOf(first.toUtf8())));
    // Panel 1 shows the progress until the last thumbnail is in, then clears.
    adding_ = strip_->pendingThumbnails() > 0;
    if (!adding_)
        window_.setStatusText(1, QString());
    else if (!first.isEmpty())
        window_.setStatusText(1, QStringLiteral("Adding ") + first);
    if (!refused_.isEmpty())
        showError(&window_, QStringLiteral("%1 picture(s) were not added: a project holds paths "
                                           "of at most 500 bytes.\n\n%2")
                                .arg(refused_.size())
                                .arg(refused_.mid(0, 5).join('\n')));
}

void SlideListCommands::thumbnailArrived(const QString& path, int remaining) {
    // Thumbnails outside an add, such as those after opening a project, leave the status bar
    // alone.
    if (!adding_)
        return;
    if (remaining > 0) {
        window_.setStatusText(1, QStringLiteral("Adding ") + path);
        return;
    }
    adding_ = false;
    window_.setStatusText(1, QString());
}

void SlideListCommands::deleteSelected() {
    // The document deletes (each slide's keys in selection order) and the strip follows; then
    // the entry taking the current one's place is shown.
    const QList<int> selected = strip_->selection();
    if (selected.isEmpty())
        return;
    // Taken before removal, because the strip's entries change once the document reports the new
    // list.
    const int current = strip_->currentAfterDeleting();
    document_.removeSlides(selected);
    // The old current slide may have been deleted, so it is cleared before anything is shown.
    window_.selection().setCurrentSlide(QByteArray());
    // The index is checked against the count after deletion; with every slide gone, the canvas
    // hides.
    if (current < 0 || current >= strip_->count()) {
        strip_->selectOnly(-1);
        canvas_->hideCanvas();
    } else {
        strip_->selectOnly(current);
        showCurrent();
    }
}

void SlideListCommands::selectAll() {
    strip_->selectAll();
}

void SlideListCommands::showCurrent() {
    if (strip_->currentIndex() >= 0)
        showEntry(strip_->currentIndex());
}

void SlideListCommands::showFirst() {
    // On an empty strip nothing is selected and showCurrent does nothing.
    if (strip_->count() > 0)
        strip_->selectOnly(0);
    showCurrent();
}

void SlideListCommands::showPrevious() {
    // Before the first entry nothing moves; with no current entry nothing is selected.
    const int current = strip_->currentIndex();
    // At index 0 the selection stays and the same slide is shown again.
    if (current > 0)
        strip_->selectOnly(current - 1);
    showCurrent();
}

void SlideListCommands::showNext() {
    const int current = strip_->currentIndex();
    // With no current entry, Next goes to the first; at the last entry it stays put.
    if (current < 0 && strip_->count() > 0)
        strip_->selectOnly(0);
    else if (current >= 0 && current + 1 < strip_->count())
        strip_->selectOnly(current + 1);
    showCurrent();
}

void SlideListCommands::showLast() {
    if (strip_->count() > 0)
        strip_->selectOnly(strip_->count() - 1);
    showCurrent();
}

void SlideListCommands::showEntry(int index) {
    // Out-of-range indices, such as -1 from a cleared selection, are ignored.
    if (index < 0 || index >= strip_->count())
        return;
    canvas_->showSlide(strip_->fileName(index).toUtf8());
}

void SlideListCommands::dropSelection(const QList<int>& selected, int target) {
    // The document moves the slides; the strip follows its new order (followDocument).
    document_.moveSlides(selected, target);
}

} // namespace velmix
