/*
 * Lays a dimming layer over its parent and shows one drawer widget at its right edge, sliding it
 * in on first opening. open() takes the drawer in, sizes it and either starts the animation or
 * goes straight to settle(), the common resting state. While the animation runs, `m_t` goes from 0
 * to 1 and paintEvent draws a picture of the hidden drawer; settle() drops the picture and shows
 * the real widget. An event filter on the parent keeps both in step with its size.
 */
#include "desktop/features/growth_video/desk/gv_drawer_host.h"

#include "desktop/theme/at.h"
#include "desktop/theme/motion_curves.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

QString gvDrawerTabLabel(GvDrawerTab tab)
{
    return tab == GvDrawerTab::hook ? QStringLiteral("开头与封面") : QStringLiteral("字幕与风格");
}

// `parent` must not be null: it is watched and measured here.
GvDrawerHost::GvDrawerHost(QWidget *parent) : QWidget(parent), m_watched(parent), m_enter(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("gvDrawerHost"));
    m_enter->setStartValue(0.0);
    m_enter->setEndValue(1.0);
    m_enter->setEasingCurve(motion::curve(motion::Curve::easeOutCubic));
    connect(m_enter, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_t = v.toDouble();
        update();
    });
    connect(m_enter, &QVariantAnimation::finished, this, [this] { settle(); });
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    hide();
}

int GvDrawerHost::drawerWidth(int available)
{
    // A width of 500 gives 476 and 1000 gives 600; at 300 the lower bound holds it at 320.
    return std::clamp(available - 24, 320, 600);
}

QColor GvDrawerHost::scrimColor() const
{
    return QColor(0, 0, 0, AT::isDark() ? qRound(0.45 * 255) : qRound(0.28 * 255));
}

QRect GvDrawerHost::drawerRect() const
{
    const int w = drawerWidth(width());
    return QRect(width() - w, 0, w, height());
}

void GvDrawerHost::place()
{
    if (m_drawer)
        m_drawer->setGeometry(drawerRect());
}

void GvDrawerHost::open(QWidget *drawer)
{
    const bool entering = !m_drawer;
    if (m_drawer) {
        // stop() does not emit finished, so settle() is not run for the outgoing drawer. A drawer
        // swapped in mid-entrance ends the slide and rests at once.
        m_enter->stop();
        m_drawer->hide();
        m_drawer->setParent(nullptr);
        // Deferred deletion lets open() be called from a handler of the old drawer itself.
        m_drawer->deleteLater();
        m_grab = QPixmap();
    }
    m_drawer = drawer;
    drawer->setParent(this);
    setGeometry(parentWidget()->rect());
    place();
    show();
    raise();
    const int ms = AT::d(kEnterMs);
    if (!entering || ms == 0) {
        settle();
        return;
    }
    // The grab needs the final geometry, hence after place(), and comes before the drawer is
    // hidden for the slide.
    m_grab = drawer->grab();
    drawer->hide();
    m_t = 0;
    m_enter->setDuration(ms);
    m_enter->start();
    update();
}

void GvDrawerHost::settle()
{
    m_t = 1;
    m_grab = QPixmap();
    if (m_drawer)
        m_drawer->show();
    update();
}

void GvDrawerHost::close()
{
    m_enter->stop();
    m_t = 1;
    m_grab = QPixmap();
    if (m_drawer) {
        m_drawer->hide();
        m_drawer->setParent(nullptr);
        m_drawer->deleteLater();
        m_drawer = nullptr;
    }
    hide();
}

bool GvDrawerHost::eventFilter(QObject *watched, QEvent *event)
{
    // The parent may be half destroyed here: compare with the kept pointer only.
    if (watched == m_watched && event->type() == QEvent::Resize && parentWidget()) {
        setGeometry(parentWidget()->rect());
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void GvDrawerHost::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), scrimColor());
    if (m_t < 1 && !m_grab.isNull()) {
        p.setOpacity(m_t);
        const QRect r = drawerRect();
        // At `m_t` 0.25 the picture is a quarter opaque and 12 px right of its resting place.
        p.drawPixmap(QPointF(r.left() + kSlidePx * (1 - m_t), r.top()), m_grab);
    }
}

void GvDrawerHost::mousePressEvent(QMouseEvent *event)
{
    // A click counts only when both press and release fall outside the drawer; accepting the
    // events keeps them from the desk beneath.
    m_pressed = event->button() == Qt::LeftButton && !drawerRect().contains(event->position().toPoint());
    event->accept();
}

void GvDrawerHost::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && !drawerRect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click && onScrimClicked) {
        const std::function<void()> tap = onScrimClicked; // closing may delete what holds it
        tap();
    }
}
