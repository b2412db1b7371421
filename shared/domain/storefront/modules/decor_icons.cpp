/*
 * Keeps a constant catalogue of icons and answers questions about it by key or by menu name. Key
 * checks go through a hash built once from the catalogue, while a guess from a name scans the
 * entries in order. The file address is built only for a key that passes the check, so unknown
 * keys give an empty text.
 */
#include "shared/domain/storefront/modules/decor_icons.h"

#include "shared/core/config/hosts.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QHash>

namespace storefront {

namespace decoricons_impl {

// Null gives an empty text, which is no catalogue key and which the guess answers with no icon.
QString valueText(const ojson::Value &v)
{
    return v.isNull() ? QString() : _jsString(v);
}

// Built on the first call from the finished catalogue, then shared. A key used twice would keep
// the later position.
const QHash<QString, int> &keyIndex()
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const QList<DecorIcon> &all = decorIcons();
        for (int i = 0; i < all.size(); ++i)
            h.insert(all[i].key, i);
        return h;
    }();
    return index;
}

} // namespace decoricons_impl

const QList<DecorIcon> &decorIcons()
{
    // Order decides between shared keywords: "电话" stands under both "contact" and "phone", so a
    // name with it gives "contact"; likewise "证书" gives "pedigree", not "certificate". Put a new
    // entry before those whose keywords it must beat.
    static const QList<DecorIcon> all = {
        {u"onsale"_qs, u"在售"_qs, {u"在售"_qs, u"待售"_qs, u"出售"_qs, u"找家"_qs, u"幼猫"_qs, u"小猫"_qs, u"崽"_qs}},
        {u"breeders"_qs, u"种猫"_qs, {u"种猫"_qs, u"种公"_qs, u"种母"_qs, u"父母"_qs, u"公猫"_qs, u"母猫"_qs}},
        {u"litter"_qs, u"繁育"_qs, {u"繁育"_qs, u"待产"_qs, u"计划"_qs, u"孕"_qs, u"窝"_qs}},
        {u"daily"_qs, u"日常"_qs, {u"日常"_qs, u"动态"_qs, u"记录"_qs, u"成长"_qs, u"日记"_qs}},
        {u"booking"_qs, u"预约"_qs, {u"预约"_qs, u"预定"_qs, u"预订"_qs, u"看猫"_qs, u"排队"_qs}},
        {u"contact"_qs, u"联系"_qs, {u"联系"_qs, u"客服"_qs, u"咨询"_qs, u"微信"_qs, u"电话"_qs, u"留言"_qs}},
        {u"notice"_qs, u"须知"_qs,
         {u"须知"_qs, u"说明"_qs, u"协议"_qs, u"合同"_qs, u"规则"_qs, u"指南"_qs, u"流程"_qs, u"步骤"_qs, u"攻略"_qs}},
        {u"about"_qs, u"关于"_qs, {u"关于"_qs, u"环境"_qs, u"猫舍"_qs, u"介绍"_qs, u"我们"_qs, u"品牌"_qs, u"简介"_qs}},
        {u"shop"_qs, u"商城"_qs, {u"商城"_qs, u"商店"_qs, u"周边"_qs, u"用品"_qs, u"商品"_qs, u"购物"_qs}},
        {u"video"_qs, u"视频"_qs, {u"视频"_qs, u"直播"_qs}},
        {u"pedigree"_qs, u"血统"_qs, {u"血统"_qs, u"谱系"_qs, u"家谱"_qs, u"证书"_qs}},
        {u"footprint"_qs, u"足迹"_qs, {u"足迹"_qs, u"到家"_qs, u"地址"_qs, u"地图"_qs, u"位置"_qs}},
        {u"health"_qs, u"健康"_qs, {u"健康"_qs, u"保障"_qs, u"疫苗"_qs, u"体检"_qs, u"售后"_qs, u"服务"_qs}},
        {u"reviews"_qs, u"评价"_qs, {u"评价"_qs, u"口碑"_qs, u"反馈"_qs, u"好评"_qs, u"晒"_qs}},
        {u"events"_qs, u"活动"_qs, {u"活动"_qs, u"福利"_qs, u"礼"_qs}},
        {u"album"_qs, u"相册"_qs, {u"相册"_qs, u"照片"_qs, u"图片"_qs, u"写真"_qs, u"美图"_qs}},
        {u"home"_qs, u"首页"_qs, {u"首页"_qs, u"主页"_qs}},
        {u"profile"_qs, u"我的"_qs, {u"我的"_qs, u"个人"_qs, u"会员"_qs}},
        {u"phone"_qs, u"电话"_qs, {u"电话"_qs, u"拨打"_qs, u"热线"_qs}},
        {u"coupon"_qs, u"优惠"_qs, {u"优惠"_qs, u"券"_qs, u"折扣"_qs}},
        {u"favorite"_qs, u"收藏"_qs, {u"收藏"_qs, u"喜欢"_qs, u"心愿"_qs}},
        {u"hours"_qs, u"营业"_qs, {u"营业"_qs, u"时间"_qs, u"开放"_qs}},
        {u"delivery"_qs, u"运输"_qs, {u"运输"_qs, u"托运"_qs, u"物流"_qs, u"配送"_qs, u"接送"_qs}},
        {u"certificate"_qs, u"证书"_qs, {u"奖"_qs, u"赛"_qs, u"荣誉"_qs, u"冠军"_qs}},
    };
    return all;
}

bool isDecorIcon(const ojson::Value &value)
{
    return decoricons_impl::keyIndex().contains(decoricons_impl::valueText(value));
}

QString decorIconUrl(const QString &key, const QString &tone)
{
    if (!isDecorIcon(key))
        return {};
    static const QStringList tones = {u"ink"_qs, u"ivory"_qs, u"gold"_qs, u"muted"_qs, u"dim"_qs};
    const QString t = tones.contains(tone) ? tone : u"ink"_qs;
    QString host = Hosts::cdnHost().toString();
    // The path below starts with a slash, so every trailing one is cut here to leave a single
    // slash at the join.
    while (host.endsWith(u'/'))
        host.chop(1);
    return host + u"/mewstead-mini/icons/decor/v1/"_qs + key + u'-' + t + u".png"_qs;
}

QString guessDecorIcon(const ojson::Value &name)
{
    const QString n = text::trim(decoricons_impl::valueText(name));
    if (n.isEmpty())
        return {};
    for (const DecorIcon &icon : decorIcons()) {
        for (const QString &k : icon.keywords) {
            // A match anywhere in the name counts, so one-character keywords also hit inside
            // longer words: "礼物" gives "events" through "礼".
            if (n.contains(k))
                return icon.key;
        }
    }
    return {};
}

QString resolveDecorIconTint(const QString &tone)
{
    // Menu icons pass the page style key as the tone, so an empty key gives "ink".
    return tone == u"ink" ? u"ivory"_qs : u"ink"_qs;
}

} // namespace storefront
