#pragma once
// The recently used projects: at most ten full paths, newest first. Adding a path that is
// already listed leaves the list as it is (the entry does not move to the top).
#include <functional>
#include <QObject>
#include <QStringList>

class QSettings;

namespace velmix {

class RecentFiles : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxEntries = 10;

    explicit RecentFiles(QObject* parent = nullptr);

    const QStringList& entries() const { return entries_; }
    bool isEmpty() const { return entries_.isEmpty(); }

    // Puts the path at the top unless it is listed already; the oldest falls off past ten.
    void add(const QString& path);
    void remove(const QString& path);
    // Drops every entry for which `exists` is false (by default: no file at the path).
    void dropMissing(const std::function<bool(const QString&)>& exists = {});
    // Replaces the list (empty paths and repeats dropped, cut to ten).
    void setEntries(const QStringList& entries);

    // Stored as one list under `key`.
    void load(const QSettings& settings, const QString& key);
    void save(QSettings& settings, const QString& key) const;

    // "&1 /path" ... "&9 /path", "&A /path": the submenu's caption of entry `index`.
    static QString menuCaption(int index, const QString& path);

signals:
    void changed();

private:
    QStringList entries_;
};

} // namespace velmix
