/*
 * Reads media pages and obtains download tickets for a set of files. issueDownloadTickets splits
 * the files into chunks, asks createTicket for each in turn and collects the grants. The outcome
 * is all or nothing: on a refusal or an exception the tickets granted so far are reported back as
 * cancelled through handBack and reportTicket.
 */
#include "shared/data/services/media_wall/media_export_api_service.h"

#include "shared/core/net/path_segment.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/common/json_read.h"

#include <QJsonArray>
#include <QJsonObject>

#include "shared/domain/media_wall/media_export_plan.h"

QCoro::Task<MediaWallPage> MediaExportApiService::getCatMedia(qint64 catId, QString kind, std::optional<QString> cursor,
                                                              std::optional<QDate> from, std::optional<QDate> to) const
{
    QueryList query;
    query.append({QStringLiteral("kind"), kind});
    query.append({QStringLiteral("source"), QStringLiteral("all")});
    query.append({QStringLiteral("limit"), QStringLiteral("120")});
    // Either day bound may be missing; it is then left out of the query and that end of the range
    // stays open.
    if (const auto f = CalendarDate::encode(from))
        query.append({QStringLiteral("from"), QString::number(*f)});
    if (const auto t = CalendarDate::encode(to))
        query.append({QStringLiteral("to"), QString::number(*t)});
    if (cursor && !cursor->isEmpty())
        query.append({QStringLiteral("cursor"), *cursor});
    const QString path = QStringLiteral("/api/admin/cats/") + net::pathSegment(catId) + QStringLiteral("/media");
    auto pending = get(path, query);
    const ApiResponse r = co_await std::move(pending);
    co_return handleApiResponse(r, [](const QJsonValue &payload) {
        // Checked before toObject(), which would turn a wrong kind into an empty object and hide
        // the error.
        if (!payload.isObject())
            throw JsonTypeError(QStringLiteral("media page is a %1, not a map").arg(jsonread::kindName(payload)));
        return MediaWallPage::fromJson(payload.toObject());
    });
}

QCoro::Task<MediaTicketResult> MediaExportApiService::createTicket(QList<qint64> catIds, QStringList keys,
                                                                   std::optional<QString> quality) const
{
    QJsonArray cats;
    for (const qint64 id : catIds)
        cats.append(id);
    QJsonObject body{{"cat_ids", cats}, {"keys", QJsonArray::fromStringList(keys)}, {"source", "export"}};
    // Without a quality the key is left out altogether rather than sent as null.
    if (quality)
        body.insert(QStringLiteral("quality"), *quality);
    auto pending = post(QStringLiteral("/api/admin/media/download-ticket"), QJsonValue(body));
    const ApiResponse r = co_await std::move(pending);
    co_return handleApiResponse(r, [](const QJsonValue &payload) {
        if (!payload.isObject())
            throw JsonTypeError(QStringLiteral("ticket answer is a %1, not a map").arg(jsonread::kindName(payload)));
        return MediaTicketResult::fromJson(payload.toObject());
    });
}

// Mind the argument order: `cancelled` comes first, and all four lists have the same type, so a
// swap would compile. Empty lists are sent as empty arrays.
QCoro::Task<> MediaExportApiService::reportTicket(qint64 ticketId, QStringList cancelled, QStringList done,
                                                  QStringList failed, QStringList skipped) const
{
    const QJsonObject body{{"done", QJsonArray::fromStringList(done)},
                           {"failed", QJsonArray::fromStringList(failed)},
                           {"cancelled", QJsonArray::fromStringList(cancelled)},
                           {"skipped", QJsonArray::fromStringList(skipped)}};
    const QString path =
        QStringLiteral("/api/admin/media/download-ticket/") + net::pathSegment(ticketId) + QStringLiteral("/report");
    auto pending = post(path, QJsonValue(body));
    const ApiResponse r = co_await std::move(pending);
    handleApiResponse(r, [](const QJsonValue &payload) {
        if (!payload.isObject())
            throw JsonTypeError(QStringLiteral("report answer is a %1, not a map").arg(jsonread::kindName(payload)));
        // The 0 is a placeholder that nobody reads; the parser is there for its check.
        return 0;
    });
}

namespace {
// Reports every key of each ticket as cancelled, one ticket after another. The list is taken by
// value, so it lives on across the waits, but `api` must outlive the task.
QCoro::Task<> handBack(const MediaExportApiService *api, QList<MediaTicketResult> granted)
{
    for (const MediaTicketResult &t : granted) {
        QStringList keys;
        for (const MediaTicketItem &i : t.items)
            keys.append(i.key);
        try {
            auto report = api->reportTicket(t.ticketId, keys);
            co_await std::move(report);
        } catch (...) {
            // The next ticket is handed back all the same.
        }
    }
}
} // namespace

// Gives tickets for every chunk, or a refusal without tickets; a failed request is thrown on. No
// entries means an empty issue and no request.
QCoro::Task<TicketIssue> issueDownloadTickets(const MediaExportApiService *api, QList<qint64> catIds,
                                              QList<MediaTicketEntry> entries, QString quality, qint64 ticketMax)
{
    TicketIssue issue;
    if (entries.isEmpty())
        co_return issue;
    QList<QList<MediaTicketEntry>> queue =
        mediaexport::chunkForTickets(entries, [](const MediaTicketEntry &e) { return e.bytes; }, ticketMax);
    QList<MediaTicketResult> granted;
    while (!queue.isEmpty()) {
        const QList<MediaTicketEntry> chunk = queue.takeFirst();
        QStringList keys;
        for (const MediaTicketEntry &e : chunk)
            keys.append(e.key);
        std::optional<MediaTicketResult> answer;
        std::exception_ptr error;
        try {
            // Each request names all the cats, even when the chunk holds files of just some of
            // them.
            auto asking = api->createTicket(catIds, keys, quality);
            answer = co_await std::move(asking);
        } catch (...) {
            // co_await is not allowed inside a catch handler, so the exception is kept and the
            // tickets are handed back after it. handBack swallows its own failures, so the first
            // error is the one rethrown.
            error = std::current_exception();
        }
        if (error) {
            auto back = handBack(api, granted);
            co_await std::move(back);
            std::rethrow_exception(error);
        }
        if (answer->ok) {
            granted.append(*answer);
            continue;
        }
        // The service may find a chunk too large even after the local split. Halving ends because
        // both halves are non-empty and smaller; a single entry cannot be split and falls through
        // to the refusal below.
        if (answer->reason == QStringLiteral("ticket_max") && chunk.size() >= 2) {
            const qsizetype half = chunk.size() / 2;
            // The second half is prepended first so that the first half ends up in front and the
            // order holds. A chunk of 5 becomes 2 and 3 entries, and the 2 are asked for next.
            queue.prepend(chunk.mid(half));
            queue.prepend(chunk.first(half));
            continue;
        }
        auto back = handBack(api, granted);
        co_await std::move(back);
        // `tickets` is not filled here, so the caller does not receive tickets that were just
        // handed back.
        issue.refusal = *answer;
        co_return issue;
    }
    issue.tickets = granted;
    co_return issue;
}
