/*
 * Builds tracks and AI music jobs from JSON objects through the tolerant readers, so a missing or
 * unreadable number becomes nothing or 0 instead of failing the record.
 */
#include "shared/domain/growth/growth_music.h"

#include "shared/domain/growth/growth_values.h"

#include <QJsonArray>

using namespace growthjson;

GrowthMusic GrowthMusic::fromJson(const QJsonObject &m)
{
    GrowthMusic mu;
    mu.id = _int(m.value(QStringLiteral("id"))).value_or(0);
    mu.title = textOf(m, QStringLiteral("title"));
    mu.mood = _str(m.value(QStringLiteral("mood")));
    mu.url = textOf(m, QStringLiteral("url"));
    mu.duration = _double(m.value(QStringLiteral("duration")));
    mu.aiGenerated = trueOnly(m.value(QStringLiteral("ai_generated")));
    mu.hasBeats = trueOnly(m.value(QStringLiteral("has_beats")));
    const QJsonValue beats = m.value(QStringLiteral("beats"));
    if (beats.isArray()) {
        for (const QJsonValue &b : beats.toArray()) {
            // An entry that yields no finite number is dropped and the others keep their order:
            // [0.5, "x", 1.2] gives 0.5 and 1.2. `hasBeats` has its own key, so it can be true
            // while this list is empty.
            if (const std::optional<double> t = _double(b))
                mu.beats.append(*t);
        }
    }
    mu.mine = trueOnly(m.value(QStringLiteral("mine")));
    return mu;
}

// A job that is "done" but carries no track is neither running here nor done in `isDone`.
bool GrowthMusicJob::isRunning() const
{
    return status == u"running" || status == u"pending" || status == u"queued";
}

GrowthMusicJob GrowthMusicJob::fromJson(const QJsonObject &m)
{
    GrowthMusicJob j;
    j.id = _int(m.value(QStringLiteral("id"))).value_or(0);
    j.status = _str(m.value(QStringLiteral("status"))).value_or(QStringLiteral("running"));
    j.error = _str(m.value(QStringLiteral("error")));
    const QJsonValue music = m.value(QStringLiteral("music"));
    if (music.isObject())
        j.music = GrowthMusic::fromJson(music.toObject());
    return j;
}
