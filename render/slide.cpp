/*
 * Fills a slide description from a slide's section of the project store: background colours,
 * effect and bitmap, picture box bounds and flags, and caption text, font, bounds and style. Each
 * reader overwrites only the fields it sets, so a description kept across slides keeps what a
 * reader leaves alone. Stored coordinates pass through coord before becoming rectangles. Effect
 * and style names map to enums by their position in the schema's name tables. A bad background
 * bitmap or caption font is recorded or defaulted instead of thrown.
 */
#include "render/slide.h"

#include "render/picturedecoder.h"
#include "render/slidepainter.h"
#include "store/schema.h"
#include "store/text.h"

#include "store/errors.h"

#include <algorithm>
#include <iterator>

namespace velmix::render {

namespace {

// Stored coordinates are clamped to +-2^20 pixels: far beyond any screen, and small enough that
// rectangle arithmetic on hostile values cannot overflow.
constexpr int64_t kCoordLimit = 1 << 20;
// Clamps in 64 bits before narrowing, so 5,000,000 becomes 1,048,576 and -5,000,000 becomes
// -1,048,576.
int coord(int64_t v) {
    return int(std::clamp<int64_t>(v, -kCoordLimit, kCoordLimit));
}

// Returns the enum whose value is the index of the first name that matches ignoring case, so the
// enum's order must match the table's order; no match gives `unknown`.
template <typename Enum, size_t N>
Enum matchName(const QByteArray& name, const char* const (&names)[N], Enum unknown) {
    for (size_t i = 0; i < N; ++i)
        if (name.compare(names[i], Qt::CaseInsensitive) == 0)
            return static_cast<Enum>(i);
    return unknown;
}

} // namespace

BackgroundEffect backgroundEffectFromName(const QByteArray& name) {
    return matchName(name, schema::kBackgroundEffects, BackgroundEffect::Unknown);
}

CaptionStyle captionStyleFromName(const QByteArray& name) {
    return matchName(name, schema::kCaptionEffects, CaptionStyle::Unknown);
}

const char* backgroundEffectName(BackgroundEffect effect) {
    const auto i = static_cast<size_t>(effect);
    // Any index outside the table, Unknown included, gives an empty name.
    return i < std::size(schema::kBackgroundEffects) ? schema::kBackgroundEffects[i] : "";
}

QImage defaultBackgroundPicture() {
    // Built once by a function-local static, whose initialisation C++ runs only once even across
    // threads.
    static const QImage picture = [] {
        QImage image(50, 50, QImage::Format_RGB32);
        image.fill(Qt::white);
        for (int i = 0; i < 50; ++i) {
            image.setPixel(i, 0, 0xFF000000u);
            image.setPixel(i, 49, 0xFF000000u);
            image.setPixel(0, i, 0xFF000000u);
            image.setPixel(49, i, 0xFF000000u);
        }
        return image;
    }();
    return picture; // shared, copied on write
}

SlideArea SlideArea::canvas(QSize showSize) {
    return SlideArea{showSize, 0};
}

SlideArea SlideArea::player(QSize clientSize, bool navBarShown, PlayerFrame frame) {
    QSize outer = clientSize;
    // The navigation bar is removed from the height only; the border then comes out of what is
    // left.
    if (navBarShown)
        outer.setHeight(clientSize.height() - kNavBarHeight);
    return SlideArea{outer, frame == PlayerFrame::Sunken ? kPlayerBorder : 0};
}

QSize showSize(const ProjectStore& store, QSize screenSize) {
    const int32_t width = schema::read(store, schema::kGlobal, schema::Width);
    // Height is not read at all in this case.
    if (width == schema::kFullScreen)
        return screenSize;
    return QSize(width, schema::read(store, schema::kGlobal, schema::Height));
}

void loadSlideBackground(const ProjectStore& store, const QByteArray& section,
                         SlideBackground& bg) {
    bg.colorStart = schema::read(store, section, schema::ColorStart);
    bg.colorEnd = schema::read(store, section, schema::ColorEnd);
    bg.effect = backgroundEffectFromName(schema::read(store, section, schema::BackgroundEffect));
    if (bg.effect == BackgroundEffect::Up)
        return; // a gradient keeps whatever picture the area had, without drawing it
    // Every other effect, an unknown one included, takes the stored bitmap (or none).
    const QByteArray bytes = schema::read(store, section, schema::BackgroundBitmap);
    // Cleared before decoding, so a failed or absent bitmap leaves a null picture rather than the
    // previous slide's.
    bg.picture = QImage();
    bg.pictureError.clear();
    if (bytes.isEmpty())
        return;
    // Through the program's decoder, for its size limit; the key holds a Windows bitmap file.
    try {
        PictureReader reader =
            PictureReader::fromBytes(bytes, QStringLiteral("the background picture"));
        // fromBytes accepts any recognised format, so anything other than a bitmap is refused
        // here.
        if (reader.format() != PictureFormat::Bmp)
            throw Error("Cannot read the background picture: it is not a Windows bitmap");
        bg.picture = reader.read();
    } catch (const Error& e) {
        // The error is kept for the caller instead of propagating, and the picture stays null.
        bg.pictureError = QString::fromUtf8(e.what());
    }
}

void loadPictureBox(const ProjectStore& store, const QByteArray& section, const SlideArea& area,
                    PictureBox& box) {
    const int32_t width = schema::read(store, section, schema::ImageWidth);
    const int32_t height = schema::read(store, section, schema::ImageHeight);
    const int32_t top = schema::read(store, section, schema::ImageTop);
    const int32_t left = schema::read(store, section, schema::ImageLeft);
    const int32_t positioning = schema::read(store, section, schema::ImagePositioning);
    const int32_t topMargin = schema::read(store, section, schema::ImageTopMargin);
    const int32_t leftMargin = schema::read(store, section, schema::ImageLeftMargin);
    // Margins apply on both sides: an 800x600 area with margins 50 left and 40 top gives (50, 40,
    // 700, 520). The sums are done in 64 bits, so twice a huge margin cannot overflow before coord
    // clamps it.
    if (positioning == schema::kPositionByMargins) {
        // Plain integer arithmetic, nothing clamped but the hostile extremes.
        box.bounds = QRect(coord(leftMargin), coord(topMargin),
                           coord(int64_t(area.outer.width()) - 2 * int64_t(leftMargin)),
                           coord(int64_t(area.outer.height()) - 2 * int64_t(topMargin)));
    } else {
        box.bounds = QRect(coord(left), coord(top), coord(width), coord(height));
    }
    box.center = schema::read(store, section, schema::ImageCenter);
    box.proportional = schema::read(store, section, schema::ImageProportional);
    box.stretch = schema::read(store, section, schema::ImageStretched);
}

void loadSlideCaption(const ProjectStore& store, const QByteArray& section, Caption& caption) {
    caption.text = decodeText(
        store.readString(section, schema::CaptionString.id, schema::fileNamePart(section)));
    caption.visible = schema::read(store, section, schema::CaptionVisible);
    const int32_t top = schema::read(store, section, schema::CaptionTop);
    const int32_t left = schema::read(store, section, schema::CaptionLeft);
    // Starts from a default FontSpec, the same value the catch below falls back to.
    caption.font = FontSpec();
    try {
        store.readFont(section, schema::CaptionFont.id, caption.font);
    } catch (const ConvertError&) {
        // A colour that is no number (a damaged or foreign file): the slide still shows, in the
        // font an absent key gives, rather than failing the whole slide.
        caption.font = FontSpec();
    }
    int32_t width = schema::read(store, section, schema::CaptionWidth);
    int32_t height = schema::read(store, section, schema::CaptionHeight);
    // Only a -1 side is measured; the other keeps its stored value. Text measured at 120x16 with
    // both sides -1 gives a 120x19 caption, the height gaining 3 pixels.
    if (width == -1 || height == -1) {
        const QSize measured = measureCaptionText(caption.text, caption.font);
        if (width == -1)
            width = measured.width();
        if (height == -1)
            height = measured.height() + 3;
    }
    caption.bounds = QRect(coord(left), coord(top), coord(width), coord(height));
    caption.style = captionStyleFromName(schema::read(store, section, schema::CaptionEffect));
    caption.transparent = schema::read(store, section, schema::CaptionTransparent);
    caption.color = schema::read(store, section, schema::CaptionColor);
}

// A fresh description starts with the default background picture, so an "Up" slide loaded here
// keeps that picture.
SlideDescription loadSlide(const ProjectStore& store, const QByteArray& section,
                           const SlideArea& area) {
    SlideDescription d;
    loadSlideBackground(store, section, d.background);
    loadPictureBox(store, section, area, d.image);
    loadSlideCaption(store, section, d.caption);
    return d;
}

} // namespace velmix::render
