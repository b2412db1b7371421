/*
 * Turns one literal list of views, peek kinds and rail modules into lookup tables, built on first
 * use and kept for the life of the process. `build` fills them, `tables` holds the single copy,
 * and the lookups hand out references and pointers into it. Registering a builder changes an
 * existing entry in place and adds no key, so titles, modules and order are fixed after the build.
 * A view or peek without a builder ends in `makeViewPlaceholder`. A second map, `litSections`,
 * names the sub-tab to light for views that have no tab of their own.
 */
#include "desktop/app/workbench/view_registry.h"

#include "shared/core/json/json_value.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A parameter's text, or nothing when the intent does not carry it or carries
// only blanks (a record without a name).
std::optional<QString> paramText(const ViewParams &params, const QString &key)
{
    const QJsonValue v = params.value(key);
    if (json::isAbsent(v))
        return std::nullopt;
    QString text = json::textForm(v);
    if (text.trimmed().isEmpty())
        return std::nullopt;
    // Trimming serves only the test for blanks: the text goes back as it came, outer spaces
    // included.
    return text;
}

// Always yields a title: the parameter's text or the fallback, then the suffix. With "客户" and " ·
// 客户档案", a record named "Lin" gives "Lin · 客户档案" and one without a name gives "客户 · 客户档案".
TitleFn named(const QString &key, const QString &fallback, const QString &suffix)
{
    // The strings are captured by value because the function is stored in the table and runs long
    // after this call has returned.
    return [key, fallback, suffix](const ViewParams &p) -> std::optional<QString> {
        return QString(paramText(p, key).value_or(fallback) + suffix);
    };
}

// "<name> · <what>" for a record with a name, else just what the view is: a
// record without a name never borrows another cat's or customer's.
TitleFn ofRecord(const QString &key, const QString &what)
{
    return [key, what](const ViewParams &p) -> std::optional<QString> {
        const std::optional<QString> name = paramText(p, key);
        // With the name "Mimi" and "血统树" this gives "Mimi · 血统树"; with a blank name it gives "血统树"
        // alone, without the separator.
        return name ? *name + QStringLiteral(" · ") + what : what;
    };
}

// Here the name comes last: "做一条 / " without a name becomes "做一条 / 成长视频".
TitleFn prefixed(const QString &prefix, const QString &key, const QString &fallback)
{
    return [prefix, key, fallback](const ViewParams &p) -> std::optional<QString> {
        return QString(prefix + paramText(p, key).value_or(fallback));
    };
}

// One line of the view table as plain C strings, which `build` turns into a `ViewSpec`. The title
// function comes last and has a default, so rows with a fixed title can leave it out.
struct Row {
    const char *id;
    const char *title; // nullptr: computed
    bool padded;
    const char *module;
    TitleFn titleFn = {};
};

// A QHash keeps no order of its own, so each hash is paired with a list that does: `ids` for the
// views, `peekKinds` for the peeks.
struct Tables {
    QHash<QString, ViewSpec> views;
    QStringList ids;
    QHash<QString, PeekBuilder> peeks;
    QStringList peekKinds;
    QList<RailModule> modules;
};

// Runs while the static in `tables` is being initialised. Nothing in here may call `tables` or a
// lookup built on it, since entering that initialisation again is undefined behaviour.
Tables build()
{
    // Parameter keys read by the computed titles. An order is named by "no" instead, written in
    // its own row.
    const QString name = QStringLiteral("name");
    const QString title = QStringLiteral("title");
    // Row order is the order of `viewIds`. Ids must be unique: a repeated one would replace the
    // earlier spec and still be listed twice. A row with a null title needs a title function, and
    // the module must be the id of one of the rail modules below.
    const Row rows[] = {
        {"overview", "首页概览", false, "home"},
        {"calendar", "运营日历", true, "home"},
        {"opsLog", "运营日志", false, "home"},
        {"cats", "种群 · 档案", false, "population"},
        {"pedigree", nullptr, true, "population", ofRecord(name, "血统树")},
        {"catMediaWall", nullptr, false, "population", named(name, "这只猫", " · 全部素材")},
        {"breedingPlans", "繁育计划", false, "breeding"},
        {"breedingPlanDetail", nullptr, true, "breeding", ofRecord(name, "繁育详情")},
        {"pregnancy", nullptr, true, "breeding", ofRecord(name, "孕期跟踪")},
        {"estrus", "发情周期", true, "breeding"},
        {"studService", "借配往来", true, "breeding"},
        {"wishList", "心愿单 · 配对询价", true, "population"},
        {"healthList", "日常记录", false, "health"},
        {"treatment", "治疗记录", false, "health"},
        {"weight", "体重趋势", true, "health"},
        {"vaccineList", "疫苗 / 驱虫", true, "health"},
        {"eventList", "事件类型", true, "health"},
        {"reminder", "提醒任务", true, "health"},
        {"recordDetail", nullptr, true, "health", named(name, "记录", " · 日常记录详情")},
        {"boarding", "寄养在店", true, "service"},
        {"boardingDetail", nullptr, true, "service", ofRecord(name, "寄养详情")},
        {"grooming", "洗护排程", true, "service"},
        {"queue", "现场排队", true, "service"},
        {"stud", "借配控制台", true, "service"},
        {"doorLog", "上门预约", true, "service"},
        {"finance", "经营总览", true, "finance"},
        {"transactions", "收支流水", false, "finance"},
        {"categories", "财务分类管理", true, "finance"},
        {"analytics", "数据中心", true, "data"},
        {"catAnalytics", "宠物数据分析", true, "data"},
        {"leads", "线索", true, "data"},
        {"userList", "客户列表", false, "customer"},
        {"userDetail", nullptr, false, "customer", named(name, "客户", " · 客户档案")},
        {"memberLevels", "会员等级", true, "customer"},
        {"points", "积分管理", true, "customer"},
        {"feedback", "意见反馈", true, "customer"},
        {"knife", "议价请求", true, "customer"},
        {"staff", "成员管理", true, "customer"},
        {"memberInvite", "邀请成员", true, "customer"},
        {"campaigns", "营销工具", true, "marketing"},
        {"goods", "商品管理", false, "marketing"},
        {"campaignDetail", nullptr, true, "marketing", ofRecord(name, "活动详情")},
        {"orders", "电商订单", true, "marketing"},
        {"orderDetail", nullptr, true, "marketing", named(QStringLiteral("no"), "订单", " · 详情")},
        {"creationToday", "今天", false, "creation"},
        {"creationLibrary", "内容库", false, "creation"},
        {"creation", "创作台", false, "creation"},
        {"creationCalendar", "内容日历", false, "creation"},
        {"creationMake", "做一条", false, "creation"},
        {"growthVideo", nullptr, false, "creation", prefixed(QStringLiteral("做一条 / "), name, "成长视频")},
        {"growthEditor", nullptr, false, "creation", prefixed(QStringLiteral("剪辑 / "), name, "成长视频")},
        {"creationProjects", "我的作品", false, "creation"},
        {"workDetail", nullptr, false, "creation", named(title, "作品", "")},
        {"creationAssets", "素材库", false, "creation"},
        {"creationShoot", nullptr, false, "creation", named(title, "拍摄任务", "")},
        {"creationReview", nullptr, false, "creation", named(title, "项目", " · 审片台")},
        {"creationNote", nullptr, false, "creation", named(title, "图文稿", " · 图文")},
        {"articleNote", nullptr, false, "creation", named(title, "公众号文章", " · 文章")},
        {"publishChannels", "发布台", false, "creation"},
        {"creationPersona", "猫舍人设", true, "settings"},
        {"miniOverview", "概况", false, "miniprogram"},
        {"brandSplash", "开屏", false, "miniprogram"},
        {"miniTheme", "首页", false, "miniprogram"},
        {"miniCategory", "种群页", false, "miniprogram"},
        {"miniDetail", "猫详情页", false, "miniprogram"},
        {"miniGoods", "商品页", false, "miniprogram"},
        {"miniBrand", "品牌页", false, "miniprogram"},
        {"miniNav", "底部导航", false, "miniprogram"},
        {"miniShops", "装修页面", false, "miniprogram"},
        {"miniEditor", nullptr, false, "miniprogram", named(name, "装修页面", " · 装修")},
        {"miniTools", "功能", false, "miniprogram"},
        {"templates", "模板库", true, "tools"},
        {"gallery", "相册", true, "tools"},
        {"transfer", "档案交接", true, "tools"},
        {"receipt", "收据回执", true, "tools"},
        {"contract", "合同", true, "tools"},
        {"aiScan", "AI 识图", true, "tools"},
        {"merchantSettings", "商户资料", false, "settings"},
        {"dictionary", "字典管理", true, "settings"},
        {"rating", "评分维度", true, "settings"},
        {"dataBackup", "数据与备份", true, "settings"},
        {"preferences", "偏好", true, "settings"},
    };

    Tables t;
    for (const Row &r : rows) {
        ViewSpec spec;
        // A computed row leaves the optional unset instead of holding an empty string, so a
        // missing fixed title stays distinguishable.
        if (r.title)
            spec.title = QString::fromUtf8(r.title);
        spec.titleFn = r.titleFn;
        spec.padded = r.padded;
        spec.module = QString::fromUtf8(r.module);
        const QString id = QString::fromUtf8(r.id);
        t.ids.append(id);
        t.views.insert(id, std::move(spec));
    }

    // Each kind is also a view id. `buildPeekPanel` relies on this for its placeholder title, and
    // a peek can be promoted to the stage under the same id.
    t.peekKinds = {QStringLiteral("cats"), QStringLiteral("orders"), QStringLiteral("userList"),
                   QStringLiteral("breedingPlans"), QStringLiteral("goods")};
    // The empty entries matter: `registerPeekBuilder` fills only keys that exist, and `isPeekKind`
    // looks at the key, not at the builder.
    for (const QString &k : t.peekKinds)
        t.peeks.insert(k, PeekBuilder{});

    // Takes the module's id, rail label, header label, the view the rail opens, then its sub-tabs
    // in display order. In the list below the opened view is also the first sub-tab.
    auto module = [](const char *id, const char *rail, const char *header, const char *view,
                     std::initializer_list<std::pair<const char *, const char *>> sections) {
        RailModule m{QString::fromUtf8(id),
                     QString::fromUtf8(rail),
                     QString::fromUtf8(header),
                     QString::fromUtf8(view),
                     {}};
        // Tab labels are separate from view titles: "boarding" is titled "寄养在店" while its tab
        // reads "寄养".
        for (const auto &[v, label] : sections)
            m.sections.append({QString::fromUtf8(v), QString::fromUtf8(label)});
        return m;
    };
    // A view may belong to a module without a tab here, as "pedigree" does in "population";
    // `litSections` then says which tab stands for it.
    t.modules = {
        module("home", "概览", "概览", "overview",
               {{"overview", "概览"}, {"calendar", "日历"}, {"opsLog", "运营日志"}}),
        module("population", "种群", "种群", "cats", {{"cats", "猫咪档案"}, {"wishList", "心愿单"}}),
        module("breeding", "繁育", "繁育", "breedingPlans",
               {{"breedingPlans", "繁育计划"},
                {"pregnancy", "孕期跟踪"},
                {"estrus", "发情周期"},
                {"studService", "借配"}}),
        module("health", "健康", "健康", "healthList",
               {{"healthList", "日常记录"},
                {"treatment", "治疗记录"},
                {"reminder", "提醒"},
                {"vaccineList", "疫苗驱虫"},
                {"weight", "体重"},
                {"eventList", "事件类型"}}),
        module("service", "服务", "服务运营", "boarding",
               {{"boarding", "寄养"}, {"grooming", "洗护"}, {"queue", "现场排队"}, {"doorLog", "上门预约"}}),
        module("finance", "财务", "财务", "finance",
               {{"finance", "经营总览"}, {"transactions", "收支流水"}, {"categories", "分类"}}),
        module("data", "数据", "数据", "analytics",
               {{"analytics", "经营数据"}, {"catAnalytics", "宠物分析"}, {"leads", "线索"}}),
        module("customer", "客户", "客户与会员", "userList",
               {{"userList", "客户"},
                {"memberLevels", "会员等级"},
                {"points", "积分"},
                {"feedback", "反馈"},
                {"staff", "成员"},
                {"memberInvite", "邀请"}}),
        module("marketing", "营销", "营销", "campaigns",
               {{"campaigns", "活动"}, {"goods", "商品"}, {"orders", "订单"}}),
        module("creation", "创作", "创作", "creationToday",
               {{"creationToday", "今天"},
                {"creationLibrary", "内容库"},
                {"creationMake", "做一条"},
                {"publishChannels", "发布台"}}),
        module("miniprogram", "小程序", "小程序", "miniOverview",
               {{"miniOverview", "概况"},
                {"brandSplash", "开屏"},
                {"miniTheme", "首页"},
                {"miniCategory", "种群页"},
                {"miniDetail", "猫详情页"},
                {"miniGoods", "商品页"},
                {"miniBrand", "品牌页"},
                {"miniNav", "底部导航"},
                {"miniShops", "装修页面"},
                {"miniTools", "功能"}}),
        module("tools", "工具", "工具", "templates",
               {{"templates", "模板"},
                {"gallery", "相册"},
                {"transfer", "档案交接"},
                {"receipt", "收据"},
                {"contract", "合同"},
                {"aiScan", "AI 识图"}}),
        module("settings", "设置", "设置", "merchantSettings",
               {{"merchantSettings", "商户资料"},
                {"dictionary", "字典"},
                {"rating", "评分维度"},
                {"dataBackup", "数据与备份"},
                {"preferences", "偏好"}}),
    };
    return t;
}

// The reference is mutable because the register functions write builders through it. C++ guards
// the first initialisation against concurrent calls, but later reads and writes have no lock.
Tables &tables()
{
    static Tables t = build();
    return t;
}

// Written per tab but stored per view, so that `activeSection` needs a single lookup. The tab must
// belong to the same module as the view's row, or the lit rail entry and the lit tab would
// disagree.
const QHash<QString, QString> &litSections()
{
    static const QHash<QString, QString> lit = [] {
        QHash<QString, QString> m;
        auto light = [&m](const QString &section, std::initializer_list<const char *> views) {
            // Inserting replaces, so a view listed under two tabs would light the later one.
            for (const char *v : views)
                m.insert(QString::fromUtf8(v), section);
        };
        light(QStringLiteral("cats"), {"pedigree", "catMediaWall"});
        light(QStringLiteral("breedingPlans"), {"breedingPlanDetail"});
        light(QStringLiteral("boarding"), {"boardingDetail"});
        light(QStringLiteral("userList"), {"userDetail", "knife"});
        light(QStringLiteral("orders"), {"orderDetail"});
        light(QStringLiteral("campaigns"), {"campaignDetail"});
        light(QStringLiteral("healthList"), {"recordDetail"});
        // "creationMake" lights itself, which is also what `activeSection` gives for a view not in
        // the map.
        light(QStringLiteral("creationMake"), {"creationMake", "growthVideo", "growthEditor"});
        light(QStringLiteral("creationLibrary"),
              {"creationProjects", "creationAssets", "workDetail", "creationShoot", "creationReview",
               "creationNote", "articleNote"});
        light(QStringLiteral("creationToday"), {"creation", "creationCalendar"});
        // The row of this view places it in "settings" in spite of its id, so a settings tab is
        // lit, not a creation one.
        light(QStringLiteral("preferences"), {"creationPersona"});
        light(QStringLiteral("miniShops"), {"miniEditor"});
        return m;
    }();
    return lit;
}

} // namespace

QString ViewSpec::titleOf(const ViewParams &params) const
{
    if (titleFn) {
        // The title functions of this table always return a text, since they carry their own
        // fallback; the fixed title below serves the rows without a function.
        if (std::optional<QString> computed = titleFn(params))
            return *computed;
    }
    return title.value_or(QString());
}

QWidget *ViewSpec::build(QWidget *context, const ViewParams &params) const
{
    // The builder is looked at on each build: registering one later affects the next build and
    // does not replace a placeholder already on screen.
    if (builder)
        return builder(context, params);
    return makeViewPlaceholder(titleOf(params), context);
}

const QHash<QString, ViewSpec> &viewRegistry()
{
    return tables().views;
}

const QStringList &viewIds()
{
    return tables().ids;
}

// The pointer leads into the table and is not the caller's to delete. Use it at once: QHash is
// implicitly shared, so a registration made while a copy of the table exists detaches it and moves
// the entries.
const ViewSpec *findViewSpec(const QString &viewId)
{
    // The const reference and `constFind` keep a plain lookup from detaching the mutable hash.
    const auto &views = tables().views;
    const auto it = views.constFind(viewId);
    return it == views.constEnd() ? nullptr : &it.value();
}

const ViewSpec &stageSpecOf(const QString &viewId)
{
    if (const ViewSpec *spec = findViewSpec(viewId))
        return *spec;
    // Dereferenced without a test, so the table must keep its "overview" row.
    return *findViewSpec(QStringLiteral("overview"));
}

bool registerViewBuilder(const QString &viewId, ViewBuilder builder)
{
    auto &views = tables().views;
    const auto it = views.find(viewId);
    // An unknown id is refused, not added: it would have no title, no module and no place in
    // `viewIds`. For a known id, a later registration replaces the earlier one.
    if (it == views.end())
        return false;
    it->builder = std::move(builder);
    return true;
}

const QHash<QString, PeekBuilder> &peekRegistry()
{
    return tables().peeks;
}

const QStringList &peekKinds()
{
    return tables().peekKinds;
}

bool isPeekKind(const QString &viewId)
{
    // True from the start, even while the kind has no builder yet.
    return tables().peeks.contains(viewId);
}

bool registerPeekBuilder(const QString &kind, PeekBuilder builder)
{
    auto &peeks = tables().peeks;
    const auto it = peeks.find(kind);
    if (it == peeks.end())
        return false;
    *it = std::move(builder);
    return true;
}

QWidget *buildPeekPanel(const QString &kind, QWidget *context, const QString &itemId)
{
    const auto &peeks = tables().peeks;
    const auto it = peeks.constFind(kind);
    if (it == peeks.constEnd())
        return nullptr;
    // An empty std::function tests false, which marks a kind whose builder is not registered.
    if (*it)
        return (*it)(context, itemId);
    // The placeholder borrows the title of the view with the same id: an "orders" peek shows
    // "电商订单". The record's id plays no part in it.
    const ViewSpec *spec = findViewSpec(kind);
    return makeViewPlaceholder(spec ? spec->titleOf({}) : kind, context);
}

const QList<RailModule> &railModules()
{
    return tables().modules;
}

const RailModule *findRailModule(const QString &moduleId)
{
    for (const RailModule &m : tables().modules) {
        if (m.id == moduleId)
            return &m;
    }
    return nullptr;
}

QString moduleOf(const QString &viewId)
{
    if (const ViewSpec *spec = findViewSpec(viewId))
        return spec->module;
    // Matches `stageSpecOf`: an unknown id shows the overview, whose module is "home".
    return QStringLiteral("home");
}

QString activeSection(const QString &viewId)
{
    // The second argument is the default: "orderDetail" gives "orders", while "gallery", not in
    // the map, gives "gallery".
    return litSections().value(viewId, viewId);
}

QWidget *makeViewPlaceholder(const QString &title, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("viewPlaceholder"));
    auto *layout = new QVBoxLayout(w);
    auto *label = new QLabel(title, w);
    label->setObjectName(QStringLiteral("viewPlaceholderTitle"));
    // Titles can contain record names. Left to guess the format, QLabel would render a name
    // holding HTML tags as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    // Equal stretches above and below keep the label in the vertical middle.
    layout->addStretch(1);
    layout->addWidget(label);
    layout->addStretch(1);
    return w;
}
