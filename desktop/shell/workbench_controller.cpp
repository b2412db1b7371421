/*
 * Holds who is logged in and what they may do, and announces changes through signals. _applyUser()
 * fills the role and rights from a user object and logout() resets them; both pass the read-only
 * flag to Backend before emitting sessionChanged, so listeners find the two in agreement.
 */
#include "desktop/shell/workbench_controller.h"

#include "desktop/data/backend.h"
#include "shared/core/async/async.h"
#include "shared/core/net/app_logger.h"
#include "shared/core/services/analytics.h"

#include <QPointer>

namespace {
QPointer<WorkbenchController> &registered()
{
    // A QPointer, so current() returns null once the registered controller is destroyed; a later
    // registration replaces the earlier one.
    static QPointer<WorkbenchController> c;
    return c;
}
} // namespace

WorkbenchController::WorkbenchController(QObject *parent) : QObject(parent) {}

WorkbenchController::~WorkbenchController() = default;

WorkbenchController *WorkbenchController::current()
{
    return registered().data();
}

void WorkbenchController::registerAsCurrent()
{
    registered() = this;
}

void WorkbenchController::setLoggedIn(bool on)
{
    if (m_loggedIn == on)
        return;
    m_loggedIn = on;
    Q_EMIT sessionChanged();
}

void WorkbenchController::_applyUser(const QJsonObject &user)
{
    m_userName = user.value(QStringLiteral("name")).toString();
    const QJsonValue role = user.value(QStringLiteral("role"));
    m_role = role.isString() ? role.toString() : QStringLiteral("member");
    const QJsonValue canEdit = user.value(QStringLiteral("canEdit"));
    // An explicit boolean wins, otherwise the role decides. An empty user object becomes "member"
    // and therefore read-only; any other role without the flag may edit.
    m_canEdit = canEdit.isBool() ? canEdit.toBool() : m_role != QLatin1String("member");
    const QJsonValue superAdmin = user.value(QStringLiteral("isSuperAdmin"));
    m_isSuperAdmin = superAdmin.isBool() ? superAdmin.toBool() : m_role == QLatin1String("super_admin");
    Backend::setReadOnly(!m_canEdit);
    Q_EMIT sessionChanged();
}

void WorkbenchController::logout()
{
    Analytics::track(QStringLiteral("desk.logout"));
    // The flush takes the token with it before the session is cleared below.
    async::detach(Analytics::flushNow());
    Backend::logout();
    m_loggedIn = false;
    m_userName.clear();
    m_role.clear();
    // Back to the default, so one account's read-only state does not carry over past logout.
    m_canEdit = true;
    m_isSuperAdmin = false;
    Backend::setReadOnly(false);
    Q_EMIT sessionChanged();
}

void WorkbenchController::notifyError(const QString &text)
{
    if (errorPresenter)
        errorPresenter(text);
    else
        AppLogger::w(text);
}

void WorkbenchController::presentGrowthTask(const GrowthTask &task)
{
    Q_EMIT growthTaskFinished(task);
}
