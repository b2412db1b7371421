/*
 * Previews and prints one room's tickets in a chosen layout and scope. Building the dialog starts
 * a shared load of the running plans' tickets; the preview follows that load and printing waits on
 * the same one, so printing does not request them again. The whole-room scope works differently:
 * its preview ticket is computed locally from the recipe, and the service is asked for the ticket
 * to print. Mode, scope, busy state and load results live in members, and rebuild() draws the
 * widgets afresh from them. Coroutines that touch the dialog hold a QPointer to it and check it
 * after a wait, because the dialog may have closed meanwhile.
 */
#include "desktop/features/treatment/printing/tx_print_room_dialog.h"

#include "desktop/app/treatment/tx_printing.h"
#include "desktop/features/treatment/tx_dialog.h"
#include "desktop/features/treatment/tx_kit.h"
#include "desktop/features/treatment/tx_one_line.h"
#include "desktop/features/treatment/printing/tx_print_settings_dialog.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "shared/core/treatment_ticket/ticket_blocks.h"
#include "shared/core/treatment_ticket/treatment_ticket_view.h"
#include "shared/core/treatment_ticket/tx_local_ticket.h"
#include "shared/domain/treatment/rx_dose_calculator.h"

#include <QBoxLayout>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <cmath>
#include <vector>

// ---- thumbnail

TxTicketThumb::TxTicketThumb(TicketPage page, qreal width, std::optional<qreal> maxHeight, QWidget *parent)
    : QWidget(parent), m_width(width)
{
    // The page is rendered once here and kept as a picture, so repaints need no ticket layout. The
    // scale fits the page's logical width to the wanted width: a page 300 wide shown at 150 gets
    // scale 0.5, and with the ratio of 2 its image is 300 pixels wide. Rounding up keeps a
    // fractional last row or column.
    TreatmentTicketView view(std::move(page));
    const QSizeF logical = view.measure();
    const qreal scale = width / logical.width();
    const qreal dpr = 2; // sharp on high-density screens
    QImage image(int(std::ceil(logical.width() * scale * dpr)), int(std::ceil(logical.height() * scale * dpr)),
                 QImage::Format_RGB32);
    // The resolution has to be set before the painter opens, because text sized in points is
    // turned into pixels by the resolution of the device being painted.
    image.setDotsPerMeterX(ticket::dotsPerMeter72());
    image.setDotsPerMeterY(ticket::dotsPerMeter72());
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is changed and copied below.
        QPainter p(&image);
        p.scale(scale * dpr, scale * dpr);
        view.paint(p);
    }
    // Set only after painting: a painter on an image with ratio 2 already scales by 2, which would
    // double up with the scale applied above.
    image.setDevicePixelRatio(dpr);
    m_picture = image;
    m_height = logical.height() * scale;
    // Only the widget gets shorter. The picture keeps its full height and its lower part falls
    // outside the widget, while the flag tells paintEvent to fade the edge.
    if (maxHeight && m_height > *maxHeight) {
        m_height = *maxHeight;
        m_cut = true;
    }
    setFixedSize(int(std::ceil(width)), int(std::ceil(m_height)));
    // The white card lifts off the dialog on a soft shadow, darker in dark mode.
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 6);
    // The alpha comes to 102 in dark mode and 20 in light mode.
    shadow->setColor(QColor(0, 0, 0, qRound(255 * (AT::isDark() ? 0.40 : 0.08))));
    setGraphicsEffect(shadow);
}

QSize TxTicketThumb::sizeHint() const
{
    // Rounds the same way as the fixed size set in the constructor, so layouts and the widget
    // agree.
    return QSize(int(std::ceil(m_width)), int(std::ceil(m_height)));
}

void TxTicketThumb::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), Qt::white);
    p.drawImage(QPointF(0, 0), m_picture);
    // The last 28 pixels run from clear to solid white, so a shortened ticket looks continued
    // instead of ending at a hard edge.
    if (m_cut) {
        QLinearGradient fade(0, height() - 28, 0, height());
        fade.setColorAt(0, QColor(255, 255, 255, 0));
        fade.setColorAt(1, Qt::white);
        p.fillRect(QRectF(0, height() - 28, width(), 28), fade);
    }
}

// ---- the dialog

namespace {

// Key, title and explanation of each layout card. The keys are the values of m_mode and are
// compared as text in ticketLayout(), print() and pagesPane(), so a renamed key must change there
// too.
const QList<std::tuple<QString, QString, QString>> kModes{
    {QStringLiteral("each"), QStringLiteral("每只一张"), QStringLiteral("58 mm 卷纸或不干胶卷，贴本子")},
    {QStringLiteral("room"), QStringLiteral("一房一张"), QStringLiteral("A4，一张纸列这间房每只的药和勾格")},
    {QStringLiteral("a4"), QStringLiteral("A4 不干胶 6 格"), QStringLiteral("没有小票机时用，剪开贴")},
};

TreatmentSettings defaultSettings()
{
    return TreatmentSettings{};
}

// A weight entered for this room wins over the cat's recorded one. With neither, the result is
// empty and not zero, and the dose calculator is handed that missing weight.
std::optional<double> kgOf(const TxPrintRoomInput &in, const TxCat &c)
{
    if (in.weights.contains(c.id()))
        return in.weights.value(c.id());
    if (c.row.weight)
        return c.row.weight->kg;
    return std::nullopt;
}

} // namespace

// Starts on the whole room when nobody is on medication, but only with a recipe, since that scope
// has nothing to compute from otherwise. Without one the scope stays on medication and the print
// button gets no action. Nothing is drawn here; the opener calls rebuild().
TxPrintRoomDialog::TxPrintRoomDialog(TxPrintRoomInput input, QWidget *parent)
    : QWidget(parent), m_in(std::move(input))
{
    setObjectName(QStringLiteral("tx-print-room"));
    if (med().isEmpty() && m_in.recipe)
        m_scope = QStringLiteral("all");
    loadMed();
}

QList<TxCat> TxPrintRoomDialog::med() const
{
    QList<TxCat> out;
    for (const TxCat &c : m_in.cats) {
        if (c.onMed())
            out.append(c);
    }
    return out;
}

// Only the one-per-cat mode depends on the paper setting. The setting is read anew on each call,
// so a change made in the settings dialog counts at the next rebuild or print.
TicketLayout TxPrintRoomDialog::ticketLayout() const
{
    if (m_mode == u"room")
        return TicketLayout::a4Room;
    if (m_mode == u"a4")
        return TicketLayout::a4Labels6;
    return TxPrintPrefs::paper() == u"label" ? TicketLayout::label50x70 : TicketLayout::roll58;
}

// Needs no new load: the tickets are the same in each mode, and the preview lays them out again.
void TxPrintRoomDialog::setMode(const QString &mode)
{
    m_mode = mode;
    rebuild();
}

void TxPrintRoomDialog::setScope(const QString &scope)
{
    m_scope = scope;
    rebuild();
}

namespace {

// Every request is awaited even after one has failed, so none is dropped halfway. The first
// failure in plan order is then thrown and the tickets that did arrive are discarded: a room is
// shown complete or not at all. The arguments are taken by value because they must outlive the
// caller's locals while this waits.
QCoro::Task<QList<TreatmentTicket>> loadTickets(QPointer<TxDesk> desk, QList<std::pair<qint64, QList<qint64>>> plans)
{
    if (!desk)
        throw StateError(QStringLiteral("the desk is gone"));
    ApiTxRepo &repo = desk->repo();
    // All at once, then in plan order.
    std::vector<QCoro::Task<TreatmentTicket>> requests;
    for (const auto &[plan, cats] : plans)
        requests.push_back(repo.planTicket(plan, cats));
    QList<TreatmentTicket> out;
    std::exception_ptr failure;
    for (QCoro::Task<TreatmentTicket> &r : requests) {
        try {
            out.append(co_await std::move(r));
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return out;
}

} // namespace

// Groups the cats by plan so that each plan is requested once. Cats 1 and 3 on plan 9 and cat 2 on
// plan 4 give (9: 1, 3) and (4: 2), in order of first appearance. A cat without a plan id is
// skipped.
void TxPrintRoomDialog::loadMed()
{
    QList<std::pair<qint64, QList<qint64>>> plans;
    for (const TxCat &c : med()) {
        const std::optional<TreatmentMedCell> cell = c.med();
        if (!cell || !cell->planId)
            continue;
        auto it = std::find_if(plans.begin(), plans.end(), [&](const auto &p) { return p.first == *cell->planId; });
        if (it == plans.end())
            plans.append({*cell->planId, QList<qint64>{c.id()}});
        else
            it->second.append(c.id());
    }
    // Clearing both results puts the preview back into its waiting state, visible at the next
    // rebuild. The shared load is replaced before followMed() starts, because that takes its own
    // handle from it.
    m_medTickets.reset();
    m_medError = nullptr;
    m_med.emplace(loadTickets(m_in.desk, plans));
    async::detach(followMed());
}

QCoro::Task<> TxPrintRoomDialog::followMed()
{
    QPointer<TxPrintRoomDialog> self(this);
    // Each load takes the next number. If a retry starts load 2 while load 1 still runs, load 1
    // finds the counter at 2 when it ends and leaves without touching the newer result or error.
    const int load = ++m_medLoads;
    // A local handle, since a retry replaces m_med while this one is still waiting.
    const async::Shared<QList<TreatmentTicket>> shared = *m_med;
    try {
        auto pending = shared.wait();
        QList<TreatmentTicket> tickets = co_await std::move(pending);
        if (!self || load != m_medLoads)
            co_return;
        m_medTickets = std::move(tickets);
    } catch (...) {
        if (!self || load != m_medLoads)
            co_return;
        m_medError = std::current_exception();
    }
    rebuild();
}

// Computes the whole-room ticket on this machine, so the preview follows the recipe without a
// request. Cats whose dose can't be worked out stay in the picks, and preview() names those the
// ticket marks as zero. Empty only when there is no recipe.
std::optional<TreatmentTicket> TxPrintRoomDialog::allTicket() const
{
    if (!m_in.recipe)
        return std::nullopt;
    QList<TxTicketPick> picks;
    for (const TxCat &c : m_in.cats) {
        const std::optional<double> kg = kgOf(m_in, c);
        picks.append(TxTicketPick{c, kg, RxDoseCalculator::forRecipe(*m_in.recipe, kg)});
    }
    // The shop's settings come from the desk's room data; before that has arrived, or without a
    // desk, the built-in defaults stand in.
    const TreatmentSettings settings =
        (m_in.desk && m_in.desk->rooms()) ? m_in.desk->rooms()->settings : defaultSettings();
    std::optional<qint64> least;
    if (m_in.daysMin)
        least = *m_in.daysMin;
    return txLocalTicket(picks, m_in.days, least, *m_in.recipe, ApiTxRepo::instance(), settings, m_in.timesPerDay);
}

QCoro::Task<> TxPrintRoomDialog::print()
{
    // The button loses its action while busy, but the handler given to TxDialogKeys calls print()
    // directly, so this check is what stops a second run.
    if (m_busy)
        co_return;
    m_busy = true;
    rebuild();
    QPointer<TxPrintRoomDialog> self(this);
    // Copied before the first wait: the mode can be switched while the job runs, and both the
    // pages and the closing message must match the mode it was started with.
    const QString room = m_in.roomName;
    const QString mode = m_mode;
    const TicketLayout layout = ticketLayout();
    try {
        QList<TreatmentTicket> tickets;
        if (m_scope == u"med") {
            if (!m_med)
                loadMed();
            // Joins the load the preview is following. Printing before the preview is ready
            // therefore just waits, and a failed load ends in the error toast below.
            const async::Shared<QList<TreatmentTicket>> shared = *m_med;
            auto pending = shared.wait();
            tickets = co_await std::move(pending);
        } else if (m_in.recipe && m_in.desk) {
            QList<qint64> printable;
            QMap<qint64, double> sendWeights;
            for (const TxCat &c : m_in.cats) {
                const std::optional<double> kg = kgOf(m_in, c);
                // Cats for whom the calculator reports a zero dose are not requested, so no ticket
                // without an amount is printed for them.
                if (!RxDoseCalculator::anyZero(RxDoseCalculator::forRecipe(*m_in.recipe, kg)))
                    printable.append(c.id());
                if (m_in.weights.contains(c.id())) {
                    const double typed = m_in.weights.value(c.id());
                    // Only weights that tell the service something new are sent. With 3.20 on
                    // record, a typed 3.20 is left out and 3.25 is sent; a cat with no recorded
                    // weight has its typed one sent. The tolerance of 0.001 kg absorbs rounding in
                    // floating-point numbers.
                    if (!c.row.weight || std::abs(c.row.weight->kg - typed) > 0.001)
                        sendWeights.insert(c.id(), typed);
                }
            }
            // With nobody printable no request is made and the ticket list stays empty.
            if (!printable.isEmpty()) {
                const std::optional<qint64> least =
                    m_in.daysMin ? std::optional<qint64>(*m_in.daysMin) : std::nullopt;
                auto pending2 = m_in.desk->repo().recipeTicket(m_in.recipe->id, printable, m_in.days, least,
                                                               m_in.timesPerDay, sendWeights);
                tickets.append(co_await std::move(pending2));
            }
        }
        if (!self)
            co_return;
        QPointer<QObject> context(this);
        auto pending3 = TxPrinting::print(context, layout, tickets);
        const TxPrintDone done = co_await std::move(pending3);
        if (!self)
            co_return;
        // The unit follows the layout: A4 sheets for the room, A4 label pages, or single tickets.
        // Three tickets read as the room name, then "3 张小票", then the outcome phrase.
        const QString unit = mode == u"room"  ? QStringLiteral(" 张 A4 用药单")
                             : mode == u"a4" ? QStringLiteral(" 页 A4 不干胶")
                                             : QStringLiteral(" 张小票");
        if (done.pages > 0) {
            // Cancelling is the user's own choice, so it is reported as an ordinary message and
            // not as an error.
            const bool error = done.outcome != TicketPrintOutcome::done && done.outcome != TicketPrintOutcome::cancelled;
            toast(this, room + QStringLiteral(" · ") + QString::number(done.pages) + unit + TxPrinting::phrase(done),
                  ToastOptions{.error = error});
        } else {
            toast(this, room + QStringLiteral(" · 没有能出的票"));
        }
        // After a cancelled or failed job the dialog stays, so the user can try again with the
        // same choices. Popping may destroy the dialog, which is why self is checked once more at
        // the end.
        if (done.outcome == TicketPrintOutcome::done) {
            if (DialogRoute *route = DialogRoute::of(this))
                route->pop();
        }
    } catch (...) {
        if (self)
            toast(this, txError(std::current_exception()), ToastOptions{.error = true});
    }
    // Reached after success and failure alike. The early returns inside the try happen only when
    // the dialog is gone, so a living dialog does not stay busy.
    if (self) {
        m_busy = false;
        rebuild();
    }
}

// Lays out all the tickets with the current layout but draws only the first page; the rest are
// needed for the count. The notes are added even when there is no page, which is when the reason
// matters most.
QWidget *TxPrintRoomDialog::pagesPane(const QList<TreatmentTicket> &tickets, const QStringList &notes)
{
    auto *pane = new QWidget;
    auto *l = new QVBoxLayout(pane);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    const QList<TicketPage> pages = TicketPages::build(ticketLayout(), tickets);
    if (pages.isEmpty()) {
        l->addSpacing(40);
        QLabel *none = kit::text(QStringLiteral("没有能出的票"), 12, 400, AT::textDim);
        none->setObjectName(QStringLiteral("tx-preview-none"));
        l->addWidget(none, 0, Qt::AlignHCenter);
    } else {
        const qreal w = pages.first().layout == TicketLayout::roll58 ? 150 : 196;
        auto *thumb = new TxTicketThumb(pages.first(), w);
        thumb->setObjectName(QStringLiteral("tx-preview-thumb"));
        l->addWidget(thumb, 0, Qt::AlignHCenter);
        // Three pages in the one-per-cat mode read "共 3 张 · 这里只看第一张"; the A4 modes say 页 instead.
        if (pages.size() >= 2) {
            const QString unit = m_mode == u"each" ? QStringLiteral("张") : QStringLiteral("页");
            QLabel *more = kit::text(QStringLiteral("共 ") + QString::number(pages.size()) + unit +
                                         QStringLiteral(" · 这里只看第一") + unit,
                                     11, 400, AT::textDim);
            more->setObjectName(QStringLiteral("tx-preview-count"));
            l->addWidget(more, 0, Qt::AlignHCenter);
        }
    }
    for (const QString &n : notes) {
        QLabel *note = kit::text(n, 11, 400, AT::textFaint);
        note->setObjectName(QStringLiteral("tx-preview-note"));
        note->setAlignment(Qt::AlignCenter);
        l->addWidget(note, 0, Qt::AlignHCenter);
    }
    l->addStretch(1);
    return pane;
}

// The whole-room case comes first because it does not depend on the plan load, so a failed or
// unfinished load can't hide its preview. For the medication scope an error is tested before the
// missing result, or a failed load would show the spinner for good.
QWidget *TxPrintRoomDialog::preview()
{
    QWidget *pane = nullptr;
    if (m_scope == u"all") {
        const std::optional<TreatmentTicket> t = allTicket();
        if (!t) {
            pane = new QWidget;
        } else {
            QStringList notes;
            for (const TreatmentTicketCat &c : t->cats) {
                if (c.zero)
                    notes.append(c.name + QStringLiteral(" · 算不出量,不出票"));
            }
            pane = pagesPane({*t}, notes);
        }
    } else if (m_medError) {
        QPointer<TxPrintRoomDialog> self(this);
        // The retry reloads first: that clears the error, so the rebuild after it shows the
        // spinner.
        pane = txError(m_medError, [self] {
            if (self) {
                self->loadMed();
                self->rebuild();
            }
        });
    } else if (!m_medTickets) {
        pane = new QWidget;
        auto *l = new QVBoxLayout(pane);
        l->addSpacing(60);
        l->addWidget(new Spinner(16, 2), 0, Qt::AlignHCenter);
        l->addStretch(1);
    } else {
        QStringList notes;
        // With 8 cats in the room and 5 on medication, the note counts the other 3.
        const int others = int(m_in.cats.size() - med().size());
        if (others > 0)
            notes.append(QStringLiteral("其余 ") + QString::number(others) + QStringLiteral(" 只没在用药,不出票"));
        for (const TreatmentTicket &t : *m_medTickets) {
            for (const TreatmentTicketCat &c : t.cats) {
                if (c.zero)
                    notes.append(c.name + QStringLiteral(" · 算不出量,不出票"));
            }
        }
        pane = pagesPane(*m_medTickets, notes);
    }
    // The name carries both choices, as in "tx-preview-room-med". The fixed width and minimum
    // height hold for each state, so the columns stay put when the preview changes.
    pane->setObjectName(QStringLiteral("tx-preview-") + m_mode + u'-' + m_scope);
    pane->setFixedWidth(220);
    pane->setMinimumHeight(300);
    return pane;
}

QWidget *TxPrintRoomDialog::frame()
{
    QPointer<TxPrintRoomDialog> self(this);
    auto *body = new QWidget;
    auto *h = new QHBoxLayout(body);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(14);
    auto *left = new QVBoxLayout;
    left->setSpacing(6);
    left->addWidget(txLab(QStringLiteral("版式")));
    for (const auto &[key, title, line] : kModes) {
        QWidget *card = txRadioCard(title, line, m_mode == key, [self, key = key] {
            if (self)
                self->setMode(key);
        });
        card->setObjectName(QStringLiteral("tx-layout-") + key);
        left->addWidget(card);
    }
    left->addSpacing(6);
    left->addWidget(txLab(QStringLiteral("范围")));
    QWidget *medCard = txRadioCard(QStringLiteral("用药中的 ") + QString::number(med().size()) + QStringLiteral(" 只"),
                                   QString(), m_scope == u"med", [self] {
                                       if (self)
                                           self->setScope(QStringLiteral("med"));
                                   });
    medCard->setObjectName(QStringLiteral("tx-scope-med"));
    left->addWidget(medCard);
    // Offered only with a recipe, since allTicket() and the request in print() both need one.
    if (m_in.recipe) {
        QWidget *all = txRadioCard(QStringLiteral("全部 ") + QString::number(m_in.cats.size()) + QStringLiteral(" 只"),
                                   QStringLiteral("按这个方子给整间房都出一张"), m_scope == u"all", [self] {
                                       if (self)
                                           self->setScope(QStringLiteral("all"));
                                   });
        all->setObjectName(QStringLiteral("tx-scope-all"));
        left->addWidget(all);
    }
    QLabel *where = txOneLine(TxPrintPrefs::printerLabel() + QStringLiteral(" · ") + TxPrintPrefs::paperLabel(),
                              AT::text, 12.5);
    where->setObjectName(QStringLiteral("tx-print-where"));
    QWidget *change = txBtn(QStringLiteral("更改"), TxBtnKind::ghost, [self] {
        if (!self)
            return;
        QPointer<TxPrintRoomDialog> dialog = self;
        // The pointer is passed as a parameter and not captured: the lambda object dies at the end
        // of this statement, and its captures with it, while parameters live in the coroutine's
        // frame until the settings dialog closes.
        async::detach([](QPointer<TxPrintRoomDialog> d) -> QCoro::Task<> {
            auto pending = showTxPrintSettingsDialog(d, d->m_in.desk);
            co_await std::move(pending);
            if (d)
                d->rebuild(); // a changed paper or printer shows
        }(dialog));
    });
    change->setObjectName(QStringLiteral("tx-print-change"));
    left->addWidget(txFieldRow(QStringLiteral("打印到"), where, change));
    left->addStretch(1);
    h->addLayout(left, 1);
    h->addWidget(preview(), 0, Qt::AlignTop);

    auto *actions = new QWidget;
    auto *a = new QHBoxLayout(actions);
    a->setContentsMargins(0, 0, 0, 0);
    // Printing goes straight to the printer only when direct printing is on and "ask each time" is
    // off; any other combination announces the system dialog.
    const bool dialog = TxPrintPrefs::ask() || !TxPrintPrefs::direct();
    a->addWidget(txLab(dialog ? QStringLiteral("会弹系统打印对话框") : QStringLiteral("直接送打印机，不弹系统对话框")), 1);
    a->addWidget(txBtn(QStringLiteral("取消"), TxBtnKind::ghost, [self] {
        if (self) {
            if (DialogRoute *route = DialogRoute::of(self))
                route->pop();
        }
    }));
    TxTap go;
    // An empty action is left while a job runs, and in the medication scope when nobody is on
    // medication.
    if (!m_busy && !(m_scope == u"med" && med().isEmpty())) {
        go = [self] {
            if (self)
                async::detach(self->print());
        };
    }
    QWidget *printBtn = txBtn(m_busy ? QStringLiteral("正在打…") : QStringLiteral("打印"), TxBtnKind::primary, go,
                              QStringLiteral("Ctrl P"));
    printBtn->setObjectName(QStringLiteral("tx-print-room-go"));
    a->addWidget(printBtn);

    const QString subtitle = m_scope == u"med"
                                 ? QStringLiteral("按各自的方案出 · 每只按自己体重算 · 没在用药的不出票")
                                 : QStringLiteral("方子「") + (m_in.recipe ? m_in.recipe->shortName() : QString()) +
                                       QStringLiteral("」· 每只按自己体重算 · 算不出量的不出票");
    auto *dialogFrame = new TxDialog(QStringLiteral("打印本房 · ") + m_in.roomName, subtitle, body, actions, 640, 640,
                                     this);
    return dialogFrame;
}

void TxPrintRoomDialog::rebuild()
{
    // The old content goes first because a widget accepts only one layout at a time. Nothing is
    // lost, since the choices are kept in members and not in the cards.
    txClearContent(this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    QPointer<TxPrintRoomDialog> self(this);
    l->addWidget(new TxDialogKeys(frame(), [self] {
        if (self)
            async::detach(self->print());
    }));
}

QCoro::Task<> showTxPrintRoomDialog(QWidget *context, TxPrintRoomInput input)
{
    // The builder keeps its own copy of the input. It calls rebuild() because the constructor only
    // loads, and the dialog would otherwise open empty until the tickets arrived.
    auto builder = [input](DialogRoute *) -> QWidget * {
        auto *d = new TxPrintRoomDialog(input);
        d->rebuild();
        return d;
    };
    auto pending = showTxDialog(context, builder);
    co_await std::move(pending);
}
