/*
 * Sets the paper sizes and cuts tickets into pages to fit them. Tickets are flattened into one
 * entry per cat not flagged zero, in input order; the paper then decides the grouping: one entry a
 * page, six a page, or room by room up to an estimated height. That height comes from character
 * counts instead of measured text, so page breaks need no font or painter. No state is kept
 * between calls, and entries hold their ticket by shared pointer, so pages stay valid after the
 * input list is gone.
 */
#include "shared/core/treatment_ticket/ticket_layout.h"

#include "shared/core/text/text.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

double TicketLayoutSpec::paperWidthMm(TicketLayout layout)
{
    switch (layout) {
    case TicketLayout::roll58:
        return 58;
    case TicketLayout::label50x70:
        return 50;
    case TicketLayout::a4Labels6:
    case TicketLayout::a4Room:
        return 210;
    }
    // Only a value outside the enum gets here; it takes the roll's width, just as paperHeightMm()
    // falls back to the roll's missing height.
    return 58;
}

std::optional<double> TicketLayoutSpec::paperHeightMm(TicketLayout layout)
{
    switch (layout) {
    case TicketLayout::roll58:
        return std::nullopt;
    case TicketLayout::label50x70:
        return 70;
    case TicketLayout::a4Labels6:
    case TicketLayout::a4Room:
        return 297;
    }
    return std::nullopt;
}

double TicketLayoutSpec::contentWidthMm(TicketLayout layout)
{
    // The roll prints on 48 of its 58 mm, which leaves the 5 mm side margins set in
    // TicketPrinter::pageFormatOf().
    return layout == TicketLayout::roll58 ? 48 : paperWidthMm(layout);
}

double TicketLayoutSpec::logicalWidth(TicketLayout layout)
{
    return contentWidthMm(layout) * 4;
}

std::optional<double> TicketLayoutSpec::logicalHeight(TicketLayout layout)
{
    const std::optional<double> h = paperHeightMm(layout);
    if (!h)
        return std::nullopt;
    return *h * 4;
}

int TicketLayoutSpec::pixelWidth(TicketLayout layout)
{
    if (layout == TicketLayout::roll58)
        return 384; // 48 mm at 8 dots per millimetre
    // 300 dots per inch, rounded: 50 mm gives 590.55, so 591 pixels, and 210 mm gives 2480.
    return int(std::lround(paperWidthMm(layout) / 25.4 * 300));
}

QString TicketLayoutSpec::name(TicketLayout layout)
{
    switch (layout) {
    case TicketLayout::roll58:
        return QStringLiteral("roll58");
    case TicketLayout::label50x70:
        return QStringLiteral("label50x70");
    case TicketLayout::a4Labels6:
        return QStringLiteral("a4Labels6");
    case TicketLayout::a4Room:
        return QStringLiteral("a4Room");
    }
    return {};
}

TicketPage TicketPage::single(std::shared_ptr<const TreatmentTicket> ticket, qsizetype catIndex, TicketLayout layout)
{
    TicketPage p;
    p.layout = layout;
    // The index is stored unchecked; it must lie inside the ticket's cats, because
    // TicketEntry::cat() reads it with at().
    p.entries.append(TicketEntry{std::move(ticket), catIndex});
    return p;
}

TicketPage TicketPage::single(const TreatmentTicket &ticket, qsizetype catIndex, TicketLayout layout)
{
    return single(std::make_shared<const TreatmentTicket>(ticket), catIndex, layout);
}

QString TicketPages::ticketKey(const TreatmentTicket &t)
{
    // A missing plan id is a value of its own, never equal to a number.
    const QString plan = t.planId ? QString::number(*t.planId) : QStringLiteral("none");
    // Cats and medicines are not part of the key, so tickets that differ only in those count as
    // one.
    return QStringList{plan, t.title, t.startOn.toString(QStringLiteral("yyyy-MM-dd")), QString::number(t.days)}.join(
        u'|');
}

bool TicketPages::sameTicket(const QList<TicketEntry> &entries)
{
    if (entries.isEmpty())
        return true;
    const QString first = ticketKey(*entries.first().ticket);
    return std::all_of(entries.begin(), entries.end(),
                       [&](const TicketEntry &e) { return ticketKey(*e.ticket) == first; });
}

int TicketPages::estimateLines(const QString &text, double fontSize, double width)
{
    double units = 0;
    // Counted in UCS-4, so a character stored as a surrogate pair counts once. Thirteen Chinese
    // characters at size 14 need 182 units, which is two lines in a width of 170.
    for (const char32_t cp : text.toUcs4())
        units += cp < 0x2E80 ? 0.62 : 1.0;
    if (width <= 0)
        return 1;
    const int lines = int(std::ceil(units * fontSize / width));
    // Even an empty text takes one line, so callers must leave out optional lines that are absent
    // or empty.
    return std::max(1, lines);
}

double TicketPages::roomRowHeight(const TicketEntry &entry, bool mixed)
{
    const TreatmentTicket &t = *entry.ticket;
    const TreatmentTicketCat &c = entry.cat();

    double name = estimateLines(c.name, 14, 170) * 14 * 1.35;
    for (const std::optional<QString> &line : {c.catNo, c.feature}) {
        if (line && !line->isEmpty())
            name += estimateLines(*line, 12, 170) * 12 * 1.35;
    }

    double medicine = 0;
    if (mixed) {
        medicine += estimateLines(t.heading(), 13, 286) * 13 * 1.45;
        // The zeros stand in for month and day, which always take the same room; only the number
        // of times per day changes the length.
        const QString range =
            QStringLiteral("00-00 → 00-00 · 每天 ") + QString::number(t.timesPerDay) + QStringLiteral(" 次");
        medicine += estimateLines(range, 12, 286) * 12 * 1.35;
    }
    if (c.zero) {
        // One line at size 13: 13 × 1.45.
        medicine += 18.85;
    } else {
        for (const RxItem &r : c.rx) {
            const QString line = r.name + u' ' + r.dose + QStringLiteral(" · ") + r.use.value_or(QString());
            medicine += estimateLines(line, 13, 286) * 13 * 1.45;
        }
    }

    const double boxes = c.zero ? 0 : double(t.days) * 16.4;
    // The three columns stand side by side, so the tallest sets the row. Seven days of boxes give
    // 114.8, and 127.6 with the additions; if nothing else is taller, seven such rows fit into 944
    // and an eighth does not.
    return std::max({name, medicine, boxes}) + 12 + 0.8;
}

QList<TicketPage> TicketPages::build(TicketLayout layout, const QList<TreatmentTicket> &tickets)
{
    QList<std::shared_ptr<const TreatmentTicket>> shared;
    shared.reserve(tickets.size());
    for (const TreatmentTicket &t : tickets)
        shared.append(std::make_shared<const TreatmentTicket>(t));
    return build(layout, shared);
}

QList<TicketPage> TicketPages::build(TicketLayout layout,
                                     const QList<std::shared_ptr<const TreatmentTicket>> &tickets)
{
    QList<TicketEntry> entries;
    for (const auto &t : tickets) {
        if (!t)
            continue;
        for (qsizetype i = 0; i < t->cats.size(); ++i) {
            // Zero cats are dropped for all papers here, so a ticket with only such cats yields no
            // page.
            if (!t->cats.at(i).zero)
                entries.append(TicketEntry{t, i});
        }
    }
    QList<TicketPage> pages;
    if (entries.isEmpty())
        return pages;

    switch (layout) {
    case TicketLayout::roll58:
    case TicketLayout::label50x70:
        for (const TicketEntry &e : entries) {
            TicketPage p;
            p.layout = layout;
            p.entries.append(e);
            pages.append(std::move(p));
        }
        return pages;
    case TicketLayout::a4Labels6:
        // Thirteen entries give pages of 6, 6 and 1; mid() stops at the end of the list.
        for (qsizetype i = 0; i < entries.size(); i += 6) {
            TicketPage p;
            p.layout = layout;
            p.entries = entries.mid(i, 6);
            pages.append(std::move(p));
        }
        return pages;
    case TicketLayout::a4Room:
        break;
    }

    // Room sheets: one group per room in the order rooms are first met.
    QStringList order;
    // The hash has no order of its own, so `order` keeps the sequence of the rooms.
    QHash<QString, QList<TicketEntry>> groups;
    for (const TicketEntry &e : entries) {
        QString room = e.cat().room ? text::trim(*e.cat().room) : QString();
        if (room.isEmpty())
            room = QStringLiteral("未分房");
        // Has to come before groups[room], which creates the key and would make every room look
        // known.
        if (!groups.contains(room))
            order.append(room);
        groups[room].append(e);
    }
    for (const QString &room : order) {
        const QList<TicketEntry> &group = groups.value(room);
        QSet<QString> keys;
        for (const TicketEntry &e : group)
            keys.insert(ticketKey(*e.ticket));
        // Decided over the whole room before it is cut, so all its pages estimate rows the same
        // way.
        const bool mixed = keys.size() > 1;

        QList<TicketPage> roomPages;
        TicketPage current;
        double running = 0;
        for (const TicketEntry &e : group) {
            const double h = roomRowHeight(e, mixed);
            // A hair of tolerance: rows that add up to the page height exactly stay together.
            if (!current.entries.isEmpty() && running + h > kRoomPageHeight + 1e-6) {
                // Only a page that already has entries is closed, so a row taller than the page
                // still gets one to itself and no blank page appears.
                roomPages.append(std::move(current));
                current = TicketPage{};
                running = 0;
            }
            current.entries.append(e);
            running += h;
        }
        roomPages.append(std::move(current));
        // The page count is known only once the room is cut, hence this second pass; numbering
        // starts at 1 again for each room.
        const int n = int(roomPages.size());
        for (int i = 0; i < n; ++i) {
            TicketPage &p = roomPages[i];
            p.layout = TicketLayout::a4Room;
            p.room = room;
            p.pageNo = i + 1;
            p.pageCount = n;
            pages.append(std::move(p));
        }
    }
    return pages;
}
