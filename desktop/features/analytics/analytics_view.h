#pragma once
// The shop analytics ("数据中心"): today's traffic, the shop's holdings, the
// visit trend by metric over 7 or 30 days, the latest visitors and the best
// sellers, each section in its own load box so that one failing section shows
// only its own error. `EcommerceSection` (order figures, the fulfilment
// funnel and the five best sellers over the latest orders) is the block the
// finance overview shows too.

#include "desktop/app/workbench/view_registry.h"
#include "shared/domain/finance/shop_stats.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class AsyncBoxBase;

namespace stats {
// A ranking row: rank 1 to 5, the goods name, "售出 N 件" and the amount.
QWidget *rankRow(const finance::GoodsEntry &entry, int rank, bool last, bool compact);
// The latest orders the rankings and figures are computed from.
QCoro::Task<QList<QJsonObject>> latestOrders();
// A round avatar of `edge`: the picture of a web address, else a faint disc with the user icon.
QWidget *roundAvatar(const QString &url, int edge);
// One row of the latest visitors.
QWidget *visitorRow(const QJsonObject &visitor, bool divider);
} // namespace stats

class EcommerceSection : public QWidget {
    Q_OBJECT
public:
    explicit EcommerceSection(QWidget *parent = nullptr);
    AsyncBoxBase *box() const { return m_box; }

private:
    AsyncBoxBase *m_box;
};

class AnalyticsView : public QWidget {
    Q_OBJECT
public:
    explicit AnalyticsView(QWidget *parent = nullptr);

    int days() const { return m_days; }
    AsyncBoxBase *trendBox() const { return m_trendBox; }
    void setDays(int days);
    void setMetric(int metric);

private:
    void rebuildTrendHead();
    void rebuildTrendChart();
    QWidget *trendChart(const QJsonObject &trend) const;

    int m_days = 7;
    int m_metric = 0;
    QWidget *m_trendHeadHolder = nullptr;
    AsyncBoxBase *m_trendBox = nullptr;
    QPointer<QWidget> m_trendHolder;
    QJsonObject m_trend;
};

QWidget *analyticsView(QWidget *context, const ViewParams &params);
