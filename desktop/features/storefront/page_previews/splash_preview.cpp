/*
 * Lays the splash screen out as layers on a page of fixed size: the top bar, a middle column and,
 * when it has text, a bottom line. The column is collected piece by piece and then measured, since
 * its offset from the top depends on its height. The page node is made here instead of by
 * `miniPage`, with the same size, ground, clipping and tag, because its layers are placed from the
 * page's edges.
 */
#include "desktop/features/storefront/page_previews/splash_preview.h"

#include "desktop/features/storefront/pc_centred_box.h"
#include "desktop/features/storefront/pc_tabular_text.h"

#include <QPainter>

namespace pc {

namespace {

constexpr qreal kLogo = 88;
constexpr qreal kSide = 36;
// Where the middle column sits between the page's top (-1) and bottom (1).
constexpr qreal kAlignY = -0.18;

NodeP centred(const QString &text, const TextStyle &style, const QString &tag, int lines)
{
    NodeP n = textNode(text, style, lines, lines > 1);
    n->textAlign = Qt::AlignHCenter;
    n->tag = tag;
    return n;
}

// A 7-px gold square turned 45° (turned in paint only: it takes its 7 × 7 px).
NodeP diamond()
{
    // Moving the origin to the centre first makes the square turn about its own middle. Its
    // diagonal is about 9.9 px, so the corners reach some 1.4 px past each side of the 7-px box.
    // The restore keeps the turn from whatever is painted next.
    NodeP d = custom(7, 7, [](QPainter &p, const QRectF &r) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(r.center());
        p.rotate(45);
        p.fillRect(QRectF(-3.5, -3.5, 7, 7), mini::kGold);
        p.restore();
    });
    d->tag = QStringLiteral("splash-diamond");
    return d;
}

} // namespace

NodeP splashPreview(const MiniSplash &s)
{
    NodeP logo;
    if (s.logoUrl.startsWith(QStringLiteral("http"))) {
        // The letter disc shows when the picture fails; while it loads, the disc's ground alone.
        NodeP pic = picture(s.logoUrl);
        pic->tag = QStringLiteral("photo-image");
        pic->pendingFill = mini::kTrack;
        logo = stack({{miniLetterDisc(s.brandName, kLogo, 32, 500), {.fill = true}}, {pic, {.fill = true}}});
        // Both layers only fill the stack, so it needs a size of its own.
        logo->width = kLogo;
        logo->height = kLogo;
        logo->radius = kLogo / 2;
        logo->clip = true;
        logo->tag = QStringLiteral("splash-logo-photo");
    } else {
        logo = miniLetterDisc(s.brandName, kLogo, 32, 500);
        logo->tag = QStringLiteral("splash-logo-letter");
    }
    std::vector<NodeP> middle{logo, gapNode(0, 22),
                              centred(s.brandName, miniSans(mini::kInk, 22, 600, 1.35), QStringLiteral("splash-name"), 2)};
    // Each optional text brings its gap along, so leaving one out does not leave a double space.
    if (!s.englishName.isEmpty()) {
        middle.push_back(gapNode(0, 6));
        middle.push_back(centred(s.englishName, miniSans(mini::kMuted, 13), QStringLiteral("splash-en"), 1));
    }
    middle.push_back(gapNode(0, 20));
    middle.push_back(diamond());
    if (!s.slogan.isEmpty()) {
        middle.push_back(gapNode(0, 20));
        middle.push_back(centred(s.slogan, miniSans(mini::kInk2, 14, 400, 1.6), QStringLiteral("splash-slogan"), 3));
    }
    NodeP body = column(std::move(middle), 0, Align::Center);
    body->tag = QStringLiteral("splash-middle");
    // Measured at 375 - 2 × 36 = 303 px, the width the side insets below give it; another width
    // could wrap the texts differently and make the height wrong.
    const qreal bodyH = pc::layout(*body, mini::kPageW - 2 * kSide).height();
    // A column 212 px high leaves 600 px free, and 600 × 0.82 / 2 puts its top at 246 instead of
    // the centred 300.
    const qreal top = (mini::kPageH - bodyH) * (1 + kAlignY) / 2;

    std::vector<std::pair<NodeP, Node::Place>> layers{{miniTopBar(), {.left = 0, .top = 0, .right = 0}},
                                                      {body, {.left = kSide, .top = top, .right = kSide}}};
    if (!s.bottomLine.isEmpty()) {
        NodeP line = pcTabularText(s.bottomLine, miniSans(mini::kMuted, 12));
        line->shrink = true;
        line->tag = QStringLiteral("splash-bottom");
        layers.push_back({row({filler(), line, filler()}), {.left = 20, .right = 20, .bottom = 56}});
    }
    NodeP page = stack(std::move(layers));
    page->width = mini::kPageW;
    page->height = mini::kPageH;
    page->fill = mini::kPage;
    page->clip = true;
    page->tag = QStringLiteral("mini-page");
    return page;
}

} // namespace pc
