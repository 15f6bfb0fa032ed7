#include "editor/userfile.h"

#include <cerrno>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace velmix {

namespace {

// The desktop entry and the MIME file are a few hundred bytes; a larger file is not the editor's.
constexpr qint64 kLargestOwnFile = 64 * 1024;

bool writeAll(int fd, const QByteArray& content) {
    const char* p = content.constData();
    qint64 left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

// Whether the name is free or a plain file, looked at without following a link.
bool absentOrPlainFile(const QByteArray& path) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

} // namespace

UserFile examineUserFile(const QString& path,
                         const std::function<bool(const QByteArray&)>& isOurs) {
    // O_NONBLOCK: a FIFO planted under the name must not stop the start.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? UserFile::Absent : UserFile::Other;
    UserFile result = UserFile::Other;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kLargestOwnFile) {
        QByteArray content(qsizetype(st.st_size) + 1, Qt::Uninitialized);
        qsizetype got = 0;
        for (;;) {
            const ssize_t n = ::read(fd, content.data() + got, size_t(content.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
            if (got == content.size())
                break; // grew while being read: not a file of ours
        }
        if (got < content.size()) {
            content.truncate(got);
            if (isOurs(content))
                result = UserFile::Ours;
        }
    }
    ::close(fd);
    return result;
}

bool replaceUserFile(const QString& path, const QByteArray& content) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    const QByteArray target = QFile::encodeName(path);
    // mkstemp creates a new file (O_EXCL), so the temporary name cannot lead anywhere else.
    QByteArray temporary = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") +
                                             info.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::fchmod(fd, 0644) == 0 && writeAll(fd, content) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    // rename() replaces a link itself rather than its target; the check keeps a link, a folder or
    // a special file the user put there meanwhile as it is.
    if (written && closed && absentOrPlainFile(target) &&
        ::rename(temporary.constData(), target.constData()) == 0)
        return true;
    ::unlink(temporary.constData());
    return false;
}

bool removeUserFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return ::unlink(name.constData()) == 0;
}

} // namespace velmix
