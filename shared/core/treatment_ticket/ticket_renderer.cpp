/*
 * Turns ticket pages into PNG images, one page at a time. renderTickets splits the tickets into
 * pages and hands them to renderPages, which builds a view for each page and passes it to
 * renderNow. That one measures, paints and encodes without suspending, so a run holds one page's
 * bitmap at a time. The class keeps no state, and errors reach the caller through the awaited
 * task.
 */
#include "shared/core/treatment_ticket/ticket_renderer.h"

#include "shared/core/net/errors.h"
#include "shared/core/treatment_ticket/ticket_blocks.h"
#include "shared/core/treatment_ticket/treatment_ticket_view.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cmath>
#include <qcoro/qcorotimer.h>

double TicketRenderer::pixelRatio(TicketLayout layout)
{
    // The 0.01 keeps renderNow's ceil() from gaining a pixel through rounding: 400 pixels over 200
    // units give 1.99995, a width of 399.99, and ceil() makes that 400.
    return (TicketLayoutSpec::pixelWidth(layout) - 0.01) / TicketLayoutSpec::logicalWidth(layout);
}

TicketImage TicketRenderer::renderNow(TreatmentTicketView &view, TicketLayout layout)
{
    const double r = pixelRatio(layout);
    const QSizeF logical = view.measure();
    const int w = int(std::ceil(logical.width() * r));
    // A roll page without content measures 0 high, and an image without height is null; one pixel
    // row avoids that.
    const int h = std::max(1, int(std::ceil(logical.height() * r)));
    QByteArray png;
    {
        QImage image(w, h, QImage::Format_Grayscale8);
        if (image.isNull())
            throw AppError(QStringLiteral("小票出图失败"));
        // 72 dpi: one point of the ticket's fonts is one logical unit.
        image.setDotsPerMeterX(ticket::dotsPerMeter72());
        image.setDotsPerMeterY(ticket::dotsPerMeter72());
        image.fill(Qt::white);
        {
            // The painter must be gone before save() reads the image, hence the inner scope.
            QPainter p(&image);
            p.scale(r, r);
            view.paint(p);
        }
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    } // the image is released here, before the next page
    if (png.isEmpty())
        throw AppError(QStringLiteral("小票出图失败"));
    return TicketImage{layout, png, w, h};
}

QCoro::Task<TicketImage> TicketRenderer::renderView(TreatmentTicketView &view, TicketLayout layout)
{
    co_return renderNow(view, layout);
}

QCoro::Task<QList<TicketImage>> TicketRenderer::renderPages(QList<TicketPage> pages)
{
    QList<TicketImage> images;
    images.reserve(pages.size());
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            auto breather = QCoro::sleepFor(std::chrono::milliseconds(0));
            co_await std::move(breather); // let the visible frames through
        }
        TreatmentTicketView view(pages.at(i));
        images.append(renderNow(view, pages.at(i).layout));
    }
    co_return images;
}

QCoro::Task<QList<TicketImage>> TicketRenderer::renderTickets(TicketLayout layout, QList<TreatmentTicket> tickets)
{
    const QList<TicketPage> pages = TicketPages::build(layout, tickets);
    if (pages.isEmpty())
        co_return QList<TicketImage>{};
    auto pending = renderPages(pages);
    co_return co_await std::move(pending);
}
