#pragma once
// A cat's media wall: its photos, videos and live photos page by page, each with
// the care record it came from, its day, the cat's age and weight then. The
// export plans its downloads with `MediaWallItem::bytesFor`.
//
// Readers are tolerant where the service varies (numbers as text) and strict
// where it does not: a key of the wrong kind throws JsonTypeError, and the
// whole page fails with it.

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

struct MediaBytes {
    qint64 bytes = 0;
    bool exact = false; // the size came from the service, not from an estimate

    bool operator==(const MediaBytes &) const = default;
};

struct MediaWallRecord {
    std::optional<qint64> id;
    std::optional<QString> type;
    std::optional<QString> action;
    std::optional<QString> title;
    std::optional<QString> note;

    static MediaWallRecord fromJson(const QJsonObject &json);
    bool operator==(const MediaWallRecord &) const = default;
};

struct MediaWallItem {
    MediaWallItem() = default;
    MediaWallItem(QString key, QString kind, QString url, QString thumbUrl, QString rawUrl, QString liteUrl,
                  QString source, bool inAlbum, QString rawName, QString liteName);

    QString key;
    QString kind = QStringLiteral("photo"); // "photo", "video" or "live"
    QString url;
    QString thumbUrl;
    QString rawUrl;
    QString liteUrl;
    std::optional<QString> liveVideoUrl;
    std::optional<double> duration; // seconds
    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<qint64> sizeRaw;  // bytes of the full-quality file
    std::optional<qint64> sizeLite; // bytes of the light file
    std::optional<QDate> date;
    std::optional<qint64> dayNo;    // the cat's age in days on that day
    std::optional<qint64> weightG;  // the cat's weight then
    std::optional<QString> milestone;
    std::optional<QString> milestoneLabel;
    std::optional<MediaWallRecord> record;
    QString source = QStringLiteral("record");
    bool inAlbum = false;
    QString rawName;  // file name of the exported raw version
    QString liteName; // file name of the exported light version
    std::optional<qint64> catId;
    std::optional<QString> catName;

    static MediaWallItem fromJson(const QJsonObject &json);

    bool isVideo() const { return kind == QLatin1String("video"); }
    bool isLive() const { return kind == QLatin1String("live"); }
    // Bytes of the raw (true) or light (false) version: the service's size when
    // known, otherwise an estimate.
    MediaBytes bytesFor(bool raw) const;

    bool operator==(const MediaWallItem &) const = default;
};

struct MediaWallCounts {
    qint64 all = 0;
    qint64 video = 0;
    qint64 photo = 0;
    qint64 featured = 0;
    qint64 milestone = 0;

    static MediaWallCounts fromJson(const QJsonObject &json);
    bool operator==(const MediaWallCounts &) const = default;
};

struct MediaLitterCat {
    std::optional<qint64> id;
    QString name;
    std::optional<qint64> count; // its number of media items

    static MediaLitterCat fromJson(const QJsonObject &json);
    bool operator==(const MediaLitterCat &) const = default;
};

struct MediaLitterInfo {
    std::optional<qint64> id;
    std::optional<QString> motherName;
    std::optional<QString> label;
    std::optional<QDate> born;
    QList<MediaLitterCat> cats;

    static MediaLitterInfo fromJson(const QJsonObject &json);
    bool operator==(const MediaLitterInfo &) const = default;
};

struct MediaWallPage {
    std::optional<qint64> catId;
    QString name;
    std::optional<QDate> birthday;
    QList<MediaWallItem> items;
    std::optional<QString> nextCursor; // none on the last page
    qint64 total = 0;
    MediaWallCounts counts;
    std::optional<MediaLitterInfo> litter;

    static MediaWallPage fromJson(const QJsonObject &json);
};
