/*
 * Recomputes the weight-change and chapter texts of a list of materials in a single forward pass.
 * The pass remembers the last weighed entry and the milestones already met, so the result depends
 * on the order given; weight and day differences are handed to the text helpers for wording.
 */
#include "shared/core/gv4/model/growth_rules.h"

#include <QSet>
#include <cmath>

QList<GrowthSegInfo> GrowthRules::reslot(const QList<GrowthSegInfo> &infos, const QString &language)
{
    QList<GrowthSegInfo> out;
    out.reserve(infos.size());
    QSet<QString> seen;
    const GrowthSegInfo *previous = nullptr; // the last earlier info with a weight
    for (const GrowthSegInfo &info : infos) {
        std::optional<QString> change;
        // Both ends need a weight and a date. An undated weighed entry still becomes `previous`,
        // so the next one gets no change text.
        if (previous && info.weightG && previous->weightG && info.date && previous->date) {
            // Calendar days: whole hours apart, over 24, rounded.
            const qint64 hours = previous->date->daysTo(*info.date) * 24;
            const qint64 days = std::llround(double(hours) / 24.0);
            change = deltaText(*info.weightG - *previous->weightG, days, language);
        }
        std::optional<QString> chapter;
        // Later entries with the same milestone get no chapter, and any text the input carried is
        // overwritten with nothing.
        if (info.milestone && !seen.contains(*info.milestone)) {
            seen.insert(*info.milestone);
            chapter = info.milestoneLabel ? *info.milestoneLabel : *info.milestone;
        }
        GrowthSegInfo copy = info;
        copy.slots.deltaText = change;
        copy.slots.chapter = chapter;
        // Points into `infos`, not at the copy, which is moved away below.
        if (info.weightG)
            previous = &info;
        out.append(std::move(copy));
    }
    return out;
}

std::optional<QString> GrowthRules::deltaText(qint64 grams, qint64 days, const QString &language)
{
    if (grams == 0)
        return std::nullopt;
    const bool gain = grams > 0;
    // The sign is part of the prefix, so the weight is passed without one.
    QString t = (gain ? QStringLiteral("▲ +") : QStringLiteral("▼ -")) + weightText(std::llabs(grams));
    // Entries may run backwards in time; the gap is shown without a sign, and left out when both
    // fall on one day.
    const qint64 d = std::llabs(days);
    if (d == 0)
        return t;
    t += QStringLiteral(" · ");
    if (language == u"en")
        t += d == 1 ? QStringLiteral("1 day") : QString::number(d) + QStringLiteral(" days");
    else
        t += QString::number(d) + QStringLiteral(" 天");
    return t;
}

QString GrowthRules::weightText(qint64 grams)
{
    if (std::llabs(grams) >= 1000)
        return QString::number(double(grams) / 1000.0, 'f', 2) + QStringLiteral(" kg");
    return QString::number(grams) + QStringLiteral(" g");
}
