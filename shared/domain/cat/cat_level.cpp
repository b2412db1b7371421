/*
 * Turns a level record from JSON into a `CatLevel` and back. Reading is lenient for the sort
 * number, the hidden flag and the times, which fall back to a default or to none. Writing puts out
 * the same keys that reading looks for, with null for a time that is not set.
 */
#include "shared/domain/cat/cat_level.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/integer_text.h"
#include "shared/domain/common/json_read.h"

namespace {
std::optional<QDateTime> timeOf(const QJsonValue &v)
{
    const auto t = jsonread::textFormOrNone(v);
    return t ? jsonread::parseIsoDateTime(*t) : std::nullopt;
}
} // namespace

CatLevel CatLevel::fromJson(const QJsonObject &json)
{
    CatLevel l;
    l.id = jsonread::textFormOrNone(json.value(QStringLiteral("id"))).value_or(QString());
    l.name = jsonread::text(json, QStringLiteral("name")).value_or(QString());
    l.code = jsonread::text(json, QStringLiteral("code"));
    // An integer is taken as it is and a text is trimmed first, so " 12 " gives 12. A text that
    // does not read, or a value of another kind, leaves 0.
    const QJsonValue sort = json.value(QStringLiteral("sort"));
    if (json::isInteger(sort))
        l.sort = sort.toInteger();
    else if (sort.isString())
        l.sort = integer_text::decimal(text::trim(sort.toString())).value_or(0);
    l.description = jsonread::text(json, QStringLiteral("description"));
    const QJsonValue hidden = json.value(QStringLiteral("is_hidden"));
    // The integer 1 or a true boolean hides the level; a text "1" does not.
    l.isHidden = (hidden.isBool() && hidden.toBool()) || (json::isInteger(hidden) && hidden.toInteger() == 1);
    l.createdAt = timeOf(json.value(QStringLiteral("created_at")));
    l.updatedAt = timeOf(json.value(QStringLiteral("updated_at")));
    return l;
}

QJsonObject CatLevel::toJson() const
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("code"), jsonread::orNull(code)},
        {QStringLiteral("sort"), sort},
        {QStringLiteral("description"), jsonread::orNull(description)},
        {QStringLiteral("is_hidden"), isHidden},
        {QStringLiteral("created_at"), createdAt ? QJsonValue(jsonread::isoText(*createdAt)) : QJsonValue()},
        {QStringLiteral("updated_at"), updatedAt ? QJsonValue(jsonread::isoText(*updatedAt)) : QJsonValue()},
    };
}
