#include "render/movingslide.h"
#include "render/picturedecoder.h"
#include "render/placement.h"
#include "render/slide.h"
#include "store/errors.h"
#include "store/schema.h"
#include "store/text.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velmix::render {

namespace {

// The size the picture will be drawn at, no larger than its own: decoding at that size lets a
// JPEG skip most of its work, and a bigger decode would only be scaled down when painted.
QSize decodeSize(QSize own, const PictureBox& box, const std::optional<fx::Motion>& motion) {
    if (!box.hasArea())
        return own;
    const QRect r = placePicture(own, box.bounds.size(), box.center, box.proportional, box.stretch);
    if (motion) // a moving picture is drawn larger than its box where it zooms in
        return movingDecodeSize(own, r.size(), *motion);
    if (r.width() >= own.width() || r.height() >= own.height())
        return own;
    return r.size().expandedTo(QSize(1, 1));
}

SlidePicture readPicture(PictureReader reader, const PictureBox& box,
                         const std::optional<fx::Motion>& motion) {
    SlidePicture picture;
    picture.size = reader.size();
    picture.image = reader.read(decodeSize(picture.size, box, motion));
    if (motion && !picture.image.isNull()) {
        // Made here, where the picture is decoded (a worker thread in the player).
        picture.moving = std::make_shared<const MovingPicture>(picture.image, *motion);
        picture.image = picture.moving->image();
    }
    return picture;
}

} // namespace

SlidePicture loadSlidePicture(const ProjectStore& store, const QByteArray& section,
                              const PictureBox& box, const QString& programDir) {
    const QString path = decodeText(section);
    const std::optional<fx::Motion> motion = loadSlideMotion(store, section);
    if (programDir.isEmpty())
        return readPicture(PictureReader::fromFile(path), box, motion);

    QByteArray bytes = schema::read(store, section, schema::ImageData);
    const QString fileName = decodeText(schema::fileNamePart(section));
    if (bytes.isEmpty() && store.blobSize(section, schema::ImageData.id) > 0)
        throw Error("The picture's stored data can no longer be read: the show's file was cut "
                    "short");
    if (bytes.isEmpty()) {
        // A show on CD keeps the pictures beside the program instead of inside it.
        // Only a regular file: a pipe or device of that name must not block or flood the show.
        const QFileInfo beside(QDir(programDir).filePath(fileName));
        if (fileName.isEmpty() || !beside.isFile())
            throw Error("Image data not found");
        return readPicture(PictureReader::fromFile(beside.filePath()), box, motion);
    }
    return readPicture(PictureReader::fromBytes(bytes, fileName), box, motion);
}

PictureBox decodingBox(const PictureBox& box, double scale) {
    if (scale <= 1.0 || !box.hasArea())
        return box;
    PictureBox scaled = box;
    // Bounded, so a wild zoom cannot ask for more than the picture's own size would give anyway.
    const auto side = [scale](int v) { return int(std::min(double(v) * scale, 65536.0)); };
    scaled.bounds.setSize(QSize(side(box.bounds.width()), side(box.bounds.height())));
    return scaled;
}

} // namespace velmix::render
