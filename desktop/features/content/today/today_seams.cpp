/*
 * Chooses between a function set in the one shared TodaySeams and the program's own, anew on every
 * call.
 */
#include "desktop/features/content/today/today_seams.h"

#include "desktop/app/workbench/view_registry.h"
#include "desktop/features/content/today/cadence_dialog.h"

TodaySeams &TodaySeams::instance()
{
    static TodaySeams seams;
    return seams;
}

namespace todayseams {

bool routable(const QString &viewId)
{
    if (const auto &r = TodaySeams::instance().routable)
        return r(viewId);
    const ViewSpec *spec = findViewSpec(viewId);
    return spec && spec->builder;
}

QCoro::Task<bool> cadence(QWidget *context, ContentCadence cadence)
{
    // Copied, not referenced: the seam may be replaced while the dialog is awaited, and the
    // running callable must survive that.
    if (const auto seam = TodaySeams::instance().cadence) {
        auto t = seam(context, cadence);
        co_return co_await std::move(t);
    }
    auto t = showCadenceDialog(context, cadence);
    co_return co_await std::move(t);
}

} // namespace todayseams

