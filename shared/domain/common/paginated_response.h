#pragma once
// One page of a list the service pages through.

#include <QList>

template <typename T>
struct PaginatedResponse {
    QList<T> items;
    qint64 page = 1;
    qint64 totalPages = 0;
    qint64 total = 0;
    qint64 pageSize = 20;
    bool hasMore = false;
};
