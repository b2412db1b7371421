/*
 * Turns a backdrop's colour codes into gradient stops and paints them, unless a thumbnail covers
 * the swatch. The colours are worked out once, in the constructor, and paintEvent only reads them.
 */
#include "desktop/features/retouch/retouch_backdrops.h"

#include "desktop/kit/base/net_img.h"
#include "desktop/theme/at.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/integer_text.h"

#include <QLinearGradient>
#include <QPainter>

QList<QColor> rtSwatchColors(const RetouchBackdrop &backdrop)
{
    QList<QColor> out;
    for (const QString &raw : backdrop.swatch) {
        QString s = text::trim(raw);
        const qsizetype hash = s.indexOf(u'#');
        // Only the first # is removed. "#FFE4C4" leaves six digits and is read; "#FFF" leaves
        // three and is skipped.
        if (hash >= 0)
            s.remove(hash, 1);
        if (s.size() != 6)
            continue;
        const auto v = integer_text::hex(s);
        if (!v)
            continue;
        // The code carries no alpha, so the top byte is set to make the colour opaque.
        out.append(QColor::fromRgb(QRgb(0xFF000000u | quint32(*v))));
    }
    // From here on the list has at least two entries, enough for a gradient.
    if (out.isEmpty())
        return {AT::sunken, AT::whiteA10};
    if (out.size() == 1)
        out.append(out.first());
    return out;
}

RtBackdropSwatch::RtBackdropSwatch(const RetouchBackdrop &backdrop, qreal width, qreal height, QWidget *parent)
    : QWidget(parent), m_colors(rtSwatchColors(backdrop))
{
    setFixedSize(qRound(width), qRound(height));
    if (backdrop.thumbUrl && backdrop.thumbUrl->startsWith(QLatin1String("http"))) {
        // Stops paintEvent from drawing the gradient, also while the image is still loading.
        m_thumb = true;
        auto *img = new NetImg({.url = *backdrop.thumbUrl, .width = width, .height = height, .radius = 7}, this);
        img->setGeometry(rect());
        img->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Clicks pass through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RtBackdropSwatch::paintEvent(QPaintEvent *)
{
    if (m_thumb)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(QPointF(width() / 2.0, 0), QPointF(width() / 2.0, height()));
    // Stops are spread evenly: three colours sit at 0, 0.5 and 1. The size test avoids dividing by
    // zero.
    for (int i = 0; i < m_colors.size(); ++i)
        g.setColorAt(m_colors.size() == 1 ? 0 : qreal(i) / (m_colors.size() - 1), m_colors[i]);
    p.setBrush(g);
    p.setPen(QPen(QColor(255, 255, 255, 20), 1));
    // The half-pixel inset keeps the 1 px outline inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
}
