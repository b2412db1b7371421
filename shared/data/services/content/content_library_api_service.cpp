/*
 * Turns the content-library calls into requests under kBase and reads the replies into records.
 * Replies are unwrapped first, and mapOf or innerOr picks the map that a record's fromJson reads;
 * works differs, as it fetches raw bytes and has worksOf parse them on another thread. Writing
 * methods call requireWritable before they build or send anything. refreshOptions and handoff each
 * turn one kind of HTTP refusal into an exception type of its own, and isRefreshRequired and
 * contentErrorText sort a caught failure afterwards. No state is kept between calls.
 */
#include "shared/data/services/content/content_library_api_service.h"

#include "shared/core/json/json_value.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/http_types.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/text/text.h"

#include <QFuture>
#include <QJsonArray>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace {

const QString kBase = QStringLiteral("/api/admin/content");

QString k(const char *key)
{
    return QString::fromLatin1(key);
}

// The reply body, or its "data" when that is there and not null.
QJsonValue unwrap(const ApiResponse &response)
{
    // {"data": [1]} gives the array, while {"data": null, "items": []} gives the whole map, so a
    // null "data" does not hide the fields beside it.
    if (response.body.isObject()) {
        const QJsonValue data = response.body.toObject().value(k("data"));
        if (!json::isAbsent(data))
            return data;
    }
    return response.body;
}

QJsonObject mapOf(const ApiResponse &response)
{
    return contentread::asMap(unwrap(response));
}

// The map under `key` when it is one, else the whole reply.
QJsonObject innerOr(const QJsonObject &reply, const char *key)
{
    // Lets a record be read from {"queue_item": {...}} and from a reply that is the record itself.
    // Fields beside the inner map are lost to the result, so a caller that needs them must read
    // them from the outer reply.
    const QJsonValue inner = reply.value(k(key));
    return inner.isObject() ? inner.toObject() : reply;
}

QString itemPath(qint64 id, const char *tail = "")
{
    return kBase + QStringLiteral("/library/") + net::pathSegment(id) + QLatin1String(tail);
}

QString queuePath(qint64 id, const char *tail)
{
    return kBase + QStringLiteral("/queue/") + net::pathSegment(id) + QLatin1String(tail);
}

QString accountPath(qint64 id, const char *tail = "")
{
    return kBase + QStringLiteral("/accounts/") + net::pathSegment(id) + QLatin1String(tail);
}

QString trimmedText(const QJsonObject &map, const char *key)
{
    // Blank text counts as no text for the callers, which go on to their next key when this is
    // empty.
    return text::trim(json::textOrEmpty(map.value(k(key))));
}

} // namespace

ContentWorks ContentLibraryApiService::worksOf(const QByteArray &raw)
{
    // Only a map under "data" replaces the answer here, unlike unwrap, which takes any value that
    // is not null.
    QJsonValue answer = ApiClient::decodeBody(raw);
    if (answer.isObject()) {
        const QJsonValue data = answer.toObject().value(k("data"));
        if (data.isObject())
            answer = data;
    }
    ContentWorks out;
    if (!answer.isObject())
        return out;
    out.rest = answer.toObject();
    // take removes the list from rest, so the rows are not held twice; a "list" that is no array
    // reads as empty.
    const QJsonArray list = out.rest.take(k("list")).toArray();
    out.rows.reserve(list.size());
    out.states.reserve(list.size());
    for (const QJsonValue &v : list) {
        QJsonObject row = v.toObject();
        // An element that is no map became an empty row above, so it has no project and is skipped
        // here as well.
        const QJsonValue project = row.value(k("project"));
        if (!project.isObject())
            continue;
        // Both lists grow together, so states[i] belongs to rows[i]; a skipped row must add to
        // neither. The state comes first because the next line moves the row away. A missing
        // "filled" counts as 0.
        out.states << workInfoOf(project.toObject(), row.value(k("filled")).toInt()).state;
        out.rows << std::move(row);
    }
    return out;
}

QCoro::Task<ContentWorks> ContentLibraryApiService::works() const
{
    ApiRequest request;
    request.path = kBase + QStringLiteral("/projects");
    request.rawAnswer = true;
    auto fetching = send(std::move(request));
    const ApiResponse r = co_await std::move(fetching);
    // The lambda holds its own handle on the bytes and calls a static method, so the worker
    // touches neither this service nor the coroutine's locals. An exception thrown while parsing
    // comes back through the future to the awaiting caller.
    QFuture<ContentWorks> reading = QtConcurrent::run([raw = r.raw] { return worksOf(raw); });
    co_return co_await reading;
}

QCoro::Task<ContentToday> ContentLibraryApiService::today() const
{
    const ApiResponse r = co_await get(kBase + QStringLiteral("/today"));
    co_return ContentToday::fromJson(mapOf(r));
}

QCoro::Task<ContentQueuePage> ContentLibraryApiService::queue(QString from, QString to) const
{
    const QueryList query{{k("from"), from}, {k("to"), to}};
    const ApiResponse r = co_await get(kBase + QStringLiteral("/queue"), query);
    co_return ContentQueuePage::fromJson(mapOf(r));
}

QCoro::Task<ContentLibraryPage> ContentLibraryApiService::library(int size, QString platform, QString source,
                                                                  QString tier) const
{
    // Empty filters are left out of the query and not sent as empty values. The page is fixed at
    // 1, so size is the only way to ask for more items.
    QueryList query;
    if (!source.isEmpty())
        query.append({k("source"), source});
    if (!tier.isEmpty())
        query.append({k("tier"), tier});
    if (!platform.isEmpty())
        query.append({k("platform"), platform});
    query.append({k("page"), k("1")});
    query.append({k("size"), QString::number(size)});
    const ApiResponse r = co_await get(kBase + QStringLiteral("/library"), query);
    co_return ContentLibraryPage::fromJson(mapOf(r));
}

QCoro::Task<ContentLibraryItem> ContentLibraryApiService::updateLibraryItem(qint64 itemId,
                                                                            std::optional<QList<qint64>> catIds,
                                                                            std::optional<QString> status) const
{
    requireWritable();
    QJsonObject body;
    // An unset list leaves "cat_ids" out of the body, whereas a set but empty list is sent as [].
    // Callers must keep the two apart, since the service receives different requests.
    if (catIds) {
        QJsonArray ids;
        for (qint64 id : *catIds)
            ids.append(id);
        body.insert(k("cat_ids"), ids);
    }
    if (status)
        body.insert(k("status"), *status);
    const QString path = itemPath(itemId);
    const ApiResponse r = co_await put(path, QJsonValue(body));
    co_return ContentLibraryItem::fromJson(mapOf(r));
}

QCoro::Task<ContentQueueItem> ContentLibraryApiService::enqueue(qint64 itemId) const
{
    requireWritable();
    const QString path = itemPath(itemId, "/enqueue");
    const ApiResponse r = co_await post(path, QJsonValue(QJsonObject()));
    co_return ContentQueueItem::fromJson(innerOr(mapOf(r), "queue_item"));
}

QCoro::Task<ContentAssetFetch> ContentLibraryApiService::fetchAsset(qint64 itemId) const
{
    requireWritable();
    const QString path = itemPath(itemId, "/fetch-asset");
    const ApiResponse r = co_await post(path);
    co_return ContentAssetFetch::fromJson(mapOf(r));
}

QCoro::Task<ContentRefreshOptions> ContentLibraryApiService::refreshOptions(qint64 itemId, QStringList want) const
{
    requireWritable();
    const QString path = itemPath(itemId, "/refresh");
    const QJsonObject body{{k("want"), QJsonArray::fromStringList(want)}};
    // Declared outside the try because the reply is read after it: only the sending is covered by
    // the 422 translation, and an error in reading the reply passes through as it is.
    std::optional<ApiResponse> r;
    try {
        r = co_await post(path, QJsonValue(body));
    } catch (const TransportError &e) {
        // A failure without a response, such as a lost connection, and any status other than 422
        // go on to the caller unchanged.
        if (!e.response() || e.response()->status != 422)
            throw;
        const QJsonObject reply = e.response()->body.toObject();
        // The order is the precedence: {"rejected": " ", "message": "too long"} raises with "too
        // long", because the blank first text is passed over.
        for (const char *key : {"rejected", "message", "error"}) {
            const QString reason = trimmedText(reply, key);
            if (!reason.isEmpty())
                throw RefreshTitlesRejectedException(reason);
        }
        // Used when the refusal carries none of the three texts, so the exception is not raised
        // with an empty message.
        throw RefreshTitlesRejectedException(QStringLiteral("这次写出来的都没过闸,再试一次"));
    }
    co_return ContentRefreshOptions::fromJson(mapOf(*r));
}

QCoro::Task<ContentQueueItem> ContentLibraryApiService::saveRefresh(qint64 queueId, std::optional<QString> title,
                                                                    std::optional<double> coverTs,
                                                                    std::optional<double> trimStart,
                                                                    std::optional<QString> coverUrl) const
{
    requireWritable();
    // Only the values that are set go into the body. A set value of 0 for cover_ts or trim_start
    // is still sent, as the test is for presence and not for a nonzero number.
    QJsonObject body;
    if (title)
        body.insert(k("title"), *title);
    if (coverTs)
        body.insert(k("cover_ts"), *coverTs);
    if (trimStart)
        body.insert(k("trim_start"), *trimStart);
    if (coverUrl)
        body.insert(k("cover_url"), *coverUrl);
    const QString path = queuePath(queueId, "/refresh");
    const ApiResponse r = co_await put(path, QJsonValue(body));
    co_return ContentQueueItem::fromJson(innerOr(mapOf(r), "queue"));
}

QCoro::Task<ContentHandoff> ContentLibraryApiService::handoff(qint64 queueId) const
{
    requireWritable();
    const QString path = queuePath(queueId, "/handoff");
    std::optional<ApiResponse> r;
    try {
        r = co_await post(path);
    } catch (...) {
        // The check looks at the exception being handled, so it must run inside this handler. For
        // any other failure the bare throw passes on the original exception with its type and
        // response intact.
        if (isRefreshRequired(std::current_exception()))
            throw RefreshRequiredException();
        throw;
    }
    co_return ContentHandoff::fromJson(mapOf(*r));
}

QCoro::Task<> ContentLibraryApiService::swapSlot(qint64 queueId, qint64 libraryItemId) const
{
    requireWritable();
    const QString path = queuePath(queueId, "/swap");
    const QJsonObject body{{k("library_item_id"), libraryItemId}};
    co_await post(path, QJsonValue(body));
}

QCoro::Task<ContentQueueItem> ContentLibraryApiService::manualSlot(qint64 libraryItemId, QString slotDate) const
{
    requireWritable();
    const QJsonObject body{{k("kind"), k("post")}, {k("library_item_id"), libraryItemId}, {k("slot_date"), slotDate}};
    const ApiResponse r = co_await post(kBase + QStringLiteral("/queue/manual"), QJsonValue(body));
    co_return ContentQueueItem::fromJson(innerOr(mapOf(r), "queue_item"));
}

QCoro::Task<> ContentLibraryApiService::skipSlot(qint64 queueId) const
{
    requireWritable();
    const QString path = queuePath(queueId, "/skip");
    co_await post(path);
}

QCoro::Task<> ContentLibraryApiService::retireSlot(qint64 queueId) const
{
    requireWritable();
    const QString path = queuePath(queueId, "/retire");
    co_await post(path);
}

QCoro::Task<> ContentLibraryApiService::fillQueue() const
{
    requireWritable();
    co_await post(kBase + QStringLiteral("/queue/fill"));
}

QCoro::Task<ContentCadence> ContentLibraryApiService::saveCadence(ContentCadence cadence) const
{
    requireWritable();
    const QJsonObject body = cadence.toJson();
    const ApiResponse r = co_await put(kBase + QStringLiteral("/cadence"), QJsonValue(body));
    co_return ContentCadence::fromJson(mapOf(r));
}

QCoro::Task<QList<ContentAccount>> ContentLibraryApiService::accounts() const
{
    const ApiResponse r = co_await get(kBase + QStringLiteral("/accounts"));
    const QJsonValue reply = unwrap(r);
    // Both a bare array and a map with "items" are accepted, each of them also inside "data".
    const QJsonValue list = reply.isArray() ? reply : reply.toObject().value(k("items"));
    QList<ContentAccount> out;
    for (const QJsonObject &m : contentread::asMapList(list))
        out << ContentAccount::fromJson(m);
    co_return out;
}

QCoro::Task<std::pair<ContentAccount, std::optional<QString>>>
ContentLibraryApiService::bindAccount(QString platform, QString profileUrl, bool consentStats, bool consentCase) const
{
    requireWritable();
    // An account bound here is sent as the primary one; the caller has no say in it.
    const QJsonObject body{{k("platform"), platform},         {k("profile_url"), profileUrl},
                           {k("is_primary"), true},           {k("consent_stats"), consentStats},
                           {k("consent_case"), consentCase}};
    const ApiResponse r = co_await post(kBase + QStringLiteral("/accounts/bind"), QJsonValue(body));
    const QJsonObject reply = mapOf(r);
    // The import task id is read from the outer reply, next to "account". Reading it from the map
    // innerOr picks would miss it whenever the account is nested.
    std::pair<ContentAccount, std::optional<QString>> out{ContentAccount::fromJson(innerOr(reply, "account")),
                                                          contentread::strOrNull(reply, k("import_task_id"))};
    co_return out;
}

QCoro::Task<ContentAccount> ContentLibraryApiService::updateAccount(qint64 accountId, ContentTiering tiering) const
{
    requireWritable();
    const QString path = accountPath(accountId);
    const QJsonObject body{{k("tiering"), tiering.toJson()}};
    const ApiResponse r = co_await put(path, QJsonValue(body));
    co_return ContentAccount::fromJson(mapOf(r));
}

QCoro::Task<> ContentLibraryApiService::syncAccount(qint64 accountId) const
{
    requireWritable();
    const QString path = accountPath(accountId, "/sync");
    co_await post(path);
}

QCoro::Task<std::optional<QString>> ContentLibraryApiService::reimportAccount(qint64 accountId) const
{
    requireWritable();
    const QString path = accountPath(accountId, "/import");
    const ApiResponse r = co_await post(path);
    co_return contentread::strOrNull(mapOf(r), k("import_task_id"));
}

QCoro::Task<ContentImportTask> ContentLibraryApiService::importStatus(QString taskId) const
{
    const QString path = kBase + QStringLiteral("/import/") + net::pathSegment(taskId);
    const ApiResponse r = co_await get(path);
    co_return ContentImportTask::fromJson(mapOf(r));
}

QCoro::Task<qint64> ContentLibraryApiService::importArchive() const
{
    requireWritable();
    const ApiResponse r = co_await post(kBase + QStringLiteral("/library/import-archive"));
    const QJsonObject reply = mapOf(r);
    // "added" comes first and "count" is the fallback: {"added": 3, "count": 10} gives 3, and
    // {"count": 10} gives 10.
    co_return contentread::integer(reply, k("added"), contentread::integer(reply, k("count")));
}

bool isRefreshRequired(const std::exception_ptr &error)
{
    // rethrow_exception must not be given a null pointer, so an empty error is answered before it.
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const RefreshRequiredException &) {
        // Recognises what handoff itself raises, so a view can pass on the error it caught; the
        // next handler serves handoff, which still holds the raw TransportError.
        return true;
    } catch (const TransportError &e) {
        if (!e.response() || e.response()->status != 409 || !e.response()->body.isObject())
            return false;
        const QJsonObject body = e.response()->body.toObject();
        // "error" is looked at only when "code" is absent: {"code": "BUSY", "error":
        // "REFRESH_REQUIRED"} is no refresh refusal. The match is on a part of the text, so a
        // longer code that contains the marker counts too.
        QJsonValue code = body.value(k("code"));
        if (json::isAbsent(code))
            code = body.value(k("error"));
        return json::textOrEmpty(code).contains(QLatin1String("REFRESH_REQUIRED"));
    } catch (...) {
    }
    return false;
}

QString contentErrorText(const std::exception_ptr &error, const QString &fallback)
{
    if (!error)
        return fallback;
    try {
        // Rethrowing is how the type behind the pointer is found; each handler returns the text
        // for its type, and whatever matches none of them leaves the try for the fallback.
        std::rethrow_exception(error);
    } catch (const RefreshRequiredException &e) {
        return e.message();
    } catch (const RefreshTitlesRejectedException &e) {
        return e.message();
    } catch (const ReadOnlyException &e) {
        // Refused before sending: the fallback would read as a failure worth trying again.
        return e.message();
    } catch (const TransportError &e) {
        // The service's own words go before the general ones. A 500 with {"message": "busy"} shows
        // "busy", and a 500 whose body is no map shows "HTTP 500".
        if (e.response() && e.response()->body.isObject()) {
            const QJsonObject body = e.response()->body.toObject();
            for (const char *key : {"message", "error"}) {
                const QString t = trimmedText(body, key);
                if (!t.isEmpty())
                    return t;
            }
        }
        // A failure that has no response and is not a connection error matches neither test and
        // ends at the caller's fallback.
        if (e.kind() == TransportKind::ConnectionError)
            return QStringLiteral("网络连接失败");
        if (e.response() && e.response()->status > 0)
            return QStringLiteral("HTTP ") + QString::number(e.response()->status);
    } catch (...) {
    }
    return fallback;
}
