#pragma once
// A download kept private until it has been verified: a new file only this user may read,
// created under a hidden random name in the chosen folder (never an existing file, never through
// a link), and given its real name only afterwards, without ever replacing a file of that name.
#include <QString>
#include <sys/types.h>

namespace velmix::update {

class PrivateDownloadFile {
public:
    PrivateDownloadFile() = default;
    PrivateDownloadFile(const PrivateDownloadFile&) = delete;
    PrivateDownloadFile& operator=(const PrivateDownloadFile&) = delete;
    // Removes the private file unless it has been named.
    ~PrivateDownloadFile();

    // Creates the private file in `folder`. False, with the reason, when it cannot.
    bool create(const QString& folder, QString* why);
    bool isOpen() const { return fd_ >= 0; }
    // Where the bytes go until the file is named.
    QString path() const { return path_; }
    bool write(const char* data, qint64 size, QString* why);

    // Gives the file the name `name` in its folder, or when that is taken "name (2)", "name (3)"
    // and so on (the number before the last extension). Returns the new path, or nothing with
    // the reason; the private file is then still there.
    QString publish(const QString& name, QString* why);
    // Removes the private file (only it: a file another put in its place is left alone).
    void discard();

private:
    bool linkAs(const QString& name);
    void close();

    int folderFd_ = -1;
    int fd_ = -1;
    QString folder_, name_, path_;
};

// The names tried for `name`, in order: "setup.run", "setup (2).run", "setup (3).run"...
QString numberedName(const QString& name, int number);

} // namespace velmix::update
