/*
 * Reads the service's voices and finds the display name of a voice id, with a built-in list behind
 * both.
 */
#include "shared/domain/growth/growth_voice_list.h"

#include "shared/core/json/json_value.h"
#include "shared/domain/growth/growth_values.h"

using namespace growthjson;

const QList<GrowthVoiceOption> &GrowthVoiceList::builtIn()
{
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const QList<GrowthVoiceOption> voices{
        {QStringLiteral("101001"), QStringLiteral("温柔女声")}, {QStringLiteral("101027"), QStringLiteral("知性女声")},
        {QStringLiteral("101002"), QStringLiteral("亲切女声")}, {QStringLiteral("101026"), QStringLiteral("清新女声")},
        {QStringLiteral("101004"), QStringLiteral("沉稳男声")}, {QStringLiteral("101030"), QStringLiteral("年轻男声")},
        {QStringLiteral("101015"), QStringLiteral("活泼男童")}, {QStringLiteral("101016"), QStringLiteral("甜美女童")},
        {QStringLiteral("101011"), QStringLiteral("播报女声")}, {QStringLiteral("101013"), QStringLiteral("播报男声")},
        {QStringLiteral("101019"), QStringLiteral("粤语女声")}};
    return voices;
}

GrowthVoiceList GrowthVoiceList::fromJson(const QJsonObject &m)
{
    GrowthVoiceList l;
    l.engine = _str(m.value(QStringLiteral("engine"))).value_or(QStringLiteral("tencent"));
    for (const QJsonObject &v : listOf(m, QStringLiteral("voices"))) {
        const QString id = textOf(v, QStringLiteral("id"));
        // A voice without an id could not be chosen or looked up, so it is skipped. One without a
        // name shows its id instead.
        if (id.isEmpty())
            continue;
        const QJsonValue name = v.value(QStringLiteral("name"));
        l.voices.append({id, json::isAbsent(name) ? id : json::textForm(name)});
    }
    // This also covers a list whose entries were all skipped, so `voices` is never empty after a
    // reading.
    if (l.voices.isEmpty())
        l.voices = builtIn();
    l.defaultVoice = _str(m.value(QStringLiteral("default"))).value_or(QStringLiteral("101001"));
    return l;
}

QString GrowthVoiceList::nameOf(const QString &id) const
{
    // The service's own names win over the built-in ones. The second loop still names "101001",
    // the fallback default, when the service's list lacks it.
    for (const GrowthVoiceOption &v : voices) {
        if (v.id == id)
            return v.name;
    }
    for (const GrowthVoiceOption &v : builtIn()) {
        if (v.id == id)
            return v.name;
    }
    return id;
}
