/*
 * Keeps this computer's print preferences in one process-wide cache over the Prefs store and
 * carries out a ticket print with them. The first access fills the cache, and each setter changes
 * cache and store together, so a reader needs no reload. TxPrinting::print boils the preferences
 * down to an optional printer, and that optional tells the backend which way to go: a device means
 * a direct print, an empty one means the system dialog. The backend sits in a replaceable slot.
 * Neither cache nor slot takes a lock, so callers have to stay on one thread.
 */
#include "desktop/app/treatment/tx_printing.h"

#include "desktop/app/prefs/prefs.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

struct PrefsState {
    bool loaded = false;
    std::optional<TicketPrinterDevice> printer;
    bool ask = false;
    bool direct = true;
    QString paper = QStringLiteral("58");
};

PrefsState &prefs()
{
    static PrefsState s;
    if (!s.loaded) {
        s.loaded = true;
        const QString stored = Prefs::txPrinter();
        if (!stored.isEmpty()) {
            QJsonParseError error{};
            const QJsonDocument doc = QJsonDocument::fromJson(stored.toUtf8(), &error);
            // Text that does not parse, or is not an object, leaves the printer empty; the next
            // direct print then asks for one as if none had been chosen.
            if (error.error == QJsonParseError::NoError && doc.isObject())
                s.printer = TicketPrinterDevice::fromJson(doc.object());
        }
        s.ask = Prefs::txAsk();
        s.paper = Prefs::txPaper();
        s.direct = Prefs::txDirect();
    }
    return s;
}

std::unique_ptr<TxPrintBackend> &backendSlot()
{
    static std::unique_ptr<TxPrintBackend> b;
    return b;
}

} // namespace

const QList<TxPrintPrefs::Paper> &TxPrintPrefs::papers()
{
    static const QList<Paper> list{
        {QStringLiteral("58"), QStringLiteral("58 mm 卷纸"), TicketLayout::roll58},
        // An 80-mm roll prints at the 58-mm width.
        {QStringLiteral("80"), QStringLiteral("80 mm 卷纸"), TicketLayout::roll58},
        {QStringLiteral("label"), QStringLiteral("标签 50×70"), TicketLayout::label50x70},
        {QStringLiteral("a4"), QStringLiteral("A4"), TicketLayout::a4Labels6},
    };
    return list;
}

std::optional<TicketPrinterDevice> TxPrintPrefs::printer()
{
    return prefs().printer;
}

bool TxPrintPrefs::ask()
{
    return prefs().ask;
}

bool TxPrintPrefs::direct()
{
    return prefs().direct;
}

QString TxPrintPrefs::paper()
{
    return prefs().paper;
}

TicketLayout TxPrintPrefs::eachLayout()
{
    for (const Paper &p : papers()) {
        if (p.key == paper())
            return p.layout;
    }
    // A stored key that is not in the table falls back to the 58-mm roll, the same entry
    // paperLabel() falls back to, so label and layout still agree.
    return TicketLayout::roll58;
}

QString TxPrintPrefs::printerLabel()
{
    // Asking outranks a saved printer, as it does in TxPrinting::print, so the label names a
    // device only when that device could be used.
    if (ask())
        return QStringLiteral("每次都问");
    if (const auto p = printer())
        return p->name;
    return QStringLiteral("还没选打印机");
}

QString TxPrintPrefs::paperLabel()
{
    for (const Paper &p : papers()) {
        if (p.key == paper())
            return p.label;
    }
    return papers().first().label;
}

void TxPrintPrefs::setPrinter(const TicketPrinterDevice &device)
{
    prefs().printer = device;
    Prefs::setTxPrinter(QString::fromUtf8(QJsonDocument(device.toJson()).toJson(QJsonDocument::Compact)));
}

void TxPrintPrefs::setAsk(bool on)
{
    prefs().ask = on;
    Prefs::setTxAsk(on);
    // Asking and direct printing exclude each other, so switching asking on clears direct.
    // Switching it off does not bring direct back: prints go through the dialog until
    // setDirect(true).
    if (on)
        setDirect(false);
}

void TxPrintPrefs::setDirect(bool on)
{
    prefs().direct = on;
    Prefs::setTxDirect(on);
}

void TxPrintPrefs::setPaper(const QString &key)
{
    prefs().paper = key;
    Prefs::setTxPaper(key);
}

void TxPrintPrefs::resetForTests()
{
    PrefsState &s = prefs();
    // The fresh state has `loaded` false again, which is what makes the next prefs() call read the
    // store.
    s = PrefsState{};
}

QCoro::Task<TicketPrintResult> SystemTxPrintBackend::print(TicketLayout layout, QList<TreatmentTicket> tickets,
                                                           std::optional<TicketPrinterDevice> printer,
                                                           QPointer<QObject> context)
{
    auto pending = TicketPrinter::prepare(layout, std::move(tickets));
    TicketPrintJob job = co_await std::move(pending);
    // With nothing to print no dialog opens; the result counts as cancelled, not as failed.
    if (job.isEmpty())
        co_return TicketPrintResult{TicketPrintOutcome::cancelled, {}};
    if (!printer) {
        auto asking = job.printWithDialog(context);
        co_return co_await std::move(asking);
    }
    auto pending2 = job.printDirect(*printer);
    co_return co_await std::move(pending2);
}

TxPrintBackend &TxPrinting::backend()
{
    // Built on first use, and again after setBackendForTests was handed an empty pointer.
    if (!backendSlot())
        backendSlot() = std::make_unique<SystemTxPrintBackend>();
    return *backendSlot();
}

void TxPrinting::setBackendForTests(std::unique_ptr<TxPrintBackend> backend)
{
    backendSlot() = std::move(backend);
}

QString TxPrinting::shortName(const QString &name)
{
    // The separator is three characters, space, dot, space: "Front desk · USB" gives "Front desk",
    // and a name without it stays whole.
    const qsizetype at = name.indexOf(QStringLiteral(" · "));
    return at < 0 ? name : name.left(at);
}

QCoro::Task<TxPrintDone> TxPrinting::print(QPointer<QObject> context, TicketLayout layout,
                                           QList<TreatmentTicket> tickets)
{
    // Counted here because `tickets` is moved into the backend further down, while the count is
    // needed in the result of each later outcome.
    const int pages = int(TicketPages::build(layout, tickets).size());
    if (pages == 0)
        co_return TxPrintDone{TicketPrintOutcome::cancelled, std::nullopt, 0, {}};
    try {
        auto pending = TicketPrinter::support();
        const TicketPrintSupport support = co_await std::move(pending);
        if (!support.canPrint)
            co_return TxPrintDone{TicketPrintOutcome::unavailable, std::nullopt, pages, {}};

        std::optional<TicketPrinterDevice> printer;
        if (!TxPrintPrefs::ask() && TxPrintPrefs::direct() && support.canDirectPrint) {
            printer = TxPrintPrefs::printer();
            // A QPointer is null once its object is gone, so a closed window is not asked. With no
            // window, or a picker the user dismissed, `printer` stays empty and the backend opens
            // the system dialog.
            if (!printer && context) {
                // The first direct print asks once; the choice is kept for every later one.
                auto pending2 = TicketPrinter::pickPrinter(context);
                printer = co_await std::move(pending2);
                if (printer)
                    TxPrintPrefs::setPrinter(*printer);
            }
        }
        auto pending3 = backend().print(layout, std::move(tickets), printer, context);
        const TicketPrintResult result = co_await std::move(pending3);
        std::optional<QString> shortPrinter;
        // Set for a direct print alone, which is how phrase() tells "sent to this printer" from
        // "handed to the system".
        if (printer)
            shortPrinter = shortName(printer->name);
        co_return TxPrintDone{result.outcome, shortPrinter, pages, result.error};
    } catch (...) {
        // What the printing steps throw ends here as a result, so the caller gets an outcome to
        // word and the exception travels along in `error`.
        co_return TxPrintDone{TicketPrintOutcome::failed, std::nullopt, pages, std::current_exception()};
    }
}

QString TxPrinting::phrase(const TxPrintDone &done)
{
    switch (done.outcome) {
    case TicketPrintOutcome::done:
        return done.printer ? QStringLiteral("已送到 ") + *done.printer : QStringLiteral("已交给系统打印");
    case TicketPrintOutcome::cancelled:
        return QStringLiteral("没打");
    case TicketPrintOutcome::unavailable:
        return QStringLiteral("这台电脑打不了");
    case TicketPrintOutcome::failed:
        return QStringLiteral("没打出来");
    }
    return QStringLiteral("没打出来");
}
