/*
 * Reads the loosely typed columns of a brand page into a type, a shown flag, data, a plain line
 * and a picture address. brandSummary chains several of these for one column: the type first, then
 * the data, then the words or the button count that the type calls for. Values that cannot be read
 * fall back to 0, false or empty.
 */
#include "shared/domain/storefront/settings/brand_columns.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/readers/settings_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>

namespace storefront {

qint64 brandType(const QJsonObject &column)
{
    const QJsonValue v = column.value(QStringLiteral("type"));
    // 2.9 is cut to 2, and the text " 3 " gives 3, while "3.0" is no integer text and gives 0, the
    // poster type.
    if (v.isDouble())
        return std::isfinite(v.toDouble()) ? qint64(std::trunc(v.toDouble())) : 0;
    if (v.isString()) {
        bool ok = false;
        const qint64 n = text::trim(v.toString()).toLongLong(&ok, 10);
        return ok ? n : 0;
    }
    return 0;
}

QString brandTypeLabel(qint64 type)
{
    switch (type) {
    case 0: return QStringLiteral("海报");
    case 1: return QStringLiteral("公众号文章");
    case 2: return QStringLiteral("文章");
    case 3: return QStringLiteral("图文");
    default: return QStringLiteral("栏目");
    }
}

bool brandShown(const QJsonObject &column)
{
    const QJsonValue v = column.value(QStringLiteral("is_show"));
    // The text "1" does not count as shown, nor does the number 2.
    return (v.isBool() && v.toBool()) || (v.isDouble() && v.toDouble() == 1);
}

QJsonObject brandData(const QJsonValue &data)
{
    if (data.isObject())
        return data.toObject();
    if (data.isString() && !text::trim(data.toString()).isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(data.toString().toUtf8());
        if (doc.isObject())
            return doc.object();
    }
    return {};
}

QString plainLine(const QString &html)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QString s = html;
    // Tags and "&nbsp;" become blanks before the runs are folded; in the other order the blanks
    // they leave would pile up again. Other entities stay as written.
    s.replace(tags, QStringLiteral(" "));
    s.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    s.replace(blanks, QStringLiteral(" "));
    return text::trim(s);
}

QString firstUrl(const QJsonValue &v)
{
    QJsonValue value = v;
    if (value.isString()) {
        const QString s = text::trim(value.toString());
        if (s.startsWith(QStringLiteral("http")) || s.isEmpty())
            return s;
        // Other texts have to be the JSON text of a list, so a relative path such as "/a.png"
        // gives the empty text.
        const QJsonDocument doc = QJsonDocument::fromJson(s.toUtf8());
        if (!doc.isArray())
            return {};
        value = doc.array();
    }
    if (!value.isArray() || value.toArray().isEmpty())
        return {};
    QJsonValue first = value.toArray().first();
    if (first.isObject())
        first = first.toObject().value(QStringLiteral("url"));
    return strOf(first);
}

QString brandSummary(const QJsonObject &column)
{
    const qint64 type = brandType(column);
    const QJsonObject data = brandData(column.value(QStringLiteral("data")));
    const QString label = brandTypeLabel(type);
    if (type == 3) {
        const QString line = plainLine(strOf(data.value(QStringLiteral("content"))));
        // A rich text of tags and blanks alone gives an empty line, and the bare label is then
        // returned.
        if (!line.isEmpty())
            return label + QStringLiteral(" · ") + line;
    }
    if (type == 0) {
        const QJsonValue buttons = data.value(QStringLiteral("buttons"));
        if (buttons.isArray() && !buttons.toArray().isEmpty())
            return label + QStringLiteral(" · ") + QString::number(buttons.toArray().size()) + QStringLiteral(" 个按钮");
    }
    return label;
}

} // namespace storefront
