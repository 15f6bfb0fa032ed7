/*
 * Draws the slides as one horizontal row of thumbnail cells in a scroll area, and handles
 * selection, dragging entries to a new place, and file drops from outside. Each entry is a shared
 * record of its path, its UTF-8 section key, its thumbnail and that thumbnail's state. `entries_`
 * holds the entries in order; `jobs_` maps the thumbnailer's job numbers to entries still waiting
 * for a picture; `removed_` keeps recently dropped entries so they can come back with their
 * thumbnails; `paths_` records the paths present. The selection lives in the shared SlideSelection
 * and is keyed by section rather than index, so it survives reordering; the strip converts between
 * the two. Positions come from the strip layout functions in content coordinates, which are
 * shifted by the scroll offset for the viewport.
 */
#include "editor/strip/slidestrip.h"

#include "editor/frame/slideselection.h"
#include "editor/strip/dragpicture.h"
#include "editor/strip/stripaccessible.h"
#include "editor/strip/striplayout.h"
#include "editor/widgets/droppedfiles.h"
#include "render/thumbnailer.h"

#include <algorithm>
#include <cmath>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QToolTip>
#include <ranges>

namespace velmix {

namespace {

// A slide's own time as a label in the box's lower left corner, and its motion as two nested
// frames (a zoom) in the upper right, each on a dark patch so it reads over any picture.
void drawMark(QPainter& p, const QRect& box, const SlideStrip::Mark& mark) {
    // An alpha of 170 out of 255 lets the picture show faintly through the patch.
    const QColor patch(0, 0, 0, 170);
    if (!mark.time.isEmpty()) {
        const int w = p.fontMetrics().horizontalAdvance(mark.time) + 6;
        const int h = p.fontMetrics().height() + 2;
        // The label is the text's width plus 6 and its height plus 2. `bottom - h + 1` puts the
        // label's last row on the box's last row.
        const QRect label(box.left(), box.bottom() - h + 1, w, h);
        p.fillRect(label, patch);
        p.setPen(Qt::white);
        p.drawText(label, Qt::AlignCenter, mark.time);
    }
    if (mark.motion) {
        // The sign's left edge is 16 pixels in from the box's right edge, so its 17-pixel width
        // ends exactly on that edge. The two frames are inset by about 2 and 6 pixels, giving the
        // nested zoom look.
        const QRect sign(box.right() - 16, box.top(), 17, 13);
        p.fillRect(sign, patch);
        p.setPen(Qt::white);
        p.setBrush(Qt::NoBrush);
        p.drawRect(sign.adjusted(2, 2, -3, -3));
        p.drawRect(sign.adjusted(6, 5, -7, -6));
    }
}

// Paints a band `width` pixels thick just inside `r` with four fills. QRect's bottom() and right()
// are inclusive, hence the +1 when placing the lower and right bands.
void outline(QPainter& p, QRect r, int width, const QColor& color) {
    p.fillRect(QRect(r.left(), r.top(), r.width(), width), color);
    p.fillRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width), color);
    p.fillRect(QRect(r.left(), r.top(), width, r.height()), color);
    p.fillRect(QRect(r.right() - width + 1, r.top(), width, r.height()), color);
}

} // namespace

SlideStrip::SlideStrip(SlideSelection& selection, QWidget* parent)
    : QAbstractScrollArea(parent), selection_(selection),
      thumbnailer_(std::make_unique<render::Thumbnailer>(2)) {
    setObjectName(QStringLiteral("mview"));
    installStripAccessibility();
    setAccessibleName(QStringLiteral("Slides"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One row of cells: there is no vertical scrolling, and the horizontal bar is always shown.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    horizontalScrollBar()->setSingleStep(strip::kCellWidth / 4);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(),
            qOverload<>(&QWidget::update));
    // The workers' reports arrive queued, in this thread.
    connect(
        thumbnailer_.get(), &render::Thumbnailer::thumbnailReady, this,
        [this](int job, const QString&, const QImage& image) { thumbnailDone(job, image, false); });
    // A failure is passed on with an empty image, which leaves the entry showing the question-mark
    // placeholder.
    connect(thumbnailer_.get(), &render::Thumbnailer::thumbnailFailed, this,
            [this](int job, const QString&, const QString&) { thumbnailDone(job, {}, true); });
    // A selection changed elsewhere, through the shared SlideSelection, repaints the strip as
    // well.
    connect(&selection_, &SlideSelection::selectionChanged, viewport(),
            qOverload<>(&QWidget::update));
}

SlideStrip::~SlideStrip() = default;

QSize SlideStrip::sizeHint() const {
    return QSize(4 * strip::kCellWidth, 139);
}

QString SlideStrip::fileName(int index) const {
    return index >= 0 && index < count() ? entries_[index]->path : QString();
}

QStringList SlideStrip::fileNames() const {
    QStringList names;
    names.reserve(entries_.size());
    for (const EntryPtr& e : entries_)
        names << e->path;
    return names;
}

int SlideStrip::indexOf(const Entry* entry) const {
    // Entries are matched by pointer identity. The result is -1 for null or for an entry no longer
    // in the list, such as one removed while its thumbnail was still being made.
    if (!entry)
        return -1;
    for (int i = 0; i < count(); ++i)
        if (entries_[i].get() == entry)
            return i;
    return -1;
}

int SlideStrip::currentIndex() const {
    return selection_.current();
}

void SlideStrip::setPaths(const QStringList& paths) {
    // The usual cases first: nothing changed, or slides were added at the end.
    qsizetype same = 0;
    while (same < count() && same < paths.size() && entries_[same]->path == paths[same])
        ++same;
    if (same == count() && same == paths.size())
        return;
    if (same == count()) {
        appendEntries(paths.mid(same));
        return;
    }
    QHash<QString, EntryPtr> byPath;
    for (const EntryPtr& e : entries_)
        byPath.insert(e->path, e);
    QStringList added;
    for (const QString& path : paths)
        if (!byPath.contains(path))
            added << path;
    // `added` is listed in the order of `paths`, so taking the fresh entries from the front puts
    // each one at its own path.
    QList<EntryPtr> fresh = makeEntries(added);
    QList<EntryPtr> ordered;
    for (const QString& path : paths)
        ordered.append(byPath.contains(path) ? byPath.take(path) : fresh.takeFirst());
    // What is left in byPath has gone from the list; its entries are kept a while for an undo.
    if (removed_.size() + byPath.size() > kKeptEntries)
        removed_.clear();
    for (const EntryPtr& gone : std::as_const(byPath)) {
        if (byPath.size() <= kKeptEntries)
            removed_.insert(gone->path, gone);
        // Gone paths leave `paths_` whether or not their entries are kept for an undo.
        paths_.remove(gone->path);
    }
    entries_ = ordered;
    // A drag under way refers to indices of the old order, so it is ended.
    endDrag();
    updateScrollRange();
    viewport()->update();
}

QList<SlideStrip::EntryPtr> SlideStrip::makeEntries(const QStringList& paths) {
    QList<EntryPtr> made;
    QStringList queued;
    // Sharp on a high-density screen: the box in device pixels.
    const qreal ratio = devicePixelRatioF();
    // The jobs are numbered by the thumbnailer in the order they are queued.
    for (const QString& path : paths) {
        // Returning entries keep their state and are not queued, so `pending_` counts only new
        // jobs.
        paths_.insert(path);
        // A slide that comes back (undo) brings its thumbnail along.
        if (EntryPtr back = removed_.take(path)) {
            made.append(back);
            continue;
        }
        auto entry = std::make_shared<Entry>();
        entry->path = path;
        entry->section = path.toUtf8();
        // The ratio is stored so the thumbnail can later be given the same device pixel ratio as
        // the job's size.
        entry->ratio = ratio;
        // This numbering must stay in step with the thumbnailer's: a job number that drifts would
        // attach a picture to the wrong entry.
        jobs_.insert(jobsQueued_++, entry);
        made.append(entry);
        queued.append(path);
    }
    if (!queued.isEmpty()) {
        pending_ += int(queued.size());
        // Rounding up means a box at a fractional ratio is never requested smaller than the screen
        // shows it.
        const int side = int(std::ceil(strip::kThumbBox * ratio));
        thumbnailer_->add(queued, QSize(side, side));
    }
    return made;
}

int SlideStrip::appendEntries(const QStringList& paths) {
    // The return value is the index of the first appended entry.
    const int first = count();
    entries_.append(makeEntries(paths));
    updateScrollRange();
    viewport()->update();
    return first;
}

void SlideStrip::thumbnailDone(int job, const QImage& image, bool failed) {
    const EntryPtr entry = jobs_.take(job);
    if (!entry)
        return; // the strip was cleared since
    entry->thumbnail = image;
    // With the ratio set, deviceIndependentSize() gives the size in screen pixels, which
    // paintEvent fits into the box.
    entry->thumbnail.setDevicePixelRatio(entry->ratio);
    entry->state = failed ? Thumbnail::Failed : Thumbnail::Ready;
    --pending_;
    const int index = indexOf(entry.get());
    // Only the box plus 4 pixels around it is repainted, which is the area the selection outline
    // reaches.
    if (index >= 0)
        viewport()->update(visualRect(index).adjusted(-4, -4, 4, 4));
    // The report is emitted even when the entry has left the list, so the count still reaches 0.
    emit thumbnailArrived(entry->path, pending_);
    if (pending_ == 0)
        emit thumbnailsFinished();
}

void SlideStrip::setMark(const QString& path, const Mark& mark) {
    const Mark none;
    if (marks_.value(path) == mark)
        return;
    // A default Mark means "nothing to draw", so it is removed instead of stored; `marks_` holds
    // only real marks.
    if (mark == none)
        marks_.remove(path);
    else
        marks_.insert(path, mark);
    viewport()->update();
}

SlideStrip::Mark SlideStrip::mark(int index) const {
    return index >= 0 && index < count() ? marks_.value(entries_[index]->path) : Mark();
}

void SlideStrip::clear() {
    endDrag();
    // Thumbnails still being made are dropped when they arrive.
    thumbnailer_->cancel();
    // Once the jobs are cleared, reports that arrive late find no entry and are dropped in
    // thumbnailDone.
    jobs_.clear();
    const bool wasPending = pending_ > 0;
    pending_ = 0;
    entries_.clear();
    removed_.clear();
    paths_.clear();
    updateScrollRange();
    viewport()->update();
    // Listeners waiting for the batch to end are told when the cleared work was still pending.
    if (wasPending)
        emit thumbnailsFinished();
}

SlideStrip::Thumbnail SlideStrip::thumbnailState(int index) const {
    // An index outside the strip reports Failed.
    return index >= 0 && index < count() ? entries_[index]->state : Thumbnail::Failed;
}

QImage SlideStrip::thumbnail(int index) const {
    return index >= 0 && index < count() ? entries_[index]->thumbnail : QImage();
}

QList<int> SlideStrip::selection() const {
    return selection_.selected();
}

QList<int> SlideStrip::sortedSelection() const {
    return selection_.sortedSelected();
}

bool SlideStrip::isSelected(int index) const {
    // Selection is tested by section, so an entry stays selected when its index changes.
    return index >= 0 && index < count() && selection_.isSelected(entries_[index]->section);
}

int SlideStrip::selectedCount() const {
    return selection_.selectedCount();
}

void SlideStrip::selectOnly(int index) {
    // An index out of range clears the selection; neither this path nor a valid one emits
    // entrySelected.
    if (index < 0 || index >= count()) {
        selection_.clear();
        return;
    }
    const QByteArray& slide = entries_[index]->section;
    selection_.setSelection(QList<QByteArray>{slide}, slide);
    ensureVisible(index);
}

void SlideStrip::selectAll() {
    QList<QByteArray> all;
    all.reserve(entries_.size());
    for (const EntryPtr& e : entries_)
        all << e->section;
    // The last entry becomes current.
    selection_.setSelection(all, all.isEmpty() ? QByteArray() : all.last());
}

int SlideStrip::currentAfterDeleting() const {
    int current = currentIndex();
    int left = count();
    // The selected indices are walked from highest to lowest. Example: five entries, current 3,
    // selected {1, 3}. At 3, left becomes 4 and current stays min(3, 3) = 3. At 1, left becomes 3
    // and current drops to 2. The result is the entry formerly at 4, which now sits at index 2.
    // When the current entry is the last one and selected, it becomes the new last entry.
    for (int index : sortedSelection() | std::views::reverse) {
        --left;
        if (current > index)
            --current;
        else if (current == index)
            current = std::min(index, left - 1); // the entry taking its place, or the last
    }
    return current;
}

// ---- geometry and painting ----

int SlideStrip::offset() const {
    return horizontalScrollBar()->value();
}

QPoint SlideStrip::toContent(QPoint p) const {
    // Content x is the viewport x plus the scroll offset.
    return p + QPoint(offset(), 0);
}

QRect SlideStrip::visualRect(int index) const {
    return strip::thumbBox(index).translated(-offset(), 0);
}

void SlideStrip::updateScrollRange() {
    QScrollBar* bar = horizontalScrollBar();
    // The range is the content width beyond one viewport, never negative, so a short strip does
    // not scroll.
    bar->setRange(0, std::max(0, strip::contentWidth(count()) - viewport()->width()));
    bar->setPageStep(viewport()->width());
}

void SlideStrip::ensureVisible(int index) {
    const QRect cell = strip::cellRect(index);
    QScrollBar* bar = horizontalScrollBar();
    // A cell cut off on the left is scrolled to the viewport's left edge; one cut off on the right
    // is scrolled to end at its last pixel.
    if (cell.left() < bar->value())
        bar->setValue(cell.left());
    else if (cell.right() > bar->value() + viewport()->width())
        bar->setValue(cell.right() - viewport()->width() + 1);
}

void SlideStrip::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

bool SlideStrip::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // The whole path of the entry under the mouse; the line beneath the box may be cut.
        const auto* help = static_cast<QHelpEvent*>(event);
        const int index = strip::entryAt(toContent(help->pos()), count());
        if (index >= 0)
            QToolTip::showText(help->globalPos(), fileName(index), viewport());
        else
            QToolTip::hideText();
        // The event is consumed in both cases, so a tooltip over the gaps between entries is
        // hidden instead of passed on.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void SlideStrip::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    const QRect exposed = event->rect().translated(offset(), 0);
    // `entryAt` gives -1 over a gap or before the first cell, hence the clamp to 0. The loop stops
    // at the first cell beyond the exposed area.
    const int first = std::max(0, strip::entryAt(QPoint(exposed.left(), 0), count()));
    // From here on, painting is in content coordinates.
    p.translate(-offset(), 0);
    QFont small = font();
    p.setFont(small);
    for (int i = first; i < count(); ++i) {
        const QRect cell = strip::cellRect(i);
        if (cell.left() > exposed.right())
            break;
        const Entry& e = *entries_[i];
        const QRect box = strip::thumbBox(i);
        if (e.state == Thumbnail::Ready && !e.thumbnail.isNull()) {
            const QSize size = e.thumbnail.deviceIndependentSize().toSize().boundedTo(box.size());
            const QRect r(box.left() + (box.width() - size.width()) / 2,
                          box.top() + (box.height() - size.height()) / 2, size.width(),
                          size.height());
            p.drawImage(r, e.thumbnail);
            // The black frame lies one pixel outside the picture.
            outline(p, r.adjusted(-1, -1, 1, 1), 1, Qt::black);
        } else if (e.state == Thumbnail::Failed) {
            // The placeholder of a picture that cannot be decoded: a large question mark.
            p.fillRect(box, Qt::white);
            QFont big = small;
            big.setPixelSize(72);
            big.setBold(true);
            p.setFont(big);
            p.setPen(Qt::black);
            p.drawText(box, Qt::AlignCenter, QStringLiteral("?"));
            p.setFont(small);
            outline(p, box.adjusted(-1, -1, 1, 1), 1, Qt::black);
        } else {
            // A thumbnail still being made shows as an empty box in the window colour.
            p.fillRect(box, palette().color(QPalette::Window));
            outline(p, box.adjusted(-1, -1, 1, 1), 1, Qt::black);
        }
        if (const auto it = marks_.constFind(e.path); it != marks_.cend())
            drawMark(p, box, *it);
        if (selection_.isSelected(e.section))
            outline(p, box.adjusted(-4, -4, 4, 4), 3, Qt::red);
        p.setPen(palette().color(QPalette::Text));
        const QRect text = strip::textRect(i);
        p.drawText(
            text, Qt::AlignHCenter | Qt::AlignVCenter,
            p.fontMetrics().elidedText(stripEntryName(i, e.path), Qt::ElideMiddle, text.width()));
    }
    // The insertion line marks where the dragged entries would land.
    if (dragging_ && dropTarget_ >= 0)
        p.fillRect(strip::insertionLine(dropTarget_), Qt::red);
    if (dragging_ && !dragPicture_.isNull()) {
        // The drag picture is placed in viewport coordinates, so the scroll translation is dropped
        // first.
        p.resetTransform();
        p.setOpacity(strip::kDragPictureOpacity);
        p.drawPixmap(dragPictureRect().topLeft(), dragPicture_);
    }
}

QRect SlideStrip::dragPictureRect() const {
    if (!dragging_ || dragPicture_.isNull())
        return QRect();
    // Right of the pointer, so the insertion line stays in sight; kept inside the strip, which
    // is hardly taller than its thumbnails.
    QRect r(dragPos_ + QPoint(8, 8), dragPicture_.deviceIndependentSize().toSize());
    // The bottom is clamped before the top, so a picture taller than the viewport stays aligned to
    // the top.
    r.moveBottom(std::min(r.bottom(), viewport()->height() - 1));
    r.moveTop(std::max(r.top(), 0));
    return r;
}

// ---- mouse: selection and dragging ----

void SlideStrip::clickEntry(int index, Qt::KeyboardModifiers modifiers) {
    if (index < 0 || index >= count()) {
        // A click beside the entries deselects everything.
        if (selection_.selectedCount() == 0)
            return;
        selection_.clear();
        emit entryDeselected();
        return;
    }
    const QByteArray& entry = entries_[index]->section;
    QList<QByteArray> selected = selection_.selectedSlides();
    QByteArray current = selection_.currentEntry();
    if (modifiers & Qt::ShiftModifier) {
        // Shift ranges from the current entry, clamped into range (0 when there is none), to the
        // clicked one. With Ctrl the old selection is kept. Example: current 2, Shift-click on 5
        // selects 2, 3, 4 and 5, and 5 becomes current.
        const int anchor = std::clamp(currentIndex(), 0, count() - 1);
        if (!(modifiers & Qt::ControlModifier))
            selected.clear();
        const int step = index >= anchor ? 1 : -1;
        for (int i = anchor;; i += step) {
            if (!selected.contains(entries_[i]->section))
                selected.append(entries_[i]->section);
            if (i == index)
                break;
        }
        current = entry;
    } else if (modifiers & Qt::ControlModifier) {
        // Ctrl on an entry that is already selected removes it; the current entry passes to the
        // last one still selected, and entryDeselected is sent instead of entrySelected.
        if (selected.removeOne(entry)) {
            if (current == entry)
                current = selected.isEmpty() ? QByteArray() : selected.last();
            selection_.setSelection(selected, current);
            emit entryDeselected();
            return;
        }
        selected.append(entry);
        current = entry;
    } else {
        selected = {entry};
        current = entry;
    }
    selection_.setSelection(selected, current);
    // Keyboard steps report entryStepped, so listeners can tell them apart from clicks.
    if (steppingByKey_)
        emit entryStepped(index);
    else
        emit entrySelected(index);
}

void SlideStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    pressPos_ = event->position().toPoint();
    // A press beside the entries gives -1, and clickEntry then deselects everything.
    pressIndex_ = strip::entryAt(toContent(pressPos_), count());
    // A plain press on a selected entry keeps the selection, so several entries can be dragged;
    // the click selects it alone when the button comes up without a drag.
    selectOnRelease_ = pressIndex_ >= 0 && isSelected(pressIndex_) &&
                       !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    if (!selectOnRelease_)
        clickEntry(pressIndex_, event->modifiers());
}

void SlideStrip::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // Only a press that started on an entry, with something selected, can become a drag.
    if (!(event->buttons() & Qt::LeftButton) || pressIndex_ < 0 || selectedCount() == 0)
        return;
    if (!dragging_) {
        if ((pos - pressPos_).manhattanLength() < QApplication::startDragDistance())
            return;
        dragging_ = true;
        // Once dragging, the release no longer narrows the selection to the pressed entry.
        selectOnRelease_ = false;
        viewport()->setCursor(Qt::DragMoveCursor);
        QList<QImage> thumbs;
        const QList<int> chosen = selection_.selected();
        // Thumbnails follow the selection order, and indices outside the list are skipped.
        for (int i : chosen)
            if (i >= 0 && i < entries_.size())
                thumbs << entries_[i]->thumbnail;
        dragPicture_ = strip::dragPicture(thumbs, int(chosen.size()), devicePixelRatioF());
    }
    // The picture follows the mouse.
    viewport()->update(dragPictureRect());
    dragPos_ = pos;
    viewport()->update(dragPictureRect());
    // Near either end the strip scrolls along.
    QScrollBar* bar = horizontalScrollBar();
    // Within 16 pixels of either end the strip scrolls an eighth of a cell on each move event, so
    // scrolling continues only while the mouse moves.
    if (pos.x() < 16)
        bar->setValue(bar->value() - strip::kCellWidth / 8);
    else if (pos.x() > viewport()->width() - 16)
        bar->setValue(bar->value() + strip::kCellWidth / 8);
    const int target = strip::insertionIndex(toContent(pos), count());
    // The whole viewport is repainted only when the insertion point changes.
    if (target != dropTarget_) {
        dropTarget_ = target;
        viewport()->update();
    }
}

void SlideStrip::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    if (dragging_) {
        const int target = strip::insertionIndex(toContent(event->position().toPoint()), count());
        // The drag ends before the signal, so a handler that reorders the strip finds no drag in
        // progress.
        endDrag();
        emit dropRequested(sortedSelection(), target);
    } else if (selectOnRelease_) {
        clickEntry(pressIndex_, Qt::NoModifier);
    }
    selectOnRelease_ = false;
    pressIndex_ = -1;
}

void SlideStrip::keyPressEvent(QKeyEvent* event) {
    if (dragging_ && event->key() == Qt::Key_Escape) {
        endDrag();
        // After Escape, further moves with the button held cannot start a new drag, and no drop is
        // requested.
        pressIndex_ = -1;
        return;
    }
    const int last = count() - 1;
    const int current = currentIndex();
    // A page is the number of whole cells visible, at least 1.
    const int page = std::max(1, viewport()->width() / strip::kCellWidth);
    int target = -1;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: // one row: up and down step along it too
        target = current < 0 ? 0 : current - 1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        target = current < 0 ? 0 : current + 1;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = last;
        break;
    case Qt::Key_PageUp:
        target = current - page;
        break;
    case Qt::Key_PageDown:
        // Page Down with no current entry lands on the last cell of the first page.
        target = current < 0 ? page - 1 : current + page;
        break;
    default:
        event->ignore();
        return;
    }
    // Keys on an empty strip are accepted but do nothing.
    if (last < 0)
        return;
    // Example: current 2, page 4; Page Up gives -2, which is clamped to 0.
    target = std::clamp(target, 0, last);
    // Shift extends the selection from the current entry, as Shift-click does.
    if (target != current) {
        // The flag is restored when this block ends, however clickEntry returns.
        const QScopedValueRollback<bool> byKey(steppingByKey_, true);
        // Only Shift is passed on, so Ctrl has no effect on keyboard steps.
        clickEntry(target, event->modifiers() & Qt::ShiftModifier);
    }
    // The target is scrolled into view even when it is already current.
    ensureVisible(target);
}

void SlideStrip::endDrag() {
    if (!dragging_)
        return;
    dragging_ = false;
    dropTarget_ = -1;
    dragPicture_ = QPixmap();
    viewport()->unsetCursor();
    viewport()->update();
}

void SlideStrip::wheelEvent(QWheelEvent* event) {
    // One row: the wheel scrolls along it.
    const QPoint delta = event->angleDelta();
    // Vertical wheel motion is preferred. One notch is 120 units and scrolls one cell width;
    // rolling away from the user moves the view left.
    const int steps = delta.y() != 0 ? delta.y() : delta.x();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() -
                                    steps * strip::kCellWidth / 120);
    event->accept();
}

// ---- drops from outside ----

void SlideStrip::dragEnterEvent(QDragEnterEvent* event) {
    acceptFileDrag(event);
}

void SlideStrip::dragMoveEvent(QDragMoveEvent* event) {
    acceptFileDrag(event);
}

void SlideStrip::dropEvent(QDropEvent* event) {
    const QStringList paths = takeFileDrop(event);
    // A drop that yields no paths emits nothing.
    if (!paths.isEmpty())
        emit filesDropped(paths);
}

} // namespace velmix
