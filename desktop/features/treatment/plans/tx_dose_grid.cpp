/*
 * Paints a treatment plan as a table of cats against dose days in a single widget, and turns mouse
 * positions into callbacks for a name, a weight change or a dose cell. The constructor fixes the
 * plan, the day, and the sequence numbers of today's slot and the recent missed one; cell state is
 * then worked out on demand from these. The geometry helpers serve painting, hit testing and the
 * accessible parts alike, so what is drawn, what reacts and what is announced share one layout.
 * Row heights depend on no content: each name cell centres its one to three lines within a fixed
 * height.
 */
#include "desktop/features/treatment/plans/tx_dose_grid.h"

#include "desktop/features/treatment/tx_dialog.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/pieces/painted_parts.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/domain/treatment/treatment_dates.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolTip>
#include <cmath>

namespace {

// Scales the alpha the colour already has instead of replacing it: a colour at 0.5 with a factor
// of 0.12 ends at 0.06.
QColor withAlpha(QColor c, qreal a)
{
    c.setAlphaF(c.alphaF() * a);
    return c;
}

// `d` is the outer diameter. The radius gives up 0.7, half of the 1.4 pen, so the stroke stays
// inside: a `d` of 26 draws radius 12.3 and its outer edge lies at 13.
void dashedCircle(QPainter &p, const QPointF &c, qreal d, const QColor &color)
{
    QPen pen(color, 1.4);
    // Dash lengths count in pen widths, so 2.5 means 3.5 px here, and changing the pen width
    // changes the dashes too.
    pen.setDashPattern({2.5, 2.5});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, d / 2 - 0.7, d / 2 - 0.7);
}

// The icon font's check mark, `size` px, centred in a 28-px area around `c`.
void checkMark(QPainter &p, const QPointF &c, qreal size, const QColor &color)
{
    p.save();
    p.setFont(Glyphs::font(size));
    p.setPen(color);
    p.drawText(QRectF(c - QPointF(14, 14), QSizeF(28, 28)), Qt::AlignCenter, Glyphs::text(Glyph::check));
    p.restore();
}

QString elided(const QString &text, const QFont &font, qreal width)
{
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
}

// The grid's parts for assistive tools: one child per cat's name and one per cell that has a
// name; a name and a cell that can be tapped are buttons.
QAccessibleInterface *gridFactory(const QString &className, QObject *object)
{
    // An installed factory is asked about objects of other classes as well; returning null leaves
    // those to the other factories. The class name check is what makes the cast below valid.
    if (className != QLatin1String("TxDoseGrid") || !object || !object->isWidgetType())
        return nullptr;
    auto *grid = static_cast<TxDoseGrid *>(object);
    // A snapshot in reading order: each cat's name, marked by an empty seq, then its labelled
    // cells. Two cats with three labelled cells each give eight entries. Skipped, stopped and
    // blank cells have no label and are left out.
    QList<std::pair<qint64, std::optional<qint64>>> cells;
    for (const TreatmentPlanCat &c : grid->plan().cats) {
        cells.append({c.catId, std::nullopt});
        for (const TreatmentSlot &s : grid->plan().slots)
            if (!grid->cellOf(c.catId, s.seq).label.isEmpty())
                cells.append({c.catId, s.seq});
    }
    // The callbacks may be called after the grid is gone; the guarded pointer then reads null and
    // the part is reported as absent. Labels and rectangles are asked of the live grid, while the
    // count comes from the snapshot.
    QPointer<TxDoseGrid> held(grid);
    return new kit::PaintedPartsAccessible(
        grid, QAccessible::Table, [cells] { return int(cells.size()); },
        [held, cells](int index) -> std::optional<kit::PaintedPart> {
            if (!held)
                return std::nullopt;
            const auto &[cat, seq] = cells.at(index);
            if (!seq)
                return kit::PaintedPart{held->nameLabel(cat), held->nameRect(cat), QAccessible::Button};
            const TxDoseGrid::Cell cell = held->cellOf(cat, *seq);
            return kit::PaintedPart{cell.label, held->cellRect(cat, *seq),
                                    cell.tappable() ? QAccessible::Button : QAccessible::Cell};
        });
}

} // namespace

// Among missed doses only the recent one can be tapped; older ones are shown but do not react.
// `missedNow` must therefore be set before this is asked.
bool TxDoseGrid::Cell::tappable() const
{
    return state == TreatmentCell::done || state == TreatmentCell::todo ||
           (state == TreatmentCell::missed && missedNow);
}

TxDoseGrid::TxDoseGrid(TreatmentPlan plan, QDate today, QWidget *parent)
    : QWidget(parent), m_plan(std::move(plan)), m_today(today)
{
    setObjectName(QStringLiteral("tx-grid"));
    // The static local runs its initialiser once per process, so further grids do not install the
    // factory again.
    static const bool factory = [] {
        QAccessible::installFactory(gridFactory);
        return true;
    }();
    Q_UNUSED(factory);
    // Without tracking, move events arrive only while a button is held, and the hover cursor would
    // not work.
    setMouseTracking(true);
    // Today's slot and the recent missed one are looked up once, for the day passed in. They are
    // kept as sequence numbers, not columns, and stay empty when the plan has no such slot.
    if (const std::optional<TreatmentSlot> s = m_plan.todaySlot(m_today))
        m_todaySeq = s->seq;
    if (const std::optional<TreatmentSlot> m = m_plan.recentMissed(m_today))
        m_missedSeq = m->seq;
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(sizeHint());
}

QSize TxDoseGrid::sizeHint() const
{
    return QSize(int(kNameWidth + kCellWidth * m_plan.slots.size()),
                 int(kHeadHeight + kCellHeight * m_plan.cats.size()));
}

// Returns the first match, or -1 for a cat that is not in the plan; callers test for a negative
// row before indexing.
int TxDoseGrid::rowOf(qint64 catId) const
{
    for (int i = 0; i < m_plan.cats.size(); ++i)
        if (m_plan.cats.at(i).catId == catId)
            return i;
    return -1;
}

int TxDoseGrid::columnOf(qint64 seq) const
{
    for (int i = 0; i < m_plan.slots.size(); ++i)
        if (m_plan.slots.at(i).seq == seq)
            return i;
    return -1;
}

TxDoseGrid::Cell TxDoseGrid::cellOf(qint64 catId, qint64 seq) const
{
    // An unknown cat or day returns this untouched cell, whose empty label also keeps it out of
    // the accessible parts.
    Cell c;
    const int row = rowOf(catId);
    const int col = columnOf(seq);
    if (row < 0 || col < 0)
        return c;
    const TreatmentPlanCat &cat = m_plan.cats.at(row);
    const TreatmentSlot &slot = m_plan.slots.at(col);
    c.state = m_plan.cellOf(cat, slot, m_today);
    // An empty optional equals no number, so without a recent missed slot this is false for every
    // cell.
    c.missedNow = c.state == TreatmentCell::missed && m_missedSeq == seq;
    c.maybe = c.state == TreatmentCell::future && m_plan.isMaybeSeq(seq);
    // For a cat named A on day 3 the base is "A 第 3 天"; a due dose then reads "记 A 第 3 天". States
    // that fall to the default branch keep an empty label.
    const QString base = cat.name + QStringLiteral(" 第 ") + QString::number(seq) + QStringLiteral(" 天");
    switch (c.state) {
    case TreatmentCell::done:
        c.label = base + QStringLiteral(" 已记,点开撤销");
        break;
    case TreatmentCell::todo:
        c.label = QStringLiteral("记 ") + base;
        break;
    case TreatmentCell::missed:
        c.label = c.missedNow ? QString(QStringLiteral("记 ") + base) : QString(base + QStringLiteral(" 没记"));
        break;
    case TreatmentCell::future:
        c.label = base + (c.maybe ? QStringLiteral(" 看情况") : QStringLiteral(" 未到"));
        break;
    default:
        break;
    }
    // Only cells that react get a key: cat 7 on day 3 gives "tx-cell-7-3".
    if (c.tappable())
        c.key = QStringLiteral("tx-cell-") + QString::number(catId) + u'-' + QString::number(seq);
    return c;
}

QRectF TxDoseGrid::cellRect(qint64 catId, qint64 seq) const
{
    const int row = rowOf(catId);
    const int col = columnOf(seq);
    if (row < 0 || col < 0)
        return {};
    return QRectF(kNameWidth + col * kCellWidth, kHeadHeight + row * kCellHeight, kCellWidth, kCellHeight);
}

namespace {

// The name cell stacks the name (16 px) and up to two small lines (13 px) in the middle of the row.
int lineCount(const TreatmentPlanCat &cat)
{
    int n = 1;
    // Weight and weight change share one line, so a cat with both still adds one, not two.
    if (cat.weight || cat.regrow)
        ++n;
    // An empty phrase takes no line. Painting tests the same conditions, and the two must change
    // together or the lines would sit off centre.
    if (cat.hasRx()) {
        if (const std::optional<QString> phrase = cat.rxPhrase(); phrase && !phrase->isEmpty())
            ++n;
    }
    return n;
}

// Index 0 is the name. With three lines the block is 16 + 26 = 42 px high, and the lines start at
// 0, 16 and 29 px from its top.
qreal lineTop(int row, int lines, int index)
{
    const qreal total = 16 + 13 * (lines - 1);
    const qreal top = TxDoseGrid::kHeadHeight + row * TxDoseGrid::kCellHeight + (TxDoseGrid::kCellHeight - total) / 2;
    return index == 0 ? top : top + 16 + 13 * (index - 1);
}

} // namespace

// Covers just the name's own text, capped to the column, so the empty space beside a short name
// does not react. The left edge of 36 leaves room for the 28-px seal.
QRectF TxDoseGrid::nameRect(qint64 catId) const
{
    const int row = rowOf(catId);
    if (row < 0)
        return {};
    const TreatmentPlanCat &cat = m_plan.cats.at(row);
    const QFont f = kit::uiFont(13, 600);
    const qreal w = std::min(QFontMetricsF(f).horizontalAdvance(cat.name), kNameWidth - 40);
    return QRectF(36, lineTop(row, lineCount(cat), 0), w, 16);
}

QString TxDoseGrid::nameLabel(qint64 catId) const
{
    const int row = rowOf(catId);
    if (row < 0)
        return {};
    return m_plan.cats.at(row).name + QStringLiteral(":今天跳过、备注、停药");
}

QString TxDoseGrid::weightText(const TreatmentPlanCat &cat) const
{
    QString out;
    if (cat.weight)
        out = cat.weight->kgText() + QStringLiteral(" kg");
    return out;
}

// The direction is told by the word, so the number loses its sign: -12 reads "掉 12%", 12 reads "涨
// 12%". Zero takes the second form.
QString TxDoseGrid::regrowText(const TreatmentPlanCat &cat) const
{
    if (!cat.regrow)
        return {};
    return (cat.regrow->pct < 0 ? QStringLiteral("掉") : QStringLiteral("涨")) + QStringLiteral(" ") +
           QString::number(std::abs(cat.regrow->pct)) + QStringLiteral("% · 重出小票 ›");
}

// The text follows the weight on the same line, so its left edge is found by measuring that lead.
// Font size and separator must match those used in painting, or the reacting area would drift from
// the visible words.
QRectF TxDoseGrid::regrowRect(qint64 catId) const
{
    const int row = rowOf(catId);
    if (row < 0)
        return {};
    const TreatmentPlanCat &cat = m_plan.cats.at(row);
    if (!cat.regrow)
        return {};
    const QFont f = kit::uiFont(11);
    const QFontMetricsF fm(f);
    const QString lead = weightText(cat).isEmpty() ? QString() : QString(weightText(cat) + QStringLiteral(" · "));
    const qreal x = 36 + fm.horizontalAdvance(lead);
    // The width stops 4 px short of the column's end. A very long lead can make it negative; the
    // clamp below turns that into an empty rectangle, which contains no point.
    const qreal w = std::min(fm.horizontalAdvance(regrowText(cat)), kNameWidth - 4 - x);
    return QRectF(x, lineTop(row, lineCount(cat), 1), std::max<qreal>(w, 0), 13);
}

// A negative row means nothing was hit. A row without a column means the name cell, where `regrow`
// tells the weight change from the name.
TxDoseGrid::Hit TxDoseGrid::hitAt(const QPointF &pos) const
{
    Hit h;
    // Checked before dividing because the cast to int rounds toward zero: a point half a row above
    // the first one would give -0.5, become 0 and count as the first row.
    if (pos.y() < kHeadHeight || pos.x() < 0)
        return h;
    const int row = int((pos.y() - kHeadHeight) / kCellHeight);
    if (row < 0 || row >= m_plan.cats.size())
        return h;
    h.row = row;
    // In the name column only the two text areas count; the seal and the gaps clear the row again.
    if (pos.x() < kNameWidth) {
        const qint64 id = m_plan.cats.at(row).catId;
        if (regrowRect(id).contains(pos))
            h.regrow = true;
        else if (!nameRect(id).contains(pos))
            h.row = -1;
        return h;
    }
    const int col = int((pos.x() - kNameWidth) / kCellWidth);
    if (col < 0 || col >= m_plan.slots.size()) {
        h.row = -1;
        return h;
    }
    h.column = col;
    return h;
}

// Uses the same hit test as the release handler. A name or weight change shows the hand only when
// its callback is set, a cell when it can be tapped.
void TxDoseGrid::mouseMoveEvent(QMouseEvent *e)
{
    const Hit h = hitAt(e->position());
    bool hand = false;
    QString tip;
    if (h.row >= 0) {
        const TreatmentPlanCat &cat = m_plan.cats.at(h.row);
        if (h.column < 0) {
            hand = h.regrow ? bool(onRegrow) : bool(onName);
            tip = h.regrow ? QString() : nameLabel(cat.catId);
        } else {
            const Cell c = cellOf(cat.catId, m_plan.slots.at(h.column).seq);
            hand = c.tappable();
            tip = c.label;
        }
    }
    setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The hovered part names itself for assistive tools.
    setAccessibleName(tip);
    QWidget::mouseMoveEvent(e);
}

void TxDoseGrid::leaveEvent(QEvent *e)
{
    // No more move events come once the mouse has left, so the hand cursor is dropped here.
    unsetCursor();
    QWidget::leaveEvent(e);
}

void TxDoseGrid::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(e);
    const Hit h = hitAt(e->position());
    if (h.row < 0)
        return;
    // The cat, and the slot below, are copied, so they stay intact if the callback changes the
    // plan. No member is read after a callback returns.
    const TreatmentPlanCat cat = m_plan.cats.at(h.row);
    if (h.column < 0) {
        if (h.regrow && onRegrow)
            onRegrow(cat);
        else if (!h.regrow && onName)
            onName(cat);
        return;
    }
    const TreatmentSlot slot = m_plan.slots.at(h.column);
    const Cell c = cellOf(cat.catId, slot.seq);
    // Passes the state seen at the tap, which lets the receiver tell a recorded dose from one
    // still to be recorded.
    if (c.tappable() && onCell)
        onCell(cat, slot, c.state);
}

void TxDoseGrid::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    paintOn(p, e->rect());
}

// Draws in widget coordinates on whatever painter it is given. `clip` only limits which columns,
// rows and name cells are visited; it is not set as the painter's clip.
void TxDoseGrid::paintOn(QPainter &p, const QRectF &clip) const
{
    p.setRenderHint(QPainter::Antialiasing);
    const int n = int(m_plan.slots.size());
    const qreal width = kNameWidth + kCellWidth * n;
    const qreal height = kHeadHeight + kCellHeight * m_plan.cats.size();
    const int todayCol = m_todaySeq ? columnOf(*m_todaySeq) : -1;

    // The tinted column of today's dose, rounded at the top.
    if (todayCol >= 0) {
        QPainterPath tint;
        const QRectF r(kNameWidth + todayCol * kCellWidth, 0, kCellWidth, height);
        // The rounded rectangle reaches 8 px below the column and the clip cuts that part off, so
        // only the top corners look round. It is drawn first so that text and marks lie over the
        // tint.
        tint.addRoundedRect(r.adjusted(0, 0, 0, 8), 8, 8);
        p.save();
        p.setClipRect(r);
        p.fillPath(tint, withAlpha(AT::accent, 0.12));
        p.restore();
    }

    // Head row.
    const QFont labelFont = kit::uiFont(11);
    p.setFont(labelFont);
    p.setPen(AT::textDim);
    p.drawText(QRectF(0, 0, kNameWidth, kHeadHeight), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("宠物"));
    const QFont seqFont = kit::uiFont(11, 500);
    const QFont dayFont = AT::monoStyle(AT::textFaint, 10).font;
    // A clip starting in the name column gives a negative or zero value, held at column 0.
    const int firstCol = std::max(0, int((clip.left() - kNameWidth) / kCellWidth));
    // The extra column makes up for rounding down and is capped at the last one. Without slots the
    // end is -1 and the loops do not run.
    const int lastCol = std::min(n - 1, int((clip.right() - kNameWidth) / kCellWidth) + 1);
    for (int c = firstCol; c <= lastCol; ++c) {
        const TreatmentSlot &s = m_plan.slots.at(c);
        const qreal x = kNameWidth + c * kCellWidth;
        p.setFont(seqFont);
        p.setPen(c == todayCol ? AT::accent : AT::text);
        p.drawText(QRectF(x, 4, kCellWidth, 18), Qt::AlignCenter, QString::number(s.seq));
        p.setFont(dayFont);
        p.setPen(AT::textFaint);
        p.drawText(QRectF(x, 21, kCellWidth, 14), Qt::AlignCenter, TreatmentDates::md(s.dueOn));
    }
    p.fillRect(QRectF(0, kHeadHeight - 1, width, 1), AT::hairline);

    // The same range rule as for columns, measured from below the head.
    const int firstRow = std::max(0, int((clip.top() - kHeadHeight) / kCellHeight));
    const int lastRow = std::min(int(m_plan.cats.size()) - 1, int((clip.bottom() - kHeadHeight) / kCellHeight) + 1);
    const QFont nameFont = kit::uiFont(13, 600);
    const QFont smallFont = kit::uiFont(11);
    for (int r = firstRow; r <= lastRow; ++r) {
        const TreatmentPlanCat &cat = m_plan.cats.at(r);
        const qreal y = kHeadHeight + r * kCellHeight;
        // Name cell: seal, name, weight line, prescription.
        if (clip.left() < kNameWidth) {
            TxSeal::paint(p, QRectF(0, y + (kCellHeight - 28) / 2, 28, 28), cat.name);

            const QRectF nr = nameRect(cat.catId);
            const int lines = lineCount(cat);
            p.setFont(nameFont);
            p.setPen(cat.toSeq ? AT::textDim : AT::text);
            p.drawText(QRectF(36, nr.top(), kNameWidth - 40, 16), Qt::AlignLeft | Qt::AlignVCenter,
                       elided(cat.name, nameFont, kNameWidth - 40));
            // The underline is as wide as the name's reacting area, so it shows where a click
            // counts.
            p.fillRect(QRectF(36, nr.bottom(), nr.width(), 1), AT::hairline);
            int index = 1;
            p.setFont(smallFont);
            const QString weight = weightText(cat);
            if (!weight.isEmpty() || cat.regrow) {
                // Has to equal the lead measured in `regrowRect`, since the amber text is placed
                // right after it.
                const QString lead = cat.regrow && !weight.isEmpty() ? QString(weight + QStringLiteral(" · ")) : weight;
                p.setPen(AT::textDim);
                p.drawText(QRectF(36, lineTop(r, lines, index), kNameWidth - 40, 13), Qt::AlignLeft | Qt::AlignVCenter,
                           elided(lead, smallFont, kNameWidth - 40));
                if (cat.regrow) {
                    const QRectF rr = regrowRect(cat.catId);
                    p.setPen(AT::amber);
                    p.drawText(rr, Qt::AlignLeft | Qt::AlignVCenter, elided(regrowText(cat), smallFont, rr.width()));
                }
                ++index;
            }
            if (cat.hasRx()) {
                if (const std::optional<QString> phrase = cat.rxPhrase(); phrase && !phrase->isEmpty()) {
                    p.setPen(AT::textDim);
                    p.drawText(QRectF(36, lineTop(r, lines, index), kNameWidth - 40, 13),
                               Qt::AlignLeft | Qt::AlignVCenter, elided(*phrase, smallFont, kNameWidth - 40));
                }
            }
        }
        // Cells.
        for (int c = firstCol; c <= lastCol; ++c) {
            const TreatmentSlot &s = m_plan.slots.at(c);
            // The state alone: painting needs no labels or keys.
            Cell cell;
            // These three lines follow the same rules as `cellOf`; change both together, or a cell
            // would look different from how it reacts.
            cell.state = m_plan.cellOf(cat, s, m_today);
            cell.missedNow = cell.state == TreatmentCell::missed && m_missedSeq == s.seq;
            cell.maybe = cell.state == TreatmentCell::future && m_plan.isMaybeSeq(s.seq);
            const QPointF mid(kNameWidth + c * kCellWidth + kCellWidth / 2, y + kCellHeight / 2);
            switch (cell.state) {
            case TreatmentCell::done:
                checkMark(p, mid, 15, AT::emerald);
                break;
            case TreatmentCell::todo:
                p.setPen(QPen(AT::text, 1.6));
                p.setBrush(Qt::NoBrush);
                // The radius gives up half of the 1.6 pen, so the ring is 28 px across at its
                // outer edge.
                p.drawEllipse(mid, 14 - 0.8, 14 - 0.8);
                break;
            case TreatmentCell::missed:
                // The recent missed dose gets the solid ring of a due one, in rose, because it can
                // still be tapped; older ones are dashed.
                if (cell.missedNow) {
                    p.setPen(QPen(AT::rose, 1.6));
                    p.setBrush(Qt::NoBrush);
                    p.drawEllipse(mid, 14 - 0.8, 14 - 0.8);
                } else {
                    dashedCircle(p, mid, 26, AT::rose);
                }
                break;
            case TreatmentCell::skipped:
            case TreatmentCell::stopped:
                p.setFont(smallFont);
                p.setPen(AT::textFaint);
                p.drawText(QRectF(mid - QPointF(kCellWidth / 2, 10), QSizeF(kCellWidth, 20)), Qt::AlignCenter,
                           cell.state == TreatmentCell::skipped ? QStringLiteral("跳") : QStringLiteral("停"));
                break;
            case TreatmentCell::future:
                // An uncertain future dose is a faint dashed ring, a definite one a dot 4 px
                // across.
                if (cell.maybe) {
                    dashedCircle(p, mid, 22, AT::textFaint);
                } else {
                    p.setPen(Qt::NoPen);
                    p.setBrush(AT::textFaint);
                    p.drawEllipse(mid, 2, 2);
                }
                break;
            case TreatmentCell::blank:
                break;
            }
        }
        // Lies in the row's own last pixel and is drawn after the cells, so it also crosses the
        // tinted column.
        p.fillRect(QRectF(0, y + kCellHeight - 1, width, 1), AT::hairline);
    }
}
