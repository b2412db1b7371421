#pragma once
// One ticket page drawn as a white page of its layout's logical size: the 58-mm
// roll, the 50 × 70 label, six labels on A4, the A4 room sheet. A pure painter:
// measure() lays the page out, paint() draws it on any 72-dpi QPainter (the
// renderer scales it to the paper's pixels, previews scale it down).

#include "shared/core/treatment_ticket/ticket_layout.h"

#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>

class QPainter;

namespace ticket {
class Block;
}

class TreatmentTicketView {
public:
    explicit TreatmentTicketView(TicketPage page);
    ~TreatmentTicketView();
    TreatmentTicketView(TreatmentTicketView &&) noexcept;
    TreatmentTicketView &operator=(TreatmentTicketView &&) noexcept;

    const TicketPage &page() const { return m_page; }
    // The page's logical size: the layout's width, and its height or, on the roll,
    // the content's height.
    QSizeF measure();
    void paint(QPainter &p);

private:
    TicketPage m_page;
    std::shared_ptr<ticket::Block> m_content;
    std::optional<QSizeF> m_size;
};

// The text pieces of tickets; a piece that gives nothing is left out.
namespace ticket_copy {
// Service text as it may go on paper: control characters (CR and LF too) become blanks,
// bidirectional embeddings, overrides, isolates and marks are taken out, and a text that
// holds right-to-left letters is isolated (FSI … PDI) so it cannot reorder what is around it.
QString plain(const QString &text);
// The ticket with every text of the service made `plain`.
TreatmentTicket plain(const TreatmentTicket &ticket);
QString head(const TreatmentTicketCat &cat, bool withRoom = true);
std::optional<QString> idLine(const TreatmentTicketCat &cat);
std::optional<QString> weightLine(const TreatmentTicketCat &cat);
std::optional<QString> kg(const TreatmentTicketCat &cat);
std::optional<QString> owner(const TreatmentTicket &t);
QString footer(const TreatmentTicket &t, const TreatmentTicketCat *cat);
std::optional<QString> tail(const TreatmentTicket &t);
QString maybe(const TreatmentTicket &t);
QString dates(const TreatmentTicket &t);
QString rangeTail(const TreatmentTicket &t);
QString range(const TreatmentTicket &t);
QString timesLine(const TreatmentTicket &t);
QString rxEach(const RxItem &line, qint64 timesPerDay);
QString rxShort(const RxItem &line);
// Whether the day with this index of the ticket's dates prints dashed boxes.
bool optionalDay(const TreatmentTicket &t, qsizetype index);
} // namespace ticket_copy
