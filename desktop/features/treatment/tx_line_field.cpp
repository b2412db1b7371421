/*
 * Strips a line edit of its frame and background and, after the stock painting, draws a one-pixel
 * rule along the bottom edge in a colour that depends on focus.
 */
#include "desktop/features/treatment/tx_line_field.h"

#include "desktop/theme/at.h"

#include <QPainter>

TxLineField::TxLineField(const QString &text, bool lineWhenIdle, QWidget *parent)
    : QLineEdit(text, parent), m_lineWhenIdle(lineWhenIdle)
{
    setFrame(false);
    setAcceptDrops(false);
    setTextMargins(0, 2, 0, 3);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, AT::text);
    p.setColor(QPalette::PlaceholderText, AT::textFaint);
    setPalette(p);
}

void TxLineField::paintEvent(QPaintEvent *event)
{
    // The stock painting goes first so that the rule lies on top.
    QLineEdit::paintEvent(event);
    if (!hasFocus() && !m_lineWhenIdle)
        return;
    QPainter p(this);
    p.fillRect(QRectF(0, height() - 1, width(), 1), hasFocus() ? AT::text : AT::hairline);
}
