/*
 * Ties the names of the shop's views and peeks to the functions that build them.
 */
#include "desktop/features/shop/shop_area.h"

#include "desktop/app/workbench/view_registry.h"
#include "desktop/features/shop/campaigns_view.h"
#include "desktop/features/shop/goods_view.h"
#include "desktop/features/shop/order_detail.h"
#include "desktop/features/shop/orders_view.h"

void registerShopArea()
{
    registerViewBuilder(QStringLiteral("orders"), ordersView);
    registerViewBuilder(QStringLiteral("orderDetail"), orderDetailView);
    // Views and peeks are registered by separate calls, so "orders" can name the list as a view
    // and an order's detail as a peek.
    registerPeekBuilder(QStringLiteral("orders"), orderDetailPeek);
    registerViewBuilder(QStringLiteral("goods"), goodsView);
    registerPeekBuilder(QStringLiteral("goods"), goodsDetailPanel);
    registerViewBuilder(QStringLiteral("campaigns"), campaignsView);
    registerViewBuilder(QStringLiteral("campaignDetail"), campaignDetailView);
}
