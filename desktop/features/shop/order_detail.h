#pragma once
// The read-only detail of one shop order ("orderDetail", and the peek of kind
// "orders"): goods, how the amount is made up, delivery or pick-up, the
// timeline, after-sale records and the buyer's remark. Opened from the list it
// shows the row at once and the merged detail after the first frame; a
// verified pick-up reloads it in place.

#include "desktop/app/workbench/view_registry.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class AsyncBoxBase;

namespace shop {
struct RefundRecord;
}

// GET "/api/admin/aftersales" for one order; none when the request failed.
QCoro::Task<std::optional<QList<QJsonObject>>> loadOrderAftersales(QString orderId, QString keyword);

// The "售后与退款" section; nullptr without records.
QWidget *orderRefundRecords(const QList<shop::RefundRecord> &records);
QWidget *orderDetailBody(const QJsonObject &order, std::function<void()> onVerify);

class OrderDetail : public QWidget {
    Q_OBJECT
public:
    explicit OrderDetail(ViewParams params, QWidget *parent = nullptr);
    AsyncBoxBase *box() const { return m_box; }
    int reloads() const { return m_reload; }

private:
    QCoro::Task<QJsonObject> load();
    QCoro::Task<> verify(QJsonObject order);
    std::optional<QJsonObject> preloaded() const;
    void reload();

    ViewParams m_params;
    QString m_shownId; // the "id" of the order shown
    AsyncBoxBase *m_box = nullptr;
    int m_reload = 0;
    bool m_firstRefreshScheduled = false;
};

QWidget *orderDetailView(QWidget *context, const ViewParams &params);
QWidget *orderDetailPeek(QWidget *context, const QString &id);
