/*
 * Readers that turn loosely typed JSON values into C++ values, and writers that turn optionals
 * back into JSON. The readers build on each other: `_ms` relies on `_int` for its number. Failure
 * shows as an empty optional, list or map; `listOf` is the exception and throws on a value of the
 * wrong kind.
 */
#include "shared/domain/growth/growth_values.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/integer_text.h"
#include "shared/domain/common/json_read.h"

#include <QJsonArray>
#include <cmath>

namespace growthjson {

namespace {
// 100,000,000 days either side of the epoch: the range of date-times.
constexpr qint64 kMaxEpochMs = 8'640'000'000'000'000LL;
} // namespace

std::optional<QString> _str(const QJsonValue &v)
{
    if (json::isAbsent(v))
        return std::nullopt;
    QString t = json::textForm(v);
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

std::optional<qint64> _int(const QJsonValue &v)
{
    if (v.isDouble()) {
        // Whole numbers skip the conversion to double, which would round those above 2^53. A
        // fraction is cut, so the number 2.9 gives 2, while the text "2.9" is no decimal integer
        // and gives nothing.
        if (json::isInteger(v))
            return v.toInteger();
        return jsonread::truncate(v.toDouble());
    }
    return integer_text::decimal(text::trim(json::textOrEmpty(v)));
}

std::optional<double> _double(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    return jsonread::finiteDecimal(json::textOrEmpty(v));
}

std::optional<QDateTime> _ms(const QJsonValue &v)
{
    const std::optional<qint64> ms = _int(v);
    // The upper bound is checked before the date-time is built. The fraction is already cut by
    // then, so 0.5 becomes 0 and gives no time.
    if (!ms || *ms <= 0 || *ms > kMaxEpochMs)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*ms);
}

QStringList _strList(const QJsonValue &v)
{
    QStringList out;
    if (!v.isArray())
        return out;
    for (const QJsonValue &e : v.toArray()) {
        if (json::isAbsent(e))
            continue;
        QString t = json::textForm(e);
        if (!t.isEmpty())
            out.append(std::move(t));
    }
    return out;
}

QJsonObject _map(const QJsonValue &v)
{
    return v.isObject() ? v.toObject() : QJsonObject();
}

QString textOf(const QJsonObject &m, const QString &key)
{
    return json::textOrEmpty(m.value(key));
}

// Nothing is coerced: 1 and "true" both give false. For a missing key `trueOnly` and `falseOnly`
// are both false, so the choice between them sets the default.
bool trueOnly(const QJsonValue &v)
{
    return v.isBool() && v.toBool();
}

bool falseOnly(const QJsonValue &v)
{
    return v.isBool() && !v.toBool();
}

QList<QJsonObject> listOf(const QJsonObject &m, const QString &key)
{
    const QJsonValue v = m.value(key);
    if (json::isAbsent(v))
        return {};
    // Only here does a wrong kind throw; a missing or null key has already returned an empty list.
    if (!v.isArray())
        jsonread::throwKind(key, v, "List<dynamic>?");
    return json::mapElements(v);
}

QJsonValue orNull(const std::optional<QString> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

QJsonValue orNull(const std::optional<qint64> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

QJsonValue orNull(const std::optional<double> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

QJsonValue orNull(const std::optional<QDateTime> &v)
{
    return v ? QJsonValue(v->toMSecsSinceEpoch()) : QJsonValue(QJsonValue::Null);
}

} // namespace growthjson
