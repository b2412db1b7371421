/*
 * Turns service records into the words and values that the settings views show, and turns the
 * edited backup configuration back into JSON. An operation is described by an ordered list of path
 * patterns first, then by a verb and the area named in the path. Backup kinds share one key and
 * label table, and values that may come as a list or as JSON text are decoded before use. The only
 * shared state is a few constant tables, each built on first use, and the current time is passed
 * in by the caller.
 */
#include "shared/domain/settings/settings_rules.h"

#include "shared/core/utils/calendar_date.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <utility>

namespace settings_rules {

namespace {

// One pattern for a request path and the text shown when it matches.
struct PathRule {
    QRegularExpression pattern;
    QString description;
};

// Tried in order; the first match describes the request. Digits are ASCII only.
const QList<PathRule> &pathRules()
{
    // Order matters, since several patterns without a closing $ also match longer paths. A path
    // beginning /api/admin/cat/planes/weights must meet its own rule before the one for
    // /api/admin/cat/planes, or a weighing would read as 维护繁育计划. The same holds for the content
    // and common/event groups, whose general rule stands last. A new specific rule belongs above
    // the general one.
    static const QList<PathRule> rules = [] {
        const std::pair<const char *, const char16_t *> table[] = {
            {"^/api/admin/cats/add$", u"新增宠物档案"},
            {"^/api/admin/cats/update/[0-9]+/price$", u"修改宠物售价"},
            {"^/api/admin/cats/update/[0-9]+/category/sale$", u"标记售出"},
            {"^/api/admin/cats/[0-9]+/sale-revert$", u"撤销售出"},
            {"^/api/admin/cats/update/[0-9]+/category$", u"修改档案分类"},
            {"^/api/admin/cats/update/[0-9]+/level$", u"修改血统定级"},
            {"^/api/admin/cats/update/[0-9]+/is_show", u"切换展示开关"},
            {"^/api/admin/cats/update/[0-9]+$", u"编辑宠物资料"},
            {"^/api/admin/cats/[0-9]+/photos/add$", u"上传宠物照片"},
            {"^/api/admin/cats/[0-9]+/photos/delete$", u"删除宠物照片"},
            {"^/api/admin/cats/[0-9]+/videos/add$", u"更新宠物视频集"},
            {"^/api/admin/cats/[0-9]+/deceased", u"离世标记变更"},
            {"^/api/admin/cats/delete/[0-9]+$", u"删除宠物档案"},
            {"^/api/admin/cat/record", u"写日常记录"},
            {"^/api/admin/cat/[0-9]+/tags$", u"编辑宠物标签"},
            // A weighing goes under the plans' path; a check of a pair reads and writes nothing.
            {"^/api/admin/cat/planes/weights", u"记录体重"},
            {"^/api/admin/cat/[0-9]+/breeding-check", u"近亲检查"},
            {"^/api/admin/cat/breeding-check", u"近亲检查"},
            {"^/api/admin/cat/planes", u"维护繁育计划"},
            {"^/api/admin/cat/weight", u"记录体重"},
            {"^/api/admin/content/projects/[0-9]+/clips", u"回收素材到镜位"},
            {"^/api/admin/content/projects/[0-9]+/compose", u"触发自动成片"},
            {"^/api/admin/content/persona", u"更新创作人设"},
            {"^/api/admin/content", u"内容创作操作"},
            {"^/api/admin/merchant/update", u"更新猫舍资料"},
            {"^/api/admin/merchant/create", u"创建猫舍"},
            {"^/api/admin/merchant/set-type", u"设置经营类型"},
            {"^/api/admin/structure/merchant/switch", u"切换当前猫舍"},
            {"^/api/admin/users/bind/cat$", u"给客户绑定宠物"},
            {"^/api/admin/users/unbind/cat$", u"给客户解绑宠物"},
            {"^/api/admin/orders/[^/]+/pickup$", u"核销自提订单"},
            {"^/api/admin/common/event/add$", u"新建待办"},
            {"^/api/admin/common/event/confirm", u"完成待办"},
            {"^/api/admin/common/event", u"修改待办"},
            {"^/api/admin/treatments/[0-9]+/slots/[0-9]+/complete$", u"记录用药"},
            {"^/api/admin/treatments/[0-9]+/slots/[0-9]+/skip$", u"跳过用药"},
            {"^/api/admin/treatment-recipes/[0-9]+/ticket$", u"生成治疗单"},
        };
        QList<PathRule> out;
        // The patterns are plain ASCII and can be read as Latin-1, while the descriptions are
        // UTF-16 literals and need fromUtf16.
        for (const auto &[pattern, description] : table)
            out.append({QRegularExpression(QLatin1String(pattern)), QString::fromUtf16(description)});
        return out;
    }();
    return rules;
}

// Keyed by one whole path segment, matched exactly and with case. Singular and plural forms
// therefore need their own entries, as with "member" and "members".
const QHash<QString, QString> &areaNames()
{
    static const QHash<QString, QString> names{
        {"cats", QStringLiteral("宠物档案")},  {"cat", QStringLiteral("宠物")},         {"content", QStringLiteral("内容创作")},
        {"goods", QStringLiteral("商品")},     {"accounting", QStringLiteral("财务")},  {"merchant", QStringLiteral("猫舍设置")},
        {"structure", QStringLiteral("账户租户")}, {"boarding", QStringLiteral("寄养")}, {"grooming", QStringLiteral("洗护")},
        {"calendar", QStringLiteral("日历")},  {"marketing", QStringLiteral("营销")},   {"member", QStringLiteral("会员")},
        {"members", QStringLiteral("会员")},   {"wish", QStringLiteral("心愿单")},      {"category", QStringLiteral("分类")},
        {"categories", QStringLiteral("分类")}, {"nav", QStringLiteral("导航装修")},    {"shop", QStringLiteral("店铺装修")},
        {"theme", QStringLiteral("主题")},     {"contract", QStringLiteral("合同")},    {"estrus", QStringLiteral("发情")},
        {"weight", QStringLiteral("体重")},    {"queue", QStringLiteral("现场排队")},   {"door", QStringLiteral("门禁")},
        {"feedback", QStringLiteral("评价")},  {"article", QStringLiteral("文章")},     {"genetic", QStringLiteral("基因血统")},
        {"operation", QStringLiteral("运营")}, {"common", QStringLiteral("通用配置")},
        // The other areas the program writes to, so that no write reads as a bare "操作".
        {"treatments", QStringLiteral("治疗计划")}, {"treatment-recipes", QStringLiteral("治疗方案")},
        {"treatment-drugs", QStringLiteral("药品")}, {"treatment-rooms", QStringLiteral("治疗室")},
        {"treatment-settings", QStringLiteral("治疗设置")}, {"orders", QStringLiteral("订单")},
        {"aftersales", QStringLiteral("售后")}, {"pickup", QStringLiteral("自提")}, {"shipping", QStringLiteral("配送")},
        {"coupons", QStringLiteral("优惠券")}, {"promotions", QStringLiteral("营销活动")}, {"point", QStringLiteral("积分")},
        {"membership", QStringLiteral("会员")}, {"leads", QStringLiteral("客户线索")}, {"wishes", QStringLiteral("心愿单")},
        {"queues", QStringLiteral("现场排队")}, {"contracts", QStringLiteral("合同")}, {"users", QStringLiteral("成员")},
        {"shops", QStringLiteral("店铺装修")}, {"tabbar", QStringLiteral("导航装修")}, {"decor", QStringLiteral("店铺装修")},
        {"decor-schemes", QStringLiteral("店铺装修")}, {"brands", QStringLiteral("品牌")}, {"receipt", QStringLiteral("回执模板")},
        {"auto-backup", QStringLiteral("自动备份")}, {"export", QStringLiteral("数据导出")}, {"dam", QStringLiteral("相册")},
        {"growth-video", QStringLiteral("成长视频")}, {"retouch", QStringLiteral("修图")}, {"poster", QStringLiteral("海报")},
        {"articles", QStringLiteral("文章")}, {"work", QStringLiteral("作品")}, {"hot-topics", QStringLiteral("热点选题")},
        {"weixin", QStringLiteral("微信")}, {"caretakers", QStringLiteral("照护人")}, {"cat-colors", QStringLiteral("毛色")},
        {"rating-tags", QStringLiteral("评价标签")}, {"weight-alert", QStringLiteral("体重提醒")},
    };
    return names;
}

// Pads with a zero on the left: 7 gives "07", and 12 stays "12".
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Accepts true and the number 1. Everything else is false, including the text "1", the number 2,
// null and a missing value.
bool truthy(const QJsonValue &v)
{
    return v.isBool() ? v.toBool() : (v.isDouble() && v.toDouble() == 1);
}

} // namespace

QString describeOperation(const QString &method, const QString &path)
{
    // A lone surrogate half makes a regular expression match nothing at all.
    const QString clean = text::replaceLoneSurrogates(path);
    // The rules look at the path alone, so the method plays no part once one of them matches.
    for (const PathRule &rule : pathRules())
        if (rule.pattern.match(clean).hasMatch())
            return rule.description;
    // Reached when no rule fits. The comparison is case-sensitive, and a method outside these four
    // is shown as it came: GET on an unknown area gives "GET操作".
    QString verb;
    if (method == u"POST")
        verb = QStringLiteral("新增");
    else if (method == u"PUT" || method == u"PATCH")
        verb = QStringLiteral("更新");
    else if (method == u"DELETE")
        verb = QStringLiteral("删除");
    else
        verb = method;
    // The leading slash makes the first piece empty: "/api/admin/goods/12" splits into "", "api",
    // "admin", "goods", "12", so the area is at index 3. A shorter path gives an empty area, which
    // has no entry and leads to the general wording.
    const QStringList parts = path.split(u'/');
    const QString area = parts.size() > 3 ? parts.at(3) : QString();
    const auto it = areaNames().constFind(area);
    if (it != areaNames().constEnd())
        return verb + QStringLiteral(" · ") + *it;
    return verb + QStringLiteral("操作");
}

QString operationTime(qint64 epochMs, const QDateTime &now)
{
    if (epochMs <= 0)
        return QStringLiteral("—");
    // The clock and both dates are taken in Beijing time, so "今天" does not depend on the time zone
    // of the machine.
    const QDateTime at = CalendarDate::beijingTime(epochMs);
    const QString clock = twoDigits(at.time().hour()) + u':' + twoDigits(at.time().minute());
    if (at.date() == CalendarDate::beijingDay(now))
        return QStringLiteral("今天 ") + clock;
    return twoDigits(at.date().month()) + u'-' + twoDigits(at.date().day()) + u' ' + clock;
}

const QList<ExportKind> &exportKinds()
{
    static const QList<ExportKind> kinds{{QStringLiteral("cats"), QStringLiteral("猫咪档案")},
                                         {QStringLiteral("planes"), QStringLiteral("繁育计划")}};
    return kinds;
}

// A key without an entry comes back unchanged, so an unfamiliar kind still shows something
// readable.
QString exportKindLabel(const QString &key)
{
    for (const ExportKind &k : exportKinds())
        if (k.key == key)
            return k.label;
    return key;
}

QString exportTypesLabel(const QJsonValue &types)
{
    QJsonValue v = types;
    // The text ["cats","planes"] decodes to a list and gives "猫咪档案 + 繁育计划". The bare text cats is
    // not JSON and is returned as it stands, without its label. A decoded object falls through to
    // "—".
    if (v.isString()) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(v.toString().toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            return v.toString();
        v = doc.isArray() ? QJsonValue(doc.array()) : doc.isObject() ? QJsonValue(doc.object()) : QJsonValue();
    }
    if (!v.isArray())
        return QStringLiteral("—");
    // An empty list joins to an empty text, not to "—".
    QStringList labels;
    for (const QJsonValue &e : v.toArray())
        labels << exportKindLabel(json::textForm(e));
    return labels.join(QStringLiteral(" + "));
}

AutoBackupConfig AutoBackupConfig::fromJson(const QJsonObject &o)
{
    // Starts from the defaults of the members, which stay in place wherever the steps below do not
    // assign.
    AutoBackupConfig c;
    c.enabled = truthy(o.value(QStringLiteral("enabled")));
    c.email = json::textOrEmpty(o.value(QStringLiteral("email")));
    c.emailVerified = truthy(o.value(QStringLiteral("email_verified")));
    const QString schedule = json::textOrEmpty(o.value(QStringLiteral("schedule")));
    // A missing or empty schedule falls back to weekly, so the field is not left blank.
    c.schedule = schedule.isEmpty() ? QStringLiteral("weekly") : schedule;
    QJsonValue types = o.value(QStringLiteral("types"));
    if (types.isString()) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(types.toString().toUtf8(), &error);
        // Text that does not decode to a list becomes null, which skips the block below and keeps
        // the default kind.
        types = error.error == QJsonParseError::NoError && doc.isArray() ? QJsonValue(doc.array()) : QJsonValue();
    }
    if (types.isArray()) {
        // Only a real list replaces the default, and an empty one leaves no kinds selected.
        // Repeats are dropped and the first place is kept: cats, planes, cats becomes cats,
        // planes.
        c.types.clear();
        for (const QJsonValue &e : types.toArray())
            if (const QString key = json::textForm(e); !c.types.contains(key))
                c.types << key;
    }
    // Held as text because it is an edited field; toJson turns it back into a number. 10 is the
    // fallback.
    c.retention = QString::number(mapInt(o, QStringLiteral("retention_count"), 10));
    // Absence and falsehood differ here: without the key cleanup is on, but a key holding null, 0
    // or false turns it off.
    c.autoCleanup = o.contains(QStringLiteral("auto_cleanup")) ? truthy(o.value(QStringLiteral("auto_cleanup"))) : true;
    c.lastBackup = mapDate(o, QStringLiteral("last_backup_time"));
    c.nextBackup = mapDate(o, QStringLiteral("next_backup_time"));
    return c;
}

// The last and next backup times are read by fromJson but not written back.
QJsonObject AutoBackupConfig::toJson() const
{
    // Only ASCII digits with an optional minus sign pass. " 12 " is trimmed and gives 12, while
    // "5.5" and an empty field give 10. Digits too many for 64 bits pass the pattern but leave ok
    // false, so they give 10 as well. The sign is kept: "-3" is written as -3.
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]+$"));
    const QString r = text::trim(retention);
    bool ok = false;
    const qint64 parsed = whole.match(r).hasMatch() ? r.toLongLong(&ok, 10) : 0;
    return QJsonObject{
        {QStringLiteral("enabled"), enabled},
        {QStringLiteral("email"), text::trim(email)},
        {QStringLiteral("email_verified"), emailVerified},
        {QStringLiteral("schedule"), schedule},
        {QStringLiteral("types"), QJsonArray::fromStringList(types)},
        {QStringLiteral("retention_count"), ok ? parsed : 10},
        {QStringLiteral("auto_cleanup"), autoCleanup},
    };
}

QString handOverExpiry(qint64 expiresAtSeconds, const QDateTime &now)
{
    if (expiresAtSeconds < 1)
        return QStringLiteral("待接收");
    // A time past what milliseconds can hold (a malformed answer) is as far ahead as they reach.
    constexpr qint64 kLatest = std::numeric_limits<qint64>::max() / 1000;
    // The limit is applied before multiplying, because a larger number of seconds would overflow
    // the signed 64-bit product, which is undefined behaviour.
    const qint64 expiresMs = expiresAtSeconds > kLatest ? kLatest * 1000 : expiresAtSeconds * 1000;
    const qint64 leftMs = expiresMs - now.toMSecsSinceEpoch();
    // With 36 hours left, 129,600,000 / 86,400,000 gives 1 and "剩 1 天到期". Anything less than a
    // full day on either side of now gives 0, so "已过期" first appears a whole day after the expiry.
    const qint64 days = leftMs / 86'400'000; // C++ division cuts towards zero
    if (days < 0)
        return QStringLiteral("已过期");
    if (days == 0)
        return QStringLiteral("今日到期");
    return QStringLiteral("剩 ") + QString::number(days) + QStringLiteral(" 天到期");
}

} // namespace settings_rules
