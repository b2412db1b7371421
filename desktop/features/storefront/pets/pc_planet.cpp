/*
 * Builds the family tree preview in two stages: inputsChanged() reads the pets and settings out of
 * the module map into members, and buildTree() turns those members into nodes by way of
 * buildPlanet(). A tap changes m_index or m_chosen and asks for a refresh, while the wheel changes
 * m_tabOffset and asks for a new pose. The connectors are separate pieces from rootWrap() and
 * branches(), and they meet only while the gaps handed to hline() equal the gaps of the rows
 * beneath. The failed, loading and loaded bodies share the chosen pet's card and differ in what
 * follows it.
 */
#include "desktop/features/storefront/pets/pc_planet.h"

#include "desktop/features/storefront/pc_centred_box.h"
#include "desktop/features/storefront/pc_hscroll.h"
#include "desktop/features/storefront/pc_module_shell.h"
#include "desktop/features/storefront/pc_module_state.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/pets/pc_pet_motion.h"
#include "desktop/features/storefront/pets/pc_pet_tabs.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"
#include "desktop/features/storefront/renderer/pc_rails.h"
#include "shared/domain/storefront/page/module_shell.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QPainter>

namespace pc {

namespace planet_impl {

const QColor kPawColor(0xB5, 0xB1, 0xA8);

// The sample the preview draws in the pedigree's places: father, mother, then the grandparents.
const PcFamilyNode kTree[6] = {{u"父亲"_qs, u"示例"_qs, true},  {u"母亲"_qs, {}, false},   {u"祖父"_qs, u"示例"_qs, true},
                               {u"祖母"_qs, {}, false},         {u"外祖父"_qs, {}, false}, {u"外祖母"_qs, {}, false}};

// A 1-px stub of a connector. Its width is fixed, so callers wrap it in centred() to stand it in
// the middle of a stretched column.
NodeP vline(qreal h, const QColor &c)
{
    NodeP l = box();
    l->width = 1;
    l->height = h;
    l->fill = c;
    return l;
}

// A line from the centre of one half to the other's: half the width plus half the gap, centred.
NodeP hline(qreal gap, const QColor &c)
{
    // Two equal columns with `gap` between them have their centres half the width plus half the
    // gap apart. At width 343 and gap 14 the columns are 164.5 wide, their centres lie at 82.25
    // and 260.75, and w is 178.5, so the line ends over the middle of the stubs below.
    NodeP out = custom(0, 1, [c, gap](QPainter &p, const QRectF &r) {
        const qreal w = r.width() / 2 + gap / 2;
        p.fillRect(QRectF(r.center().x() - w / 2, r.top(), w, 1), c);
    });
    out->width.reset(); // the width it is given
    out->tag = QStringLiteral("planet-hline");
    return out;
}

// The paw is the bottom layer and the picture lies over it, so without a url the paw on the track
// colour is the whole photo. The clip cuts the picture to the rounded corners.
NodeP photoBox(const QString &url, qreal w, qreal h, qreal radius, qreal icon, const QColor &track)
{
    std::vector<std::pair<NodeP, Node::Place>> layers{{pcCentredBox(pcPawIcon(icon, kPawColor), w, h), Node::Place{.fill = true}}};
    if (!url.isEmpty())
        layers.push_back({picture(url), Node::Place{.fill = true}});
    NodeP b = stack(layers);
    b->width = w;
    b->height = h;
    b->radius = radius;
    b->clip = true;
    b->fill = track;
    return b;
}

NodeP centred(NodeP child)
{
    // The fillers take the spare width on both sides, so the child keeps its own width inside
    // columns that stretch their children.
    return row({filler(), std::move(child), filler()}, 0, Align::Start);
}

} // namespace planet_impl

PcPlanet::PcPlanet(QObject *parent) : PcLiveModule(parent) {}

int PcPlanet::readGenerations(const ojson::Value &v)
{
    // A text "3" is not a number and gives 2, as do 2.5, 4 and a missing value.
    return v.isNumber() && v.toDouble() == 3 ? 3 : 2;
}

// Renews what is derived from the module map. m_chosen is left alone, so generations picked in the
// preview outlive an edit of the setting; m_index survives too while it still points into the
// list.
void PcPlanet::inputsChanged()
{
    using namespace storefront;
    const ojson::Map &mod = module();
    const ojson::Map object = pcObjectOf(mod);
    m_pets = pcListPets(mod);
    m_setting = readGenerations(object.value(QStringLiteral("generations")));
    // A boolean false alone hides the legend; a missing value or one of another type leaves it on.
    const ojson::Value legend = object.value(QStringLiteral("showLegend"));
    m_showLegend = !(legend.isBool() && !legend.toBool());
    if (m_index >= int(m_pets.size()))
        m_index = 0;
    m_shellModule = mod;
    // Either `link` or `linkType` counts as a target, so the text is dropped only when both are
    // empty.
    const HeaderAction action = resolveModuleHeader(object, toText(mod.value(QStringLiteral("key")))).action;
    if (action.link.isEmpty() && action.linkType.isEmpty() && !action.text.isEmpty()) {
        // A copy, so the designer's map is never written: an action without a link is not shown.
        m_shellModule = pcWithHeaderAction(mod, pcActionWithText(action, QString()));
    }
}

QColor PcPlanet::splashColor() const
{
    QColor c = scope().palette.accent;
    c.setAlphaF(0.1f);
    return c;
}

// Both kinds of region follow one order: splash, state change, refresh(). A false return means
// that the tag is neither a generation nor a tab, or names a tab past the end of the list.
bool PcPlanet::tapped(const QString &tag, const Node &, const QPointF &)
{
    if (tag == u"planet-gen-2" || tag == u"planet-gen-3") {
        splash(tag);
        // toolbar() builds these tags with the number of generations as the last character.
        m_chosen = tag.endsWith(u'3') ? 3 : 2;
        refresh();
        return true;
    }
    if (const int i = pcPetTabIndex(tag); i >= 0) {
        // Refusing an index past the list keeps m_index valid for rootWrap(), which uses it
        // unchecked.
        if (i >= int(m_pets.size()))
            return false;
        splash(tag);
        m_index = i;
        refresh();
        return true;
    }
    return false;
}

// The values stand in the field order of Colors (line, label, track, raised, rootFill, rootBorder,
// note). They are all QColor, so a swapped pair would still compile. The ink skin takes the page's
// tokens and a translucent root border; other skins use fixed tones for the line, the root fill
// and the root border.
PcPlanet::Colors PcPlanet::colors(const PcScope &scope) const
{
    const storefront::PcPageTokens &t = scope.tokens;
    const bool ink = t.key == u"ink";
    QColor rootBorder(0xC2, 0xA1, 0x67);
    rootBorder.setAlphaF(0.45f);
    return Colors{ink ? t.faint : QColor(0xD9, 0xD6, 0xCF), t.faint, t.track, t.raised, ink ? t.surface : QColor(0xFB, 0xF9, 0xF3),
                  ink ? rootBorder : QColor(0xD9, 0xC9, 0xA3), t.bg};
}

NodeP PcPlanet::buildTree(const ojson::Map &module, const PcScope &scope, qreal width)
{
    NodeP root = buildPlanet(module, scope, width);
    // Laid out once here, so that an offset of tabs that shrank comes back within them.
    pc::layout(*root, width);
    const Node *row = find(*root, QStringLiteral("planet-tabs"));
    // The row exists only with two or more pets, so dropping to one pet resets the offset to 0. If
    // the overflow shrinks from 120 to 50, an offset of 80 becomes 50.
    m_tabOffset = row ? std::clamp<qreal>(m_tabOffset, 0, pcRailOverflow(*row)) : 0;
    return root;
}

// The shift is set from the stored offset, not added to the last one, so posing the same tree
// again gives the same result. The tabs are shifted while the row itself is not, and the row's
// rect is what wheeled() tests.
void PcPlanet::pose(Node &root) const
{
    if (const Node *row = find(root, QStringLiteral("planet-tabs")))
        for (const NodeP &c : row->children)
            c->paintShift = QPointF(-m_tabOffset, 0);
}

bool PcPlanet::wheeled(const QPointF &at, const QPoint &angleDelta)
{
    const Node *row = root() ? find(*root(), QStringLiteral("planet-tabs")) : nullptr;
    if (!row || !row->rect.contains(at))
        return false;
    // No target, or one equal to the present offset, returns false, so a turn that moves nothing
    // is not claimed.
    const std::optional<qreal> next = pcHScrollTarget(m_tabOffset, pcRailOverflow(*row), angleDelta);
    if (!next || *next == m_tabOffset)
        return false;
    m_tabOffset = *next;
    // The offset feeds pose() and not the building of nodes, so repose() is asked for rather than
    // refresh().
    repose();
    return true;
}

// Picks the body by state, in this order: no pets, failed, pending, loaded. The empty case has to
// come first, because rootWrap() reads m_pets[m_index].
NodeP PcPlanet::buildPlanet(const ojson::Map &, const PcScope &scope, qreal width)
{
    const PcModuleShellParams params = pcPetShellParams(m_shellModule, qint64(m_pets.size()), u"double"_qs, qint64(106), qint64(216));
    return pcModuleShell(params, scope, [this, params](const PcScope &inner, std::optional<qreal> w) {
        // 343 is used when no width is given. It reaches just the empty and failed boxes; the
        // other parts take the width of their column.
        const qreal bodyW = w.value_or(343);
        if (m_pets.empty()) {
            PcModuleStateParams s = pcPetEmptyState(params, u"还没有可展示的家族关系"_qs, u"选一只宠物,并在它的档案里开启「展示血统信息」。"_qs, u"去选择宠物"_qs);
            s.layout = QStringLiteral("single");
            NodeP empty = pcModuleState(s, inner, bodyW);
            empty->tag = QStringLiteral("planet-empty");
            return empty;
        }
        const Colors c = colors(inner);
        std::vector<NodeP> parts;
        if (m_pets.size() > 1) {
            parts.push_back(tabs(inner));
            parts.push_back(gapNode(0, 8));
        }
        parts.push_back(toolbar(inner, c));
        // After a failure the connectors are left out, since no parent cards follow for them to
        // lead to. While loading they stay and run on into the skeleton's stubs.
        parts.push_back(rootWrap(inner, c, !loadFailed()));
        if (loadFailed()) {
            NodeP box = pcPetFailedBox(params, params.errorTitle, inner, bodyW);
            box->tag = QStringLiteral("planet-failed");
            parts.push_back(box);
            return column(parts, 0, Align::Stretch);
        }
        if (loadPending()) {
            parts.push_back(branchSkeleton(inner, c));
            return column(parts, 0, Align::Stretch);
        }
        parts.push_back(branches(inner, c));
        if (m_showLegend) {
            parts.push_back(gapNode(0, 18));
            parts.push_back(legend(inner, c));
        }
        NodeP note = textNode(QStringLiteral("这里只显示版式:父母与祖辈在买家打开时按这只宠物公开的血统加载,「展示血统信息」关着的就停在这一层。"
                                             "父亲与祖父位画的是示例卡,用来看卡片底色与分隔线,不代表这只宠物真有这两位。"),
                              pcSansStyle(c.label, 11, 1.7));
        NodeP noteBox = box(note);
        noteBox->padding = QMarginsF(10, 8, 10, 8);
        noteBox->fill = c.note;
        noteBox->radius = 6;
        noteBox->margin = QMarginsF(0, 14, 0, 0);
        noteBox->tag = QStringLiteral("planet-note");
        parts.push_back(noteBox);
        return column(parts, 0, Align::Stretch);
    }, width);
}

// The chosen tab is built even when it lies past the rail's cap: an m_index of 40 calls for at
// least 41 tabs, so the selected one has a node.
NodeP PcPlanet::tabs(const PcScope &scope) const
{
    std::vector<NodeP> items;
    // The sideways bar's first tabs (`kPcRailMostTiles`), and the chosen one's among them.
    const int built = int(std::max<qsizetype>(pcShownOf(qsizetype(m_pets.size()), kPcRailMostTiles), m_index + 1));
    for (int i = 0; i < built; ++i) {
        NodeP tab = pcPetTab(m_pets[size_t(i)].name, {}, i == m_index, scope, pcPetTabTag(i), 140, true);
        // The press response of a tab is rounded as the generation items' are.
        tab->radius = 6;
        items.push_back(tab);
    }
    NodeP r = row(items, 18, Align::End);
    // The row may be wider than the module; the part past the edge is what pcRailOverflow()
    // measures and the wheel brings into view.
    r->overflows = true;
    r->height = 44;
    r->tag = QStringLiteral("planet-tabs");
    return r;
}

NodeP PcPlanet::toolbar(const PcScope &scope, const Colors &c) const
{
    std::vector<NodeP> items;
    for (const int g : {2, 3}) {
        // Compared with generations() and not with m_chosen, so the setting's number is lit until
        // one is tapped.
        const bool on = g == generations();
        NodeP t = textNode(QString::number(g) + u" 代"_qs, pcSansStyle(on ? scope.palette.ink : scope.palette.muted, 12, 1.4, std::nullopt, on ? 500 : 400), 1,
                           false);
        t->textAlign = Qt::AlignHCenter;
        NodeP col = column({t}, 0, Align::Stretch);
        col->main = Align::Center;
        col->height = 35;
        NodeP item = box(col);
        item->hitRegion = true;
        item->tag = u"planet-gen-"_qs + QString::number(g);
        item->radius = 6;
        if (on)
            item->fill = c.raised;
        item->flex = 1;
        items.push_back(item);
    }
    // Of the 180 px, 6 go to the padding and 3 to the gap, which leaves 85.5 px for each of the
    // two equal items.
    NodeP sw = box(row(items, 3, Align::Start));
    sw->width = 180;
    sw->padding = QMarginsF(3, 3, 3, 3);
    sw->fill = c.track;
    sw->radius = 8;
    sw->tag = QStringLiteral("planet-gens");
    NodeP hint = textNode(QStringLiteral("点成员查看档案"), pcSansStyle(scope.palette.muted, 11), 1, false);
    hint->textAlign = Qt::AlignRight;
    // The hint fills the rest of the line and may shrink, so in a narrow module it gives way while
    // the switch keeps its fixed width.
    hint->shrink = true;
    hint->flex = 1;
    return row({sw, gapNode(12, 0), hint}, 0, Align::Center);
}

NodeP PcPlanet::rootWrap(const PcScope &scope, const Colors &c, bool connectors) const
{
    const storefront::NormalizedPet &pet = m_pets[size_t(m_index)];
    std::vector<NodeP> text{textNode(QStringLiteral("当前宠物"), pcSansStyle(c.label, 10), 1, false)};
    NodeP name = textNode(pet.name.isEmpty() ? QStringLiteral("未命名") : pet.name, pcSerifStyle(scope.palette.ink, 15, std::nullopt, 0, 700), 1, false);
    name->tag = QStringLiteral("name");
    text.push_back(name);
    // Without a variety the line is left out, and the card centres the remaining two lines beside
    // the photo.
    if (!pet.variety.isEmpty())
        text.push_back(textNode(pet.variety, pcSansStyle(scope.palette.muted, 11), 1, false));
    NodeP col = column(text, 0, Align::Stretch);
    col->flex = 1;
    NodeP card = row({planet_impl::photoBox(pet.thumb, 44, 52, 5, 20, c.track), gapNode(10, 0), col}, 0, Align::Center);
    // 210 less 20 of padding, the 44-px photo and the 10-px gap leaves about 136 px for the texts.
    card->width = 210;
    card->padding = QMarginsF(10, 10, 10, 10);
    card->fill = c.rootFill;
    card->borderColor = c.rootBorder;
    card->borderWidth = 1;
    card->radius = 9;
    card->tag = QStringLiteral("planet-root");
    std::vector<NodeP> parts{gapNode(0, 20), planet_impl::centred(card)};
    if (connectors) {
        parts.push_back(planet_impl::centred(planet_impl::vline(18, c.line)));
        // 14 has to equal the row gap in branches() and branchSkeleton(), or the ends of the line
        // miss the stubs there.
        parts.push_back(planet_impl::hline(14, c.line));
    }
    return column(parts, 0, Align::Stretch);
}

// One place of the pedigree, as a parent or, smaller, as a grandparent. With `known` false the
// name in `n` is ignored: the card shows the fixed not-public text and gets a dashed outline
// without a fill. A known member gets the surface colour and a solid border.
NodeP PcPlanet::memberCard(const PcFamilyNode &n, bool grand, const PcScope &scope, const Colors &c) const
{
    std::vector<NodeP> parts;
    parts.push_back(planet_impl::centred(grand ? planet_impl::photoBox({}, 36, 42, 4, 20, c.track) : planet_impl::photoBox({}, 70, 78, 6, 28, c.track)));
    parts.push_back(gapNode(0, grand ? 6 : 8));
    NodeP role = textNode(n.role, pcSansStyle(c.label, grand ? 9 : 10), 1, false);
    role->textAlign = Qt::AlignHCenter;
    role->tag = QStringLiteral("member-role");
    parts.push_back(role);
    NodeP name = n.known ? textNode(n.name, grand ? pcSansStyle(scope.palette.ink, 11, std::nullopt, std::nullopt, 500)
                                                  : pcSerifStyle(scope.palette.ink, 14, std::nullopt, 0, 700),
                                    1, false)
                         : textNode(QStringLiteral("资料未公开"), pcSansStyle(scope.palette.muted, 11), 1, false);
    name->textAlign = Qt::AlignHCenter;
    name->tag = QStringLiteral("member-name");
    if (grand) {
        parts.push_back(name);
    } else {
        // A known name is serif 14 and the not-public text sans 11, which would take different
        // heights. The fixed 20-px line centres either one, so the two parent cards stay equally
        // high.
        NodeP line = column({name}, 0, Align::Stretch);
        line->main = Align::Center;
        line->height = 20;
        parts.push_back(line);
        parts.push_back(gapNode(0, 17));
    }
    NodeP col = column(parts, 0, Align::Stretch);
    col->padding = grand ? QMarginsF(4, 8, 4, 8) : QMarginsF(8, 12, 8, 12);
    if (!grand)
        col->minHeight = 164;
    col->radius = 9;
    if (n.known) {
        col->fill = scope.palette.surface;
        col->borderColor = scope.palette.line;
        col->borderWidth = 1;
    } else {
        col->dashed = PcDashedBorderPainter{c.line, 9, 1, 4, 3};
    }
    col->tag = grand ? QStringLiteral("planet-grand") : QStringLiteral("planet-parent");
    return col;
}

// Each side is a column of a stub, the parent card and, with three generations, a further level
// with its own stubs and cross line. Equal flex gives the two sides the same width, which the
// lines rely on.
NodeP PcPlanet::branches(const PcScope &scope, const Colors &c) const
{
    std::vector<NodeP> sides;
    for (int b = 0; b < 2; ++b) {
        std::vector<NodeP> parts{planet_impl::centred(planet_impl::vline(18, c.line)), memberCard(planet_impl::kTree[b], false, scope, c)};
        if (generations() == 3) {
            parts.push_back(planet_impl::centred(planet_impl::vline(16, c.line)));
            // Here the gap is 8, that of the grandparents' row below. In a side 164.5 px wide the
            // line is 86.25 long, the distance between the centres of two 78.25-px columns.
            parts.push_back(planet_impl::hline(8, c.line));
            std::vector<NodeP> grands;
            for (int g = 0; g < 2; ++g) {
                // kTree holds the parents at 0 and 1, then two grandparents for each side: b = 0
                // takes 2 and 3, b = 1 takes 4 and 5. Reordering kTree would hang members under
                // the wrong parent.
                NodeP gp = column({planet_impl::centred(planet_impl::vline(14, c.line)), memberCard(planet_impl::kTree[2 + b * 2 + g], true, scope, c)}, 0,
                                  Align::Stretch);
                gp->flex = 1;
                grands.push_back(gp);
            }
            NodeP gr = row(grands, 8, Align::Start);
            gr->tag = QStringLiteral("planet-grands");
            parts.push_back(gr);
        }
        NodeP col = column(parts, 0, Align::Stretch);
        col->flex = 1;
        sides.push_back(col);
    }
    NodeP r = row(sides, 14, Align::Start);
    r->tag = QStringLiteral("planet-branches");
    return r;
}

// While the pedigree loads: two columns of a connector over a card of grey blocks.
NodeP PcPlanet::branchSkeleton(const PcScope &scope, const Colors &c) const
{
    const auto block = [&scope](qreal w, qreal h, qreal radius) {
        NodeP b = pcBlock(scope, h, radius);
        b->width = w;
        return planet_impl::centred(b);
    };
    std::vector<NodeP> sides;
    for (int b = 0; b < 2; ++b) {
        // The first block repeats the photo size, radius and 8-px gap of a parent card, so the
        // photo sits at the same spot in the loading and the loaded state.
        NodeP blocks = column({block(70, 78, 6), gapNode(0, 8), block(28, 10, 4), gapNode(0, 6), block(48, 14, 4)}, 0, Align::Stretch);
        NodeP card = box(blocks);
        card->padding = QMarginsF(8, 12, 8, 12);
        // Content and padding come to 12 + 78 + 8 + 10 + 6 + 14 + 12 = 140 px; the floor of 164,
        // the same as in memberCard(), lifts the card to a parent card's least height.
        card->minHeight = 164;
        card->fill = scope.palette.surface;
        card->borderColor = scope.palette.line;
        card->borderWidth = 1;
        card->radius = 9;
        card->tag = QStringLiteral("planet-skeleton-card");
        NodeP col = column({planet_impl::centred(planet_impl::vline(18, c.line)), card}, 0, Align::Stretch);
        col->flex = 1;
        sides.push_back(col);
    }
    NodeP r = row(sides, 14, Align::Start);
    r->tag = QStringLiteral("planet-skeleton");
    return r;
}

// The marks echo memberCard(): filled for a known member, dashed for one that is not public. The
// second text has to stay the same as the one printed on such a card, or the legend no longer
// explains it.
NodeP PcPlanet::legend(const PcScope &scope, const Colors &c) const
{
    QColor filled = scope.palette.accent;
    filled.setAlphaF(0.7f);
    NodeP known = box();
    known->width = 8;
    known->height = 8;
    known->fill = filled;
    known->radius = 2;
    NodeP unknown = box();
    unknown->width = 8;
    unknown->height = 8;
    unknown->dashed = PcDashedBorderPainter{c.label, 2, 1, 2, 2};
    const TextStyle st = pcSansStyle(scope.palette.muted, 10, 1.6);
    // The fillers at both ends centre the two pairs; 6 px tie a mark to its text and 20 px keep
    // the pairs apart.
    NodeP r = row({filler(), known, gapNode(6, 0), textNode(QStringLiteral("已有档案"), st, 1, false), gapNode(20, 0), unknown, gapNode(6, 0),
                   textNode(QStringLiteral("资料未公开"), st, 1, false), filler()},
                  0, Align::Center);
    r->tag = QStringLiteral("planet-legend");
    return r;
}

} // namespace pc
