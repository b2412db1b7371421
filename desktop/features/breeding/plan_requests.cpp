/*
 * Carries the plan form's requests as coroutines: it saves a draft and reads a mother's past
 * litters and the herd. A save finishes its own request first and then awaits the announcement, so
 * the other views have been told by the time the caller gets the answer. Request errors pass
 * through to the caller, except in the announcement, where a failed read becomes an empty record.
 */
#include "desktop/features/breeding/plan_requests.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/record_changes.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/breeding/plan_dates.h"

QCoro::Task<> announcePlan(QString planId)
{
    QJsonObject record;
    try {
        const QString path = QStringLiteral("/api/admin/cat/planes/detail/") + net::pathSegment(planId);
        auto loading = Backend::obj(path);
        record = co_await std::move(loading);
    } catch (...) {
        // The write itself has already succeeded here, so a failed read must not surface as a
        // failed save; the change is told without a record instead.
        record = {};
    }
    // An answer that is not this plan's record tells nothing of it: the views read it themselves.
    if (mapStr(record, QStringLiteral("id")) != planId)
        record = {};
    RecordChanges::instance().tell(RecordChanges::breedingPlan, planId, record);
}

QCoro::Task<QJsonObject> savePlan(PlanDraft draft, qint64 todayDay)
{
    // The body is built before the first await, and the draft is the coroutine's own copy, so
    // edits made in the form while the request runs do not reach it.
    const QByteArray body = planBodyText(draft, todayDay);
    QJsonObject answer;
    QString id;
    if (draft.isEdit) {
        id = mapStr(draft.m, QStringLiteral("id"));
        // The id goes through the segment rule: a hostile id stays in the plan's path or throws.
        const QString path = QStringLiteral("/api/admin/cat/planes/update/") + net::pathSegment(id);
        auto putting = Backend::putJsonText(path, body);
        answer = co_await std::move(putting);
    } else {
        auto posting = Backend::postJsonText(QStringLiteral("/api/admin/cat/planes/add"), body);
        answer = co_await std::move(posting);
        // The new plan's id, in the answer's "data" or at its top.
        const QJsonValue data = answer.value(QStringLiteral("data"));
        id = mapStr(data.isObject() ? data.toObject() : answer, QStringLiteral("id"));
    }
    auto announcing = announcePlan(id);
    co_await std::move(announcing);
    co_return answer;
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
