/*
 * Builds the campaign list page and the detail page that a tapped row opens. The list's async box
 * hands each loaded batch to `content`, which keeps a copy; `rebuildList` sorts that copy by state
 * and draws it, so folding the ended group redraws without a new request. A row passes its id and
 * title on to the detail view, which loads the campaign first and then the pets or plan its type
 * calls for, and picks the content card by that same type. Both pages listen to `RecordChanges`
 * and raise a counter used as the box's refresh key.
 */
#include "desktop/features/shop/campaigns_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/shop/shop_look.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/list_row.h"
#include "desktop/kit/pieces/module_intro.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/rilo.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/shop/campaigns.h"
#include "shared/domain/shop/order_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>

#include <cmath>

namespace {

using shoplook::plain;

// One wording for two uses: drawn by itself in the hint line, and appended after " · " as the
// explanation half of the empty-state hints.
const QString kEditHint = QStringLiteral("在手机 App › 小程序 › 营销工具 里编辑");

// Milliseconds since the epoch, taken from the shared clock. Callers read it once per build and
// pass it down, so that all rows of one drawing are judged against the same instant.
qint64 nowMs()
{
    return Clock::instance().now().toMSecsSinceEpoch();
}

// A kind that is not listed keeps the general campaign glyph, so a new type from the server still
// gets an icon.
QString typeGlyph(const QString &kind)
{
    char32_t c = 0xe0c6; // campaign
    if (kind == u"cat_special_offer")
        c = 0xe54e; // local_offer
    else if (kind == u"popup_ad")
        c = 0xe3f4; // image
    else if (kind == u"litter_preview")
        c = 0xe91d; // pets
    return Glyphs::text(c);
}

QWidget *editHint()
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("campaignEditHint"));
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    h->addWidget(Glyphs::label(Glyphs::text(char32_t(0xe325)), 13, AT::textDim)); // phone_iphone
    h->addWidget(kit::text(kEditHint, 12, 400, AT::textDim));
    h->addStretch(1);
    return w;
}

// A campaign without a name goes by the name of its type. The list rows and the folded card's
// summary both use this, so the same campaign reads the same in either place.
QString titleOf(const QJsonObject &c)
{
    return mapStr(c, QStringLiteral("name"), shop::campaignTypeName(mapStr(c, QStringLiteral("campaign_type"))));
}

// The radius decides the shape: 32 with radius 16 is a circle, as used for pets and parents, while
// 32 with radius 6 is a square with soft corners, as used for popup pictures.
QWidget *roundThumb(const QString &url, qreal size, qreal radius, const QString &icon)
{
    NetImg::Settings s;
    s.url = url;
    s.width = size;
    s.height = size;
    s.radius = radius;
    s.icon = icon;
    return new NetImg(s);
}

// The row reads everything it needs from the list's own record and asks the server for nothing.
// `now` decides the state line, and `last` drops the divider under the final row of a card.
QWidget *campaignRow(const QJsonObject &c, qint64 now, bool last)
{
    const QString kind = mapStr(c, QStringLiteral("campaign_type"));
    const QList<QJsonObject> materials = shop::campaignMaterials(c.value(QStringLiteral("materials")));
    ListRowSettings s;
    s.title = titleOf(c);
    s.subtitle = shoplook::joinedParts({shop::campaignTypeName(kind), shop::campaignStateLine(c, now),
                                        shop::campaignContentLine(kind, materials)});
    // Types or records without a statistics line leave the trailing slot empty instead of showing
    // a zero.
    if (const std::optional<QString> stats = shop::campaignStatsLine(kind, c.value(QStringLiteral("stats"))))
        s.trailing = kit::monoText(*stats, 11.5, AT::textMut);
    const QString url = materials.isEmpty() ? QString() : mapStr(materials.first(), QStringLiteral("url"));
    // The picture replaces the glyph just for a popup whose first material has an address starting
    // with "http". A relative path such as "/a.png", or no material at all, falls back to the type
    // glyph.
    if (kind == u"popup_ad" && url.startsWith(QStringLiteral("http")))
        s.leading = roundThumb(url, 32, 6, typeGlyph(kind));
    else
        s.leading = Glyphs::label(typeGlyph(kind), 18, AT::accent);
    s.divider = !last;
    const QString id = mapStr(c, QStringLiteral("id"));
    const QString title = s.title;
    // The id and title are captured as copies, because `c` is a reference that need not outlive
    // this call while the tap comes much later. The title travels along so the detail has a name
    // to show if its own record lacks one.
    s.onTap = [id, title] {
        goView(QStringLiteral("campaignDetail"), ViewParams{{QStringLiteral("id"), id}, {QStringLiteral("name"), title}});
    };
    auto *row = new ListRowW(s);
    row->setObjectName(QStringLiteral("campaignRow"));
    // The title is also set as a dynamic property, so the row can be identified from outside
    // without searching its labels.
    row->setProperty("title", s.title);
    return row;
}

// The heading shows the label and the number of rows, for example "3 个", with an optional action
// widget beside it; the ended group passes its fold link there.
QWidget *group(const QString &label, const QList<QJsonObject> &rows, qint64 now, QWidget *action = nullptr)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("campaignGroup"));
    w->setAccessibleName(label);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    v->addWidget(secHead(label, action, QString::number(rows.size()) + QStringLiteral(" 个")));
    auto *card = new QWidget;
    auto *cv = new QVBoxLayout(card);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(0);
    // The last row is the one where i + 1 equals the size: with three rows that is i = 2, and it
    // alone goes without a divider.
    for (int i = 0; i < rows.size(); ++i)
        cv->addWidget(campaignRow(rows.at(i), now, i + 1 == rows.size()));
    v->addWidget(new Bento(card, 8, 20));
    return w;
}

// A hint written as "title · explanation": the compact form shows the title
// only (the explanation is the edit hint the detail already shows at its top).
QWidget *compactEmpty(const QString &hint)
{
    EmptyState *empty = emptyBento(hint, {.compact = true, .rilo = Rilo::gift()});
    empty->setObjectName(QStringLiteral("campaignEmpty"));
    return empty;
}

// `material` is the campaign's own entry for the pet and `pet` the separately loaded record, which
// is empty when that read failed or was not made. The row must therefore make sense from the
// material alone, and takes the material's name before the pet's.
QWidget *offerPetRow(const QJsonObject &material, const QJsonObject &pet, bool last)
{
    const qint64 catId = mapInt(material, QStringLiteral("cat_id"));
    ListRowSettings s;
    s.title = mapStr(material, QStringLiteral("cat_name"), mapStr(pet, QStringLiteral("name"), QStringLiteral("宠物")));
    const QString badge = mapStr(material, QStringLiteral("badge"));
    // The corner quotes are added only around a badge that has text; otherwise an empty part is
    // passed, so a bare 「」 never appears.
    s.subtitle = shoplook::joinedParts({badge.isEmpty() ? QString() : QString(QStringLiteral("角标「") + badge + QStringLiteral("」")),
                                        mapStr(material, QStringLiteral("tip")), mapStr(material, QStringLiteral("description"))});
    s.leading = roundThumb(mapStr(pet, QStringLiteral("thumb")), 32, 16, Glyphs::text(Glyph::pets));
    auto *trailing = new QWidget;
    auto *h = new QHBoxLayout(trailing);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    // A pet without a category reads as -1, which cannot match 5, and an empty record is ruled out
    // first, so the tag needs a loaded pet that really carries that category.
    if (!pet.isEmpty() && mapInt(pet, QStringLiteral("category"), -1) == 5)
        h->addWidget(tagW(QStringLiteral("已回家")));
    // Both prices are handled as text and trimmed: the special one comes from the campaign, the
    // regular one from the pet's record.
    const QString special = mapStr(material, QStringLiteral("price")).trimmed();
    const QString regular = mapStr(pet, QStringLiteral("price")).trimmed();
    if (const std::optional<QString> label = shop::campaignDiscountLabel(special, regular)) {
        QLabel *l = kit::text(*label, 11.5, 400, AT::textDim);
        l->setObjectName(QStringLiteral("offerDiscount"));
        h->addWidget(l);
    }
    bool okS = false, okR = false;
    const double s_ = special.toDouble(&okS);
    const double r_ = regular.toDouble(&okR);
    // The regular price is struck out only if both texts are numbers and the special one is
    // strictly lower. "800" against "1000" shows 1000 struck through; "1000" against "1000" shows
    // no struck price, and neither does an empty or worded price, since it fails to parse.
    if (okS && okR && s_ < r_) {
        QLabel *struck = kit::monoText(shop::orderYuan(regular), 11, AT::textFaint);
        QFont f = struck->font();
        f.setStrikeOut(true);
        struck->setFont(f);
        struck->setObjectName(QStringLiteral("offerRegular"));
        h->addWidget(struck);
    }
    // The special price needs only to be non-empty here, not a number, so it is shown even when
    // the comparison above was skipped.
    if (!special.isEmpty()) {
        QLabel *price = kit::monoText(shop::orderYuan(special), 13, AT::text);
        price->setObjectName(QStringLiteral("offerPrice"));
        h->addWidget(price);
    }
    s.trailing = trailing;
    // An id below 1 means there is no cat to open, so the row gets no tap handler. The "tappable"
    // property further down repeats this condition and has to change together with it.
    if (catId >= 1) {
        const QString title = s.title;
        // The cat's dossier is the register's detail, opened on that cat.
        s.onTap = [catId, title] { goCatById(catId, title); };
    }
    s.divider = !last;
    auto *row = new ListRowW(s);
    row->setObjectName(QStringLiteral("offerPetRow"));
    row->setProperty("title", s.title);
    row->setProperty("tappable", catId >= 1);
    return row;
}

// Pairs each material with its pet by cat id. `QHash::value` gives an empty object for an id that
// was not loaded, which `offerPetRow` accepts, so a missing pet never removes its row from the
// list or from the count.
QWidget *offerContent(const QList<QJsonObject> &materials, const QHash<qint64, QJsonObject> &pets)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(secHead(QStringLiteral("宠物"), nullptr, QString::number(materials.size()) + QStringLiteral(" 只")));
    if (materials.isEmpty()) {
        v->addWidget(compactEmpty(QStringLiteral("这个活动里还没有宠物 · ") + kEditHint));
        v->addStretch(1);
        return w;
    }
    for (int i = 0; i < materials.size(); ++i)
        v->addWidget(offerPetRow(materials.at(i), pets.value(mapInt(materials.at(i), QStringLiteral("cat_id"))),
                                 i + 1 == materials.size()));
    // The stretch takes up spare height, keeping the rows together at the top when the card beside
    // is taller.
    v->addStretch(1);
    return w;
}

// A popup is described by its first material alone; further entries are not drawn.
QWidget *popupContent(const QList<QJsonObject> &materials)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(secHead(QStringLiteral("弹窗")));
    if (materials.isEmpty()) {
        v->addWidget(compactEmpty(QStringLiteral("这个弹窗还没有图片 · ") + kEditHint));
        v->addStretch(1); // the heading stays at the top when the column beside is taller
        return w;
    }
    const QJsonObject &m = materials.first();
    auto *h = new QHBoxLayout;
    h->setSpacing(16);
    NetImg::Settings s;
    s.url = mapStr(m, QStringLiteral("url"));
    s.width = 150;
    s.height = 200;
    s.radius = 12;
    s.icon = typeGlyph(QStringLiteral("popup_ad"));
    h->addWidget(new NetImg(s), 0, Qt::AlignTop);
    auto *fields = new QVBoxLayout;
    fields->addWidget(fieldW(QStringLiteral("弹出频率"), shop::popupFrequencyText(m.value(QStringLiteral("frequency")))));
    fields->addWidget(fieldW(QStringLiteral("点击跳到"), shop::popupJumpText(m)));
    const QString detail = shop::popupLinkDetail(m);
    // The address row is left out when the jump has no detail to give, rather than shown blank.
    if (!detail.isEmpty())
        fields->addWidget(fieldW(QStringLiteral("跳转地址"), detail, true));
    fields->addStretch(1);
    h->addLayout(fields, 1);
    v->addLayout(h);
    v->addStretch(1);
    return w;
}

// The parents come from the loaded plan, while the settings below them come from the campaign's
// first material. Those settings are therefore still shown when the plan is missing.
QWidget *litterContent(const QList<QJsonObject> &materials, const QJsonObject &plan)
{
    // A copy, not a reference: with no materials an empty object stands in, and the lookups below
    // then yield their defaults.
    const QJsonObject m = materials.isEmpty() ? QJsonObject() : materials.first();
    const qint64 planId = mapInt(m, QStringLiteral("plane_id"));
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(secHead(QStringLiteral("新窝")));
    if (plan.isEmpty()) {
        // Two reasons for an empty plan are told apart by the id. Below 1, none was chosen and
        // none was requested; with a real id, the read failed or brought back nothing.
        QLabel *l = shoplook::faint(planId < 1 ? QStringLiteral("还没选繁育计划。") : QStringLiteral("繁育计划读不到了,可能已删除。"));
        l->setObjectName(QStringLiteral("litterMissing"));
        v->addWidget(l);
    } else {
        const QJsonObject father = plan.value(QStringLiteral("father")).toObject();
        const QJsonObject mother = plan.value(QStringLiteral("mother")).toObject();
        // The two portraits are placed by hand because they overlap, which a box layout would not
        // do. Each is 32 wide and the mother starts at x = 18, so the pair ends at 18 + 32 = 50,
        // the fixed width. She is added second and so lies on top, covering 14 pixels of the
        // father.
        auto *pair = new QWidget;
        pair->setFixedSize(50, 32);
        QWidget *f = roundThumb(mapStr(father, QStringLiteral("thumb")), 32, 16, Glyphs::text(Glyph::male));
        f->setParent(pair);
        f->move(0, 0);
        QWidget *mo = roundThumb(mapStr(mother, QStringLiteral("thumb")), 32, 16, Glyphs::text(Glyph::female));
        mo->setParent(pair);
        mo->move(18, 0);
        ListRowSettings s;
        s.leading = pair;
        s.title = mapStr(father, QStringLiteral("name"), QStringLiteral("父")) + QStringLiteral(" × ")
            + mapStr(mother, QStringLiteral("name"), QStringLiteral("母"));
        s.subtitle = shop::litterWhen(plan);
        s.trailing = Glyphs::label(typeGlyph(QStringLiteral("litter_preview")), 16, AT::textDim);
        s.divider = true;
        const QString title = s.title;
        // The plan id comes from the material, not from the plan record. It is at least 1 here
        // when the data comes from `loadCampaignDetail`, which reads a plan only for a positive
        // id.
        s.onTap = [planId, title] {
            goView(QStringLiteral("breedingPlanDetail"),
                   ViewParams{{QStringLiteral("id"), QString::number(planId)}, {QStringLiteral("name"), title}});
        };
        auto *row = new ListRowW(s);
        row->setObjectName(QStringLiteral("litterRow"));
        row->setProperty("title", s.title);
        v->addWidget(row);
    }
    // Only an explicit false counts as off. A missing key, null, or a value of another type such
    // as 0 or "false" reads as on, so older or partial records show the setting as enabled.
    const auto boolText = [&m](const char *key, const QString &on, const QString &off) {
        const QJsonValue value = m.value(QString::fromLatin1(key));
        return value.isBool() && !value.toBool() ? off : on;
    };
    v->addWidget(fieldW(QStringLiteral("首页显示"), boolText("show_home", QStringLiteral("显示"), QStringLiteral("不显示"))));
    v->addWidget(fieldW(QStringLiteral("排队"), shop::queueState(m)));
    v->addWidget(fieldW(QStringLiteral("出生时提醒关注这窝的人"), boolText("notify_on_birth", QStringLiteral("提醒"), QStringLiteral("不提醒"))));
    v->addStretch(1);
    return w;
}

// Turns a failed read into an empty object, so one unreadable pet or plan cannot fail the whole
// page. The path is taken by value because the coroutine may still need it after the caller's
// string is gone.
QCoro::Task<QJsonObject> softObj(QString path)
{
    QJsonObject out;
    try {
        auto fetching = Backend::obj(path);
        out = co_await std::move(fetching);
    } catch (...) {
        out = QJsonObject();
    }
    co_return out;
}

} // namespace

// The campaign's own read is not caught here: if it fails, the exception goes to the awaiting
// caller, since there would be nothing to draw. The further reads have to wait for it, because the
// type and the ids come from its answer.
QCoro::Task<CampaignDetailData> loadCampaignDetail(QString id)
{
    CampaignDetailData d;
    auto fetching = Backend::obj(QStringLiteral("/api/admin/marketing/campaigns/") + net::pathSegment(id));
    d.campaign = co_await std::move(fetching);
    const QString kind = mapStr(d.campaign, QStringLiteral("campaign_type"));
    const QList<QJsonObject> materials = shop::campaignMaterials(d.campaign.value(QStringLiteral("materials")));
    if (kind == u"cat_special_offer" && !materials.isEmpty()) {
        QList<qint64> ids;
        for (const QJsonObject &m : materials) {
            const qint64 catId = mapInt(m, QStringLiteral("cat_id"));
            // Each cat is asked for once, and ids that are not positive are skipped: materials
            // with cat ids 7, 0, 7, 9 lead to two reads, for 7 and 9.
            if (catId > 0 && !ids.contains(catId))
                ids.append(catId);
        }
        // Side by side: the tasks start as they are made.
        std::vector<QCoro::Task<QJsonObject>> reads;
        for (qint64 catId : ids)
            reads.push_back(softObj(QStringLiteral("/api/admin/cats/detail/") + net::pathSegment(catId)));
        // Awaiting in order does not make the reads sequential, as they are already running.
        // `reads` was filled in the order of `ids`, so index i names the same cat in both; that
        // pairing breaks if either list is reordered or filtered alone.
        for (qsizetype i = 0; i < ids.size(); ++i) {
            QJsonObject pet = co_await std::move(reads[size_t(i)]);
            d.pets.insert(ids.at(i), pet);
        }
    } else if (kind == u"litter_preview" && !materials.isEmpty()) {
        const qint64 planId = mapInt(materials.first(), QStringLiteral("plane_id"));
        // Without a positive id no request is made and the plan stays empty, which `litterContent`
        // reports as not chosen yet.
        if (planId > 0) {
            auto reading = softObj(QStringLiteral("/api/admin/cat/planes/detail/") + net::pathSegment(planId));
            d.plan = co_await std::move(reading);
        }
    }
    co_return d;
}

// Draws from the loaded data alone and makes no request. The time is read once, so the line under
// the name and the state in the info card agree even if a start or end passes while this runs.
QWidget *campaignDetailBody(const CampaignDetailData &detail, const QString &fallbackName)
{
    const QJsonObject &c = detail.campaign;
    const QString kind = mapStr(c, QStringLiteral("campaign_type"));
    const qint64 now = nowMs();
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("campaignDetailBody"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(14);
    l->addWidget(editHint());
    // A long name wraps inside the stage instead of widening the page past it.
    QLabel *name = plain(mapStr(c, QStringLiteral("name"), fallbackName), 20, 600, AT::text);
    name->setObjectName(QStringLiteral("campaignName"));
    name->setWordWrap(true);
    l->addWidget(name);
    QLabel *line = plain(shop::campaignTypeName(kind) + QStringLiteral(" · ") + shop::campaignStateLine(c, now), 13, 400, AT::textMut);
    line->setObjectName(QStringLiteral("campaignLine"));
    line->setWordWrap(true);
    l->addWidget(line);
    const QList<std::pair<QString, qint64>> pairs = shop::campaignStatsPairs(kind, c.value(QStringLiteral("stats")));
    // Without figures the row is omitted entirely, so no empty band is left between the heading
    // and the cards.
    if (!pairs.isEmpty()) {
        QList<QWidget *> cards;
        for (const auto &[label, n] : pairs)
            cards << kpiCard(label, QString::number(n));
        QWidget *row = eqRow(cards);
        row->setObjectName(QStringLiteral("campaignFigures"));
        l->addWidget(row);
    }
    auto *cols = new QHBoxLayout;
    cols->setSpacing(16);
    const QList<QJsonObject> materials = shop::campaignMaterials(c.value(QStringLiteral("materials")));
    // Exactly one branch sets the content, and the last one takes every type not named before it,
    // so the card is never built around a null widget.
    QWidget *content = nullptr;
    if (kind == u"cat_special_offer")
        content = offerContent(materials, detail.pets);
    else if (kind == u"popup_ad")
        content = popupContent(materials);
    else if (kind == u"litter_preview")
        content = litterContent(materials, detail.plan);
    else
        content = compactEmpty(QStringLiteral("这种活动桌面端还不会显示 · ") + kEditHint);
    auto *contentCard = new Bento(content, 20, 20);
    contentCard->setObjectName(QStringLiteral("campaignContent"));
    // Stretch 2 here against 1 for the info card gives the content about two thirds of the width.
    cols->addWidget(contentCard, 2);
    auto *info = new QWidget;
    auto *iv = new QVBoxLayout(info);
    iv->setContentsMargins(0, 0, 0, 0);
    iv->addWidget(secHead(QStringLiteral("活动信息")));
    iv->addWidget(fieldW(QStringLiteral("状态"), shop::campaignStateLabel(shop::campaignStateOf(c, now))));
    iv->addWidget(fieldW(QStringLiteral("类型"), shop::campaignTypeName(kind)));
    // A time that is missing or cannot be read becomes a dash, so the start and end rows are
    // always present.
    const auto when = [](const QJsonValue &v) {
        const std::optional<qint64> ms = shop::campaignMs(v);
        return ms ? shop::bjDateTime(*ms) : QStringLiteral("—");
    };
    iv->addWidget(fieldW(QStringLiteral("开始"), when(c.value(QStringLiteral("start_time"))), true));
    iv->addWidget(fieldW(QStringLiteral("结束"), when(c.value(QStringLiteral("end_time"))), true));
    // "version" is preferred as the time of the last save and "updated_at" is the fallback. If
    // neither can be read the row is left out, unlike the start and end rows, which keep their
    // place with a dash.
    std::optional<qint64> saved = shop::campaignMs(c.value(QStringLiteral("version")));
    if (!saved)
        saved = shop::campaignMs(c.value(QStringLiteral("updated_at")));
    if (saved)
        iv->addWidget(fieldW(QStringLiteral("最后保存"), shop::bjDateTime(*saved), true));
    iv->addStretch(1);
    auto *infoCard = new Bento(info, 20, 20);
    infoCard->setObjectName(QStringLiteral("campaignInfo"));
    cols->addWidget(infoCard, 1);
    l->addLayout(cols);
    l->addStretch(1);
    return w;
}

// The loader asks for all types, and the box calls `content` with each result. The box's first
// refresh key is 0, the same as the initial `m_changes`, so the first change moves it to 1.
CampaignsView::CampaignsView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("campaignsView"));
    auto *box = new AsyncBox<QList<QJsonObject>>(
        {.loader = [] {
             return Backend::list(QStringLiteral("/api/admin/marketing/campaigns"),
                                  QJsonObject{{QStringLiteral("types"), QStringLiteral("all")}});
         },
         .builder = [this](QWidget *, const QList<QJsonObject> &campaigns) { return content(campaigns); },
         .skeletonHeight = 160,
         .refreshKey = 0});
    m_box = box;
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(box);
    // A campaign changed elsewhere: the groups are read again in place.
    connect(&RecordChanges::instance(), &RecordChanges::changed, this, [this](const QString &kind) {
        if (kind == RecordChanges::campaign)
            m_box->setRefreshKey(++m_changes);
    });
}

// Runs for each loaded result. The copy in `m_campaigns` is what lets `rebuildList` draw again
// later without the server. An empty result returns the introduction instead, and no list is
// built.
QWidget *CampaignsView::content(const QList<QJsonObject> &campaigns)
{
    m_campaigns = campaigns;
    if (campaigns.isEmpty()) {
        auto *intro = new ModuleIntro(Rilo::gift(), QStringLiteral("还没有活动"),
                                      QStringLiteral("在手机 App › 小程序 › 营销工具 里新建,这里会同步显示。"),
                                      {{QStringLiteral("让小栗出个主意"), [] { askAgent(QStringLiteral("给我的猫舍想一个营销活动")); }}});
        intro->setObjectName(QStringLiteral("campaignsIntro"));
        return intro;
    }
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("campaignsContent"));
    auto *v = new QVBoxLayout(holder);
    v->setContentsMargins(0, 0, 0, 0);
    // The holder has to be set before `rebuildList`, which fills whatever `m_listHolder` points to
    // and returns at once when that is null.
    m_listHolder = holder;
    rebuildList();
    return holder;
}

// Called before the first load, this only records the choice, and the list is drawn accordingly
// once it arrives. The flag belongs to the view, not to the drawn list, so it also survives a
// reload.
void CampaignsView::setEndedExpanded(bool on)
{
    m_expanded = on;
    rebuildList();
}

// States are worked out again against the current time on each call, so a campaign that has ended
// since the last drawing moves to its new group here, even though no data was reloaded.
void CampaignsView::rebuildList()
{
    if (!m_listHolder)
        return;
    // The cast relies on `content` having given the holder a `QVBoxLayout`; another layout type
    // there would break this without a compile error.
    auto *v = static_cast<QVBoxLayout *>(m_listHolder->layout());
    shoplook::clearLayout(v);
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("campaignsList"));
    auto *l = new QVBoxLayout(list);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(16);
    const qint64 now = nowMs();
    // The enum's value is used directly as the index, so the states must have the values 0 to 3. A
    // fifth state needs a larger array and a place in the drawing below.
    QList<QJsonObject> byState[4];
    for (const QJsonObject &c : m_campaigns)
        byState[int(shop::campaignStateOf(c, now))].append(c);
    l->addWidget(sectionLabel(QStringLiteral("营销工具")));
    l->addWidget(editHint());
    // This list fixes the order on screen independently of the enum's numbering. A state without
    // campaigns gets no heading, and ended ones are handled separately below.
    for (shop::CampaignState s : {shop::CampaignState::live, shop::CampaignState::scheduled, shop::CampaignState::off})
        if (!byState[int(s)].isEmpty())
            l->addWidget(group(shop::campaignStateLabel(s), byState[int(s)], now));
    const QList<QJsonObject> &ended = byState[int(shop::CampaignState::ended)];
    if (!ended.isEmpty()) {
        // The tap handlers hold a guarded pointer, which turns null when the view is destroyed, so
        // a late tap does nothing.
        QPointer<CampaignsView> self(this);
        if (m_expanded) {
            auto *fold = new Clickable(kit::text(QStringLiteral("收起"), 12, 500, AT::accent), [self] {
                if (self)
                    self->setEndedExpanded(false);
            });
            fold->setObjectName(QStringLiteral("campaignsFold"));
            l->addWidget(group(shop::campaignStateLabel(shop::CampaignState::ended), ended, now, fold));
        } else {
            QStringList names;
            // At most three names are listed while the title gives the full number: with five
            // ended campaigns it says 5 and the subtitle names the first three.
            for (int i = 0; i < qMin<qsizetype>(3, ended.size()); ++i)
                names << titleOf(ended.at(i));
            ListRowSettings s;
            s.title = QStringLiteral("已结束 ") + QString::number(ended.size()) + QStringLiteral(" 个");
            s.subtitle = names.join(QStringLiteral("、"));
            s.leading = Glyphs::label(Glyphs::text(char32_t(0xe149)), 18, AT::textDim); // archive
            s.trailing = Glyphs::label(Glyph::caretRight, 14, AT::textDim);
            s.onTap = [self] {
                if (self)
                    self->setEndedExpanded(true);
            };
            auto *row = new ListRowW(s);
            row->setObjectName(QStringLiteral("campaignsEnded"));
            row->setProperty("title", s.title);
            row->setProperty("subtitle", s.subtitle);
            l->addWidget(new Bento(row, 8, 20));
        }
    }
    l->addStretch(1);
    v->addWidget(list);
    // When the holder is already on screen, Qt shows a newly added child only later through the
    // event loop; showing it here makes the swap happen at once.
    list->show();
}

QWidget *campaignsView(QWidget *context, const ViewParams &)
{
    return new CampaignsView(context);
}

// Reads the id and name that the list row passed in. A name that is missing or not a string
// becomes the general word 活动, which the body uses only if the loaded campaign has no name.
QWidget *campaignDetailView(QWidget *context, const ViewParams &params)
{
    const QString id = mapStr(params, QStringLiteral("id"));
    const QJsonValue name = params.value(QStringLiteral("name"));
    const QString fallback = name.isString() ? name.toString() : QStringLiteral("活动");
    auto *w = new QWidget(context);
    w->setObjectName(QStringLiteral("campaignDetail"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new BackLink(QStringLiteral("返回")));
    // Without an id there is nothing to request, so a notice takes the place of the loading box.
    // The back link is already in the layout and remains usable.
    if (id.isEmpty()) {
        auto *empty = new EmptyState(EmptyStateSettings{.rilo = Rilo::offline(), .title = QStringLiteral("这条活动打不开了"),
                                                        .body = QStringLiteral("可能已被删除,回列表看看")});
        empty->setObjectName(QStringLiteral("campaignMissing"));
        l->addWidget(empty);
        l->addStretch(1);
        return w;
    }
    auto *box = new AsyncBox<CampaignDetailData>(
        {.loader = [id] { return loadCampaignDetail(id); },
         .builder = [fallback](QWidget *, const CampaignDetailData &d) { return campaignDetailBody(d, fallback); },
         .skeletonHeight = 320,
         .loadKey = id,
         .refreshKey = 0});
    box->setObjectName(QStringLiteral("campaignDetailBox"));
    l->addWidget(box, 1);
    // This campaign changed elsewhere: it is read again, the old content staying meanwhile.
    auto changes = std::make_shared<int>(0);
    // The box is the context object, so the connection ends with it and the captured pointer is
    // not used after its deletion.
    QObject::connect(&RecordChanges::instance(), &RecordChanges::changed, box,
                     [box, id, changes](const QString &kind, const QString &changedId) {
                         // Both kind and id have to match, so changes to other campaigns do not
                         // make this page load again.
                         if (kind == RecordChanges::campaign && changedId == id)
                             box->setRefreshKey(++*changes);
                     });
    return w;
}
