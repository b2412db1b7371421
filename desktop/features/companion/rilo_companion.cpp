#include "desktop/features/companion/rilo_companion.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/prefs/prefs.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/moments.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/text/fitted_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"
#include "desktop/theme/motion_curves.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {
constexpr qreal kEdge = 12;
constexpr qreal kBottom = 76;
constexpr int kShadow = 18; // room around the bubble and the tab for their shadow
constexpr char32_t kCompanionTabGlyph = 0xE91D; // pets

constexpr int kClearLookMs = 1200; // how often the content under the mascot is looked at again

// The topmost widget under `p` (in `parent`'s coordinates) among `parent`'s descendants that
// take the pointer, `skip` and its children left out.
QWidget *widgetAt(QWidget *parent, QPoint p, const QList<const QWidget *> &skip)
{
    const QObjectList &kids = parent->children();
    for (qsizetype i = kids.size() - 1; i >= 0; --i) {
        auto *w = qobject_cast<QWidget *>(kids.at(i));
        if (!w || w->isWindow() || w->isHidden() || w->testAttribute(Qt::WA_TransparentForMouseEvents) ||
            skip.contains(w) || !w->geometry().contains(p))
            continue;
        QWidget *inner = widgetAt(w, p - w->pos(), skip);
        return inner ? inner : w;
    }
    return nullptr;
}

// Whether a click at `p` (in `w`'s coordinates) would do something: a button, a field, a
// tap target of ours, a row of a list, anything that shows the pointing hand.
bool takesClicks(QWidget *w, QPoint p, const QWidget *stage)
{
    for (; w && w != stage; p = w->mapToParent(p), w = w->parentWidget()) {
        if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
            qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QAbstractSlider *>(w) ||
            w->inherits("Clickable") || w->inherits("Interactive"))
            return true;
        if (w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor)
            return true;
        if (auto *view = qobject_cast<QAbstractItemView *>(w->parentWidget()); view && view->viewport() == w)
            return view->indexAt(p).isValid();
        if (auto *edit = qobject_cast<QAbstractScrollArea *>(w->parentWidget());
            edit && edit->viewport() == w && (qobject_cast<QTextEdit *>(edit) || qobject_cast<QPlainTextEdit *>(edit)))
            return !static_cast<QWidget *>(edit)->property("readOnly").toBool();
    }
    return false;
}

// Whether `w`, the innermost widget at a point, shows something there by itself: a label's text
// or picture, a painted leaf (a figure, a tag, a chart). A plain container, a scroll area's empty
// viewport or a widget with children of its own (the point lies between them) shows nothing.
bool paintsContent(QWidget *w)
{
    if (auto *label = qobject_cast<QLabel *>(w))
        return !label->text().isEmpty() || !label->pixmap().isNull();
    if (auto *area = qobject_cast<QAbstractScrollArea *>(w->parentWidget()); area && area->viewport() == w)
        return false;
    const QMetaObject *kind = w->metaObject();
    if (kind == &QWidget::staticMetaObject || kind == &QFrame::staticMetaObject)
        return false;
    const QList<QWidget *> kids = w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    return std::none_of(kids.begin(), kids.end(), [](QWidget *k) { return k->isVisible(); });
}

QColor shadowColor()
{
    return AT::isDark() ? QColor(0, 0, 0, 0x66) : QColor(0, 0, 0, 0x14);
}

void paintCardShadow(QPainter &p, const QRectF &r, qreal radius)
{
    const bool dark = AT::isDark();
    kit::paintShadow(p, r, radius, shadowColor(), QPointF(0, dark ? 12 : 8), dark ? 32 : 24);
}

// The speech bubble: text, its close mark and, with an action, a pill button.
class CompanionBubble : public QWidget {
public:
    CompanionBubble(const QString &text, const QString &action, bool onRight, std::function<void()> onClose,
                    std::function<void()> onGo, QWidget *parent)
        : QWidget(parent), m_onRight(onRight)
    {
        setObjectName(QStringLiteral("companion-bubble"));
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(kShadow, kShadow / 2, kShadow, kShadow + 6);
        auto *box = new QWidget;
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(12, 10, 10, 10);
        v->setSpacing(8);
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        // Its lines 1.5 times the font's size apart.
        auto *said = new FittedText(text, kit::uiFont(12), AT::text, nullptr, 1.5, Qt::AlignLeft);
        said->setObjectName(QStringLiteral("bubble-text"));
        said->setMaximumWidth(240 - 12 - 10 - 18);
        row->addWidget(said, 1, Qt::AlignTop);
        auto *close = new Clickable(Glyphs::label(Glyph::close, 12, AT::zinc500), std::move(onClose));
        close->setObjectName(QStringLiteral("bubble-close"));
        row->addWidget(close, 0, Qt::AlignTop);
        v->addLayout(row);
        if (!action.isEmpty()) {
            QLabel *label = kit::text(action, 11, 600, AT::onPrimary);
            label->setContentsMargins(10, 4, 10, 4);
            auto *pill = new Clickable(new kit::Box(label, {.fill = AT::primary, .radius = 12}), std::move(onGo));
            pill->setObjectName(QStringLiteral("bubble-go"));
            v->addWidget(pill, 0, Qt::AlignLeft);
        }
        box->setMaximumWidth(240);
        m_box = box;
        outer->addWidget(new FadeIn(box, 0, 6));
        adjustSize();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(m_box->parentWidget()->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
        paintCardShadow(p, r, 14);
        // Circular corners of 14, the one nearest the mascot 4.
        const qreal big = 14, small = 4;
        const qreal bl = m_onRight ? small : big, br = m_onRight ? big : small;
        const auto arc = [](qreal x, qreal y, qreal radius) { return QRectF(x, y, 2 * radius, 2 * radius); };
        QPainterPath path;
        path.moveTo(r.left() + big, r.top());
        path.lineTo(r.right() - big, r.top());
        path.arcTo(arc(r.right() - 2 * big, r.top(), big), 90, -90);
        path.lineTo(r.right(), r.bottom() - br);
        path.arcTo(arc(r.right() - 2 * br, r.bottom() - 2 * br, br), 0, -90);
        path.lineTo(r.left() + bl, r.bottom());
        path.arcTo(arc(r.left(), r.bottom() - 2 * bl, bl), 270, -90);
        path.lineTo(r.left(), r.top() + big);
        path.arcTo(arc(r.left(), r.top(), big), 180, -90);
        path.closeSubpath();
        p.setPen(QPen(AT::hairline, 1));
        p.setBrush(AT::surface);
        p.drawPath(path);
    }

private:
    bool m_onRight;
    QWidget *m_box = nullptr;
};

// The tab at the edge while docked.
class CompanionTab : public QWidget {
public:
    CompanionTab(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("companion-tab"));
        setFixedSize(26 + kShadow, 44 + 2 * kShadow);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }
    void set(bool left, int duties)
    {
        m_left = left;
        m_duties = duties;
        setToolTip(duties > 0 ? QStringLiteral("小栗有 ") + QString::number(duties) + QStringLiteral(" 件事")
                              : QStringLiteral("小栗"));
        update();
    }
    QRectF box() const
    {
        return QRectF(m_left ? 0 : kShadow, kShadow, 26, 44);
    }
    std::function<void()> onTap;
    std::function<void(QPoint)> onMenu;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = box().adjusted(0.5, 0.5, -0.5, -0.5);
        paintCardShadow(p, r, 12);
        QPainterPath path;
        // Rounded on the side facing the stage, square on the edge.
        path.addRoundedRect(r, 12, 12);
        QPainterPath square;
        square.addRect(m_left ? r.adjusted(0, 0, -r.width() / 2, 0) : r.adjusted(r.width() / 2, 0, 0, 0));
        path = path.united(square);
        p.setPen(QPen(AT::hairline, 1));
        p.setBrush(m_pressed ? AT::whiteA10 : (underMouse() ? AT::cardHi() : AT::surface));
        p.drawPath(path);
        const QColor gold = AT::isDark() ? QColor(0xB8, 0x92, 0x4A) : QColor(0xA8, 0x84, 0x3A);
        p.setFont(Glyphs::font(14));
        p.setPen(m_duties > 0 ? gold : AT::zinc500);
        p.drawText(r, Qt::AlignCenter, Glyphs::text(kCompanionTabGlyph));
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::RightButton) {
            if (onMenu)
                onMenu(e->globalPosition().toPoint());
            return;
        }
        m_pressed = e->button() == Qt::LeftButton;
        update();
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        const bool was = m_pressed;
        m_pressed = false;
        update();
        if (was && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap)
            onTap();
    }

private:
    bool m_left = false;
    int m_duties = 0;
    bool m_pressed = false;
};
} // namespace

RiloCompanion::RiloCompanion(WorkbenchController &controller, QWidget *stage)
    : QWidget(stage), m_controller(&controller), m_stage(stage)
{
    setObjectName(QStringLiteral("rilo-companion"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    m_ctl = new RiloController(this);

    if (const auto pos = Prefs::companionPos()) {
        m_posX = pos->first;
        m_posY = pos->second;
    }
    m_docked = Prefs::companionDocked();
    m_dockLeft = Prefs::companionSide() == QLatin1String("left");

    QPointer<RiloCompanion> self(this);
    m_mascot = new QWidget(stage);
    m_mascot->setObjectName(QStringLiteral("companion-mascot"));
    m_mascot->setFixedSize(int(std::ceil(kW)), int(kH));
    m_rig = new RiloRig({.controller = m_ctl,
                         .size = kH,
                         .autoSleep = true,
                         .onTap = [self] {
                             if (self)
                                 self->onTap();
                         },
                         .onDoubleTap = [self] {
                             if (self && self->m_controller && !self->m_controller->agentPanelOn())
                                 self->m_controller->toggleAgentPanel(true);
                         },
                         .onSecondaryTapDown = [self](QPoint global) {
                             if (self)
                                 self->openMenu(global);
                         }},
                        m_mascot);
    m_rig->move(0, 0);
    m_rigObject = m_rig.data();
    m_rig->installEventFilter(this);
    m_mascot->installEventFilter(this);

    auto *tab = new CompanionTab(stage);
    tab->onTap = [self] {
        if (self)
            self->onTap();
    };
    tab->onMenu = [self](QPoint global) {
        if (self)
            self->openMenu(global);
    };
    m_tab = tab;

    m_move = new QPropertyAnimation(m_mascot, "pos", this);
    m_move->setEasingCurve(motion::curve(motion::Curve::easeOutCubic));
    m_scale = new QVariantAnimation(this);
    m_fade = new QVariantAnimation(this);
    m_scale->setStartValue(1.0);
    m_scale->setEndValue(1.0);
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(1.0);
    for (QVariantAnimation *a : {m_scale, m_fade})
        connect(a, &QVariantAnimation::valueChanged, this, [this] {
            if (m_rig)
                m_rig->setLook(m_fade->currentValue().toReal(), m_scale->currentValue().toReal());
        });

    auto timer = [this](bool single) {
        auto *t = new QTimer(this);
        t->setSingleShot(single);
        return t;
    };
    m_clearTimer = timer(false);
    m_clearTimer->setInterval(kClearLookMs);
    // The content changes under the mascot (a list loads, a card grows): look again now and then.
    connect(m_clearTimer, &QTimer::timeout, this, [this] {
        if (!m_dragging && !m_docked && m_mascot && !isHidden() && coversContent(place()) != m_aside)
            layoutParts(true);
    });
    m_warmTimer = timer(true);
    m_patrolTimer = timer(false);
    m_hoverTimer = timer(true);
    m_bubbleTimer = timer(true);
    m_hoverTimer->setInterval(kHoverMs);
    m_bubbleTimer->setInterval(kBubbleMs);
    m_patrolTimer->setInterval(kPatrolMs);
    connect(m_warmTimer, &QTimer::timeout, this, &RiloCompanion::warmUp);
    connect(m_patrolTimer, &QTimer::timeout, this, [this] { async::detach(patrol(true)); });
    connect(m_hoverTimer, &QTimer::timeout, this, [this] {
        if (m_inside && !m_dragging) {
            m_faded = true;
            refreshLook();
        }
    });
    connect(m_bubbleTimer, &QTimer::timeout, this, &RiloCompanion::hideBubble);
    connect(&Updater::I(), &Updater::offeredChanged, this, [this] { async::detach(patrol(true)); });
    // A to-do or a plan changed in this window: the duties are read again, so that neither the
    // next tap nor a bubble still open speaks of what is done.
    const auto follow = [this](const QString &kind) {
        if (kind == RecordChanges::reminder || kind == RecordChanges::breedingPlan)
            async::detach(patrol(false));
    };
    connect(&RecordChanges::instance(), &RecordChanges::changed, this, follow);
    connect(&RecordChanges::instance(), &RecordChanges::removed, this, follow);

    if (OverlayHost *host = OverlayHost::of(stage)) {
        m_dialogLayer = host->dialogLayer();
        host->dialogLayer()->installEventFilter(this);
    }
    m_shown = place();
    m_patrolTimer->start();
    m_clearTimer->start();
    warmUp();
    // Made after the stage was shown, a child stays hidden until it is shown itself.
    if (stage->isVisible())
        show();
    layoutParts(false);
}

RiloCompanion::~RiloCompanion()
{
    if (m_dialogLayer)
        m_dialogLayer->removeEventFilter(this);
    // The parts go with this layer; the stage may have deleted them already, in either order.
    delete m_bubble;
    delete m_tab;
    delete m_mascot;
}

QSizeF RiloCompanion::stageSize() const
{
    return m_stage ? QSizeF(m_stage->size()) : QSizeF(size());
}

QPointF RiloCompanion::place() const
{
    const QSizeF s = stageSize();
    const qreal w = s.width(), h = s.height();
    const qreal left = std::clamp(m_posX.value_or(1.0) * (w - kW), kEdge, std::max(kEdge, w - kW - kEdge));
    const qreal top = std::clamp(m_posY.value_or(1.0) * (h - kH), kEdge, std::max(kEdge, h - kH - kBottom));
    return {left, top};
}

bool RiloCompanion::controlAt(QPoint p) const
{
    if (!m_stage)
        return false;
    const QList<const QWidget *> skip{this, m_mascot.data(), m_bubble.data(), m_tab.data()};
    QWidget *w = widgetAt(m_stage, p, skip);
    return w && takesClicks(w, w->mapFrom(m_stage.data(), p), m_stage);
}

bool RiloCompanion::contentAt(QPoint p) const
{
    if (!m_stage)
        return false;
    const QList<const QWidget *> skip{this, m_mascot.data(), m_bubble.data(), m_tab.data()};
    QWidget *w = widgetAt(m_stage, p, skip);
    return w && (takesClicks(w, w->mapFrom(m_stage.data(), p), m_stage) || paintsContent(w));
}

bool RiloCompanion::coversContent(QPointF topLeft) const
{
    // A grid over the mascot's box, a few pixels in from its edges.
    const QRectF box(topLeft, QSizeF(kW, kH));
    const QRectF inner = box.adjusted(6, 6, -6, -6);
    constexpr int kCols = 4, kRows = 5;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const QPointF at(inner.left() + inner.width() * c / (kCols - 1), inner.top() + inner.height() * r / (kRows - 1));
            if (contentAt(at.toPoint()))
                return true;
        }
    return false;
}

bool RiloCompanion::tabLeft() const
{
    // Docked: the side it was docked on; aside: the edge nearer its place.
    return m_docked ? m_dockLeft : place().x() + kW / 2 < stageSize().width() / 2;
}

QRectF RiloCompanion::tabRect() const
{
    const QSizeF s = stageSize();
    const qreal x = tabLeft() ? 0.0 : s.width() - 26;
    const qreal lo = kEdge, hi = std::max(kEdge, s.height() - 60);
    if (m_docked || !m_aside)
        return {x, std::clamp(m_posY.value_or(0.8) * (s.height() - kH), lo, hi), 26, 44};
    // Stepped aside, the tab stands on the nearer edge by the mascot's own place (the foot of its
    // box: "回到右下角" over content reads as the corner), or at the nearest height there where it
    // covers no content itself.
    // The whole of the tab's widget counts, its shadow's room too; the search keeps near the place,
    // else the tab takes the docked tab's height.
    const qreal want = std::clamp(place().y() + kH - 44, lo, hi);
    const qreal from = tabLeft() ? x : x - kShadow;
    const auto clear = [&](qreal top) {
        const qreal bottom = 44 + kShadow - 1, right = 26 + kShadow - 1;
        for (qreal dy = -kShadow;; dy = std::min(dy + 8, bottom)) {
            for (qreal dx = 0;; dx = std::min(dx + 10, right)) {
                if (contentAt(QPointF(from + dx, top + dy).toPoint()))
                    return false;
                if (dx == right)
                    break;
            }
            if (dy == bottom)
                break;
        }
        return true;
    };
    for (qreal d = 0; d <= 240; d += 8)
        for (const qreal top : {want + d, want - d})
            if (top >= lo && top <= hi && clear(top))
                return {x, top, 26, 44};
    return {x, std::clamp(m_posY.value_or(0.8) * (s.height() - kH), lo, hi), 26, 44};
}

QPointF RiloCompanion::bubblePlace(QSizeF size) const
{
    const QSizeF s = stageSize();
    const QPointF at = m_shown;
    const bool right = at.x() + kW / 2 < s.width() / 2;
    const qreal left = right ? at.x() + kW + 8 : at.x() - 8 - size.width();
    const qreal top = std::clamp(at.y() + 9.6, kEdge, std::max(kEdge, s.height() - kH));
    return {left, top};
}

void RiloCompanion::layoutParts(bool animate)
{
    if (!m_stage || !m_mascot || !m_tab)
        return;
    const bool shown = !isHidden();
    // Over the content of a view (a figure, a tag, a button) the mascot steps aside to the edge
    // rather than wander over other content: it keeps one place unless moved.
    m_aside = !m_docked && !m_dragging && coversContent(place());
    const bool tabbed = m_docked || m_aside;
    m_mascot->setVisible(shown && !tabbed);
    m_tab->setVisible(shown && tabbed);
    if (tabbed) {
        const QRectF r = tabRect();
        const bool left = tabLeft();
        m_tab->move(int(left ? r.left() : r.left() - kShadow), int(r.top() - kShadow));
        static_cast<CompanionTab *>(m_tab.data())->set(left, int(m_duties.size()));
        m_tab->raise();
        if (m_aside)
            m_shown = QPointF(left ? r.right() - kW : r.left(), r.top()); // the bubble speaks from the tab
    } else {
        // Whole pixels towards the top left: the mascot keeps at least its margins.
        m_shown = place();
        const QPointF at = m_shown;
        const QPoint target(int(std::floor(at.x())), int(std::floor(at.y())));
        m_move->stop();
        if (animate && !m_dragging && AT::dStage() > 0 && m_mascot->isVisible()) {
            m_move->setDuration(AT::dStage());
            m_move->setStartValue(m_mascot->pos());
            m_move->setEndValue(target);
            m_move->start();
        } else {
            m_mascot->move(target);
        }
        m_mascot->raise();
    }
    if (m_bubble) {
        m_bubble->setVisible(shown && !m_docked && m_bubbleOn);
        const QSizeF inner = QSizeF(m_bubble->size()) - QSizeF(2 * kShadow, kShadow * 1.5 + 6);
        const QPointF at = bubblePlace(inner);
        m_bubble->move(int(at.x()) - kShadow, int(at.y()) - kShadow / 2);
        m_bubble->raise();
    }
}

bool RiloCompanion::covered() const
{
    if (!m_dialogLayer)
        return false;
    for (QObject *child : m_dialogLayer->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && w->isVisible())
            return true;
    return false;
}

void RiloCompanion::refreshLook()
{
    if (!m_rig)
        return;
    const qreal opacity = (m_faded || covered()) && !m_dragging ? 0.3 : 1.0;
    const qreal scale = m_dragging ? 1.04 : 1.0;
    auto drive = [](QVariantAnimation *a, qreal to) {
        if (qFuzzyCompare(a->endValue().toReal(), to))
            return;
        const qreal from = a->currentValue().toReal();
        a->stop();
        a->setStartValue(from);
        a->setEndValue(to);
        a->setDuration(AT::d(200));
        a->start();
    };
    drive(m_fade, opacity);
    drive(m_scale, scale);
    m_rig->setLook(m_fade->currentValue().toReal(), m_scale->currentValue().toReal());
    if (AT::d(200) == 0)
        m_rig->setLook(opacity, scale);
}

void RiloCompanion::refreshTab()
{
    if (m_tab)
        static_cast<CompanionTab *>(m_tab.data())->set(m_dockLeft, int(m_duties.size()));
}

void RiloCompanion::resizeEvent(QResizeEvent *)
{
    layoutParts(false);
}

void RiloCompanion::showEvent(QShowEvent *)
{
    layoutParts(false);
}

void RiloCompanion::hideEvent(QHideEvent *)
{
    for (QWidget *part : {m_mascot.data(), m_tab.data()})
        if (part)
            part->hide();
    if (m_bubble)
        m_bubble->hide();
}

// --- speaking ---

void RiloCompanion::say(const QString &text, const QString &action, std::function<void()> go)
{
    m_bubbleTimer->stop();
    m_bubbleOn = true;
    m_bubbleText = text;
    m_bubbleAction = action;
    rebuildBubble(std::move(go));
    m_bubbleTimer->start();
}

void RiloCompanion::hideBubble()
{
    m_bubbleTimer->stop();
    if (!m_bubbleOn)
        return;
    m_bubbleOn = false;
    if (m_bubble) {
        m_bubble->hide();
        m_bubble->deleteLater();
        m_bubble = nullptr;
    }
}

void RiloCompanion::rebuildBubble(std::function<void()> go)
{
    if (m_bubble) {
        m_bubble->hide();
        m_bubble->deleteLater();
        m_bubble = nullptr;
    }
    if (!m_stage)
        return;
    const QSizeF s = stageSize();
    const bool onRight = m_shown.x() + kW / 2 < s.width() / 2;
    QPointer<RiloCompanion> self(this);
    m_bubble = new CompanionBubble(
        m_bubbleText, m_bubbleAction, onRight,
        [self] {
            if (self)
                self->hideBubble();
        },
        [self, go] {
            if (!self)
                return;
            self->hideBubble();
            if (go)
                go();
        },
        m_stage);
    m_bubble->show();
    layoutParts(false);
}

void RiloCompanion::runDuty(const DutyItem &item)
{
    if (item.onGo)
        item.onGo(this);
    else
        gotoDuty(item);
}

void RiloCompanion::onTap()
{
    if (m_docked) {
        m_docked = false;
        Prefs::setCompanionDocked(false);
        layoutParts(false);
        return;
    }
    if (m_bubbleOn) {
        hideBubble();
        return;
    }
    m_ctl->touch();
    if (m_duties.isEmpty()) {
        say(QStringLiteral("今天没有需要盯的事。"));
        async::detach(patrol(false));
        return;
    }
    const DutyItem top = m_duties.first();
    Prefs::markSaid(top.key);
    QPointer<RiloCompanion> self(this);
    say(top.text, top.label, [self, top] {
        if (self)
            self->runDuty(top);
    });
}

bool RiloCompanion::quietHours() const
{
    const QTime t = CalendarDate::beijingNow().time();
    return t.hour() >= 22 || t.hour() < 7 || (t.hour() == 7 && t.minute() < 30);
}

bool RiloCompanion::muted() const
{
    return m_mutedUntil && Clock::instance().now() < *m_mutedUntil;
}

void RiloCompanion::warmUp()
{
    if (Backend::ready()) {
        async::detach(patrol(true));
        return;
    }
    static constexpr int kRetryS[] = {2, 5, 15, 30};
    if (m_warmUps >= 4)
        return;
    m_warmTimer->start(kRetryS[m_warmUps] * 1000);
    ++m_warmUps;
}

QCoro::Task<> RiloCompanion::patrol(bool announce)
{
    QPointer<RiloCompanion> self(this);
    if (!Backend::ready())
        co_return;
    const quint64 scan = ++m_scans;
    auto scanning = scanDuty();
    const QList<DutyItem> found = co_await std::move(scanning);
    if (!self || scan != m_scans)
        co_return;
    // A bubble that tells a duty the new scan no longer has (done, or counted otherwise) goes.
    const auto says = [this](const QList<DutyItem> &items) {
        return std::any_of(items.cbegin(), items.cend(), [this](const DutyItem &d) { return d.text == m_bubbleText; });
    };
    if (m_bubbleOn && says(m_duties) && !says(found))
        hideBubble();
    m_duties = found;
    m_ctl->set(found.isEmpty() ? RiloState::idle : found.first().mood);
    refreshTab();
    if (!announce || found.isEmpty() || muted() || quietHours() || m_docked)
        co_return;
    const QSet<QString> said = Prefs::companionSaidToday();
    const QString today = u':' + Prefs::_todayKey();
    for (const DutyItem &item : found) {
        if (said.contains(item.key + today))
            continue;
        Prefs::markSaid(item.key);
        say(item.text, item.label, [self, item] {
            if (self)
                self->runDuty(item);
        });
        co_return;
    }
}

// --- the menu ---

void RiloCompanion::openMenu(QPoint globalPos)
{
    auto *menu = new QMenu(m_stage ? m_stage.data() : this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("companion-menu"));
    menu->setFont(kit::uiFont(12));
    menu->setStyleSheet(QStringLiteral("QMenu { background: %1; border: 1px solid %2; border-radius: 10px; padding: 4px; }"
                                       "QMenu::item { height: 34px; padding: 0 18px 0 8px; color: %3; }"
                                       "QMenu::item:selected { background: %4; border-radius: 6px; }"
                                       "QMenu::separator { height: 8px; }")
                            .arg(AT::panel.name(QColor::HexArgb), AT::hairline.name(QColor::HexArgb),
                                 AT::textBody.name(QColor::HexArgb), AT::whiteA05.name(QColor::HexArgb)));
    struct Entry {
        const char *value;
        const char16_t *label;
        char32_t glyph;
    };
    const Entry entries[] = {{"todo", u"今天怎么样", 0xE85D},   {"talk", u"和小栗说话", 0xE0B7},
                             {nullptr, nullptr, 0},               {"quiet", u"安静 1 小时", 0xE7F6},
                             {"hide", u"收起 24 小时", 0xE8F5}, {"dock", u"收到边上", 0xE5DD},
                             {"reset", u"回到右下角", 0xE5D5},  {nullptr, nullptr, 0},
                             {"settings", u"小栗设置…", 0xE8B8}};
    QPointer<RiloCompanion> self(this);
    for (const Entry &e : entries) {
        if (!e.value) {
            menu->addSeparator();
            continue;
        }
        QPixmap icon(28, 28);
        icon.setDevicePixelRatio(2);
        icon.fill(Qt::transparent);
        {
            QPainter p(&icon);
            p.setFont(Glyphs::font(14));
            p.setPen(AT::zinc500);
            p.drawText(QRectF(0, 0, 14, 14), Qt::AlignCenter, Glyphs::text(e.glyph));
        }
        QAction *a = menu->addAction(QIcon(icon), QString::fromUtf16(e.label));
        const QString value = QString::fromLatin1(e.value);
        a->setData(value);
        connect(a, &QAction::triggered, this, [self, value] {
            if (self)
                self->choose(value);
        });
    }
    menu->popup(globalPos);
}

void RiloCompanion::choose(const QString &value)
{
    if (value == QLatin1String("todo")) {
        hideBubble();
        onTap();
    } else if (value == QLatin1String("talk")) {
        if (m_controller && !m_controller->agentPanelOn())
            m_controller->toggleAgentPanel(true);
    } else if (value == QLatin1String("quiet")) {
        m_mutedUntil = Clock::instance().now().addSecs(3600);
        hideBubble();
        m_ctl->set(RiloState::sleep);
    } else if (value == QLatin1String("hide")) {
        Prefs::setCompanionHiddenUntil(Clock::instance().now().toMSecsSinceEpoch() + 86'400'000);
        if (m_controller)
            m_controller->setCompanionOn(false);
    } else if (value == QLatin1String("dock")) {
        hideBubble();
        m_docked = true;
        Prefs::setCompanionDocked(true);
        layoutParts(false);
    } else if (value == QLatin1String("reset")) {
        m_docked = false;
        Prefs::setCompanionDocked(false);
        m_posX.reset();
        m_posY.reset();
        Prefs::setCompanionPos(1, 1);
        layoutParts(true);
    } else if (value == QLatin1String("settings")) {
        if (!m_controller)
            return;
        m_controller->navOrigin = QStringLiteral("companion");
        m_controller->dispatch(ViewIntent{QStringLiteral("preferences"), {}, ViewSource::rail});
    }
}

// --- dragging and hover ---

void RiloCompanion::dragStart()
{
    hideBubble();
    m_ctl->touch();
    m_dragging = true;
    m_faded = false;
    const QSizeF s = stageSize();
    const QPointF at = m_shown; // where it was seen
    m_posX = s.width() - kW > 0 ? at.x() / (s.width() - kW) : 1.0;
    m_posY = s.height() - kH > 0 ? at.y() / (s.height() - kH) : 1.0;
    m_move->stop();
    refreshLook();
}

void RiloCompanion::dragBy(QPointF delta)
{
    const QSizeF s = stageSize();
    if (s.width() - kW > 0)
        m_posX = m_posX.value_or(1.0) + delta.x() / (s.width() - kW);
    if (s.height() - kH > 0)
        m_posY = m_posY.value_or(1.0) + delta.y() / (s.height() - kH);
    layoutParts(false);
}

void RiloCompanion::dragEnd()
{
    const QSizeF s = stageSize();
    const qreal x = m_posX.value_or(1.0) * (s.width() - kW);
    const bool dock = x < 0 || x > s.width() - kW;
    m_dragging = false;
    m_posX = std::clamp(m_posX.value_or(1.0), 0.0, 1.0);
    m_posY = std::clamp(m_posY.value_or(1.0), 0.0, 1.0);
    if (dock) {
        m_docked = true;
        m_dockLeft = x < 0;
        Prefs::setCompanionDocked(true);
        Prefs::setCompanionSide(m_dockLeft ? QStringLiteral("left") : QStringLiteral("right"));
    }
    Prefs::setCompanionPos(*m_posX, *m_posY);
    if (!dock)
        m_ctl->pat();
    refreshLook();
    layoutParts(false);
}

bool RiloCompanion::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dialogLayer.data()) {
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved)
            QTimer::singleShot(0, this, &RiloCompanion::refreshLook);
        return false;
    }
    if (watched == m_mascot) {
        if (event->type() == QEvent::Enter) {
            m_inside = true;
            m_hoverTimer->start();
        } else if (event->type() == QEvent::Leave) {
            m_inside = false;
            m_hoverTimer->stop();
            if (m_faded) {
                m_faded = false;
                refreshLook();
            }
        }
        return false;
    }
    // Compared as a plain object: the rig sends its last events from ~QWidget, when a
    // QPointer<RiloRig> would downcast a half-destroyed object.
    if (watched != m_rigObject)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton) {
            m_pressed = true;
            m_pressAt = e->globalPosition();
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (!m_pressed || !(e->buttons() & Qt::LeftButton))
            return false;
        const QPointF delta = e->globalPosition() - m_pressAt;
        if (!m_dragging) {
            if (delta.manhattanLength() < 4)
                return false;
            m_rig->cancelPress();
            dragStart();
        }
        m_pressAt = e->globalPosition();
        dragBy(delta);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        m_pressed = false;
        if (!m_dragging)
            return false;
        dragEnd();
        return true;
    }
    default:
        return false;
    }
}
