#pragma once
// The editor's tracks under the preview as plain data: the main track of clips
// with their junctions and the end card, three text lanes, three sticker lanes,
// the music bar with its beats, the spoken lines and the cover thumbnail.
//
// Built in one pass from the document, the timeline compiled from it and the
// cat's facts, after every recompile; never changed afterwards. Times are whole
// milliseconds of film time. Building never fails on a missing reference: what
// cannot be placed is left out. The fingerprints let a painter skip tracks
// whose content did not change.

#include "shared/core/gv4/session/gv_session_types.h"

#include <QList>
#include <QString>
#include <optional>

class GvDoc;
class GvFacts;
struct GvText;
struct GvTimeline;

enum class GvSnapKind { playhead, edge, beat, second };

struct GvSnapTarget {
    qint64 ms = 0;
    GvSnapKind kind = GvSnapKind::edge;

    QString toString() const;
    friend bool operator==(const GvSnapTarget &a, const GvSnapTarget &b) { return a.ms == b.ms && a.kind == b.kind; }
};
size_t qHash(const GvSnapTarget &t, size_t seed = 0);
// The kind's name ("edge"), as a target's text form shows it; nothing prints a kind alone.
QString gvSnapKindName(GvSnapKind k);

struct GvTrim {
    qint64 dur = 0;
    qint64 inMs = 0;
    friend bool operator==(const GvTrim &a, const GvTrim &b) { return a.dur == b.dur && a.inMs == b.inMs; }
};

struct GvTrackClip {
    QString id;
    int index = 0;
    QString asset;
    QString kind;
    qint64 start = 0, dur = 0;
    qint64 visStart = 0, visEnd = 0;
    qint64 inMs = 0;
    double speed = 1;
    bool freeze = false;
    std::optional<qint64> srcDurMs;
    QString thumbUrl;
    bool hasCaption = false;
    qint64 hookEnd = 0;

    // Trim limits: a clip lasts at least 300 ms, a still one at most 30000 ms.
    bool isStill() const { return kind != u"video" || freeze; }
    qint64 maxExtendLeft() const;
    qint64 maxDur() const;
    // `shift` > 0 moves the left edge right (shorter clip).
    GvTrim trimLeft(qint64 shift) const;
    GvTrim trimRight(qint64 wantedDur) const;

    bool operator==(const GvTrackClip &) const = default;
};

struct GvTrackEndCard {
    qint64 start = 0, junction = 0, end = 0;

    bool operator==(const GvTrackEndCard &) const = default;
};

struct GvTrackJunction {
    int index = 0;
    QString type;
    qint64 time = 0;

    bool operator==(const GvTrackJunction &) const = default;
};

struct GvTrackText {
    QString id;
    QString role;
    qint64 start = 0, end = 0;
    QString label;
    QString text;
    std::optional<QString> clipId;
    bool ai = false, speak = false;
    qint64 minStart = 0, maxEnd = 0;
    qint64 clipStart = 0, hookEnd = 0;
    int row = 0;

    bool operator==(const GvTrackText &) const = default;
};

struct GvTrackData {
    QString kind;
    qint64 start = 0, end = 0;
    bool hasData = false;
    int row = 0;

    bool operator==(const GvTrackData &) const = default;
};

struct GvTrackMusic {
    qint64 id = 0;
    QString title;
    qint64 start = 0, end = 0;
    qint64 inMs = 0;
    std::optional<qint64> durationMs;
    bool loop = true;
    QList<qint64> beats;

    bool operator==(const GvTrackMusic &) const = default;
};

struct GvTrackVoice {
    QString textId;
    qint64 start = 0, end = 0;
    GvVoiceState state = GvVoiceState::missing;

    bool operator==(const GvTrackVoice &) const = default;
};

enum class GvTimelineSelKind { clip, text, sticker, music, voice };

struct GvTimelineSelection {
    GvTimelineSelKind kind = GvTimelineSelKind::clip;
    QString id; // empty for the music

    QString toString() const;
    friend bool operator==(const GvTimelineSelection &a, const GvTimelineSelection &b)
    {
        return a.kind == b.kind && a.id == b.id;
    }
};

struct GvSnapOptions {
    std::optional<qint64> playheadMs;
    bool textEdges = false;
    std::optional<QString> excludeText;
    bool musicEdges = false;
    bool beats = true;
    QList<qint64> extra;
};

class GvTimelineModel {
public:
    static GvTimelineModel build(const GvDoc &doc, const GvTimeline &timeline, const GvFacts &facts);
    static QString labelOf(const QString &text);
    static QList<qint64> filmBeats(const QList<qint64> &beats, qint64 filmEnd, qint64 inMs, bool loop,
                                   std::optional<qint64> durationMs, qint64 filmStart);

    const GvTrackVoice *voiceOf(const QString &textId) const;
    int clipIndexAt(qint64 t) const;
    // Document times of a text span dragged on the timeline; an end of none
    // lets a caption run to the end of its clip.
    std::pair<qint64, std::optional<qint64>> docTextTime(const QString &textId, qint64 start, qint64 end) const;
    QList<GvSnapTarget> snapTargets(bool edges, bool seconds, const GvSnapOptions &options = {}) const;

    qint64 total = 0;
    QList<GvTrackClip> clips;
    std::optional<GvTrackEndCard> endCard;
    QList<GvTrackJunction> junctions;
    QList<GvTrackText> texts;
    int textRows = 1;
    QList<GvTrackData> data;
    int dataRows = 1;
    std::optional<GvTrackMusic> music;
    QList<GvTrackVoice> voices;
    bool voiceOn = false;
    bool keepOriginal = true;
    QString coverThumb;
    size_t clipsSig = 0, textsSig = 0, dataSig = 0, musicSig = 0, voicesSig = 0;

    // Field by field: a painter that drew one model can tell whether another would look the same.
    bool operator==(const GvTimelineModel &) const = default;
};

// Snapping a dragged time to the nearest target within 8 pixels.
class GvSnap {
public:
    static constexpr double kReachPx = 8.0;
    // The snapped time and the target hit; the time itself and none when nothing is in reach
    // or the scale (pixels per millisecond) is not above 0.
    static std::pair<qint64, std::optional<GvSnapTarget>> snap(qint64 t, const QList<GvSnapTarget> &targets,
                                                               double pxPerMs);
    // Whole seconds from 0 to `length`, ascending.
    static QList<GvSnapTarget> seconds(qint64 length);
};
