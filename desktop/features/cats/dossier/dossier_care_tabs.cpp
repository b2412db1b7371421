/*
 * Builds the widgets of the records tab and the health tab from what the panel holds at the moment
 * of the call, so a change shows once a tab is built again. Care records and weights become
 * moments for a timeline, and the weights also feed the trend and the rows of the latest weighing.
 * The diet summary and the shop goods are kept by the panel under a key and get new parameters
 * instead of being made anew. The callbacks hold the panel in a QPointer and test it first, since
 * a tap or a closing form can outlive it.
 */
#include "desktop/features/cats/dossier/dossier_care_tabs.h"

#include "desktop/app/hooks/dossier_hooks.h"
#include "desktop/app/prefs/weight_unit_pref.h"
#include "desktop/features/cats/dossier/cat_detail_panel.h"
#include "desktop/features/cats/dossier/dossier_list_view.h"
#include "desktop/features/cats/dossier/dossier_moments.h"
#include "desktop/features/cats/dossier/dossier_sections.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/theme/at.h"
#include "desktop/theme/rilo.h"
#include "shared/core/async/async.h"
#include "shared/core/utils/loose_json.h"
#include "shared/core/utils/series_runs.h"
#include "shared/domain/cat/dossier_facts.h"
#include "shared/domain/cat/dossier_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

QWidget *faint(const QString &text)
{
    auto *l = kit::text(text, 12, 400, AT::textFaint);
    l->setWordWrap(true);
    return l;
}

// The weights over time as one line, oldest at the left: the points its pixels can show (at most
// four a column of its pen's 2 px, `series::thinPolyline`), placed once for each size.
class WeightLine : public QWidget {
public:
    // The points must come in time order: place() takes the first and the last one as the two ends
    // of the time axis.
    explicit WeightLine(QList<std::pair<qint64, double>> points) : m_points(std::move(points))
    {
        setObjectName(QStringLiteral("dossier-weight-trend"));
        setFixedHeight(140);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // One point makes no line. The return also keeps place() from calling first() and last()
        // on an empty list.
        if (m_points.size() < 2)
            return;
        // m_placedFor starts as the invalid size (-1, -1), so the first paint places the points;
        // later paints at the same size reuse them.
        if (m_placedFor != size()) {
            m_placedFor = size();
            place();
        }
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path(m_placed.first());
        for (const QPointF &pt : std::as_const(m_placed))
            path.lineTo(pt);
        p.setPen(QPen(AT::primary, 2));
        p.drawPath(path);
        p.setBrush(AT::primary);
        // A dot where it stands clear of the one before: a dense stretch is its line.
        QPointF last(-1e9, -1e9);
        // The far-off start value gives the first point its dot. A skipped point does not move the
        // reference: with points at x 10, 13 and 16 on one height, 13 is 3 px from the last dot
        // and gets none, while 16 is 6 px from it and gets one.
        for (const QPointF &pt : std::as_const(m_placed)) {
            if (QLineF(last, pt).length() < 5)
                continue;
            last = pt;
            p.drawEllipse(pt, 2.5, 2.5);
        }
    }

private:
    // Scales time to x and weight to y within the present size, then stores the positions of the
    // indexes that thinPolyline picks.
    void place()
    {
        // As doubles: two far instants are further apart than a qint64 holds.
        const double t0 = double(m_points.first().first), t1 = double(m_points.last().first);
        double lo = m_points.first().second, hi = lo;
        for (const auto &pt : std::as_const(m_points)) {
            lo = std::min(lo, pt.second);
            hi = std::max(hi, pt.second);
        }
        // The inset leaves room for the dots' 2.5 px radius and the pen at the edges. At the fixed
        // height of 140 the weights span y 10 to 130.
        const QRectF box = QRectF(rect()).adjusted(4, 10, -4, -10);
        const auto xOf = [&](qsizetype i) {
            // A box that starts at x 4 and is 200 wide puts a point a quarter of the way through
            // the time span at 4 + 0.25 * 200 = 54. If the points share one instant the division
            // would be by zero, so they go to the middle.
            return box.left() + (t1 > t0 ? (double(m_points.at(i).first) - t0) / (t1 - t0) : 0.5) * box.width();
        };
        const auto yOf = [&](qsizetype i) {
            // y grows downward, hence the subtraction from the bottom. With weights from 3000 to
            // 4000, 3250 lies at 130 - 0.25 * 120 = 100. Equal weights draw a flat line at half
            // height.
            return box.bottom() - (hi > lo ? (m_points.at(i).second - lo) / (hi - lo) : 0.5) * box.height();
        };
        m_placed.clear();
        for (qsizetype i : series::thinPolyline(m_points.size(), xOf, yOf, 2)) // its pen's width
            m_placed.append(QPointF(xOf(i), yOf(i)));
    }

    QList<std::pair<qint64, double>> m_points;
    QSize m_placedFor;
    QList<QPointF> m_placed;
};

qint64 catIdOf(CatDetailPanel *panel)
{
    // The panel's own id wins when it is positive; otherwise the id in the record is used.
    return panel->catIdInt() > 0 ? panel->catIdInt() : mapInt(panel->record(), QStringLiteral("id"));
}

// The care area's shop goods next to the cat; none while the care area lends none.
QWidget *goodsSection(CatDetailPanel *panel, int spaceAbove)
{
    QPointer<CatDetailPanel> guard(panel);
    CatGoodsSectionParams params{
        .catId = QString::number(catIdOf(panel)),
        .catName = mapStr(panel->record(), QStringLiteral("name"), QStringLiteral("这只猫")),
        .version = panel->detailVersion(),
        .onChanged = [guard] { if (guard) guard->bump(); },
        .topGap = qreal(spaceAbove)};
    // Made once while a tab holds it, then handed the new parameters.
    if (QWidget *kept = panel->keptPiece(QStringLiteral("goods"))) {
        setCatGoodsParams(kept, std::move(params));
        return kept;
    }
    QWidget *w = makeCatGoodsSection(std::move(params));
    // A null result is not kept, so the next build asks for the section again.
    if (w) {
        w->setObjectName(QStringLiteral("dossier-goods"));
        panel->keepPiece(QStringLiteral("goods"), w);
    }
    return w;
}

// "口粮": the diet summary of the care area, then its shop goods; the heading and
// its action alone while the care area lends neither.
QWidget *dietSection(CatDetailPanel *panel)
{
    QPointer<CatDetailPanel> guard(panel);
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    const QJsonObject &r = panel->record();
    DietSummaryParams params{.catId = QString::number(catIdOf(panel)),
                             .catName = mapStr(r, QStringLiteral("name"), QStringLiteral("猫咪")),
                             .catThumb = mapStr(r, QStringLiteral("thumb")),
                             .version = panel->detailVersion(),
                             .onSaved = [guard] { if (guard) guard->bump(); }};
    // A summary kept from an earlier build may still sit in an older body; the addWidget call
    // below moves it into this one.
    QWidget *summary = panel->keptPiece(QStringLiteral("diet"));
    if (summary) {
        setDietSummaryParams(summary, std::move(params));
    } else if ((summary = makeDietSummary(std::move(params)))) {
        summary->setObjectName(QStringLiteral("dossier-diet"));
        panel->keepPiece(QStringLiteral("diet"), summary);
    }
    if (summary) {
        v->addWidget(summary);
        // Qt hides a widget when its parent changes, so a kept summary would stay invisible in its
        // new body without this call. The goods below need it for the same reason.
        summary->show();
    }
    if (QWidget *goods = goodsSection(panel, 30)) {
        v->addWidget(goods);
        goods->show();
    }
    return dossier::section(QStringLiteral("口粮"), body, {}, dossier::link(QStringLiteral("记口粮"), dossier::icons::add, [guard] {
                                if (guard)
                                    async::detach(dossierAddDietRecord(guard));
                            }));
}

} // namespace

QCoro::Task<> dossierAddDietRecord(CatDetailPanel *panel)
{
    QPointer<CatDetailPanel> self(panel);
    // r refers to the panel's own record, so everything needed from it is copied into cat before
    // the coroutine can suspend.
    const QJsonObject &r = panel->record();
    const QJsonObject cat{{QStringLiteral("id"), catIdOf(panel)},
                          {QStringLiteral("name"), mapStr(r, QStringLiteral("name"), QStringLiteral("猫咪"))},
                          {QStringLiteral("thumb"), mapStr(r, QStringLiteral("thumb"))}};
    auto opening = openDossierDietRecord(panel, cat);
    // The order of the two tests matters: self is read after the wait, because the panel can be
    // destroyed while the form is open. A form that returns false leaves the panel as it was.
    if (co_await std::move(opening) && self)
        self->bump();
}

QWidget *dossierRecordsTab(CatDetailPanel *panel)
{
    QPointer<CatDetailPanel> guard(panel);
    auto addRecord = [guard] {
        if (guard)
            async::detach(guard->addRecord());
    };
    const QList<DossierMoment> moments = dossierMoments(panel->careRecords(), panel->weights());
    QWidget *body = nullptr;
    // Moments at hand are shown even if some list is still loading or was not read. With none to
    // show, the reason decides the body, and the "no records yet" note comes last so that a
    // loading or failed list is not shown as a cat without records.
    if (!moments.isEmpty())
        body = dossierTimeline(panel, moments, mapStr(panel->record(), QStringLiteral("name")));
    else if (!panel->sideListsKnown())
        body = skeletonRows(160);
    else if (panel->recordsUnread())
        body = dossierUnreadNote([guard] {
            if (guard)
                async::detach(guard->loadAux());
        });
    else
        body = new EmptyState({.rilo = Rilo::note(), .title = QStringLiteral("还没有任何记录"),
                               .body = QStringLiteral("记一笔体重或一条日常,时间线就从这里开始。"),
                               .actionLabel = QStringLiteral("记一笔"), .onAction = addRecord});
    // No count appears until the side lists are known, as a partial total would look like the full
    // one.
    const QString count = panel->sideListsKnown() ? QString::number(moments.size()) + QStringLiteral(" 条") : QString();
    QWidget *tab = dossier::section(QStringLiteral("全部记录"), body, count,
                                    dossier::link(QStringLiteral("记一笔"), dossier::icons::add, addRecord));
    tab->setObjectName(QStringLiteral("dossier-tab-records"));
    return tab;
}

QWidget *dossierHealthTab(CatDetailPanel *panel)
{
    QPointer<CatDetailPanel> guard(panel);
    auto addRecord = [guard] {
        if (guard)
            async::detach(guard->addRecord());
    };
    auto addWeight = [guard] {
        if (guard)
            async::detach(guard->addWeight());
    };
    const QList<QJsonObject> &weights = panel->weights();
    QList<DossierMoment> health;
    for (const QJsonObject &r : panel->careRecords())
        if (dossier_facts::isHealthRecord(r)) {
            // Each record is converted by itself, so first() relies on dossierMoments() giving at
            // least one entry for a care record.
            DossierMoment m = dossierMoments({r}, {}).first();
            // This drops the pictures from the health tab's copy alone; the records tab builds its
            // own moments and keeps them.
            m.photos.clear();
            health << m;
        }
    // Unlike the records tab, this one shows nothing of its lists until the side lists are known.
    if (!panel->sideListsKnown()) {
        QWidget *loading = skeletonRows(220);
        // Every branch gives its outermost widget this same object name, so the tab can be found
        // by it in any state.
        loading->setObjectName(QStringLiteral("dossier-tab-health"));
        return loading;
    }
    if (weights.isEmpty() && health.isEmpty()) {
        auto *empty = new EmptyState({.rilo = Rilo::scale(), .title = QStringLiteral("还没有健康记录"),
                                      .body = QStringLiteral("疫苗、驱虫、体重都记在这里。"),
                                      .actionLabel = QStringLiteral("记录体重"), .onAction = addWeight,
                                      .secondaryLabel = QStringLiteral("记一笔"), .onSecondary = addRecord});
        // The goods have a place even for a cat without health data. With no goods to show, the
        // empty state itself serves as the tab, without a wrapper around it.
        QWidget *goods = goodsSection(panel, 8);
        if (!goods) {
            empty->setObjectName(QStringLiteral("dossier-tab-health"));
            return empty;
        }
        auto *tab = new QWidget;
        auto *v = new QVBoxLayout(tab);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        v->addWidget(empty);
        v->addWidget(goods);
        goods->show();
        tab->setObjectName(QStringLiteral("dossier-tab-health"));
        return tab;
    }
    QList<QWidget *> main, side;
    QWidget *trend = nullptr;
    if (weights.size() >= 2) {
        QList<std::pair<qint64, double>> points;
        for (const QJsonObject &w : weights)
            points.append({mapInt(w, QStringLiteral("created_at")), WeightUnitPref::gramsOf(w)});
        const auto &chart = DossierHooks::instance().weightTrend;
        // An installed chart takes the place of WeightLine and gets the same points. It has to
        // return a widget, because the next line uses the result at once.
        trend = chart ? chart(points) : new WeightLine(points);
        trend->setObjectName(QStringLiteral("dossier-weight-trend"));
    } else if (weights.size() == 1) {
        trend = faint(QStringLiteral("只有一条记录 · 再记一次就出趋势线"));
    } else {
        trend = faint(QStringLiteral("还没有体重记录 · 点「记录体重」添加第一条"));
    }
    main << dossier::section(QStringLiteral("体重趋势"), trend,
                             weights.isEmpty() ? QString() : QString::number(weights.size()) + QStringLiteral(" 次称重"),
                             dossier::link(QStringLiteral("记录体重"), dossier::icons::weight, addWeight));
    main << dietSection(panel);
    if (!health.isEmpty())
        main << dossier::section(QStringLiteral("护理记录"),
                                 dossierTimeline(panel, health, mapStr(panel->record(), QStringLiteral("name"))),
                                 QString::number(health.size()) + QStringLiteral(" 条"),
                                 dossier::link(QStringLiteral("记一笔"), dossier::icons::add, addRecord));
    if (!weights.isEmpty()) {
        // The weights run from oldest to newest, so the last entry is the latest weighing. The
        // header's weight cell relies on the same order.
        const QJsonObject &latest = weights.last();
        auto *rows = new QWidget;
        auto *v = new QVBoxLayout(rows);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        const auto entry = [](const QString &label, const QString &value, bool mono) {
            return DossierEntry{.label = label, .value = value, .mono = mono, .filled = true};
        };
        v->addWidget(dossierRow(panel, entry(QStringLiteral("体重"), WeightUnitPref::text(WeightUnitPref::gramsOf(latest)), true),
                                false));
        v->addWidget(dossierRow(panel, entry(QStringLiteral("称重日"), mapDate(latest, QStringLiteral("created_at")), false),
                                false));
        v->addWidget(dossierRow(panel, entry(QStringLiteral("记录数"), QString::number(weights.size()), true), true));
        side << dossier::section(QStringLiteral("最近一次"), rows);
    }
    // A cat with care records but no weights gets an empty side track.
    auto *tab = new dossier::TwoTrack(main, side);
    tab->setObjectName(QStringLiteral("dossier-tab-health"));
    return tab;
}
