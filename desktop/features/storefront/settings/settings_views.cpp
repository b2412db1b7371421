/*
 * Binds six view keys to the functions that build their widgets, and supplies the calendar year
 * these pages use. Only the splash view is handed the caller's parameters; the other builders drop
 * them. The year comes from a replaceable clock and falls back to today's date in Beijing while
 * none is set.
 */
#include "desktop/features/storefront/settings/settings_views.h"

#include "desktop/app/workbench/view_registry.h"
#include "desktop/features/storefront/settings/brand_page.h"
#include "desktop/features/storefront/settings/detail_page.h"
#include "desktop/features/storefront/settings/goods_page.h"
#include "desktop/features/storefront/settings/home_page.h"
#include "desktop/features/storefront/settings/nav_page.h"
#include "desktop/features/storefront/settings/splash_page.h"
#include "shared/core/utils/calendar_date.h"

#include <QDate>

namespace {

std::function<int()> &yearClock()
{
    // One instance, made at the first call, so the reader and the setter share it whatever order
    // static objects are initialized in. It starts empty.
    static std::function<int()> clock;
    return clock;
}

} // namespace

int storefrontSettingsYear()
{
    // The test comes first because calling an empty std::function throws std::bad_function_call.
    return yearClock() ? yearClock()() : CalendarDate::beijingToday().year();
}

void setStorefrontSettingsYearClock(std::function<int()> clock)
{
    yearClock() = std::move(clock);
}

void registerStorefrontSettingsViews()
{
    registerViewBuilder(QStringLiteral("brandSplash"), [](QWidget *context, const ViewParams &params) {
        return brandSplashView(context, params);
    });
    registerViewBuilder(QStringLiteral("miniTheme"),
                        [](QWidget *context, const ViewParams &) { return miniThemeView(context); });
    registerViewBuilder(QStringLiteral("miniBrand"),
                        [](QWidget *context, const ViewParams &) { return miniBrandView(context); });
    registerViewBuilder(QStringLiteral("miniDetail"),
                        [](QWidget *context, const ViewParams &) { return miniDetailView(context); });
    registerViewBuilder(QStringLiteral("miniGoods"),
                        [](QWidget *context, const ViewParams &) { return miniGoodsView(context); });
    registerViewBuilder(QStringLiteral("miniNav"),
                        [](QWidget *context, const ViewParams &) { return miniNavView(context); });
}
