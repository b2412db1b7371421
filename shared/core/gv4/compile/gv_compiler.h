#pragma once
// Compiles a growth-video document against its cat's facts into a timeline.
//
// Pure functions without state: the same inputs always give the same timeline,
// inputs are never changed. The edit session compiles after every change, the
// export once more before rendering. Timing lays the clips (and a visible end
// card) out in time with fitted transitions; every junction overlaps by the
// transition's length, and when any junction has a real transition the cuts
// overlap by one frame (33 ms) too. The spoken form of texts, voice signatures
// and the audio plan live in gv_voice.cpp.

#include "shared/core/gv4/model/gv_timeline.h"

#include <QHash>
#include <QList>
#include <optional>

class GvDoc;
class GvFacts;
struct GvText;
struct GvVoiceLine;

struct GvTiming {
    QList<qint64> durs; // clips, then the end card when shown
    QList<GvTransitionSpec> transitions;
    QList<qint64> overlaps;
    QList<qint64> starts;
    qint64 total = 0;
    qint64 hookEnd = 0;
    bool hasTransitions = false;
    bool withEndCard = false;

    // The middle of the overlap of junction j.
    double junctionAt(qsizetype j) const;
};

using GvSlots = QHash<QString, GrowthSlots>;

class GvCompiler {
public:
    static GvTimeline compile(const GvDoc &doc, const GvFacts &facts, const QString &engine);
    static GvTiming timing(const GvDoc &doc, const GvFacts &facts, const std::optional<GvSlots> &slots = std::nullopt);
    static qint64 hookEndOf(const GvDoc &doc);
    static GvTransitionSpec _resolve(const GvDoc &doc, qsizetype j, const GvSlots &slots);

    // Spoken lines and audio.
    static QString sayOf(const QString &text, const QString &language);
    static QString voiceSig(const QString &say, const QString &voice, qint64 speed, const QString &engine);
    static std::optional<QString> voiceSigFor(const GvDoc &doc, const GvText &text, const QString &engine);
    static std::optional<GvVoiceLine> freshLineOf(const GvDoc &doc, const GvText &text, const QString &engine);
    static QList<GvText> voicePending(const GvDoc &doc, const QString &engine);
    static QList<GvVoicePlan> _voicePlan(const GvDoc &doc, const GvTiming &timing, const QString &engine);
    static std::optional<GvBgmPlan> _bgmPlan(const GvDoc &doc, const GvFacts &facts, qint64 total);
    static GvAudioPlan _audioPlan(const GvDoc &doc, const GvFacts &facts, const GvTiming &timing,
                                  const QString &engine);
};
