/*
 * Assembles the shop's home page from top to bottom: cover, identity block, figures and then the
 * sections in the order of a fixed table. A custom mode leaves early with a short note and uses
 * none of the shop's data. One lookup decides for the figures, the sections and the footprint line
 * whether they are shown, and a table key also selects the title, the tag and the body of its
 * section. Helpers build the repeated parts, and build() decides what appears.
 */
#include "desktop/features/storefront/page_previews/pc_home_preview.h"

#include "desktop/features/storefront/pc_centred_box.h"
#include "desktop/features/storefront/pc_tabular_text.h"

#include <QPainter>

namespace pc {

namespace home_impl {

struct SectionDef {
    const char16_t *key;
    const char16_t *title;
};
// The order here is the order on the page. A new entry also needs its own branch in build(),
// because a key that matches none of the branches there gets the contact card.
constexpr SectionDef kSections[] = {{u"sale", u"在售"},       {u"kings", u"种猫"}, {u"plans", u"繁育计划"},
                                    {u"graduates", u"已回家"}, {u"voice", u"舍话"}, {u"contact", u"联系猫舍"}};

NodeP text(const QString &t, const TextStyle &s, int lines = 1)
{
    // Callers choose just the number of lines, and the last argument follows from it: false for a
    // single line, true for any other count. The long texts, such as the custom note, pass 0.
    return textNode(t, s, lines, lines != 1);
}

NodeP section(const QString &key, const QString &title, NodeP body)
{
    NodeP t = text(title, miniSans(mini::kInk, 18, 600));
    // The title takes the free width instead of hugging its text, which moves "全部 ›" to the right
    // edge.
    t->flex = 1;
    t->hug = false;
    t->tag = QStringLiteral("section-title");
    NodeP all = text(QStringLiteral("全部 ›"), miniSans(mini::kMuted, 12));
    NodeP head = row({t, all}, 0, Align::Center);
    NodeP col = column({head, gapNode(0, 12), body}, 0, Align::Stretch);
    col->margin = QMarginsF(20, 26, 20, 0);
    col->tag = u"section-"_qs + key;
    return col;
}

NodeP placeholderRow(const QString &hint)
{
    NodeP t = text(hint, miniSans(mini::kFaint, 13));
    t->tag = QStringLiteral("placeholder-hint");
    NodeP r = row({t, filler()}, 0, Align::Center);
    // The row needs the box's full height as well, since its centring works within its own height;
    // without it the hint would sit at the top of the box.
    r->height = 64;
    NodeP b = box(r);
    b->height = 64;
    b->radius = 10;
    b->fill = Qt::white;
    b->padding = QMarginsF(14, 0, 14, 0);
    b->tag = QStringLiteral("placeholder-row");
    return b;
}

NodeP twoCats(const QList<MiniCat> &cats)
{
    // 335 wide inside the section: two columns 10 apart.
    const qreal w = (mini::kPageW - 40 - 10) / 2;
    std::vector<NodeP> parts;
    for (int i = 0; i < 2; ++i) {
        if (i)
            parts.push_back(gapNode(10, 0));
        // Two photos are built whatever the list holds. A missing cat gives an empty address and
        // so an empty box, and cats after the second are ignored.
        parts.push_back(miniPhoto(i < cats.size() ? cats.at(i).thumb : QString(), w, 180, 6));
    }
    NodeP r = row(parts, 0, Align::Start);
    r->tag = QStringLiteral("two-cats");
    return r;
}

NodeP avatar(const QString &url, const QString &name)
{
    NodeP disc = miniLetterDisc(name, 60, 22);
    // Without a web address the letter disc is the whole avatar. Otherwise it lies under the
    // picture and is what remains visible if loading fails.
    if (!url.startsWith(QLatin1String("http")))
        return disc;
    NodeP pic = picture(url);
    pic->tag = QStringLiteral("avatar-image");
    pic->pendingFill = mini::kTrack; // the letter disc only once the picture failed
    NodeP s = stack({{disc, Node::Place{.fill = true}}, {pic, Node::Place{.fill = true}}});
    s->width = 60;
    s->height = 60;
    s->radius = 30;
    s->clip = true;
    s->tag = QStringLiteral("avatar");
    return s;
}

NodeP diamond()
{
    // A 5-px square turned on its corner: it keeps its 5 px in the row, its corners reach past them.
    NodeP d = custom(5, 5, [](QPainter &p, const QRectF &r) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        // The origin moves to the centre before the turn, so the square rotates about its own
        // middle. Its diagonal is 5 × √2, about 7.07 px, so each corner reaches roughly 1 px past
        // the node. Save and restore keep the turn from affecting what is painted next.
        p.translate(r.center());
        p.rotate(45);
        p.fillRect(QRectF(-2.5, -2.5, 5, 5), mini::kGold);
        p.restore();
    });
    d->tag = QStringLiteral("diamond");
    return d;
}

} // namespace home_impl

// A key that is not stored counts as switched on; just a stored false hides a part. An empty map
// therefore shows the page with its default parts.
bool HomePreview::on(const QString &key) const
{
    const auto it = sections.constFind(key);
    return it == sections.constEnd() || it.value();
}

NodeP HomePreview::build() const
{
    using namespace home_impl;
    if (mode == u"custom") {
        NodeP note = text(QStringLiteral("买家看到的是装修首页\n(在「装修页面」里改)"), miniSans(mini::kMuted, 15, 400, 1.7), 0);
        note->hug = false;
        note->textAlign = Qt::AlignHCenter;
        note->tag = QStringLiteral("custom-note");
        NodeP padded = box(note);
        padded->padding = QMarginsF(40, 0, 40, 0);
        // The note is centred in the space below the 88 px top bar, 812 - 88 = 724 px high, not in
        // the whole page.
        NodeP centred = pcCentredBox(padded, mini::kPageW, mini::kPageH - 88);
        return miniPage(column({miniTopBar(false), centred}, 0, Align::Stretch));
    }

    std::vector<NodeP> parts;
    // The top bar is laid over the photo rather than above it, so the cover is 250 px high in all.
    // The last anchor is left unset so that the bar keeps its own height.
    NodeP cover = stack({{miniPhoto(coverUrl, mini::kPageW, 250, 0), Node::Place{.fill = true}},
                         {miniTopBar(false), Node::Place{0, 0, 0, std::nullopt}}});
    cover->height = 250;
    cover->tag = QStringLiteral("cover");
    parts.push_back(cover);

    // Identity.
    NodeP nameT = text(name, miniSans(mini::kInk, 22, 600));
    nameT->tag = QStringLiteral("shop-name");
    std::vector<NodeP> names{nameT};
    if (!nameEn.isEmpty()) {
        NodeP en = text(nameEn, miniSans(mini::kMuted, 13));
        en->tag = QStringLiteral("shop-name-en");
        names.push_back(en);
    }
    NodeP nameCol = column(names, 0, Align::Start);
    // The name column takes the width beside the avatar: 335 - 60 - 14 = 261 px.
    nameCol->flex = 1;
    std::vector<NodeP> identity{row({avatar(avatarUrl, name), gapNode(14, 0), nameCol}, 0, Align::Center)};
    // The gap is added together with the optional line, so a missing info line or slogan leaves no
    // hole in the block.
    if (!infoLine.isEmpty()) {
        NodeP info = pcTabularText(infoLine, miniSans(mini::kInk2, 12));
        info->tag = QStringLiteral("info-line");
        identity.push_back(gapNode(0, 14));
        identity.push_back(info);
    }
    if (!slogan.isEmpty()) {
        NodeP s = text(slogan, miniSans(mini::kInk2, 13));
        // A long slogan is shortened to fit, while the diamond before it keeps its size.
        s->shrink = true;
        s->tag = QStringLiteral("slogan");
        identity.push_back(gapNode(0, 8));
        identity.push_back(row({diamond(), gapNode(8, 0), s}, 0, Align::Center));
    }
    NodeP id = column(identity, 0, Align::Stretch);
    id->margin = QMarginsF(20, 18, 20, 0);
    id->tag = QStringLiteral("identity");
    parts.push_back(id);

    // A single figure does not make a strip: with fewer than two the block is left out even when
    // it is switched on.
    if (on(u"statis"_qs) && stats.size() >= 2) {
        std::vector<NodeP> cols;
        for (const auto &[value, label] : stats) {
            NodeP v = pcTabularText(value, miniSans(mini::kInk, 18, 600));
            v->tag = QStringLiteral("stat-value");
            NodeP l = text(label, miniSans(mini::kMuted, 11));
            NodeP c = column({v, gapNode(0, 2), l}, 0, Align::Center);
            // Equal flex gives each figure the same share of the strip whatever its text length;
            // three figures get about 335 / 3 = 111.7 px each.
            c->flex = 1;
            c->tag = QStringLiteral("stat");
            cols.push_back(c);
        }
        NodeP strip = box(row(cols, 0, Align::Start));
        strip->margin = QMarginsF(20, 16, 20, 0);
        strip->padding = QMarginsF(0, 12, 0, 12);
        strip->fill = mini::kTrack;
        strip->radius = 8;
        strip->tag = QStringLiteral("stats");
        parts.push_back(strip);
    }

    for (const SectionDef &def : kSections) {
        const QString key = QString::fromUtf16(def.key);
        if (!on(key))
            continue;
        const auto t = titles.constFind(key);
        // A stored title wins even when it is empty; the table's title is used just when the key
        // is absent.
        const QString title = t != titles.constEnd() ? t.value() : QString::fromUtf16(def.title);
        NodeP body;
        if (key == u"sale") {
            body = twoCats(saleCats);
        } else if (key == u"kings") {
            body = twoCats(kingCats);
        } else if (key == u"plans") {
            body = placeholderRow(QStringLiteral("近期配种 / 待产"));
        } else if (key == u"graduates") {
            body = placeholderRow(QStringLiteral("毕业的小猫"));
            // The footprint line belongs to this section's body, so hiding the graduates hides it
            // too, whatever its own switch says.
            if (on(u"footprint"_qs)) {
                NodeP f = text(QStringLiteral("去了几个城市 ›"), miniSans(mini::kInk2, 12));
                f->tag = QStringLiteral("footprint-line");
                body = column({body, gapNode(0, 8), f}, 0, Align::Stretch);
            }
        } else if (key == u"voice") {
            // Leaving before section() is called avoids a heading with nothing under it. With one
            // text empty, the other is shown alone.
            if (voiceA.isEmpty() && voiceB.isEmpty())
                continue;
            std::vector<NodeP> lines;
            for (const QString &v : {voiceA, voiceB})
                if (!v.isEmpty()) {
                    NodeP l = text(v, miniSans(mini::kInk, 14, 400, 1.7), 0);
                    l->tag = QStringLiteral("voice");
                    lines.push_back(l);
                }
            body = column(lines, 0, Align::Stretch);
        } else {
            NodeP line = text(contactLine, miniSans(mini::kInk2, 13), 2);
            // The contact line takes the remaining width and may use two lines, while the button
            // hugs its label with 14 px at each side. A longer button text thus narrows the line.
            line->flex = 1;
            line->hug = false;
            NodeP label = text(contactBtn, miniSans(Qt::white, 12));
            NodeP btnRow = row({label}, 0, Align::Center);
            btnRow->height = 32;
            NodeP btn = box(btnRow);
            btn->hug = true;
            btn->height = 32;
            btn->padding = QMarginsF(14, 0, 14, 0);
            btn->radius = 16;
            btn->fill = mini::kInk;
            btn->tag = QStringLiteral("contact-button");
            NodeP card = box(row({line, gapNode(10, 0), btn}, 0, Align::Center));
            card->fill = Qt::white;
            card->radius = 10;
            card->padding = QMarginsF(14, 14, 14, 14);
            card->tag = QStringLiteral("contact-card");
            body = card;
        }
        parts.push_back(section(key, title, body));
    }
    // Leaves 40 px of room under the last section, so its content does not end right at the edge
    // of the column.
    parts.push_back(gapNode(0, 40));
    return miniPage(column(parts, 0, Align::Stretch));
}

} // namespace pc
