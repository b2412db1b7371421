/*
 * Shows the to-dos as a filtered, bucketed list of cards and carries out the actions on them. An
 * AsyncBox loads the list: m_filter is its load key and the counter m_reload its refresh key, so
 * changing either fetches again. buildBody() sorts the result into time buckets and hands a lazy
 * column one builder per card. A card's buttons start detached coroutines that send a request and,
 * on success, announce the change through RecordChanges; the view listens to that signal and
 * reloads. Ids in m_busy mark cards with a request under way, and the coroutines hold a QPointer
 * to the view because it can be closed while they wait.
 */
#include "desktop/features/home/reminder_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/features/home/home_cards.h"
#include "desktop/features/home/reminder_form_dialog.h"
#include "desktop/features/home/todo_complete.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/lazy_column.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/reminders/reminder_rules.h"

#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

using reminders::Bucket;

// Ends with a slash so that the rest can be appended: for id 7 the status request goes to this
// prefix followed by 7/status.
const QString kReminds = QStringLiteral("/api/admin/common/event/reminds/");

// Ended reminders leave the switch and share the grey below it. There is no default label, so a
// compiler that checks enum switches can point out a new bucket without a colour.
QColor bucketColor(Bucket b)
{
    switch (b) {
    case Bucket::overdue:
        return AT::rose;
    case Bucket::today:
        return AT::amber;
    case Bucket::upcoming:
        return AT::accent;
    case Bucket::ended:
        break;
    }
    return AT::zinc500;
}

// A status outside these three is drawn grey instead of being refused, so a value the view does
// not know still gets a readable tag.
QColor statusColor(const QString &value)
{
    if (value == u"pending")
        return AT::amber;
    if (value == u"in_progress")
        return AT::accent;
    if (value == u"completed")
        return AT::emerald;
    return AT::zinc500;
}

QString idPath(qint64 id)
{
    return net::pathSegment(QString::number(id));
}

// Takes the exception as a pointer, which callers obtain with std::current_exception() inside
// their catch block; outside a handler that call gives null.
void errorToast(QWidget *context, const QString &prefix, const std::exception_ptr &e)
{
    toast(context, prefix + Backend::humanError(e), ToastOptions{.error = true});
}

// An empty label gives a button with the icon alone, as the edit and delete buttons use it. The
// name is set as object name on the clickable wrapper, not on the inner row.
QWidget *iconAction(char32_t icon, const QString &label, const QColor &color, std::function<void()> onTap,
                    const QString &name)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(8, 4, 8, 4);
    h->setSpacing(4);
    h->addWidget(home::glyphLabel(icon, 14, color));
    if (!label.isEmpty())
        h->addWidget(kit::text(label, 12, 500, color));
    auto *tap = new Interactive(w, InteractiveSettings{.onTap = std::move(onTap), .hoverFill = true, .radius = 10});
    tap->setObjectName(name);
    return tap;
}

// What a card takes before it is built (the column corrects it once it is).
int estimatedCardHeight(const QJsonObject &r)
{
    // The fixed part adds up to 69 and the bare text block to 40, so a card with neither note nor
    // pets is estimated at 109. A note raises the text block to 80 and the card to 149; pets add
    // 36 more, giving 185. A change to the margins or spacing in buildCard() should be carried
    // over here.
    int h = 24 + 8 + 1 + 8 + 28;
    int texts = 20 + 4 + 16;
    if (!mapStr(r, QStringLiteral("desc")).isEmpty())
        texts += 40;
    // The picture beside the texts is 40 high, so the top row is not counted lower than that even
    // if the texts were shorter.
    h += std::max(40, texts);
    if (!reminders::catsOf(r).isEmpty())
        h += 8 + 28;
    return h;
}

} // namespace

QWidget *reminderView(QWidget *context, const QJsonObject &)
{
    return new ReminderView(context);
}

// The header needs its layout before rebuildHeader() runs, and the box must be stored in m_list
// before the change signal is connected, because reload() uses it.
ReminderView::ReminderView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ReminderView"));
    // A click anywhere in the list gives it the keys that scroll it.
    setFocusPolicy(Qt::StrongFocus);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(16);
    m_header = new QWidget;
    // Given its parent in the constructor, the layout installs itself on m_header. rebuildHeader()
    // casts it back to QHBoxLayout, so it must remain that type.
    new QHBoxLayout(m_header);
    m_header->layout()->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_header);
    rebuildHeader();

    QPointer<ReminderView> self(this);
    auto *box = new AsyncBox<QList<QJsonObject>>(
        {.loader = [self]() -> QCoro::Task<QList<QJsonObject>> {
             // One page of up to 100 entries is requested. The counts in the summary and in the
             // bucket headings therefore refer to what was loaded, not to a total from the server.
             QJsonObject query{{"page_num", 0}, {"page_size", 100}};
             // The filter is read when the load runs, not when the box is made, so this one loader
             // serves the three tabs. An empty filter sends no event_status and asks for both open
             // and finished reminders.
             if (self && !self->m_filter.isEmpty())
                 query.insert(QStringLiteral("event_status"), self->m_filter);
             // The list comes as {"data": {"list": [...]}}: read the map, take the list.
             auto loading = Backend::obj(QStringLiteral("/api/admin/common/event/reminds"), query);
             const QJsonObject page = co_await std::move(loading);
             QList<QJsonObject> out;
             for (const QJsonValue &v : page.value(QStringLiteral("list")).toArray())
                 if (v.isObject())
                     out << v.toObject();
             co_return out;
         },
         .builder = [self](QWidget *, const QList<QJsonObject> &list) -> QWidget * {
             if (!self)
                 return nullptr;
             // The extra holder gives refreshBusy() a fixed place in which to swap the body
             // without asking the box to load again.
             auto *holder = new QWidget;
             auto *l = new QVBoxLayout(holder);
             l->setContentsMargins(0, 0, 0, 0);
             l->addWidget(self->buildBody(list));
             self->m_holder = holder;
             return holder;
         },
         .loadKey = m_filter,
         .refreshKey = m_reload});
    box->setObjectName(QStringLiteral("reminder-list"));
    m_list = box;
    v->addWidget(box);
    // Every write of a to-do, this list's own and those of other views (the form, a plan's due-date
    // reminder, the home's completion), reloads the list in place.
    connect(&RecordChanges::instance(), &RecordChanges::changed, this, [this](const QString &kind) {
        // The signal also carries other kinds of record; those do not concern this list.
        if (kind == RecordChanges::reminder)
            reload();
    });
    v->addStretch(1);
    async::detach(loadTypes());
}

// Fetched ahead so that the form can open without waiting. The types also go to the prompt that
// follows a completed to-do.
QCoro::Task<> ReminderView::loadTypes()
{
    QPointer<ReminderView> self(this);
    try {
        auto loading = Backend::list(QStringLiteral("/api/admin/common/events"));
        const QList<QJsonObject> types = co_await std::move(loading);
        if (self)
            self->m_types = types;
    } catch (...) {
        // The form fetches its own types then.
    }
}

void ReminderView::rebuildHeader()
{
    auto *h = static_cast<QHBoxLayout *>(m_header->layout());
    // takeAt() hands the layout item to the caller, which is why it is deleted here, while the
    // widget in it is retired separately. The stretch at the end is an item without a widget.
    while (QLayoutItem *item = h->takeAt(0)) {
        if (item->widget())
            kit::retire(item->widget());
        delete item;
    }
    // The first of each pair is the filter value, used both for m_filter and as event_status in
    // the query: empty for no filter, 0 for open, 1 for finished.
    const QList<std::pair<QString, QString>> tabs{
        {QString(), QStringLiteral("全部")}, {QStringLiteral("0"), QStringLiteral("未完成")}, {QStringLiteral("1"), QStringLiteral("已完成")}};
    QPointer<ReminderView> self(this);
    for (const auto &[value, label] : tabs) {
        const QString f = value;
        // Queued because setFilter() rebuilds this header and so replaces the chip whose handler
        // is still running.
        auto *chip = new ChipW(label, f == m_filter, [self, f] {
            if (self)
                QMetaObject::invokeMethod(
                    self.data(), [self, f] { if (self) self->setFilter(f); }, Qt::QueuedConnection);
        });
        chip->setObjectName(QStringLiteral("reminder-tab-") + (f.isEmpty() ? QStringLiteral("all") : f));
        h->addWidget(chip);
    }
    h->addStretch(1);
    h->addWidget(addButton(QStringLiteral("新建待办"), [self] {
        if (self)
            async::detach(self->create());
    }));
}

// The view does not scroll itself; it turns keys into steps of the nearest scroll area around it.
// It receives them only while it has the focus, which the focus policy set in the constructor
// allows.
void ReminderView::keyPressEvent(QKeyEvent *e)
{
    QAbstractScrollArea *area = nullptr;
    // Climbs the parents and stops at the first scroll area, so an outer one is not moved when
    // areas are nested.
    for (QWidget *p = parentWidget(); p && !area; p = p->parentWidget())
        area = qobject_cast<QAbstractScrollArea *>(p);
    QScrollBar *bar = area ? area->verticalScrollBar() : nullptr;
    QAbstractSlider::SliderAction step = QAbstractSlider::SliderNoAction;
    if (e == QKeySequence::MoveToNextPage || e->key() == Qt::Key_Space)
        step = QAbstractSlider::SliderPageStepAdd;
    else if (e == QKeySequence::MoveToPreviousPage)
        step = QAbstractSlider::SliderPageStepSub;
    else if (e->key() == Qt::Key_Down)
        step = QAbstractSlider::SliderSingleStepAdd;
    else if (e->key() == Qt::Key_Up)
        step = QAbstractSlider::SliderSingleStepSub;
    else if (e->key() == Qt::Key_End || e == QKeySequence::MoveToEndOfDocument)
        step = QAbstractSlider::SliderToMaximum;
    else if (e->key() == Qt::Key_Home || e == QKeySequence::MoveToStartOfDocument)
        step = QAbstractSlider::SliderToMinimum;
    // With no scroll area around, or with a key that means no step, the event goes to the base
    // class, which leaves it for the parent widget to handle.
    if (!bar || step == QAbstractSlider::SliderNoAction) {
        QWidget::keyPressEvent(e);
        return;
    }
    // triggerAction() applies the bar's own step sizes and keeps the value within its range, so no
    // limits need checking here.
    bar->triggerAction(step);
    e->accept();
}

void ReminderView::setFilter(const QString &filter)
{
    // A tap on the tab that is already active serves as a refresh, since setting the same load key
    // again would bring no new key.
    if (filter == m_filter) {
        reload();
        return;
    }
    // The field must change first: the header draws its selected chip from it, and the loader
    // reads it once the new load key starts a load.
    m_filter = filter;
    rebuildHeader();
    m_list->setLoadKey(m_filter);
}

// The counter gives the box a key it has not had before, while the load key and with it the filter
// stay the same.
void ReminderView::reload()
{
    ++m_reload;
    m_list->setRefreshKey(m_reload);
}

// The successful actions of this view end here instead of calling reload() directly, so that the
// other views hear of them too. An id of 0 or less is sent as an empty string.
void ReminderView::changed(qint64 id)
{
    // This list reloads on the tell, as the home's to-do cards and the calendar do.
    RecordChanges::instance().tell(RecordChanges::reminder, id > 0 ? QString::number(id) : QString());
}

// Builds the body for one loaded list and notes in m_cardAt which row holds which reminder. The
// order is summary, then a heading and its cards for each bucket that has entries, then the
// footer.
QWidget *ReminderView::buildBody(const QList<QJsonObject> &list)
{
    // Cleared before the early return below: with an empty list there is no column, and
    // refreshBusy() must not reach for one from an earlier load.
    m_column = nullptr;
    m_cardAt.clear();
    if (list.isEmpty())
        return emptyBento(m_filter == u"1" ? QStringLiteral("还没有已完成的待办")
                                           : QStringLiteral("还没有待办 · 点「新建待办」开始"));
    // Cards are built as they come near the screen: a thousand reminders cost the few in view.
    auto *body = new LazyColumn(10);
    body->setObjectName(QStringLiteral("reminder-body"));
    m_column = body;
    m_cardAt.clear();
    qsizetype open = 0;
    // Adds 1 for each entry whose event_status is not 1. Three reminders with 0, 0 and 1 give a
    // summary of 3 in total and 2 open.
    for (const QJsonObject &r : list)
        open += mapInt(r, QStringLiteral("event_status")) != 1;
    const QString summaryText = QString::number(list.size()) + QStringLiteral(" 条待办 · ") + QString::number(open) +
                                QStringLiteral(" 条未完成");
    body->append(
        [summaryText] {
            auto *summary = kit::text(summaryText, 12, 400, AT::textDim);
            summary->setObjectName(QStringLiteral("reminder-summary"));
            return summary;
        },
        18);
    // Taken once for the whole list, so that reminders are not judged against two different days
    // if midnight passes during the loop.
    const reminders::DayBounds today = reminders::DayBounds::of(Clock::instance().now());
    // Indexed by the value of the enum, so bucketOf() must stay within 0 to 3. A fifth bucket
    // would need a larger array here and a place in the list of the loop below, which also sets
    // the order on screen.
    QList<QJsonObject> buckets[4];
    for (const QJsonObject &r : list)
        buckets[int(reminders::bucketOf(r, today))] << r;
    QPointer<ReminderView> self(this);
    for (Bucket b : {Bucket::overdue, Bucket::today, Bucket::upcoming, Bucket::ended}) {
        const QList<QJsonObject> &items = buckets[int(b)];
        if (items.isEmpty())
            continue;
        // The row builders may run long after this method has returned, when the local buckets are
        // gone. They therefore capture copies: the count here, and the whole reminder for a card.
        const qsizetype n = items.size();
        body->append(
            [b, n] {
                auto *head = new QWidget;
                head->setObjectName(QStringLiteral("reminder-bucket-") + reminders::bucketTitle(b));
                auto *hh = new QHBoxLayout(head);
                hh->setContentsMargins(0, 8, 0, 0);
                hh->setSpacing(6);
                hh->addWidget(dot(bucketColor(b), 6));
                hh->addWidget(kit::text(reminders::bucketTitle(b), 13, 600, bucketColor(b)));
                hh->addWidget(countBadge(QString::number(n)));
                hh->addStretch(1);
                return head;
            },
            30);
        for (const QJsonObject &r : items) {
            // The count before the append is the row the card is about to take. With the summary
            // in row 0 and the first heading in row 1, the first card is noted as row 2.
            m_cardAt.insert(mapInt(r, QStringLiteral("id")), body->count());
            body->append([self, r]() -> QWidget * { return self ? self->buildCard(r) : nullptr; }, estimatedCardHeight(r));
        }
    }
    body->append([] { return hintFooter(QStringLiteral("待办办完了记一条,档案里才留得下这笔")); }, 40);
    return body;
}

// Builds one card from the loaded data and from m_busy, so building it again is enough to show or
// drop the spinner. Two states are at work: event_status decides whether the reminder is finished,
// and task_status chooses the tag and the status buttons.
QWidget *ReminderView::buildCard(const QJsonObject &r)
{
    QPointer<ReminderView> self(this);
    const qint64 id = mapInt(r, QStringLiteral("id"));
    const bool done = mapInt(r, QStringLiteral("event_status")) == 1;
    const QString status = mapStr(r, QStringLiteral("task_status"), QStringLiteral("pending"));

    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("reminder-card-") + QString::number(id));
    auto *v = new QVBoxLayout(card);
    v->setContentsMargins(16, 14, 16, 10);
    v->setSpacing(8);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(new NetImg(NetImg::Settings{.url = mapStr(r, QStringLiteral("icon")),
                                               .width = 40,
                                               .height = 40,
                                               .radius = 10,
                                               .icon = home::glyph(home::icon::bell)}),
                   0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    // One line, cut with an ellipsis.
    auto *name = new ElidedText(mapStr(r, QStringLiteral("name"), QStringLiteral("任务")), 14, 600,
                                done ? AT::textDim : AT::text);
    name->setObjectName(QStringLiteral("reminder-name"));
    if (done) {
        QFont f = name->font();
        f.setStrikeOut(true);
        name->setFont(f);
    }
    // As wide as the name when there is room, so "紧急" follows it; narrower, the name is cut.
    name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // A small minimum lets the row squeeze the name when space is short, which pushes the ellipsis
    // in instead of widening the card.
    name->setMinimumWidth(10);
    nameRow->addWidget(name);
    if (mapStr(r, QStringLiteral("priority")) == u"high") {
        auto *urgent = tagW(QStringLiteral("紧急"), AT::rose);
        urgent->setObjectName(QStringLiteral("reminder-urgent"));
        nameRow->addWidget(urgent);
    }
    nameRow->addStretch(1);
    texts->addLayout(nameRow);
    const QString desc = mapStr(r, QStringLiteral("desc"));
    if (!desc.isEmpty()) {
        // Two lines at most, the second cut with an ellipsis (never half a third line).
        auto *d = new ClampedText(desc, kit::uiFont(12, 400), AT::textBody, 2);
        d->setObjectName(QStringLiteral("reminder-desc"));
        texts->addWidget(d);
    }
    auto *meta = new QHBoxLayout;
    meta->setSpacing(6);
    meta->addWidget(kit::monoText(mapDate(r, QStringLiteral("event_time")), 11, AT::textDim));
    // Both conditions must hold: a reminder that is switched off may still carry a time, and one
    // without a time has nothing to show.
    if (mapInt(r, QStringLiteral("need_remind")) == 1 && mapInt(r, QStringLiteral("notify_time")) > 0) {
        meta->addWidget(home::glyphLabel(home::icon::bell, 12, AT::textDim));
        meta->addWidget(kit::monoText(mapDate(r, QStringLiteral("notify_time")), 11, AT::textDim));
    }
    const qint64 linked = mapInt(r, QStringLiteral("linked_count"));
    if (linked > 0) {
        meta->addWidget(home::glyphLabel(home::icon::done, 12, AT::emerald));
        meta->addWidget(kit::text(QStringLiteral("已记录 ") + QString::number(linked), 11, 400, AT::emerald));
    }
    meta->addStretch(1);
    texts->addLayout(meta);
    top->addLayout(texts, 1);
    auto *statusTag = tagW(reminders::statusLabel(status), statusColor(status));
    statusTag->setObjectName(QStringLiteral("reminder-status"));
    top->addWidget(statusTag, 0, Qt::AlignTop);
    v->addLayout(top);

    const QList<QJsonObject> cats = reminders::catsOf(r);
    if (!cats.isEmpty()) {
        // The pets already ticked off. Their chips are drawn in green with a filled mark, and the
        // same flag later tells toggleCat() which way to switch.
        const QList<qint64> confirmed = reminders::completedCatIds(r);
        auto *chips = new QWidget;
        auto *flow = new FlowLayout(chips, 6, 6);
        for (const QJsonObject &cat : cats) {
            const qint64 catId = mapInt(cat, QStringLiteral("id"));
            const bool ok = confirmed.contains(catId);
            auto *row = new QWidget;
            auto *ch = new QHBoxLayout(row);
            ch->setContentsMargins(6, 3, 10, 3);
            ch->setSpacing(5);
            ch->addWidget(home::glyphLabel(ok ? home::icon::marked : home::icon::unmarked, 14,
                                           ok ? AT::emerald : AT::zinc500));
            ch->addWidget(new NetImg(NetImg::Settings{.url = mapStr(cat, QStringLiteral("thumb")),
                                                      .width = 20,
                                                      .height = 20,
                                                      .radius = 10,
                                                      .icon = Glyphs::text(Glyph::pets)}));
            ch->addWidget(kit::text(mapStr(cat, QStringLiteral("name"), QStringLiteral("未命名")), 12, 500,
                                    ok ? AT::emerald : AT::textBody));
            auto *box = new kit::Box(row, kit::BoxLook{.fill = ok ? kit::withAlpha(AT::emerald, 0.1) : AT::whiteA05,
                                                       .outline = ok ? kit::withAlpha(AT::emerald, 0.35) : AT::whiteA08,
                                                       .radius = 13});
            std::function<void()> tap;
            // On a finished reminder the callback stays empty, so its pet chips show their state
            // but can no longer be switched.
            if (!done)
                tap = [self, r, cat, ok] {
                    if (self)
                        async::detach(self->toggleCat(r, cat, ok));
                };
            auto *chip = new Interactive(box, InteractiveSettings{.onTap = tap, .radius = 13});
            chip->setObjectName(QStringLiteral("reminder-cat-") + QString::number(catId));
            flow->addWidget(chip);
        }
        QSizePolicy p = chips->sizePolicy();
        p.setHeightForWidth(true);
        chips->setSizePolicy(p);
        v->addWidget(chips);
    }

    v->addWidget(kit::rule(AT::whiteA05));
    auto *actions = new QHBoxLayout;
    actions->setSpacing(4);
    // The spinner takes the place of the whole action row, so assigning, editing and deleting are
    // out of reach too until the request has ended.
    if (m_busy.contains(id)) {
        auto *spin = new Spinner(16, 2);
        spin->setObjectName(QStringLiteral("reminder-busy"));
        actions->addWidget(spin);
        actions->addStretch(1);
    } else {
        // Completing is offered for open reminders alone; the status buttons, assign, edit and
        // delete are there for finished ones as well.
        if (!done)
            actions->addWidget(iconAction(home::icon::check, QStringLiteral("完成"), AT::emerald,
                                          [self, r] {
                                              if (self)
                                                  async::detach(self->confirmWhole(r));
                                          },
                                          QStringLiteral("reminder-done")));
        // The buttons depend on the present status, so they change with the data after the reload
        // that follows a successful update.
        for (const QString &value : reminders::statusChips(status)) {
            auto *label = kit::text(reminders::statusLabel(value), 11, 500, statusColor(value));
            auto *chip = new Interactive(
                new kit::Box(label, kit::BoxLook{.outline = kit::withAlpha(statusColor(value), 0.45), .radius = 10},
                             QMargins(8, 2, 8, 2)),
                InteractiveSettings{.onTap =
                                        [self, id, value] {
                                            if (self)
                                                async::detach(self->setStatus(id, value));
                                        },
                                    .radius = 10});
            chip->setObjectName(QStringLiteral("reminder-set-") + value);
            actions->addWidget(chip);
        }
        actions->addStretch(1);
        actions->addWidget(iconAction(home::icon::assign, reminders::assignLabel(r), AT::textMut,
                                      [self, r] {
                                          if (self)
                                              async::detach(self->assign(r));
                                      },
                                      QStringLiteral("reminder-assign")));
        actions->addWidget(iconAction(home::icon::edit, QString(), AT::textMut,
                                      [self, r] {
                                          if (self)
                                              async::detach(self->edit(r));
                                      },
                                      QStringLiteral("reminder-edit")));
        actions->addWidget(iconAction(home::icon::trash, QString(), AT::rose,
                                      [self, r] {
                                          if (self)
                                              async::detach(self->remove(r));
                                      },
                                      QStringLiteral("reminder-delete")));
    }
    v->addLayout(actions);
    return new kit::Box(card, kit::BoxLook{.fill = kit::withAlpha(AT::surface, 0.5), .outline = AT::whiteA05, .radius = 16});
}

// Shows the current state of m_busy, so callers change that set first. The quick way rebuilds one
// row; the slower one rebuilds the body from the list already loaded, without a request.
void ReminderView::refreshBusy(qint64 id)
{
    // Only the reminder's own card is built again, so it shows or drops its spinner.
    if (m_column && m_column->parent() && m_cardAt.contains(id)) {
        m_column->rebuild(m_cardAt.value(id));
        return;
    }
    // m_list is kept under a type without the element type. The cast holds because the constructor
    // stores exactly this kind of box in it, and it has to follow if the loaded type changes.
    auto *box = static_cast<AsyncBox<QList<QJsonObject>> *>(m_list);
    // Before the first load has finished there is neither a holder nor a value, and so nothing to
    // redraw.
    if (!m_holder || !box->value())
        return;
    for (QWidget *old : m_holder->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        kit::retire(old);
    QWidget *body = buildBody(*box->value());
    m_holder->layout()->addWidget(body);
    // A widget added to a parent that is already visible starts out hidden; this puts the new body
    // on screen at once.
    body->show();
}

// Sends a new task_status for one reminder. The id stays in m_busy from the request to its end, on
// success and on failure alike, since a leftover id would keep the spinner and block further
// updates of that card.
QCoro::Task<> ReminderView::setStatus(qint64 id, QString status)
{
    // The check and the insert below happen without a wait between them, so a second tap on the
    // same card finds the id and stops.
    if (m_busy.contains(id))
        co_return;
    QPointer<ReminderView> self(this);
    m_busy.insert(id);
    refreshBusy(id);
    try {
        auto sending = Backend::put(kReminds + idPath(id) + QStringLiteral("/status"),
                                    QJsonObject{{QStringLiteral("task_status"), status}});
        co_await std::move(sending);
    } catch (...) {
        const std::exception_ptr e = std::current_exception();
        if (self) {
            self->m_busy.remove(id);
            self->refreshBusy(id);
            errorToast(self, QStringLiteral("更新失败:"), e);
        }
        co_return;
    }
    if (!self)
        co_return;
    toast(self, QStringLiteral("已更新为「") + reminders::statusLabel(status) + QStringLiteral("」"));
    self->m_busy.remove(id);
    self->refreshBusy(id);
    // Comes after the id has left m_busy, so cards built by the reload that it sets off do not
    // show the spinner again.
    self->changed(id);
}

// Completes the reminder as a whole, then offers to record it. The reminder is a copy held by the
// coroutine and can still be used for the prompt although the reload has replaced the list it came
// from.
QCoro::Task<> ReminderView::confirmWhole(QJsonObject r)
{
    const qint64 id = mapInt(r, QStringLiteral("id"));
    if (m_busy.contains(id))
        co_return;
    QPointer<ReminderView> self(this);
    m_busy.insert(id);
    refreshBusy(id);
    try {
        auto sending = Backend::put(QStringLiteral("/api/admin/common/event/confirm/") + idPath(id));
        co_await std::move(sending);
    } catch (...) {
        const std::exception_ptr e = std::current_exception();
        if (self) {
            self->m_busy.remove(id);
            self->refreshBusy(id);
            errorToast(self, QStringLiteral("操作失败:"), e);
        }
        co_return;
    }
    if (!self)
        co_return;
    self->m_busy.remove(id);
    self->refreshBusy(id);
    self->changed(id);
    // Passing no pet makes the prompt cover all pets linked to the reminder.
    auto prompting = self->promptAddRecord(r, std::nullopt);
    co_await std::move(prompting);
}

// Switches one pet's confirmation. The flag is the state the card showed when it was built: true
// withdraws the confirmation with a DELETE, false sets it with a PUT to the same path. For
// reminder 7 and pet 3 that path ends in 7/cats/3/confirm.
QCoro::Task<> ReminderView::toggleCat(QJsonObject r, QJsonObject cat, bool confirmed)
{
    const qint64 id = mapInt(r, QStringLiteral("id"));
    const qint64 catId = mapInt(cat, QStringLiteral("id"));
    // Ids that are not positive cannot name a record, so no request is sent for them.
    if (id <= 0 || catId <= 0)
        co_return;
    QPointer<ReminderView> self(this);
    const QString path = kReminds + idPath(id) + QStringLiteral("/cats/") + idPath(catId) + QStringLiteral("/confirm");
    try {
        if (confirmed) {
            auto sending = Backend::del(path);
            co_await std::move(sending);
        } else {
            auto sending = Backend::put(path);
            co_await std::move(sending);
        }
    } catch (...) {
        const std::exception_ptr e = std::current_exception();
        if (self)
            errorToast(self, QStringLiteral("操作失败:"), e);
        co_return;
    }
    if (!self)
        co_return;
    self->changed(id);
    // The offer to add a record follows a new confirmation, for this pet alone; withdrawing one
    // asks nothing.
    if (!confirmed) {
        auto prompting = self->promptAddRecord(r, cat);
        co_await std::move(prompting);
    }
}

QCoro::Task<> ReminderView::promptAddRecord(QJsonObject r, std::optional<QJsonObject> cat)
{
    // One given pet narrows the prompt to itself. Otherwise the linked pets are used, and the list
    // may be empty for a to-do without pets.
    const QList<QJsonObject> cats = cat ? QList<QJsonObject>{*cat} : reminders::catsOf(r);
    auto prompting = promptRecordAfterTodo(this, cats, mapInt(r, QStringLiteral("event_id")),
                                           mapStr(r, QStringLiteral("name")), m_types);
    co_await std::move(prompting);
}

// Loads the members anew for each assignment, so the choice does not rest on a list from an
// earlier opening. The request itself is sent from the form sheet's submit callback.
QCoro::Task<> ReminderView::assign(QJsonObject r)
{
    QPointer<ReminderView> self(this);
    QList<QJsonObject> members;
    try {
        auto loading = Backend::list(QStringLiteral("/api/admin/structure/members"));
        members = co_await std::move(loading);
    } catch (...) {
        const std::exception_ptr e = std::current_exception();
        if (self)
            errorToast(self, QStringLiteral("加载成员失败:"), e);
        co_return;
    }
    if (!self)
        co_return;
    // Stops before the form is built: a select without options would be useless, and first()
    // further down needs at least one member.
    if (members.isEmpty()) {
        toast(self, QStringLiteral("还没有其他成员,先去「成员管理」邀请一位"), ToastOptions{.error = true});
        co_return;
    }
    FieldSpec field;
    field.key = QStringLiteral("assignee_id");
    field.label = QStringLiteral("负责人");
    field.kind = FieldKind::select;
    // The key of an option is the admin id as text and the nickname is what is shown, so two
    // members with the same nickname remain distinct choices.
    for (const QJsonObject &m : members)
        field.options << std::pair{QString::number(reminders::adminIdOf(m)),
                                   mapStr(m, QStringLiteral("nickname"), QStringLiteral("成员"))};
    field.initial = QString::number(reminders::adminIdOf(members.first()));
    const qint64 id = mapInt(r, QStringLiteral("id"));
    FormSubmit submit = [id](QJsonObject values) -> QCoro::Task<> {
        bool ok = false;
        // The form returns text. "12" is sent as the number 12, while text that is no number
        // leaves ok false and sends 0, the value the reminder form uses for nobody.
        const qint64 chosen = values.value(QStringLiteral("assignee_id")).toString().trimmed().toLongLong(&ok, 10);
        auto sending = Backend::put(kReminds + idPath(id) + QStringLiteral("/assign"),
                                    QJsonObject{{QStringLiteral("assignee_id"), ok ? chosen : 0}});
        co_await std::move(sending);
    };
    FormSheetOptions o;
    o.submitLabel = QStringLiteral("指派");
    auto sheet = showFormSheet(self, {field}, submit,
                               QStringLiteral("指派任务「") + mapStr(r, QStringLiteral("name"), QStringLiteral("待办")) +
                                   QStringLiteral("」"),
                               o);
    const bool saved = co_await std::move(sheet);
    // A sheet that was closed without saving changed nothing, so no other view is told.
    if (saved && self)
        self->changed(id);
}

// Asks first, then deletes. The order of the checks matters: after the question the view may be
// gone, and then nothing is deleted even if the answer was yes.
QCoro::Task<> ReminderView::remove(QJsonObject r)
{
    QPointer<ReminderView> self(this);
    ConfirmOptions o;
    o.message = QStringLiteral("同时会清掉它的阶段与活动记录,不可撤销。");
    auto asking = confirmDialog(this,
                                QStringLiteral("删除待办「") + mapStr(r, QStringLiteral("name"), QStringLiteral("未命名")) +
                                    QStringLiteral("」?"),
                                o);
    const bool yes = co_await std::move(asking);
    if (!yes || !self)
        co_return;
    try {
        auto sending = Backend::del(kReminds + QStringLiteral("detail/") + idPath(mapInt(r, QStringLiteral("id"))));
        co_await std::move(sending);
    } catch (...) {
        const std::exception_ptr e = std::current_exception();
        if (self)
            errorToast(self, QStringLiteral("删除失败:"), e);
        co_return;
    }
    if (!self)
        co_return;
    toast(self, QStringLiteral("已删除"));
    // The card is not taken out by hand; the announcement reloads the list, and the deleted
    // reminder drops out with the new data.
    self->changed(mapInt(r, QStringLiteral("id")));
}

QCoro::Task<> ReminderView::create()
{
    // A save of the form tells every view of the to-dos, this one too.
    auto showing = ReminderFormDialog::show(this, m_types);
    co_await std::move(showing);
}

// Handing over the reminder is what turns the form into an edit. Its answer is not used, because a
// successful save already announces itself. If the types have not arrived yet, show() gets an
// empty list and loads them.
QCoro::Task<> ReminderView::edit(QJsonObject r)
{
    auto showing = ReminderFormDialog::show(this, m_types, r);
    co_await std::move(showing);
}
