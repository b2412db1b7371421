#pragma once
// The points view ("points"): the whole points ledger, filtered by kind and
// loaded page by page, and the products customers redeem with points. Both
// are read-only here.

#include "desktop/app/workbench/view_registry.h"

#include <QJsonObject>
#include <QWidget>

class PagedListView;

class PointsView : public QWidget {
    Q_OBJECT
public:
    explicit PointsView(QWidget *parent = nullptr);

    const QString &filter() const { return m_filter; }
    void setFilter(const QString &filter);
    PagedListView *ledger() const { return m_ledger; }

private:
    void rebuildChips();

    QString m_filter; // empty: every entry
    QWidget *m_chipsHolder = nullptr;
    QWidget *m_ledgerHolder = nullptr;
    PagedListView *m_ledger = nullptr;
};

// One product of the points mall.
QWidget *pointProductRow(const QJsonObject &product, bool last);
QWidget *pointsView(QWidget *context, const ViewParams &params);
