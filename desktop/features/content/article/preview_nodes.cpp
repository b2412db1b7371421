/*
 * Measures and paints a tree of layout nodes. A parent's measure hands a width down to its
 * children, keeps the sizes they return and sums or compares them into its own; paint then turns
 * those stored sizes into rectangles and passes them down the same tree. Container nodes remember
 * the last width they were measured for, so asking again at that width costs nothing. Text goes
 * through a LayoutCache that several nodes can share, where a lookup marks an entry as used and
 * sweep drops the unmarked ones.
 */
#include "desktop/features/content/article/preview_nodes.h"

#include "desktop/kit/base/net_img.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <cmath>

namespace preview {

namespace {

QFont fontOf(const TextLook &look)
{
    QFont f;
    f.setPixelSize(qMax(1, qRound(look.px)));
    f.setWeight(QFont::Weight(qBound(100, look.weight, 900)));
    if (look.letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, look.letterSpacing);
    return f;
}

// Lays out `text` in lines of `width`, each `lineHeight` tall; the lines' x offsets by the alignment.
std::shared_ptr<TextLayoutResult> layOut(const QString &text, const TextLook &look, qreal width)
{
    auto r = std::make_shared<TextLayoutResult>();
    const QFont font = fontOf(look);
    // The line height comes from the unrounded size: 14 px at 1.4 gives 19.6. A factor of zero or
    // less falls back to 1.3.
    const qreal lh = look.px * (look.lineHeight > 0 ? look.lineHeight : 1.3);
    // Lays out one string and overwrites layout, line count and natural width in `r`, so a second
    // call fully replaces the first.
    const auto run = [&](const QString &s) {
        auto layout = std::make_shared<QTextLayout>(s, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // Qt is told about justification alone. Centre and right are done further down by moving
        // finished lines, so that naturalTextWidth and the offsets are reckoned from the left
        // edge.
        option.setAlignment(look.align == Align::justify ? Qt::AlignJustify : Qt::AlignLeft);
        layout->setTextOption(option);
        // Keeps the shaped glyphs after endLayout, because the same layout is drawn again on later
        // paints.
        layout->setCacheEnabled(true);
        layout->beginLayout();
        int n = 0;
        qreal widest = 0;
        for (;;) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            // A line gets at least one pixel even when a row has squeezed the text to width 0;
            // naturalWidth is still capped to the width asked for.
            line.setLineWidth(qMax<qreal>(1, width));
            widest = qMax(widest, line.naturalTextWidth());
            ++n;
        }
        layout->endLayout();
        r->layout = layout;
        r->lines = n;
        r->naturalWidth = qMin(widest, width);
    };
    r->shown = text;
    run(text);
    // With maxLines 2 and five lines laid out, the text before the second line stays as it is and
    // everything from there on is elided to one line's width.
    if (look.maxLines > 0 && r->lines > look.maxLines) {
        const QTextLine last = r->layout->lineAt(look.maxLines - 1);
        const QString head = text.left(last.textStart());
        QString rest = text.mid(last.textStart());
        // The tail has to end up on a single line, so its line breaks become spaces before it is
        // elided.
        rest.replace(u'\n', u' ');
        const QString cut = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, qMax<qreal>(1, width));
        r->shown = head + cut;
        // The cut text is laid out afresh, so the line count, width and height below describe what
        // is drawn and not the full text.
        run(r->shown);
    }
    // Place the lines: a fixed line height, the glyphs centred in it.
    const bool single = r->lines == 1;
    for (int i = 0; i < r->lines; ++i) {
        // QTextLine is a handle into the layout: setPosition on this local moves the line stored
        // in the result.
        QTextLine line = r->layout->lineAt(i);
        qreal x = 0;
        const qreal free = width - line.naturalTextWidth();
        // A justified text that fits on one line is centred; with more lines it stays at x 0 and
        // Qt spreads the words.
        if (look.align == Align::center || (look.align == Align::justify && single))
            x = free / 2;
        else if (look.align == Align::right)
            x = free;
        // With a line height of 20 and glyphs 16 high, the second line starts at 20 + 2 = 22.
        const qreal y = i * lh + (lh - line.height()) / 2;
        // A line wider than the box has negative free space; it then starts at the left edge
        // instead of left of it.
        line.setPosition(QPointF(qMax<qreal>(0, x), y));
    }
    r->height = r->lines * lh;
    return r;
}

// Draws from the widest rectangle to the narrowest, each with a quarter of the colour's opacity,
// so the overlap is densest in the middle and thins outwards. A blur of 12 widens them by 6, 4.5,
// 3 and 1.5 pixels per side.
void paintShadow(QPainter &p, const QRectF &r, qreal radius, const QColor &color, QPointF offset, qreal blur)
{
    if (!color.isValid() || color.alpha() == 0)
        return;
    // A soft shadow as a few widening translucent rounded rects (cheap, no blur filter).
    const int steps = 4;
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = steps; i >= 1; --i) {
        const qreal grow = blur * i / steps / 2;
        QColor c = color;
        c.setAlphaF(color.alphaF() / steps);
        p.setBrush(c);
        p.drawRoundedRect(r.translated(offset).adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
    }
    p.restore();
}

} // namespace

// Replaces the colour's own opacity instead of multiplying it; values outside 0..1 are clamped.
QColor alpha(QColor c, qreal a)
{
    c.setAlphaF(qBound<qreal>(0, a, 1));
    return c;
}

// ---- cache ----

std::shared_ptr<const TextLayoutResult> LayoutCache::layout(const QString &text, const TextLook &look, qreal width)
{
    // Whatever changes the layout must be part of the key. The colour is left out because it is
    // applied as the pen while painting, so texts differing in colour alone share a layout. Widths
    // are rounded to half pixels: 300 and 300.2 both give 600.
    const Key key{text,        look.px,         look.lineHeight,  look.letterSpacing,
                  look.weight, int(look.align), look.maxLines,    qRound(width * 2)};
    auto it = m_entries.find(key);
    if (it != m_entries.end()) {
        // Spares the entry at the next sweep.
        it->used = true;
        return it->result;
    }
    ++m_misses;
    auto r = layOut(text, look, width);
    m_entries.insert(key, Entry{r, true});
    return r;
}

// An entry survives if it was looked up or inserted since the previous sweep, and its mark is then
// cleared for the next round. A TextNode that already holds its result does not ask again, so its
// entry may go while the node's shared pointer keeps the layout alive.
void LayoutCache::sweep()
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (!it->used) {
            // erase returns the following iterator, so this branch must not advance it as well.
            it = m_entries.erase(it);
        } else {
            it->used = false;
            ++it;
        }
    }
}

// ---- text ----

TextNode::TextNode(LayoutCache *cache, QString text, TextLook look, bool shrinkWrap)
    : m_cache(cache), m_text(std::move(text)), m_look(look), m_shrink(shrinkWrap)
{
}

// Goes to the cache only when the width changes. A shrink-wrapped text reports its widest line,
// any other the full width offered.
QSizeF TextNode::measure(qreal maxWidth)
{
    if (!m_result || m_width != maxWidth) {
        m_width = maxWidth;
        m_result = m_cache->layout(m_text, m_look, maxWidth);
    }
    return {m_shrink ? m_result->naturalWidth : maxWidth, m_result->height};
}

void TextNode::paint(QPainter &p, const QRectF &rect, const PaintEnv &)
{
    // A shrink-wrapped text is painted in a rectangle as narrow as its widest line; laying it out
    // again at that width could wrap it differently. It keeps the width from measure, which
    // therefore has to run first.
    const qreal w = m_shrink ? m_width : rect.width();
    if (!m_result || m_width != w) {
        m_width = w;
        m_result = m_cache->layout(m_text, m_look, w);
    }
    p.setPen(m_look.color);
    // A shrink-wrapped text was laid out in the wider box: shift its lines back.
    QPointF origin = rect.topLeft();
    if (m_shrink && m_result->lines > 0) {
        // A 100-wide text centred in 300 has its line at x 100, so the origin moves left by 100.
        // Taking the smallest x keeps the lines' offsets to one another.
        qreal minX = w;
        for (int i = 0; i < m_result->lines; ++i)
            minX = qMin(minX, m_result->layout->lineAt(i).position().x());
        origin.rx() -= minX;
    }
    m_result->layout->draw(&p, origin);
}

// ---- column ----

ColumnNode *ColumnNode::add(NodePtr child)
{
    // A null child is skipped, so callers can pass an optional piece without testing it.
    if (child)
        m_children.push_back(std::move(child));
    // Forgets the measured width, since m_sizes must match m_children index by index when paint
    // reads it.
    m_width = -1;
    return this;
}

ColumnNode *ColumnNode::space(qreal h)
{
    return add(std::make_unique<SpaceNode>(h));
}

// Heights add up and the widest child sets the width. A centred column that does not fill reports
// that width, say 120 for children of 80 and 120 in 300, so that its parent can centre it; the
// others report the full width.
QSizeF ColumnNode::measure(qreal maxWidth)
{
    if (m_width == maxWidth)
        return m_size;
    m_width = maxWidth;
    m_sizes.clear();
    qreal h = 0, w = 0;
    for (const NodePtr &c : m_children) {
        const QSizeF s = c->measure(maxWidth);
        m_sizes.push_back(s);
        h += s.height();
        w = qMax(w, m_cross == Cross::stretch && c->stretches() ? maxWidth : s.width());
    }
    m_size = QSizeF(m_cross == Cross::center && !m_fill ? w : maxWidth, h);
    return m_size;
}

void ColumnNode::paint(QPainter &p, const QRectF &rect, const PaintEnv &env)
{
    // Refreshes m_sizes if the rectangle's width is not the one last measured.
    measure(rect.width());
    const QRectF clip = p.clipBoundingRect();
    const bool clipped = p.hasClipping() && !clip.isEmpty();
    qreal y = rect.top();
    for (size_t i = 0; i < m_children.size(); ++i) {
        const QSizeF s = m_sizes[i];
        const bool full = m_cross == Cross::stretch && m_children[i]->stretches();
        const qreal w = full ? rect.width() : qMin(s.width(), rect.width());
        qreal x = rect.left();
        if (m_cross == Cross::center && !full)
            x += (rect.width() - w) / 2;
        const QRectF r(x, y, w, s.height());
        // Children more than 40 pixels outside the clip are skipped, which keeps long pages cheap.
        // The margin leaves room for what a box draws beyond its rectangle, such as a shadow or a
        // shift.
        if (!clipped || (r.bottom() + 40 >= clip.top() && r.top() - 40 <= clip.bottom()))
            m_children[i]->paint(p, r, env);
        // Skipped children still take their height, or the ones below would move up.
        y += s.height();
    }
}

void ColumnNode::collectTexts(QStringList &out) const
{
    for (const NodePtr &c : m_children)
        c->collectTexts(out);
}

void ColumnNode::collectPictures(QList<std::pair<QString, qreal>> &out) const
{
    for (const NodePtr &c : m_children)
        c->collectPictures(out);
}

// ---- row ----

RowNode *RowNode::add(NodePtr child, qreal flex)
{
    // A flex of 0 means the child keeps its own width; a positive one is its share of the space
    // left.
    if (child)
        m_children.emplace_back(std::move(child), flex);
    m_width = -1;
    return this;
}

RowNode *RowNode::space(qreal w)
{
    return add(std::make_unique<SpaceNode>(0, w));
}

// Works in passes because each needs the one before: fixed widths, then texts cut back if those
// overflow, then flexible children in the remainder, then positions once the row's height is
// known.
QSizeF RowNode::measure(qreal maxWidth)
{
    if (m_width == maxWidth)
        return m_size;
    m_width = maxWidth;
    m_rects.assign(m_children.size(), QRectF());
    qreal fixed = 0, flexSum = 0;
    std::vector<QSizeF> sizes(m_children.size());
    for (size_t i = 0; i < m_children.size(); ++i) {
        auto &[node, flex] = m_children[i];
        if (flex > 0) {
            flexSum += flex;
            continue;
        }
        sizes[i] = node->measure(maxWidth);
        fixed += sizes[i].width();
    }
    // Too wide: the texts give way (cut or wrapped in what the rigid pieces leave).
    if (fixed > maxWidth) {
        // In a row of 300 with a 40-wide icon and a 320-wide text, the text is measured again in
        // 260. Earlier texts give way first.
        for (size_t i = 0; i < m_children.size(); ++i) {
            auto &[node, flex] = m_children[i];
            // Matches direct TextNode children; a text inside a box or a SharedNode counts as
            // rigid here.
            if (flex > 0 || !dynamic_cast<TextNode *>(node.get()))
                continue;
            const qreal others = fixed - sizes[i].width();
            sizes[i] = node->measure(qMax<qreal>(0, maxWidth - others));
            fixed = others + sizes[i].width();
        }
    }
    const qreal left = qMax<qreal>(0, maxWidth - fixed);
    qreal h = 0;
    for (size_t i = 0; i < m_children.size(); ++i) {
        auto &[node, flex] = m_children[i];
        if (flex > 0) {
            // With 200 left and flexes of 1 and 3 the children get 50 and 150. flexSum is above
            // zero here, as this child added to it.
            const qreal w = left * flex / flexSum;
            sizes[i] = QSizeF(w, node->measure(w).height());
        }
        h = qMax(h, sizes[i].height());
    }
    qreal x = 0;
    for (size_t i = 0; i < m_children.size(); ++i) {
        const qreal y = m_v == VAlign::center ? (h - sizes[i].height()) / 2 : 0;
        m_rects[i] = QRectF(x, y, sizes[i].width(), sizes[i].height());
        x += sizes[i].width();
    }
    // A centred row reports the width of its content, so its parent can place it; otherwise it
    // claims the full width.
    m_size = QSizeF(m_centred ? x : maxWidth, h);
    return m_size;
}

void RowNode::paint(QPainter &p, const QRectF &rect, const PaintEnv &env)
{
    // A centred row is painted in a rectangle of its content's width, so it keeps the rectangles
    // from the wider measure instead of measuring itself again in the narrower one.
    measure(m_centred ? m_width : rect.width());
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i].first->paint(p, m_rects[i].translated(rect.topLeft()), env);
}

void RowNode::collectTexts(QStringList &out) const
{
    for (const auto &c : m_children)
        c.first->collectTexts(out);
}

void RowNode::collectPictures(QList<std::pair<QString, qreal>> &out) const
{
    for (const auto &c : m_children)
        c.first->collectPictures(out);
}

// ---- box ----

BoxNode::BoxNode(BoxLook look, NodePtr child) : m_look(std::move(look)), m_child(std::move(child)) {}

// The child is measured inside the insets, then the box's width is chosen: a fixed width (capped
// to the space) wins, then shrink-wrap, then the full width. Shrink-wrapping a child of 80 with
// side insets of 10 gives 100.
QSizeF BoxNode::measure(qreal maxWidth)
{
    if (m_width == maxWidth)
        return m_size;
    m_width = maxWidth;
    const qreal outer = m_look.fixedWidth ? qMin(*m_look.fixedWidth, maxWidth) : maxWidth;
    const qreal inner = qMax<qreal>(0, outer - m_look.insetLeft - m_look.insetRight);
    m_childSize = m_child ? m_child->measure(inner) : QSizeF();
    if (m_child && !m_look.shrinkWrap && m_child->stretches())
        m_childSize.setWidth(inner);
    const qreal w = m_look.fixedWidth ? outer
                    : m_look.shrinkWrap ? m_childSize.width() + m_look.insetLeft + m_look.insetRight
                                        : maxWidth;
    // A fixed height replaces the content's height and the vertical insets altogether.
    const qreal h = m_look.fixedHeight ? *m_look.fixedHeight
                                       : m_childSize.height() + m_look.insetTop + m_look.insetBottom;
    m_size = QSizeF(w, h);
    return m_size;
}

void BoxNode::paint(QPainter &p, const QRectF &rect0, const PaintEnv &env)
{
    // Shrink-wrapped and fixed-width boxes get a rectangle of their own size, so they reuse the
    // width they were measured for.
    measure(m_look.shrinkWrap || m_look.fixedWidth ? m_width : rect0.width());
    const QRectF rect = rect0.translated(0, m_look.shiftY);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (m_look.shadow)
        paintShadow(p, rect, m_look.radius, *m_look.shadow, m_look.shadowOffset, m_look.shadowBlur);
    QPainterPath shape;
    shape.addRoundedRect(rect, m_look.radius, m_look.radius);
    // A gradient takes precedence over a plain fill.
    if (m_look.gradient) {
        QLinearGradient g(rect.topLeft(), rect.topRight());
        g.setColorAt(0, m_look.gradient->first);
        g.setColorAt(1, m_look.gradient->second);
        p.fillPath(shape, g);
    } else if (m_look.fill) {
        p.fillPath(shape, *m_look.fill);
    }
    if (m_look.borderWidth > 0) {
        const qreal bw = m_look.borderWidth;
        if (m_look.sides == BoxLook::Sides::all) {
            p.setPen(QPen(m_look.border, bw));
            p.setBrush(Qt::NoBrush);
            // A pen is centred on its path, so the path moves in by half the border: a 2-pixel
            // border moves it by 1 and stays inside the rectangle.
            p.drawRoundedRect(rect.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2), m_look.radius, m_look.radius);
        } else if (m_look.sides == BoxLook::Sides::left) {
            p.fillRect(QRectF(rect.left(), rect.top(), bw, rect.height()), m_look.border);
        } else {
            p.fillRect(QRectF(rect.left(), rect.top(), rect.width(), bw), m_look.border);
        }
    }
    // Set after the shadow, background and border, so that it cuts the child alone; the restore at
    // the end lifts it.
    if (m_look.clip)
        p.setClipPath(shape, Qt::IntersectClip);
    if (m_child) {
        const qreal innerW = rect.width() - m_look.insetLeft - m_look.insetRight;
        const qreal w = m_child->stretches() ? innerW : qMin(m_childSize.width(), innerW);
        // A child that does not stretch is centred between the insets: in a 200-wide box with side
        // insets of 10, a child of 100 starts 10 + 40 from the left.
        const qreal x = rect.left() + m_look.insetLeft + (m_child->stretches() ? 0 : (innerW - w) / 2);
        m_child->paint(p, QRectF(x, rect.top() + m_look.insetTop, w, m_childSize.height()), env);
    }
    p.restore();
}

void BoxNode::collectTexts(QStringList &out) const
{
    if (m_child)
        m_child->collectTexts(out);
}

void BoxNode::collectPictures(QList<std::pair<QString, qreal>> &out) const
{
    if (m_child)
        m_child->collectPictures(out);
}

// ---- picture ----

PictureNode::PictureNode(QString url, qreal height, qreal radius, std::optional<qreal> width)
    : m_url(std::move(url)), m_height(height), m_radius(radius), m_fixedWidth(width)
{
}

QSizeF PictureNode::measure(qreal maxWidth)
{
    return {m_fixedWidth ? qMin(*m_fixedWidth, maxWidth) : maxWidth, m_height};
}

void PictureNode::paint(QPainter &p, const QRectF &rect, const PaintEnv &env)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(rect, m_radius, m_radius);
    p.setClipPath(shape, Qt::IntersectClip);
    // Both callbacks are optional; without `image` the picture counts as still loading.
    const QImage img = env.image ? env.image(m_url, rect.size()) : QImage();
    if (img.isNull() && env.unavailable && env.unavailable(m_url, rect.size())) {
        // This path returns early, so it has to undo the save itself; the rounded clip is gone
        // before the kit draws its own box.
        p.restore();
        NetImg::paintBox(p, rect, m_radius, NetImg::State::Placeholder, QImage(), QString(), NetImg::Fit::Cover);
        return;
    }
    if (img.isNull()) {
        p.fillRect(rect, env.placeholder);
    } else {
        // Cover fit: scale to cover the box, crop around the centre.
        const qreal scale = qMax(rect.width() / img.width(), rect.height() / img.height());
        // The part of the image that fills the box: for a 300×100 box and a 600×400 image the
        // scale is 0.5, the source 600×200, taken from y 100.
        const QSizeF src(rect.width() / scale, rect.height() / scale);
        const QRectF from((img.width() - src.width()) / 2, (img.height() - src.height()) / 2, src.width(), src.height());
        p.drawImage(rect, img, from);
    }
    p.restore();
}

// ---- painted piece ----

PaintNode::PaintNode(std::optional<qreal> width, qreal height, Painter painter)
    : m_width(width), m_height(height), m_painter(std::move(painter))
{
}

QSizeF PaintNode::measure(qreal maxWidth)
{
    return {m_width ? qMin(*m_width, maxWidth) : maxWidth, m_height};
}

void PaintNode::paint(QPainter &p, const QRectF &rect, const PaintEnv &)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The function may change pen, brush or clip freely, as the surrounding save and restore keep
    // that from later nodes. It must not be empty.
    m_painter(p, rect);
    p.restore();
}

// ---- shorthands ----

NodePtr text(LayoutCache *cache, const QString &s, const TextLook &look, bool shrinkWrap)
{
    // The node keeps the bare cache pointer, so the cache must outlive the tree.
    return std::make_unique<TextNode>(cache, s, look, shrinkWrap);
}

NodePtr box(const BoxLook &look, NodePtr child)
{
    return std::make_unique<BoxNode>(look, std::move(child));
}

NodePtr space(qreal h)
{
    return std::make_unique<SpaceNode>(h);
}

std::unique_ptr<ColumnNode> column(Cross cross)
{
    // Returns the concrete type so that the caller can add children before handing it over as a
    // NodePtr.
    return std::make_unique<ColumnNode>(cross);
}

std::unique_ptr<RowNode> row(RowNode::VAlign v, bool centred)
{
    return std::make_unique<RowNode>(v, centred);
}

} // namespace preview
