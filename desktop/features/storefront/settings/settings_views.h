#pragma once

// The storefront settings views (the fixed pages of the mini-program).
void registerStorefrontSettingsViews();

#include <functional>

// The calendar year the settings pages check and count with (the machine's
// local date; tests put in one of their own, an empty function restores it).
int storefrontSettingsYear();
void setStorefrontSettingsYearClock(std::function<int()> clock);
