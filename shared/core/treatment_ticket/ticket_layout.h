#pragma once
// Treatment tickets cut into printed pages.
//
// Every print road (per-cat tickets, the A4 room sheet, previews and offscreen
// rendering) first turns tickets into `TicketPage`s of one of four papers. Views
// lay out in logical units of 4 per millimetre; the renderer maps the logical
// width onto the paper's pixel width. Pages share the tickets they were built
// from (one copy per ticket, none per page).

#include "shared/domain/treatment/treatment_ticket.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

enum class TicketLayout { roll58, label50x70, a4Labels6, a4Room };

class TicketLayoutSpec {
public:
    TicketLayoutSpec() = delete;

    static double paperWidthMm(TicketLayout layout);
    static std::optional<double> paperHeightMm(TicketLayout layout); // none for the roll
    static double contentWidthMm(TicketLayout layout);
    static double logicalWidth(TicketLayout layout);
    static std::optional<double> logicalHeight(TicketLayout layout);
    static int pixelWidth(TicketLayout layout);
    static QString name(TicketLayout layout);
};

// One cat on one ticket.
struct TicketEntry {
    std::shared_ptr<const TreatmentTicket> ticket;
    qsizetype catIndex = 0;

    const TreatmentTicketCat &cat() const { return ticket->cats.at(catIndex); }
};

struct TicketPage {
    TicketLayout layout = TicketLayout::roll58;
    QList<TicketEntry> entries;
    std::optional<QString> room; // a4Room only
    int pageNo = 1;
    int pageCount = 1;

    // One page with that one entry; the cat's zero flag is not looked at.
    static TicketPage single(std::shared_ptr<const TreatmentTicket> ticket, qsizetype catIndex, TicketLayout layout);
    static TicketPage single(const TreatmentTicket &ticket, qsizetype catIndex, TicketLayout layout);
};

class TicketPages {
public:
    TicketPages() = delete;

    static constexpr double kRoomPageHeight = 944;

    static QList<TicketPage> build(TicketLayout layout, const QList<TreatmentTicket> &tickets);
    static QList<TicketPage> build(TicketLayout layout,
                                   const QList<std::shared_ptr<const TreatmentTicket>> &tickets);
    // All entries belong to one ticket by the ticket key.
    static bool sameTicket(const QList<TicketEntry> &entries);
    static QString ticketKey(const TreatmentTicket &ticket);
    // The estimated height of the entry's row on the room sheet, in logical units.
    static double roomRowHeight(const TicketEntry &entry, bool mixed);
    // Whole lines the text takes: code points below U+2E80 count 0.62 of the size, others 1.
    static int estimateLines(const QString &text, double fontSize, double width);
};
