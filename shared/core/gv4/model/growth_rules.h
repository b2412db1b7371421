#pragma once
// The rules behind the data texts of the stickers: weight changes between
// weighed materials and the chapter that a first milestone opens.

#include "shared/domain/growth/growth_draft.h"

#include <QList>
#include <QString>

class GrowthRules {
public:
    // New infos, one per input in order, with `deltaText` and `chapter` recomputed
    // along the given order. `language` is "en" or "zh".
    static QList<GrowthSegInfo> reslot(const QList<GrowthSegInfo> &infos, const QString &language);
    // "▲ +120 g", "▼ -1.25 kg · 7 天", "▲ +30 g · 1 day"; nothing for no change.
    static std::optional<QString> deltaText(qint64 grams, qint64 days, const QString &language);
    // "1.25 kg" from 1000 g in absolute value, else "999 g".
    static QString weightText(qint64 grams);
};
