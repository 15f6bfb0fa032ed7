#pragma once
// The slide strip ("mview"): one entry per slide in show order, each a thumbnail with the
// picture's full path beneath it. Thumbnails are made on worker threads and fill in as they
// arrive; entries exist (and keep their order) from the moment they are appended.
//
// Selection: the editor's SlideSelection, which the strip draws and changes but does not copy:
// a set of selected entries, kept in the order they were selected, and one current entry (-1
// for none). A click selects one entry, Ctrl-click adds or removes one, Shift-click a range.
// Dragging selected entries asks for them to be moved (dropRequested), a translucent picture of
// them following the mouse; files dropped from a file manager are handed on as paths.
// Thumbnails are made at the screen's device pixels.
#include <memory>
#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSet>
#include <QStringList>

namespace velmix {

namespace render {
class Thumbnailer;
}
class SlideSelection;

class SlideStrip : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit SlideStrip(SlideSelection& selection, QWidget* parent = nullptr);
    ~SlideStrip() override;

    int count() const { return int(entries_.size()); }
    // The entry's file name and info text: both the picture's full path.
    QString fileName(int index) const;
    QString infoText(int index) const { return fileName(index); }
    QStringList fileNames() const;
    // True when an entry holds exactly this path (letter case counts).
    bool contains(const QString& path) const { return paths_.contains(path); }

    // Makes the entries those of `paths`, in that order: entries already there keep their
    // thumbnails, new ones are appended with their thumbnails queued, the
    // others go. The strip follows the project's slide list this way.
    void setPaths(const QStringList& paths);
    // Appends entries and queues their thumbnails; returns the index of the first one.
    int appendEntries(const QStringList& paths);
    void clear();

    // A slide's own settings shown on its entry: its own time ("10 s", "wait"; empty when it
    // has none) in the box's lower left corner, and a mark for a motion in the upper right.
    struct Mark {
        QString time;
        bool motion = false;
        bool operator==(const Mark&) const = default;
    };
    // Kept by path, so an entry that goes and comes back keeps its mark.
    void setMark(const QString& path, const Mark& mark);
    Mark mark(int index) const;

    enum class Thumbnail { Pending, Ready, Failed };
    Thumbnail thumbnailState(int index) const;
    QImage thumbnail(int index) const;
    int pendingThumbnails() const { return pending_; }

    // The selection's entries (it follows the same slide list as the strip).
    int currentIndex() const;
    // The selected entries in the order they were selected, or sorted by index.
    QList<int> selection() const;
    QList<int> sortedSelection() const;
    bool isSelected(int index) const;
    int selectedCount() const;

    // Makes `index` current and the only selected entry (-1: none); scrolls it into view.
    void selectOnly(int index);
    // Selects `index` as a click with these modifiers does (the keyboard and the accessibility
    // bus select this way).
    void selectAsClicked(int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        clickEntry(index, modifiers);
    }
    // Selects every entry; the last becomes current.
    void selectAll();
    // The current entry once the selected entries are deleted (the document deletes them; the
    // strip follows): a later one shifts down, a deleted current one passes to the entry taking
    // its index (or the new last); -1 for none.
    int currentAfterDeleting() const;

    // Where the thumbnail of `index` is drawn, in viewport coordinates.
    QRect visualRect(int index) const;
    bool isDragging() const { return dragging_; }
    // The insertion index shown while dragging, -1 otherwise.
    int dropTarget() const { return dragging_ ? dropTarget_ : -1; }
    // Where the picture of the dragged entries is drawn (viewport coordinates); empty when not
    // dragging.
    QRect dragPictureRect() const;

    QSize sizeHint() const override;

signals:
    // The user selected an entry with the mouse (it becomes current).
    void entrySelected(int index);
    // The user moved to an entry with a key (it becomes current); keys held down send these
    // in quick succession.
    void entryStepped(int index);
    // The user deselected entries with the mouse.
    void entryDeselected();
    // The selected entries (ascending indexes) were dropped at insertion index `target`; the
    // strip changes nothing itself (see reorder).
    void dropRequested(const QList<int>& selected, int target);
    // Local files and folders dropped from outside.
    void filesDropped(const QStringList& paths);
    // A thumbnail arrived (or failed); `remaining` are still being made.
    void thumbnailArrived(const QString& path, int remaining);
    // Every queued thumbnail has arrived.
    void thumbnailsFinished();

protected:
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Entry {
        QString path;
        QByteArray section; // the slide: its path as the project holds it
        QImage thumbnail;
        Thumbnail state = Thumbnail::Pending;
        qreal ratio = 1.0; // device pixels per pixel the thumbnail is made for
    };
    using EntryPtr = std::shared_ptr<Entry>;

    // New entries for the paths, their thumbnails queued.
    QList<EntryPtr> makeEntries(const QStringList& paths);
    void thumbnailDone(int job, const QImage& image, bool failed);
    void clickEntry(int index, Qt::KeyboardModifiers modifiers);
    void endDrag();
    void updateScrollRange();
    void ensureVisible(int index);
    int offset() const;
    QPoint toContent(QPoint viewportPoint) const;
    int indexOf(const Entry* entry) const;

    QList<EntryPtr> entries_;
    QSet<QString> paths_;
    // Entries that left the list lately, by path, so a slide put back keeps its thumbnail.
    static constexpr qsizetype kKeptEntries = 2000;
    QHash<QString, EntryPtr> removed_;
    SlideSelection& selection_;
    std::unique_ptr<render::Thumbnailer> thumbnailer_;
    QHash<int, EntryPtr> jobs_; // thumbnailer index -> entry
    QHash<QString, Mark> marks_;
    int jobsQueued_ = 0;
    int pending_ = 0;

    // Mouse gesture state.
    QPoint pressPos_;
    int pressIndex_ = -1;
    bool selectOnRelease_ = false;
    bool dragging_ = false;
    int dropTarget_ = -1;
    bool steppingByKey_ = false; // a key, not the mouse, selects
    QPoint dragPos_;
    QPixmap dragPicture_;
};

} // namespace velmix
