/*
 * Paints the palette's rows and key caps and runs the route that holds the palette box over a
 * layer. A route goes from construction to open(), then pop(), then finish(), which hides it and
 * defers its deletion. place() keeps the box's geometry, while animate() swaps the live box for a
 * picture in m_shot and drives m_t between 0 and 1. paintEvent() draws barrier, shadow and picture
 * from these, and once the picture is dropped the live child widget shows again.
 */
#include "desktop/shell/command_palette_parts.h"

#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/shell/command_palette.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/motion_curves.h"

#include <QApplication>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

namespace palette {

void setTextColor(QWidget *w, const QColor &c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    w->setPalette(pal);
}

// ---- row ----

RowFace::RowFace(const PaletteCmd &cmd, QWidget *box)
    : m_title(cmd.title), m_hint(cmd.hint), m_icon(cmd.icon), m_box(box)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Rows keep their height; the list scrolls instead.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void RowFace::setSelected(bool on)
{
    if (m_selected == on)
        return;
    m_selected = on;
    update();
}

QSize RowFace::sizeHint() const
{
    const int line = std::max(QFontMetrics(uiFont(13)).height(), QFontMetrics(Glyphs::font(15)).height());
    return QSize(CommandPalette::kWidth, 8 + line + 8);
}

void RowFace::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_selected) {
        // Stay inside the box's rounded corners.
        if (m_box) {
            QPainterPath clip;
            // The box's rectangle is moved into the row's own coordinates: for a row 50 px down
            // the box it starts at y = -50, so only a row at a rounded corner is cut. mapTo()
            // needs m_box to be an ancestor of the row.
            clip.addRoundedRect(QRectF(m_box->rect()).translated(-mapTo(m_box, QPoint(0, 0))), kBoxRadius,
                                kBoxRadius);
            p.setClipPath(clip);
        }
        p.fillRect(rect(), AT::whiteA05);
        p.setClipping(false);
    }
    qreal x = 16;
    const QRectF inner = QRectF(rect()).adjusted(0, 8, 0, -8);
    p.setFont(Glyphs::font(15));
    p.setPen(AT::zinc500);
    p.drawText(QRectF(x, inner.top(), 15, inner.height()), Qt::AlignCenter, m_icon);
    x += 15 + 10;
    // The title gets what is left between glyph and hint. In a 500 px row it starts at 41 and may
    // run to 484; a 40 px hint moves that edge to 432, which leaves 391 px.
    qreal right = width() - 16;
    if (!m_hint.isEmpty()) {
        const TextStyle mono = AT::monoStyle(AT::textFaint, 11);
        const qreal w = QFontMetricsF(mono.font).horizontalAdvance(m_hint);
        p.setFont(mono.font);
        p.setPen(mono.color);
        p.drawText(QRectF(right - w - 1, inner.top(), w + 1, inner.height()),
                   Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, m_hint);
        right -= w + 12;
    }
    const QFont tf = uiFont(13);
    p.setFont(tf);
    p.setPen(AT::text);
    const int room = std::max(0, int(right - x));
    const QString shown = QFontMetrics(tf).elidedText(m_title, Qt::ElideRight, room);
    p.drawText(QRectF(x, inner.top(), room, inner.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

// ---- key cap ----

QSize KeyCap::sizeHint() const
{
    const QFontMetrics fm(AT::monoStyle(AT::textFaint, 10).font);
    return QSize(6 + fm.horizontalAdvance(m_text) + 6, 2 + fm.height() + 2);
}

void KeyCap::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AT::whiteA10, 1));
    p.setBrush(Qt::NoBrush);
    // Half a pixel inwards puts the 1 px outline on pixel centres, so it stays sharp and is not
    // cut at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    const TextStyle mono = AT::monoStyle(AT::textFaint, 10);
    p.setFont(mono.font);
    p.setPen(mono.color);
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

// ---- route ----

Route::Route(QWidget *layer, CommandPalette *box)
    : QWidget(layer), m_box(box), m_returnFocus(QApplication::focusWidget())
{
    setAccessibleName(QStringLiteral("命令面板"));
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(layer->rect());
    // The route becomes the box's parent and so destroys it along with itself. m_returnFocus is
    // already taken by now, so the route has to be built while the widget that should get the keys
    // back still has them.
    box->setParent(this);
    m_anim = new QVariantAnimation(this);
    m_anim->setEasingCurve(motion::curve(motion::Curve::easeOutCubic));
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_t = v.toDouble();
        update();
    });
    connect(box, &CommandPalette::closeRequested, this, [this] { pop(); });
    connect(box, &CommandPalette::contentChanged, this, [this] { place(); });
    place();
}

void Route::open()
{
    show();
    raise();
    if (auto *host = OverlayHost::of(this))
        host->refreshHitRegion();
    if (m_box)
        m_box->field()->setFocus(Qt::PopupFocusReason);
    animate(true);
}

void Route::pop()
{
    if (m_closing)
        return;
    m_closing = true;
    animate(false);
}

void Route::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal t = std::clamp(m_t, 0.0, 1.0);
    p.fillRect(rect(), QColor::fromRgbF(0, 0, 0, kBarrierOpacity * t));
    if (!m_box)
        return;
    // Everything below is drawn about the box's centre. With t at 0.5 in an 800 px high route, the
    // box sits 8 px above its place, at 0.985 of its size and half opacity.
    const QRectF g = m_box->geometry();
    p.setOpacity(t);
    // Slides down from 2 % of the route's height above its place and grows to full size.
    p.translate(g.center() + QPointF(0, -height() * 0.02 * (1 - t)));
    const qreal scale = 0.97 + 0.03 * t;
    p.scale(scale, scale);
    const QRectF local(-g.width() / 2, -g.height() / 2, g.width(), g.height());
    if (AT::dark)
        kit::paintShadow(p, local, kBoxRadius, QColor(0, 0, 0, 0x99), QPointF(0, 28), 64, 10);
    else
        kit::paintShadow(p, local, kBoxRadius, QColor::fromRgbF(0, 0, 0, 0.12), QPointF(0, 24), 48, 10);
    // The picture is stretched to the box's current geometry, so it still fits when place()
    // resizes the box during the motion.
    if (!m_shot.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(local, m_shot, m_shot.rect());
    }
}

void Route::mousePressEvent(QMouseEvent *e)
{
    // Presses on the box arrive here when the box leaves them unhandled, or while it is hidden
    // behind its picture; neither may close the palette.
    if (m_box && m_box->geometry().contains(e->position().toPoint()))
        return;
    pop();
}

void Route::keyPressEvent(QKeyEvent *e)
{
    // While the box moves as a picture the keys still belong to its field.
    if (m_box && !m_shot.isNull() && !m_closing) {
        QCoreApplication::sendEvent(m_box->field(), e);
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        pop();
        return;
    }
    QWidget::keyPressEvent(e);
}

void Route::finish()
{
    // The keys go back where they were (the workbench page's shortcuts listen there).
    if (m_returnFocus && m_returnFocus->isVisible())
        m_returnFocus->setFocus(Qt::PopupFocusReason);
    hide();
    // Deletion waits for the event loop, since this can run inside a signal of m_anim or of the
    // box, both of which the route owns.
    deleteLater();
}

void Route::place()
{
    if (!m_box)
        return;
    const int w = std::min(CommandPalette::kWidth, std::max(0, width() - 32));
    const int h = std::min(m_box->boxHeight(), std::max(0, height() - 32));
    const int y = qRound((height() - h) * (1 + kVerticalAlignment) / 2);
    const QRect was = m_box->geometry();
    m_box->setGeometry((width() - w) / 2, y, w, h);
    // The barrier and the box's shadow change only where the box moved: a keystroke that changes
    // the list paints the box, not the window under the whole barrier.
    if (!m_shot.isNull())
        update();
    else if (m_box->geometry() != was)
        update(QRegion(was.adjusted(-112, -112, 112, 112)) + QRegion(m_box->geometry().adjusted(-112, -112, 112, 112)));
}

void Route::animate(bool opening)
{
    const int ms = AT::d(kOpenMs);
    m_anim->stop();
    // Without motion or without a box the end state is set at once. The route outlives finish()
    // until the event loop runs, so update() is still valid.
    if (ms == 0 || !m_box) {
        m_t = opening ? 1 : 0;
        m_shot = QPixmap();
        if (!opening)
            finish();
        update();
        return;
    }
    m_shot = m_box->grab();
    m_box->hide();
    if (opening)
        setFocus(Qt::PopupFocusReason);
    m_anim->setDuration(ms);
    // Starting from the current m_t lets a close that interrupts the opening go on from where it
    // was, for example from 0.6 down to 0, without a jump.
    m_anim->setStartValue(m_t);
    m_anim->setEndValue(opening ? 1.0 : 0.0);
    // m_anim is reused, so the opening's handler has to go before the closing's is added;
    // otherwise both would run and the box would be shown again as the close ends.
    disconnect(m_anim, &QAbstractAnimation::finished, this, nullptr);
    connect(m_anim, &QAbstractAnimation::finished, this, [this, opening] {
        m_shot = QPixmap();
        if (!opening) {
            finish();
            return;
        }
        if (m_box) {
            m_box->show();
            m_box->field()->setFocus(Qt::PopupFocusReason);
        }
        update();
    });
    m_anim->start();
}

} // namespace palette
