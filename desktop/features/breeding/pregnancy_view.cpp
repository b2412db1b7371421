/*
 * Builds the pregnancy board: four counters above a column of cards for the plans now in
 * gestation. An async box loads the plans and its builder hands them, with one reading of the
 * time, to the board, which picks out the pregnant ones and passes each to a card with that same
 * time. Dates, progress and counts are worked out by the shared breeding functions; the code here
 * only lays them out. A changed plan raises the box's refresh key, and a click on a card leads to
 * the plan's detail view.
 */
#include "desktop/features/breeding/pregnancy_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/breeding/plan_dates.h"
#include "shared/domain/breeding/pregnancy.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QColor toneColor(PregTone tone)
{
    // The switch has no default, so a compiler that checks enum switches can point out a tone
    // added later. Amber breaks out to the final return, which also gives a colour to a value
    // outside the enum.
    switch (tone) {
    case PregTone::accent:
        return AT::accent;
    case PregTone::rose:
        return AT::rose;
    case PregTone::amber:
        break;
    }
    return AT::amber;
}

// One line, ending in "…" at the card's width; the whole text on hover.
QLabel *elidedLine(const QString &text, qreal px, int weight, const QColor &color)
{
    auto *l = new ElidedText(text, px, weight, color);
    l->setToolTip(text);
    return l;
}

} // namespace

QWidget *pregProgress(const QColor &color, double fraction)
{
    auto *bar = new ShareTrack(color, fraction, 8);
    bar->setObjectName(QStringLiteral("pregProgress"));
    // The fraction is also kept as a dynamic property, so it can be read from the widget found by
    // its object name without knowing the track's type.
    bar->setProperty("fraction", fraction);
    return bar;
}

QWidget *pregCard(const QJsonObject &plan, qint64 nowMs)
{
    // The tag, bar, day count and due date all come from this one set of figures, taken at
    // `nowMs`, so they can't disagree within a card.
    const PregFigures f = PregFigures::of(plan, nowMs);
    const PregTag tag = PregTag::of(f);
    const QString title = pregTitle(plan);
    // A plan without a mother object gives an empty one here, so the photo lookup below finds no
    // key instead of failing.
    const QJsonObject mother = plan.value(QStringLiteral("mother")).toObject();

    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    NetImg::Settings s;
    s.url = mapStr(mother, QStringLiteral("thumb"));
    s.width = 40;
    s.height = 40;
    s.radius = 8;
    s.icon = Glyphs::text(Glyph::pets);
    top->addWidget(new NetImg(s));
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    QLabel *t = elidedLine(title, 14, 600, AT::text);
    t->setObjectName(QStringLiteral("pregTitle"));
    text->addWidget(t);
    QLabel *sub = elidedLine(QStringLiteral("配种 ") + planDateText(f.bred) + QStringLiteral(" · 孕期 ")
                                 + QString::number(f.gestation) + QStringLiteral(" 天"),
                             12, 400, AT::textDim);
    sub->setObjectName(QStringLiteral("pregBred"));
    text->addWidget(sub);
    // The stretch gives the text column the width left by the photo and the tag; a long title is
    // cut there and doesn't push the tag out.
    top->addLayout(text, 1);
    QWidget *tagWidget = tagW(tag.text, toneColor(tag.tone));
    tagWidget->setObjectName(QStringLiteral("pregTag"));
    tagWidget->setProperty("text", tag.text);
    top->addWidget(tagWidget, 0, Qt::AlignTop);
    col->addLayout(top);
    col->addWidget(pregProgress(AT::rose, f.progress));
    auto *bottom = new QHBoxLayout;
    // A negative day count is shown as 0: a day of -3 reads "妊娠第 0 天". The explicit qint64 lets
    // the plain literal 0 be compared with the figure.
    QLabel *day = kit::text(QStringLiteral("妊娠第 ") + QString::number(std::max<qint64>(f.day, 0)) + QStringLiteral(" 天"),
                            12, 500, AT::textBody);
    day->setObjectName(QStringLiteral("pregDay"));
    bottom->addWidget(day);
    bottom->addStretch(1);
    QLabel *due = kit::text(QStringLiteral("预产 ") + planDateText(f.due), 12, 400, AT::textDim);
    due->setObjectName(QStringLiteral("pregDue"));
    bottom->addWidget(due);
    col->addLayout(bottom);

    auto *card = new Bento(w, 16, 16);
    const QString id = mapStr(plan, QStringLiteral("id"));
    // The id and title are captured by value, because the click comes long after the `plan`
    // reference has ended.
    auto *c = new Clickable(card, [id, title] {
        goView(QStringLiteral("breedingPlanDetail"), ViewParams{{QStringLiteral("id"), id}, {QStringLiteral("name"), title}});
    });
    c->setObjectName(QStringLiteral("pregCard"));
    return c;
}

QWidget *pregnancyBoard(const QList<QJsonObject> &plans, qint64 nowMs)
{
    const QList<QJsonObject> pregnant = pregnantPlans(plans);
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("pregnancyBoard"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    // The first counter is the size of the filtered list, so it equals the number of cards below.
    // The other three count over all the plans passed in, since born (2) and archived (3) plans
    // have no card to count.
    QWidget *kpis = eqRow({kpiCard(QStringLiteral("待产(孕期)"), QString::number(pregnant.size())),
                           kpiCard(QStringLiteral("7 天内预产"), QString::number(pregDueWithin(plans, nowMs, 7))),
                           kpiCard(QStringLiteral("已生产"), QString::number(planStatusCount(plans, 2))),
                           kpiCard(QStringLiteral("已归档"), QString::number(planStatusCount(plans, 3)))});
    kpis->setObjectName(QStringLiteral("pregCounters"));
    l->addWidget(kpis);
    l->addSpacing(24);
    l->addWidget(sectionLabel(QStringLiteral("待产母猫(孕期中)")));
    l->addSpacing(12);
    if (pregnant.isEmpty()) {
        l->addWidget(emptyBento(QStringLiteral("还没有在孕的计划 · 确认搭配后会自动出现在这里")));
    } else {
        for (int i = 0; i < pregnant.size(); ++i) {
            // The gap goes before each card but the first: three cards get two gaps, and the space
            // above the footer stays at its own 16.
            if (i)
                l->addSpacing(12);
            l->addWidget(pregCard(pregnant.at(i), nowMs));
        }
    }
    l->addSpacing(16);
    l->addWidget(hintFooter(
        QStringLiteral("孕期 = 繁育计划「待生产」(已配种);预产期按配种日 + 预计孕期推算,点卡片查看计划详情")));
    // Takes up the spare height, so a board with few cards stays packed at the top.
    l->addStretch(1);
    return w;
}

QWidget *pregnancyView(QWidget *context, const ViewParams &)
{
    auto *box = new AsyncBox<QList<QJsonObject>>(
        {.loader =
             [] {
                 return Backend::list(QStringLiteral("/api/admin/cat/planes"),
                                      QJsonObject{{QStringLiteral("page_num"), 0}, {QStringLiteral("page_size"), 100}});
             },
         .builder = [](QWidget *, const QList<QJsonObject> &plans) -> QWidget * {
             // The time is read once per build and serves every card. The board is the first
             // page of 100: a longer answer is cut there, for the cards and the counters alike.
             return pregnancyBoard(plans.mid(0, 100), Clock::instance().now().toMSecsSinceEpoch());
         }},
        context);
    box->setObjectName(QStringLiteral("pregnancyView"));
    // A plan written anywhere (mated, born, archived, edited): the board reads the plans again in place.
    QObject::connect(&RecordChanges::instance(), &RecordChanges::changed, box, [box](const QString &kind) {
        // The signal carries changes of other record kinds too; those must not cause a new load.
        // The box is also the connection's context object, so the lambda can't run after the box
        // is destroyed.
        if (kind != RecordChanges::breedingPlan)
            return;
        // An unset property reads as 0, so the first change gives key 1 and the next 2. Each key
        // differs from the one before, and the count lives on the box itself, so it starts afresh
        // with a new view.
        const int next = box->property("planChanges").toInt() + 1;
        box->setProperty("planChanges", next);
        box->setRefreshKey(next);
    });
    return box;
}
