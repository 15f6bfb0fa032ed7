#include "motiontext.h"

#include <cmath>
#include <QList>

namespace velmix {
namespace {

constexpr int kUnits = 10000;

struct EasingName {
    fx::Easing easing;
    const char* name;
};
constexpr EasingName kEasingNames[] = {{fx::Easing::Linear, "linear"},
                                       {fx::Easing::Smooth, "smooth"},
                                       {fx::Easing::HoldThenMove, "hold"}};

} // namespace

QByteArray motionToText(const fx::Motion& motion) {
    QByteArray text;
    for (const fx::RelativeRect& r : {fx::keptInside(motion.start), fx::keptInside(motion.end)}) {
        for (double v : {r.left, r.top, r.width, r.height})
            text += QByteArray::number(int(std::lround(v * kUnits))) + ' ';
    }
    for (const EasingName& e : kEasingNames) {
        if (e.easing == motion.easing)
            text += e.name;
    }
    return text;
}

std::optional<fx::Motion> motionFromText(const QByteArray& text) {
    const QList<QByteArray> fields = text.split(' ');
    if (fields.size() != 9)
        return std::nullopt;
    int units[8];
    for (int i = 0; i < 8; ++i) {
        const QByteArray& f = fields[i];
        bool ok = false;
        units[i] = f.size() <= 5 ? f.toInt(&ok) : -1;
        // Digits only: toInt would also take a sign or surrounding blanks.
        if (!ok || units[i] < 0 || units[i] > kUnits || f.front() < '0' || f.front() > '9')
            return std::nullopt;
    }
    fx::Motion motion;
    bool named = false;
    for (const EasingName& e : kEasingNames) {
        if (fields[8] == e.name) {
            motion.easing = e.easing;
            named = true;
        }
    }
    if (!named)
        return std::nullopt;
    auto rect = [](const int* u) {
        return fx::keptInside({double(u[0]) / kUnits, double(u[1]) / kUnits, double(u[2]) / kUnits,
                               double(u[3]) / kUnits});
    };
    motion.start = rect(units);
    motion.end = rect(units + 4);
    return motion;
}

} // namespace velmix
