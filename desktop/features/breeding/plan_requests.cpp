#include "desktop/features/breeding/plan_requests.h"

#include "desktop/app/backend/backend.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/breeding/plan_dates.h"

QCoro::Task<QJsonObject> savePlan(PlanDraft draft, qint64 todayDay)
{
    const QJsonValue body = planBody(draft, todayDay);
    if (draft.isEdit) {
        // The id goes through the segment rule: a hostile id stays in the plan's path or throws.
        const QString path = QStringLiteral("/api/admin/cat/planes/update/")
                             + net::pathSegment(mapStr(draft.m, QStringLiteral("id")));
        auto putting = Backend::put(path, body);
        co_return co_await std::move(putting);
    }
    auto posting = Backend::post(QStringLiteral("/api/admin/cat/planes/add"), body);
    co_return co_await std::move(posting);
}

QCoro::Task<MotherHistory> loadMotherHistory(qint64 motherId, qint64 editedPlanId)
{
    const QString path = QStringLiteral("/api/admin/cats/detail/") + net::pathSegment(motherId);
    auto loading = Backend::obj(path);
    const QJsonObject cat = co_await std::move(loading);
    MotherHistory h;
    h.motherId = motherId;
    h.litters = planMotherHistory(cat.value(QStringLiteral("planes")), editedPlanId);
    co_return h;
}

QCoro::Task<QList<QJsonObject>> loadFormHerd()
{
    auto loading = Backend::list(QStringLiteral("/api/admin/cats"),
                                 QJsonObject{{QStringLiteral("page_num"), 0}, {QStringLiteral("page_size"), 200}});
    const QList<QJsonObject> cats = co_await std::move(loading);
    co_return cats;
}
