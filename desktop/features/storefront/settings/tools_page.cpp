/*
 * Loads the shop's feature switches, watermark settings and share cover, and shows them as a
 * settings column with two phone previews beside it. An edit changes the shared State first, so
 * column and previews show it at once. The write then goes through the State's queue, and its
 * callback keeps the new value or puts an earlier one back. The column is deleted and built again
 * after changes, so whatever must outlive a rebuild, such as a switch's last position or the open
 * grid, is kept in State and not in a widget. Accounts that are read only get disabled rows, and
 * the editing methods refuse them too.
 */
#include "desktop/features/storefront/settings/tools_page.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/storefront/preview_cats.h"
#include "desktop/app/storefront/settings_requests.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/storefront/page_previews/forward_preview.h"
#include "desktop/features/storefront/page_previews/pc_mini_previews.h"
#include "desktop/features/storefront/page_previews/watermark_preview.h"
#include "desktop/features/storefront/settings/queued_rebuild.h"
#include "desktop/features/storefront/settings/queued_save.h"
#include "desktop/features/storefront/settings/turning_caret.h"
#include "desktop/kit/settings/pt_input.h"
#include "desktop/kit/settings/pt_page.h"
#include "desktop/kit/settings/pt_pickers.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/kit/settings/pt_save.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/async/serial_queue.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/readers/settings_json.h"
#include "shared/domain/storefront/settings/field_saves.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

using namespace storefront;

namespace {

// This name and the cover's are matched exactly against the names in the service's tool list.
// rebuild() leaves both tools out of the general groups, because their switches sit in the
// watermark and cover groups.
const QString kWatermarkTool = QStringLiteral("水印");
const QString kCoverToolName = QStringLiteral("转发封面");
const QString kToolsWatermarkPath = QStringLiteral("/api/admin/tool/watermark");

// What the page adds to a tool whose name it knows: the group it belongs to, the code point of its
// icon glyph, and a subtitle used in place of the service's description.
struct ToolCatalogueEntry {
    bool service = false;
    char32_t icon = 0;
    QString description;
};

// Keyed by the tool's name as the service sends it, so a tool renamed there stops matching and
// falls back to the generic row in rebuild(). The table is built once, on the first call, and the
// reference stays valid afterwards.
const QHash<QString, ToolCatalogueEntry> &toolCatalogue()
{
    static const QHash<QString, ToolCatalogueEntry> entries{
        {QStringLiteral("繁育计划"), {false, 0xE91D, QStringLiteral("种群页和首页出繁育计划")}},        // pets
        {QStringLiteral("记录公开"), {false, 0xE8F4, QStringLiteral("家长自己记的记录能不能设为公开")}}, // visibility
        {QStringLiteral("首屏视频"), {false, 0xE04B, QStringLiteral("打开小程序先放一段视频;视频在 App 里换")}}, // videocam
        {QStringLiteral("去除栗咪标识"), {false, 0xE14C, QStringLiteral("页脚不写「栗咪提供技术支持」")}}, // clear
        {QStringLiteral("排队"), {true, 0xE03C, QStringLiteral("「我的」页出排队通道")}},                // queue
        {QStringLiteral("上门"), {true, 0xE88A, QStringLiteral("「我的」页出上门预约")}},                // home
        {QStringLiteral("洗护预约"), {true, 0xE3A9, QStringLiteral("「我的」页出洗护预约")}},            // brush
        {QStringLiteral("寄养服务"), {true, 0xE53A, QStringLiteral("「我的」页出寄养预约")}},            // hotel
    };
    return entries;
}

QString toolNameOf(const QJsonObject &tool)
{
    return strOf(tool.value(QStringLiteral("name")));
}

// Takes the id as a JSON number or as decimal text: 12 and "12" both give 12, while "12a" or a
// missing id gives 0. Tools without a readable id therefore share id 0 in the busy set.
qint64 toolIdOf(const QJsonObject &tool)
{
    const QJsonValue v = tool.value(QStringLiteral("tool_id"));
    if (v.isDouble())
        return qint64(v.toDouble());
    bool ok = false;
    const qint64 n = strOf(v).toLongLong(&ok, 10);
    return ok ? n : 0;
}

// On means the JSON number 1 and nothing else: true, the text "1", a missing field and a null tool
// all read as off. flip() writes the numbers 0 and 1 for this reason.
bool toolIsOn(const QJsonObject *tool)
{
    return tool && tool->value(QStringLiteral("enabled")).isDouble() &&
           tool->value(QStringLiteral("enabled")).toDouble() == 1;
}

QCoro::Task<ToolsBundle> loadToolsBundle()
{
    // QCoro tasks start running when they are called, so creating all of them before the first
    // co_await sends the requests side by side. Awaiting each one where it is created would make
    // the page wait for them in turn.
    QCoro::Task<QList<QJsonObject>> tools = Backend::list(QStringLiteral("/api/admin/tools"));
    QCoro::Task<QJsonObject> watermark = safeObj(kToolsWatermarkPath);
    QCoro::Task<QJsonObject> forward = safeObj(QStringLiteral("/api/admin/forward"));
    QCoro::Task<QJsonObject> merchant = safeObj(QStringLiteral("/api/admin/merchant"));
    QCoro::Task<QList<MiniCat>> cats = fetchPreviewCats(QJsonObject{{QStringLiteral("category"), 1}}, 3);
    ToolsBundle b;
    b.watermark = co_await std::move(watermark);
    b.forward = co_await std::move(forward);
    b.merchant = co_await std::move(merchant);
    // Only the first cat's thumbnail is used, as the photo under the watermark preview; with no
    // cats the photo address is empty.
    const QList<MiniCat> sample = co_await std::move(cats);
    b.samplePhoto = sample.isEmpty() ? QString() : sample.first().thumb;
    const QList<QJsonObject> list = co_await std::move(tools);
    b.tools = withoutBargain(list);
    co_return b;
}

// Writes the whole watermark document, though an edit changes one field: an argument without a
// value keeps what the service has stored now. With only pos set to "top-left", the stored text
// and logo go back unchanged. An empty string is a value and not an absence, so an empty logo
// clears the stored one.
QCoro::Task<> putToolsWatermark(std::optional<QString> text, std::optional<QString> logo, std::optional<QString> pos)
{
    QCoro::Task<QJsonObject> reading = safeObj(kToolsWatermarkPath);
    // The stored document is read when the save runs, not when it is queued, so a field written by
    // an earlier save in the queue is already in it.
    const QJsonObject stored = co_await std::move(reading);
    QString url = strOf(stored.value(QStringLiteral("watermark_url")));
    if (logo)
        url = toolsUrlListText(*logo, QString());
    QString position = pos.value_or(strOf(stored.value(QStringLiteral("watermark_position"))));
    if (position.isEmpty())
        position = QStringLiteral("bottom-right");
    const QJsonObject body{{QStringLiteral("watermark_text"),
                            text.value_or(strOf(stored.value(QStringLiteral("watermark_text"))))},
                           {QStringLiteral("watermark_url"), url},
                           {QStringLiteral("watermark_position"), position}};
    QCoro::Task<QJsonObject> writing = Backend::put(kToolsWatermarkPath, QJsonValue(body));
    co_await std::move(writing);
}

// An empty address is sent as the text of an empty list, "[]", whereas the watermark's cleared
// logo is sent as an empty string.
QCoro::Task<> postToolsCover(QString address)
{
    const QJsonObject body{{QStringLiteral("url"), toolsUrlListText(address, QStringLiteral("[]"))}};
    QCoro::Task<QJsonObject> writing = Backend::post(QStringLiteral("/api/admin/forward/set"), QJsonValue(body));
    co_await std::move(writing);
}

// The request names only the tool and carries no wanted state, so sending it twice is not the same
// as sending it once. flip() keeps a second request for the same tool from starting while one is
// under way.
QCoro::Task<> putToolSwitch(qint64 id)
{
    const QString path =
        QStringLiteral("/api/admin/tools/") + net::pathSegment(QString::number(id)) + QStringLiteral("/switch");
    QCoro::Task<QJsonObject> writing = Backend::put(path);
    co_await std::move(writing);
}

} // namespace

// Reads the address out of the shapes it may be stored in: plain text starting with "http", a list
// of objects with a "url", or that list as JSON text. So the text [{"url":"a.png"}] gives "a.png".
// Text that is neither an address nor JSON, a JSON object, an empty list, and a list whose first
// item is not an object all give an empty string. Items after the first are ignored.
QString toolsUrlOf(const QJsonValue &value)
{
    QJsonValue v = value;
    if (v.isString()) {
        const QString t = text::trim(v.toString());
        if (t.isEmpty())
            return {};
        if (t.startsWith(QStringLiteral("http")))
            return t;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(t.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            return {};
        v = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    }
    if (!v.isArray() || v.toArray().isEmpty())
        return {};
    const QJsonValue first = v.toArray().first();
    return first.isObject() ? strOf(first.toObject().value(QStringLiteral("url"))) : QString();
}

// The counterpart of toolsUrlOf: "a.png" becomes [{"url":"a.png"}], which reads back as "a.png".
// The caller chooses the text for no address, since the watermark and cover requests differ there.
QString toolsUrlListText(const QString &address, const QString &empty)
{
    if (address.isEmpty())
        return empty;
    const QJsonArray list{QJsonObject{{QStringLiteral("url"), address}}};
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

// Drops the tool of this name and keeps the others in order. Both the first load and the list read
// after a switch pass through here; skipping it in either place would make the row appear.
QList<QJsonObject> withoutBargain(const QList<QJsonObject> &tools)
{
    QList<QJsonObject> out;
    for (const QJsonObject &t : tools)
        if (toolNameOf(t) != u"砍价")
            out.append(t);
    return out;
}

// Held by shared_ptr and reached through weak_ptr from the save callbacks and previews, which may
// run when the page is gone. Member order matters: the strings are read from bundle, and the
// FieldSaves start from the strings, so each must be declared after what it is built from.
struct ToolsPage::State {
    ToolsBundle bundle;
    // The working copy that flips edit and rebuild() draws; bundle.tools keeps the list as it was
    // first loaded.
    QList<QJsonObject> tools;
    QString wmText, wmLogo, wmPos, cover;
    FieldSaves<QString> textSaves, logoSaves, posSaves, coverSaves;
    // Ids of tools whose switch request has not finished. Their switches have no handler
    // meanwhile, and flip() ignores them.
    QSet<qint64> busy;
    bool gridOpen = false;
    bool caretOpen = false; // what the 位置 row's caret showed when the column was last built
    QHash<QString, bool> switchShown; // what each tool's switch showed when the column was last built
    // Goes up when a watermark save fails and a value is put back. A difference from builtEpoch
    // lets a rebuild replace the text input even while someone is typing in it.
    int epoch = 0;
    // Saves not yet finished, which saving() reports. A save that joins a waiting one is not
    // counted again, and a flip stays counted until the tool list has been read again.
    int queued = 0;
    PtSaver *saver = nullptr;
    // Switches, watermark fields and the cover share this one queue. putToolsWatermark depends on
    // it: two of its read-then-write rounds running at once could each write back the other's old
    // field.
    async::SerialQueue queue;
    WaitingSaves waiting; // the watermark's fields and the cover
    QVBoxLayout *body = nullptr;
    QPointer<PtInput> input;
    std::unique_ptr<QueuedRebuild> rebuild;
    int builtEpoch = 0; // the epoch the text input was made in
    QList<QPointer<pc::MiniPageView>> previews;

    explicit State(ToolsBundle b)
        : bundle(std::move(b)), wmText(strOf(bundle.watermark.value(QStringLiteral("watermark_text")))),
          wmLogo(toolsUrlOf(bundle.watermark.value(QStringLiteral("watermark_url")))),
          wmPos(strOf(bundle.watermark.value(QStringLiteral("watermark_position")))),
          cover(toolsUrlOf(bundle.forward.value(QStringLiteral("url")))), textSaves(wmText), logoSaves(wmLogo),
          posSaves(wmPos), coverSaves(cover)
    {
        QJsonArray list;
        for (const QJsonObject &t : bundle.tools)
            list.append(t);
        tools = copyMaps(list);
    }

    // The pointer leads into the list and is valid only until tools is replaced or changed. Code
    // that runs after a wait, such as the callback in flip(), must look the tool up again by name.
    // Null when the service does not offer the tool.
    QJsonObject *tool(const QString &name)
    {
        for (QJsonObject &t : tools)
            if (toolNameOf(t) == name)
                return &t;
        return nullptr;
    }
    const QJsonObject *tool(const QString &name) const
    {
        for (const QJsonObject &t : tools)
            if (toolNameOf(t) == name)
                return &t;
        return nullptr;
    }
    QString shopName() const { return strOf(bundle.merchant.value(QStringLiteral("mewstead_name"))); }
};

ToolsPage::ToolsPage(ToolsBundle bundle, QWidget *parent)
    : QWidget(parent), m_state(std::make_shared<State>(std::move(bundle)))
{
    State &s = *m_state;
    s.saver = new PtSaver(this);
    s.rebuild = std::make_unique<QueuedRebuild>(this, [this] {
        // The text being typed is not taken away (the column is built again once it is committed),
        // unless a failed save puts the stored text back.
        if (m_state->input && m_state->input->editing() && m_state->epoch == m_state->builtEpoch)
            return;
        rebuild();
    });
    auto *content = new QWidget;
    s.body = new QVBoxLayout(content);
    s.body->setContentsMargins(0, 0, 0, 0);
    s.body->setSpacing(0);

    std::weak_ptr<State> weak = m_state;
    auto watermark = pc::miniPreviewOf(weak, QStringLiteral("watermarkPreview"), [](State &st) {
        QString text = st.wmText;
        // The text falls back in steps: what was typed, then the shop's name, then a placeholder
        // word. The real watermark text stays empty in State; only the preview fills it in.
        if (text.isEmpty())
            text = st.shopName().isEmpty() ? QStringLiteral("店名") : st.shopName();
        return pc::WatermarkPreview{st.bundle.samplePhoto, toolIsOn(st.tool(kWatermarkTool)), text, st.wmLogo,
                                    st.wmPos.isEmpty() ? QStringLiteral("bottom-right") : st.wmPos, 220}
            .build();
    });
    auto forward = pc::miniPreviewOf(weak, QStringLiteral("forwardPreview"), [](State &st) {
        return pc::ForwardPreview{st.shopName().isEmpty() ? QStringLiteral("店名") : st.shopName(),
                                  strOf(st.bundle.merchant.value(QStringLiteral("mewstead_avatar"))), st.cover,
                                  toolIsOn(st.tool(kCoverToolName))}
            .build();
    });
    PtPageSettings ps;
    ps.groups = {new PtIntro({.text = QStringLiteral("买家端的功能开关。改了当场生效,买家下次打开就能看到。"),
                              .status = new PtSaveStatus(s.saver)}),
                 content};
    // Each call makes new cards with new previews, so the page can ask for the side column more
    // than once without sharing widgets.
    ps.side = [watermark, forward]() -> QList<QWidget *> {
        return {new PtPreviewCard(QStringLiteral("买家看猫的大图时"), watermark()),
                new PtPreviewCard(QStringLiteral("转发到微信聊天时"), forward())};
    };
    auto *page = new PtPage(std::move(ps), this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(page);
    // The first column is built directly and not by request, so the page has its rows as soon as
    // it is constructed.
    rebuild();
}

ToolsPage::~ToolsPage() = default;

const QList<QJsonObject> &ToolsPage::tools() const
{
    return m_state->tools;
}

bool ToolsPage::toolOn(const QString &name) const
{
    return toolIsOn(m_state->tool(name));
}

bool ToolsPage::busy(qint64 toolId) const
{
    return m_state->busy.contains(toolId);
}

QString ToolsPage::watermarkText() const
{
    return m_state->wmText;
}

QString ToolsPage::watermarkLogo() const
{
    return m_state->wmLogo;
}

QString ToolsPage::watermarkPosition() const
{
    return m_state->wmPos;
}

QString ToolsPage::cover() const
{
    return m_state->cover;
}

bool ToolsPage::gridOpen() const
{
    return m_state->gridOpen;
}

int ToolsPage::epoch() const
{
    return m_state->epoch;
}

PtSaver *ToolsPage::saver() const
{
    return m_state->saver;
}

// Null once the input has been deleted, and a different widget after each rebuild, so callers
// should not keep the pointer.
PtInput *ToolsPage::textInput() const
{
    return m_state->input;
}

bool ToolsPage::saving() const
{
    return m_state->queued > 0;
}

// The previews are rebuilt here, but the column only by request. rebuild() deletes the column's
// widgets on the spot, and callers such as flip() run inside a handler of one of them; building
// directly would delete the widget whose handler is still running.
void ToolsPage::scheduleRebuild()
{
    for (const QPointer<pc::MiniPageView> &v : m_state->previews)
        if (v)
            v->rebuild();
    m_state->rebuild->request();
}

void ToolsPage::rebuild()
{
    State &s = *m_state;
    // Taking an item out of the layout hands over the item but not its widget, so both are
    // deleted. Doing only one would leak the item or leave the old row on screen.
    while (QLayoutItem *item = s.body->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // From here the input shows the current stored text, so the typing guard in the constructor
    // holds again until the next failed watermark save.
    s.builtEpoch = s.epoch;
    const bool canEdit = !accountReadOnly();
    // The column is built again on every change: a switch starts where the last one stood and,
    // once on screen, slides to its tool's state, so a flip slides as on any other page.
    QList<std::pair<QPointer<PtSwitch>, bool>> slides;
    // A tool seen for the first time starts at its own state and does not slide. One last shown
    // off and now on is created off, noted as on for the next build, and moved by the loop at the
    // end of rebuild().
    auto makeSwitch = [&s, &slides](const QString &name, bool on, std::function<void(bool)> onChange) {
        auto *sw = new PtSwitch(s.switchShown.value(name, on), std::move(onChange));
        sw->setObjectName(QStringLiteral("toolSwitch"));
        s.switchShown.insert(name, on);
        slides.append({sw, on});
        return sw;
    };
    QList<QWidget *> features, services;
    for (const QJsonObject &t : std::as_const(s.tools)) {
        const QString name = toolNameOf(t);
        if (name == kWatermarkTool || name == kCoverToolName)
            continue;
        const auto entry = toolCatalogue().constFind(name);
        const bool known = entry != toolCatalogue().constEnd();
        const qint64 id = toolIdOf(t);
        const bool operable = canEdit && !s.busy.contains(id);
        auto *sw = makeSwitch(name, toolIsOn(&t), operable ? std::function<void(bool)>([this, name](bool) { flip(name); })
                                                         : std::function<void(bool)>());
        // A tool missing from the catalogue still gets a working row, with a settings icon and the
        // service's own description, and goes under the features group.
        auto *row = new PtRow({.icon = Glyphs::text(known ? entry->icon : char32_t(0xE8B8)), // settings
                               .title = name,
                               .subtitle = known ? entry->description : strOf(t.value(QStringLiteral("description"))),
                               .trailing = sw,
                               .onTap = operable ? std::function<void()>([this, name] { flip(name); }) : std::function<void()>(),
                               .chevron = false,
                               .enabled = canEdit});
        row->setObjectName(QStringLiteral("toolRow"));
        (known && entry->service ? services : features) << row;
    }
    // Tests the whole list and not the two groups: with only the watermark tool offered, no empty
    // notice shows. The watermark and cover groups below are built in either case.
    if (s.tools.isEmpty()) {
        auto *empty = new PtEmpty({.text = QStringLiteral("还没有可配置的功能。")});
        empty->setObjectName(QStringLiteral("toolsEmpty"));
        s.body->addWidget(new PtGroup({.rows = {empty}}));
    }
    if (!features.isEmpty()) {
        auto *g = new PtGroup({.title = QStringLiteral("功能"), .rows = features});
        g->setObjectName(QStringLiteral("toolsFeatures"));
        s.body->addWidget(g);
    }
    if (!services.isEmpty()) {
        auto *g = new PtGroup({.title = QStringLiteral("服务"),
                               .rows = services,
                               .note = QStringLiteral("排队、上门、洗护、寄养的规则在 App「小程序 · 服务」里设。")});
        g->setObjectName(QStringLiteral("toolsServices"));
        s.body->addWidget(g);
    }

    // The watermark.
    auto switchRow = [&](const QString &toolName, const QString &title) -> QWidget * {
        // Without the tool in the service's list there is no switch row, but the rest of its group
        // still shows, so the text, logo, position and cover stay editable.
        const QJsonObject *t = s.tool(toolName);
        if (!t)
            return nullptr;
        const bool operable = canEdit && !s.busy.contains(toolIdOf(*t));
        auto *sw = makeSwitch(toolName, toolIsOn(t),
                              operable ? std::function<void(bool)>([this, toolName](bool) { flip(toolName); })
                                       : std::function<void(bool)>());
        auto *row = new PtRow({.title = title,
                               .trailing = sw,
                               .onTap = canEdit ? std::function<void()>([this, toolName] { flip(toolName); }) : std::function<void()>(),
                               .chevron = false,
                               .enabled = canEdit});
        row->setObjectName(QStringLiteral("toolRow"));
        return row;
    };
    QList<QWidget *> wm;
    if (QWidget *r = switchRow(kWatermarkTool, QStringLiteral("加水印")))
        wm << r;
    auto *input = new PtInput({.value = s.wmText,
                               .hint = s.shopName().isEmpty() ? QStringLiteral("宠舍名") : s.shopName(),
                               .maxLength = 16,
                               .width = 180,
                               .onCommit = [this](const QString &t) { commitText(t); },
                               .enabled = canEdit,
                               .label = QStringLiteral("水印文字")});
    input->setObjectName(QStringLiteral("watermarkTextInput"));
    // The guard in the constructor asks this pointer whether text is being typed, so it must
    // follow the newest input.
    s.input = input;
    wm << new PtRow({.title = QStringLiteral("文字"), .subtitle = QStringLiteral("不写就用宠舍名"), .field = input});
    // The handler's task ends as soon as setLogo has queued the save, not when the save is done;
    // success or failure shows through the saver and the State. The QPointer covers a picker that
    // answers after the page was closed.
    auto *logo = new PtImageRow({.title = QStringLiteral("标志图"),
                                 .subtitle = QStringLiteral("有标志图时只放图"),
                                 .url = s.wmLogo,
                                 .hint = QStringLiteral("建议透明 PNG。"),
                                 .removable = true,
                                 .enabled = canEdit,
                                 .onChanged = [self = QPointer<ToolsPage>(this)](QString url) -> QCoro::Task<> {
                                     if (self)
                                         self->setLogo(url);
                                     co_return;
                                 }});
    logo->setObjectName(QStringLiteral("watermarkLogoRow"));
    wm << logo;
    // The column is built again on every change: the new caret starts where the last one stood,
    // so it turns when the grid opens or folds and stands still through any other rebuild.
    auto *caret = new TurningCaret(s.caretOpen);
    caret->setObjectName(QStringLiteral("watermarkPositionCaret"));
    caret->setOpen(s.gridOpen);
    s.caretOpen = s.gridOpen;
    auto *pos = new PtRow({.title = QStringLiteral("位置"),
                           .value = watermarkPositionLabel(s.wmPos.isEmpty() ? QStringLiteral("bottom-right") : s.wmPos),
                           .trailing = caret,
                           .onTap = canEdit ? std::function<void()>([this] { toggleGrid(); }) : std::function<void()>(),
                           .enabled = canEdit});
    pos->setObjectName(QStringLiteral("watermarkPositionRow"));
    wm << pos;
    if (s.gridOpen) {
        auto *grid = new PtNineGrid(s.wmPos, [this](QString key) { pickPosition(key); });
        grid->setObjectName(QStringLiteral("watermarkGrid"));
        wm << grid;
    }
    s.body->addWidget(new PtGroup({.title = QStringLiteral("水印"), .rows = wm}));
    s.body->addWidget(new PtFoot(QStringLiteral("只加在大图和相册上,列表里的小图不加。")));

    // The share cover.
    QList<QWidget *> cover;
    if (QWidget *r = switchRow(kCoverToolName, QStringLiteral("用自己的封面")))
        cover << r;
    auto *coverRow = new PtImageRow({.title = QStringLiteral("封面图"),
                                     .subtitle = QStringLiteral("建议 5:4 横图"),
                                     .url = s.cover,
                                     .hint = QStringLiteral("转发小程序首页时卡片上的那张图。"),
                                     .removable = true,
                                     .enabled = canEdit,
                                     .onChanged = [self = QPointer<ToolsPage>(this)](QString url) -> QCoro::Task<> {
                                         if (self)
                                             self->setCover(url);
                                         co_return;
                                     }});
    coverRow->setObjectName(QStringLiteral("coverRow"));
    cover << coverRow;
    s.body->addWidget(new PtGroup({.title = QStringLiteral("转发封面"), .rows = cover}));
    s.body->addWidget(new PtFoot(QStringLiteral("关掉或没传图时,微信用页面截图当封面。标题固定写「猫舍 | 店名」。")));
    // The new column shows at once: a layout shows the widgets added to it only a turn later, and
    // a pass meanwhile found the column empty, so the page's scroll area fell back to the top.
    for (int i = 0; i < s.body->count(); ++i)
        if (QWidget *w = s.body->itemAt(i)->widget())
            w->show();
    // The switches move only now, after the column is shown, because a change made before that
    // would not be seen as a slide. Where nothing changed, the value is the one the switch already
    // has.
    for (const auto &[sw, on] : slides)
        if (sw)
            sw->setValue(on);
}

// Shows the new state first and asks the service afterwards. Turning off a tool that is on writes
// 0 into the list at once; if the request fails, the callback writes 1 back. The tool is busy from
// the click until the callback, so a second click in between does nothing.
void ToolsPage::flip(const QString &name)
{
    State &s = *m_state;
    QJsonObject *tool = s.tool(name);
    if (!tool || accountReadOnly())
        return;
    const qint64 id = toolIdOf(*tool);
    if (s.busy.contains(id))
        return;
    const bool was = toolIsOn(tool);
    s.busy.insert(id);
    tool->insert(QStringLiteral("enabled"), was ? 0 : 1);
    scheduleRebuild();
    std::weak_ptr<State> weak = m_state;
    QPointer<ToolsPage> self(this);
    ++s.queued;
    queueSettingSave(m_state, s.queue, s.saver, this, [id] { return putToolSwitch(id); },
                     [weak, self, id, name, was](bool ok) {
                         const std::shared_ptr<State> st = weak.lock();
                         // Freed before the rebuild is requested, so the new row gets its handlers
                         // back.
                         st->busy.remove(id);
                         if (!ok)
                             if (QJsonObject *t = st->tool(name))
                                 t->insert(QStringLiteral("enabled"), was ? 1 : 0);
                         if (self)
                             self->scheduleRebuild();
                         // The service's list after the switch; an empty or failed answer leaves ours.
                         async::detach([](std::weak_ptr<State> weak, QPointer<ToolsPage> self) -> QCoro::Task<> {
                             // The list is read after failures as well as successes, because the
                             // service may also have changed other tools.
                             QCoro::Task<QList<QJsonObject>> reading = safeList(QStringLiteral("/api/admin/tools"));
                             const QList<QJsonObject> list = co_await std::move(reading);
                             const std::shared_ptr<State> st = weak.lock();
                             // Counted down before the checks below, so an empty answer or a
                             // closed page cannot leave the page saving for good.
                             if (st)
                                 --st->queued;
                             if (!st || !self || list.isEmpty())
                                 co_return;
                             QJsonArray copy;
                             for (const QJsonObject &t : withoutBargain(list))
                                 copy.append(t);
                             st->tools = copyMaps(copy);
                             self->scheduleRebuild();
                         }(weak, self));
                     });
}

// An unchanged text is not saved, yet the column is still rebuilt: rebuilds were held back during
// typing, and the input may show more than is stored. With "abc" stored, committing " abc " sends
// nothing and the new input shows "abc".
void ToolsPage::commitText(const QString &text)
{
    const QString value = text::trim(text);
    if (value == m_state->wmText) {
        scheduleRebuild();
        return;
    }
    saveWatermark(Field::text, value);
}

// An empty address removes the logo. It reaches putToolsWatermark as a set but empty value and so
// overwrites the stored one.
void ToolsPage::setLogo(const QString &address)
{
    saveWatermark(Field::logo, text::trim(address));
}

// The open grid is a matter of this page alone and is not sent to the service.
void ToolsPage::toggleGrid()
{
    if (accountReadOnly())
        return;
    m_state->gridOpen = !m_state->gridOpen;
    scheduleRebuild();
}

// Any pick folds the grid. An empty stored position counts as "bottom-right", the one shown in the
// row, so picking that corner then saves nothing.
void ToolsPage::pickPosition(const QString &key)
{
    State &s = *m_state;
    s.gridOpen = false;
    const QString current = s.wmPos.isEmpty() ? QStringLiteral("bottom-right") : s.wmPos;
    if (key == current) {
        scheduleRebuild();
        return;
    }
    saveWatermark(Field::pos, key);
}

// The shared path of the three watermark fields: each has its own shown value, its own FieldSaves
// and its own key among the waiting saves, so an answer for one field does not disturb another.
void ToolsPage::saveWatermark(Field field, const QString &value)
{
    State &s = *m_state;
    if (accountReadOnly())
        return;
    FieldSaves<QString> &saves = field == Field::text ? s.textSaves : field == Field::logo ? s.logoSaves : s.posSaves;
    (field == Field::text ? s.wmText : field == Field::logo ? s.wmLogo : s.wmPos) = value;
    // The number identifies this edit when its answer arrives, which may be after the field was
    // edited again.
    const int change = saves.changed();
    scheduleRebuild();
    // Only the edited field gets a value; the other two stay unset, which tells putToolsWatermark
    // to keep what is stored.
    std::optional<QString> text, logo, pos;
    (field == Field::text ? text : field == Field::logo ? logo : pos) = value;
    std::weak_ptr<State> weak = m_state;
    QPointer<ToolsPage> self(this);
    const QString key = field == Field::text ? QStringLiteral("text") : field == Field::logo ? QStringLiteral("logo") : QStringLiteral("pos");
    // Must be asked before queueLatestSave, which may itself put this key among the waiting ones.
    // If a text save is waiting and the text is edited again, the second edit joins it and queued
    // stays at 1; the callback uses the same answer, so the count goes up and down equally.
    const bool joins = s.waiting.waiting(key);
    if (!joins)
        ++s.queued;
    queueLatestSave(m_state, s.queue, s.waiting, key, s.saver, this, [text, logo, pos] { return putToolsWatermark(text, logo, pos); },
                     [weak, self, field, change, value, joins](bool ok) {
                         const std::shared_ptr<State> st = weak.lock();
                         if (!joins)
                             --st->queued;
                         FieldSaves<QString> &saves = field == Field::text   ? st->textSaves
                                                      : field == Field::logo ? st->logoSaves
                                                                             : st->posSaves;
                         // No value means the field is to stay as it is, so a late answer does not
                         // overwrite what is shown. Otherwise the returned value is shown, which
                         // after a failure replaces the edit.
                         const std::optional<QString> show = ok ? saves.saved(change, value) : saves.failed(change);
                         if (!show)
                             return;
                         (field == Field::text ? st->wmText : field == Field::logo ? st->wmLogo : st->wmPos) = *show;
                         if (!ok)
                             ++st->epoch;
                         if (self)
                             self->scheduleRebuild();
                     });
}

// Works like saveWatermark with its own key, but the request holds the whole setting, so nothing
// is read first. A failure leaves epoch alone, so putting the old cover back does not take away
// watermark text being typed.
void ToolsPage::setCover(const QString &address)
{
    State &s = *m_state;
    if (accountReadOnly())
        return;
    const QString value = text::trim(address);
    s.cover = value;
    const int change = s.coverSaves.changed();
    scheduleRebuild();
    std::weak_ptr<State> weak = m_state;
    QPointer<ToolsPage> self(this);
    const bool joins = s.waiting.waiting(QStringLiteral("cover"));
    if (!joins)
        ++s.queued;
    queueLatestSave(m_state, s.queue, s.waiting, QStringLiteral("cover"), s.saver, this, [value] { return postToolsCover(value); },
                     [weak, self, change, value, joins](bool ok) {
                         const std::shared_ptr<State> st = weak.lock();
                         if (!joins)
                             --st->queued;
                         const std::optional<QString> show = ok ? st->coverSaves.saved(change, value) : st->coverSaves.failed(change);
                         if (!show)
                             return;
                         st->cover = *show;
                         if (self)
                             self->scheduleRebuild();
                     });
}

// The page is created only once the bundle has been loaded, so ToolsPage can fill its State in the
// constructor and needs no loading state of its own.
QWidget *miniToolsView(QWidget *context)
{
    return new PtLoader<ToolsBundle>(
        [] { return loadToolsBundle(); },
        [](QWidget *, const ToolsBundle &bundle, std::function<void()>) -> QWidget * { return new ToolsPage(bundle); },
        QStringLiteral("功能开关"), context);
}
