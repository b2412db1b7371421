#pragma once
// The shop's goods as one shared, change-notifying cache: every view that shows
// or picks an item of the merchant's shop reads it here, with its categories,
// brands, groups and the flash sales running now (their prices ride on the goods
// rows under "flash"). It counts as loaded when both the goods and the
// categories are present; brands, groups and the flash sales may stay absent
// when their own request failed. Listeners follow `changed`, sent after every
// load and after a goods record told changed (`RecordChanges::goods`) was put
// over its row.

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include "shared/domain/storefront/goods/goods_pool.h"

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
    // The goods in a running flash sale, soonest end first; none when the promotions were not read.
    const std::optional<QList<qint64>> &flashRefs() const { return m_flashRefs; }
    bool loaded() const { return m_goods && m_categories; }
    bool loading() const { return m_loading; }
    // "商品没读到,检查网络后重试" after a load that left the goods or the categories absent.
    const QString &error() const { return m_error; }

    // Joins the load in flight; else starts one unless the catalogue is loaded
    // and `force` is not set. Never throws.
    QCoro::Task<> ensure(bool force = false);
    // The loaded row whose id reads as `id`, or none.
    std::optional<QJsonObject> goodsById(qint64 id) const;
    std::optional<QJsonObject> categoryById(qint64 id) const;
    std::optional<QJsonObject> brandById(qint64 id) const;
    std::optional<QJsonObject> groupById(qint64 id) const;

    // The snapshot the storefront's previews draw from (missing lists empty), with its side
    // index: one per loaded state, made at the first call after a change.
    storefront::GoodsPool pool() const;
    // The trimmed name of a goods, category, brand or group; none when unknown or blank.
    std::optional<QString> nameOf(const QString &linkType, qint64 id) const;
    // Whether the list behind a goods link kind is loaded.
    bool knows(const QString &linkType) const;
    // Goods on sale in a category, brand or group.
    int countOf(const QString &linkType, qint64 id) const;
    // The one-line text of a shop link of a goods kind: "商品 · 猫砂", "品牌 · 已删除", "商品分类 · …".
    QString linkText(const QString &linkType, const QString &link, const std::optional<QJsonObject> &query) const;

    // Puts a goods record told as changed over its loaded row (a record without
    // values, or an item not loaded, changes nothing). Listeners are told.
    void followGoods(const QString &id, const QJsonObject &record);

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

    const std::optional<QList<QJsonObject>> *listFor(const QString &linkType) const;

    std::optional<QList<QJsonObject>> m_goods, m_categories, m_brands, m_groups;
    std::optional<QList<qint64>> m_flashRefs;
    mutable std::optional<storefront::GoodsPool> m_pool;
    QString m_error;
    bool m_loading = false;
    quint64 m_generation = 0;
    struct Flight;
    std::shared_ptr<Flight> m_flight;
};
