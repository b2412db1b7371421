/*
 * Extracts picture addresses from JSON text: a value that fails as a whole gives an empty list,
 * while an unusable element is merely skipped.
 */
#include "shared/domain/customers/feedback.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace customers {

QStringList feedbackImages(const QJsonValue &images)
{
    QStringList out;
    if (!images.isString())
        return out;
    const QString t = text::trim(images.toString());
    if (t.isEmpty())
        return out;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(t.toUtf8(), &error);
    // Both tests are needed, since valid JSON may still hold an object. A list cut off midway
    // yields no pictures, not the first few.
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return out;
    for (const QJsonValue &v : doc.array()) {
        if (!v.isObject())
            continue;
        const QString url = json::textOrEmpty(v.toObject().value(QStringLiteral("url")));
        if (!url.isEmpty())
            out << url;
    }
    return out;
}

} // namespace customers
