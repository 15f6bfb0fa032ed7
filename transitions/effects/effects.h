#pragma once
// The twenty effect classes as the Qt side sees them. Each file effects/<name>transition.cpp
// holds one class's settings table (stream names, ranges, labels); the frames are drawn by the
// effect of the same name in the pixel library (effects/effects.h), which also holds the
// defaults.
#include "transitions/transition.h"

#include <QList>

namespace velmix {

// The directions shared by the effects that move or sweep: the way the edge or the picture
// travels ("tdRight": from the left edge towards the right).
inline const QList<QByteArray> kDirections{"tdLeft", "tdRight", "tdUp", "tdDown"};

class BlockTransition final : public TransitionEffect {
public:
    BlockTransition();
    static constexpr char kClassName[] = "TBlockTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();
};

class BlurTransition final : public TransitionEffect {
public:
    BlurTransition();
    static constexpr char kClassName[] = "TBlurTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();
};

class BlendTransition final : public TransitionEffect {
public:
    BlendTransition();
    static constexpr char kClassName[] = "TBlendTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();
};

class BmpMaskTransition final : public TransitionEffect {
public:
    BmpMaskTransition();
    static constexpr char kClassName[] = "TBmpMaskTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();
};

class CircleTransition final : public TransitionEffect {
public:
    CircleTransition();
    static constexpr char kClassName[] = "TCircleTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();
};

class DiagonalTransition final : public TransitionEffect {
public:
    DiagonalTransition();
    static constexpr char kClassName[] = "TDiagonalTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();
};

class DripTransition final : public TransitionEffect {
public:
    DripTransition();
    static constexpr char kClassName[] = "TDripTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();
};

class FlickerFreeTransition final : public TransitionEffect {
public:
    FlickerFreeTransition();
    static constexpr char kClassName[] = "TFlickerFreeTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();
};

class FuseTransition final : public TransitionEffect {
public:
    FuseTransition();
    static constexpr char kClassName[] = "TFuseTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();
};

class InterlacedTransition final : public TransitionEffect {
public:
    InterlacedTransition();
    static constexpr char kClassName[] = "TInterlacedTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();
};

class MaskedTransition final : public TransitionEffect {
public:
    MaskedTransition();
    static constexpr char kClassName[] = "TMaskedTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();
};

class PageTransition final : public TransitionEffect {
public:
    PageTransition();
    static constexpr char kClassName[] = "TPageTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();
};

class PixelateTransition final : public TransitionEffect {
public:
    PixelateTransition();
    static constexpr char kClassName[] = "TPixelateTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();
};

class PushTransition final : public TransitionEffect {
public:
    PushTransition();
    static constexpr char kClassName[] = "TPushTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();
};

class RadialTransition final : public TransitionEffect {
public:
    RadialTransition();
    static constexpr char kClassName[] = "TRadialTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();
};

// Picks another of the effects at every run, with the same duration.
class RandomTransition final : public TransitionEffect {
public:
    RandomTransition();
    static constexpr char kClassName[] = "TRandomTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();
    // The class name of the effect the current run uses.
    const char* chosenClassName() const;
};

class RollTransition final : public TransitionEffect {
public:
    RollTransition();
    static constexpr char kClassName[] = "TRollTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();
};

class SlideTransition final : public TransitionEffect {
public:
    SlideTransition();
    static constexpr char kClassName[] = "TSlideTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();
};

class WaterfallTransition final : public TransitionEffect {
public:
    WaterfallTransition();
    static constexpr char kClassName[] = "TWaterfallTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();
};

class WipeTransition final : public TransitionEffect {
public:
    WipeTransition();
    static constexpr char kClassName[] = "TWipeTransition"; // the stored name
    const char* className() const override { return kClassName; }
    static const std::vector<PropertyInfo>& table();
};

} // namespace velmix
