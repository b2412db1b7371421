/*
 * Shows one tab per allowed link kind and reports the first link the user picks. All drawing goes
 * through rebuild(), which builds the rail and the body from the current state and then calls
 * load() to request what the tab still lacks. fetch() stores its rows per kind in m_lists, or a
 * text in m_error, and redraws when the visible tab is concerned. The tab bodies are thrown-away
 * views; search texts and the web address live in controllers owned by the dialog. pickLink()
 * wraps the dialog in an awaitable call that gives the chosen link or nothing.
 */
#include "desktop/features/storefront/link_picker/link_picker.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/care/coupon_catalog.h"
#include "desktop/app/care/goods_catalog.h"
#include "desktop/features/storefront/link_picker/cat_filter_form.h"
#include "desktop/features/storefront/link_picker/link_rows.h"
#include "desktop/features/storefront/link_picker/new_tag.h"
#include "desktop/features/storefront/link_picker/picker_parts.h"
#include "desktop/features/storefront/link_picker/shop_link_tabs.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/utils/loose_json.h"

#include <QBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>

namespace storefront {

namespace {

// "cat" and "category" share one icon, as do "shop" and the shop link kinds. Kinds not named here,
// such as "article" and "function", get the plain caret.
Glyph kindGlyph(const QString &kind)
{
    if (kind == u"cat" || kind == u"category")
        return Glyph::pets;
    if (kind == u"shop" || isShopLinkKind(kind))
        return Glyph::shop;
    if (kind == u"wechat")
        return Glyph::openInNew;
    if (kind == u"action")
        return Glyph::sparkle;
    return Glyph::caretRight;
}

QString idText(const QJsonValue &v)
{
    return json::textOrEmpty(v);
}

} // namespace

// Settles the tabs and the starting tab, then builds the fixed frame. Only the contents of the
// rail and body holders change afterwards.
LinkPickerDialog::LinkPickerDialog(LinkPickerSetup setup, std::function<void(const LinkResult &)> onPick,
                                   std::function<void()> onClose, QWidget *parent)
    : QWidget(parent), m_setup(std::move(setup)), m_onPick(std::move(onPick)), m_onClose(std::move(onClose))
{
    setObjectName(QStringLiteral("linkPicker"));
    setFixedSize(760, 540);
    // An empty list means the defaults, not "nothing allowed". It is filled before the tabs and
    // the starting tab are worked out from it.
    if (m_setup.allowed.isEmpty())
        m_setup.allowed = defaultLinkKinds();
    for (const QString &kind : m_setup.allowed) {
        // A kind without a label or one that is repeated gets no rail entry, so rail names stay
        // unique.
        if (linkKindLabel(kind).isEmpty() || m_tabs.contains(kind))
            continue;
        m_tabs << kind;
    }
    // Opens on the kind of the present link when that is allowed, else on the first allowed one.
    m_tab = m_setup.allowed.contains(m_setup.currentType) ? m_setup.currentType : m_setup.allowed.first();
    // The controllers belong to the dialog and not to a tab body, so typed text survives tab
    // changes and redraws.
    m_catSearch = new TextController({}, this);
    m_goodsSearch = new TextController({}, this);
    // The present link is only taken over when it is a web address; a link of another kind would
    // be meaningless in this field.
    m_webAddress = new TextController(m_setup.currentType == u"wechat" ? webAddressOf(m_setup.currentLink) : QString(), this);

    auto *header = new QWidget;
    auto *headLay = new QHBoxLayout(header);
    headLay->setContentsMargins(20, 14, 14, 14);
    headLay->setSpacing(10);
    headLay->addWidget(Glyphs::label(Glyph::openInNew, 18, AT::accent));
    headLay->addWidget(kit::text(QStringLiteral("选择跳转链接"), 15, 600, AT::text), 1);
    auto *close = new Clickable(Glyphs::label(Glyph::close, 18, AT::textDim), [this] {
        if (m_onClose)
            m_onClose();
    });
    close->setObjectName(QStringLiteral("closeLinkPicker"));
    close->setFixedSize(32, 32);
    headLay->addWidget(close);

    m_railHolder = kit::holder();
    m_bodyHolder = kit::holder();
    auto *main = new QWidget;
    auto *mainLay = new QHBoxLayout(main);
    mainLay->setContentsMargins(0, 0, 0, 0);
    mainLay->setSpacing(0);
    mainLay->addWidget(m_railHolder);
    mainLay->addWidget(m_bodyHolder, 1);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(header);
    lay->addWidget(main, 1);

    // The catalogues are shared, so they may change while another tab is open. Redrawing then
    // would needlessly replace that tab's body, for instance a half-filled category form.
    const auto onCatalog = [this] {
        if (isShopLinkKind(m_tab))
            rebuild();
    };
    // Connected before the first rebuild(), because that may already start a catalogue load. With
    // `this` as context the connections end with the dialog.
    connect(&GoodsCatalog::instance(), &GoodsCatalog::changed, this, onCatalog);
    connect(&CouponCatalog::instance(), &CouponCatalog::changed, this, onCatalog);
    rebuild();
}

void LinkPickerDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AT::hairline, 1));
    p.setBrush(AT::panel);
    // The half-pixel inset centres the one-pixel outline on the pixel grid, so it stays sharp and
    // inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

// Clearing the error also serves as a retry: a failed kind has no entry in m_lists, so choosing
// its tab again lets load() request it anew.
void LinkPickerDialog::selectTab(const QString &kind)
{
    m_tab = kind;
    m_error.clear();
    rebuild();
}

// The body is drawn before load() runs, so a tab without data shows its spinner while the request
// is on its way.
void LinkPickerDialog::rebuild()
{
    // With a single tab there is nothing to choose, so the rail is left out.
    kit::setContent(m_railHolder, m_tabs.size() >= 2 ? rail() : nullptr);
    kit::setContent(m_bodyHolder, body());
    load();
}

// Lists the tabs in their allowed order and marks the current one. The marking is fixed when an
// entry is built, which is why selectTab() redraws the rail too.
QWidget *LinkPickerDialog::rail()
{
    QList<QWidget *> parts;
    const bool anyGeneral = std::any_of(m_tabs.cbegin(), m_tabs.cend(), [](const QString &k) { return !isShopLinkKind(k); });
    bool headed = false;
    for (const QString &kind : m_tabs) {
        // The heading goes in once, before the first shop kind, and only if there are general
        // kinds to set it apart from. With "cat" followed by two shop kinds it stands between the
        // first and second entries.
        if (anyGeneral && !headed && isShopLinkKind(kind)) {
            headed = true;
            auto *heading = kit::text(QStringLiteral("商品"), 11, 500, AT::textFaint);
            heading->setObjectName(QStringLiteral("shopHeading"));
            heading->setContentsMargins(12, 10, 0, 2);
            parts << heading;
        }
        const bool current = kind == m_tab;
        auto *entry = new QWidget;
        auto *lay = new QHBoxLayout(entry);
        lay->setContentsMargins(10, 8, 10, 8);
        lay->setSpacing(8);
        lay->addWidget(Glyphs::label(kindGlyph(kind), 16, current ? AT::accent : AT::textDim));
        auto *label = new ElidedText(linkKindLabel(kind), 13, current ? 600 : 400, current ? AT::text : AT::textMut);
        lay->addWidget(label, 1);
        if (isShopLinkKind(kind))
            lay->addWidget(newTag());
        auto *box = new kit::Box(entry, {current ? AT::whiteA08 : QColor(), QColor(), 8, 1});
        auto *click = new Clickable(box, [this, kind] { selectTab(kind); });
        click->setObjectName(QStringLiteral("rail-") + kind);
        parts << click;
    }
    auto *column = kit::column(parts, 2);
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("linkRail"));
    w->setFixedWidth(148);
    auto *lay = new QVBoxLayout(w);
    lay->setContentsMargins(8, 4, 8, 12);
    lay->addWidget(column);
    lay->addStretch(1);
    return w;
}

// Chooses the view for m_tab from the present state and starts no request itself; that is left to
// load().
QWidget *LinkPickerDialog::body()
{
    // Tested first, so an error takes the place of the tab's view until selectTab() clears it.
    if (!m_error.isEmpty())
        return pickerCentred(QStringLiteral("加载失败:") + m_error, QStringLiteral("linkError"));
    if (m_tab == u"cat")
        return catTab();
    if (m_tab == u"category") {
        // The stored query is only used if the present link is itself a category link; otherwise
        // the form gets a null value and starts empty.
        const QJsonValue initial = m_setup.currentType == u"category" && m_setup.currentQuery
            ? QJsonValue(*m_setup.currentQuery)
            : QJsonValue();
        return new CatFilterForm(initial, [this](const QString &link, const QJsonObject &query) {
            pick(LinkResult{QStringLiteral("category"), link, query});
        });
    }
    if (m_tab == u"article" || m_tab == u"function" || m_tab == u"shop")
        return listTab(m_tab);
    if (m_tab == u"wechat")
        return webAddressForm();
    if (m_tab == u"action")
        return actionTab();
    if (isShopLinkKind(m_tab))
        return shopLinkTab(m_tab, m_setup, m_goodsSearch, [this](const LinkResult &r) { pick(r); });
    return new QWidget;
}

// Builds a searchable list from the loaded cats. A cat with id 12 and variety 布偶 gets the subtitle
// "布偶 · ID 12" and the link "?id=12".
QWidget *LinkPickerDialog::catTab()
{
    const auto it = m_lists.constFind(QStringLiteral("cat"));
    // Absence from m_lists means not loaded yet. A loaded list without entries is present and
    // leads on to the "no match" text instead.
    if (it == m_lists.cend())
        return pickerSpinner();
    QList<LinkRow> rows;
    for (const QJsonObject &cat : *it) {
        LinkRow r;
        r.title = json::textOrEmpty(cat.value(u"name"));
        if (r.title.isEmpty())
            r.title = QStringLiteral("未命名");
        const QString variety = json::textOrEmpty(cat.value(u"variety"));
        r.subtitle = variety + QStringLiteral(" · ID ") + QString::number(mapInt(cat, QStringLiteral("id")));
        r.thumb = json::textOrEmpty(cat.value(u"thumb"));
        r.leading = true;
        r.glyph = Glyphs::text(Glyph::pets);
        // The raw name is searched, not the title, so the "未命名" placeholder is not part of the
        // search text.
        r.searchText = json::textOrEmpty(cat.value(u"name"));
        r.searchAlt = variety;
        r.pick = LinkResult{QStringLiteral("cat"), QStringLiteral("?id=") + QString::number(mapInt(cat, QStringLiteral("id"))), {}};
        rows << r;
    }
    auto *model = new LinkRowsModel(rows);
    auto *list = linkRowList(model, [this](const LinkResult &r) { pick(r); });
    auto *none = pickerCentred(QStringLiteral("无匹配崽崽"), QStringLiteral("noCats"));
    auto *search = new LabeledText(QString(), m_catSearch, {.hint = QStringLiteral("搜索名字 / 品种")});
    search->setObjectName(QStringLiteral("catSearch"));
    // Filters the model, then shows either the list or the "no match" text, never both.
    const auto apply = [model, list, none](const QString &needle) {
        model->filter(needle);
        const bool empty = model->rowCount() == 0;
        list->setVisible(!empty);
        none->setVisible(empty);
    };
    // The search controller outlives this view. With the list as context, the connection and the
    // pointers it captured go away together with the list.
    connect(m_catSearch, &TextController::textChanged, list, apply);
    // Applies text kept from an earlier visit, since no change signal comes for text that is
    // already there.
    apply(m_catSearch->text());
    auto *stack = kit::column({list, none}, 0);
    stack->layout()->setAlignment(none, Qt::AlignTop);
    return pickerPadded({pickerTip(QStringLiteral("选择崽崽后跳转到崽崽详情页")), search}, stack);
}

// Serves articles, functions and shop pages, which differ in field names and link form. Articles
// and shop pages link by id, as in "?id=7"; a function links by its page path.
QWidget *LinkPickerDialog::listTab(const QString &kind)
{
    const auto it = m_lists.constFind(kind);
    if (it == m_lists.cend())
        return pickerSpinner();
    QString tip;
    QList<LinkRow> rows;
    for (const QJsonObject &item : *it) {
        LinkRow r;
        if (kind == u"article") {
            r.title = json::isAbsent(item.value(u"title")) ? QStringLiteral("未命名") : json::textForm(item.value(u"title"));
            r.subtitle = QStringLiteral("ID ") + idText(item.value(u"id"));
            r.pick = LinkResult{kind, QStringLiteral("?id=") + idText(item.value(u"id")), {}};
        } else if (kind == u"function") {
            r.title = json::textOrEmpty(item.value(u"name"));
            r.subtitle = json::textOrEmpty(item.value(u"page"));
            // The path gets a leading slash here: "pages/a/b" becomes "/pages/a/b". The subtitle
            // shows it without one.
            r.pick = LinkResult{kind, QStringLiteral("/") + json::textOrEmpty(item.value(u"page")), {}};
        } else {
            r.title = json::isAbsent(item.value(u"name")) ? QStringLiteral("未命名") : json::textForm(item.value(u"name"));
            r.subtitle = QStringLiteral("ID ") + idText(item.value(u"id"));
            if (mapInt(item, QStringLiteral("is_default")) == 1)
                r.subtitle += QStringLiteral(" · 默认");
            r.pick = LinkResult{kind, QStringLiteral("?id=") + idText(item.value(u"id")), {}};
        }
        rows << r;
    }
    if (kind == u"article")
        tip = QStringLiteral("选择文章后跳转到文章详情页");
    else if (kind == u"function")
        tip = QStringLiteral("选择功能后跳转到对应的系统页面");
    else
        tip = QStringLiteral("选择店铺页面后跳转到对应装修页");
    QWidget *content = rows.isEmpty() ? pickerCentred(QStringLiteral("暂无数据"), QStringLiteral("noItems"))
                                      : static_cast<QWidget *>(linkRowList(new LinkRowsModel(rows), [this](const LinkResult &r) { pick(r); }));
    return pickerPadded({pickerTip(tip)}, content);
}

QWidget *LinkPickerDialog::webAddressForm()
{
    auto *field = new LabeledText(QStringLiteral("网页地址"), m_webAddress,
                                  {.hint = QStringLiteral("https://mp.weixin.qq.com/s/…")});
    field->setObjectName(QStringLiteral("webAddress"));
    auto *confirm = new Clickable(primaryButton(QStringLiteral("确认设置"), true, true), [this] {
        // No value means the text gives no usable link; the dialog then stays open with the text
        // intact.
        const std::optional<QString> link = webAddressLink(m_webAddress->text());
        if (!link) {
            toast(this, QStringLiteral("请填写网页地址"));
            return;
        }
        pick(LinkResult{QStringLiteral("wechat"), *link, {}});
    });
    confirm->setObjectName(QStringLiteral("confirmWebAddress"));
    return pickerPadded({pickerTip(QStringLiteral("填写公众号文章等网页地址,买家端在内嵌网页中打开")), field, confirm});
}

// These rows are built in, so this tab needs no request and load() passes it by. The link is the
// action's id itself, without "?id=".
QWidget *LinkPickerDialog::actionTab()
{
    QList<LinkRow> rows;
    const QList<std::tuple<QString, QString, QString, Glyph>> actions{
        {QStringLiteral("wechat-contact"), QStringLiteral("微信联系"), QStringLiteral("打开微信联系客服弹窗"), Glyph::person},
        {QStringLiteral("image-gallery"), QStringLiteral("图片相册"), QStringLiteral("打开猫舍上传的图片展示"), Glyph::preview},
    };
    for (const auto &[id, title, sub, glyph] : actions) {
        LinkRow r;
        r.title = title;
        r.subtitle = sub;
        r.leading = true;
        r.glyph = Glyphs::text(glyph);
        r.pick = LinkResult{QStringLiteral("action"), id, {}};
        rows << r;
    }
    return pickerPadded({pickerTip(QStringLiteral("选择内置事件触发小程序弹窗或功能"))},
                  linkRowList(new LinkRowsModel(rows), [this](const LinkResult &r) { pick(r); }));
}

// Called after every redraw, so it must do nothing when the data is there, on its way or has
// failed.
void LinkPickerDialog::load()
{
    // Without this test the redraw that shows a failure would at once send the same request again.
    if (!m_error.isEmpty())
        return;
    // m_lists rules out a kind that has been loaded, even with an empty answer, and m_loading one
    // whose request is still running.
    if ((m_tab == u"cat" || m_tab == u"article" || m_tab == u"shop" || m_tab == u"function") && !m_lists.contains(m_tab)
        && !m_loading.contains(m_tab))
        async::detach(fetch(m_tab));
    else if (isShopLinkKind(m_tab) && m_tabs.contains(m_tab)) {
        // The shop tabs read the shared catalogues, which announce their loads; a failure stays
        // on screen until its "重试", so a rebuild never asks again by itself.
        ensureShopCatalog(m_tab);
    }
}

// `kind` is taken by value: the coroutine keeps its own copy across the await, while m_tab may
// change in the meantime.
QCoro::Task<> LinkPickerDialog::fetch(QString kind)
{
    QPointer<LinkPickerDialog> self(this);
    // Marked before the first suspension, so a redraw during the request finds the kind already
    // loading.
    m_loading.insert(kind);
    QString path;
    QJsonObject query;
    if (kind == u"cat") {
        path = QStringLiteral("/api/admin/cats");
        // All cats come in this one request; the search in catTab() then works on these rows
        // without asking the service again.
        query = {{"page_num", 0}, {"page_size", 300}};
    } else if (kind == u"article") {
        path = QStringLiteral("/api/admin/articles");
    } else if (kind == u"shop") {
        path = QStringLiteral("/api/admin/shops");
        query = {{"page_num", 1}, {"page_size", 999}};
    } else {
        path = QStringLiteral("/api/admin/weixin/mini/pages");
    }
    std::optional<QList<QJsonObject>> rows;
    QString error;
    try {
        rows = co_await Backend::list(path, query);
    } catch (...) {
        error = Backend::humanError(std::current_exception());
        // The text must not stay empty, because body() and load() recognise a failure by m_error
        // having content.
        if (error.isEmpty())
            error = QStringLiteral("未知错误");
    }
    // The dialog may have been closed during the request, so no member may be touched before this
    // test.
    if (!self)
        co_return;
    // Removed on success and failure alike; a kind left in the set could never be requested again.
    m_loading.remove(kind);
    if (rows)
        m_lists.insert(kind, *rows);
    else
        m_error = error;
    // A list for another tab only waits; rebuilding now would reset the form on show.
    if (!rows || kind == m_tab)
        rebuild();
}

// Reports at most one link. A second click, before the dialog has gone, is dropped.
void LinkPickerDialog::pick(const LinkResult &result)
{
    if (m_picked)
        return;
    // Set before the callback, so a pick made from within it is ignored as well.
    m_picked = true;
    if (m_onPick)
        m_onPick(result);
}

// Gives the chosen link, or nothing when the dialog was closed without a choice. The dialog's own
// answer only says that something was picked; the link itself travels through `chosen`.
QCoro::Task<std::optional<LinkResult>> pickLink(QWidget *context, LinkPickerSetup setup)
{
    // Shared ownership keeps the slot alive for the dialog's callbacks as well as for this
    // coroutine, whichever ends first.
    auto chosen = std::make_shared<std::optional<LinkResult>>();
    DialogBuilder builder = [setup, chosen](DialogRoute *route) {
        // A guarded pointer, since a callback may run when the route is already gone; it then
        // skips the pop.
        QPointer<DialogRoute> r(route);
        auto *dialog = new LinkPickerDialog(
            setup,
            [r, chosen](const LinkResult &l) {
                *chosen = l;
                // The link is stored before this pop, so it is in place when the awaiting code
                // goes on.
                if (r)
                    r->pop(true);
            },
            [r] {
                if (r)
                    r->pop();
            });
        return escDismissible(dialog);
    };
    // Named before the await: a temporary in a co_await expression can be destroyed twice.
    QCoro::Task<QVariant> showing = showDesktopDialog(context, std::move(builder));
    const QVariant answer = co_await std::move(showing);
    // Closing by the button pops without a value and ends here. The second test keeps an empty
    // slot from being read as a link.
    if (!answer.isValid() || !*chosen)
        co_return std::nullopt;
    std::optional<LinkResult> out = *chosen;
    co_return out;
}

} // namespace storefront
