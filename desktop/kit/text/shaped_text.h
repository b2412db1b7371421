#pragma once
// A plain text shaped once for painting again and again in one font (the painted grids and
// timelines keep one per label and draw it with `QPainter::drawStaticText`).

#include <QFont>
#include <QStaticText>
#include <QString>
#include <QTransform>

namespace kit {

inline QStaticText shapedText(const QString &text, const QFont &font)
{
    QStaticText t(text);
    t.setTextFormat(Qt::PlainText);
    t.setPerformanceHint(QStaticText::AggressiveCaching);
    t.prepare(QTransform(), font);
    return t;
}

} // namespace kit
