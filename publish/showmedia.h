#pragma once
// What a show program or an AutoPlay disc may carry besides the show: the files its slides and
// music name, but only those whose content is a picture the renderer reads or a sound the
// player plays. A project names any file it likes; a file of any other content (a key, a
// document) is left out and named in a warning, so a project received from someone else cannot
// carry the user's files away. The content decides, never the file's name.
#include <QByteArray>
#include <QString>

class QFile;

namespace velmix {

enum class MediaKind { Picture, Sound };

// The sound formats the show's player plays: WAV, MP3 (with or without an ID3 tag), Ogg
// (Vorbis, Opus), FLAC, and with FFmpeg's decoders WMA (an ASF file) and AAC in M4A (a raw
// ADTS stream looks like an MPEG audio frame of a reserved layer, and is not taken).
// True when `head`, a file's first bytes, starts one of them.
bool isSoundContent(const QByteArray& head);

// Whether the open file's content is of that kind; reads its leading bytes without moving its
// position (the file must be opened buffered).
bool isShowMedia(QFile& file, MediaKind kind);

// The same for a file named by path: false for anything that is not a plain file or cannot be
// read.
bool isShowMediaFile(const QString& path, MediaKind kind);

// "Left out "FILE": its content is not a picture Velmix! shows" (or a sound it plays).
QString leftOutWarning(const QString& file, MediaKind kind);

} // namespace velmix
