#pragma once
// Verifying self pick-ups ("核销"): the dialog that looks up the orders waiting
// with a typed or scanned code and verifies them one by one, the confirm step
// for one known order, and the two requests behind them. A verified order is
// finished on the service; it cannot be undone.

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QVBoxLayout;

// GET "/api/admin/orders/pickup/lookup"; with an order number, its rows first.
QCoro::Task<QList<QJsonObject>> lookupPickupOrders(QString code, QString orderNo = {});
// POST "/api/admin/orders/<id>/pickup" without a body; fails when refused.
// A verified order is told to `RecordChanges::order` (without a record).
QCoro::Task<> verifyPickupOrder(QString id);
// The refusal of a read-only account, the service's own message, the 404 of an
// order that no longer waits, else the fallback.
QString pickupErrorText(const std::exception_ptr &error,
                        const QString &fallback = QStringLiteral("没核销成,请稍后再试"));

// Nothing but a toast for a read-only account; completes when the dialog closes.
QCoro::Task<> showPickupVerifyDialog(QWidget *context, std::function<void()> onVerified);
// Asks, then verifies one order; true when it was verified.
QCoro::Task<bool> confirmPickupVerify(QWidget *context, QJsonObject order);

class PickupVerifyDialog : public QWidget {
    Q_OBJECT
public:
    PickupVerifyDialog(std::function<void()> onVerified, QString initialCode, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    bool searching() const { return m_searching; }
    const std::optional<QString> &error() const { return m_error; }
    const std::optional<QList<QJsonObject>> &results() const { return m_results; }
    const QSet<QString> &verifiedIds() const { return m_verified; }
    const QSet<QString> &verifyingIds() const { return m_verifying; }

    void search();
    // The row's 核销: asks first (the step cannot be undone), then verifies.
    void ask(const QJsonObject &row);
    // Verifies at once, without asking.
    void verify(const QJsonObject &row);

Q_SIGNALS:
    void closeRequested();
    // A lookup came back (an outdated one too, which changes nothing).
    void lookupReturned();

private:
    QCoro::Task<> runSearch();
    QCoro::Task<> runAsk(QJsonObject row);
    QCoro::Task<> runVerify(QJsonObject row);
    void rebuild();
    QWidget *row(const QJsonObject &order);

    std::function<void()> m_onVerified;
    QLineEdit *m_field = nullptr;
    QWidget *m_searchButton = nullptr;
    QVBoxLayout *m_body = nullptr;
    QPointer<QWidget> m_shown;
    bool m_searching = false;
    std::optional<QString> m_error;
    QString m_searchedCode;
    QString m_scannedOrderNo;
    std::optional<QList<QJsonObject>> m_results;
    QSet<QString> m_verified;
    QSet<QString> m_verifying;
    // Only the newest lookup's answer counts: an older one finishing later is dropped.
    quint64 m_lookup = 0;
};
