/*
 * Draws and drives the navigation rail, from single buttons up to the column that holds brand
 * mark, list and footer. A tap dispatches an intent to the controller, and the lit button changes
 * only when the controller's intentChanged signal leads to refreshActive, which also scrolls the
 * list and moves the indicator. Height drives the layout: NavRail picks the normal or compact form
 * on resize and passes it down, and RailList then decides whether it must scroll. Sizes come from
 * RailGeometry, so buttons, indicator and scroll range stay in step.
 */
#include "desktop/shell/nav_rail.h"

#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/brand_mark.h"
#include "desktop/shell/rail_footer.h"
#include "desktop/shell/stage_controls.h"
#include "desktop/app/workbench/view_registry.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/platform/shortcut_text.h"
#include "desktop/theme/at.h"
#include "shared/domain/category/category_icons.h"
#include "desktop/theme/motion_curves.h"

#include <QEasingCurve>
#include <QEnterEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {
QFont railFont(qreal px, int weight = 400)
{
    QFont f = AT::baseFont();
    f.setPixelSize(qRound(px));
    f.setWeight(QFont::Weight(weight));
    return f;
}

QFont iconFont(int px)
{
    QFont f(CategoryIcons::fontFamily());
    f.setPixelSize(px);
    return f;
}
} // namespace

int RailGeometry::listHeight() const
{
    // The item count is written out here and not read from railModules(), so the two must agree:
    // this height sizes the list's content and decides whether it scrolls.
    return 13 * itemHeight + 12 * gap;
}

QChar railIcon(const QString &moduleId)
{
    static const QHash<QString, ushort> icons = {
        {QStringLiteral("home"), 0xE88A},        {QStringLiteral("population"), 0xE91D},
        {QStringLiteral("breeding"), 0xE87D},    {QStringLiteral("health"), 0xE548},
        {QStringLiteral("service"), 0xEB49},     {QStringLiteral("finance"), 0xE850},
        {QStringLiteral("data"), 0xE26B},        {QStringLiteral("customer"), 0xE7FB},
        {QStringLiteral("marketing"), 0xEF49},   {QStringLiteral("creation"), 0xE3AE},
        {QStringLiteral("miniprogram"), 0xE1BD}, {QStringLiteral("tools"), 0xE869},
        {QStringLiteral("settings"), 0xE8B8},
    };
    // An unknown module id gets the same icon as home.
    return QChar(icons.value(moduleId, 0xE88A));
}

// ---- rail button ----

class RailBtn::Face : public QWidget {
public:
    explicit Face(RailBtn *owner) : m_owner(owner), m_active(new Tween(this, 120)), m_hover(new Tween(this, 120)) {}
    Tween *activeTween() const { return m_active; }
    Tween *hoverTween() const { return m_hover; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool compact = m_owner->m_compact;
        const qreal a = m_active->value();
        if (a > 0) {
            QColor wash = AT::selectWash;
            // The wash's own alpha is scaled by the fade, so at half way it has half its normal
            // strength.
            wash.setAlphaF(wash.alphaF() * a);
            p.setPen(Qt::NoPen);
            p.setBrush(wash);
            p.drawRoundedRect(QRectF(rect()), 10, 10);
        }
        // Hover is mixed in first and the lit colour over it, so the two fades can run at once
        // without a jump.
        const QColor idle = mix(AT::zinc500, AT::zinc300, m_hover->value());
        const QColor colour = mix(idle, AT::zinc100, a);
        const int iconPx = compact ? 18 : 24;
        const int gap = compact ? 2 : 4;
        const QFont label = railFont(10, 500);
        const int labelH = qCeil(label.pixelSize() * 1.15);
        const QRect inner = rect().adjusted(4, compact ? 5 : 7, -4, compact ? -5 : -7);
        const int total = iconPx + gap + labelH;
        // Icon, gap and label are centred as one block. At 56 px high the label takes 12, the
        // total is 24 + 4 + 12 = 40 in an inner height of 42, and y is 7 + 1 = 8. At 46 px it is
        // 18 + 2 + 12 = 32 in 36, and y is 7.
        int y = inner.top() + (inner.height() - total) / 2;
        p.setPen(colour);
        p.setFont(iconFont(iconPx));
        p.drawText(QRect(inner.left(), y, inner.width(), iconPx), Qt::AlignCenter, QString(m_owner->m_icon));
        y += iconPx + gap;
        p.setFont(label);
        // Set after the icon is drawn, so only a label too wide for the inner area is cut.
        p.setClipRect(inner);
        p.drawText(QRect(inner.left(), y, inner.width(), labelH), Qt::AlignHCenter | Qt::AlignVCenter,
                   m_owner->m_label);
    }

private:
    RailBtn *m_owner;
    Tween *m_active;
    Tween *m_hover;
};

RailBtn::RailBtn(const RailModule &module, int index, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_moduleId(module.id), m_label(module.railLabel), m_icon(railIcon(module.id)),
      m_face(new Face(this)), m_tipTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("railBtn_") + module.id);
    // Indexes 0 to 8 map to the digits 1 to 9; later buttons have no shortcut, and their tooltip
    // is the label alone.
    if (index < 9)
        m_shortcut = shortcutText(QString::number(index + 1));
    InteractiveSettings s;
    s.onTap = std::move(onTap);
    s.hoverFill = true;
    s.pressScale = true;
    s.focusable = true;
    s.radius = 10;
    m_interactive = new Interactive(m_face, s, this);
    m_interactive->setAccessibleName(m_label);
    // The filter goes on the inner widget because it covers the button and gets the enter and
    // leave events.
    m_interactive->installEventFilter(this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_interactive);
    m_tipTimer->setSingleShot(true);
    m_tipTimer->setInterval(350);
    connect(m_tipTimer, &QTimer::timeout, this, [this] {
        // The pointer is checked again because it may have gone during the 350 ms wait.
        if (underMouse())
            QToolTip::showText(QCursor::pos(), tooltipText(), this);
    });
    // Gives the button its first fixed size, which is why setCompact has no early return for an
    // unchanged value.
    setCompact(false);
}

QString RailBtn::tooltipText() const
{
    return m_shortcut.isEmpty() ? m_label : m_label + QStringLiteral("  ") + m_shortcut;
}

void RailBtn::setActive(bool active, bool animate)
{
    if (m_active == active)
        return;
    m_active = active;
    // The lit button has its wash: the hover fill is only for the others.
    m_interactive->setHoverFill(!active);
    // Under a resting pointer no enter or leave event will come, so the hover fade is moved here:
    // out when the button lights up, back in when it goes dark.
    if (m_interactive->hovered())
        m_face->hoverTween()->to(active ? 0 : 1);
    if (animate)
        m_face->activeTween()->to(active ? 1 : 0);
    else
        m_face->activeTween()->jump(active ? 1 : 0);
}

void RailBtn::setCompact(bool compact)
{
    m_compact = compact;
    const RailGeometry g = RailGeometry::of(compact);
    setFixedSize(compact ? 48 : 52, g.itemHeight);
    m_face->update();
}

bool RailBtn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_interactive) {
        switch (event->type()) {
        case QEvent::Enter:
            m_face->hoverTween()->to(m_active ? 0 : 1);
            m_tipTimer->start();
            break;
        case QEvent::Leave:
            m_face->hoverTween()->to(0);
            m_tipTimer->stop();
            QToolTip::hideText();
            break;
        default:
            break;
        }
    }
    // The event is only observed; the base result lets the inner widget handle it as usual.
    return QWidget::eventFilter(watched, event);
}

// ---- edge hint ----

RailEdgeHint::RailEdgeHint(Edge edge, QWidget *parent) : QWidget(parent), m_edge(edge)
{
    setObjectName(edge == Edge::top ? QStringLiteral("railHintTop") : QStringLiteral("railHintBottom"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(edge == Edge::top ? QStringLiteral("上面还有") : QStringLiteral("下面还有"));
    setFixedHeight(22);
    // Hidden explicitly, so showing the parent does not bring it up; syncEdges decides when it is
    // seen.
    hide();
}

void RailEdgeHint::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool top = m_edge == Edge::top;
    // The gradient starts at the outer edge of the list. It stays opaque for the first 45 percent,
    // about 10 of the 22 px, which hides the items behind the caret, then fades towards the list.
    QLinearGradient g(QPointF(0, top ? 0 : height()), QPointF(0, top ? height() : 0));
    g.setColorAt(0, AT::bg);
    g.setColorAt(0.45, AT::bg);
    // The end colour is the background with zero alpha, so the fade keeps its hue.
    QColor clear = AT::bg;
    clear.setAlpha(0);
    g.setColorAt(1, clear);
    p.fillRect(rect(), g);
    // A hairline at the cut and a caret that reads at a glance.
    p.fillRect(QRect(12, top ? 0 : height() - 1, width() - 24, 1), AT::hairline);
    p.setFont(iconFont(16));
    p.setPen(AT::zinc400);
    p.drawText(QRect(0, top ? 0 : height() - 16, width(), 16), Qt::AlignCenter,
               QString(QChar(top ? 0xE5CE : 0xE5CF))); // expand less / more
}

// The release arrives here because the empty press handler leaves the press accepted.
void RailEdgeHint::mouseReleaseEvent(QMouseEvent *)
{
    if (onTap)
        onTap();
}

// ---- list ----

class RailList::Content : public QWidget {
public:
    explicit Content(RailList *owner) : QWidget(owner), m_owner(owner) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_owner->m_indicatorY < 0)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AT::primary);
        // The bar spans x 2 to 5, inside the 12 px left margin, so no button covers it.
        p.drawRoundedRect(QRectF(2, m_owner->m_indicatorY, 3, 22), 2, 2);
    }

private:
    RailList *m_owner;
};

RailList::RailList(WorkbenchController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_scroll(new QScrollArea(this)), m_content(new Content(this)),
      m_indicatorAnim(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("railList"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    kit::scrollLook(m_scroll);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // The content keeps the fixed height from relayout; resized to the viewport, it would have
    // nothing to scroll.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(12, 0, 12, 0);
    const QList<RailModule> &modules = railModules();
    for (int i = 0; i < modules.size(); ++i) {
        const QString viewId = modules[i].viewId;
        // The view id is captured by value, since the loop's variable is gone by the time of a
        // tap. The tap does not light the button itself.
        auto *btn = new RailBtn(modules[i], i, [this, viewId] {
            m_controller.dispatch(ViewIntent{viewId, {}, ViewSource::rail});
        });
        m_buttons.append(btn);
        m_column->addWidget(btn, 0, Qt::AlignHCenter);
    }
    m_scroll->setWidget(m_content);
    m_top = new RailEdgeHint(RailEdgeHint::Edge::top, this);
    m_bottom = new RailEdgeHint(RailEdgeHint::Edge::bottom, this);
    for (RailEdgeHint *hint : {m_top, m_bottom}) {
        const int sign = hint == m_top ? -1 : 1;
        hint->onTap = [this, sign] {
            QScrollBar *bar = m_scroll->verticalScrollBar();
            // A page is the visible height less one item, so one item stays in sight: 400 px
            // compact moves by 354. The scroll bar clamps the result at its ends.
            bar->setValue(bar->value() + sign * std::max(1, height() - RailGeometry::of(m_compact).itemHeight));
        };
    }

    m_indicatorAnim->setEasingCurve(motion::curve(motion::Curve::easeInOutCubic));
    connect(m_indicatorAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_indicatorY = v.toDouble();
        m_content->update();
    });
    // Both signals matter: the range can change without the value moving, and the bottom hint
    // depends on the range.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &RailList::syncEdges);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &RailList::syncEdges);
    connect(&controller, &WorkbenchController::intentChanged, this, [this] { refreshActive(true); });
    // Needs the buttons, both hints and the animation in place. No item is active yet, so the
    // reveal step does nothing until refreshActive has set the index.
    relayout();
    refreshActive(false);
}

void RailList::setCompact(bool compact)
{
    if (m_compact == compact)
        return;
    m_compact = compact;
    for (RailBtn *b : m_buttons)
        b->setCompact(compact);
    // The item pitch has changed, so the layout comes first and the indicator then jumps to its
    // new place without sliding.
    relayout();
    refreshActive(false);
}

bool RailList::scrolls() const
{
    // A list exactly as high as the widget does not scroll; one pixel more does.
    return RailGeometry::of(m_compact).listHeight() > height() + 0.5;
}

void RailList::relayout()
{
    const RailGeometry g = RailGeometry::of(m_compact);
    m_column->setSpacing(g.gap);
    m_content->setFixedSize(NavRail::kWidth, g.listHeight());
    m_scroll->setGeometry(rect());
    m_top->setGeometry(0, 0, width(), 22);
    m_bottom->setGeometry(0, height() - 22, width(), 22);
    m_scroll->verticalScrollBar()->setEnabled(scrolls());
    // A list that was scrolled before it grew must go back to the top, or its first items would
    // stay out of view.
    if (!scrolls())
        m_scroll->verticalScrollBar()->setValue(0);
    revealActive();
    syncEdges();
}

void RailList::revealActive()
{
    if (m_activeIndex < 0 || !scrolls())
        return;
    const RailGeometry g = RailGeometry::of(m_compact);
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // The range may not be set yet when the list has just been resized.
    bar->setRange(0, std::max(0, g.listHeight() - height()));
    bar->setPageStep(height());
    const int top = m_activeIndex * (g.itemHeight + g.gap);
    const int bottom = top + g.itemHeight;
    const int clear = m_top->height(); // the hints lie over the list's ends
    int value = bar->value();
    // Example, compact at 400 px: item 12 spans 576 to 622, and with 22 px of clearance it asks
    // for 644 - 400 = 244, which the clamp cuts to the maximum of 222. Item 5 ends at 286, so from
    // 0 nothing moves.
    if (top - clear < value)
        value = top - clear;
    else if (bottom + clear > value + height())
        value = bottom + clear - height();
    bar->setValue(std::clamp(value, 0, bar->maximum()));
}

void RailList::resizeEvent(QResizeEvent *)
{
    relayout();
}

void RailList::syncEdges()
{
    bool top = false, bottom = false;
    if (scrolls()) {
        const QScrollBar *bar = m_scroll->verticalScrollBar();
        // The bar's maximum may lag behind a resize, so the larger of it and the computed overflow
        // counts. One pixel of slack at either end keeps a hint from staying for a rounding
        // remainder.
        const int max = std::max(bar->maximum(), RailGeometry::of(m_compact).listHeight() - height());
        top = bar->value() > 1;
        bottom = bar->value() < max - 1;
    }
    if (top != m_showTop || bottom != m_showBottom) {
        m_showTop = top;
        m_showBottom = bottom;
    }
    m_top->setVisible(m_showTop);
    m_bottom->setVisible(m_showBottom);
    // The hints overlap the scroll area, so they must be above it to be seen and clicked.
    m_top->raise();
    m_bottom->raise();
}

int RailList::indicatorTargetY() const
{
    if (m_activeIndex < 0)
        return -1;
    const RailGeometry g = RailGeometry::of(m_compact);
    // Item pitch times index, plus the offset that centres the 22 px bar. Item 3 gives 3 * 68 + 17
    // = 221 normally and 3 * 48 + 12 = 156 when compact.
    return m_activeIndex * (g.itemHeight + g.gap) + (g.itemHeight - 22) / 2;
}

void RailList::refreshActive(bool animate)
{
    const QString module = m_controller.currentModule();
    // Reset first, so a module without a button leaves -1: no button is lit and the indicator is
    // not painted.
    m_activeIndex = -1;
    for (int i = 0; i < m_buttons.size(); ++i) {
        const bool on = m_buttons[i]->moduleId() == module;
        m_buttons[i]->setActive(on, animate);
        if (on)
            m_activeIndex = i;
    }
    revealActive();
    const int target = indicatorTargetY();
    // A slide still running would overwrite the position set below. Stopping it leaves
    // m_indicatorY where it was, so a new slide starts from there.
    m_indicatorAnim->stop();
    const int ms = AT::d(200);
    // Jumps when there is nowhere to go, no position to start from, or the duration comes out as
    // 0.
    if (target < 0 || !animate || ms == 0 || m_indicatorY < 0) {
        m_indicatorY = target;
        m_content->update();
        return;
    }
    m_indicatorAnim->setDuration(ms);
    m_indicatorAnim->setStartValue(m_indicatorY);
    m_indicatorAnim->setEndValue(qreal(target));
    m_indicatorAnim->start();
}

// ---- rail ----

NavRail::NavRail(WorkbenchController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_column(new QVBoxLayout(this)), m_list(new RailList(controller)),
      m_footer(new RailFooter(controller))
{
    setObjectName(QStringLiteral("navRail"));
    setFixedWidth(kWidth);
    // The right margin of 1 px keeps the children off the hairline that paintEvent draws there.
    m_column->setContentsMargins(0, 0, 1, 0);
    m_column->setSpacing(0);
    m_compact = true; // so that the first apply builds the normal rail
    applyCompact(false);
    // The footer starts in its normal form: the normal rail's need is known from here on.
    m_normalHeight = 24 + m_brand->sizeHint().height() + 24 + RailGeometry::of(false).listHeight() +
                     m_footer->sizeHint().height();
}

void NavRail::applyCompact(bool compact)
{
    if (compact == m_compact && m_brand)
        return;
    m_compact = compact;
    // Deleting a layout item does not delete its widget, so the list and the footer survive and
    // are added again below. The brand mark takes its size when constructed and is therefore
    // replaced.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (item->widget() == m_brand && m_brand) {
            // deleteLater acts only back in the event loop, so the old mark is hidden at once to
            // avoid showing beside the new one.
            m_brand->hide();
            m_brand->deleteLater();
        }
        delete item;
    }
    const int gap = compact ? 12 : 24;
    m_brand = new BrandMark(compact ? 30 : 40);
    m_brand->setToolTip(QStringLiteral("栖爪工坊"));
    m_column->addSpacing(gap);
    m_column->addWidget(m_brand, 0, Qt::AlignHCenter);
    m_column->addSpacing(gap);
    m_column->addWidget(m_list, 1);
    m_column->addWidget(m_footer);
    m_list->setCompact(compact);
    m_footer->setCompact(compact);
}

void NavRail::resizeEvent(QResizeEvent *)
{
    // The threshold was measured once from the normal form. Using the current form's need instead
    // could make the rail flip back and forth, as the compact one needs less.
    applyCompact(height() < m_normalHeight);
}

void NavRail::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AT::bg);
    p.fillRect(QRect(width() - 1, 0, 1, height()), AT::hairline);
}
