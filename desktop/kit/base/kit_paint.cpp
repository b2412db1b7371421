/*
 * Builds fonts, labels, columns, rules and scroll areas from plain Qt widgets, and paints rounded
 * boxes and soft shadows. The text helpers funnel into the label builder that takes a font, so
 * plain-text format and colour are set in one place. A Box keeps the look it settles on apart from
 * the one it fades from; each paint asks shownLook for the blend and hands it to paintKeptBox.
 * That falls back to paintBox when it cannot use kept slices, so the two must agree on geometry.
 */
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/box_paint.h"
#include "desktop/kit/base/kept_box.h"

#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/base/tween.h"
#include "desktop/theme/at.h"
#include "desktop/theme/motion_curves.h"

#include <QBoxLayout>
#include <QEasingCurve>
#include <QFontMetricsF>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kit {

QFont uiFont(qreal px, int weight)
{
    QFont f = AT::baseFont();
    // Qt refuses a pixel size of zero or less, so tiny sizes end at 1; 12.4 becomes 12.
    f.setPixelSize(qMax(1, qRound(px)));
    f.setWeight(QFont::Weight(weight));
    return f;
}

QFont uiFont(qreal px, int weight, qreal letterSpacing)
{
    QFont f = uiFont(px, weight);
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

QWidget *column(const QList<QWidget *> &parts, int spacing)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    for (QWidget *p : parts)
        if (p)
            l->addWidget(p);
    return w;
}

QWidget *topAligned(QWidget *content)
{
    QWidget *w = column({content}, 0);
    // The cast holds because column always installs a QVBoxLayout; the stretch after the content
    // takes the spare height.
    static_cast<QVBoxLayout *>(w->layout())->addStretch(1);
    return w;
}

QLabel *text(const QString &t, qreal px, int weight, const QColor &color, QWidget *parent)
{
    return text(t, uiFont(px, weight), color, parent);
}

QLabel *text(const QString &t, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *l = new QLabel(t, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    setColor(l, color);
    return l;
}

QLabel *monoText(const QString &t, qreal px, const QColor &color, int weight, QWidget *parent)
{
    return text(t, AT::monoStyle(color, px, weight).font, color, parent);
}

QString plainToolTip(const QString &text)
{
    if (text.isEmpty())
        return QString();
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

void addOnBaseline(QBoxLayout *row, const QList<std::pair<QLabel *, int>> &labels)
{
    qreal top = 0;
    for (const auto &[label, stretch] : labels)
        top = std::max(top, QFontMetricsF(label->font()).ascent());
    for (const auto &[label, stretch] : labels) {
        QMargins m = label->contentsMargins();
        // With ascents of 20 and 12 the tops become 0 and 8. The top margin is replaced, not added
        // to, and the other three stay.
        m.setTop(qRound(top - QFontMetricsF(label->font()).ascent()));
        label->setContentsMargins(m);
        row->addWidget(label, stretch, Qt::AlignTop);
    }
}

void setColor(QLabel *label, const QColor &color)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

void setLetterSpacing(QLabel *label, qreal spacing)
{
    QFont f = label->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    label->setFont(f);
}

void fieldTextAtEdge(QLineEdit *field, int vertical)
{
    constexpr int kOwnMargin = 2; // the line edit's own, either side of its text
    field->setTextMargins(-kOwnMargin, vertical, -kOwnMargin, vertical);
}

QColor withAlpha(QColor c, qreal alpha)
{
    // Scales the alpha the colour already has: 0.5 at half opacity gives 0.25.
    c.setAlphaF(c.alphaF() * alpha);
    return c;
}

void paintShadow(QPainter &p, const QRectF &r, qreal radius, QColor color, QPointF offset, qreal blur,
                 int steps)
{
    QColor layer = color;
    // The rects overlap, so each carries a share of the opacity and they add up towards the
    // centre: with 8 steps and blur 16 they grow by 8 down to 1 px. `steps` must be at least 1.
    layer.setAlphaF(color.alphaF() / steps);
    p.setPen(Qt::NoPen);
    p.setBrush(layer);
    for (int i = steps; i >= 1; --i) {
        const qreal grow = blur / 2 * i / steps;
        p.drawRoundedRect(r.translated(offset).adjusted(-grow, -grow, grow, grow), radius + grow,
                          radius + grow);
    }
}

QWidget *rule(const QColor &color, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setFixedHeight(1);
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    w->setPalette(pal);
    return w;
}

QScrollArea *scrollArea(const QString &objectName, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(objectName);
    scroll->setFrameShape(QFrame::NoFrame);
    scrollLook(scroll);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

Box::Box(QWidget *child, BoxLook look, QMargins margins, QWidget *parent)
    : QWidget(parent), m_child(child), m_look(look)
{
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(margins);
    l->setSpacing(0);
    if (child)
        l->addWidget(child);
}

void Box::setLook(BoxLook look)
{
    m_look = look;
    update();
}

void Box::fadeFrom(const BoxLook &from, int ms)
{
    m_from = from;
    // Drops a fade still running, so one tween at a time drives the box. Passing shownLook() as
    // `from` continues from the look on screen, since it is taken by value before this.
    delete m_fade;
    m_fade = new Tween(this, ms);
    m_fade->setEasing(motion::curve(motion::Curve::easeOutCubic));
    m_fade->to(1);
}

namespace {
// A colour of "none" fades as the other end's hue at no opacity.
QColor mixOrNone(QColor a, QColor b, qreal t)
{
    if (!a.isValid() && !b.isValid())
        return {};
    // Borrowing the other end's hue keeps a fade from passing through a foreign colour. Both being
    // invalid has already returned, so one end is valid here.
    if (!a.isValid())
        a = withAlpha(b, 0);
    if (!b.isValid())
        b = withAlpha(a, 0);
    return mix(a, b, t);
}
} // namespace

BoxLook Box::shownLook() const
{
    if (!m_fade || m_fade->value() >= 1)
        return m_look;
    const qreal t = m_fade->value();
    // Values follow BoxLook's field order. A radius going from 10 to 20 is 12.5 at t = 0.25.
    return {mixOrNone(m_from.fill, m_look.fill, t), mixOrNone(m_from.outline, m_look.outline, t),
            m_from.radius + (m_look.radius - m_from.radius) * t,
            m_from.outlineWidth + (m_look.outlineWidth - m_from.outlineWidth) * t};
}

void paintBox(QPainter &p, const QRect &rect, const BoxLook &look)
{
    p.setRenderHint(QPainter::Antialiasing);
    // A pen straddles its path, so half its width inward keeps the stroke inside `rect`: a 1 px
    // outline is drawn along 0.5 and covers the outermost pixel row.
    const qreal inset = look.outline.isValid() ? look.outlineWidth / 2 : 0;
    const QRectF r = QRectF(rect).adjusted(inset, inset, -inset, -inset);
    p.setPen(look.outline.isValid() ? QPen(look.outline, look.outlineWidth) : Qt::NoPen);
    p.setBrush(look.fill.isValid() ? QBrush(look.fill) : Qt::NoBrush);
    // Limits the radius to half the shorter side: a 40 x 20 box with a 1 px outline gets at most
    // 9.5, a pill.
    const qreal radius = std::min({look.radius, r.width() / 2, r.height() / 2});
    p.drawRoundedRect(r, radius, radius);
}

void Box::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintKeptBox(p, rect(), shownLook());
}

} // namespace kit
