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
    const char* className() const override { return "TBlockTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    Field makeField(int width, int height, double progress) const override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) const override;
};

class BlurTransition final : public TransitionEffect {
public:
    BlurTransition();
    const char* className() const override { return "TBlurTransition"; }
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
    const char* className() const override { return "TBlendTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    void render(const FrameContext& frame) const override;
};

class BmpMaskTransition final : public MaskTransition {
public:
    BmpMaskTransition();
    const char* className() const override { return "TBmpMaskTransition"; }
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
    const char* className() const override { return "TCircleTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    Field makeField(int width, int height, double progress) const override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) const override;
};

class DiagonalTransition final : public MaskTransition {
public:
    DiagonalTransition();
    const char* className() const override { return "TDiagonalTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    Field makeField(int width, int height, double progress) const override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) const override;
};

class DripTransition final : public MaskTransition {
public:
    DripTransition();
    const char* className() const override { return "TDripTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    Field makeField(int width, int height, double progress) const override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) const override;
};

class FlickerFreeTransition final : public TransitionEffect {
public:
    FlickerFreeTransition();
    const char* className() const override { return "TFlickerFreeTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    void render(const FrameContext& frame) const override;
};

class FuseTransition final : public MaskTransition {
public:
    FuseTransition();
    const char* className() const override { return "TFuseTransition"; }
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
    const char* className() const override { return "TInterlacedTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    Field makeField(int width, int height, double progress) const override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) const override;
};

class MaskedTransition final : public MaskTransition {
public:
    MaskedTransition();
    const char* className() const override { return "TMaskedTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    Field makeField(int width, int height, double progress) const override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) const override;
};

class PageTransition final : public TransitionEffect {
public:
    PageTransition();
    const char* className() const override { return "TPageTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    void render(const FrameContext& frame) const override;
};

class PixelateTransition final : public TransitionEffect {
public:
    PixelateTransition();
    const char* className() const override { return "TPixelateTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    void render(const FrameContext& frame) const override;
};

class PushTransition final : public TransitionEffect {
public:
    PushTransition();
    const char* className() const override { return "TPushTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    void render(const FrameContext& frame) const override;
};

class RadialTransition final : public MaskTransition {
public:
    RadialTransition();
    const char* className() const override { return "TRadialTransition"; }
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
    const char* className() const override { return "TRandomTransition"; }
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
    const char* className() const override { return "TRollTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    void render(const FrameContext& frame) const override;
};

class SlideTransition final : public TransitionEffect {
public:
    SlideTransition();
    const char* className() const override { return "TSlideTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    void render(const FrameContext& frame) const override;
};

class WaterfallTransition final : public TransitionEffect {
public:
    WaterfallTransition();
    const char* className() const override { return "TWaterfallTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    void render(const FrameContext& frame) const override;
};

class WipeTransition final : public MaskTransition {
public:
    WipeTransition();
    const char* className() const override { return "TWipeTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    Field makeField(int width, int height, double progress) const override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) const override;
};

} // namespace velmix
