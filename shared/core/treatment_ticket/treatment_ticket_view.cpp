/*
 * Builds the drawing of one ticket page and paints it. The constructor first cleans the service's
 * texts, then picks the layout's builder, which assembles a tree of blocks from the wording
 * helpers in ticket_copy. measure() lays that tree out once and keeps the size; paint() relies on
 * it and draws the tree clipped to the page. All layouts share the same wording helpers and the
 * same rule for dashed boxes, so a change there shows on several kinds of paper.
 */
#include "shared/core/treatment_ticket/treatment_ticket_view.h"

#include "shared/core/text/text.h"
#include "shared/core/treatment_ticket/rx_format.h"
#include "shared/core/treatment_ticket/ticket_blocks.h"
#include "shared/domain/treatment/treatment_dates.h"

#include <QPainter>
#include <QStringList>
#include <algorithm>

using namespace ticket;

// ---- text pieces

namespace ticket_copy {

namespace {
// A missing text and a blank one both come out empty, so callers need a single isEmpty() test.
QString trimmed(const std::optional<QString> &s)
{
    return s ? text::trim(*s) : QString();
}
// The blank before the sign belongs to the mark; headBlock cuts off exactly this many characters.
// Values other than 1 and 2 give no mark.
QString sexMark(const TreatmentTicketCat &cat)
{
    if (cat.sex == 1)
        return QStringLiteral(" ♂");
    if (cat.sex == 2)
        return QStringLiteral(" ♀");
    return {};
}
} // namespace

QString plain(const QString &text)
{
    QString out;
    // Two more for the isolate pair that may be put around the result.
    out.reserve(text.size() + 2);
    bool rtl = false;
    for (const QChar c : text::replaceLoneSurrogates(text)) {
        const char16_t u = c.unicode();
        // Each character becomes its own blank, so CR LF leaves two, and words on both sides stay
        // apart.
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && u <= 0x9f) || u == 0x2028 || u == 0x2029) {
            out.append(u' ');
            continue;
        }
        // LRM, RLM, ALM, the embeddings and overrides (LRE … RLO) and the isolates (LRI … PDI).
        if (u == 0x200e || u == 0x200f || u == 0x061c || (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069))
            continue;
        // One strong right-to-left letter is enough to isolate the whole text; right-to-left
        // digits alone do not count.
        const QChar::Direction d = c.direction();
        if (d == QChar::DirR || d == QChar::DirAL)
            rtl = true;
        out.append(c);
    }
    // The loop has dropped any isolates the text brought along, so nothing inside can close this
    // pair early. It also means that cleaning a text twice does not nest the pairs.
    if (rtl)
        return QChar(0x2068) + out + QChar(0x2069);
    return out;
}

namespace {
// Missing stays missing, so the optional lines are still left out later.
std::optional<QString> plainOpt(const std::optional<QString> &text)
{
    return text ? std::optional<QString>(ticket_copy::plain(*text)) : std::nullopt;
}
} // namespace

TreatmentTicket plain(const TreatmentTicket &ticket)
{
    // Works on a copy, as the caller's ticket may be shared. A printed text field that is not
    // listed below would reach the paper as the service sent it.
    TreatmentTicket t = ticket;
    t.title = plain(t.title);
    t.recipeName = plainOpt(t.recipeName);
    t.reason = plainOpt(t.reason);
    t.merchantName = plainOpt(t.merchantName);
    t.ownerName = plainOpt(t.ownerName);
    for (QString &label : t.times)
        label = plain(label);
    t.note = plainOpt(t.note);
    t.tail = plainOpt(t.tail);
    for (TreatmentTicketCat &c : t.cats) {
        c.name = plain(c.name);
        c.catNo = plainOpt(c.catNo);
        c.feature = plainOpt(c.feature);
        c.room = plainOpt(c.room);
        for (RxItem &r : c.rx) {
            r.name = plain(r.name);
            r.spec = plainOpt(r.spec);
            r.dose = plain(r.dose);
            r.use = plainOpt(r.use);
        }
    }
    return t;
}

QString head(const TreatmentTicketCat &cat, bool withRoom)
{
    // The sex mark has to stay at the very end, because headBlock chops it from there. With room
    // A3 the result reads "A3 · Mimi ♂".
    const QString base = cat.name + sexMark(cat);
    const QString room = trimmed(cat.room);
    if (withRoom && !room.isEmpty())
        return room + QStringLiteral(" · ") + base;
    return base;
}

std::optional<QString> idLine(const TreatmentTicketCat &cat)
{
    QStringList parts;
    // Blank parts are skipped before joining, so a cat with only a number gets no stray dot.
    for (const QString &s : {trimmed(cat.catNo), trimmed(cat.feature)}) {
        if (!s.isEmpty())
            parts.append(s);
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

std::optional<QString> weightLine(const TreatmentTicketCat &cat)
{
    // No weight means no line at all, rather than a zero. The weighing date is added just when it
    // is known; the narrower kg() never shows it.
    if (!cat.weight)
        return std::nullopt;
    QString s = QStringLiteral("体重 ") + RxFormat::kg(cat.weight->kg) + QStringLiteral(" kg");
    if (cat.weight->at)
        s += QStringLiteral(" · ") + TreatmentDates::md(*cat.weight->at) + QStringLiteral(" 称");
    return s;
}

std::optional<QString> kg(const TreatmentTicketCat &cat)
{
    if (!cat.weight)
        return std::nullopt;
    return RxFormat::kg(cat.weight->kg) + QStringLiteral(" kg");
}

std::optional<QString> owner(const TreatmentTicket &t)
{
    const QString o = trimmed(t.ownerName);
    if (o.isEmpty())
        return std::nullopt;
    return o + QStringLiteral("负责");
}

QString footer(const TreatmentTicket &t, const TreatmentTicketCat *cat)
{
    // Shop, owner, issue date and reissue date, in that order. The issue date is always there, so
    // the footer is never empty.
    QStringList parts;
    const QString shop = trimmed(t.merchantName);
    if (!shop.isEmpty())
        parts.append(shop);
    if (const auto o = owner(t))
        parts.append(*o);
    parts.append(TreatmentDates::md(t.issuedOn) + QStringLiteral(" 开"));
    // A reissue belongs to one cat. The room sheet covers several and passes null, which leaves
    // this part out.
    if (cat && cat->reissuedOn)
        parts.append(TreatmentDates::md(*cat->reissuedOn) + QStringLiteral(" 重出"));
    return parts.join(QStringLiteral(" · "));
}

std::optional<QString> tail(const TreatmentTicket &t)
{
    const QString s = trimmed(t.tail);
    if (s.isEmpty())
        return std::nullopt;
    return s;
}

QString maybe(const TreatmentTicket &t)
{
    // The builders call this only when the ticket has optional days; without a note the bare
    // legend for the dashed boxes remains.
    const QString note = trimmed(t.note);
    if (note.isEmpty())
        return QStringLiteral("虚线格看情况");
    return QStringLiteral("虚线格看情况：") + note;
}

QString dates(const TreatmentTicket &t)
{
    return TreatmentDates::md(t.startOn) + QStringLiteral(" → ") + TreatmentDates::md(t.lastDay());
}

QString rangeTail(const TreatmentTicket &t)
{
    // A fixed course states one number. With mustDays() 5 and days 7 the text is "喂满 5 天，最多 7 天".
    if (!t.hasMaybeDays())
        return QStringLiteral("共 ") + QString::number(t.days) + QStringLiteral(" 天");
    return QStringLiteral("喂满 ") + QString::number(t.mustDays()) + QStringLiteral(" 天，最多 ") +
           QString::number(t.days) + QStringLiteral(" 天");
}

QString range(const TreatmentTicket &t)
{
    return dates(t) + QStringLiteral(" · ") + rangeTail(t);
}

QString timesLine(const TreatmentTicket &t)
{
    // Two labels 早 and 晚 with timesPerDay 2 give "每天 2 次（早 / 晚）". The count and the labels come
    // from separate calls.
    return QStringLiteral("每天 ") + QString::number(t.timesPerDay) + QStringLiteral(" 次（") +
           t.timeLabels().join(QStringLiteral(" / ")) + QStringLiteral("）");
}

QString rxEach(const RxItem &line, qint64 timesPerDay)
{
    // An empty dose prints as a dash here, so the sentence keeps its form; rxShort leaves it out
    // instead.
    QString s = QStringLiteral("每次 ") + (line.dose.isEmpty() ? QStringLiteral("—") : line.dose) +
                QStringLiteral(" · 每天 ") + QString::number(timesPerDay) + QStringLiteral(" 次");
    const QString use = trimmed(line.use);
    if (!use.isEmpty())
        s += QStringLiteral(" · ") + use;
    return s;
}

QString rxShort(const RxItem &line)
{
    // Name, dose and use on one line, for the layouts that state the times per day elsewhere.
    QString s = line.dose.isEmpty() ? line.name : QString(line.name + u' ' + line.dose);
    const QString use = trimmed(line.use);
    if (!use.isEmpty())
        s += QStringLiteral(" · ") + use;
    return s;
}

bool optionalDay(const TreatmentTicket &t, qsizetype index)
{
    // When the ticket has slots they decide day by day, and mustDays() is not asked. An index past
    // the last slot counts as a fixed day, with solid boxes.
    if (!t.slots.isEmpty()) {
        if (index >= t.slots.size())
            return false;
        return !t.slots.at(index).must;
    }
    // Indexes start at 0: with mustDays() 5, index 4 is the last solid day and index 5 the first
    // dashed one.
    return index >= t.mustDays();
}

} // namespace ticket_copy

// ---- the views

namespace {

using namespace ticket_copy;

// A cat's name takes at most two lines; a longer one is cut with an ellipsis.
constexpr int kHeadLines = 2;

// The cat's heading, held to two lines; the sex mark stays when the name is cut.
BlockPtr headBlock(const TreatmentTicketCat &c, Style style, bool withRoom = true)
{
    // head() ends with this same mark. It is taken off the text and given to para() separately, so
    // that the ellipsis cannot swallow it.
    const QString mark = sexMark(c);
    QString text = head(c, withRoom);
    text.chop(mark.size());
    return para(text, style, Align::left, kHeadLines, mark);
}

Style st(double size, bool bold = false, double lh = 1.45)
{
    return Style{size, bold, lh};
}

// UTF-8 bytes with a line break inside, so both users convert them with QString::fromUtf8.
const char *const kZeroRoll = "有一款药算不出量\n改好再打";

// The roll's table: days down, times across.
BlockPtr dayRowsTable(const TreatmentTicket &t)
{
    const QStringList labels = t.timeLabels();
    std::vector<BlockPtr> rows;
    // The header and the day rows must use the same cell widths, 40 and then -1 per time, or the
    // labels no longer stand above their boxes.
    std::vector<Cell> header{{40, nullptr}};
    for (const QString &label : labels)
        header.push_back({-1, fitText(label, st(8.8, false, 1.3), Align::center)});
    rows.push_back(row(std::move(header)));
    const QList<QDate> days = t.dates();
    for (qsizetype i = 0; i < days.size(); ++i) {
        // The row's position in dates() is also the index optionalDay() expects, so the list must
        // not be filtered or reordered before this loop.
        const bool dashed = optionalDay(t, i);
        std::vector<Cell> cells{{40, fitText(TreatmentDates::md(days.at(i)), st(10, false, 1.2))}};
        for (qsizetype k = 0; k < labels.size(); ++k)
            cells.push_back({-1, centred(box(11, dashed), 11)});
        rows.push_back(column({row(std::move(cells))}, 0, 1.5, 0, 1.5));
    }
    return column(std::move(rows));
}

// The labels' grid: dates across in blocks of seven, times down.
BlockPtr dateColumnsGrid(const TreatmentTicket &t, double W, double B, double F, double L)
{
    // Seven equal columns in what the label column leaves: the label sheet's 176 and 32 give about
    // 20.6 each, the A4 cell's 364 and 60 about 43.4. B has to stay below that.
    const double col = (W - L) / 7;
    const QStringList labels = t.timeLabels();
    const QList<QDate> days = t.dates();
    std::vector<BlockPtr> blocks;
    for (qsizetype start = 0; start < days.size(); start += 7) {
        // The last block may be short: ten days make blocks of seven and three. Its columns keep
        // the width of a full week, so dates line up from block to block.
        const qsizetype end = std::min<qsizetype>(days.size(), start + 7);
        std::vector<BlockPtr> lines;
        // Space goes between blocks only, not above the first.
        if (start > 0)
            lines.push_back(gap(0.4 * B));
        std::vector<Cell> dateRow{{L, nullptr}};
        // Just the day of the month fits here; the builders print the full date range above the
        // grid.
        for (qsizetype i = start; i < end; ++i)
            dateRow.push_back({col, fitText(QString::number(days.at(i).day()), st(F, false, 1.3), Align::center)});
        // The date row and the box rows end with the same filler cell; they must stay alike to
        // keep each box under its date.
        dateRow.push_back({-1, nullptr});
        lines.push_back(row(std::move(dateRow)));
        for (const QString &label : labels) {
            std::vector<Cell> cells{{L, fitText(label, st(F, false, 1.2))}};
            for (qsizetype i = start; i < end; ++i)
                cells.push_back({col, centred(box(B, optionalDay(t, i)), B)});
            cells.push_back({-1, nullptr});
            lines.push_back(column({row(std::move(cells))}, 0, 0.12 * B, 0, 0.12 * B));
        }
        blocks.push_back(column(std::move(lines)));
    }
    return column(std::move(blocks));
}

// The room row's column of days.
BlockPtr dayRowsBoxes(const TreatmentTicket &t)
{
    // Only the number of labels matters here; their texts are not drawn beside the boxes.
    const QStringList labels = t.timeLabels();
    const QList<QDate> days = t.dates();
    std::vector<BlockPtr> rows;
    for (qsizetype i = 0; i < days.size(); ++i) {
        const bool dashed = optionalDay(t, i);
        std::vector<Cell> cells{{46, fitText(TreatmentDates::md(days.at(i)), st(11, false, 1.2))}};
        for (qsizetype k = 0; k < labels.size(); ++k) {
            // Each time takes 13 for the box and 5 for the space after it. The sheet's column of
            // 220 therefore holds nine times: 46 + 9 × 18 = 208.
            cells.push_back({13, box(13, dashed)});
            cells.push_back({5, nullptr});
        }
        rows.push_back(column({row(std::move(cells))}, 0, 0, 0, 3.4));
    }
    return column(std::move(rows));
}

void addIf(std::vector<BlockPtr> &v, const std::optional<QString> &s, Style style)
{
    // A missing text adds no block, so it leaves no empty line behind.
    if (s)
        v.push_back(para(*s, style));
}

BlockPtr roll58(const TicketEntry &e)
{
    const TreatmentTicket &t = *e.ticket;
    const TreatmentTicketCat &c = e.cat();
    std::vector<BlockPtr> v;
    v.push_back(headBlock(c, st(14, true, 1.3)));
    addIf(v, idLine(c), st(10));
    // A dose that could not be worked out stops the roll here: no medicines, boxes or footer, so
    // nobody can feed by a half-valid ticket. The margins match those of the full roll below.
    if (c.zero) {
        v.push_back(gap(16));
        v.push_back(para(QString::fromUtf8(kZeroRoll), st(10), Align::center));
        v.push_back(gap(16));
        return column(std::move(v), 8, 11, 8, 13);
    }
    addIf(v, weightLine(c), st(10));
    v.push_back(para(t.heading(), st(10)));
    v.push_back(sep());
    for (const RxItem &r : c.rx) {
        v.push_back(gap(3));
        v.push_back(para(r.spec ? QString(r.name + u' ' + *r.spec) : r.name, st(10, true)));
        v.push_back(para(rxEach(r, t.timesPerDay), st(10)));
    }
    v.push_back(sep());
    v.push_back(para(dates(t) + QStringLiteral(" · ") + rangeTail(t), st(10)));
    v.push_back(gap(3));
    v.push_back(dayRowsTable(t));
    // The legend is printed only if dashed boxes can occur.
    if (t.hasMaybeDays())
        v.push_back(para(maybe(t), st(8.8)));
    v.push_back(sep());
    v.push_back(para(footer(t, &c), st(8.8)));
    addIf(v, tail(t), st(8.8));
    return column(std::move(v), 8, 11, 8, 13);
}

BlockPtr label(const TicketEntry &e)
{
    const TreatmentTicket &t = *e.ticket;
    const TreatmentTicketCat &c = e.cat();
    const Style small = st(8.4, false, 1.35);
    std::vector<BlockPtr> v;
    v.push_back(headBlock(c, st(13, true, 1.25)));
    addIf(v, idLine(c), small);
    // The notice takes the place of everything below the identity lines. Unlike the roll, this
    // branch still runs through the common fitting step at the end.
    if (c.zero) {
        v.push_back(gap(12));
        v.push_back(para(QString::fromUtf8(kZeroRoll), st(10), Align::center));
        v.push_back(gap(12));
    } else {
        // The weight shares a line with the heading to save height; without a weight the heading
        // stands alone, with no leading dot.
        const auto w = kg(c);
        v.push_back(para(w ? QString(*w + QStringLiteral(" · ") + t.heading()) : t.heading(), small));
        v.push_back(sep());
        for (const RxItem &r : c.rx)
            v.push_back(para(rxShort(r), st(9.6, true, 1.35)));
        v.push_back(para(QStringLiteral("每天 ") + QString::number(t.timesPerDay) + QStringLiteral(" 次 · ") + dates(t),
                         small));
        v.push_back(gap(3));
        v.push_back(dateColumnsGrid(t, 176, 11, 8, 32));
        if (t.hasMaybeDays())
            v.push_back(para(maybe(t), st(7.6)));
        addIf(v, tail(t), st(7.6));
    }
    // The inner area of 176 × 256 and a margin of 12 on each side make 200 × 280, the proportions
    // of 50 × 70. Change the area and the margins together, and the width given to the grid too.
    return column({shrinkToFit(176, 256, column(std::move(v)))}, 12, 12, 12, 12);
}

BlockPtr a4Cell(const TicketEntry &e)
{
    const TreatmentTicket &t = *e.ticket;
    const TreatmentTicketCat &c = e.cat();
    std::vector<BlockPtr> v;
    v.push_back(headBlock(c, st(22, true, 1.3)));
    addIf(v, idLine(c), st(14.5));
    const auto w = kg(c);
    v.push_back(para(w ? QString(*w + QStringLiteral(" · ") + t.heading()) : t.heading(), st(14.5)));
    // The weight and heading are already in place, so a cat without a valid dose can still be told
    // apart on the sheet.
    if (c.zero) {
        v.push_back(gap(6));
        v.push_back(para(QStringLiteral("算不出量 · 不出"), st(17)));
    } else {
        v.push_back(gap(4));
        for (const RxItem &r : c.rx)
            v.push_back(para(rxShort(r), st(17, true)));
        v.push_back(para(timesLine(t), st(14.5)));
        v.push_back(para(range(t), st(14.5)));
        v.push_back(gap(4));
        v.push_back(dateColumnsGrid(t, 364, 18, 13, 60));
        if (t.hasMaybeDays())
            v.push_back(para(maybe(t), st(13)));
        const QString issued = TreatmentDates::md(t.issuedOn) + QStringLiteral(" 开");
        const auto o = owner(t);
        v.push_back(para(o ? QString(*o + QStringLiteral(" · ") + issued) : issued, st(13)));
    }
    // 364 + 2 × 28 = 420 and 340 + 2 × 28 = 396, the cell size that A4LabelsBlock tiles with.
    return column({shrinkToFit(364, 340, column(std::move(v)))}, 28, 28, 28, 28);
}

// Six cells of 420 × 396 tiling the A4 page, filled in reading order.
class A4LabelsBlock : public Block {
public:
    explicit A4LabelsBlock(const QList<TicketEntry> &entries)
    {
        // Entries after the sixth are ignored here, so splitting a longer list is up to whoever
        // builds the pages.
        for (qsizetype i = 0; i < std::min<qsizetype>(6, entries.size()); ++i)
            m_cells.push_back(a4Cell(entries.at(i)));
    }
    // The width offered is ignored, since the tiling is fixed: every cell is laid out at 420, and
    // three rows of 396 make 1188 even when fewer cells are filled.
    double measure(double) override
    {
        for (const BlockPtr &c : m_cells)
            c->measure(420);
        return 1188;
    }
    void paint(QPainter &p, QPointF origin) const override
    {
        for (size_t i = 0; i < m_cells.size(); ++i) {
            // Two columns, row by row: index 3 lands at (420, 396) and index 4 at (0, 792). Unused
            // places get no cut line either.
            const QPointF at = origin + QPointF(double(i % 2) * 420, double(i / 2) * 396);
            paintCutLine(p, QRectF(at, QSizeF(420, 396)));
            m_cells[i]->paint(p, at);
        }
    }

private:
    std::vector<BlockPtr> m_cells;
};

BlockPtr roomRow(const TicketEntry &e, bool showTicket)
{
    const TreatmentTicket &t = *e.ticket;
    const TreatmentTicketCat &c = e.cat();
    const Style small = st(12, false, 1.35);

    // The room is left out of the name, as the sheet's title already carries it.
    std::vector<BlockPtr> cat{headBlock(c, st(14, true, 1.35), false)};
    // Number and feature get a line each, because this column is too narrow for the joined form of
    // idLine().
    for (const std::optional<QString> &s : {c.catNo, c.feature}) {
        const QString line = s ? text::trim(*s) : QString();
        if (!line.isEmpty())
            cat.push_back(para(line, small));
    }
    const auto w = kg(c);
    std::vector<BlockPtr> med;
    // Set when the page mixes tickets; then each row has to name its own ticket and dates, which
    // the sheet's title cannot do.
    if (showTicket) {
        med.push_back(para(t.heading(), st(13, true)));
        med.push_back(para(dates(t) + QStringLiteral(" · 每天 ") + QString::number(t.timesPerDay) + QStringLiteral(" 次"),
                           small));
    }
    if (c.zero) {
        med.push_back(para(QStringLiteral("算不出量，先改"), st(13)));
    } else {
        for (const RxItem &r : c.rx)
            med.push_back(para(rxShort(r), st(13)));
    }
    // 170 + 76 + 294 + 220 = 760, the width of the sheet's content. The heading row in roomSheet
    // repeats these widths, and both must change together. A cat without a valid dose gets no
    // boxes to tick.
    std::vector<Cell> cells{{170, column(std::move(cat))},
                            {76, para(w ? *w : QStringLiteral("—"), st(13))},
                            {294, column(std::move(med), 0, 0, 8, 0)},
                            {220, c.zero ? nullptr : dayRowsBoxes(t)}};
    return column({rule(), column({row(std::move(cells), true)}, 0, 6, 0, 6)});
}

BlockPtr roomSheet(const TicketPage &page)
{
    const QList<TicketEntry> &entries = page.entries;
    const bool same = TicketPages::sameTicket(entries);
    // The entries must not be empty; contentOf() turns such pages away before this is reached.
    const TreatmentTicket &t = *entries.first().ticket;
    // The page's own room wins, then the first cat's, then the wording for cats without a room.
    QString room = page.room ? *page.room : QString();
    if (room.isEmpty())
        room = entries.first().cat().room ? text::trim(*entries.first().cat().room) : QString();
    if (room.isEmpty())
        room = QStringLiteral("未分房");

    std::vector<BlockPtr> v;
    v.push_back(para(same ? QString(room + QStringLiteral(" · 用药单 · ") + t.heading()) : QString(room + QStringLiteral(" · 用药单")),
                     st(22, true, 1.3)));
    // Dates, times and owner move to the top only when they hold for each row; otherwise roomRow
    // prints the ticket's heading and dates itself.
    if (same) {
        QStringList parts{dates(t), timesLine(t)};
        if (const auto o = owner(t))
            parts.append(*o);
        v.push_back(para(parts.join(QStringLiteral(" · ")), st(13)));
    }
    v.push_back(gap(10));
    const Style headStyle = st(13, true);
    v.push_back(row({{170, para(QStringLiteral("猫"), headStyle)},
                     {76, para(QStringLiteral("体重"), headStyle)},
                     {294, para(QStringLiteral("每次"), headStyle)},
                     {220, para(QStringLiteral("勾格（一行一天）"), headStyle)}},
                    true));
    v.push_back(gap(4));
    for (const TicketEntry &e : entries)
        v.push_back(roomRow(e, !same));
    v.push_back(rule());
    v.push_back(gap(8));
    // On a page of mixed tickets one note could not speak for all rows, so it is left out.
    if (same && t.hasMaybeDays())
        v.push_back(para(maybe(t), st(12)));
    v.push_back(para(footer(t, nullptr), st(12)));
    addIf(v, tail(t), st(12));
    // A single sheet carries no number; the second of three reads "第 2/3 张".
    if (page.pageCount > 1)
        v.push_back(para(QStringLiteral("第 ") + QString::number(page.pageNo) + u'/' + QString::number(page.pageCount) +
                             QStringLiteral(" 张"),
                         st(12)));
    // 760 + 2 × 40 = 840 and 1108 + 2 × 40 = 1188, the same page size that the six labels tile.
    return column({shrinkToFit(760, 1108, column(std::move(v)))}, 40, 40, 40, 40);
}

BlockPtr contentOf(const TicketPage &page)
{
    // A page without entries has no content and is painted plain white. The builders below read
    // the first entry and its ticket without asking, so this test must come first.
    if (page.entries.isEmpty())
        return nullptr;
    switch (page.layout) {
    case TicketLayout::roll58:
        return roll58(page.entries.first());
    case TicketLayout::label50x70:
        return label(page.entries.first());
    case TicketLayout::a4Labels6:
        return std::make_shared<A4LabelsBlock>(page.entries);
    case TicketLayout::a4Room:
        return roomSheet(page);
    }
    return nullptr;
}

} // namespace

namespace {
// The page with its tickets' service texts made plain, each ticket once.
TicketPage plainPage(TicketPage page)
{
    // Keyed by the original ticket's address: several cats of one ticket cost one copy, and their
    // entries still share one pointer afterwards.
    QHash<const TreatmentTicket *, std::shared_ptr<const TreatmentTicket>> done;
    for (TicketEntry &e : page.entries) {
        if (!e.ticket)
            continue;
        auto &copy = done[e.ticket.get()];
        // The lookup above inserts an empty pointer for a new key, so empty means not copied yet.
        if (!copy)
            copy = std::make_shared<const TreatmentTicket>(ticket_copy::plain(*e.ticket));
        e.ticket = copy;
    }
    // The page's room is held outside the tickets and needs its own pass.
    if (page.room)
        page.room = ticket_copy::plain(*page.room);
    return page;
}
} // namespace

// The blocks are built from m_page, so it must be initialised first, which follows from its place
// before m_content in the class. Cleaning afterwards would not change texts already put into
// blocks.
TreatmentTicketView::TreatmentTicketView(TicketPage page)
    : m_page(plainPage(std::move(page))), m_content(contentOf(m_page))
{
}

TreatmentTicketView::~TreatmentTicketView() = default;
// Declaring the moves takes away the implicit copies: a view can be moved but not copied.
TreatmentTicketView::TreatmentTicketView(TreatmentTicketView &&) noexcept = default;
TreatmentTicketView &TreatmentTicketView::operator=(TreatmentTicketView &&) noexcept = default;

QSizeF TreatmentTicketView::measure()
{
    // The page cannot be changed after construction, so the first result stays valid and the
    // blocks are laid out once.
    if (m_size)
        return *m_size;
    const double w = TicketLayoutSpec::logicalWidth(m_page.layout);
    // Runs for pages of fixed height too, although the result is then unused, because it also lays
    // out the blocks that paint() draws.
    const double contentHeight = m_content ? m_content->measure(w) : 0;
    const std::optional<double> fixed = TicketLayoutSpec::logicalHeight(m_page.layout);
    // The cap matters only for the roll and bounds the size of the image: content 25000 high gives
    // a page of 20000, and paint() clips the rest.
    m_size = QSizeF(w, fixed ? *fixed : std::min(contentHeight, 20000.0));
    return *m_size;
}

void TreatmentTicketView::paint(QPainter &p)
{
    // Makes sure the layout exists, so callers may paint without measuring first.
    const QSizeF size = measure();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Logical units, so the clip follows the scale the caller has set. It replaces the painter's
    // clip until restore() brings the old one back.
    p.setClipRect(QRectF(QPointF(0, 0), size));
    p.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
    if (m_content)
        m_content->paint(p, QPointF(0, 0));
    p.restore();
}
