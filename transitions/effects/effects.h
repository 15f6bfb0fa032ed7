#pragma once
// The twenty effect classes. Each file effects/<name>transition.cpp holds one class: its
// settings table and its frame.
#include "transitions/effects/bytepattern.h"
#include "transitions/effects/masktransition.h"
#include "transitions/transition.h"

#include <memory>
#include <optional>
#include <QList>
#include <QRandomGenerator>
#include <vector>

namespace velmix {

// The directions shared by the effects that move or sweep: the way the edge or the picture
// travels ("tdRight": from the left edge towards the right).
inline const QList<QByteArray> kDirections{"tdLeft", "tdRight", "tdUp", "tdDown"};
enum Direction { DirectionLeft, DirectionRight, DirectionUp, DirectionDown };

class BlockTransition final : public MaskTransition {
public:
    BlockTransition();
    static constexpr char kClassName[] = "TBlockTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();

protected:
    Field makeField(int width, int height, double progress) const override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) const override;
};

class BlurTransition final : public TransitionEffect {
public:
    BlurTransition();
    static constexpr char kClassName[] = "TBlurTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();

protected:
    void render(const FrameContext& frame) const override;

private:
    // Working rows kept from frame to frame: fresh memory is slow to touch the first time.
    mutable std::vector<uint32_t> grid_, smooth_, lineA_, lineB_, upper_, lower_, weight_;
    mutable std::vector<int> index_;
};

class BlendTransition final : public TransitionEffect {
public:
    BlendTransition();
    static constexpr char kClassName[] = "TBlendTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();

protected:
    void render(const FrameContext& frame) const override;
};

class BmpMaskTransition final : public MaskTransition {
public:
    BmpMaskTransition();
    static constexpr char kClassName[] = "TBmpMaskTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();

protected:
    Field makeField(int width, int height, double progress) const override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) const override;

private:
    mutable BytePattern pattern_;
};

class CircleTransition final : public MaskTransition {
public:
    CircleTransition();
    static constexpr char kClassName[] = "TCircleTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();

protected:
    Field makeField(int width, int height, double progress) const override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) const override;
};

class DiagonalTransition final : public MaskTransition {
public:
    DiagonalTransition();
    static constexpr char kClassName[] = "TDiagonalTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();

protected:
    Field makeField(int width, int height, double progress) const override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) const override;
};

class DripTransition final : public MaskTransition {
public:
    DripTransition();
    static constexpr char kClassName[] = "TDripTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();

protected:
    Field makeField(int width, int height, double progress) const override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) const override;
};

class FlickerFreeTransition final : public TransitionEffect {
public:
    FlickerFreeTransition();
    static constexpr char kClassName[] = "TFlickerFreeTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();

protected:
    void render(const FrameContext& frame) const override;
};

class FuseTransition final : public MaskTransition {
public:
    FuseTransition();
    static constexpr char kClassName[] = "TFuseTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();

protected:
    Field makeField(int width, int height, double progress) const override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) const override;

private:
    mutable BytePattern pattern_;
};

class InterlacedTransition final : public MaskTransition {
public:
    InterlacedTransition();
    static constexpr char kClassName[] = "TInterlacedTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();

protected:
    Field makeField(int width, int height, double progress) const override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) const override;
};

class MaskedTransition final : public MaskTransition {
public:
    MaskedTransition();
    static constexpr char kClassName[] = "TMaskedTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();

protected:
    Field makeField(int width, int height, double progress) const override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) const override;
};

class PageTransition final : public TransitionEffect {
public:
    PageTransition();
    static constexpr char kClassName[] = "TPageTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();

protected:
    void render(const FrameContext& frame) const override;
};

class PixelateTransition final : public TransitionEffect {
public:
    PixelateTransition();
    static constexpr char kClassName[] = "TPixelateTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();

protected:
    void render(const FrameContext& frame) const override;
};

class PushTransition final : public TransitionEffect {
public:
    PushTransition();
    static constexpr char kClassName[] = "TPushTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();

protected:
    void render(const FrameContext& frame) const override;
};

class RadialTransition final : public MaskTransition {
public:
    RadialTransition();
    static constexpr char kClassName[] = "TRadialTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();

protected:
    Field makeField(int width, int height, double progress) const override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) const override;
};

// Picks another of the effects at every run, with the same duration.
class RandomTransition final : public TransitionEffect {
public:
    RandomTransition();
    ~RandomTransition() override;
    static constexpr char kClassName[] = "TRandomTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();
    void start() override;
    void setSeed(quint32 seed) override;
    // The class name of the effect the current run uses.
    const char* chosenClassName() const;

protected:
    void render(const FrameContext& frame) const override;

private:
    void choose(int index);
    std::unique_ptr<TransitionEffect> chosen_;
    int chosenIndex_ = -1;
    std::optional<QRandomGenerator> generator_; // set by setSeed; else the global one
};

class RollTransition final : public TransitionEffect {
public:
    RollTransition();
    static constexpr char kClassName[] = "TRollTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();

protected:
    void render(const FrameContext& frame) const override;
};

class SlideTransition final : public TransitionEffect {
public:
    SlideTransition();
    static constexpr char kClassName[] = "TSlideTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();

protected:
    void render(const FrameContext& frame) const override;
};

class WaterfallTransition final : public TransitionEffect {
public:
    WaterfallTransition();
    static constexpr char kClassName[] = "TWaterfallTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();

protected:
    void render(const FrameContext& frame) const override;
};

class WipeTransition final : public MaskTransition {
public:
    WipeTransition();
    static constexpr char kClassName[] = "TWipeTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();

protected:
    Field makeField(int width, int height, double progress) const override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) const override;
};

} // namespace velmix
