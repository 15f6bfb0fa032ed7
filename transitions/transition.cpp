/*
 * Holds the settings machinery shared by every transition effect and the path from two pictures to
 * the pixel core. Each effect points at a static property table whose first entry is Milliseconds,
 * and keeps one int per entry, set by index, by name or from text within the table's range.
 * renderFrame brings both pictures to one 32-bit format and size, copies the end points, and
 * otherwise hands row pointers to render(), which passes every value except the duration to the
 * core.
 */
#include "transitions/transition.h"

#include "transitions/registry.h"

#include <algorithm>
#include <cstring>

namespace velmix {

PropertyInfo integerProperty(const char* name, int minimum, int maximum, int def,
                             const QString& label) {
    PropertyInfo p;
    p.name = name;
    p.kind = PropertyKind::Integer;
    p.minimum = minimum;
    p.maximum = maximum;
    p.defaultValue = def;
    p.label = label;
    return p;
}

PropertyInfo enumProperty(const char* name, QList<QByteArray> identifiers, int def,
                          const QString& label) {
    PropertyInfo p;
    p.name = name;
    p.kind = PropertyKind::Enumeration;
    p.minimum = 0;
    // Identifiers map to their positions, so the last valid value is the count minus one; an empty
    // list gives a maximum of -1.
    p.maximum = int(identifiers.size()) - 1;
    p.identifiers = std::move(identifiers);
    p.defaultValue = def;
    p.label = label;
    return p;
}

PropertyInfo boolProperty(const char* name, bool def, const QString& label) {
    PropertyInfo p;
    p.name = name;
    p.kind = PropertyKind::Boolean;
    p.minimum = 0;
    p.maximum = 1;
    p.defaultValue = def ? 1 : 0;
    p.label = label;
    return p;
}

// Milliseconds always leads the table, which is why render() can skip index 0 and pass the rest to
// the core.
std::vector<PropertyInfo> TransitionEffect::withMilliseconds(std::vector<PropertyInfo> extra) {
    std::vector<PropertyInfo> table;
    table.push_back(integerProperty("Milliseconds", 0, kMaxMilliseconds, 0,
                                    QStringLiteral("Duration (milliseconds)")));
    for (PropertyInfo& p : extra)
        table.push_back(std::move(p));
    return table;
}

TransitionEffect::TransitionEffect(const std::vector<PropertyInfo>& table, fx::Kind kind)
    : properties_(&table), core_(fx::createEffect(kind)) {
    resetToDefaults();
}

void TransitionEffect::render(const FrameContext& frame) const {
    // Only the values after the duration are passed, in table order, and the count excludes
    // Milliseconds.
    core_->setValues(values_.data() + 1, int(values_.size()) - 1);
    core_->render(frame);
}

void TransitionEffect::resetToDefaults() {
    values_.clear();
    for (const PropertyInfo& p : *properties_)
        values_.push_back(p.defaultValue);
}

int TransitionEffect::propertyIndex(const QByteArray& name) const {
    for (size_t i = 0; i < properties_->size(); ++i)
        if ((*properties_)[i].name == name)
            return int(i);
    return -1;
}

int TransitionEffect::value(const QByteArray& name) const {
    const int i = propertyIndex(name);
    return i < 0 ? -1 : values_[size_t(i)];
}

bool TransitionEffect::setValue(int index, int value) {
    if (index < 0 || size_t(index) >= properties_->size())
        return false;
    const PropertyInfo& p = (*properties_)[size_t(index)];
    // Enumerations reject an out-of-range index, while integers and booleans are clamped: Softness
    // 900 against 0..500 stores 500 and returns true.
    if (p.kind == PropertyKind::Enumeration && (value < p.minimum || value > p.maximum))
        return false;
    values_[size_t(index)] = std::clamp(value, p.minimum, p.maximum);
    return true;
}

bool TransitionEffect::setValue(const QByteArray& name, int value) {
    return setValue(propertyIndex(name), value);
}

bool TransitionEffect::setValueFromText(const QByteArray& name, const QString& text,
                                        QString* error) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const int index = propertyIndex(name);
    if (index < 0)
        return fail(QStringLiteral("%1 has no setting \"%2\"")
                        .arg(QLatin1String(className()), QString::fromUtf8(name)));
    const PropertyInfo& p = (*properties_)[size_t(index)];
    switch (p.kind) {
    case PropertyKind::Integer: {
        bool ok = false;
        // Surrounding spaces are allowed, and the range check below rejects rather than clamps,
        // unlike setValue.
        const int v = text.trimmed().toInt(&ok);
        if (!ok)
            return fail(QStringLiteral("%1: \"%2\" is not a whole number")
                            .arg(QString::fromUtf8(name), text));
        if (v < p.minimum || v > p.maximum)
            return fail(QStringLiteral("%1: %2 is outside %3..%4")
                            .arg(QString::fromUtf8(name), text)
                            .arg(p.minimum)
                            .arg(p.maximum));
        return setValue(index, v);
    }
    case PropertyKind::Enumeration: {
        // Matching is exact and case-sensitive after trimming: "msBox" gives 1 in the masked shape
        // list, "msbox" fails.
        const int v = int(p.identifiers.indexOf(text.trimmed().toUtf8()));
        if (v < 0) {
            QStringList names;
            for (const QByteArray& id : p.identifiers)
                names << QString::fromUtf8(id);
            return fail(QStringLiteral("%1: \"%2\" is not one of %3")
                            .arg(QString::fromUtf8(name), text, names.join(QLatin1String(", "))));
        }
        return setValue(index, v);
    }
    case PropertyKind::Boolean: {
        const QString t = text.trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("1"))
            return setValue(index, 1);
        if (t == QLatin1String("false") || t == QLatin1String("0"))
            return setValue(index, 0);
        return fail(
            QStringLiteral("%1: \"%2\" is not true or false").arg(QString::fromUtf8(name), text));
    }
    }
    return false;
}

QString TransitionEffect::valueText(int index) const {
    const PropertyInfo& p = (*properties_)[size_t(index)];
    const int v = values_[size_t(index)];
    switch (p.kind) {
    case PropertyKind::Integer:
        return QString::number(v);
    case PropertyKind::Enumeration:
        // QList::value gives an empty identifier for an out-of-range stored index instead of
        // failing.
        return QString::fromUtf8(p.identifiers.value(v));
    case PropertyKind::Boolean:
        return v ? QStringLiteral("true") : QStringLiteral("false");
    }
    return {};
}

std::unique_ptr<TransitionEffect> TransitionEffect::clone() const {
    // Copies through the registry by class name and then takes the values wholesale; a class
    // missing from the registry gives null.
    auto copy = createTransitionClass(className());
    if (copy)
        copy->values_ = values_;
    return copy;
}

bool setValuesFromText(TransitionEffect& effect, const QStringList& assignments, QString* error) {
    for (const QString& a : assignments) {
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        // eq <= 0 rejects a missing '=' and an empty name such as "=5"; an empty value is left to
        // the setter to judge.
        if (eq <= 0) {
            if (error)
                *error = QStringLiteral("\"%1\" is not NAME=VALUE").arg(a);
            return false;
        }
        // Stops at the first failing assignment, and the assignments before it stay applied.
        if (!effect.setValueFromText(a.left(eq).toUtf8(), a.mid(eq + 1), error))
            return false;
    }
    return true;
}

QStringList valuesAsText(const TransitionEffect& effect) {
    QStringList texts;
    for (int i = 0; i < int(effect.properties().size()); ++i)
        texts << QString::fromUtf8(effect.properties()[size_t(i)].name) + QLatin1Char('=') +
                     effect.valueText(i);
    return texts;
}

static bool is32Bit(QImage::Format f) {
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

void TransitionEffect::renderFrame(const QImage& from, const QImage& to, double progress,
                                   QImage& out) const {
    // A null start picture gives a null output, whatever the end picture is.
    if (from.isNull()) {
        out = QImage();
        return;
    }
    // Both pictures in one 32-bit format: premultiplied when either carries alpha, so that a
    // channel-wise mix stays correct.
    const bool alpha = from.hasAlphaChannel() || to.hasAlphaChannel();
    const QImage::Format format =
        alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    const QImage a = from.format() == format ? from : from.convertToFormat(format);
    QImage b;
    // A missing end picture is treated as black at the start picture's size.
    if (to.isNull()) {
        b = QImage(a.size(), format);
        b.fill(Qt::black);
    } else {
        // The end picture is stretched to the start's size without keeping its aspect ratio, so
        // rows line up pixel for pixel.
        b = to.size() == a.size()
                ? to
                : to.scaled(a.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (b.format() != format)
            b = b.convertToFormat(format);
    }
    // out is reused across frames when its size and format already fit, which avoids a
    // reallocation per frame.
    if (out.size() != a.size() || out.format() != format || !is32Bit(out.format()))
        out = QImage(a.size(), format);

    // At progress 0 or below the start picture is copied, at 1 or above the end picture; only
    // values strictly between reach render().
    if (!(progress > 0.0) || progress >= 1.0) { // NaN counts as the start
        const QImage& end = progress >= 1.0 ? b : a;
        // Rows are copied one by one because source and output strides may differ.
        const size_t rowBytes = size_t(end.width()) * 4;
        for (int y = 0; y < end.height(); ++y)
            std::memcpy(out.scanLine(y), end.constScanLine(y), rowBytes);
        return;
    }
    FrameContext f;
    f.from = reinterpret_cast<const uint32_t*>(a.constBits());
    f.to = reinterpret_cast<const uint32_t*>(b.constBits());
    f.out = reinterpret_cast<uint32_t*>(out.bits());
    // Strides are counted in pixels, not bytes, since each 32-bit pixel takes 4 bytes.
    f.fromStride = a.bytesPerLine() / 4;
    f.toStride = b.bytesPerLine() / 4;
    f.outStride = out.bytesPerLine() / 4;
    f.width = a.width();
    f.height = a.height();
    f.progress = progress;
    render(f);
}

// Allocates a fresh output on every call; calling renderFrame with a kept image avoids that.
QImage TransitionEffect::frame(const QImage& from, const QImage& to, double progress) const {
    QImage out;
    renderFrame(from, to, progress, out);
    return out;
}

} // namespace velmix
