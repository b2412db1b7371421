// What a goods card shows, for the goods shelf and the goods tabs.

#include "desktop/features/storefront/module_panels/shop_panels.h"

#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "shared/domain/storefront/goods/goods_card.h"
#include "shared/domain/storefront/goods/shelf_view.h"

#include <QPointer>

namespace storefront {

// Builds the switches and choices that decide what a goods card shows, for a single shelf or for
// the goods tabs. An edit runs from a control into set(), which takes the values from shown(),
// replaces one key, stores the result under "show", rebuilds the rows with refresh() and then
// calls the change callback. m_inTabs decides how the stored settings are read and whether the
// cart tip can appear. The rows keep no state of their own: m_settings is the one source they are
// rebuilt from.
CommodityShowPanel::CommodityShowPanel(ojson::Map settings, std::function<void()> onChange, bool inTabs, QWidget *parent)
    : PanelRows(parent), m_settings(std::move(settings)), m_onChange(std::move(onChange)), m_inTabs(inTabs)
{
    setObjectName(QStringLiteral("commodityShowPanel"));
    refresh();
}

// A shelf hands all its settings to the resolver. In tabs only the "show" map goes in, so no other
// key of the tabs' settings can sway the result, and a missing or non-map "show" is passed as an
// empty map.
ShelfShow CommodityShowPanel::shown() const
{
    if (!m_inTabs)
        return resolveShelfShow(m_settings);
    const ojson::Value stored = m_settings.value(QStringLiteral("show"));
    return resolveShelfShow(ojson::Map{{QStringLiteral("show"), stored.isMap() ? stored : ojson::Value(ojson::Map())}});
}

void CommodityShowPanel::set(const QString &key, ojson::Value value)
{
    // Starting from the resolved values means the first edit stores them along with the changed
    // key, not that key alone.
    ojson::Map next = shown().toJson();
    next.insert(key, std::move(value));
    m_settings.insert(QStringLiteral("show"), next);
    refresh();
    // The callback may be empty, and calling an empty std::function throws. It runs last, when the
    // settings and rows already hold the new value.
    if (m_onChange)
        m_onChange();
}

void CommodityShowPanel::refresh()
{
    // The pointer turns null once the panel is destroyed, so a control that fires late does
    // nothing.
    QPointer<CommodityShowPanel> self(this);
    const auto setter = [self](const QString &key) {
        return [self, key](auto v) {
            if (self)
                self->set(key, v);
        };
    };
    const ShelfShow s = shown();
    QString cartTip;
    // The layout is read from shelf settings, so in tabs the tip stays empty.
    if (!m_inTabs) {
        const QString layout = resolveShelfLayout(m_settings).second;
        if (layout == u"three" || layout == u"scroll")
            cartTip = QStringLiteral("三列、横滑不放加购按钮。");
    }
    auto named = [](QWidget *w, const QString &name) {
        w->setObjectName(name);
        return w;
    };
    setRows({
        Row{named(panelSwitch(QStringLiteral("划线价"), setter(QStringLiteral("struck")), s.struck), QStringLiteral("show-struck")), 0},
        Row{named(panelSwitch(QStringLiteral("已售、规格"), setter(QStringLiteral("sales")), s.sales), QStringLiteral("show-sales")), 10},
        Row{named(panelSwitch(QStringLiteral("会员价"), setter(QStringLiteral("member")), s.member, QStringLiteral("只有会员看得到。")),
                  QStringLiteral("show-member")),
            10},
        Row{named(panelSeg(QStringLiteral("加购按钮"),
                           [self](const QString &v) {
                               if (self)
                                   self->set(QStringLiteral("cart"), v);
                           },
                           {{QStringLiteral("circle"), QStringLiteral("圆钮")},
                            {QStringLiteral("text"), QStringLiteral("文字按钮")},
                            {QStringLiteral("none"), QStringLiteral("不显示")}},
                           s.cart, cartTip),
                  QStringLiteral("show-cart")),
            14},
        Row{named(panelSwitch(QStringLiteral("角标"), setter(QStringLiteral("badge")), s.badge,
                              QStringLiteral("商品在「热卖」「新品」分组里就带上。")),
                  QStringLiteral("show-badge")),
            14},
        Row{named(panelSeg(QStringLiteral("售罄的"),
                           [self](const QString &v) {
                               if (self)
                                   self->set(QStringLiteral("soldout"), v);
                           },
                           {{QStringLiteral("dim"), QStringLiteral("变淡留着")}, {QStringLiteral("hide"), QStringLiteral("不显示")}},
                           s.soldout),
                  QStringLiteral("show-soldout")),
            14},
    });
}

} // namespace storefront
