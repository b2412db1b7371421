#pragma once
// Diet summaries of cats and of the kittens of a breeding plan.

#include "shared/domain/diet/diet_summary.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <qcoro/qcorotask.h>

class ApiClient;

class CatDietApiService {
public:
    explicit CatDietApiService(ApiClient *client) : m_client(client) {}

    ApiClient *client() const { return m_client; }

    // Blank ids are dropped; with none left nothing is asked.
    QCoro::Task<QList<CatDietSummary>> getCatsSummary(QStringList catIds) const;
    // The summary of that cat, else the answer's first, else an empty one.
    QCoro::Task<CatDietSummary> getCatSummary(QString catId) const;
    QCoro::Task<PlaneDietSummary> getPlaneSummary(QString planeId) const;

    static QJsonObject _unwrap(const QJsonValue &body);

private:
    ApiClient *m_client;
};
