/*
 * Draws a month grid and a day panel, each fed by its own backend request through an async box.
 * Year, month, chosen day and cell size are the view's shared state: `shift` and `jumpToday` move
 * the month, `select` moves the day, and the loaders and builders read those fields when they run.
 * A field therefore has to be set before the load key that depends on it. What changes only the
 * look of the grid goes through `refreshMonth`, which builds it again from the answer already
 * held.
 */
#include "desktop/features/home/calendar_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/home/home_cards.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/lazy_column.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/list_row.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/home/home_rules.h"
#include "shared/domain/reminders/reminder_rules.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

namespace {

using reminders::calendar::EventKind;

// One colour per kind, shared by the grid's dots, the legend and the icons of the day's rows, so a
// change here moves all three together. The switch has no default label, which lets a compiler
// warn about a new kind; until it gets a case it is grey like `other`.
QColor typeColor(EventKind k)
{
    switch (k) {
    case EventKind::breeding:
        return AT::violet;
    case EventKind::birth:
        return AT::rose;
    case EventKind::health:
        return AT::emerald;
    case EventKind::reminder:
        // Not the accent: in both looks it is the green of health, and the legend told two kinds by one dot.
        return AT::blue;
    case EventKind::other:
        break;
    }
    return AT::zinc400;
}

char32_t typeIcon(EventKind k)
{
    switch (k) {
    case EventKind::breeding:
        return home::icon::favorite;
    case EventKind::birth:
        return home::icon::baby;
    case EventKind::health:
        return home::icon::health;
    case EventKind::reminder:
        return home::icon::bell;
    case EventKind::other:
        break;
    }
    return home::icon::event;
}

// The single source of the current day: the opening month and selection, the grid's mark and
// `jumpToday` all ask here, so they agree on it. It is Beijing's day, whatever zone the machine is
// set to.
QDate today()
{
    return CalendarDate::beijingToday();
}

// About the height of an event row with its subtitle; each row is measured once built.
constexpr int kEventRowHeight = 64;

QWidget *eventRow(const QJsonObject &e, bool divider)
{
    using namespace reminders::calendar;
    const EventKind kind = kindOf(e.value(QStringLiteral("event_type")).toString());
    // Only a JSON true counts; a missing field, 1 or "true" is not overdue.
    const bool overdue = e.value(QStringLiteral("is_overdue")) == QJsonValue(true);
    QWidget *trailing = nullptr;
    // Overdue is tested first, so an event that is both overdue and completed carries only the
    // overdue tag.
    if (overdue)
        trailing = tagW(QStringLiteral("逾期"), AT::rose);
    else if (e.value(QStringLiteral("status")).toString() == u"completed")
        trailing = tagW(QStringLiteral("已完成"), AT::emerald);
    // Falls from the short title to the full one and then to a fixed word, so a row is never
    // without a title.
    QString title = e.value(QStringLiteral("short_title")).toString();
    if (title.isEmpty())
        title = e.value(QStringLiteral("title")).toString();
    if (title.isEmpty())
        title = QStringLiteral("事件");
    ListRowSettings s;
    auto *lead = new kit::Box(home::glyphLabel(typeIcon(kind), 16, typeColor(kind)),
                              kit::BoxLook{.fill = kit::withAlpha(typeColor(kind), 0.14), .radius = 16});
    lead->setFixedSize(32, 32);
    s.leading = lead;
    s.title = title;
    s.subtitle = subtitleOf(e);
    s.trailing = trailing;
    s.divider = divider;
    // A row reacts to a tap only when its event names a cat. The cat is copied into the handler
    // because `first` ends with this statement while the row lives on.
    if (const std::optional<RelatedCat> first = firstRelatedCat(e))
        s.onTap = [cat = *first] { goCatById(cat.id, cat.name); };
    auto *row = new ListRowW(s);
    row->setObjectName(QStringLiteral("calendar-event"));
    return row;
}

// A square day cell.
class DayCell : public QWidget {
public:
    using QWidget::QWidget;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return w; }
};

} // namespace

// The parameters are ignored: the calendar opens on the current month with today chosen.
QWidget *calendarView(QWidget *context, const QJsonObject &)
{
    return new CalendarView(context);
}

CalendarView::CalendarView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CalendarView"));
    const QDate now = today();
    // Set before the boxes are made, because their load keys and loaders are derived from these
    // fields.
    m_year = now.year();
    m_month = now.month();
    m_selected = reminders::calendar::dateKey(now);

    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(24);
    // The boxes keep their loaders and builders for later use, so these hold a guarded pointer
    // instead of `this` and test it on each run.
    QPointer<CalendarView> self(this);
    auto *monthBox = new AsyncBox<QJsonObject>(
        {.loader = [self]() -> QCoro::Task<QJsonObject> {
             // Year and month are read when the load runs, not when the box is made, so one loader
             // serves each month the user steps to.
             const QJsonObject query{{"year", self ? self->m_year : 0}, {"month", self ? self->m_month : 0}};
             auto loading = Backend::obj(QStringLiteral("/api/admin/calendar/month-data"), query);
             co_return co_await std::move(loading);
         },
         .builder = [self](QWidget *, const QJsonObject &data) -> QWidget * {
             if (!self)
                 return nullptr;
             // The grid sits inside a holder so that `refreshMonth` can swap the grid while the
             // box keeps its content widget and its answer.
             auto *holder = new QWidget;
             // `refreshMonth` recognises the holder by this name; change it in both places.
             holder->setObjectName(QStringLiteral("calendar-month-holder"));
             auto *l = new QVBoxLayout(holder);
             l->setContentsMargins(0, 0, 0, 0);
             l->addWidget(self->buildMonth(data));
             return holder;
         },
         .skeletonHeight = 360,
         .loadKey = QString(QString::number(m_year) + u'-' + QString::number(m_month))});
    monthBox->setObjectName(QStringLiteral("calendar-month"));
    m_monthBox = monthBox;

    auto *side = new QWidget;
    auto *sv = new QVBoxLayout(side);
    sv->setContentsMargins(0, 0, 0, 0);
    sv->setSpacing(12);
    auto *dayBox = new AsyncBox<QJsonObject>(
        {.loader = [self]() -> QCoro::Task<QJsonObject> {
             const QJsonObject query{{"date", self ? self->m_selected : QString()}};
             auto loading = Backend::obj(QStringLiteral("/api/admin/calendar/date-detail"), query);
             co_return co_await std::move(loading);
         },
         .builder = [self](QWidget *, const QJsonObject &detail) -> QWidget * {
             return self ? self->buildDay(detail) : nullptr;
         },
         .skeletonHeight = 200,
         .loadKey = m_selected});
    dayBox->setObjectName(QStringLiteral("calendar-day"));
    m_dayBox = dayBox;
    m_dayLabel = new QWidget;
    new QVBoxLayout(m_dayLabel);
    m_dayLabel->layout()->setContentsMargins(0, 0, 0, 0);
    sv->addWidget(m_dayLabel);
    sv->addWidget(dayBox);
    sv->addStretch(1);
    // `resizeEvent` repeats this 2 to 1 split and the gap of 24 in its sum, so a change to either
    // belongs there too.
    h->addWidget(monthBox, 2, Qt::AlignTop);
    h->addWidget(side, 1, Qt::AlignTop);
    // The key equals `m_selected` already, so this only writes the day's label; the first load of
    // the day comes from the box's own load key. It has to follow the creation of `m_dayLabel`.
    select(m_selected);
    // A to-do or a plan written anywhere moves what the month and the day show: both load again in place.
    connect(&RecordChanges::instance(), &RecordChanges::changed, this, [this](const QString &kind) {
        // The service's events are its to-dos, plans and births, and the health and vaccination
        // of the daily records: a write of any of them moves the dots and the day's list.
        if (kind != RecordChanges::reminder && kind != RecordChanges::breedingPlan && kind != RecordChanges::careRecord)
            return;
        // The load keys still name the same month and day here, so a growing counter is what tells
        // both boxes that their answers are out of date.
        ++m_refresh;
        m_monthBox->setRefreshKey(m_refresh);
        m_dayBox->setRefreshKey(m_refresh);
    });
}

void CalendarView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Square day cells: two thirds of the width, less the gap and the card's padding, over seven columns.
    const int panel = (width() - 24) * 2 / 3;
    // At a width of 1000 the panel is 650, and (650 - 48 - 48) / 7 gives a side of 79; in a narrow
    // window the side stops at 28.
    const int side = std::max(28, (panel - 48 - 6 * 8) / 7);
    // The grid is rebuilt only when the whole-pixel side changes. This also ends the chain of a
    // rebuild that alters the view's height: the width is the same, so the side is too. Before the
    // first answer `refreshMonth` does nothing, and the builder picks up `m_side` later.
    if (side != m_side) {
        m_side = side;
        refreshMonth();
    }
}

// Moves the month shown by `delta` months and leaves the chosen day alone. The day panel can thus
// show a day outside the visible month, in which case no cell is marked as chosen.
void CalendarView::shift(int delta)
{
    const auto [y, m] = reminders::calendar::shiftMonth(m_year, m_month, delta);
    m_year = y;
    m_month = m;
    m_monthBox->setLoadKey(QString(QString::number(m_year) + u'-' + QString::number(m_month)));
}

void CalendarView::jumpToday()
{
    const QDate now = today();
    m_year = now.year();
    m_month = now.month();
    m_monthBox->setLoadKey(QString(QString::number(m_year) + u'-' + QString::number(m_month)));
    // `select` redraws the grid only when the day changes, so the call after it covers the case
    // where today was already chosen.
    select(reminders::calendar::dateKey(now));
    refreshMonth();
}

// `key` has the form yyyy-MM-dd, the same as `dateKey` gives; it is the request's date, the day
// box's load key and the mark compared in the grid. Text that does not parse gives an invalid
// date, whose label reads 0 for month and day.
void CalendarView::select(const QString &key)
{
    // Compared before the field is overwritten. Choosing the same day again writes the label anew
    // but neither loads nor redraws the grid.
    const bool changed = key != m_selected;
    m_selected = key;
    for (QWidget *old : m_dayLabel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        kit::retire(old);
    const QDate d = QDate::fromString(key, QStringLiteral("yyyy-MM-dd"));
    auto *label = sectionLabel(QString::number(d.month()) + QStringLiteral(" 月 ") + QString::number(d.day()) +
                               QStringLiteral(" 日"));
    label->setObjectName(QStringLiteral("calendar-day-label"));
    m_dayLabel->layout()->addWidget(label);
    label->show();
    if (changed) {
        m_dayBox->setLoadKey(m_selected);
        // The month's answer does not depend on the chosen day, so the mark moves by a redraw
        // without a request.
        refreshMonth();
    }
}

// Rebuilds the grid from the held answer with the present selection and cell size. It returns
// quietly while there is no answer or the box shows something other than the builder's holder.
void CalendarView::refreshMonth()
{
    // The cast is unchecked and relies on the constructor making this box with `QJsonObject`; a
    // change of type there has to be made here as well.
    auto *box = static_cast<AsyncBox<QJsonObject> *>(m_monthBox);
    QWidget *holder = box->content();
    if (!holder || !box->value() || holder->objectName() != u"calendar-month-holder")
        return;
    for (QWidget *old : holder->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        kit::retire(old);
    QWidget *month = buildMonth(*box->value());
    holder->layout()->addWidget(month);
    month->show();
}

// The title, the number of days, the chosen day and the cell size come from the view's fields; the
// figure and the dots come from `data`. An answer without a summary still gives a full grid, only
// without dots.
QWidget *CalendarView::buildMonth(const QJsonObject &data)
{
    using namespace reminders::calendar;
    QPointer<CalendarView> self(this);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("calendar-grid"));
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    const QJsonObject stats = data.value(QStringLiteral("statistics")).toObject();
    // Rose while anything is overdue, also when the count is past what a figure holds.
    const bool overdue = stats.value(QStringLiteral("overdue_events")).toDouble() >= 1;
    auto *head = new QHBoxLayout;
    head->setSpacing(0);
    head->addWidget(home::glyphLabel(home::icon::calendar, 16, AT::zinc500));
    head->addSpacing(8);
    auto *title = kit::text(QString::number(m_year) + QStringLiteral(" 年 ") + QString::number(m_month) +
                                QStringLiteral(" 月"),
                            15, 500, AT::text);
    title->setObjectName(QStringLiteral("calendar-title"));
    head->addWidget(title);
    const QString figure = monthFigure(stats);
    if (!figure.isEmpty()) {
        head->addSpacing(12);
        auto *f = kit::text(figure, 12, 400, overdue ? AT::rose : AT::zinc500);
        f->setObjectName(QStringLiteral("calendar-figure"));
        head->addWidget(f);
    }
    head->addStretch(1);
    // Wraps a handler so that it runs from the event loop, after the click has been delivered.
    // These handlers can replace the grid that holds the very widget being clicked, which would
    // otherwise be taken away in the middle of its own event. `self` is tested again when the
    // queued call runs.
    const auto later = [self](std::function<void(CalendarView *)> fn) {
        return [self, fn] {
            QMetaObject::invokeMethod(
                self.data(), [self, fn] { if (self) fn(self.data()); }, Qt::QueuedConnection);
        };
    };
    auto *prev = new Clickable(home::glyphLabel(home::icon::back, 15, AT::zinc500),
                               later([](CalendarView *c) { c->shift(-1); }));
    prev->setObjectName(QStringLiteral("calendar-prev"));
    head->addWidget(prev);
    head->addSpacing(16);
    auto *todayBtn = new Clickable(kit::text(QStringLiteral("今天"), 12, 400, AT::textMut),
                                   later([](CalendarView *c) { c->jumpToday(); }));
    todayBtn->setObjectName(QStringLiteral("calendar-today"));
    head->addWidget(todayBtn);
    head->addSpacing(16);
    auto *next = new Clickable(home::glyphLabel(home::icon::caret, 15, AT::zinc500),
                               later([](CalendarView *c) { c->shift(1); }));
    next->setObjectName(QStringLiteral("calendar-next"));
    head->addWidget(next);
    v->addLayout(head);
    v->addSpacing(20);

    auto *grid = new QGridLayout;
    grid->setSpacing(8);
    for (int i = 0; i < 7; ++i) {
        // The labels and `leadingBlanks` must start the week on the same day, or the dates stand
        // under the wrong names.
        auto *w = kit::text(home::kWeekdayLabels.at(i), 11, 400, AT::textDim);
        w->setAlignment(Qt::AlignCenter);
        grid->addWidget(w, 0, i);
    }
    const QJsonObject summary = data.value(QStringLiteral("daily_summary")).toObject();
    const int blanks = leadingBlanks(m_year, m_month);
    const int days = daysInMonth(m_year, m_month);
    const QDate now = today();
    for (int d = 1; d <= days; ++d) {
        const QDate day(m_year, m_month, d);
        const QString key = dateKey(day);
        const bool selected = key == m_selected;
        const bool isToday = day == now;
        QStringList types;
        // Numbers are turned into text, and any other type becomes an empty string that still
        // counts as an entry. A day missing from the summary yields an empty list.
        for (const QJsonValue &t : summary.value(key).toObject().value(QStringLiteral("event_types")).toArray())
            types << (t.isString() ? t.toString() : t.isDouble() ? QString::number(t.toDouble()) : QString());
        auto *cell = new DayCell;
        auto *cv = new QVBoxLayout(cell);
        cv->setContentsMargins(0, 0, 0, 0);
        cv->setSpacing(6);
        cv->addStretch(1);
        // Chosen goes before today wherever both apply, here and in the outline below.
        auto *num = kit::monoText(QString::number(d), 13,
                                  selected ? AT::text : isToday ? AT::zinc100 : AT::zinc300,
                                  selected || isToday ? 600 : 400);
        num->setAlignment(Qt::AlignHCenter);
        cv->addWidget(num);
        auto *dots = new QWidget;
        // The strip keeps its height on days without dots, so the numbers of a row stay on one
        // line.
        dots->setFixedHeight(6);
        dots->setObjectName(QStringLiteral("calendar-dots"));
        auto *dh = new QHBoxLayout(dots);
        dh->setContentsMargins(0, 0, 0, 0);
        dh->setSpacing(4);
        dh->addStretch(1);
        // Only the first three entries get a dot, in the answer's order: a day with five types
        // shows the first three. Types are not merged, so two of the same kind give two dots of
        // one colour.
        for (qsizetype i = 0; i < types.size() && i < 3; ++i)
            dh->addWidget(dot(typeColor(kindOf(types.at(i))), 5));
        dh->addStretch(1);
        cv->addWidget(dots);
        cv->addStretch(1);
        kit::BoxLook look;
        look.radius = 10;
        look.outline = selected ? kit::withAlpha(AT::primary, 0.35) : isToday ? AT::whiteA10 : AT::whiteA05;
        look.fill = selected ? AT::selectWash : QColor();
        auto *box = new kit::Box(cell, look);
        QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
        p.setHeightForWidth(true);
        box->setSizePolicy(p);
        auto *tap = new Interactive(box, InteractiveSettings{.onTap = later([key](CalendarView *c) { c->select(key); }),
                                                             .radius = 10});
        tap->setObjectName(QStringLiteral("calendar-cell-") + key);
        // The fixed height from `resizeEvent` is what makes the cell square, which is why a new
        // side needs a rebuild.
        tap->setFixedHeight(m_side);
        // With 2 blanks, day 1 has index 2 and lands in row 1, column 2; day 6 has index 7 and
        // opens row 2. Row 0 holds the weekday labels.
        const int index = blanks + d - 1;
        grid->addWidget(tap, 1 + index / 7, index % 7);
    }
    v->addLayout(grid);
    v->addSpacing(20);
    v->addWidget(kit::rule(AT::whiteA05));
    v->addSpacing(16);
    auto *legend = new QWidget;
    auto *flow = new FlowLayout(legend, 16, 8);
    // `other` has no entry here, though its grey dots can appear in the grid.
    for (EventKind k : {EventKind::breeding, EventKind::birth, EventKind::health, EventKind::reminder}) {
        auto *entry = new QWidget;
        auto *eh = new QHBoxLayout(entry);
        eh->setContentsMargins(0, 0, 0, 0);
        eh->setSpacing(6);
        QWidget *mark = dot(typeColor(k), 6);
        mark->setObjectName(QStringLiteral("calendar-legend-dot"));
        eh->addWidget(mark);
        eh->addWidget(kit::text(legendLabel(k), 11, 400, AT::textDim));
        flow->addWidget(entry);
    }
    v->addWidget(legend);
    return new Bento(content, 24, 24);
}

QWidget *CalendarView::buildDay(const QJsonObject &detail)
{
    using namespace reminders::calendar;
    // The events stay in the answer's array: a row reads its entry when it is built.
    const QJsonArray all = detail.value(QStringLiteral("events")).toArray();
    // Positions in `all` of the entries that are objects: for an object, a null and an object this
    // is 0 and 2, so row 1 reads entry 2. `at` counts skipped entries as well, which keeps the
    // positions true.
    QList<int> events;
    events.reserve(all.size());
    // Through the array's own iterator: `at` makes a value (and counts a reference) per entry.
    int at = 0;
    for (auto it = all.constBegin(); it != all.constEnd(); ++it, ++at)
        if (it->isObject())
            events << at;
    QList<QJsonObject> suggestions;
    for (const QJsonValue &s : detail.value(QStringLiteral("suggestions")).toArray())
        if (s.isObject())
            suggestions << s.toObject();
    // Judged after filtering, so an answer whose lists hold no objects counts as an empty day.
    if (events.isEmpty() && suggestions.isEmpty())
        return emptyBento(QStringLiteral("这一天没有安排"));
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("calendar-day-content"));
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    if (!events.isEmpty()) {
        // Rows are built as they come near the screen (the stage's scroll area), all from one
        // builder: a day of a hundred thousand events costs the few in view and a height each.
        auto *rows = new LazyColumn;
        rows->setObjectName(QStringLiteral("calendar-day-rows"));
        const int count = int(events.size());
        // The builder outlives this call, so it captures the array and the positions by value;
        // both are implicitly shared, so no entries are copied. The last row gets no divider.
        rows->appendRange(
            count,
            [all, events](int k) { return eventRow(all.at(events.at(k)).toObject(), k != events.size() - 1); },
            kEventRowHeight);
        v->addWidget(new Bento(rows, 8, 24));
    }
    if (!suggestions.isEmpty()) {
        v->addSpacing(16);
        v->addWidget(sectionLabel(QStringLiteral("建议")));
        for (const QJsonObject &s : suggestions) {
            v->addSpacing(8);
            auto *box = new QWidget;
            auto *h = new QHBoxLayout(box);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(8);
            h->addWidget(home::glyphLabel(home::icon::bulb, 15, AT::textMut), 0, Qt::AlignTop);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(2);
            auto *t = kit::text(s.value(QStringLiteral("title")).toString(), 13, 500, AT::textBody);
            t->setWordWrap(true);
            texts->addWidget(t);
            const QString d = s.value(QStringLiteral("description")).toString();
            // A suggestion without a description gets no second label, which would otherwise leave
            // a blank line.
            if (!d.isEmpty()) {
                auto *dl = kit::text(d, 11, 400, AT::textDim);
                dl->setWordWrap(true);
                texts->addWidget(dl);
            }
            h->addLayout(texts, 1);
            auto *framed = new kit::Box(box, kit::BoxLook{.fill = AT::whiteA03, .outline = AT::whiteA05, .radius = 10},
                                        QMargins(16, 12, 16, 12));
            framed->setObjectName(QStringLiteral("calendar-suggestion"));
            v->addWidget(framed);
        }
    }
    return content;
}
