/*
 * Draws a text whose changed digits turn like drums from the previous text to the new one. setText
 * records both texts and starts the animation; each tick asks for layout and paint, and painting
 * asks cells() for the state at the eased time. cellsAt pairs the texts from their ends and gives
 * each place a settled character or a drum position, which drumAt splits into the two digits to
 * draw. When the animation is not running, the target text stands settled.
 */
#include "desktop/kit/pieces/rolling_number.h"
#include "desktop/theme/motion_curves.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QVariantAnimation>

#include <cmath>

QStringList graphemes(const QString &text)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // A base letter with a combining accent comes out as one entry; an empty text gives an empty
    // list.
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start)
            out.append(text.mid(start, end - start));
        start = end;
    }
    return out;
}

namespace {
bool isDigit(const QString &c)
{
    return c.size() == 1 && c[0] >= u'0' && c[0] <= u'9';
}
} // namespace

RollingNumber::RollingNumber(const QString &text, TextStyle style, QWidget *parent)
    : QWidget(parent), m_from(text), m_to(text), m_style(std::move(style)), m_c(new QVariantAnimation(this))
{
    m_c->setStartValue(0.0);
    m_c->setEndValue(1.0);
    m_c->setDuration(AT::dSlow());
    connect(m_c, &QVariantAnimation::valueChanged, this, [this] {
        updateGeometry();
        update();
    });
    connect(m_c, &QAbstractAnimation::finished, this, [this] {
        updateGeometry();
        update();
    });
}

bool RollingNumber::rolling() const
{
    return m_c->state() == QAbstractAnimation::Running;
}

void RollingNumber::setText(const QString &text)
{
    if (text == m_to)
        return;
    // A change during a roll starts from the previous target.
    m_from = m_to;
    m_to = text;
    // Starting a running animation has no effect, so it is stopped first to begin again at zero.
    // With a duration of 0 it stays stopped and the new text shows at once.
    m_c->stop();
    m_c->setDuration(AT::d(360));
    if (m_c->duration() > 0)
        m_c->start();
    updateGeometry();
    update();
}

int RollingNumber::steps(int a, int b)
{
    // A turn of more than five goes the other way round: 8 to 1 is -7, which becomes 3, and 2 to 9
    // is 7, which becomes -3.
    int d = b - a;
    if (d > 5)
        d -= 10;
    else if (d < -5)
        d += 10;
    return d;
}

RollingNumber::DrumFace RollingNumber::drumAt(qreal p)
{
    const qreal b = std::floor(p);
    const qreal r = p - b;
    // C++ remainders keep the sign, so 10 is added before the second one: p = -0.25 gives lower 9,
    // upper 0 and fraction 0.75.
    const int lower = ((int(b) % 10) + 10) % 10;
    const int upper = ((int(b) + 1) % 10 + 10) % 10;
    return {lower, upper, r};
}

QList<RollCell> RollingNumber::cellsAt(const QString &from, const QString &to, qreal t)
{
    // Padding in front lines up the last characters: 99 to 100 shows the 1 at once while both
    // nines roll from 9 to 10, drawn as 0.
    QStringList f = graphemes(from), g = graphemes(to);
    const qsizetype n = std::max(f.size(), g.size());
    while (f.size() < n)
        f.prepend(QString());
    while (g.size() < n)
        g.prepend(QString());
    QList<RollCell> out;
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        if (!isDigit(f[i]) || !isDigit(g[i]) || f[i] == g[i] || t >= 1) {
            out.append({g[i], false, 0});
            continue;
        }
        const int a = f[i][0].unicode() - u'0';
        const int b = g[i][0].unicode() - u'0';
        out.append({g[i], true, a + steps(a, b) * t});
    }
    return out;
}

QList<RollCell> RollingNumber::cells() const
{
    const qreal v = rolling() ? m_c->currentValue().toDouble() : 1.0;
    return cellsAt(m_from, m_to, motion::ease(motion::Curve::easeOutCubic, v));
}

qreal RollingNumber::lineHeight() const
{
    const qreal size = m_style.size() > 0 ? m_style.size() : 13;
    return size * (m_style.lineHeight > 0 ? m_style.lineHeight : 1.15);
}

QSize RollingNumber::sizeHint() const
{
    const QFontMetricsF fm(m_style.font);
    qreal w = 0;
    // ch holds the target character, so the width takes its final size at once and stays there
    // during the roll.
    for (const RollCell &c : cells())
        w += fm.horizontalAdvance(c.ch);
    return QSize(qCeil(w), qCeil(lineHeight()));
}

void RollingNumber::setShrinkToFit(bool on)
{
    m_fit = on;
    updateGeometry();
    update();
}

QSize RollingNumber::minimumSizeHint() const
{
    const QSize s = sizeHint();
    return m_fit ? QSize(0, s.height()) : s;
}

void RollingNumber::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(m_style.font);
    p.setPen(m_style.color.isValid() ? m_style.color : AT::text);
    const QFontMetricsF fm(m_style.font);
    const qreal h = lineHeight();
    const qreal top = (height() - h) / 2;
    const QList<RollCell> all = cells();
    if (m_fit) {
        qreal natural = 0;
        for (const RollCell &c : all)
            natural += fm.horizontalAdvance(c.ch);
        if (natural > width() && natural > 0) {
            const qreal k = width() / natural;
            // Scales about the left edge and the vertical centre: a 120 px text in 90 px is drawn
            // at 0.75.
            p.translate(0, height() / 2.0);
            p.scale(k, k);
            p.translate(0, -height() / 2.0);
        }
    }
    qreal x = 0;
    for (const RollCell &c : all) {
        const qreal w = fm.horizontalAdvance(c.ch);
        const QRectF cell(x, top, w, h);
        if (!c.drum) {
            if (!c.ch.isEmpty())
                p.drawText(cell, Qt::AlignCenter, c.ch);
        } else {
            const DrumFace face = drumAt(c.position);
            p.save();
            // The clip hides what leaves the cell: at position 8.25 the 8 is a quarter of a line
            // up and the 9 enters from three quarters below.
            p.setClipRect(cell);
            p.drawText(cell.translated(0, -face.fraction * h), Qt::AlignCenter, QString::number(face.lower));
            p.drawText(cell.translated(0, (1 - face.fraction) * h), Qt::AlignCenter, QString::number(face.upper));
            p.restore();
        }
        x += w;
    }
}
