/*
 * Turns one normalized pet and its module settings into a tree of layout nodes; nothing is painted
 * here. pcPetCard reads the settings once into a Card, whose methods build the photo, the text
 * lines and the foot from that shared data, and then joins them as a row or a column. Missing data
 * leaves its piece out together with its gap, and foot hands back null when it has nothing to
 * show. pcPriceGroup needs no Card, so a price can also be drawn without one.
 */
#include "desktop/features/storefront/pc_pet_card.h"

#include "desktop/features/storefront/pc_module_header.h"
#include "desktop/features/storefront/pc_module_state.h"
#include "desktop/features/storefront/pc_photo_marks.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "shared/domain/storefront/page/module_shell.h"
#include "shared/domain/storefront/pets/pet_price.h"
#include "shared/domain/storefront/pets/pet_settings.h"
#include "shared/domain/storefront/readers/setting_readers.h"

namespace pc {

namespace petcard_impl {

// Holds the parameters, scope and pet by reference, so a Card must not outlive the pcPetCard call
// that makes it. It is filled as an aggregate, which ties the order of the first five fields to
// that call. The two flags are set afterwards and must be set before photo or foot runs, since
// those read them.
struct Card {
    const PcPetCardParams &p;
    const PcScope &scope;
    const storefront::NormalizedPet &pet;
    ojson::Map object;
    storefront::ModuleFields fields;
    bool hasFrameConfig = false;
    bool showArrow = false;

    // The node passed in only carries measurements: its width, height, aspect and width fraction
    // are copied to the stack, and it never enters the tree itself.
    NodeP photo(NodeP sized) const
    {
        std::vector<std::pair<NodeP, Node::Place>> layers;
        if (!pet.thumb.isEmpty()) {
            NodeP pic = picture(pet.thumb);
            pic->tag = QStringLiteral("photo-image");
            layers.push_back({pic, Node::Place{.fill = true}});
        }
        if (fields.status && !pet.categoryText.isEmpty()) {
            // The badge sits 8 in from the edges on a double card and 6 on every other variant.
            const qreal inset = p.variant == u"double" ? 8 : 6;
            layers.push_back({pcPhotoBadge(pet.categoryText, scope), Node::Place{inset, inset, inset, std::nullopt}});
        }
        if (hasFrameConfig) {
            QColor shade(0x1A, 0x1A, 0x1A);
            shade.setAlphaF(0.62);
            NodeP note = textNode(QStringLiteral("相框以真机为准"), pcSansStyle(Qt::white, 9, 1.2, 0.5), 1, false);
            // Without hugging, the text can be wider than its words, which gives the centring room
            // to act.
            note->hug = false;
            note->textAlign = Qt::AlignHCenter;
            NodeP b = box(note);
            b->fill = shade;
            b->radius = 4;
            b->padding = QMarginsF(6, 3, 6, 3);
            b->tag = QStringLiteral("frame-note");
            layers.push_back({b, Node::Place{4, std::nullopt, 4, 4}});
        }
        NodeP s = stack(layers);
        s->width = sized->width;
        s->height = sized->height;
        s->aspect = sized->aspect;
        s->widthFraction = sized->widthFraction;
        // The fill is set whether or not there is a thumb, so a pet without a picture still gets a
        // photo area of the same size.
        s->fill = scope.tokens.track;
        s->radius = 6;
        s->clip = true;
        s->tag = QStringLiteral("photo");
        return s;
    }

    NodeP name() const
    {
        // A placeholder stands in for an empty name, so this line is present on every card.
        NodeP n = textNode(pet.name.isEmpty() ? QStringLiteral("未命名") : pet.name,
                           pcSerifStyle(scope.palette.ink, 15, std::nullopt, std::nullopt, 700), 1, false);
        n->tag = QStringLiteral("name");
        return n;
    }

    NodeP arrow() const
    {
        NodeP a = pcChevron(16, scope.tokens.faint);
        a->tag = QStringLiteral("arrow");
        return a;
    }

    // Level and price exclude each other. With the slot "level" and an empty level text no price
    // takes its place: a double card then gets null, while a single or rail card gets a row with
    // just the arrow.
    NodeP foot() const
    {
        const QString slot = storefront::resolvePriceSlot(object);
        const storefront::PriceDisplay d = storefront::resolvePriceDisplay(pet, p.module);
        std::vector<NodeP> parts;
        if (slot == u"level" && !pet.levelText.isEmpty()) {
            NodeP level = textNode(pet.levelText, pcSerifStyle(scope.palette.ink, 15, 1.2, std::nullopt, 600), 1, false);
            level->shrink = true;
            level->tag = QStringLiteral("level");
            parts.push_back(level);
        } else if (d.show && slot != u"level") {
            parts.push_back(pcPriceGroup(d, scope));
        } else if (!showArrow) {
            return nullptr;
        }
        if (showArrow) {
            // The filler takes the free width and so pushes the arrow to the far end, also when
            // nothing stands before it.
            parts.push_back(filler());
            parts.push_back(arrow());
        }
        NodeP r = row(parts, 0, Align::Center);
        // The space above belongs to the foot itself, so it disappears with the foot when null is
        // returned.
        r->margin.setTop(8);
        r->tag = QStringLiteral("foot");
        return r;
    }

    // The result is never empty: the name comes first, and the meta line follows with its gap of 4
    // only when it has parts.
    std::vector<NodeP> texts() const
    {
        std::vector<NodeP> out{name()};
        const QStringList meta = pcMetaParts(pet, fields);
        if (!meta.isEmpty()) {
            out.push_back(gapNode(0, 4));
            out.push_back(pcMetaLine(meta, scope));
        }
        return out;
    }
};

} // namespace petcard_impl

// The letter spacing reaches the yen sign and the amount but not the struck price. When none is
// given, as from foot, pcSerifStyle applies its default of 0.5.
NodeP pcPriceGroup(const storefront::PriceDisplay &d, const PcScope &scope, std::optional<qreal> letterSpacing)
{
    const QColor accent = scope.palette.accent;
    NodeP yen = textNode(QStringLiteral("¥"), pcSerifStyle(accent, 11, 1.2, letterSpacing, 400), 1, false);
    NodeP amount = textNode(d.amount, pcSerifStyle(accent, 15, 1.2, letterSpacing, 700), 1, false);
    // Of the parts in this row only the amount is marked to shrink; the sign and the original
    // price are not.
    amount->shrink = true;
    amount->tag = QStringLiteral("price-amount");
    std::vector<NodeP> parts{yen, gapNode(2, 0), amount};
    if (!d.original.isEmpty()) {
        TextStyle struck = pcSansStyle(scope.palette.muted, 11, 1.2);
        struck.strike = true;
        NodeP o = textNode(d.original, struck, 1, false);
        o->tag = QStringLiteral("price-original");
        parts.push_back(gapNode(6, 0));
        parts.push_back(o);
    }
    NodeP r = row(parts, 0, Align::Baseline);
    r->shrink = true;
    r->hug = true;
    r->tag = QStringLiteral("price");
    return r;
}

NodeP pcPetCard(const PcPetCardParams &params, const PcScope &scope)
{
    using petcard_impl::Card;
    // A missing pet gives an empty node instead of null, and the test also guards the dereference
    // of the pet below.
    if (!params.pet)
        return nothing();
    // A module that is not a map, or whose "object" is not one, ends as an empty map, so later
    // lookups need no type checks.
    const ojson::Value objectV = params.module.isMap() ? params.module.toMap().value(QStringLiteral("object")) : ojson::Value();
    Card c{params, scope, *params.pet, objectV.isMap() ? objectV.toMap() : ojson::Map::frozenEmpty(),
           storefront::resolveModuleFields(params.module)};
    c.hasFrameConfig = storefront::toText(c.object.value(QStringLiteral("borderType"))) == u"image";
    c.showArrow = params.variant == u"single" || params.variant == u"rail";

    if (params.variant == u"single") {
        NodeP size = box();
        size->width = 104;
        size->height = 125;
        // The card row stretches its children, so the photo sits in a column aligned to the start
        // and keeps its height of 125 beside a taller text column.
        NodeP left = column({c.photo(size)}, 0, Align::Start);
        left->width = 104;
        std::vector<NodeP> right = c.texts();
        if (!c.pet.introduce.isEmpty()) {
            NodeP intro = textNode(c.pet.introduce, pcSansStyle(scope.palette.muted, 12, 1.7), 2);
            intro->tag = QStringLiteral("introduce");
            right.push_back(gapNode(0, 8));
            right.push_back(intro);
        }
        // This flexible box takes the height left over and holds the foot at the bottom of the
        // text column. The foot is always there on a single card, because the arrow alone is
        // enough for one.
        NodeP space = box();
        space->flex = 1;
        right.push_back(space);
        if (NodeP f = c.foot())
            right.push_back(f);
        NodeP rightCol = column(right, 0, Align::Stretch);
        rightCol->flex = 1;
        NodeP card = row({left, gapNode(14, 0), rightCol}, 0, Align::Stretch);
        card->margin.setBottom(14);
        card->tag = QStringLiteral("pet-card");
        return card;
    }
    NodeP size = box();
    // Only the aspect is set, so the height of a stacked card's photo follows from the width it is
    // given.
    size->aspect = storefront::cardAspectRatio(params.cardRatio);
    std::vector<NodeP> parts{c.photo(size), gapNode(0, params.variant == u"rail" ? 10 : 8)};
    for (NodeP &t : c.texts())
        parts.push_back(t);
    // A double card with neither level nor price ends after its text lines.
    if (NodeP f = c.foot())
        parts.push_back(f);
    NodeP card = column(parts, 0, Align::Stretch);
    card->tag = QStringLiteral("pet-card");
    return card;
}

} // namespace pc
