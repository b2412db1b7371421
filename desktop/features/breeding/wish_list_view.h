#pragma once
// The buyers' wishes ("wishList"): enquiries left in the storefront, filtered
// by follow-up status, with their counts. The view changes nothing.

#include "desktop/app/workbench/view_registry.h"

#include <QJsonObject>
#include <QWidget>

#include <optional>

class AsyncBoxBase;

class WishListView : public QWidget {
    Q_OBJECT
public:
    explicit WishListView(QWidget *parent = nullptr);
    const std::optional<qint64> &filter() const { return m_filter; }
    void setFilter(std::optional<qint64> filter);
    AsyncBoxBase *box() const { return m_box; }

private:
    QWidget *content(const QList<QJsonObject> &wishes);

    std::optional<qint64> m_filter;
    AsyncBoxBase *m_box = nullptr;
};

QWidget *wishListView(QWidget *context, const ViewParams &params);
