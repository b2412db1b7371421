#pragma once
// The compiled film: a time-resolved, read-only description in whole
// milliseconds on a fixed canvas, made by GvCompiler from a document and the
// cat's facts. The player, the export, the overlay planner and the editor
// timeline read it; the render plan reuses these JSON forms.

#include "shared/core/json/ordered_value.h"
#include "shared/domain/growth/growth_draft.h"

#include <QList>
#include <QString>
#include <optional>

struct GvTransitionSpec {
    QString type = QStringLiteral("cut");
    qint64 dur = 0;

    bool isCut() const { return type == u"cut"; }
    // "cut", or the type, "/" and the duration ("fade/500").
    QString text() const;
    ojson::Map toJson() const;
    friend bool operator==(const GvTransitionSpec &a, const GvTransitionSpec &b)
    {
        return a.type == b.type && a.dur == b.dur;
    }
};
size_t qHash(const GvTransitionSpec &s, size_t seed = 0);

struct GvSegFrame {
    QString fit = QStringLiteral("cover");
    double x = 0.5;
    double y = 0.45;
    double zoom = 1;
    QString motion = QStringLiteral("none");
    int panDir = 1;

    ojson::Map toJson() const;
};

struct GvSegOrig {
    double volume = 1;
    qint64 fadeIn = 0;
    qint64 fadeOut = 0;
    bool on = false;

    ojson::Map toJson() const;
};

struct GvSegment {
    QString id;
    QString kind; // "video", "photo" or "card"
    QString asset;
    qint64 start = 0;
    qint64 dur = 0;
    qint64 inMs = 0;
    double speed = 1;
    bool freeze = false;
    GvSegFrame frame;
    std::optional<QString> grade;
    GvSegOrig orig;
    qint64 hookEnd = 0;
    GrowthSlots slots;
    std::optional<QString> color;

    // The source time shown `offset` ms after the segment's start.
    qint64 sourceAt(qint64 offset) const;
    ojson::Map toJson() const;
};

struct GvBgmPlan {
    qint64 musicId = 0;
    QString url;
    qint64 inMs = 0;
    qint64 start = 0;
    qint64 end = 0;
    double volume = 0.5;
    qint64 fadeIn = 0;
    qint64 fadeOut = 0;
    bool loop = true;

    ojson::Map toJson() const;
};

struct GvVoicePlan {
    QString text;
    QString url;
    qint64 start = 0;
    qint64 dur = 0;

    ojson::Map toJson() const;
};

struct GvDuck {
    double db = -10.0;
    qint64 attack = 120;
    qint64 release = 300;

    ojson::Map toJson() const;
};

struct GvAudioPlan {
    bool keepOriginal = true;
    std::optional<GvBgmPlan> bgm;
    QList<GvVoicePlan> voice; // by start
    std::optional<GvDuck> duck; // exactly when `voice` is not empty

    ojson::Map toJson() const;
};

struct GvTimeline {
    int w = 1080;
    int h = 1920;
    int fps = 30;
    qint64 total = 0;
    QList<GvSegment> segments;
    QList<GvTransitionSpec> transitions;
    GvAudioPlan audio;
    QStringList globalTexts;

    qsizetype indexOf(const QString &segmentId) const;
    // The overlap of junction j as the compiler laid it out.
    qint64 overlapAt(qsizetype j) const;
    ojson::Map toJson() const;
};

// Rounding of the compiled records: to the nearest integer, halves away from zero.
qint64 gvRoundHalfAway(double x);
