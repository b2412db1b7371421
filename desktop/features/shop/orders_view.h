#pragma once
// The shop's orders ("orders"), filtered by status, twenty a page. With the
// shop's self pick-up switch on it has the "待自提" chip and "核销取货码"; rows
// that wait for pick-up verify from their hover action. A tap opens the detail.

#include "desktop/app/workbench/view_registry.h"
#include "desktop/kit/base/next_turn.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class PagedRows;
class QVBoxLayout;

class OrdersView : public QWidget {
    Q_OBJECT
public:
    explicit OrdersView(QWidget *parent = nullptr);

    const QJsonValue &filter() const { return m_filter; }
    bool pickupOn() const { return m_pickupOn; }
    int refreshCount() const { return m_refresh; }
    PagedRows *rows() const { return m_rows; }

    void setFilter(const QJsonValue &filter);
    // Reloads from the first page on the next turn: the reasons met in one turn
    // (a verification's callback and its record change) make one reload.
    void refresh();

private:
    QCoro::Task<> loadPickupSwitch();
    QCoro::Task<> verifyRow(QJsonObject order);
    void reloadNow();
    QString listKey() const;
    void rebuildBar();
    void rebuildList();
    QWidget *row(const QJsonObject &order, bool last);

    QJsonValue m_filter;
    bool m_pickupOn = false;
    int m_refresh = 0;
    QString m_key;
    PagedRows *m_rows = nullptr;
    QVBoxLayout *m_bar = nullptr;
    QVBoxLayout *m_list = nullptr;
    NextTurnCall m_reloadSoon;
};

QWidget *ordersView(QWidget *context, const ViewParams &params);
