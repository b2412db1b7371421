/*
 * Reads and writes goods records for the goods views, each request a coroutine that the caller
 * awaits. The delivery save builds on the detail read: it fetches the record, lays the freight
 * keys over it, writes it back whole and then announces the result through `RecordChanges`.
 */
#include "desktop/features/shop/goods_requests.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/record_changes.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/path_segment.h"

QCoro::Task<ojson::Map> loadGoodsRecord(QString id)
{
    ApiRequest r;
    r.path = QStringLiteral("/api/admin/goods/") + net::pathSegment(id);
    auto sending = Backend::client()->send(std::move(r));
    const ApiResponse resp = co_await std::move(sending);
    // Qt's reader would turn 12.0 into 12, and the update sends the record back.
    ojson::Value answer = ojson::read(resp.raw).value_or(ojson::Value());
    // An answer of the form {"data": {...}} is opened here. One whose "data" is absent or not a
    // map goes on as it stands, and bytes that do not parse go on as a default value.
    if (answer.isMap() && answer.toMap().value(QStringLiteral("data")).isMap())
        answer = answer.toMap().value(QStringLiteral("data"));
    co_return shop::unwrapGoodsDetail(answer);
}

QCoro::Task<QList<shop::TemplateRow>> loadShippingTemplates()
{
    auto fetching = Backend::list(QStringLiteral("/api/admin/shipping/templates"));
    const QList<QJsonObject> rows = co_await std::move(fetching);
    co_return shop::templateRows(rows);
}

QCoro::Task<std::optional<bool>> loadPickupEnabled()
{
    std::optional<bool> out;
    try {
        auto fetching = Backend::obj(QStringLiteral("/api/admin/pickup/settings"));
        const QJsonObject settings = co_await std::move(fetching);
        const QJsonValue enabled = settings.value(QStringLiteral("enabled"));
        if (enabled.isBool())
            out = enabled.toBool();
    } catch (...) {
        out.reset();
    }
    co_return out;
}

QCoro::Task<> saveGoodsDelivery(QString id, shop::FreightForm form, QSet<QString> changed)
{
    const QString path = QStringLiteral("/api/admin/goods/") + net::pathSegment(id);
    auto reading = loadGoodsRecord(id);
    // The update carries the whole record, so it starts from a copy read just now; an older one
    // would write back values that have changed since.
    const ojson::Map fresh = co_await std::move(reading);
    if (!shop::goodsHasFreight(fresh))
        throw shop::DeliveryRefusal(QStringLiteral("服务还不支持这几项"));
    const QSet<QString> present = shop::readFreight(fresh).second;
    const ojson::Map freight = shop::freightPayload(form, present, changed);
    const ojson::Map body = shop::goodsUpdatePayload(fresh, freight);
    auto writing = Backend::putJsonText(path + QStringLiteral("/update"), ojson::write(body));
    // A failed write throws here, before the announcement, so no view takes over values that were
    // not stored.
    co_await std::move(writing);
    // The record as the service now holds it: the one read before the write, with the freight keys sent.
    QJsonObject record = ojson::toQt(fresh).toObject();
    // `insert` replaces a key that is already there, so the sent freight values win over those
    // read.
    for (const auto &[key, value] : freight)
        record.insert(key, ojson::toQt(value));
    RecordChanges::instance().tell(RecordChanges::goods, id, record);
}
