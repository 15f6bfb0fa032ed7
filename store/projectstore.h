#pragma once
#include "fontspec.h"
#include "table.h"

#include <map>
#include <memory>
#include <optional>
#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

class QIODevice;
class QBuffer;

namespace velmix {

class MappedFile;

// The project store: typed values keyed by (section, identifier), saved as one project image.
// Texts are 8-bit byte strings compared exactly (see text.h); each text, written or loaded, is
// cut to 500 bytes (never inside a UTF-8 character) and at its first zero byte. Failures throw
// velmix::Error.
class ProjectStore {
public:
    ProjectStore();
    // Loads a project file; throws velmix::Error when it cannot be opened, NotAProjectError
    // (with the reader's reason) when its content is not a project image it reads. The columns come
    // from the file alone: an image without any fails.
    static std::unique_ptr<ProjectStore> fromFile(const QString& fileName);
    // The same, the file's blobs left in it (mapped) as by fromMappedImage(): for a reader that
    // only plays the project. A file that cannot be mapped (empty, not a regular file) is read as
    // by fromFile(). Written in place while open, the file's blobs then fail to read rather than
    // give other bytes; a file replaced by renaming another over it keeps its old content.
    static std::unique_ptr<ProjectStore> fromMappedFile(const QString& fileName);
    // The same for an image held in memory (a show program's project).
    static std::unique_ptr<ProjectStore> fromImage(const QByteArray& image);
    // The same for the image at [offset, offset + size) of a mapped file (a show program's own
    // file), without copying what it stores: blob values stay in the mapping, which the store
    // keeps, and are copied one at a time when read. Throws velmix::Error as fromImage().
    static std::unique_ptr<ProjectStore> fromMappedImage(std::shared_ptr<const MappedFile> file,
                                                         qint64 offset, qint64 size);

    QByteArray readString(const QByteArray& section, const QByteArray& ident,
                          const QByteArray& def) const;
    void writeString(const QByteArray& section, const QByteArray& ident, const QByteArray& value);
    int32_t readInteger(const QByteArray& section, const QByteArray& ident, int32_t def) const;
    void writeInteger(const QByteArray& section, const QByteArray& ident, int32_t value);
    bool readBool(const QByteArray& section, const QByteArray& ident, bool def) const;
    void writeBool(const QByteArray& section, const QByteArray& ident, bool value);

    // Appends the blob at the target's position; returns the target's size and rewinds it.
    // Absent key: returns 0 and leaves the target alone.
    int32_t readStream(const QByteArray& section, const QByteArray& ident, QIODevice& target) const;
    // Replaces the blob with the source's whole content; returns the blob's size.
    int32_t writeStream(const QByteArray& section, const QByteArray& ident, QIODevice& source);
    // Blob convenience: empty when absent or null. The bytes are the caller's own: a blob kept in
    // a mapped file is copied out of it, and the copy outlives the store. Empty too when the
    // mapped file was cut short since and no longer holds the blob (blobSize() still tells its
    // size); readStream() and saving report that as an error.
    QByteArray readBlob(const QByteArray& section, const QByteArray& ident) const;
    // The blob's size without reading it; 0 when absent or null.
    qint64 blobSize(const QByteArray& section, const QByteArray& ident) const;
    // The blob as a device open for reading, copying nothing up front: a blob kept in a mapped
    // file is read from the file as it is read (reads fail once the file has been cut short or
    // written since), any other from its value, which later writes to the store leave alone.
    // Null when absent or null. The device outlives the store. Throws velmix::Error when the
    // mapped file no longer holds the blob.
    std::unique_ptr<QIODevice> openBlob(const QByteArray& section, const QByteArray& ident) const;
    // Whether the blob's bytes are a view of a mapped file rather than a copy in memory.
    bool isBlobMapped(const QByteArray& section, const QByteArray& ident) const;
    void writeBlob(const QByteArray& section, const QByteArray& ident, const QByteArray& bytes);

    void readStrings(const QByteArray& section, const QByteArray& ident,
                     QList<QByteArray>& list) const;
    QList<QByteArray> readStrings(const QByteArray& section, const QByteArray& ident) const;
    void writeStrings(const QByteArray& section, const QByteArray& ident,
                      const QList<QByteArray>& list);

    // Throws ConvertError (font unchanged) when the stored colour is not a whole number.
    void readFont(const QByteArray& section, const QByteArray& ident, FontSpec& font) const;
    void writeFont(const QByteArray& section, const QByteArray& ident, const FontSpec& font);

    void deleteKey(const QByteArray& section, const QByteArray& ident);
    void eraseSection(const QByteArray& section);
    bool keyExists(const QByteArray& section, const QByteArray& ident) const;

    // Replaces the buffer's content with the project image, positioned at 0.
    void saveToStream(QBuffer& stream) const;
    QByteArray saveToBytes() const;
    // Replaces the whole table with the image; on failure the table is left as it was.
    void loadFromStream(QBuffer& stream);
    void loadFromBytes(const QByteArray& image);
    // Reads the image from the device's current position (a file or a buffer).
    void loadFromDevice(QIODevice& device);
    // Writes the image to fileName(): through a temporary file renamed over it when complete,
    // or in place where the folder allows no new file (see openForSaving). Blobs kept in a mapped
    // file are copied into memory first, so writing in place never overwrites bytes still to be
    // read (the mapped file may be the one written).
    void saveToFile();

    // ---- rows with their identity, for undoing edits ----
    // A row as it stands under its id, or none where the id holds no row.
    using RowState = std::pair<Table::RowId, std::optional<Row>>;
    // The rows of a section with their ids, in id order (the order they are saved in).
    std::vector<std::pair<Table::RowId, Row>> sectionRows(const QByteArray& section) const;
    // Puts each id back as given: the row under its own id (so it is saved where it was), or no
    // row. Ids given no row go first, so a key may pass from one id to another in one call.
    // Sets the modified flag.
    void restoreRows(const std::vector<RowState>& rows);
    // Rows taken by sectionRows() put back under another section (a slide whose picture moved:
    // its section is named by the path), each under its own id with every key it held.
    void restoreRowsAs(const std::vector<std::pair<Table::RowId, Row>>& rows,
                       const QByteArray& section);
    // Whether rows are saved grouped by section (set once a section has been erased).
    bool sectionOrder() const { return table_.sectionOrder; }
    void setSectionOrder(bool grouped) { table_.sectionOrder = grouped; }

    // Blob values may refer to a mapped file (Table::mappings): copy a value before keeping it
    // beyond the table's life.
    const Table& table() const { return table_; }

    // The file the project was loaded from or is saved to; empty for a new project.
    const QString& fileName() const { return fileName_; }
    void setFileName(const QString& fileName) { fileName_ = fileName; }
    // Whether the project changed since it was loaded or saved.
    bool isModified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }

private:
    explicit ProjectStore(Table table);

    using Key = std::pair<QByteArray, QByteArray>;
    struct Columns {
        int section = -1, identifier = -1, string = -1, integer = -1, boolean = -1, stream = -1;
    };

    const Cell* findCell(const QByteArray& section, const QByteArray& ident, int column) const;
    Row& locateForWrite(const QByteArray& section, const QByteArray& ident);
    void writeCell(const QByteArray& section, const QByteArray& ident, int column, Value value);
    void adoptTable(Table table);
    // The value's bytes as the caller's own: copied out of the mapping they refer to, if any.
    QByteArray ownBytes(const QByteArray& value) const;
    // Throws when a mapped file the table reads from was cut short since it was mapped.
    void checkMappings() const;
    void copyMappedBlobs();

    Table table_;
    Columns col_;
    std::map<Key, Table::RowId> keys_;
    QString fileName_;
    bool modified_ = false;
};

// Cuts a text the way the store's text columns do: at the first zero byte and to 500 bytes,
// stepping back in a UTF-8 text so no character is split.
QByteArray cutText(const QByteArray& text);

} // namespace velmix
