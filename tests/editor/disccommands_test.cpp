// "Create Disc Image..." and "Create Auto Play CD...": the menu entries, the save dialog, the
// question about staged files and the failure message.
#include "document/projectdocument.h"
#include "editor/controllers/disccommands.h"
#include "editor/frame/mainwindow.h"
#include "editorfixture.h"
#include "publish/autoplaydisc.h"
#include "publish/discburner.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "testutils.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace velmix;
using namespace velmix::test;

namespace {

// Answers every message box with `button`, noting the texts; progress dialogs are left alone.
class MessageAnswerer {
public:
    explicit MessageAnswerer(QMessageBox::StandardButton button) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box->property("answered").toBool())
                return;
            box->setProperty("answered", true);
            texts << box->text();
            box->button(button)->click();
        });
        timer_.start();
    }
    QStringList texts;

private:
    QTimer timer_;
};

class DiscCommandsTest : public EditorTest {
protected:
    void startWithSlides() {
        start({project("show.vlx", {picture("a.jpg"), picture("b.jpg")})});
        burner().setStagingFolder(path("staging"));
        editor->discCommands().disc().setBuildFolder(path("build"));
    }
    DiscBurner& burner() { return editor->discCommands().burner(); }
    void openProjectMenu() {
        editor->window().findChild<QMenu*>("mnuProject")->popup(QPoint(10, 10));
    }
    // Writes `bytes` into the file `name` of the test folder; returns its path.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(bytes);
        return file.fileName();
    }
    // The shell script `script` runs in place of xorriso.
    void useTool(const QString& name, const QByteArray& script) {
        const QString tool = writeFile(name, script);
        QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner);
        burner().setToolProgram(tool);
    }
    // Writes the disc image `iso` with every message box answered by `button`; returns the texts
    // of the boxes shown.
    QStringList writeDiscImage(const QString& iso, QMessageBox::StandardButton button) {
        MessageAnswerer answer(button);
        editor->discCommands().writeDiscImage(iso);
        EXPECT_TRUE(burnOver());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !answer.texts.isEmpty(); }, 10000));
        return answer.texts;
    }
    bool burnOver() {
        return QTest::qWaitFor(
            [&] {
                return !burner().isBurning() &&
                       !editor->window().findChild<QProgressDialog*>("dlgDiscProgress");
            },
            60000);
    }
};

} // namespace

TEST_F(DiscCommandsTest, EntriesNeedTheToolAndSlides) {
    start();
    EXPECT_FALSE(enabled(Command::CreateDiscImage));
    EXPECT_FALSE(enabled(Command::CreateAutoPlayCd));
    editor.reset();
    startWithSlides();
    EXPECT_TRUE(enabled(Command::CreateDiscImage)); // xorriso is installed here
    // Enabled only with a writable drive that xorriso lists, once the Project menu has asked.
    EXPECT_FALSE(enabled(Command::CreateAutoPlayCd));
    QSignalSpy scanned(&burner(), &DiscBurner::driveScanEnded);
    openProjectMenu();
    ASSERT_TRUE(waitForSignal(scanned, 40000));
    EXPECT_EQ(enabled(Command::CreateAutoPlayCd), !burner().drive().isEmpty());
}

// xorriso's drive scan can take half a minute: it runs in the background when the Project menu
// opens, and "Create Auto Play CD..." is enabled once it has found a drive.
TEST_F(DiscCommandsTest, TheDriveScanDoesNotHoldUpTheEditor) {
    startWithSlides();
    const QString started = path("scan started"), go = path("go");
    // A scan that answers when the test lets it (or by itself after 20 seconds).
    useTool(
        "scanning-tool",
        QStringLiteral("#!/bin/sh\ntouch '%1'\ni=0\n"
                       "while [ ! -e '%2' ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\n"
                       "echo \"0  -dev '/dev/sr0' rwrw-- :  'A' 'B'\"\n")
            .arg(started, go)
            .toUtf8());

    openProjectMenu();
    // Back at once, while the scan waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(started); }, 10000));
    EXPECT_FALSE(enabled(Command::CreateAutoPlayCd));
    QFile(go).open(QIODevice::WriteOnly);
    EXPECT_TRUE(QTest::qWaitFor([&] { return enabled(Command::CreateAutoPlayCd); }, 10000));
    EXPECT_EQ(burner().knownDrive(), "/dev/sr0");
    editor->window().findChild<QMenu*>("mnuProject")->hide();
}

// A slide naming a file that is no picture: the disc is written without it, and the editor says
// so.
TEST_F(DiscCommandsTest, NamesTheFilesLeftOffTheDisc) {
    startWithSlides();
    const QString key = writeFile("id_rsa", "-----BEGIN OPENSSH PRIVATE KEY-----\n");
    // A project edited by other hands names the key as one of its pictures.
    auto edited = std::make_unique<ProjectStore>(editor->document().store());
    schema::write(*edited, schema::kGlobal, schema::ImageList,
                  schema::read(*edited, schema::kGlobal, schema::ImageList) +
                      QList<QByteArray>{key.toUtf8()});
    editor->document().replaceStore(std::move(edited));
    EXPECT_EQ(writeDiscImage(path("disc.iso"), QMessageBox::Ok),
              QStringList{"Left out \"" + key + "\": its content is not a picture Velmix! shows"});
    EXPECT_TRUE(QFile::exists(path("disc.iso")));
}

TEST_F(DiscCommandsTest, CreateDiscImageWritesTheChosenFile) {
    startWithSlides();
    const QString iso = path("my disc.iso");
    ModalScript script({chooseFile(iso)});
    action(Command::CreateDiscImage)->trigger();
    ASSERT_TRUE(burnOver());
    EXPECT_EQ(script.pending(), 0);
    const ProgramRun listing =
        runProgram("xorriso", {"-no_rc", "-indev", iso, "-find", "/", "-type", "f"});
    ASSERT_EQ(listing.status, 0) << listing.err.constData();
    for (const char* name :
         {"'/a.jpg'", "'/b.jpg'", "'/slideshow.exe'", "'/Autorun.inf'", "'/autorun.sh'"})
        EXPECT_TRUE(listing.out.contains(name)) << name << listing.out.constData();
    EXPECT_TRUE(QDir(path("build")).isEmpty());
    EXPECT_TRUE(burner().imageTarget().isEmpty()); // the next Auto Play CD goes to the drive
}

TEST_F(DiscCommandsTest, StagedFilesBringUpTheQuestion) {
    startWithSlides();
    QDir().mkpath(path("staging"));
    writeFile("staging/old.txt", "left over");
    EXPECT_EQ(writeDiscImage(path("disc.iso"), QMessageBox::No), QStringList{kStagedFilesQuestion});
    EXPECT_TRUE(QFile::exists(path("staging/old.txt")));
    EXPECT_TRUE(QFile::exists(path("disc.iso")));
}

TEST_F(DiscCommandsTest, AFailedWriteShowsTheReason) {
    startWithSlides();
    useTool("failing-tool",
            "#!/bin/sh\necho 'xorriso : FAILURE : Image file is read-only' >&2\nexit 5\n");
    EXPECT_EQ(writeDiscImage(path("disc.iso"), QMessageBox::Ok),
              QStringList{"CD Creation failed\n\nxorriso : FAILURE : Image file is read-only"});
    EXPECT_FALSE(QFile::exists(path("disc.iso")));
    EXPECT_TRUE(QDir(path("build")).isEmpty());
}
