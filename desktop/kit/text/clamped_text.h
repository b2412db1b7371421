#pragma once
// Plain text in a given font, wrapped over at most `maxLines` lines, the last one cut with an
// ellipsis when more text follows. A QLabel held to a few line heights instead clips (and, centred,
// shows half lines); this one asks for the height of the lines it shows at its width and draws
// only those. `text()` stays the whole text. A line break in the text starts a new line; the last
// line shown ends with an ellipsis when lines follow it. With a line height (a factor of the
// font's pixel size, as a text style gives it) the lines are that far apart. It asks for the width
// of its longest line, up to its maximum width. The lines are worked out once per text, font and
// width (a layout asks several times, at a few widths) and kept until one of them changes. Each
// line is placed by the label's horizontal alignment (left unless told).

#include <QLabel>
#include <QStringList>

namespace kit {
// `text` in `font` wrapped at `width` over at most `maxLines` lines, the last one cut with an
// ellipsis when text is left over (what a ClampedText shows; for texts a view paints itself).
QStringList clampedLines(const QString &text, const QFont &font, int width, int maxLines);
} // namespace kit

class ClampedText : public QLabel {
public:
    ClampedText(const QString &text, const QFont &font, const QColor &color, int maxLines, QWidget *parent = nullptr);

    int maxLines() const { return m_maxLines; }
    // 0: the font's own line spacing.
    void setLineHeight(qreal factor);
    // The lines as shown at `width`: at most `maxLines`, the last elided when text is left over.
    QStringList linesAt(int width) const;
    // The lines as shown at the current width.
    QStringList shownLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int lineStep() const;
    QStringList layOut(int width) const;
    // What the kept lines were worked out from: dropped when the text is no longer this one.
    void keepFor(const QString &text) const;

    int m_maxLines;
    qreal m_lineHeight = 0;
    struct Kept {
        int width;
        QStringList lines;
    };
    mutable QString m_keptText;
    mutable QList<Kept> m_kept; // the latest few widths
    mutable int m_widest = -1;  // the longest paragraph's advance, -1 when not yet measured
};
