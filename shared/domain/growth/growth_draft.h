/*
 * Declares the read model that GrowthEditor works from, as plain structs that hold their parts by
 * value. Each fromJson builds its struct in one pass, and GrowthDraft gathers the results. An
 * optional member means the value may be missing, while a plain member has a usable default.
 */
#pragma once
// The service's proposal of a growth video for one cat (`GrowthDraft`): its
// materials with their data texts, hooks, weight curve, progress nodes, limits,
// music library and purpose templates. Read only.

#include "shared/domain/growth/growth_config.h"
#include "shared/domain/growth/growth_music.h"

#include <QDate>
#include <QJsonObject>
#include <QStringList>
#include <optional>

// Data texts of one material. GrowthEditor::sourceText shows dayText only when it finds no date,
// milestone, marker or weight to show.
struct GrowthSlots {
    std::optional<qint64> day;
    QString dayText;
    std::optional<QString> weightText;
    std::optional<QString> deltaText;
    std::optional<QString> dateText;
    std::optional<QString> chapter;
    std::optional<QString> english;
    std::optional<qint64> curveIndex;
    std::optional<double> progressPos;
    std::optional<QString> progressLabel;
    std::optional<QString> marker;

    static GrowthSlots fromJson(const QJsonObject &m);
    bool operator==(const GrowthSlots &) const = default;
};

struct GrowthRecordRef {
    // The order of these three members is relied on by the positional initialisation in fromJson.
    std::optional<QString> type;
    std::optional<QString> title;
    std::optional<QString> note;

    static GrowthRecordRef fromJson(const QJsonObject &m);
};

struct GrowthSegInfo {
    // Joins the material to its segment in GrowthConfig; GrowthEditor stores its facts in a map
    // under this key.
    QString key;
    // GrowthEditor compares this with "video" and handles any other value as a photo.
    QString kind = QStringLiteral("photo");
    QString url;
    QString thumbUrl;
    QString previewUrl;
    // GrowthEditor takes a missing, zero or negative duration as an unknown clip length.
    std::optional<double> duration; // seconds
    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<QDate> date;
    std::optional<qint64> dayNo;
    std::optional<qint64> weightG;
    std::optional<QString> milestone;
    std::optional<QString> milestoneLabel;
    std::optional<GrowthRecordRef> record;
    bool inAlbum = false;
    bool captionTruncated = false;
    GrowthSlots slots;

    static GrowthSegInfo fromJson(const QJsonObject &m);
};

struct GrowthCurvePoint {
    double x = 0;
    double y = 0;

    // The defaulted comparison of GrowthCurve compares its point list and needs this one;
    // coordinates must match exactly.
    bool operator==(const GrowthCurvePoint &) const = default;
};

struct GrowthCurve {
    QList<GrowthCurvePoint> points;
    QString range;

    static GrowthCurve fromJson(const QJsonObject &m);
    bool operator==(const GrowthCurve &) const = default;
};

struct GrowthNode {
    // fromJson fills label and pos by position, so keep their order.
    QString label;
    double pos = 0;

    static GrowthNode fromJson(const QJsonObject &m);
    bool operator==(const GrowthNode &) const = default;
};

// Decides which layers can be switched on: with weights at 0 both the weight and curve layers are
// refused, with 1 only the curve.
struct GrowthAvailability {
    bool birthday = false;
    qint64 weights = 0;
    qint64 milestones = 0;
    qint64 music = 0;

    static GrowthAvailability fromJson(const QJsonObject &m);
};

struct GrowthTemplate {
    // The defaults here are repeated as fallbacks in fromJson, so change both together.
    QString key = QStringLiteral("diary");
    QString pack = QStringLiteral("hud");
    QString accent = QStringLiteral("gold");
    double photoDur = 2.5; // seconds
    double videoDur = 3.5; // seconds
    QString audio = QStringLiteral("sync");

    static GrowthTemplate fromJson(const QJsonObject &m);
};

struct GrowthDraft {
    QString catName;
    QString picked = QStringLiteral("auto"); // "auto", "wall" or "saved"
    GrowthConfig config;
    QList<GrowthSegInfo> segments;
    QStringList missing;
    QList<GrowthHook> hooks;
    // Empty when the service sent no curve object.
    std::optional<GrowthCurve> curve;
    QList<GrowthNode> progressNodes;
    std::optional<QString> endCardTitle;
    std::optional<QString> endCardSub;
    GrowthAvailability availability;
    qint64 minSegments = 3;
    qint64 maxSegments = 30;
    qint64 sampleUsed = 0;   // samples used today
    qint64 sampleLimit = 10; // samples allowed a day
    QList<GrowthMusic> music;
    QList<GrowthTemplate> templates;

    // Throws JsonTypeError when a list key holds something other than a list.
    static GrowthDraft fromJson(const QJsonObject &m);
    // The first template with that key.
    std::optional<GrowthTemplate> templateByKey(const QString &key) const;
};
