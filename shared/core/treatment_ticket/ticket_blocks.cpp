/*
 * Lays out and paints a ticket as a tree of blocks in two passes: measure takes a width, returns a
 * height and stores whatever geometry paint needs later. A block must therefore be measured before
 * it is painted, and containers pass both calls down to their children. Text is measured against a
 * fixed 72 dpi image instead of the output device, so one point equals one layout unit. The
 * factory functions wrap the private classes in shared pointers; a block placed twice in a tree
 * has a single stored layout, that of its last measure.
 */
#include "shared/core/treatment_ticket/ticket_blocks.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace ticket {

namespace {

const QColor kGrey(0x9E, 0x9E, 0x9E);

// The layout comes back without lines: the caller still has to run beginLayout, createLine and
// endLayout. Its font is resolved against measureDevice, so line breaks do not depend on the
// painter used later.
std::unique_ptr<QTextLayout> makeLayout(const QString &text, const Style &style, Qt::Alignment align, bool wrap)
{
    QString t = text;
    // QTextLayout breaks at a line separator, not at a newline. One character replaces one
    // character, so positions in the layout still fit the caller's string, which TextBlock relies
    // on when it cuts.
    t.replace(u'\n', QChar::LineSeparator);
    auto layout = std::make_unique<QTextLayout>(t, fontOf(style), measureDevice());
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setAlignment(align);
    option.setUseDesignMetrics(true);
    layout->setTextOption(option);
    return layout;
}

class TextBlock : public Block {
public:
    TextBlock(QString text, Style style, Align align, int maxLines, QString tail)
        : m_text(std::move(text)), m_tail(std::move(tail)), m_style(style), m_align(align), m_maxLines(maxLines)
    {
    }

    double measure(double width) override
    {
        // One line more than allowed tells a text that needs more.
        const double y = layOut(m_text + m_tail, width, m_maxLines > 0 ? m_maxLines + 1 : -1);
        // A limit of zero or less means as many lines as the text needs.
        if (m_maxLines <= 0 || m_layout->lineCount() <= m_maxLines)
            return y;
        // Too many lines: the lines before the last one allowed stay, and the rest is cut to
        // that line's width with an ellipsis.
        const QTextLine last = m_layout->lineAt(m_maxLines - 1);
        // Positions count in m_text followed by m_tail. If the last line starts inside the tail,
        // left gives the whole of m_text and the rest to shorten is empty.
        const QString kept = m_text.left(last.textStart());
        const QFontMetricsF metrics(fontOf(m_style), measureDevice());
        // The tail is never shortened; its width is set aside first. With a width of 200 and a
        // tail 30 wide, the rest is elided to 170.
        const double room = width - metrics.horizontalAdvance(m_tail);
        QString rest = metrics.elidedText(m_text.mid(last.textStart()), Qt::ElideRight, std::max(1.0, room));
        // elidedText returns a text that already fits without an ellipsis, so it is added here and
        // stands before the tail in either case.
        if (!rest.endsWith(QChar(0x2026)))
            rest += QChar(0x2026);
        // Replaces the first layout, so paint draws the shortened text. The cut has to be worked
        // out before this call, since `last` refers to the layout being freed here.
        return layOut(kept + rest + m_tail, width, m_maxLines);
    }

    void paint(QPainter &p, QPointF origin) const override
    {
        if (!m_layout)
            return;
        p.setPen(Qt::black);
        m_layout->draw(&p, origin);
    }

private:
    // Lays out at most `limit` lines (all when negative); gives the height.
    double layOut(const QString &text, double width, int limit)
    {
        m_layout = makeLayout(text, m_style, m_align == Align::center ? Qt::AlignHCenter : Qt::AlignLeft, true);
        // The line pitch comes from the style alone, so a fallback font with taller glyphs does
        // not push the lines apart.
        const double box = m_style.size * m_style.lineHeight;
        double y = 0;
        m_layout->beginLayout();
        for (int n = 0; limit < 0 || n < limit; ++n) {
            QTextLine line = m_layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(std::max(1.0, width));
            const double glyphs = line.ascent() + line.descent();
            // Centres the glyphs in their box: with a box of 14 and glyphs of 12 the line starts 1
            // below the box top. Glyphs taller than the box give a negative offset and stick out
            // evenly above and below.
            line.setPosition(QPointF(0, y + (box - glyphs) / 2));
            y += box;
        }
        m_layout->endLayout();
        // The height is never less than one box, even when no line was created.
        return std::max(y, box);
    }

    QString m_text;
    QString m_tail;
    Style m_style;
    Align m_align;
    int m_maxLines = 0;
    std::unique_ptr<QTextLayout> m_layout;
};

// One line that shrinks instead of wrapping or being elided. The layout is made at full size and
// the painter is scaled when drawing; the reported height stays that of the unscaled style, so
// shrinking does not move the blocks below.
class FitTextBlock : public Block {
public:
    FitTextBlock(QString text, Style style, Align align) : m_text(std::move(text)), m_style(style), m_align(align) {}

    double measure(double width) override
    {
        m_width = width;
        m_layout = makeLayout(m_text, m_style, Qt::AlignLeft, false);
        m_layout->beginLayout();
        QTextLine line = m_layout->createLine();
        if (line.isValid()) {
            line.setLineWidth(1e6); // one line, never wrapped
            line.setPosition(QPointF(0, 0));
            m_natural = line.naturalTextWidth();
            m_glyphs = line.ascent() + line.descent();
        }
        m_layout->endLayout();
        // A text 300 wide in a width of 240 gets a scale of 0.8. One that fits stays at 1 and is
        // not enlarged.
        m_scale = (m_natural > width && m_natural > 0) ? width / m_natural : 1.0;
        return m_style.size * m_style.lineHeight;
    }

    void paint(QPainter &p, QPointF origin) const override
    {
        if (!m_layout)
            return;
        const double h = m_style.size * m_style.lineHeight;
        const double drawn = m_natural * m_scale;
        const double x = m_align == Align::center ? (m_width - drawn) / 2 : 0;
        // Uses the scaled glyph height, so a shrunk line stays centred: a height of 14 with glyphs
        // of 12 at 0.8 gives (14 - 9.6) / 2 = 2.2.
        const double y = (h - m_glyphs * m_scale) / 2;
        p.save();
        // The move comes before the scale; the other way round the offset would be scaled as well.
        p.translate(origin + QPointF(std::max(0.0, x), y));
        p.scale(m_scale, m_scale);
        p.setPen(Qt::black);
        m_layout->draw(&p, QPointF(0, 0));
        p.restore();
    }

private:
    QString m_text;
    Style m_style;
    Align m_align;
    std::unique_ptr<QTextLayout> m_layout;
    double m_width = 0;
    double m_natural = 0;
    double m_glyphs = 0;
    double m_scale = 1;
};

class GapBlock : public Block {
public:
    explicit GapBlock(double h) : m_h(h) {}
    double measure(double) override { return m_h; }
    void paint(QPainter &, QPointF) const override {}

private:
    double m_h;
};

class SepBlock : public Block {
public:
    double measure(double width) override
    {
        m_width = width;
        // paint puts the dashes at 6.5, half of this height, so the two numbers belong together.
        return 13;
    }
    void paint(QPainter &p, QPointF origin) const override { paintDashLine(p, origin + QPointF(0, 6.5), m_width); }

private:
    double m_width = 0;
};

class RuleBlock : public Block {
public:
    double measure(double width) override
    {
        m_width = width;
        return 0.8;
    }
    void paint(QPainter &p, QPointF origin) const override { p.fillRect(QRectF(origin, QSizeF(m_width, 0.8)), kGrey); }

private:
    double m_width = 0;
};

class BoxBlock : public Block {
public:
    BoxBlock(double size, bool dashed) : m_size(size), m_dashed(dashed) {}
    double measure(double) override { return m_size; }
    void paint(QPainter &p, QPointF origin) const override { paintBox(p, origin, m_size, m_dashed); }

private:
    double m_size;
    bool m_dashed;
};

class ColumnBlock : public Block {
public:
    ColumnBlock(std::vector<BlockPtr> children, double l, double t, double r, double b)
        : m_children(std::move(children)), m_l(l), m_t(t), m_r(r), m_b(b)
    {
    }

    double measure(double width) override
    {
        const double inner = std::max(0.0, width - m_l - m_r);
        // A block can be measured more than once; without clearing, the tops of an earlier pass
        // would stay in front and paint would use them.
        m_tops.clear();
        double y = m_t;
        for (const BlockPtr &c : m_children) {
            m_tops.push_back(y);
            // A null child takes no height but still has its entry in m_tops, which keeps the
            // indexes of both vectors aligned.
            y += c ? c->measure(inner) : 0;
        }
        return y + m_b;
    }

    void paint(QPainter &p, QPointF origin) const override
    {
        // The second bound makes a column that was not measured paint nothing.
        for (size_t i = 0; i < m_children.size() && i < m_tops.size(); ++i) {
            if (m_children[i])
                m_children[i]->paint(p, origin + QPointF(m_l, m_tops[i]));
        }
    }

private:
    std::vector<BlockPtr> m_children;
    std::vector<double> m_tops;
    double m_l, m_t, m_r, m_b;
};

class RowBlock : public Block {
public:
    RowBlock(std::vector<Cell> cells, bool top) : m_cells(std::move(cells)), m_top(top) {}

    double measure(double width) override
    {
        double fixed = 0;
        int flex = 0;
        for (const Cell &c : m_cells) {
            // A negative width marks a flexible cell; zero is a fixed width.
            if (c.width < 0)
                ++flex;
            else
                fixed += c.width;
        }
        // A width of 200 with fixed cells of 50 and 30 and two flexible ones gives (200 - 80) / 2
        // = 60 each. When the fixed cells fill the row the flexible ones get 0; the fixed ones are
        // not reduced.
        const double share = flex > 0 ? std::max(0.0, width - fixed) / flex : 0;
        m_x.clear();
        m_w.clear();
        m_h.clear();
        double x = 0;
        double tallest = 0;
        for (const Cell &c : m_cells) {
            const double w = c.width < 0 ? share : c.width;
            const double h = c.block ? c.block->measure(w) : 0;
            m_x.push_back(x);
            m_w.push_back(w);
            m_h.push_back(h);
            tallest = std::max(tallest, h);
            x += w;
        }
        m_height = tallest;
        return tallest;
    }

    void paint(QPainter &p, QPointF origin) const override
    {
        for (size_t i = 0; i < m_cells.size() && i < m_x.size(); ++i) {
            if (!m_cells[i].block)
                continue;
            // A cell 10 high in a row 30 high starts at 10 unless the row is top-aligned.
            const double y = m_top ? 0 : (m_height - m_h[i]) / 2;
            m_cells[i].block->paint(p, origin + QPointF(m_x[i], y));
        }
    }

private:
    std::vector<Cell> m_cells;
    bool m_top;
    std::vector<double> m_x, m_w, m_h;
    double m_height = 0;
};

// The inner block is measured at its own width; the offered width only sets the offset, (200 -
// 120) / 2 = 40 for example. The inner block must not be null, as it is used without a check,
// unlike the children of columns and rows.
class CentredBlock : public Block {
public:
    CentredBlock(BlockPtr inner, double innerWidth) : m_inner(std::move(inner)), m_innerWidth(innerWidth) {}
    double measure(double width) override
    {
        m_width = width;
        return m_inner->measure(m_innerWidth);
    }
    void paint(QPainter &p, QPointF origin) const override
    {
        m_inner->paint(p, origin + QPointF((m_width - m_innerWidth) / 2, 0));
    }

private:
    BlockPtr m_inner;
    double m_innerWidth;
    double m_width = 0;
};

class ShrinkBlock : public Block {
public:
    ShrinkBlock(double width, double maxHeight, BlockPtr content)
        : m_width(width), m_max(maxHeight), m_content(std::move(content))
    {
    }
    double measure(double) override
    {
        const double h = m_content->measure(m_width);
        // Content 400 high under a limit of 300 gets 0.75. The scale applies to both axes, so the
        // drawing also narrows to 0.75 of m_width and keeps to the left edge.
        m_scale = h > m_max && h > 0 ? m_max / h : 1.0;
        return h * m_scale;
    }
    void paint(QPainter &p, QPointF origin) const override
    {
        p.save();
        p.translate(origin);
        p.scale(m_scale, m_scale);
        m_content->paint(p, QPointF(0, 0));
        p.restore();
    }

private:
    double m_width;
    double m_max;
    BlockPtr m_content;
    double m_scale = 1;
};

class CutLineBlock : public Block {
public:
    explicit CutLineBlock(BlockPtr content) : m_content(std::move(content)) {}
    double measure(double width) override
    {
        m_width = width;
        m_height = m_content->measure(width);
        return m_height;
    }
    void paint(QPainter &p, QPointF origin) const override
    {
        // The frame goes first so that the content lies over it. It adds no padding: both share
        // the same rectangle.
        paintCutLine(p, QRectF(origin, QSizeF(m_width, m_height)));
        m_content->paint(p, origin);
    }

private:
    BlockPtr m_content;
    double m_width = 0;
    double m_height = 0;
};

// Dashes of `dash` every `period` along a segment, the last one cut at its end.
void dashSegment(QPainterPath &path, QPointF a, QPointF b, double dash, double period)
{
    const QPointF d = b - a;
    const double len = std::hypot(d.x(), d.y());
    // A zero length has no direction to divide by, and a period of zero or less would keep the
    // loop below from ending.
    if (len <= 0 || dash <= 0 || period <= 0)
        return;
    const QPointF unit = d / len;
    for (double s = 0; s < len; s += period) {
        // On a length of 12 with dash 5 and period 10 the dashes run from 0 to 5 and from 10 to
        // 12.
        const double e = std::min(len, s + dash);
        path.moveTo(a + unit * s);
        path.lineTo(a + unit * e);
    }
}

} // namespace

QFont fontOf(const Style &style)
{
    QFont f;
    f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC"),
                   QStringLiteral("Microsoft YaHei")});
    f.setPointSizeF(style.size);
    f.setWeight(style.bold ? QFont::Bold : QFont::Normal);
    f.setStyle(QFont::StyleNormal);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    // Without hinting, glyph widths are not fitted to the pixel grid, so widths measured at 72 dpi
    // also hold at a finer output resolution.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

int dotsPerMeter72()
{
    // 72 / 0.0254 is about 2834.6, rounded to 2835, since QImage takes its resolution as whole
    // dots per metre.
    return int(std::lround(72 / 0.0254));
}

QPaintDevice *measureDevice()
{
    // Static so that the returned pointer stays valid after the call. Only the resolution of the
    // image matters here, not its single pixel.
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_Grayscale8);
        img.setDotsPerMeterX(dotsPerMeter72());
        img.setDotsPerMeterY(dotsPerMeter72());
        return img;
    }();
    return &device;
}

BlockPtr para(const QString &t, Style style, Align align, int maxLines, const QString &tail)
{
    return std::make_shared<TextBlock>(t, style, align, maxLines, tail);
}

BlockPtr fitText(const QString &t, Style style, Align align)
{
    return std::make_shared<FitTextBlock>(t, style, align);
}

BlockPtr gap(double height)
{
    return std::make_shared<GapBlock>(height);
}

BlockPtr sep()
{
    return std::make_shared<SepBlock>();
}

BlockPtr rule()
{
    return std::make_shared<RuleBlock>();
}

BlockPtr box(double size, bool dashed)
{
    return std::make_shared<BoxBlock>(size, dashed);
}

BlockPtr column(std::vector<BlockPtr> children, double left, double top, double right, double bottom)
{
    return std::make_shared<ColumnBlock>(std::move(children), left, top, right, bottom);
}

BlockPtr row(std::vector<Cell> cells, bool topAligned)
{
    return std::make_shared<RowBlock>(std::move(cells), topAligned);
}

BlockPtr centred(BlockPtr inner, double innerWidth)
{
    return std::make_shared<CentredBlock>(std::move(inner), innerWidth);
}

BlockPtr shrinkToFit(double width, double maxHeight, BlockPtr content)
{
    return std::make_shared<ShrinkBlock>(width, maxHeight, std::move(content));
}

BlockPtr cutLine(BlockPtr content)
{
    return std::make_shared<CutLineBlock>(std::move(content));
}

void paintBox(QPainter &p, QPointF topLeft, double size, bool dashed)
{
    const double stroke = size >= 12 ? 1.3 : 1.1;
    const double half = stroke / 2;
    // A pen covers half its width on either side of the path, hence the inset. Size 12 with stroke
    // 1.3 gives a side of 10.7 starting at 0.65, so the outer edge falls on the 12 by 12 square.
    const QRectF r(topLeft + QPointF(half, half), QSizeF(size - stroke, size - stroke));
    QPen pen(Qt::black, stroke);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p.save();
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (!dashed) {
        p.drawRect(r);
    } else {
        const double side = r.width();
        QPainterPath path;
        // Dashes scale with the side, so each size shows three per side: for a side of 10 they
        // start at 0, 3.6 and 7.2, each 2.2 long.
        const double dash = 0.22 * side;
        const double period = dash + 0.14 * side;
        // The sides run on from corner to corner, and each restarts the pattern, so a dash begins
        // at every corner.
        dashSegment(path, r.topLeft(), r.topRight(), dash, period);
        dashSegment(path, r.topRight(), r.bottomRight(), dash, period);
        dashSegment(path, r.bottomRight(), r.bottomLeft(), dash, period);
        dashSegment(path, r.bottomLeft(), r.topLeft(), dash, period);
        p.drawPath(path);
    }
    p.restore();
}

void paintDashLine(QPainter &p, QPointF start, double width)
{
    QPainterPath path;
    dashSegment(path, start, start + QPointF(width, 0), 2.5, 5);
    QPen pen(Qt::black, 0.8);
    // QPen's default square cap would lengthen each dash by half the stroke at both ends and
    // narrow the gaps.
    pen.setCapStyle(Qt::FlatCap);
    p.save();
    p.setPen(pen);
    p.drawPath(path);
    p.restore();
}

void paintCutLine(QPainter &p, const QRectF &cell)
{
    // The inset of 0.5 is more than half of the 0.8 stroke, so the line stays inside its cell and
    // does not overlap that of an adjoining cell.
    const QRectF r = cell.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    dashSegment(path, r.topLeft(), r.topRight(), 5, 10);
    dashSegment(path, r.topRight(), r.bottomRight(), 5, 10);
    dashSegment(path, r.bottomRight(), r.bottomLeft(), 5, 10);
    dashSegment(path, r.bottomLeft(), r.topLeft(), 5, 10);
    QPen pen(kGrey, 0.8);
    pen.setCapStyle(Qt::FlatCap);
    p.save();
    p.setPen(pen);
    p.drawPath(path);
    p.restore();
}

} // namespace ticket
