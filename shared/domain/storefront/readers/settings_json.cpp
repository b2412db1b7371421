/*
 * Reads Qt JSON values by falling back to an empty result on the wrong type; copyMaps goes through
 * compact JSON text and back before asMapList picks out the maps.
 */
#include "shared/domain/storefront/readers/settings_json.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace storefront {

QString strOf(const QJsonValue &v)
{
    if (json::isAbsent(v))
        return {};
    return text::trim(json::textForm(v));
}

QJsonObject asMap(const QJsonValue &v)
{
    return v.isObject() ? v.toObject() : QJsonObject{};
}

QList<QJsonObject> asMapList(const QJsonValue &v)
{
    return json::mapElements(v);
}

QList<QJsonObject> copyMaps(const QJsonValue &v)
{
    if (!v.isArray())
        return {};
    const QByteArray text = QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
    // A text that did not parse would give an empty array here.
    return asMapList(QJsonDocument::fromJson(text).array());
}

} // namespace storefront
