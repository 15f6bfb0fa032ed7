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
enum Direction { tdLeft, tdRight, tdUp, tdDown };

class TBlockTransition final : public MaskTransition {
public:
    TBlockTransition();
    const char* ClassName() const override { return "TBlockTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    Field makeField(int width, int height, double progress) const override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) const override;
};

class TBlurTransition final : public TTransitionEffect {
public:
    TBlurTransition();
    const char* ClassName() const override { return "TBlurTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    void render(const FrameContext& frame) const override;

private:
    // Working rows kept from frame to frame: fresh memory is slow to touch the first time.
    mutable std::vector<uint32_t> grid_, smooth_, lineA_, lineB_, upper_, lower_, weight_;
    mutable std::vector<int> index_;
};

class TBlendTransition final : public TTransitionEffect {
public:
    TBlendTransition();
    const char* ClassName() const override { return "TBlendTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    void render(const FrameContext& frame) const override;
};

class TBmpMaskTransition final : public MaskTransition {
public:
    TBmpMaskTransition();
    const char* ClassName() const override { return "TBmpMaskTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    Field makeField(int width, int height, double progress) const override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) const override;

private:
    mutable BytePattern pattern_;
};

class TCircleTransition final : public MaskTransition {
public:
    TCircleTransition();
    const char* ClassName() const override { return "TCircleTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    Field makeField(int width, int height, double progress) const override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) const override;
};

class TDiagonalTransition final : public MaskTransition {
public:
    TDiagonalTransition();
    const char* ClassName() const override { return "TDiagonalTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    Field makeField(int width, int height, double progress) const override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) const override;
};

class TDripTransition final : public MaskTransition {
public:
    TDripTransition();
    const char* ClassName() const override { return "TDripTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    Field makeField(int width, int height, double progress) const override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) const override;
};

class TFlickerFreeTransition final : public TTransitionEffect {
public:
    TFlickerFreeTransition();
    const char* ClassName() const override { return "TFlickerFreeTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    void render(const FrameContext& frame) const override;
};

class TFuseTransition final : public MaskTransition {
public:
    TFuseTransition();
    const char* ClassName() const override { return "TFuseTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    Field makeField(int width, int height, double progress) const override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) const override;

private:
    mutable BytePattern pattern_;
};

class TInterlacedTransition final : public MaskTransition {
public:
    TInterlacedTransition();
    const char* ClassName() const override { return "TInterlacedTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    Field makeField(int width, int height, double progress) const override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) const override;
};

class TMaskedTransition final : public MaskTransition {
public:
    TMaskedTransition();
    const char* ClassName() const override { return "TMaskedTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    Field makeField(int width, int height, double progress) const override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) const override;
};

class TPageTransition final : public TTransitionEffect {
public:
    TPageTransition();
    const char* ClassName() const override { return "TPageTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    void render(const FrameContext& frame) const override;
};

class TPixelateTransition final : public TTransitionEffect {
public:
    TPixelateTransition();
    const char* ClassName() const override { return "TPixelateTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    void render(const FrameContext& frame) const override;
};

class TPushTransition final : public TTransitionEffect {
public:
    TPushTransition();
    const char* ClassName() const override { return "TPushTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    void render(const FrameContext& frame) const override;
};

class TRadialTransition final : public MaskTransition {
public:
    TRadialTransition();
    const char* ClassName() const override { return "TRadialTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    Field makeField(int width, int height, double progress) const override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) const override;
};

// Picks another of the effects at every run, with the same duration.
class TRandomTransition final : public TTransitionEffect {
public:
    TRandomTransition();
    ~TRandomTransition() override;
    const char* ClassName() const override { return "TRandomTransition"; }
    static const std::vector<PropertyInfo>& table();
    void start() override;
    void setSeed(quint32 seed) override;
    // The class name of the effect the current run uses.
    const char* chosenClassName() const;

protected:
    void render(const FrameContext& frame) const override;

private:
    void choose(int index);
    std::unique_ptr<TTransitionEffect> chosen_;
    int chosenIndex_ = -1;
    std::optional<QRandomGenerator> generator_; // set by setSeed; else the global one
};

class TRollTransition final : public TTransitionEffect {
public:
    TRollTransition();
    const char* ClassName() const override { return "TRollTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    void render(const FrameContext& frame) const override;
};

class TSlideTransition final : public TTransitionEffect {
public:
    TSlideTransition();
    const char* ClassName() const override { return "TSlideTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    void render(const FrameContext& frame) const override;
};

class TWaterfallTransition final : public TTransitionEffect {
public:
    TWaterfallTransition();
    const char* ClassName() const override { return "TWaterfallTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    void render(const FrameContext& frame) const override;
};

class TWipeTransition final : public MaskTransition {
public:
    TWipeTransition();
    const char* ClassName() const override { return "TWipeTransition"; }
    static const std::vector<PropertyInfo>& table();

protected:
    Field makeField(int width, int height, double progress) const override;
    void fieldRow(const Field& field, int y, int width, int height, float* values) const override;
};

} // namespace velmix
