// The Help menu: the manual, the home page and the about box.
#include "editor/controllers/helpcommands.h"
#include "editor/frame/mainwindow.h"
#include "editorfixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>

using namespace velmix;
using namespace velmix::test;

// Each case builds a fresh install under a temporary folder, with the program folder at bin and
// the manual at share/doc/velmix/manual beside it. help.chm in bin wins over the installed manual.
// With neither file present, the note "Help file not found" appears and nothing is opened.
TEST_F(EditorTest, ManualOpensTheHelpFileTheInstalledManualOrSaysItIsMissing) {
    struct Case {
        const char* name;
        QStringList files; // made under the program's folder "bin"
        QString opened;    // file name expected, empty for the message
    };
    const Case cases[] = {
        {"help.chm beside the program",
         {"bin/help.chm", "share/doc/velmix/manual/index.html"},
         "help.chm"},
        {"the installed manual", {"share/doc/velmix/manual/index.html"}, "index.html"},
        {"neither", {}, ""},
    };
    for (const Case& c : cases) {
        QTemporaryDir install;
        QDir(install.path()).mkpath("bin");
        for (const QString& f : c.files) {
            QDir(install.path()).mkpath(QFileInfo(f).path());
            // Opening for writing makes an empty file, and the temporary QFile closes it at the
            // end of the statement.
            QFile(install.filePath(f)).open(QIODevice::WriteOnly);
        }
        EditorOptions o = options();
        o.programFolder = install.filePath("bin");
        // A new Editor for each case, so that each one reads its own program folder.
        editor = std::make_unique<Editor>(std::move(o));
        editor->show();
        UrlCatcher catcher({"file"});
        QString message;
        // One note is scripted: when a file opens no note appears, and the script still has that
        // note pending.
        ModalScript script({noteText(&message)});
        action(Command::Manual)->trigger();
        if (c.opened.isEmpty()) {
            EXPECT_EQ(message, "Help file not found") << c.name;
            EXPECT_TRUE(catcher.urls.isEmpty()) << c.name;
        } else {
            ASSERT_EQ(catcher.urls.size(), 1) << c.name;
            EXPECT_EQ(QFileInfo(catcher.urls[0].toLocalFile()).fileName(), c.opened) << c.name;
            EXPECT_EQ(script.pending(), 1) << c.name;
        }
    }
}

TEST_F(EditorTest, TheBuiltManualIsFoundBesideTheBuiltProgram) {
    start();
    // manualFile() gives the path the Manual entry would open; here it is the built manual.
    EXPECT_TRUE(editor->helpCommands().manualFile().endsWith("manual/index.html"));
}

TEST_F(EditorTest, HomePageAndTheAboutBoxLinkOpenTheMakersAddress) {
    start();
    UrlCatcher catcher({"http", "https"});
    action(Command::HomePage)->trigger();
    QStringList texts;
    QString title;
    // The about box is handled inside its own modal run: its labels are read by object name, its
    // Comments link is fired by hand, and OK closes it. The catcher then holds the home page
    // twice, once from Home Page and once from the link.
    ModalScript script({[&](QWidget* w) {
        title = w->windowTitle();
        for (const char* name : {"ProductName", "Version"})
            texts.append(w->findChild<QLabel*>(name)->text());
        auto* link = w->findChild<QLabel*>("Comments");
        texts.append(link->text());
        emit link->linkActivated(homePageUrl().toString());
        click(w, "OKButton");
    }});
    action(Command::About)->trigger();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(title, "About");
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], "Velmix!");
    EXPECT_EQ(texts[1], "V1.0");
    EXPECT_TRUE(texts[2].contains(homePageUrl().toString()));
    EXPECT_EQ(catcher.urls, (QList<QUrl>{homePageUrl(), homePageUrl()}));
}

// Without a program of the desktop to take them (the offscreen platform has none), each entry
// says what failed and gives the file's path or the address to open by hand.
TEST_F(EditorTest, WhenTheDesktopCannotOpenThemTheEntriesSayWhatAndWhere) {
    QTemporaryDir install;
    QDir(install.path()).mkpath("bin");
    QFile(install.filePath("bin/help.chm")).open(QIODevice::WriteOnly);
    EditorOptions o = options();
    o.programFolder = install.filePath("bin");
    editor = std::make_unique<Editor>(std::move(o));
    editor->show();
    // The message is expected to hold the canonical path, which differs from install's path
    // wherever the temporary folder sits behind a link.
    const QString manual = QFileInfo(install.filePath("bin/help.chm")).canonicalFilePath();
    const QString address = homePageUrl().toDisplayString();
    QStringList messages(3);
    // Three modals arrive in order: the manual's failure note, the home page's failure note, then
    // the about box. The about box's link fails in turn, and that third note is caught by a script
    // nested in the about box's handler, which finishes before OK is clicked.
    ModalScript script({noteText(&messages[0]), noteText(&messages[1]), [&](QWidget* about) {
                            ModalScript failed({noteText(&messages[2])});
                            auto* link = about->findChild<QLabel*>("Comments");
                            emit link->linkActivated(homePageUrl().toString());
                            EXPECT_EQ(failed.pending(), 0);
                            click(about, "OKButton");
                        }});
    action(Command::Manual)->trigger();
    action(Command::HomePage)->trigger();
    action(Command::About)->trigger();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(messages[0].contains("the manual") && messages[0].contains(manual))
        << messages[0].toStdString();
    // Both home page failures, the one from the menu and the one from the about box's link, name
    // the address in its display form.
    for (const QString& m : {messages[1], messages[2]})
        EXPECT_TRUE(m.contains("the home page") && m.contains(address)) << m.toStdString();
}
