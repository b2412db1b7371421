#pragma once
// The published template catalogue, 100 entries a page.

#include "shared/data/services/api_service.h"

#include <QJsonObject>
#include <QList>

class TemplateApiService : public ApiService {
public:
    using ApiService::ApiService;

    static constexpr int kPageSize = 100;
    static constexpr int kMaxPages = 1000;

    // One page; the category is left out of the query when it is "all" or empty.
    QCoro::Task<QJsonObject> getDistributions(QString category, int page) const;
    // Every current entry of the category, paging until the total is reached or a page runs short.
    QCoro::Task<QList<QJsonObject>> getTemplateCandidates(QString category) const;
};
