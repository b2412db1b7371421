/*
 * Keeps a window-sized overlay above a window's pages and limits it, by mask and mouse
 * transparency, to the areas where its layers show something. The host watches its window through
 * an event filter, refits itself and its layers on resize, moves the toasts and then rebuilds the
 * regions. Toast boxes based on OverlayPassThrough refine this further: a press that misses their
 * hit area is sent to the widget below the overlay, and the moves and release that follow go to
 * that same widget. Whoever shows or moves an entry must call refreshHitRegion afterwards, since
 * only removals and window resizes trigger it here.
 */
#include "desktop/kit/overlay/overlay_host.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QMouseEvent>

namespace {

void applyRegion(QWidget *w, const QRegion &r)
{
    // With nothing shown, being transparent lets all through, and the last mask stays: a mask
    // cleared or changed makes Qt repaint the whole window under the overlay, and the next toast
    // at the same place then finds its mask already set.
    w->setAttribute(Qt::WA_TransparentForMouseEvents, r.isEmpty());
    if (!r.isEmpty())
        w->setMask(r);
}

class Layer : public QWidget {
public:
    Layer(OverlayHost *host) : QWidget(host), m_host(host) {}

protected:
    // By the time a removal is reported the child has left the children list, so the new region no
    // longer counts it.
    void childEvent(QChildEvent *e) override
    {
        QWidget::childEvent(e);
        if (e->removed())
            m_host->refreshHitRegion();
    }

private:
    OverlayHost *m_host;
};

} // namespace

OverlayHost::OverlayHost(QWidget *window) : QWidget(window)
{
    setObjectName(QStringLiteral("OverlayHost"));
    // Creation order is stacking order: the toast layer comes second and so lies above the
    // dialogs.
    m_dialogs = new Layer(this);
    m_toasts = new Layer(this);
    m_dialogs->setObjectName(QStringLiteral("OverlayDialogLayer"));
    m_toasts->setObjectName(QStringLiteral("OverlayToastLayer"));
    window->installEventFilter(this);
    fitWindow();
    refreshHitRegion();
    show();
    raise();
}

OverlayHost *OverlayHost::of(QWidget *context)
{
    if (!context)
        return nullptr;
    // Only direct children of the top-level window are searched. A widget without a parent is its
    // own window and normally has no host.
    return context->window()->findChild<OverlayHost *>(QString(), Qt::FindDirectChildrenOnly);
}

OverlayHost *OverlayHost::ensure(QWidget *context)
{
    if (!context)
        return nullptr;
    if (OverlayHost *h = of(context))
        return h;
    // The window owns the new host, and this parentage is also how of() finds it next time.
    return new OverlayHost(context->window());
}

void OverlayHost::fitWindow()
{
    const QRect r = parentWidget()->rect();
    setGeometry(r);
    m_dialogs->setGeometry(rect());
    m_toasts->setGeometry(rect());
    // Dialog entries always fill the layer; toasts keep their size and are only moved, in
    // eventFilter.
    for (QObject *o : m_dialogs->children())
        if (auto *w = qobject_cast<QWidget *>(o))
            w->setGeometry(rect());
}

// Tests isHidden() and not isVisible(), which would be false for every entry while the window
// itself is not shown yet. Both layers sit at the host's origin, so their regions can be joined
// for the host without mapping.
void OverlayHost::refreshHitRegion()
{
    QRegion dialogs;
    for (QObject *o : m_dialogs->children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isHidden())
            dialogs += w->geometry();
    QRegion toasts;
    for (QObject *o : m_toasts->children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isHidden())
            toasts += w->geometry();
    applyRegion(m_dialogs, dialogs);
    applyRegion(m_toasts, toasts);
    applyRegion(this, dialogs + toasts);
}

// Watches without consuming: the event goes on to the window. The raise for an added child is
// queued so that it runs after the insertion is complete.
bool OverlayHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) {
            fitWindow();
            // Toast boxes are centred on the window: let them follow before the mask.
            // Entries anchored at the right edge (moments) keep their distance to it.
            for (QObject *o : m_toasts->children())
                if (auto *w = qobject_cast<QWidget *>(o)) {
                    // In a window 1000 wide, a view 488 wide with an inset of -40 moves to x =
                    // 552; a toast 300 wide without an inset is centred at 350.
                    const QVariant inset = w->property("overlayRightInset");
                    w->move(inset.isValid() ? width() - w->width() - inset.toInt() : (width() - w->width()) / 2,
                            w->y());
                }
            refreshHitRegion();
        } else if (event->type() == QEvent::ChildAdded) {
            // Pages added later must stay under the overlay.
            QMetaObject::invokeMethod(
                this, [this] { raise(); }, Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- pass-through ----

bool OverlayPassThrough::forward(QMouseEvent *e, bool press)
{
    if (press) {
        m_target = nullptr;
        if (takesPointerAt(e->position().toPoint()))
            return false;
        QWidget *host = this;
        while (host && !qobject_cast<OverlayHost *>(host))
            host = host->parentWidget();
        if (!host)
            return false;
        QWidget *win = host->parentWidget();
        const bool wasTransparent = host->testAttribute(Qt::WA_TransparentForMouseEvents);
        // childAt skips widgets that are transparent for the mouse, so this briefly takes the
        // whole overlay out of the search. The earlier value is put back at once because
        // applyRegion relies on it.
        host->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        QWidget *under = win->childAt(win->mapFromGlobal(e->globalPosition().toPoint()));
        host->setAttribute(Qt::WA_TransparentForMouseEvents, wasTransparent);
        m_target = under ? under : win;
    }
    // Also reached when the target was destroyed between press and release, as the QPointer is
    // null then.
    if (!m_target)
        return false;
    QMouseEvent copy(e->type(), m_target->mapFromGlobal(e->globalPosition()), e->scenePosition(),
                     e->globalPosition(), e->button(), e->buttons(), e->modifiers(), e->pointingDevice());
    QCoreApplication::sendEvent(m_target, &copy);
    if (e->type() == QEvent::MouseButtonRelease && e->buttons() == Qt::NoButton)
        m_target = nullptr;
    return true;
}

void OverlayPassThrough::mousePressEvent(QMouseEvent *e)
{
    if (!forward(e, true))
        pressOnHitArea(e);
}

// Qt delivers the second press of a double click as this event in place of a press, so it has to
// choose a target too.
void OverlayPassThrough::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (!forward(e, true))
        pressOnHitArea(e);
}

void OverlayPassThrough::mouseMoveEvent(QMouseEvent *e)
{
    if (m_target)
        forward(e, false);
}

void OverlayPassThrough::mouseReleaseEvent(QMouseEvent *e)
{
    // A release belongs to whoever got the press: one passed below does not count as a click on
    // the box, even if the pointer ends over it.
    if (m_target)
        forward(e, false);
    else
        releaseOnHitArea(e);
}
