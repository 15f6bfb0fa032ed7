#pragma once
#include <memory>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QSize>
#include <QString>
#include <QTextLayout>

namespace velmix::render {

// A caption's text laid out the way a Windows label draws it: left-aligned from the top-left
// corner, wrapped at word boundaries to the width (a word longer than the width runs on and is
// clipped), a new line at every line break (CR LF, CR or LF), tabs expanded to stops every
// eight average character widths, and "&x" drawn as x underlined ("&&" is one ampersand).
// Lines that start below the height are not laid out.
class CaptionLayout {
public:
    CaptionLayout(const QString& text, const QFont& font, QSize box);
    // Draws the text with its top-left corner at `at`, in `color`.
    void draw(QPainter& painter, QPoint at, const QColor& color) const;
    int lineCount() const;
    // The text as displayed (ampersands resolved, line breaks as U+2028).
    QString displayText() const;
    // The size the laid-out lines take: the widest line (a word longer than the width runs
    // past it) by the bottom of the last line laid out.
    QSize textSize() const;

    // The smallest box at least as large as `box` that shows the whole text: wider when a word
    // runs past its width, taller when lines start below its height.
    static QSize fittingBox(const QString& text, const QFont& font, QSize box);

private:
    std::unique_ptr<QTextLayout> layout_;
};

} // namespace velmix::render
