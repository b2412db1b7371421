#include "tests/support/fakes/fake_ticket_print_service.h"

#include <QFuture>
#include <qcoro/qcorofuture.h>

#include <stdexcept>

namespace mewstead::test {

QCoro::Task<TicketPrintSupport> FakeTicketPrintService::support()
{
    calls.append(QStringLiteral("support"));
    if (supportThrows)
        throw std::runtime_error("no print service");
    const auto answer = supportAnswer; // a copy: co_return of a member moves from it
    co_return answer;
}

QCoro::Task<QList<TicketPrinterRecord>> FakeTicketPrintService::printers()
{
    calls.append(QStringLiteral("printers"));
    const auto answer = printerList; // a copy: co_return of a member moves from it
    co_return answer;
}

void FakeTicketPrintService::holdCalls()
{
    gate = std::make_shared<QPromise<void>>();
    gate->start();
}

void FakeTicketPrintService::releaseCalls()
{
    if (const std::shared_ptr<QPromise<void>> g = std::exchange(gate, nullptr))
        g->finish();
}

QCoro::Task<> FakeTicketPrintService::pass()
{
    if (!gate)
        co_return;
    QFuture<void> open = gate->future();
    co_await open;
}

QCoro::Task<std::optional<TicketPrinterRecord>> FakeTicketPrintService::pick(QPointer<QObject>)
{
    calls.append(QStringLiteral("pick"));
    auto waiting = pass();
    co_await std::move(waiting);
    const auto answer = pickAnswer; // a copy: co_return of a member moves from it
    co_return answer;
}

QCoro::Task<> FakeTicketPrintService::take(TicketPrintDocument document)
{
    auto pending = document.pdf();
    lastPdf = co_await std::move(pending);
    lastLayouts.clear();
    for (const TicketImage &image : document.images)
        lastLayouts.append(document.layoutOf(image));
}

QCoro::Task<bool> FakeTicketPrintService::printDirect(TicketPrinterRecord printer, TicketPrintDocument document)
{
    calls.append(QStringLiteral("direct %1 %2").arg(printer.url).arg(document.images.size()));
    auto waiting = pass();
    co_await std::move(waiting);
    if (failWith)
        failWith();
    auto pending = take(document);
    co_await std::move(pending);
    const auto answer = directAnswer; // a copy: co_return of a member moves from it
    co_return answer;
}

QCoro::Task<bool> FakeTicketPrintService::printWithDialog(QPointer<QObject>, TicketPrintDocument document)
{
    calls.append(QStringLiteral("dialog %1").arg(document.images.size()));
    auto waiting = pass();
    co_await std::move(waiting);
    if (failWith)
        failWith();
    auto pending = take(document);
    co_await std::move(pending);
    const auto answer = dialogAnswer; // a copy: co_return of a member moves from it
    co_return answer;
}

} // namespace mewstead::test
