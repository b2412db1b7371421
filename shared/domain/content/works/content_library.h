#pragma once
// The records the content-library service answers in: today's slot, the posting
// queue, the cadence, the grading of an account's posts, the bound accounts,
// important days, the library of imported posts and its stock, the refresh of a
// re-post, asset fetching, import tasks and a slot handed to the publish desk.
//
// Every record is a plain value read by `fromJson` from a map. The readers are
// lenient: a missing or mistyped value never fails, it takes the field's
// default. `ContentCadence` and `ContentTiering` are also written back.

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

struct ContentTiering {
    int sPct = 10;         // grade S: the best this many per cent
    double aMult = 3.0;    // grade A: at least this multiple of the median
    double bMult = 1.5;    // grade B: this multiple of the median
    int minLikes = 100;    // the least likes of grade B

    static ContentTiering fromJson(const QJsonObject &json);
    // "s_pct", "a_mult", "b_mult", "min_likes"; the multiples as reals.
    QJsonObject toJson() const;
    ContentTiering copyWith(std::optional<int> sPct = {}, std::optional<double> aMult = {},
                            std::optional<int> minLikes = {}) const;
    bool operator==(const ContentTiering &) const = default;
};

struct ContentCadence {
    QList<int> weekdays{1, 2, 4, 5, 7}; // 1 Monday .. 7 Sunday
    int noRepeatDays = 180;
    int eventShare = 20; // per cent of slots important days may take at most
    QString remindAt = QStringLiteral("08:30");
    bool tierFirst = true;
    QString primaryPlatform = QStringLiteral("douyin");
    int shootsPerWeek = 3;
    bool onCamera = false;

    static ContentCadence fromJson(const QJsonObject &json);
    // Eight keys, "weekdays" first and "on_camera" last.
    QJsonObject toJson() const;
    ContentCadence copyWith(std::optional<QList<int>> weekdays = {}, std::optional<int> noRepeatDays = {},
                            std::optional<int> eventShare = {}, std::optional<QString> remindAt = {},
                            std::optional<bool> tierFirst = {}) const;
    bool operator==(const ContentCadence &) const = default;
};

struct ContentRefresh {
    std::optional<QString> title;
    std::optional<double> coverTs; // second of the untrimmed video whose frame is the cover
    std::optional<double> trimStart;
    std::optional<QString> coverUrl; // "cover_pick", else "cover_url"
    QStringList titles;

    static ContentRefresh fromJson(const QJsonObject &json);
    bool done() const;
};

struct ContentQueueItem {
    qint64 id = 0;
    QString slotDate;                        // yyyy-MM-dd
    QString kind = QStringLiteral("rest");   // "post", "make", "shoot", "rest"
    QString source = QStringLiteral("rotation");
    QString state = QStringLiteral("planned");
    QJsonObject eventRef;
    ContentRefresh refresh;
    QString reason;

    static ContentQueueItem fromJson(const QJsonObject &json);
    bool isRest() const { return kind == QLatin1String("rest"); }
    bool isEvent() const { return source == QLatin1String("event"); }
    bool posted() const { return state == QLatin1String("posted"); }
    bool pushed() const { return state == QLatin1String("pushed"); }
    bool skipped() const { return state == QLatin1String("skipped"); }
    bool deferred() const { return state == QLatin1String("deferred"); }
    QString eventLabel() const;
};

struct ContentAccount {
    qint64 id = 0;
    QString platform;
    QString nickname;
    bool isPrimary = false;
    ContentTiering tiering;

    static ContentAccount fromJson(const QJsonObject &json);
};

struct ContentEvent {
    QString kind; // "for_sale", "full_moon", "adoptable", "born"...
    QString date;
    std::optional<qint64> catId;
    QString catName;
    QString label;
    QString note;
    QString reason;

    static ContentEvent fromJson(const QJsonObject &json);
};

struct ContentYesterday {
    bool detected = false;
    qint64 likes = 0;
    std::optional<QString> postedAt;
    std::optional<QString> title;

    static ContentYesterday fromJson(const QJsonObject &json);
};

struct ContentLibraryItem {
    qint64 id = 0;
    QString source = QStringLiteral("imported"); // "imported", "archive", "work"
    QString platform;
    QString url;
    QString title;
    QString description;
    QString coverUrl;
    std::optional<double> durationS;
    std::optional<QString> publishedAt;
    QJsonObject stats;
    qint64 likes = 0;
    QString tier = QStringLiteral("unverified"); // "S", "A", "B", "unverified"
    qint64 timesPosted = 0;
    std::optional<QString> lastPostedAt;
    std::optional<QString> cooldownUntil;
    QList<qint64> catIds;
    QStringList catNames;
    std::optional<qint64> nextSlotId;
    QStringList tags;
    std::optional<QString> assetUrl;
    QString status = QStringLiteral("active"); // "active" or "frozen"
    std::optional<QString> createdAt;

    static ContentLibraryItem fromJson(const QJsonObject &json);
    bool frozen() const { return status == QLatin1String("frozen"); }
    bool verified() const;
    bool isNote() const;
    qint64 collects() const;
    qint64 comments() const;
};

struct ContentLibrarySummary {
    QMap<QString, qint64> counts{{QStringLiteral("S"), 0}, {QStringLiteral("A"), 0}, {QStringLiteral("B"), 0},
                                 {QStringLiteral("unverified"), 0}};
    std::optional<qint64> median;
    ContentTiering thresholds;
    std::optional<QString> stockUntil;
    QString mode = QStringLiteral("cold");
    qint64 ready = 0;
    qint64 total = 0;
    qint64 history = 0;

    static ContentLibrarySummary fromJson(const QJsonObject &json);
    qint64 s() const { return counts.value(QStringLiteral("S")); }
    qint64 a() const { return counts.value(QStringLiteral("A")); }
    qint64 b() const { return counts.value(QStringLiteral("B")); }
};

struct ContentLibraryPage {
    QList<ContentLibraryItem> items;
    qint64 total = 0;
    ContentLibrarySummary summary;

    static ContentLibraryPage fromJson(const QJsonObject &json);
};

struct ContentToday {
    QString date;
    std::optional<ContentQueueItem> queue;
    std::optional<ContentLibraryItem> item;
    ContentRefresh refresh;
    ContentLibrarySummary stock;
    ContentCadence cadence;
    ContentYesterday yesterday;
    std::optional<ContentAccount> account; // none: no platform account bound yet
    QString caption;
    QList<ContentEvent> events;

    static ContentToday fromJson(const QJsonObject &json);
};

struct ContentQueueSlot {
    ContentQueueItem queue;
    std::optional<ContentLibraryItem> item;

    static ContentQueueSlot fromJson(const QJsonObject &json);
};

struct ContentQueuePage {
    QList<ContentQueueSlot> items;

    static ContentQueuePage fromJson(const QJsonObject &json);
};

struct ContentRefreshFrame {
    double ts = 0;
    QString url;
};

struct ContentRefreshOptions {
    QStringList titles;
    QList<ContentRefreshFrame> frames;
    std::optional<double> duration;
    qint64 dropped = 0;
    QStringList images; // web addresses only
    QString kind;       // "note" for an image post

    static ContentRefreshOptions fromJson(const QJsonObject &json);
};

struct ContentAssetFetch {
    std::optional<QString> assetUrl;

    static ContentAssetFetch fromJson(const QJsonObject &json);
    bool ready() const { return assetUrl && !assetUrl->isEmpty(); }
};

struct ContentImportTask {
    QString state = QStringLiteral("running");
    qint64 fetched = 0;
    qint64 pages = 0;
    std::optional<QString> error;
    qint64 total = 0;
    QMap<QString, qint64> verified{{QStringLiteral("S"), 0}, {QStringLiteral("A"), 0}, {QStringLiteral("B"), 0}};
    std::optional<qint64> median;

    static ContentImportTask fromJson(const QJsonObject &json);
    bool running() const { return state == QLatin1String("running"); }
    bool done() const { return state == QLatin1String("done"); }
    bool failed() const { return state == QLatin1String("failed"); }
};

struct ContentHandoff {
    QString kind = QStringLiteral("video"); // "note" for an image post
    QStringList media;                      // web addresses
    QString assetUrl;
    QString title;
    QString description;
    QStringList tags;
    QString platform = QStringLiteral("douyin");
    std::optional<QString> coverUrl;
    std::optional<qint64> queueId;

    // Read from the reply's "payload" map when there is one, else from the reply.
    static ContentHandoff fromJson(const QJsonObject &json);
};

// The lenient readers of these records, for the client that reads the odd value
// of a reply beside them.
namespace contentread {
QString str(const QJsonObject &map, const QString &key, const QString &fallback = {});
std::optional<QString> strOrNull(const QJsonObject &map, const QString &key);
qint64 integer(const QJsonObject &map, const QString &key, qint64 fallback = 0);
QJsonObject asMap(const QJsonValue &value);
QList<QJsonObject> asMapList(const QJsonValue &value);
} // namespace contentread
