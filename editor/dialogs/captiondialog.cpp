/*
 * Edits one caption: its text, 3D style, font and colour, position and size, background fill,
 * visibility, and the slides to apply it to. The dialog works on the copies caption_ and font_,
 * and writes caption_ only in accept, after all four number fields parse. Text is shown with "\n"
 * breaks but stored and measured with "\r\n"; storedText and memoText convert between the two.
 * Editing the text or the font resets the size fields to the renderer's fitting box. The Visible
 * and Transparent boxes decide which controls are enabled.
 */
#include "editor/dialogs/captiondialog.h"

#include "editor/widgets/storedtextlimit.h"

#include "editor/dialogs/okcancel.h"
#include "editor/widgets/colorcombobox.h"
#include "editor/widgets/fontchoice.h"
#include "editor/widgets/numberedit.h"
#include "editor/widgets/radiogroup.h"
#include "render/captionlayout.h"
#include "render/fonts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmix {

namespace {

// The "3D Style" items in the order of the styles.
const QStringList& styleItems() {
    static const QStringList items = {QStringLiteral("Normal"), QStringLiteral("Raised"),
                                      QStringLiteral("Resit"), QStringLiteral("Shadowed")};
    return items;
}
// kItemStyles[i] is the style for styleItems()[i]. Both itemOfStyle and accept index through it,
// so the two lists must keep the same four entries in the same order.
constexpr render::CaptionStyle kItemStyles[] = {
    render::CaptionStyle::Normal, render::CaptionStyle::Raised, render::CaptionStyle::Recessed,
    render::CaptionStyle::Shadowed};

int itemOfStyle(render::CaptionStyle style) {
    for (int i = 0; i < 4; ++i)
        if (kItemStyles[i] == style)
            return i;
    return 0; // a stored name that is no style draws like "Normal"
}

} // namespace

QString CaptionDialog::storedText(const QString& memoText) {
    QString text = memoText;
    // For example, "a\nb" becomes "a\r\nb".
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

QString CaptionDialog::memoText(const QString& storedText) {
    QString text = storedText;
    // "\r\n" is collapsed first so it gives a single break, and any lone "\r" left over becomes a
    // break too. For example, "a\r\nb\rc" becomes "a\nb\nc".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

CaptionDialog::CaptionDialog(const render::Caption& caption, QWidget* parent)
    : QDialog(parent), caption_(caption), font_(caption.font) {
    setObjectName(QStringLiteral("frmEditLabel"));
    setWindowTitle(QStringLiteral("Edit Caption"));

    auto* textGroup = new QGroupBox(QStringLiteral("Text"), this);
    text_ = new QPlainTextEdit(textGroup);
    text_->setObjectName(QStringLiteral("memCaption"));
    text_->setPlainText(memoText(caption.text));
    text_->setTabChangesFocus(true);
    text_->selectAll(); // typing replaces the caption, as in any text field opened on it
    // The limit is applied to the text as storedText converts it, so each line break counts in its
    // "\r\n" form.
    limitToStoredBytes(text_, &CaptionDialog::storedText);
    (new QVBoxLayout(textGroup))->addWidget(text_);

    style_ = new RadioGroup(QStringLiteral("3D Style"), styleItems(), 2, this);
    style_->setObjectName(QStringLiteral("rg3DStyle"));
    // A style missing from the table opens as Normal.
    style_->setItemIndex(itemOfStyle(caption.style));

    auto* fontGroup = new QGroupBox(QStringLiteral("Font"), this);
    fontName_ = new QLineEdit(QString::fromUtf8(font_.name), fontGroup);
    fontName_->setObjectName(QStringLiteral("txtFont"));
    // The name can change only through the Edit button.
    fontName_->setReadOnly(true);
    auto* chooseFont = new QPushButton(QStringLiteral("Edit"), fontGroup);
    chooseFont->setObjectName(QStringLiteral("btnFont"));
    chooseFont->setAutoDefault(false);
    auto* fontColorTitle = new QLabel(QStringLiteral("Font Color"), fontGroup);
    fontColor_ = new ColorComboBox(fontGroup);
    fontColor_->setObjectName(QStringLiteral("cboFontColor"));
    fontColor_->setColor(font_.color);
    fontColorTitle->setBuddy(fontColor_);
    auto* fontGrid = new QGridLayout(fontGroup);
    fontGrid->addWidget(fontName_, 0, 0);
    fontGrid->addWidget(chooseFont, 0, 1);
    fontGrid->addWidget(fontColorTitle, 1, 0, 1, 2);
    fontGrid->addWidget(fontColor_, 2, 0, 1, 2);
    connect(chooseFont, &QPushButton::clicked, this, &CaptionDialog::editFont);

    auto* boundsGroup = new QGroupBox(QStringLiteral("Caption Position and Size"), this);
    auto* boundsGrid = new QGridLayout(boundsGroup);
    top_ = new NumberEdit(QStringLiteral("Top"), boundsGroup);
    top_->setObjectName(QStringLiteral("leTop"));
    left_ = new NumberEdit(QStringLiteral("Left"), boundsGroup);
    left_->setObjectName(QStringLiteral("leLeft"));
    width_ = new NumberEdit(QStringLiteral("Width"), boundsGroup);
    width_->setObjectName(QStringLiteral("leWidth"));
    height_ = new NumberEdit(QStringLiteral("Height"), boundsGroup);
    height_->setObjectName(QStringLiteral("leHeight"));
    addLabelledField(boundsGrid, 0, 0, top_);
    addLabelledField(boundsGrid, 0, 1, left_);
    addLabelledField(boundsGrid, 2, 0, width_);
    addLabelledField(boundsGrid, 2, 1, height_);
    // The fields show Top before Left, but QRect takes left first; accept restores the order.
    top_->setNumber(caption.bounds.top());
    left_->setNumber(caption.bounds.left());
    width_->setNumber(caption.bounds.width());
    height_->setNumber(caption.bounds.height());

    auto* backgroundGroup = new QGroupBox(QStringLiteral("Background"), this);
    transparent_ = new QCheckBox(QStringLiteral("Transparent"), backgroundGroup);
    transparent_->setObjectName(QStringLiteral("chkTransparent"));
    transparent_->setChecked(caption.transparent);
    backColorTitle_ = new QLabel(QStringLiteral("Color"), backgroundGroup);
    backColorTitle_->setObjectName(QStringLiteral("lblColor"));
    backColor_ = new ColorComboBox(backgroundGroup);
    backColor_->setObjectName(QStringLiteral("cboColor"));
    backColor_->setColor(caption.color);
    backColorTitle_->setBuddy(backColor_);
    auto* backgroundBox = new QVBoxLayout(backgroundGroup);
    backgroundBox->addWidget(transparent_);
    backgroundBox->addWidget(backColorTitle_);
    backgroundBox->addWidget(backColor_);
    backgroundBox->addStretch();

    visible_ = new QCheckBox(QStringLiteral("Visible"), this);
    visible_->setObjectName(QStringLiteral("chkVisible"));
    visible_->setChecked(caption.visible);

    applyTo_ = makeApplyScopeGroup(QStringLiteral("Apply Caption To"), false, this);

    auto* buttons = makeOkCancelButtons(this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(textGroup, 0, 0, 1, 2);
    grid->addWidget(style_, 1, 0);
    grid->addWidget(fontGroup, 1, 1, 2, 1);
    grid->addWidget(visible_, 2, 0);
    grid->addWidget(boundsGroup, 3, 0);
    grid->addWidget(backgroundGroup, 3, 1);
    grid->addWidget(applyTo_, 4, 0, 1, 2);
    grid->addWidget(buttons, 5, 0, 1, 2);
    // Row 0 takes any extra height, so the text box grows with the dialog.
    grid->setRowStretch(0, 1);

    // Everything that describes a shown caption follows "Visible".
    followVisible_ = {style_, text_, fontName_, chooseFont, fontColorTitle, fontColor_,
                      top_,   left_, width_,    height_,    transparent_};
    // A larger font or a longer text would be a clipped sliver in the old box.
    connect(text_, &QPlainTextEdit::textChanged, this, &CaptionDialog::growBoxToFit);
    connect(visible_, &QCheckBox::toggled, this, &CaptionDialog::updateEnabled);
    connect(transparent_, &QCheckBox::toggled, this, &CaptionDialog::updateEnabled);
    // Runs once so the opening enabled states match the caption's Visible and Transparent flags.
    updateEnabled();
    resize(420, 480);
}

ApplyScope CaptionDialog::scope() const {
    return applyScopeOf(*applyTo_);
}

void CaptionDialog::updateEnabled() {
    const bool visible = visible_->isChecked();
    for (QWidget* w : followVisible_)
        w->setEnabled(visible);
    // The fill colour matters only for a shown, opaque caption.
    const bool colorUsed = visible && !transparent_->isChecked();
    backColorTitle_->setEnabled(colorUsed);
    backColor_->setEnabled(colorUsed);
}

void CaptionDialog::editFont() {
    // The colour box's current choice goes into font_ before the chooser opens, so the chooser
    // starts from that colour.
    font_.color = fontColor_->color();
    // font_ is only taken as changed when the chooser returns true. The name field and the box
    // size are then brought in line with it.
    if (chooseFont(this, font_)) {
        fontName_->setText(QString::fromUtf8(font_.name));
        growBoxToFit();
    }
}

void CaptionDialog::growBoxToFit() {
    // Only a box whose size reads as numbers is grown; one being retyped is left to the user.
    bool wide = false, high = false;
    // toInt's flags report whether each field holds a whole number.
    const QSize box(width_->text().toInt(&wide), height_->text().toInt(&high));
    if (!wide || !high)
        return;
    // Measured by the layout the renderer draws the caption with.
    const QSize fit = render::CaptionLayout::fittingBox(storedText(text_->toPlainText()),
                                                        render::toQFont(font_), box);
    // Each field is written only when its value differs, so a dimension that already fits is left
    // as typed.
    if (fit.width() != box.width())
        width_->setNumber(fit.width());
    if (fit.height() != box.height())
        height_->setNumber(fit.height());
}

void CaptionDialog::accept() {
    // Every field is converted before anything changes.
    const auto numbers = readNumbers(this, {top_, left_, width_, height_});
    // readNumbers returns nothing when a field fails to convert, and the dialog then stays open.
    if (!numbers)
        return;
    render::Caption c = caption_;
    c.text = storedText(text_->toPlainText());
    // A style group with no selection (-1) is clamped to item 0, Normal.
    c.style = kItemStyles[std::max(0, style_->itemIndex())];
    // The numbers come back in the order passed (top, left, width, height), while QRect takes
    // left, top, width, height. For example, Top 10 and Left 20 give QRect(20, 10, w, h).
    c.bounds = QRect((*numbers)[1], (*numbers)[0], (*numbers)[2], (*numbers)[3]);
    c.font = font_;
    // The colour box overrides font_.color, which was last set only when the chooser opened and
    // may be stale.
    c.font.color = fontColor_->color();
    c.transparent = transparent_->isChecked();
    // The fill colour is saved even when the caption is transparent, so it returns if the caption
    // is made opaque again.
    c.color = backColor_->color();
    c.visible = visible_->isChecked();
    caption_ = c;
    QDialog::accept();
}

} // namespace velmix
