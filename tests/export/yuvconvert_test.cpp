#include "export/yuvconvert.h"

#include <gtest/gtest.h>
#include <QImage>
#include <vector>

using namespace velmix::video;

namespace {

struct Yuv {
    std::vector<uint8_t> y, u, v;
};

Yuv convert(const QImage& picture) {
    const int w = picture.width(), h = picture.height(), cw = (w + 1) / 2, ch = (h + 1) / 2;
    Yuv out{std::vector<uint8_t>(size_t(w * h)), std::vector<uint8_t>(size_t(cw * ch)),
            std::vector<uint8_t>(size_t(cw * ch))};
    rgbToYuv420(picture.constBits(), picture.bytesPerLine(), w, h,
                {out.y.data(), out.u.data(), out.v.data(), w, cw, cw});
    return out;
}

} // namespace

// BT.709 limited range, the values every decoder turns back into these colours.
TEST(YuvConvert, Bt709LimitedRange) {
    struct Case {
        QRgb colour;
        int y, u, v;
    };
    const Case cases[] = {
        {qRgb(0, 0, 0), 16, 128, 128},   {qRgb(255, 255, 255), 235, 128, 128},
        {qRgb(255, 0, 0), 63, 102, 240}, {qRgb(0, 255, 0), 173, 42, 26},
        {qRgb(0, 0, 255), 32, 240, 118}, {qRgb(128, 128, 128), 126, 128, 128},
    };
    for (const Case& c : cases) {
        QImage picture(4, 2, QImage::Format_RGB32);
        picture.fill(c.colour);
        const Yuv out = convert(picture);
        EXPECT_NEAR(out.y[5], c.y, 1) << std::hex << c.colour;
        EXPECT_NEAR(out.u[1], c.u, 1) << std::hex << c.colour;
        EXPECT_NEAR(out.v[1], c.v, 1) << std::hex << c.colour;
    }
}

// Chroma is the average of each 2 x 2 block; an odd edge pairs with itself.
TEST(YuvConvert, ChromaAveragesBlocksAndOddEdges) {
    QImage picture(3, 3, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    picture.setPixel(0, 0, qRgb(255, 255, 255)); // one white pixel in the first block
    picture.setPixel(2, 2, qRgb(255, 0, 0));     // the odd corner: a block of its own
    const Yuv out = convert(picture);
    ASSERT_EQ(out.u.size(), 4u);
    EXPECT_EQ(out.y[0], 235);
    EXPECT_NEAR(out.u[0], (128 + 3 * 240) / 4, 1);
    EXPECT_NEAR(out.v[0], (128 + 3 * 118) / 4, 1);
    EXPECT_NEAR(out.u[1], 240, 1) << "the odd column: blue over blue";
    EXPECT_NEAR(out.u[3], 102, 1) << "the odd corner: red alone";
    EXPECT_NEAR(out.v[3], 240, 1);
}
