/*
 * Writes a slide's caption, background and picture placement into its store section key by key
 * through schema::write, and reads the picture positioning back through schema::read. Enum values
 * are turned into stored names before writing. Caption styles past the end of the name table fall
 * back to its first entry, and unknown backgrounds are stored as the flat fill. A background
 * picture becomes BMP file bytes in backgroundBitmap, so the four-argument saveSlideBackground can
 * write one encoding to many sections. The three-argument form encodes the picture itself and
 * forwards to it.
 */
#include "document/slidewriters.h"

#include "store/schema.h"

#include <QBuffer>

namespace velmix {

namespace {

// The name a caption style is stored under; a style outside the four draws as Normal3d and is
// stored as such, so what is written reads back to what is shown.
const char* captionEffectName(render::CaptionStyle style) {
    // The enum's underlying value is the table index, so the order of kCaptionEffects must follow
    // the order of render::CaptionStyle.
    const auto i = static_cast<size_t>(style);
    return i < std::size(schema::kCaptionEffects) ? schema::kCaptionEffects[i]
                                                  : schema::kCaptionEffects[0];
}

// Likewise an unknown background effect is drawn as the flat fill and stored as "bdFlat".
const char* storedBackgroundName(render::BackgroundEffect effect) {
    if (effect == render::BackgroundEffect::Unknown)
        effect = render::BackgroundEffect::Flat;
    return render::backgroundEffectName(effect);
}

} // namespace

// The three reads fill the struct's fields in declaration order, so they must stay type, left
// margin, top margin.
PicturePositioning readPicturePositioning(const ProjectStore& store, const QByteArray& section) {
    return {schema::read(store, section, schema::ImagePositioning),
            schema::read(store, section, schema::ImageLeftMargin),
            schema::read(store, section, schema::ImageTopMargin)};
}

void saveSlideCaption(ProjectStore& store, const QByteArray& section,
                      const render::Caption& caption, bool withText) {
    using namespace schema;
    // Without withText the stored caption string is left as it was, so a write of geometry or
    // style alone keeps the text untouched.
    if (withText)
        write(store, section, CaptionString, caption.text.toUtf8());
    write(store, section, CaptionVisible, caption.visible);
    // The bounds go out as top, left, width and height, not as right and bottom edges.
    write(store, section, CaptionTop, caption.bounds.top());
    write(store, section, CaptionLeft, caption.bounds.left());
    write(store, section, CaptionWidth, caption.bounds.width());
    write(store, section, CaptionHeight, caption.bounds.height());
    write(store, section, CaptionFont, caption.font);
    // Stored as the effect's name, not as its enum number.
    write(store, section, CaptionEffect, QByteArray(captionEffectName(caption.style)));
    write(store, section, CaptionTransparent, caption.transparent);
    write(store, section, CaptionColor, caption.color);
}

QByteArray bitmapFileBytes(const QImage& picture) {
    // A null image gives an empty array rather than a bitmap header with no pixels, so callers can
    // test the result with isEmpty.
    if (picture.isNull())
        return {};
    QByteArray bytes;
    // The buffer writes straight into bytes, which holds whatever save produced once it returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Opaque 24-bit pixels: what every bitmap reader takes, and what the background shows.
    picture.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
    return bytes;
}

QByteArray backgroundBitmap(const render::SlideBackground& background) {
    // For bdUp the picture is never encoded, matching saveSlideBackground, which writes no bitmap
    // key for that effect.
    return background.effect != render::BackgroundEffect::Up ? bitmapFileBytes(background.picture)
                                                             : QByteArray();
}

void saveSlideBackground(ProjectStore& store, const QByteArray& section,
                         const render::SlideBackground& background) {
    // The picture is encoded here for this one slide; code that gives one background to many
    // slides calls backgroundBitmap once and uses the other overload.
    saveSlideBackground(store, section, background, backgroundBitmap(background));
}

void saveSlideBackground(ProjectStore& store, const QByteArray& section,
                         const render::SlideBackground& background, const QByteArray& bitmap) {
    using namespace schema;
    write(store, section, ColorStart, background.colorStart);
    write(store, section, ColorEnd, background.colorEnd);
    write(store, section, BackgroundEffect, QByteArray(storedBackgroundName(background.effect)));
    // The same Up test as in backgroundBitmap. For Up the key is skipped, so an empty bitmap
    // argument does no harm. For any other effect an empty bitmap is written and replaces the
    // earlier one.
    if (background.effect != render::BackgroundEffect::Up)
        write(store, section, BackgroundBitmap, bitmap);
}

void saveSlideImage(ProjectStore& store, const QByteArray& section, const render::PictureBox& box,
                    const PicturePositioning& positioning) {
    using namespace schema;
    // The centre, stretch and proportional flags are written with the bounds, so the stored box
    // redraws as shown.
    write(store, section, ImageWidth, box.bounds.width());
    write(store, section, ImageHeight, box.bounds.height());
    write(store, section, ImageTop, box.bounds.top());
    write(store, section, ImageLeft, box.bounds.left());
    write(store, section, ImageCenter, box.center);
    write(store, section, ImageStretched, box.stretch);
    write(store, section, ImageProportional, box.proportional);
    write(store, section, ImagePositioning, positioning.type);
    write(store, section, ImageLeftMargin, positioning.leftMargin);
    write(store, section, ImageTopMargin, positioning.topMargin);
}

void saveMovedPicture(ProjectStore& store, const QByteArray& section, QRect bounds) {
    using namespace schema;
    write(store, section, ImageWidth, bounds.width());
    write(store, section, ImageHeight, bounds.height());
    write(store, section, ImageTop, bounds.top());
    write(store, section, ImageLeft, bounds.left());
    // Absolute placement replaces margin placement, so the left and top just written are used as
    // they stand. The margin keys are left as they were.
    write(store, section, ImagePositioning, kPositionAbsolute);
}

} // namespace velmix
