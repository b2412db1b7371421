/*
 * Turns a pet module's settings into the node tree of a card carousel with an optional segment
 * bar. inputsChanged() reads the settings map once into the members, including the segments, the
 * chosen segment's cats and the two positions, and buildTree() and its helpers read those members.
 * A tap changes only the chosen segment or the current card, then asks for a refresh, and the
 * stage is placed from the new index. Every card and stage size comes from PcShowcaseGeometry,
 * which the cat cards and the grey remote cards share, so both line up alike.
 */
#include "desktop/features/storefront/pets/pc_pet_showcase.h"

#include "desktop/features/storefront/pc_module_header.h"
#include "desktop/features/storefront/pc_module_shell.h"
#include "desktop/features/storefront/pc_module_state.h"
#include "desktop/features/storefront/pc_photo_marks.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/pets/pc_pet_motion.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"
#include "shared/domain/storefront/pets/pet_price.h"
#include "shared/domain/storefront/pets/pet_settings.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <cmath>

namespace pc {

namespace showcase_impl {

// Both prefixes end in a dash and are followed by the index, so the bar's own tag "showcase-segs"
// does not match the segment prefix.
const QString kSegPrefix = QStringLiteral("showcase-seg-");
const QString kSidePrefix = QStringLiteral("showcase-side-");

// Gives the number after the prefix, or -1 for another prefix, no digits or trailing text:
// "showcase-side-2" gives 2, "showcase-side-" gives -1. A negative number would come back as it
// is, so callers test for >= 0.
int indexAfter(const QString &tag, const QString &prefix)
{
    if (!tag.startsWith(prefix))
        return -1;
    bool ok = false;
    const int i = tag.mid(prefix.size()).toInt(&ok);
    return ok ? i : -1;
}

// The region is a box around the child, so the tag that the child carries for itself, such as
// "showcase-card", is kept beside the tag that tapped() reads.
NodeP tapRegion(NodeP child, const QString &tag)
{
    NodeP b = box(std::move(child));
    b->hitRegion = true;
    b->tag = tag;
    return b;
}

// The caption that stands for the frame picture, which the preview does not draw.
NodeP frameNote()
{
    NodeP t = textNode(QStringLiteral("相框以真机为准"), pcSansStyle(Qt::white, 9, 1.2, 0.5), 1, false);
    // The words span the caption, which spans the photo, so that they sit in its middle.
    t->hug = false;
    t->textAlign = Qt::AlignHCenter;
    NodeP b = box(t);
    QColor fill(0x1A, 0x1A, 0x1A);
    fill.setAlphaF(0.62f);
    b->fill = fill;
    b->radius = 4;
    b->padding = QMarginsF(6, 3, 6, 3);
    b->tag = QStringLiteral("frame-note");
    return b;
}

} // namespace showcase_impl

// At width 343 and ratio 120 the sides are 59, the slot is 343 - 118 = 225, the card is 217, the
// photo is ceil(260.4) = 261 and the stage is 299 high.
PcShowcaseGeometry PcShowcaseGeometry::of(double ratio, qreal width)
{
    const qreal w = std::max<qreal>(0, width);
    PcShowcaseGeometry g;
    // The sides give way before the slot does: at width 240 only 122 would be left between full
    // sides, so each becomes floor(80 / 2) = 40 and the slot keeps its 160. Below 160 the sides
    // are 0 and the slot is wider than the stage, which clips it.
    g.side = w - 118 >= 160 ? 59 : std::clamp<qreal>(std::floor((w - 160) / 2), 0, 59);
    g.slot = std::max<qreal>(160, w - 2 * g.side);
    // The 8 px taken off leave 4 px on each side of the card within its slot, so neighbouring
    // cards stand 8 px apart.
    g.cardWidth = std::max<qreal>(152, g.slot - 8);
    g.photoHeight = std::ceil(g.cardWidth * ratio / 100);
    // The 38 is the height of the name plate set in card() and remote(); the three must change
    // together or the plate is cut or leaves a gap.
    g.stageHeight = g.photoHeight + 38;
    return g;
}

QString pcShowcaseImageUrl(const ojson::Value &v)
{
    ojson::Value out;
    if (v.isString()) {
        out = v;
    } else if (v.isList()) {
        // A list's first entry may itself be a text or a map with "url"; later entries are ignored
        // and an empty list gives an empty address.
        const ojson::List l = v.toList();
        if (l.isEmpty())
            return {};
        const ojson::Value first = l.at(0);
        out = first.isMap() ? first.toMap().value(QStringLiteral("url")) : first;
    } else if (v.isMap()) {
        out = v.toMap().value(QStringLiteral("url"));
    } else {
        return {};
    }
    return storefront::toText(out);
}

std::vector<PcShowcaseCorner> pcShowcaseCorners(const ojson::Map &object)
{
    std::vector<PcShowcaseCorner> out;
    const ojson::Value icons = object.value(QStringLiteral("cornerIcons"));
    if (!icons.isMap())
        return out;
    const std::pair<const char *, Qt::Alignment> corners[] = {{"topLeft", Qt::AlignTop | Qt::AlignLeft},
                                                              {"topRight", Qt::AlignTop | Qt::AlignRight},
                                                              {"bottomLeft", Qt::AlignBottom | Qt::AlignLeft},
                                                              {"bottomRight", Qt::AlignBottom | Qt::AlignRight}};
    // The array fixes the order of the result, whatever the order of the keys in the map. A corner
    // that is no map is passed over without affecting the others.
    for (const auto &[key, align] : corners) {
        const ojson::Value c = icons.toMap().value(QString::fromLatin1(key));
        if (!c.isMap())
            continue;
        const ojson::Map m = c.toMap();
        const ojson::Value enabled = m.value(QStringLiteral("enabled"));
        const QString url = pcShowcaseImageUrl(m.value(QStringLiteral("icon")));
        // Only a real boolean true switches a corner on; a missing value, a number or a text
        // leaves it off, and so does an icon without an address.
        if (!(enabled.isBool() && enabled.toBool()) || url.isEmpty())
            continue;
        const std::optional<double> size = storefront::toReal(m.value(QStringLiteral("size")));
        // A missing, unreadable, zero or negative size counts as 24, which is drawn at 12 px; a
        // stored 40 is drawn at 20 px.
        const double s = size && *size > 0 ? *size : 24;
        out.push_back({align, url, s / 2});
    }
    return out;
}

PcPetShowcase::PcPetShowcase(QObject *parent) : PcLiveModule(parent) {}

// The order matters: the remote flag and the raw list must be set before the segments are settled,
// and the segments before petsOf() looks up the chosen one's id. The chosen segment and card are
// kept across a change of settings as far as they still exist.
void PcPetShowcase::inputsChanged()
{
    using namespace storefront;
    const ojson::Map &mod = module();
    m_object = pcObjectOf(mod);
    m_remote = isRemoteLoadMode(m_object);
    const ojson::Value list = mod.value(QStringLiteral("list"));
    m_rawList = ojson::Value(pcListEntries(list)); // the first cats, as every pet preview reads them
    const ojson::Value card = m_object.value(QStringLiteral("card"));
    const ojson::Value ratio = card.isMap() ? card.toMap().value(QStringLiteral("ratio")) : ojson::Value();
    // An absent ratio means 120 here, so it is caught before resolveCardRatioPercent() can apply a
    // fallback of its own.
    m_ratio = toText(ratio).isEmpty() ? 120 : resolveCardRatioPercent(ratio).toDouble();
    m_fields = resolveModuleFields(mod);
    const ojson::Value counts = m_object.value(QStringLiteral("showCategoryCount"));
    // Counts are shown unless the setting is a real boolean false; a missing value keeps them on,
    // the opposite of how a corner's "enabled" is read.
    m_showCounts = !(counts.isBool() && !counts.toBool());
    // The frame address is kept only for the border type "image". Being non-empty is what later
    // hides the category badge and adds the caption in card().
    m_frameUrl = toText(m_object.value(QStringLiteral("borderType"))) == u"image"
                     ? pcShowcaseImageUrl(m_object.value(QStringLiteral("frameImage")))
                     : QString();
    m_corners = pcShowcaseCorners(m_object);

    m_segments.clear();
    const ojson::Value cats = m_object.value(QStringLiteral("categories"));
    if (cats.isList())
        for (const ojson::Value &c : cats.toList()) {
            // The bar's first `kPcRailMostTiles` categories, whatever the list holds.
            if (qsizetype(m_segments.size()) >= kPcRailMostTiles)
                break;
            if (!c.isMap())
                continue;
            const ojson::Map m = c.toMap();
            const QString name = toText(m.value(QStringLiteral("name")));
            const ojson::Value id = m.value(QStringLiteral("id"));
            // A category without a name is dropped and does not use up a place under the limit.
            // One without an id takes its name as the id, so cats are then matched by that.
            if (!name.isEmpty())
                m_segments.push_back({toText(id.isNull() ? m.value(QStringLiteral("name")) : id), name});
        }
    // A single segment offers no choice, so fewer than two count as none. In remote mode three
    // sample names stand in, all with an empty id, since no cats are filtered there; a local
    // module gets no bar.
    if (m_segments.size() < 2)
        m_segments = m_remote ? std::vector<Segment>{{{}, u"全部"_qs}, {{}, u"种公"_qs}, {{}, u"种母"_qs}} : std::vector<Segment>{};
    else if (!m_remote && !hasItemCategoryId(m_rawList))
        m_segments.clear();

    // Counts the cats of the whole list, not of the chosen segment, so a segment without cats does
    // not make the frame take the module for an empty one.
    m_itemCount = m_remote ? 0 : int(pcListPets(mod).size());
    if (m_segIndex >= int(m_segments.size()))
        m_segIndex = 0;
    m_segPets = petsOf(m_segIndex);
    // With 3 cats left, a current index of 4 becomes 2. The inner max keeps the upper bound at 0
    // for an empty list, as std::clamp needs a bound not below the lower one.
    m_index = std::clamp(m_index, 0, std::max(0, int(m_segPets.size()) - 1));
}

// Filters the raw items first and normalises afterwards, because the filter works on the raw
// category ids; items that do not normalise are dropped. An index outside the segments, including
// 0 when there are none, filters with an empty id.
std::vector<storefront::NormalizedPet> PcPetShowcase::petsOf(int segment) const
{
    std::vector<storefront::NormalizedPet> out;
    if (m_remote)
        return out;
    const QString id = segment >= 0 && segment < int(m_segments.size()) ? m_segments[size_t(segment)].id : QString();
    for (const ojson::Value &item : storefront::filterByItemCategoryId(m_rawList, id))
        if (std::optional<storefront::NormalizedPet> pet = storefront::normalizePet(item))
            out.push_back(std::move(*pet));
    return out;
}

// Filters and normalises the list anew for each segment on each build, which the cap on the raw
// list keeps bounded. A segment with no cats shows no number rather than 0.
QString PcPetShowcase::segmentCount(int index) const
{
    if (m_remote || !m_showCounts)
        return {};
    const size_t n = petsOf(index).size();
    return n > 0 ? QString::number(n) : QString();
}

QColor PcPetShowcase::splashColor() const
{
    // This preview's press ripple is black at 5 %, whatever the page's ink.
    return QColor(0, 0, 0, 13);
}

bool PcPetShowcase::tapped(const QString &tag, const Node &, const QPointF &)
{
    if (const int seg = showcase_impl::indexAfter(tag, showcase_impl::kSegPrefix); seg >= 0) {
        splash(tag);
        // Another segment starts at its first card, since the old index belongs to another list. A
        // tap on the chosen segment keeps the current card.
        if (seg != m_segIndex) {
            m_segIndex = seg;
            m_index = 0;
            m_segPets = petsOf(seg);
        }
        refresh();
        return true;
    }
    // The index in the tag is checked against the present cats before it becomes m_index. The
    // current card has no region of its own, so a tap on it is not handled here.
    if (const int side = showcase_impl::indexAfter(tag, showcase_impl::kSidePrefix); side >= 0 && side < int(m_segPets.size())) {
        m_index = side;
        refresh();
        return true;
    }
    return false;
}

NodeP PcPetShowcase::buildTree(const ojson::Map &mod, const PcScope &scope, qreal width)
{
    PcModuleShellParams params = pcPetShellParams(mod, m_itemCount, u"showcase"_qs, m_ratio, qint64(216));
    // The preview's own load status replaces the one from pcPetShellParams(), so pcPetShell() can
    // choose between the skeleton, the failed box and this body.
    params.status = loadStatus();
    return pcPetShell(params, scope, [this, params](const PcScope &inner, std::optional<qreal> w) {
        const qreal bodyW = w.value_or(343);
        std::vector<NodeP> parts;
        if (m_segments.size() >= 2)
            parts.push_back(segBar(inner));
        // Remote mode must be tested first: its list of cats is always empty, so it would
        // otherwise end in the empty box. A local segment without cats does end there, with the
        // bar still above it so that another can be picked.
        if (m_remote) {
            parts.push_back(gapNode(0, 18));
            parts.push_back(remote(inner, bodyW));
        } else if (!m_segPets.empty()) {
            parts.push_back(gapNode(0, 18));
            parts.push_back(stage(inner, bodyW));
            if (m_index < int(m_segPets.size()))
                parts.push_back(info(m_segPets[size_t(m_index)], inner));
        } else {
            PcModuleStateParams s = pcPetEmptyState(params, u"还没有可展示的宠物"_qs, u"在下方「添加一项」里挑一只,或把加载模式改成远程按分类展示。"_qs, u"去选择宠物"_qs);
            NodeP empty = pcModuleState(s, inner, bodyW);
            empty->tag = QStringLiteral("showcase-empty");
            parts.push_back(empty);
        }
        return column(parts, 0, Align::Stretch);
    }, width);
}

NodeP PcPetShowcase::segBar(const PcScope &scope) const
{
    std::vector<NodeP> items;
    for (int i = 0; i < int(m_segments.size()); ++i) {
        const bool chosen = i == m_segIndex;
        NodeP name = textNode(m_segments[size_t(i)].name,
                              pcSansStyle(chosen ? scope.palette.ink : scope.palette.muted, 12, 1.4, std::nullopt, chosen ? 500 : 400), 1, false);
        // Only the name may shrink, so a long one gives way while the count stays whole. The
        // fillers at both ends centre the pair.
        name->shrink = true;
        name->tag = QStringLiteral("seg-name");
        std::vector<NodeP> label{filler(), name};
        const QString count = segmentCount(i);
        if (!count.isEmpty()) {
            NodeP c = textNode(count, pcSansStyle(scope.tokens.faint, 10, 1.4), 1, false);
            c->tag = QStringLiteral("seg-count");
            label.push_back(gapNode(3, 0));
            label.push_back(c);
        }
        label.push_back(filler());
        NodeP r = row(label, 0, Align::Baseline);
        r->padding = QMarginsF(4, 0, 4, 0);
        // The name and count on one baseline, the pair centred in the segment's height.
        NodeP centred = column({r}, 0, Align::Stretch);
        centred->height = 32;
        centred->main = Align::Center;
        NodeP item = showcase_impl::tapRegion(centred, showcase_impl::kSegPrefix + QString::number(i));
        item->height = 32;
        item->radius = 6;
        if (chosen)
            item->fill = scope.tokens.raised;
        // An equal flex for every item divides the bar evenly, however long the names are.
        item->flex = 1;
        items.push_back(item);
    }
    NodeP bar = row(items, 3, Align::Start);
    NodeP b = box(bar);
    b->fill = scope.tokens.track;
    b->radius = 8;
    b->padding = QMarginsF(3, 3, 3, 3);
    b->tag = QStringLiteral("showcase-segs");
    return b;
}

// Lays all cards of the segment in one long row and shifts that row so that the current slot
// starts at the side width; the clip cuts off the rest.
NodeP PcPetShowcase::stage(const PcScope &scope, qreal width) const
{
    const PcShowcaseGeometry g = PcShowcaseGeometry::of(m_ratio, width);
    std::vector<NodeP> places;
    for (int i = 0; i < int(m_segPets.size()); ++i) {
        NodeP c = card(m_segPets[size_t(i)], g, scope);
        if (i != m_index) {
            // The fade is set on the card before it is wrapped, and the region then hugs the card
            // so that the fillers in the slot can still centre it.
            c->opacity = 0.45;
            c = showcase_impl::tapRegion(c, showcase_impl::kSidePrefix + QString::number(i));
            c->hug = true;
        }
        NodeP place = row({filler(), c, filler()}, 0, Align::Start);
        place->width = g.slot;
        places.push_back(place);
    }
    NodeP r = row(places, 0, Align::Start);
    r->hug = true;
    // At width 343 with the third card current, the row starts at 59 - 2 * 225 = -391, which puts
    // the third slot at 59. The neighbours' slots fill the 59 px on both sides.
    NodeP s = stack({{r, Node::Place{g.side - m_index * g.slot, 0, std::nullopt, std::nullopt}}});
    s->height = g.stageHeight;
    s->clip = true;
    s->tag = QStringLiteral("showcase-stage");
    return s;
}

NodeP PcPetShowcase::card(const storefront::NormalizedPet &pet, const PcShowcaseGeometry &g, const PcScope &scope) const
{
    // Later layers are painted over earlier ones: the photo, the badge, the corner icons, then the
    // frame caption. Without a thumbnail the photo's track fill shows through.
    std::vector<std::pair<NodeP, Node::Place>> layers;
    if (!pet.thumb.isEmpty())
        layers.push_back({picture(pet.thumb), Node::Place{.fill = true}});
    if (m_fields.status && m_frameUrl.isEmpty() && !pet.categoryText.isEmpty())
        layers.push_back({pcPhotoBadge(pet.categoryText, scope, false), Node::Place{8, 8, 8, std::nullopt}});
    for (const PcShowcaseCorner &c : m_corners) {
        NodeP icon = picture(c.url);
        icon->contain = true;
        icon->width = c.size;
        icon->height = c.size;
        icon->radius = 4;
        icon->clip = true;
        icon->tag = QStringLiteral("corner-icon");
        // Each corner holds one horizontal and one vertical flag, so exactly two edges are set,
        // each 6 px in, and the icon keeps its own size.
        Node::Place at;
        (c.corner & Qt::AlignLeft ? at.left : at.right) = 6;
        (c.corner & Qt::AlignTop ? at.top : at.bottom) = 6;
        layers.push_back({icon, at});
    }
    if (!m_frameUrl.isEmpty())
        layers.push_back({showcase_impl::frameNote(), Node::Place{4, std::nullopt, 4, 4}});
    NodeP photo = stack(layers);
    photo->height = g.photoHeight;
    photo->fill = scope.tokens.track;
    photo->radius = 6;
    photo->clip = true;
    photo->tag = QStringLiteral("photo");

    NodeP name = textNode(pet.name.isEmpty() ? QStringLiteral("未命名") : pet.name,
                          pcSerifStyle(scope.palette.ink, 17, std::nullopt, 0, 700), 1, false);
    name->shrink = true;
    name->tag = QStringLiteral("name");
    std::vector<NodeP> plateParts{filler(), name};
    if (m_fields.sex && !pet.sexText.isEmpty()) {
        plateParts.push_back(gapNode(8, 0));
        plateParts.push_back(textNode(pet.sexText, pcSansStyle(scope.palette.muted, 11), 1, false));
    }
    plateParts.push_back(filler());
    NodeP plate = row(plateParts, 0, Align::Baseline);
    plate->height = 38;
    plate->padding = QMarginsF(0, 7, 0, 0);
    NodeP c = column({photo, plate}, 0, Align::Stretch);
    c->width = g.cardWidth;
    c->height = g.stageHeight;
    c->tag = QStringLiteral("showcase-card");
    return c;
}

// The facts and the price share a line that is left out when there is neither; the introduction
// follows only when there is one.
NodeP PcPetShowcase::info(const storefront::NormalizedPet &pet, const PcScope &scope) const
{
    std::vector<NodeP> parts{gapNode(0, 6)};
    const QStringList meta = pcMetaParts(pet, m_fields);
    const storefront::PriceDisplay price = storefront::resolvePriceDisplay(pet, module());
    if (!meta.isEmpty() || price.show) {
        // The meta line gets a copy of the palette whose muted colour is the ink, so the facts are
        // drawn darker here without touching the scope's palette.
        storefront::PcPalette inked = scope.palette;
        inked.muted = inked.ink;
        // Without facts a filler takes the line's place, so the price still stands at the right
        // edge.
        NodeP line = meta.isEmpty() ? filler() : pcMetaLine(meta, scope, inked);
        line->flex = 1;
        line->tag = QStringLiteral("meta");
        std::vector<NodeP> r{line};
        if (price.show) {
            NodeP yen = textNode(QStringLiteral("¥"), pcSerifStyle(scope.palette.accent, 11, 1.2, 0, 400), 1, false);
            NodeP amount = textNode(price.amount, pcSerifStyle(scope.palette.accent, 15, 1.2, 0, 700), 1, false);
            amount->tag = QStringLiteral("price");
            r.push_back(gapNode(8, 0));
            r.push_back(yen);
            r.push_back(gapNode(2, 0));
            r.push_back(amount);
        }
        parts.push_back(row(r, 0, Align::Baseline));
    }
    if (!pet.introduce.isEmpty()) {
        NodeP intro = textNode(pet.introduce, pcSansStyle(scope.palette.muted, 12, 1.7), 2);
        intro->tag = QStringLiteral("introduce");
        parts.push_back(gapNode(0, 8));
        parts.push_back(intro);
    }
    NodeP col = column(parts, 0, Align::Stretch);
    col->tag = QStringLiteral("showcase-info");
    return col;
}

// Uses the same slots as stage() with the first card current, so only the right neighbour peeks
// in; the third starts at 59 + 450 = 509 in a width of 343 and is clipped. The grey cards have no
// tap regions.
NodeP PcPetShowcase::remote(const PcScope &scope, qreal width) const
{
    const PcShowcaseGeometry g = PcShowcaseGeometry::of(m_ratio, width);
    std::vector<NodeP> places;
    for (int i = 0; i < 3; ++i) {
        NodeP bar = pcSkeletonBar(scope, g.cardWidth * 0.4, 14, 4);
        NodeP plate = row({filler(), bar, filler()}, 0, Align::Start);
        plate->height = 38;
        plate->padding = QMarginsF(0, 7, 0, 0);
        NodeP c = column({pcSkeletonBar(scope, std::nullopt, g.photoHeight, 6), plate}, 0, Align::Stretch);
        c->width = g.cardWidth;
        c->height = g.stageHeight;
        c->opacity = i == 0 ? 1 : 0.45;
        c->tag = QStringLiteral("remote-card");
        NodeP place = row({filler(), c, filler()}, 0, Align::Start);
        place->width = g.slot;
        places.push_back(place);
    }
    NodeP r = row(places, 0, Align::Start);
    r->hug = true;
    NodeP s = stack({{r, Node::Place{g.side, 0, std::nullopt, std::nullopt}}});
    s->height = g.stageHeight;
    s->clip = true;
    s->tag = QStringLiteral("showcase-remote");
    NodeP note = textNode(QStringLiteral("远程分类 · 买家打开时才按分类载入猫咪,这里先用灰块示意"), pcSansStyle(scope.palette.muted, 11, 1.5), 1, false);
    note->tag = QStringLiteral("remote-note");
    return column({s, gapNode(0, 14), note}, 0, Align::Stretch);
}

} // namespace pc
