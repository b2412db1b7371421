#pragma once
// The shop's coupons as one shared, change-notifying cache, the twin of the
// goods catalogue: the storefront designer's pickers, link texts and previews
// read them here. Up to five pages of 100; a failed page leaves no coupons and
// the error text. Listeners follow `changed`, sent after every load and on a reset.

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class CouponCatalog : public QObject {
    Q_OBJECT
public:
    static CouponCatalog &instance();

    const std::optional<QList<QJsonObject>> &coupons() const { return m_coupons; }
    bool loading() const { return m_loading; }
    // "优惠券没读到,检查网络后重试" after a failed load.
    const QString &error() const { return m_error; }

    // Joins the load in flight; else loads unless loaded and `force` is not set. Never throws.
    QCoro::Task<> ensure(bool force = false);
    std::optional<QJsonObject> byId(qint64 id) const;
    // The loaded coupons buyers can get now ("active").
    QList<QJsonObject> active() const;
    // "优惠券 · 新人券", "优惠券 · 新人券(发完了)", "优惠券 · 已删除", "优惠券 · …".
    QString linkText(const QString &link, const std::optional<QJsonObject> &query) const;

    // Forgets the coupons and the error when the shop changes; a load in flight
    // is dropped when it ends (nothing stored, no one told).
    void reset();

    static void resetForTests();

Q_SIGNALS:
    void changed();

private:
    CouponCatalog() = default;
    QCoro::Task<> load(quint64 generation);

    std::optional<QList<QJsonObject>> m_coupons;
    QString m_error;
    bool m_loading = false;
    quint64 m_generation = 0;
    struct Flight;
    std::shared_ptr<Flight> m_flight;
};
