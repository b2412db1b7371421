/*
 * Reduces a name to one character and paints it inside a gold ring on a sunken block. All measures
 * of the ring and character derive from the block's nominal size through `diameterFor`. The widget
 * only stores its values and passes them to the static `paintSeal`, so a seal painted straight
 * into a list looks the same.
 */
#include "desktop/kit/pieces/monogram_seal.h"

#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/pieces/piece_layout.h"
#include "desktop/theme/at.h"
#include "desktop/kit/base/tween.h"
#include "desktop/kit/overlay/moments.h"
#include "desktop/kit/pieces/rolling_number.h"
#include "shared/core/text/text.h"

#include <QEasingCurve>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <memory>

using kit::withAlpha;
using namespace kit::pieces;

// ---- monogram seal ----

qreal MonogramSeal::diameterFor(qreal s)
{
    // Three steps: 24 gives 16.8, 40 gives 23.6, and anything above 60 stays at 44.
    if (s <= 30)
        return 0.7 * s;
    if (s > 60)
        return 44;
    return 0.59 * s;
}

QString MonogramSeal::characterOf(const QString &name)
{
    // Split by graphemes, so a letter with combining marks stays whole. An empty or blank name
    // gives the dot.
    const QStringList g = graphemes(text::trim(name));
    return g.isEmpty() ? QStringLiteral("·") : g.first();
}

MonogramSeal::MonogramSeal(const QString &name, qreal size, qreal radius, std::optional<qreal> width, QWidget *parent)
    : QWidget(parent), m_char(characterOf(name)), m_size(size), m_radius(radius)
{
    // The widget is rounded up to whole pixels, while `m_size` keeps the exact value for the seal.
    setFixedSize(qCeil(width.value_or(size)), qCeil(size));
}

qreal MonogramSeal::sealDiameter() const
{
    return diameterFor(m_size);
}

qreal MonogramSeal::charSize() const
{
    // `paintSeal` repeats this formula, and `borderWidth` its ring width; change them together. A
    // diameter of 16.8 gives 10, 23.6 gives 11.8 and 44 gives 20.
    return std::clamp(0.5 * sealDiameter(), 10.0, 20.0);
}

void MonogramSeal::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // `m_char` is already reduced; `paintSeal` reduces it again, which leaves a single character
    // or the dot as it is.
    paintSeal(p, QRectF(rect()), m_char, m_size, m_radius);
}

void MonogramSeal::paintSeal(QPainter &p, const QRectF &block, const QString &name, qreal size, qreal radius)
{
    // Saved and restored because the painter may belong to a list that goes on drawing with it.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AT::sunken);
    p.drawRoundedRect(block, radius, radius);
    const qreal d = diameterFor(size);
    const qreal border = d > 40 ? 1.5 : 1.0;
    const QRectF seal(block.center().x() - d / 2, block.center().y() - d / 2, d, d);
    const QColor gold = AT::gold();
    p.setPen(QPen(gold, border));
    p.setBrush(Qt::NoBrush);
    // Drawn half a pen width inside, so the ring's outer edge has exactly the diameter `d`.
    p.drawEllipse(seal.adjusted(border / 2, border / 2, -border / 2, -border / 2));
    QFont f;
    f.setFamilies(AT::serifFamilies());
    f.setPixelSize(qMax(1, qRound(std::clamp(0.5 * d, 10.0, 20.0))));
    p.setFont(f);
    p.setPen(AT::readable(gold));
    p.drawText(seal, Qt::AlignCenter | Qt::TextSingleLine, characterOf(name));
    p.restore();
}
