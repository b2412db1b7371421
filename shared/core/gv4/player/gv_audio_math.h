#pragma once
// How the preview mixes a growth video's sound: the clips' own sound, the
// background music and the voice lines become gains between 0 and 1 at a time
// on the timeline. Pure and stateless; times are whole milliseconds.

#include "shared/core/gv4/model/gv_timeline.h"

#include <optional>
#include <utility>

class GvAudioMath {
public:
    // The offset into a voice line at `t`, when the line plays then.
    static std::optional<qint64> voiceOffsetAt(const GvVoicePlan &line, qint64 t);
    // Linear fades in and out over a span of `len` ms; 0 outside 0..len.
    static double fade(qint64 pos, qint64 len, qint64 fadeIn, qint64 fadeOut);
    static double duckFloor(double db);
    static double duck(qint64 t, const QList<GvVoicePlan> &lines, const std::optional<GvDuck> &d);
    static double bgmGain(const GvTimeline &timeline, qint64 t);
    static double originalGain(const GvTimeline &timeline, qsizetype segment, qint64 t);
    // (incoming, outgoing) over a junction starting at `start`.
    static std::pair<double, double> crossfade(qint64 t, qint64 start, qint64 overlap);
};
