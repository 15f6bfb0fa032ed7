/*
 * Edits a project's options on one General tab and hands them back through options() after OK. The
 * screen size is a radio group over the fixed kScreenSizes table. screenSizeItemFor maps a stored
 * width and height to the item to select, screenSizeOfItem maps an item back to a size, and the
 * Custom item takes its size from two spin boxes enabled only while it is chosen. accept() commits
 * any typed spin box text, then copies every control into `options_`.
 */
#include "editor/dialogs/projectoptionsdialog.h"

#include "editor/dialogs/okcancel.h"
#include "editor/widgets/radiogroup.h"
#include "editor/widgets/storedtextlimit.h"
#include "store/schema.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velmix {

namespace {

// One radio item: its caption and the size it stores. "Custom..." carries 0x0, which is never
// read, since screenSizeOfItem returns an empty size for it and screenSizeItemFor stops before it.
struct ScreenSizeItem {
    const char* caption;
    int width, height;
};
// The order must match the header's constants: items 0..6 are the classic sizes with Full Screen
// at 6, 7..10 the wide and phone sizes, 11 Custom, and 3 (1024x768) the default.
constexpr ScreenSizeItem kScreenSizes[kScreenSizeItems] = {
    {"320x200", 320, 200},
    {"640x400", 640, 400},
    {"800x600", 800, 600},
    {"1024x768", 1024, 768},
    {"1280x1024", 1280, 1024},
    {"1600x1200", 1600, 1200},
    {"Full Screen", schema::kFullScreen, schema::kFullScreen},
    {"1280x720", 1280, 720},
    {"1920x1080", 1920, 1080},
    {"3840x2160", 3840, 2160},
    {"1080x1920", 1080, 1920},
    {"Custom...", 0, 0}};

// Reparents `content` into the group, so widgets created without a parent end up owned by it.
QGroupBox* groupOf(const QString& title, QWidget* content, QWidget* parent) {
    auto* group = new QGroupBox(title, parent);
    content->setParent(group);
    (new QVBoxLayout(group))->addWidget(content);
    return group;
}

// Created without a parent; groupOf or the layout gives it one.
QCheckBox* checkBox(const QString& caption, const char* name, bool checked) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(QLatin1String(name));
    box->setChecked(checked);
    return box;
}

} // namespace

// Custom yields an invalid QSize; -1 or any index outside the table yields full screen.
QSize screenSizeOfItem(int item) {
    if (item == kCustomScreenSizeItem)
        return {};
    if (item < 0 || item >= kScreenSizeItems)
        return {schema::kFullScreen, schema::kFullScreen};
    return {kScreenSizes[item].width, kScreenSizes[item].height};
}

// Exact matches are tried on the wide and phone items first, then classic items by height alone.
// For example, 1920x1080 gives item 8, 2000x600 gives item 2 (800x600), and full screen (-1, -1)
// matches item 6 by height.
int screenSizeItemFor(int32_t width, int32_t height) {
    for (int i = kClassicScreenSizeItems; i < kCustomScreenSizeItem; ++i)
        if (kScreenSizes[i].width == width && kScreenSizes[i].height == height)
            return i;
    for (int i = 0; i < kClassicScreenSizeItems; ++i)
        if (kScreenSizes[i].height == height)
            return i;
    // Anything left within the custom range is Custom; otherwise the default, e.g. 100x50 shows as
    // 1024x768.
    const auto fits = [](int32_t side) { return side >= kMinCustomSide && side <= kMaxCustomSide; };
    return fits(width) && fits(height) ? kCustomScreenSizeItem : kDefaultScreenSizeItem;
}

ProjectOptionsDialog::ProjectOptionsDialog(const ProjectOptions& options, QWidget* parent)
    : QDialog(parent), options_(options) {
    setObjectName(QStringLiteral("frmProjectOptions"));
    setWindowTitle(QStringLiteral("Project Options"));

    auto* general = new QWidget;
    general->setObjectName(QStringLiteral("tsGeneral"));

    // The title is stored as UTF-8 bytes and decoded for editing.
    title_ = new QLineEdit(QString::fromUtf8(options.title));
    title_->setObjectName(QStringLiteral("txtTitle"));
    // The store keeps at most 500 bytes of a text.
    title_->setMaxLength(500);
    limitToStoredBytes(title_);

    QStringList sizes;
    for (const ScreenSizeItem& s : kScreenSizes)
        sizes << QLatin1String(s.caption);
    screenSize_ = new RadioGroup(QStringLiteral("Screen Size"), sizes, 4, general);
    screenSize_->setObjectName(QStringLiteral("rgScreenSize"));
    screenSize_->setItemIndex(screenSizeItemFor(options.width, options.height));

    // "Custom...": any width and height within 160..7680, stored in the same keys.
    auto* custom = new QWidget;
    // Parents both the spin box and its label to the custom row; the buddy lets the label's
    // mnemonic move focus to the box.
    const auto side = [custom](const char* name, const QString& caption, int value) {
        auto* box = new QSpinBox(custom);
        box->setObjectName(QLatin1String(name));
        box->setRange(kMinCustomSide, kMaxCustomSide);
        box->setValue(value);
        auto* label = new QLabel(caption, custom);
        label->setBuddy(box);
        return std::pair{label, box};
    };
    // The spin boxes start from the stored size only when it shows as Custom; otherwise they offer
    // 1920x1080.
    const bool isCustom = screenSize_->itemIndex() == kCustomScreenSizeItem;
    const auto [widthLabel, widthBox] =
        side("jvsWidth", QStringLiteral("Width"), isCustom ? options.width : 1920);
    const auto [heightLabel, heightBox] =
        side("jvsHeight", QStringLiteral("Height"), isCustom ? options.height : 1080);
    width_ = widthBox;
    height_ = heightBox;
    auto* customRow = new QHBoxLayout(custom);
    customRow->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : {static_cast<QWidget*>(widthLabel), static_cast<QWidget*>(width_),
                       static_cast<QWidget*>(heightLabel), static_cast<QWidget*>(height_)})
        customRow->addWidget(w);
    customRow->addStretch();
    custom->setEnabled(isCustom);
    // Only clicks re-enable or disable the row; the initial state was set just above from
    // `isCustom`.
    connect(screenSize_, &RadioGroup::itemClicked, custom,
            [custom](int item) { custom->setEnabled(item == kCustomScreenSizeItem); });

    auto* seconds = new QWidget;
    seconds_ = new QSpinBox(seconds);
    seconds_->setObjectName(QStringLiteral("jvsSeconds"));
    seconds_->setRange(0, kMaxSeconds);
    seconds_->setSingleStep(kSecondsStep);
    seconds_->setValue(options.seconds); // clamped into 0 ... 300
    auto* secondsLabel = new QLabel(QStringLiteral("Seconds"), seconds);
    secondsLabel->setBuddy(seconds_);
    auto* secondsRow = new QHBoxLayout(seconds);
    secondsRow->setContentsMargins(0, 0, 0, 0);
    secondsRow->addWidget(seconds_);
    secondsRow->addWidget(secondsLabel);
    // Zero seconds: the show stays on each slide until the viewer moves on.
    auto* waits = new QLabel(QStringLiteral("waits for a key or click"), seconds);
    waits->setObjectName(QStringLiteral("lblSecondsWait"));
    // Set once for the starting value, then kept in step with every change by the connection
    // below.
    waits->setVisible(seconds_->value() == 0);
    connect(seconds_, &QSpinBox::valueChanged, waits,
            [waits](int value) { waits->setVisible(value == 0); });
    secondsRow->addWidget(waits);
    secondsRow->addStretch();

    showNavBar_ =
        checkBox(QStringLiteral("Show Navigation Bar"), "chkShowNavBar", options.showNavBar);
    displayTitle_ = checkBox(QStringLiteral("Use First Slide as Title Screen"), "chkDisplayTitle",
                             options.displayTitle);
    restart_ = checkBox(QStringLiteral("Restart Automatically"), "chkRestart", options.restart);

    auto* page = new QGridLayout(general);
    page->addWidget(groupOf(QStringLiteral("Project Title"), title_, general), 0, 0, 1, 2);
    page->addWidget(screenSize_, 1, 0, 1, 2);
    page->addWidget(custom, 2, 0, 1, 2);
    page->addWidget(groupOf(QStringLiteral("Display Duration"), seconds, general), 3, 0);
    page->addWidget(groupOf(QStringLiteral("Navigation Bar"), showNavBar_, general), 3, 1);
    page->addWidget(groupOf(QStringLiteral("Title Screen"), displayTitle_, general), 4, 0);
    page->addWidget(groupOf(QStringLiteral("When Show Ends"), restart_, general), 4, 1);
    // The empty stretch row below the groups keeps them packed at the top when the dialog grows.
    page->setRowStretch(5, 1);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pcOptions"));
    pages_->addTab(general, QStringLiteral("General"));
    pages_->setCurrentIndex(0);

    auto* buttons = makeOkCancelButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addWidget(buttons);
}

void ProjectOptionsDialog::accept() {
    // A value typed but not yet committed by the spin box counts, within 0 ... 300.
    seconds_->interpretText();
    width_->interpretText();
    height_->interpretText();
    // The spin boxes count only when Custom is chosen; any other item takes its size from the
    // table, so Full Screen stores schema::kFullScreen on both sides.
    const QSize size = screenSize_->itemIndex() == kCustomScreenSizeItem
                           ? QSize(width_->value(), height_->value())
                           : screenSizeOfItem(screenSize_->itemIndex());
    options_.width = size.width();
    options_.height = size.height();
    options_.seconds = seconds_->value();
    options_.showNavBar = showNavBar_->isChecked();
    options_.restart = restart_->isChecked();
    options_.displayTitle = displayTitle_->isChecked();
    // Stored back as UTF-8 bytes, matching how the constructor read it.
    options_.title = title_->text().toUtf8();
    QDialog::accept();
}

} // namespace velmix
