#pragma once
// The media endpoints behind the media wall and the export queue.

#include "shared/data/services/api_service.h"
#include "shared/domain/media_wall/media_ticket.h"
#include "shared/domain/media_wall/media_wall.h"

#include <QDate>
#include <optional>

class MediaExportApiService : public ApiService {
public:
    using ApiService::ApiService;

    // One page of a cat's wall: GET /api/admin/cats/<id>/media with "kind"
    // ("all", "video", "photo", "featured", "milestone"), "source" all, "limit"
    // 120, the day range as calendar days and the cursor when given. Throws on
    // a failed request and on a page that does not read.
    QCoro::Task<MediaWallPage> getCatMedia(qint64 catId, QString kind, std::optional<QString> cursor = std::nullopt,
                                           std::optional<QDate> from = std::nullopt,
                                           std::optional<QDate> to = std::nullopt) const;

    // POST /api/admin/media/download-ticket for the keys in order; "quality" is
    // "raw" or "lite" when given. A refusal is an answer with `ok` false.
    QCoro::Task<MediaTicketResult> createTicket(QList<qint64> catIds, QStringList keys,
                                                std::optional<QString> quality) const;
    // Tells the service what became of each key of a ticket.
    QCoro::Task<> reportTicket(qint64 ticketId, QStringList cancelled, QStringList done = {},
                               QStringList failed = {}, QStringList skipped = {}) const;
};

struct MediaTicketEntry {
    qint64 bytes = 0;
    QString key;
};

// Tickets for any number of files, chunk by chunk; a chunk refused for being too
// large is halved. Any other refusal, or a failed request, first hands back every
// ticket granted so far (all keys cancelled), then gives the refusal or the error.
QCoro::Task<TicketIssue> issueDownloadTickets(const MediaExportApiService *api, QList<qint64> catIds,
                                              QList<MediaTicketEntry> entries, QString quality, qint64 ticketMax);
