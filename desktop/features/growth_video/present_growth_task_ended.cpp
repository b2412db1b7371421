/*
 * Filters an ended task, composes the message and the desk parameters, then hands both to a toast
 * whose action dispatches them as an intent. The short overload passes empty hooks, so the same
 * path runs with the program's own controller, clock and window.
 */
#include "desktop/features/growth_video/present_growth_task_ended.h"

#include "desktop/app/growth/growth_task_center.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/kit/overlay/toast.h"
#include "shared/core/text/text.h"

#include <QApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

namespace {

const QString kDeskView = QStringLiteral("growthVideo");

} // namespace

void presentGrowthTaskEnded(const GrowthTaskEnd &end)
{
    presentGrowthTaskEnded(end, {});
}

void presentGrowthTaskEnded(const GrowthTaskEnd &end, const GrowthTaskPresenterHooks &hooks)
{
    const GrowthTask &task = end.task;
    if (task.sample || task.status == u"cancelled" || task.isGone() || task.isActive())
        return;
    WorkbenchController *controller = hooks.controller ? hooks.controller() : WorkbenchController::current();
    if (!controller)
        return;
    // Both the view id and its `id` parameter have to match: a desk open on another cat still gets
    // the toast.
    const ViewIntent &now = controller->intent();
    if (now.viewId == kDeskView && now.params.value(QStringLiteral("id")).toString() == end.viewId)
        return;

    const bool done = task.status == u"done";
    // Trimmed for the message only, so a blank name adds no prefix; `params` carries the name as
    // it came.
    const QString name = text::trim(end.catName);
    QString message = done ? QStringLiteral("成长视频好了") : QStringLiteral("成长视频没生成出来");
    if (!name.isEmpty())
        message = name + QStringLiteral("的") + message;

    // Used only when the task has no view id: cat 12 at 1700000000000 gives "12@1700000000000".
    const qint64 now_ms = hooks.nowMs ? hooks.nowMs() : QDateTime::currentMSecsSinceEpoch();
    QJsonObject params{{QStringLiteral("id"), end.viewId.isEmpty()
                                                  ? QString::number(end.catId) + u'@' + QString::number(now_ms)
                                                  : end.viewId},
                       {QStringLiteral("catId"), end.catId},
                       {QStringLiteral("name"), end.catName}};
    if (task.projectId)
        params.insert(QStringLiteral("projectId"), *task.projectId);

    ToastOptions options;
    options.actionLabel = QStringLiteral("去看看");
    options.duration = 8000;
    options.error = !done;
    // The toast can outlast the controller, so the action holds a guarded pointer and its own copy
    // of `params`; a late press then does nothing.
    QPointer<WorkbenchController> guard(controller);
    options.onAction = [guard, params] {
        if (!guard)
            return;
        guard->navOrigin = QStringLiteral("cross");
        guard->dispatch(ViewIntent{kDeskView, params, ViewSource::rail});
    };
    if (hooks.toast) {
        hooks.toast(message, options);
        return;
    }
    // No window is active while the user is in another program, hence the fall back to the first
    // top-level one; with none at all nothing is shown.
    QWidget *window = QApplication::activeWindow();
    if (!window && !QApplication::topLevelWidgets().isEmpty())
        window = QApplication::topLevelWidgets().first();
    if (window)
        toast(window, message, options);
}
