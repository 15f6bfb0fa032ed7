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

private:
    std::unique_ptr<QTextLayout> layout_;
};

} // namespace velmix::render
