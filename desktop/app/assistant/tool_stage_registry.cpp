/*
 * Answers, by tool name, how a call is labelled, which view it belongs to, whether it writes and
 * which records it touches, and turns the call's JSON arguments and results into view parameters,
 * a target record and a one-line summary. Names are matched exactly against a table that is built
 * once from static rows, and toolMeta() falls back to the verb at the start of a name that has no
 * row. Nothing here changes after it is built; the chat code calls these functions as tool events
 * arrive and keeps the answers on the turn.
 */
#include "desktop/app/assistant/tool_stage_registry.h"

#include "desktop/app/workbench/record_changes.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/figure_text.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <initializer_list>

namespace {
// One tool as written in the table below. A null view means that the call has no view of its own
// to show. The order of idKeys matters: the chat takes the first key whose value is an accepted
// record id, so the specific names stand before the plain "id". The writes flag decides more than
// wording: it bars approval on a read-only account and makes the summary a plain "已完成".
struct Row {
    const char *tool;
    const char16_t *label;
    const char16_t *progress;
    const char *view;
    std::initializer_list<const char *> idKeys;
    bool writes;
};

// clang-format off
const Row kRows[] = {
    {"open_view", u"打开视图", u"正在打开视图…", nullptr, {}, false},
    {"create_wechat_article", u"写公众号文章", u"正在读档案、写正文…", nullptr, {}, true},
    {"generate_image", u"生成图片", u"正在作画…", nullptr, {}, true},
    {"retouch_pet_photo", u"修图", u"正在修图,约 1 分钟…", nullptr, {}, true},
    {"create_treatment", u"建治疗方案", u"正在按方子算量、建方案…", nullptr, {}, true},
    {"get_treatment_recipes", u"查方子", u"正在查方子…", nullptr, {}, false},
    {"read_treatment_prescription", u"读处方照片", u"正在读处方…", nullptr, {}, false},
    {"plan_shop_page", u"规划成套装修", u"正在规划方案与报价…", nullptr, {}, false},
    {"query_cats", u"查询猫咪", u"正在查询猫咪…", "cats", {}, false},
    {"get_cat_detail", u"读取猫咪档案", u"正在读取档案…", "cats", {"catId", "cat_id", "id"}, false},
    {"query_breeding_plans", u"查询繁育计划", u"正在查询繁育计划…", "breedingPlans", {}, false},
    {"get_estrus_cycles", u"查询发情周期", u"正在查询发情…", "estrus", {}, false},
    {"get_pedigree_tree", u"构建血统树", u"正在构建血统树…", "pedigree", {"catId", "cat_id", "id"}, false},
    {"get_accounting_records", u"查询收支流水", u"正在查询流水…", "transactions", {}, false},
    {"get_accounting_stats", u"汇总经营数据", u"正在汇总经营数据…", "finance", {}, false},
    {"get_monthly_report", u"读取月度报表", u"正在读取报表…", "finance", {}, false},
    {"get_accounting_categories", u"读取财务分类", u"正在读取分类…", "categories", {}, false},
    {"get_analytics_overview", u"读取经营分析", u"正在读取分析…", "analytics", {}, false},
    {"get_analytics_trend", u"读取趋势", u"正在读取趋势…", "analytics", {}, false},
    {"get_cat_ranking", u"读取排行", u"正在读取排行…", "analytics", {}, false},
    {"get_overview_stats", u"读取概览", u"正在读取概览…", "overview", {}, false},
    {"get_upcoming_events", u"查询日程", u"正在查询日程…", "calendar", {}, false},
    {"get_calendar_date_detail", u"读取当日日程", u"正在读取日程…", "calendar", {}, false},
    {"get_reminders", u"查询待办", u"正在查询待办…", "calendar", {}, false},
    {"get_cat_health_list", u"查询健康记录", u"正在查询健康…", "healthList", {}, false},
    {"get_cat_health_records", u"读取健康记录", u"正在读取记录…", "healthList", {}, false},
    {"get_vaccination_records", u"查询疫苗记录", u"正在查询疫苗…", "vaccineList", {}, false},
    {"get_deworming_records", u"查询驱虫记录", u"正在查询驱虫…", "vaccineList", {}, false},
    {"get_weights", u"读取体重", u"正在读取体重…", "weight", {}, false},
    {"get_tags", u"读取标签", u"正在读取标签…", "dictionary", {}, false},
    {"get_varieties", u"读取品种", u"正在读取品种…", "dictionary", {}, false},
    {"get_boarding_list", u"查询寄养", u"正在查询寄养…", "boarding", {}, false},
    {"get_boarding_detail", u"读取寄养详情", u"正在读取寄养…", "boarding", {"id", "boardingId"}, false},
    {"get_queue_list", u"查询排队", u"正在查询排队…", "queue", {}, false},
    {"get_grooming_list", u"查询洗护", u"正在查询洗护…", "grooming", {}, false},
    {"get_users", u"查询客户", u"正在查询客户…", "userList", {}, false},
    {"get_user_detail", u"读取客户档案", u"正在读取客户…", "userList", {"userId", "user_id", "id"}, false},
    {"get_wish_list", u"查询想要同款", u"正在查询想要同款…", "wishList", {}, false},
    {"get_door_list", u"查询上门预约", u"正在查询上门预约…", "doorLog", {}, false},
    {"get_campaigns", u"查询营销活动", u"正在查询活动…", "campaigns", {}, false},
    {"get_campaign_detail", u"读取活动详情", u"正在读取活动…", "campaigns", {"id", "campaignId"}, false},
    {"get_stud_transactions", u"查询借配", u"正在查询借配…", "stud", {}, false},
    {"get_orders", u"查询订单", u"正在查询订单…", "orders", {}, false},
    {"get_order_detail", u"读取订单详情", u"正在读取订单…", "orders", {"id", "orderId"}, false},
    {"get_shop_decoration", u"读取店铺装修", u"正在读取装修…", "miniEditor", {"shop_id"}, false},
    {"get_receipt_templates", u"读取收据模板", u"正在读取模板…", "receipt", {}, false},
    {"generate_receipt", u"生成收据", u"正在生成收据…", nullptr, {}, false},
    {"get_contract_templates", u"读取合同模板", u"正在读取模板…", "contract", {}, false},
    {"generate_contract_template", u"起草合同", u"正在起草合同…", nullptr, {}, false},
    {"render_contract_file", u"出合同文件", u"正在出合同文件…", nullptr, {}, false},
    {"review_contract_risks", u"审查合同风险", u"正在审查风险…", nullptr, {}, false},
    {"get_recent_operations", u"查询近期操作", u"正在查询操作…", nullptr, {}, false},
    {"read_spreadsheet", u"读取表格", u"正在读取表格…", nullptr, {}, false},
    {"simulate_breeding", u"模拟配种", u"正在模拟配种…", nullptr, {}, false},
    {"get_genetic_profile", u"读取基因档案", u"正在读取基因…", nullptr, {}, false},
    {"create_cat", u"新建猫咪", u"正在新建…", nullptr, {}, true},
    {"update_cat_info", u"更新档案", u"正在更新…", nullptr, {}, true},
    {"update_cat_category", u"更新分类", u"正在更新…", nullptr, {}, true},
    {"add_cat_photos", u"添加相册照片", u"正在传入相册…", "cats", {"cat_id"}, true},
    {"update_cat_price", u"更新售价", u"正在更新…", nullptr, {}, true},
    {"add_cat_record", u"新增记录", u"正在新增…", nullptr, {}, true},
    {"add_cat_weight", u"记录体重", u"正在记录…", nullptr, {}, true},
    {"add_accounting_record", u"记一笔账", u"正在入账…", nullptr, {}, true},
    {"delete_accounting_record", u"删除记账", u"正在删除…", nullptr, {}, true},
    {"create_breeding_plan", u"新建繁育计划", u"正在新建…", nullptr, {}, true},
    {"breeding_plan_mating", u"确认配种", u"正在确认…", nullptr, {}, true},
    {"breeding_plan_delivery", u"登记生产", u"正在登记…", nullptr, {}, true},
    {"create_reminder", u"新建待办", u"正在新建…", nullptr, {}, true},
    {"complete_reminder", u"完成待办", u"正在完成…", nullptr, {}, true},
    {"delete_reminder", u"删除待办", u"正在删除…", nullptr, {}, true},
    {"create_tag", u"新建标签", u"正在新建…", nullptr, {}, true},
    {"bind_cat_tags", u"绑定标签", u"正在绑定…", nullptr, {}, true},
    {"operate_boarding", u"处理寄养", u"正在处理…", nullptr, {}, true},
    {"add_queue", u"加入排队", u"正在加入…", nullptr, {}, true},
    {"update_order_status", u"更新订单状态", u"正在更新…", nullptr, {}, true},
    {"update_shop_decoration", u"修改店铺装修", u"正在修改装修…", nullptr, {}, true},
    {"set_mini_theme", u"切换小程序主题", u"正在切换主题…", nullptr, {}, true},
    {"compose_shop_page", u"成套装修", u"正在成套作画与装配,约需几分钟…", nullptr, {}, true},
};
// clang-format on

const QHash<QString, ToolMeta> &table()
{
    // Built at the first call and shared from then on. The tool name is the key, so a second row
    // with the same name would replace the first.
    static const QHash<QString, ToolMeta> t = [] {
        QHash<QString, ToolMeta> h;
        for (const Row &r : kRows) {
            ToolMeta m;
            m.label = QString::fromUtf16(r.label);
            m.progress = QString::fromUtf16(r.progress);
            // Only a row that names a view sets one; otherwise the field stays as ToolMeta makes
            // it.
            if (r.view)
                m.view = QString::fromLatin1(r.view);
            for (const char *k : r.idKeys)
                m.idKeys.append(QString::fromLatin1(k));
            m.writes = r.writes;
            h.insert(QString::fromLatin1(r.tool), m);
        }
        return h;
    }();
    return t;
}

// Exact and case-sensitive; the lists are short enough to walk.
bool inSet(const QString &name, std::initializer_list<const char *> set)
{
    for (const char *s : set)
        if (name == QLatin1String(s))
            return true;
    return false;
}

// A non-empty text that reads as a date or a date and time: that moment in
// epoch milliseconds; a date alone, or a time without a zone, is Beijing time.
std::optional<qint64> momentMs(const QJsonValue &v)
{
    // A missing argument is not a string either, so it ends here as no moment.
    if (!v.isString() || v.toString().isEmpty())
        return std::nullopt;
    return CalendarDate::serviceMs(v.toString());
}

// Each end stands alone: with a readable start_date and a missing or unreadable end_date only
// "start" is added, and the range stays open on the other side.
void addRange(ToolParams &out, const QJsonObject &input)
{
    if (const auto start = momentMs(input.value(QStringLiteral("start_date"))))
        out.append({QStringLiteral("start"), QJsonValue(*start)});
    if (const auto end = momentMs(input.value(QStringLiteral("end_date"))))
        out.append({QStringLiteral("end"), QJsonValue(*end)});
}

// Turns the category and sex arguments into the filter name of the cat list. None means that no
// filter is passed on, so an unknown code leaves the list unnarrowed instead of failing the call.
std::optional<QString> catFilter(const QJsonObject &input)
{
    const QJsonValue category = input.value(QStringLiteral("category"));
    if (!json::isInteger(category))
        return std::nullopt;
    switch (category.toInteger()) {
    case 1:
        return QStringLiteral("sale");
    case 5:
        return QStringLiteral("sold");
    case 0:
        return QStringLiteral("kitten");
    case 4:
        return QStringLiteral("retired");
    // The only category that needs the sex as well: category 2 with sex 1 gives "stud", with sex 2
    // "dam", and with no sex or another one no filter at all.
    case 2: {
        const QJsonValue sex = input.value(QStringLiteral("sex"));
        if (json::isInteger(sex) && sex.toInteger() == 1)
            return QStringLiteral("stud");
        if (json::isInteger(sex) && sex.toInteger() == 2)
            return QStringLiteral("dam");
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// The first n characters, never cutting a surrogate pair, with "…" when cut.
QString clip(const QString &s, qsizetype n)
{
    if (text::codePoints(s) <= n)
        return s;
    // The mark comes on top of n: 60 characters clipped to 56 come back as 57.
    return text::leftCodePoints(s, n) + u'…';
}
} // namespace

// Looks for a table row first, then judges an unknown name by its first verb, so that a tool the
// service adds later still gets a label. A writing tool whose name begins with another verb, as
// "set_mini_theme" or "generate_image" do, needs a row of its own: without one it would count as a
// query, and decideTool() would let a read-only account approve it.
ToolMeta toolMeta(const QString &name)
{
    const auto it = table().constFind(name);
    if (it != table().constEnd())
        return *it;
    static const QRegularExpression writing(
        QStringLiteral("^(create|update|add|delete|save|bind|unbind|operate|complete|uncomplete|archive|"
                       "toggle|breeding_plan_)"));
    // The guessed entry names neither a view nor id keys, so such a call gets no target from its
    // arguments.
    ToolMeta m;
    // Only this match ignores case; the table lookup above does not.
    if (writing.match(name.toLower()).hasMatch()) {
        m.label = QStringLiteral("执行操作");
        m.progress = QStringLiteral("正在执行…");
        m.writes = true;
    } else {
        m.label = QStringLiteral("查询");
        m.progress = QStringLiteral("正在查询…");
    }
    return m;
}

// Translates a call's arguments into the parameters its view opens with, in the order they are
// appended. For get_accounting_records with type, start_date and category_id the result is "type",
// "start", "category_id". Tools not named here give an empty list, and their view opens without
// parameters.
ToolParams toolViewParams(const QString &name, const QJsonObject &input)
{
    ToolParams out;
    if (name == QLatin1String("get_accounting_stats") || name == QLatin1String("get_monthly_report")) {
        addRange(out, input);
    } else if (name == QLatin1String("get_accounting_records")) {
        // Presence is what counts: the value goes on as it came, even a null.
        if (input.contains(QStringLiteral("type")))
            out.append({QStringLiteral("type"), input.value(QStringLiteral("type"))});
        addRange(out, input);
        if (input.contains(QStringLiteral("category_id")))
            out.append({QStringLiteral("category_id"), input.value(QStringLiteral("category_id"))});
    } else if (name == QLatin1String("query_cats")) {
        if (const auto filter = catFilter(input))
            out.append({QStringLiteral("filter"), *filter});
        const QJsonValue keyword = input.value(QStringLiteral("keyword"));
        // An empty keyword is dropped, so the view does not open with an empty search.
        if (keyword.isString() && !keyword.toString().isEmpty())
            out.append({QStringLiteral("search"), keyword});
    }
    return out;
}

// Finds the records in a result that is either a bare array or an object wrapping one. None means
// that no list was found, which differs from an empty list: toolResultEntity() goes on to read the
// object itself only in the first case.
std::optional<QJsonArray> entityList(const QJsonValue &data)
{
    if (data.isArray())
        return data.toArray();
    if (!data.isObject())
        return std::nullopt;
    const QJsonObject o = data.toObject();
    // The order decides when several keys hold arrays. An empty array counts too: an empty "list"
    // beside a filled "records" returns the empty one.
    for (const char *key : {"cats", "list", "records", "items", "users", "orders", "plans", "data"}) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isArray())
            return v.toArray();
    }
    return std::nullopt;
}

// Gives the id and label of the record a result is about, and only when it is about exactly one.
// {"id": 7, "name": "Mimi"} gives "7" and "Mimi"; a list of two or of none gives nothing. The id
// is not checked here, so the caller passes it through acceptedRecordId() before keeping it.
std::optional<std::pair<QString, QString>> toolResultEntity(const QJsonValue &data)
{
    QJsonObject record;
    if (const auto list = entityList(data)) {
        if (list->size() != 1)
            return std::nullopt;
        // One entry on the page may be one of many: a list of one with a total of 12 names no
        // single record. For a bare array toObject() is empty, so no total is found.
        const QJsonValue total = data.toObject().value(QStringLiteral("total"));
        if (data.isObject() && total.isDouble() && total.toDouble() != 1)
            return std::nullopt;
        if (!list->at(0).isObject())
            return std::nullopt;
        record = list->at(0).toObject();
    } else if (data.isObject()) {
        record = data.toObject();
    } else {
        return std::nullopt;
    }
    const QJsonValue id = record.value(QStringLiteral("id"));
    // An object or array cannot serve as an id, and a record without one cannot be opened.
    if (json::isAbsent(id) || id.isObject() || id.isArray())
        return std::nullopt;
    QString label;
    // The first non-empty text wins. When none is found the label stays empty, and the record
    // still counts.
    for (const char *key : {"name", "title", "cat_no", "order_no", "no"}) {
        const QJsonValue v = record.value(QLatin1String(key));
        if (v.isString() && !v.toString().isEmpty()) {
            label = v.toString();
            break;
        }
    }
    return std::make_pair(json::textForm(id), label);
}

// Picks the status line in a fixed order: failure, then writing tool, then a count, then a plain
// "完成". The writing check comes before the counts, so a list that a writing call returns is not
// shown as a number of hits.
QString toolResultSummary(const QJsonValue &data, const QString &tool, bool error)
{
    if (error) {
        const QString text = data.isString() ? data.toString() : QString();
        // A cancelled call arrives as an error; this gives it the same status that decideTool()
        // sets when the user refuses.
        if (text.contains(QStringLiteral("取消")))
            return QStringLiteral("已取消");
        if (text.isEmpty())
            return QStringLiteral("失败");
        QString flat = text;
        // The pair is replaced first, or each "\r\n" would become two spaces.
        flat.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        flat.replace(u'\n', u' ');
        flat.replace(u'\r', u' ');
        return QStringLiteral("失败 · ") + clip(flat, 56);
    }
    if (toolMeta(tool).writes)
        return QStringLiteral("已完成");
    if (data.isArray())
        return QString::number(data.toArray().size()) + QStringLiteral(" 条");
    if (data.isObject()) {
        const QJsonObject o = data.toObject();
        const QJsonValue total = o.value(QStringLiteral("total"));
        // The total goes before the length of the list, since a page can be shorter than the
        // whole: 20 entries with a total of 57 read "共 57 条".
        if (total.isDouble()) {
            const std::optional<qint64> n = figure::truncated(total.toDouble());
            return n ? QStringLiteral("共 ") + QString::number(*n) + QStringLiteral(" 条") : figure::tooLarge();
        }
        // The first of these keys that holds a list.
        for (const char *key : {"list", "records", "cats"}) {
            const QJsonValue v = o.value(QLatin1String(key));
            if (v.isArray())
                return QString::number(v.toArray().size()) + QStringLiteral(" 条");
        }
    }
    return QStringLiteral("完成");
}

// The one gate for ids that come from arguments or results and end up in request paths: 1 to 19
// characters, each a digit. "42" passes unchanged, while an empty text, "12/3" or a text of 20
// digits gives none.
std::optional<QString> acceptedRecordId(const QJsonValue &value)
{
    if (json::isAbsent(value) || value.isObject() || value.isArray())
        return std::nullopt;
    const QString text = json::textForm(value);
    if (text.isEmpty() || text.size() > 19)
        return std::nullopt;
    // Compared with the plain digits and not by QChar::isDigit(), which also accepts the digits of
    // other scripts.
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return text;
}

// For these tools a successful call keeps its payload on the turn; for the others only the summary
// and the target taken from it remain.
bool isArtifactTool(const QString &tool)
{
    return inSet(tool,
                 {"generate_receipt", "generate_contract_template", "render_contract_file",
                  "review_contract_risks", "simulate_breeding", "create_wechat_article", "generate_image",
                  "retouch_pet_photo", "create_treatment", "read_treatment_prescription"});
}

// Success of one of these raises the shop epoch. They have no entry in toolRecordKind(), so that
// is how their change is announced.
bool isShopEditingTool(const QString &tool)
{
    return inSet(tool, {"update_shop_decoration", "set_mini_theme", "compose_shop_page"});
}

// Names the kind of record to announce after a successful call. Writing tools without an entry,
// such as "create_tag" or "add_queue", announce nothing, so a new tool whose records are shown in
// open views needs a line here besides its table row.
std::optional<QString> toolRecordKind(const QString &tool)
{
    static const QHash<QString, QString> kinds{
        {QStringLiteral("add_accounting_record"), RecordChanges::financeRecord},
        {QStringLiteral("delete_accounting_record"), RecordChanges::financeRecord},
        {QStringLiteral("create_cat"), RecordChanges::cat},
        {QStringLiteral("update_cat_info"), RecordChanges::cat},
        {QStringLiteral("update_cat_category"), RecordChanges::cat},
        {QStringLiteral("add_cat_photos"), RecordChanges::cat},
        {QStringLiteral("update_cat_price"), RecordChanges::cat},
        {QStringLiteral("add_cat_weight"), RecordChanges::cat},
        {QStringLiteral("bind_cat_tags"), RecordChanges::cat},
        {QStringLiteral("add_cat_record"), RecordChanges::careRecord},
        {QStringLiteral("create_breeding_plan"), RecordChanges::breedingPlan},
        {QStringLiteral("breeding_plan_mating"), RecordChanges::breedingPlan},
        {QStringLiteral("breeding_plan_delivery"), RecordChanges::breedingPlan},
        {QStringLiteral("create_reminder"), RecordChanges::reminder},
        {QStringLiteral("complete_reminder"), RecordChanges::reminder},
        {QStringLiteral("delete_reminder"), RecordChanges::reminder},
        {QStringLiteral("update_order_status"), RecordChanges::order},
        {QStringLiteral("operate_boarding"), RecordChanges::boarding},
    };
    const auto it = kinds.constFind(tool);
    if (it == kinds.constEnd())
        return std::nullopt;
    return *it;
}

// After a turn, a call with a target id opens as a peek in these views. For other views, or
// without an id, the stage is only updated when it already shows that view.
bool isPeekableView(const QString &viewId)
{
    return inSet(viewId, {"cats", "orders", "userList", "breedingPlans", "goods"});
}

// Tried in this order, with the plain "id" last: {"id": "5", "userId": "8"} opens 8. A value that
// is not an accepted id is passed over, so "catId": "abc" beside "id": "5" opens 5.
const QStringList &openViewIdKeys()
{
    static const QStringList keys{QStringLiteral("catId"), QStringLiteral("userId"), QStringLiteral("planId"),
                                  QStringLiteral("id")};
    return keys;
}
