/*
 * Builds the statistics page and the separate e-commerce report out of blocks that each ask the
 * service for their own data. A block is an `AsyncBox`: its loader is a coroutine returning JSON,
 * and its builder turns the answer into widgets, with a line of text instead where there is
 * nothing to list. The trend block alone can be changed by the user, through chips for the metric
 * and the span. A new span loads again, while a new metric redraws the answer kept in the view.
 * Sums, rankings and chart series come from the `finance` functions; the code here lays them out.
 */
#include "desktop/features/analytics/analytics_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/analytics/stat_pieces.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/list_row.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/json/json_value.h"
#include "shared/core/utils/figure_text.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/finance/visit_time.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QVBoxLayout>

namespace stats {

// Asks for a single page of up to 300 orders. The figures and rankings built from the answer
// therefore cover that page and not the shop's whole history. The e-commerce section and the top
// list each call this, so each makes its own request.
QCoro::Task<QList<QJsonObject>> latestOrders()
{
    QJsonObject q{{QStringLiteral("page_num"), 0}, {QStringLiteral("page_size"), 300}};
    auto loading = Backend::list(QStringLiteral("/api/admin/orders"), q);
    QList<QJsonObject> orders = co_await std::move(loading);
    co_return orders;
}

// `rank` counts from 1 and picks both tint and icon: rank 3 gets the `textDim` tint and the second
// icon, rank 4 the zinc tint and the third. `last` drops the divider under the row, and `compact`
// only makes the amount one pixel smaller.
QWidget *rankRow(const finance::GoodsEntry &entry, int rank, bool last, bool compact)
{
    const QColor tint = rank == 1 ? AT::text : rank == 2 ? AT::textMut : rank == 3 ? AT::textDim : AT::zinc500;
    // Material icons: emoji_events for the first, military_tech for 2 and 3, sell for the rest.
    const char32_t icon = rank == 1 ? 0xea23 : rank <= 3 ? 0xea3f : 0xf05b;
    ListRowSettings s;
    s.leading = Glyphs::label(Glyphs::text(icon), 16, tint);
    s.tint = tint;
    s.title = entry.name;
    // The quantity is optional: when it is absent, the wording from `figure::tooLarge` stands in
    // its place, so the row never shows a made-up number.
    s.subtitle = entry.quantity ? QString(QStringLiteral("售出 ") + QString::number(*entry.quantity) + QStringLiteral(" 件"))
                                : QString(QStringLiteral("售出 ") + figure::tooLarge());
    QLabel *amount = kit::monoText(figure::wholeYuan(entry.amount), compact ? 12 : 13,
                                   rank == 1 ? AT::zinc100 : AT::zinc300, 500);
    amount->setObjectName(QStringLiteral("rank-amount"));
    s.trailing = amount;
    s.divider = !last;
    auto *row = new ListRowW(s);
    row->setObjectName(QStringLiteral("rank-row"));
    return row;
}

// The disc with the person glyph is built in every case. It is either the result itself or the
// placeholder given to the image, so a row keeps the same size and round shape with or without a
// picture.
QWidget *roundAvatar(const QString &url, int edge)
{
    auto *placeholder = Glyphs::label(Glyph::person, edge * 0.5, AT::textDim);
    placeholder->setFixedSize(edge, edge);
    // Halving with 2.0 keeps the fraction for an odd edge: 32 gives a radius of 16, 33 gives 16.5.
    auto *disc = new kit::Box(placeholder, kit::BoxLook{.fill = AT::whiteA05, .radius = edge / 2.0}, QMargins());
    disc->setFixedSize(edge, edge);
    disc->setObjectName(QStringLiteral("avatar-disc"));
    // An empty or otherwise unusable address ends here with the plain disc, and no image widget is
    // made. Both tests must pass before the address reaches `NetImg`.
    if (!NetImageLoader::isWebAddress(url) || !url.startsWith(QLatin1String("http")))
        return disc;
    auto *img = new NetImg(NetImg::Settings{.url = url, .width = qreal(edge), .height = qreal(edge), .radius = edge / 2.0,
                                            .placeholder = disc});
    img->setFixedSize(edge, edge);
    img->setObjectName(QStringLiteral("avatar-image"));
    return img;
}

// The view count is always written, while cat views, favourites and the channel join only when
// they are above zero or not empty. With 5 views, 2 cat views, no favourites and no channel, the
// subtitle reads "看了 5 次 · 宠物 2".
QWidget *visitorRow(const QJsonObject &r, bool divider)
{
    ListRowSettings s;
    s.leading = roundAvatar(mapStr(r, QStringLiteral("user_avatar")), 32);
    s.title = mapStr(r, QStringLiteral("user_nickname"), QStringLiteral("访客"));
    QStringList parts{QStringLiteral("看了 ") + QString::number(mapInt(r, QStringLiteral("total_views"))) + QStringLiteral(" 次")};
    if (const qint64 cats = mapInt(r, QStringLiteral("cat_views")); cats > 0)
        parts << QStringLiteral("宠物 ") + QString::number(cats);
    if (const qint64 fav = mapInt(r, QStringLiteral("favorite_count")); fav > 0)
        parts << QStringLiteral("收藏 ") + QString::number(fav);
    if (const QString channel = mapStr(r, QStringLiteral("source_channel")); !channel.isEmpty())
        parts << channel;
    s.subtitle = parts.join(QStringLiteral(" · "));
    const QString visit = mapStr(r, QStringLiteral("last_visit_time"));
    // The time of the last visit wins; the time of the last view is read only when the former is
    // empty.
    QLabel *when = kit::monoText(finance::shortVisitTime(visit.isEmpty() ? mapStr(r, QStringLiteral("last_view_time")) : visit), 11,
                                 AT::textDim);
    // A `QLabel` otherwise guesses the format from the text, and a value that looks like markup
    // would be drawn as rich text.
    when->setTextFormat(Qt::PlainText);
    when->setObjectName(QStringLiteral("visitor-time"));
    s.trailing = when;
    s.divider = divider;
    auto *row = new ListRowW(s);
    row->setObjectName(QStringLiteral("visitor-row"));
    return row;
}

} // namespace stats

// One request feeds the whole section: the tiles, the fulfilment funnel and the list of best
// sellers are all worked out from the same list of orders, so they agree with each other.
EcommerceSection::EcommerceSection(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ecommerceSection"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto *box = new AsyncBox<QList<QJsonObject>>(
        {.loader = [] { return stats::latestOrders(); },
         .builder = [](QWidget *, const QList<QJsonObject> &orders) -> QWidget * {
             if (orders.isEmpty())
                 return stats::emptyBlock(QStringLiteral("还没有订单 · 小程序商城成交后这里出报表"), QStringLiteral("ecommerce-empty"));
             const finance::EcommerceFigures f = finance::ecommerceFigures(orders);
             QList<QWidget *> figures{stats::stat(QStringLiteral("成交 GMV"), figure::wholeYuan(f.gmv)),
                                      stats::stat(QStringLiteral("成交订单"), QString::number(f.dealt)),
                                      stats::stat(QStringLiteral("客单价"), figure::wholeYuan(f.average))};
             // There are four tiles either way. The last shows the refunded amount in rose when
             // there is one, and otherwise the number of completed orders.
             if (f.refunds > 0)
                 figures << stats::stat(QStringLiteral("退款额"), figure::wholeYuan(f.refunds), AT::rose);
             else
                 figures << stats::stat(QStringLiteral("已完成"), QString::number(f.completed));
             // A double, so that the shares below keep their fraction: 3 paid out of 4 orders
             // gives 0.75, where integer division would give 0.
             const double n = f.orders;
             auto *funnel = kit::column(
                 {kit::text(QStringLiteral("履约漏斗"), 11, 400, AT::textDim),
                  stats::funnel(QStringLiteral("下单"), QString::number(f.orders), AT::accent, false, 1),
                  stats::funnel(QStringLiteral("已付款"), QString::number(f.paid), kit::withAlpha(AT::accent, 0.7), false,
                                f.paid / n),
                  stats::funnel(QStringLiteral("已发货"), QString::number(f.shipped), kit::withAlpha(AT::accent, 0.5), false,
                                f.shipped / n),
                  stats::funnel(QStringLiteral("已完成"), QString::number(f.completed), AT::emerald500, true,
                                f.completed / n)},
                 12);
             const QList<finance::GoodsEntry> ranking = finance::goodsRanking(orders);
             QList<QWidget *> top{kit::text(QStringLiteral("畅销商品 TOP"), 11, 400, AT::textDim), stats::gap(4)};
             // The ranking can be empty although there are orders, so this case has its own text
             // beside the funnel.
             if (ranking.isEmpty()) {
                 QLabel *none = kit::text(QStringLiteral("这段时间还没有成交"), 12, 400, AT::textFaint);
                 none->setContentsMargins(0, 16, 0, 16);
                 top << none;
             } else {
                 // `size()` is a `qsizetype` and 5 an `int`, so `std::min` needs the type spelled
                 // out. With 3 entries `shown` is 3, and the row at index 2 is the last one,
                 // without a divider.
                 const int shown = int(std::min<qsizetype>(5, ranking.size()));
                 for (int i = 0; i < shown; ++i)
                     top << stats::rankRow(ranking.at(i), i + 1, i + 1 == shown, true);
             }
             auto *columns = new QWidget;
             auto *h = new QHBoxLayout(columns);
             h->setContentsMargins(0, 0, 0, 0);
             h->setSpacing(32);
             // Equal stretch gives both columns the same share of the width; the top alignment
             // keeps the shorter one level with the head of the other.
             h->addWidget(funnel, 1, Qt::AlignTop);
             h->addWidget(kit::column(top, 0), 1, Qt::AlignTop);
             return kit::column({stats::statRow(figures), stats::gap(20), columns}, 0);
         },
         .skeletonHeight = 240},
        this);
    m_box = box;
    v->addWidget(box);
}

// Stacks the blocks from top to bottom. Each has its own `AsyncBox`, so a slow answer for one does
// not hold up the drawing of the others.
AnalyticsView::AnalyticsView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("analyticsView"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    v->addWidget(secHead(QStringLiteral("今日概况")));
    auto *today = new AsyncBox<QJsonObject>(
        {.loader = [] { return Backend::obj(QStringLiteral("/api/admin/analytics/overview")); },
         .builder = [](QWidget *, const QJsonObject &o) -> QWidget * {
             const QJsonObject t = o.value(QStringLiteral("today")).toObject();
             const QJsonObject c = o.value(QStringLiteral("compare")).toObject();
             // A null `rate` means that the figure has no comparison, and the tile gets an empty
             // string for it. The lambda captures `t` and `c` by reference, which holds because it
             // is used only inside this builder call.
             const auto figure = [&](const QString &label, const char *key, const char *rate) {
                 return stats::stat(label, QString::number(mapInt(t, QString::fromLatin1(key))), std::nullopt,
                                    rate ? mapStr(c, QString::fromLatin1(rate)) : QString());
             };
             QWidget *row = stats::statRow({figure(QStringLiteral("浏览量"), "pv", "pv_rate"),
                                            figure(QStringLiteral("访客"), "uv", "uv_rate"),
                                            figure(QStringLiteral("咨询"), "consult_count", "consult_rate"),
                                            figure(QStringLiteral("分享"), "share_count", nullptr),
                                            figure(QStringLiteral("新线索"), "lead_count", nullptr)});
             // Only the exact value "same_time" selects the wording for the same hours of
             // yesterday; any other value, or none, reads as the full day.
             QString line = QStringLiteral("环比昨日") +
                            (mapStr(c, QStringLiteral("basis")) == u"same_time" ? QStringLiteral("同时段") : QStringLiteral("全天"));
             const qint64 unmapped = mapInt(o, QStringLiteral("unmapped_variety_count"));
             if (unmapped >= 1)
                 line += QStringLiteral(" · ") + QString::number(unmapped) +
                         QStringLiteral(" 个品种词条未对标准,影响买家按品种搜到你");
             QLabel *note = kit::text(line, 11, 400, unmapped >= 1 ? AT::amber : AT::textFaint);
             note->setObjectName(QStringLiteral("analytics-basis"));
             return kit::column({row, note}, 10);
         },
         .placeholder = [](QWidget *parent) { return stats::atLeast(skeletonStats(5), 70, parent); }},
        this);
    today->setObjectName(QStringLiteral("analytics-today"));
    v->addWidget(today);

    v->addWidget(stats::gap(30));
    v->addWidget(secHead(QStringLiteral("家底")));
    auto *holdings = new AsyncBox<QJsonObject>(
        {.loader = [] { return Backend::obj(QStringLiteral("/api/admin/work/statis")); },
         .builder = [](QWidget *, const QJsonObject &o) -> QWidget * {
             return stats::statRow(
                 {stats::stat(QStringLiteral("用户总数"), QString::number(mapInt(o, QStringLiteral("user_count")))),
                  stats::stat(QStringLiteral("排队中"), QString::number(mapInt(o, QStringLiteral("queue_count")))),
                  stats::stat(QStringLiteral("心愿单"), QString::number(mapInt(o, QStringLiteral("wish_count"))))});
         },
         .placeholder = [](QWidget *parent) { return stats::atLeast(skeletonStats(3), 60, parent); }},
        this);
    holdings->setObjectName(QStringLiteral("analytics-holdings"));
    v->addWidget(holdings);

    v->addWidget(stats::gap(30));
    // The holder keeps the heading's place in the layout, so `rebuildTrendHead` can swap its
    // content later. It must exist before that function is called below.
    m_trendHeadHolder = kit::holder();
    v->addWidget(m_trendHeadHolder);
    QPointer<AnalyticsView> self(this);
    auto *trend = new AsyncBox<QJsonObject>(
        {.loader =
             [self]() -> QCoro::Task<QJsonObject> {
                 // Read when the load runs, not when the box is built, so a reload started by
                 // `setDays` asks for the span just chosen. The 7 serves only when the view is
                 // already gone.
                 const int days = self ? self->m_days : 7;
                 QJsonObject q{{QStringLiteral("days"), days}};
                 auto loading = Backend::obj(QStringLiteral("/api/admin/analytics/trend"), q);
                 QJsonObject answer = co_await std::move(loading);
                 co_return answer;
             },
         .builder = [self](QWidget *, const QJsonObject &t) -> QWidget * {
             if (!self)
                 return new QWidget;
             // A holder, so that another metric redraws the loaded trend without asking again.
             QWidget *holder = kit::holder();
             // The answer and its holder are kept together for `rebuildTrendChart`; each new load
             // replaces both.
             self->m_trend = t;
             self->m_trendHolder = holder;
             kit::setContent(holder, self->trendChart(t));
             return holder;
         },
         .placeholder = [](QWidget *parent) { return stats::atLeast(skeletonBars(), 170, parent); },
         .loadKey = 7},
        this);
    trend->setObjectName(QStringLiteral("analytics-trend"));
    m_trendBox = trend;
    v->addWidget(trend);
    rebuildTrendHead();

    v->addWidget(stats::gap(30));
    v->addWidget(secHead(QStringLiteral("最近访客")));
    auto *visitors = new AsyncBox<QJsonObject>(
        {.loader =
             [] {
                 return Backend::obj(QStringLiteral("/api/admin/analytics/visitors"),
                                     QJsonObject{{QStringLiteral("page"), 1}, {QStringLiteral("page_size"), 10}});
             },
         .builder = [](QWidget *, const QJsonObject &o) -> QWidget * {
             const QList<QJsonObject> rows = json::mapElements(o.value(QStringLiteral("visitors")));
             if (rows.isEmpty())
                 return stats::emptyBlock(QStringLiteral("还没有访客记录 · 分享小程序给买家即开始累计"), QStringLiteral("visitors-empty"));
             QList<QWidget *> parts;
             // Every row but the last has a divider: with 10 rows, index 8 gives 9 + 1 = 10 and no
             // longer passes the test at index 9.
             for (int i = 0; i < rows.size(); ++i)
                 parts << stats::visitorRow(rows.at(i), i + 1 < rows.size());
             const qint64 total = mapInt(o, QStringLiteral("total"));
             // The note appears only when there are more visitors than rows. Its text names 10,
             // the page size in the loader above, so the two must change together.
             if (total > rows.size()) {
                 QLabel *more = kit::text(QStringLiteral("共 ") + QString::number(total) + QStringLiteral(" 位访客,先看最近 10 位"),
                                          11, 400, AT::textFaint);
                 more->setObjectName(QStringLiteral("visitors-total"));
                 parts << more;
             }
             return kit::column(parts, 0);
         },
         .skeletonHeight = 80},
        this);
    visitors->setObjectName(QStringLiteral("analytics-visitors"));
    v->addWidget(visitors);

    v->addWidget(stats::gap(30));
    v->addWidget(secHead(QStringLiteral("成交 TOP")));
    auto *top = new AsyncBox<QList<QJsonObject>>(
        {.loader = [] { return stats::latestOrders(); },
         .builder = [](QWidget *, const QList<QJsonObject> &orders) -> QWidget * {
             const QList<finance::GoodsEntry> ranking = finance::goodsRanking(orders);
             if (ranking.isEmpty())
                 return stats::emptyBlock(QStringLiteral("这段时间还没有成交 · 小程序商城下单后这里出榜"), QStringLiteral("top-empty"));
             QList<QWidget *> rows;
             // At most three rows, in the larger size; the e-commerce section shows up to five in
             // the compact one.
             const int shown = int(std::min<qsizetype>(3, ranking.size()));
             for (int i = 0; i < shown; ++i)
                 rows << stats::rankRow(ranking.at(i), i + 1, i + 1 == shown, false);
             return kit::column(rows, 0);
         },
         .skeletonHeight = 90},
        this);
    top->setObjectName(QStringLiteral("analytics-top"));
    v->addWidget(top);
    // Takes up the spare height, so the blocks stay together at the top.
    v->addStretch(1);
}

// Builds the whole heading afresh, since a chip is given its selected state when it is made.
// `m_metric` and `m_days` must therefore hold the new choice before this runs.
void AnalyticsView::rebuildTrendHead()
{
    QPointer<AnalyticsView> self(this);
    auto *chips = new QWidget;
    auto *h = new QHBoxLayout(chips);
    h->setContentsMargins(0, 0, 0, 0);
    // Each chip has 6 px at its left; the day chips stand 10 px further on.
    h->setSpacing(0);
    const QList<std::pair<int, QString>> metrics{{0, QStringLiteral("浏览")}, {1, QStringLiteral("访客")}, {2, QStringLiteral("咨询")}};
    for (const auto &[value, label] : metrics) {
        // The click handler outlives the local list, so it carries its own copy of the number.
        const int m = value;
        // The call is queued because `setMetric` replaces the heading, and with it the chip whose
        // handler is still running. The view is checked at the click and again when the queued
        // call arrives, as it may be gone by then.
        auto *chip = new ChipW(label, m == m_metric, [self, m] {
            if (self)
                QMetaObject::invokeMethod(
                    self.data(), [self, m] { if (self) self->setMetric(m); }, Qt::QueuedConnection);
        });
        chip->setObjectName(QStringLiteral("trend-metric-%1").arg(m));
        h->addSpacing(6);
        h->addWidget(chip);
    }
    h->addSpacing(10);
    for (int d : {7, 30}) {
        // Queued for the same reason as the metric chips: `setDays` also rebuilds the heading that
        // holds this chip.
        auto *chip = new ChipW(QString::number(d) + QStringLiteral(" 天"), d == m_days, [self, d] {
            if (self)
                QMetaObject::invokeMethod(
                    self.data(), [self, d] { if (self) self->setDays(d); }, Qt::QueuedConnection);
        });
        chip->setObjectName(QStringLiteral("trend-days-%1").arg(d));
        h->addSpacing(6);
        h->addWidget(chip);
    }
    kit::setContent(m_trendHeadHolder, secHead(QStringLiteral("访问趋势"), chips));
}

// Draws `trend` for the current `m_metric` without changing the view, so the builder and
// `rebuildTrendChart` can share it.
QWidget *AnalyticsView::trendChart(const QJsonObject &trend) const
{
    const QList<double> values = finance::trendSeries(trend, m_metric);
    const QStringList labels = finance::trendLabels(trend);
    if (finance::trendEmpty(labels, values))
        return stats::emptyBlock(QStringLiteral("这段时间没有访问数据 · 买家打开你的小程序就会累计"), QStringLiteral("trend-empty"));
    // The third argument is the index of the last value: 7 values give 6. The fourth follows the
    // chosen span, 1 for 7 days and 5 otherwise.
    return new stats::BarChart(values, labels, int(values.size()) - 1, m_days == 7 ? 1 : 5);
}

// Choosing the current span again does nothing. Otherwise `m_days` is set first, because both the
// heading and the trend loader read it; changing the key earlier could request the old span.
void AnalyticsView::setDays(int days)
{
    if (days == m_days)
        return;
    m_days = days;
    rebuildTrendHead();
    m_trendBox->setLoadKey(days); // from the placeholder again
}

// Makes no request: the loaded trend answer serves all the metrics, so the heading and the chart
// are simply redrawn.
void AnalyticsView::setMetric(int metric)
{
    if (metric == m_metric)
        return;
    m_metric = metric;
    rebuildTrendHead();
    rebuildTrendChart();
}

void AnalyticsView::rebuildTrendChart()
{
    // Only the drawing changes: the loaded trend is drawn again for the new series.
    if (m_trendHolder)
        kit::setContent(m_trendHolder, trendChart(m_trend));
}

// The view takes no parameters, so whatever the caller passes in `ViewParams` is ignored;
// `context` becomes the parent that owns the widget.
QWidget *analyticsView(QWidget *context, const ViewParams &)
{
    return new AnalyticsView(context);
}
