#include "desktop/features/storefront/renderer/pc_rich_text.h"

#include "desktop/features/storefront/pc_text_style.h"
#include "shared/core/text/text.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextCharFormat>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace pc {

namespace rich_impl {

bool asciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool asciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Something of the form "<x...>" or "</...>": the text is markup.
bool looksLikeMarkup(const QString &text)
{
    const qsizetype lastGt = text.lastIndexOf(u'>');
    for (qsizetype i = text.indexOf(u'<'); i >= 0 && i + 2 <= lastGt; i = text.indexOf(u'<', i + 1)) {
        const QChar next = text.at(i + 1);
        if (asciiLetter(next) || next == u'/')
            return true;
    }
    return false;
}

QString trimmedStart(const QString &t)
{
    qsizetype i = 0;
    while (i < t.size() && text::isSpace(t.at(i).unicode()))
        ++i;
    return t.mid(i);
}

QString trimmedEnd(const QString &t)
{
    qsizetype n = t.size();
    while (n > 0 && text::isSpace(t.at(n - 1).unicode()))
        --n;
    return t.left(n);
}

QString collapseSpace(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool inSpace = false;
    for (const QChar c : text) {
        if (text::isSpace(c.unicode())) {
            if (!inSpace)
                out += u' ';
            inSpace = true;
        } else {
            out += c;
            inSpace = false;
        }
    }
    return out;
}

QString kindOfTag(const QString &name)
{
    if (name == u"h1")
        return QStringLiteral("h1");
    if (name == u"h2")
        return QStringLiteral("h2");
    if (name == u"h3" || name == u"h4" || name == u"h5" || name == u"h6")
        return QStringLiteral("h3");
    if (name == u"blockquote")
        return QStringLiteral("quote");
    if (name == u"li")
        return QStringLiteral("li");
    return QStringLiteral("p");
}

bool isBlockTag(const QString &name)
{
    static const QStringList names = QStringLiteral("p div section article li blockquote h1 h2 h3 h4 h5 h6").split(u' ');
    return names.contains(name);
}

// The address of a tag's src attribute, `src = '...'` or `src="..."`: up to the first quote of
// either kind. The attributes are read one by one (a name, then an optional "=" and a value in
// quotes or bare), so a "src=" inside another attribute's value or name is never taken.
QString srcOf(const QString &attrs)
{
    const qsizetype n = attrs.size();
    const auto skipSpace = [&attrs, n](qsizetype i) {
        while (i < n && text::isSpace(attrs.at(i).unicode()))
            ++i;
        return i;
    };
    qsizetype i = 0;
    while (true) {
        i = skipSpace(i);
        if (i >= n)
            return {};
        const qsizetype nameStart = i;
        while (i < n && attrs.at(i) != u'=' && attrs.at(i) != u'/' && !text::isSpace(attrs.at(i).unicode()))
            ++i;
        const QStringView name = QStringView(attrs).mid(nameStart, i - nameStart);
        if (name.isEmpty()) { // a stray "/" or "="
            ++i;
            continue;
        }
        const qsizetype afterName = i;
        i = skipSpace(i);
        if (i >= n || attrs.at(i) != u'=') {
            i = afterName; // a name without a value
            continue;
        }
        i = skipSpace(i + 1);
        if (i >= n)
            return {};
        const QChar quote = attrs.at(i);
        if (quote == u'"' || quote == u'\'') {
            const qsizetype start = i + 1;
            const qsizetype close = attrs.indexOf(quote, start);
            if (name == u"src") {
                qsizetype end = start;
                while (end < n && attrs.at(end) != u'"' && attrs.at(end) != u'\'')
                    ++end;
                return end < n ? attrs.mid(start, end - start) : QString();
            }
            if (close < 0)
                return {};
            i = close + 1;
        } else {
            // A bare value (src=x gives no address), to the next blank.
            while (i < n && !text::isSpace(attrs.at(i).unicode()))
                ++i;
        }
    }
}

struct Reader {
    QList<RtBlock> out;
    // The open block tags, innermost last. What the reader asks of them (is a quote open, where
    // was this kind last opened) is kept beside them, so no question scans the stack: nesting
    // of any depth reads in linear time.
    QStringList stack;
    QHash<QString, QList<qsizetype>> openedAt; // kind -> its places in `stack`, ascending
    qsizetype quotes = 0;
    std::optional<RtBlock> current;
    int bold = 0, italic = 0, underline = 0, link = 0;
    // Characters left to read (a block and a line break cost a line's worth); at none the
    // reader stops and says it cut.
    qsizetype left = std::numeric_limits<qsizetype>::max();
    bool cut = false;

    bool spend(qsizetype cost)
    {
        if (cost > left) {
            left = 0;
            cut = true;
            return false;
        }
        left -= cost;
        return true;
    }

    void push(const QString &kind)
    {
        openedAt[kind].append(stack.size());
        if (kind == u"quote")
            ++quotes;
        stack.append(kind);
    }
    // Closes the innermost `kind` and every block opened inside it; a kind not open changes nothing.
    void close(const QString &kind)
    {
        const auto it = openedAt.constFind(kind);
        if (it == openedAt.cend() || it->isEmpty())
            return;
        const qsizetype at = it->constLast();
        while (stack.size() > at) {
            const QString top = stack.takeLast();
            openedAt[top].removeLast();
            if (top == u"quote")
                --quotes;
        }
    }

    void open()
    {
        if (current)
            return;
        RtBlock b;
        b.kind = quotes > 0 ? QStringLiteral("quote") : (stack.isEmpty() ? QStringLiteral("p") : stack.last());
        current = b;
    }
    void flush()
    {
        if (!current)
            return;
        bool shows = false;
        for (const RtRun &r : std::as_const(current->runs))
            shows = shows || r.text == u"\n" || !text::trim(r.text).isEmpty();
        if (shows) {
            spend(kRichLineCost); // its text is paid for already: a block that runs out still shows
            out.append(*current);
        }
        current.reset();
    }
    void addText(const QString &raw)
    {
        if (cut)
            return;
        QString t = decodeEntities(collapseSpace(raw));
        if (t.isEmpty())
            return;
        if (t.size() > left) {
            t.truncate(left);
            left = 0;
            cut = true;
        } else {
            left -= t.size();
        }
        open();
        current->runs.append({t, bold > 0, italic > 0, link > 0, underline > 0});
    }
    void tag(bool closing, const QString &name, const QString &attrs)
    {
        const auto count = [closing](int &c) { c = closing ? std::max(0, c - 1) : c + 1; };
        if (isBlockTag(name)) {
            flush();
            const QString kind = kindOfTag(name);
            if (!closing)
                push(kind);
            else
                close(kind);
        } else if (name == u"br") {
            if (!spend(kRichLineCost))
                return;
            open();
            current->runs.append({QStringLiteral("\n")});
        } else if (name == u"b" || name == u"strong") {
            count(bold);
        } else if (name == u"em" || name == u"i") {
            count(italic);
        } else if (name == u"u") {
            count(underline);
        } else if (name == u"a") {
            count(link);
        } else if (name == u"img") {
            flush();
            const QString src = srcOf(attrs);
            if (!src.isEmpty() && spend(kRichLineCost))
                out.append({QStringLiteral("img"), {}, src});
        }
    }
};

} // namespace rich_impl

QString decodeEntities(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    QString t = text;
    t.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    t.replace(QLatin1String("&lt;"), QLatin1String("<"));
    t.replace(QLatin1String("&gt;"), QLatin1String(">"));
    t.replace(QLatin1String("&quot;"), QLatin1String("\""));
    t.replace(QLatin1String("&#39;"), QLatin1String("'"));
    // Decimal references, in one pass.
    QString out;
    out.reserve(t.size());
    qsizetype i = 0;
    while (i < t.size()) {
        if (t.at(i) == u'&' && i + 1 < t.size() && t.at(i + 1) == u'#') {
            qsizetype j = i + 2;
            while (j < t.size() && rich_impl::asciiDigit(t.at(j)))
                ++j;
            if (j > i + 2 && j < t.size() && t.at(j) == u';') {
                // Leading zeros aside, more than seven digits is past the last code point.
                const QStringView digits = QStringView(t).mid(i + 2, j - i - 2);
                qsizetype first = 0;
                while (first < digits.size() - 1 && digits.at(first) == u'0')
                    ++first;
                const QStringView significant = digits.mid(first);
                const uint code = significant.size() <= 7 ? significant.toUInt() : 0x110000;
                const bool valid = code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
                if (valid) {
                    const char32_t c = code;
                    out += QString::fromUcs4(&c, 1);
                } else {
                    out += u' ';
                }
                i = j + 1;
                continue;
            }
        }
        out += t.at(i);
        ++i;
    }
    out.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return out;
}

QList<RtBlock> parseRich(const QString &text)
{
    return parseRich(text, std::numeric_limits<qsizetype>::max()).blocks;
}

RichRead parseRich(const QString &text, qsizetype budget)
{
    using namespace rich_impl;
    if (!looksLikeMarkup(text)) {
        RichRead read;
        qsizetype left = budget;
        for (qsizetype from = 0; from <= text.size();) {
            qsizetype end = text.indexOf(u'\n', from);
            if (end < 0)
                end = text.size();
            const QString line = text::trim(QStringView(text).mid(from, end - from).toString());
            from = end + 1;
            if (line.isEmpty())
                continue;
            QString shown = decodeEntities(line);
            if (shown.size() + kRichLineCost > left) {
                read.cut = true;
                shown.truncate(std::max<qsizetype>(0, left - kRichLineCost));
                if (!shown.isEmpty())
                    read.blocks.append({QStringLiteral("p"), {{shown}}, {}});
                break;
            }
            left -= shown.size() + kRichLineCost;
            read.blocks.append({QStringLiteral("p"), {{shown}}, {}});
        }
        return read;
    }
    Reader reader;
    reader.left = budget;
    const qsizetype n = text.size();
    qsizetype nextGt = -2; // the first ">" at or after the last tag name's end; -1: none left
    qsizetype i = 0;
    while (i < n && !reader.cut) {
        if (text.at(i) != u'<') {
            qsizetype j = text.indexOf(u'<', i);
            if (j < 0)
                j = n;
            reader.addText(text.mid(i, j - i));
            i = j;
            continue;
        }
        // A tag: "<", an optional "/", a name, anything but ">" and the ">".
        qsizetype j = i + 1;
        const bool closing = j < n && text.at(j) == u'/';
        if (closing)
            ++j;
        const qsizetype nameStart = j;
        if (j < n && asciiLetter(text.at(j))) {
            ++j;
            while (j < n && (asciiLetter(text.at(j)) || asciiDigit(text.at(j))))
                ++j;
            if (nextGt != -1 && nextGt < j)
                nextGt = text.indexOf(u'>', j);
            if (nextGt >= 0) {
                const QString name = text.mid(nameStart, j - nameStart).toLower();
                reader.tag(closing, name, text.mid(j, nextGt - j));
                i = nextGt + 1;
                continue;
            }
        }
        // A "<" that starts no tag is dropped.
        ++i;
    }
    reader.flush();
    return {reader.out, reader.cut};
}

QPair<qreal, qreal> richMargins(const QString &kind)
{
    if (kind == u"h1")
        return {20, 8};
    if (kind == u"h2")
        return {18, 6};
    if (kind == u"h3")
        return {16, 6};
    if (kind == u"quote")
        return {4, 12};
    if (kind == u"li")
        return {0, 4};
    return {0, 12};
}

RichBlockText richBlockText(const RtBlock &block, const PcScope &scope)
{
    const storefront::PcPageTokens &pal = scope.tokens;
    RichBlockText out;
    const TextStyle body = pcSansStyle(scope.tokens.body, 14, 1.85, 0.25);
    if (block.kind == u"h1" || block.kind == u"h2" || block.kind == u"h3") {
        const qreal size = block.kind == u"h1" ? 18 : block.kind == u"h2" ? 16 : 15;
        out.base = pcSerifStyle(pal.ink, size, 1.5, 0.25, 600);
    } else if (block.kind == u"quote") {
        out.base = body;
        out.base.color = pal.muted;
    } else {
        out.base = body;
    }
    if (block.kind == u"li")
        out.text = QStringLiteral("\u2022  ");
    const QFont baseFont = out.base.font();
    for (qsizetype i = 0; i < block.runs.size(); ++i) {
        const RtRun &run = block.runs.at(i);
        QString t = run.text == u"\n" ? QString(QChar::LineSeparator) : run.text;
        if (run.text != u"\n") {
            // The block's text starts and ends without blanks.
            if (i == 0)
                t = rich_impl::trimmedStart(t);
            if (i == block.runs.size() - 1)
                t = rich_impl::trimmedEnd(t);
        } else if (i == 0 || i == block.runs.size() - 1) {
            t.clear();
        }
        if (t.isEmpty())
            continue;
        QTextCharFormat f;
        QFont font = baseFont;
        QColor color = out.base.color;
        if (run.bold) {
            font.setWeight(QFont::DemiBold);
            color = pal.ink;
        } else if (run.link) {
            color = pal.accent;
        }
        font.setItalic(run.italic);
        font.setUnderline(run.underline);
        f.setFont(font);
        f.setForeground(color);
        out.formats.append({int(out.text.size()), int(t.size()), f});
        out.text += t;
    }
    return out;
}

namespace rich_impl {

// One block laid out once per width and painted from that layout.
struct BlockLayout {
    RichBlockText text;
    Qt::Alignment align;
    qreal width = -1;
    qreal height = 0;
    std::unique_ptr<QTextLayout> layout;

    qreal layoutFor(qreal w)
    {
        if (layout && w == width)
            return height;
        width = w;
        layout = std::make_unique<QTextLayout>(text.text, text.base.font());
        QTextOption opt(align);
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(opt);
        layout->setFormats(QList<QTextLayout::FormatRange>(text.formats));
        const qreal lh = text.base.size * text.base.height;
        qreal y = 0;
        layout->beginLayout();
        for (;;) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(std::max<qreal>(1, w));
            line.setPosition(QPointF(0, y + (lh - (line.ascent() + line.descent())) / 2));
            y += lh;
        }
        layout->endLayout();
        height = y;
        return height;
    }
};

// A long block's layout is kept, the eight latest, and taken again by a block that reads and looks
// the same: a module drawn anew for a change elsewhere in it (its title, its spacing, an undo that
// puts it back) would otherwise break and shape its article again.
constexpr qsizetype kKeptBlockFrom = 4096; // characters, as the layouts of long plain texts
constexpr size_t kKeptBlocks = 8;

bool sameLook(const RichBlockText &a, const RichBlockText &b)
{
    const TextStyle &x = a.base, &y = b.base;
    return a.text == b.text && a.formats == b.formats && x.color == y.color && x.size == y.size &&
           x.height == y.height && x.letterSpacing == y.letterSpacing && x.weight == y.weight &&
           x.families == y.families && x.strike == y.strike && !x.shadow && !y.shadow;
}

std::shared_ptr<BlockLayout> blockLayoutFor(RichBlockText text, Qt::Alignment align)
{
    thread_local std::vector<std::shared_ptr<BlockLayout>> kept; // most recently used last
    const bool keeps = text.text.size() >= kKeptBlockFrom && !text.base.shadow;
    if (keeps)
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            if ((*it)->align != align || !sameLook((*it)->text, text))
                continue;
            std::rotate(it, it + 1, kept.end());
            return kept.back();
        }
    auto state = std::make_shared<BlockLayout>();
    state->text = std::move(text);
    state->align = align;
    if (keeps) {
        if (kept.size() >= kKeptBlocks)
            kept.erase(kept.begin());
        kept.push_back(state);
    }
    return state;
}

NodeP blockNode(const RtBlock &block, Qt::Alignment align, const PcScope &scope)
{
    std::shared_ptr<BlockLayout> state = blockLayoutFor(richBlockText(block, scope), align);
    NodeP n = custom(0, 0, [state](QPainter &p, const QRectF &r) {
        state->layoutFor(r.width());
        // Only the lines the painter can reach are drawn (each drawn line shapes its text again:
        // a long article painted whole for a screen of it cost a frame). A line past the reach
        // by less than two lines still draws, for glyphs that stand out of their line.
        QRectF reach;
        if (const QPaintDevice *device = p.device()) {
            reach = p.transform().inverted().mapRect(QRectF(0, 0, device->width(), device->height()));
            if (p.hasClipping())
                reach = reach.intersected(p.clipBoundingRect());
            const qreal lh = state->text.base.size * state->text.base.height;
            reach.adjust(0, -2 * lh, 0, 2 * lh);
            reach.setLeft(r.left());
            reach.setWidth(std::max<qreal>(1, r.width()));
        }
        // A long block keeps its glyphs once painted: `draw` frees them otherwise, and each paint
        // shaped the whole paragraph again for the few lines in reach (memory in step with the
        // text, for the blocks that were in sight).
        if (state->text.text.size() >= 4096)
            state->layout->setCacheEnabled(true);
        p.save();
        p.setPen(state->text.base.color);
        state->layout->draw(&p, r.topLeft(), {}, reach);
        p.restore();
    });
    n->width.reset();
    n->height.reset();
    n->heightFor = [state](qreal w) { return state->layoutFor(w); };
    n->text = state->text.text;
    n->style = state->text.base;
    n->tag = QStringLiteral("rich-") + block.kind;
    return n;
}

} // namespace rich_impl

NodeP pcRichBody(const QString &content, Qt::Alignment alignment, const PcScope &scope)
{
    const RichRead read = parseRich(content, kRichPreviewBudget);
    const QList<RtBlock> &blocks = read.blocks;
    std::vector<NodeP> parts;
    qreal pendingBelow = 0;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const RtBlock &b = blocks.at(i);
        const auto [above, below] = richMargins(b.kind);
        const qreal space = i == 0 ? above : std::max(pendingBelow, above);
        if (space > 0)
            parts.push_back(gapNode(0, space));
        NodeP view;
        if (b.kind == u"img") {
            NodeP pic = picture(b.image);
            const std::optional<qreal> aspect = scope.pictureAspect ? scope.pictureAspect(b.image) : std::nullopt;
            // Until its size is known the picture takes no room, as a picture that fails.
            if (aspect && *aspect > 0)
                pic->aspect = *aspect;
            else
                pic->height = 0;
            pic->tag = QStringLiteral("rich-img");
            view = pic;
        } else {
            view = rich_impl::blockNode(b, alignment, scope);
            if (b.kind == u"quote") {
                NodeP rule = box();
                rule->width = 2;
                rule->fill = scope.tokens.line;
                rule->tag = QStringLiteral("quote-rule");
                NodeP inner = box(view);
                inner->padding = QMarginsF(12, 2, 0, 2);
                inner->flex = 1;
                view = row({rule, inner}, 0, Align::Stretch);
            }
        }
        parts.push_back(view);
        pendingBelow = below;
    }
    if (read.cut) {
        NodeP note = textNode(kRichCutNote, pcSansStyle(scope.tokens.muted, 12, 1.5));
        note->hug = false;
        note->textAlign = Qt::AlignHCenter;
        note->tag = QStringLiteral("rich-cut");
        parts.push_back(gapNode(0, std::max<qreal>(pendingBelow, 8)));
        parts.push_back(note);
        pendingBelow = 0;
    }
    if (!blocks.isEmpty() && pendingBelow > 0)
        parts.push_back(gapNode(0, pendingBelow));
    NodeP body = column(parts, 0, Align::Stretch);
    body->tag = QStringLiteral("rich-body");
    return body;
}

} // namespace pc
