#pragma once

// The storefront settings views (the fixed pages of the mini-program).
void registerStorefrontSettingsViews();
