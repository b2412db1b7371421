#pragma once
// The shop's goods as one shared, change-notifying cache: every view that shows
// or picks an item of the merchant's shop reads it here. It counts as loaded
// when both the goods and the categories are present; brands and groups may
// stay absent when their own request failed. Listeners follow `changed`, sent
// after every load.

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class GoodsCatalog : public QObject {
    Q_OBJECT
public:
    static GoodsCatalog &instance();

    const std::optional<QList<QJsonObject>> &goods() const { return m_goods; }
    const std::optional<QList<QJsonObject>> &categories() const { return m_categories; }
    const std::optional<QList<QJsonObject>> &brands() const { return m_brands; }
    const std::optional<QList<QJsonObject>> &groups() const { return m_groups; }
    bool loaded() const { return m_goods && m_categories; }
    bool loading() const { return m_loading; }
    // "商品没读到,检查网络后重试" after a load that left the goods or the categories absent.
    const QString &error() const { return m_error; }

    // Joins the load in flight; else starts one unless the catalogue is loaded
    // and `force` is not set. Never throws.
    QCoro::Task<> ensure(bool force = false);
    // The loaded row whose id reads as `id`, or none.
    std::optional<QJsonObject> goodsById(qint64 id) const;

    // Drops everything when the shop changes (another merchant, another login):
    // a load in flight still finishes, unseen. Listeners are told.
    void forget();

    // Tests: forget everything, telling no one.
    static void resetForTests();
    // Tests and benchmarks: a loaded catalogue of these rows, announced.
    static void adoptForTests(QList<QJsonObject> goods, QList<QJsonObject> categories = {});

Q_SIGNALS:
    void changed();

private:
    GoodsCatalog() = default;
    QCoro::Task<> load(quint64 generation);

    std::optional<QList<QJsonObject>> m_goods, m_categories, m_brands, m_groups;
    QString m_error;
    bool m_loading = false;
    quint64 m_generation = 0;
    struct Flight;
    std::shared_ptr<Flight> m_flight;
};
