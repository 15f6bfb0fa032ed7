/*
 * Compares dotted versions part by part as digit strings, so numbers of any length never overflow.
 */
#include "update/version.h"

#include <QList>
#include <QStringView>

namespace velmix::update {
namespace {

// The parts without leading zeros, or nothing when the text is not a version.
std::optional<QList<QStringView>> parts(const QString& text) {
    const QStringView trimmed = QStringView(text).trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QList<QStringView> result;
    for (QStringView part : trimmed.split(u'.')) {
        if (part.isEmpty())
            return std::nullopt;
        for (QChar c : part)
            if (c < u'0' || c > u'9')
                return std::nullopt;
        // Leading zeros are dropped, but one digit is kept: "007" becomes "7" and "000" becomes
        // "0".
        while (part.size() > 1 && part.front() == u'0')
            part = part.mid(1);
        result << part;
    }
    return result;
}

int compareNumbers(QStringView a, QStringView b) {
    // Once leading zeros are gone, the longer digit string is the larger number: "10" beats "9" on
    // length alone, and equal lengths compare digit by digit.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

std::optional<int> compareVersions(const QString& a, const QString& b) {
    const auto x = parts(a);
    const auto y = parts(b);
    if (!x || !y)
        return std::nullopt;
    static const QStringView zero = u"0";
    // A missing part counts as "0": "1.0" against "1" compares "0" with "0" and gives 0.
    for (qsizetype i = 0; i < qMax(x->size(), y->size()); ++i) {
        const int c =
            compareNumbers(i < x->size() ? x->at(i) : zero, i < y->size() ? y->at(i) : zero);
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    return 0;
}

} // namespace velmix::update
