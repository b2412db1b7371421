#pragma once
// The home dashboard's calls: open to-dos, confirming one, the home page's
// breeding plans and the store services' work figures.

#include "shared/data/services/api_service.h"
#include "shared/domain/overview/overview_models.h"

#include <QList>

class OverviewApiService : public ApiService {
public:
    using ApiService::ApiService;

    // The first 60 open to-dos; no further page is asked for.
    QCoro::Task<TodoPage> getTodoPage() const;
    QCoro::Task<QList<TodoItem>> getTodoItems() const;
    // A non-numeric id fails before anything is sent.
    QCoro::Task<> confirmTodo(QString id) const;
    QCoro::Task<QList<BreedingPlan>> getBreedingPlans() const;
    QCoro::Task<WorkStatistics> getWorkStatistics() const;
};
