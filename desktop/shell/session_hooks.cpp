/*
 * Sends errors to the log and to analytics, and routes session expiry and finished growth tasks to
 * the current workbench controller. An uncaught exception is unwrapped, logged and then recorded
 * as an event. The two callbacks look the controller up when they run, so they can be registered
 * before one exists and do nothing while there is none.
 */
#include "desktop/shell/session_hooks.h"

#include "desktop/data/backend.h"
#include "desktop/data/growth_task_center.h"
#include "desktop/shell/workbench_controller.h"
#include "shared/core/net/app_logger.h"
#include "shared/core/services/analytics.h"

void recordError(const QString &type, const QString &firstLine)
{
    Analytics::track(QStringLiteral("desk.app.error"),
                     {{QStringLiteral("t"), type}, {QStringLiteral("at"), firstLine.left(120)}});
}

void recordUncaught(std::exception_ptr error)
{
    QString type = QStringLiteral("Unhandled");
    QString line;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        // Without a std::exception there is no text, so the line stays empty.
        line = QString::fromUtf8(e.what()).section(u'\n', 0, 0);
    } catch (...) {
    }
    AppLogger::e(QStringLiteral("uncaught asynchronous error: ") + line);
    recordError(type, line);
}

void registerSessionHooks()
{
    Backend::setOnSessionExpired([] {
        WorkbenchController *session = WorkbenchController::current();
        if (!session || !session->loggedIn())
            return;
        session->logout();
        session->notifyError(QStringLiteral("登录已过期,请重新登录"));
    });
    GrowthTaskCenter::instance().presenter = [](const GrowthTask &task) {
        if (WorkbenchController *session = WorkbenchController::current())
            session->presentGrowthTask(task);
    };
}
