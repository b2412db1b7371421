#include "desktop/features/storefront/pc_node.h"

#include "desktop/kit/base/kit_paint.h"
#include "shared/core/gv4/overlay/elements/gv_kit.h"
#include "shared/domain/storefront/page/module_shell.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPaintDevice>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pc {

namespace node_impl {

constexpr qreal kInf = std::numeric_limits<qreal>::infinity();

bool bounded(qreal w)
{
    return std::isfinite(w);
}

QSizeF layoutNode(Node &n, qreal avail, bool loose, std::optional<qreal> forcedHeight = std::nullopt);

// A child with its margin: `avail` and the result include the margin; the child's rect is
// set relative to its parent's top-left later, by the parent.
QSizeF layoutOuter(Node &n, qreal avail, bool loose, std::optional<qreal> forcedHeight = std::nullopt)
{
    const qreal mh = n.margin.left() + n.margin.right();
    const qreal mv = n.margin.top() + n.margin.bottom();
    std::optional<qreal> inner;
    if (forcedHeight)
        inner = std::max<qreal>(0, *forcedHeight - mv);
    const QSizeF s = layoutNode(n, bounded(avail) ? std::max<qreal>(0, avail - mh) : avail, loose, inner);
    return QSizeF(s.width() + mh, s.height() + mv);
}

void placeAt(Node &n, qreal x, qreal y)
{
    n.rect.moveTopLeft(QPointF(x + n.margin.left(), y + n.margin.top()));
}

qreal outerBaseline(const Node &n)
{
    return n.margin.top() + n.baseline;
}

// The width a node takes before its content is known, or nothing when the content decides.
std::optional<qreal> givenWidth(const Node &n, qreal avail, bool loose)
{
    if (n.width) {
        const qreal w = std::max(*n.width, n.minWidth);
        return n.widthIsCap && bounded(avail) ? std::min(w, std::max(avail, n.minWidth)) : w;
    }
    if (n.widthFraction && bounded(avail))
        return std::max(avail * *n.widthFraction, n.minWidth);
    if (!loose && !n.hug && bounded(avail))
        return std::max(avail, n.minWidth);
    return std::nullopt;
}

qreal givenHeight(const Node &n, qreal w, qreal content, std::optional<qreal> forced)
{
    qreal h = content;
    if (n.height)
        h = *n.height;
    else if (n.aspect && *n.aspect > 0 && bounded(w))
        h = w / *n.aspect;
    else if (forced)
        h = std::max(h, *forced);
    return std::max(h, n.minHeight);
}

// `text` elided to `room` as a whole would be, shaping only a head of it: the head that is
// already wider than the room ends the same way. A long text (a module's whole article) is
// otherwise shaped in full for the one line shown.
QString elideHead(const QFontMetricsF &fm, const QString &text, qreal room)
{
    for (qsizetype n = 128; n < text.size(); n *= 4) {
        const QString head = text.left(n);
        if (fm.horizontalAdvance(head) > room)
            return fm.elidedText(head, Qt::ElideRight, room);
    }
    return fm.elidedText(text, Qt::ElideRight, room);
}

// The head of `text` that reaches past `room`, shaping only a head of it (the rest is never seen).
QString cutHead(const QFontMetricsF &fm, const QString &text, qreal room)
{
    for (qsizetype n = 128; n < text.size(); n *= 4) {
        const QString head = text.left(n);
        if (fm.horizontalAdvance(head) > room)
            return head;
    }
    return text;
}

// A long wrapped text's layout, kept: the canvas lays its modules out again on each resolve (an
// undo puts the whole page back), and an article of thousands of lines costs a frame or more to
// break and measure. The key holds everything the lines depend on; the text compares cheaply when
// it is the same string shared, and by its characters otherwise.
struct KeptTextLayout {
    QString text;
    QString fontKey;
    qreal lineHeight = 0;
    qreal width = 0;
    bool fixedWidth = false;
    bool wrap = false;
    bool cut = false;
    int maxLines = 0;
    int align = 0;
    std::vector<Node::Line> lines;
    qreal outW = 0, outH = 0, baseline = 0;
};

constexpr qsizetype kKeptTextFrom = 4096; // characters: shorter texts lay out within a frame
constexpr size_t kKeptTexts = 8;

std::vector<KeptTextLayout> &keptTextLayouts()
{
    thread_local std::vector<KeptTextLayout> kept; // most recently used last
    return kept;
}

void layoutTextFresh(Node &n, qreal w, bool fixedWidth, qreal &outW, qreal &outH);

void layoutText(Node &n, qreal w, bool fixedWidth, qreal &outW, qreal &outH)
{
    if (n.text.size() < kKeptTextFrom) {
        layoutTextFresh(n, w, fixedWidth, outW, outH);
        return;
    }
    const QString fontKey = n.style.font().key();
    const qreal lh = n.style.size * n.style.height;
    const int align = int(n.textAlign);
    auto &kept = keptTextLayouts();
    const auto same = [&](const KeptTextLayout &k) {
        // Widths as the layout uses them: an unbounded width is one key.
        const bool sameWidth = (!bounded(w) && !bounded(k.width)) || k.width == w;
        return sameWidth && k.fixedWidth == fixedWidth && k.wrap == n.wrap && k.cut == n.cut && k.maxLines == n.maxLines
            && k.align == align && k.lineHeight == lh && k.fontKey == fontKey && k.text == n.text;
    };
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (!same(*it))
            continue;
        n.lines = it->lines;
        n.baseline = it->baseline;
        outW = it->outW;
        outH = it->outH;
        std::rotate(it, it + 1, kept.end());
        return;
    }
    layoutTextFresh(n, w, fixedWidth, outW, outH);
    if (kept.size() >= kKeptTexts)
        kept.erase(kept.begin());
    kept.push_back({n.text, fontKey, lh, w, fixedWidth, n.wrap, n.cut, n.maxLines, align, n.lines, outW, outH, n.baseline});
}

void layoutTextFresh(Node &n, qreal w, bool fixedWidth, qreal &outW, qreal &outH)
{
    n.lines.clear();
    const QFont font = n.style.font();
    const QFontMetricsF fm(font);
    const qreal lh = n.style.size * n.style.height;
    const qreal lead = (lh - (fm.ascent() + fm.descent())) / 2;
    QStringList texts;
    if (!n.wrap) {
        QString t = n.text;
        t.replace(u'\n', u' ');
        if (bounded(w))
            t = n.cut ? cutHead(fm, t, w) : elideHead(fm, t, w);
        if (!t.isEmpty())
            texts << t;
    } else if (!n.text.isEmpty()) {
        QTextLayout tl(n.text, font);
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        tl.setTextOption(opt);
        tl.beginLayout();
        std::vector<std::pair<int, int>> ranges;
        // With a cap, the lines past the one after it are never shown: they are not laid out.
        while (n.maxLines <= 0 || int(ranges.size()) <= n.maxLines) {
            QTextLine line = tl.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(bounded(w) ? w : 1e9);
            ranges.emplace_back(line.textStart(), line.textLength());
        }
        tl.endLayout();
        const int cap = n.maxLines > 0 ? n.maxLines : int(ranges.size());
        for (int i = 0; i < int(ranges.size()) && i < cap; ++i) {
            QString t = n.text.mid(ranges[size_t(i)].first, ranges[size_t(i)].second);
            if (i == cap - 1 && int(ranges.size()) > cap) {
                QString rest = n.text.mid(ranges[size_t(i)].first);
                rest.replace(u'\n', u' ');
                const qreal room = bounded(w) ? w : 1e9;
                t = elideHead(fm, rest, room);
                if (t == rest) // the cut lines fit once joined: still show that text goes on
                    t = fm.elidedText(rest + QStringLiteral("\u2026"), Qt::ElideRight, room);
            }
            while (t.endsWith(u'\n'))
                t.chop(1);
            texts << t;
        }
    }
    // Each line measured once, and only when its width places it or sizes the box: a long
    // wrapped text has thousands of lines, each shaped again to be measured.
    const bool aligned = (n.textAlign & Qt::AlignHCenter) || (n.textAlign & Qt::AlignRight);
    std::vector<qreal> advances;
    qreal widest = 0;
    if (aligned || !fixedWidth) {
        advances.reserve(size_t(texts.size()));
        for (const QString &t : texts) {
            advances.push_back(fm.horizontalAdvance(t));
            widest = std::max(widest, advances.back());
        }
    }
    outW = fixedWidth ? w : (bounded(w) ? std::min(widest, w) : widest);
    outH = lh * qreal(texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        qreal x = 0;
        if (n.textAlign & Qt::AlignHCenter)
            x = (outW - advances[size_t(i)]) / 2;
        else if (n.textAlign & Qt::AlignRight)
            x = outW - advances[size_t(i)];
        if (n.cut)
            x = std::max<qreal>(0, x); // too long: from its start, cut at its end
        n.lines.push_back({texts[i], QPointF(x, i * lh + lead + fm.ascent())});
    }
    n.baseline = lead + fm.ascent();
}

void layoutSpans(Node &n, qreal w, bool fixedWidth, qreal &outW, qreal &outH)
{
    n.spanRuns.clear();
    qreal lh = 0, asc = 0, desc = 0;
    for (const auto &[t, s] : n.spans) {
        const QFontMetricsF fm(s.font());
        lh = std::max(lh, s.size * s.height);
        asc = std::max(asc, fm.ascent());
        desc = std::max(desc, fm.descent());
    }
    const qreal baseline = (lh - (asc + desc)) / 2 + asc;
    qreal x = 0;
    for (const auto &[t, s] : n.spans) {
        const QFontMetricsF fm(s.font());
        QString piece = t;
        qreal adv = fm.horizontalAdvance(piece);
        const bool over = bounded(w) && x + adv > w;
        if (over && n.cut) {
            // Cut at the edge: the run keeps its text, the paint clips it at the node's width.
            n.spanRuns.emplace_back(piece, QPointF(x, baseline));
            x = w;
            break;
        }
        if (over) {
            piece = fm.elidedText(piece, Qt::ElideRight, std::max<qreal>(0, w - x));
            if (piece.isEmpty())
                piece = QStringLiteral("\u2026");
            adv = fm.horizontalAdvance(piece);
        }
        n.spanRuns.emplace_back(piece, QPointF(x, baseline));
        x += adv;
        if (over)
            break;
    }
    outW = fixedWidth ? w : (bounded(w) ? std::min(x, w) : x);
    outH = lh;
    n.baseline = baseline;
}

// `layoutOuter`, but a text centred or set to the right takes all of `avail` when `spread`
// holds, whether or not it hugs its words, so that its alignment shows.
QSizeF layoutSpread(Node &c, qreal avail, bool loose, bool spread)
{
    spread = spread && c.kind == Node::Kind::Text && (c.textAlign & (Qt::AlignHCenter | Qt::AlignRight));
    const bool hug = c.hug;
    if (spread)
        c.hug = false;
    const QSizeF s = layoutOuter(c, avail, loose);
    c.hug = hug;
    return s;
}

QSizeF layoutNode(Node &n, qreal avail, bool loose, std::optional<qreal> forcedHeight)
{
    const qreal ph = n.padding.left() + n.padding.right();
    const qreal pv = n.padding.top() + n.padding.bottom();
    const std::optional<qreal> fixedW = givenWidth(n, avail, loose);
    const qreal widthForContent = fixedW ? *fixedW : avail;
    const qreal inner = bounded(widthForContent) ? std::max<qreal>(0, widthForContent - ph) : widthForContent;
    qreal w = 0, h = 0;

    switch (n.kind) {
    case Node::Kind::Text: {
        qreal tw = 0, th = 0;
        if (!n.spans.empty())
            layoutSpans(n, inner, fixedW.has_value(), tw, th);
        else
            layoutText(n, inner, fixedW.has_value(), tw, th);
        n.baseline += n.padding.top();
        w = fixedW ? *fixedW : tw + ph;
        h = givenHeight(n, w, th + pv, forcedHeight);
        break;
    }
    case Node::Kind::Picture:
    case Node::Kind::Custom: {
        w = fixedW ? *fixedW : (bounded(avail) && !loose ? avail : 0);
        const qreal content = n.heightFor && bounded(w) ? n.heightFor(std::max<qreal>(0, w - ph)) + pv : 0;
        h = givenHeight(n, w, content, forcedHeight);
        break;
    }
    case Node::Kind::Box: {
        qreal cw = 0, ch = 0;
        Node *child = n.children.empty() ? nullptr : n.children.front().get();
        std::optional<qreal> childForced;
        if (n.height || (n.aspect && fixedW))
            childForced = std::max<qreal>(0, givenHeight(n, fixedW.value_or(0), 0, {}) - pv);
        else if (forcedHeight)
            childForced = std::max<qreal>(0, *forcedHeight - pv);
        if (child) {
            const QSizeF s = layoutOuter(*child, inner, !fixedW.has_value(), childForced);
            cw = s.width();
            ch = s.height();
            placeAt(*child, n.padding.left(), n.padding.top());
        }
        w = fixedW ? *fixedW : cw + ph;
        h = givenHeight(n, w, ch + pv, forcedHeight);
        n.baseline = child ? n.padding.top() + outerBaseline(*child) : 0;
        break;
    }
    case Node::Kind::Row: {
        if (n.wraps && !n.overflows && bounded(inner)) {
            std::vector<QSizeF> sizes;
            sizes.reserve(n.children.size());
            for (const NodeP &c : n.children)
                sizes.push_back(layoutOuter(*c, inner, true));
            qreal y = 0, widest = 0;
            size_t first = 0;
            while (first < n.children.size()) {
                // The children that fit on this line (at least one).
                size_t end = first + 1;
                qreal lineW = sizes[first].width(), lineH = sizes[first].height();
                while (end < n.children.size() && lineW + n.gap + sizes[end].width() <= inner + 1e-6) {
                    lineW += n.gap + sizes[end].width();
                    lineH = std::max(lineH, sizes[end].height());
                    ++end;
                }
                qreal x = n.padding.left();
                for (size_t i = first; i < end; ++i) {
                    qreal dy = 0;
                    if (n.cross == Align::Center)
                        dy = (lineH - sizes[i].height()) / 2;
                    else if (n.cross == Align::End)
                        dy = lineH - sizes[i].height();
                    placeAt(*n.children[i], x, n.padding.top() + y + dy);
                    x += sizes[i].width() + n.gap;
                }
                widest = std::max(widest, lineW);
                y += lineH;
                first = end;
            }
            w = fixedW ? *fixedW : widest + ph;
            h = givenHeight(n, w, y + pv, {});
            n.baseline = n.children.empty() ? 0 : n.padding.top() + outerBaseline(*n.children.front());
            break;
        }
        const qreal rowW = n.overflows ? kInf : inner;
        const size_t count = n.children.size();
        const qreal gaps = count > 1 ? n.gap * qreal(count - 1) : 0;
        std::vector<QSizeF> sizes(count);
        qreal used = 0;
        int flexTotal = 0;
        for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < count; ++i) {
            Node &c = *n.children[i];
            if (c.flex > 0 && bounded(rowW)) {
                if (pass == 0)
                    flexTotal += c.flex;
                continue;
            }
            if (c.shrink != (pass == 1))
                continue;
            qreal left = bounded(rowW) ? std::max<qreal>(0, rowW - gaps - used) : kInf;
            if (c.rowWidthLess && bounded(rowW))
                left = std::clamp<qreal>(rowW - *c.rowWidthLess, 0, left);
            sizes[i] = layoutOuter(c, left, true);
            used += sizes[i].width();
        }
        const qreal free = bounded(rowW) ? std::max<qreal>(0, rowW - gaps - used) : 0;
        // A flexible child takes its share of the free width, also one that would hug its
        // content (a text that takes the free width puts what follows it at the row's end).
        const auto layoutShare = [](Node &c, qreal share, std::optional<qreal> height) {
            const bool hug = c.hug;
            c.hug = false;
            const QSizeF size = layoutOuter(c, share, false, height);
            c.hug = hug;
            return size;
        };
        for (size_t i = 0; i < count && flexTotal > 0; ++i) {
            Node &c = *n.children[i];
            if (c.flex > 0) {
                sizes[i] = layoutShare(c, free * c.flex / flexTotal, std::nullopt);
                used += sizes[i].width();
            }
        }
        qreal rowH = 0, maxBase = 0;
        for (size_t i = 0; i < count; ++i) {
            rowH = std::max(rowH, sizes[i].height());
            maxBase = std::max(maxBase, outerBaseline(*n.children[i]));
        }
        if (n.cross == Align::Baseline) {
            rowH = 0;
            for (size_t i = 0; i < count; ++i)
                rowH = std::max(rowH, maxBase - outerBaseline(*n.children[i]) + sizes[i].height());
        }
        if (forcedHeight)
            rowH = std::max(rowH, *forcedHeight - pv);
        rowH = std::max(rowH, (n.height ? *n.height : n.minHeight) - pv);
        if (n.cross == Align::Stretch) {
            for (size_t i = 0; i < count; ++i) {
                Node &c = *n.children[i];
                sizes[i] = c.flex > 0 && bounded(rowW) ? layoutShare(c, sizes[i].width(), rowH)
                                                       : layoutOuter(c, sizes[i].width(), false, rowH);
            }
        }
        qreal x = n.padding.left();
        for (size_t i = 0; i < count; ++i) {
            Node &c = *n.children[i];
            qreal y = 0;
            if (n.cross == Align::Center)
                y = (rowH - sizes[i].height()) / 2;
            else if (n.cross == Align::End)
                y = rowH - sizes[i].height();
            else if (n.cross == Align::Baseline)
                y = maxBase - outerBaseline(c);
            placeAt(c, x, n.padding.top() + y);
            x += sizes[i].width() + n.gap;
        }
        const qreal contentW = used + gaps;
        w = fixedW ? *fixedW : contentW + ph;
        h = givenHeight(n, w, rowH + pv, {});
        n.baseline = n.padding.top() + maxBase;
        break;
    }
    case Node::Kind::Column: {
        const size_t count = n.children.size();
        std::vector<QSizeF> sizes(count);
        const bool stretch = n.cross == Align::Stretch && bounded(inner);
        qreal widest = 0, total = 0;
        int flexTotal = 0;
        for (size_t i = 0; i < count; ++i) {
            Node &c = *n.children[i];
            // A text centred or set to the right in a stretched column takes the column's width,
            // so that its alignment shows.
            sizes[i] = layoutSpread(c, inner, !stretch, stretch);
            widest = std::max(widest, sizes[i].width());
            total += sizes[i].height();
            flexTotal += n.children[i]->flex;
        }
        const qreal gaps = count > 1 ? n.gap * qreal(count - 1) : 0;
        total += gaps;
        const qreal colW = fixedW ? *fixedW - ph : (stretch ? inner : widest);
        if (forcedHeight && flexTotal > 0 && *forcedHeight - pv > total) {
            const qreal extra = *forcedHeight - pv - total;
            total = *forcedHeight - pv;
            for (size_t i = 0; i < count; ++i) {
                Node &c = *n.children[i];
                if (c.flex > 0) {
                    const qreal grown = sizes[i].height() + extra * c.flex / flexTotal;
                    sizes[i] = layoutOuter(c, stretch ? inner : sizes[i].width(), !stretch, grown);
                }
            }
        }
        qreal y = n.padding.top();
        for (size_t i = 0; i < count; ++i) {
            Node &c = *n.children[i];
            qreal x = 0;
            if (n.cross == Align::Center)
                x = (colW - sizes[i].width()) / 2;
            else if (n.cross == Align::End)
                x = colW - sizes[i].width();
            placeAt(c, n.padding.left() + x, y);
            if (i == 0)
                n.baseline = y + outerBaseline(c); // a column's baseline is its first child's
            y += sizes[i].height() + n.gap;
        }
        w = fixedW ? *fixedW : colW + ph;
        h = givenHeight(n, w, total + pv, forcedHeight);
        // `main`: a column taller than its children puts them in its middle or at its foot.
        if (n.main == Align::Center || n.main == Align::End) {
            const qreal room = h - pv - total;
            if (room > 0) {
                const qreal dy = n.main == Align::Center ? room / 2 : room;
                for (const NodeP &c : n.children)
                    c->rect.translate(0, dy);
                n.baseline += dy;
            }
        }
        break;
    }
    case Node::Kind::Stack: {
        const qreal sw = fixedW ? *fixedW - ph : inner;
        qreal sh = n.height ? *n.height - pv : (n.aspect && bounded(sw + ph) ? (sw + ph) / *n.aspect - pv : -1);
        if (sh < 0 && forcedHeight)
            sh = *forcedHeight - pv;
        // Unsized stacks take the height of their layers that fill them.
        if (sh < 0) {
            sh = 0;
            for (size_t i = 0; i < n.children.size(); ++i) {
                const Node::Place pl = i < n.places.size() ? n.places[i] : Node::Place{};
                if (pl.fill)
                    sh = std::max(sh, layoutOuter(*n.children[i], sw, false).height());
            }
        }
        for (size_t i = 0; i < n.children.size(); ++i) {
            Node &c = *n.children[i];
            const Node::Place pl = i < n.places.size() ? n.places[i] : Node::Place{};
            if (pl.fill) {
                layoutOuter(c, sw, false, sh);
                placeAt(c, n.padding.left(), n.padding.top());
                continue;
            }
            const qreal l = pl.left.value_or(0);
            const bool both = pl.left && pl.right;
            const qreal availW = bounded(sw) ? std::max<qreal>(0, sw - l - pl.right.value_or(0)) : kInf;
            // Held at both sides, a layer takes the width between them (a centred caption shows centred).
            const QSizeF s = layoutSpread(c, availW, !both, both && bounded(sw));
            qreal x = l;
            if (!pl.left && pl.right && bounded(sw))
                x = sw - *pl.right - s.width();
            qreal y = pl.top.value_or(0);
            if (!pl.top && pl.bottom)
                y = sh - *pl.bottom - s.height();
            placeAt(c, n.padding.left() + x, n.padding.top() + y);
        }
        w = fixedW ? *fixedW : (bounded(sw) ? sw + ph : ph);
        h = std::max(sh + pv, n.minHeight);
        break;
    }
    }
    w = std::max(w, n.minWidth);
    n.rect = QRectF(n.rect.topLeft(), QSizeF(w, h));
    return QSizeF(w, h);
}

void toAbsolute(Node &n, QPointF origin)
{
    n.rect.moveTopLeft(n.rect.topLeft() + origin);
    for (const NodeP &c : n.children)
        toAbsolute(*c, n.rect.topLeft());
}

thread_local const PictureSource *tPictures = nullptr;
thread_local const PicturePending *tPending = nullptr;

// The CSS filter saturate(0.35) (luma weights 0.213, 0.715, 0.072), kept per address and size:
// a sold-out picture is filtered once, not on every frame.
QImage soldTinted(const QString &url, const QImage &src)
{
    struct Entry {
        QString url;
        QSize size;
        qint64 key;
        QImage out;
    };
    static std::vector<Entry> cache; // UI thread only, a few pictures
    for (const Entry &e : cache)
        if (e.key == src.cacheKey() && e.url == url && e.size == src.size())
            return e.out;
    constexpr double s = 0.35;
    const double m[3][3] = {{0.213 + 0.787 * s, 0.715 - 0.715 * s, 0.072 - 0.072 * s},
                            {0.213 - 0.213 * s, 0.715 + 0.285 * s, 0.072 - 0.072 * s},
                            {0.213 - 0.213 * s, 0.715 - 0.715 * s, 0.072 + 0.928 * s}};
    QImage out = src.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = line[x];
            const double r = qRed(c), g = qGreen(c), b = qBlue(c);
            const auto ch = [](double v) { return int(std::clamp(std::lround(v), 0L, 255L)); };
            line[x] = qRgba(ch(m[0][0] * r + m[0][1] * g + m[0][2] * b), ch(m[1][0] * r + m[1][1] * g + m[1][2] * b),
                            ch(m[2][0] * r + m[2][1] * g + m[2][2] * b), int(std::lround(qAlpha(c) * 0.85)));
        }
    }
    out = out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(src.devicePixelRatio());
    if (cache.size() >= 64)
        cache.erase(cache.begin());
    cache.push_back({url, src.size(), src.cacheKey(), out});
    return out;
}

void paintNode(const Node &n, QPainter &p);

void paintNodeAsIs(const Node &n, QPainter &p);
QRectF visiblePart(const QPainter &p, const QRectF &r);

// Where a child that clips its content can paint: its box, its shadow and border, shifted.
QRectF paintedBounds(const Node &c)
{
    qreal m = c.borderWidth;
    if (c.shadow)
        m += c.shadow->blur + std::max<qreal>(0, c.shadow->spread) +
             std::max(std::abs(c.shadow->offset.x()), std::abs(c.shadow->offset.y()));
    return c.rect.adjusted(-m, -m, m, m).translated(c.paintShift);
}

// Children out of sight are not painted: a row of cards gliding sideways (a marquee holds its cats
// twice) shows one or two of a dozen. Only children that clip are left out, since their content
// stays inside their box.
void paintChildren(const Node &n, QPainter &p)
{
    std::optional<QRectF> sight;
    for (const NodeP &c : n.children) {
        if (c->clip && !c->rect.isEmpty()) {
            if (!sight)
                sight = visiblePart(p, QRectF(-1e7, -1e7, 2e7, 2e7));
            if (!paintedBounds(*c).intersects(*sight))
                continue;
        }
        paintNode(*c, p);
    }
}

// The part of `r` that can reach the painter's device: a layer for a node is made only that
// large, so a module of any length costs the memory of the view, not of the module.
QRectF visiblePart(const QPainter &p, const QRectF &r)
{
    QRectF area = r;
    if (const QPaintDevice *d = p.device()) {
        QSizeF size(d->width(), d->height());
        // Images and pixmaps measure in device pixels, widgets in logical ones.
        if (d->devType() == QInternal::Image || d->devType() == QInternal::Pixmap)
            size /= d->devicePixelRatioF();
        bool invertible = false;
        const QTransform back = p.worldTransform().inverted(&invertible);
        if (invertible)
            area &= back.mapRect(QRectF(QPointF(0, 0), size));
    }
    if (p.hasClipping())
        area &= p.clipBoundingRect();
    return area;
}

// A transparent layer for the part `area` of the painter's space, at its pixel ratio.
QImage layerFor(const QPainter &p, const QRectF &area)
{
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1;
    QImage layer(QSize(int(std::ceil(area.width() * dpr)), int(std::ceil(area.height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    return layer;
}

void paintNode(const Node &n, QPainter &p)
{
    if (!n.fallbackFor.isEmpty()) {
        const QSize fit(int(std::ceil(n.rect.width() * 2)), int(std::ceil(n.rect.height() * 2)));
        if (tPending && *tPending && (*tPending)(n.fallbackFor, fit))
            return;
        if (tPictures && *tPictures && !(*tPictures)(n.fallbackFor, fit).isNull())
            return;
    }
    if (!n.paintShift.isNull()) {
        Node moved = n;
        moved.paintShift = QPointF();
        p.save();
        p.translate(n.paintShift);
        paintNode(moved, p);
        p.restore();
        return;
    }
    if (n.opacity >= 1 || n.rect.isEmpty()) {
        paintNodeAsIs(n, p);
        return;
    }
    if (n.opacity <= 0)
        return;
    const QRectF area = visiblePart(p, n.rect);
    if (area.isEmpty())
        return;
    QImage layer = layerFor(p, area);
    {
        QPainter lp(&layer);
        lp.translate(-area.topLeft());
        paintNodeAsIs(n, lp);
    }
    p.save();
    p.setOpacity(p.opacity() * n.opacity);
    p.drawImage(area.topLeft(), layer);
    p.restore();
}

void paintNodeAsIs(const Node &n, QPainter &p)
{
    if (n.rect.width() <= 0 && n.rect.height() <= 0 && n.children.empty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (n.shadow && !n.rect.isEmpty()) {
        const qreal sp = n.shadow->spread;
        const QRectF from = n.rect.adjusted(-sp, -sp, sp, sp);
        if (!from.isEmpty())
            kit::paintShadow(p, from, std::max<qreal>(0, n.radius + sp), n.shadow->color, n.shadow->offset,
                             n.shadow->blur);
    }
    if (n.fill) {
        p.setPen(Qt::NoPen);
        p.setBrush(*n.fill);
        p.drawRoundedRect(n.rect, n.radius, n.radius);
    }
    switch (n.kind) {
    case Node::Kind::Text:
        if (!n.spans.empty()) {
            const QPointF o = n.rect.topLeft() + QPointF(n.padding.left(), n.padding.top());
            if (n.cut) {
                p.save();
                p.setClipRect(n.rect, Qt::IntersectClip);
            }
            for (size_t i = 0; i < n.spanRuns.size() && i < n.spans.size(); ++i) {
                p.setFont(n.spans[i].second.font());
                p.setPen(n.spans[i].second.color);
                p.drawText(o + n.spanRuns[i].second, n.spanRuns[i].first);
            }
            if (n.cut)
                p.restore();
        } else {
            const QPointF o = n.rect.topLeft() + QPointF(n.padding.left(), n.padding.top());
            const auto lines = [&n, o](QPainter &q, const QPointF &at) {
                if (n.cut) {
                    q.save();
                    q.setClipRect(n.rect.translated(at), Qt::IntersectClip);
                }
                q.setFont(n.style.font());
                q.setPen(n.style.color);
                for (const Node::Line &l : n.lines)
                    q.drawText(at + o + l.at, l.text);
                if (n.cut)
                    q.restore();
            };
            if (const std::optional<TextStyle::Shadow> &s = n.style.shadow; s && s->color.alpha() > 0) {
                // The glyphs' silhouette blurred (a CSS blur radius is twice the sigma), then the glyphs.
                p.save();
                p.translate(n.rect.topLeft());
                GvInk::shadowed(p, n.rect.size(), [&](QPainter &q) { lines(q, -n.rect.topLeft()); }, s->color, s->dy, s->blur / 2);
                p.restore();
            } else {
                lines(p, QPointF());
            }
        }
        break;
    case Node::Kind::Picture: {
        if (n.url.isEmpty())
            break;
        const QSize fit(int(std::ceil(n.rect.width() * 2)), int(std::ceil(n.rect.height() * 2)));
        QImage img = tPictures && *tPictures ? (*tPictures)(n.url, fit) : QImage();
        if (img.isNull() && n.pendingFill && tPending && *tPending && (*tPending)(n.url, fit))
            p.fillRect(n.rect, *n.pendingFill);
        if (!img.isNull() && n.soldTint)
            img = soldTinted(n.url, img);
        if (!img.isNull()) {
            const QSizeF scaled = n.fitWidth && img.width() > 0
                ? QSizeF(n.rect.width(), n.rect.width() * img.height() / img.width())
                : QSizeF(img.size()).scaled(n.rect.size(), n.contain ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
            const QRectF target(n.rect.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
            p.setClipRect(n.rect, Qt::IntersectClip);
            // Smoothed: a picture decoded at twice its box and drawn by nearest pixels came out
            // speckled (a dithered palette logo most of all).
            const bool smooth = p.testRenderHint(QPainter::SmoothPixmapTransform);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(target, img);
            p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        }
        break;
    }
    case Node::Kind::Custom:
        if (n.paint)
            n.paint(p, n.rect);
        break;
    default:
        break;
    }
    if (!n.children.empty()) {
        const QRectF area = n.clip && n.radius > 0 ? visiblePart(p, n.rect) : QRectF();
        if (n.clip && n.radius > 0 && area.isEmpty()) {
            // Clipped away: nothing of it reaches the device.
        } else if (n.clip && n.radius > 0) {
            // An anti-aliased rounded clip: the content goes to a layer (of the visible part only)
            // drawn through the shape.
            const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1;
            QImage layer = layerFor(p, area);
            {
                QPainter lp(&layer);
                lp.setRenderHint(QPainter::Antialiasing);
                lp.translate(-area.topLeft());
                paintChildren(n, lp);
                // The rounded shape cuts the layer (anti-aliased) before it is drawn. A texture
                // brush would tile a layer of pixel ratio 2 from a shifted origin once the box
                // is away from the painter's origin.
                QImage mask(layer.size(), QImage::Format_ARGB32_Premultiplied);
                mask.setDevicePixelRatio(dpr);
                mask.fill(Qt::transparent);
                {
                    QPainter mp(&mask);
                    mp.setRenderHint(QPainter::Antialiasing);
                    mp.setPen(Qt::NoPen);
                    mp.setBrush(Qt::black);
                    mp.drawRoundedRect(QRectF(n.rect.topLeft() - area.topLeft(), n.rect.size()), n.radius, n.radius);
                }
                lp.resetTransform();
                lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                lp.drawImage(QPointF(0, 0), mask);
            }
            p.drawImage(area.topLeft(), layer);
        } else {
            if (n.clip || n.overflows)
                p.setClipRect(n.rect, Qt::IntersectClip);
            paintChildren(n, p);
        }
    }
    if (n.borderWidth > 0) {
        p.setClipping(false);
        const qreal half = n.borderWidth / 2;
        p.setPen(QPen(n.borderColor, n.borderWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(n.rect.adjusted(half, half, -half, -half), std::max<qreal>(0, n.radius - half),
                          std::max<qreal>(0, n.radius - half));
    }
    if (n.dashed) {
        p.setClipping(false);
        p.translate(n.rect.topLeft());
        n.dashed->paint(p, n.rect.size());
    }
    p.restore();
}

void collectAll(const Node &n, const QString &tag, std::vector<const Node *> &out)
{
    if (n.tag == tag)
        out.push_back(&n);
    for (const NodeP &c : n.children)
        collectAll(*c, tag, out);
}

} // namespace node_impl

QFont TextStyle::font() const
{
    QFont f;
    if (!families.isEmpty())
        f.setFamilies(families);
    f.setPixelSize(std::max(1, int(std::lround(size))));
    f.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    f.setStrikeOut(strike);
    return f;
}

NodeP box(NodeP child)
{
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Box;
    if (child)
        n->children.push_back(std::move(child));
    return n;
}

NodeP row(std::vector<NodeP> children, qreal gap, Align cross)
{
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Row;
    n->children = std::move(children);
    n->gap = gap;
    n->cross = cross;
    return n;
}

NodeP column(std::vector<NodeP> children, qreal gap, Align cross)
{
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Column;
    n->children = std::move(children);
    n->gap = gap;
    n->cross = cross;
    return n;
}

NodeP stack(std::vector<std::pair<NodeP, Node::Place>> layers)
{
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Stack;
    for (auto &[c, pl] : layers) {
        n->children.push_back(std::move(c));
        n->places.push_back(pl);
    }
    return n;
}

NodeP textNode(const QString &text, const TextStyle &style, int maxLines, bool wrap)
{
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Text;
    n->text = text;
    n->style = style;
    n->maxLines = maxLines;
    n->wrap = wrap;
    n->hug = true;
    return n;
}

NodeP spansNode(std::vector<std::pair<QString, TextStyle>> spans)
{
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Text;
    n->spans = std::move(spans);
    n->hug = true;
    n->wrap = false;
    return n;
}

NodeP picture(const QString &url)
{
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Picture;
    n->url = url;
    return n;
}

NodeP custom(qreal w, qreal h, std::function<void(QPainter &, const QRectF &)> paintFn)
{
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Custom;
    n->width = w;
    n->height = h;
    n->paint = std::move(paintFn);
    return n;
}

NodeP gapNode(qreal w, qreal h)
{
    NodeP n = box();
    n->width = w;
    n->height = h;
    return n;
}

NodeP filler()
{
    NodeP n = box();
    n->flex = 1;
    return n;
}

NodeP nothing()
{
    return gapNode(0, 0);
}

QSizeF layout(Node &root, qreal width)
{
    root.rect = QRectF();
    const QSizeF s = node_impl::layoutOuter(root, width, false);
    node_impl::placeAt(root, 0, 0);
    for (const NodeP &c : root.children)
        node_impl::toAbsolute(*c, root.rect.topLeft());
    return s;
}

void paint(const Node &root, QPainter &p, const PictureSource &source, const PicturePending &pending)
{
    const PictureSource *before = node_impl::tPictures;
    const PicturePending *pendingBefore = node_impl::tPending;
    node_impl::tPictures = &source;
    node_impl::tPending = &pending;
    node_impl::paintNode(root, p);
    node_impl::tPictures = before;
    node_impl::tPending = pendingBefore;
}

QImage render(Node &root, qreal width, qreal dpr, const QColor &background, const PictureSource &source,
              const PicturePending &pending)
{
    const QSizeF s = layout(root, width);
    QImage img(QSize(std::max(1, int(std::ceil(s.width() * dpr))), std::max(1, int(std::ceil(s.height() * dpr)))),
               QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(background);
    QPainter p(&img);
    paint(root, p, source, pending);
    return img;
}

const Node *find(const Node &root, const QString &tag)
{
    if (root.tag == tag)
        return &root;
    for (const NodeP &c : root.children) {
        if (const Node *f = find(*c, tag))
            return f;
    }
    return nullptr;
}

std::vector<const Node *> findAll(const Node &root, const QString &tag)
{
    std::vector<const Node *> out;
    node_impl::collectAll(root, tag, out);
    return out;
}

namespace node_impl {

// Whether `p` lies inside the node's box, its rounded corners left out.
bool insideShape(const Node &n, const QPointF &p)
{
    if (!n.rect.contains(p))
        return false;
    const qreal r = std::min({n.radius, n.rect.width() / 2, n.rect.height() / 2});
    if (r <= 0)
        return true;
    const qreal cx = std::clamp(p.x(), n.rect.left() + r, n.rect.right() - r);
    const qreal cy = std::clamp(p.y(), n.rect.top() + r, n.rect.bottom() - r);
    const qreal dx = p.x() - cx, dy = p.y() - cy;
    return dx * dx + dy * dy <= r * r;
}

} // namespace node_impl

QString hitTest(const Node &root, const QPointF &at)
{
    // A node drawn shifted (a rail the wheel moved, a marquee's row) is hit where it is drawn.
    const QPointF p = at - root.paintShift;
    if (!root.rect.contains(p) && !root.overflows)
        return {};
    for (auto it = root.children.rbegin(); it != root.children.rend(); ++it) {
        const QString inner = hitTest(**it, p);
        if (!inner.isEmpty())
            return inner;
    }
    // A rounded region takes the pointer inside its rounding only (a round button, a pill).
    return root.hitRegion && node_impl::insideShape(root, p) ? root.tag : QString();
}

QStringList pictures(const Node &root)
{
    QStringList out;
    if (root.kind == Node::Kind::Picture && !root.url.isEmpty())
        out << root.url;
    for (const NodeP &c : root.children)
        out << pictures(*c);
    return out;
}

PcScope PcScope::forPage(const storefront::PageStyle &style)
{
    PcScope s;
    s.style = style;
    s.tokens = storefront::PcPageTokens::from(style);
    s.palette = storefront::pcPagePalette(style);
    return s;
}

PcScope PcScope::withPalette(const storefront::PcPalette &p) const
{
    PcScope s = *this;
    s.palette = p;
    return s;
}

} // namespace pc
