/*
 * Shows a merchant's customers as a searchable, filterable list with a detail panel, or an
 * introduction once the service proves to hold none. The constructor builds the first content;
 * MasterDetail then pulls its pages through fetch(), which sets the view's two flags from the rows
 * it sees and has rebuildSoon() swap the content when one turns on. The rows are drawn by row(),
 * and a customer change announced by RecordChanges patches or reloads the list that master()
 * returns. Both flags go only from false to true, so fetch() can ask for no more than two swaps in
 * a view's life.
 */
#include "desktop/features/customers/customer_list_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/customers/customer_detail.h"
#include "desktop/features/customers/customer_look.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/lists/master_detail.h"
#include "desktop/kit/pieces/module_intro.h"
#include "desktop/theme/at.h"
#include "desktop/theme/rilo.h"
#include "shared/core/async/async.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/care/storefront_stats.h"
#include "shared/domain/customers/customer_record.h"

#include <QTimer>
#include <QVBoxLayout>

using namespace customers;

CustomerListView::CustomerListView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("customerListView"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    rebuild();
    // A customer written in its file (beside the list, in the peek, in another slot): its row
    // takes the record in place (a row not loaded comes with its page); told without one, the
    // list reads its pages again.
    connect(&RecordChanges::instance(), &RecordChanges::changed, this,
            [this](const QString &kind, const QString &id, const QJsonObject &record) {
                // A change of another kind, or one that arrives while no list is alive, ends here.
                MasterDetail *md = kind == RecordChanges::customer ? master() : nullptr;
                if (!md)
                    return;
                if (record.isEmpty())
                    md->reload();
                else
                    md->replaceRow(id, record);
            });
}

// The cast holds because masterView() is the one place that writes m_master, and it stores a
// MasterDetail. The QPointer turns null when that widget is destroyed, so callers must check the
// result.
MasterDetail *CustomerListView::master() const
{
    return static_cast<MasterDetail *>(m_master.data());
}

void CustomerListView::rebuild()
{
    // The constructor installs the QVBoxLayout before its first rebuild(), which this cast relies
    // on.
    auto *l = static_cast<QVBoxLayout *>(layout());
    // Null only on the first call, from the constructor. Later the old content leaves the layout
    // before it is retired, so it takes no room beside its replacement.
    if (m_content) {
        l->removeWidget(m_content);
        kit::retire(m_content);
    }
    // The introduction wins over the list: with m_noCustomers set, a rebuild asked for because of
    // tags still shows intro().
    m_content = m_noCustomers ? intro() : masterView();
    l->addWidget(m_content);
    m_content->show();
}

// Merges requests: however many arrive in one turn of the event loop, a single rebuild() follows.
void CustomerListView::rebuildSoon()
{
    // After this turn: the list that asked is still drawing its answer.
    if (m_rebuildQueued)
        return;
    m_rebuildQueued = true;
    QPointer<CustomerListView> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // Cleared before rebuild(), so that a request raised from the new content queues a turn of
        // its own instead of being dropped.
        self->m_rebuildQueued = false;
        self->rebuild();
    });
}

QWidget *CustomerListView::intro()
{
    auto *w = new ModuleIntro(
        Rilo::mail(), QStringLiteral("还没有客户"),
        QStringLiteral("把小程序分享给买家 —— 他们下单、留言、预约时会自动在这里建档。"),
        {ModuleIntroAction{QStringLiteral("打开小程序码"), [] { goView(QStringLiteral("miniOverview")); }},
         ModuleIntroAction{QStringLiteral("看心愿单"), [] { goView(QStringLiteral("wishList")); }}});
    w->setObjectName(QStringLiteral("customersIntro"));
    return w;
}

// Loads one page for MasterDetail and learns from it whether the merchant has customers and
// whether the service sends tags. The view may be destroyed during the await, so its members are
// touched only through the guarded pointer afterwards. A failed request throws out of the await to
// the caller and leaves both flags as they were.
QCoro::Task<QList<QJsonObject>> CustomerListView::fetch(int page, int pageSize, QJsonObject query)
{
    QPointer<CustomerListView> self(this);
    QJsonObject q{{QStringLiteral("page_num"), page}, {QStringLiteral("page_size"), pageSize}};
    // insert() replaces an existing key, so a "page_num" or "page_size" inside the query would win
    // over the arguments.
    for (auto it = query.begin(); it != query.end(); ++it)
        q.insert(it.key(), it.value());
    auto loading = Backend::list(QStringLiteral("/api/admin/users"), q);
    const QList<QJsonObject> rows = co_await std::move(loading);
    if (self) {
        bool changed = false;
        // Once the flag is set the test is skipped, so later pages can't queue another rebuild for
        // the same finding.
        if (!self->m_noCustomers && customers::noCustomers(page, query, rows.size())) {
            self->m_noCustomers = true;
            changed = true;
        }
        // One row with tags is enough. An empty page matches nothing and leaves the tabs as they
        // are.
        if (!self->m_tagsSupported &&
            std::any_of(rows.begin(), rows.end(), [](const QJsonObject &r) { return customerTagsSupported(r); })) {
            self->m_tagsSupported = true;
            changed = true;
        }
        // If one page turns on both flags, there is still just one request.
        if (changed)
            self->rebuildSoon();
    }
    // The rows go back even if the view is gone, since the caller awaits them.
    co_return rows;
}

EntityRow CustomerListView::row(const QJsonObject &customer, bool selected)
{
    EntityRow r;
    const QString name = userName(customer);
    const QString avatar = mapStr(customer, QStringLiteral("avatar"));
    // The prefix test lets both http and https addresses through; for other values the thumb stays
    // unset and the row has just the seal made from the name.
    if (avatar.startsWith(QStringLiteral("http")))
        r.thumb = avatar;
    r.seal = name;
    r.title = name;
    // The extra tags after the name: small hairline-bordered chips in 10-px dim text, 4 px apart.
    const QStringList tags = extraTags(customer);
    const auto chip = [](const QString &text, qreal gapBefore) {
        return InlineMark{.text = text, .color = AT::textDim, .fill = QColor(Qt::transparent), .outline = AT::hairline, .px = 10,
                          .gapBefore = gapBefore};
    };
    if (!tags.isEmpty())
        r.badge = chip(tags.at(0), -1);
    // A row has two places for tags, badge and flag. Of three extra tags, the third isn't shown.
    if (tags.size() > 1)
        r.flag = chip(tags.at(1), 4);
    r.subtitle = rowSubtitle(customer, Clock::instance().now());
    const CustomerKind kind = custKind(customer);
    r.status = kind.label;
    r.statusColor = kindColor(kind.tone);
    r.statusTextColor = kindColor(kind.tone);
    const double spent = num(customer.value(QStringLiteral("total_spent")));
    // A total of zero or less leaves the value column blank instead of showing a zero amount.
    if (spent > 0)
        r.value = yuan(spent);
    r.selected = selected;
    // Read-only sessions get no row action. The id is written the same way as in the list's idOf,
    // and the guarded pointer covers a click that comes after the view is gone.
    if (!Backend::readOnly()) {
        const QString id = QString::number(mapInt(customer, QStringLiteral("id")));
        QPointer<CustomerListView> self(this);
        r.actions << RowAction{QStringLiteral("复制手机号"),
                               [self, id] {
                                   if (self)
                                       async::detach(copyPhoneOf(self, id));
                               },
                               Glyphs::text(char32_t(0xe0cd))};
    }
    return r;
}

QWidget *CustomerListView::masterView()
{
    QPointer<CustomerListView> self(this);
    MasterDetailSettings s;
    // The guarded pointer lives in the closure, not in the coroutine's frame, so it is read only
    // before the await. A list that outlives the view gets an empty page.
    s.fetch = [self](int page, int pageSize, QJsonObject query) -> QCoro::Task<QList<QJsonObject>> {
        if (!self)
            co_return QList<QJsonObject>{};
        auto fetching = self->fetch(page, pageSize, query);
        co_return co_await std::move(fetching);
    };
    s.pageSize = 30;
    s.idOf = [](const QJsonObject &r) { return QString::number(mapInt(r, QStringLiteral("id"))); };
    s.titleOf = [](const QJsonObject &r) { return userName(r); };
    // The tabs are fixed when the list is built, which is why a change of m_tagsSupported needs a
    // new MasterDetail and not just a refresh.
    for (const auto &[key, label] : filterTabs(m_tagsSupported))
        s.filters << FilterChip{key, label};
    s.serverFilter = [](const QString &key) { return serverFilter(key); };
    s.filterMatches = [](const QJsonObject &r, const QString &key) { return rowMatches(r, key); };
    s.searchOnServer = true;
    s.searchParam = QStringLiteral("user_name");
    s.searchHint = QStringLiteral("搜客户名 / 手机号…");
    s.rowBuilder = [self](const QJsonObject &r, bool selected) { return self ? self->row(r, selected) : EntityRow{}; };
    s.detailBuilder = [](const QString &id) -> QWidget * { return customerDetailPanel(id, true); };
    s.emptyDetailText = QStringLiteral("从左侧选择一位客户查看档案");
    s.listWidth = 340;
    s.groupKeyOf = [](const QJsonObject &r) { return custKind(r).key; };
    s.groupOrder = groupOrder();
    s.groupLabelOf = [](const QString &key) { return groupLabel(key); };
    s.densityKey = QStringLiteral("customers");
    s.densities = {ListDensity::compact, ListDensity::standard};
    // Each comparator is a strict "comes before": names ascend, while visits and points use > to
    // put the largest first. With 5, 9 and 5 visits the 9 leads, and the two 5s count as equal.
    s.sortOptions = {
        SortOption{QStringLiteral("name"), QStringLiteral("名字"),
                   [](const QJsonObject &a, const QJsonObject &b) { return userName(a) < userName(b); }},
        SortOption{QStringLiteral("visits"), QStringLiteral("来访次数(多到少)"),
                   [](const QJsonObject &a, const QJsonObject &b) {
                       return mapInt(a, QStringLiteral("visit_count")) > mapInt(b, QStringLiteral("visit_count"));
                   }},
        SortOption{QStringLiteral("points"), QStringLiteral("积分(高到低)"),
                   [](const QJsonObject &a, const QJsonObject &b) {
                       return mapInt(a, QStringLiteral("points")) > mapInt(b, QStringLiteral("points"));
                   }},
    };
    auto *md = new MasterDetail(s);
    // The object name tells the list with the tag tabs from the one without them.
    md->setObjectName(m_tagsSupported ? QStringLiteral("customers-tags") : QStringLiteral("customers"));
    m_master = md;
    return md;
}

QWidget *userMasterDetail(QWidget *context, const ViewParams &)
{
    return new CustomerListView(context);
}
