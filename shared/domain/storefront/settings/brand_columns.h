#pragma once
// The brand page's columns as the settings page reads them: posters,
// official-account articles, articles and rich-text blocks, edited in the web
// admin; the program only switches each one on or off for buyers.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace storefront {

// "type" as an integer: 0 poster, 1 official-account article, 2 article, 3 rich text; 0 when absent.
qint64 brandType(const QJsonObject &column);
// "海报", "公众号文章", "文章", "图文"; "栏目" for any other type.
QString brandTypeLabel(qint64 type);
// Shown when "is_show" is the number 1 or true.
bool brandShown(const QJsonObject &column);
// The column's "data": a map, or the JSON text of one; anything else is an empty map.
QJsonObject brandData(const QJsonValue &data);
// An HTML text as one plain line: tags and "&nbsp;" become spaces, white space runs collapse.
QString plainLine(const QString &html);
// The first picture address of a stored value: an "http" text, the JSON text of a list,
// or a list whose first element is the address or a map with "url"; else empty.
QString firstUrl(const QJsonValue &v);
// The row's sub text: the label, with the rich text's words or the poster's button count.
QString brandSummary(const QJsonObject &column);

} // namespace storefront
