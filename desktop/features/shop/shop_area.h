#pragma once
// Called once at start: registers the shop's orders ("orders"), the order
// detail ("orderDetail", and the peek kind "orders"), the goods ("goods", and
// the peek kind "goods"), the campaigns ("campaigns") and a campaign's detail
// ("campaignDetail").
void registerShopArea();
