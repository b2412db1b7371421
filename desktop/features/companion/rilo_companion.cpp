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
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScrollBar>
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
#include <vector>

namespace {
constexpr qreal kEdge = 12;
constexpr qreal kBottom = 76;
constexpr int kShadow = 18; // room around the bubble and the tab for their shadow
constexpr char32_t kCompanionTabGlyph = 0xE91D; // pets

constexpr int kClearLookMs = 1200; // how often the content under the mascot is looked at again

// Whether a click on `w` would do something: a button, a field, a tap target of ours, anything
// that shows the pointing hand. A list's rows and a text's words are seen in the picture instead.
bool takesClicks(const QWidget *w)
{
    if (qobject_cast<const QScrollBar *>(w))
        return false; // the stage's own chrome, beside the content (the tab may stand over its track)
    if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
        qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QAbstractSlider *>(w) || w->inherits("Clickable") ||
        w->inherits("Interactive"))
        return true;
    if (w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor)
        return true;
    if (auto *edit = qobject_cast<const QAbstractScrollArea *>(w->parentWidget());
        edit && edit->viewport() == w && (qobject_cast<const QTextEdit *>(edit) || qobject_cast<const QPlainTextEdit *>(edit)))
        return !edit->property("readOnly").toBool();
    return false;
}

// Whether `w` shows something over the whole of its box by itself: a label's text or picture, a
// painted leaf (a figure, a tag, a chart). A plain container, a scroll area's viewport or a
// widget with children of its own is read from what it draws.
bool paintsLeaf(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return !label->text().isEmpty() || !label->pixmap().isNull();
    if (auto *area = qobject_cast<const QAbstractScrollArea *>(w->parentWidget()); area && area->viewport() == w)
        return false;
    const QMetaObject *kind = w->metaObject();
    if (kind == &QWidget::staticMetaObject || kind == &QFrame::staticMetaObject)
        return false;
    const QObjectList &kids = w->children();
    return std::none_of(kids.begin(), kids.end(), [](const QObject *k) {
        auto *child = qobject_cast<const QWidget *>(k);
        return child && !child->isWindow() && !child->isHidden();
    });
}

// What the stage shows in an area, pixel by pixel: content is where a control or a painted leaf
// lies, or where the picture of the stage (the views under the companion, as drawn) has an edge:
// a text, a line, a card's border, a bar, a picture. A plain fill, a gradient or a soft shadow has
// none: the inside of an empty card or the room between cards is free. The companion's own parts
// are not drawn, nor what lies above its layer (the export dock, the peek drawer), which covers
// the mascot anyway; a scroll bar is the stage's chrome, not content.
class ContentMap {
public:
    ContentMap(QWidget *stage, const QWidget *layer, const QList<const QWidget *> &skip, QRect area)
        : m_area(area.adjusted(-1, -1, 1, 1) & stage->rect()) // a pixel more: an edge at the area's border shows
    {
        if (m_area.isEmpty())
            return;
        const int w = m_area.width(), h = m_area.height();
        QImage img(m_area.size(), QImage::Format_ARGB32_Premultiplied);
        // The stage's own ground (its glow a gradient without edges); rendering the stage itself
        // would lay out this layer again from inside its own layout.
        img.fill(stage->palette().color(QPalette::Window));
        std::vector<uint8_t> taken(size_t(w) * h, 0);
        const auto mark = [&](QRect r) {
            r = r.intersected(m_area).translated(-m_area.topLeft());
            for (int y = r.top(); y <= r.bottom(); ++y)
                std::fill_n(taken.begin() + qsizetype(y) * w + r.left(), r.width(), uint8_t(1));
        };
        QList<QRect> bars;
        {
            QPainter p(&img);
            // The stage's views, bottom to top.
            const QObjectList &kids = stage->children();
            const qsizetype below = kids.indexOf(const_cast<QWidget *>(layer));
            for (qsizetype i = 0; i < (below < 0 ? kids.size() : below); ++i) {
                auto *child = qobject_cast<QWidget *>(kids.at(i));
                if (!child || child->isWindow() || child->isHidden() || skip.contains(child) || !child->geometry().intersects(m_area))
                    continue;
                const QRect local = m_area.translated(-child->pos()) & child->rect();
                // Rendering starts with the region's corner at the offset given.
                child->render(&p, child->pos() + local.topLeft() - m_area.topLeft(), QRegion(local),
                              child->autoFillBackground() ? QWidget::DrawWindowBackground | QWidget::DrawChildren
                                                          : QWidget::DrawChildren);
                walk(child, child->pos(), m_area, mark, bars);
            }
        }
        // An edge: two neighbouring pixels apart by more than a faint shadow's step.
        constexpr int kTol = 6;
        const auto apart = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) > kTol || std::abs(qGreen(a) - qGreen(b)) > kTol ||
                   std::abs(qBlue(a) - qBlue(b)) > kTol || std::abs(qAlpha(a) - qAlpha(b)) > kTol;
        };
        for (int y = 0; y < h; ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            const auto *next = y + 1 < h ? reinterpret_cast<const QRgb *>(img.constScanLine(y + 1)) : nullptr;
            for (int x = 0; x < w; ++x) {
                if (x + 1 < w && apart(row[x], row[x + 1]))
                    taken[size_t(y) * w + x] = taken[size_t(y) * w + x + 1] = 1;
                if (next && apart(row[x], next[x]))
                    taken[size_t(y) * w + x] = taken[size_t(y + 1) * w + x] = 1;
            }
        }
        // What a scroll bar draws is not content (what lies under it is cut by it anyway), nor
        // the edge where it begins.
        for (QRect r : std::as_const(bars)) {
            r = r.adjusted(-1, -1, 1, 1).intersected(m_area).translated(-m_area.topLeft());
            for (int y = r.top(); y <= r.bottom(); ++y)
                std::fill_n(taken.begin() + qsizetype(y) * w + r.left(), r.width(), uint8_t(0));
        }
        // A summed-area table: any rectangle is read in four steps.
        m_sum.assign(size_t(w + 1) * (h + 1), 0);
        for (int y = 0; y < h; ++y) {
            int line = 0;
            for (int x = 0; x < w; ++x) {
                line += taken[size_t(y) * w + x];
                m_sum[size_t(y + 1) * (w + 1) + x + 1] = m_sum[size_t(y) * (w + 1) + x + 1] + line;
            }
        }
    }

    // Whether content lies in `r` (stage coordinates; what lies outside the area counts as free).
    bool meets(QRect r) const
    {
        r &= m_area;
        if (r.isEmpty() || m_sum.empty())
            return false;
        r.translate(-m_area.topLeft());
        const int W = m_area.width() + 1;
        const auto at = [&](int x, int y) { return m_sum[size_t(y) * W + x]; };
        return at(r.right() + 1, r.bottom() + 1) - at(r.left(), r.bottom() + 1) - at(r.right() + 1, r.top()) + at(r.left(), r.top()) > 0;
    }

private:
    // The controls in `w`'s subtree (`w` standing at `at` on the stage, shown within `clip`).
    template <typename Mark>
    static void walk(QWidget *w, QPoint at, QRect clip, const Mark &mark, QList<QRect> &bars)
    {
        const QRect shown = QRect(at, w->size()) & clip;
        if (shown.isEmpty())
            return;
        if (qobject_cast<QScrollBar *>(w)) {
            bars << shown;
            return;
        }
        if (takesClicks(w) || paintsLeaf(w)) {
            mark(shown);
            return;
        }
        for (QObject *o : w->children())
            if (auto *child = qobject_cast<QWidget *>(o); child && !child->isWindow() && !child->isHidden())
                walk(child, at + child->pos(), shown, mark, bars);
    }

    QRect m_area;
    std::vector<int> m_sum;
};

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
        setWidth(26);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }
    // The box's width: 26, or narrower in a margin too narrow for it.
    void setWidth(int width)
    {
        m_width = width;
        setFixedSize(width + kShadow, 44 + 2 * kShadow);
        update();
    }
    bool left() const { return m_left; }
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
        return QRectF(m_left ? 0 : kShadow, kShadow, m_width, 44);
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
    int m_width = 26;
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
        if (m_dragging || m_docked || !m_mascot || isHidden())
            return;
        // The mascot's place became free or taken, or, stepped aside, a better place for the tab
        // (content came under it, or it stands away from the mascot's place or narrowed, found
        // while the view was coming in).
        if (coversContent(place()) != m_aside)
            layoutParts(true);
        else if (m_aside && !isBestTab(m_asideTab) && findAsideTab() != m_asideTab)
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

QList<const QWidget *> RiloCompanion::ownParts() const
{
    return {this, m_mascot.data(), m_bubble.data(), m_tab.data()};
}

bool RiloCompanion::controlAt(QPoint p) const
{
    if (!m_stage)
        return false;
    const QList<const QWidget *> skip = ownParts();
    // The topmost widget under the point among the stage's views (the companion's parts left out).
    QWidget *w = m_stage;
    QPoint at = p;
    for (bool inner = true; inner;) {
        inner = false;
        const QObjectList &kids = w->children();
        for (qsizetype i = kids.size() - 1; i >= 0; --i) {
            auto *k = qobject_cast<QWidget *>(kids.at(i));
            if (!k || k->isWindow() || k->isHidden() || k->testAttribute(Qt::WA_TransparentForMouseEvents) ||
                skip.contains(k) || !k->geometry().contains(at))
                continue;
            at -= k->pos();
            w = k;
            inner = true;
            break;
        }
    }
    for (; w && w != m_stage; w = w->parentWidget())
        if (takesClicks(w))
            return true;
    return false;
}

bool RiloCompanion::contentIn(QRect r) const
{
    return m_stage && ContentMap(m_stage, this, ownParts(), r).meets(r);
}

bool RiloCompanion::coversContent(QPointF topLeft) const
{
    return contentIn(QRectF(topLeft, QSizeF(kW, kH)).toAlignedRect());
}

QRectF RiloCompanion::tabRect() const
{
    if (m_docked || !m_aside || m_asideTab.isEmpty())
        return dockedTabRect();
    return m_asideTab;
}

QRectF RiloCompanion::dockedTabRect() const
{
    const QSizeF s = stageSize();
    const bool left = m_docked ? m_dockLeft : place().x() + kW / 2 < s.width() / 2;
    const qreal hi = std::max(kEdge, s.height() - 60);
    return {left ? 0.0 : s.width() - 26, std::clamp(m_posY.value_or(0.8) * (s.height() - kH), kEdge, hi), 26, 44};
}

std::optional<QPointF> RiloCompanion::freePlaceNear(QPointF at) const
{
    if (!m_stage)
        return std::nullopt;
    // The places within the margins, up to 240 px from `at`, nearest first, on a 4-px grid.
    constexpr int kReach = 240, kStep = 4;
    const QSizeF s = stageSize();
    const qreal loX = kEdge, hiX = std::max(kEdge, s.width() - kW - kEdge);
    const qreal loY = kEdge, hiY = std::max(kEdge, s.height() - kH - kBottom);
    const QRect area = QRectF(QPointF(std::max(loX, at.x() - kReach), std::max(loY, at.y() - kReach)),
                              QPointF(std::min(hiX, at.x() + kReach) + kW, std::min(hiY, at.y() + kReach) + kH))
                           .toAlignedRect();
    const ContentMap map(m_stage, this, ownParts(), area);
    QList<QPointF> places;
    for (int dy = -kReach; dy <= kReach; dy += kStep)
        for (int dx = -kReach; dx <= kReach; dx += kStep)
            if (const QPointF p(at.x() + dx, at.y() + dy);
                dx * dx + dy * dy <= kReach * kReach && p.x() >= loX && p.x() <= hiX && p.y() >= loY && p.y() <= hiY)
                places << p;
    std::stable_sort(places.begin(), places.end(), [at](QPointF a, QPointF b) {
        return QLineF(at, a).length() < QLineF(at, b).length();
    });
    for (const QPointF &p : std::as_const(places))
        if (!map.meets(QRectF(p, QSizeF(kW, kH)).toAlignedRect()))
            return p;
    return std::nullopt;
}

bool RiloCompanion::isBestTab(const QRectF &tab) const
{
    // Full width by the mascot's own place, its shadow clear of content too: none is better.
    const QSizeF s = stageSize();
    const qreal want = std::clamp(std::round(place().y() + kH - 44), kEdge, std::max(kEdge, s.height() - 60));
    const QRect room = tab.toAlignedRect().adjusted(tab.left() > 0 ? -kShadow : 0, -kShadow, tab.left() > 0 ? 0 : kShadow, kShadow);
    return tab.width() == 26 && tab.top() == want && !contentIn(room);
}

QRectF RiloCompanion::findAsideTab() const
{
    // Stepped aside, the tab stands on an edge where it covers no content: the nearer edge first,
    // by the mascot's own place (the foot of its box, so "回到右下角" over content reads as the
    // corner), else the nearest free height along it, else the same on the other edge. Its shadow
    // keeps clear of content too where it can; where content reaches the edges the whole way, the
    // box alone stands in the margin the stage keeps beside its content, narrower in a margin
    // too narrow for it; with no room at all, the docked tab's place.
    if (!m_stage)
        return dockedTabRect();
    const QSizeF s = stageSize();
    const int w = int(s.width()), h = int(s.height());
    const int lo = int(kEdge), hi = std::max(lo, h - 60);
    const int want = std::clamp(int(std::lround(place().y() + kH - 44)), lo, hi);
    const bool nearLeft = place().x() + kW / 2 < s.width() / 2;
    struct Fit {
        int width;
        int shadow; // the room around the box that must be clear too
        int reach;  // how far from the wanted height it looks
    };
    const auto find = [&](bool left, Fit fit) -> std::optional<QRectF> {
        const int x = left ? 0 : w - fit.width;
        // The box and its shadow's room (on the side facing the stage, above and below).
        const auto room = [&](int top) {
            return QRect(left ? x : x - fit.shadow, top - fit.shadow, fit.width + fit.shadow, 44 + 2 * fit.shadow);
        };
        const ContentMap map(m_stage, this, ownParts(), room(lo).united(room(hi)));
        for (int d = 0; d <= std::min(fit.reach, hi - lo); d += 4)
            for (const int top : {want + d, want - d})
                if (top >= lo && top <= hi && !map.meets(room(top)))
                    return QRectF(x, top, fit.width, 44);
        return std::nullopt;
    };
    for (const bool left : {nearLeft, !nearLeft})
        for (const Fit fit : {Fit{26, kShadow, 240}, Fit{26, 0, h}})
            if (const std::optional<QRectF> r = find(left, fit))
                return *r;
    for (const int width : {20, 16})
        for (const bool left : {nearLeft, !nearLeft})
            if (const std::optional<QRectF> r = find(left, Fit{width, 0, h}))
                return *r;
    return dockedTabRect();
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
    // Drawing the views to see their content sends their pending resizes, which may come back here.
    if (!m_stage || !m_mascot || !m_tab || m_laying)
        return;
    const QScopedValueRollback laying(m_laying, true);
    const bool shown = !isHidden();
    // Over the content of a view (a figure, a tag, a button) the mascot steps aside to the edge
    // rather than wander over other content: it keeps one place unless moved.
    m_aside = !m_docked && !m_dragging && coversContent(place());
    m_asideTab = m_aside ? findAsideTab() : QRectF();
    const bool tabbed = m_docked || m_aside;
    m_mascot->setVisible(shown && !tabbed);
    m_tab->setVisible(shown && tabbed);
    if (tabbed) {
        const QRectF r = tabRect();
        const bool left = r.center().x() < stageSize().width() / 2;
        auto *tab = static_cast<CompanionTab *>(m_tab.data());
        tab->setWidth(int(r.width()));
        tab->move(int(left ? r.left() : r.left() - kShadow), int(r.top() - kShadow));
        tab->set(left, int(m_duties.size()));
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
    }
    if (m_bubble) {
        m_bubble->setVisible(shown && !m_docked && m_bubbleOn);
        const QSizeF inner = QSizeF(m_bubble->size()) - QSizeF(2 * kShadow, kShadow * 1.5 + 6);
        const QPointF at = bubblePlace(inner);
        m_bubble->move(int(at.x()) - kShadow, int(at.y()) - kShadow / 2);
    }
    stackParts();
}

void RiloCompanion::stackParts()
{
    // Just above this layer, under what the stage lays above it (the export dock, the peek
    // drawer), which the mascot stands below: the first widget above the layer that is not a part.
    const QList<const QWidget *> parts = ownParts();
    const QObjectList &kids = m_stage->children();
    QWidget *above = nullptr;
    for (qsizetype i = kids.indexOf(this) + 1; i > 0 && i < kids.size() && !above; ++i)
        if (auto *w = qobject_cast<QWidget *>(kids.at(i)); w && !w->isWindow() && !parts.contains(w))
            above = w;
    for (QWidget *part : {m_mascot.data(), m_tab.data(), m_bubble.data()}) {
        if (!part)
            continue;
        if (above)
            part->stackUnder(above);
        else
            part->raise();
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
    if (auto *tab = static_cast<CompanionTab *>(m_tab.data()))
        tab->set(tab->left(), int(m_duties.size()));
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
    // Dropped over content, it stands at the nearest free place instead (kept as its place).
    if (!dock && coversContent(place()))
        if (const std::optional<QPointF> free = freePlaceNear(place())) {
            m_posX = s.width() - kW > 0 ? std::clamp(free->x() / (s.width() - kW), 0.0, 1.0) : 1.0;
            m_posY = s.height() - kH > 0 ? std::clamp(free->y() / (s.height() - kH), 0.0, 1.0) : 1.0;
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
