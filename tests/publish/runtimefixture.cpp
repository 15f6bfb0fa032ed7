#include "runtimefixture.h"

#include "publish/runtime/runtimepacker.h"

#include <QFileInfo>

namespace velmix::test {

namespace {

void copyOrDie(const QString& from, const QString& to) {
    if (!QFile::copy(QFileInfo(from).canonicalFilePath(), to))
        qFatal("cannot copy %s", qPrintable(from));
    QFile::setPermissions(to, QFile::permissions(to) | QFile::WriteOwner);
}

} // namespace

RuntimeFixture::RuntimeFixture() {
    QDir root(dir_.path());
    for (const char* folder : {"tree/bin", "tree/lib", "tree/share/doc", "cache"})
        root.mkpath(folder);
    copyOrDie(binDir() + "/publish_runtime_fake_player", path("tree/bin/standalone"));
    copyOrDie("/lib64/ld-linux-x86-64.so.2", path("tree/lib/ld-linux-x86-64.so.2"));
    copyOrDie("/lib/x86_64-linux-gnu/libc.so.6", path("tree/lib/libc.so.6"));
    QFile::link("libc.so.6", path("tree/lib/libc.so"));
    QFile::link("../../lib/libc.so.6", path("tree/share/doc/libc"));
    QFile notes(path("tree/share/doc/notes.txt"));
    notes.open(QIODevice::WriteOnly);
    notes.write("notes about the runtime\n");
    notes.close();
    QFile env(path("tree/launch.env"));
    env.open(QIODevice::WriteOnly);
    env.write("# set before the player starts\nFAKE_FONTS=@RUNTIME@/share/fonts\n\n"
              "FAKE_REGISTRY=@CACHE@/registry-@RUNTIME@\n");
    env.close();
}

void RuntimeFixture::makeShow() {
    runtime::PackOptions fast;
    fast.level = 3; // the default level costs seconds per show here
    runtime::packRuntimeTree(tree().toStdString(), pack().toStdString(), fast);
    QFile out(show());
    out.open(QIODevice::WriteOnly);
    for (const QString& part : {binDir() + "/velmix-launcher", pack()}) {
        QFile in(part);
        in.open(QIODevice::ReadOnly);
        out.write(in.readAll());
    }
    out.write("SO!#~~~ an attachment as the builder writes it EO!#~~~");
    out.close();
    out.setPermissions(out.permissions() | QFile::ExeOwner);
}

QString RuntimeFixture::cachedTree() const {
    const QStringList trees = QDir(cache()).entryList({"runtime-*"}, QDir::Dirs);
    return trees.size() == 1 ? cache() + "/" + trees.first() : QString();
}

QProcessEnvironment RuntimeFixture::environment() const {
    QProcessEnvironment env = programEnvironment();
    env.insert("XDG_CACHE_HOME", path("cache"));
    return env;
}

ProgramRun RuntimeFixture::start(const QStringList& args) const {
    return runProgram(show(), args, environment(), 20000);
}

QStringList RuntimeFixture::cacheEntries() const {
    QStringList entries = QDir(cache()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                  QDir::System | QDir::Hidden);
    entries.removeIf([](const QString& name) { return name.endsWith(".lock"); });
    return entries;
}

QString printedVariable(const QByteArray& out, const QString& name) {
    const QString prefix = "env " + name + "=";
    for (const QString& line : QString::fromUtf8(out).split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    return {};
}

} // namespace velmix::test
