/*
 * Edits a module's title group in place, on the same map the settings hold. A refresh first makes
 * sure that a header with an action map exists, then draws the controls from the resolved values
 * and keeps the action map for the link row. Header fields are written through one setter, the
 * action's text straight into the kept map, and both report the change. Neither redraws, so
 * switching the header off or changing the link alters the other rows at the next refresh. After
 * the settings map is replaced, a refresh is needed to pick up its action.
 */
#include "desktop/features/storefront/module_panels/header_panel.h"

#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/kit/panels/panel_tip.h"
#include "shared/core/json/ordered_json.h"
#include "shared/domain/storefront/goods/goods_pool.h"
#include "shared/domain/storefront/page/module_shell.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QJsonValue>
#include <QLabel>

namespace storefront {

namespace {

// Each call builds new maps, the query included, so two headers do not end up sharing one action.
ojson::Map emptyAction()
{
    return ojson::Map{{QStringLiteral("text"), QString()}, {QStringLiteral("linkType"), QString()},
                      {QStringLiteral("link"), QString()}, {QStringLiteral("query"), ojson::Map()}};
}

} // namespace

// The object is a handle, so what is inserted here lands in the caller's settings and later writes
// to the returned map do too. An existing header gains an action map if it has none; its other
// missing keys are not filled in.
ojson::Map HeaderPanel::_ensure(ojson::Map object, const QString &moduleKey)
{
    if (object.value(QStringLiteral("header")).isMap()) {
        ojson::Map header = panelMap(object, QStringLiteral("header"));
        if (!header.value(QStringLiteral("action")).isMap())
            header.insert(QStringLiteral("action"), emptyAction());
        return header;
    }
    // Has to run before the header is inserted, while the object still has no header map and the
    // older settings are what gets resolved.
    const ModuleHeader h = resolveModuleHeader(object, moduleKey);
    // The query is copied deeply, so editing the new action cannot reach back into the map it was
    // resolved from.
    ojson::Map action{{QStringLiteral("text"), h.action.text}, {QStringLiteral("linkType"), h.action.linkType},
                      {QStringLiteral("link"), h.action.link},
                      {QStringLiteral("query"), ojson::deepCopy(h.action.query).toMap()}};
    ojson::Map header{{QStringLiteral("show"), h.show},   {QStringLiteral("eyebrow"), h.eyebrow},
                      {QStringLiteral("title"), h.title}, {QStringLiteral("description"), h.description},
                      {QStringLiteral("align"), h.align}, {QStringLiteral("size"), h.size},
                      {QStringLiteral("index"), h.index}, {QStringLiteral("action"), action}};
    object.insert(QStringLiteral("header"), header);
    return header;
}

// The order of the tests decides what is named. A goods link type wins even when a link is also
// filled in; next comes the link itself, so "?id=3" is shown as typed; a type alone is last.
QString HeaderPanel::_linkSummary(const ojson::Map &action)
{
    const QString type = toText(action.value(QStringLiteral("linkType")));
    const QString link = toText(action.value(QStringLiteral("link")));
    if (isGoodsLinkType(QJsonValue(type)))
        return QStringLiteral("当前去处:") + goodsLinkLabel(type);
    if (!link.isEmpty())
        return QStringLiteral("当前链接:") + link;
    if (!type.isEmpty())
        return QStringLiteral("当前去处:") + type + QStringLiteral("(这类入口不需要再填地址)");
    return QStringLiteral("未设置链接");
}

HeaderPanel::HeaderPanel(ojson::Map object, QString moduleKey, std::function<void()> onChange, LinkRowBuilder linkRow,
                         QString tip, QWidget *parent)
    : PanelRows(parent), m_object(std::move(object)), m_key(std::move(moduleKey)), m_onChange(std::move(onChange)),
      m_linkRow(std::move(linkRow)), m_tip(std::move(tip))
{
    setObjectName(QStringLiteral("headerPanel"));
    // Must be read before refresh, because refresh creates the header and the test would then be
    // false for every module.
    m_migrated = !m_object.value(QStringLiteral("header")).isMap();
    refresh();
}

// Fetches the header anew for each write instead of keeping it, so an edit goes to the object the
// panel holds now, even after setObject.
void HeaderPanel::set(const QString &key, ojson::Value value)
{
    _ensure(m_object, m_key).insert(key, std::move(value));
    if (m_onChange)
        m_onChange();
}

void HeaderPanel::refresh()
{
    const ojson::Map header = _ensure(m_object, m_key);
    // Kept as a member because the action text handler writes to it later and the link row is
    // given the same map.
    m_action = header.value(QStringLiteral("action")).toMap();
    // Resolved after _ensure, so the values come from the header map that the controls will write
    // to.
    const ModuleHeader h = resolveModuleHeader(m_object, m_key);

    QList<Row> rows;
    auto *show = panelSwitch(QStringLiteral("显示标题组"), [this](bool on) { set(QStringLiteral("show"), on); }, h.show,
                             QStringLiteral("关掉后这个模块直接从主体开始,标题、说明、右侧入口都不出。"));
    show->setObjectName(QStringLiteral("headerShow"));
    rows << Row{show, 0};
    if (!h.show) {
        // Drops the kept fields while the header is hidden, so that showing it again builds them
        // from the stored texts. These keys have to match the ones given to the text helper below.
        for (const QString &k : {u"title"_qs, u"description"_qs, u"eyebrow"_qs, u"actionText"_qs})
            forget(k);
        setRows(rows);
        return;
    }
    // Builds one text row or takes up the one kept under its key. The options inside the factory
    // count only when the field is first made; the handler and the value are therefore set again
    // each time, which is how a field follows a replaced object.
    const auto text = [this](const QString &key, const QString &label, const QString &value, const QString &hint,
                             int lines, const QString &tip, std::function<void(const QString &)> write) {
        auto *field = keep<PanelTextField>(key, [&] {
            auto *f = new PanelTextField({.label = label, .text = value, .hint = hint, .lines = lines, .tip = tip});
            f->setObjectName(QStringLiteral("header-") + key);
            return f;
        });
        field->setOnChanged(std::move(write));
        field->setText(value);
        return field;
    };
    rows << Row{text(u"title"_qs, QStringLiteral("标题"), h.title, QStringLiteral("例如: 待售宠物"), 1,
                     QStringLiteral("留空则不显示标题,不会自动补一句。"),
                     [this](const QString &t) { set(QStringLiteral("title"), t); }),
                16};
    rows << Row{text(u"description"_qs, QStringLiteral("说明"), h.description,
                     QStringLiteral("一句话说清这一块给谁看,留空则不显示"), 2, QStringLiteral("买家侧最多显示 3 行,超出的部分会省略。"),
                     [this](const QString &t) { set(QStringLiteral("description"), t); }),
                16};
    rows << Row{text(u"eyebrow"_qs, QStringLiteral("眉题"), h.eyebrow, QStringLiteral("留空不显示"), 1,
                     QStringLiteral("标题上方那行小字,默认不用。"), [this](const QString &t) { set(QStringLiteral("eyebrow"), t); }),
                16};
    rows << Row{panelSeg(QStringLiteral("对齐"), [this](const QString &v) { set(QStringLiteral("align"), v); },
                         {{QStringLiteral("left"), QStringLiteral("左")}, {QStringLiteral("center"), QStringLiteral("居中")},
                          {QStringLiteral("right"), QStringLiteral("右")}},
                         h.align),
                16};
    rows << Row{panelSeg(QStringLiteral("字号"), [this](const QString &v) { set(QStringLiteral("size"), v); },
                         {{QStringLiteral("S"), QStringLiteral("小")}, {QStringLiteral("M"), QStringLiteral("标准")},
                          {QStringLiteral("L"), QStringLiteral("大")}},
                         h.size),
                16};
    rows << Row{panelSwitch(QStringLiteral("显示序号"), [this](bool on) { set(QStringLiteral("index"), on); }, h.index,
                            QStringLiteral("标题前加 01、02,按模块在页面里的位置自动编号。")),
                16};
    // Read from the action map itself, unlike the texts above, which come from the resolved
    // header.
    const QString actionText = toText(m_action.value(QStringLiteral("text")));
    rows << Row{text(u"actionText"_qs, QStringLiteral("右侧入口"), actionText, QStringLiteral("例如: 查看全部,留空则不显示"), 1, {},
                     [this](const QString &t) {
                         // The action map read at the last rebuild.
                         m_action.insert(QStringLiteral("text"), t);
                         // Reported here directly, because set writes keys of the header and this
                         // text lies one level deeper, in its action.
                         if (m_onChange)
                             m_onChange();
                     }),
                16};
    // Without a builder there is no row for editing the link, but the summary below is still
    // shown.
    if (m_linkRow)
        rows << Row{m_linkRow(m_action), 8};
    // The text is worked out once per refresh, so a changed link appears here after the next one.
    auto *summary = panelTip(_linkSummary(m_action));
    summary->setObjectName(QStringLiteral("headerLinkSummary"));
    rows << Row{summary, 6};
    if (!m_tip.isEmpty())
        rows << Row{panelTip(m_tip), 6};
    // The flag is set in the constructor and not cleared by edits, so the note stays for as long
    // as this panel lives, even though the header map now exists.
    if (m_migrated) {
        auto *note = panelTip(QStringLiteral("这一组是从模块原有的标题 / 副标题翻过来的 —— 与买家此刻看到的一致,在这里改才会落成新版的标题组配置。"));
        note->setObjectName(QStringLiteral("headerMigrated"));
        rows << Row{note, 6};
    }
    setRows(rows);
}

} // namespace storefront
