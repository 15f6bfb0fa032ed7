// The slide strip and the slide list's commands on the real widgets.
#include "canvasfixture.h"

#include "editor/widgets/emptyprojecthint.h"
#include "modalscript.h"

#include "editor/dialogs/anycasefilter.h"
#include "editor/dialogs/foldermemory.h"
#include "editor/frame/slideselection.h"
#include "editor/strip/dragpicture.h"
#include "editor/strip/striplayout.h"
#include "store/schema.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QUndoStack>
#include <QUrl>

namespace velmix::test {
namespace {

using StripTest = CanvasFixture;

QPoint boxCentre(SlideStrip* strip, int index) {
    return strip->visualRect(index).center();
}

// Selects the entries by their names with the mouse: a click, then Ctrl-clicks.
void selectNames(SlideStrip* strip, const QStringList& all, const QStringList& names) {
    for (int i = 0; i < names.size(); ++i) {
        const QPoint p = boxCentre(strip, int(all.indexOf(names[i])));
        const auto mods = i == 0 ? Qt::NoModifier : Qt::ControlModifier;
        QTest::mouseClick(strip->viewport(), Qt::LeftButton, mods, p);
    }
}

TEST_F(StripTest, AddSlidesSkipsDuplicatesAndWritesEachSlidesKeys) {
    makePictures({"A.png", "B.png", "C.png"});
    ModalScript script({[this](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->objectName(), "dlgOpenImage");
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        EXPECT_TRUE(dialog->nameFilters().first().startsWith("Common Graphic Files"));
        for (const char* ext : {".heic", ".heif", ".hif", ".avif", ".jxl", ".webp", ".jpeg"})
            EXPECT_TRUE(dialog->nameFilters().first().split(' ').contains(anyCasePattern(ext)))
                << ext;
        // The first add starts in the user's Pictures folder (or home), never the program's.
        EXPECT_EQ(dialog->directory().absolutePath(),
                  FolderMemory().startFolder(FolderMemory::Kind::Pictures));
        typeAndAccept(dialog, dir.path(), "\"B.png\" \"A.png\" \"B.png\"");
    }});
    slides->addSlides();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(stripNames(), (QStringList{"B.png", "A.png"}));
    EXPECT_EQ(imageList(), stripNames());
    const QByteArray a = dir.filePath("A.png").toUtf8();
    EXPECT_EQ(store().readString(a, "Font", ""), "Tahoma, -16777208, 8");
    EXPECT_TRUE(store().readBool(a, "ShowCaption", false));
    EXPECT_TRUE(store().isModified());
    // The project's first pictures: the first new one is selected and shown.
    EXPECT_EQ(strip->selection(), QList<int>{0});
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(currentSlide(), dir.filePath("B.png"));
    EXPECT_TRUE(panel1().startsWith("Adding " + dir.path())) << panel1().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([this] { return strip->pendingThumbnails() == 0; }, 10000));
    EXPECT_TRUE(panel1().isEmpty());

    {
        // The next one starts where the last pictures came from.
        QString startedIn;
        ModalScript again({[&](QWidget* w) {
            startedIn = qobject_cast<QFileDialog*>(w)->directory().absolutePath();
            qobject_cast<QDialog*>(w)->reject();
        }});
        slides->addSlides();
        EXPECT_EQ(again.pending(), 0);
        EXPECT_EQ(startedIn, QDir(dir.path()).absolutePath());
    }
    // A second add with an old and a new picture adds the new one only; the new slide is not
    // selected and the canvas does not change.
    addAndWait({dir.filePath("A.png"), dir.filePath("C.png")});
    EXPECT_EQ(stripNames(), (QStringList{"B.png", "A.png", "C.png"}));
    EXPECT_EQ(strip->selection(), QList<int>{0});
    EXPECT_EQ(currentSlide(), dir.filePath("B.png"));
}

// Edit > Preferences: "Caption new slides with their file name", on by default; off, a new
// slide stores an empty caption text instead of showing its file name.
TEST_F(StripTest, NewSlidesAreCaptionedWithTheirFileNameUnlessThePreferenceIsOff) {
    const QStringList pictures = makePictures({"A.png", "B.png"});
    addAndWait({pictures[0]});
    const QByteArray a = pictures[0].toUtf8(), b = pictures[1].toUtf8();
    EXPECT_FALSE(store().keyExists(a, "CaptionString")); // what every new slide wrote before
    bool wasOn = false;
    ModalScript script({[&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Preferences");
        auto* box = w->findChild<QCheckBox*>("chkCaptionNewSlides");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Caption new slides with their file name");
        wasOn = box->isChecked();
        box->click();
        click(w, "btnOK");
    }});
    action(Command::Preferences)->trigger();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(wasOn);
    EXPECT_FALSE(QSettings(path("settings.ini"), QSettings::IniFormat)
                     .value("Preferences/CaptionNewSlides", true)
                     .toBool());
    addAndWait({pictures[1]});
    EXPECT_TRUE(store().keyExists(b, "CaptionString"));
    EXPECT_EQ(store().readString(b, "CaptionString", "-"), "");
    slides->showLast();
    EXPECT_EQ(canvas->caption().text, "");
    slides->showFirst();
    EXPECT_EQ(canvas->caption().text, "A.png");
}

TEST_F(StripTest, CancelledAddsLeaveTheProjectUntouched) {
    ModalScript script({[](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); },
                        [](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); }});
    slides->addSlides();
    slides->addSlidesFromDirectory();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_FALSE(store().keyExists("Global", "ImageList"));
    EXPECT_FALSE(store().isModified());
}

TEST_F(StripTest, ThumbnailsFitTheBoxAndUndecodableFilesShowThePlaceholder) {
    QStringList paths;
    for (int i = 0; i < 24; ++i)
        paths << makePicture(QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0')),
                             i % 2 ? QSize(400, 100) : QSize(30, 60));
    QFile broken(dir.filePath("broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("this is not a JPEG");
    broken.close();
    paths.insert(5, broken.fileName());
    addAndWait(paths);
    // Order and identity as given, whatever order the workers finished in.
    EXPECT_EQ(strip->fileNames(), paths);
    EXPECT_EQ(strip->thumbnailState(5), SlideStrip::Thumbnail::Failed);
    EXPECT_TRUE(store().readBool(broken.fileName().toUtf8(), "ShowCaption", false));
    EXPECT_EQ(strip->thumbnailState(0), SlideStrip::Thumbnail::Ready);
    EXPECT_EQ(strip->thumbnail(0).size(), QSize(30, 60)); // never enlarged
    EXPECT_EQ(strip->thumbnail(1).size(), QSize(100, 25));

    // The placeholder is a large question mark on white; thumbnails have a black border.
    const QImage shot = strip->viewport()->grab().toImage();
    const QRect placeholder = strip->visualRect(5);
    int dark = 0;
    for (int y = placeholder.top(); y <= placeholder.bottom(); ++y)
        for (int x = placeholder.left(); x <= placeholder.right(); ++x)
            dark += qGray(shot.pixel(x, y)) < 64;
    EXPECT_GT(dark, 200);
    const QRect box0 = strip->visualRect(0); // a 30 x 60 thumbnail, centred
    EXPECT_EQ(QColor(shot.pixel(box0.left() + 35 - 1, box0.top() + 50)), QColor(Qt::black));
    EXPECT_EQ(QColor(shot.pixel(box0.left() + 35, box0.top() + 50)), QColor(Qt::darkGreen));
}

TEST_F(StripTest, FolderDialogOkRuleAndSubFolders) {
    QDir().mkpath(dir.filePath("pics/sub"));
    makePicture("pics/b.png");
    makePicture("pics/.hidden.PNG");
    makePicture("pics/sub/c.png");
    makePicture("pics/d.jpeg"); // not an import type
    ModalScript script({[this](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>("JvDirectoryEdit1");
        auto* ok = w->findChild<QPushButton*>("btnOK");
        auto* sub = w->findChild<QCheckBox*>("chkSubDir");
        ASSERT_TRUE(edit && ok && sub);
        EXPECT_EQ(w->windowTitle(), "Add Slides From Directory");
        EXPECT_FALSE(ok->isEnabled());
        edit->setText(dir.filePath("nothing-here"));
        EXPECT_FALSE(ok->isEnabled());
        edit->setText(dir.filePath("pics"));
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_FALSE(sub->isChecked());
        sub->setChecked(true);
        ok->click();
    }});
    slides->addSlidesFromDirectory();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(stripNames(), (QStringList{".hidden.PNG", "b.png", "c.png"}));
    EXPECT_EQ(imageList(), stripNames());
    ASSERT_TRUE(QTest::qWaitFor([this] { return strip->pendingThumbnails() == 0; }, 10000));
    EXPECT_TRUE(panel1().isEmpty());
}

TEST_F(StripTest, DraggingFollowsTheWorkedExamples) {
    const QStringList names{"A.png", "B.png", "C.png", "D.png", "E.png"};
    struct Case {
        QStringList selected;
        QString target; // an entry's name, or "" for past the last
        QStringList expected;
    } cases[] = {
        {{"B.png", "D.png"}, "A.png", {"B.png", "D.png", "A.png", "C.png", "E.png"}},
        {{"B.png", "D.png"}, "", {"A.png", "C.png", "E.png", "B.png", "D.png"}},
        {{"B.png"}, "E.png", {"A.png", "C.png", "D.png", "E.png", "B.png"}},
        {{"D.png"}, "B.png", {"A.png", "D.png", "B.png", "C.png", "E.png"}},
    };
    const QStringList paths = makePictures(names);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected.join(',').toStdString() + " on " + c.target.toStdString());
        document().replaceStore(std::make_unique<ProjectStore>());
        addAndWait(paths);
        selectNames(strip, names, c.selected);
        ASSERT_EQ(strip->selectedCount(), c.selected.size());
        const QPoint from = boxCentre(strip, int(names.indexOf(c.selected.first())));
        const QPoint to = c.target.isEmpty() ? strip::thumbBox(int(names.size())).center()
                                             : boxCentre(strip, int(names.indexOf(c.target)));
        // Half way the red insertion line is shown at the target.
        sendMouse(strip->viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton,
                  Qt::LeftButton);
        sendMouse(strip->viewport(), QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        ASSERT_TRUE(strip->isDragging());
        const int target = c.target.isEmpty() ? int(names.size()) : int(names.indexOf(c.target));
        EXPECT_EQ(strip->dropTarget(), target);
        const QImage shot = strip->viewport()->grab().toImage();
        const QPoint onLine = strip::insertionLine(target).center();
        EXPECT_EQ(QColor(shot.pixel(onLine)), QColor(Qt::red));
        // A translucent picture of the dragged entries follows the mouse.
        const QRect picture = strip->dragPictureRect();
        EXPECT_EQ(picture.left(), to.x() + 8);
        EXPECT_TRUE(strip->viewport()->rect().contains(picture));
        sendMouse(strip->viewport(), QEvent::MouseMove, to + QPoint(5, 0), Qt::NoButton,
                  Qt::LeftButton);
        EXPECT_EQ(strip->dragPictureRect(), picture.translated(5, 0));
        sendMouse(strip->viewport(), QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        EXPECT_FALSE(strip->isDragging());
        EXPECT_EQ(stripNames(), c.expected);
        EXPECT_EQ(imageList(), c.expected);
        // The selection stays with the moved entries.
        QStringList selected;
        for (int i : strip->sortedSelection())
            selected << stripNames()[i];
        EXPECT_EQ(QSet<QString>(selected.begin(), selected.end()),
                  QSet<QString>(c.selected.begin(), c.selected.end()));
    }
}

TEST(StripDragPicture, FannedThumbnailsSharpAtTheScreensPixelRatio) {
    QImage thumb(QSize(200, 150), QImage::Format_RGB32);
    thumb.fill(Qt::blue);
    thumb.setDevicePixelRatio(2);
    for (qreal ratio : {1.0, 2.0}) {
        const QPixmap one = strip::dragPicture({thumb}, 1, ratio);
        EXPECT_EQ(one.deviceIndependentSize().toSize(), QSize(64, 64));
        EXPECT_EQ(one.size(), QSize(64, 64) * ratio);
        const QImage image = one.toImage();
        // Fitted into its box, centred: clear above and below, blue in the middle.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(QColor(image.pixel(image.width() / 2, image.height() / 2)), QColor(Qt::blue));
    }
    // Three of five dragged entries are shown, fanned out, with the count.
    const QPixmap five = strip::dragPicture({thumb, thumb, thumb, thumb, thumb}, 5, 1.0);
    EXPECT_EQ(five.size(), QSize(80, 80));
    EXPECT_NE(five.toImage().pixel(9, 9), QColor(Qt::blue).rgba()); // the badge
}

TEST_F(StripTest, AClickIsNoDragAndNothingIsWrittenWhenTheOrderStays) {
    addAndWait(makePictures({"A.png", "B.png", "C.png"}));
    document().setModified(false);
    // A click (with a hand's tremble) on B, and a drop of B onto itself, change nothing.
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, boxCentre(strip, 1));
    dragMouse(strip->viewport(), boxCentre(strip, 1), boxCentre(strip, 1) + QPoint(1, 1));
    dragMouse(strip->viewport(), boxCentre(strip, 1), boxCentre(strip, 1) + QPoint(20, 0));
    EXPECT_EQ(stripNames(), (QStringList{"A.png", "B.png", "C.png"}));
    slides->selectAll();
    slides->showLast();
    EXPECT_FALSE(store().isModified());
}

TEST_F(StripTest, FileManagerDropsAddFoldersAndPictures) {
    QDir().mkpath(dir.filePath("folder/sub"));
    makePicture("folder/x.png");
    makePicture("folder/sub/y.png");
    makePicture("folder/z.WEBP"); // phones' formats, in any letter case
    const QString loose = makePicture("loose.jpg");
    const QString phone = makePicture("phone.webp");
    QFile text(dir.filePath("readme.txt"));
    text.open(QIODevice::WriteOnly);
    text.close();
    auto drop = [](QWidget* target, const QList<QUrl>& urls) {
        QMimeData mime;
        mime.setUrls(urls);
        const QPoint at(20, 20);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent dropEvent(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropEvent);
        EXPECT_TRUE(dropEvent.isAccepted());
    };
    // The empty project's hint stands in the canvas's place and takes the first drop; the first
    // new slide is shown.
    auto* hint = window->emptyHint();
    ASSERT_TRUE(hint->isVisible());
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(hint->text(), QString::fromUtf8("Add pictures with Edit \u25b8 Add Slides, or drop "
                                              "photos or a folder here"));
    drop(hint, {QUrl::fromLocalFile(dir.filePath("folder")),
                QUrl::fromLocalFile(dir.filePath("readme.txt"))});
    EXPECT_EQ(stripNames(), (QStringList{"y.png", "x.png", "z.WEBP"}));
    EXPECT_EQ(currentSlide(), dir.filePath("folder/sub/y.png"));
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(hint->isVisible());
    // The canvas and the strip take drops too; the slide shown stays.
    drop(canvas, {QUrl::fromLocalFile(loose), QUrl::fromLocalFile(loose)});
    drop(strip->viewport(), {QUrl::fromLocalFile(phone)});
    EXPECT_EQ(stripNames(), (QStringList{"y.png", "x.png", "z.WEBP", "loose.jpg", "phone.webp"}));
    EXPECT_EQ(currentSlide(), dir.filePath("folder/sub/y.png"));
    EXPECT_EQ(imageList(), stripNames());
    // A drop of something that is no local file is refused.
    QMimeData web;
    web.setUrls({QUrl("https://127.0.0.1/p.jpg")});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(StripTest, DeletingAtTheEnds) {
    const QStringList paths = makePictures({"A.png", "B.png", "C.png", "D.png"});
    addAndWait(paths);
    // The last entry, current: the new last becomes current and is shown.
    slides->showLast();
    slides->deleteSelected();
    EXPECT_EQ(stripNames(), (QStringList{"A.png", "B.png", "C.png"}));
    EXPECT_EQ(strip->currentIndex(), 2);
    EXPECT_EQ(currentSlide(), paths[2]);
    EXPECT_FALSE(store().keyExists(paths[3].toUtf8(), "Font"));
    // The first entry: the one taking its place becomes current.
    slides->showFirst();
    slides->deleteSelected();
    EXPECT_EQ(stripNames(), (QStringList{"B.png", "C.png"}));
    EXPECT_EQ(strip->currentIndex(), 0);
    EXPECT_EQ(currentSlide(), paths[1]);
    EXPECT_EQ(imageList(), stripNames());
    // A current entry after the deleted ones shifts down; the selection is the current alone.
    addAndWait({paths[0], paths[3]}); // B C A D
    strip->selectOnly(3);
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, Qt::ControlModifier, boxCentre(strip, 0));
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, Qt::ControlModifier, boxCentre(strip, 3));
    EXPECT_EQ(strip->currentIndex(), 0); // D deselected: the last still selected is current
    slides->deleteSelected();
    EXPECT_EQ(stripNames(), (QStringList{"C.png", "A.png", "D.png"}));
    EXPECT_EQ(strip->currentIndex(), 0);
    EXPECT_EQ(strip->selection(), QList<int>{0});
    // Everything: the canvas hides and no slide is current.
    slides->selectAll();
    EXPECT_EQ(strip->currentIndex(), 2);
    slides->deleteSelected();
    EXPECT_EQ(strip->count(), 0);
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(currentSlide().isEmpty());
    EXPECT_TRUE(imageList().isEmpty());
    // With nothing selected (the first slide added is shown selected: deselect it), deleting
    // removes nothing.
    addAndWait({paths[0]});
    strip->selectOnly(-1);
    slides->deleteSelected();
    EXPECT_EQ(strip->count(), 1);
}

TEST_F(StripTest, TheKeyboardMovesAndExtendsTheSelection) {
    const QStringList paths = makePictures({"A.png", "B.png", "C.png", "D.png"});
    addAndWait(paths);
    strip->selectOnly(-1); // from no current entry
    strip->setFocus();
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QList<int> selected; // sorted; the last one pressed to is current
        int current;
    };
    const Step steps[] = {
        {Qt::Key_Right, Qt::NoModifier, {0}, 0},
        {Qt::Key_Right, Qt::NoModifier, {1}, 1},
        {Qt::Key_Down, Qt::NoModifier, {2}, 2},
        {Qt::Key_Left, Qt::NoModifier, {1}, 1},
        {Qt::Key_End, Qt::NoModifier, {3}, 3},
        {Qt::Key_Right, Qt::NoModifier, {3}, 3},
        {Qt::Key_Home, Qt::NoModifier, {0}, 0},
        {Qt::Key_Right, Qt::ShiftModifier, {0, 1}, 1},
        {Qt::Key_End, Qt::ShiftModifier, {1, 2, 3}, 3},
        {Qt::Key_PageUp, Qt::NoModifier, {0}, 0},
        {Qt::Key_PageDown, Qt::NoModifier, {3}, 3},
        {Qt::Key_Up, Qt::NoModifier, {2}, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "key " << step.key << " current " << step.current);
        QTest::keyClick(strip, step.key, step.modifiers);
        EXPECT_EQ(strip->sortedSelection(), step.selected);
        EXPECT_EQ(strip->currentIndex(), step.current);
    }
    EXPECT_EQ(currentSlide(), paths[2]); // the canvas follows the keyboard as it follows clicks
}

TEST_F(StripTest, NavigationAtTheEndsAndWithoutACurrentEntry) {
    const QStringList paths = makePictures({"A.png", "B.png", "C.png"});
    addAndWait(paths);
    // The first slide added is shown: start from none current and no canvas.
    strip->selectOnly(-1);
    canvasCommands->hideCanvas();
    ASSERT_EQ(strip->currentIndex(), -1);
    slides->showPrevious(); // nothing to step back from: nothing selected, nothing shown
    EXPECT_EQ(strip->currentIndex(), -1);
    EXPECT_FALSE(view->isVisible());
    slides->showNext(); // no current entry: the first
    EXPECT_EQ(strip->currentIndex(), 0);
    EXPECT_EQ(currentSlide(), paths[0]);
    EXPECT_EQ(panel1(), "A.png");
    slides->showPrevious(); // before the first: stays, shown again
    EXPECT_EQ(strip->currentIndex(), 0);
    slides->showLast();
    EXPECT_EQ(strip->currentIndex(), 2);
    slides->showNext();
    EXPECT_EQ(strip->currentIndex(), 2);
    EXPECT_EQ(currentSlide(), paths[2]);
    slides->showPrevious();
    EXPECT_EQ(strip->selection(), QList<int>{1});
    slides->showFirst();
    EXPECT_EQ(strip->selection(), QList<int>{0});
    // Deselecting with the mouse keeps the canvas and the current slide.
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, Qt::ControlModifier, boxCentre(strip, 0));
    EXPECT_EQ(strip->currentIndex(), -1);
    EXPECT_EQ(currentSlide(), paths[0]);
    EXPECT_TRUE(panel1().isEmpty());
    slides->showLast(); // no current entry: the last
    EXPECT_EQ(strip->currentIndex(), 2);
}

TEST_F(StripTest, ShiftClickSelectsARangeInOrder) {
    addAndWait(makePictures({"A.png", "B.png", "C.png", "D.png"}));
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, boxCentre(strip, 3));
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, Qt::ShiftModifier, boxCentre(strip, 1));
    EXPECT_EQ(strip->selection(), (QList<int>{3, 2, 1}));
    EXPECT_EQ(strip->currentIndex(), 1);
    EXPECT_EQ(currentSlide(), strip->fileName(1));
}

// The strip draws the window's one selection: a change made there shows in the strip, and the
// selection follows the document's moves, deletes and undos by slide, not by index.
TEST_F(StripTest, TheSelectionIsHeldOnceAndFollowsTheDocument) {
    const QStringList paths = makePictures({"A.png", "B.png", "C.png", "D.png"});
    addAndWait(paths);
    const QByteArray b = paths[1].toUtf8(), d = paths[3].toUtf8();
    SlideSelection& selection = window->selection();
    selection.setSelection(QList<QByteArray>{d, b}, b);
    EXPECT_EQ(strip->selection(), (QList<int>{3, 1}));
    EXPECT_EQ(strip->currentIndex(), 1);
    EXPECT_TRUE(strip->isSelected(3));
    EXPECT_FALSE(strip->isSelected(0));

    document().moveSlides({3}, 0); // D A B C
    EXPECT_EQ(selection.selectedSlides(), (QList<QByteArray>{d, b}));
    EXPECT_EQ(strip->sortedSelection(), (QList<int>{0, 2}));
    EXPECT_EQ(strip->currentIndex(), 2);

    document().removeSlides({2}); // B goes: D A C
    EXPECT_EQ(selection.selectedSlides(), QList<QByteArray>{d});
    EXPECT_EQ(strip->selection(), QList<int>{0});
    EXPECT_EQ(strip->currentIndex(), -1);
    document().undoStack()->undo(); // B is back, unselected
    EXPECT_EQ(stripNames(), (QStringList{"D.png", "A.png", "B.png", "C.png"}));
    EXPECT_EQ(strip->selection(), QList<int>{0});

    selectNames(strip, stripNames(), {"C.png", "A.png"});
    EXPECT_EQ(selection.selected(), (QList<int>{3, 1}));
    EXPECT_EQ(selection.currentEntry(), paths[0].toUtf8());

    EXPECT_EQ(selection.currentSlide(), paths[0].toUtf8()); // the click showed A

    document().setModified(false); // no save prompt
    action(Command::NewProject)->trigger();
    EXPECT_EQ(selection.selectedCount(), 0);
    EXPECT_TRUE(selection.currentEntry().isEmpty());
    EXPECT_TRUE(selection.currentSlide().isEmpty());
}

} // namespace
} // namespace velmix::test
