/*
 * Paints a square icon at a size fixed at construction. The picture, or an accent tile with one
 * letter when it fails to load, is drawn through a rounded clip, and a hairline border goes over
 * either. The widget's fixed size and the painting both come from the one stored size.
 */
#include "desktop/kit/base/brand_mark.h"

#include "desktop/theme/at.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace {
// The installed icon; empty when the program runs without its assets.
const QPixmap &appIcon()
{
    static const QPixmap icon(QStringLiteral(":/assets/app_icon.png"));
    return icon;
}
} // namespace

BrandMark::BrandMark(qreal size, QWidget *parent) : QWidget(parent), m_size(size)
{
    setObjectName(QStringLiteral("brandMark"));
    setFixedSize(sizeHint());
}

QSize BrandMark::sizeHint() const
{
    // Rounded up so a fractional mark is not cut off: 30.5 gives a 31 px widget.
    return QSize(qCeil(m_size), qCeil(m_size));
}

void BrandMark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, m_size, m_size);
    const qreal r = radiusFor(m_size);
    QPainterPath clip;
    clip.addRoundedRect(box, r, r);
    p.save();
    p.setClipPath(clip);
    const QPixmap &icon = appIcon();
    if (!icon.isNull()) {
        // Scaled to cover the square, centred.
        const QSizeF s = QSizeF(icon.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        // A 200 x 100 icon in a 50 px mark scales to 100 x 50 and starts at x = -25; the clip cuts
        // both sides.
        p.drawPixmap(QRectF(QPointF((m_size - s.width()) / 2, (m_size - s.height()) / 2), s), icon,
                     QRectF(icon.rect()));
    } else {
        // Without the asset: the accent square with the first letter of the name.
        p.fillRect(box, AT::accent);
        QFont f = AT::baseFont();
        f.setPixelSize(qMax(8, qRound(m_size * 0.5)));
        f.setWeight(QFont::DemiBold);
        p.setFont(f);
        p.setPen(AT::onAccent);
        p.drawText(box, Qt::AlignCenter, QStringLiteral("栖"));
    }
    p.restore();
    p.setPen(QPen(AT::hairline, 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset keeps the whole 1 px stroke inside the mark.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
}
