#pragma once
// A stored growth-video project rendered again without the editor: its saved
// document, optionally without every clip of one asset, is compiled, planned
// and exported once more.

#include "shared/core/gv4/export/gv_exporter.h"
#include "shared/core/net/errors.h"
#include "shared/domain/growth/growth_draft.h"

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class GrowthVideoV2ApiService;

// Dropping the asset would leave too few clips.
class GvRerenderTooFew : public AppError {
public:
    GvRerenderTooFew() : AppError(QStringLiteral("GvRerenderTooFew")) {}
};

// The stored document holds more than a film can (over 60 clips or 180 s): it is
// not rendered cut short behind the merchant's back.
class GvRerenderOverLimits : public AppError {
public:
    GvRerenderOverLimits()
        : AppError(QStringLiteral("这条成片超出了上限(最多 60 段、共 3 分钟),进剪辑器剪短后再生成"))
    {
    }
};

class GvRerender {
public:
    // (cat id, asset keys, caption language) → the service's draft for those assets.
    using FactsLoader = std::function<QCoro::Task<GrowthDraft>(qint64, QStringList, QString)>;

    // `api` and `exporter` stay the caller's.
    GvRerender(const GrowthVideoV2ApiService *api, GvExporter *exporter, FactsLoader facts)
        : m_api(api), m_exporter(exporter), m_facts(std::move(facts))
    {
    }

    // None when the project has no stored document.
    QCoro::Task<std::optional<GvExportResult>> run(qint64 catId, qint64 projectId, std::optional<QString> dropAsset,
                                                   QString engine, int minClips);

private:
    const GrowthVideoV2ApiService *m_api;
    GvExporter *m_exporter;
    FactsLoader m_facts;
};
