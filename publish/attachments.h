#pragma once
// Named blocks of bytes ("attachments") appended to a program file, behind the program's own
// bytes, where the program can later find them in its own file:
//     start marker  "SO!#" name 0xB6   (upper-cased, ASCII letters only)
//     data          any bytes, any length
//     end marker    "EO!#" name        (upper-cased)
// No length field, no alignment, no checksum; attachments follow each other in the order added.
#include <QByteArray>
#include <QString>

class QBuffer;

namespace velmix {

// The block that carries a show program's project image.
inline constexpr char kShowAttachment[] = "~~~";

// Upper-cases the ASCII letters a to z only; every other byte stays as it is.
QByteArray asciiUpper(const QByteArray& text);
QByteArray attachmentStartMarker(const QByteArray& name);
QByteArray attachmentEndMarker(const QByteArray& name);

// Adds one attachment at the end of the file. Does nothing when the name is empty. The file is
// rewritten through a temporary file renamed over it, so a failure leaves it as it was.
// Throws velmix::Error when the file cannot be read or written.
void appendAttachment(const QByteArray& name, const QString& fileName, const QByteArray& data);

// The file's whole content; throws velmix::Error naming the file when it cannot be read.
QByteArray readFileBytes(const QString& fileName);

// Replaces the file's content with the data (through a temporary file renamed over it). Does
// nothing when the data is empty. A relative name names a file in the running program's folder.
void writeFileBytes(const QByteArray& data, const QString& fileName);

// The buffer's whole content; the buffer is left at position 0.
QByteArray bufferBytes(QBuffer& stream);

// Reads the running program's own file (or the one given) into ownProgramBytes().
void readOwnProgram();
void readOwnProgram(const QString& programFile);
const QByteArray& ownProgramBytes();

// Handles pending events until that many milliseconds have passed.
void delayProcessingEvents(int milliseconds);

// A relative name resolved against the running program's folder; an absolute one unchanged.
QString inProgramFolder(const QString& fileName);

} // namespace velmix
