/*
 * Wraps two `Backend` reads so that whatever they throw becomes an empty result; callers therefore
 * cannot tell a failure from an answer that really is empty.
 */
#include "desktop/app/storefront/settings_requests.h"

#include "desktop/app/backend/backend.h"

namespace storefront {

QCoro::Task<QList<QJsonObject>> safeList(QString path, QJsonObject query)
{
    try {
        QList<QJsonObject> rows = co_await Backend::list(path, query);
        co_return rows;
    } catch (...) {
        co_return QList<QJsonObject>{};
    }
}

QCoro::Task<QJsonObject> safeObj(QString path)
{
    try {
        QJsonObject map = co_await Backend::obj(path);
        co_return map;
    } catch (...) {
        co_return QJsonObject{};
    }
}

} // namespace storefront
