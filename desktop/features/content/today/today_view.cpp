/*
 * Runs the today view: it loads today's reply, shows the card, strip and rail from it, and carries
 * out what their buttons ask for. AsyncBox gets load() and build(); the queue is fetched
 * separately by loadWindow, which fills in the strip when it answers. Later changes go one of two
 * ways: soft() loads again, while showContent() rebuilds from the data already held, as for a
 * dismissed suggestion. Actions that wait are coroutines that hold the view by QPointer and check
 * it before going on, since the view may be gone by then.
 */
#include "desktop/features/content/today/today_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/content/today/cadence_dialog.h"
#include "desktop/features/content/today/library_picker.h"
#include "desktop/features/content/today/today_bits.h"
#include "desktop/features/content/today/onboard_wizard.h"
#include "desktop/features/content/today/refresh_drawer.h"
#include "desktop/features/content/today/today_card.h"
#include "desktop/features/content/today/today_seams.h"
#include "desktop/features/content/today/today_strip.h"
#include "desktop/features/content/works/work_changes.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/piece_layout.h"
#include "shared/core/async/async.h"
#include "shared/core/net/errors.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/data/services/content/content_library_api_service.h"
#include "shared/domain/content/today/today_rules.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>

using namespace kit::pieces;

namespace {

constexpr int kRailWidth = 320;
constexpr int kWideFrom = 1000;

QCoro::Task<std::optional<ContentLibraryItem>> pickItem(QWidget *context, QString title)
{
    // Copied so that the callable stays alive over the wait even if the seam is changed meanwhile;
    // the two wrappers below do the same.
    if (const auto seam = TodaySeams::instance().pick) {
        auto t = seam(context, title);
        co_return co_await std::move(t);
    }
    auto t = pickLibraryItem(context, title);
    co_return co_await std::move(t);
}

QCoro::Task<bool> refreshDrawer(QWidget *context, ContentRefresh start, ContentLibraryItem item, qint64 slotId)
{
    if (const auto seam = TodaySeams::instance().refresh) {
        auto t = seam(context, start, item, slotId);
        co_return co_await std::move(t);
    }
    auto t = showRefreshDrawer(context, start, item, slotId);
    co_return co_await std::move(t);
}

QCoro::Task<bool> confirmRetire(QWidget *context, QString title, QString message, QString label)
{
    if (const auto seam = TodaySeams::instance().confirm) {
        auto t = seam(context, title, message, label);
        co_return co_await std::move(t);
    }
    ConfirmOptions o;
    o.confirmLabel = label;
    o.danger = false;
    o.message = message;
    auto t = confirmDialog(context, title, o);
    co_return co_await std::move(t);
}

void copyText(const QString &text)
{
    if (const auto &seam = TodaySeams::instance().copy)
        seam(text);
    else
        QGuiApplication::clipboard()->setText(text);
}

void errorToast(QWidget *context, const QString &text)
{
    ToastOptions o;
    o.error = true;
    toast(context, text, o);
}

// The main column and the rail: side by side, tops aligned, from 1000 px of width on;
// else the rail under the main column at full width.
class TodayColumns : public QWidget {
public:
    TodayColumns(QWidget *main, QWidget *rail)
        : m_rail(rail)
    {
        setObjectName(QStringLiteral("todayColumns"));
        m_lay = new QBoxLayout(QBoxLayout::TopToBottom, this);
        m_lay->setContentsMargins(0, 0, 0, 0);
        m_lay->setSpacing(16);
        m_lay->addWidget(main, 1, Qt::AlignTop);
        m_lay->addWidget(rail, 0, Qt::AlignTop);
        // m_wide is false and the layout vertical at this point, so a narrow first width leaves
        // everything as it is.
        arrange(width());
    }
    bool wide() const { return m_wide; }
    // The width the decision reads: the scroll area's, so that its bar coming and going
    // (6 px) never flips the arrangement.
    void measureBy(QWidget *area)
    {
        m_area = area;
        arrange(area->width());
    }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        // Falls back to the widget's own width until measureBy has named an area, or once that
        // area is gone.
        arrange(m_area ? m_area->width() : e->size().width());
        QWidget::resizeEvent(e);
    }

private:
    void arrange(int width)
    {
        const bool wide = width >= kWideFrom;
        // Resizes come often, the switch seldom: when both the flag and the direction already
        // match, the layout is left alone. At 999 px the rail goes below, at 1000 beside.
        if (wide == m_wide && m_lay->direction() == (wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom))
            return;
        m_wide = wide;
        setProperty("wide", wide);
        m_lay->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        if (wide)
            m_rail->setFixedWidth(kRailWidth);
        else {
            // setFixedWidth set both limits to 320, so both have to be undone for the rail to fill
            // the row again.
            m_rail->setMinimumWidth(0);
            m_rail->setMaximumWidth(QWIDGETSIZE_MAX);
        }
    }
    QWidget *m_rail;
    QPointer<QWidget> m_area;
    QBoxLayout *m_lay;
    bool m_wide = false;
};

QWidget *todaySkeleton(QWidget *)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("todaySkeleton"));
    auto *l = hbox(w, {}, 16);
    l->addWidget(skeletonRows(420, 5), 1, Qt::AlignTop);
    QWidget *side = skeletonRows(420, 4);
    side->setFixedWidth(kRailWidth);
    l->addWidget(side, 0, Qt::AlignTop);
    return w;
}

} // namespace

CreationTodayView::CreationTodayView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("creationToday"));
    auto *l = vbox(this, QMargins(20, 20, 20, 20), 0);
    m_box = new AsyncBox<TodayData>({.loader = [this] { return load(); },
                                     .builder = [this](QWidget *, const TodayData &d) { return build(d); },
                                     .skeletonHeight = 420,
                                     .placeholder = todaySkeleton,
                                     .refreshKey = 0});
    m_box->setObjectName(QStringLiteral("todayBox"));
    // The topic radar and the month's calendar are entered from here (the rail lights 今天 for them).
    QWidget *links = todaybits::viewLinks({QStringLiteral("creation"), QStringLiteral("creationCalendar")});
    l->addWidget(links);
    // The gap belongs to the links; without this check a hidden row would leave 12 px of empty
    // space above the content.
    if (!links->isHidden())
        l->addSpacing(12);
    l->addWidget(m_box, 1);

    m_timer = new QTimer(this);
    // Read once, at construction: a changed reloadMs reaches views made afterwards.
    m_timer->setInterval(TodaySeams::instance().reloadMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // A tick that finds a load still running waits for the next: reloads quicker than the
        // service answers would keep replacing each other and never show anything.
        if (isVisible() && m_hasAccount && !m_onboarding && m_loading == 0)
            soft();
    });
    m_timer->start();
    // A post registered on the publish desk (today's hand-off, told under its slot's negative id)
    // or a work published elsewhere may be today's: the card, its actions and the strip follow at
    // once, not a minute later with "去发布台" and "换一条" still offered on a post that went out.
    workchanges::followWorks(this, [this](const QString &, const QJsonObject &) {
        // Unlike the timer, this does not wait for a running load or for the view to be visible.
        if (m_hasAccount && !m_onboarding)
            soft();
    });
}

// Answers with today's reply plus the slots known so far, without waiting for the queue. An error
// from the request passes through to the box, as does the one thrown for a missing client.
QCoro::Task<TodayData> CreationTodayView::load()
{
    ApiClient *client = Backend::client();
    if (!client)
        throw AppError(QStringLiteral("服务还没准备好,请稍后再试"));
    QPointer<CreationTodayView> self(this);
    ++m_loading;
    // Lowers the count however the coroutine ends, by return or by exception. Without it one
    // failed request would keep m_loading above 0 and the timer would never reload again.
    struct Done {
        QPointer<CreationTodayView> view;
        ~Done()
        {
            if (view)
                --view->m_loading;
        }
    } done{self};
    const QDate now = CalendarDate::beijingToday();
    const ContentLibraryApiService api(client);
    auto asking = api.today();
    TodayData data;
    data.today = co_await std::move(asking);
    if (self) {
        self->m_hasAccount = data.today.account.has_value();
        if (data.today.account) {
            // The queue needs today's answer (no account, no queue); the card does not need the queue.
            const auto [from, to] = todayrules::queueWindow(now);
            // Detached so the card can appear first. loadWindow raises m_loading itself, which
            // keeps the timer quiet until the queue has answered too.
            async::detach(self->loadWindow(from, to));
        } else {
            ++self->m_window; // an answer still on its way no longer counts
            self->m_slots.clear();
            self->m_slotsKnown = true; // no account, no queue: the strip is empty for good
        }
        // With an account these are the slots of an earlier load, if any; the strip keeps them
        // until the new window arrives, so it does not blink empty on a reload.
        data.slots = self->m_slots;
    }
    co_return data;
}

QCoro::Task<> CreationTodayView::loadWindow(QString from, QString to)
{
    ApiClient *client = Backend::client();
    if (!client)
        co_return;
    QPointer<CreationTodayView> self(this);
    // Each request gets the next number and only the latest may write. If 4 is still waiting when
    // 5 starts, the answer to 4 finds m_window at 5 and is dropped.
    const quint64 window = ++m_window;
    ++m_loading;
    QList<ContentQueueSlot> slots;
    try {
        const ContentLibraryApiService api(client);
        auto asking = api.queue(from, to);
        const ContentQueuePage page = co_await std::move(asking);
        slots = page.items;
    } catch (...) {
        slots.clear(); // the strip stays empty; nothing is said about it
    }
    if (!self)
        co_return;
    // Lowered before the number is compared, so an outdated answer still gives back its count.
    --self->m_loading;
    if (window != self->m_window)
        co_return;
    self->m_slots = slots;
    // Set after a failure as well, so the skeletons give way to a strip built from no slots.
    self->m_slotsKnown = true;
    self->showStrip();
}

// Swaps the strip alone and leaves card, rail and scroll area in place. Before the content exists
// there is nothing to do: the slots wait in m_slots and showContent reads them.
void CreationTodayView::showStrip()
{
    const TodayData *data = shown();
    if (!m_strip || !data)
        return;
    kit::setContent(m_strip, new TwoWeeks(m_slots, data->today.date, !m_slotsKnown));
}

// A changed key makes the box load again, so the counter just has to differ from its last value.
void CreationTodayView::soft()
{
    ++m_tick;
    m_box->setRefreshKey(m_tick);
}

const TodayData *CreationTodayView::shown() const
{
    return m_box->value();
}

QWidget *CreationTodayView::build(const TodayData &data)
{
    QWidget *h = kit::holder();
    h->setObjectName(QStringLiteral("todayContent"));
    // Kept so that showContent can later replace what is inside without a new load.
    m_content = h;
    Q_UNUSED(data); // the box holds it: `showContent` reads it from there, also on a rebuild
    showContent();
    return h;
}

void CreationTodayView::showContent()
{
    const TodayData *data = shown();
    if (!m_content || !data)
        return;
    const ContentToday &t = data->today;
    // The wizard shows without an account, and also with one when more platforms are to be bound.
    if (m_onboarding || !t.account) {
        auto *wizard = new OnboardWizard;
        QPointer<CreationTodayView> self(this);
        connect(wizard, &OnboardWizard::done, this, [self] {
            if (!self)
                return;
            // Cleared before the reload; otherwise the next showContent would come up with the
            // wizard again.
            self->m_onboarding = false;
            self->soft();
        });
        kit::setContent(m_content, wizard);
        return;
    }

    QPointer<CreationTodayView> self(this);
    TodayCardActions actions;
    actions.onPrimary = [self] {
        if (self)
            self->primary();
    };
    // The handlers below are set only when the reply allows the action, and the card reads their
    // absence. A queue entry without an item, for example, leaves refresh and retire empty but
    // keeps swap. The handlers capture no reply data and look it up when tapped.
    if (t.item)
        actions.onRefresh = [self] {
            if (self)
                self->openRefreshNow();
        };
    if (t.queue)
        actions.onSwap = [self] {
            if (self)
                self->swap();
        };
    if (t.queue && t.item)
        actions.onRetire = [self] {
            if (self)
                self->retire();
        };
    if (!text::trim(t.caption).isEmpty())
        actions.onCopy = [self] {
            if (self)
                self->copyCaption();
        };
    if (t.queue && !t.queue->isRest())
        actions.onSkip = [self] {
            if (self)
                self->skip();
        };

    auto *main = new QWidget;
    main->setObjectName(QStringLiteral("todayMain"));
    auto *ml = vbox(main, {}, 16);
    ml->addWidget(new TodayCard(t, actions));
    m_strip = kit::holder();
    m_strip->setObjectName(QStringLiteral("todayStrip"));
    kit::setContent(m_strip, new TwoWeeks(m_slots, t.date, !m_slotsKnown));
    ml->addWidget(m_strip);

    RightRailSettings rail;
    rail.data = *data;
    // The box's copy holds the slots from when its load ended; m_slots may have been filled since.
    rail.data.slots = m_slots;
    rail.restockDismissed = m_restockDismissed;
    rail.onDismissRestock = [self] {
        if (!self)
            return;
        self->m_restockDismissed = true;
        // Deferred to the next turn of the event loop, because the rebuild replaces the rail that
        // holds the link whose handler is still running. onBindMore does the same.
        QTimer::singleShot(0, self, [self] {
            if (self)
                self->showContent();
        });
    };
    rail.onBindMore = [self] {
        if (!self)
            return;
        self->m_onboarding = true;
        QTimer::singleShot(0, self, [self] {
            if (self)
                self->showContent();
        });
    };
    rail.onReload = [self] {
        if (self)
            self->soft();
    };

    auto *columns = new TodayColumns(main, new RightRail(rail));
    auto *page = new QWidget;
    auto *pl = vbox(page, {}, 0);
    pl->addWidget(columns);
    pl->addStretch(1);
    QScrollArea *scroll = kit::scrollArea(QStringLiteral("todayScroll"));
    scroll->setWidget(page);
    columns->measureBy(scroll);
    kit::setContent(m_content, scroll);
}

void CreationTodayView::primary()
{
    const TodayData *d = shown();
    if (!d)
        return;
    // Copied, as a reload during the awaited steps may replace the data behind d.
    const ContentToday today = d->today;
    switch (todayrules::primaryStep(today.queue)) {
    case todayrules::PrimaryStep::fill:
        async::detach(fillToday(today));
        break;
    case todayrules::PrimaryStep::library:
        goView(QStringLiteral("creationLibrary"));
        break;
    case todayrules::PrimaryStep::make:
        // Counts on primaryStep choosing make, like handoff below, only when there is a queue
        // entry; neither dereference is checked.
        goView(QStringLiteral("creationMake"), todayrules::makeParams(*today.queue));
        break;
    case todayrules::PrimaryStep::handoff:
        async::detach(handoff(*today.queue));
        break;
    }
}

// Asks the service to hand the slot over and then opens the publish view with the answer. When the
// service says the post needs a refresh first, the refresh drawer opens in place of an error.
QCoro::Task<> CreationTodayView::handoff(ContentQueueItem queue)
{
    ApiClient *client = Backend::client();
    if (!client)
        co_return;
    QPointer<CreationTodayView> self(this);
    std::optional<ContentHandoff> handed;
    std::exception_ptr failed;
    try {
        const ContentLibraryApiService api(client);
        auto asking = api.handoff(queue.id);
        handed = co_await std::move(asking);
    } catch (...) {
        failed = std::current_exception();
    }
    // If the user has moved to another view meanwhile, nothing may pull them away to the publish
    // view.
    if (!self || !self->isVisible())
        co_return;
    if (handed) {
        goView(QStringLiteral("publishChannels"),
               QJsonObject{{QStringLiteral("handoff"), todayrules::handoffParams(*handed, queue.id)}});
        co_return;
    }
    if (!isRefreshRequired(failed)) {
        errorToast(self, contentErrorText(failed, QStringLiteral("交接没成")));
        co_return;
    }
    toast(self, QStringLiteral("这条发过一次了,换个标题或封面再发"));
    const TodayData *d = self->shown();
    if (!d)
        co_return;
    auto refreshing = self->openRefresh(d->today);
    co_await std::move(refreshing);
}

void CreationTodayView::openRefreshNow()
{
    if (const TodayData *d = shown())
        async::detach(openRefresh(d->today));
}

QCoro::Task<> CreationTodayView::openRefresh(ContentToday today)
{
    if (!today.queue || !today.item)
        co_return;
    QPointer<CreationTodayView> self(this);
    auto drawer = refreshDrawer(this, today.refresh, *today.item, today.queue->id);
    const bool saved = co_await std::move(drawer);
    if (self && saved)
        self->soft();
}

// Puts a picked post on today: an existing queue entry is swapped to it, and without one a manual
// slot is created for the service's date. Nothing picked means nothing is sent.
QCoro::Task<> CreationTodayView::fillToday(ContentToday today)
{
    QPointer<CreationTodayView> self(this);
    auto picking = pickItem(this, QStringLiteral("今天发这条"));
    const std::optional<ContentLibraryItem> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    const QString success = QStringLiteral("今天排上「") + picked->title + QStringLiteral("」");
    const qint64 itemId = picked->id;
    if (today.queue) {
        const qint64 queueId = today.queue->id;
        auto running = self->run([queueId, itemId](const ContentLibraryApiService &api) { return api.swapSlot(queueId, itemId); },
                                 success);
        co_await std::move(running);
    } else {
        const QString date = today.date; // the service's day, not the machine's
        // manualSlot gives back a result the view has no use for, so the lambda awaits and drops
        // it to fit the plain Task that run expects.
        auto running = self->run(
            [itemId, date](const ContentLibraryApiService &api) -> QCoro::Task<> {
                auto making = api.manualSlot(itemId, date);
                (void)co_await std::move(making);
            },
            success);
        co_await std::move(running);
    }
}

void CreationTodayView::swap()
{
    const TodayData *d = shown();
    if (d && d->today.queue)
        async::detach(swapTo(*d->today.queue));
}

QCoro::Task<> CreationTodayView::swapTo(ContentQueueItem queue)
{
    QPointer<CreationTodayView> self(this);
    auto picking = pickItem(this, QStringLiteral("换一条"));
    const std::optional<ContentLibraryItem> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    const qint64 queueId = queue.id, itemId = picked->id;
    auto running = self->run([queueId, itemId](const ContentLibraryApiService &api) { return api.swapSlot(queueId, itemId); },
                             QStringLiteral("已换成「") + picked->title + QStringLiteral("」"));
    co_await std::move(running);
}

void CreationTodayView::skip()
{
    const TodayData *d = shown();
    if (!d || !d->today.queue)
        return;
    const qint64 queueId = d->today.queue->id;
    async::detach(run([queueId](const ContentLibraryApiService &api) { return api.skipSlot(queueId); },
                      QStringLiteral("今天跳过了")));
}

void CreationTodayView::retire()
{
    if (const TodayData *d = shown())
        async::detach(retireSlot(d->today));
}

QCoro::Task<> CreationTodayView::retireSlot(ContentToday today)
{
    // Without a client the question is not even asked. It is fetched again after the dialog, which
    // can stay open for long.
    if (!today.queue || !Backend::client())
        co_return;
    QPointer<CreationTodayView> self(this);
    const QString title = today.item ? today.item->title : QString();
    auto asking = confirmRetire(this, QStringLiteral("以后都不再发「") + title + QStringLiteral("」"),
                                QStringLiteral("它会从候选里拿掉,今天这一格立刻换一条。想找回来:内容库里把它改回可发。"),
                                QStringLiteral("不再发"));
    const bool confirmed = co_await std::move(asking);
    if (!self || !confirmed)
        co_return;
    ApiClient *client = Backend::client();
    if (!client)
        co_return;
    std::exception_ptr failed;
    try {
        const ContentLibraryApiService api(client);
        auto retiring = api.retireSlot(today.queue->id);
        co_await std::move(retiring);
    } catch (...) {
        failed = std::current_exception();
    }
    // A hidden view shows no toast and does not reload here; a later timer tick can catch up once
    // it is visible again.
    if (!self || !self->isVisible())
        co_return;
    if (failed) {
        errorToast(self, contentErrorText(failed, QStringLiteral("没改成")));
        co_return;
    }
    toast(self, QStringLiteral("好,以后不再排它。这一格已经换了一条"));
    self->soft();
}

void CreationTodayView::copyCaption()
{
    const TodayData *d = shown();
    if (!d)
        return;
    const QString caption = text::trim(d->today.caption);
    // The button was offered for the reply of that moment; a later one may have no caption, and
    // the clipboard is then left untouched.
    if (caption.isEmpty())
        return;
    copyText(caption);
    toast(this, QStringLiteral("文案和话题都复制好了,也发到别处时直接粘"));
}

// Common path of swap, fill and skip: runs one service call, then reports and reloads. A failure
// shows a toast and leaves the data on screen as it is.
QCoro::Task<> CreationTodayView::run(Action action, QString success)
{
    ApiClient *client = Backend::client();
    if (!client)
        co_return;
    QPointer<CreationTodayView> self(this);
    // A lambda's captures live in the callable itself, even when the lambda is a coroutine, so it
    // has to outlast the wait below.
    const Action act = action; // the frame keeps its own copy
    std::exception_ptr failed;
    try {
        const ContentLibraryApiService api(client);
        auto acting = act(api);
        co_await std::move(acting);
    } catch (...) {
        failed = std::current_exception();
    }
    if (!self || !self->isVisible())
        co_return;
    if (failed) {
        errorToast(self, contentErrorText(failed, QStringLiteral("没做成")));
        co_return;
    }
    toast(self, success);
    self->soft();
}

QWidget *todayView(QWidget *, const ViewParams &)
{
    return new CreationTodayView;
}
