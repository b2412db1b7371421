/*
 * Paints and lays out the selectable cards and tiles of the settings kit, with their badges and
 * miniature layout pictures. A card or tile keeps its settings, and a shared frame class animates
 * the fill, border colour and border width around it. setSelected() stores the flag first, then
 * updates the mark, the ring and the fill, while hover changes reach just the fill through
 * interactionChanged(). A tap runs the owner's handler; the selection shown here changes when
 * setSelected() is called.
 */
#include "desktop/kit/settings/pt_choices.h"

#include "desktop/kit/base/tween.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Text wrapped to at most `maxLines`, the last one ending in an ellipsis when cut.
class ClampText : public QWidget {
public:
    ClampText(const QString &text, TextStyle style, int maxLines, qreal lineHeight)
        : m_text(text), m_style(std::move(style)), m_maxLines(maxLines), m_lineHeight(lineHeight)
    {
        // Mouse events pass to the parent, so the text does not take them away from the tile
        // around it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
    }
    bool hasHeightForWidth() const override { return true; }
    // Layouts ask for the height at the width they plan to give; two lines of 17 px need 34.
    int heightForWidth(int w) const override { return int(std::ceil(lines(w).size() * m_lineHeight)); }
    // 120 is a sample width for a preferred height; at other widths heightForWidth() answers.
    QSize sizeHint() const override { return {120, heightForWidth(120)}; }
    // One line high and free to narrow to nothing, so a long text cannot hold its tile wide.
    QSize minimumSizeHint() const override { return {0, int(std::ceil(m_lineHeight))}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(m_style.font);
        p.setPen(m_style.color);
        // The same split as in heightForWidth(), so the lines painted match the height that was
        // asked for.
        const QStringList ls = lines(width());
        for (qsizetype i = 0; i < ls.size(); ++i)
            p.drawText(QRectF(0, i * m_lineHeight, width(), m_lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       ls[i]);
    }

private:
    QStringList lines(int width) const
    {
        QStringList out;
        if (m_text.isEmpty() || width <= 0)
            return out;
        QTextLayout layout(m_text, m_style.font);
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // The width has to be set before the line's length is read, as it decides where the
            // line breaks.
            line.setLineWidth(width);
            // The last allowed line takes all the remaining text, not just what wraps onto it, so
            // that elidedText can tell whether something is cut. With two lines this happens when
            // out holds one; a rest that fits is kept unchanged.
            if (out.size() == m_maxLines - 1) {
                const QString rest = m_text.mid(line.textStart());
                out << QFontMetricsF(m_style.font).elidedText(rest, Qt::ElideRight, width);
                break;
            }
            out << m_text.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        return out;
    }
    QString m_text;
    TextStyle m_style;
    int m_maxLines;
    qreal m_lineHeight;
};

QWidget *titleLine(const QString &title, const QString &badge, const TextStyle &style)
{
    auto *w = new QWidget;
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *t = new PtTextLine(title, style);
    t->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    row->addWidget(t, 0, Qt::AlignVCenter);
    if (!badge.isEmpty()) {
        row->addSpacing(6);
        row->addWidget(new PtBadge(badge), 0, Qt::AlignVCenter);
    }
    // The stretch takes the spare width, keeping title and badge together at the left.
    row->addStretch(1);
    return w;
}

QColor choiceFill(bool selected, bool hover)
{
    // Selection is tested first, so hover does not change a selected fill.
    if (selected)
        return PT::withAlpha(PT::gold(), 0.08);
    return hover ? PT::sunkenDeep() : PT::sunken();
}

} // namespace

// ---- PtBadge ----

PtBadge::PtBadge(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(sizeHint());
}

QSize PtBadge::sizeHint() const
{
    // Must stay the same style as in paintEvent(), or the fixed size no longer fits the text
    // drawn.
    const TextStyle s = PT::text(10, 700, PT::gold(), 0.25, 1.4);
    const qreal w = QFontMetricsF(s.font).horizontalAdvance(m_text);
    // Adds 6 px of padding and a 1 px border at each side, and 1 px of each above and below: a
    // text 30.4 px wide gives 44.4, rounded up to 45.
    return {int(std::ceil(w + 12 + 2)), int(std::ceil(PT::lineHeightPx(s) + 2 + 2))};
}

void PtBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    ptPaintBox(p, QRectF(rect()), 4, QColor(), PT::gold(), 1);
    const TextStyle s = PT::text(10, 700, PT::gold(), 0.25, 1.4);
    p.setFont(s.font);
    p.setPen(s.color);
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

// ---- PtMiniLayout ----

void ptPaintMiniLayout(QPainter &p, const QString &kind)
{
    // Draws at the painter's origin, so a caller can translate first; save and restore keep pen,
    // brush and clip from leaking out. A kind that matches no branch gets the list picture at the
    // end.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(0, 0, PtMiniLayout::kWidth, PtMiniLayout::kHeight);
    const QColor fill = QColor::fromRgba(AT::dark ? 0xFF17140F : 0xFFFBFAF7);
    ptPaintBox(p, frame, 8, fill, QColor(), 0);
    QPainterPath clip;
    clip.addRoundedRect(frame, 8, 8);
    // Blocks that run past the frame are cut at its rounded corners.
    p.setClipPath(clip);

    const QColor block = QColor::fromRgba(AT::dark ? 0x24FFFFFF : 0xFFE4E0D6);
    const QColor line = QColor::fromRgba(AT::dark ? 0x33FFFFFF : 0xFFD9D6CE);
    const QColor accent = PT::gold();
    auto rect = [&p](qreal x, qreal y, qreal w, qreal h, const QColor &c, qreal r = 2) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(x, y, w, h), r, r);
    };
    const qreal x0 = 6, y0 = 6;
    // y is the running top edge; it grows by the height a part returns plus the gap below it.
    qreal y = y0;
    // Each part returns the height it took.
    auto dotsRow = [&](qreal x, qreal top) {
        // Four 8 px dots at a pitch of 11; the returned 13 includes a gap of 5 below them.
        for (int i = 0; i < 4; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(block);
            p.drawEllipse(QRectF(x + i * 11, top, 8, 8));
        }
        return 8.0 + 5;
    };
    auto barColumn = [&](qreal x, qreal top) {
        // The first bar takes the accent colour; four bars at a pitch of 7 take 28.
        for (int i = 0; i < 4; ++i)
            rect(x, top + i * 7, 9, 4, i == 0 ? accent : line);
        return 4.0 * 7;
    };
    auto pairRow = [&](qreal x, qreal top, qreal w, qreal h) {
        // Two equal blocks, 3 apart. The returned height leaves out the gap below, which callers
        // add.
        rect(x, top, w, h, block);
        rect(x + w + 3, top, w, h, block);
        return h;
    };
    auto itemRow = [&](qreal x, qreal top, QSizeF b, qreal l1, qreal l2, qreal offset) {
        rect(x, top, b.width(), b.height(), block);
        const qreal lx = x + b.width() + 3;
        rect(lx, top + offset, l1, 4, line);
        rect(lx, top + offset + 4 + 3, l2, 4, line);
        // The taller of the block and its two text lines counts: a block of 11 with offset 1 gives
        // max(11, 12) = 12, one of 14 with offset 2 gives max(14, 13) = 14.
        return std::max(b.height(), offset + 4 + 3 + 4);
    };

    if (kind == QLatin1String("side")) {
        y += dotsRow(x0, y);
        barColumn(x0, y);
        // The content starts right of the 9 px bars and a gap of 4, at x = 19. Bars and content
        // share the top y, so cy moves on its own.
        const qreal cx = x0 + 9 + 4;
        qreal cy = y;
        for (int i = 0; i < 2; ++i)
            cy += pairRow(cx, cy, 12, 15) + 3;
    } else if (kind == QLatin1String("navLeft")) {
        barColumn(x0, y);
        const qreal cx = x0 + 9 + 4;
        qreal cy = y;
        for (int i = 0; i < 3; ++i)
            cy += itemRow(cx, cy, QSizeF(9, 11), 14, 9, 1) + 3;
    } else if (kind == QLatin1String("top") || kind == QLatin1String("navTop")) {
        // Both kinds have bars across the top; just "top" puts the dots row above them, which
        // moves the rest down by 13.
        if (kind == QLatin1String("top"))
            y += dotsRow(x0, y);
        for (int i = 0; i < 3; ++i)
            rect(x0 + i * 12, y, 9, 5, i == 0 ? accent : line, 3);
        // Bar height 5 plus a gap of 4: without the dots the first pair starts at 6 + 9 = 15 and
        // the second at 35.
        y += 5 + 4;
        y += pairRow(x0, y, 17, 17) + 3;
        pairRow(x0, y, 17, 17);
    } else if (kind == QLatin1String("grid2")) {
        for (int i = 0; i < 2; ++i)
            y += pairRow(x0, y, 18, 22) + 3;
    } else if (kind == QLatin1String("big1")) {
        // One large block with two text lines below it, at y = 35 and 42.
        rect(x0, y, 39, 26, block);
        y += 26 + 3;
        rect(x0, y, 24, 4, line);
        y += 4 + 3;
        rect(x0, y, 14, 4, line);
    } else {
        // Three items, each 14 high plus a gap of 4, at y = 6, 24 and 42.
        for (int i = 0; i < 3; ++i)
            y += itemRow(x0, y, QSizeF(12, 14), 22, 14, 2) + 4;
    }
    // The clip is lifted before the border is drawn, so the outline is not cut along the frame's
    // edge.
    p.setClipping(false);
    ptPaintBox(p, frame, 8, QColor(), PT::hairline(), 1);
    p.restore();
}

PtMiniLayout::PtMiniLayout(const QString &kind, QWidget *parent) : QWidget(parent), m_kind(kind)
{
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PtMiniLayout::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    ptPaintMiniLayout(p, m_kind);
}

// ---- PtChoiceFrame ----

PtChoiceFrame::PtChoiceFrame(QWidget *owner, bool selected, const QColor &fill)
    : m_fill(owner, 120), m_ring(new Tween(owner, 120))
{
    // Both animations jump to their starting values, so a first showing does not fade in.
    m_fill.jump(fill);
    m_ring->jump(selected ? 1 : 0);
}

void PtChoiceFrame::setSelected(bool selected)
{
    // Moves just the ring; the owner sets the fill separately, as that also depends on hover.
    m_ring->to(selected ? 1 : 0);
}

QColor PtChoiceFrame::borderColor() const
{
    return mix(PT::hairline(), PT::gold(), m_ring->value());
}

qreal PtChoiceFrame::borderWidth() const
{
    // The ring value runs from 0 to 1 and drives colour and width together; half-way the border is
    // 1.2 px wide.
    return 1 + 0.4 * m_ring->value();
}

void PtChoiceFrame::paint(QPainter &p, const QRectF &rect) const
{
    ptPaintBox(p, rect, 14, fill(), borderColor(), borderWidth());
}

// ---- PtChoiceCard ----

PtChoiceCard::PtChoiceCard(PtChoiceCardSettings settings, QWidget *parent)
    : PtTapArea(parent), m_s(std::move(settings)),
      m_frame(this, m_s.selected, choiceFill(m_s.selected, false))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(17, 17, 17, 17); // padding and border, selected or not
    row->setSpacing(0);
    auto *col = new QVBoxLayout;
    col->setSpacing(0);
    col->addWidget(titleLine(m_s.title, m_s.badge, PT::text(15, 600, PT::t1(), 0.25, 22.0 / 15)));
    col->addSpacing(6);
    col->addWidget(ptWrapText(m_s.subtitle, PT::text(12, 400, PT::t2(), 0.25, 1.5)));
    row->addLayout(col, 1);
    // The check mark with the 12 px before it, gone together when not selected.
    m_check = new QWidget;
    m_check->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *mark = new QHBoxLayout(m_check);
    mark->setContentsMargins(12, 0, 0, 0);
    mark->addWidget(ptGlyph(ptglyph::check(), 18, PT::gold()));
    row->addWidget(m_check, 0, Qt::AlignVCenter);
    m_check->setVisible(m_s.selected);
    setOnTap(m_s.onTap);
}

void PtChoiceCard::setSelected(bool selected)
{
    if (selected == m_s.selected)
        return;
    // Stored before fillColor() is asked, since that reads it.
    m_s.selected = selected;
    m_check->setVisible(selected);
    m_frame.setSelected(selected);
    m_frame.setFill(fillColor());
}

QColor PtChoiceCard::fillColor() const
{
    return choiceFill(m_s.selected, tappable() && hovered());
}

void PtChoiceCard::interactionChanged()
{
    m_frame.setFill(fillColor());
}

void PtChoiceCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_frame.paint(p, QRectF(rect()));
}

// ---- PtChoiceTile ----

PtChoiceTile::PtChoiceTile(PtChoiceTileSettings settings, QWidget *parent)
    : PtTapArea(parent), m_s(std::move(settings)),
      m_frame(this, m_s.selected, choiceFill(m_s.selected, false))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(13, 13, 13, 13);
    auto *content = new QWidget;
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    if (m_s.thumbnail) {
        col->addWidget(new PtMiniLayout(*m_s.thumbnail), 0, Qt::AlignLeft);
        col->addSpacing(10);
    }
    col->addWidget(titleLine(m_s.title, m_s.badge, PT::text(14, 600, PT::t1(), 0.25, 20.0 / 14)));
    col->addSpacing(4);
    col->addWidget(new ClampText(m_s.subtitle, PT::text(12, 400, PT::t2(), 0.25), 2, 17));
    // Takes up extra height when a neighbouring tile is taller, so the content stays at the top.
    col->addStretch(1);
    outer->addWidget(content);
    if (m_s.disabled) {
        // The effect is on the content alone, so the frame and the corner mark keep their full
        // strength.
        auto *fx = new QGraphicsOpacityEffect(content);
        fx->setOpacity(0.45);
        content->setGraphicsEffect(fx);
    }
    m_check = ptGlyph(ptglyph::check(), 18, PT::gold());
    // Both marks are children outside the layout; resizeEvent() places them and showMark() picks
    // the visible one.
    m_check->setParent(this);
    m_lock = ptGlyph(ptglyph::lock(), 16, PT::t3());
    m_lock->setParent(this);
    showMark();
    // A disabled tile gets no handler, so its onTap is not run even if one was passed.
    if (!m_s.disabled)
        setOnTap(m_s.onTap);
}

PtChoiceTile::Mark PtChoiceTile::mark() const
{
    // Selection outranks disabled: a tile that is both shows the check, not the lock.
    if (m_s.selected)
        return Mark::check;
    return m_s.disabled ? Mark::lock : Mark::none;
}

void PtChoiceTile::showMark()
{
    m_check->setVisible(mark() == Mark::check);
    m_lock->setVisible(mark() == Mark::lock);
}

void PtChoiceTile::setSelected(bool selected)
{
    if (selected == m_s.selected)
        return;
    m_s.selected = selected;
    showMark();
    m_frame.setSelected(selected);
    m_frame.setFill(fillColor());
}

QColor PtChoiceTile::fillColor() const
{
    return choiceFill(m_s.selected, tappable() && hovered());
}

void PtChoiceTile::interactionChanged()
{
    m_frame.setFill(fillColor());
}

void PtChoiceTile::resizeEvent(QResizeEvent *)
{
    // In the corner, over the content, inside the border and padding.
    const int inset = 10;
    for (QWidget *m : {m_check, m_lock}) {
        // The position follows the right edge: a mark 18 px wide in a 160 px tile goes to x = 132.
        // raise() keeps it above the content.
        m->move(width() - inset - m->width(), inset);
        m->raise();
    }
}

void PtChoiceTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_frame.paint(p, QRectF(rect()));
}

// ---- PtChoiceTiles ----

PtChoiceTiles::PtChoiceTiles(QList<QWidget *> tiles, const QString &note, QWidget *parent) : QWidget(parent)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(16, 12, 16, 14);
    v->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    for (QWidget *t : tiles) {
        // Ignored drops the tiles' own width hints, so with equal stretch they share the row
        // evenly. The list must hold no null entries.
        t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(t, 1);
    }
    v->addLayout(row);
    m_hasNote = !note.isEmpty();
    // Without a note no footer is made, so its 8 px top margin takes no room either.
    if (m_hasNote) {
        auto *foot = new QWidget;
        auto *fl = new QVBoxLayout(foot);
        fl->setContentsMargins(4, 8, 4, 0);
        fl->addWidget(ptWrapText(note, PT::footer()));
        v->addWidget(foot);
    }
}
