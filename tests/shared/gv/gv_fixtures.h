/*
 * Turns compact material descriptions into the facts object the growth-video tests work on. Each
 * Material becomes a segment record with addresses built from its key, the segments and music are
 * gathered in one draft, and GvFacts is built from that draft. Optional fields left unset stay
 * unset in the record.
 */
#pragma once
// Facts built in code for the growth-video tests: materials with the given
// kinds, lengths, sizes, dates, weights and milestones, and music.

#include "shared/core/gv4/model/gv_facts.h"

#include <QDate>

namespace gvtest {

struct Material {
    QString key;
    QString kind = QStringLiteral("photo");
    std::optional<double> seconds;
    std::optional<qint64> width, height;
    std::optional<QDate> date;
    std::optional<qint64> weightG;
    std::optional<QString> milestone, milestoneLabel;
};

inline GrowthSegInfo infoOf(const Material &m)
{
    GrowthSegInfo i;
    i.key = m.key;
    i.kind = m.kind;
    i.url = QStringLiteral("https://cdn.test/") + m.key;
    i.thumbUrl = i.url;
    i.duration = m.seconds;
    i.width = m.width;
    i.height = m.height;
    i.date = m.date;
    i.weightG = m.weightG;
    i.milestone = m.milestone;
    i.milestoneLabel = m.milestoneLabel;
    // Counts days from 2024-01-01, which is D0 and not D1: a material dated 2024-01-05 gets D4.
    // Without a date the text keeps its default.
    if (m.date)
        i.slots.dayText = QStringLiteral("D") + QString::number(QDate(2024, 1, 1).daysTo(*m.date));
    return i;
}

inline GrowthMusic musicOf(qint64 id, const QString &url, std::optional<double> seconds = std::nullopt,
                           QList<double> beats = {})
{
    GrowthMusic m;
    m.id = id;
    m.url = url;
    m.title = QStringLiteral("Track ") + QString::number(id);
    m.duration = seconds;
    m.beats = std::move(beats);
    return m;
}

inline GvFacts factsOf(const QList<Material> &materials, const QList<GrowthMusic> &music = {})
{
    GrowthDraft d;
    for (const Material &m : materials)
        d.segments.append(infoOf(m));
    d.music = music;
    return GvFacts(d);
}

} // namespace gvtest
