// The coupons module's coupons: what the automatic mode lists now, or the
// coupons picked by hand in order.

#include "desktop/features/storefront/module_panels/shop_panels.h"

#include "desktop/app/care/coupon_catalog.h"
#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/panels/panel_tip.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/time/clock.h"
#include "shared/domain/shop/coupons.h"
#include "shared/domain/storefront/goods/coupons_view.h"
#include "shared/domain/storefront/goods/promo_coupon.h"

#include <QLabel>
#include <QPointer>

namespace storefront {

// Edits the coupons module: the automatic mode lists the coupons that qualify now, and the pick
// mode lets the user choose coupons and set their order. The picker and the row controls both hand
// a complete id list to writeIds(), which replaces the module's "list" and calls bump(). refresh()
// rebuilds the rows from the module and the shared coupon catalog. The module stores template ids
// alone, so names and states come from the catalog and have to be handled while it is still
// unread.
CouponsPanel::CouponsPanel(ojson::Map module, std::function<void()> onChange, QWidget *parent)
    : CatalogPanel(Watch::coupons, parent), m_module(std::move(module))
{
    setObjectName(QStringLiteral("couponsPanel"));
    m_onChange = std::move(onChange);
    refresh();
}

// Replaces the whole list in the order given and drops ids past kCouponPickMax. Ids 7 and 3 become
// two entries with template_id 7, then 3; other keys of the former entries are not carried over.
void CouponsPanel::writeIds(const QList<qint64> &ids)
{
    ojson::List list;
    for (qsizetype i = 0; i < ids.size() && i < kCouponPickMax; ++i)
        list.append(ojson::Map{{QStringLiteral("template_id"), ids.at(i)}});
    m_module.insert(QStringLiteral("list"), list);
    bump();
}

QCoro::Task<> CouponsPanel::pick()
{
    // The panel can be destroyed while the picker is open, so after the wait it is reached through
    // this pointer and not through this.
    QPointer<CouponsPanel> self(this);
    const CouponsView view = resolveCouponsView(m_module, m_module.value(QStringLiteral("list")));
    QCoro::Task<std::optional<QList<qint64>>> picking = pickCouponsMulti(this, view.templateIds);
    const std::optional<QList<qint64>> ids = co_await std::move(picking);
    // No value means the picker gave no answer, and the list stays as it was; an empty list is an
    // answer and gets written. self is tested before isVisible() because that call needs a living
    // panel.
    if (!self || !ids || !self->isVisible())
        co_return;
    self->writeIds(*ids);
}

QWidget *CouponsPanel::status()
{
    const CouponCatalog &catalog = CouponCatalog::instance();
    // Coupons already held win over an error, so no status row appears then. Without them, the
    // retry row needs an error and no load under way; otherwise the reading tip shows.
    if (catalog.coupons())
        return nullptr;
    if (catalog.error().isEmpty() || catalog.loading()) {
        auto *t = panelTip(QStringLiteral("正在读优惠券…"));
        t->setObjectName(QStringLiteral("couponsStatus"));
        return t;
    }
    // The click handler captures nothing and goes through the catalog instance, so it does not
    // depend on this panel's lifetime.
    auto *retry = new Clickable(ghostButton(QStringLiteral("重试"), true, GlyphMark(char32_t(0xE5D5))) /* refresh */,
                                [] { async::detach(CouponCatalog::instance().ensure(true)); });
    retry->setObjectName(QStringLiteral("couponsRetry"));
    auto *w = new QWidget;
    auto *lay = new QHBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(panelGap(catalog.error()), 1);
    lay->addWidget(retry);
    w->setObjectName(QStringLiteral("couponsStatus"));
    return w;
}

void CouponsPanel::refresh()
{
    QPointer<CouponsPanel> self(this);
    const CouponsView view = resolveCouponsView(m_module, m_module.value(QStringLiteral("list")));
    const CouponCatalog &catalog = CouponCatalog::instance();
    const bool loaded = bool(catalog.coupons());
    QList<Row> rows;
    if (QWidget *s = status())
        rows << Row{s, 0};
    // Modes other than "pick" take the automatic branch.
    if (view.mode != u"pick") {
        // Nothing is counted before the catalog is read, or an unread catalog would look like a
        // shop with no running coupons.
        if (loaded) {
            const qint64 now = Clock::instance().now().toMSecsSinceEpoch();
            const QList<PromoCoupon> listed = couponsShown(view, *catalog.coupons(), now);
            auto *line = kit::text(listed.isEmpty() ? QStringLiteral("现在没有进行中的券,买家看不到这一块(右边画的是样子)")
                                                    : QStringLiteral("现在列出来 ") + QString::number(listed.size()) + QStringLiteral(" 张"),
                                   12, 400, AT::text);
            line->setObjectName(QStringLiteral("couponsCount"));
            line->setWordWrap(true);
            rows << Row{line, 0};
            for (const PromoCoupon &c : listed) {
                const std::optional<QJsonObject> raw = catalog.byId(c.templateId.value_or(0));
                rows << Row{couponRow(raw, c.name.isEmpty() ? couponRuleText(c) : c.name), 6};
            }
        }
    } else {
        const QList<qint64> ids = view.templateIds;
        if (ids.isEmpty()) {
            auto *gap = panelGap(QStringLiteral("还没挑券,买家那边不显示这一块。"));
            gap->setObjectName(QStringLiteral("couponsEmpty"));
            rows << Row{gap, 0};
        }
        const qint64 now = Clock::instance().now().toMSecsSinceEpoch();
        for (int i = 0; i < ids.size(); ++i) {
            const qint64 id = ids.at(i);
            const std::optional<QJsonObject> coupon = catalog.byId(id);
            QString title;
            bool dim = false;
            // A coupon that is found passes an empty title and dims if it has an off reason. One
            // missing after loading is marked deleted but keeps its row, so its place in the list
            // stays visible. Before loading, a missing one only gets its position: i = 1 gives "第
            // 2 张".
            if (coupon) {
                dim = !shop::couponOffReason(*coupon, now).isEmpty();
            } else if (loaded) {
                title = QStringLiteral("这张券删掉了,买家看不到");
                dim = true;
            } else {
                title = QStringLiteral("第 ") + QString::number(i + 1) + QStringLiteral(" 张");
            }
            auto *controls = reorderIds(ids, i, [self](const QList<qint64> &next) {
                if (self)
                    self->writeIds(next);
            });
            auto *row = couponRow(coupon, title, dim, controls);
            row->setObjectName(QStringLiteral("coupon_pick_") + QString::number(id));
            rows << Row{row, 6};
        }
        // At the cap the add row goes away, so the picker cannot be opened from here with a full
        // list.
        if (ids.size() < kCouponPickMax) {
            auto *add = panelAddRow(ids.isEmpty() ? QStringLiteral("挑券") : QStringLiteral("再挑几张"), [self] {
                if (self)
                    async::detach(self->pick());
            }, QStringLiteral("addCoupons"));
            rows << Row{add, 10};
        }
        rows << Row{panelTip(QStringLiteral("最多 6 张,按这里的顺序排;停发、过期、删掉、买家不能自己领的买家那边不显示,发完的写「领完了」。")), 10};
    }
    rows << Row{panelTip(QStringLiteral("优惠券在手机 App 或网页后台的「优惠券」里新建、停发。")), 10};
    setRows(rows);
}

} // namespace storefront
