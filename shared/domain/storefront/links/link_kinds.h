#pragma once
// Where a buyer's tap leads: a link is three values, `linkType`, `link` and
// `query`, stored under those keys on the map that carries it. An empty type
// with an empty link means no link. "query" is kept only for "category" (the
// cat filter) and the six shop kinds, whose links `buildGoodsLink` writes.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace storefront {

struct LinkResult {
    QString linkType;
    QString link;
    std::optional<QJsonObject> query;
    bool operator==(const LinkResult &) const = default;
};

// The kinds offered by default, and by a module editor's link row.
QStringList defaultLinkKinds();
QStringList editorLinkKinds();
// The picker's tab title and the first word of a summary: "崽崽详情"…; "" for an unknown kind.
QString linkKindLabel(const QString &kind);
// The six goods and coupon kinds.
bool isShopLinkKind(const QString &kind);
// Whether a stored link of this kind keeps its "query".
bool linkKeepsQuery(const QString &kind);

// The web address form: "?url=" and the trimmed address percent-encoded; none for a blank one.
std::optional<QString> webAddressLink(const QString &typed);
// The address a current "wechat" link starts the form with: decoded, or as it stands when
// its percent-encoding is bad; "" for a link that is no "?url=" link.
QString webAddressOf(const QString &link);

// The one-line text of a stored link without catalogue data: "未设置", "文章 · 编号 3", "崽崽详情 · ID 3"…
QString linkSummary(const QString &linkType, const QString &link);

// Writes the result on the map that carries the link; `std::nullopt` clears it.
void storeLink(QJsonObject &carrier, const std::optional<LinkResult> &result);

// A number as it is; anything else read from its trimmed text; none when that fails.
std::optional<double> toNumberOrNull(const QJsonValue &v);

} // namespace storefront
