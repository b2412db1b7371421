/*
 * Builds the node tree for a module's heading and for the line of facts under a pet's name.
 * pcModuleHeader takes a ready header or has one resolved from the module's JSON, stops with an
 * empty node when there is nothing to show, and otherwise stacks eyebrow, title row and
 * description in a stretched column. The facts take two steps: pcMetaParts picks the texts and
 * pcMetaLine joins them into one styled line. Nothing is measured here; sizes are settled when the
 * tree is laid out.
 */
#include "desktop/features/storefront/pc_module_header.h"

#include "desktop/features/storefront/pc_module_state.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "shared/domain/storefront/readers/setting_readers.h"

namespace pc {

namespace pcheader_impl {

NodeP rule(const QColor &color)
{
    NodeP r = box();
    r->fill = color;
    r->height = 1;
    // Flex makes the line fill the width the title leaves in its row; rules on both sides get
    // equal shares.
    r->flex = 1;
    r->tag = QStringLiteral("side-rule");
    return r;
}

Qt::Alignment alignOf(const QString &align)
{
    if (align == u"center")
        return Qt::AlignHCenter;
    if (align == u"right")
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

} // namespace pcheader_impl

storefront::ModuleHeader pcHeaderOf(const PcModuleHeaderParams &params)
{
    if (params.header)
        return *params.header;
    const ojson::Value key = params.module.isMap() ? params.module.toMap().value(QStringLiteral("key")) : ojson::Value();
    return storefront::resolveModuleHeader(params.module, storefront::toText(key));
}

bool pcHeaderVisible(const storefront::ModuleHeader &h)
{
    return h.show && !(h.title.isEmpty() && h.description.isEmpty() && h.action.text.isEmpty() && h.eyebrow.isEmpty());
}

NodeP pcModuleHeader(const PcModuleHeaderParams &params, const PcScope &scope)
{
    using pcheader_impl::rule, pcheader_impl::alignOf;
    const storefront::ModuleHeader h = pcHeaderOf(params);
    // A 0 by 0 box instead of null, so a caller can put the result straight into a column, whose
    // layout dereferences its children.
    if (!pcHeaderVisible(h))
        return nothing();
    const storefront::PcPalette &pal = scope.palette;
    const Qt::Alignment align = alignOf(h.align);
    std::vector<NodeP> parts;
    if (!h.eyebrow.isEmpty()) {
        NodeP e = textNode(h.eyebrow, pcSansStyle(scope.tokens.faint, 10, 1.6, 1.0), 1, false);
        // Text nodes hug their words by default; with that off, the box spans the column and align
        // places the line inside it.
        e->hug = false;
        e->textAlign = align;
        e->margin.setBottom(6);
        e->tag = QStringLiteral("eyebrow");
        parts.push_back(e);
    }
    if (!h.title.isEmpty() || !h.action.text.isEmpty()) {
        // A left title gets a filler or rule after it only, a right one before it only; any other
        // value gets both, which puts the title in the middle.
        const bool leading = h.align != u"left";
        const bool trailing = h.align != u"right";
        std::vector<NodeP> area;
        if (leading) {
            area.push_back(params.sideRules ? rule(pal.line) : filler());
            if (params.sideRules)
                area.push_back(gapNode(9, 0));
        }
        if (!h.title.isEmpty()) {
            TextStyle style = pcSerifStyle(params.titleColor.value_or(pal.ink), h.sizePx(), std::nullopt,
                                           h.size == u"L" ? 1.0 : 0.5, 600);
            NodeP t = textNode(h.title, style, params.wrapTitle ? 0 : 1, params.wrapTitle);
            t->textAlign = align;
            t->tag = QStringLiteral("title");
            // Caps the title so its neighbours keep their room. With rules on both sides 21 * 2 +
            // 1 = 43 is held back: in an area of 300 the title gets at most 257, the gaps take 18
            // and each rule 12.5. Uncapped, a long title would use up the space of what follows
            // it.
            t->rowWidthLess = (params.sideRules ? 21.0 * (int(leading) + int(trailing)) : 0.0) + 1;
            area.push_back(t);
        }
        if (trailing) {
            if (params.sideRules)
                area.push_back(gapNode(9, 0));
            area.push_back(params.sideRules ? rule(pal.line) : filler());
        }
        NodeP titleArea = row(area, 0, Align::Center);
        // The area takes what the link leaves, which puts the link at the row's right end: in a
        // row of 300 with a link of 60 it gets 300 - 9 - 60 = 231. With no title, its fillers or
        // rules still hold that space.
        titleArea->flex = 1;
        titleArea->tag = QStringLiteral("title-area");
        std::vector<NodeP> rowParts{titleArea};
        if (!h.action.text.isEmpty()) {
            rowParts.push_back(gapNode(9, 0));
            rowParts.push_back(pcActionLink(h.action.text, pal.accent));
        }
        NodeP r = row(rowParts, 0, Align::Center);
        r->margin.setBottom(h.description.isEmpty() ? 12 : 8);
        r->tag = QStringLiteral("title-row");
        parts.push_back(r);
    }
    if (!h.description.isEmpty()) {
        NodeP d = textNode(h.description, pcSansStyle(pal.muted, 12, 1.7), 3);
        d->hug = false;
        d->textAlign = align;
        d->margin.setBottom(14);
        d->tag = QStringLiteral("description");
        parts.push_back(d);
    }
    NodeP c = column(parts, 0, Align::Stretch);
    c->tag = QStringLiteral("header");
    return c;
}

QStringList pcMetaParts(const storefront::NormalizedPet &pet, const storefront::ModuleFields &fields)
{
    QStringList out;
    if (fields.sex && !pet.sexText.isEmpty())
        out << pet.sexText;
    const ojson::Value showAge = pet.isShowAge;
    // Only a real false or a numeric zero hides the age; the text "0" leaves it shown.
    const bool ageHidden = (showAge.isBool() && !showAge.toBool()) || (showAge.isNumber() && showAge.toDouble() == 0);
    if (fields.age && !pet.age.isEmpty() && !ageHidden)
        out << pet.age;
    if (fields.variety && !pet.variety.isEmpty())
        out << pet.variety;
    return out;
}

NodeP pcMetaLine(const QStringList &parts, const PcScope &scope, std::optional<storefront::PcPalette> palette)
{
    const storefront::PcPalette pal = scope.resolve(palette);
    const TextStyle partStyle = pcSansStyle(pal.muted, 11, 1.5, 0, 300);
    const TextStyle sepStyle = pcSansStyle(pal.line, 9, 1.5, 0, 400);
    std::vector<std::pair<QString, TextStyle>> spans;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            spans.emplace_back(QStringLiteral("  |  "), sepStyle);
        spans.emplace_back(parts[i], partStyle);
    }
    // A node without spans would be laid out as empty text with no height; one empty span keeps
    // the height of a line.
    if (spans.empty())
        spans.emplace_back(QString(), partStyle);
    NodeP n = spansNode(std::move(spans));
    n->tag = QStringLiteral("meta");
    return n;
}

} // namespace pc
