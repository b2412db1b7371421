#pragma once
// One-line labels cut with an ellipsis when the column is too narrow for them (the kit's
// `ElidedText`): the titles and subtitles of the treatment list tiles and the days of a
// drug's usage. `text()` stays the whole text.

#include "desktop/kit/text/elided_text.h"

#include <QLabel>
#include <QColor>
#include <optional>

// Like `txLab`: plain text in the kit's face, dim unless a colour is given.
ElidedText *txOneLine(const QString &text, std::optional<QColor> color = std::nullopt, qreal size = 11.5,
                     int weight = 400);

// Wrapped text of at most `lines` lines, the last one cut with an ellipsis when more
// is left: the subtitles of the assistant's cards.
class TxClampedText : public QLabel {
public:
    TxClampedText(const QString &text, int lines, QWidget *parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The lines the text takes at `width`, at most the maximum; the last is elided.
    QStringList linesAt(int width) const;
    int m_lines;
};
