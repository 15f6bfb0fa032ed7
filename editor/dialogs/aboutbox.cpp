/*
 * Builds the fixed-size About dialog. A sunken panel holds the program icon beside three stacked
 * lines: the product name, the short version and the home-page link. A centred OK button sits
 * below the panel. Link clicks go to openOnDesktop, and the dialog is sized to its own hint and
 * centred on screen.
 */
#include "editor/dialogs/aboutbox.h"

#include "editor/controllers/helpcommands.h"
#include "editor/dialogs/dialogplacement.h"
#include "velmix/version.h"

#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmix {

AboutBox::AboutBox(const QUrl& homePage, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    auto* column = new QVBoxLayout(this);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(16);

    auto* icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setAccessibleName(QStringLiteral("Velmix! icon"));
    // The SVG is rendered to a 64 by 64 pixmap, and the icon spans grid rows 0 to 2 so the three
    // text lines stack beside it.
    icon->setPixmap(QIcon(QStringLiteral(":/velmix/icons/velmix.svg")).pixmap(64, 64));
    grid->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);

    auto* product = new QLabel(QStringLiteral("Velmix!"), panel);
    product->setObjectName(QStringLiteral("ProductName"));
    QFont big = product->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    product->setFont(big);
    grid->addWidget(product, 0, 1);

    auto* version = new QLabel(QStringLiteral("V" VELMIX_VERSION_SHORT), panel);
    version->setObjectName(QStringLiteral("Version"));
    grid->addWidget(version, 1, 1);

    auto* link = new QLabel(panel);
    link->setObjectName(QStringLiteral("Comments"));
    // The href gets the fully encoded URL so it stays a valid attribute. The visible text is the
    // display form, HTML-escaped so characters such as & or < show literally instead of being read
    // as markup.
    link->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                      .arg(homePage.toString(QUrl::FullyEncoded),
                           homePage.toDisplayString().toHtmlEscaped()));
    link->setTextFormat(Qt::RichText);
    // Without these flags the anchor would react to neither mouse nor keyboard, and linkActivated
    // would never fire.
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link->setCursor(Qt::PointingHandCursor);
    // The link is opened here, through the same desktop service as the home-page entry.
    connect(link, &QLabel::linkActivated, this, [this](const QString& url) {
        openOnDesktop(this, QUrl(url), QStringLiteral("the home page"));
    });
    grid->addWidget(link, 2, 1);
    column->addWidget(panel);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(ok, 0, Qt::AlignHCenter);

    // A fixed border.
    setFixedSize(sizeHint());
    // On Windows this asks for a non-resizable dialog frame; on other platforms the fixed size
    // alone keeps the dialog from resizing.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    // Centring comes after the size is fixed so the final size is what gets centred.
    centreOnScreen(*this);
}

} // namespace velmix
