/*
 * Loads the merchant's article works and the account's binding, then builds the tab's widgets from
 * that one snapshot. The panel's constructor hands loadMp and buildPanel to an AsyncBox: the first
 * yields an MpChannelsData, the second turns it into the figures, the article list and the
 * sidebar. The builders read the JSON while they run, and the click handlers keep copies of what
 * they need from it. The state shared outside a build is MpChannelsSeams, read when the
 * registration button is clicked.
 */
#include "desktop/features/content/publish/mp_channels_panel.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/web/web_host.h"
#include "shared/domain/content/works/publish_desk_rules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The two requests run one after the other and fail differently. An error from the project listing
// leaves the coroutine and reaches whoever awaits it; an error from the binding is swallowed, so
// the articles still show when only the account's status can't be read.
QCoro::Task<MpChannelsData> loadMp()
{
    MpChannelsData data;
    auto listing = Backend::obj(QStringLiteral("/api/admin/content/projects"));
    data.list = articleWorks(co_await std::move(listing));
    try {
        auto binding = Backend::obj(QStringLiteral("/api/admin/weixin/mp/bind-status"));
        data.bind = co_await std::move(binding);
    } catch (const std::exception &) {
        data.bind = {};
    }
    co_return data;
}

// With hero set, the figure takes the accent colour and is followed by a unit that means articles,
// so hero suits only a count of articles. The label is also part of the figure's object name:
// rewording it changes the name the figure is found by.
QWidget *statCard(const QString &label, const QString &value, const QString &tip = {}, bool hero = false)
{
    auto *inner = new QWidget;
    auto *l = new QVBoxLayout(inner);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(kit::text(label, 12, 500, AT::textMut));
    l->addSpacing(6);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    QLabel *v = kit::monoText(value, 28, hero ? AT::accent : AT::text, 600);
    v->setObjectName(QStringLiteral("mpStat:") + label);
    QList<std::pair<QLabel *, int>> parts{{v, 0}};
    if (hero)
        parts.append({kit::text(QStringLiteral("篇文章"), 12, 400, AT::textMut), 0});
    // The figure is set at 28 and the unit at 12, so they are lined up by baseline rather than by
    // their boxes.
    kit::addOnBaseline(row, parts);
    row->addStretch(1);
    l->addLayout(row);
    if (!tip.isEmpty()) {
        l->addSpacing(4);
        QLabel *t = kit::text(tip, 11, 400, AT::textFaint);
        t->setObjectName(QStringLiteral("mpStatTip"));
        l->addWidget(t);
    }
    return new Bento(inner, 18, 20);
}

QWidget *channelChip(const QString &channel, const QString &state)
{
    QColor c = state == QLatin1String("已发布") ? AT::emerald : state == QLatin1String("草稿箱") ? AT::amber : AT::textDim;
    QColor fill = c;
    fill.setAlphaF(state == QLatin1String("已发布") || state == QLatin1String("草稿箱") ? 0.12 : 0.06);
    QColor border = c;
    border.setAlphaF(0.4);
    QLabel *t = kit::text(channel + QStringLiteral(" · ") + state, 11, 500, c);
    auto *box = new kit::Box(t, kit::BoxLook{fill, border, 6, 1}, QMargins(6, 2, 6, 2));
    box->setObjectName(QStringLiteral("mpChip:") + channel);
    return box;
}

// Builds one clickable row from a raw work object. Missing keys do no harm: QJsonObject::value
// gives an undefined value, which reads on as an empty object or string, so a work without a
// script still gets a row.
QWidget *articleRow(const QJsonObject &work)
{
    const QJsonObject script = work.value(QLatin1String("script")).toObject();
    auto *row = new QWidget;
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(4, 10, 4, 10);
    l->setSpacing(12);
    NetImg::Settings s;
    s.url = script.value(QLatin1String("cover")).toObject().value(QLatin1String("url")).toString();
    s.width = 40;
    s.height = 52;
    s.radius = 6;
    s.icon = Glyphs::text(char32_t(0xe873)); // article
    l->addWidget(new NetImg(s));
    auto *text = new QWidget;
    auto *tl = new QVBoxLayout(text);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(6);
    // The title is taken from the script first, then from the topic, then from a fixed word for
    // untitled. Going through QVariant also turns a numeric title into text, where
    // QJsonValue::toString would give an empty string.
    QString title = script.value(QLatin1String("title")).toVariant().toString();
    if (title.isEmpty())
        title = work.value(QLatin1String("topic_title")).toVariant().toString();
    if (title.isEmpty())
        title = QStringLiteral("未命名");
    auto *t = new ElidedText(title, 13, 600, AT::text);
    t->setObjectName(QStringLiteral("mpTitle"));
    tl->addWidget(t);
    auto *chips = new QWidget;
    auto *cl = new FlowLayout(chips, 6, 4);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->addWidget(tagW(articleKindTag(work)));
    cl->addWidget(channelChip(QStringLiteral("公众号"), articleMpState(work)));
    cl->addWidget(channelChip(QStringLiteral("官网"), articleSiteState(work)));
    tl->addWidget(chips);
    l->addWidget(text, 1);
    l->addWidget(Glyphs::label(Glyph::caretRight, 16, AT::textDim));
    // The id as a number or its text form (0 when it is neither: the workbench then says so).
    const QJsonValue idValue = work.value(QLatin1String("id"));
    // A JSON number is held as a double, so an id stays exact up to 2^53. The text form is trimmed
    // and parsed, so " 42 " gives 42 and "abc" gives 0.
    const qint64 id = idValue.isDouble() ? qint64(idValue.toDouble()) : idValue.toString().trimmed().toLongLong();
    // This is the topic title, not the title shown in the row: when the script has its own title,
    // the two can differ, and this one may be empty.
    const QString topic = work.value(QLatin1String("topic_title")).toVariant().toString();
    // The handler copies id and topic because work is a reference that need not outlive this call,
    // while the row can be clicked much later.
    auto *c = new Clickable(row, [id, topic] {
        goView(QStringLiteral("articleNote"), QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("title"), topic}});
    });
    c->setObjectName(QStringLiteral("mpRow:") + QString::number(id));
    return c;
}

// The stretch between the two labels pushes the value to the right edge. The value's object name
// is built from the key's wording, so keys should stay distinct within the sidebar.
QWidget *kv(const QString &key, const QString &value)
{
    auto *row = new QWidget;
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 4, 0, 4);
    l->addWidget(kit::text(key, 12, 400, AT::textDim));
    l->addStretch(1);
    QLabel *v = kit::text(value, 12, 500, AT::text);
    v->setObjectName(QStringLiteral("mpKv:") + key);
    l->addWidget(v);
    return row;
}

// Shows one of three states: bound and verified, bound but unverified with an extra notice, or
// unbound with hints and a registration button. An empty bind object reads as unbound, because
// both flags default to false.
QWidget *sidebar(const QJsonObject &bind)
{
    auto *side = new QWidget;
    auto *l = new QVBoxLayout(side);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(16);
    auto *account = new QWidget;
    auto *al = new QVBoxLayout(account);
    al->setContentsMargins(0, 0, 0, 0);
    al->setSpacing(4);
    al->addWidget(secHead(QStringLiteral("公众号账号")));
    const bool bound = bind.value(QLatin1String("bound")).toBool();
    const bool verified = bind.value(QLatin1String("verified")).toBool();
    if (bound) {
        const QString nick = bind.value(QLatin1String("nick_name")).toVariant().toString();
        al->addWidget(kv(QStringLiteral("昵称"), nick.isEmpty() ? QStringLiteral("—") : nick));
        // Only the number 2 selects the service account; a missing or non-numeric type becomes -1
        // and falls to the subscription account, as 0 or 1 would.
        al->addWidget(kv(QStringLiteral("类型"), bind.value(QLatin1String("service_type")).toInt(-1) == 2
                                                     ? QStringLiteral("服务号")
                                                     : QStringLiteral("订阅号")));
        al->addWidget(kv(QStringLiteral("认证"), verified ? QStringLiteral("已认证") : QStringLiteral("未认证")));
        // Derived from the verified flag alone; the binding is not asked separately whether
        // publishing through the interface works.
        al->addWidget(kv(QStringLiteral("接口发文"), verified ? QStringLiteral("可用") : QStringLiteral("不可用(用复制)")));
        al->addWidget(kv(QStringLiteral("关联小程序"), bind.value(QLatin1String("linked_miniprogram")).toBool()
                                                         ? QStringLiteral("已关联")
                                                         : QStringLiteral("未关联")));
    } else {
        al->addWidget(Glyphs::label(Glyph::lock, 24, AT::textDim), 0, Qt::AlignHCenter);
        al->addWidget(kit::text(QStringLiteral("未绑定公众号"), 13, 600, AT::text), 0, Qt::AlignHCenter);
        for (const QString &hint : {QStringLiteral("个人号无需绑定:文章工作台「复制排版稿」→ 后台粘贴即可发文"),
                                    QStringLiteral("认证号(企业)可绑定后一键同步进草稿箱")}) {
            QLabel *h = kit::text(hint, 11, 400, AT::textMut);
            h->setWordWrap(true);
            h->setAlignment(Qt::AlignHCenter);
            al->addWidget(h);
        }
        auto *reg = new Clickable(ghostButton(QStringLiteral("还没有?注册一个(个人号即可)")), [] {
            // The host is read at the click, not when the button is built, so a change to the seam
            // also applies to a sidebar already on screen.
            DesktopWebData::openOutside(QUrl(MpChannelsSeams::instance().registrationHost +
                                             QStringLiteral("/cgi-bin/registermidpage?action=index&lang=zh_CN")));
        });
        reg->setObjectName(QStringLiteral("mpRegister"));
        al->addWidget(reg, 0, Qt::AlignHCenter);
    }
    l->addWidget(account);
    // Only a bound account gets this notice; an unbound one has already been given its own hints
    // above.
    if (bound && !verified) {
        auto *inner = new QWidget;
        auto *il = new QVBoxLayout(inner);
        il->setContentsMargins(0, 0, 0, 0);
        il->setSpacing(6);
        auto *head = new QHBoxLayout;
        head->addWidget(Glyphs::label(Glyph::warning, 14, AT::amber));
        head->addWidget(kit::text(QStringLiteral("未认证降级"), 12, 600, AT::amber));
        head->addStretch(1);
        il->addLayout(head);
        QLabel *t = kit::text(QStringLiteral("微信 2025-07 起未认证订阅号不开放接口发文。用「复制排版稿」→ 到公众号编辑器粘贴,样式自动保留;图片扫取件页二维码逐张存。"),
                              11, 400, AT::textBody);
        t->setWordWrap(true);
        il->addWidget(t);
        QColor fill = AT::amber;
        fill.setAlphaF(0.08);
        auto *box = new kit::Box(inner, kit::BoxLook{fill, AT::hairline, 12, 1}, QMargins(12, 10, 12, 10));
        box->setObjectName(QStringLiteral("mpDegraded"));
        l->addWidget(box);
    }
    auto *seo = new QWidget;
    auto *sl = new QVBoxLayout(seo);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->setSpacing(4);
    sl->addWidget(secHead(QStringLiteral("搜索收录")));
    // Both rows of this section are fixed text and don't depend on the binding or on the articles.
    sl->addWidget(kv(QStringLiteral("站点地图"), QStringLiteral("发布后自动追加")));
    sl->addWidget(kv(QStringLiteral("文章与问答的搜索标注"), QStringLiteral("每篇自动加上")));
    l->addWidget(seo);
    l->addStretch(1);
    return side;
}

// Lays out the row of figures above, and below it the records beside the sidebar. The bottom row
// has the stretch, so it takes the height that is left and its two halves scroll on their own.
QWidget *buildPanel(const MpChannelsData &data)
{
    auto *root = new QWidget;
    auto *l = new QVBoxLayout(root);
    l->setContentsMargins(20, 20, 20, 20);
    l->setSpacing(20);
    int drafts = 0, site = 0, published = 0;
    for (const QJsonObject &w : data.list) {
        // The three tests are made independently for each work, so the figures need not add up to
        // the length of the list.
        drafts += articleInDrafts(w) ? 1 : 0;
        site += articleOnSite(w) ? 1 : 0;
        published += articlePublished(w) ? 1 : 0;
    }
    auto *stats = new QHBoxLayout;
    stats->setSpacing(16);
    // The articles that went out (the list carries no dates to count a month by): one still
    // unsynced or in the draft box is not counted.
    stats->addWidget(statCard(QStringLiteral("本月发文"), QString::number(published), {}, true), 1);
    stats->addWidget(statCard(QStringLiteral("公众号草稿"), QString::number(drafts)), 1);
    stats->addWidget(statCard(QStringLiteral("官网收录"), QString::number(site)), 1);
    // This figure is a constant dash with a tip; nothing in the loaded data feeds it.
    stats->addWidget(statCard(QStringLiteral("AI 引用检出"), QStringLiteral("—"), QStringLiteral("次日更新")), 1);
    l->addLayout(stats);

    auto *row = new QHBoxLayout;
    row->setSpacing(20);
    QWidget *records = nullptr;
    if (data.list.isEmpty()) {
        // Articles are written by the assistant; once written they are listed here.
        EmptyBentoOptions o;
        o.actionLabel = QStringLiteral("让小栗写一篇");
        o.onAction = [] { (void)askAgent(QStringLiteral("帮我写一篇公众号文章")); };
        auto *e = emptyBento(QStringLiteral("还没有公众号文章 · 让小栗写一篇,写好就在这里"), o);
        e->setObjectName(QStringLiteral("mpEmpty"));
        records = e;
    } else {
        QScrollArea *scroll = kit::scrollArea(QStringLiteral("mpRecords"));
        auto *list = new QWidget;
        auto *ll = new QVBoxLayout(list);
        ll->setContentsMargins(0, 0, 0, 0);
        ll->setSpacing(0);
        ll->addWidget(secHead(QStringLiteral("发文记录")));
        for (int i = 0; i < data.list.size(); ++i) {
            ll->addWidget(articleRow(data.list[i]));
            // A line goes between rows but not after the last: three articles get two lines, after
            // indexes 0 and 1.
            if (i + 1 < data.list.size()) {
                auto *line = new QWidget;
                line->setFixedHeight(1);
                line->setAttribute(Qt::WA_StyledBackground);
                // HexArgb writes the colour with its alpha; the default name would drop it and
                // draw a translucent hairline as opaque.
                line->setStyleSheet(QStringLiteral("background:%1;").arg(AT::hairline.name(QColor::HexArgb)));
                ll->addWidget(line);
            }
        }
        // The scroll area stretches the list to the viewport, so without this a short list would
        // spread its rows over the whole height.
        ll->addStretch(1);
        scroll->setWidget(list);
        scroll->setWidgetResizable(true);
        // Must come after setWidget, which switches autoFillBackground on for the widget it is
        // given; set earlier, it would be undone and the list would paint its own background.
        list->setAutoFillBackground(false);
        records = scroll;
    }
    row->addWidget(records, 1);
    QScrollArea *sideScroll = kit::scrollArea(QStringLiteral("mpSide"));
    QWidget *side = sidebar(data.bind);
    sideScroll->setWidget(side);
    sideScroll->setWidgetResizable(true);
    // The same order as for the records: setWidget has just turned the fill on.
    side->setAutoFillBackground(false);
    // The sidebar keeps 320 px at any window size; the records have the stretch and take the rest.
    sideScroll->setFixedWidth(320);
    row->addWidget(sideScroll);
    l->addLayout(row, 1);
    return root;
}

} // namespace

// One mutable object for the whole process, made on first use. Callers get a reference, so an
// assignment to it is seen by later reads.
MpChannelsSeams &MpChannelsSeams::instance()
{
    static MpChannelsSeams seams;
    return seams;
}

// The panel keeps no pointer to its data or to the AsyncBox, which the layout makes its child. The
// skeleton height of 360 is passed along with the loader and the builder.
MpChannelsPanel::MpChannelsPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mpChannelsPanel"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new AsyncBox<MpChannelsData>(
        {.loader = [] { return loadMp(); },
         .builder = [](QWidget *, const MpChannelsData &data) { return buildPanel(data); },
         .skeletonHeight = 360}));
}
