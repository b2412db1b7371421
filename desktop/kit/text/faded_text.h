#pragma once
// A one-line plain-text label that fades out at its right edge when its text is wider than it:
// the last stretch, as wide as an ellipsis in its font, goes from the text colour to clear, and
// the text starts at the left. A text that fits is drawn whole in the label's alignment. Like
// `ElidedText` it asks for no width of its own; `text()` keeps the whole text.

#include <QLabel>

#include <utility>

class FadedText : public QLabel {
public:
    FadedText(const QString &text, const QFont &font, const QColor &color, QWidget *parent = nullptr);

    // Whether the text is wider than the label, so that its end fades.
    bool fades() const;
    // Where the fade begins and ends, in the label's coordinates (empty when it does not fade).
    std::pair<qreal, qreal> fadeSpan() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
};
