#pragma once
// The base of the twenty transition effects. An effect is a set of published settings (always
// starting with `Milliseconds`) and a pure frame function: (old picture, new picture, progress,
// settings) -> frame. Nothing here knows about windows; running an effect over a window is
// transitions/ui/transitionrunner.h.
#include "effects/effect.h"

#include <cstdint>
#include <memory>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace velmix {

enum class PropertyKind { Integer, Enumeration, Boolean };

// One published setting. Values are kept as int: an enumeration value is the index into
// `identifiers`, a boolean is 0 or 1.
struct PropertyInfo {
    QByteArray name; // the stream name, e.g. "Milliseconds"
    PropertyKind kind = PropertyKind::Integer;
    int minimum = 0; // Integer only
    int maximum = 0; // Integer only
    int defaultValue = 0;
    QList<QByteArray> identifiers; // Enumeration only, e.g. {"tdLeft", "tdRight", ...}
    QString label;                 // what the editor shows, e.g. "Softness (pixels)"
};

// The pixels one frame works on (see effects/frame.h).
using FrameContext = fx::Frame;

class TransitionEffect {
public:
    virtual ~TransitionEffect() = default;
    TransitionEffect(const TransitionEffect&) = delete;
    TransitionEffect& operator=(const TransitionEffect&) = delete;

    // The class name exactly as stored in "TransitionType", e.g. "TWipeTransition".
    virtual const char* className() const = 0;

    // The duration of one change. A new object of a class has 0; createTransition sets 1500.
    // Kept within 0..kMaxMilliseconds so that a hostile project cannot stall a show.
    int milliseconds() const { return values_[0]; }
    void setMilliseconds(int ms) { setValue(0, ms); }
    static constexpr int kMaxMilliseconds = 30000;

    // The published settings, `Milliseconds` first, in stream order.
    const std::vector<PropertyInfo>& properties() const { return *properties_; }
    int propertyIndex(const QByteArray& name) const; // -1 when unknown (exact match)
    int value(int index) const { return values_[size_t(index)]; }
    int value(const QByteArray& name) const; // -1 when the property is unknown
    // Sets a value, clamped to the property's range; out-of-range enumeration indexes are
    // ignored. Returns false when nothing was set.
    bool setValue(int index, int value);
    bool setValue(const QByteArray& name, int value);
    // "NAME=VALUE" style: integers as decimal numbers, enumerations by identifier, booleans as
    // true/false (also 1/0). Returns false with a one-line reason when the text does not fit.
    bool setValueFromText(const QByteArray& name, const QString& text, QString* error);
    // The value as text: the number, the identifier, or "true"/"false".
    QString valueText(int index) const;
    // Every setting back to the class's defaults (Milliseconds 0).
    void resetToDefaults();

    // A new object of the same class with the same settings.
    std::unique_ptr<TransitionEffect> clone() const;

    // Called once before each run of the effect; effects whose look varies from run to run
    // (the random one) make their choice here.
    void start() { core_->start(); }
    // Effects whose look varies from run to run draw their choices, from now on, from a
    // generator started at `seed`: the same seed repeats the same runs (a video export is
    // repeatable). The others ignore it.
    void setSeed(quint32 seed) { core_->reseed(seed); }

    // One frame. Pictures of another size or format are converted to the old picture's size
    // (a 32-bit format); progress is clamped to 0..1, and 0 gives exactly the old picture,
    // 1 exactly the new one. `out` is reused when it already has the right size and format.
    void renderFrame(const QImage& from, const QImage& to, double progress, QImage& out) const;
    QImage frame(const QImage& from, const QImage& to, double progress) const;

protected:
    // `extra` are the class's settings after `Milliseconds`; the table must outlive the object
    // (each class keeps a function-local static). `kind` is the pixel library's effect that
    // draws the frames; the table lists its settings in the same order.
    TransitionEffect(const std::vector<PropertyInfo>& table, fx::Kind kind);
    // Builds a table: Milliseconds followed by `extra`.
    static std::vector<PropertyInfo> withMilliseconds(std::vector<PropertyInfo> extra);
    // The frame between the two ends; the context's images are valid and alike.
    void render(const FrameContext& frame) const;
    fx::Effect& core() const { return *core_; }

private:
    const std::vector<PropertyInfo>* properties_;
    std::vector<int> values_;
    std::unique_ptr<fx::Effect> core_; // draws the frames; keeps working memory between them
};

// Applies "NAME=VALUE" texts in order (see setValueFromText); stops at the first that does not
// fit and says why.
bool setValuesFromText(TransitionEffect& effect, const QStringList& assignments, QString* error);
// Every setting as "NAME=VALUE", in stream order: what setValuesFromText reads back.
QStringList valuesAsText(const TransitionEffect& effect);

// Helpers for building property tables.
PropertyInfo integerProperty(const char* name, int minimum, int maximum, int def,
                             const QString& label);
PropertyInfo enumProperty(const char* name, QList<QByteArray> identifiers, int def,
                          const QString& label);
PropertyInfo boolProperty(const char* name, bool def, const QString& label);

} // namespace velmix
