// The fixed figures of the home dashboard: the pregnancy card, the KPI band
// and the hot-topics strip.

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/home/home_cards.h"
#include "desktop/features/home/home_dashboard.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/rolling_number.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/kit/text/fitted_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/data/services/cat/cat_api_service.h"
#include "shared/data/services/home/overview_api_service.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QtMath>

namespace home {

namespace {

// The single source of the day for this code. The countdowns, the gestation, the choice of the
// nearest plan and the keys that tell the redraw to rebuild all read it, so the figures and the
// decision to refresh them turn over at the same moment.
QDate today()
{
    return CalendarDate::beijingToday();
}

// Installs the layout on `w`, so call it once per widget: a Qt widget holds one layout, and a
// second one would be refused. The margins and the spacing are set explicitly because a new layout
// otherwise takes them from the style.
QVBoxLayout *figureColumn(QWidget *w, int spacing = 0, QMargins m = {})
{
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(m);
    l->setSpacing(spacing);
    return l;
}

const QColor kCream(0xF5, 0xEC, 0xDC);

// Takes the colour by value, so a shared theme colour such as AT::rose stays as it is. `a` runs
// from 0 (clear) to 1 (opaque).
QColor alpha(QColor c, qreal a)
{
    c.setAlphaF(a);
    return c;
}

// Without a plan the tap leads to the list of plans, with one to that plan's detail page. The KPI
// segment may pass an empty optional; the queen card passes a plan, which converts to a filled
// one.
void openPlan(const std::optional<BreedingPlan> &plan)
{
    if (!plan) {
        goView(QStringLiteral("breedingPlans"));
        return;
    }
    goView(QStringLiteral("breedingPlanDetail"), ViewParams{{"id", plan->id}, {"name", pairName(*plan)}});
}

// The mother's picture, or the initial tile on a warm gradient, under a shade.
class QueenPicture : public QWidget {
public:
    // Only a thumbnail that starts with "http" makes an image. An empty or differently formed
    // string leaves m_img null, and paintEvent then draws the gradient and the initial from `name`
    // instead.
    QueenPicture(const QString &name, const QString &thumb) : m_name(name)
    {
        if (thumb.startsWith(u"http")) {
            m_img = new NetImg(NetImg::Settings{.url = thumb, .icon = Glyphs::text(Glyph::pets)}, this);
            m_img->lower();
        }
    }
    bool hasPhoto() const { return m_img != nullptr; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // The photo covers the card: sized here, not by a layout.
        if (m_img)
            m_img->setFixedSize(size());
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // With a photo nothing is painted here, since the child image spans the whole widget.
        // Without one the gradient and a 64 px tile are drawn; in a width of 260 the tile runs
        // from x = 98 to 162.
        if (!m_img) {
            QLinearGradient g(rect().topLeft(), rect().bottomRight());
            g.setColorAt(0, QColor(0x4A, 0x40, 0x34));
            g.setColorAt(0.5, QColor(0x2A, 0x24, 0x1A));
            g.setColorAt(1, QColor(0x15, 0x11, 0x0B));
            p.fillRect(rect(), g);
            const QRectF tile(width() / 2.0 - 32, height() / 2.0 - 32, 64, 64);
            p.setBrush(QColor(255, 255, 255, 12));
            p.setPen(QPen(QColor(255, 255, 255, 24), 1));
            p.drawRoundedRect(tile, 16, 16);
            p.setPen(kCream);
            p.setFont(kit::uiFont(32, 600));
            // Takes the first whole grapheme rather than the first QChar, so a character made of
            // several code units is not cut in half. An empty name shows the fixed character.
            p.drawText(tile, Qt::AlignCenter, m_name.isEmpty() ? QStringLiteral("宠") : graphemes(m_name).value(0));
        }
    }

private:
    QString m_name;
    NetImg *m_img = nullptr;
};

// The shade over the picture and the card's rounded clip border.
class Shade : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        // Gradient colours extend past their outer stops, so the top 35 % has an even light shade;
        // from there it darkens to the bottom, where the names are. At a height of 200 the first
        // 70 px are even, and alpha climbs from 51 to 204 over the remaining 130.
        g.setColorAt(0.35, QColor(0, 0, 0, 51));
        g.setColorAt(1.0, QColor(8, 6, 4, 204));
        p.fillRect(rect(), g);
    }
};

// Clips its children's painting to a rounded rectangle by painting the corners over.
class RoundClip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent *) override
    {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 24, 24);
        // The widget mask does the clipping: it cuts the children along with the widget, and the
        // corners outside it take no mouse input either. It is in widget coordinates and does not
        // follow the size by itself, so it has to be set again on each resize.
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
};

QWidget *pill(QWidget *content, const QColor &fill, const QColor &border)
{
    return new kit::Box(content, kit::BoxLook{.fill = fill, .outline = border, .radius = 11}, QMargins(8, 3, 10, 3));
}

// Builds the card for one pregnant plan from three layers: picture, shade, then text. The
// gestation may be unknown; the day in the state pill, the bar and the line under it are then left
// out, while the names and the due pill remain.
QWidget *queenWith(const BreedingPlan &plan)
{
    const QDate now = today();
    const qint64 countdown = breedCountdown(plan, now);
    // Three days left, due today (0) and overdue (negative) all count as urgent; four days left
    // does not. The flag colours the dot, the pill's border, the bar and the due pill together.
    const bool urgent = countdown < 4;
    const QColor marker = urgent ? AT::rose : QColor(255, 255, 255, 230);
    const std::optional<Gestation> g = gestationOf(plan, now);
    const QString mother = motherName(plan);

    auto *clip = new RoundClip;
    clip->setObjectName(QStringLiteral("home-queen"));
    auto *stack = new QStackedLayout(clip);
    // StackAll keeps all three layers visible at once; the default mode would show just the
    // current one.
    stack->setStackingMode(QStackedLayout::StackAll);
    // Both the mother and her thumbnail can be absent. Each gap becomes an empty string, which
    // QueenPicture answers with its gradient and initial.
    auto *picture = new QueenPicture(plan.mother ? plan.mother->name : QString(),
                                     plan.mother ? plan.mother->thumbnail.value_or(QString()) : QString());
    auto *shade = new Shade;
    auto *front = new QWidget;
    // The state pill sits 12 from the top left; the names and the bar below 14 from the sides.
    auto *v = figureColumn(front, 0, QMargins(12, 12, 12, 12));
    auto *top = new QWidget;
    auto *th = new QHBoxLayout(top);
    th->setContentsMargins(0, 0, 0, 0);
    th->setSpacing(6);
    th->addWidget(new BreathingDot(marker));
    auto *state = kit::text(g ? QStringLiteral("待产 · 妊娠第 ") + QString::number(g->day) + QStringLiteral(" 天")
                              : QStringLiteral("待产"),
                            11, 500, QColor(0xFF, 0xD6, 0xE0));
    state->setObjectName(QStringLiteral("home-queen-state"));
    th->addWidget(state);
    v->addWidget(pill(top, QColor(0, 0, 0, 110), alpha(marker, 0.3)), 0, Qt::AlignLeft);
    v->addStretch(1);

    auto *lower = new QVBoxLayout;
    // These 2 px add to the column's 12 and give the 14 px side distance of the names and the bar.
    lower->setContentsMargins(2, 0, 2, 0);
    lower->setSpacing(0);
    v->addLayout(lower);
    auto *bottom = new QHBoxLayout;
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    // One line each: a long name is cut rather than widening the card.
    names->addWidget(new ElidedText(mother, 18, 600, kCream));
    names->addWidget(new ElidedText(QStringLiteral("种母 · 配 ") + fatherName(plan), 11, 400, alpha(kCream, 0.65)));
    bottom->addLayout(names, 1);
    auto *due = kit::text(duePill(plan, now), 11, 700, urgent ? QColor(Qt::white) : QColor(0x11, 0x11, 0x11));
    due->setObjectName(QStringLiteral("home-queen-due"));
    bottom->addWidget(new kit::Box(due, kit::BoxLook{.fill = urgent ? AT::rose : QColor(0xE4, 0xE4, 0xE7), .radius = 11},
                                   QMargins(10, 4, 10, 4)),
                      0, Qt::AlignBottom);
    lower->addLayout(bottom);
    if (g) {
        lower->addSpacing(8);
        // The bar starts growing whenever this card is built, so a needless rebuild would be seen
        // as the bar running again. queenCard therefore ties rebuilds to the day.
        auto *bar = new BarGrow(g->progress, marker);
        bar->setObjectName(QStringLiteral("home-queen-bar"));
        bar->setFixedHeight(4);
        lower->addWidget(bar);
        lower->addSpacing(4);
        auto *meta = new QHBoxLayout;
        const auto bred = breedingDay(plan);
        // An unknown breeding day leaves an empty label, and the stretch after it still holds the
        // count at the right edge. Day 45 of an expected 65 reads "45 / 65 天".
        meta->addWidget(kit::monoText(bred ? QStringLiteral("配种 ") + md(*bred) : QString(), 10, alpha(kCream, 0.6)));
        meta->addStretch(1);
        meta->addWidget(kit::monoText(QString::number(g->day) + QStringLiteral(" / ") +
                                          QString::number(plan.expectedProductionDays) + QStringLiteral(" 天"),
                                      10, alpha(kCream, 0.6)));
        lower->addLayout(meta);
    }
    stack->addWidget(front);
    stack->addWidget(shade);
    stack->addWidget(picture);
    // Fixes the stacking as picture, shade, text from back to front. The picture is opaque, so in
    // any higher place it would hide the names and the pills.
    picture->lower();
    front->raise();
    // The handler keeps its own copy of the plan, because the one passed in is a local of the
    // caller and is gone by the time of a click.
    return new Clickable(clip, [plan] { openPlan(plan); });
}

// Shown when no plan qualifies as pregnant. The button-like box has no handler of its own; a click
// on the card as a whole opens the breeding plans.
QWidget *queenEmpty()
{
    auto *content = new QWidget;
    auto *v = figureColumn(content);
    v->addStretch(1);
    auto *circle = new kit::Box(glyphLabel(icon::baby, 22, AT::rose),
                                kit::BoxLook{.fill = alpha(AT::rose, 0.14), .radius = 26});
    // The side of 52 is twice the box's radius of 26, which makes it a circle; change the two
    // together.
    circle->setFixedSize(52, 52);
    v->addWidget(circle, 0, Qt::AlignHCenter);
    v->addSpacing(16);
    auto *title = kit::text(QStringLiteral("暂无待产"), 15, 600, AT::text);
    title->setObjectName(QStringLiteral("home-queen-empty"));
    v->addWidget(title, 0, Qt::AlignHCenter);
    v->addSpacing(6);
    auto *hint = new FittedText(QStringLiteral("安排配种后,这里会追踪妊娠进度与预产倒计时"), kit::uiFont(11),
                                AT::textDim, nullptr, 1.5, Qt::AlignHCenter);
    hint->setContentsMargins(20, 0, 20, 0);
    v->addWidget(hint);
    v->addSpacing(16);
    auto *action = kit::text(QStringLiteral("安排配种"), 12, 600, AT::onAccent);
    v->addWidget(new kit::Box(action, kit::BoxLook{.fill = AT::accent, .radius = 14}, QMargins(14, 6, 14, 6)), 0,
                 Qt::AlignHCenter);
    v->addStretch(1);
    return card(content, [] { goView(QStringLiteral("breedingPlans")); });
}

// All answers the band needs, gathered by one loader so that its segments appear together and
// agree on one load.
struct KpiData {
    WorkStatistics stats;
    qint64 cats = 0;
    QList<BreedingPlan> plans;
};

QWidget *vline()
{
    auto *holder = new QWidget;
    auto *l = figureColumn(holder, 0, QMargins(0, 16, 0, 16));
    auto *line = new QWidget;
    line->setFixedWidth(1);
    // A plain QWidget does not fill itself with its own palette's window colour unless this is
    // set; without it the line would not show.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, AT::whiteA08);
    line->setPalette(pal);
    l->addWidget(line);
    return holder;
}

// `view` has three jobs: the page a tap opens, the key under which the last figure is remembered,
// and the end of the object name. It must therefore be unique within the band, or two segments
// would start from each other's figures.
QWidget *kpiSeg(HomeDashboard *d, const QString &label, const QString &value, const QString &view)
{
    auto *seg = new QWidget;
    auto *v = figureColumn(seg, 6, QMargins(24, 8, 24, 8));
    v->addStretch(1);
    // One line each; a segment narrower than its figure draws it smaller (the five stay equal).
    v->addWidget(new ElidedText(label, 11, 400, AT::textDim));
    TextStyle style = AT::monoStyle(AT::text, 24, 600);
    // The band is built anew on every reload and redraw: the figure starts at what it showed
    // last, so a changed count rolls to its new value (a first showing does not roll).
    const std::optional<QString> before = d->shownFigure(view);
    auto *number = new RollingNumber(before.value_or(value), style);
    number->setText(value);
    d->setShownFigure(view, value);
    number->setShrinkToFit(true);
    number->setObjectName(QStringLiteral("home-kpi-") + view);
    v->addWidget(number, 0, Qt::AlignLeft);
    v->addStretch(1);
    return new Interactive(seg, InteractiveSettings{.onTap = [view] { goView(view); }, .hoverFill = true, .radius = 16});
}

// The pregnancy countdown: the figure and the words after it on one baseline, drawn smaller, as
// one, in a segment narrower than both (the band keeps its five equal segments).
class CountdownLine : public QLabel {
public:
    CountdownLine(const QString &figure, const QString &words)
        : m_words(words), m_figureFont(AT::monoStyle(AT::rose, 24, 600).font), m_wordsFont(kit::uiFont(11))
    {
        // The figure is held as the label's own text and the words apart from it, so text()
        // returns the figure alone. Measuring and painting are both overridden to take the words
        // into account.
        setText(figure);
        setFont(m_figureFont);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF f(m_figureFont), w(m_wordsFont);
        // Two fonts share one baseline, so the height needs the larger ascent plus the larger
        // descent, which may come from different fonts. With ascents of 23 and 10 and descents of
        // 6 and 3 it is 29.
        const qreal height = std::max(f.ascent(), w.ascent()) + std::max(f.descent(), w.descent());
        return QSize(qCeil(naturalWidth()), qCeil(height));
    }
    // The small minimum width lets the layout squeeze this label below its natural width, which is
    // when scale() takes effect. A minimum as wide as the text would push the segment wider than
    // its neighbours.
    QSize minimumSizeHint() const override { return QSize(10, sizeHint().height()); }
    // The share of its size it is drawn at (1 when it fits).
    qreal scale() const
    {
        const qreal need = naturalWidth();
        // A natural width of 80 in a label 60 wide gives 0.75; the text is never enlarged. The
        // check for a width of 0 avoids a division by zero when there is nothing to draw.
        return need <= width() || need <= 0 ? 1.0 : width() / need;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        const QFontMetricsF f(m_figureFont), w(m_wordsFont);
        const qreal baseline = std::max(f.ascent(), w.ascent());
        const qreal k = scale();
        // Shrunk about the left end of the baseline's line box, so it stays at the left, centred upright.
        p.translate(0, height() / 2.0);
        p.scale(k, k);
        p.translate(0, -height() / 2.0);
        p.setFont(m_figureFont);
        p.setPen(AT::rose);
        p.drawText(QPointF(0, baseline), text());
        if (!m_words.isEmpty()) {
            p.setFont(m_wordsFont);
            p.setPen(AT::textDim);
            p.drawText(QPointF(f.horizontalAdvance(text()) + kGap, baseline), m_words);
        }
    }

private:
    static constexpr qreal kGap = 4;
    // Has to add up the same parts that paintEvent draws: the figure, then the gap and the words
    // if there are any. If the two drift apart, the scale no longer fits the text into the
    // segment.
    qreal naturalWidth() const
    {
        qreal need = QFontMetricsF(m_figureFont).horizontalAdvance(text());
        if (!m_words.isEmpty())
            need += kGap + QFontMetricsF(m_wordsFont).horizontalAdvance(m_words);
        return need;
    }
    QString m_words;
    QFont m_figureFont, m_wordsFont;
};

// The band's last segment, with or without a plan. Both forms keep the same margins and a label
// line above a value, and a tap goes through openPlan, which handles the empty case.
QWidget *pregSeg(const std::optional<BreedingPlan> &plan)
{
    auto *seg = new QWidget;
    auto *v = figureColumn(seg, 6, QMargins(24, 8, 24, 8));
    v->addStretch(1);
    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    if (plan) {
        top->addWidget(new BreathingDot(AT::rose));
        // One line: a long name is cut rather than widening the band.
        auto *who = new ElidedText(QStringLiteral("待产 · ") + (plan->mother ? plan->mother->name : QString()), 11, 400,
                                   AT::textDim);
        who->setObjectName(QStringLiteral("home-kpi-preg-who"));
        top->addWidget(who, 1);
    } else {
        top->addWidget(kit::text(QStringLiteral("待产"), 11, 400, AT::textDim));
        top->addStretch(1);
    }
    v->addLayout(top);
    if (!plan) {
        auto *none = kit::text(QStringLiteral("暂无"), 15, 400, AT::textFaint);
        none->setObjectName(QStringLiteral("home-kpi-preg"));
        v->addWidget(none);
    } else {
        const qint64 c = breedCountdown(*plan, today());
        // A negative countdown shows the overdue word and 0 the word for today, both without
        // trailing words. A positive one shows the number, so 5 reads "5 天到预产".
        const QString figure = c < 0 ? QStringLiteral("已超") : c == 0 ? QStringLiteral("今日") : QString::number(c);
        auto *value = new CountdownLine(figure, c > 0 ? QStringLiteral(" 天到预产") : QString());
        value->setObjectName(QStringLiteral("home-kpi-preg"));
        v->addWidget(value);
    }
    v->addStretch(1);
    return new Interactive(seg, InteractiveSettings{.onTap = [plan] { openPlan(plan); }, .hoverFill = true, .radius = 16});
}

// Used by the loaded band and by its placeholder alike, so the height stays at 82 and the cards
// below do not jump when the answer arrives.
QWidget *kpiFrame(QWidget *content)
{
    auto *bento = new Bento(content, 0, 24);
    bento->setFixedHeight(82);
    return bento;
}

} // namespace

// The plans are requested by the box, while the choice among them is made inside the live content.
// After a change of day the same list is searched again with the new date, so another plan, or the
// empty card, can take over without a request.
QWidget *queenCard(HomeDashboard *d)
{
    auto *box = new AsyncBox<QList<BreedingPlan>>(
        {.loader = [] { return Backend::overview()->getBreedingPlans(); },
         .builder = [d](QWidget *, const QList<BreedingPlan> &plans) -> QWidget * {
             // Its days move only with the day: the redraw rebuilds it then, not every 30 s (which
             // would grow its bar from empty again each time).
             auto *c = new LiveContent(
                 [plans](LiveContent *) -> QWidget * {
                     const std::optional<BreedingPlan> plan = nearestPregnant(plans, today());
                     return plan ? queenWith(*plan) : queenEmpty();
                 },
                 nullptr, [] { return today().toString(Qt::ISODate); });
             d->follow(c);
             return c;
         },
         .placeholder = [](QWidget *) { return placeholderBlock(260); }});
    box->setObjectName(QStringLiteral("home-queen-card"));
    return box;
}

// Loads the band's answers as one KpiData and builds the segments from it. `d` is captured as a
// plain pointer and used at each rebuild, for the remembered figures, so the dashboard has to
// outlive this box.
QWidget *kpiBand(HomeDashboard *d)
{
    auto *box = new AsyncBox<KpiData>(
        {.loader = []() -> QCoro::Task<KpiData> {
             // The requests run one after another, each awaited before the next starts. An
             // exception from any of them leaves the loader, so the builder gets complete data or
             // is not run for that load.
             KpiData data;
             auto stats = Backend::overview()->getWorkStatistics();
             data.stats = co_await std::move(stats);
             // A failed count fails the band: it never shows "0 cats" for an answer it could not read.
             auto counting = Backend::cats()->getCats();
             const qint64 all = (co_await std::move(counting)).total;
             // The cats in the house: the register less the cats sold (category 5).
             auto countingSold = Backend::cats()->getCats(5);
             const qint64 sold = (co_await std::move(countingSold)).total;
             // With 40 registered and 12 sold the band shows 28. The two totals come from separate
             // requests and can disagree if a sale is recorded in between, so a negative
             // difference is held at 0.
             data.cats = std::max<qint64>(0, all - sold);
             auto planning = Backend::overview()->getBreedingPlans();
             data.plans = co_await std::move(planning);
             co_return data;
         },
         .builder = [d](QWidget *, const KpiData &data) -> QWidget * {
             // Its countdown moves only with the day: rebuilt then by the redraw, or on a reload.
             auto *c = new LiveContent([d, data](LiveContent *) -> QWidget * {
                 auto *row = new QWidget;
                 auto *h = new QHBoxLayout(row);
                 h->setContentsMargins(0, 0, 0, 0);
                 h->setSpacing(0);
                 // Each segment has stretch 1 and the dividers none, so the segments share the
                 // width left over by the lines.
                 h->addWidget(kpiSeg(d, QStringLiteral("在舍猫咪"), QString::number(data.cats), QStringLiteral("cats")), 1);
                 h->addWidget(vline());
                 h->addWidget(kpiSeg(d, QStringLiteral("新增用户"), QString::number(data.stats.userCountToday),
                                     QStringLiteral("userList")),
                              1);
                 h->addWidget(vline());
                 h->addWidget(kpiSeg(d, QStringLiteral("寄养预约"), QString::number(data.stats.applyBoardingCount),
                                     QStringLiteral("boarding")),
                              1);
                 h->addWidget(vline());
                 h->addWidget(kpiSeg(d, QStringLiteral("心愿单"), QString::number(data.stats.wishCount),
                                     QStringLiteral("wishList")),
                              1);
                 h->addWidget(vline());
                 h->addWidget(pregSeg(nearestPregnant(data.plans, today())), 1);
                 return kpiFrame(row);
             }, nullptr, [] { return today().toString(Qt::ISODate); });
             d->follow(c);
             return c;
         },
         .placeholder = [](QWidget *) -> QWidget * {
             auto *row = new QWidget;
             auto *h = new QHBoxLayout(row);
             h->setContentsMargins(24, 0, 24, 0);
             h->setSpacing(0); // four equal columns, each block at its left
             for (int i = 0; i < 4; ++i) {
                 h->addWidget(new Skeleton(72, 30, 8), 0, Qt::AlignVCenter);
                 h->addStretch(1);
             }
             return kpiFrame(row);
         }});
    box->setObjectName(QStringLiteral("home-kpi"));
    return box;
}

// Returns at once with a hidden, empty holder and fills it when the shared answer arrives. If
// there is nothing to show, the holder stays hidden and takes no room in its parent's layout.
QWidget *hotRisingStrip(HomeDashboard *d)
{
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("home-hot"));
    figureColumn(holder);
    holder->hide();
    QPointer<QWidget> guard(holder);
    // The lambda takes `d` and the guard as parameters instead of capturing them. Parameters are
    // copied into the coroutine frame, whereas captures live in the temporary lambda object and
    // would be gone after the first suspension. `d` is used just before the await; afterwards the
    // code works through the guard.
    async::detach([](HomeDashboard *d, QPointer<QWidget> guard) -> QCoro::Task<> {
        auto asking = d->hotStrip();
        const HotStrip strip = co_await std::move(asking);
        // The holder may have been destroyed during the wait, which turns the guard null. This has
        // to be checked before any widget is made, since the row has no parent until it is placed
        // in the card.
        if (!guard || !strip.shown())
            co_return;
        auto *row = new QWidget;
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        // One flag picks the icon, its colour and the closing call to action, so these stay
        // consistent with each other.
        const bool gap = strip.gapMode();
        h->addWidget(glyphLabel(gap ? icon::fire : icon::trend, 15, gap ? AT::amber : AT::accent));
        h->addSpacing(8);
        auto *headline = kit::text(strip.headline(), 12, 600, AT::text);
        headline->setObjectName(QStringLiteral("home-hot-headline"));
        h->addWidget(headline);
        h->addSpacing(12);
        auto *detail = new ElidedText(strip.detail(), 11, 400, AT::textMut);
        detail->setObjectName(QStringLiteral("home-hot-detail"));
        // Allows the detail to shrink almost to nothing, so in a narrow strip it gives way first
        // and the headline and the call to action keep their room.
        detail->setMinimumWidth(10);
        h->addWidget(detail, 1);
        h->addSpacing(8);
        h->addWidget(kit::text(gap ? QStringLiteral("去拍") : QStringLiteral("去蹭"), 11, 500, AT::accent));
        h->addSpacing(4);
        h->addWidget(glyphLabel(icon::arrow, 12, AT::accent));
        // The cast is unchecked and relies on figureColumn having installed a QVBoxLayout on the
        // holder above; change both together.
        auto *layout = static_cast<QVBoxLayout *>(guard->layout());
        // The gap above the card belongs to the holder, so it appears and disappears with the
        // strip and leaves no blank space while hidden.
        layout->addSpacing(16);
        layout->addWidget(card(row, [] { goView(QStringLiteral("creation")); }, QMargins(16, 12, 16, 12)));
        guard->show();
    }(d, guard));
    return holder;
}

} // namespace home
