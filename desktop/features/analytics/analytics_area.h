#pragma once
// The statistics area: the cat analytics (the shop analytics and its
// e-commerce block are built here too; see analytics_view.h).
void registerAnalyticsArea();
