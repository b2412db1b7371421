// The data blocks of the article page: the litter (kittens with the booking
// banner, weight bars, parents) and the media and call-to-action blocks
// (gallery, videos, checks, flow, the mini-program card).

#include "desktop/features/content/article/article_preview.h"
#include "desktop/theme/glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <optional>

using namespace preview;

namespace {

// A null value becomes an empty string, so the callers need a single isEmpty() test for both
// "null" and "written but blank". Other values go through ojson::textForm, so a number is accepted
// where text is expected.
QString blockText(const ojson::Value &v)
{
    return v.isNull() ? QString() : ojson::textForm(v);
}

// Reads one key as text through blockText. The blocks below use it for nearly every label, address
// and caption, and treat an empty result as "nothing to show".
QString field(const ojson::Map &m, const QString &key)
{
    return blockText(m.value(key));
}

// Keeps the maps of a list in their order and drops the other entries. Positions are therefore
// counted after the drop: in [map, null, map] the second map has index 1, which is what the kitten
// and step numbers are made from.
QList<ojson::Map> blockMaps(const ojson::Value &v)
{
    QList<ojson::Map> out;
    for (const ojson::Value &e : v.toList())
        if (e.isMap())
            out << e.toMap();
    return out;
}

// The two colours of a status pill: its fill and its text.
struct StatusLook {
    QColor bg, fg;
};

StatusLook statusLook(const QString &status)
{
    // Booked and sold share the grey look. Every other status, including an empty or unknown one,
    // falls through to the green look, so a new status that should read as taken has to be added
    // here.
    if (status == u"booked" || status == u"sold")
        return {QColor::fromRgba(0xFFF0EFEC), QColor::fromRgba(0xFFA09A8E)};
    return {QColor::fromRgba(0xFFE5F6EE), QColor::fromRgba(0xFF0D9B6C)};
}

// A null status counts as "open". An empty string is not null, so it stays empty and is passed on
// as written.
QString statusOf(const ojson::Map &k)
{
    const ojson::Value s = k.value(QStringLiteral("status"));
    return s.isNull() ? QStringLiteral("open") : blockText(s);
}

// The kitten's weight when it is a number above 0.
std::optional<QString> weightOf(const ojson::Map &k)
{
    const ojson::Value w = k.value(QStringLiteral("weight_g"));
    // The type test comes first, so a weight written as text, such as "320", gives nothing even
    // though it looks like a number. Zero and negative weights are left out as well.
    if (w.isNumber() && w.toDouble() > 0)
        return ojson::shownText(w);
    return std::nullopt;
}

// No price when the value is null or its text is empty. Unlike weightOf there is no numeric test,
// so a price may be free text, and zero is not singled out. Callers put the ¥ sign in front
// themselves.
std::optional<QString> priceOf(const ojson::Map &k)
{
    const ojson::Value p = k.value(QStringLiteral("price"));
    if (p.isNull())
        return std::nullopt;
    const QString s = blockText(p);
    return s.isEmpty() ? std::nullopt : std::optional<QString>(s);
}

// Leaves its pen (none) and brush set on the painter. Code that draws text afterwards must set a
// pen of its own or nothing appears.
void paintCircle(QPainter &p, const QRectF &r, const QColor &fill)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(r);
}

// The icon font's check mark, `size` px, centred in `r`.
void paintCheck(QPainter &p, const QRectF &r, const QColor &color, qreal size)
{
    // Saving and restoring keeps the icon font and pen from leaking into whatever is painted next
    // with the same painter.
    p.save();
    p.setFont(Glyphs::font(size));
    p.setPen(color);
    p.drawText(r, Qt::AlignCenter, Glyphs::text(Glyph::check));
    p.restore();
}

} // namespace

// ---- litter ----

QList<ojson::Map> ArticlePage::kittensList() const
{
    return blockMaps(m_data.value(QStringLiteral("plane")).toMap().value(QStringLiteral("kittens")));
}

// Builds the whole litter block: the banner first, then the kittens in the layout the theme's
// kitten slot names. Only "grid" is decided here; any other value goes to photoKitten, which
// itself tells "cert" from the plain card.
ArticlePage::NodePtr ArticlePage::kittens() const
{
    const QList<ojson::Map> list = kittensList();
    // Without kittens the block is null instead of an empty column, so the booking banner never
    // stands alone.
    if (list.isEmpty())
        return nullptr;
    auto out = column();
    out->add(scarcity(list));
    if (m_th.kitten == u"grid") {
        out->add(pairKittenGrid(list));
    } else {
        // The list position is passed along because the shown number comes from it, not from the
        // data. Reordering the litter renumbers the kittens.
        for (int i = 0; i < list.size(); ++i)
            out->add(photoKitten(i, list.at(i)));
    }
    return out;
}

// The banner's words come from scarcityText over the whole list, so one kitten's changed status
// can change it. The trailing space belongs to this node, which is why kittens() adds no gap of
// its own.
ArticlePage::NodePtr ArticlePage::scarcity(const QList<ojson::Map> &list) const
{
    BoxLook b;
    b.fill = m_th.accent;
    b.radius = 999;
    b.inset(22, 7);
    b.shrinkWrap = true;
    auto out = column();
    out->add(centred(box(b, txt(articlepreview::scarcityText(list), look(13, 700, m_th.onAccent(), 1.3, 1, Align::center), true))));
    out->space(14);
    return out;
}

// Colours and wording are both derived from the raw status string, by statusLook and statusLabel
// separately. A new status needs a look at both.
ArticlePage::NodePtr ArticlePage::pill(const QString &status) const
{
    const StatusLook sl = statusLook(status);
    BoxLook b;
    b.fill = sl.bg;
    b.radius = 10;
    b.inset(9, 2);
    b.shrinkWrap = true;
    return box(b, txt(articlepreview::statusLabel(status), look(11, 600, sl.fg, 1.4), true));
}

// Returns null for anything but 1 and 2. Callers hand that null straight to the row's add, so they
// do not test for it.
ArticlePage::NodePtr ArticlePage::sexMark(const ojson::Map &kitten) const
{
    const ojson::Value v = kitten.value(QStringLiteral("sex"));
    // An integer is used as it is and a decimal is cut toward zero, so 1.0 and 1.9 both read as 1.
    // Any other type, text included, becomes 0 and shows no mark.
    const qint64 sex = v.isInt() ? v.toInt() : (v.isDouble() ? qint64(std::trunc(v.toDouble())) : 0);
    if (sex == 1)
        return txt(QStringLiteral("♂"), look(14, 700, QColor::fromRgba(0xFF5B8DEF), 1.2), true);
    if (sex == 2)
        return txt(QStringLiteral("♀"), look(14, 700, QColor::fromRgba(0xFFE5709B), 1.2), true);
    return nullptr;
}

// One kitten in one of three shapes. No avatar gives the compact row and returns early; with an
// avatar the "cert" slot gives a centred card with a ribbon, and every other slot a left-aligned
// card with number, name and price. Each shape ends with its own gap below.
ArticlePage::NodePtr ArticlePage::photoKitten(int index, const ojson::Map &k) const
{
    const QString name = field(k, QStringLiteral("name"));
    const QString avatar = field(k, QStringLiteral("avatar"));
    const QString status = statusOf(k);
    const std::optional<QString> price = priceOf(k);
    const QString number = articlepreview::kittenNumber(index);
    auto out = column();
    if (avatar.isEmpty()) {
        // The compact row, whatever the slot.
        auto r = row();
        r->add(txt(u'#' + number, look(12, 400, m_th.accent, 1.3), true));
        r->space(8);
        TextLook nl = look(16, 700, m_th.ink, 1.3);
        // Limits the name to one line, so a long one cannot make the row taller.
        nl.maxLines = 1;
        r->add(txt(name, nl, true));
        r->space(6);
        r->add(sexMark(k));
        // An empty spacer with stretch 1 takes the width left over, which pushes the price and
        // pill to the right edge.
        r->add(std::make_unique<SpaceNode>(0), 1);
        if (price) {
            r->add(txt(QStringLiteral("¥") + *price, look(15, 800, m_th.strong, 1.3), true));
            r->space(8);
        }
        r->add(pill(status));
        BoxLook b;
        b.fill = m_th.card;
        b.borderWidth = 1;
        b.border = m_th.line;
        b.radius = m_th.radius;
        b.inset(16, 12);
        out->add(box(b, std::move(r)));
        out->space(12);
        return out;
    }
    // Read once and used for the picture, the body and the frame below, so the three parts of the
    // card agree.
    const bool cert = m_th.kitten == u"cert";
    // Colour and weight are each optional. Joining a list puts the separator only between parts
    // that exist: both give "color · 最新 320g", one alone has no stray dot, and neither leaves the
    // text empty, so the line is skipped.
    QStringList metaParts;
    if (const QString color = field(k, QStringLiteral("color")); !color.isEmpty())
        metaParts << color;
    if (const std::optional<QString> w = weightOf(k))
        metaParts << QStringLiteral("最新 ") + *w + u'g';
    const QString meta = metaParts.join(QStringLiteral(" · "));
    auto card = column();
    card->add(std::make_unique<PictureNode>(avatar, cert ? 185 : 180, cert ? 2 : 0));
    BoxLook body;
    body.inset(14, 12, 14, 14);
    if (cert) {
        auto c = column(Cross::center);
        c->setFillWidth(true);
        c->add(txt(name, look(18, 700, m_th.accent2, 1.3, 1, Align::center)));
        if (!meta.isEmpty()) {
            c->space(4);
            c->add(txt(meta, look(12.5, 400, m_th.inkSoft, 1.4, 0, Align::center)));
        }
        if (price) {
            c->space(7);
            c->add(txt(QStringLiteral("¥") + *price, look(17, 800, m_th.accent2, 1.3, 0, Align::center)));
        }
        c->space(9);
        BoxLook ribbon;
        // The ribbon runs between the theme's two accents, while its text below keeps a fixed dark
        // navy in every theme.
        ribbon.gradient = std::make_pair(m_th.accent, m_th.accent2);
        ribbon.radius = 2;
        ribbon.inset(14, 3);
        ribbon.shrinkWrap = true;
        c->add(box(ribbon, txt(QStringLiteral("★ ") + articlepreview::statusLabel(status) + QStringLiteral(" ★"),
                               look(11, 400, QColor::fromRgba(0xFF0A1F44), 1.4, 2, Align::center), true)));
        card->add(box(body, std::move(c)));
    } else {
        auto left = column(Cross::start);
        // The status is written out here next to the number, so it remains visible when the price
        // takes the pill's place on the right.
        left->add(txt(u'#' + number + QStringLiteral(" · ") + articlepreview::statusLabel(status), look(11.5, 600, m_th.accent, 1.3)));
        left->space(3);
        auto nameRow = row();
        TextLook nl = look(18, 700, m_th.ink, 1.3);
        nl.maxLines = 1;
        nameRow->add(txt(name, nl, true));
        nameRow->space(6);
        nameRow->add(sexMark(k));
        left->add(std::move(nameRow));
        left->space(3);
        if (!meta.isEmpty())
            left->add(txt(meta, look(12.5, 400, m_th.inkSoft, 1.4)));
        auto r = row();
        // The text column has stretch 1 and takes the width the price or pill leaves.
        r->add(std::move(left), 1);
        // Price and pill share one spot. The pill appears only when there is no price.
        if (price)
            r->add(txt(QStringLiteral("¥") + *price, look(17, 800, m_th.strong, 1.3), true));
        else
            r->add(pill(status));
        card->add(box(body, std::move(r)));
    }
    BoxLook frame;
    frame.fill = m_th.card;
    frame.radius = m_th.radius;
    frame.clip = true;
    if (cert) {
        frame.borderWidth = 1;
        frame.border = m_th.accent;
        // Holds the picture and text 5 px in from the thin accent border, giving a framed look.
        // The plain card has no border and uses a shadow instead.
        frame.inset(5);
    } else {
        // Alpha is a share of 255: 255 * 0.06 = 15.3, rounded to 15.
        frame.shadow = QColor(0, 0, 0, qRound(255 * 0.06));
        frame.shadowOffset = QPointF(0, 8);
        frame.shadowBlur = 16;
    }
    out->add(box(frame, std::move(card)));
    out->space(18);
    return out;
}

// Lays the kittens out two to a row, in reading order. Cells show no number, so the index is not
// needed here.
ArticlePage::NodePtr ArticlePage::pairKittenGrid(const QList<ojson::Map> &list) const
{
    const auto cell = [this](const ojson::Map &k) -> NodePtr {
        auto c = column();
        const QString avatar = field(k, QStringLiteral("avatar"));
        if (!avatar.isEmpty()) {
            c->add(std::make_unique<PictureNode>(avatar, 120, 0));
        } else {
            // The tint is copied into a local so that the paint function holds a value and not
            // `this`. Nodes can be taken over by the next page and outlive the page that built
            // them, so a paint function must not reach back into its page.
            const QColor tint = m_th.tint;
            c->add(std::make_unique<PaintNode>(std::nullopt, 120, [tint](QPainter &p, const QRectF &r) { p.fillRect(r, tint); }));
        }
        auto inner = column(Cross::start);
        auto nameRow = row();
        TextLook nl = look(15, 700, m_th.ink, 1.3);
        nl.maxLines = 1;
        nameRow->add(txt(field(k, QStringLiteral("name")), nl, true));
        nameRow->space(4);
        nameRow->add(sexMark(k));
        inner->add(std::move(nameRow));
        if (const QString color = field(k, QStringLiteral("color")); !color.isEmpty()) {
            inner->space(3);
            inner->add(txt(color, look(12, 400, m_th.inkSoft, 1.3)));
        }
        inner->space(8);
        auto figureRow = row();
        // One figure per cell, by preference: price, then weight, then a dash. A kitten with both
        // a price and a weight shows only the price. The dash keeps the line filled, with the pill
        // at its right end.
        if (const std::optional<QString> price = priceOf(k))
            figureRow->add(txt(QStringLiteral("¥") + *price, look(15, 800, m_th.strong, 1.3), true));
        else if (const std::optional<QString> w = weightOf(k))
            figureRow->add(txt(*w + u'g', look(14, 800, m_th.accent2, 1.3), true));
        else
            figureRow->add(txt(QStringLiteral("—"), look(14, 800, m_th.accent2, 1.3), true));
        figureRow->add(std::make_unique<SpaceNode>(0), 1);
        figureRow->add(pill(statusOf(k)));
        inner->add(std::move(figureRow));
        BoxLook pad;
        pad.inset(10);
        c->add(box(pad, std::move(inner)));
        BoxLook b;
        b.fill = QColor(Qt::white);
        b.borderWidth = 1;
        b.border = m_th.line;
        b.radius = 4;
        b.clip = true;
        return box(b, std::move(c));
    };
    auto out = column();
    // Steps by two, so each pass makes one row. Three kittens give rows (0, 1) and (2, empty).
    for (int i = 0; i < list.size(); i += 2) {
        auto r = row(RowNode::VAlign::top);
        r->add(cell(list.at(i)), 1);
        r->space(12);
        // With an odd count the last row gets an empty column of the same stretch. Without it the
        // single cell would spread over the full width.
        if (i + 1 < list.size())
            r->add(cell(list.at(i + 1)), 1);
        else
            r->add(column(), 1);
        out->add(std::move(r));
        out->space(12);
    }
    return out;
}

// One bar per row that weightRows returns: label, track and figure. No rows means no block.
ArticlePage::NodePtr ArticlePage::weights() const
{
    const QList<articlepreview::WeightRow> rows = articlepreview::weightRows(m_data);
    if (rows.isEmpty())
        return nullptr;
    auto out = column();
    out->space(6);
    // A dark theme uses white at alpha 31 (255 * 0.12 = 30.6) for the track; the others use the
    // theme's tint.
    const QColor track = m_th.dark ? QColor(255, 255, 255, qRound(255 * 0.12)) : m_th.tint;
    const QColor fill = m_th.accent;
    for (const articlepreview::WeightRow &w : rows) {
        auto r = row();
        BoxLook label;
        // Fixed label and figure widths make all tracks start and end at the same place, so bar
        // lengths can be compared. Labels, gaps and figures take 68 + 8 + 8 + 50 = 134 px; at a
        // width of 334 the track gets 200, and a fraction of 0.5 fills 100 of it.
        label.fixedWidth = 68;
        r->add(box(label, txt(w.label, look(13, 400, m_th.ink, 1.3))));
        r->space(8);
        // Copied out because the paint function runs later, when the loop's row `w` is gone.
        const qreal fraction = w.fraction;
        r->add(std::make_unique<PaintNode>(std::nullopt, 9, [track, fill, fraction](QPainter &p, const QRectF &rc) {
            p.setPen(Qt::NoPen);
            p.setBrush(track);
            p.drawRoundedRect(rc, 5, 5);
            // The filled part is drawn second, over the track and from the same left edge. In the
            // other order the track would cover it.
            p.setBrush(fill);
            p.drawRoundedRect(QRectF(rc.left(), rc.top(), rc.width() * fraction, rc.height()), 5, 5);
        }), 1);
        r->space(8);
        BoxLook figure;
        figure.fixedWidth = 50;
        r->add(box(figure, txt(w.figure, look(13, 600, m_th.strong, 1.3, 0, Align::right))));
        out->space(5);
        out->add(std::move(r));
        out->space(5);
    }
    out->space(6);
    return out;
}

ArticlePage::NodePtr ArticlePage::parents() const
{
    QList<ojson::Map> named;
    // Nameless parents are skipped before the limit of two is checked, so they use up no place:
    // ["", A, B, C] shows A and B.
    for (const ojson::Map &p : blockMaps(m_data.value(QStringLiteral("parents"))))
        if (!field(p, QStringLiteral("name")).isEmpty() && named.size() < 2)
            named << p;
    if (named.isEmpty())
        return nullptr;
    const auto card = [this](const ojson::Map &parent) -> NodePtr {
        auto c = column(Cross::center);
        c->setFillWidth(true);
        const qreal radius = qBound<qreal>(0, m_th.imageRadius - 4, 99);
        const QString thumb = field(parent, QStringLiteral("thumb"));
        if (!thumb.isEmpty()) {
            c->add(std::make_unique<PictureNode>(thumb, 110, radius));
        } else {
            const QColor tint = m_th.tint;
            c->add(std::make_unique<PaintNode>(std::nullopt, 110, [tint, radius](QPainter &p, const QRectF &r) {
                p.setPen(Qt::NoPen);
                p.setBrush(tint);
                p.drawRoundedRect(r, radius, radius);
            }));
        }
        c->space(8);
        c->add(txt(field(parent, QStringLiteral("role")), look(10, 400, m_th.accent, 1.3, 2, Align::center)));
        c->space(3);
        TextLook nl = look(14, 700, m_th.ink, 1.3, 0, Align::center);
        nl.maxLines = 1;
        c->add(txt(field(parent, QStringLiteral("name")), nl));
        if (const QString variety = field(parent, QStringLiteral("variety")); !variety.isEmpty()) {
            c->space(3);
            TextLook vl = look(10.5, 400, m_th.inkSoft, 1.3, 0, Align::center);
            vl.maxLines = 1;
            c->add(txt(variety, vl));
        }
        BoxLook b;
        b.fill = m_th.card;
        b.borderWidth = 1;
        b.border = m_th.line;
        b.radius = m_th.radius;
        b.inset(6, 6, 6, 9);
        return box(b, std::move(c));
    };
    auto r = row(RowNode::VAlign::top);
    r->add(card(named.at(0)), 1);
    r->space(10);
    // A single parent keeps half the width, because an empty column with equal stretch takes the
    // other half.
    if (named.size() > 1)
        r->add(card(named.at(1)), 1);
    else
        r->add(column(), 1);
    auto out = column();
    out->add(std::move(r));
    out->space(20);
    return out;
}

// ---- media ----

ArticlePage::NodePtr ArticlePage::gallery() const
{
    QList<std::pair<QString, QString>> entries;
    // Entries without an address are dropped before the pictures are chosen, so the large picture
    // is the first one that has an address. An empty caption is kept.
    for (const ojson::Map &g : blockMaps(m_data.value(QStringLiteral("gallery"))))
        if (const QString u = field(g, QStringLiteral("url")); !u.isEmpty())
            entries.append({u, field(g, QStringLiteral("cap"))});
    if (entries.isEmpty())
        return nullptr;
    auto out = column();
    out->add(framed(entries.first().first, entries.first().second, 200));
    if (entries.size() >= 2) {
        out->space(10);
        // At most five pictures are shown: the first large, then up to four from mid(1, 4) in the
        // grid. With seven entries the last two are left out, and mid copes with fewer than four
        // remaining.
        out->add(pairGrid(entries.mid(1, 4), 120));
    }
    out->space(20);
    return out;
}

ArticlePage::NodePtr ArticlePage::videos() const
{
    QStringList snaps;
    // Takes the first two videos that have a snapshot. The block shows still pictures only and
    // does not read a video address.
    for (const ojson::Map &v : blockMaps(m_data.value(QStringLiteral("videos"))))
        if (const QString s = field(v, QStringLiteral("snapshot")); !s.isEmpty() && snaps.size() < 2)
            snaps << s;
    if (snaps.isEmpty())
        return nullptr;
    const QColor on = m_th.onAccent();
    auto out = column();
    for (const QString &snap : snaps) {
        auto card = column();
        card->add(std::make_unique<PictureNode>(snap, 150, 0));
        auto strip = row(RowNode::VAlign::center, true);
        BoxLook badge;
        badge.radius = 999;
        badge.fill = m_th.dark ? m_th.accent2 : QColor(255, 255, 255, qRound(255 * 0.25));
        badge.inset(9, 5, 7, 5);
        badge.shrinkWrap = true;
        // The box size repeats the insets and the mark: 9 left + 9 mark + 7 right = 25 wide, and
        // 11 mark + 5 above + 5 below = 21 high. Change the insets or the PaintNode's 9 by 11 and
        // these sums must follow. The wider left inset shifts the triangle right, since its weight
        // lies on its left side.
        badge.fixedWidth = 9 + 9 + 7;
        badge.fixedHeight = 11 + 10;
        strip->add(box(badge, std::make_unique<PaintNode>(9, 11, [on](QPainter &p, const QRectF &r) {
            // The play mark: top-left, middle of the right edge, bottom-left.
            QPainterPath tri;
            tri.moveTo(r.topLeft());
            tri.lineTo(r.right(), r.center().y());
            tri.lineTo(r.bottomLeft());
            tri.closeSubpath();
            p.fillPath(tri, on);
        })));
        strip->space(8);
        strip->add(txt(QStringLiteral("看 TA 动起来的样子"), look(12.5, 700, on, 1.3, 1), true));
        BoxLook stripLook;
        stripLook.fill = m_th.accent;
        stripLook.inset(0, 9);
        card->add(box(stripLook, centred(std::move(strip))));
        BoxLook frame;
        frame.radius = m_th.imageRadius;
        // Clipping rounds the picture's top corners and the strip's bottom corners together; both
        // are built with square corners of their own.
        frame.clip = true;
        frame.shadow = QColor(0, 0, 0, qRound(255 * (m_th.dark ? 0.30 : 0.08)));
        frame.shadowOffset = QPointF(0, 5);
        frame.shadowBlur = 14;
        out->add(box(frame, std::move(card)));
        out->space(10);
    }
    // Only mini_appid selects the line that sends readers to the card at the end. Otherwise the
    // line tells them to ask for the full video.
    const bool mini = !field(m_data.value(QStringLiteral("cta")).toMap(), QStringLiteral("mini_appid")).isEmpty();
    out->add(txt(mini ? QStringLiteral("完整视频在小程序里 · 点文末卡片进去看") : QStringLiteral("想看完整视频?文末联系我们发你"),
                 look(10.5, 400, m_th.muted, 1.4, 0.5, Align::center)));
    out->space(22);
    return out;
}

ArticlePage::NodePtr ArticlePage::checks() const
{
    // Checks with empty text are dropped first, so no mark is drawn without words beside it.
    QStringList texts;
    for (const ojson::Map &c : blockMaps(m_data.value(QStringLiteral("checks"))))
        if (const QString t = field(c, QStringLiteral("text")); !t.isEmpty())
            texts << t;
    if (texts.isEmpty())
        return nullptr;
    const QColor accent = m_th.accent, on = m_th.onAccent();
    auto out = column();
    out->space(6);
    for (const QString &t : texts) {
        // Top alignment keeps the mark beside the first line when a long text wraps.
        auto r = row(RowNode::VAlign::top);
        r->add(std::make_unique<PaintNode>(18, 18, [accent, on](QPainter &p, const QRectF &rc) {
            // The disc has to come first, as the check mark is drawn on top of it.
            paintCircle(p, rc, accent);
            paintCheck(p, rc, on, 11);
        }));
        r->space(9);
        r->add(txt(t, look(14, 400, m_th.ink, 1.6)), 1);
        out->add(std::move(r));
        out->space(9);
    }
    out->space(6);
    return out;
}

// Up to four steps side by side; further ones are not shown. Steps are not filtered by content, so
// one with an empty title still takes a column and a number.
ArticlePage::NodePtr ArticlePage::flow() const
{
    const QList<ojson::Map> steps = blockMaps(m_data.value(QStringLiteral("flow")));
    if (steps.isEmpty())
        return nullptr;
    const QColor accent = m_th.accent, on = m_th.onAccent();
    auto r = row(RowNode::VAlign::top);
    for (int i = 0; i < steps.size() && i < 4; ++i) {
        auto c = column(Cross::center);
        c->setFillWidth(true);
        // The number is the position plus one, kept as a string that the paint function captures
        // by value.
        const QString n = QString::number(i + 1);
        c->add(std::make_unique<PaintNode>(26, 26, [accent, on, n](QPainter &p, const QRectF &rc) {
            paintCircle(p, rc, accent);
            QFont f;
            f.setPixelSize(13);
            f.setWeight(QFont::Bold);
            p.setFont(f);
            // Needed after paintCircle, which leaves the painter without a pen; the digit would
            // otherwise not be drawn.
            p.setPen(on);
            p.drawText(rc, Qt::AlignCenter, n);
        }));
        c->space(8);
        c->add(txt(field(steps.at(i), QStringLiteral("title")), look(14, 600, m_th.ink, 1.3, 0, Align::center)));
        c->space(3);
        c->add(txt(field(steps.at(i), QStringLiteral("desc")), look(12, 400, m_th.inkSoft, 1.5, 0, Align::center)));
        // Equal stretch gives the steps equal widths, whatever the length of their texts.
        r->add(std::move(c), 1);
    }
    BoxLook b;
    b.fill = m_th.card;
    b.borderWidth = 1;
    b.border = m_th.line;
    b.radius = m_th.radius;
    b.inset(8, 14);
    auto out = column();
    out->space(6);
    out->add(box(b, std::move(r)));
    out->space(6);
    return out;
}

// Unlike the other blocks this one never returns null. It picks one of three contents, in this
// order: the mini-program when an app id or a code picture is set, then the website, then an
// invitation to write a private message. A site address is therefore ignored when mini-program
// data exists.
ArticlePage::NodePtr ArticlePage::miniprogram() const
{
    const ojson::Map cta = m_data.value(QStringLiteral("cta")).toMap();
    const QString qr = field(cta, QStringLiteral("mini_qr"));
    const QString appid = field(cta, QStringLiteral("mini_appid"));
    const QString site = field(cta, QStringLiteral("site_url"));
    auto c = column(Cross::center);
    c->setFillWidth(true);
    if (!appid.isEmpty() || !qr.isEmpty()) {
        c->add(txt(QStringLiteral("在小程序查看实时视频与完整档案"), look(15, 600, m_th.ink, 1.4, 0, Align::center)));
        c->space(5);
        // The wording follows the code picture and not the app id: with a picture the reader is
        // told to long-press it, without one to search by hand.
        c->add(txt(qr.isEmpty() ? QStringLiteral("微信搜索小程序 · 预订与咨询") : QStringLiteral("长按识别小程序码 · 预订与咨询"),
                   look(12.5, 400, m_th.inkSoft, 1.4, 0, Align::center)));
        if (!qr.isEmpty()) {
            c->space(12);
            c->add(std::make_unique<PictureNode>(qr, 120, 8, 120));
        }
    } else if (!site.isEmpty()) {
        BoxLook pillLook;
        pillLook.fill = m_th.accent;
        pillLook.radius = 999;
        pillLook.inset(24, 10);
        pillLook.shrinkWrap = true;
        c->add(box(pillLook, txt(QStringLiteral("进入猫舍官网 · 查看完整档案"), look(14, 600, m_th.onAccent(), 1.3, 0, Align::center), true)));
        c->space(8);
        c->add(txt(site, look(11, 400, m_th.inkSoft, 1.4, 0, Align::center)));
    } else {
        c->add(txt(QStringLiteral("想了解更多这窝崽崽"), look(15, 600, m_th.ink, 1.4, 0, Align::center)));
        c->space(5);
        c->add(txt(QStringLiteral("公众号后台私信我们 · 预订与咨询"), look(12.5, 400, m_th.inkSoft, 1.4, 0, Align::center)));
    }
    // The card around the content is the same for all three cases, so its look is set once after
    // the choice.
    BoxLook b;
    b.fill = m_th.card;
    b.borderWidth = 1;
    b.border = m_th.line;
    b.radius = m_th.radius;
    b.inset(18, 16);
    auto out = column();
    out->space(6);
    out->add(box(b, std::move(c)));
    out->space(6);
    return out;
}
