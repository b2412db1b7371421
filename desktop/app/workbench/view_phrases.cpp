/*
 * Maps Chinese phrases to view ids, and view ids to the titles shown for them. Each table is
 * copied into a hash on its first lookup, which then serves the rest of the run. `matchViewPhrase`
 * trims its text, takes off one leading verb and gives the rest to `viewForPhrase`, which accepts
 * whole phrases only. `viewTitle` is a separate path that reads just the title table. Nullopt
 * means that the phrase or id is not listed.
 */
#include "desktop/app/workbench/view_phrases.h"

#include "shared/core/text/text.h"

#include <QHash>

// clang-format off
const QList<ViewPhrase> kViewKeywords = {
    {u"首页", "overview"},
    {u"概览", "overview"},
    {u"首页概览", "overview"},
    {u"日历", "calendar"},
    {u"运营日志", "opsLog"},
    {u"猫咪档案", "cats"},
    {u"种群", "cats"},
    {u"心愿单", "wishList"},
    {u"繁育计划", "breedingPlans"},
    {u"孕期跟踪", "pregnancy"},
    {u"发情周期", "estrus"},
    {u"借配", "stud"},
    {u"日常记录", "healthList"},
    {u"疫苗驱虫", "vaccineList"},
    {u"体重", "weight"},
    {u"事件类型", "eventList"},
    {u"治疗记录", "treatment"},
    {u"治疗", "treatment"},
    {u"喂药", "treatment"},
    {u"开药", "treatment"},
    {u"方子", "treatment"},
    {u"房间", "treatment"},
    {u"小票", "treatment"},
    {u"打印小票", "treatment"},
    {u"提醒", "reminder"},
    {u"提醒任务", "reminder"},
    {u"任务", "reminder"},
    {u"寄养", "boarding"},
    {u"洗护", "grooming"},
    {u"现场排队", "queue"},
    {u"门禁", "doorLog"},
    {u"上门预约", "doorLog"},
    {u"上门", "doorLog"},
    {u"经营总览", "finance"},
    {u"财务", "finance"},
    {u"收支流水", "transactions"},
    {u"分类", "categories"},
    {u"经营数据", "analytics"},
    {u"宠物分析", "catAnalytics"},
    {u"线索", "leads"},
    {u"询价", "leads"},
    {u"客户", "userList"},
    {u"会员等级", "memberLevels"},
    {u"积分", "points"},
    {u"成员", "staff"},
    {u"反馈", "feedback"},
    {u"意见反馈", "feedback"},
    {u"评分维度", "rating"},
    {u"评分标签", "rating"},
    {u"邀请", "memberInvite"},
    {u"邀请成员", "memberInvite"},
    {u"团队邀请", "memberInvite"},
    {u"活动", "campaigns"},
    {u"商品", "goods"},
    {u"商品管理", "goods"},
    {u"订单", "orders"},
    {u"创作", "creationToday"},
    {u"创作台", "creationToday"},
    {u"今天", "creationToday"},
    {u"今天发什么", "creationToday"},
    {u"今天发这条", "creationToday"},
    {u"资产库", "creationLibrary"},
    {u"内容库", "creationLibrary"},
    {u"素材库", "creationAssets"},
    {u"补货", "creationMake"},
    {u"做一条", "creationMake"},
    {u"补一条", "creationMake"},
    {u"我的作品", "creationProjects"},
    {u"作品", "creationProjects"},
    {u"发布渠道", "publishChannels"},
    {u"发布台", "publishChannels"},
    {u"发抖音", "publishChannels"},
    {u"发小红书", "publishChannels"},
    {u"发B站", "publishChannels"},
    {u"一键发布", "publishChannels"},
    {u"公众号", "publishChannels"},
    {u"公众号文章", "publishChannels"},
    {u"小程序", "miniOverview"},
    {u"小程序概览", "miniOverview"},
    {u"小程序概况", "miniOverview"},
    {u"小程序码", "miniOverview"},
    {u"体验版", "miniOverview"},
    {u"体验成员", "miniOverview"},
    {u"工具开关", "miniTools"},
    {u"功能开关", "miniTools"},
    {u"水印", "miniTools"},
    {u"转发封面", "miniTools"},
    {u"店铺", "miniShops"},
    {u"店铺装修", "miniShops"},
    {u"装修页面", "miniShops"},
    {u"首页门面", "miniTheme"},
    {u"小程序首页", "miniTheme"},
    {u"导航", "miniNav"},
    {u"导航装修", "miniNav"},
    {u"底部导航", "miniNav"},
    {u"种群装修", "miniCategory"},
    {u"分类装修", "miniCategory"},
    {u"种群页", "miniCategory"},
    {u"开屏", "brandSplash"},
    {u"猫详情页", "miniDetail"},
    {u"详情页设置", "miniDetail"},
    {u"商品页", "miniGoods"},
    {u"商城页", "miniGoods"},
    {u"品牌页", "miniBrand"},
    {u"模板", "templates"},
    {u"相册", "gallery"},
    {u"档案交接", "transfer"},
    {u"收据", "receipt"},
    {u"收据回执", "receipt"},
    {u"合同", "contract"},
    {u"AI识图", "aiScan"},
    {u"商户资料", "merchantSettings"},
    {u"品牌与开屏", "brandSplash"},
    {u"字典", "dictionary"},
    {u"数据与备份", "dataBackup"},
    {u"偏好", "preferences"},
    {u"设置", "merchantSettings"},
};

// Each id used in the phrase table has a title here, and a new one needs its own row or
// `viewTitle` returns nullopt. A title does not work as a phrase by itself: "财务分类" is the title of
// `categories`, which is reached by the phrase "分类". The two can even differ in target: "作品" is
// the title of `workDetail`, but as a phrase it opens `creationProjects`.
const QList<ViewTitle> kViewTitles = {
    {"overview", u"首页概览"},
    {"calendar", u"日历"},
    {"opsLog", u"运营日志"},
    {"cats", u"猫咪档案"},
    {"pedigree", u"血统树"},
    {"wishList", u"心愿单"},
    {"catMediaWall", u"全部素材"},
    {"breedingPlans", u"繁育计划"},
    {"pregnancy", u"孕期跟踪"},
    {"estrus", u"发情周期"},
    {"stud", u"借配"},
    {"studService", u"借配"},
    {"healthList", u"日常记录"},
    {"treatment", u"治疗记录"},
    {"vaccineList", u"疫苗驱虫"},
    {"weight", u"体重"},
    {"eventList", u"事件类型"},
    {"reminder", u"提醒任务"},
    {"boarding", u"寄养"},
    {"grooming", u"洗护"},
    {"queue", u"现场排队"},
    {"doorLog", u"上门预约"},
    {"finance", u"经营总览"},
    {"transactions", u"收支流水"},
    {"categories", u"财务分类"},
    {"analytics", u"经营数据"},
    {"catAnalytics", u"宠物分析"},
    {"leads", u"线索"},
    {"userList", u"客户"},
    {"memberLevels", u"会员等级"},
    {"points", u"积分"},
    {"staff", u"成员"},
    {"feedback", u"意见反馈"},
    {"knife", u"议价请求"},
    {"memberInvite", u"邀请成员"},
    {"rating", u"评分维度"},
    {"campaigns", u"活动"},
    {"goods", u"商品"},
    {"orders", u"订单"},
    {"creationToday", u"今天"},
    {"creationLibrary", u"内容库"},
    {"creation", u"选题雷达"},
    {"creationProjects", u"我的作品"},
    {"creationAssets", u"素材库"},
    {"creationMake", u"做一条"},
    {"growthVideo", u"成长视频"},
    {"growthEditor", u"剪辑成长视频"},
    {"workDetail", u"作品"},
    {"creationShoot", u"拍摄回收"},
    {"creationReview", u"审片台"},
    {"creationPersona", u"创作偏好"},
    {"creationCalendar", u"内容日历"},
    {"creationNote", u"图文稿"},
    {"articleNote", u"公众号文章"},
    {"publishChannels", u"发布台"},
    {"miniOverview", u"小程序概况"},
    {"brandSplash", u"小程序开屏"},
    {"miniTheme", u"小程序首页"},
    {"miniCategory", u"小程序种群页"},
    {"miniDetail", u"小程序猫详情页"},
    {"miniGoods", u"小程序商品页"},
    {"miniBrand", u"小程序品牌页"},
    {"miniNav", u"小程序底部导航"},
    {"miniShops", u"小程序装修页面"},
    {"miniEditor", u"装修器"},
    {"miniTools", u"小程序功能开关"},
    {"templates", u"模板"},
    {"gallery", u"相册"},
    {"transfer", u"档案交接"},
    {"receipt", u"收据"},
    {"contract", u"合同"},
    {"aiScan", u"AI识图"},
    {"merchantSettings", u"商户资料"},
    {"dictionary", u"字典"},
    {"dataBackup", u"数据与备份"},
    {"preferences", u"偏好"},
};
// clang-format on

const QList<const char16_t *> kViewVerbs = {u"打开", u"切换到", u"切到", u"进入", u"去", u"看", u"到"};

namespace {
// The index is built once and never refreshed, so the first call must come after the tables above
// are constructed. A call from another file's global initializer could read an empty table and
// keep an empty index.
const QHash<QString, QString> &phraseIndex()
{
    static const QHash<QString, QString> index = [] {
        QHash<QString, QString> h;
        // The first entry of a phrase wins, as in a walk of the table.
        for (const ViewPhrase &p : kViewKeywords) {
            const QString key = QString::fromUtf16(p.phrase);
            // `insert` replaces the value of a key already present, so without this test the last
            // row of a repeated phrase would win.
            if (!h.contains(key))
                h.insert(key, QString::fromLatin1(p.viewId));
        }
        return h;
    }();
    return index;
}

// Built once like the phrase index, but with no test for repeats: if an id had two rows, the later
// title would replace the earlier one.
const QHash<QString, QString> &titleIndex()
{
    static const QHash<QString, QString> index = [] {
        QHash<QString, QString> h;
        for (const ViewTitle &t : kViewTitles)
            h.insert(QString::fromLatin1(t.viewId), QString::fromUtf16(t.title));
        return h;
    }();
    return index;
}
} // namespace

// The phrase must equal a table entry exactly, letter case included, and is not trimmed here: "财务"
// gives `finance`, while "财务报表" gives nullopt.
std::optional<QString> viewForPhrase(const QString &phrase)
{
    // Both calls return the same static hash, so the iterator and the end it is compared with
    // belong to one container.
    const auto it = phraseIndex().constFind(phrase);
    if (it == phraseIndex().constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QString> viewTitle(const QString &viewId)
{
    const auto it = titleIndex().constFind(viewId);
    if (it == titleIndex().constEnd())
        return std::nullopt;
    return *it;
}

// Returns the view id and the phrase that matched, without its verb; the second part is not the
// view's title. "打开财务" gives `finance` with "财务", though that view is titled "经营总览".
std::optional<std::pair<QString, QString>> matchViewPhrase(const QString &text)
{
    QString rest = text::trim(text);
    // The first verb that fits is taken, so a longer verb that begins with a listed one has to
    // stand before it. With "看" alone in the list, "看看日历" becomes "看日历" and matches nothing.
    for (const char16_t *verb : kViewVerbs) {
        const QString v = QString::fromUtf16(verb);
        if (rest.startsWith(v)) {
            // The second trim allows a space after the verb: "去 日历" leaves "日历".
            rest = text::trim(rest.mid(v.size()));
            // Only one verb is removed, so "打开去订单" leaves "去订单", which is not a phrase.
            break;
        }
    }
    // The text before the verb was cut is not tried again, so a phrase added to the table that
    // itself begins with a verb could not be matched here. A verb alone leaves an empty string,
    // which has no entry.
    if (const auto view = viewForPhrase(rest))
        return std::make_pair(*view, rest);
    return std::nullopt;
}
