/*
 * Builds named attachment blocks, appends them to program files, and provides the file helpers
 * around them. appendAttachment resolves a relative name against the program folder, reads the
 * whole file, and writes it back through writeFileParts with the start marker, the data and the
 * end marker behind it. readOwnProgram fills a file-scope buffer that ownProgramBytes returns;
 * that buffer stays empty until readOwnProgram has been called.
 */
#include "publish/attachments.h"
#include "store/programfile.h"

#include "publish/filewriting.h"
#include "store/errors.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

namespace velmix {

namespace {
QByteArray ownFileImage;
} // namespace

QByteArray asciiUpper(const QByteArray& text) {
    QByteArray result = text;
    for (char& c : result)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return result;
}

QByteArray attachmentStartMarker(const QByteArray& name) {
    // Example: name "~~~" gives "SO!#~~~" followed by byte 0xB6, since only the letters change.
    return asciiUpper("so!#" + name + '\xB6');
}

QByteArray attachmentEndMarker(const QByteArray& name) {
    return asciiUpper("eo!#" + name);
}

QString inProgramFolder(const QString& fileName) {
    // An empty name comes back empty rather than becoming the program folder itself.
    if (fileName.isEmpty() || QFileInfo(fileName).isAbsolute())
        return fileName;
    return QDir(programFolder()).absoluteFilePath(fileName);
}

QByteArray readFileBytes(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Error(QStringLiteral("Cannot open file \"%1\": %2")
                        .arg(QDir::toNativeSeparators(fileName), file.errorString())
                        .toStdString());
    QByteArray content = file.readAll();
    // readAll returns whatever it got even when reading fails, so the device's error is checked
    // afterwards; otherwise a short read would pass as the whole content.
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot read file \"%1\": %2")
                        .arg(QDir::toNativeSeparators(fileName), file.errorString())
                        .toStdString());
    return content;
}

void writeFileBytes(const QByteArray& data, const QString& fileName) {
    // Empty data writes nothing, so an existing file keeps its content.
    if (data.isEmpty())
        return;
    writeFileParts(inProgramFolder(fileName), {data});
}

void appendAttachment(const QByteArray& name, const QString& fileName, const QByteArray& data) {
    if (name.isEmpty())
        return;
    const QString target = inProgramFolder(fileName);
    const QByteArray content = readFileBytes(target);
    // Written in pieces rather than joined first: the file's content is held once, not twice.
    writeFileParts(target, {content, attachmentStartMarker(name), data, attachmentEndMarker(name)});
}

QByteArray bufferBytes(QBuffer& stream) {
    QByteArray content = stream.data();
    stream.seek(0);
    return content;
}

void readOwnProgram() {
    readOwnProgram(programFile());
}

void readOwnProgram(const QString& programFile) {
    ownFileImage = readFileBytes(programFile);
}

const QByteArray& ownProgramBytes() {
    return ownFileImage;
}

void delayProcessingEvents(int milliseconds) {
    if (milliseconds <= 0)
        return;
    // Without an application object there is no event loop to run, so the thread only sleeps and
    // handles no events.
    if (!QCoreApplication::instance()) {
        QThread::msleep(static_cast<unsigned long>(milliseconds));
        return;
    }
    QEventLoop loop;
    // The timer is tied to the loop and quits it after the delay; until then the loop handles
    // pending events.
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace velmix
