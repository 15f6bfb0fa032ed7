/*
 * Keeps recent-project paths in entries_, newest first and at most kMaxEntries long, and emits
 * changed() only when a call really alters the list. load passes stored lists through setEntries,
 * so they lose empty paths and repeats in the same way.
 */
#include "document/recentfiles.h"

#include <QFileInfo>
#include <QSettings>

namespace velmix {

RecentFiles::RecentFiles(QObject* parent) : QObject(parent) {
}

void RecentFiles::add(const QString& path) {
    if (path.isEmpty() || entries_.contains(path))
        return;
    entries_.prepend(path);
    while (entries_.size() > kMaxEntries)
        entries_.removeLast();
    emit changed();
}

void RecentFiles::remove(const QString& path) {
    if (entries_.removeAll(path) > 0)
        emit changed();
}

void RecentFiles::dropMissing(const std::function<bool(const QString&)>& exists) {
    const qsizetype removed = entries_.removeIf([&exists](const QString& path) {
        // Without an exists function, a path counts as missing unless QFileInfo finds a regular
        // file there, so a directory is dropped too.
        return exists ? !exists(path) : !QFileInfo(path).isFile();
    });
    if (removed > 0)
        emit changed();
}

void RecentFiles::setEntries(const QStringList& entries) {
    QStringList clean;
    for (const QString& path : entries) {
        if (!path.isEmpty() && !clean.contains(path) && clean.size() < kMaxEntries)
            clean.append(path);
    }
    if (clean == entries_)
        return;
    entries_ = clean;
    emit changed();
}

void RecentFiles::load(const QSettings& settings, const QString& key) {
    setEntries(settings.value(key).toStringList());
}

void RecentFiles::save(QSettings& settings, const QString& key) const {
    settings.setValue(key, entries_);
}

QString RecentFiles::menuCaption(int index, const QString& path) {
    // Index 0 gets '1' and 8 gets '9'; index 9 gets 'A', the last one ten entries need.
    const QChar accelerator = index < 9 ? QChar('1' + index) : QChar('A' + index - 9);
    QString shown = path;
    // A doubled '&' shows as a literal ampersand instead of marking an accelerator.
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    return QLatin1Char('&') + accelerator + QLatin1Char(' ') + shown;
}

} // namespace velmix
