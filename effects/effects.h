#pragma once
// The twenty effects. Each file effects/<name>.cpp holds one: its frame and what it keeps
// between frames. Each has its settings as a plain struct, in stream order, with the defaults
// a new effect of the class gets.
#include "effects/maskeffect.h"

namespace velmix::fx {

class Block final : public MaskEffect {
public:
    enum Order { boRandom, boRows, boColumns, boDiagonal };
    struct Settings {
        int blockSize = 48; // 4..400 pixels
        int order = boRandom;
    } settings;
    Kind kind() const override { return Kind::Block; }
    void setValues(const int* v, int n) override {
        assignValues(v, n, settings.blockSize, settings.order);
    }

protected:
    Field makeField(int width, int height, double progress) override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) override;
};

class Blur final : public Effect {
public:
    struct Settings {
        int radius = 24; // 2..100 pixels, the strongest blur
    } settings;
    Kind kind() const override { return Kind::Blur; }
    void setValues(const int* v, int n) override { assignValues(v, n, settings.radius); }
    void render(const Frame& frame) override;

private:
    Buffer<uint32_t> grid_, smooth_, lineA_, lineB_, upper_, lower_, weight_;
    Buffer<int> index_;
};

class Blend final : public Effect {
public:
    struct Settings {
        int smooth = 0; // ease in and out
    } settings;
    Kind kind() const override { return Kind::Blend; }
    void setValues(const int* v, int n) override { assignValues(v, n, settings.smooth); }
    void render(const Frame& frame) override;
};

class BmpMask final : public MaskEffect {
public:
    enum Pattern { mpClouds, mpRings, mpBricks, mpWaves };
    struct Settings {
        int pattern = mpClouds;
        int softness = 48; // 0..255 levels
        int invert = 0;    // light places first
    } settings;
    Kind kind() const override { return Kind::BmpMask; }
    void setValues(const int* v, int n) override {
        assignValues(v, n, settings.pattern, settings.softness, settings.invert);
    }

protected:
    Field makeField(int width, int height, double progress) override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) override;

private:
    BytePattern pattern_;
    Buffer<float> level_, grid_;
};

class Circle final : public MaskEffect {
public:
    struct Settings {
        int inward = 0;    // close in on the centre
        int softness = 24; // 0..500 pixels
    } settings;
    Kind kind() const override { return Kind::Circle; }
    void setValues(const int* v, int n) override {
        assignValues(v, n, settings.inward, settings.softness);
    }

protected:
    Field makeField(int width, int height, double progress) override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) override;
};

class Diagonal final : public MaskEffect {
public:
    enum Direction { ddDownRight, ddDownLeft, ddUpRight, ddUpLeft };
    struct Settings {
        int direction = ddDownRight;
        int softness = 48; // 0..500 pixels
    } settings;
    Kind kind() const override { return Kind::Diagonal; }
    void setValues(const int* v, int n) override {
        assignValues(v, n, settings.direction, settings.softness);
    }

protected:
    Field makeField(int width, int height, double progress) override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) override;
};

class Drip final : public MaskEffect {
public:
    struct Settings {
        int dropWidth = 28; // 4..400 pixels
        int softness = 10;  // 0..200 pixels
    } settings;
    Kind kind() const override { return Kind::Drip; }
    void setValues(const int* v, int n) override {
        assignValues(v, n, settings.dropWidth, settings.softness);
    }

protected:
    Field makeField(int width, int height, double progress) override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) override;

private:
    Buffer<float> columns_; // per column: slowness, then tip length
};

class FlickerFree final : public Effect {
public:
    struct Settings {
        int smooth = 1; // ease in and out
    } settings;
    Kind kind() const override { return Kind::FlickerFree; }
    void setValues(const int* v, int n) override { assignValues(v, n, settings.smooth); }
    void render(const Frame& frame) override;
};

class Fuse final : public MaskEffect {
public:
    struct Settings {
        int grain = 2;     // 1..64 pixels
        int softness = 24; // 0..255 levels
    } settings;
    Kind kind() const override { return Kind::Fuse; }
    void setValues(const int* v, int n) override {
        assignValues(v, n, settings.grain, settings.softness);
    }

protected:
    Field makeField(int width, int height, double progress) override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) override;

private:
    BytePattern pattern_;
};

class Interlaced final : public MaskEffect {
public:
    struct Settings {
        int lineHeight = 4; // 1..200 pixels
        int softness = 16;  // 0..500 pixels
    } settings;
    Kind kind() const override { return Kind::Interlaced; }
    void setValues(const int* v, int n) override {
        assignValues(v, n, settings.lineHeight, settings.softness);
    }

protected:
    Field makeField(int width, int height, double progress) override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) override;
};

class Masked final : public MaskEffect {
public:
    enum Shape { msDiamond, msBox, msCross, msStar };
    struct Settings {
        int shape = msDiamond;
        int softness = 16; // 0..500 pixels
    } settings;
    Kind kind() const override { return Kind::Masked; }
    void setValues(const int* v, int n) override {
        assignValues(v, n, settings.shape, settings.softness);
    }

protected:
    Field makeField(int width, int height, double progress) override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) override;
};

class Page final : public Effect {
public:
    enum Direction { pdLeft, pdRight };
    struct Settings {
        int direction = pdLeft; // the side the page turns towards
        int shadow = 1;         // a shadow under the page
    } settings;
    Kind kind() const override { return Kind::Page; }
    void setValues(const int* v, int n) override {
        assignValues(v, n, settings.direction, settings.shadow);
    }
    void render(const Frame& frame) override;

private:
    Buffer<int> source_;
    Buffer<uint32_t> shade_, dark_;
};

class Pixelate final : public Effect {
public:
    struct Settings {
        int maxBlockSize = 40; // 2..200 pixels
    } settings;
    Kind kind() const override { return Kind::Pixelate; }
    void setValues(const int* v, int n) override { assignValues(v, n, settings.maxBlockSize); }
    void render(const Frame& frame) override;
};

class Push final : public Effect {
public:
    struct Settings {
        int direction = DirectionLeft;
        int smooth = 1; // ease in and out
    } settings;
    Kind kind() const override { return Kind::Push; }
    void setValues(const int* v, int n) override {
        assignValues(v, n, settings.direction, settings.smooth);
    }
    void render(const Frame& frame) override;
};

class Radial final : public MaskEffect {
public:
    struct Settings {
        int clockwise = 1;
        int softness = 8; // 0..90 degrees
    } settings;
    Kind kind() const override { return Kind::Radial; }
    void setValues(const int* v, int n) override {
        assignValues(v, n, settings.clockwise, settings.softness);
    }

protected:
    Field makeField(int width, int height, double progress) override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) override;
};

// The generator of the random effect's choices: a 32-bit Mersenne twister started from one
// 32-bit seed through the standard seed sequence, so a seed gives the same choices on every
// target (and as Qt's seeded QRandomGenerator).
class MersenneTwister {
public:
    explicit MersenneTwister(uint32_t seed = 5489u) { reseed(seed); }
    void reseed(uint32_t seed);
    uint32_t next();
    // Evenly spread over 0..n-1 (n > 0): the top of next() * n.
    uint32_t bounded(uint32_t n) { return uint32_t((uint64_t(next()) * n) >> 32); }

private:
    static constexpr int kN = 624;
    uint32_t state_[kN];
    int index_ = kN;
};

// Picks another of the effects at every run (never the same twice in a row), with its default
// settings.
class Random final : public Effect {
public:
    Random();
    ~Random() override;
    Kind kind() const override { return Kind::Random; }
    void setValues(const int*, int) override {}
    void start() override;
    void reseed(uint32_t seed) override { generator_.reseed(seed); }
    void render(const Frame& frame) override { chosen_->render(frame); }
    // The effect the current run uses.
    Kind chosenKind() const { return chosen_->kind(); }

private:
    void choose(int candidate);
    MersenneTwister generator_;
    Effect* chosen_ = nullptr;
    int chosenIndex_ = -1;
};

class Roll final : public Effect {
public:
    enum Direction { rdUp, rdDown };
    struct Settings {
        int direction = rdUp;
        int radius = 40; // 4..400 pixels
    } settings;
    Kind kind() const override { return Kind::Roll; }
    void setValues(const int* v, int n) override {
        assignValues(v, n, settings.direction, settings.radius);
    }
    void render(const Frame& frame) override;
};

class Slide final : public Effect {
public:
    struct Settings {
        int direction = DirectionLeft;
        int smooth = 1; // ease in and out
    } settings;
    Kind kind() const override { return Kind::Slide; }
    void setValues(const int* v, int n) override {
        assignValues(v, n, settings.direction, settings.smooth);
    }
    void render(const Frame& frame) override;
};

class Waterfall final : public Effect {
public:
    struct Settings {
        int columnWidth = 24; // 2..400 pixels
        int spread = 50;      // 0..90 % of the duration
    } settings;
    Kind kind() const override { return Kind::Waterfall; }
    void setValues(const int* v, int n) override {
        assignValues(v, n, settings.columnWidth, settings.spread);
    }
    void render(const Frame& frame) override;

private:
    Buffer<int> fallen_;
};

class Wipe final : public MaskEffect {
public:
    struct Settings {
        int direction = DirectionRight;
        int softness = 32; // 0..500 pixels
    } settings;
    Kind kind() const override { return Kind::Wipe; }
    void setValues(const int* v, int n) override {
        assignValues(v, n, settings.direction, settings.softness);
    }

protected:
    Field makeField(int width, int height, double progress) override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) override;
};

// Moves one picture in over the other along a direction, for the push and the slide: the new
// picture enters from the side opposite `direction` and has travelled `offset` pixels; the old
// picture is moved by `oldOffset` pixels the same way (the offset for a push, 0 for a slide).
void shiftFrame(const Frame& f, int direction, int offset, int oldOffset);

} // namespace velmix::fx
