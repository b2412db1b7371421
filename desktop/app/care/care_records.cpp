/*
 * Sends the requests for care records, to-dos, weighings and a cat's goods through the Backend
 * facade and tells RecordChanges about writes. An id that goes into a path is checked first, so an
 * unusable one stops the call before anything is sent. A write is announced only after the service
 * accepted it, which lets open views follow without polling. Failures are treated by need: record
 * pages and most writes throw, some reads fall back to an empty result, and two goods reads return
 * no value when the service does not offer the call.
 */
#include "desktop/app/care/care_records.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/record_changes.h"
#include "shared/core/net/errors.h"
#include "shared/core/net/http_types.h"
#include "shared/domain/care/care_record.h"
#include "shared/domain/care/weighing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace care_api {

// Gives an empty list when the request fails, so the caller cannot tell a failure from a service
// without event types.
QCoro::Task<QList<QJsonObject>> eventTypes()
{
    QList<QJsonObject> out;
    try {
        auto fetching = Backend::list(QStringLiteral("/api/admin/common/events"));
        out = co_await std::move(fetching);
    } catch (...) {
        out.clear();
    }
    co_return out;
}

// Returns those of the given cats that the service names as bound. Unlike eventTypes it lets a
// failed request throw, so an empty set is not the sign of an outage.
QCoro::Task<QSet<qint64>> parentBound(QList<qint64> catIds)
{
    QStringList ids;
    for (qint64 id : catIds)
        if (id >= 1)
            ids.append(QString::number(id));
    QSet<qint64> out;
    // With no usable id there is nothing to ask, and the request is spared.
    if (ids.isEmpty())
        co_return out;
    auto asking = Backend::obj(QStringLiteral("/api/admin/cats/parent-bound"),
                               QJsonObject{{QStringLiteral("cat_ids"), ids.join(u',')}});
    const QJsonObject answer = co_await std::move(asking);
    const QJsonValue bound = answer.value(QStringLiteral("bound_cat_ids"));
    if (!bound.isArray())
        co_return out;
    for (const QJsonValue &v : bound.toArray()) {
        // The ids may come as numbers or as texts, so 5 and "5" are both read. Null, maps and
        // other kinds are skipped and do not spoil the rest.
        if (!v.isDouble() && !v.isString())
            continue;
        const qint64 id = care::looseInt(v);
        if (id > 0)
            out.insert(id);
    }
    co_return out;
}

namespace {

// The record a write answered: the body's "data" map, else the body.
QJsonObject answered(const QJsonObject &body)
{
    const QJsonValue data = body.value(QStringLiteral("data"));
    return data.isObject() ? data.toObject() : body;
}

// Every view of care records follows a write: with the record when the answer is a
// whole one (it names the record and its cats), else they read it again.
void tellChanged(const QString &id, const QJsonObject &body)
{
    const QJsonObject answer = answered(body);
    // An answer without a usable id does not equal even the empty id passed for a new record. The
    // views then get an empty map and read again, and do not show half a record.
    const bool whole = care::pathId(answer.value(QStringLiteral("id"))) == id
                       && (answer.contains(QStringLiteral("cats")) || answer.contains(QStringLiteral("cat")));
    RecordChanges::instance().tell(RecordChanges::careRecord, id, whole ? answer : QJsonObject{});
}

} // namespace

namespace {
// A record that asks for its next vaccination or deworming has the service make (or move) a
// to-do of it: the views of to-dos follow.
void tellNextCare(const QJsonObject &body)
{
    // The form writes the extra as a JSON text.
    const QJsonValue given = body.value(QStringLiteral("extra"));
    // Both forms are accepted, a JSON text and a map. A text that does not parse gives an empty
    // object, so no to-do is announced and the save itself is not disturbed.
    const QJsonObject extra =
        given.isString() ? QJsonDocument::fromJson(given.toString().toUtf8()).object() : given.toObject();
    // toBool is true only for a JSON true, so 1 or "true" asks for nothing. The to-do's id is not
    // known here, hence the empty one.
    if (extra.value(QStringLiteral("vaccine_remind")).toBool() || extra.value(QStringLiteral("generic_remind")).toBool())
        RecordChanges::instance().tell(RecordChanges::reminder, QString());
}
} // namespace

// No recordId means a new record; a given one, even a null value, means an edit. An id that cannot
// be read is therefore refused and does not create a second record.
QCoro::Task<QJsonObject> saveRecord(std::optional<QJsonValue> recordId, QJsonObject body)
{
    if (!recordId) {
        auto sending = Backend::post(QStringLiteral("/api/admin/cat/record/v2"), body);
        const QJsonObject answer = co_await std::move(sending);
        // The new id is known only from the answer. If it gives none, the change is told with an
        // empty id.
        tellChanged(care::pathId(answered(answer).value(QStringLiteral("id"))).value_or(QString()), answer);
        tellNextCare(body);
        co_return answer;
    }
    const std::optional<QString> id = care::pathId(*recordId);
    if (!id)
        throw AppError(QStringLiteral("这条记录打不开了 · 可能已被删除,回列表看看"));
    // The edit path has no "v2" part, while creating and reading a record use one.
    auto sending = Backend::put(QStringLiteral("/api/admin/cat/record/") + *id, body);
    const QJsonObject answer = co_await std::move(sending);
    tellChanged(*id, answer);
    tellNextCare(body);
    co_return answer;
}

// Returns at most 50 to-dos, and an empty list when the request fails.
QCoro::Task<QList<QJsonObject>> pendingTodos()
{
    // The service wraps the page in "data" ({"data": {"list": [...]}}), which the facade's
    // list reader would take for an empty answer: read the page as a map.
    QList<QJsonObject> out;
    try {
        // The first page is asked for as 0 here, while recordsPage sends 1 for its first.
        auto fetching = Backend::obj(QStringLiteral("/api/admin/common/event/reminds"),
                                     QJsonObject{{QStringLiteral("page_num"), 0},
                                                 {QStringLiteral("page_size"), 50},
                                                 {QStringLiteral("event_status"), QStringLiteral("0")}});
        const QJsonObject page = co_await std::move(fetching);
        // The first key that holds an array decides, even an empty one: with "list": [] a filled
        // "records" is not looked at.
        for (const char *key : {"list", "data", "records"}) {
            const QJsonValue v = page.value(QLatin1String(key));
            if (!v.isArray())
                continue;
            for (const QJsonValue &e : v.toArray())
                if (e.isObject())
                    out.append(e.toObject());
            break;
        }
    } catch (...) {
        out.clear();
    }
    co_return out;
}

// Confirms the to-do as a whole or cat by cat, and returns true only when every step went through.
// Failures are not thrown; false may also mean that some of the cats are already confirmed.
QCoro::Task<bool> completeTodo(QJsonObject todo, QList<qint64> recordCatIds)
{
    const std::optional<QString> id = care::pathId(todo.value(QStringLiteral("id")));
    if (!id)
        co_return false;
    const QList<qint64> cats = care::todoCatsToConfirm(todo, recordCatIds);
    // Whatever went through is told (a to-do done for some of its cats too): the to-do
    // list, the calendar and the home's to-do cards stop offering what is done.
    int confirmed = 0;
    bool whole = true;
    try {
        // No cats to confirm singly: one request closes the to-do itself, and the loop below has
        // nothing to do.
        if (cats.isEmpty()) {
            auto confirming = Backend::put(QStringLiteral("/api/admin/common/event/confirm/") + *id);
            co_await std::move(confirming);
            ++confirmed;
        }
        for (qint64 cat : cats) {
            // An unreadable cat ends the run. For cats 4, 0 and 9, cat 4 is confirmed, 9 is not
            // sent, the change is told and the result is false.
            if (cat < 1) {
                whole = false;
                break;
            }
            const QString path = QStringLiteral("/api/admin/common/event/reminds/") + *id + QStringLiteral("/cats/") +
                                 QString::number(cat) + QStringLiteral("/confirm");
            auto confirming = Backend::put(path);
            co_await std::move(confirming);
            ++confirmed;
        }
    } catch (...) {
        // A failed request ends the loop in the same way; confirmations made before it stay and
        // are counted.
        whole = false;
    }
    if (confirmed > 0)
        RecordChanges::instance().tell(RecordChanges::reminder, *id);
    co_return whole;
}

namespace {
// Its message promises that nothing was sent, so it has to run before the request starts, as it
// does where the paths are built.
QString idOrThrow(const QJsonValue &v)
{
    const std::optional<QString> id = care::pathId(v);
    if (!id)
        throw AppError(QStringLiteral("编号无效,没有发出请求"));
    return *id;
}
} // namespace

// pageIndex counts from 0 and the service's page from 1: index 2 asks for page 3. Failures are
// thrown.
QCoro::Task<QList<QJsonObject>> recordsPage(int pageIndex, int pageSize, QString eventIds)
{
    QJsonObject query{{QStringLiteral("page_num"), pageIndex + 1}, {QStringLiteral("page_size"), pageSize}};
    // Without event ids the key is left out, so the query carries no filter at all.
    if (!eventIds.isEmpty())
        query.insert(QStringLiteral("event_ids"), eventIds);
    auto fetching = Backend::list(QStringLiteral("/api/admin/cat/record/v2"), query);
    const QList<QJsonObject> out = co_await std::move(fetching);
    co_return out;
}

QCoro::Task<QJsonObject> record(QString id)
{
    const QString path = QStringLiteral("/api/admin/cat/record/v2/") + idOrThrow(QJsonValue(id));
    auto fetching = Backend::obj(path);
    const QJsonObject out = co_await std::move(fetching);
    co_return out;
}

QCoro::Task<> deleteRecord(QString id)
{
    const QString path = QStringLiteral("/api/admin/cat/") + idOrThrow(QJsonValue(id)) + QStringLiteral("/record");
    auto deleting = Backend::del(path);
    co_await std::move(deleting);
    // Reached only after the deletion went through. Just the id is told, as there is no record
    // left to hand over.
    RecordChanges::instance().tell(RecordChanges::careRecord, id);
}

// Takes the id as a JSON value and refuses an unusable one before the request.
QCoro::Task<QList<QJsonObject>> weighings(QJsonValue catId)
{
    const QString path = QStringLiteral("/api/admin/cat/planes/weights/cat/") + idOrThrow(catId);
    auto fetching = Backend::list(path);
    const QList<QJsonObject> out = co_await std::move(fetching);
    co_return out;
}

QCoro::Task<> recordWeighing(qint64 catId, double grams, qint64 createdAt)
{
    if (catId < 1)
        throw AppError(QStringLiteral("编号无效,没有发出请求"));
    // The call takes a list of weights, here with a single cat. The weight is sent as the text
    // that gramsText writes, not as a JSON number, and createdAt goes out as given.
    const QJsonObject body{
        {QStringLiteral("weights"),
         QJsonArray{QJsonObject{{QStringLiteral("id"), catId}, {QStringLiteral("weight"), weighing::gramsText(grams)}}}},
        {QStringLiteral("created_at"), createdAt}};
    auto sending = Backend::post(QStringLiteral("/api/admin/cat/planes/weights/cat"), body);
    co_await std::move(sending);
    RecordChanges::instance().tell(RecordChanges::weighing, QString::number(catId));
}

QCoro::Task<> deleteWeighing(QJsonValue entryId, qint64 catId)
{
    const QString path = QStringLiteral("/api/admin/cat/weights/") + idOrThrow(entryId) + QStringLiteral("/delete");
    auto deleting = Backend::del(path);
    co_await std::move(deleting);
    // The deletion needs only entryId; catId serves the announcement. A caller that passes 0
    // deletes the entry without any view being told.
    if (catId > 0)
        RecordChanges::instance().tell(RecordChanges::weighing, QString::number(catId));
}

namespace {
// True for 404, 405 and 501, the answers of a service that does not have the call. Other statuses,
// failures without a status and other exceptions give false and remain real failures.
bool notOffered(const std::exception_ptr &e)
{
    try {
        std::rethrow_exception(e);
    } catch (const TransportError &t) {
        const std::optional<int> status = t.status();
        return status == 404 || status == 405 || status == 501;
    } catch (...) {
    }
    return false;
}

// Compares exactly, so "Eat" is refused. removeCatGoods writes the kind into its path unescaped,
// which works because only these two words get past this check.
void checkKind(const QString &kind)
{
    if (kind != u"eat" && kind != u"use")
        throw AppError(QStringLiteral("用途不对,没有发出请求"));
}
} // namespace

// No value means that the service does not offer the goods of a cat; a 404 for the cat itself
// reads the same. Views can then leave the part out and need not show an error.
QCoro::Task<std::optional<care::CatGoods>> fetchCatGoods(QString catId)
{
    const QString path = QStringLiteral("/api/admin/cats/") + idOrThrow(QJsonValue(catId)) + QStringLiteral("/goods");
    std::optional<care::CatGoods> out;
    std::exception_ptr failure;
    try {
        auto fetching = Backend::obj(path);
        const QJsonObject answer = co_await std::move(fetching);
        out = care::CatGoods::fromJson(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    // A 500 or a lost connection is thrown again, so that it is not taken for a call the service
    // lacks.
    if (failure && !notOffered(failure))
        std::rethrow_exception(failure);
    co_return out;
}

QCoro::Task<> addCatGoods(QString catId, qint64 goodsId, QString kind)
{
    // The kind and the cat's id are both checked before the request is made.
    checkKind(kind);
    const QString path = QStringLiteral("/api/admin/cats/") + idOrThrow(QJsonValue(catId)) + QStringLiteral("/goods");
    auto sending = Backend::post(path, QJsonObject{{QStringLiteral("goods_id"), goodsId}, {QStringLiteral("kind"), kind}});
    co_await std::move(sending);
    // The cat's goods are part of what the views of this cat show.
    RecordChanges::instance().tell(RecordChanges::cat, catId);
}

QCoro::Task<> removeCatGoods(QString catId, qint64 goodsId, QString kind)
{
    checkKind(kind);
    // Backend::del takes a path and a body but no query, so the kind travels at the end of the
    // path.
    const QString path = QStringLiteral("/api/admin/cats/") + idOrThrow(QJsonValue(catId)) + QStringLiteral("/goods/") +
                         idOrThrow(QJsonValue(goodsId)) + QStringLiteral("?kind=") + kind;
    auto deleting = Backend::del(path);
    co_await std::move(deleting);
    RecordChanges::instance().tell(RecordChanges::cat, catId);
}

QCoro::Task<> linkDietGoods(QString recordId, qint64 goodsId)
{
    const QString path =
        QStringLiteral("/api/admin/cat/record/") + idOrThrow(QJsonValue(recordId)) + QStringLiteral("/link-goods");
    auto sending = Backend::post(path, QJsonObject{{QStringLiteral("goods_id"), goodsId}});
    co_await std::move(sending);
    // The link belongs to the record, so it is told as a change of the care record and not of a
    // cat.
    RecordChanges::instance().tell(RecordChanges::careRecord, recordId);
}

// The hints are an extra: a failed request gives none and does not disturb the caller.
QCoro::Task<QList<care::DietLinkHint>> fetchDietLinkHints(QString catId)
{
    QList<care::DietLinkHint> out;
    try {
        auto fetching = Backend::obj(QStringLiteral("/api/admin/cat/diet/summary"),
                                     QJsonObject{{QStringLiteral("cat_ids"), catId}});
        const QJsonObject answer = co_await std::move(fetching);
        // The same catId asks the question and picks the hints out of the answer.
        out = care::dietLinkHints(answer, catId);
    } catch (...) {
        out.clear();
    }
    co_return out;
}

// Three outcomes must be kept apart: no value when the service does not offer the match, an empty
// list when nothing matched, and the matched goods. Other failures are thrown.
QCoro::Task<std::optional<QList<care::GoodsBrief>>> matchFoodGoods(QString text)
{
    const QString t = text.trimmed();
    // Starts as an empty list, not as no value, so a blank text reads as "no match" without a
    // request.
    std::optional<QList<care::GoodsBrief>> out = QList<care::GoodsBrief>{};
    if (t.isEmpty())
        co_return out;
    std::exception_ptr failure;
    try {
        auto fetching = Backend::obj(QStringLiteral("/api/admin/goods/match-food"), QJsonObject{{QStringLiteral("text"), t}});
        const QJsonObject answer = co_await std::move(fetching);
        out = care::matchedGoods(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (!notOffered(failure))
            std::rethrow_exception(failure);
        // Turns the empty list into no value, which tells the caller that matching is not
        // available.
        out.reset();
    }
    co_return out;
}

// Asks for the clicks of the last request window, fixed at days 7. No value covers a shop id below
// 1 and a failed request alike, so it must not be shown as zero clicks.
QCoro::Task<std::optional<DecorClicks>> fetchDecorClicks(qint64 shopId)
{
    std::optional<DecorClicks> out;
    if (shopId < 1)
        co_return out;
    try {
        auto asking = Backend::obj(QStringLiteral("/api/admin/decor/clicks"),
                                   QJsonObject{{QStringLiteral("shop_id"), shopId}, {QStringLiteral("days"), 7}});
        const QJsonObject answer = co_await std::move(asking);
        out = DecorClicks::tryParse(answer);
    } catch (...) {
        out.reset();
    }
    co_return out;
}

} // namespace care_api
