#include "shared/core/gv4/model/gv_facts.h"

#include "shared/core/gv4/model/growth_rules.h"

#include <algorithm>
#include <cmath>

GvFacts::GvFacts(GrowthDraft d) : draft(std::move(d))
{
    absorb(draft);
}

void GvFacts::merge(GrowthDraft newer)
{
    draft = std::move(newer);
    absorb(draft);
}

void GvFacts::absorb(const GrowthDraft &d)
{
    for (const GrowthSegInfo &i : d.segments)
        assets.put(i.key, i);
}

QString GvFacts::previewUrlOf(const QString &key) const
{
    const GrowthSegInfo *i = assetOf(key);
    if (!i)
        return {};
    return i->previewUrl.isEmpty() ? i->url : i->previewUrl;
}

std::optional<qint64> GvFacts::durationMsOf(const QString &key) const
{
    const GrowthSegInfo *i = assetOf(key);
    if (!i || !i->duration)
        return std::nullopt;
    // The service's number may be any finite size: held to the reach of a source
    // time (2^31 ms either way), so that no sum or in-point made from it overflows.
    constexpr double kReachMs = 2147483648.0;
    return qint64(std::llround(std::clamp(*i->duration * 1000, -kReachMs, kReachMs)));
}

GvFocal GvFacts::focalOf(const QString &key) const
{
    const GvFocal *f = focal.find(key);
    return f ? *f : GvFocal{};
}

QList<GrowthMusic> GvFacts::music() const
{
    QList<GrowthMusic> out = draft.music;
    QSet<qint64> ids;
    for (const GrowthMusic &m : out)
        ids.insert(m.id);
    for (const auto &[id, m] : addedMusic.entries()) {
        if (!ids.contains(id))
            out.append(m);
    }
    return out;
}

std::optional<GrowthMusic> GvFacts::musicById(qint64 id) const
{
    for (const GrowthMusic &m : draft.music) {
        if (m.id == id)
            return m;
    }
    if (const GrowthMusic *m = addedMusic.find(id))
        return *m;
    return std::nullopt;
}

const GrowthMusic &GvFacts::putMusic(GrowthMusic entry)
{
    const qint64 id = entry.id;
    addedMusic.put(id, std::move(entry));
    return *addedMusic.find(id);
}

QList<qint64> GvFacts::beatsOf(qint64 id) const
{
    // A track's beats as the service lists them may be in any order, repeated or
    // outside any track (negative, past 64 bits once in ms): the times kept are
    // whole ms inside a track's reach, ascending, each once.
    constexpr double kMaxTrackMs = 2147483648.0;
    QList<qint64> out;
    if (const std::optional<GrowthMusic> m = musicById(id)) {
        out.reserve(m->beats.size());
        for (const double b : m->beats) {
            const double ms = b * 1000;
            if (std::isfinite(ms) && ms >= 0 && ms <= kMaxTrackMs)
                out.append(qint64(std::llround(ms)));
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }
    return out;
}

QHash<QString, GrowthSlots> GvFacts::slotsOf(const QList<QString> &ids, const QList<GrowthSegInfo> &infos,
                                             const QString &language)
{
    const QList<GrowthSegInfo> fresh = GrowthRules::reslot(infos, language == u"en" ? QStringLiteral("en") : QStringLiteral("zh"));
    QHash<QString, GrowthSlots> out;
    for (qsizetype i = 0; i < ids.size(); ++i)
        out.insert(ids.at(i), fresh.at(i).slots);
    return out;
}
