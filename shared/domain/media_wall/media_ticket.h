#pragma once
// Download tickets: the service's permission to fetch a set of a cat's media
// files, a signed address per media key valid until the ticket expires. After the
// downloads the service is told, key by key, what became of each file.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct MediaTicketItem {
    QString key;
    QString kind = QStringLiteral("photo");
    QString url; // signed download address
    std::optional<QString> liveVideoUrl;
    qint64 bytes = 0;
    QString name; // the service's suggested file name
    std::optional<qint64> catId;

    static MediaTicketItem fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const MediaTicketItem &) const = default;
};

struct MediaTicketResult {
    bool ok = false;
    std::optional<QString> reason; // machine word of a refusal ("ticket_max"...)
    std::optional<QString> message;
    qint64 ticketId = 0;
    std::optional<qint64> expiresAt; // epoch milliseconds
    QString quality = QStringLiteral("raw");
    QList<MediaTicketItem> items;
    QStringList missing; // keys the service could not find

    // Throws JsonTypeError when "reason" or "message" is not a text.
    static MediaTicketResult fromJson(const QJsonObject &json);
};

struct TicketIssue {
    QList<MediaTicketResult> tickets;
    std::optional<MediaTicketResult> refusal;

    QStringList missing() const;
};

// A byte count as the export and save views show it: "1023 B", "2 KB", "1.5 MB", "10 GB".
QString formatMediaBytes(qint64 bytes);

namespace mediaticket {
// The loose readers of ticket answers.
bool flag(const QJsonValue &v);
qint64 integer(const QJsonValue &v);
QJsonObject map(const QJsonValue &v);
} // namespace mediaticket
