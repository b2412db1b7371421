/*
 * Writes the compiled film as JSON and answers the small questions about time and position that
 * its readers have. GvTimeline::toJson drives the writing: it walks segments and transitions in
 * order and asks each record for its own form, and the audio plan does the same for its parts. The
 * records are not changed by anything here. gvRoundHalfAway is the one rounding rule, used for
 * source times here and for layer coordinates elsewhere.
 */
#include "shared/core/gv4/model/gv_timeline.h"

#include <QHashFunctions>
#include <cmath>

using ojson::Map;
using ojson::Value;

// 2.5 gives 3 and -2.5 gives -3, whatever the floating-point rounding mode is. The value must be
// finite and fit in 64 bits; llround's result is unspecified otherwise.
qint64 gvRoundHalfAway(double x)
{
    return qint64(std::llround(x));
}

QString GvTransitionSpec::text() const
{
    return isCut() ? QStringLiteral("cut") : type + u'/' + QString::number(dur);
}

Map GvTransitionSpec::toJson() const
{
    return Map{{QStringLiteral("type"), type}, {QStringLiteral("dur"), dur}};
}

// Hashes the same two fields that operator== compares, and the two must change together. Cuts with
// different `dur` are therefore unequal, although text() writes both as "cut".
size_t qHash(const GvTransitionSpec &s, size_t seed)
{
    return qHashMulti(seed, s.type, s.dur);
}

Map GvSegFrame::toJson() const
{
    return Map{{QStringLiteral("fit"), fit},   {QStringLiteral("x"), x},           {QStringLiteral("y"), y},
               {QStringLiteral("zoom"), zoom}, {QStringLiteral("motion"), motion}, {QStringLiteral("panDir"), panDir}};
}

Map GvSegOrig::toJson() const
{
    return Map{{QStringLiteral("volume"), volume}, {QStringLiteral("fadeIn"), fadeIn},
               {QStringLiteral("fadeOut"), fadeOut}, {QStringLiteral("on"), on}};
}

// With inMs 2000 and speed 1.5, an offset of 333 gives 2000 + round(499.5) = 2500. Photos, cards
// and frozen videos stay at inMs. The offset is not checked against `dur`.
qint64 GvSegment::sourceAt(qint64 offset) const
{
    if (kind == u"video" && !freeze)
        return inMs + gvRoundHalfAway(double(offset) * speed);
    return inMs;
}

Map GvSegment::toJson() const
{
    Map m{{QStringLiteral("id"), id},
          {QStringLiteral("kind"), kind},
          {QStringLiteral("asset"), asset},
          {QStringLiteral("start"), start},
          {QStringLiteral("dur"), dur},
          {QStringLiteral("in"), inMs},
          {QStringLiteral("speed"), speed},
          {QStringLiteral("freeze"), freeze},
          {QStringLiteral("frame"), frame.toJson()},
          {QStringLiteral("grade"), grade ? Value(*grade) : Value()},
          {QStringLiteral("orig"), orig.toJson()},
          {QStringLiteral("hookEnd"), hookEnd}};
    // The "card" key exists just for segments with a colour, while a missing grade is written as
    // null. `slots` is not part of this form.
    if (color)
        m.insert(QStringLiteral("card"), Map{{QStringLiteral("color"), *color}});
    return m;
}

Map GvBgmPlan::toJson() const
{
    return Map{{QStringLiteral("music_id"), musicId}, {QStringLiteral("url"), url},
               {QStringLiteral("in"), inMs},          {QStringLiteral("start"), start},
               {QStringLiteral("end"), end},          {QStringLiteral("volume"), volume},
               {QStringLiteral("fadeIn"), fadeIn},    {QStringLiteral("fadeOut"), fadeOut},
               {QStringLiteral("loop"), loop}};
}

Map GvVoicePlan::toJson() const
{
    return Map{{QStringLiteral("url"), url}, {QStringLiteral("start"), start}, {QStringLiteral("dur"), dur},
               {QStringLiteral("text"), text}};
}

Map GvDuck::toJson() const
{
    return Map{{QStringLiteral("db"), db}, {QStringLiteral("attack"), attack}, {QStringLiteral("release"), release}};
}

// "voice" is a list even when nobody speaks; a missing bgm or duck is written as null.
Map GvAudioPlan::toJson() const
{
    ojson::List vs;
    for (const GvVoicePlan &v : voice)
        vs.append(v.toJson());
    return Map{{QStringLiteral("keepOriginal"), keepOriginal},
               {QStringLiteral("bgm"), bgm ? Value(bgm->toJson()) : Value()},
               {QStringLiteral("voice"), vs},
               {QStringLiteral("duck"), duck ? Value(duck->toJson()) : Value()}};
}

// Gives the first match, or -1 when no segment has the id, so check the result before indexing
// with it.
qsizetype GvTimeline::indexOf(const QString &segmentId) const
{
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (segments.at(i).id == segmentId)
            return i;
    }
    return -1;
}

// A film made of cuts alone has no overlaps, but one real transition is enough to give each cut 33
// ms. For cut, fade/500 the junctions overlap by 33 and 500; for cut, cut both give 0. An index
// outside the list gives 0 as well.
qint64 GvTimeline::overlapAt(qsizetype j) const
{
    if (j < 0 || j >= transitions.size())
        return 0;
    bool any = false;
    for (const GvTransitionSpec &t : transitions) {
        if (!t.isCut()) {
            any = true;
            break;
        }
    }
    if (!any)
        return 0;
    const GvTransitionSpec &t = transitions.at(j);
    return t.isCut() ? 33 : t.dur;
}

Map GvTimeline::toJson() const
{
    ojson::List segs, trans, globals;
    for (const GvSegment &s : segments)
        segs.append(s.toJson());
    for (const GvTransitionSpec &t : transitions)
        trans.append(t.toJson());
    for (const QString &g : globalTexts)
        globals.append(g);
    return Map{{QStringLiteral("canvas"), Map{{QStringLiteral("w"), w}, {QStringLiteral("h"), h}}},
               {QStringLiteral("fps"), fps},
               {QStringLiteral("total"), total},
               {QStringLiteral("segments"), segs},
               {QStringLiteral("transitions"), trans},
               {QStringLiteral("audio"), audio.toJson()},
               {QStringLiteral("globalTexts"), globals}};
}
