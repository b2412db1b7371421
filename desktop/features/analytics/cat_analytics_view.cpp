/*
 * Builds the cat analytics page as one column of four boxes: the holding counts, the cats viewed
 * most, the breeding plans viewed most and the structure block. Each box pairs a loader that calls
 * one admin endpoint with a builder that turns the answer into widgets, and no section uses the
 * data of another. The structure block draws three things from a single answer: births from the
 * whole list, varieties and sexes from the cats still in the house. The helpers at the top only
 * lay out widgets; months, shares and subtitles come from the finance functions.
 */
#include "desktop/features/analytics/cat_analytics_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/analytics/stat_pieces.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/list_row.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/json/json_value.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/finance/cat_stats.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The label cell and the count have fixed widths, so the bars of the two rows start and end at the
// same x. In the 260 px column the bar gets 260 - 40 - 16 - 16 - 32 = 156 px.
QWidget *genderRow(Glyph icon, const QColor &color, const QString &label, const QString &count, const QColor &barColor,
                   double fraction)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    auto *cell = new QWidget;
    cell->setFixedWidth(40);
    auto *ch = new QHBoxLayout(cell);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->setSpacing(4);
    ch->addWidget(Glyphs::label(icon, 13, color));
    ch->addWidget(kit::text(label, 12, 400, color));
    ch->addStretch(1);
    h->addWidget(cell);
    h->addSpacing(16);
    h->addWidget(stats::bar(barColor, fraction), 1, Qt::AlignVCenter);
    h->addSpacing(16);
    QLabel *n = kit::monoText(count, 13, AT::textBody);
    n->setFixedWidth(32);
    n->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    n->setObjectName(QStringLiteral("gender-count"));
    h->addWidget(n);
    return w;
}

QWidget *miniKv(const QString &value)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(kit::text(QStringLiteral("在养总数"), 12, 400, AT::textDim));
    h->addStretch(1);
    QLabel *v = kit::monoText(value, 12, AT::zinc300);
    v->setObjectName(QStringLiteral("cats-total"));
    h->addWidget(v);
    return w;
}

QWidget *roundPhoto(const QString &url, qreal size, Glyph fallback)
{
    auto *img = new NetImg(NetImg::Settings{.url = url, .width = size, .height = size, .radius = size / 2,
                                            .icon = Glyphs::text(fallback)});
    return img;
}

// Two overlapping round photos. The cell has no layout, so its children are placed by hand: the
// stud covers x 0 to 30 and the dam starts at x 18, an overlap of 12 px.
QWidget *pairPhotos(const QJsonObject &plan)
{
    auto *cell = new QWidget;
    cell->setFixedSize(46, 32);
    const auto framed = [cell](const QString &url, Glyph fallback, int x) {
        // A 26 px photo with a 2 px margin on each side makes a 30 px disc, and radius 15 keeps it
        // round. The ring in the surface colour separates the photos where they overlap. These
        // sizes have to change together.
        auto *box = new kit::Box(roundPhoto(url, 26, fallback), kit::BoxLook{.fill = AT::surface, .radius = 15}, QMargins(2, 2, 2, 2));
        box->setParent(cell);
        box->setGeometry(x, 1, 30, 30);
        return box;
    };
    framed(mapStr(plan, QStringLiteral("stud_cat_photo")), Glyph::male, 0);
    framed(mapStr(plan, QStringLiteral("dam_cat_photo")), Glyph::female, 18)->raise();
    return cell;
}

QWidget *catsBlock(const QList<QJsonObject> &cats)
{
    QList<QWidget *> parts{secHead(QStringLiteral("出生结构"), nullptr, QStringLiteral("近 6 个月 · 按档案出生日期"))};
    // The months are counted from the date in Beijing, not from the machine's own time zone, so
    // they do not shift on a computer set elsewhere. Without any birth a message takes the place
    // of the chart.
    const finance::MonthBirths births = finance::birthsByMonth(cats, CalendarDate::beijingToday());
    if (births.any)
        parts << new stats::BarChart(births.counts, births.labels, 5, 1);
    else
        parts << stats::emptyBlock(QStringLiteral("近 6 个月没有新生记录"), QStringLiteral("births-empty"));
    parts << stats::gap(30);

    // The varieties and the sexes are of the cats in the house, as 在养总数 says (the register
    // keeps the kittens gone to their new homes too); the births above are of every cat.
    const QList<QJsonObject> kept = finance::catsInHouse(cats);
    QList<QWidget *> left{secHead(QStringLiteral("品种占比"))};
    // Two kinds of empty with different messages: no cats at all, and cats that have all left. The
    // order matters, since an empty register also leaves kept empty and would otherwise get the
    // second message.
    if (cats.isEmpty()) {
        left << stats::emptyBlock(QStringLiteral("还没有宠物档案 · 去「种群」建第一只"), QStringLiteral("varieties-empty"));
    } else if (kept.isEmpty()) {
        // Every cat of the register has gone to its home (or died): no share to draw, said as much.
        left << stats::emptyBlock(QStringLiteral("家里现在没有在养的猫 · 到家的和离开的不算在这里"),
                                  QStringLiteral("varieties-empty"));
    } else {
        const QList<finance::VarietyShare> shares = finance::varietyShares(kept);
        for (int i = 0; i < shares.size(); ++i) {
            const finance::VarietyShare &s = shares.at(i);
            // The rows keep the order varietyShares returns, with the first name in the main text
            // colour and the rest dimmer. With 3 shares, i = 2 is flagged as the last row.
            QWidget *row = incomeRow(s.name, i == 0 ? AT::text : AT::zinc600, QString::number(s.count) + QStringLiteral(" 只"),
                                     s.percent, i + 1 == shares.size(), s.fraction);
            row->setObjectName(QStringLiteral("variety-row"));
            left << row;
        }
    }
    const finance::SexCounts sexes = finance::sexCounts(kept);
    // A double, so that the divisions below keep their fraction: 3 males of 4 cats give 0.75. With
    // a total of 0 the conditions below pass 0 and the division is not reached.
    const double total = sexes.total > 0 ? sexes.total : 1;
    auto *divider = new QWidget;
    divider->setFixedHeight(1);
    // A plain QWidget paints its palette's window colour only with auto fill on; without this the
    // divider would not show.
    divider->setAutoFillBackground(true);
    QPalette pal = divider->palette();
    pal.setColor(QPalette::Window, AT::whiteA05);
    divider->setPalette(pal);
    QWidget *right = kit::column({secHead(QStringLiteral("性别构成")),
                                  genderRow(Glyph::male, AT::blue, QStringLiteral("公"), QString::number(sexes.males), AT::blue,
                                            sexes.total > 0 ? sexes.males / total : 0),
                                  stats::gap(14),
                                  genderRow(Glyph::female, AT::rose, QStringLiteral("母"), QString::number(sexes.females), AT::rose,
                                            sexes.total > 0 ? sexes.females / total : 0),
                                  stats::gap(14), divider, stats::gap(10), miniKv(QString::number(sexes.total) + QStringLiteral(" 只"))},
                                 0);
    right->setFixedWidth(260);
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(32);
    h->addWidget(kit::column(left, 0), 1, Qt::AlignTop);
    h->addWidget(right, 0, Qt::AlignTop);
    parts << row;
    return kit::column(parts, 0);
}

} // namespace

// The page is a child of context and the boxes are children of the page, so they are deleted with
// it. None of the lambdas here captures the page or a box; one that did would have to cope with an
// answer arriving after the page is gone.
QWidget *catAnalyticsView(QWidget *context, const ViewParams &)
{
    auto *w = new QWidget(context);
    w->setObjectName(QStringLiteral("catAnalyticsView"));
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    v->addWidget(secHead(QStringLiteral("在养结构")));
    auto *holding = new AsyncBox<QJsonObject>(
        {.loader = [] { return Backend::obj(QStringLiteral("/api/admin/work/cat/statis")); },
         .builder = [](QWidget *, const QJsonObject &o) -> QWidget * {
             // The total is the sum of the two counts: 12 and 5 show 17, with 5 under 待售. The 在养总数
             // beside the sexes is worked out separately, from the loaded cats.
             const qint64 sale = mapInt(o, QStringLiteral("sale_count")), unsale = mapInt(o, QStringLiteral("unsale_count"));
             return stats::statRow(
                 {stats::stat(QStringLiteral("在养总数"), QString::number(sale + unsale)),
                  stats::stat(QStringLiteral("种公"), QString::number(mapInt(o, QStringLiteral("father_count")))),
                  stats::stat(QStringLiteral("种母"), QString::number(mapInt(o, QStringLiteral("mother_count")))),
                  stats::stat(QStringLiteral("待售"), QString::number(unsale))});
         },
         .placeholder = [](QWidget *parent) { return skeletonStats(4, parent); }},
        w);
    holding->setObjectName(QStringLiteral("cats-holding"));
    v->addWidget(holding);

    v->addWidget(stats::gap(30));
    v->addWidget(secHead(QStringLiteral("被看排行"), nullptr, QStringLiteral("近 30 天 · 买家真实浏览")));
    auto *viewed = new AsyncBox<QJsonObject>(
        {.loader =
             [] {
                 // The heading and the empty text both say 30 days, so a change of this number has
                 // to reach them too.
                 return Backend::obj(QStringLiteral("/api/admin/analytics/cat/ranking"),
                                     QJsonObject{{QStringLiteral("days"), 30}, {QStringLiteral("limit"), 10}});
             },
         .builder = [](QWidget *, const QJsonObject &o) -> QWidget * {
             const QList<QJsonObject> cats = json::mapElements(o.value(QStringLiteral("cats")));
             if (cats.isEmpty())
                 return stats::emptyBlock(QStringLiteral("近 30 天还没有浏览数据 · 分享小程序即开始累计"), QStringLiteral("viewed-empty"));
             QList<QWidget *> rows;
             for (int i = 0; i < cats.size(); ++i) {
                 const QJsonObject &c = cats.at(i);
                 ListRowSettings s;
                 s.leading = roundPhoto(mapStr(c, QStringLiteral("cover_photo")), 32, Glyph::pets);
                 s.title = finance::viewedTitle(c, i);
                 s.subtitle = finance::viewedSubtitle(c);
                 QLabel *count = kit::monoText(QString::number(mapInt(c, QStringLiteral("view_count"))) + QStringLiteral(" 次被看"),
                                               12, i == 0 ? AT::zinc100 : AT::zinc300, 500);
                 s.trailing = count;
                 const QString name = mapStr(c, QStringLiteral("cat_name"));
                 const qint64 id = mapInt(c, QStringLiteral("cat_id"));
                 // The id and the name are copied into the handler, because c refers into the cats
                 // list, which is gone once the builder returns, before a tap can come.
                 s.onTap = [id, name] { goCatById(id, name); };
                 auto *row = new ListRowW(s);
                 row->setObjectName(QStringLiteral("viewed-row"));
                 rows << row;
             }
             return kit::column(rows, 0);
         },
         .skeletonHeight = 90},
        w);
    viewed->setObjectName(QStringLiteral("cats-viewed"));
    v->addWidget(viewed);

    v->addWidget(stats::gap(30));
    v->addWidget(secHead(QStringLiteral("繁育人气榜"), nullptr, QStringLiteral("买家在期待哪一窝")));
    auto *breeding = new AsyncBox<QJsonObject>(
        {.loader =
             [] {
                 return Backend::obj(QStringLiteral("/api/admin/analytics/breeding/ranking"),
                                     QJsonObject{{QStringLiteral("days"), 30}, {QStringLiteral("limit"), 5}});
             },
         .builder = [](QWidget *, const QJsonObject &o) -> QWidget * {
             const QList<QJsonObject> plans = json::mapElements(o.value(QStringLiteral("breedings")));
             if (plans.isEmpty())
                 return stats::emptyBlock(QStringLiteral("还没有繁育计划的浏览数据 · 公开繁育计划即开始累计"), QStringLiteral("breeding-empty"));
             QList<QWidget *> rows;
             for (int i = 0; i < plans.size(); ++i) {
                 const QJsonObject &p = plans.at(i);
                 ListRowSettings s;
                 s.leading = pairPhotos(p);
                 s.title = mapStr(p, QStringLiteral("breeding_name"), QStringLiteral("繁育计划"));
                 s.subtitle = finance::breedingSubtitle(p);
                 s.trailing = kit::monoText(finance::breedingTrailing(p), 11, AT::zinc300, 500);
                 // A divider under each row but the last: with 5 plans, i = 4 gives 5 < 5, which
                 // is false.
                 s.divider = i + 1 < plans.size();
                 auto *row = new ListRowW(s);
                 row->setObjectName(QStringLiteral("breeding-row"));
                 rows << row;
             }
             return kit::column(rows, 0);
         },
         .skeletonHeight = 80},
        w);
    breeding->setObjectName(QStringLiteral("cats-breeding"));
    v->addWidget(breeding);

    v->addWidget(stats::gap(30));
    // One request serves the births, the varieties and the sexes. It asks for page 0, while the
    // leads list asks for its first page as 1. Only this one page is requested, so the figures
    // describe the cats in it.
    auto *cats = new AsyncBox<QList<QJsonObject>>(
        {.loader =
             [] {
                 return Backend::list(QStringLiteral("/api/admin/cats"),
                                      QJsonObject{{QStringLiteral("page_num"), 0}, {QStringLiteral("page_size"), 500}});
             },
         .builder = [](QWidget *, const QList<QJsonObject> &list) -> QWidget * { return catsBlock(list); },
         .skeletonHeight = 160},
        w);
    cats->setObjectName(QStringLiteral("cats-structure"));
    v->addWidget(cats);
    v->addStretch(1);
    return w;
}
