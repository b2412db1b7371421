/*
 * Holds the rules for a stored link: which kinds are offered, how each is named, how a web address
 * goes into a link and comes back out, and how a picked result is written on its carrier map. The
 * label table and the check for shop kinds feed both the summary line and the decision to keep a
 * query, so a new kind has to be known to them as well as to the lists. The functions keep no
 * state beyond the constant label table; only storeLink changes what it is given.
 */
#include "shared/domain/storefront/links/link_kinds.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/goods/goods_pool.h"

#include <cmath>

namespace storefront {

QStringList defaultLinkKinds()
{
    return {QStringLiteral("cat"), QStringLiteral("category"), QStringLiteral("article"),
            QStringLiteral("function"), QStringLiteral("shop"), QStringLiteral("wechat")};
}

// The default kinds come first and the shop kinds are appended, so a change to the default list
// changes this one too.
QStringList editorLinkKinds()
{
    return defaultLinkKinds()
        + QStringList{QStringLiteral("goods_category"), QStringLiteral("goods"), QStringLiteral("goods_brand"),
                      QStringLiteral("goods_group"), QStringLiteral("goods_search"), QStringLiteral("coupon")};
}

QString linkKindLabel(const QString &kind)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("cat"), QStringLiteral("崽崽详情")},
        {QStringLiteral("category"), QStringLiteral("分类列表")},
        {QStringLiteral("article"), QStringLiteral("文章")},
        {QStringLiteral("function"), QStringLiteral("系统功能")},
        {QStringLiteral("shop"), QStringLiteral("店铺页面")},
        {QStringLiteral("wechat"), QStringLiteral("公众号链接")},
        {QStringLiteral("action"), QStringLiteral("内置事件")},
        {QStringLiteral("goods_category"), QStringLiteral("商品分类")},
        {QStringLiteral("goods"), QStringLiteral("单个商品")},
        {QStringLiteral("goods_brand"), QStringLiteral("品牌")},
        {QStringLiteral("goods_group"), QStringLiteral("商品分组")},
        {QStringLiteral("goods_search"), QStringLiteral("搜索结果")},
        {QStringLiteral("coupon"), QStringLiteral("优惠券")},
    };
    // An unknown kind gives an empty string, which linkSummary relies on to fall back to the raw
    // type.
    return labels.value(kind);
}

bool isShopLinkKind(const QString &kind)
{
    return isGoodsLinkType(QJsonValue(kind));
}

bool linkKeepsQuery(const QString &kind)
{
    return kind == u"category" || isShopLinkKind(kind);
}

std::optional<QString> webAddressLink(const QString &typed)
{
    const QString address = text::trim(typed);
    // A blank address gives no link at all rather than a bare "?url=", which would count as a set
    // link.
    if (address.isEmpty())
        return std::nullopt;
    return QStringLiteral("?url=") + encodeUriComponentJs(address);
}

QString webAddressOf(const QString &link)
{
    if (!link.startsWith(u"?url="))
        return {};
    // The prefix "?url=" is five characters long, so the address starts at index 5.
    const QString rest = link.mid(5);
    return percentDecoded(rest).value_or(rest);
}

QString linkSummary(const QString &linkType, const QString &link)
{
    if (linkType.isEmpty() && link.isEmpty())
        return QStringLiteral("未设置");
    // Shop kinds leave here before the empty-link test below, so their text is wholly up to
    // goodsLinkText, even for an empty link.
    if (isShopLinkKind(linkType))
        return goodsLinkText(QJsonObject{{"linkType", linkType}, {"link", link}});
    QString label = linkKindLabel(linkType);
    // An unknown type is shown as stored; a link without a type gets a general word, so the line
    // never starts blank.
    if (label.isEmpty())
        label = linkType.isEmpty() ? QStringLiteral("链接") : linkType;
    if (link.isEmpty())
        return label;
    // A record's link names its number, a web link its address; neither shows its query form. A
    // cat's number (编号) is another than its record's id, which this line then calls an ID (where
    // a view can, it names the cat: `LinkSummaryText`, `catLinkLine`).
    QString shown = link;
    if (link.startsWith(u"?id="))
        shown = (linkType == u"cat" ? QStringLiteral("ID ") : QStringLiteral("编号 ")) + link.mid(4);
    else if (link.startsWith(u"?url="))
        shown = webAddressOf(link);
    return label + QStringLiteral(" · ") + shown;
}

void storeLink(QJsonObject &carrier, const std::optional<LinkResult> &result)
{
    // Clearing writes empty strings rather than removing the two keys, but does remove the query,
    // so a cleared carrier still has both keys.
    if (!result) {
        carrier.insert(QStringLiteral("linkType"), QString());
        carrier.insert(QStringLiteral("link"), QString());
        carrier.remove(QStringLiteral("query"));
        return;
    }
    carrier.insert(QStringLiteral("linkType"), result->linkType);
    carrier.insert(QStringLiteral("link"), result->link);
    // The query is removed when it is not kept, otherwise one left by an earlier link would stay
    // beside the new link.
    if (result->query && linkKeepsQuery(result->linkType))
        carrier.insert(QStringLiteral("query"), *result->query);
    else
        carrier.remove(QStringLiteral("query"));
}

std::optional<double> toNumberOrNull(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    const QString t = text::trim(json::textOrEmpty(v));
    if (t.isEmpty())
        return std::nullopt;
    // The whole text must be a number: " 12.5 " gives 12.5, while "12px" gives none. A number too
    // large for a double also gives none.
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

} // namespace storefront
