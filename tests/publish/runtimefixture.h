#pragma once
// A small runtime tree whose exec path is the real one: the host's dynamic loader and C library
// with a tiny program that prints its arguments and environment; packed, and made into a show
// program with the launcher.
#include "publishfixture.h"
#include "testutils.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace velmix::test {

class RuntimeFixture {
public:
    RuntimeFixture();
    QString path(const QString& relative) const { return dir_.filePath(relative); }
    QString tree() const { return path("tree"); }
    QString pack() const { return path("runtime.pack"); }
    QString show() const { return path("My Show"); }
    QString cache() const { return path("cache/velmix"); }
    // The unpacked tree the show uses, in the cache.
    QString cachedTree() const;
    // The show program's environment: the fixture's cache.
    QProcessEnvironment environment() const;
    ProgramRun start(const QStringList& args = {}) const;
    // Packs tree() into pack() and makes show() = launcher + pack + attachment bytes.
    void makeShow();
    // The folders left in the cache apart from lock files.
    QStringList cacheEntries() const;

private:
    QTemporaryDir dir_;
};

// The value of `name` in the fake player's output, or a null string.
QString printedVariable(const QByteArray& out, const QString& name);

} // namespace velmix::test
