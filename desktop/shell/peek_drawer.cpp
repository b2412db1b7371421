/*
 * Shows the controller's current peek target in a panel that slides over the right side of the
 * stage. PeekDrawer::sync is the hub: it runs once at construction and again on peekChanged,
 * builds or drops the PeekPanel, and starts two animations whose values, m_slide and m_backdrop,
 * drive geometry and painting. User actions go the other way: the panel's buttons, Escape and a
 * click on the backdrop call the controller, and the drawer follows when the signal arrives.
 * Keyboard focus is remembered on opening and handed back before the panel is hidden.
 */
#include "desktop/shell/peek_drawer.h"

#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/moments.h"
#include "desktop/app/workbench/view_registry.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/motion_curves.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
// One line of plain text, cut with an ellipsis to the width it gets.
class ElidedText : public QWidget {
public:
    ElidedText(const QString &text, const QFont &font, const QColor &color) : m_text(text), m_color(color)
    {
        setFont(font);
        // Ignored lets the layout make the text narrower than its natural width, so a long title
        // is cut instead of widening the row.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The text is painted, not held by a label, so assistive tools get the full, uncut wording
        // from here.
        setAccessibleName(text);
    }
    QSize sizeHint() const override { return QSize(fontMetrics().horizontalAdvance(m_text), fontMetrics().height()); }
    QSize minimumSizeHint() const override { return QSize(0, fontMetrics().height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(m_color);
        // The cut is worked out at each paint from the current width, so a resize needs no extra
        // handling.
        p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
    }

private:
    QString m_text;
    QColor m_color;
};

class OutlinedBox : public QWidget {
public:
    explicit OutlinedBox(QColor outline) : m_outline(outline) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_outline, 1));
        p.setBrush(Qt::NoBrush);
        // A 1 px pen is centred on its path, so the path is inset by half a pixel to fill whole
        // pixels. In a box 100 px wide it runs from 0.5 to 99.5; on the bare edge the line would
        // blur and lose its outer half.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }

private:
    QColor m_outline;
};

// Paints a hairline along its bottom row. Its layout must leave that row free, or children cover
// the line.
class HeaderLine : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, height() - 1, width(), 1), AT::whiteA05);
    }
};
} // namespace

// ---- panel ----

PeekPanel::PeekPanel(WorkbenchController &controller, const PeekTarget &target, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_target(target)
{
    setObjectName(QStringLiteral("peekPanel"));
    setFocusPolicy(Qt::StrongFocus);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(1, 0, 0, 0); // the left line
    col->setSpacing(0);

    auto *header = new HeaderLine;
    header->setObjectName(QStringLiteral("peekHeader"));
    header->setFixedHeight(56);
    auto *row = new QHBoxLayout(header);
    // The bottom margin of 1 keeps the children off the hairline: of 56 px they get 55, and the
    // line is drawn at y = 55.
    row->setContentsMargins(20, 0, 12, 1);
    row->setSpacing(0);
    row->addWidget(Glyphs::label(Glyph::preview, 13, AT::accent));
    row->addSpacing(8);
    auto *title = new ElidedText(shownTitle(), kit::uiFont(15, 500, -0.2), AT::text);
    title->setObjectName(QStringLiteral("peekTitle"));
    // The stretch gives the title all spare width, which pushes both buttons to the right edge.
    row->addWidget(title, 1);
    row->addSpacing(8);

    auto *promoteBox = new OutlinedBox(AT::whiteA10);
    auto *pr = new QHBoxLayout(promoteBox);
    pr->setContentsMargins(10, 6, 10, 6);
    pr->setSpacing(4);
    pr->addWidget(kit::text(QStringLiteral("在舞台打开"), 11, 400, AT::accent));
    pr->addWidget(Glyphs::label(Glyph::openInNew, 11, AT::accent));
    m_promote = new Clickable(promoteBox, [this] { m_controller.promotePeek(); });
    m_promote->setObjectName(QStringLiteral("peekPromote"));
    row->addWidget(m_promote, 0, Qt::AlignVCenter);
    row->addSpacing(4);

    auto *closeGlyph = Glyphs::label(Glyph::close, 16, AT::zinc400);
    closeGlyph->setFixedSize(32, 32);
    m_close = new Clickable(closeGlyph, [this] { m_controller.closePeek(); });
    m_close->setObjectName(QStringLiteral("peekClose"));
    m_close->setToolTip(QStringLiteral("关闭  Esc"));
    row->addWidget(m_close, 0, Qt::AlignVCenter);
    // The header, then the body a moment later, fade in rising 8 px.
    auto *headerFade = new FadeIn(header, 0, 8);
    headerFade->setFixedHeight(56);
    col->addWidget(headerFade);

    auto *scroll = kit::scrollArea(QStringLiteral("peekScroll"));
    auto *content = new QWidget;
    auto *bodyCol = new QVBoxLayout(content);
    bodyCol->setSpacing(0);
    // A null result means this kind of record has no preview; the notice below then takes its
    // place.
    m_body = buildPeekPanel(m_target.viewId, content, m_target.itemId);
    if (m_body) {
        bodyCol->setContentsMargins(20, 4, 20, 24);
        bodyCol->addWidget(m_body);
        bodyCol->addStretch(1);
    } else {
        bodyCol->setContentsMargins(24, 24, 24, 24);
        auto *none = kit::text(QStringLiteral("该类型暂不支持预览,可在舞台打开查看"), 12, 400, AT::textMut);
        none->setObjectName(QStringLiteral("peekUnsupported"));
        none->setAlignment(Qt::AlignCenter);
        none->setWordWrap(true);
        // body() thus returns a widget in both cases.
        m_body = none;
        bodyCol->addStretch(1);
        bodyCol->addWidget(none);
        bodyCol->addStretch(1);
    }
    scroll->setWidget(content);
    content->setAutoFillBackground(false); // after setWidget, which turns it on
    col->addWidget(new FadeIn(scroll, 60, 8), 1);
}

// A missing title and an empty one are treated alike: both show the fallback.
QString PeekPanel::shownTitle() const
{
    const QString t = m_target.title.value_or(QString());
    return t.isEmpty() ? QStringLiteral("对话结果") : t;
}

// Asks for the keyboard once in the panel's life, so a later show does not pull focus back from
// where the user has put it.
void PeekPanel::showEvent(QShowEvent *)
{
    if (m_focusAsked)
        return;
    m_focusAsked = true;
    // After its first frame, when still on the screen.
    QPointer<PeekPanel> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible())
            self->setFocus(Qt::OtherFocusReason);
    });
}

// Qt passes a key its focused child leaves unhandled up to the parent, so Escape pressed on a
// control inside the panel can arrive here too.
void PeekPanel::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        // Repeats of a held Escape close nothing but are still accepted below, so they do not
        // travel on to the widgets around the drawer.
        if (!e->isAutoRepeat())
            m_controller.closePeek();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void PeekPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AT::panel);
    p.fillRect(QRect(0, 0, 1, height()), AT::whiteA10);
}

// ---- drawer ----

PeekDrawer::PeekDrawer(WorkbenchController &controller, QWidget *stage)
    : QWidget(stage), m_controller(controller), m_drawer(new QWidget(this)),
      m_slideAnim(new QVariantAnimation(this)), m_backdropAnim(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("peekDrawer"));
    m_drawer->setObjectName(QStringLiteral("peekDrawerBox"));
    auto *l = new QVBoxLayout(m_drawer);
    l->setContentsMargins(0, 0, 0, 0);
    m_slideAnim->setEasingCurve(motion::curve(motion::Curve::easeOutCubic));
    // Each step also repaints the whole layer, because the layer paints the shadow that moves with
    // the drawer.
    connect(m_slideAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_slide = v.toDouble();
        placeDrawer();
        update();
    });
    connect(m_backdropAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_backdrop = v.toDouble();
        update();
    });
    // The two animations may end at different times, so the first to finish finds the other
    // running and leaves the layer up. If the drawer was opened again meanwhile, m_open keeps it
    // visible.
    auto settle = [this] {
        if (!m_open && !animating())
            hide();
    };
    connect(m_slideAnim, &QAbstractAnimation::finished, this, settle);
    connect(m_backdropAnim, &QAbstractAnimation::finished, this, settle);
    // No layout sizes this layer; it follows the stage through eventFilter.
    stage->installEventFilter(this);
    setGeometry(stage->rect());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    connect(&controller, &WorkbenchController::peekChanged, this, &PeekDrawer::sync);
    // Picks up a target that was set before the connection existed.
    sync();
}

bool PeekDrawer::animating() const
{
    return m_slideAnim->state() == QAbstractAnimation::Running
           || m_backdropAnim->state() == QAbstractAnimation::Running;
}

// Works in two parts: first the panel is made to match the target, then, only if open or closed
// has changed, the layer is animated. Peeking another record while open therefore swaps the panel
// without sliding again.
void PeekDrawer::sync()
{
    const std::optional<PeekTarget> &target = m_controller.peek();
    const bool open = target.has_value();
    if (open && !m_open) {
        QWidget *fw = window()->focusWidget();
        // Taken only on the step from closed to open, before the new panel asks for focus. A
        // widget inside the layer is not remembered, as it would be no place to return to.
        m_returnFocus = fw && !isAncestorOf(fw) ? fw : nullptr;
    }
    if (open) {
        const QString key = target->viewId + u'_' + target->itemId;
        if (!m_panel || m_panel->key() != key) {
            if (m_panel) {
                closeDialogsOpenedFrom(m_panel);
                // Deferred, because the change may come from a click or key handler still running
                // inside this very panel.
                m_panel->deleteLater();
            }
            m_panel = new PeekPanel(m_controller, *target, m_drawer);
            m_drawer->layout()->addWidget(m_panel);
            m_panel->show();
        }
    } else if (m_panel) {
        // The drawer slides out empty. The panel had the keyboard: hand it back
        // before hiding it, or it stays with a hidden widget and the workbench's
        // shortcuts go nowhere until the next click.
        giveFocusBack();
        // What the panel opened over the window (a photo viewer, a form) goes with it.
        closeDialogsOpenedFrom(m_panel);
        m_panel->hide();
        m_panel->deleteLater();
        // Cleared at once: the QPointer would turn null only when the deferred deletion runs, and
        // a peek of the same record before then would keep the dying panel.
        m_panel = nullptr;
    }
    if (open == m_open)
        return;
    m_open = open;
    // Switched before the slide ends, so the view beneath takes clicks while the drawer is still
    // moving out.
    setAttribute(Qt::WA_TransparentForMouseEvents, !open);
    if (open) {
        show();
        raise();
    }
    // Starts from the present value, not from an end. If the drawer is closed when m_slide is 0.6,
    // it runs from 0.6 to 0 with no jump.
    auto run = [](QVariantAnimation *a, qreal from, qreal to, int ms) {
        a->stop();
        a->setStartValue(from);
        a->setEndValue(to);
        a->setDuration(qMax(1, ms));
        a->start();
    };
    const int slideMs = AT::d(240), fadeMs = AT::d(180);
    // With a zero duration no animation runs, so no valueChanged arrives and the end value must be
    // set and placed here.
    if (slideMs == 0) {
        m_slide = open ? 1 : 0;
        placeDrawer();
    } else {
        run(m_slideAnim, m_slide, open ? 1.0 : 0.0, slideMs);
    }
    if (fadeMs == 0)
        m_backdrop = open ? 1 : 0;
    else
        run(m_backdropAnim, m_backdrop, open ? 1.0 : 0.0, fadeMs);
    // When neither animation was started, no finished signal will come to hide the layer.
    if (!open && !animating())
        hide();
    update();
}

// Does nothing when the focus is outside the layer, so closing never takes the keyboard from a
// widget the user has since moved to.
void PeekDrawer::giveFocusBack()
{
    QWidget *fw = window()->focusWidget();
    if (!fw || !isAncestorOf(fw))
        return;
    if (m_returnFocus && m_returnFocus->isVisible() && !isAncestorOf(m_returnFocus)) {
        m_returnFocus->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Else the nearest enclosing widget that takes the keyboard (the workbench page).
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (w->focusPolicy() != Qt::NoFocus) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Nothing else accepts focus, so it is at least taken off the widget about to be hidden.
    fw->clearFocus();
}

void PeekDrawer::placeDrawer()
{
    // On a stage 1200 px wide, m_slide 0 gives x = 1200, just past the right edge; 0.5 gives 960
    // and 1 gives 720. The width stays fixed, so the contents are not laid out anew while sliding.
    const int x = width() - qRound(kWidth * m_slide);
    m_drawer->setGeometry(x, 0, kWidth, height());
}

void PeekDrawer::resizeEvent(QResizeEvent *)
{
    placeDrawer();
}

bool PeekDrawer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void PeekDrawer::mousePressEvent(QMouseEvent *e)
{
    // Presses the panel leaves unhandled also climb up to this layer; the geometry test keeps them
    // from closing the peek.
    if (m_open && !m_drawer->geometry().contains(e->position().toPoint())) {
        m_controller.closePeek();
        return;
    }
    QWidget::mousePressEvent(e);
}

void PeekDrawer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_backdrop > 0)
        p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * 0.28 * m_backdrop)));
    // At 0 the drawer sits just beyond the right edge and its shadow would still show on the last
    // 40 px. The layer paints it because a child cannot draw outside its own rectangle. With the
    // drawer at x = 720 it fades in from 680 to 720, reaching alpha 82.
    if (m_slide > 0) {
        // The drawer's shadow: black at 32 %, 8 px to the left, blurred over 32 px.
        const int x = m_drawer->x();
        const qreal left = x - 8 - 32;
        QLinearGradient g(QPointF(left, 0), QPointF(x, 0));
        g.setColorAt(0, QColor(0, 0, 0, 0));
        g.setColorAt(1, QColor(0, 0, 0, qRound(255 * 0.32)));
        p.fillRect(QRectF(left, 0, x - left, height()), g);
    }
}
