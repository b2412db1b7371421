/*
 * Builds the content library page: a header with facts and import buttons, filter chips, and a
 * table with a detail panel for the selected item. `AsyncBox` runs `load` for the current filter
 * and hands the page to `buildArea`, which refreshes the header and makes a new `LibraryArea`. The
 * selection is an id held by the view, so it outlives table and detail, which are both rebuilt
 * from it. Actions are detached coroutines that check through a `QPointer` that the view still
 * exists after waiting, then call `soft` to read the page again. `LibraryArea` places the detail
 * beside the table or over it, depending on width.
 */
#include "desktop/features/content/today/library_view.h"
#include "desktop/features/content/today/today_bits.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/content/today/content_api.h"
#include "desktop/app/hooks/care_hooks.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/content/today/library_detail.h"
#include "desktop/features/content/today/library_table_view.h"
#include "desktop/features/content/today/refresh_drawer.h"
#include "desktop/features/content/works/work_changes.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/data/services/content/content_library_api_service.h"
#include "shared/domain/content/today/content_display.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

// The position in this list is the filter's identity: `m_filter`, the load key and the chips use
// it. The first entry must stay the unfiltered one, because the total count and the empty-library
// text are tied to index 0.
const QList<LibraryFilter> &libraryFilters()
{
    static const QList<LibraryFilter> filters{
        {QStringLiteral("全部"), {}, {}, {}},
        {QStringLiteral("已发 · 抖音"), QStringLiteral("imported"), {}, QStringLiteral("douyin")},
        {QStringLiteral("已发 · 小红书"), QStringLiteral("imported"), {}, QStringLiteral("xhs")},
        {QStringLiteral("未发 · 相册与记录"), QStringLiteral("archive"), {}, {}},
        {QStringLiteral("作品"), QStringLiteral("work"), {}, {}},
        {QStringLiteral("没爆过"), {}, QStringLiteral("unverified"), {}},
    };
    return filters;
}

namespace {

// From this width of the area on, the detail stands beside the table; below it, the detail covers
// part of the table.
constexpr int kSideBySideFrom = 960;

void errorToast(QWidget *context, const std::exception_ptr &error, const QString &fallback)
{
    ToastOptions o;
    o.error = true;
    toast(context, contentErrorText(error, fallback), o);
}

// Black at 28 % over the table; a press clears the selection.
class LibraryScrim : public QWidget {
public:
    explicit LibraryScrim(std::function<void()> onTap, QWidget *parent) : QWidget(parent), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("libraryScrim"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // 71 of 255 is the 28 %.
        p.fillRect(rect(), QColor(0, 0, 0, 71));
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        // Accepted here, so the press does not travel on to the area behind.
        e->accept();
        if (m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// The narrow detail's dock: the panel colour with a hairline at its left edge.
class LibraryDock : public QWidget {
public:
    explicit LibraryDock(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("libraryDock"));
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(12, 12, 12, 12);
        // The holder stays in the dock for good; `setDetail` only swaps what is in it.
        holder = kit::holder();
        l->addWidget(holder);
    }
    QWidget *holder = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), AT::panel);
        p.fillRect(QRect(0, 0, 1, height()), AT::hairline);
    }
};

} // namespace

// Table, side holder, scrim and dock are all direct children without a layout, so `place` has to
// set their geometry after each change of size or detail.
LibraryArea::LibraryArea(QWidget *table, std::function<void()> clear, QWidget *parent) : QWidget(parent), m_table(table)
{
    setObjectName(QStringLiteral("libraryArea"));
    table->setParent(this);
    m_side = kit::holder();
    m_side->setParent(this);
    m_scrim = new LibraryScrim(std::move(clear), this);
    auto *dock = new LibraryDock(this);
    m_dock = dock;
    m_dockHolder = dock->holder;
    place();
}

bool LibraryArea::wide() const { return width() >= kSideBySideFrom; }

// Shows a detail, or none when given null. The other place is emptied first, so that a panel left
// from before a width change does not linger there.
void LibraryArea::setDetail(QWidget *detail)
{
    m_hasDetail = detail != nullptr;
    if (wide()) {
        kit::setContent(m_dockHolder, nullptr);
        kit::setContent(m_side, detail);
    } else {
        kit::setContent(m_side, nullptr);
        kit::setContent(m_dockHolder, detail);
    }
    m_detail = detail;
    place();
}

void LibraryArea::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    const bool nowWide = wide();
    // Acts only when the width crosses 960 with a detail open: going from 1000 to 900 empties the
    // side and builds the panel again in the dock. `setDetail` ends with `place`, hence the early
    // return.
    if (m_hasDetail && nowWide != m_wasWide && rebuildDetail) {
        // The detail moves between the side and the dock: built anew there.
        m_wasWide = nowWide;
        setDetail(rebuildDetail());
        return;
    }
    // Kept up to date without a detail too, so that one opened later is not rebuilt at the next
    // resize for a crossing long past.
    m_wasWide = nowWide;
    place();
}

void LibraryArea::place()
{
    const QRect r = rect();
    // At width 1000 the table gets 644, then comes a gap of 16, and the detail starts at 660 with
    // its 340.
    if (m_hasDetail && wide()) {
        m_table->setGeometry(0, 0, r.width() - 340 - 16, r.height());
        m_side->setGeometry(r.width() - 340, 0, 340, r.height());
        m_side->show();
        m_scrim->hide();
        m_dock->hide();
        return;
    }
    m_table->setGeometry(r);
    m_side->hide();
    if (m_hasDetail) {
        // The dock is 380 wide, but takes the whole width below 420, where only a sliver of table
        // would remain. At 800 it starts at 420.
        const int w = r.width() < 420 ? r.width() : 380;
        m_scrim->setGeometry(r);
        m_dock->setGeometry(r.width() - w, 0, w, r.height());
        m_scrim->show();
        m_dock->show();
        // The order matters: the scrim rises above the table, then the dock above the scrim, or
        // the scrim would darken the detail and catch its presses.
        m_scrim->raise();
        m_dock->raise();
    } else {
        m_scrim->hide();
        m_dock->hide();
    }
}

CreationLibraryView::CreationLibraryView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("creationLibrary"));
    m_header = kit::holder();
    m_filters = kit::holder();
    m_share = kit::holder();
    // The two keys drive the reading: `setFilter` changes the load key and `soft` the refresh key.
    m_box = new AsyncBox<ContentLibraryPage>(
        {.loader = [this] { return load(); },
         .builder = [this](QWidget *, const ContentLibraryPage &page) { return buildArea(page); },
         .skeletonHeight = 420,
         .loadKey = 0,
         .refreshKey = 0});
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(20, 20, 20, 20);
    l->setSpacing(14);
    l->addWidget(m_header);
    l->addWidget(m_filters);
    l->addWidget(m_share);
    l->addWidget(m_box, 1);
    // The first header is built before a page exists, so it carries no facts and no counts;
    // `buildArea` builds it again once one has arrived.
    rebuildHeader();
    // The library lists the works too: one written elsewhere is read again.
    workchanges::followWorks(this, [this](const QString &, const QJsonObject &) { soft(); });
    workchanges::followWorkRemovals(this, [this](const QString &) { soft(); });
}

QCoro::Task<ContentLibraryPage> CreationLibraryView::load()
{
    const auto api = contentLibraryApi();
    // Thrown, unlike in the actions below, which return quietly: the box awaits this task and
    // receives the error.
    if (!api)
        throw AppError(QStringLiteral("服务还没准备好,请稍后再试"));
    const LibraryFilter f = libraryFilters().value(m_filter);
    // The filter is a copy and the task a local, so both live in the coroutine's frame while it is
    // suspended, even if the user picks another filter meanwhile.
    auto loading = api->library(100, f.platform, f.source, f.tier);
    ContentLibraryPage page = co_await std::move(loading);
    co_return page;
}

void CreationLibraryView::setFilter(int index)
{
    if (index == m_filter || index < 0 || index >= libraryFilters().size())
        return;
    // Set before the two calls below, since the header marks the active chip by it and `load`
    // reads it. The selection is kept: if the new page lacks the item, the detail is empty.
    m_filter = index;
    rebuildHeader();
    m_box->setLoadKey(index);
}

// Counting up gives the box a key it has not had before, so each call is seen as a change. Filter
// and selection stay as they are.
void CreationLibraryView::soft()
{
    ++m_reloads;
    m_box->setRefreshKey(m_reloads);
}

void CreationLibraryView::select(std::optional<qint64> id)
{
    // Stored first, because `rebuildDetail` reads it, and so that it holds for the next page when
    // no area is shown yet.
    m_selected = id;
    if (!m_area)
        return;
    // An empty page shows a card in place of the table, so there may be none to find.
    if (auto *table = m_area->findChild<LibraryTable *>())
        table->model()->setSelected(id);
    m_area->setDetail(m_area->rebuildDetail ? m_area->rebuildDetail() : nullptr);
}

// Replaces the header, the chips and the share line as a whole. The figures come from the last
// page built, so right after a filter change they are still those of the previous filter.
void CreationLibraryView::rebuildHeader()
{
    QStringList facts;
    if (m_page) {
        facts << QString::number(m_page->total) + QStringLiteral(" 条");
        if (m_page->summary.median)
            facts << QStringLiteral("中位 ") + QString::number(*m_page->summary.median) + QStringLiteral(" 赞");
        if (m_page->summary.stockUntil)
            facts << QStringLiteral("够发到 ") + libraryDayText(*m_page->summary.stockUntil);
    }
    auto *head = new QWidget;
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(12);
    const TextStyle serif = AT::serifStyle(24, AT::text);
    hl->addWidget(kit::text(QStringLiteral("内容库"), serif.font, serif.color));
    // One line, cut with an ellipsis when the header is too narrow for it.
    auto *line = new ElidedText(facts.join(QStringLiteral(" · ")), 12, 400, AT::textFaint);
    line->setObjectName(QStringLiteral("libraryFacts"));
    hl->addWidget(line, 1, Qt::AlignBottom);
    // The works and the clip library are entered from here (the rail lights 内容库 for them).
    hl->addWidget(todaybits::viewLinks({QStringLiteral("creationProjects"), QStringLiteral("creationAssets")}), 0, Qt::AlignBottom);
    auto *history = new Clickable(ghostButton(QStringLiteral("导入历史作品")), [this] { async::detach(importHistory()); });
    history->setObjectName(QStringLiteral("libraryImportHistory"));
    auto *archive = new Clickable(primaryButton(QStringLiteral("导入相册与记录")), [this] { async::detach(importArchive()); });
    archive->setObjectName(QStringLiteral("libraryImportArchive"));
    hl->addWidget(history);
    hl->addWidget(archive);
    kit::setContent(m_header, head);

    QList<QWidget *> chips;
    const QList<LibraryFilter> &filters = libraryFilters();
    for (int i = 0; i < filters.size(); ++i) {
        QString label = filters[i].label;
        // The first chip counts the entire library and keeps that number under other filters. The
        // "没爆过" chip takes its count from the page's summary, with 0 when the summary has no such
        // entry.
        if (i == 0 && m_allCount)
            label += QStringLiteral(" ") + QString::number(*m_allCount);
        else if (m_page && filters[i].tier == QLatin1String("unverified"))
            label += QStringLiteral(" ") + QString::number(m_page->summary.counts.value(QStringLiteral("unverified")));
        auto *chip = new ChipW(label, i == m_filter, [this, i] { setFilter(i); });
        chip->setObjectName(QStringLiteral("libraryFilter:%1").arg(i));
        chip->setProperty("label", label);
        chips << chip;
    }
    kit::setContent(m_filters, kit::flowRow(chips, 8, 8));

    // Until a page brings its own thresholds, the percentage is the default of `ContentTiering`.
    QLabel *share = kit::text(QStringLiteral("S 是你账号里最能打的前 ") +
                                  QString::number(m_page ? m_page->summary.thresholds.sPct : ContentTiering{}.sPct) +
                                  QStringLiteral("%"),
                              12, 400, AT::textFaint);
    share->setObjectName(QStringLiteral("libraryShare"));
    kit::setContent(m_share, share);
}

QWidget *CreationLibraryView::buildArea(const ContentLibraryPage &page)
{
    m_page = page;
    // The page's own total counts the current filter only; "全部" counts everything.
    if (page.summary.total > 0)
        m_allCount = page.summary.total;
    else if (m_filter == 0)
        m_allCount = page.total;
    // Must follow the two fields above, which the header reads.
    rebuildHeader();
    QPointer<CreationLibraryView> self(this);
    QWidget *table = nullptr;
    if (page.items.isEmpty()) {
        EmptyBentoOptions o;
        // Only an empty library offers the way to the today view; an empty filter just suggests
        // another one.
        if (m_filter == 0) {
            o.actionLabel = QStringLiteral("去绑定账号");
            o.onAction = [] { goView(QStringLiteral("creationToday")); };
        }
        EmptyState *empty = emptyBento(m_filter == 0 ? QStringLiteral("库里还是空的 · 去「今天」贴一个主页链接,把你发过的都拉回来")
                                                     : QStringLiteral("这一档下面没有内容 · 换个筛选看看"),
                                       o);
        empty->setObjectName(QStringLiteral("libraryEmpty"));
        auto *card = new Bento(empty);
        auto *wrap = new QWidget;
        auto *wl = new QVBoxLayout(wrap);
        wl->setContentsMargins(0, 0, 0, 0);
        wl->addWidget(card);
        // Takes up the spare height, so the card stays at the top and is not stretched.
        wl->addStretch(1);
        table = wrap;
    } else {
        auto *t = new LibraryTable([self](qint64 id) {
            if (!self)
                return;
            // A tap on the row already selected clears the selection; on another row it moves
            // there.
            self->select(self->m_selected == id ? std::nullopt : std::optional<qint64>(id));
        });
        t->model()->setItems(page.items);
        // The table is new with each page, so the mark is carried over from the view.
        t->model()->setSelected(m_selected);
        table = new Bento(t, 0, 20);
        table->setObjectName(QStringLiteral("libraryTableCard"));
    }
    auto *area = new LibraryArea(table, [self] {
        if (self)
            self->select(std::nullopt);
    });
    // Holds its own copy of the page, so the area can build the detail again on a resize without a
    // new read. It gives null when nothing is selected or the selected id is not on this page.
    area->rebuildDetail = [self, page]() -> QWidget * {
        if (!self || !self->m_selected)
            return nullptr;
        for (const ContentLibraryItem &item : page.items) {
            if (item.id != *self->m_selected)
                continue;
            LibraryDetailActions actions;
            // The item is captured by value: the action may run on after the detail and its page
            // have been replaced.
            actions.enqueue = [self, item] {
                if (self)
                    async::detach(self->enqueue(item));
            };
            actions.refresh = [self, item] {
                if (self)
                    async::detach(self->refreshThenRepost(item));
            };
            actions.hold = [self, item] {
                if (self)
                    async::detach(self->holdOrRelease(item));
            };
            // Left unset when no cat picker is registered, the case in which `editCats` could do
            // nothing.
            if (CareServices::instance().pickCats)
                actions.editCats = [self, item] {
                    if (self)
                        async::detach(self->editCats(item));
                };
            return libraryDetail(item, actions);
        }
        return nullptr;
    };
    m_area = area;
    area->setDetail(area->rebuildDetail());
    QPointer<LibraryArea> shown(area);
    // Queued, so the signal goes out only after this function has returned the area to the box.
    // Either object may be gone by then, hence both checks.
    QMetaObject::invokeMethod(this, [self, shown] {
        if (self && shown)
            Q_EMIT self->pageShown();
    }, Qt::QueuedConnection);
    return area;
}

// ---- actions

QCoro::Task<std::optional<ContentQueueItem>> CreationLibraryView::enqueue(ContentLibraryItem item, bool quiet)
{
    // Books the item into the queue and returns its slot, or nothing when the service is missing
    // or the call fails. `quiet` drops only the success toast; an error is still shown.
    const auto api = contentLibraryApi();
    if (!api)
        co_return std::nullopt;
    QPointer<CreationLibraryView> self(this);
    try {
        auto booking = api->enqueue(item.id);
        const ContentQueueItem slot = co_await std::move(booking);
        // The booking stands even if the view closed meanwhile, so the slot is returned, but no
        // member may be touched any more.
        if (!self)
            co_return slot;
        if (!quiet)
            toast(this, QStringLiteral("已排到 ") + libraryDayText(slot.slotDate));
        soft();
        co_return slot;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (self)
            errorToast(this, error, QStringLiteral("没排上"));
    }
    co_return std::nullopt;
}

QCoro::Task<> CreationLibraryView::refreshThenRepost(ContentLibraryItem item)
{
    QPointer<CreationLibraryView> self(this);
    qint64 slot = 0;
    ContentRefresh start;
    // The drawer works on a queue slot, so an item without one is booked first. One that already
    // has a slot keeps it and starts from an empty refresh.
    if (!item.nextSlotId) {
        auto booking = enqueue(item, true);
        const std::optional<ContentQueueItem> booked = co_await std::move(booking);
        // A failed booking has already shown its toast in `enqueue`, so this ends silently.
        if (!self || !booked)
            co_return;
        slot = booked->id;
        start = booked->refresh;
        toast(this, QStringLiteral("先排到了 ") + libraryDayText(booked->slotDate) + QStringLiteral(",接着改一下再发"));
    } else {
        slot = *item.nextSlotId;
    }
    auto drawer = showRefreshDrawer(this, start, item, slot);
    // Closing the drawer without saving leaves a slot booked above in place; `enqueue` has already
    // asked for the reload it needs.
    const bool saved = co_await std::move(drawer);
    if (self && saved)
        soft();
}

QCoro::Task<> CreationLibraryView::run(std::function<QCoro::Task<>()> action, QString message)
{
    // Tested before the action starts: an action that returned early for want of a service would
    // count as done and get the success toast.
    if (!contentLibraryApi())
        co_return;
    QPointer<CreationLibraryView> self(this);
    try {
        // `action` is a parameter by value and so lives in this frame until the end. The actions
        // passed in are coroutine lambdas, which read their captures from that object even after a
        // suspension.
        auto running = action();
        co_await std::move(running);
        if (!self)
            co_return;
        toast(this, message);
        soft();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (self)
            errorToast(this, error, QStringLiteral("没改成"));
    }
}

QCoro::Task<> CreationLibraryView::holdOrRelease(ContentLibraryItem item)
{
    // Decided from the item as it was shown when pressed: a frozen one becomes active, any other
    // becomes frozen.
    const bool release = item.frozen();
    const qint64 id = item.id;
    auto running = run(
        [id, release]() -> QCoro::Task<> {
            const auto api = contentLibraryApi();
            if (!api)
                co_return;
            // The second argument is the cat list that `editCats` fills; here it is passed as
            // absent.
            auto updating = api->updateLibraryItem(id, std::nullopt,
                                                   release ? QStringLiteral("active") : QStringLiteral("frozen"));
            (void)co_await std::move(updating);
        },
        release ? QStringLiteral("放回库里了") : QStringLiteral("先不发了,队列不再排它"));
    co_await std::move(running);
}

QCoro::Task<> CreationLibraryView::editCats(ContentLibraryItem item)
{
    const auto &pick = CareServices::instance().pickCats;
    if (!pick)
        co_return;
    QList<QJsonObject> chosen;
    // A missing name becomes an empty string, so an id without a name is still preselected.
    for (qsizetype i = 0; i < item.catIds.size(); ++i)
        chosen << QJsonObject{{"id", item.catIds[i]}, {"name", item.catNames.value(i)}};
    QPointer<CreationLibraryView> self(this);
    auto picking = pick(this, QStringLiteral("这条里出镜的是哪几只"), chosen);
    const std::optional<QList<QJsonObject>> cats = co_await std::move(picking);
    // No value means the picker was closed without an answer and nothing changes. An empty list is
    // an answer: it clears the cats.
    if (!self || !cats)
        co_return;
    QList<qint64> ids;
    for (const QJsonObject &cat : *cats) {
        bool ok = false;
        // Going through text accepts an id sent as a number or as a string, so 12 and "12" both
        // give 12. An entry that is not a whole number is left out.
        const qint64 id = cat.value(QLatin1String("id")).toVariant().toString().toLongLong(&ok);
        if (ok)
            ids << id;
    }
    const qint64 itemId = item.id;
    auto running = run(
        [itemId, ids]() -> QCoro::Task<> {
            const auto api = contentLibraryApi();
            if (!api)
                co_return;
            auto updating = api->updateLibraryItem(itemId, ids);
            (void)co_await std::move(updating);
        },
        ids.isEmpty() ? QStringLiteral("出镜猫清空了") : QStringLiteral("出镜猫改好了"));
    co_await std::move(running);
}

QCoro::Task<> CreationLibraryView::importArchive()
{
    if (!contentLibraryApi())
        co_return;
    QPointer<CreationLibraryView> self(this);
    ConfirmOptions o;
    o.confirmLabel = QStringLiteral("开始扫");
    o.danger = false;
    o.message = QStringLiteral("只收有猫、时长 8 秒以上的片段。扫进来标「未发」,不会自动发出去。");
    auto asking = confirmDialog(this, QStringLiteral("把相册与记录里能发的视频扫进库"), o);
    const bool yes = co_await std::move(asking);
    if (!self || !yes)
        co_return;
    try {
        // Fetched again, since the service may have gone while the dialog was open.
        const auto api = contentLibraryApi();
        if (!api)
            co_return;
        auto scanning = api->importArchive();
        const qint64 added = co_await std::move(scanning);
        if (!self)
            co_return;
        // The scan can succeed without finding anything, which gets its own message instead of a
        // count of 0.
        toast(this, added < 1 ? QStringLiteral("这次没找到能发的片段")
                              : QStringLiteral("扫进来 ") + QString::number(added) + QStringLiteral(" 条"));
        soft();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (self)
            errorToast(this, error, QStringLiteral("没扫成"));
    }
}

QCoro::Task<> CreationLibraryView::importHistory()
{
    const auto api = contentLibraryApi();
    if (!api)
        co_return;
    QPointer<CreationLibraryView> self(this);
    try {
        auto listing = api->accounts();
        const QList<ContentAccount> accounts = co_await std::move(listing);
        if (!self)
            co_return;
        // Without a bound account there is nothing to read again, so the user is taken to the
        // today view.
        if (accounts.isEmpty()) {
            goView(QStringLiteral("creationToday"));
            co_return;
        }
        // The first account is the fallback and the primary one wins: of A and a primary B, B is
        // synced. Taking the first is valid only after the empty check above.
        ContentAccount account = accounts.first();
        for (const ContentAccount &a : accounts)
            if (a.isPrimary) {
                account = a;
                break;
            }
        auto syncing = api->syncAccount(account.id);
        co_await std::move(syncing);
        if (!self)
            co_return;
        toast(this, QStringLiteral("正在重读 ") + contentday::platformLabel(account.platform) + QStringLiteral(" 主页,拉完自动更新"));
        // The list is read again as soon as the sync call returns.
        soft();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (self)
            errorToast(this, error, QStringLiteral("没读成"));
    }
}

// The context becomes the parent and thereby owns the view; the parameters are not used.
QWidget *libraryView(QWidget *context, const ViewParams &)
{
    return new CreationLibraryView(context);
}
