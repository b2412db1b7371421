/*
 * Loads the week's plan through an async box and turns each reply into a fresh board of counts, an
 * optional volume bar and slot cards. The box calls the loader, shows the skeleton as its
 * placeholder and hands the JSON object to the board builder; raising the epoch gives it a new
 * refresh key and so another load. The widgets hold no model of their own: each card carries a
 * copy of its slot record. A tap passes that copy to the pick callback from the event loop, not
 * from inside the tap handler.
 */
#include "desktop/features/content/planning/creation_schedule.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/content/creation/creation_bits.h"
#include "desktop/features/content/planning/plan_bits.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/tooltip_delay.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/utils/loose_json.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

using namespace creation;

namespace {

// The fuel figure: 17 px, smaller when the cell is too narrow for it.
class FitFigure : public QLabel {
public:
    // The Ignored policy and the minimum width of 1 let the layout squeeze the label below its
    // text width, which is what makes resizeEvent() shrink the font. The height is fixed from the
    // 17 px font, so cells stay equally tall whatever size the figure ends up with.
    FitFigure(const QString &text, const QColor &color) : QLabel(text)
    {
        setTextFormat(Qt::PlainText);
        setFont(planning::monoFont(17));
        QPalette p = palette();
        p.setColor(QPalette::WindowText, color);
        setPalette(p);
        setMinimumWidth(1);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(QFontMetrics(font()).height());
    }
    // Measured at 17 px and not with the current font, so a shrunken figure does not report a
    // smaller wish.
    QSize sizeHint() const override { return {QFontMetrics(planning::monoFont(17)).horizontalAdvance(text()), height()}; }

protected:
    // Always measures from the full size, so the figure grows back when the cell widens. Changing
    // the font here does not set off another resize, because the height is fixed and the width
    // ignores the hint.
    void resizeEvent(QResizeEvent *e) override
    {
        QLabel::resizeEvent(e);
        const qreal wide = QFontMetricsF(planning::monoFont(17)).horizontalAdvance(text());
        // Scales in proportion: text 68 px wide in a 34 px label gets 17 * 34 / 68 = 8.5 px. The
        // floor of 6 px wins in very narrow cells, where the text may then be cut off.
        const qreal px = wide > width() && wide > 0 ? std::max(6.0, 17.0 * width() / wide) : 17.0;
        setFont(planning::monoFont(px));
    }
};

// The value and its colour are also stored as properties on the cell, so they can be read from it
// without looking for the label inside.
QWidget *fuelCell(const QString &value, const QString &caption, const QColor &color = AT::zinc100)
{
    QColor fill = AT::text, border = AT::text;
    fill.setAlphaF(0.03);
    border.setAlphaF(0.09);
    auto *cell = new Box(fill, border, 10);
    cell->setObjectName(QStringLiteral("fuelCell"));
    cell->setProperty("value", value);
    cell->setProperty("valueColor", color);
    auto *l = new QVBoxLayout(cell);
    l->setContentsMargins(8, 8, 8, 8);
    l->setSpacing(4);
    l->addWidget(new FitFigure(value, color));
    l->addWidget(elided(caption, 10, AT::textDim));
    return cell;
}

// Copies the outline of the loaded board (four count cells, one bar, three cards), so the content
// moves little when the reply replaces it.
QWidget *scheduleSkeleton(QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    for (int i = 0; i < 4; ++i)
        row->addWidget(new Skeleton(std::nullopt, 48, 10), 1);
    l->addLayout(row);
    l->addSpacing(16);
    l->addWidget(new Skeleton(std::nullopt, 52, 10));
    l->addSpacing(16);
    for (int i = 0; i < 3; ++i) {
        if (i)
            l->addSpacing(8);
        l->addWidget(new Skeleton(std::nullopt, 92, 12));
    }
    l->addStretch();
    return w;
}

} // namespace

// The builder captures `this`, which holds because the box is laid out inside this widget and goes
// away with it. The starting refresh key has to match the initial m_epoch of 0.
CreationSchedule::CreationSchedule(PickSlot onPickSlot, QWidget *parent) : QWidget(parent), m_onPickSlot(std::move(onPickSlot))
{
    setObjectName(QStringLiteral("creationSchedule"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(12, 0, 12, 0);
    l->setSpacing(12);
    auto *top = new QHBoxLayout;
    top->addWidget(elided(QStringLiteral("这周排好的格子 · 点一格就去出题"), 12, AT::textDim), 1);
    top->addWidget(link(
        QStringLiteral("reschedule"), QStringLiteral("重排本周"), AT::accent, [this] { reschedule(); },
        GlyphMark(creation::kRefreshGlyph)));
    l->addLayout(top);
    auto *box = new AsyncBox<QJsonObject>({.loader = [] { return Backend::obj(QStringLiteral("/api/admin/content/schedule")); },
                                           .builder = [this](QWidget *, const QJsonObject &a) { return board(a); },
                                           .placeholder = scheduleSkeleton,
                                           .refreshKey = 0});
    m_box = box;
    l->addWidget(box, 1);
}

void CreationSchedule::reschedule()
{
    // The increment comes before the call, so the first press passes 1, which differs from the key
    // the box started with, and each later press passes a new one too.
    m_box->setRefreshKey(++m_epoch);
}

// Tries the hint as a plain date, then as a date-time. "2025-05-07T23:30:00+09:00" gives "05-07"
// and "周三" in any local time zone.
std::pair<QString, QString> CreationSchedule::dateParts(const QString &hint)
{
    // The month and day as written: a date-time's own offset is kept, never turned into ours.
    QDate d = QDate::fromString(hint, Qt::ISODate);
    if (!d.isValid()) {
        const QDateTime t = QDateTime::fromString(hint, Qt::ISODate);
        if (t.isValid())
            d = t.date();
    }
    if (!d.isValid())
        return {};
    static const QStringList days{"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    // Both numbers are padded to two digits. Qt counts weekdays from Monday as 1 to Sunday as 7,
    // hence the minus one: Wednesday is 3 and takes index 2.
    return {QStringLiteral("%1-%2").arg(d.month(), 2, 10, QChar(u'0')).arg(d.day(), 2, 10, QChar(u'0')),
            days.at(std::clamp(d.dayOfWeek() - 1, 0, 6))};
}

// Runs for each loaded reply and builds everything anew, so nothing set on an earlier board's
// widgets carries over.
QWidget *CreationSchedule::board(const QJsonObject &answer)
{
    QList<QJsonObject> slots = json::mapElements(answer.value(QStringLiteral("slots")));
    // Hints are compared as text, which puts ISO dates in calendar order: "2025-05-09" comes
    // before "2025-05-10". Slots with the same hint keep the order of the reply.
    std::stable_sort(slots.begin(), slots.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return mapStr(a, QStringLiteral("date_hint")) < mapStr(b, QStringLiteral("date_hint"));
    });
    // A missing or mistyped "fuel" or "scale" becomes an empty object here, so the helpers below
    // need no check for absence.
    const QJsonObject fuel = answer.value(QStringLiteral("fuel")).toObject();
    const QJsonObject scale = answer.value(QStringLiteral("scale")).toObject();
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("scheduleBoard"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(fuelRow(fuel));
    l->addSpacing(8);
    l->addWidget(label(QStringLiteral("数字每天自己长:崽在长、连载在等、热点每 3 小时换一轮。"), 10, AT::textFaint, 400, true));
    // The gap is added together with the bar; without one, no double space is left behind.
    if (QWidget *bar = scaleBar(scale)) {
        l->addSpacing(8);
        l->addWidget(bar);
    }
    l->addSpacing(12);
    // Without slots the board ends here with a centred hint that fills the remaining height, and
    // the list with its closing line is not built.
    if (slots.isEmpty()) {
        auto *e = new QWidget;
        e->setObjectName(QStringLiteral("scheduleEmpty"));
        auto *el = new QVBoxLayout(e);
        el->addStretch();
        el->addWidget(Glyphs::label(Glyphs::text(char32_t(0xe878)), 28, AT::textFaint), 0, Qt::AlignHCenter); // event
        el->addWidget(label(QStringLiteral("本周还没有格子"), 15, AT::textBody), 0, Qt::AlignHCenter);
        el->addWidget(label(QStringLiteral("繁育节点会自己排进来;"), 11, AT::textFaint), 0, Qt::AlignHCenter);
        el->addWidget(label(QStringLiteral("也可以先开一个连载,或去雷达挑一条。"), 11, AT::textFaint), 0, Qt::AlignHCenter);
        el->addStretch();
        l->addWidget(e, 1);
        return w;
    }
    // The slots are captured by value because the list is local to this call; the closure stays
    // valid even if the pane runs it after the board has been returned.
    auto *pane = new ListPane([this, slots](QVBoxLayout *rows) {
        rows->setContentsMargins(0, 0, 0, 12);
        for (const QJsonObject &s : slots)
            rows->addWidget(slotCard(s));
        QLabel *tail = label(QStringLiteral("排片是建议,不是作业。这周没拍完的,下周会自己排回来。"), 11, AT::textFaint, 400, true);
        tail->setObjectName(QStringLiteral("scheduleTail"));
        rows->addWidget(tail);
    });
    l->addWidget(pane, 1);
    return w;
}

// The first two counts are lit from 1 upwards and grey at zero, so pending work stands out; the
// other two keep the default colour.
QWidget *CreationSchedule::fuelRow(const QJsonObject &fuel)
{
    const qint64 events = mapInt(fuel, QStringLiteral("events_pending"));
    const qint64 due = mapInt(fuel, QStringLiteral("series_due"));
    const qint64 total = mapInt(fuel, QStringLiteral("genres_total"));
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("fuelRow"));
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addWidget(fuelCell(QString::number(events), QStringLiteral("未拍事件"), events >= 1 ? AT::amber : AT::zinc400), 1);
    l->addWidget(fuelCell(QString::number(due), QStringLiteral("待更连载"), due >= 1 ? AT::accent : AT::zinc400), 1);
    // A total that is zero or below is shown as 12, so 5 fresh genres without a usable total read
    // "5/12".
    l->addWidget(fuelCell(QString::number(mapInt(fuel, QStringLiteral("genres_fresh"))) + u'/' + QString::number(total > 0 ? total : 12),
                          QStringLiteral("题材可用")),
                 1);
    l->addWidget(fuelCell(QString::number(mapInt(fuel, QStringLiteral("hot_fresh"))), QStringLiteral("今日可蹭")), 1);
    return row;
}

// Returns nullptr when the scale has no label, and the caller has to test for that. The weekly
// count and the budget are optional, each left out on its own when it is not positive or is empty.
QWidget *CreationSchedule::scaleBar(const QJsonObject &scale)
{
    const QString name = mapStr(scale, QStringLiteral("label"));
    if (name.isEmpty())
        return nullptr;
    const qint64 weekly = mapInt(scale, QStringLiteral("weekly_slots"));
    const QString budget = mapStr(scale, QStringLiteral("shoot_budget"));
    QColor fill = AT::text, border = AT::text;
    fill.setAlphaF(0.03);
    border.setAlphaF(0.09);
    auto *bar = new Box(fill, border, 10);
    bar->setObjectName(QStringLiteral("scaleBar"));
    auto *l = new QVBoxLayout(bar);
    l->setContentsMargins(12, 10, 12, 10);
    l->setSpacing(4);
    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(oneLine(name, 11, AT::text, 600));
    if (weekly > 0) {
        QLabel *w = label(QStringLiteral("每周 ") + QString::number(weekly) + QStringLiteral(" 格"), 11, AT::textDim);
        w->setObjectName(QStringLiteral("weeklySlots"));
        head->addWidget(w);
    }
    head->addStretch(1);
    l->addLayout(head);
    if (!budget.isEmpty()) {
        QLabel *b = clamped(budget, 10, AT::textFaint, 2);
        b->setObjectName(QStringLiteral("shootBudget"));
        l->addWidget(b);
        // The label shows at most two lines of the budget, so the tooltip on the whole bar carries
        // the full text.
        bar->setToolTip(kit::plainToolTip(budget));
        new TooltipDelay(bar, 300);
    }
    return bar;
}

// The source selects the colour, the chip text and which extra line may appear, while the fallback
// "free" covers a slot that names none. The date stands in a narrow column on the left, the rest
// stacks beside it, and the whole box is one tap target.
QWidget *CreationSchedule::slotCard(const QJsonObject &slot)
{
    const QString source = mapStr(slot, QStringLiteral("source"), QStringLiteral("free"));
    QColor color = AT::zinc500;
    QString srcText = QStringLiteral("自由选题");
    if (source == u"event") {
        color = AT::amber;
        srcText = QStringLiteral("繁育节点 · 错过不再来");
    } else if (source == u"series") {
        color = AT::accent;
        srcText = QStringLiteral("连载 · 有观众在等");
    }
    // Tests the source itself, not the colour. A source outside the three known ones therefore
    // keeps the grey colour and the free-topic chip text, but gets the stronger fill and border of
    // a planned slot.
    const bool free = source == u"free";
    QColor fill = color, border = color;
    fill.setAlphaF(free ? 0.03 : 0.07);
    border.setAlphaF(free ? 0.15 : 0.32);
    auto *box = new Box(fill, border, 10);
    auto *l = new QHBoxLayout(box);
    l->setContentsMargins(12, 12, 12, 12);
    l->setSpacing(8);
    const auto [date, weekday] = dateParts(mapStr(slot, QStringLiteral("date_hint")));
    auto *dc = new QVBoxLayout;
    QLabel *dl = planning::monoLabel(date, color, 11.5);
    dl->setObjectName(QStringLiteral("slotDate"));
    dc->addWidget(dl);
    dc->setSpacing(2);
    QLabel *wd = label(weekday, 10, AT::textFaint);
    wd->setObjectName(QStringLiteral("slotWeekday"));
    dc->addWidget(wd);
    dc->addStretch();
    auto *dw = new QWidget;
    // The fixed width keeps the titles of all cards in line, also when the hint was unreadable and
    // both date labels are empty.
    dw->setFixedWidth(38);
    dw->setLayout(dc);
    dc->setContentsMargins(0, 0, 0, 0);
    l->addWidget(dw);
    // The gaps differ by line: 8 px to the label, 4 px to the age, 6 px to the hook, 8 px to the action.
    auto *col = new QVBoxLayout;
    col->setSpacing(0);
    QList<QWidget *> chips{planning::planChip(srcText, color, free)};
    // Only the JSON value true: 1 or "true" are not a finale.
    if (slot.value(QStringLiteral("finale")) == QJsonValue(true))
        chips << planning::planChip(QStringLiteral("毕业集"), AT::amber);
    col->addWidget(kit::flowRow(chips, 5, 5));
    QLabel *title = clamped(mapStr(slot, QStringLiteral("label"), QStringLiteral("自由选题")), 13, free ? AT::zinc300 : AT::text, 2);
    QFont tf = title->font();
    tf.setWeight(QFont::DemiBold);
    title->setFont(tf);
    title->setObjectName(QStringLiteral("slotLabel"));
    col->addSpacing(8);
    col->addWidget(title);
    // The age line needs both an event source and a node name; with 12 days the text is the node
    // followed by " · 出生第 12 天". A node on a slot of another source is not shown.
    if (source == u"event" && !mapStr(slot, QStringLiteral("node")).isEmpty())
    {
        QLabel *age = label(mapStr(slot, QStringLiteral("node")) + QStringLiteral(" · 出生第 ") +
                                QString::number(mapInt(slot, QStringLiteral("days_old"))) + QStringLiteral(" 天"),
                            11, AT::textDim, 400, true);
        age->setObjectName(QStringLiteral("slotAge"));
        col->addSpacing(4);
        col->addWidget(age);
    }
    // The hook follows the same pattern for series: it appears only when the previous episode left
    // something to pick up.
    if (source == u"series" && !mapStr(slot, QStringLiteral("must_recover_hook")).isEmpty())
    {
        auto *hook = new QHBoxLayout;
        hook->setSpacing(6);
        hook->addWidget(Glyphs::label(Glyphs::text(char32_t(0xe157)), 13, AT::accent), 0, Qt::AlignTop); // link
        QLabel *h = clamped(QStringLiteral("上集埋的钩:") + mapStr(slot, QStringLiteral("must_recover_hook")) + QStringLiteral(" · 本集要回收"), 11,
                            AT::textBody, 2);
        h->setObjectName(QStringLiteral("slotHook"));
        hook->addWidget(h, 1);
        col->addSpacing(6);
        col->addLayout(hook);
    }
    col->addSpacing(8);
    col->addWidget(label(QStringLiteral("出选题 →"), 11, free ? AT::zinc500 : AT::accent, 600), 0, Qt::AlignRight);
    l->addLayout(col, 1);
    // The card's handler may be called when the schedule is already gone, so it goes through a
    // weak pointer and also accepts an empty callback.
    QPointer<CreationSchedule> self(this);
    return creation::tap(QStringLiteral("slotCard"), box, [self, slot] {
        if (self && self->m_onPickSlot) {
            auto pick = self->m_onPickSlot;
            // Posted with a zero timer so that the tap has been fully handled before the callback
            // runs, as that may replace the very card being tapped. The schedule is the timer's
            // context, so destroying it first cancels the pick; callback and record travel as
            // copies.
            QTimer::singleShot(0, self, [pick, slot] { async::detach(pick(slot)); });
        }
    });
}
