#pragma once
// What is known about one cat's materials and music while a growth video is
// edited, played, compiled or exported: the latest server draft, every material
// ever absorbed (first-insertion order), focal points and music added later.
// A plain mutable object of its creator; nothing is ever removed.

#include "shared/core/json/ordered_value.h"
#include "shared/core/utils/insertion_map.h"
#include "shared/domain/growth/growth_draft.h"

#include <QHash>
#include <optional>

// The point of a picture that framing keeps in view, 0..1 from the left and top.
struct GvFocal {
    double x = 0.5;
    double y = 0.45;

    ojson::Map toJson() const { return ojson::Map{{QStringLiteral("x"), x}, {QStringLiteral("y"), y}}; }
};

class GvFacts {
public:
    explicit GvFacts(GrowthDraft draft);

    GrowthDraft draft;
    InsertionMap<QString, GrowthSegInfo> assets;
    InsertionMap<QString, GvFocal> focal;
    InsertionMap<qint64, GrowthMusic> addedMusic;

    // Stores the newer draft and absorbs it; infos only the older one listed stay.
    void merge(GrowthDraft newer);

    const GrowthSegInfo *assetOf(const QString &key) const { return assets.find(key); }
    bool hasAsset(const QString &key) const { return assets.contains(key); }
    QList<QString> assetKeys() const { return assets.keys(); }
    QString previewUrlOf(const QString &key) const;
    std::optional<qint64> durationMsOf(const QString &key) const;
    GvFocal focalOf(const QString &key) const;

    // The draft's music, then added entries whose id the draft does not list.
    QList<GrowthMusic> music() const;
    std::optional<GrowthMusic> musicById(qint64 id) const;
    const GrowthMusic &putMusic(GrowthMusic entry);
    QList<qint64> beatsOf(qint64 id) const;

    // The data texts of the stickers per clip id, for the clips whose material is known.
    template <typename Clips>
    QHash<QString, GrowthSlots> slotsFor(const Clips &clips, const QString &language) const
    {
        QList<QString> ids;
        QList<GrowthSegInfo> infos;
        for (const auto &c : clips) {
            if (const GrowthSegInfo *i = assetOf(c.asset)) {
                ids.append(c.id);
                infos.append(*i);
            }
        }
        return slotsOf(ids, infos, language);
    }

private:
    void absorb(const GrowthDraft &d);
    static QHash<QString, GrowthSlots> slotsOf(const QList<QString> &ids, const QList<GrowthSegInfo> &infos,
                                               const QString &language);
};
