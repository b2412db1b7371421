/*
 * Builds one PDF from rendered ticket images and passes it to a printing service, after asking
 * what that service can do. A single process-wide state holds the service, its remembered answer
 * and the query still out, and replacing the service clears the last two. Both print calls take
 * the same path: refuse an empty job, await the support answer, await the PDF, then call the
 * service. What goes wrong while building or sending comes back as an outcome in the result
 * instead of an exception. The PDF stays in the job, so printing again reuses it.
 */
#include "shared/core/treatment_ticket/ticket_printer.h"

#include "shared/core/net/errors.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace {

// A PDF point is 1/72 inch and an inch is 25.4 mm, so 50 mm come to about 141.7 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

// `support` stays empty until the current service has answered. No lock guards these fields, so
// they must all be used from one thread.
struct PrinterState {
    std::shared_ptr<TicketPrintService> service;
    std::optional<TicketPrintSupport> support;
    // The one query of the run while it is out; later first callers join it.
    std::optional<async::Shared<TicketPrintSupport>> asking;
    int generation = 0; // raised by a new service: an answer of the old one is not kept
};

PrinterState &state()
{
    static PrinterState s;
    return s;
}

std::exception_ptr nothingToPrint()
{
    // Made without a throw, because the print calls return the error inside their result.
    return std::make_exception_ptr(AppError(QStringLiteral("没有要打的")));
}

} // namespace

const char *ticketPrintOutcomeName(TicketPrintOutcome outcome)
{
    switch (outcome) {
    case TicketPrintOutcome::done:
        return "done";
    case TicketPrintOutcome::cancelled:
        return "cancelled";
    case TicketPrintOutcome::unavailable:
        return "unavailable";
    case TicketPrintOutcome::failed:
        return "failed";
    }
    return "?";
}

// ---- devices

TicketPrinterDevice TicketPrinterDevice::fromJson(const QJsonObject &m)
{
    TicketPrinterDevice d;
    d.url = m.value(QStringLiteral("url")).toString();
    const QJsonValue name = m.value(QStringLiteral("name"));
    // An entry without a usable name shows its url instead.
    d.name = name.isString() ? name.toString() : d.url;
    const QJsonValue model = m.value(QStringLiteral("model"));
    if (model.isString())
        d.model = model.toString();
    const QJsonValue location = m.value(QStringLiteral("location"));
    if (location.isString())
        d.location = location.toString();
    // The two flags default in opposite directions: only a literal true makes a printer the
    // default, while anything but a literal false, a missing key included, leaves it available.
    d.isDefault = m.value(QStringLiteral("is_default")) == QJsonValue(true);
    d.isAvailable = m.value(QStringLiteral("is_available")) != QJsonValue(false);
    return d;
}

QJsonObject TicketPrinterDevice::toJson() const
{
    QJsonObject o{{QStringLiteral("url"), url},
                  {QStringLiteral("name"), name},
                  {QStringLiteral("is_default"), isDefault},
                  {QStringLiteral("is_available"), isAvailable}};
    // An absent model or location is left out instead of written as empty, so fromJson() reads it
    // back as absent.
    if (model)
        o.insert(QStringLiteral("model"), *model);
    if (location)
        o.insert(QStringLiteral("location"), *location);
    return o;
}

TicketPrinterDevice TicketPrinterDevice::fromPrinter(const TicketPrinterRecord &r)
{
    // Filled by position: the fields of both structs must keep the same order. Swapping two of the
    // same type, such as url and name, would still compile and mix up the values.
    return TicketPrinterDevice{r.url, r.name, r.model, r.location, r.isDefault, r.isAvailable};
}

TicketPrinterRecord TicketPrinterDevice::toPrinter() const
{
    return TicketPrinterRecord{url, name, model, location, isDefault, isAvailable};
}

// ---- the printer

void TicketPrinter::setService(std::shared_ptr<TicketPrintService> service)
{
    state().service = std::move(service);
    state().support.reset();
    // Callers already waiting hold their own copy of the query, so they still get their answer.
    state().asking.reset();
    ++state().generation;
}

TicketPrintService *TicketPrinter::service()
{
    return state().service.get();
}

void TicketPrinter::resetForTests()
{
    // The number goes on rising across a reset. Starting again at 0 could let a query from before
    // the reset match and store its answer.
    const int generation = state().generation;
    state() = PrinterState{};
    state().generation = generation + 1;
}

namespace {

// A failing query counts as no support at all.
QCoro::Task<TicketPrintSupport> askService(std::shared_ptr<TicketPrintService> service)
{
    TicketPrintSupport answer;
    // The coroutine owns its shared pointer, so the service lives until the query ends even if
    // setService() replaces it. Without a service the answer stays all false.
    if (service) {
        try {
            auto pending = service->support();
            answer = co_await std::move(pending);
        } catch (...) {
            answer = TicketPrintSupport{};
        }
    }
    co_return answer;
}

} // namespace

QCoro::Task<TicketPrintSupport> TicketPrinter::support()
{
    if (state().support) {
        const TicketPrintSupport known = *state().support; // a copy: co_return of an lvalue moves from it
        co_return known;
    }
    // Callers that come while the query is out share it: the service is asked once per run.
    if (!state().asking)
        state().asking.emplace(askService(state().service));
    // A copy, since the shared one may be reset by setService() or by another caller during the
    // await.
    const async::Shared<TicketPrintSupport> asking = *state().asking;
    const int generation = state().generation;
    auto pending = asking.wait();
    const TicketPrintSupport answer = co_await std::move(pending);
    // The service was replaced during the wait. The callers still get the old answer, but storing
    // it or going on to the reset below would disturb the new service's state.
    if (generation != state().generation)
        co_return answer;
    // Of several callers that joined, the first to resume stores the answer and the others find it
    // set.
    if (!state().support)
        state().support = answer;
    state().asking.reset();
    const TicketPrintSupport known = *state().support; // a copy: co_return of an lvalue moves from it
    co_return known;
}

QCoro::Task<QList<TicketPrinterDevice>> TicketPrinter::listPrinters()
{
    QList<TicketPrinterDevice> out;
    auto pending = support();
    const TicketPrintSupport s = co_await std::move(pending);
    TicketPrintService *svc = service();
    if (!s.canListPrinters || !svc)
        co_return out;
    try {
        auto pending2 = svc->printers();
        const QList<TicketPrinterRecord> records = co_await std::move(pending2);
        for (const TicketPrinterRecord &r : records)
            out.append(TicketPrinterDevice::fromPrinter(r));
    } catch (...) {
        // A failure part way leaves no half-filled list.
        out.clear();
    }
    co_return out;
}

QCoro::Task<std::optional<TicketPrinterDevice>> TicketPrinter::pickPrinter(QPointer<QObject> context)
{
    auto pending = support();
    const TicketPrintSupport s = co_await std::move(pending);
    TicketPrintService *svc = service();
    // The context is a QPointer and turns null if its object was destroyed during the await. Not
    // supported, dismissed and failed all give the same empty result.
    if (!s.canPrint || !svc || !context)
        co_return std::nullopt;
    try {
        auto pending2 = svc->pick(context);
        const std::optional<TicketPrinterRecord> r = co_await std::move(pending2);
        if (!r)
            co_return std::nullopt;
        co_return TicketPrinterDevice::fromPrinter(*r);
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<TicketPrintJob> TicketPrinter::prepare(TicketLayout layout, QList<TreatmentTicket> tickets)
{
    auto pending = TicketRenderer::renderTickets(layout, std::move(tickets));
    QList<TicketImage> images = co_await std::move(pending);
    // No PDF is built yet; that waits for the job's first pdf() call.
    co_return TicketPrintJob(std::move(images));
}

QPageLayout TicketPrinter::pageFormatOf(const TicketImage &image)
{
    switch (image.layout) {
    // The page is 6 mm taller than the picture for the 3 mm margins above and below: a 90 mm
    // picture gets a 96 mm page. ExactMatch keeps Qt from taking a standard size that is merely
    // close.
    case TicketLayout::roll58:
        return QPageLayout(QPageSize(QSizeF(58, image.heightMm() + 6), QPageSize::Millimeter, QString(),
                                     QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF(5, 3, 5, 3), QPageLayout::Millimeter);
    case TicketLayout::label50x70:
        return QPageLayout(QPageSize(QSizeF(50, 70), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    case TicketLayout::a4Labels6:
    case TicketLayout::a4Room:
        break;
    }
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

QByteArray TicketPrinter::buildPdfNow(const QString &title, const QList<TicketImage> &images)
{
    QByteArray bytes;
    if (images.isEmpty())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the painter and then the writer before the bytes are returned,
        // so the document is finished by then.
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("栖爪工坊"));
        writer.setResolution(72); // device units are PDF points
        // The first layout must be set before begin(), which opens the first page.
        writer.setPageLayout(pageFormatOf(images.first()));
        QPainter p;
        if (!p.begin(&writer))
            throw AppError(QStringLiteral("小票 PDF 生成失败"));
        // Without it Qt JPEG-encodes the images.
        p.setRenderHint(QPainter::LosslessImageRendering, true);
        for (qsizetype i = 0; i < images.size(); ++i) {
            const TicketImage &img = images.at(i);
            if (i > 0) {
                // Must come before newPage(), since a layout applies from the next page started.
                writer.setPageLayout(pageFormatOf(img));
                writer.newPage();
            }
            QImage picture;
            picture.loadFromData(img.png, "PNG");
            const double w = img.widthMm() * kPointsPerMm;
            // The height follows the pixel ratio, so nothing is stretched: 384 × 768 pixels at 48
            // mm wide become about 136.1 × 272.1 points. A zero width gives zero height instead of
            // a division by zero.
            const double h = img.widthPx > 0 ? double(img.heightPx) / img.widthPx * w : 0;
            // The origin is the corner inside the margins, so a roll picture starts 5 mm in and 3
            // mm down.
            p.drawImage(QRectF(0, 0, w, h), picture);
        }
        p.end();
    }
    return bytes;
}

QCoro::Task<QByteArray> TicketPrinter::buildPdf(QList<TicketImage> images)
{
    const QString title = QStringLiteral("治疗小票");
    // The lambda takes copies, so the worker does not depend on the caller's list; Qt shares the
    // data behind them.
    QFuture<QByteArray> future = QtConcurrent::run([title, images] { return buildPdfNow(title, images); });
    co_return co_await future;
}

// ---- jobs

TicketPrintJob::TicketPrintJob(QList<TicketImage> images, QString title)
    : m_images(std::move(images)), m_title(std::move(title))
{
}

QCoro::Task<QByteArray> TicketPrintJob::pdf()
{
    if (!m_pdf) {
        // A second request while the build runs joins it: one build per job.
        if (!m_building) {
            ++m_builds;
            m_building.emplace(TicketPrinter::buildPdf(m_images));
        }
        // Held locally because another joined caller may resume first and reset m_building.
        const async::Shared<QByteArray> building = *m_building;
        auto pending = building.wait();
        QByteArray bytes = co_await std::move(pending);
        if (!m_pdf)
            m_pdf = bytes;
        m_building.reset();
        co_return bytes;
    }
    co_return QByteArray(*m_pdf);
}

TicketPrintDocument TicketPrintJob::document()
{
    TicketPrintDocument d;
    d.name = m_title;
    d.images = m_images;
    d.layoutOf = [](const TicketImage &image) { return TicketPrinter::pageFormatOf(image); };
    d.widthMmOf = [](const TicketImage &image) { return image.widthMm(); };
    // Captures the job itself, so the job must outlive every use of the document. The print calls
    // await pdf() first, so this normally returns the kept bytes at once.
    d.pdf = [this]() { return pdf(); };
    return d;
}

QCoro::Task<TicketPrintResult> TicketPrintJob::printDirect(TicketPrinterDevice device)
{
    if (isEmpty())
        co_return TicketPrintResult{TicketPrintOutcome::failed, nothingToPrint()};
    auto pending = TicketPrinter::support();
    const TicketPrintSupport s = co_await std::move(pending);
    TicketPrintService *svc = TicketPrinter::service();
    if (!s.canDirectPrint || !svc)
        co_return TicketPrintResult{TicketPrintOutcome::unavailable, {}};
    try {
        // The bytes are not needed here; building them first means a failed build ends the run
        // before the service is called.
        auto pending2 = pdf();
        (void)co_await std::move(pending2);
        auto pending3 = svc->printDirect(device.toPrinter(), document());
        const bool sent = co_await std::move(pending3);
        co_return TicketPrintResult{sent ? TicketPrintOutcome::done : TicketPrintOutcome::cancelled, {}};
    } catch (const PrintingMissing &) {
        // This handler must stay ahead of the catch-all, or a platform without printing would be
        // reported as failed.
        co_return TicketPrintResult{TicketPrintOutcome::unavailable, {}};
    } catch (...) {
        co_return TicketPrintResult{TicketPrintOutcome::failed, std::current_exception()};
    }
}

QCoro::Task<TicketPrintResult> TicketPrintJob::printWithDialog(QPointer<QObject> context)
{
    if (isEmpty())
        co_return TicketPrintResult{TicketPrintOutcome::failed, nothingToPrint()};
    auto pending = TicketPrinter::support();
    const TicketPrintSupport s = co_await std::move(pending);
    TicketPrintService *svc = TicketPrinter::service();
    // The dialog needs canPrint, while printDirect() goes by canDirectPrint; a service may offer
    // one without the other.
    if (!s.canPrint || !svc)
        co_return TicketPrintResult{TicketPrintOutcome::unavailable, {}};
    try {
        auto pending2 = pdf();
        (void)co_await std::move(pending2);
        // The context is not checked here and may have gone during the awaits; as a QPointer it
        // then reaches the service as null.
        auto pending3 = svc->printWithDialog(context, document());
        const bool printed = co_await std::move(pending3);
        // A dialog that ends without a printed job counts as cancelled and carries no error.
        co_return TicketPrintResult{printed ? TicketPrintOutcome::done : TicketPrintOutcome::cancelled, {}};
    } catch (const PrintingMissing &) {
        co_return TicketPrintResult{TicketPrintOutcome::unavailable, {}};
    } catch (...) {
        co_return TicketPrintResult{TicketPrintOutcome::failed, std::current_exception()};
    }
}
