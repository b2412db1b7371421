/*
 * Sends admitted errors to analytics and logs the uncaught ones, admitted or not; it also logs the
 * user out when the backend reports an expired session. Both recorders ask the shared crash filter
 * before `trackError` runs. The expiry handler fills a static notice only while `logout` runs, and
 * `takeSessionEndNotice` empties it on reading.
 */
#include "desktop/app/workbench/session_hooks.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/media/media_export_center.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "shared/core/net/app_logger.h"
#include "shared/core/async/async.h"
#include "shared/core/services/analytics.h"

#include "shared/core/services/crash_filter.h"
#include "shared/core/text/text.h"

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>
#include <utility>

namespace {
QString typeName(const std::type_info &type)
{
    int status = 0;
    // The demangler allocates its result with malloc, so the text is copied into a QString first
    // and then given to `free`, which accepts the null of a failed call.
    char *demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const QString name = QString::fromUtf8(status == 0 && demangled ? demangled : type.name());
    std::free(demangled);
    return name;
}

void trackError(const QString &type, const QString &firstLine)
{
    AnalyticsMeta meta{{QStringLiteral("t"), type}};
    // Cut to 120 code points; a blank line leaves `at` out of the event.
    const QString at = text::leftCodePoints(text::trim(firstLine), 120);
    if (!at.isEmpty())
        meta.append({QStringLiteral("at"), at});
    Analytics::track(QStringLiteral("desk.app.error"), std::move(meta));
}

std::optional<QString> &sessionEndNotice()
{
    static std::optional<QString> notice;
    return notice;
}

QString firstNonBlankLine(const QString &text)
{
    for (const QString &line : text.split(u'\n')) {
        if (!text::trim(line).isEmpty())
            return line;
    }
    return {};
}
} // namespace

void recordError(const QString &type, const QString &firstLine)
{
    if (CrashFilter::shared().admit())
        trackError(type, firstNonBlankLine(firstLine));
}

void recordUncaught(std::exception_ptr error)
{
    QString type = QStringLiteral("Unhandled");
    QString line;
    try {
        // Rethrowing is how the type behind the pointer is found. Anything not derived from
        // std::exception keeps `Unhandled` and an empty line.
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        type = typeName(typeid(e));
        line = firstNonBlankLine(QString::fromUtf8(e.what()));
    } catch (...) {
    }
    AppLogger::e(QStringLiteral("uncaught asynchronous error: ") + type);
    if (CrashFilter::shared().admit(error))
        trackError(type, line);
}

void registerSessionHooks()
{
    Backend::setOnSessionExpired([] {
        WorkbenchController *session = WorkbenchController::current();
        if (!session || !session->loggedIn())
            return;
        const QString text = QStringLiteral("登录已过期,请重新登录");
        // What was in hand waits for the next login: the exports stop where they are, to be
        // offered again once the same merchant signs in.
        MediaExportCenter::instance().holdForSessionEnd();
        // The login screen the logout brings up takes the words; none are kept past it.
        sessionEndNotice() = text;
        session->logout();
        sessionEndNotice().reset();
        session->notifyError(text);
    });
}

std::optional<QString> takeSessionEndNotice()
{
    // Leaves the slot empty, so a second call gets nullopt.
    return std::exchange(sessionEndNotice(), std::nullopt);
}
