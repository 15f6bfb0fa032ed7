#pragma once
// Whether bytes are a picture the decoder reads, judged by the decoder's own recognition of
// content (never by a file name): what decides which files a show may carry.
#include <QByteArray>

namespace velmix::render {

// Leading bytes of a file that isPictureContent() needs to recognise every format.
inline constexpr qint64 kPictureHeadBytes = 4096;

// True when `head` (a file's first kPictureHeadBytes bytes, or all of a shorter file) starts a
// picture in a format the decoder reads.
bool isPictureContent(const QByteArray& head);

} // namespace velmix::render
