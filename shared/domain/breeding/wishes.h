#pragma once
// The buyers' wishes: the wanted cat's snapshot (JSON text, anything broken
// reads as empty), the row's texts, the status tags and the figures.

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

enum class WishTone { accent, amber, emerald, neutral };
struct WishStatus {
    QString text;
    WishTone tone = WishTone::neutral;
};
qint64 wishStatusOf(const QJsonObject &wish);
WishStatus wishStatus(qint64 status);
// The snapshot map of "ref_cat_snapshot", or an empty map.
QJsonObject wishSnapshot(const QJsonObject &wish);
// "买家 想要 · 猫咪".
QString wishTitle(const QJsonObject &wish);
QString wishSubtitle(const QJsonObject &wish);
// "¥1200", or empty when the snapshot's price is empty or "0".
QString wishPrice(const QJsonObject &wish);

struct WishCounts {
    int total = 0, open = 0, following = 0, closed = 0;
    static WishCounts of(const QList<QJsonObject> &wishes);
};

QJsonObject wishQuery(std::optional<qint64> filter);
QString wishEmptyText(std::optional<qint64> filter);
