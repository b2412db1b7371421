/*
 * Covers the whole window with a second view on the controller's player, so playback carries on at
 * the same position and nothing has to be copied back on closing. The player's signals refresh the
 * status line, and an event filter on the window keeps the cover at its size. Space and a click on
 * the picture toggle playback through the controller; Escape, F and the close button all end in
 * dismiss, which runs once and deletes the widget.
 */
#include "desktop/features/growth_video/editor/canvas/ge_fullscreen.h"

#include "desktop/features/growth_video/editor/canvas/ge_canvas.h"
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/growth_video/editor/ge_text.h"
#include "desktop/features/growth_video/player/gv_player_view.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/gv4/player/gv_player.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace {
}

// Needs a window, a player and media, which open checks beforehand. Without a `returnFocus`
// widget, the one focused at this moment gets the focus back.
GeFullscreenPreview::GeFullscreenPreview(DeskGrowthEditorController *controller, QWidget *window,
                                         QWidget *returnFocus)
    : QWidget(window), m_c(controller), m_player(controller->player()), m_window(window),
      m_returnFocus(returnFocus ? returnFocus : QApplication::focusWidget())
{
    setObjectName(QStringLiteral("geFullscreen"));
    setFocusPolicy(Qt::StrongFocus);
    m_view = new GvPlayerView(m_player, controller->media(), this);
    m_view->setBackground(QColor::fromRgba(0xFF111111));
    GeIconBtnOptions o;
    o.onTap = [this] { dismiss(); };
    o.tooltip = QStringLiteral("关闭(Esc)");
    o.box = 36;
    o.icon = 22;
    o.color = Qt::white;
    m_close = new GeIconBtn(Glyphs::codePoint(Glyph::close), o, this);
    m_close->setObjectName(QStringLiteral("geFullscreenClose"));
    QColor dim = Qt::white;
    dim.setAlphaF(0.7);
    m_status = kit::monoText(statusText(), 12, dim, 400, this);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setObjectName(QStringLiteral("geFullscreenStatus"));
    const auto sync = [this] { m_status->setText(statusText()); };
    connect(m_player, &GvPlayer::msChanged, this, sync);
    connect(m_player, &GvPlayer::playingChanged, this, sync);
    // A child widget does not follow its parent's size, so the window's resize events are watched.
    window->installEventFilter(this);
    // The view, button and label must exist by now, since a resize runs layoutParts, which uses
    // all three.
    setGeometry(window->rect());
    layoutParts();
    raise();
    show();
    setFocus(Qt::OtherFocusReason);
}

GeFullscreenPreview *GeFullscreenPreview::open(QWidget *context, DeskGrowthEditorController *controller)
{
    // Callers have to expect null here. Otherwise the window owns the result, and it deletes
    // itself when dismissed.
    if (!context || !controller->player() || !controller->media())
        return nullptr;
    // The focus goes back to the view that opened it: what had the focus a moment before may be a
    // part that the cleared selection rebuilds.
    return new GeFullscreenPreview(controller, context->window(), context);
}

QString GeFullscreenPreview::statusText() const
{
    if (!m_player)
        return {};
    // The hint names what the space key would do next: pause while playing, play while paused.
    return GeText::clock(m_player->ms()) + QStringLiteral(" / ") + GeText::clock(m_c->timeline().total)
           + QStringLiteral(" · 空格 ") + (m_player->playing() ? QStringLiteral("暂停") : QStringLiteral("播放"));
}

void GeFullscreenPreview::dismiss()
{
    // A second call, such as Escape right after the close button, returns here, so `closed` is
    // emitted once.
    if (std::exchange(m_closed, true))
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    // Hiding comes before the focus is handed back, because hiding a focused widget makes Qt move
    // the focus on by itself.
    hide();
    if (m_returnFocus)
        m_returnFocus->setFocus(Qt::OtherFocusReason);
    Q_EMIT closed();
    // Deferred, since the call may come from the close button's own tap handler.
    deleteLater();
}

bool GeFullscreenPreview::takes(const QKeyEvent *e)
{
    if (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier | Qt::ShiftModifier))
        return false;
    return e->key() == Qt::Key_Escape || e->key() == Qt::Key_F || e->key() == Qt::Key_Space;
}

bool GeFullscreenPreview::event(QEvent *e)
{
    // Accepting the override makes Qt deliver the key as an ordinary press to keyPressEvent
    // instead of firing a shortcut bound to the same key.
    if (e->type() == QEvent::ShortcutOverride && takes(static_cast<QKeyEvent *>(e))) {
        e->accept();
        return true;
    }
    return QWidget::event(e);
}

bool GeFullscreenPreview::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_window && e->type() == QEvent::Resize && m_window)
        setGeometry(m_window->rect());
    // The filter only observes; the window still handles its own events.
    return false;
}

void GeFullscreenPreview::keyPressEvent(QKeyEvent *e)
{
    // Other keys, and these keys with a modifier held, take the default path.
    if (!takes(e))
        return QWidget::keyPressEvent(e);
    e->accept();
    if (e->key() == Qt::Key_Space)
        m_c->togglePlay();
    else
        dismiss();
}

void GeFullscreenPreview::mousePressEvent(QMouseEvent *e)
{
    // Accepting keeps the press from reaching the widgets underneath. Any button takes the focus,
    // but only a left press inside the picture toggles playback.
    e->accept();
    setFocus(Qt::MouseFocusReason);
    if (e->button() == Qt::LeftButton && m_picture.contains(e->position()))
        m_c->togglePlay();
}

void GeFullscreenPreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}

void GeFullscreenPreview::resizeEvent(QResizeEvent *)
{
    layoutParts();
}

void GeFullscreenPreview::layoutParts()
{
    const double H = geFilmHeight(m_c->timeline().h);
    // The picture keeps at least 24 px free at each side and 36 px above and below. A 1920 × 1080
    // window with a film height of 1920 gives min(1872, 1008 · 1080 / 1920) = 567 wide and 1008
    // high, placed at (676.5, 36). The lower bound of 0 covers windows smaller than the margins.
    const double w = std::max(0.0, std::min(width() - 48.0, (height() - 72.0) * 1080 / H));
    const double h = w * H / 1080;
    m_picture = QRectF((width() - w) / 2, (height() - h) / 2, w, h);
    m_view->setGeometry(m_picture.toAlignedRect());
    m_close->move(width() - 12 - m_close->width(), 12);
    const int lineH = m_status->sizeHint().height();
    m_status->setGeometry(0, height() - 14 - lineH, width(), lineH);
}
