/*
 * Shows orders page by page under a bar of filter chips. m_filter and m_pickupOn decide both the
 * chips and the query, and m_key remembers which combination the rows were read for, so a change
 * reloads the list only when that key differs. Whoever changes either value must rebuild the bar
 * and then compare the keys, as setFilter() and loadPickupSwitch() do. PagedRows owns the rows and
 * announces changes, upon which rebuildList() makes the whole list anew; changed orders come in
 * through refresh().
 */
#include "desktop/features/shop/orders_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/shop/pickup_verify.h"
#include "desktop/features/shop/shop_look.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/paged_list.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/list_row.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/shop/order_helpers.h"
#include "shared/domain/shop/order_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

OrdersView::OrdersView(QWidget *parent) : QWidget(parent), m_reloadSoon(this, [this] { reloadNow(); })
{
    setObjectName(QStringLiteral("ordersView"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    auto *bar = new QWidget;
    m_bar = new QVBoxLayout(bar);
    m_bar->setContentsMargins(0, 0, 0, 0);
    l->addWidget(bar);
    l->addSpacing(20);
    l->addWidget(sectionLabel(QStringLiteral("电商订单")));
    l->addSpacing(12);
    auto *listHolder = new QWidget;
    listHolder->setObjectName(QStringLiteral("ordersList"));
    m_list = new QVBoxLayout(listHolder);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    l->addWidget(new Bento(listHolder, 8, 24));
    l->addSpacing(12);
    l->addWidget(hintFooter(QStringLiteral("点击订单查看商品明细、金额构成与物流时间线 · 到店自提的单可以在这里核销")));
    l->addStretch(1);

    QPointer<OrdersView> self(this);
    // The filter is read each time a page is fetched, so one fetcher serves every chip and needs
    // no replacing when the filter changes.
    m_rows = new PagedRows(
        [self](int page, int size) -> QCoro::Task<QList<QJsonObject>> {
            // Pages are counted from 0 here and from 1 by the backend: page 0 is sent as page_num
            // 1.
            QJsonObject query{{QStringLiteral("page_num"), page + 1}, {QStringLiteral("page_size"), size}};
            if (self) {
                const QJsonObject extra = shop::orderListQuery(self->m_filter, self->m_pickupOn);
                for (auto it = extra.begin(); it != extra.end(); ++it)
                    query.insert(it.key(), it.value());
            }
            auto fetching = Backend::list(QStringLiteral("/api/admin/orders"), query);
            // From this point on the captured pointer must not be used: a coroutine does not keep
            // the lambda it came from alive, only its own parameters and locals.
            QList<QJsonObject> rows = co_await std::move(fetching);
            co_return rows;
        },
        20, this);
    connect(m_rows, &PagedRows::changed, this, &OrdersView::rebuildList);
    // Set before anything loads, so that loadPickupSwitch() compares against the key of the first
    // load. The signal is connected earlier still, so no change of the rows is missed.
    m_key = listKey();
    rebuildBar();
    rebuildList();
    m_rows->loadMore();
    async::detach(loadPickupSwitch());
    // An order changed anywhere (verified in the pick-up dialog, from a row, in a
    // detail or the peek) may leave or join the chip shown: the list reads again,
    // also while it waits behind another view.
    connect(&RecordChanges::instance(), &RecordChanges::changed, this, [this](const QString &kind) {
        if (kind == RecordChanges::order)
            refresh();
    });
}

// Names the query the rows belong to. The pick-up switch counts only under filter 1, giving
// "1_true" or "1_false"; under a filter of 3 the key is "3" either way, so flipping the switch
// does not reload that list. If orderListQuery() comes to depend on more, this key must follow.
QString OrdersView::listKey() const
{
    if (m_filter.isDouble() && m_filter.toInteger() == 1)
        return QStringLiteral("1_") + (m_pickupOn ? QStringLiteral("true") : QStringLiteral("false"));
    if (m_filter.isNull() || m_filter.isUndefined())
        return QStringLiteral("all");
    return m_filter.isString() ? m_filter.toString() : QString::number(m_filter.toInteger());
}

QCoro::Task<> OrdersView::loadPickupSwitch()
{
    QPointer<OrdersView> self(this);
    try {
        auto fetching = Backend::obj(QStringLiteral("/api/admin/pickup/settings"));
        const QJsonObject settings = co_await std::move(fetching);
        // The view can be destroyed during the wait, so this test has to come before any member is
        // touched.
        if (!self)
            co_return;
        // Only a JSON true switches it on; the number 1 or the text "true" compares as different
        // and leaves it off.
        const bool on = settings.value(QStringLiteral("enabled")) == QJsonValue(true);
        if (on == m_pickupOn)
            co_return;
        m_pickupOn = on;
        rebuildBar();
        const QString key = listKey();
        // The key differs only if filter 1 is chosen by the time the answer arrives, for example
        // going from "1_false" to "1_true". Otherwise the new bar is enough.
        if (key != m_key) {
            m_key = key;
            m_rows->reload();
        }
    } catch (...) {
        // The switch stays off.
    }
}

void OrdersView::setFilter(const QJsonValue &filter)
{
    // Copied before the bar is rebuilt: the reference may point into the callback of the very chip
    // that rebuildBar() takes away.
    m_filter = filter;
    rebuildBar();
    const QString key = listKey();
    if (key != m_key) {
        m_key = key;
        m_rows->reload();
    }
}

// One verified order can arrive here twice, from RecordChanges and again from the row or dialog
// that verified it. It therefore asks m_reloadSoon instead of reloading directly.
void OrdersView::refresh()
{
    m_reloadSoon.request();
}

void OrdersView::reloadNow()
{
    ++m_refresh;
    m_rows->reload();
}

void OrdersView::rebuildBar()
{
    shoplook::clearLayout(m_bar);
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("ordersBar"));
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(0, 0, 0, 0);
    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 8, 8);
    for (const shop::OrderChip &chip : shop::orderChips(m_pickupOn)) {
        const QJsonValue value = chip.value;
        auto *c = new ChipW(chip.label, value == m_filter, [this, value] { setFilter(value); });
        c->setObjectName(QStringLiteral("orderChip"));
        c->setAccessibleName(chip.label);
        flow->addWidget(c);
    }
    // The chips wrap, so a narrower bar needs more height. sizePolicy() returns a copy, which has
    // to be set back to take effect.
    QSizePolicy policy = chips->sizePolicy();
    policy.setHeightForWidth(true);
    chips->setSizePolicy(policy);
    h->addWidget(chips, 1);
    if (m_pickupOn) {
        QPointer<OrdersView> self(this);
        auto *verify = new Clickable(ghostButton(QStringLiteral("核销取货码")), [self] {
            if (self)
                async::detach(showPickupVerifyDialog(self, [self] {
                    if (self)
                        self->refresh();
                }));
        });
        verify->setObjectName(QStringLiteral("ordersPickupButton"));
        h->addWidget(verify, 0, Qt::AlignTop);
    }
    m_bar->addWidget(bar);
    bar->show();
}

// Picks one of several states: error, skeleton, empty, or rows with an optional footer. The order
// of the tests matters, since an empty list alone does not tell whether it failed, is still
// loading or really has nothing.
void OrdersView::rebuildList()
{
    shoplook::clearLayout(m_list);
    const auto add = [this](QWidget *w) {
        m_list->addWidget(w);
        w->show();
    };
    const QList<QJsonObject> &items = m_rows->items();
    // Every branch inside also asks for an empty list. While a reload replaces existing rows, the
    // code therefore falls through and the old rows stay in sight.
    if (items.isEmpty() || m_rows->replacing()) {
        if (m_rows->error() && !m_rows->loading() && items.isEmpty()) {
            QPointer<PagedRows> rows(m_rows);
            auto *e = new ErrorState(m_rows->error(), [rows] {
                if (rows)
                    rows->loadMore();
            });
            e->setObjectName(QStringLiteral("ordersError"));
            add(e);
            return;
        }
        // Until the first load has finished, an empty list means "not known yet" and must not be
        // shown as "no orders".
        if (items.isEmpty() && (m_rows->loading() || !m_rows->loadedOnce())) {
            add(skeletonRows(240));
            return;
        }
        if (items.isEmpty()) {
            EmptyState *empty = emptyBento(QStringLiteral("这一档没有订单 · 换个状态筛选看看"));
            empty->setObjectName(QStringLiteral("ordersEmpty"));
            add(empty);
            return;
        }
    }
    // The footer follows the last row, so that row keeps its divider: with 20 rows and more to
    // come, index 19 still has its line.
    const bool footer = m_rows->hasMore() || m_rows->error();
    for (int i = 0; i < items.size(); ++i)
        add(row(items.at(i), i + 1 == items.size() && !footer));
    if (!footer)
        return;
    QPointer<PagedRows> rows(m_rows);
    // While a page is on its way the spinner takes the place of the link, so the same page cannot
    // be asked for by a second tap.
    if (m_rows->loading()) {
        auto *spin = new Spinner(16);
        auto *holder = new QWidget;
        auto *hl = new QHBoxLayout(holder);
        hl->setContentsMargins(0, 12, 0, 12);
        hl->addStretch(1);
        hl->addWidget(spin);
        hl->addStretch(1);
        add(holder);
        return;
    }
    const QString label = m_rows->error() ? QStringLiteral("没加载出来 · 重试") : QStringLiteral("加载更多");
    auto *more = new Clickable(kit::text(label, 12, 400, AT::textMut), [rows] {
        if (rows)
            rows->loadMore();
    });
    more->setObjectName(QStringLiteral("ordersMore"));
    auto *holder = new QWidget;
    auto *hl = new QHBoxLayout(holder);
    hl->setContentsMargins(0, 12, 0, 12);
    hl->addStretch(1);
    hl->addWidget(more);
    hl->addStretch(1);
    add(holder);
}

// The row's callbacks run long after this call, when a reload may have replaced the list that the
// reference points into. Each of them works on its own copy of the order.
QWidget *OrdersView::row(const QJsonObject &order, bool last)
{
    const QString key = shop::orderStatusKey(order);
    const QColor color = shoplook::toneColor(shop::orderStatusTone(key));
    auto *trailing = new QWidget;
    auto *tl = new QHBoxLayout(trailing);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(8);
    const QString amount = shop::orderListAmount(order);
    if (!amount.isEmpty()) {
        QLabel *money = kit::monoText(shop::orderYuan(amount), 12.5, AT::textBody);
        money->setObjectName(QStringLiteral("orderAmount"));
        tl->addWidget(money);
    }
    if (shop::isPickupOrder(order))
        tl->addWidget(tagW(QStringLiteral("自提")));
    if (const std::optional<QString> extra = shop::extraRefundTag(order))
        tl->addWidget(tagW(*extra, AT::rose));
    QWidget *status = tagW(shop::orderStatusText(order), color);
    status->setObjectName(QStringLiteral("orderStatus"));
    status->setAccessibleName(shop::orderStatusText(order));
    tl->addWidget(status);

    ListRowSettings s;
    QLabel *icon = Glyphs::label(shoplook::orderGlyph(key), 18, color);
    icon->setFixedSize(28, 28);
    s.leading = icon;
    s.title = shop::orderRowTitle(order);
    s.subtitle = shop::orderRowSubtitle(order);
    s.trailing = trailing;
    s.divider = !last;
    // Only an order still waiting for pick-up gets the verify action; the other rows have no hover
    // action at all.
    if (shop::isAwaitingPickup(order)) {
        QPointer<OrdersView> self(this);
        const QJsonObject copy = order;
        auto *content = new QWidget;
        auto *ch = new QHBoxLayout(content);
        ch->setContentsMargins(8, 4, 8, 4);
        ch->setSpacing(4);
        ch->addWidget(Glyphs::label(shoplook::verifyGlyph(), 13, AT::accent));
        ch->addWidget(kit::text(QStringLiteral("核销"), 12, 500, AT::accent));
        auto *action = new Clickable(content, [self, copy] {
            if (self)
                async::detach(self->verifyRow(copy));
        });
        action->setObjectName(QStringLiteral("orderRowVerify"));
        s.hoverActions = action;
    }
    const QJsonObject copy = order;
    // The whole row travels along, so the detail has something to show before its own request. The
    // number serves there as the load key when the id is empty.
    s.onTap = [copy] {
        goView(QStringLiteral("orderDetail"),
               ViewParams{{QStringLiteral("id"), mapStr(copy, QStringLiteral("id"))},
                          {QStringLiteral("no"), mapStr(copy, QStringLiteral("order_no"))},
                          {QStringLiteral("order"), copy}});
    };
    auto *r = new ListRowW(s);
    r->setObjectName(QStringLiteral("orderRow"));
    r->setProperty("title", s.title);
    return r;
}

QCoro::Task<> OrdersView::verifyRow(QJsonObject order)
{
    QPointer<OrdersView> self(this);
    auto confirming = confirmPickupVerify(this, order);
    const bool done = co_await std::move(confirming);
    // A cancelled or failed confirmation leaves the list alone. The view is tested as well,
    // because it may have been closed while the dialog was open.
    if (done && self)
        self->refresh();
}

QWidget *ordersView(QWidget *context, const ViewParams &)
{
    return new OrdersView(context);
}
