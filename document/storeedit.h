#pragma once
// One step of the document's history: the rows an operation changed, as they were and as they
// became (each under its row id, so a restored row is saved where it was), the slide order and
// the store's row grouping before and after. Undo and redo put one side back and send the
// signals the operation sent.
#include "store/projectstore.h"

#include <chrono>
#include <map>
#include <optional>
#include <QList>
#include <QSet>
#include <QUndoCommand>

namespace velmix {

class ProjectDocument;

class StoreEdit : public QUndoCommand {
public:
    // What a step changes, for the signals it sends.
    enum Kind { SlideList = 1, SlideKeys = 2, Settings = 4 };

    // A step of `kind`; steps with the same merge id (not -1) and key merge while each follows
    // the last closely.
    StoreEdit(ProjectDocument& document, const QString& text, int kind, int mergeId,
              const QByteArray& mergeKey);

    // The rows of the sections and the slide order before the write ...
    void takeBefore(const QList<QByteArray>& sections);
    // ... and after it. Returns false when nothing differs: no step to keep.
    bool takeAfter(const QList<QByteArray>& sections);
    // The document's signals for what this step changed.
    void announce() const;

    void undo() override;
    void redo() override;
    int id() const override { return mergeId_; }
    bool mergeWith(const QUndoCommand* other) override;

    // The rows this step keeps (each side counted once), for measuring the history.
    size_t rowCount() const { return rows_.size(); }

private:
    using Rows = std::vector<std::pair<Table::RowId, Row>>;
    void put(bool after);

    ProjectDocument& document_;
    int kind_;
    int mergeId_;
    QByteArray mergeKey_;
    std::chrono::steady_clock::time_point last_;
    bool applied_ = true; // pushed after the write: the first redo has nothing to do

    Rows taken_; // the sections' rows before the write, until takeAfter
    // Row id -> (before, after); absent: no row under the id on that side.
    std::map<Table::RowId, std::pair<std::optional<Row>, std::optional<Row>>> rows_;
    bool groupedBefore_ = false, groupedAfter_ = false;
    QList<QByteArray> slidesBefore_, slidesAfter_;
    QList<QByteArray> changedSlides_;
};

} // namespace velmix
