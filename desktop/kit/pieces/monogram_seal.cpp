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
    if (s <= 30)
        return 0.7 * s;
    if (s > 60)
        return 44;
    return 0.59 * s;
}

QString MonogramSeal::characterOf(const QString &name)
{
    const QStringList g = graphemes(text::trim(name));
    return g.isEmpty() ? QStringLiteral("·") : g.first();
}

MonogramSeal::MonogramSeal(const QString &name, qreal size, qreal radius, std::optional<qreal> width, QWidget *parent)
    : QWidget(parent), m_char(characterOf(name)), m_size(size), m_radius(radius)
{
    setFixedSize(qCeil(width.value_or(size)), qCeil(size));
}

qreal MonogramSeal::sealDiameter() const
{
    return diameterFor(m_size);
}

qreal MonogramSeal::charSize() const
{
    return std::clamp(0.5 * sealDiameter(), 10.0, 20.0);
}

void MonogramSeal::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AT::sunken);
    p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    const qreal d = sealDiameter();
    const QRectF seal(width() / 2.0 - d / 2, height() / 2.0 - d / 2, d, d);
    const QColor gold = AT::gold();
    p.setPen(QPen(gold, borderWidth()));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(seal.adjusted(borderWidth() / 2, borderWidth() / 2, -borderWidth() / 2, -borderWidth() / 2));
    QFont f;
    f.setFamilies(AT::serifFamilies());
    f.setPixelSize(qMax(1, qRound(charSize())));
    p.setFont(f);
    p.setPen(AT::readable(gold));
    p.drawText(seal, Qt::AlignCenter | Qt::TextSingleLine, m_char);
}
