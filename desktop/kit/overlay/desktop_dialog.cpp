#include "desktop/kit/overlay/desktop_dialog.h"

#include "desktop/kit/text/fitted_text.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/motion_curves.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QEasingCurve>
#include <QFuture>
#include <QPromise>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <utility>

namespace {

// A rounded, filled box around one label: the kit's text buttons.
class ButtonBox : public QWidget {
public:
    ButtonBox(QWidget *content, int h, int v, QColor fill, QColor outline = QColor())
        : m_fill(fill), m_outline(outline)
    {
        auto *l = new QHBoxLayout(this);
        l->setContentsMargins(h, v, h, v);
        l->addWidget(content);
    }
    QColor m_fill, m_outline;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(m_outline.isValid() ? QPen(m_outline, 1) : Qt::NoPen);
        p.setBrush(m_fill.isValid() ? m_fill : Qt::transparent);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

// The panel fill with its radius, painted rather than styled.
class PanelFrame : public QWidget {
public:
    explicit PanelFrame(bool outline) : m_outline(outline) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(m_outline ? QPen(AT::hairline, 1) : Qt::NoPen);
        p.setBrush(AT::panel);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
    bool m_outline;
};

QWidget *divider()
{
    return kit::rule(AT::whiteA08);
}

} // namespace

// ---- route ----

DialogRoute::DialogRoute(QWidget *layer, DialogOptions options) : QWidget(layer), m_o(options)
{
    setAccessibleName(QStringLiteral("关闭"));
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(layer->rect());
    m_anim = new QVariantAnimation(this);
    m_anim->setStartValue(0.0);
    m_anim->setEndValue(1.0);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_t = v.toDouble();
        update();
    });
}

DialogRoute::~DialogRoute()
{
    qDeleteAll(m_heldKeys);
}

DialogRoute *DialogRoute::of(QWidget *inside)
{
    for (QWidget *w = inside; w; w = w->parentWidget())
        if (auto *r = qobject_cast<DialogRoute *>(w))
            return r;
    return nullptr;
}

void DialogRoute::setView(QWidget *view)
{
    m_view = view;
    view->setParent(this);
    view->installEventFilter(this);
    fit();
}

bool DialogRoute::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::LayoutRequest)
        fit();
    return QWidget::eventFilter(watched, event);
}

void DialogRoute::fit()
{
    if (!m_view)
        return;
    if (m_o.fillWindow) {
        m_view->setGeometry(rect());
        return;
    }
    const int room = std::max(0, width() - 48);
    int w = m_view->maximumWidth() < QWIDGETSIZE_MAX ? m_view->maximumWidth() : m_view->sizeHint().width();
    w = std::min(w, room);
    // A view that only wraps a shell asks what its shell asks: Qt's layouts ask a
    // child's layout for its height, not the shell, which knows its whole body.
    QWidget *asks = m_view;
    if (QLayout *l = m_view->layout(); l && l->count() == 1 && l->contentsMargins().isNull())
        if (auto *shell = qobject_cast<DialogShell *>(l->itemAt(0)->widget()))
            asks = shell;
    int h = asks->hasHeightForWidth() ? asks->heightForWidth(w) : asks->sizeHint().height();
    if (const QVariant own = m_view->property(kDialogHeightCap); own.isValid())
        h = std::min({h, int(height() * own.toReal()), std::max(0, height() - 48)});
    else
        h = std::min(h, int(height() * 0.86));
    // A view of a fixed size keeps it (Qt holds a widget to its least and most size whatever
    // geometry it is given): it is centred at the size it will have, not at the one asked above.
    const QSize held = QSize(w, h).expandedTo(m_view->minimumSize()).boundedTo(m_view->maximumSize());
    QRect placed(QPoint((width() - held.width()) / 2, (height() - held.height()) / 2), held);
    // An error line that comes or goes changes the height a little: the foot stays, so "保存"
    // does not move away from under the pointer that just pressed it.
    constexpr int kFootKeepsFor = 120;
    if (m_holdFoot && m_placed.height() != held.height()) {
        m_holdFoot = false;
        if (m_view->isVisible() && m_placedIn == size() && m_placed.width() == held.width()
            && std::abs(m_placed.height() - held.height()) <= kFootKeepsFor) {
            const int top = m_placed.bottom() + 1 - held.height();
            if (top >= 0 && top + held.height() <= height())
                placed.moveTop(top);
        }
    } else if (m_placedIn == size() && m_placed.size() == held && m_view->isVisible()) {
        placed = m_placed; // nothing changed: it stays where it stands
    }
    m_placed = placed;
    m_placedIn = size();
    m_view->setGeometry(placed);
}

void DialogRoute::resizeEvent(QResizeEvent *)
{
    fit();
}

void DialogRoute::open()
{
    show();
    raise();
    if (auto *host = OverlayHost::of(this))
        host->refreshHitRegion();
    setFocus();
    if (m_view) {
        if (QWidget *f = m_view->focusProxy() ? m_view->focusProxy() : m_view.data();
            f->focusPolicy() != Qt::NoFocus)
            f->setFocus();
    }
    animate(true);
}

void DialogRoute::animate(bool opening)
{
    const int ms = AT::dBase();
    if (ms == 0 || !m_view) {
        m_t = opening ? 1 : 0;
        QMetaObject::invokeMethod(
            this,
            [this, opening] {
                if (!opening)
                    finish();
                else if (!m_closing)
                    Q_EMIT opened();
            },
            Qt::QueuedConnection);
        return;
    }
    // The view moves as a grabbed picture; the live view returns once it rests. Hiding it sends
    // its focus on along the window's chain (to the stage behind, where Escape never reaches the
    // dialog): the route holds the focus meanwhile and hands it back to where it was, with the keys
    // typed in the meantime (an Enter, a name), so none is lost to the entrance.
    m_entering = opening;
    QPointer<QWidget> focused;
    if (QWidget *f = window()->focusWidget(); opening && f && (f == m_view || m_view->isAncestorOf(f)))
        focused = f;
    m_shot = m_view->grab();
    m_view->hide();
    if (focused)
        setFocus();
    m_anim->stop();
    m_anim->setDuration(ms);
    m_anim->setEasingCurve(opening ? motion::curve(motion::Curve::easeOutCubic) : motion::curve(motion::Curve::easeInCubic));
    m_anim->setStartValue(opening ? 0.0 : 1.0);
    m_anim->setEndValue(opening ? 1.0 : 0.0);
    disconnect(m_anim, &QAbstractAnimation::finished, this, nullptr);
    connect(m_anim, &QAbstractAnimation::finished, this, [this, opening, focused] {
        m_shot = QPixmap();
        if (opening) {
            if (m_view) {
                m_view->show();
                QWidget *now = window()->focusWidget();
                if (focused && (!now || now == this || !isAncestorOf(now)))
                    focused->setFocus();
            }
            settle();
        } else {
            finish();
        }
        update();
    });
    m_anim->start();
}

void DialogRoute::settle()
{
    m_entering = false;
    const QList<QKeyEvent *> held = std::exchange(m_heldKeys, {});
    QPointer<DialogRoute> self(this);
    for (QKeyEvent *e : held) {
        if (self && !m_closing && m_view) {
            // To the widget that holds the keyboard now; one that does not take a key hands it on to
            // its parents as a typed key would be.
            QWidget *to = window()->focusWidget();
            if (!to || to == this || !m_view->isAncestorOf(to))
                to = m_view;
            QCoreApplication::sendEvent(to, e);
        }
        delete e;
    }
    if (self && !m_closing)
        Q_EMIT opened();
}

void DialogRoute::finish()
{
    // An awaiter of `finished` (qCoro) resumes through a call queued on this route. Deleting the
    // route in the same turn lets anything that flushes deferred deletes first (QTest::qWaitFor, a
    // nested loop) drop that call, and the awaiter would never resume; so the deletion is queued
    // behind it. Until then the route leaves its layer: it no longer catches the pointer, and nothing that
    // looks for the open dialog finds the closed one.
    hide();
    setParent(nullptr);
    Q_EMIT finished(m_result);
    QMetaObject::invokeMethod(this, &QObject::deleteLater, Qt::QueuedConnection);
}

void DialogRoute::pop(const QVariant &result)
{
    if (m_closing)
        return;
    m_closing = true;
    m_entering = false;
    qDeleteAll(std::exchange(m_heldKeys, {}));
    m_result = result;
    Q_EMIT closing();
    m_anim->stop();
    animate(false);
}

void DialogRoute::maybePop()
{
    if (willPop && !willPop())
        return;
    pop();
}

void DialogRoute::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor barrier = m_o.barrierColor;
    barrier.setAlphaF(barrier.alphaF() * std::clamp(m_t, 0.0, 1.0));
    p.fillRect(rect(), barrier);
    if (!m_shot.isNull() && m_view) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF g = m_view->geometry();
        const qreal scale = 0.97 + 0.03 * m_t;
        p.setOpacity(std::clamp(m_t, 0.0, 1.0));
        p.translate(g.center() + QPointF(0, g.height() * 0.012 * (1 - m_t)));
        p.scale(scale, scale);
        p.drawPixmap(QRectF(-g.width() / 2, -g.height() / 2, g.width(), g.height()), m_shot, m_shot.rect());
    }
}

void DialogRoute::mousePressEvent(QMouseEvent *e)
{
    if (m_view && m_view->geometry().contains(e->position().toPoint()))
        return;
    // Like Escape, the barrier asks politely: a dialog in the middle of a save may refuse.
    if (m_o.barrierDismissible)
        maybePop();
}

void DialogRoute::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        maybePop();
        return;
    }
    if (m_entering && m_view) {
        m_heldKeys.append(e->clone());
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

QCoro::Task<QVariant> showDesktopDialog(QWidget *context, DialogBuilder builder, DialogOptions options)
{
    OverlayHost *host = OverlayHost::ensure(context);
    if (!host)
        co_return QVariant();
    auto *route = new DialogRoute(host->dialogLayer(), options);
    // The answer comes through a future rather than an await on the route's signal: a route
    // that goes without finishing (its window closed or rebuilt under it) takes such an await's
    // queued resume with it, and the waiting code would hang for good. Gone unanswered, the
    // dialog answers with no value.
    auto promise = std::make_shared<QPromise<QVariant>>();
    promise->start();
    QFuture<QVariant> answer = promise->future();
    QObject::connect(route, &DialogRoute::finished, QCoreApplication::instance(), [promise](const QVariant &r) {
        if (promise->future().isFinished())
            return;
        promise->addResult(r);
        promise->finish();
    });
    QObject::connect(route, &QObject::destroyed, QCoreApplication::instance(), [promise] {
        if (promise->future().isFinished())
            return;
        promise->addResult(QVariant());
        promise->finish();
    });
    route->setOpener(context);
    route->setView(builder(route));
    route->open();
    const QVariant result = co_await answer; // always holds one answer, if only an empty one
    co_return result;
}

void closeDialogsOpenedFrom(QWidget *root)
{
    if (!root)
        return;
    OverlayHost *host = OverlayHost::of(root);
    if (!host)
        return;
    for (DialogRoute *route : host->dialogLayer()->findChildren<DialogRoute *>(Qt::FindDirectChildrenOnly)) {
        QWidget *opener = route->opener();
        if (!route->isClosing() && opener && (opener == root || root->isAncestorOf(opener)))
            route->pop();
    }
}

QWidget *escDismissible(QWidget *child)
{
    auto *sc = new QShortcut(QKeySequence(Qt::Key_Escape), child);
    sc->setContext(Qt::WidgetWithChildrenShortcut);
    sc->setAutoRepeat(true);
    auto dismiss = [child] {
        if (DialogRoute *r = DialogRoute::of(child))
            r->maybePop();
    };
    QObject::connect(sc, &QShortcut::activated, child, dismiss);
    // A dialog wrapped around a DialogShell (which takes Escape itself) holds two such shortcuts,
    // one inside the other. Qt then calls the key ambiguous and fires neither: both belong to the
    // same route, so an ambiguous Escape dismisses it all the same.
    QObject::connect(sc, &QShortcut::activatedAmbiguously, child, dismiss);
    child->setFocusPolicy(Qt::StrongFocus);
    return child;
}

// ---- confirm ----

QCoro::Task<bool> confirmDialog(QWidget *context, const QString &title, ConfirmOptions o)
{
    auto shown = showDesktopDialog(context, [title, o](DialogRoute *route) -> QWidget * {
        auto *frame = new PanelFrame(true);
        frame->setObjectName(QStringLiteral("ConfirmDialog"));
        frame->setMaximumWidth(360);
        auto *col = new QVBoxLayout(frame);
        col->setContentsMargins(24, 24, 24, 24);
        col->setSpacing(0);
        auto *t = kit::text(title, 15, 600, AT::text);
        t->setWordWrap(true);
        col->addWidget(t);
        if (!o.message.isEmpty()) {
            col->addSpacing(8);
            auto *m = new FittedText(o.message, kit::uiFont(13, 400), AT::textMut, nullptr, 1.5, Qt::AlignLeft);
            m->setObjectName(QStringLiteral("message"));
            col->addWidget(m);
        }
        col->addSpacing(24);
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addStretch(1);
        auto *cancel =
            new Clickable(new ButtonBox(kit::text(o.cancelLabel, 13, 400, AT::textMut), 16, 8, QColor()),
                          [route] { route->pop(false); });
        cancel->setObjectName(QStringLiteral("cancel"));
        auto *confirm = new Clickable(
            new ButtonBox(kit::text(o.confirmLabel, 13, 500, o.danger ? AT::onAccent : AT::onPrimary), 20, 8,
                          o.danger ? AT::rose : AT::primary),
            [route] { route->pop(true); });
        confirm->setObjectName(QStringLiteral("confirm"));
        row->addWidget(cancel);
        row->addWidget(confirm);
        col->addLayout(row);
        return escDismissible(frame);
    });
    const QVariant r = co_await std::move(shown);
    co_return r.isValid() && r.toBool();
}

// ---- shell ----

DialogShell::DialogShell(DialogShellSettings s, QWidget *parent) : QWidget(parent), m_s(std::move(s))
{
    const QColor tint = m_s.iconColor.value_or(AT::accent);
    setMaximumWidth(m_s.width);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(24, 20, 16, 16);
    header->setSpacing(12);
    QColor tileFill = tint;
    tileFill.setAlphaF(0.12);
    auto *tileGlyph = Glyphs::label(m_s.icon, 18, tint);
    tileGlyph->setFixedSize(36, 36);
    auto *tile = new ButtonBox(tileGlyph, 0, 0, tileFill);
    m_iconGlyph = tileGlyph;
    m_iconTile = tile;
    header->addWidget(tile);
    auto *title = kit::text(m_s.title, 15, 600, AT::text);
    // A shell without an icon draws no empty tile: its title starts at the margin, as high as a tile.
    if (m_s.icon.isEmpty()) {
        tile->hide();
        title->setMinimumHeight(36);
    }
    header->addWidget(title, 1);
    m_close = new Clickable(Glyphs::label(Glyph::close, 18, AT::zinc500), [this] {
        if (DialogRoute *r = DialogRoute::of(this))
            r->maybePop();
    });
    header->addWidget(m_close);
    col->addLayout(header);
    col->addWidget(divider());

    auto *body = m_body = new QWidget;
    auto *bodyCol = new QVBoxLayout(body);
    bodyCol->setContentsMargins(24, 20, 24, 8);
    bodyCol->setSpacing(0);
    for (QWidget *c : m_s.children)
        bodyCol->addWidget(c);
    auto *scroll = kit::scrollArea(QStringLiteral("DialogShellBody"));
    m_scroll = scroll;
    scroll->setWidget(body);
    body->setAutoFillBackground(false); // setWidget fills it with the window colour; the panel shows through
    col->addWidget(scroll, 1);
    // The error line takes its room from the body when the dialog is at its height limit: a body
    // shown to its end (scrolled there, or whole) stays at its end, so its last row shows whole
    // above the line rather than under the body's cut edge.
    QScrollBar *bar = scroll->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
        if (!m_keepEnd)
            return;
        m_keepEnd = false;
        bar->setValue(max);
    });

    m_errorRow = new QWidget;
    auto *err = new QHBoxLayout(m_errorRow);
    err->setContentsMargins(24, 4, 24, 0);
    err->setSpacing(6);
    err->addWidget(Glyphs::label(Glyph::warning, 14, AT::rose));
    m_errorText = kit::text(QString(), 12, 400, AT::rose);
    m_errorText->setWordWrap(true);
    err->addWidget(m_errorText, 1);
    col->addWidget(m_errorRow);
    col->addWidget(divider());

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(24, 16, 24, 20);
    footer->setSpacing(8);
    footer->addStretch(1);
    if (m_s.cancel) {
        m_cancel = new Clickable(
            new ButtonBox(kit::text(QStringLiteral("取消"), 13, 400, AT::textMut), 16, 8, QColor()), [this] {
                if (m_s.busy)
                    return;
                if (DialogRoute *r = DialogRoute::of(this))
                    r->maybePop();
            });
        footer->addWidget(m_cancel);
    }
    if (!m_s.secondaryLabel.isEmpty()) {
        m_secondary = new Clickable(new ButtonBox(kit::text(m_s.secondaryLabel, 13, 400, AT::textBody), 16, 8,
                                                  QColor(), AT::whiteA10),
                                    [this] {
                                        if (!m_s.busy && m_s.onSecondary)
                                            m_s.onSecondary();
                                    });
        footer->addWidget(m_secondary);
    }
    auto *primaryContent = new QWidget;
    auto *pc = new QHBoxLayout(primaryContent);
    pc->setContentsMargins(0, 0, 0, 0);
    m_primaryLabel = kit::text(m_s.primaryLabel, 13, 600, Qt::white);
    m_primarySpinner = new Spinner(16, 2, AT::zinc100);
    pc->addWidget(m_primaryLabel, 0, Qt::AlignCenter);
    pc->addWidget(m_primarySpinner, 0, Qt::AlignCenter);
    m_primary = new Clickable(new ButtonBox(primaryContent, 20, 8, AT::accent), {});
    footer->addWidget(m_primary);
    col->addLayout(footer);
    escDismissible(this);
    refresh();
}

void DialogShell::setIconColor(const QColor &color)
{
    m_s.iconColor = color;
    QPalette pal = m_iconGlyph->palette();
    pal.setColor(QPalette::WindowText, color);
    m_iconGlyph->setPalette(pal);
    QColor fill = color;
    fill.setAlphaF(0.12);
    static_cast<ButtonBox *>(m_iconTile)->m_fill = fill;
    m_iconTile->update();
}

void DialogShell::setBusy(bool busy)
{
    m_s.busy = busy;
    refresh();
}

void DialogShell::setError(const QString &error)
{
    m_s.error = error;
    // A check that runs on a field's change and sets its error again in that same turn keeps it:
    // the shell's own answer to the change comes after the caller's.
    if (!error.isEmpty() && !m_errorFresh) {
        m_errorFresh = true;
        QTimer::singleShot(0, this, [this] { m_errorFresh = false; });
    }
    refresh();
    if (!error.isEmpty())
        followAnswers();
}

void DialogShell::followAnswers()
{
    for (auto *e : m_body->findChildren<QLineEdit *>())
        connect(e, &QLineEdit::textEdited, this, &DialogShell::answered, Qt::UniqueConnection);
    for (auto *e : m_body->findChildren<QTextEdit *>())
        connect(e, &QTextEdit::textChanged, this, &DialogShell::answered, Qt::UniqueConnection);
    for (auto *e : m_body->findChildren<QPlainTextEdit *>())
        connect(e, &QPlainTextEdit::textChanged, this, &DialogShell::answered, Qt::UniqueConnection);
    for (auto *e : m_body->findChildren<QComboBox *>())
        connect(e, &QComboBox::activated, this, &DialogShell::answered, Qt::UniqueConnection);
    for (auto *e : m_body->findChildren<QAbstractButton *>())
        connect(e, &QAbstractButton::clicked, this, &DialogShell::answered, Qt::UniqueConnection);
}

void DialogShell::answered()
{
    if (m_s.error.isEmpty() || m_errorFresh || m_s.busy)
        return;
    m_s.error.clear();
    refresh();
}

void DialogShell::refresh()
{
    m_errorText->setText(m_s.error);
    const bool errorShown = !m_s.error.isEmpty();
    if (m_errorRow->isHidden() == errorShown) { // the line comes or goes: the buttons stay put
        if (DialogRoute *route = DialogRoute::of(this))
            route->holdFoot();
        const QScrollBar *bar = static_cast<QScrollArea *>(m_scroll)->verticalScrollBar();
        m_keepEnd = bar->value() >= bar->maximum();
    }
    m_errorRow->setVisible(errorShown);
    m_primaryLabel->setVisible(!m_s.busy);
    m_primarySpinner->setVisible(m_s.busy);
    auto *box = static_cast<ButtonBox *>(static_cast<Interactive *>(m_primary)->child());
    box->m_fill = m_s.busy ? AT::zinc700 : AT::accent;
    box->update();
    // Busy, the primary is off: no action, no hand, no press.
    auto *primary = static_cast<Interactive *>(m_primary);
    if (m_s.busy)
        primary->setOnTap({});
    else if (!primary->isActive())
        primary->setOnTap([this] {
            if (!m_s.busy && m_s.onPrimary)
                m_s.onPrimary();
        });
    for (QWidget *b : {m_cancel, m_secondary})
        if (b)
            b->setEnabled(!m_s.busy);
}

QSize DialogShell::sizeHint() const
{
    QSize s = QWidget::sizeHint();
    s.setWidth(m_s.width);
    return s;
}

int DialogShell::heightForWidth(int width) const
{
    int h = 0;
    QLayout *col = layout();
    for (int i = 0; i < col->count(); ++i) {
        QLayoutItem *item = col->itemAt(i);
        if (item->widget() == m_scroll) {
            h += m_body->hasHeightForWidth() ? m_body->heightForWidth(width) : m_body->sizeHint().height();
            continue;
        }
        if (item->isEmpty())
            continue;
        h += item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    }
    return h;
}

void DialogShell::resizeEvent(QResizeEvent *)
{
    // The dialog grew or shrank with its line instead (below its limit): the body kept its room.
    m_keepEnd = false;
}

void DialogShell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AT::panel);
    p.drawRoundedRect(QRectF(rect()), 16, 16);
}
