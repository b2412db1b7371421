/*
 * Shows one period's finances and keeps them current. The period chosen in the bar gives a range;
 * the range and a reload counter form a load key, and a new key handed to the async box is how a
 * fresh load is asked for. The loader fetches the statistics of the range and of the one before
 * it, and the builder turns the answer into the balance card, the two compositions and the trend
 * bars. Bar and trend controls queue their work on the event loop, because that work replaces the
 * very widgets that were clicked. Callbacks that can outlive the view hold it through a QPointer
 * and test it before use.
 */
#include "desktop/features/finance/finance_overview_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/features/analytics/analytics_view.h"
#include "desktop/features/finance/composition_view.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/date_range_picker.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/rolling_number.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/motion_curves.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/figure_text.h"
#include "shared/core/utils/loose_json.h"
#include "shared/core/utils/series_runs.h"
#include "shared/domain/finance/bookkeeping.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

using namespace finance;

namespace {

constexpr char32_t kChevronLeft = 0xe5cb;
constexpr char32_t kChevronRight = 0xe5cc;

QWidget *vGap(int h)
{
    auto *w = new QWidget;
    w->setFixedHeight(h);
    return w;
}

// A one-pixel rule. A plain QWidget paints its Window colour only with autoFillBackground on, so
// both the flag and the palette are needed. Only the minimum height is set, which lets the rule
// grow with its row.
QWidget *hairline()
{
    auto *w = new QWidget;
    w->setFixedWidth(1);
    w->setMinimumHeight(30);
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, AT::whiteA10);
    w->setPalette(pal);
    return w;
}

// Turns a JSON array into its objects, in order. A missing or non-array value counts as an empty
// array and entries that are not objects are dropped, so the caller has just an empty list to test
// for.
QList<QJsonObject> mapRows(const QJsonValue &v)
{
    QList<QJsonObject> out;
    for (const QJsonValue &e : v.toArray())
        if (e.isObject())
            out << e.toObject();
    return out;
}

} // namespace

// ---- split ----

OverviewSplit::OverviewSplit(QWidget *trend, QWidget *compositions, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("overview-split"));
    // Starts stacked to match m_side, which starts false; the first resize to 900 px or more then
    // turns the layout.
    m_box = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(28);
    m_box->addWidget(trend, 1, Qt::AlignTop);
    m_box->addWidget(compositions, 1, Qt::AlignTop);
}

void OverviewSplit::resizeEvent(QResizeEvent *e)
{
    const bool side = width() >= 900;
    // The direction is set only when the width crosses the limit, so a drag from 950 to 1200 px
    // leaves the layout alone, while 899 to 900 turns it.
    if (side != m_side) {
        m_side = side;
        m_box->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    }
    QWidget::resizeEvent(e);
}

// ---- trend bars ----

TrendBars::TrendBars(QList<QJsonObject> rows, int metric, QWidget *parent)
    : QWidget(parent), m_grow(new QVariantAnimation(this)), m_rows(std::move(rows)), m_metric(metric)
{
    setObjectName(QStringLiteral("trend-bars"));
    // The kit's bar growth (as `BarGrow`): from nothing on first show, and again for a new metric,
    // whose bars are a new chart.
    m_grow->setStartValue(0.0);
    m_grow->setEndValue(1.0);
    m_grow->setEasingCurve(motion::curve(motion::Curve::easeOutCubic));
    // Every step of the animation repaints the bars; qOverload picks the update() that takes no
    // rectangle.
    connect(m_grow, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    static const char *keys[] = {"total_income", "total_expense", "net_income"};
    // The metric is the index into the keys, clamped so that a stray number cannot read outside
    // the array: -1 reads total_income.
    const QLatin1String key(keys[std::clamp(m_metric, 0, 2)]);
    m_values.reserve(m_rows.size());
    for (const QJsonObject &row : std::as_const(m_rows)) {
        // The signed value is kept, but the scale is the largest magnitude. Months of 200, -500
        // and 100 give m_max 500 and bars of 0.4, 1 and 0.2 of the full height.
        m_values.append(looseNumber(row.value(key)));
        m_max = std::max(m_max, std::abs(m_values.last()));
    }
    // The bars take 170 px; the 28 below are the 12 px gap and the 16 px label line that
    // paintEvent() draws.
    setMinimumHeight(170 + 28);
}

// Groups the months into columns for the present width. The accessors that take a column call this
// first, directly or through valueOf(), so they agree with the painting even before a paint has
// happened. The rows never change after construction, which makes the width the only thing the
// cached groups depend on; m_laidFor starts at -1, so the first call always computes.
void TrendBars::layoutColumns() const
{
    if (m_laidFor == width())
        return;
    m_laidFor = width();
    const qsizetype n = m_values.size();
    const qreal gap = 16;
    // Columns of 8 px with 16 px gaps need 24 px each, less the one gap that does not follow the
    // last, hence the gap added to the width. At 464 px that is 480 / 24 = 20 columns: 20 × 8 + 19
    // × 16 = 464.
    const qsizetype runs = series::runCount(n, qsizetype((width() + gap) / (kMinColumn + gap)));
    // Peaks are chosen by magnitude and stored as month indexes, so the sign can still be read
    // from m_values.
    m_peaks = series::runPeaks(n, runs, [this](qsizetype i) { return std::abs(m_values.at(i)); });
    m_firsts.resize(runs);
    for (qsizetype k = 0; k < runs; ++k)
        m_firsts[k] = series::run(n, runs, k).first;
}

int TrendBars::columnCount() const
{
    layoutColumns();
    return int(m_peaks.size());
}

// The signed value of the column's peak month, not a sum or mean of its run: a column sharing 300
// and -500 gives -500.
double TrendBars::valueOf(int i) const
{
    layoutColumns();
    if (i < 0 || i >= m_peaks.size())
        return 0; // no such month (yet): the bars of a trend still loading
    return m_values.at(m_peaks.at(i));
}

qreal TrendBars::fraction(int i) const
{
    // With no months, or months that are all zero, there is no scale; returning here avoids a
    // division by zero.
    if (m_max <= 0)
        return 0;
    return std::clamp(std::abs(valueOf(i)) / m_max, 0.0, 1.0);
}

qreal TrendBars::shownFraction(int i) const
{
    // Holds the bars at nothing until showEvent() has run, so that they do not stand at full
    // height before growing. With a zero duration there is no growth to wait for and they are full
    // from the start.
    if (!m_started && AT::dSlow() > 0)
        return 0;
    if (m_grow->state() == QAbstractAnimation::Running)
        return fraction(i) * m_grow->currentValue().toDouble();
    return fraction(i);
}

void TrendBars::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Only the first show grows the bars; hiding and showing the same chart again leaves them
    // standing. A switch of metric grows them anew because trendSection() makes a new TrendBars.
    if (m_started)
        return;
    m_started = true;
    m_grow->setDuration(AT::dSlow());
    // With a zero duration the animation is never started, and shownFraction() falls through to
    // the full height.
    if (m_grow->duration() > 0)
        m_grow->start();
}

// Only the net figure can be a loss; a negative income or expense keeps the ordinary colour. In a
// shared column the peak month decides, so 300 beside -500 is drawn rose.
bool TrendBars::isLoss(int i) const
{
    return m_metric == 2 && valueOf(i) < 0;
}

// Names the first month of the column's run, which need not be the month whose value the bar
// shows. An index outside the columns gives an empty string.
QString TrendBars::label(int i) const
{
    layoutColumns();
    if (i < 0 || i >= m_firsts.size())
        return {};
    return json::textOrEmpty(m_rows.at(m_firsts.at(i)).value(QStringLiteral("month"))) + QStringLiteral("月");
}

// The width grows by 72 px a month up to 24 months: 12 months ask for 864 px, while 24 and 60 both
// ask for 1728.
QSize TrendBars::sizeHint() const
{
    // What a year or two asks for; a longer trend takes what it is given.
    return QSize(int(std::min<qsizetype>(m_rows.size(), 24)) * 72, 170 + 28);
}

void TrendBars::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int n = columnCount();
    if (n == 0)
        return;
    // Fewer columns than months means that at least one column stands for several, which changes
    // how the labels below are placed.
    const bool shared = n < m_values.size();
    const qreal gap = 16;
    // The gaps are taken off first and the rest is split evenly. Twelve columns in 1000 px get
    // (1000 - 176) / 12, about 68.7 px, and the 56 px track is centred with about 6.3 px on either
    // side.
    const qreal colW = (width() - gap * (n - 1)) / n;
    const qreal band = 170;
    // Far left of the widget, so the first label passes the overlap test whatever its width.
    qreal labelEnd = -1e9;
    for (int i = 0; i < n; ++i) {
        const qreal x = i * (colW + gap);
        const qreal trackW = std::min<qreal>(56, colW);
        const QRectF track(x + (colW - trackW) / 2, 0, trackW, band);
        const qreal trackR = std::min<qreal>(6, trackW / 2);
        QPainterPath well;
        // The rounded rectangle reaches one radius below the band and the clip cuts that part off,
        // which leaves the bottom corners square.
        well.addRoundedRect(track.adjusted(0, 0, 0, trackR), trackR, trackR); // rounded top, square bottom
        // The clip has to be undone before the label is drawn, since the label lies below the
        // track and would be cut away.
        p.save();
        p.setClipRect(track);
        p.fillPath(well, AT::sunken);
        p.restore();
        const qreal h = band * shownFraction(i);
        // A zero value leaves just the empty well; without the test the path would have no height.
        if (h > 0) {
            QPainterPath path;
            const QRectF bar(track.left(), band - h, trackW, h);
            // The radius may not exceed the bar's height or half its width. A bar 3 px high gets a
            // radius of 3; with 6 its curves would begin below the baseline.
            const qreal r = std::min<qreal>({6, h, trackW / 2});
            path.moveTo(bar.bottomLeft());
            path.lineTo(bar.left(), bar.top() + r);
            path.quadTo(bar.topLeft(), QPointF(bar.left() + r, bar.top()));
            path.lineTo(bar.right() - r, bar.top());
            path.quadTo(bar.topRight(), QPointF(bar.right(), bar.top() + r));
            path.lineTo(bar.bottomRight());
            path.closeSubpath();
            p.fillPath(path, isLoss(i) ? AT::rose : AT::zinc300);
        }
        // The last column is set apart by a heavier, brighter label.
        const bool last = i + 1 == n;
        const QFont font = kit::uiFont(11, last ? 500 : 400);
        const QString text = label(i);
        // When each month has its own column every label is drawn. In shared columns the last
        // label skips the room test, so the end of the trend is always named.
        if (shared && !last) {
            // Shared columns are narrower than their labels: one label where it has room.
            const qreal half = QFontMetricsF(font).horizontalAdvance(text) / 2, centre = x + colW / 2;
            // Asks for 6 px between labels. If the last one drawn ended at 40, a label starting at
            // 45 is skipped and one starting at 46 is drawn. The continue is possible because the
            // label is the last thing painted for a column.
            if (centre - half < labelEnd + 6)
                continue;
            // Moves only when a label is drawn, so later labels are measured against what is
            // really on screen.
            labelEnd = centre + half;
        }
        p.setFont(font);
        p.setPen(last ? AT::textBody : AT::textDim);
        // For shared columns the box is widened by 40 px on both sides, which leaves its centre in
        // place but lets the text be wider than its column.
        p.drawText(QRectF(x - (shared ? 40 : 0), band + 12, colW + (shared ? 80 : 0), 16), Qt::AlignHCenter | Qt::AlignTop,
                   text);
    }
}

// ---- the view ----

std::function<QDateTime()> &FinanceOverview::clock()
{
    // Returned by reference, so a caller can assign a clock of its own; one assignment serves
    // every FinanceOverview. While it is empty, now() reads the application's Clock.
    static std::function<QDateTime()> c;
    return c;
}

QDateTime FinanceOverview::now() const
{
    return clock() ? clock()() : Clock::instance().now();
}

FinanceOverview::FinanceOverview(const ViewParams &params, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("financeOverview"));
    // Set before anything else because both loadKey(), read while the box is being made, and
    // rebuildBar() work from m_period.
    m_period = periodFromParams(params, now());
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_barHolder = kit::holder();
    v->addWidget(m_barHolder);
    v->addWidget(vGap(20));
    QPointer<FinanceOverview> self(this);
    auto *box = new AsyncBox<OverviewAnswer>(
        {.loader = [self]() -> QCoro::Task<OverviewAnswer> {
             if (!self)
                 co_return OverviewAnswer{};
             // Both ranges are read before the first suspension. The range travels on inside the
             // answer, so figures and drill-down links belong to the period that was asked for
             // even if m_period moves while the requests run.
             const PeriodRange r = self->range();
             const PeriodRange before = self->previousRange();
             const QString path = QStringLiteral("/api/admin/accounting/statistics");
             const QJsonObject q{{QStringLiteral("start_date"), r.startMs()}, {QStringLiteral("end_date"), r.endMs()}};
             const QJsonObject qBefore{{QStringLiteral("start_date"), before.startMs()},
                                       {QStringLiteral("end_date"), before.endMs()}};
             // Both at once; the period before only gives 环比, so its failure leaves "—".
             auto loading = Backend::obj(path, q);
             auto loadingBefore = Backend::obj(path, qBefore);
             // A failure of the main request is kept rather than thrown at once, so that the
             // second request is awaited too before the loader ends.
             std::exception_ptr failure;
             QJsonObject stats;
             try {
                 stats = co_await std::move(loading);
             } catch (...) {
                 failure = std::current_exception();
             }
             std::optional<double> previousNet;
             try {
                 const QJsonObject earlier = co_await std::move(loadingBefore);
                 previousNet = looseNumber(earlier.value(QStringLiteral("net_income")));
             } catch (...) {
             }
             // Rethrown only now, with both requests finished; the box then gets the error instead
             // of an answer with empty statistics.
             if (failure)
                 std::rethrow_exception(failure);
             co_return OverviewAnswer{stats, r, previousNet};
         },
         .builder = [self](QWidget *, const OverviewAnswer &a) -> QWidget * {
             return self ? self->content(a) : new QWidget;
         },
         .skeletonHeight = 300,
         .loadKey = loadKey()},
        this);
    box->setObjectName(QStringLiteral("finance-stats"));
    // bumpReload() and changed() use m_box without a test, so it is set before the connections
    // below can call them.
    m_box = box;
    // A record saved anywhere changes the figures; a category changed or deleted, the shares'
    // names and groups.
    connect(&RecordChanges::instance(), &RecordChanges::changed, this, [this](const QString &kind) {
        if (kind == RecordChanges::financeRecord || kind == RecordChanges::financeCategory)
            bumpReload();
    });
    connect(&RecordChanges::instance(), &RecordChanges::removed, this, [this](const QString &kind) {
        if (kind == RecordChanges::financeCategory)
            bumpReload();
    });
    v->addWidget(box);
    v->addWidget(vGap(32));
    v->addWidget(sectionLabel(QStringLiteral("电商销售 · 全量订单")));
    v->addWidget(new Bento(new EcommerceSection));
    v->addStretch(1);
    rebuildBar();
}

PeriodRange FinanceOverview::range() const
{
    return periodRange(m_period, now());
}

// One reading of the clock serves both the step back and the range, so the two cannot fall on
// different sides of midnight.
PeriodRange FinanceOverview::previousRange() const
{
    const QDateTime at = now();
    return periodRange(shiftPeriod(m_period, -1, at), at);
}

QString FinanceOverview::label() const
{
    return periodLabel(m_period, now());
}

bool FinanceOverview::canForward() const
{
    return canStepForward(m_period, now());
}

// Identifies one load by its range and reload count: a range from 1000 to 2000 after three reloads
// gives "1000-2000-3". Moving the period changes the first two parts, bumpReload() the third.
QString FinanceOverview::loadKey() const
{
    const PeriodRange r = range();
    return QString::number(r.startMs()) + u'-' + QString::number(r.endMs()) + u'-' + QString::number(m_reloadSeq);
}

// To be called after every change to m_period: the bar shows the label, mode and forward arrow of
// the old period until it is rebuilt, and the box gets the new key here.
void FinanceOverview::changed()
{
    rebuildBar();
    m_box->setLoadKey(loadKey());
}

void FinanceOverview::shift(int delta)
{
    // Tested again although the bar shows no forward button at the end: taps are queued, so a
    // second quick tap can arrive after the first has already reached the last period.
    if (delta > 0 && !canForward())
        return;
    m_period = shiftPeriod(m_period, delta, now());
    changed();
}

void FinanceOverview::chooseMode(int mode)
{
    // Comes before the test for an unchanged mode, so that asking for a custom range while one is
    // shown opens the picker again. m_period stays as it is until a range is confirmed.
    if (mode == kCustom) {
        async::detach(pickCustom());
        return;
    }
    if (mode == m_period.mode)
        return;
    // Out of a custom range the week, month or year is the one the range begins in, not the one
    // shown before the range was picked.
    if (m_period.mode == kCustom && m_period.customStart)
        m_period.anchor = *m_period.customStart;
    m_period.mode = mode;
    changed();
}

QCoro::Task<> FinanceOverview::pickCustom()
{
    QPointer<FinanceOverview> self(this);
    DateRangePickerSettings s;
    s.firstDay = QDate(2015, 1, 1);
    // Today in Beijing is the last day offered, whatever time zone the computer is set to.
    s.lastDay = CalendarDate::beijingDay(now());
    // The custom bounds stay in m_period when another mode is chosen, so the picker can open on
    // the last range even then.
    if (m_period.customStart && m_period.customEnd)
        s.initial = DateRange{CalendarDate::beijingDay(*m_period.customStart), CalendarDate::beijingDay(*m_period.customEnd)};
    auto picking = showDateRangePicker(this, s);
    const std::optional<DateRange> picked = co_await std::move(picking);
    // A range confirmed after the view closed is dropped.
    if (!self || !picked)
        co_return;
    // Reached through self from here on, because the view may have been destroyed while the picker
    // was open. Mode and both bounds are set before changed() reads them.
    self->m_period.mode = kCustom;
    self->m_period.customStart = CalendarDate::beijingTime(CalendarDate::beijingMs(picked->first));
    self->m_period.customEnd = CalendarDate::beijingTime(CalendarDate::beijingMs(picked->last));
    self->changed();
}

// Switches the chart without a new request: the rows of the last answer are still in m_trendRows.
// With no trend on screen the choice is only remembered, and content() uses it for the next
// answer.
void FinanceOverview::setTrendMetric(int metric)
{
    if (metric == m_trendMetric)
        return;
    m_trendMetric = metric;
    if (m_trendHolder)
        kit::setContent(m_trendHolder, trendSection(m_trendRows));
}

// Loads the same period again. The range part of the key may well be unchanged, so the counter is
// what makes the key new. The bar is left alone since the period has not moved.
void FinanceOverview::bumpReload()
{
    ++m_reloadSeq;
    m_box->setLoadKey(loadKey());
}

void FinanceOverview::rebuildBar()
{
    QPointer<FinanceOverview> self(this);
    // Wraps a step so that it runs from the event loop after the click has been handled. The step
    // rebuilds the bar and with it the button that was clicked, which must not happen inside that
    // button's own handler. The view is tested twice: at the click and again when the queued call
    // runs.
    const auto later = [self](std::function<void(FinanceOverview *)> step) {
        return [self, step] {
            if (self)
                QMetaObject::invokeMethod(
                    self.data(), [self, step] { if (self) step(self.data()); }, Qt::QueuedConnection);
        };
    };
    // The option values are the mode numbers as text, so the value handed back converts straight
    // into the argument of chooseMode().
    auto *modes = new Segmented({{QStringLiteral("0"), QStringLiteral("周")},
                                 {QStringLiteral("1"), QStringLiteral("月")},
                                 {QStringLiteral("2"), QStringLiteral("年")},
                                 {QStringLiteral("3"), QStringLiteral("自定义")}},
                                QString::number(m_period.mode), [self](const QString &value) {
                                    const int mode = value.toInt();
                                    if (self)
                                        QMetaObject::invokeMethod(
                                            self.data(), [self, mode] { if (self) self->chooseMode(mode); },
                                            Qt::QueuedConnection);
                                });
    modes->setObjectName(QStringLiteral("period-modes"));
    modes->setFixedWidth(320);

    auto *arrows = new QWidget;
    auto *h = new QHBoxLayout(arrows);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    auto *back = new Clickable(Glyphs::label(Glyphs::text(kChevronLeft), 20, AT::textBody),
                               later([](FinanceOverview *o) { o->shift(-1); }));
    back->setObjectName(QStringLiteral("period-back"));
    h->addWidget(back);
    QLabel *text = kit::monoText(label(), 14, AT::text, 500);
    text->setObjectName(QStringLiteral("period-label"));
    // Only a custom period's label can be clicked, to pick another range; the other modes move by
    // the arrows.
    if (m_period.mode == kCustom) {
        auto *pick = new Clickable(text, later([](FinanceOverview *o) { async::detach(o->pickCustom()); }));
        pick->setObjectName(QStringLiteral("period-pick"));
        h->addWidget(pick);
    } else {
        h->addWidget(text);
    }
    const bool forward = canForward();
    QLabel *fwdGlyph = Glyphs::label(Glyphs::text(kChevronRight), 20, forward ? AT::textBody : kit::withAlpha(AT::textDim, 0.35));
    // At the newest period the arrow is a bare, faded label with no tap handler. Both kinds get
    // the same object name, so the arrow can be found in either state.
    QWidget *fwd = forward ? static_cast<QWidget *>(new Clickable(fwdGlyph, later([](FinanceOverview *o) { o->shift(1); })))
                           : fwdGlyph;
    fwd->setObjectName(QStringLiteral("period-forward"));
    fwd->setEnabled(forward);
    h->addWidget(fwd);
    kit::setContent(m_barHolder, kit::flowRow({modes, arrows}, 16, 10));
}

// Builds the page for one answer. It takes the range from the answer, not from m_period, and also
// refreshes m_trendRows and m_trendHolder, which setTrendMetric() relies on afterwards.
QWidget *FinanceOverview::content(const OverviewAnswer &a)
{
    const OverviewFigures f = overviewFigures(a.stats, a.range, now(), a.previousNet);
    QList<QWidget *> parts{netHero(f, a.range), vGap(24)};
    const qint64 start = a.range.startMs(), end = a.range.endMs();
    QPointer<FinanceOverview> self(this);
    // A record booked here was told to every view already (see the constructor): reload only
    // when that has not happened.
    const auto booked = [self, seq = m_reloadSeq] {
        // The count is the one from when this page was built. If it was 4 and the change notice
        // has already made it 5, the numbers differ and no second load is asked for; if it is
        // still 4, this call reloads.
        if (self && self->m_reloadSeq == seq)
            self->bumpReload();
    };
    auto *comps = kit::column(
        {new CompositionBlock(CompositionSpec{QStringLiteral("收入构成"), a.stats.value(QStringLiteral("income_by_category")), 1,
                                              start, end, f.income, booked}),
         vGap(24),
         new CompositionBlock(CompositionSpec{QStringLiteral("支出构成"), a.stats.value(QStringLiteral("expense_by_category")), 0,
                                              start, end, f.expense, booked})},
        0);
    m_trendRows = mapRows(a.stats.value(QStringLiteral("monthly_trend")));
    if (m_trendRows.isEmpty()) {
        // Without trend rows the compositions take the full width, and the cleared holder keeps
        // setTrendMetric() from filling one left over from an earlier answer.
        m_trendHolder = nullptr;
        parts << comps;
    } else {
        // The trend sits in a holder of its own, so a change of metric replaces only that part and
        // leaves the compositions beside it untouched.
        QWidget *holder = kit::holder();
        m_trendHolder = holder;
        kit::setContent(holder, trendSection(m_trendRows));
        parts << new OverviewSplit(holder, comps);
    }
    return kit::column(parts, 0);
}

QWidget *FinanceOverview::netHero(const OverviewFigures &f, const PeriodRange &r)
{
    auto *inner = new QWidget;
    auto *v = new QVBoxLayout(inner);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    v->addWidget(kit::text(QStringLiteral("本期结余"), 13, 400, AT::textDim));
    auto *net = new RollingNumber(money(f.net), AT::monoStyle(f.net < 0 ? AT::rose : AT::text, 32, 600));
    net->setObjectName(QStringLiteral("net-figure"));
    net->setShrinkToFit(true);
    v->addWidget(net);
    QLabel *line = kit::text(QStringLiteral("利润率 ") + figure::percent(f.margin) + QStringLiteral(" · 日均支出 ") +
                                 money(f.dailyExpense),
                             12, 400, AT::textDim);
    line->setObjectName(QStringLiteral("net-line"));
    v->addWidget(line);
    v->addWidget(vGap(8));

    // Copied out as plain numbers because the tap handlers below run long after the reference to
    // the range has ended.
    const qint64 start = r.startMs(), end = r.endMs();
    const auto cell = [](const QString &label, const QString &value, const QString &name) {
        auto *w = new QWidget;
        auto *c = new QVBoxLayout(w);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(4);
        auto *figure = new RollingNumber(value, AT::monoStyle(AT::text, 15, 600));
        figure->setObjectName(QStringLiteral("cell-value"));
        c->addWidget(figure, 0, Qt::AlignHCenter);
        QLabel *l = kit::text(label, 11, 400, AT::textDim);
        l->setObjectName(QStringLiteral("cell-label"));
        c->addWidget(l, 0, Qt::AlignHCenter);
        w->setObjectName(name);
        return w;
    };
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    // Income and expense open the transactions of exactly this range, with 1 for income and 0 for
    // expense, the same numbers the compositions are given. The count and 环比 cells have nothing to
    // open.
    auto *income = new Clickable(cell(QStringLiteral("总收入"), money(f.income), QStringLiteral("cell-income")),
                                 [start, end] { drillToTransactions(start, end, 1); });
    income->setObjectName(QStringLiteral("drill-income"));
    auto *expense = new Clickable(cell(QStringLiteral("总支出"), money(f.expense), QStringLiteral("cell-expense")),
                                  [start, end] { drillToTransactions(start, end, 0); });
    expense->setObjectName(QStringLiteral("drill-expense"));
    h->addWidget(income, 1);
    h->addWidget(hairline());
    h->addWidget(expense, 1);
    h->addWidget(hairline());
    h->addWidget(cell(QStringLiteral("笔数"), f.count ? QString::number(*f.count) : figure::tooLarge(), QStringLiteral("cell-count")), 1);
    h->addWidget(hairline());
    h->addWidget(cell(QStringLiteral("环比"), f.monthOnMonth, QStringLiteral("cell-mom")), 1);
    v->addWidget(row);
    auto *card = new Bento(inner);
    card->setObjectName(QStringLiteral("net-hero"));
    return card;
}

QWidget *FinanceOverview::trendSection(const QList<QJsonObject> &rows)
{
    QPointer<FinanceOverview> self(this);
    auto *metric = new Segmented({{QStringLiteral("0"), QStringLiteral("收入")},
                                  {QStringLiteral("1"), QStringLiteral("支出")},
                                  {QStringLiteral("2"), QStringLiteral("结余")}},
                                 QString::number(m_trendMetric), [self](const QString &value) {
                                     // Queued for the same reason as the bar's steps:
                                     // setTrendMetric() replaces the holder's content, which
                                     // includes this control.
                                     const int m = value.toInt();
                                     if (self)
                                         QMetaObject::invokeMethod(
                                             self.data(), [self, m] { if (self) self->setTrendMetric(m); },
                                             Qt::QueuedConnection);
                                 });
    metric->setObjectName(QStringLiteral("trend-metric"));
    auto *bars = new TrendBars(rows, m_trendMetric);
    return kit::column({secHead(QStringLiteral("月度趋势"), metric), bars}, 8);
}

QWidget *financeView(QWidget *context, const ViewParams &params)
{
    return new FinanceOverview(params, context);
}
