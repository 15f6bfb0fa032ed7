/*
 * Converts a slide motion to eight integers in ten-thousandths and back, and to and from its text
 * form. The text functions go through the integer ones, so the rounding and the 0..10000 range
 * check apply to text as well.
 */
#include "motiontext.h"

#include <cmath>
#include <QList>

namespace velmix {
namespace {

struct EasingName {
    fx::Easing easing;
    const char* name;
};
constexpr EasingName kEasingNames[] = {{fx::Easing::Linear, "linear"},
                                       {fx::Easing::Smooth, "smooth"},
                                       {fx::Easing::HoldThenMove, "hold"}};

} // namespace

MotionUnits motionUnits(const fx::Motion& motion) {
    MotionUnits units;
    size_t i = 0;
    for (const fx::RelativeRect& r : {fx::keptInside(motion.start), fx::keptInside(motion.end)}) {
        for (double v : {r.left, r.top, r.width, r.height})
            units[i++] = int(std::lround(v * kMotionUnits));
    }
    return units;
}

std::optional<fx::Motion> motionFromUnits(const MotionUnits& units, fx::Easing easing) {
    for (int u : units) {
        if (u < 0 || u > kMotionUnits)
            return std::nullopt;
    }
    auto rect = [&](size_t first) {
        return fx::keptInside(
            {double(units[first]) / kMotionUnits, double(units[first + 1]) / kMotionUnits,
             double(units[first + 2]) / kMotionUnits, double(units[first + 3]) / kMotionUnits});
    };
    return fx::Motion{rect(0), rect(4), easing};
}

QByteArray motionToText(const fx::Motion& motion) {
    QByteArray text;
    for (int u : motionUnits(motion))
        text += QByteArray::number(u) + ' ';
    for (const EasingName& e : kEasingNames) {
        if (e.easing == motion.easing)
            text += e.name;
    }
    return text;
}

std::optional<fx::Motion> motionFromText(const QByteArray& text) {
    const QList<QByteArray> fields = text.split(' ');
    // The form is eight numbers and one easing name, each followed by or separated by a single
    // blank. A doubled or trailing blank adds a field and is refused here.
    if (fields.size() != 9)
        return std::nullopt;
    MotionUnits units;
    for (size_t i = 0; i < units.size(); ++i) {
        const QByteArray& f = fields[qsizetype(i)];
        bool ok = false;
        // A field longer than five characters is refused without parsing, since 10000 is the
        // widest valid number. An empty field fails toInt, so ok is tested before front() is read.
        units[i] = f.size() <= 5 ? f.toInt(&ok) : -1;
        // Digits only: toInt would also take a sign or surrounding blanks.
        if (!ok || f.front() < '0' || f.front() > '9')
            return std::nullopt;
    }
    for (const EasingName& e : kEasingNames) {
        if (fields[8] == e.name)
            return motionFromUnits(units, e.easing);
    }
    return std::nullopt;
}

} // namespace velmix
