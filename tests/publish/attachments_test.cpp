#include "publish/attachedshow.h"
#include "publish/attachments.h"
#include "publishfixture.h"
#include "store/errors.h"
#include "store/projectstore.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

using namespace velmix;
using namespace velmix::test;

TEST(Attachments, AppendingWritesMarkersAroundTheData) {
    struct Case {
        QByteArray name, data, start, end;
    };
    const Case cases[] = {
        {"~~~", "abc", QByteArray("\x53\x4F\x21\x23\x7E\x7E\x7E\xB6", 8),
         QByteArray("\x45\x4F\x21\x23\x7E\x7E\x7E", 7)},
        // Only the name is upper-cased, and only its ASCII letters; the data keeps its case.
        {"abc", "MixedCase data", QByteArray("SO!#ABC\xB6"), "EO!#ABC"},
        {"x\xE9y", "z", QByteArray("SO!#X\xE9Y\xB6"), QByteArray("EO!#X\xE9Y")},
        // Empty data still gives both markers, back to back.
        {"~~~", "", QByteArray("SO!#~~~\xB6"), "EO!#~~~"},
        {"~~~", QByteArray("\0\xB6\r\n\0", 5), QByteArray("SO!#~~~\xB6"), "EO!#~~~"},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath("program.exe");
    const QByteArray program = bytesWithMarkers(1000, 'p');
    for (const Case& c : cases) {
        writeBytes(file, program);
        appendAttachment(c.name, file, c.data);
        EXPECT_EQ(readBytes(file), program + c.start + c.data + c.end) << c.name.constData();
    }
    writeBytes(file, program);
    appendAttachment("~~~", file, "abc");
    EXPECT_EQ(readBytes(file).size(), program.size() + 18);
}

TEST(Attachments, EmptyNameLeavesTheFileUntouched) {
    QTemporaryDir dir;
    const QString file = dir.filePath("program.exe");
    writeBytes(file, "program");
    appendAttachment("", file, "data");
    EXPECT_EQ(readBytes(file), "program");
}

TEST(Attachments, AddingTwiceKeepsBothAttachmentsOlderFirst) {
    QTemporaryDir dir;
    const QString file = dir.filePath("program.exe");
    writeBytes(file, "program");
    appendAttachment("~~~", file, "old");
    appendAttachment("~~~", file, "new");
    EXPECT_EQ(readBytes(file), QByteArray("programSO!#~~~\xB6oldEO!#~~~SO!#~~~\xB6newEO!#~~~"));
}

TEST(Attachments, AddingToAMissingFileFailsAndCreatesNothing) {
    QTemporaryDir dir;
    const QString file = dir.filePath("missing.exe");
    try {
        appendAttachment("~~~", file, "abc");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("missing.exe"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(Attachments, RewritingKeepsTheProgramExecutable) {
    QTemporaryDir dir;
    const QString file = dir.filePath("program");
    writeBytes(file, "#!/bin/sh\n");
    QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ExeOwner);
    const auto permissions = QFile::permissions(file);
    appendAttachment("~~~", file, "abc");
    EXPECT_EQ(QFile::permissions(file), permissions);
}

TEST(Attachments, WriteFileBytesSkipsEmptyDataAndPlacesRelativeNamesBesideTheProgram) {
    QTemporaryDir dir;
    writeFileBytes("", dir.filePath("empty"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("empty")));

    writeBytes(dir.filePath("file"), "a much longer old content");
    writeFileBytes("new", dir.filePath("file"));
    EXPECT_EQ(readBytes(dir.filePath("file")), "new");

    const QString name =
        QStringLiteral("exemod-relative-%1.bin").arg(QCoreApplication::applicationPid());
    writeFileBytes("beside", name);
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    EXPECT_EQ(readBytes(beside), "beside");
    QFile::remove(beside);
}

TEST(Attachments, ReadFileBytesAndBufferBytes) {
    QTemporaryDir dir;
    const QByteArray bytes("\0with\xFFzero\0", 11);
    writeBytes(dir.filePath("f"), bytes);
    EXPECT_EQ(readFileBytes(dir.filePath("f")), bytes);
    EXPECT_THROW(readFileBytes(dir.filePath("none")), Error);

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    buffer.write(bytes);
    EXPECT_EQ(bufferBytes(buffer), bytes);
    EXPECT_EQ(buffer.pos(), 0);
}

TEST(Attachments, OwnProgramBytesStayAWholeShowProgramOnceTheFileChanges) {
    // The start-up exchange holds its own image and writes it over the program it replaces:
    // written out, the bytes are the show program as it was read, whatever became of its file.
    QTemporaryDir dir;
    const QString program = dir.filePath("show");
    writeBytes(program, "player code");
    ProjectStore show;
    show.writeString("Global", "ProjectTitle", "held");
    appendAttachment(kShowAttachment, program, show.saveToBytes());
    readOwnProgram(program);
    writeFileBytes("replaced", program);
    try {
        readOwnProgram(dir.filePath("gone")); // a failed read keeps what was held
        ADD_FAILURE() << "a missing program file was read";
    } catch (const Error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(dir.filePath("gone"))) << e.what();
    }
    const QString copy = dir.filePath("copy");
    writeFileBytes(ownProgramBytes(), copy);
    EXPECT_EQ(loadAttachedShow(copy)->readString("Global", "ProjectTitle", {}), "held");
}

TEST(Attachments, DelayProcessingEventsHandlesEventsMeanwhile) {
    bool fired = false;
    QTimer::singleShot(5, [&] { fired = true; });
    QElapsedTimer timer;
    timer.start();
    delayProcessingEvents(60);
    EXPECT_TRUE(fired);
    EXPECT_GE(timer.elapsed(), 60);
}
