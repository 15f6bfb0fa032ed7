/*
 * Lays out a caption with QTextLayout. prepare() first turns ampersand prefixes into underline
 * ranges and every line break into a line separator. The constructor then places wrapped lines
 * from the top until the box height is reached. textSize() measures the lines that were placed.
 * fittingBox() builds two layouts with an unbounded height, first to find the needed width and
 * then the height at that width.
 */
#include "render/captionlayout.h"

#include <algorithm>
#include <cmath>
#include <QFontMetricsF>
#include <QTextOption>

namespace velmix::render {

namespace {

// Resolves the ampersands and turns every line break into the layout's line separator.
QString prepare(const QString& text, QList<QTextLayout::FormatRange>& underlines) {
    QString out;
    out.reserve(text.size());
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // An ampersand underlines the character after it, at its index in the output: "&File"
        // becomes "File" with the range {0, 1}. "&&" yields one ampersand with no underline. An
        // ampersand before a line break is dropped, and the break is still kept.
        if (c == u'&') {
            if (i + 1 >= text.size())
                break; // a trailing ampersand prefixes nothing
            const QChar next = text.at(i + 1);
            ++i;
            if (next != u'&' && next != u'\r' && next != u'\n')
                underlines.append({int(out.size()), 1, underline});
            if (next == u'\r' || next == u'\n') {
                --i; // the break itself is handled below
                continue;
            }
            out.append(next);
        } else if (c == u'\r') {
            // CR LF counts as one break, so both characters are consumed and one separator is
            // emitted.
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out.append(QChar::LineSeparator);
        } else if (c == u'\n') {
            out.append(QChar::LineSeparator);
        } else {
            out.append(c);
        }
    }
    return out;
}

} // namespace

CaptionLayout::CaptionLayout(const QString& text, const QFont& font, QSize box) {
    QList<QTextLayout::FormatRange> underlines;
    layout_ = std::make_unique<QTextLayout>(prepare(text, underlines), font);
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WordWrap);
    option.setTabStopDistance(8 * QFontMetricsF(font).averageCharWidth());
    layout_->setTextOption(option);
    layout_->setFormats(underlines);
    layout_->setCacheEnabled(true);
    layout_->beginLayout();
    qreal y = 0;
    while (y < box.height()) {
        QTextLine line = layout_->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(box.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout_->endLayout();
}

void CaptionLayout::draw(QPainter& painter, QPoint at, const QColor& color) const {
    painter.setPen(color);
    layout_->draw(&painter, at);
}

int CaptionLayout::lineCount() const {
    return layout_->lineCount();
}

QString CaptionLayout::displayText() const {
    return layout_->text();
}

QSize CaptionLayout::textSize() const {
    qreal width = 0, bottom = 0;
    for (int i = 0; i < layout_->lineCount(); ++i) {
        const QTextLine line = layout_->lineAt(i);
        width = std::max(width, line.naturalTextWidth());
        bottom = std::max(bottom, line.position().y() + line.height());
    }
    // Rounded up so that a fractional width such as 37.2 becomes 38 and never clips the last
    // pixel.
    return QSize(int(std::ceil(width)), int(std::ceil(bottom)));
}

QSize CaptionLayout::fittingBox(const QString& text, const QFont& font, QSize box) {
    // Laid out without a height limit: every line is placed, as a box tall enough shows it.
    constexpr int kUnbounded = 1 << 24;
    QSize fit = box.expandedTo(QSize(1, 1));
    // The first pass widens the box to the widest word that cannot be broken. The second pass
    // measures the height again, because wrapping at the new width may need fewer lines.
    fit.setWidth(std::max(
        fit.width(), CaptionLayout(text, font, QSize(fit.width(), kUnbounded)).textSize().width()));
    // At the final width (wider lines may wrap less), the height the lines take.
    fit.setHeight(
        std::max(fit.height(),
                 CaptionLayout(text, font, QSize(fit.width(), kUnbounded)).textSize().height()));
    return fit.expandedTo(box);
}

} // namespace velmix::render
