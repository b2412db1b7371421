#pragma once
// The province and city list of the merchant's location forms: fetched once
// per process, kept a week in the default container, and shared by every
// instance (two forms asking at once share one request).

#include "shared/data/services/api_service.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class KvBox;

struct ChinaRegion {
    QString province;
    QStringList cities;
    bool overseas = false;

    friend bool operator==(const ChinaRegion &, const ChinaRegion &) = default;
};

class RegionApiService : public ApiService {
public:
    static inline const QString kCacheKey = QStringLiteral("region_dict_v1");
    static inline const QString kPath = QStringLiteral("/api/global/regions");
    static constexpr qint64 kCacheMaxAgeMs = 604'800'000; // 7 days

    RegionApiService(ApiClient *client, KvBox *storage);

    // Never fails: an empty list (or the one already loaded) when nothing can be had.
    QCoro::Task<QList<ChinaRegion>> getRegions();
    // The first loaded entry listing the city; never fetches.
    static std::optional<QString> provinceOfCity(const QString &city);

    static void resetForTests();

private:
    std::optional<QList<ChinaRegion>> _readCache() const;
    static QCoro::Task<QList<ChinaRegion>> _fetch(QPointer<ApiClient> client, QPointer<KvBox> storage);
    static void _writeCache(KvBox *storage, const QList<ChinaRegion> &regions, const QJsonValue &version);

    QPointer<KvBox> m_storage;
};
