#include "editor/dialogs/captiondialog.h"

#include "editor/dialogs/storedtextlimit.h"

#include "editor/dialogs/colorcombobox.h"
#include "editor/dialogs/fontchoice.h"
#include "editor/dialogs/numberedit.h"
#include "editor/dialogs/okcancel.h"
#include "editor/dialogs/radiogroup.h"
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
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

QString CaptionDialog::memoText(const QString& storedText) {
    QString text = storedText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

CaptionDialog::CaptionDialog(const render::Caption& caption, QWidget* parent)
    : QDialog(parent), caption_(caption), font_(caption.font) {
    setObjectName(QStringLiteral("frmEditLabel"));
    setWindowTitle(QStringLiteral("Edit Caption"));

    auto* textGroup = new QGroupBox(QStringLiteral("Text"), this);
    memCaption_ = new QPlainTextEdit(textGroup);
    memCaption_->setObjectName(QStringLiteral("memCaption"));
    memCaption_->setPlainText(memoText(caption.text));
    memCaption_->setTabChangesFocus(true);
    memCaption_->selectAll(); // typing replaces the caption, as in any text field opened on it
    limitToStoredBytes(memCaption_, &CaptionDialog::storedText);
    (new QVBoxLayout(textGroup))->addWidget(memCaption_);

    style_ = new RadioGroup(QStringLiteral("3D Style"), styleItems(), 2, this);
    style_->setObjectName(QStringLiteral("rg3DStyle"));
    style_->setItemIndex(itemOfStyle(caption.style));

    auto* fontGroup = new QGroupBox(QStringLiteral("Font"), this);
    txtFont_ = new QLineEdit(QString::fromUtf8(font_.name), fontGroup);
    txtFont_->setObjectName(QStringLiteral("txtFont"));
    txtFont_->setReadOnly(true);
    auto* btnFont = new QPushButton(QStringLiteral("Edit"), fontGroup);
    btnFont->setObjectName(QStringLiteral("btnFont"));
    btnFont->setAutoDefault(false);
    auto* lblFontColor = new QLabel(QStringLiteral("Font Color"), fontGroup);
    fontColor_ = new ColorComboBox(fontGroup);
    fontColor_->setObjectName(QStringLiteral("cboFontColor"));
    fontColor_->setColor(font_.color);
    lblFontColor->setBuddy(fontColor_);
    auto* fontGrid = new QGridLayout(fontGroup);
    fontGrid->addWidget(txtFont_, 0, 0);
    fontGrid->addWidget(btnFont, 0, 1);
    fontGrid->addWidget(lblFontColor, 1, 0, 1, 2);
    fontGrid->addWidget(fontColor_, 2, 0, 1, 2);
    connect(btnFont, &QPushButton::clicked, this, &CaptionDialog::editFont);

    auto* boundsGroup = new QGroupBox(QStringLiteral("Caption Position and Size"), this);
    auto* boundsGrid = new QGridLayout(boundsGroup);
    leTop_ = new NumberEdit(QStringLiteral("Top"), boundsGroup);
    leTop_->setObjectName(QStringLiteral("leTop"));
    leLeft_ = new NumberEdit(QStringLiteral("Left"), boundsGroup);
    leLeft_->setObjectName(QStringLiteral("leLeft"));
    leWidth_ = new NumberEdit(QStringLiteral("Width"), boundsGroup);
    leWidth_->setObjectName(QStringLiteral("leWidth"));
    leHeight_ = new NumberEdit(QStringLiteral("Height"), boundsGroup);
    leHeight_->setObjectName(QStringLiteral("leHeight"));
    addLabelledField(boundsGrid, 0, 0, leTop_);
    addLabelledField(boundsGrid, 0, 1, leLeft_);
    addLabelledField(boundsGrid, 2, 0, leWidth_);
    addLabelledField(boundsGrid, 2, 1, leHeight_);
    leTop_->setNumber(caption.bounds.top());
    leLeft_->setNumber(caption.bounds.left());
    leWidth_->setNumber(caption.bounds.width());
    leHeight_->setNumber(caption.bounds.height());

    auto* backgroundGroup = new QGroupBox(QStringLiteral("Background"), this);
    chkTransparent_ = new QCheckBox(QStringLiteral("Transparent"), backgroundGroup);
    chkTransparent_->setObjectName(QStringLiteral("chkTransparent"));
    chkTransparent_->setChecked(caption.transparent);
    lblColor_ = new QLabel(QStringLiteral("Color"), backgroundGroup);
    lblColor_->setObjectName(QStringLiteral("lblColor"));
    cboColor_ = new ColorComboBox(backgroundGroup);
    cboColor_->setObjectName(QStringLiteral("cboColor"));
    cboColor_->setColor(caption.color);
    lblColor_->setBuddy(cboColor_);
    auto* backgroundBox = new QVBoxLayout(backgroundGroup);
    backgroundBox->addWidget(chkTransparent_);
    backgroundBox->addWidget(lblColor_);
    backgroundBox->addWidget(cboColor_);
    backgroundBox->addStretch();

    chkVisible_ = new QCheckBox(QStringLiteral("Visible"), this);
    chkVisible_->setObjectName(QStringLiteral("chkVisible"));
    chkVisible_->setChecked(caption.visible);

    applyTo_ = makeApplyScopeGroup(QStringLiteral("Apply Caption To"), false, this);

    auto* buttons = makeOkCancelButtons(this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(textGroup, 0, 0, 1, 2);
    grid->addWidget(style_, 1, 0);
    grid->addWidget(fontGroup, 1, 1, 2, 1);
    grid->addWidget(chkVisible_, 2, 0);
    grid->addWidget(boundsGroup, 3, 0);
    grid->addWidget(backgroundGroup, 3, 1);
    grid->addWidget(applyTo_, 4, 0, 1, 2);
    grid->addWidget(buttons, 5, 0, 1, 2);
    grid->setRowStretch(0, 1);

    // Everything that describes a shown caption follows "Visible".
    followVisible_ = {style_, memCaption_, txtFont_, btnFont,   lblFontColor,   fontColor_,
                      leTop_, leLeft_,     leWidth_, leHeight_, chkTransparent_};
    // A larger font or a longer text would be a clipped sliver in the old box.
    connect(memCaption_, &QPlainTextEdit::textChanged, this, &CaptionDialog::growBoxToFit);
    connect(chkVisible_, &QCheckBox::toggled, this, &CaptionDialog::updateEnabled);
    connect(chkTransparent_, &QCheckBox::toggled, this, &CaptionDialog::updateEnabled);
    updateEnabled();
    resize(420, 480);
}

ApplyScope CaptionDialog::scope() const {
    return applyScopeOf(*applyTo_);
}

void CaptionDialog::updateEnabled() {
    const bool visible = chkVisible_->isChecked();
    for (QWidget* w : followVisible_)
        w->setEnabled(visible);
    // The fill colour matters only for a shown, opaque caption.
    const bool colorUsed = visible && !chkTransparent_->isChecked();
    lblColor_->setEnabled(colorUsed);
    cboColor_->setEnabled(colorUsed);
}

void CaptionDialog::editFont() {
    font_.color = fontColor_->color();
    if (chooseFont(this, font_)) {
        txtFont_->setText(QString::fromUtf8(font_.name));
        growBoxToFit();
    }
}

void CaptionDialog::growBoxToFit() {
    // Only a box whose size reads as numbers is grown; one being retyped is left to the user.
    bool wide = false, high = false;
    const QSize box(leWidth_->text().toInt(&wide), leHeight_->text().toInt(&high));
    if (!wide || !high)
        return;
    // Measured by the layout the renderer draws the caption with.
    const QSize fit = render::CaptionLayout::fittingBox(storedText(memCaption_->toPlainText()),
                                                        render::toQFont(font_), box);
    if (fit.width() != box.width())
        leWidth_->setNumber(fit.width());
    if (fit.height() != box.height())
        leHeight_->setNumber(fit.height());
}

void CaptionDialog::accept() {
    // Every field is converted before anything changes.
    const auto numbers = readNumbers(this, {leTop_, leLeft_, leWidth_, leHeight_});
    if (!numbers)
        return;
    render::Caption c = caption_;
    c.text = storedText(memCaption_->toPlainText());
    c.style = kItemStyles[std::max(0, style_->itemIndex())];
    c.bounds = QRect((*numbers)[1], (*numbers)[0], (*numbers)[2], (*numbers)[3]);
    c.font = font_;
    c.font.color = fontColor_->color();
    c.transparent = chkTransparent_->isChecked();
    c.color = cboColor_->color();
    c.visible = chkVisible_->isChecked();
    caption_ = c;
    QDialog::accept();
}

} // namespace velmix
