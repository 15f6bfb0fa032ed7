#pragma once
// The project image: signature, version, column and index definitions, type header and rows.
#include "table.h"

#include <memory>
#include <QByteArray>
#include <QIODevice>

namespace velmix {

inline constexpr char kImageSignature[] = "TPF0";
inline constexpr int32_t kImageVersion = 251;

class ItemWriter;
class MappedFile;

// Writes the parts before the row list (signature .. type header), then the row list start.
void writeImageHead(ItemWriter& out, const Table& table);
void writeRow(ItemWriter& out, const Table& table, const Row& row);
// Writes the whole image; throws velmix::Error when the device fails.
void writeImage(QIODevice& device, const Table& table);
QByteArray imageBytes(const Table& table);

// Reads a whole image. `current` supplies the columns (and rows) kept when the image's column
// list is empty: a table without columns for a store made from the image, whose load then fails.
// Throws velmix::Error; never touches `current`.
// Reading starts at the device's current position.
Table readImage(QIODevice& device, const Table& current);
Table readImage(const QByteArray& image, const Table& current);
// Reads the image at [offset, offset + size) of a mapped file without copying its blobs: their
// values refer to the mapping, which the table keeps (Table::mappings). Texts are copied. Throws
// velmix::Error as above, and when the file was found cut short while it was read.
Table readImage(std::shared_ptr<const MappedFile> file, qint64 offset, qint64 size);

} // namespace velmix
