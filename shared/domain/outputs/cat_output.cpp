/*
 * Converts output records and default templates between JSON and typed values, throwing at a field
 * that does not fit. Numeric ids go through `outputInt`, directly or by way of
 * `outputNullableInt`, so numbers and numeric text are both accepted. `OutputPage::fromJson`
 * builds its items with `CatOutput::fromJson`, and an exception from one item leaves the whole
 * page unread. The toJson methods use the same keys as the readers.
 */
#include "shared/domain/outputs/cat_output.h"

#include "shared/core/json/json_value.h"
#include "shared/domain/common/json_read.h"
#include "shared/domain/outputs/format_error.h"

#include <QJsonArray>

namespace {

QString requiredText(const QJsonObject &json, const char *key)
{
    return jsonread::requiredText(json, QLatin1String(key));
}

std::optional<QString> optionalText(const QJsonObject &json, const char *key)
{
    return jsonread::text(json, QLatin1String(key));
}

// UTC times are written here with three millisecond digits and a closing Z, so 08:30 becomes
// 08:30:00.000Z. Times with another spec take the form `isoText` gives them.
QString isoOf(const QDateTime &t)
{
    if (t.timeSpec() == Qt::UTC)
        return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z';
    return jsonread::isoText(t);
}

using jsonread::orNull;

} // namespace

// A number that `integerOf` cannot turn into an integer falls through to the text route instead of
// failing at once. An absent value is passed on as the word "null", so the FormatError names what
// was found.
qint64 outputInt(const QJsonValue &v)
{
    if (v.isDouble()) {
        if (const auto n = jsonread::integerOf(v))
            return *n;
    }
    return parseIdText(json::isAbsent(v) ? QStringLiteral("null") : json::textForm(v));
}

// Only absence gives an empty result. A value that is present but not a whole number still throws,
// so a malformed id is not mistaken for an unset one.
std::optional<qint64> outputNullableInt(const QJsonValue &v)
{
    if (json::isAbsent(v))
        return std::nullopt;
    return outputInt(v);
}

QString outputString(const QJsonValue &v)
{
    return json::textOrEmpty(v);
}

CatOutput CatOutput::fromJson(const QJsonObject &json)
{
    CatOutput o;
    o.id = outputInt(json.value(QStringLiteral("id")));
    // These two ids stay text, so unlike `id` they need not be whole numbers.
    o.catId = outputString(json.value(QStringLiteral("cat_id")));
    o.merchantId = outputString(json.value(QStringLiteral("merchant_id")));
    o.purpose = requiredText(json, "purpose");
    o.templateId = outputNullableInt(json.value(QStringLiteral("template_id")));
    o.userTemplateId = outputNullableInt(json.value(QStringLiteral("user_template_id")));
    o.fileUrl = requiredText(json, "file_url");
    o.thumbUrl = optionalText(json, "thumb_url");
    o.source = requiredText(json, "source");
    o.clientKey = optionalText(json, "client_key");
    o.sourceTaskId = outputNullableInt(json.value(QStringLiteral("source_task_id")));
    o.planId = outputNullableInt(json.value(QStringLiteral("plan_id")));
    const QJsonValue isPublic = json.value(QStringLiteral("is_public"));
    // An absent flag keeps the default of false. A present one must be a real boolean: 1 or "true"
    // is reported as the wrong kind and not converted.
    if (!json::isAbsent(isPublic)) {
        if (!isPublic.isBool())
            jsonread::throwKind(QStringLiteral("is_public"), isPublic, "bool?");
        o.isPublic = isPublic.toBool();
    }
    const QString created = requiredText(json, "created_at");
    const std::optional<QDateTime> at = jsonread::parseIsoDateTime(created);
    // The received text goes into the message after a line break, so the log shows which date
    // failed to parse.
    if (!at)
        throw FormatError(QStringLiteral("Invalid date format\n") + created);
    o.createdAt = *at;
    return o;
}

QJsonObject CatOutput::toJson() const
{
    // Optional fields go through `orNull`, so their keys are written even when unset. `fromJson`
    // reads a null there as no value, which lets a record pass through both directions.
    return {{QStringLiteral("id"), id},
            {QStringLiteral("cat_id"), catId},
            {QStringLiteral("merchant_id"), merchantId},
            {QStringLiteral("purpose"), purpose},
            {QStringLiteral("template_id"), orNull(templateId)},
            {QStringLiteral("user_template_id"), orNull(userTemplateId)},
            {QStringLiteral("file_url"), fileUrl},
            {QStringLiteral("thumb_url"), orNull(thumbUrl)},
            {QStringLiteral("source"), source},
            {QStringLiteral("client_key"), orNull(clientKey)},
            {QStringLiteral("source_task_id"), orNull(sourceTaskId)},
            {QStringLiteral("plan_id"), orNull(planId)},
            {QStringLiteral("is_public"), isPublic},
            {QStringLiteral("created_at"), isoOf(createdAt)}};
}

OutputPage OutputPage::fromJson(const QJsonObject &json)
{
    OutputPage page;
    // Without a list the page stays empty; an element that is not an object fails the page and is
    // not skipped.
    if (const auto items = jsonread::list(json, QStringLiteral("items"))) {
        for (const QJsonValue &e : *items) {
            if (!e.isObject())
                jsonread::throwKind(QStringLiteral("items"), e, "Map<String, dynamic>");
            page.items.append(CatOutput::fromJson(e.toObject()));
        }
    }
    // Read for its form only: the page keeps just the items.
    const QJsonValue total = json.value(QStringLiteral("total"));
    // A missing total passes, but a total such as "many" makes `outputInt` throw, and the items
    // already read are lost with the page.
    if (!json::isAbsent(total))
        (void)outputInt(total);
    return page;
}

OutputDefault OutputDefault::fromJson(const QJsonObject &json)
{
    OutputDefault d;
    d.purpose = requiredText(json, "purpose");
    d.templateId = outputNullableInt(json.value(QStringLiteral("template_id")));
    // Assigned only when the key has a value, so the member's default of "official" survives an
    // absent source.
    if (const auto source = optionalText(json, "template_source"))
        d.templateSource = *source;
    return d;
}

QJsonObject OutputDefault::toJson() const
{
    return {{QStringLiteral("purpose"), purpose},
            {QStringLiteral("template_id"), orNull(templateId)},
            {QStringLiteral("template_source"), templateSource}};
}
