/*
 * Turns each retouch call into a path under `kBase`, plus a JSON body where one is needed, and
 * parses the answer into a domain object. Two private coroutines carry most of the traffic. `read`
 * turns a failure into an Undefined value that its callers take as empty, while `write` checks the
 * read-only predicate, translates transport failures and insists on an object. `markSeen`,
 * `deleteJob` and `exportVariant` call the client directly. The service holds only the client
 * pointer and the predicate, so one call leaves nothing behind for the next.
 */
#include "shared/data/services/retouch/retouch_api_service.h"

#include "shared/core/json/json_value.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/path_segment.h"
#include "shared/domain/common/json_read.h"

#include <QJsonArray>

namespace {

// Order and duplicates are kept. An empty list gives an empty array, so the "tasks" key is present
// in a body even when there are none.
QJsonArray taskWires(const QList<RetouchTask> &tasks)
{
    QJsonArray a;
    for (RetouchTask t : tasks)
        a.append(retouch::wire(t));
    return a;
}

QJsonArray ids(const QList<qint64> &list)
{
    QJsonArray a;
    for (qint64 id : list)
        a.append(id);
    return a;
}

// `tail` is appended as it stands, without escaping, so it must be a literal that starts with its
// own slash: id 7 with "/cancel" ends in "/jobs/7/cancel".
QString jobPath(qint64 jobId, const char *tail = "")
{
    return RetouchApiService::kBase + QStringLiteral("/jobs/") + net::pathSegment(jobId) + QLatin1String(tail);
}

// The list of an answer that is the list itself or a map holding it under "items".
QList<QJsonObject> itemsOf(const QJsonValue &body)
{
    if (body.isArray())
        return json::mapElements(body);
    if (body.isObject())
        return json::mapElements(body.toObject().value(QLatin1String("items")));
    // The Undefined value of a failed `read` ends up here, which is how `getActive` and
    // `getBackdrops` come to give an empty list.
    return {};
}

// A number truncated, else its text parsed as an integer.
std::optional<qint64> numberOrText(const QJsonValue &v)
{
    // 12.7 gives 12 on this branch. The text "12" takes the next one, where it is wrapped in a
    // JSON value again because `readOptInt` takes one.
    if (v.isDouble())
        return jsonread::integerOf(v);
    return retouch::readOptInt(QJsonValue(retouch::readText(v)));
}

} // namespace

// The client is not owned and must outlive the service and its running calls. An empty predicate
// refuses nothing; a set one is asked again at each check, so a change of account state takes
// effect without a new service.
RetouchApiService::RetouchApiService(ApiClient *client, std::function<bool()> readOnly)
    : m_client(client), m_readOnly(std::move(readOnly))
{
}

// Works from the most specific source to the least: the busy code, the message in the body, the
// message of the wrapped error, the message of the transport error, then a fixed text. It returns
// the exception instead of throwing it, so the callers can rethrow once they have left their
// handler.
std::exception_ptr RetouchApiService::translate(const TransportError &e)
{
    if (e.response() && e.response()->body.isObject()) {
        const QJsonObject body = e.response()->body.toObject();
        // Both the status and the code must match. A 409 with any other code falls through to the
        // message steps and becomes an ordinary request exception.
        if (e.response()->status == 409 && body.value(QLatin1String("code")).toString() == QLatin1String("RETOUCH_BUSY"))
            return std::make_exception_ptr(RetouchBusyException(numberOrText(body.value(QLatin1String("job_id"))),
                                                                retouch::readText(body.value(QLatin1String("message")))));
        const QString message = retouch::readText(body.value(QLatin1String("message")));
        if (!message.isEmpty())
            return std::make_exception_ptr(RetouchRequestException(message));
    }
    if (e.wrapped() && !e.wrapped()->message().isEmpty())
        return std::make_exception_ptr(RetouchRequestException(e.wrapped()->message()));
    if (!e.message().isEmpty())
        return std::make_exception_ptr(RetouchRequestException(e.message()));
    // The last resort: every `RetouchRequestException` made here carries a text that can be shown.
    return std::make_exception_ptr(RetouchRequestException(QStringLiteral("请求失败")));
}

QCoro::Task<QJsonValue> RetouchApiService::read(QString path) const
{
    try {
        auto pending = m_client->get(path);
        const ApiResponse r = co_await std::move(pending);
        co_return r.body;
    } catch (...) {
        // Undefined is neither an array nor an object, so it fails the shape checks of every
        // caller just as a malformed answer does.
        co_return QJsonValue(QJsonValue::Undefined);
    }
}

QCoro::Task<QJsonObject> RetouchApiService::write(QString path, std::optional<QJsonValue> body, bool isDelete) const
{
    // Checked before the request is built, so a refused write sends nothing. As this is a
    // coroutine, the caller meets the exception when it awaits the task.
    if (refused())
        throw ReadOnlyException();
    std::exception_ptr failure;
    QJsonValue answer;
    try {
        auto pending = isDelete ? m_client->del(path, std::move(body)) : m_client->post(path, std::move(body));
        const ApiResponse r = co_await std::move(pending);
        answer = r.body;
    } catch (const TransportError &e) {
        // Only transport errors are translated; any other exception leaves `write` unchanged. The
        // result is kept and rethrown after the handler has ended.
        failure = translate(e);
    }
    if (failure)
        std::rethrow_exception(failure);
    // A request that succeeded but brought back no object counts as a failure too, because the
    // callers parse the answer straight away.
    if (!answer.isObject())
        throw RetouchRequestException(QStringLiteral("返回格式不对"));
    co_return answer.toObject();
}

QCoro::Task<QList<RetouchJob>> RetouchApiService::getActive() const
{
    auto pending = read(kBase + QStringLiteral("/active"));
    const QJsonValue body = co_await std::move(pending);
    QList<RetouchJob> jobs;
    // A failed request and an answer without jobs look the same to the caller: both give an empty
    // list.
    for (const QJsonObject &m : itemsOf(body))
        jobs.append(RetouchJob::fromJson(m));
    co_return jobs;
}

QCoro::Task<std::optional<RetouchJob>> RetouchApiService::getJob(qint64 jobId) const
{
    auto pending = read(jobPath(jobId));
    const QJsonValue body = co_await std::move(pending);
    // No value stands for a failed request as well as for an answer that is not an object, so it
    // does not prove that the job is gone.
    if (!body.isObject())
        co_return std::nullopt;
    co_return RetouchJob::fromJson(body.toObject());
}

QCoro::Task<std::optional<RetouchBatch>> RetouchApiService::getBatch(QString batchId) const
{
    QString path;
    // The batch id is text and `pathSegment` can reject it. That happens before `read` and its
    // catch-all are entered, so without this block the exception would leave a method that reports
    // failure by an empty result.
    try {
        path = kBase + QStringLiteral("/batch/") + net::pathSegment(batchId);
    } catch (const PathSegmentError &) {
        co_return std::nullopt;
    }
    auto pending = read(path);
    const QJsonValue body = co_await std::move(pending);
    if (!body.isObject())
        co_return std::nullopt;
    co_return RetouchBatch::fromJson(body.toObject());
}

QCoro::Task<QList<RetouchBackdrop>> RetouchApiService::getBackdrops() const
{
    auto pending = read(kBase + QStringLiteral("/backdrops"));
    const QJsonValue body = co_await std::move(pending);
    QList<RetouchBackdrop> list;
    for (const QJsonObject &m : itemsOf(body))
        list.append(RetouchBackdrop::fromJson(m));
    co_return list;
}

QCoro::Task<std::optional<RetouchJob>> RetouchApiService::cancel(qint64 jobId) const
{
    // `write` throws on a read-only account as it does on a failed request. The catch-all folds
    // both into no value.
    try {
        auto pending = write(jobPath(jobId, "/cancel"), std::nullopt);
        const QJsonObject answer = co_await std::move(pending);
        co_return RetouchJob::fromJson(answer);
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<> RetouchApiService::markSeen(qint64 jobId) const
{
    // The answer is dropped and a failure is swallowed, so the caller gets no sign of whether the
    // mark arrived.
    try {
        auto pending = m_client->post(jobPath(jobId, "/seen"));
        (void)co_await std::move(pending);
    } catch (...) {
    }
}

QCoro::Task<bool> RetouchApiService::deleteJob(qint64 jobId) const
{
    // The predicate is asked here because the request below bypasses `write`. Going direct also
    // means that the answer needs no particular shape: any reply that does not throw counts as
    // deleted.
    if (refused())
        co_return false;
    try {
        auto pending = m_client->del(jobPath(jobId));
        (void)co_await std::move(pending);
        co_return true;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<std::optional<RetouchAdoption>> RetouchApiService::undo(qint64 adoptionId) const
{
    try {
        auto pending = write(kBase + QStringLiteral("/adoptions/") + net::pathSegment(adoptionId) + QStringLiteral("/undo"),
                             std::nullopt);
        const QJsonObject answer = co_await std::move(pending);
        // The adoption id and the action are filled in first and the answer is laid over them, so
        // a sparse answer still parses. For adoption 5 and an answer holding only "cat_id" 3, the
        // parser sees all three keys; an "adoption_id" in the answer would replace the 5.
        QJsonObject m{{QStringLiteral("adoption_id"), adoptionId}, {QStringLiteral("action"), QStringLiteral("undo")}};
        for (auto it = answer.begin(); it != answer.end(); ++it)
            m.insert(it.key(), it.value());
        co_return RetouchAdoption::fromJson(m);
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<RetouchJob> RetouchApiService::createJob(std::optional<qint64> catId, RetouchPlan plan, QString sourceKind,
                                                     QString sourceUrl, std::optional<RetouchStyleTone> tone,
                                                     QList<RetouchTask> tasks) const
{
    // "cat_id" is sent in every case, as null when there is no cat, whereas "style_tone" is left
    // out when not given. `adopt` differs: it omits "cat_id" altogether.
    QJsonObject body{
        {QStringLiteral("source_url"), sourceUrl},
        {QStringLiteral("cat_id"), catId ? QJsonValue(*catId) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("source_kind"), sourceKind},
        {QStringLiteral("scene"), QStringLiteral("desktop")},
        {QStringLiteral("plan"), retouch::wire(plan)},
        {QStringLiteral("tasks"), taskWires(tasks)},
    };
    if (tone)
        body.insert(QStringLiteral("style_tone"), retouch::wire(*tone));
    auto pending = write(kBase + QStringLiteral("/jobs"), QJsonValue(body));
    const QJsonObject answer = co_await std::move(pending);
    co_return RetouchJob::fromJson(answer);
}

QCoro::Task<RetouchJob> RetouchApiService::rerun(qint64 jobId, RetouchPlan plan, std::optional<RetouchStyleTone> tone,
                                                 QList<RetouchTask> tasks) const
{
    // The body names neither source nor cat; the job id in the path is the only link to the
    // earlier run.
    QJsonObject body{{QStringLiteral("plan"), retouch::wire(plan)}, {QStringLiteral("tasks"), taskWires(tasks)}};
    if (tone)
        body.insert(QStringLiteral("style_tone"), retouch::wire(*tone));
    auto pending = write(jobPath(jobId, "/rerun"), QJsonValue(body));
    const QJsonObject answer = co_await std::move(pending);
    co_return RetouchJob::fromJson(answer);
}

QCoro::Task<RetouchVariant> RetouchApiService::compose(qint64 jobId, RetouchAngle angle, QString backdrop) const
{
    const QJsonObject body{{QStringLiteral("backdrop"), backdrop}, {QStringLiteral("angle"), retouch::wire(angle)}};
    auto pending = write(jobPath(jobId, "/compose"), QJsonValue(body));
    const QJsonObject answer = co_await std::move(pending);
    co_return RetouchVariant::fromJson(answer);
}

QCoro::Task<RetouchExport> RetouchApiService::exportVariant(qint64 variantId, QString purpose) const
{
    // An export writes no record: it passes the read-only refusal.
    const QString path = kBase + QStringLiteral("/variants/") + net::pathSegment(variantId) + QStringLiteral("/export");
    // From here on the steps of `write` are repeated without its read-only check: send, translate,
    // rethrow outside the handler, insist on an object. A change to the failure handling there has
    // to be made here as well.
    std::exception_ptr failure;
    QJsonValue answer;
    try {
        auto pending = m_client->post(path, QJsonValue(QJsonObject{{QStringLiteral("purpose"), purpose}}));
        const ApiResponse r = co_await std::move(pending);
        answer = r.body;
    } catch (const TransportError &e) {
        failure = translate(e);
    }
    if (failure)
        std::rethrow_exception(failure);
    if (!answer.isObject())
        throw RetouchRequestException(QStringLiteral("返回格式不对"));
    co_return RetouchExport::fromJson(answer.toObject());
}

QCoro::Task<RetouchAdoption> RetouchApiService::adopt(qint64 variantId, QString action, std::optional<qint64> catId) const
{
    QJsonObject body{{QStringLiteral("action"), action}};
    if (catId)
        body.insert(QStringLiteral("cat_id"), *catId);
    auto pending = write(kBase + QStringLiteral("/variants/") + net::pathSegment(variantId) + QStringLiteral("/adopt"),
                         QJsonValue(body));
    const QJsonObject answer = co_await std::move(pending);
    co_return RetouchAdoption::fromJson(answer);
}

QCoro::Task<RetouchBatch> RetouchApiService::createBatch(std::optional<QString> backdrop, QString backdropMode,
                                                         QList<qint64> catIds, QList<RetouchTask> tasks) const
{
    QJsonObject body{{QStringLiteral("cat_ids"), ids(catIds)},
                     {QStringLiteral("backdrop_mode"), backdropMode},
                     {QStringLiteral("tasks"), taskWires(tasks)}};
    // Without a backdrop the key is absent rather than null; "backdrop_mode" is sent either way.
    if (backdrop)
        body.insert(QStringLiteral("backdrop"), *backdrop);
    auto pending = write(kBase + QStringLiteral("/batch"), QJsonValue(body));
    const QJsonObject answer = co_await std::move(pending);
    co_return RetouchBatch::fromJson(answer);
}

QCoro::Task<RetouchBatchAdoption> RetouchApiService::adoptBatch(QString batchId, QString action,
                                                                QList<qint64> variantIds) const
{
    const QString path = kBase + QStringLiteral("/batch/") + net::pathSegment(batchId) + QStringLiteral("/adopt");
    const QJsonObject body{{QStringLiteral("variant_ids"), ids(variantIds)}, {QStringLiteral("action"), action}};
    auto pending = write(path, QJsonValue(body));
    const QJsonObject answer = co_await std::move(pending);
    co_return RetouchBatchAdoption::fromJson(answer);
}

QCoro::Task<RetouchJob> RetouchApiService::retryBatchJob(QString batchId, qint64 jobId) const
{
    const QString path = kBase + QStringLiteral("/batch/") + net::pathSegment(batchId) + QStringLiteral("/jobs/") +
                         net::pathSegment(jobId) + QStringLiteral("/retry");
    // Posts an empty object, unlike `cancel`, which passes no body at all.
    auto pending = write(path, QJsonValue(QJsonObject{}));
    const QJsonObject answer = co_await std::move(pending);
    co_return RetouchJob::fromJson(answer);
}

// Reads the two lists of a partly successful answer independently. Missing or odd fields cost only
// the value they belong to, and the parse itself reports no error.
RetouchBatchAdoption RetouchBatchAdoption::fromJson(const QJsonObject &m)
{
    RetouchBatchAdoption r;
    const QJsonValue adopted = m.value(QLatin1String("adopted"));
    const QJsonValue failed = m.value(QLatin1String("failed"));
    for (const QJsonObject &e : json::mapElements(adopted)) {
        const QJsonValue vid = e.value(QLatin1String("variant_id"));
        // Only a JSON number counts as an id here; digits sent as text are passed over, unlike the
        // "job_id" in `translate`.
        if (vid.isDouble())
            if (const auto id = jsonread::integerOf(vid))
                r.adopted.append(*id);
        const QJsonValue cat = e.value(QLatin1String("cat_id"));
        const QString thumb = retouch::readText(e.value(QLatin1String("thumb")));
        // A thumbnail needs a numeric cat id and a non-empty text, but not a variant id. If two
        // entries name cat 3 with "a" and then "b", the map ends with "b", while both variants
        // stay in `adopted`.
        if (cat.isDouble() && !thumb.isEmpty())
            if (const auto id = jsonread::integerOf(cat))
                r.thumbs.insert(*id, thumb);
    }
    for (const QJsonObject &e : json::mapElements(failed)) {
        const QJsonValue vid = e.value(QLatin1String("variant_id"));
        // A failure without a numeric variant id is kept with id 0, so its reason and its place in
        // the count are not lost.
        r.failed.append({retouch::readText(e.value(QLatin1String("reason"))),
                         vid.isDouble() ? jsonread::integerOf(vid).value_or(0) : 0});
    }
    return r;
}
