/*
 * Builds the node pieces that the phone page previews are put together from, and the widget that
 * shows a finished page. Pieces come back as tagged nodes that a caller nests and may still
 * change, as the splash does when it retags the letter disc. `miniPage` closes a tree by giving it
 * the phone's size and cutting it, and `MiniPageView` wraps a builder of such trees. The functions
 * keep no state between calls.
 */
#include "desktop/features/storefront/page_previews/pc_mini_previews.h"

#include "desktop/features/storefront/pc_centred_box.h"
#include "desktop/features/storefront/pc_tabular_text.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"

#include <QTextBoundaryFinder>

namespace pc {

namespace mini_impl {

constexpr char32_t kBackGlyph = 0xE5CB;  // chevron_left
constexpr char32_t kMenuGlyph = 0xE5D3;  // more_horiz
constexpr char32_t kCloseGlyph = 0xE5CD; // close

} // namespace mini_impl

MiniCat miniBlankCat()
{
    MiniCat c;
    c.name = QStringLiteral("\u3000\u3000\u3000");
    return c;
}

TextStyle miniSans(const QColor &color, qreal size, int weight, qreal height)
{
    // The order changes here: `pcSansStyle` takes the line height before the letter spacing (0)
    // and the weight, while `miniSans` takes the weight first.
    return pcSansStyle(color, size, height, 0, weight);
}

TextStyle miniSerif(const QColor &color, qreal size, int weight, qreal height)
{
    // Serif text is spaced by 0.5, so a caller that wants it plain must clear `letterSpacing`, as
    // `miniPrice` does.
    TextStyle s = pcSerifStyle(color, size, height, 0.5, weight);
    return s;
}

NodeP miniTopBar(bool back)
{
    using namespace mini_impl;
    std::vector<NodeP> parts;
    if (back) {
        NodeP b = pcGlyph(kBackGlyph, 22, mini::kInk);
        b->tag = QStringLiteral("topbar-back");
        parts.push_back(b);
    }
    // The filler takes the free width, so the capsule stays at the right with or without the
    // chevron.
    parts.push_back(filler());
    QColor divider(0, 0, 0);
    divider.setAlphaF(0.12f);
    NodeP line = box();
    line->width = 1;
    line->height = 16;
    line->fill = divider;
    NodeP capsuleRow = row({filler(), pcGlyph(kMenuGlyph, 18, mini::kInk), filler(), line, filler(),
                            pcGlyph(kCloseGlyph, 16, mini::kInk), filler()},
                           0, Align::Center);
    capsuleRow->height = 32;
    NodeP capsule = box(capsuleRow);
    capsule->width = 88;
    capsule->height = 32;
    capsule->radius = 16;
    capsule->fill = QColor(255, 255, 255, 0xCC);
    capsule->borderColor = QColor(0, 0, 0, 0x14);
    capsule->borderWidth = 1;
    capsule->tag = QStringLiteral("topbar-capsule");
    parts.push_back(capsule);
    NodeP r = row(parts, 0, Align::Center);
    NodeP bar = box(r);
    bar->height = mini::kTopBarH;
    bar->padding = QMarginsF(12, 44, 10, 0);
    bar->tag = QStringLiteral("topbar");
    return bar;
}

QList<MiniCat> miniFill(const QList<MiniCat> &cats, int n)
{
    // With `n` = 3 an empty list gives three blanks, while two cats give just those two. A
    // negative `n` becomes 0 in both branches; `mid` would read a negative length as everything to
    // the end.
    if (cats.isEmpty())
        return QList<MiniCat>(std::max(0, n), miniBlankCat());
    return cats.mid(0, std::max(0, n));
}

NodeP miniPhoto(const QString &url, qreal width, qreal height, qreal radius)
{
    std::vector<std::pair<NodeP, Node::Place>> layers;
    // The test lets https addresses through too. Any other text, the empty one included, adds no
    // layer, and the fixed size and track fill still hold the photo's place.
    if (url.startsWith(QLatin1String("http"))) {
        NodeP pic = picture(url);
        pic->tag = QStringLiteral("photo-image");
        layers.push_back({pic, Node::Place{.fill = true}});
    }
    NodeP s = stack(layers);
    s->width = width;
    s->height = height;
    s->fill = mini::kTrack;
    s->radius = radius;
    s->clip = true;
    s->tag = QStringLiteral("mini-photo");
    return s;
}

NodeP miniCatName(const MiniCat &cat, bool serif, qreal size)
{
    TextStyle style = serif ? miniSerif(mini::kInk, size, 600) : miniSans(mini::kInk, size, 600);
    NodeP name = textNode(cat.name, style, 1, false);
    name->shrink = true;
    name->tag = QStringLiteral("cat-name");
    std::vector<NodeP> parts{name};
    if (!cat.sexText.isEmpty()) {
        NodeP sex = textNode(cat.sexText, miniSans(mini::kMuted, 12), 1, false);
        sex->tag = QStringLiteral("cat-sex");
        parts.push_back(gapNode(6, 0));
        parts.push_back(sex);
    }
    NodeP r = row(parts, 0, Align::Baseline);
    r->tag = QStringLiteral("cat-name-line");
    return r;
}

NodeP miniPrice(const QString &text, bool serif, qreal size)
{
    // Tested before the sign is added, or an empty price would show a lone "¥".
    if (text.isEmpty())
        return nothing();
    TextStyle style = serif ? miniSerif(mini::kInk, size, 400) : miniSans(mini::kInk, size, 600);
    style.letterSpacing = 0; // only a cat's serif name spaces its letters
    NodeP n = pcTabularText(QStringLiteral("¥") + text, style);
    n->tag = QStringLiteral("price");
    return n;
}

NodeP miniPage(NodeP content)
{
    NodeP col = column({content}, 0, Align::Stretch);
    NodeP page = box(col);
    page->width = mini::kPageW;
    page->height = mini::kPageH;
    page->fill = mini::kPage;
    page->clip = true;
    page->tag = QStringLiteral("mini-page");
    return page;
}

QString miniFirstGrapheme(const QString &text)
{
    if (text.isEmpty())
        return {};
    // The boundary counts UTF-16 units: an emoji stored as a surrogate pair ends at 2, so both
    // halves are kept where `left(1)` would split it. Without a boundary the whole text is
    // returned.
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = f.toNextBoundary();
    return end > 0 ? text.left(end) : text;
}

NodeP miniLetterDisc(const QString &name, qreal size, qreal fontSize, int weight)
{
    NodeP letter = textNode(miniFirstGrapheme(name), miniSans(mini::kInk2, fontSize, weight, 1.2), 1, false);
    letter->tag = QStringLiteral("disc-letter");
    NodeP disc = box(pcCentredBox(letter, size, size));
    disc->width = size;
    disc->height = size;
    disc->radius = size / 2;
    disc->fill = mini::kTrack;
    disc->clip = true;
    disc->tag = QStringLiteral("letter-disc");
    return disc;
}

// The node view hands its builder a scope and an optional width; both are dropped because the
// page's size is fixed.
MiniPageView::MiniPageView(PageBuilder builder, QWidget *parent)
    : PcNodeView([builder = std::move(builder)](const PcScope &, std::optional<qreal>) { return builder(); }, parent)
{
    resize(int(mini::kPageW), int(mini::kPageH));
}

} // namespace pc
