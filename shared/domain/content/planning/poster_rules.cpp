/*
 * Normalises three loosely typed poster inputs: image lists, a style choice and a score. Each
 * resolver answers with a usable fallback instead of an error: no addresses, the custom style, or
 * a score of 3. The functions are independent of one another and keep no state that changes.
 */
#include "shared/domain/content/planning/poster_rules.h"

#include "shared/core/text/text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace poster {

namespace {

// Arrays and objects come out as compact JSON, so a malformed address becomes a text that fails
// the "http" test in `urlsOfList`.
QString posterTextForm(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isUndefined() || v.isNull())
        return {};
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d);
    }
    const QJsonDocument doc = v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject());
    return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
}

QStringList urlsOfList(const QJsonArray &list)
{
    QStringList out;
    for (const QJsonValue &item : list) {
        if (!item.isObject())
            continue;
        const QJsonObject m = item.toObject();
        // The presence of "url" decides, not its content: "file_url" is read only when that key is
        // absent.
        const QJsonValue v = m.contains(QStringLiteral("url")) ? m.value(QStringLiteral("url")) : m.value(QStringLiteral("file_url"));
        const QString url = posterTextForm(v);
        if (url.startsWith(QStringLiteral("http")))
            out << url;
    }
    return out;
}

} // namespace

// Accepts the list itself or a string holding it as JSON. Unparsable text, or JSON that isn't an
// array, gives an empty list.
QStringList urlsOf(const QJsonValue &value)
{
    if (value.isArray())
        return urlsOfList(value.toArray());
    if (value.isString() && !value.toString().isEmpty()) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(value.toString().toUtf8(), &error);
        if (error.error == QJsonParseError::NoError && doc.isArray())
            return urlsOfList(doc.array());
    }
    return {};
}

// A style in `keys` is kept along with the trimmed custom text. With no custom text, an unknown
// style such as "retro" becomes "custom" with "retro" as its text, and is also returned in the
// third field.
ResolvedStyle resolvePresetStyle(const QString &customStyle, const QStringList &keys, const QString &style)
{
    const QString custom = text::trim(customStyle);
    const QString s = text::trim(style);
    if (s == u"custom")
        return {QStringLiteral("custom"), custom, {}};
    if (!s.isEmpty() && keys.contains(s))
        return {s, custom, {}};
    return {QStringLiteral("custom"), custom.isEmpty() ? s : custom, s};
}

// Gives 0 to 5, with 3 for anything unreadable: 4.9 is cut to 4, "7" becomes 5, and the text "4.5"
// gives 3.
int clampScore(const QJsonValue &value)
{
    qint64 score = 3;
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Clamping before the cast matters, since converting a double outside the range of qint64
        // is undefined.
        score = std::isfinite(d) ? qint64(std::clamp(std::trunc(d), -1e9, 1e9)) : 3;
    } else if (value.isString()) {
        // A decimal integer as written: an optional sign and ASCII digits only.
        static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
        const QString t = text::trim(value.toString());
        if (integer.match(t).hasMatch()) {
            bool ok = false;
            const qint64 n = t.toLongLong(&ok, 10);
            // The text is known to be an integer here, so a failed conversion means overflow; the
            // sign then picks the nearer end of the range.
            score = ok ? n : (t.startsWith(u'-') ? 0 : 5);
        }
    }
    return int(std::clamp<qint64>(score, 0, 5));
}

} // namespace poster
