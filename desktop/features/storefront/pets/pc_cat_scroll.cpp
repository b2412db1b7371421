/*
 * Reads a stored module into a set of members and draws a rail of cat cards from them, or tabs, a
 * skeleton and a note in remote mode. inputsChanged works out the pets, sizes, tab names and tail
 * texts, and has to run before buildTree, which draws from these members through buildRail. Taps
 * choose a tab, while the wheel moves one of two offsets, the tab strip's or the rail's. The
 * rail's offset is built into the tree and so needs a refresh, whereas the strip's is put onto a
 * finished tree by pose.
 */
#include "desktop/features/storefront/pets/pc_cat_scroll.h"

#include "desktop/features/storefront/pc_centred_box.h"
#include "desktop/features/storefront/pc_hscroll.h"
#include "desktop/features/storefront/pc_module_shell.h"
#include "desktop/features/storefront/pc_module_state.h"
#include "desktop/features/storefront/pc_pet_card.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/pets/pc_pet_motion.h"
#include "desktop/features/storefront/pets/pc_pet_tabs.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"
#include "shared/domain/storefront/pets/pet_settings.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <cmath>

namespace pc {

namespace cat_scroll_impl {

constexpr char32_t kForwardGlyph = 0xE5C8; // arrow_forward
constexpr qreal kGap = 12;
constexpr qreal kTailWidth = 140;
constexpr qreal kTabStripHeight = 40; // the remote tabs fill it, their names centred

} // namespace cat_scroll_impl

PcCatScroll::PcCatScroll(QObject *parent) : PcLiveModule(parent) {}

// Compares the exact stored words. An unknown or missing status gives an empty string, which
// inputsChanged takes as "leave the pet's own categoryText alone".
QString PcCatScroll::badgeOf(const QString &statusTag)
{
    if (statusTag == u"available")
        return QStringLiteral("寻找新家");
    if (statusTag == u"hold")
        return QStringLiteral("洽谈中");
    if (statusTag == u"reserved")
        return QStringLiteral("已预定");
    return {};
}

// Rebuilds everything that is derived from the module, in an order that matters: the fields come
// before the rail height, the pets before the tail count and the action before the tail card. The
// chosen tab and the rail's offset are left as they are, so an edit of the module does not throw
// the preview back to its start.
void PcCatScroll::inputsChanged()
{
    using namespace storefront;
    const ojson::Map &mod = module();
    const ojson::Value o = mod.value(QStringLiteral("object"));
    m_object = o.isMap() ? o.toMap() : ojson::Map::frozenEmpty();
    m_remote = isRemoteLoadMode(m_object);
    m_fields = resolveModuleFields(m_object);
    // Emptied before the remote test, so a switch to remote mode leaves no cards from the earlier
    // list.
    m_pets.clear();
    const ojson::Value list = mod.value(QStringLiteral("list"));
    if (!m_remote && list.isList())
        for (const ojson::Value &item : pcListEntries(list)) { // the first cats, as every pet preview reads them
            std::optional<NormalizedPet> pet = normalizePet(item);
            if (!pet)
                continue;
            const ojson::Map entry = item.toMap();
            // An entry may wrap its pet in a "raw" map. The status is then read from that map,
            // otherwise from the entry itself.
            const ojson::Value raw = entry.value(QStringLiteral("raw"));
            const ojson::Map source = raw.isMap() ? raw.toMap() : entry;
            const QString badge = badgeOf(toText(source.value(QStringLiteral("statusTag"))));
            if (!badge.isEmpty())
                pet->categoryText = badge;
            m_pets.push_back(std::move(*pet));
        }
    const std::optional<double> w = toReal(m_object.value(QStringLiteral("cardWidth")));
    // A missing, zero, negative or non-finite width falls back to 216. The test for a finite value
    // matters because infinity would pass the first comparison and then spread into the heights
    // and the rail's width.
    m_cardW = w && *w > 0 && std::isfinite(*w) ? *w : 216;
    // Rounded up to whole pixels: the default 216 gives 265.68, so 266.
    m_photoH = std::ceil(m_cardW * 123 / 100);
    // The height is added up here rather than measured, so the remote skeleton can take the same
    // height as a rail with cards. With the default width, a meta field and the price on, it is
    // 266 + 10 + 21 + 21 + 26 = 344. One meta field is enough to add the middle 21.
    m_railH = m_photoH + 10 + 21 + ((m_fields.sex || m_fields.age || m_fields.variety) ? 21 : 0) + (m_fields.price ? 26 : 24);
    QStringList names;
    const ojson::Value cats = m_object.value(QStringLiteral("categories"));
    if (cats.isList())
        for (const ojson::Value &c : cats.toList())
            // The bar's first `kPcRailMostTiles` categories, whatever the list holds.
            if (c.isMap() && names.size() < kPcRailMostTiles)
                if (const QString n = toText(c.toMap().value(QStringLiteral("name"))); !n.isEmpty())
                    names << n;
    // Tabs need remote mode and at least two named categories. A single name leaves the list
    // empty, and buildTree then draws no strip and resets its offset.
    m_tabNames = m_remote && names.size() >= 2 ? names : QStringList();

    const QString key = toText(mod.value(QStringLiteral("key")));
    const HeaderAction action = resolveModuleHeader(m_object, key).action;
    const bool viewAll = !action.link.isEmpty() || !action.linkType.isEmpty();
    m_tailText = viewAll && !action.text.isEmpty() ? action.text : QStringLiteral("查看全部");
    // Counts the pets kept above, so entries that could not be read are not in the number.
    m_tailCount = m_pets.empty() ? QString() : QStringLiteral("在舍 ") + QString::number(m_pets.size()) + QStringLiteral(" 只");
    const ojson::Value showTail = m_object.value(QStringLiteral("showTailCard"));
    // A stored false alone switches the card off; a missing value or one of another type counts as
    // on. Without a view-all link there is no tail card whatever the setting says.
    m_showTail = !(showTail.isBool() && !showTail.toBool()) && viewAll;
    m_shellModule = mod;
    if (viewAll && action.text.isEmpty()) {
        // A copy, so the designer's map is never written: the frame's header shows the label.
        m_shellModule = pcWithHeaderAction(mod, pcActionWithText(action, u"查看全部"_qs));
    }
}

// Has to match what rail() lays out, since both the wheel and buildRail take the end of the scroll
// range from it. Three cards of 216 give 648 + 24 = 672, and the tail card adds 12 + 140 for 824.
// In a body 343 wide the offset then ends at 481.
qreal PcCatScroll::railContentWidth() const
{
    using namespace cat_scroll_impl;
    const qreal n = qreal(m_pets.size());
    qreal w = n * m_cardW + std::max<qreal>(0, n - 1) * kGap;
    if (m_showTail)
        w += (n > 0 ? kGap : 0) + kTailWidth;
    return w;
}

// Tags that are not a tab's give a negative index and are left to the caller by returning false.
bool PcCatScroll::tapped(const QString &tag, const Node &, const QPointF &)
{
    const int tab = pcPetTabIndex(tag);
    if (tab < 0)
        return false;
    splash(tag);
    m_tab = tab;
    refresh();
    return true;
}

// The tab strip is asked first, then the rail. False means that nothing moved.
bool PcCatScroll::wheeled(const QPointF &at, const QPoint &angleDelta)
{
    if (root() && m_tabScroll.wheel(*root(), at, angleDelta)) {
        // A repose is enough here because pose() sets the strip's offset on the existing tree. The
        // rail's offset below is part of the tree, so that branch calls refresh().
        repose();
        return true;
    }
    const Node *r = root() ? find(*root(), QStringLiteral("rail")) : nullptr;
    if (!r || !r->rect.contains(at))
        return false;
    const qreal max = std::max<qreal>(0, railContentWidth() - r->rect.width());
    const std::optional<qreal> to = pcHScrollTarget(m_offset, max, angleDelta);
    if (!to)
        return false;
    const qreal next = *to;
    if (next == m_offset)
        return false; // at an end: the wheel goes on to the page
    m_offset = next;
    refresh();
    return true;
}

// Takes the photo's height, not the whole card's, so with the row aligned to the top it ends level
// with the photos beside it.
NodeP PcCatScroll::tailCard(const PcScope &scope) const
{
    std::vector<NodeP> parts{pcGlyph(cat_scroll_impl::kForwardGlyph, 22, scope.palette.accent), gapNode(0, 8)};
    NodeP t = textNode(m_tailText, pcSansStyle(scope.palette.ink, 13, 1.4), 1, false);
    t->tag = QStringLiteral("tail-text");
    NodeP tb = box(t);
    tb->padding = QMarginsF(10, 0, 10, 0);
    tb->hug = true;
    parts.push_back(tb);
    if (!m_tailCount.isEmpty()) {
        NodeP c = textNode(m_tailCount, pcSansStyle(scope.palette.muted, 11, 1.5), 1, false);
        c->tag = QStringLiteral("tail-count");
        parts.push_back(gapNode(0, 8));
        parts.push_back(c);
    }
    NodeP col = column(parts, 0, Align::Center);
    NodeP card = box(pcCentredBox(col, cat_scroll_impl::kTailWidth, m_photoH));
    card->width = cat_scroll_impl::kTailWidth;
    card->height = m_photoH;
    card->fill = scope.palette.surface;
    card->borderColor = scope.palette.line;
    card->borderWidth = 1;
    card->radius = 6;
    card->tag = QStringLiteral("tail-card");
    return card;
}

NodeP PcCatScroll::rail(const PcScope &scope) const
{
    std::vector<NodeP> cards;
    for (const storefront::NormalizedPet &pet : m_pets) {
        NodeP c = box(pcPetCard(PcPetCardParams{pet, QStringLiteral("rail"), module(), qint64(123)}, scope));
        c->width = m_cardW;
        cards.push_back(c);
    }
    if (m_showTail)
        cards.push_back(tailCard(scope));
    NodeP r = row(cards, cat_scroll_impl::kGap, Align::Start);
    r->hug = true;
    // The row is shifted left by the offset inside a clipped stack of fixed height, so cards
    // outside the body are cut off.
    NodeP s = stack({{r, Node::Place{-m_offset, 0, std::nullopt, std::nullopt}}});
    s->height = m_railH;
    s->clip = true;
    s->tag = QStringLiteral("rail");
    return s;
}

NodeP PcCatScroll::tabs(const PcScope &scope) const
{
    using cat_scroll_impl::kTabStripHeight;
    std::vector<NodeP> ts;
    for (int i = 0; i < int(m_tabNames.size()); ++i) {
        NodeP t = pcPetTab(m_tabNames.at(i), {}, i == m_tab, scope, pcPetTabTag(i), 120, false, kTabStripHeight);
        ts.push_back(t);
    }
    NodeP r = pcPetTabRow(std::move(ts), 18, 18);
    NodeP b = box(r);
    b->height = kTabStripHeight;
    b->margin = QMarginsF(0, 0, 0, 12);
    b->tag = QStringLiteral("rail-tabs");
    return b;
}

// Builds the rail first and then brings the strip's offset into range, which needs the laid-out
// tree.
NodeP PcCatScroll::buildTree(const ojson::Map &mod, const PcScope &scope, qreal width)
{
    NodeP root = buildRail(mod, scope, width);
    if (!m_tabNames.isEmpty()) {
        // Laid out once here, so that an offset of tabs that shrank comes back within them.
        pc::layout(*root, width);
        m_tabScroll.clampTo(*root);
    } else {
        m_tabScroll.offset = 0;
    }
    return root;
}

void PcCatScroll::pose(Node &root) const
{
    m_tabScroll.pose(root);
}

// Draws m_shellModule instead of the map passed in, so the header shows the label that
// inputsChanged may have added.
NodeP PcCatScroll::buildRail(const ojson::Map &, const PcScope &scope, qreal width)
{
    PcModuleShellParams params;
    params.module = m_shellModule;
    params.status = loadStatus();
    params.itemCount = int(m_pets.size());
    // The body below chooses between the empty, remote and card views itself.
    params.manageStates = false;
    params.layout = QStringLiteral("rail");
    params.cardRatio = qint64(123);
    params.rows = 1;
    params.railCardWidth = m_cardW;
    params.emptyAction = PcEmptyAction{QStringLiteral("去绑定分类"), QStringLiteral("bind")};
    return pcPetShell(params, scope, [this](const PcScope &inner, std::optional<qreal> w) {
        const qreal bodyW = w.value_or(343);
        // Cards may have gone or the body may have grown since the last wheel turn, so the offset
        // is brought back into range before rail() reads it. The inner max keeps the upper bound
        // from going below 0 when all cards fit.
        m_offset = std::clamp<qreal>(m_offset, 0, std::max<qreal>(0, railContentWidth() - bodyW));
        std::vector<NodeP> parts;
        if (!m_tabNames.isEmpty())
            parts.push_back(tabs(inner));
        // Remote mode is ruled out first because m_pets is empty there too; otherwise the skeleton
        // would give way to the empty state.
        if (!m_remote && m_pets.empty()) {
            PcModuleStateParams s;
            s.state = QStringLiteral("empty");
            s.layout = QStringLiteral("rail");
            s.cardRatio = qint64(123);
            s.rows = 1;
            s.railCardWidth = m_cardW;
            s.emptyTitle = QStringLiteral("还没有可展示的宠物");
            s.emptyHint = QStringLiteral("在下方「添加一项」里挑崽崽,或把加载模式改成远程按分类展示。");
            s.emptyAction = PcEmptyAction{QStringLiteral("去挑崽崽"), QStringLiteral("pick")};
            NodeP e = pcModuleState(s, inner, bodyW);
            e->tag = QStringLiteral("rail-empty");
            parts.push_back(e);
        } else if (m_remote) {
            PcModuleStateParams s;
            s.state = QStringLiteral("loading");
            s.layout = QStringLiteral("rail");
            s.cardRatio = qint64(123);
            s.rows = 1;
            s.railCardWidth = m_cardW;
            NodeP sk = box(pcModuleState(s, inner, bodyW));
            // Cut to the rail's own height, so the note below stands where the cards would end.
            sk->height = m_railH;
            sk->clip = true;
            sk->tag = QStringLiteral("rail-skeleton");
            parts.push_back(sk);
            NodeP note = textNode(QStringLiteral("远程分类 · 买家打开时才按分类载入猫咪,这里先用灰块示意"), pcSansStyle(inner.palette.muted, 11, 1.5), 1, false);
            note->tag = QStringLiteral("remote-note");
            parts.push_back(gapNode(0, 16));
            parts.push_back(note);
        } else {
            parts.push_back(rail(inner));
        }
        return column(parts, 0, Align::Stretch);
    }, width);
}

} // namespace pc
