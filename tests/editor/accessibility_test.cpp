// What a screen reader sees: every control of the editor, its dialogs and the player carries an
// accessible name; the strip is a list of the slides and the canvas names its picture and caption.
#include "editor/frame/mainwindow.h"
#include "editorfixture.h"
#include "player/playerwindow.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

using namespace velmix;
using namespace velmix::test;

namespace {

bool isControl(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::MenuItem:
    case QAccessible::Graphic:
    case QAccessible::StaticText:
    case QAccessible::PageTab:
        return true;
    default:
        return false;
    }
}

// The object names (or roles) of the visible controls without an accessible name.
void collectUnnamed(QAccessibleInterface* node, const QString& path, QStringList& unnamed,
                    int depth = 0) {
    if (!node || depth > 40 || node->state().invisible)
        return;
    QString here = path + "/";
    if (QObject* object = node->object(); object && !object->objectName().isEmpty())
        here += object->objectName();
    else
        here += QString::number(int(node->role()), 16);
    // A label that names a field is that field's name; an empty text label shows nothing.
    const bool emptyLabel =
        node->role() == QAccessible::StaticText && node->text(QAccessible::Name).isEmpty();
    if (isControl(node->role()) && !emptyLabel && node->text(QAccessible::Name).trimmed().isEmpty())
        unnamed.append(here);
    for (int i = 0; i < node->childCount(); ++i)
        collectUnnamed(node->child(i), here, unnamed, depth + 1);
}

// One line per unnamed control, empty when all have names.
std::string unnamedControls(QWidget* window) {
    QStringList unnamed;
    collectUnnamed(QAccessible::queryAccessibleInterface(window), window->objectName(), unnamed);
    return unnamed.join('\n').toStdString();
}

} // namespace

TEST_F(EditorTest, EveryControlOfTheEditorItsDialogsAndThePlayerHasAName) {
    const QString file = project("named.vlx", {picture("beach.jpg"), picture("dune.jpg")});
    Editor& e = start({file});
    MainWindow& w = e.window();
    EXPECT_EQ(unnamedControls(&w), "");

    // Each dialog reached from the menus, looked at while it is open and then cancelled.
    for (Command command :
         {Command::ProjectProperties, Command::CaptionProperties, Command::ImageProperties,
          Command::BackgroundProperties, Command::Transitions, Command::Music, Command::ExportVideo,
          Command::About}) {
        std::string unnamed = "never opened";
        ModalScript script({[&unnamed](QWidget* dialog) {
            unnamed = unnamedControls(dialog);
            dialog->close();
            if (auto* d = qobject_cast<QDialog*>(dialog))
                d->reject();
        }});
        action(command)->trigger();
        EXPECT_EQ(unnamed, "") << actionSpec(command).name;
    }

    action(Command::Run)->trigger();
    PlayerWindow* player = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* run = qobject_cast<PlayerWindow*>(top); run && run->isVisible())
            player = run;
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(unnamedControls(player), "");
    // Pause is a named toggle: the bus reports whether the show is paused.
    QAccessibleInterface* pause =
        QAccessible::queryAccessibleInterface(player->findChild<QWidget*>("btnPause"));
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->role(), QAccessible::PushButton);
    EXPECT_EQ(pause->text(QAccessible::Name), "Pause");
    EXPECT_TRUE(pause->state().checkable);
    player->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.isVisible(); }, 5000));
}

TEST_F(EditorTest, TheStripIsAListOfTheSlidesAndTheCanvasNamesItsParts) {
    const QString file = project("list.vlx", {picture("beach.jpg"), picture("dune.jpg")});
    MainWindow& w = start({file}).window();
    QWidget* strip = w.findChild<QWidget*>("mview");
    ASSERT_NE(strip, nullptr);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(strip);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* item = list->child(i);
        if (item->role() != QAccessible::ListItem)
            continue;
        names.append(item->text(QAccessible::Name));
        EXPECT_TRUE(item->state().selectable);
        EXPECT_FALSE(item->rect().isEmpty());
    }
    EXPECT_EQ(names, (QStringList{"1 · beach.jpg", "2 · dune.jpg"}));

    // Selecting the second item through the bus makes it the current slide.
    QAccessibleInterface* second = nullptr;
    for (int i = 0; i < list->childCount(); ++i)
        if (list->child(i)->text(QAccessible::Name) == "2 · dune.jpg")
            second = list->child(i);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->actionInterface(), nullptr);
    second->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(second->state().selected);
    EXPECT_TRUE(list->child(1)->state().selected);
    EXPECT_FALSE(list->child(0)->state().selected);

    // The canvas: the picture and the caption, named, with their bounds on the screen.
    QWidget* panel = w.findChild<QWidget*>("pnlSlide");
    ASSERT_NE(panel, nullptr);
    QAccessibleInterface* canvas = QAccessible::queryAccessibleInterface(panel);
    QStringList parts;
    for (int i = 0; i < canvas->childCount(); ++i) {
        QAccessibleInterface* part = canvas->child(i);
        if (part->state().invisible)
            continue;
        parts.append(part->text(QAccessible::Name));
        EXPECT_FALSE(part->rect().isEmpty()) << part->text(QAccessible::Name).toStdString();
    }
    ASSERT_FALSE(parts.isEmpty());
    EXPECT_TRUE(parts.first().startsWith("Picture")) << parts.join('|').toStdString();
}
