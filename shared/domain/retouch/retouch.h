#pragma once
// Photo retouch records. The service takes a cat photo with a plan and a list
// of tasks, queues and processes it in stages and answers with retouched images
// (variants); a batch runs the covers of many cats at once. Everything here is
// an immutable value read from the service's maps by a tolerant `fromJson`:
// a missing, null or malformed value gives the field's default and never an
// error, non-map elements of nested lists are skipped, unknown enumeration
// texts fall back (or are dropped from lists). Requests are built by the API
// client from ids and wire texts, never by writing these records back.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Enumerations, in their declared order (the wording and the timings rely on it).
enum class RetouchPlan { sale, scene, custom, cutout };
enum class RetouchTask { enhance, quality, styleTone, eyeClean, eyeLight, earFurnish, strayFur, bgReplace, bgBlur, declutter };
enum class RetouchStyleTone { cream, japan, film, fresh };
enum class RetouchJobStatus { queued, running, done, partial, failed, canceled };
enum class RetouchStage { queued, analyze, light, clean, detail, matting, compose, check, done };
enum class RetouchAngle { eye, top, close };
enum class RetouchBackdropKind { studio, stage, scene, plain };

namespace retouch {

QString wire(RetouchPlan v);
QString wire(RetouchTask v);
QString wire(RetouchStyleTone v);
QString wire(RetouchJobStatus v);
QString wire(RetouchStage v);
QString wire(RetouchAngle v);
QString wire(RetouchBackdropKind v);

// Wire text (of any value's text form) to member; the fallbacks are the records'.
RetouchPlan parsePlan(const QJsonValue &v);                 // sale
std::optional<RetouchTask> parseTask(const QJsonValue &v);  // none
RetouchJobStatus parseStatus(const QJsonValue &v);          // queued
std::optional<RetouchStage> parseStage(const QJsonValue &v); // none
std::optional<RetouchAngle> parseAngle(const QJsonValue &v); // none
RetouchBackdropKind parseBackdropKind(const QJsonValue &v); // plain

// Every task in catalogue order (the order a start sends them in).
const QList<RetouchTask> &allTasks();

bool isActive(RetouchJobStatus s);
bool isMade(RetouchJobStatus s); // done or partial

// The single-value readers every record uses.
qint64 readInt(const QJsonValue &v, qint64 fallback = 0);
std::optional<qint64> readOptInt(const QJsonValue &v);
QString readText(const QJsonValue &v, const QString &fallback = {});
std::optional<QString> readOptText(const QJsonValue &v);
bool readFlag(const QJsonValue &v, bool fallback = false);
QStringList readTextList(const QJsonValue &v);
std::optional<QDateTime> readTime(const QJsonValue &v);

} // namespace retouch

struct RetouchVariant {
    qint64 id = 0;
    QString backdrop = QStringLiteral("plain");
    RetouchBackdropKind kind = RetouchBackdropKind::plain;
    std::optional<RetouchAngle> angle;
    QString name;
    QString url;
    bool aigc = false;
    bool recommended = false;
    qint64 sort = 0;
    QStringList adopted; // "cover", "album"

    static RetouchVariant fromJson(const QJsonObject &json);
    bool operator==(const RetouchVariant &) const = default;
};

struct RetouchAnalysis {
    RetouchAngle angle = RetouchAngle::eye;
    bool faces = false;
    qint64 pets = 1;
    QString edgeQuality = QStringLiteral("good"); // "poor" is a warning

    static RetouchAnalysis fromJson(const QJsonObject &json);
    bool operator==(const RetouchAnalysis &) const = default;
};

struct RetouchError {
    QString code = QStringLiteral("engine_failed");

    static RetouchError fromJson(const QJsonObject &json);
    bool notPhoto() const { return code == QLatin1String("not_photo"); }
    bool noPet() const { return code == QLatin1String("no_pet"); }
    bool operator==(const RetouchError &) const = default;
};

struct RetouchSkipped {
    std::optional<RetouchTask> task;
    QString taskKey; // as received
    QString reason;

    static RetouchSkipped fromJson(const QJsonObject &json);
    bool operator==(const RetouchSkipped &) const = default;
};

struct RetouchCatBrief {
    QString name;

    static RetouchCatBrief fromJson(const QJsonObject &json);
    bool operator==(const RetouchCatBrief &) const = default;
};

struct RetouchJob {
    qint64 id = 0;
    std::optional<qint64> catId;
    std::optional<QString> batchId;
    std::optional<RetouchCatBrief> cat;
    QString scene = QStringLiteral("viewer");
    RetouchPlan plan = RetouchPlan::sale;
    QList<RetouchTask> tasks;
    QString sourceUrl;
    RetouchJobStatus status = RetouchJobStatus::queued;
    std::optional<RetouchStage> stage;
    QList<RetouchStage> stages;
    qint64 queueAhead = 0;
    std::optional<qint64> etaSeconds;
    std::optional<RetouchAnalysis> analysis;
    std::optional<QString> cutoutUrl;
    QList<RetouchVariant> variants; // ascending sort, stable
    QList<RetouchTask> applied;
    QList<RetouchSkipped> skipped;
    QStringList notes;
    std::optional<RetouchError> error;
    bool seen = false;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> finishedAt;

    static RetouchJob fromJson(const QJsonObject &json);
    bool active() const { return retouch::isActive(status); }
    QString catName() const { return cat ? cat->name : QString(); }
    // A copy with the given parts replaced (a given list is taken as it is).
    RetouchJob copyWith(std::optional<bool> seen, std::optional<QList<RetouchVariant>> variants = std::nullopt) const;
    // The first recommended variant in sort order, else the first; none without variants.
    std::optional<RetouchVariant> primaryVariant() const;
    bool operator==(const RetouchJob &) const = default;
};

struct RetouchBatchSkip {
    qint64 catId = 0;
    QString reason;
    bool operator==(const RetouchBatchSkip &) const = default;
};

struct RetouchBatch {
    QString batchId;
    QList<RetouchJob> jobs;
    qint64 total = 0;
    qint64 done = 0;
    qint64 failed = 0;
    QList<RetouchBatchSkip> skipped;

    static RetouchBatch fromJson(const QJsonObject &json);
    // At least one job and every one of them done or failed; total 0 never finishes.
    bool finished() const { return total >= 1 && done + failed >= total; }
    bool operator==(const RetouchBatch &) const = default;
};

struct RetouchAdoption {
    qint64 adoptionId = 0;
    std::optional<qint64> catId;

    static RetouchAdoption fromJson(const QJsonObject &json);
    bool operator==(const RetouchAdoption &) const = default;
};

struct RetouchExport {
    QString url;
    QString filenameHint = QStringLiteral("retouch");

    static RetouchExport fromJson(const QJsonObject &json);
};

struct RetouchBackdrop {
    QString id; // "studio:paper"
    RetouchBackdropKind kind = RetouchBackdropKind::plain;
    QString name;
    QList<RetouchAngle> angles{RetouchAngle::eye, RetouchAngle::top, RetouchAngle::close};
    std::optional<QString> thumbUrl;
    QStringList swatch;

    static RetouchBackdrop fromJson(const QJsonObject &json);
    bool offers(RetouchAngle a) const { return angles.contains(a); }
    // The twelve built-in backdrops used when the service offers none.
    static const QList<RetouchBackdrop> &builtIn();
    bool operator==(const RetouchBackdrop &) const = default;
};
