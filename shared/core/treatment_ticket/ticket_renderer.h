#pragma once
// Ticket pages rendered offscreen for printing: each page is painted into a
// Grayscale8 image of its paper's pixel width, encoded as PNG and released
// before the next page starts. Nothing on screen is touched.

#include "shared/core/treatment_ticket/ticket_layout.h"

#include <QByteArray>
#include <QList>
#include <qcoro/qcorotask.h>

class TreatmentTicketView;

struct TicketImage {
    TicketLayout layout = TicketLayout::roll58;
    QByteArray png;
    int widthPx = 0;
    int heightPx = 0;

    double widthMm() const { return TicketLayoutSpec::contentWidthMm(layout); }
    double heightMm() const { return widthPx > 0 ? double(heightPx) / widthPx * widthMm() : 0; }
};

class TicketRenderer {
public:
    TicketRenderer() = delete;

    // Nothing printable gives an empty list without painting anything.
    static QCoro::Task<QList<TicketImage>> renderTickets(TicketLayout layout, QList<TreatmentTicket> tickets);
    // One image per page, in order; the first failing page ends the run with its error.
    static QCoro::Task<QList<TicketImage>> renderPages(QList<TicketPage> pages);
    static QCoro::Task<TicketImage> renderView(TreatmentTicketView &view, TicketLayout layout);
    // The synchronous core of renderView. Throws AppError("小票出图失败") when encoding yields nothing.
    static TicketImage renderNow(TreatmentTicketView &view, TicketLayout layout);
    // The scale from logical units to pixels: (P − 0.01) / w.
    static double pixelRatio(TicketLayout layout);
};
