// "Edit Caption" on the real dialog: filling, enabling, the number fields and what OK writes.
#include "dialogfixture.h"
#include "editor/dialogs/captiondialog.h"
#include "editor/dialogs/dialogchoices.h"
#include "editor/widgets/colorcombobox.h"
#include "editor/widgets/fontchoice.h"
#include "editor/widgets/numberedit.h"
#include "editor/widgets/radiogroup.h"
#include "render/captionlayout.h"
#include "render/fonts.h"
#include "store/schema.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace velmix;
using namespace velmix::test;

namespace {

render::Caption sampleCaption() {
    render::Caption c;
    c.text = "first line\r\nsecond line";
    c.visible = true;
    c.bounds = QRect(5, 6, 70, 20);
    c.font.name = "Arial";
    c.font.size = 12;
    c.font.color = 255;
    c.font.bold = true;
    c.style = render::CaptionStyle::Shadowed;
    c.transparent = false;
    c.color = 0x00FF00;
    return c;
}

} // namespace

TEST(CaptionDialog, OpensOnTheCanvasCaption) {
    CaptionDialog d(sampleCaption());
    EXPECT_EQ(d.windowTitle(), "Edit Caption");
    EXPECT_EQ(child<QPlainTextEdit>(&d, "memCaption")->toPlainText(), "first line\nsecond line");
    EXPECT_EQ(child<RadioGroup>(&d, "rg3DStyle")->itemIndex(), 3);
    EXPECT_EQ(child<RadioGroup>(&d, "rg3DStyle")->button(3)->text(), "Shadowed");
    EXPECT_EQ(child<QLineEdit>(&d, "leTop")->text(), "6");
    EXPECT_EQ(child<QLineEdit>(&d, "leLeft")->text(), "5");
    EXPECT_EQ(child<QLineEdit>(&d, "leWidth")->text(), "70");
    EXPECT_EQ(child<QLineEdit>(&d, "leHeight")->text(), "20");
    EXPECT_EQ(child<QLineEdit>(&d, "txtFont")->text(), "Arial");
    EXPECT_TRUE(child<QLineEdit>(&d, "txtFont")->isReadOnly());
    EXPECT_TRUE(child<QCheckBox>(&d, "chkVisible")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(&d, "chkTransparent")->isChecked());
    EXPECT_EQ(child<ColorComboBox>(&d, "cboColor")->currentText(), "Lime");
    EXPECT_EQ(child<ColorComboBox>(&d, "cboFontColor")->currentText(), "Red");
    EXPECT_EQ(child<RadioGroup>(&d, "rgApplyTo")->itemIndex(), 0);
}

TEST(CaptionDialog, EverythingFollowsVisibleAndTheColourFollowsTransparent) {
    struct Case {
        bool visible, transparent;
    };
    for (Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message()
                     << "visible " << c.visible << " transparent " << c.transparent);
        render::Caption caption = sampleCaption();
        caption.visible = c.visible;
        caption.transparent = c.transparent;
        CaptionDialog d(caption);
        for (const char* name : {"memCaption", "rg3DStyle", "leTop", "leLeft", "leWidth",
                                 "leHeight", "txtFont", "btnFont", "chkTransparent"})
            EXPECT_EQ(child<QWidget>(&d, name)->isEnabled(), c.visible) << name;
        EXPECT_TRUE(child<QCheckBox>(&d, "chkVisible")->isEnabled());
        const bool colour = c.visible && !c.transparent;
        EXPECT_EQ(child<QWidget>(&d, "cboColor")->isEnabled(), colour);
        EXPECT_EQ(child<QWidget>(&d, "lblColor")->isEnabled(), colour);

        // Toggling applies the same rules again.
        child<QCheckBox>(&d, "chkVisible")->click();
        EXPECT_EQ(child<QWidget>(&d, "leTop")->isEnabled(), !c.visible);
        EXPECT_EQ(child<QWidget>(&d, "cboColor")->isEnabled(), !c.visible && !c.transparent);
        if (!c.visible) {
            child<QCheckBox>(&d, "chkTransparent")->click();
            EXPECT_EQ(child<QWidget>(&d, "cboColor")->isEnabled(), c.transparent);
        }
    }
}

TEST(CaptionDialog, NumberFieldsTakeDigitsAndBackspaceOnly) {
    CaptionDialog d(sampleCaption());
    auto* top = child<NumberEdit>(&d, "leTop");
    top->clear();
    QTest::keyClicks(top, "-1a2 .+3x");
    EXPECT_EQ(top->text(), "123");
    QTest::keyClick(top, Qt::Key_Backspace);
    EXPECT_EQ(top->text(), "12");
    EXPECT_FALSE(acceptsTypedText("-"));
    EXPECT_FALSE(acceptsTypedText(QString::fromUtf8("\xd9\xa3"))); // an Arabic-Indic three
    EXPECT_TRUE(acceptsTypedText("7"));
    EXPECT_TRUE(acceptsTypedText("\b"));
}

TEST(CaptionDialog, AnEmptyFieldIsRefusedByNameAndNothingIsApplied) {
    render::Caption caption = sampleCaption();
    CaptionDialog d(caption);
    d.show();
    child<QLineEdit>(&d, "leWidth")->clear();
    child<QPlainTextEdit>(&d, "memCaption")->setPlainText("changed");
    QString message;
    {
        ModalScript script({answerBox(QMessageBox::Ok, &message)});
        child<QPushButton>(&d, "btnOK")->click();
        EXPECT_EQ(script.pending(), 0);
    }
    EXPECT_TRUE(message.contains("\"Width\"")) << message.toStdString();
    EXPECT_TRUE(message.contains("empty")) << message.toStdString();
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.caption().text, caption.text);

    // Pasted text that is no number is refused the same way.
    child<QLineEdit>(&d, "leWidth")->setText("12abc");
    {
        ModalScript script({answerBox(QMessageBox::Ok, &message)});
        child<QPushButton>(&d, "btnOK")->click();
    }
    EXPECT_TRUE(message.contains("\"Width\" is not a whole number")) << message.toStdString();
    EXPECT_TRUE(d.isVisible());
}

TEST(CaptionDialog, OkWritesTheTextToTheCurrentSlideAndTheRestToTheScope) {
    SlideProject p;
    render::Caption shown = sampleCaption();
    shown.bounds = QRect(-4, 10, 70, 20); // a negative number from the canvas stays valid
    const bool confirmed = runWithDialog(
        [&] { return editSlideCaption(nullptr, shown, p.selection(), changeStore(p.store)); },
        [](QWidget* d) {
            child<QPlainTextEdit>(d, "memCaption")->setPlainText("Hello\nWorld");
            child<RadioGroup>(d, "rg3DStyle")->button(1)->click(); // "Raised"
            child<QLineEdit>(d, "leWidth")->setText("200");
            child<QLineEdit>(d, "leHeight")->setText("40"); // a box the text fits stays as typed
            child<QCheckBox>(d, "chkTransparent")->click(); // was opaque
            child<RadioGroup>(d, "rgApplyTo")->button(2)->click(); // "All Slides"
            child<QPushButton>(d, "btnOK")->click();
        });
    EXPECT_TRUE(confirmed);
    EXPECT_TRUE(p.store.isModified());
    EXPECT_EQ(p.store.readString(p.all[1], "CaptionString", "-"), "Hello\r\nWorld");
    for (const QByteArray& slide : p.all) {
        SCOPED_TRACE(slide.toStdString());
        EXPECT_EQ(p.store.readString(slide, "CaptionEffect", ""), "Raised3d");
        EXPECT_EQ(p.store.readInteger(slide, "CaptionWidth", 0), 200);
        EXPECT_EQ(p.store.readInteger(slide, "CaptionLeft", 0), -4);
        EXPECT_EQ(p.store.readInteger(slide, "CaptionHeight", 0), 40);
        EXPECT_TRUE(p.store.readBool(slide, "CaptionTransparent", false));
        EXPECT_EQ(p.store.readInteger(slide, "CaptionColor", 0), 0x00FF00);
        EXPECT_EQ(p.store.readString(slide, "CaptionFont", ""), "Arial, 255, 12, BOLD");
    }
    for (const QByteArray& other : {p.all[0], p.all[2]})
        EXPECT_FALSE(p.store.keyExists(other, "CaptionString"));

    // Reopened on what was stored, the dialog shows "Raised" again.
    render::Caption reread;
    render::loadSlideCaption(p.store, p.all[1], reread);
    CaptionDialog again(reread);
    EXPECT_EQ(child<RadioGroup>(&again, "rg3DStyle")->itemIndex(), 1);
    EXPECT_EQ(child<QPlainTextEdit>(&again, "memCaption")->toPlainText(), "Hello\nWorld");
}

TEST(CaptionDialog, SelectedScopeLeavesOtherSlidesAndCancelWritesNothing) {
    SlideProject p;
    runWithDialog(
        [&] {
            return editSlideCaption(nullptr, sampleCaption(), p.selection({p.all[2], p.all[0]}),
                                    changeStore(p.store));
        },
        [](QWidget* d) {
            child<RadioGroup>(d, "rgApplyTo")->button(1)->click();
            child<QPushButton>(d, "btnOK")->click();
        });
    // The current slide always takes the caption it shows; the selection the settings.
    EXPECT_TRUE(p.store.keyExists(p.all[1], "CaptionString"));
    EXPECT_TRUE(p.store.keyExists(p.all[0], "CaptionEffect"));
    EXPECT_TRUE(p.store.keyExists(p.all[2], "CaptionEffect"));

    SlideProject untouched;
    const bool confirmed = runWithDialog(
        [&] {
            return editSlideCaption(nullptr, sampleCaption(), untouched.selection(),
                                    changeStore(untouched.store));
        },
        [](QWidget* d) {
            child<QPlainTextEdit>(d, "memCaption")->setPlainText("not wanted");
            child<RadioGroup>(d, "rgApplyTo")->button(2)->click();
            child<QPushButton>(d, "btnCancel")->click();
        });
    EXPECT_FALSE(confirmed);
    EXPECT_FALSE(untouched.store.isModified());
    EXPECT_TRUE(untouched.store.table().rows.empty());
}

TEST(CaptionDialog, TheFontDialogsChoiceIsStoredInTheFontText) {
    SlideProject p;
    runWithDialog(
        [&] {
            return editSlideCaption(nullptr, sampleCaption(), p.selection(), changeStore(p.store));
        },
        [](QWidget* d) {
            ModalScript fontDialog({[](QWidget* w) {
                auto* fonts = qobject_cast<QFontDialog*>(w);
                ASSERT_NE(fonts, nullptr);
                // Opened on the face that draws "Arial" here, at its size and style.
                EXPECT_EQ(fonts->currentFont().family(), render::resolveFamily("Arial"));
                EXPECT_EQ(fonts->currentFont().pointSize(), 12);
                EXPECT_TRUE(fonts->currentFont().bold());
                QFont chosen("DejaVu Serif", 20);
                chosen.setItalic(true);
                fonts->setCurrentFont(chosen);
                fonts->accept();
            }});
            child<QPushButton>(d, "btnFont")->click();
            EXPECT_EQ(fontDialog.pending(), 0);
            EXPECT_EQ(child<QLineEdit>(d, "txtFont")->text(), "DejaVu Serif");
            auto* colour = child<ColorComboBox>(d, "cboFontColor");
            emit colour->activated(colour->findText("Navy"));
            child<QPushButton>(d, "btnOK")->click();
        });
    EXPECT_EQ(p.store.readString(p.all[1], "CaptionFont", ""), "DejaVu Serif, 8388608, 20, ITALIC");
}

TEST(CaptionDialog, FontsKeepTheStoredFaceWhenItIsTheOneDrawnHere) {
    FontSpec arial;
    arial.name = "Arial";
    arial.size = 10;
    arial.color = 255;
    struct Case {
        QString family;
        QByteArray stored;
    };
    const Case cases[] = {
        {render::resolveFamily("Arial"), "Arial"}, // unchanged: the project keeps "Arial"
        {"DejaVu Sans", "DejaVu Sans"},
        {"Odd, Face", "Odd Face"}, // a comma would break the font text
    };
    for (const Case& c : cases) {
        QFont chosen;
        chosen.setFamilies({c.family});
        chosen.setPointSize(14);
        chosen.setBold(true);
        const FontSpec font = fontFromDialog(chosen, arial);
        EXPECT_EQ(font.name, c.stored) << c.family.toStdString();
        EXPECT_EQ(font.size, 14);
        EXPECT_TRUE(font.bold);
        EXPECT_EQ(font.color, 255);
    }
}

TEST(CaptionDialog, TheMemoOpensSelectedAndCutsTypingAtTheStoresLimit) {
    CaptionDialog d(sampleCaption());
    auto* memo = child<QPlainTextEdit>(&d, "memCaption");
    EXPECT_EQ(memo->textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n'),
              "first line\nsecond line");
    // 249 two-byte letters and a line break (stored as two bytes) fill 500 bytes exactly;
    // whatever is typed after them is cut.
    memo->setPlainText(QString(249, QChar(0xE9)) + "\n");
    EXPECT_EQ(CaptionDialog::storedText(memo->toPlainText()).toUtf8().size(), 500);
    memo->moveCursor(QTextCursor::Start);
    QTest::keyClicks(memo, "more"); // refused where it is typed; the rest stays whole
    EXPECT_EQ(memo->toPlainText(), QString(249, QChar(0xE9)) + "\n");
    memo->setPlainText(QString(498, 'x'));
    memo->moveCursor(QTextCursor::Start);
    memo->insertPlainText("ab\ncd"); // pasted: only what fits is kept, at the cursor
    EXPECT_EQ(memo->toPlainText(), "ab" + QString(498, 'x'));
}

// A larger font or a longer text grows a box that would clip it, measured by the renderer's own
// caption layout; a box that already shows the whole text is left as it is.
TEST(CaptionDialog, TheBoxGrowsToShowTheWholeTextWhenTheFontOrTextChanges) {
    CaptionDialog d(sampleCaption()); // Arial 12 bold in 70 x 20
    auto* memo = child<QPlainTextEdit>(&d, "memCaption");
    auto* width = child<QLineEdit>(&d, "leWidth");
    auto* height = child<QLineEdit>(&d, "leHeight");
    FontSpec font = sampleCaption().font;
    // The box shows every line of the text in `font`: nothing is clipped.
    auto showsAll = [&](const QString& memoText) {
        const QSize box(width->text().toInt(), height->text().toInt());
        const QString text = CaptionDialog::storedText(memoText);
        const render::CaptionLayout inBox(text, render::toQFont(font), box);
        const render::CaptionLayout unbounded(text, render::toQFont(font),
                                              QSize(box.width(), 1 << 20));
        return inBox.lineCount() == unbounded.lineCount() &&
               QRect(QPoint(), box).contains(QRect(QPoint(), inBox.textSize()));
    };

    memo->setPlainText("Sunset over the harbour\nwith the boats coming in\nand a third line");
    EXPECT_GT(height->text().toInt(), 20);
    EXPECT_TRUE(showsAll(memo->toPlainText()));
    memo->setPlainText("Supercalifragilistic"); // one word wider than the box
    EXPECT_TRUE(showsAll(memo->toPlainText()));

    ModalScript fontDialog({[](QWidget* w) {
        auto* fonts = qobject_cast<QFontDialog*>(w);
        ASSERT_NE(fonts, nullptr);
        fonts->setCurrentFont(QFont("DejaVu Sans", 40));
        fonts->accept();
    }});
    width->setText("70"); // the box as the smaller font fitted it
    height->setText("20");
    child<QPushButton>(&d, "btnFont")->click();
    EXPECT_EQ(fontDialog.pending(), 0);
    EXPECT_GT(width->text().toInt(), 70);
    EXPECT_GT(height->text().toInt(), 20);
    d.accept(); // the caption as OK hands it back, with the font chosen
    font = d.caption().font;
    EXPECT_EQ(d.caption().bounds.size(), QSize(width->text().toInt(), height->text().toInt()));
    EXPECT_TRUE(showsAll(memo->toPlainText()));

    width->setText("2000");
    height->setText("900");
    memo->setPlainText("Short");
    EXPECT_EQ(width->text(), "2000");
    EXPECT_EQ(height->text(), "900");
}
