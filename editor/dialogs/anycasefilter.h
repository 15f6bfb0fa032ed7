#pragma once
// File dialog filters that match an extension in any letter case ("IMG.Jpeg", "Song.Mp3"):
// native dialogs match patterns letter for letter, so each letter is given in both cases.
#include <QString>
#include <QStringList>

namespace velmix {

// "*.[jJ][pP][gG]" for ".jpg" (the dot included or not).
QString anyCasePattern(const QString& extension);
// "TITLE (PATTERN PATTERN ...)" over the extensions, each in any letter case.
QString anyCaseFilter(const QString& title, const QStringList& extensions);

// The music files the show plays, lower case, dot included: ".wav", ".mp3", ".wma", ".ogg",
// ".oga", ".flac", ".m4a", ".aac".
const QStringList& musicExtensions();
// The music dialog's filter: "Music Files (...)" then "All Files (*)".
QString musicFileFilter();

} // namespace velmix
