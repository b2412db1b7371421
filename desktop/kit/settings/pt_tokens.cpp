/*
 * Supplies the colours, shadows and text styles of the settings kit, with the small widgets and
 * painting its views are built on. Colours go through `pick` at the moment of the call, so a
 * stored colour or style keeps the look it was read in. `PtTextLine` takes its height from
 * `PT::lineHeightPx` and cuts its text to the current width when it paints. `PtTapArea` turns
 * pointer events into hover and press flags and reports changes through `interactionChanged`,
 * while `PtColorAnim` blends between two colours by the progress of a `Tween`.
 */
#include "desktop/kit/settings/pt_tokens.h"

#include "desktop/kit/base/tween.h"
#include "desktop/kit/text/fitted_text.h"
#include "desktop/theme/glyphs.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
// Values are 0xAARRGGBB, and `fromRgba` keeps the alpha byte.
QColor pick(QRgb light, QRgb dark)
{
    return QColor::fromRgba(AT::dark ? dark : light);
}
} // namespace

QColor PT::t1()
{
    return pick(0xFF1C1C1E, 0xFFEDE7D6);
}
QColor PT::t2()
{
    return pick(0xFF6B7280, 0xFFA39B89);
}
QColor PT::t3()
{
    return pick(0xFF9AA0A6, 0xFF6E6757);
}
QColor PT::gold()
{
    return pick(0xFFA98545, 0xFFC3A356);
}
QColor PT::danger()
{
    return pick(0xFFC0564E, 0xFFCF6F66);
}
QColor PT::ink()
{
    return pick(0xFF1C1C1E, 0xFFE7D7AE);
}
QColor PT::onInk()
{
    return pick(0xFFEFE7D6, 0xFF1A1610);
}
QColor PT::surface()
{
    return pick(0xFFFFFFFF, 0xFF17140F);
}
QColor PT::sunken()
{
    return pick(0xFFF6F4EF, 0xFF201D19);
}
QColor PT::sunkenDeep()
{
    return pick(0xFFEFECE4, 0xFF29251F);
}
QColor PT::hairline()
{
    return pick(0xFFECEAE3, 0xFF272219);
}
QColor PT::switchOff()
{
    return pick(0xFFE9E9EA, 0xFF3A3834);
}

std::optional<PtShadow> PT::cardShadow()
{
    if (AT::dark)
        return std::nullopt;
    // The leading 0x0D is an alpha of 13 out of 255, about 5 %. A `QColor` built directly from the
    // number would ignore it and be opaque.
    return PtShadow{QColor::fromRgba(0x0D3C3C43), QPointF(0, 6), 16};
}

PtShadow PT::liftShadow()
{
    return PtShadow{QColor(0, 0, 0, 56), QPointF(0, 6), 16};
}

TextStyle PT::text(qreal px, int weight, const QColor &color, qreal letterSpacing, qreal lineHeight)
{
    TextStyle s;
    s.font = AT::baseFont();
    // Pixel sizes are whole numbers, so a fractional size is rounded here: 11.5 becomes 12.
    s.font.setPixelSize(qRound(px));
    s.font.setWeight(QFont::Weight(weight));
    s.font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    s.color = color;
    s.letterSpacing = letterSpacing;
    s.lineHeight = lineHeight;
    return s;
}

qreal PT::lineHeightPx(const TextStyle &s)
{
    // A size of 12 with the factor 17/12 gives 17 px; a factor of 0 falls back to the font's own
    // height.
    if (s.lineHeight > 0)
        return s.size() * s.lineHeight;
    return QFontMetricsF(s.font).height();
}

QColor PT::withAlpha(QColor c, qreal alpha)
{
    // Multiplies the alpha rather than replacing it: a colour at 0.5 with a factor of 0.4 ends at
    // 0.2.
    c.setAlphaF(c.alphaF() * alpha);
    return c;
}

TextStyle PT::intro()
{
    // The factor is written as line pixels over font pixels. The ".0" matters: 17 / 12 in integers
    // would be 1.
    return text(12, 400, t2(), 0.25, 17.0 / 12);
}
TextStyle PT::groupLabel()
{
    return text(11, 400, t3(), 0.5, 16.0 / 11);
}
TextStyle PT::footer()
{
    return text(12, 400, t3(), 0.25, 1.6);
}
TextStyle PT::rowTitle()
{
    return text(13, 400, t1(), 0.25, 19.0 / 13);
}
TextStyle PT::rowSub()
{
    return text(11, 400, t3(), 0.25, 14.0 / 11);
}
TextStyle PT::rowValue()
{
    TextStyle s = text(12, 400, t2(), 0.25, 17.0 / 12);
    s.tabularFigures = true;
    return s;
}

// ---- glyphs (Material Icons code points; the kit's glyph table where it names them) ----

namespace ptglyph {
QString chevronRight()
{
    return Glyphs::text(Glyph::caretRight);
}
QString back()
{
    // A private-use code point, so it has to be drawn with the icon font from `font`.
    return QString(QChar(0xE5E0));
}
QString plus()
{
    return Glyphs::text(Glyph::plus);
}
QString image()
{
    return QString(QChar(0xE3F4));
}
QString check()
{
    return QString(QChar(0xE86C));
}
QString lock()
{
    return Glyphs::text(Glyph::lock);
}
QString retry()
{
    return QString(QChar(0xE5D5));
}
QFont font(qreal px)
{
    return Glyphs::font(px);
}
} // namespace ptglyph

// ---- PtTextLine ----

PtTextLine::PtTextLine(const QString &text, TextStyle style, QWidget *parent)
    : QWidget(parent), m_text(text), m_style(std::move(style))
{
    // Lets clicks on the text reach the view beneath it, such as a tappable row.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Rounded up so the line is not clipped: 19.2 px takes 20. The height is set once here, and no
    // setter changes the font later.
    setFixedHeight(int(std::ceil(PT::lineHeightPx(m_style))));
}

void PtTextLine::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // The size hint follows the text, so the layout has to ask for it again.
    updateGeometry();
    update();
}

void PtTextLine::setColor(const QColor &c)
{
    m_style.color = c;
    update();
}

void PtTextLine::setAlignment(Qt::Alignment a)
{
    m_align = a;
    update();
}

void PtTextLine::setMaxWidth(int w)
{
    m_maxWidth = w;
    if (w > 0)
        setMaximumWidth(w);
    updateGeometry();
}

QString PtTextLine::shownText() const
{
    return QFontMetricsF(m_style.font).elidedText(m_text, Qt::ElideRight, width());
}

QSize PtTextLine::sizeHint() const
{
    // Rounding up plus one spare pixel keeps the hint above the measured width, so a line given
    // its hint is not elided: 40.2 asks for 42.
    int w = int(std::ceil(QFontMetricsF(m_style.font).horizontalAdvance(m_text))) + 1;
    if (m_maxWidth > 0)
        w = std::min(w, m_maxWidth);
    return {w, int(std::ceil(PT::lineHeightPx(m_style)))};
}

QSize PtTextLine::minimumSizeHint() const
{
    // A minimum width of 0 lets a layout shrink the line and have it elided; otherwise a long text
    // could force its parent wider.
    return {0, sizeHint().height()};
}

void PtTextLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Qt 6.4 cannot ask for the "tnum" feature; figures keep the face's own widths.
    const QFont f = m_style.font;
    p.setFont(f);
    p.setPen(m_style.color);
    p.drawText(rect(), int(m_align) | Qt::TextSingleLine,
               QFontMetricsF(f).elidedText(m_text, Qt::ElideRight, width()));
}

QWidget *ptWrapText(const QString &text, const TextStyle &style, Qt::Alignment align)
{
    auto *l = new FittedText(text, style.font, style.color, nullptr, style.lineHeight, align);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

QWidget *ptGlyph(const QString &glyph, qreal px, const QColor &color)
{
    auto *l = Glyphs::label(glyph, px, color);
    l->setFixedSize(int(std::ceil(px)), int(std::ceil(px)));
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// ---- PtColorAnim ----

PtColorAnim::PtColorAnim(QWidget *owner, int ms)
    : m_owner(owner), m_ms(ms), m_from(Qt::transparent), m_target(Qt::transparent),
      m_fade(new Tween(owner, ms))
{
    // Starts with the fade finished, so `to` does not take it for one in progress.
    m_fade->jump(1);
}

QColor PtColorAnim::value() const
{
    return mix(m_from, m_target, m_fade->value());
}

void PtColorAnim::to(const QColor &target)
{
    // Read before `m_target` changes, since `value` blends towards it. A fade interrupted halfway
    // then goes on from the colour on screen.
    const QColor now = value();
    // Asking again for the stored target, while fading to it or once there, must not restart the
    // fade.
    if (target == m_target && (m_fade->value() < 1 || now == target))
        return;
    m_target = target;
    // With no duration or a hidden owner there is nothing to watch, so the colour changes at once.
    if (AT::d(m_ms) <= 0 || !m_owner->isVisible()) {
        jump(target);
        return;
    }
    // A transparent end keeps its colour so the fade does not pass through black.
    m_from = now.alpha() == 0 ? QColor(target.red(), target.green(), target.blue(), 0) : now;
    // Fading #F6F4EF out to transparent black aims at #F6F4EF with alpha 0. `target()` then
    // returns that colour, not the one passed in.
    if (target.alpha() == 0)
        m_target = QColor(now.red(), now.green(), now.blue(), 0);
    // The fade rests at 1, so it must be put back to 0 before it can run to 1 again.
    m_fade->jump(0);
    m_fade->to(1);
}

void PtColorAnim::jump(const QColor &target)
{
    // With both ends equal, `value` no longer depends on the fade's progress.
    m_from = target;
    m_target = target;
    m_fade->jump(1);
}

// ---- PtTapArea ----

PtTapArea::PtTapArea(QWidget *parent) : QWidget(parent) {}

void PtTapArea::setOnTap(std::function<void()> onTap)
{
    m_onTap = std::move(onTap);
    if (m_onTap) {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    } else {
        unsetCursor();
        // Without a handler the view must not go on being painted as hovered or pressed. Setting a
        // handler while the pointer is already inside does not set the hover; that waits for the
        // next enter event.
        m_hovered = false;
        m_pressed = false;
    }
    interactionChanged();
}

void PtTapArea::tap()
{
    if (!m_onTap)
        return;
    auto handler = m_onTap; // the handler may replace itself
    handler();
}

void PtTapArea::enterEvent(QEnterEvent *e)
{
    QWidget::enterEvent(e);
    if (!m_onTap)
        return;
    m_hovered = true;
    interactionChanged();
}

void PtTapArea::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    if (!m_hovered && !m_pressed)
        return;
    m_hovered = false;
    // Leaving also drops the press, so a later release does not count as a tap.
    m_pressed = false;
    interactionChanged();
}

void PtTapArea::mousePressEvent(QMouseEvent *e)
{
    if (!m_onTap || e->button() != Qt::LeftButton) {
        // An ignored event goes on to the parent widget, so other buttons and views without a
        // handler do not block it.
        e->ignore();
        return;
    }
    m_pressed = true;
    interactionChanged();
}

void PtTapArea::mouseReleaseEvent(QMouseEvent *e)
{
    if (!m_onTap || e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    // Kept aside because the flag is cleared and reported before the tap runs.
    const bool was = m_pressed;
    m_pressed = false;
    interactionChanged();
    // A release outside the view cancels the tap. The call stays last because the handler may tear
    // this view down, and nothing here reads members afterwards.
    if (was && rect().contains(e->position().toPoint()))
        tap();
}

void ptPaintBox(QPainter &p, const QRectF &rect, qreal radius, const QColor &fill, const QColor &border,
                qreal borderWidth, const std::optional<PtShadow> &shadow)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (shadow && shadow->color.isValid() && shadow->color.alpha() > 0) {
        // A soft shadow from a few widening, fainter layers.
        const int steps = 6;
        // Each layer has a third of the shadow's alpha (2 / 6), and the overlap darkens the
        // middle. A blur of 16 grows the layers by 8 px at first and about 1.3 px at the end.
        for (int i = steps; i >= 1; --i) {
            const qreal grow = shadow->blur * i / steps / 2;
            QColor c = shadow->color;
            c.setAlphaF(shadow->color.alphaF() * 2.0 / steps);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawRoundedRect(rect.translated(shadow->offset).adjusted(-grow, -grow, grow, grow),
                              radius + grow, radius + grow);
        }
    }
    if (fill.isValid() && fill.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(rect, radius, radius);
    }
    if (borderWidth > 0 && border.isValid() && border.alpha() > 0) {
        // A pen is centred on its path, so moving in by half its width keeps the border inside
        // `rect`. Radius 12 with a 1 px border is drawn at 11.5, and the lower bound of 0 covers
        // square boxes.
        const qreal h = borderWidth / 2;
        p.setPen(QPen(border, borderWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(rect.adjusted(h, h, -h, -h), std::max<qreal>(0, radius - h),
                          std::max<qreal>(0, radius - h));
    }
    p.restore();
}
