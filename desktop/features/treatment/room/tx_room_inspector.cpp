// The room page's right-hand column: the inspector of the selected cat (or of the
// picked cats) and the start of a medication from a recipe.
//
// Every tap changes the page's state and redraws the column, so the doses, the
// days hint and the ticket preview follow at once. A start creates the plan, asks
// for its ticket and prints it; the toast offers "撤销" for a plan that was made.

#include "desktop/app/treatment/tx_printing.h"
#include "desktop/features/treatment/tx_kit.h"
#include "desktop/features/treatment/tx_one_line.h"
#include "desktop/features/treatment/printing/tx_print_room_dialog.h"
#include "desktop/features/treatment/printing/tx_print_settings_dialog.h"
#include "desktop/features/treatment/room/tx_room_page.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "shared/core/treatment_ticket/rx_format.h"
#include "shared/core/treatment_ticket/ticket_layout.h"
#include "shared/core/treatment_ticket/tx_local_ticket.h"
#include "shared/domain/treatment/rx_dose_calculator.h"
#include "shared/domain/treatment/treatment_dates.h"
#include "shared/domain/treatment/treatment_plan_ops.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <cmath>

namespace {

// The inspector's ground, painted on the host under its content: the surface colour
// with a hairline along the left edge (the drawer over the list needs it opaque), and
// the 2-px rule along the top edge: the accent while the inspector holds the keyboard
// focus, transparent otherwise.
class InspectorAccent : public QObject {
public:
    // The host is also the QObject parent, so this filter is destroyed with it and the raw m_host
    // pointer needs no guard.
    explicit InspectorAccent(QWidget *host) : QObject(host), m_host(host)
    {
        setObjectName(QStringLiteral("tx-insp-accent"));
        m_anim.setStartValue(0.0);
        m_anim.setEndValue(1.0);
        connect(&m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_value = v.toReal();
            // Only the 2-px strip is repainted on each animation step, not the whole column.
            m_host->update(0, 0, m_host->width(), 2);
        });
        // Passing this as the context ends the connection when the filter is destroyed, although
        // qApp lives on.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { follow(now); });
        host->installEventFilter(this);
    }
    bool on() const { return m_on; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // The filter sees the paint event before the host does, so the ground lies beneath
        // whatever the host and its children draw afterwards.
        if (o == m_host && e->type() == QEvent::Paint) {
            QPainter p(m_host);
            p.fillRect(m_host->rect(), AT::surface);
            p.fillRect(QRectF(0, 0, 1, m_host->height()), AT::hairline);
            // The fade scales the accent's own alpha: at 0.5 the rule has half of it, at 0 nothing
            // is drawn.
            if (m_value > 0) {
                QColor c = AT::accent;
                c.setAlphaF(c.alphaF() * m_value);
                p.fillRect(QRectF(0, 0, m_host->width(), 2), c);
            }
        }
        // Returning false lets the event go on to the host; true would swallow it.
        return false;
    }

private:
    void follow(QWidget *now)
    {
        // Focus on any descendant counts. A null now, as when the application loses focus,
        // switches the rule off.
        const bool on = now && (now == m_host || m_host->isAncestorOf(now));
        // Moving the focus between two widgets inside the inspector changes nothing, so the fade
        // does not restart.
        if (on == m_on)
            return;
        m_on = on;
        m_anim.stop();
        const int ms = AT::d(120);
        // With no animation time the end value is set at once, and the strip must be repainted by
        // hand because no valueChanged drives it.
        if (ms <= 0) {
            m_value = on ? 1.0 : 0.0;
            m_host->update(0, 0, m_host->width(), 2);
            return;
        }
        m_anim.setDuration(ms);
        // The fade starts from the value now shown, so one interrupted at 0.4 turns back from 0.4
        // without a jump.
        m_anim.setStartValue(m_value);
        m_anim.setEndValue(on ? 1.0 : 0.0);
        m_anim.start();
    }

    QWidget *m_host;
    QVariantAnimation m_anim;
    qreal m_value = 0;
    bool m_on = false;
};

QString sexMark(const TxCat &cat)
{
    // The mark carries its own leading space, so callers append it straight to the name; any other
    // sex code adds nothing.
    if (cat.row.sex == 1)
        return QStringLiteral(" ♂");
    if (cat.row.sex == 2)
        return QStringLiteral(" ♀");
    return {};
}

QWidget *inspectorHairline()
{
    auto *rule = new QWidget;
    rule->setFixedHeight(1);
    // A plain QWidget does not fill itself with its palette's window colour unless this is set.
    rule->setAutoFillBackground(true);
    QPalette pal = rule->palette();
    pal.setColor(QPalette::Window, AT::hairline);
    rule->setPalette(pal);
    return rule;
}

QLabel *oneLine(const QString &text, qreal size, int weight, const QColor &color)
{
    return txOneLine(text, color, size, weight);
}

QLabel *wrapped(const QString &text, qreal size, const QColor &color, int weight = 400)
{
    QLabel *l = kit::text(text, size, weight, color);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

double roundedKg(double kg)
{
    // Rounds to 10 g first, which also drops floating-point drift from repeated steps, then
    // clamps: 0.07 - 0.05 = 0.02 becomes 0.05, and 29.98 + 0.05 = 30.03 becomes 30.
    return std::clamp(std::round(kg * 100) / 100, 0.05, 30.0);
}

} // namespace

void TxRoomPage::setUpInspector()
{
    // The host has to exist before this call, as the filter installs itself on it at once.
    m_inspectorAccent = new InspectorAccent(m_inspectorHost);
}

bool TxRoomPage::inspectorFocused() const
{
    // The cast relies on setUpInspector() storing an InspectorAccent here. Before that call the
    // pointer check makes the answer false.
    return m_inspectorAccent && static_cast<InspectorAccent *>(m_inspectorAccent)->on();
}

// ---- state

QList<TxCat> TxRoomPage::targets() const
{
    QList<TxCat> out;
    // One picked cat does not make a group: below two picks the selection decides, and the pick is
    // ignored.
    if (m_picks.size() < 2) {
        if (m_selected) {
            if (const std::optional<TxCat> c = catOf(*m_selected))
                out.append(*c);
        }
        return out;
    }
    // An id that no longer resolves to a cat is left out, so the result can be shorter than
    // m_picks.
    for (qint64 id : m_picks) {
        if (const std::optional<TxCat> c = catOf(id))
            out.append(*c);
    }
    return out;
}

QList<RxItem> TxRoomPage::rxOf(const TxCat &cat) const
{
    // Without a chosen recipe there are no dose lines. With one, they are worked out anew from the
    // cat's current weight on each call, so nothing has to be refreshed after a weight change.
    const std::optional<TreatmentRecipe> r = recipe();
    if (!r)
        return {};
    return RxDoseCalculator::forRecipe(*r, kgOf(cat));
}

QMap<qint64, double> TxRoomPage::weightsFor(const QList<TxCat> &cats) const
{
    QMap<qint64, double> out;
    for (const TxCat &c : cats) {
        // A cat whose weight was not touched on this page is left out, so the result holds just
        // the weights worth sending.
        if (!m_weights.contains(c.id()))
            continue;
        const double kg = m_weights.value(c.id());
        // A change within 1 g of the record counts as none; the 1e-9 absorbs floating-point error.
        // With 2.50 recorded, stepping up and back to 2.50 is skipped while 2.55 is kept. A cat
        // with no record keeps its entered weight, as there is nothing to compare with.
        if (c.row.weight && std::abs(kg - c.row.weight->kg) <= 0.001 + 1e-9)
            continue;
        out.insert(c.id(), kg);
    }
    return out;
}

bool TxRoomPage::canStart() const
{
    // m_starting blocks a second start while the first one is still waiting for the server or the
    // printer.
    if (m_starting || !recipe())
        return false;
    const QList<TxCat> cats = targets();
    if (cats.isEmpty())
        return false;
    // One zero dose for one cat blocks the whole group, because a start covers all targets
    // together.
    for (const TxCat &c : cats) {
        if (RxDoseCalculator::anyZero(rxOf(c)))
            return false;
    }
    return true;
}

QString TxRoomPage::daysHint() const
{
    const std::optional<TreatmentRecipe> r = recipe();
    if (!r)
        return {};
    QString out;
    if (r->hasRange()) {
        // A missing minimum falls back to the maximum, and a minimum above the maximum is capped
        // to it, so the range does not read backwards.
        const qint64 least = std::min(r->daysMin.value_or(r->daysMax), r->daysMax);
        out = QStringLiteral("方子写 ") + QString::number(least) + QStringLiteral("~") + QString::number(r->daysMax) +
              QStringLiteral(" 天");
    } else {
        out = QStringLiteral("方子写 ") + QString::number(r->daysMax) + QStringLiteral(" 天");
    }
    const int least = must();
    // The days after the required ones are marked as optional: with 3 required and 5 chosen this
    // adds " · 4–5 天看情况".
    if (least < m_days)
        out += QStringLiteral(" · ") + QString::number(least + 1) + QStringLiteral("–") + QString::number(m_days) +
               QStringLiteral(" 天看情况");
    return out;
}

void TxRoomPage::nudgeWeight(qint64 catId, double delta)
{
    const std::optional<TxCat> cat = catOf(catId);
    if (!cat)
        return;
    const std::optional<double> kg = kgOf(*cat);
    // For a cat without a known weight, plus starts at 1 kg and minus does nothing, as there is no
    // value to lower.
    if (!kg) {
        if (delta > 0)
            m_weights.insert(catId, 1.0);
    } else {
        // The new value goes into m_weights and leaves the cat's record alone; it is sent along
        // when a start or a ticket is asked for.
        m_weights.insert(catId, roundedKg(*kg + delta));
    }
    redraw();
}

// ---- start and undo

QCoro::Task<> TxRoomPage::start(bool ticketOnly)
{
    // Checked here as well as when the buttons are drawn, so a call that comes while an earlier
    // start is suspended returns without effect.
    if (!canStart())
        co_return;
    // The page and the desk can each be destroyed while this coroutine is suspended, so both are
    // held weakly and tested again after a wait before they are used.
    QPointer<TxRoomPage> self(this);
    QPointer<TxDesk> desk = m_desk;
    if (!desk)
        co_return;
    // Recipe, cats, weights, days and times are copied before the first wait. Taps made meanwhile
    // change the page but not the request, and the toast describes what was really sent.
    const TreatmentRecipe rx = *recipe();
    const QList<TxCat> cats = targets();
    QList<qint64> ids;
    for (const TxCat &c : cats)
        ids.append(c.id());
    const QMap<qint64, double> weights = weightsFor(cats);
    const QString label =
        cats.size() == 1 ? cats.first().row.name : QString(QString::number(cats.size()) + QStringLiteral(" 只"));
    const int days = m_days;
    const int least = must();
    // The minimum is sent only when it leaves optional days: 3 of 5 gives 3, while 5 of 5 gives no
    // value.
    const std::optional<qint64> daysMin = least < days ? std::optional<qint64>(least) : std::nullopt;
    const int times = m_timesPerDay;
    // Set before the redraw, so the rebuilt buttons are already inactive and show the busy text.
    m_starting = true;
    redraw();
    try {
        std::optional<qint64> planId;
        TreatmentTicket ticket;
        // This path asks for a ticket straight from the recipe. No plan is created, so planId
        // stays empty and the toast later offers no undo.
        if (ticketOnly) {
            auto asking = desk->repo().recipeTicket(rx.id, ids, days, daysMin, times, weights);
            ticket = co_await std::move(asking);
        } else {
            TreatmentDraft draft;
            draft.catIds = ids;
            draft.recipeId = rx.id;
            draft.weights = weights;
            draft.daysMin = daysMin;
            draft.autoRecord = m_autoRecord;
            // Without a chosen owner the draft's assignee keeps its default.
            if (m_owner)
                draft.assigneeId = m_owner->adminId;
            draft.doses = days;
            draft.timesPerDay = times;
            draft.startOn = TreatmentDates::beijingToday();
            draft.reason = rx.reason;
            draft.note = rx.note;
            auto creating = desk->repo().createPlan(draft);
            const TreatmentPlan plan = co_await std::move(creating);
            planId = plan.id;
            // Throwing leads through the handler to the end of the function, where m_starting is
            // reset; a plain return would leave a living page stuck in its busy state.
            if (!desk)
                throw std::runtime_error("desk gone");
            auto asking = desk->repo().planTicket(plan.id);
            ticket = co_await std::move(asking);
        }
        // With the page gone there is no one to report to, so neither printing nor a toast
        // follows. A plan already created stays.
        if (!self)
            co_return;
        QList<TreatmentTicket> tickets{ticket};
        auto printing = TxPrinting::print(QPointer<QObject>(self.data()), TxPrintPrefs::eachLayout(), tickets);
        const TxPrintDone done = co_await std::move(printing);
        if (!self)
            co_return;
        QString text = (ticketOnly ? QStringLiteral("没建方案 · ") : QStringLiteral("已建方案 · ")) + label +
                       QStringLiteral(" · ") + QString::number(days) + QStringLiteral(" 天 · ");
        // A finished print gives the page count, as in "已建方案 · 3 只 · 5 天 · 3 张小票". Otherwise the
        // print phrase tells what happened, and if a plan exists the text adds that its ticket can
        // be printed again from there.
        if (done.outcome == TicketPrintOutcome::done) {
            text += QString::number(done.pages) + QStringLiteral(" 张小票") + TxPrinting::phrase(done);
        } else {
            text += QStringLiteral("小票") + TxPrinting::phrase(done);
            if (!ticketOnly)
                text += QStringLiteral(",在方案里还能再打");
        }
        ToastOptions options;
        // Just these two outcomes colour the toast as an error; any other keeps the normal look,
        // though the text still names it.
        options.error =
            done.outcome == TicketPrintOutcome::unavailable || done.outcome == TicketPrintOutcome::failed;
        // Undo needs a plan to remove, and its toast stays up for 5 s instead of 2.6 s to leave
        // time for the tap.
        if (planId) {
            // The id is copied out because the action can run after this coroutine has ended.
            const qint64 id = *planId;
            options.actionLabel = QStringLiteral("撤销");
            options.onAction = [self, id] {
                if (self)
                    async::detach(self->undoPlan(id));
            };
            options.duration = 5000;
        } else {
            options.duration = 2600;
        }
        toast(this, text, options);
        // A made plan uses up the adjusted weights and the picks, so they are dropped before the
        // reload. After a ticket alone they stay, and the same cats can still be started with the
        // same weights.
        if (!ticketOnly) {
            m_weights.clear();
            m_picks.clear();
            m_moveMenuOpen = false;
            if (desk) {
                desk->touched(QStringLiteral("room"));
                auto reloading = desk->loadRooms();
                co_await std::move(reloading);
            }
            // Reloading the rooms was another wait, so the page is tested again before its current
            // room is reopened; no current room means the unassigned one.
            if (self) {
                auto opening = openRoom(m_room.value_or(TxRoomKey::unassigned()), true);
                co_await std::move(opening);
            }
        }
    } catch (...) {
        // Failures from creating, ticket, printing and reloading all end here. Nothing is rolled
        // back: a plan made before the failure remains.
        if (self)
            toast(self, txError(std::current_exception()), ToastOptions{.error = true});
    }
    // Success and failure meet here to release the start lock. The returns that skip this after
    // the lock was set are taken only when the page no longer exists.
    if (self) {
        m_starting = false;
        redraw();
    }
}

QCoro::Task<> TxRoomPage::undoPlan(qint64 planId)
{
    // The toast's action can start this long after the plan was made, so it takes its own guarded
    // pointers and relies on nothing from start() but the id.
    QPointer<TxRoomPage> self(this);
    QPointer<TxDesk> desk = m_desk;
    if (!desk)
        co_return;
    try {
        auto removing = desk->repo().removePlan(planId);
        co_await std::move(removing);
        // The plan is already removed at this point; a page that has gone merely misses the
        // message and the reload.
        if (!self)
            co_return;
        toast(this, QStringLiteral("已撤销这个方案"));
        // Rooms are reloaded before the room is reopened, the same order as after a start, so the
        // page is redrawn from data without the plan.
        if (desk) {
            desk->touched(QStringLiteral("room"));
            auto reloading = desk->loadRooms();
            co_await std::move(reloading);
        }
        if (self) {
            auto opening = openRoom(m_room.value_or(TxRoomKey::unassigned()), true);
            co_await std::move(opening);
        }
    } catch (...) {
        if (self)
            toast(self, txError(std::current_exception()), ToastOptions{.error = true});
    }
}

// ---- drawing

QWidget *TxRoomPage::inspector()
{
    // The rebuilt column keeps the place the person scrolled to.
    if (m_inspectorScroll)
        m_inspectorPlace = m_inspectorScroll->verticalScrollBar()->value();
    // The column is built from nothing on each call and returned without a parent, so the caller
    // takes it over. Widgets of an earlier column must not be kept across a redraw, which is why
    // the handlers here capture the page and not its widgets.
    auto *col = new QWidget;
    col->setObjectName(QStringLiteral("tx-insp-body"));
    auto *l = new QVBoxLayout(col);
    // The top 2 px belong to the focus rule painted on the host.
    l->setContentsMargins(0, 2, 0, 0);
    l->setSpacing(0);
    QPointer<TxRoomPage> self(this);
    const QList<TxCat> cats = targets();

    // Equal stretches above and below hold the widget in the middle of the column's height.
    auto centred = [l](QWidget *w) {
        l->addStretch(1);
        l->addWidget(w, 0, Qt::AlignHCenter);
        l->addStretch(1);
    };

    // The checks run from the most basic need to the full form: a cat, then loaded recipes, then
    // at least one recipe. Each early return leaves m_inspectorScroll unassigned by this call.
    if (cats.isEmpty()) {
        QLabel *line = txLab(QStringLiteral("从左边选一只"), AT::textDim, 12);
        line->setObjectName(QStringLiteral("tx-insp-head"));
        centred(line);
        return col;
    }
    // Absent recipes mean that they have not loaded: with an error the column offers a retry,
    // without one it shows a spinner. An empty list is a different case, handled further down.
    if (!m_desk->recipes()) {
        if (m_desk->recipesError()) {
            centred(txError(m_desk->recipesError(), [self] {
                if (!self || !self->m_desk)
                    return;
                // The page is passed as an argument, not captured: a coroutine copies its
                // parameters into its own frame, while captures live in this temporary lambda and
                // would be gone after the first suspension.
                async::detach([](QPointer<TxRoomPage> page) -> QCoro::Task<> {
                    auto loading = page->m_desk->loadRecipes();
                    co_await std::move(loading);
                    // The default recipe has to be picked before the redraw, or the new column
                    // would come up without dose lines.
                    if (page)
                        page->pickDefaultRecipe();
                    if (page)
                        page->redraw();
                }(self));
            }));
        } else {
            centred(new Spinner(16, 2));
        }
        return col;
    }
    if (m_desk->recipes()->isEmpty()) {
        auto *box = new QWidget;
        box->setObjectName(QStringLiteral("tx-insp-norecipe"));
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(24, 0, 24, 0);
        v->setSpacing(8);
        QLabel *head = kit::text(QStringLiteral("还没有方子"), 13, 600, AT::text);
        head->setAlignment(Qt::AlignHCenter);
        v->addWidget(head);
        QLabel *sub = wrapped(QStringLiteral("先在「方子」里把这个病症的量填上,这里按体重自动算"), 12, AT::textDim);
        sub->setAlignment(Qt::AlignHCenter);
        v->addWidget(sub);
        QWidget *add = txBtn(QStringLiteral("+ 新方子"), TxBtnKind::outline, [self] {
            if (self && self->m_desk)
                self->m_desk->command(TxCommand{.kind = QStringLiteral("newRecipe")});
        });
        add->setObjectName(QStringLiteral("tx-insp-newrecipe"));
        v->addWidget(add, 0, Qt::AlignHCenter);
        centred(box);
        return col;
    }

    auto *scroll = new QScrollArea;
    kit::scrollLook(scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The number of picks chooses the form. cats is not empty here, so first() has an element; the
    // scroll area takes ownership of the body.
    scroll->setWidget(m_picks.size() >= 2 ? inspMulti(cats) : inspSingle(cats.first()));
    m_inspectorScroll = scroll;
    const int place = m_inspectorPlace;
    QPointer<QScrollArea> guard(scroll);
    // The new scroll bar has no range until the column is laid out, so setting the place now would
    // clamp it to the top. The queued call runs later from the event loop, and the guard covers a
    // column that was replaced before then.
    QMetaObject::invokeMethod(
        scroll,
        [guard, place] {
            if (guard)
                guard->verticalScrollBar()->setValue(place);
        },
        Qt::QueuedConnection);
    // The scroll area takes all spare height, which keeps the action bar below it in view however
    // long the form gets.
    l->addWidget(scroll, 1);
    l->addWidget(inspectorHairline());
    auto *bar = new QWidget;
    auto *bl = new QVBoxLayout(bar);
    bl->setContentsMargins(12, 10, 12, 12);
    bl->addWidget(m_picks.size() >= 2 ? actionsMulti(cats) : actionsSingle(cats.first()));
    l->addWidget(bar);
    return col;
}

QWidget *TxRoomPage::recipeChips(bool add)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("tx-insp-recipes"));
    auto *flow = new FlowLayout(box, 5, 5);
    flow->setContentsMargins(0, 0, 0, 0);
    QSizePolicy policy = box->sizePolicy();
    // The chips wrap, so the box's height depends on its width. The flag makes the parent layout
    // ask for that height; without it wrapped lines could be cut off.
    policy.setHeightForWidth(true);
    box->setSizePolicy(policy);
    QPointer<TxRoomPage> self(this);
    if (m_desk && m_desk->recipes()) {
        for (const TreatmentRecipe &r : *m_desk->recipes()) {
            // A recipe without a short name shows its full name, so no chip comes out blank.
            const QString shortName = r.shortName().isEmpty() ? r.name : r.shortName();
            // The recipe is captured by value, because the desk's list can be reloaded while this
            // chip is still on screen.
            QWidget *chip = txChip(shortName, m_recipeId == r.id, [self, r] {
                if (self)
                    self->useRecipe(r);
            });
            chip->setObjectName(QStringLiteral("tx-rx-") + QString::number(r.id));
            flow->addWidget(chip);
        }
    }
    if (add) {
        QWidget *chip = txChip(
            QStringLiteral("+ 新方子"), false,
            [self] {
                if (self && self->m_desk)
                    self->m_desk->command(TxCommand{.kind = QStringLiteral("newRecipe")});
            },
            true);
        chip->setObjectName(QStringLiteral("tx-rx-new"));
        flow->addWidget(chip);
    }
    return box;
}

QWidget *TxRoomPage::drugRow(const RxItem &line)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("tx-drug-row"));
    auto *v = new QVBoxLayout(row);
    v->setContentsMargins(0, 7, 0, 7);
    v->setSpacing(2);
    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    QString name = line.name;
    QLabel *nameLabel = oneLine(name, 12.5, 400, AT::text);
    top->addWidget(nameLabel, 1);
    // With a spec, the name gives up its stretch and takes its natural width, while the spec at
    // index 1 takes the rest. The spec then follows right after the name, the two added blanks
    // being the gap, and the dose stays at the right edge.
    if (line.spec && !line.spec->isEmpty()) {
        nameLabel->setText(name + QStringLiteral("  "));
        nameLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        top->insertWidget(1, oneLine(*line.spec, 11, 400, AT::textDim), 1);
        top->setStretch(0, 0);
    }
    // An empty dose still shows a dash, so the column does not look unfinished; a zero line turns
    // amber.
    QLabel *dose = kit::text(line.dose.isEmpty() ? QStringLiteral("—") : line.dose, 12.5, 600,
                             line.zero ? AT::amber : AT::text);
    dose->setTextFormat(Qt::PlainText);
    dose->setObjectName(QStringLiteral("tx-drug-dose"));
    top->addWidget(dose);
    v->addLayout(top);
    if (!line.calc.isEmpty())
        v->addWidget(txMono(line.calc, 11, AT::textDim, 400));
    if (!line.warn.isEmpty())
        v->addWidget(wrapped(line.warn, 11, AT::amber));
    return row;
}

QWidget *TxRoomPage::inspSingle(const TxCat &cat)
{
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("tx-insp-single"));
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(16, 12, 16, 12);
    v->setSpacing(0);
    QPointer<TxRoomPage> self(this);
    const qint64 id = cat.id();

    // Heading: name and sex, the cat number at the right.
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    QLabel *name = oneLine(QStringLiteral("开药 · ") + cat.row.name + sexMark(cat), 15, 600, AT::text);
    name->setObjectName(QStringLiteral("tx-insp-head"));
    QList<std::pair<QLabel *, int>> headParts{{name, 1}};
    if (cat.catNo && !cat.catNo->isEmpty())
        headParts.append({txMono(*cat.catNo, 11.5, AT::textDim), 0});
    kit::addOnBaseline(head, headParts);
    v->addLayout(head);

    QStringList sub{roomName(m_room.value_or(TxRoomKey::unassigned()))};
    if (cat.age && !cat.age->isEmpty())
        sub.append(*cat.age);
    // A feature made up of blanks is skipped, as it would leave an empty part between two dots.
    if (const std::optional<QString> f = cat.feature(); f && !f->trimmed().isEmpty())
        sub.append(*f);
    const std::optional<TreatmentMedCell> med = cat.med();
    if (med) {
        QString m = QStringLiteral("用药中 ") + med->shortTitle();
        // The position is added when both numbers are known, as in "用药中 … 2/5"; half of it would
        // mislead.
        if (med->seq && med->total)
            m += QStringLiteral(" ") + QString::number(*med->seq) + QStringLiteral("/") + QString::number(*med->total);
        sub.append(m);
    }
    QLabel *subLine = wrapped(sub.join(QStringLiteral(" · ")), 12, AT::textDim);
    subLine->setObjectName(QStringLiteral("tx-insp-sub"));
    v->addSpacing(4);
    v->addWidget(subLine);

    // The weight-change link needs a plan to lead to, so it also requires a current medication
    // with a plan id.
    if (cat.row.regrow && med && med->planId) {
        const TreatmentRegrow &g = *cat.row.regrow;
        // The plan named by the weight change goes first; the current medication's plan is the
        // fallback, and the condition above guarantees that it has a value.
        const qint64 planId = g.planId.value_or(*med->planId);
        QLabel *link = wrapped(QStringLiteral("开药时 ") + QString::number(g.fromKg, 'f', 2) +
                                   QStringLiteral(" kg,现在 ") + QString::number(g.nowKg, 'f', 2) +
                                   QStringLiteral(" kg · 去方案重出小票 ›"),
                               11.5, AT::amber);
        InteractiveSettings s;
        s.onTap = [self, planId] {
            if (self && self->m_desk)
                self->m_desk->command(TxCommand{.kind = QStringLiteral("plan"), .id = planId});
        };
        auto *tap = new Interactive(link, s);
        tap->setObjectName(QStringLiteral("tx-insp-regrow"));
        v->addSpacing(4);
        v->addWidget(tap);
    }

    // Weight
    const std::optional<double> kg = kgOf(cat);
    auto *weightBox = new QWidget;
    auto *wv = new QVBoxLayout(weightBox);
    wv->setContentsMargins(0, 0, 0, 0);
    wv->setSpacing(4);
    // Without a weight the stepper shows a dash and gets an empty minus action, matching
    // nudgeWeight(), where plus alone can set a first value.
    QWidget *stepper = txStepper(
        kg ? QString(QString::number(*kg, 'f', 2) + QStringLiteral(" kg")) : QStringLiteral("— kg"),
        kg ? TxTap([self, id] {
            if (self)
                self->nudgeWeight(id, -0.05);
        })
           : TxTap(),
        [self, id] {
            if (self)
                self->nudgeWeight(id, 0.05);
        },
        QStringLiteral("体重减 0.05 千克"), QStringLiteral("体重加 0.05 千克"));
    stepper->setObjectName(QStringLiteral("tx-weight"));
    wv->addWidget(stepper, 0, Qt::AlignLeft);
    const std::optional<TreatmentCatWeight> &rec = cat.row.weight;
    QString note;
    bool warn = false;
    // Same test and same 1 g tolerance as weightsFor(), so the note promises a new weight record
    // exactly when the weight will be sent. Both places have to change together.
    if (m_weights.contains(id) && (!rec || std::abs(m_weights.value(id) - rec->kg) > 0.001 + 1e-9)) {
        note = QStringLiteral("刚改 · 存成一条体重记录");
    } else if (!rec) {
        note = QStringLiteral("还没称过 · 先称一下");
        warn = true;
    } else {
        // An unknown age counts as 0 days and therefore reads as weighed today.
        const qint64 ago = rec->daysAgo.value_or(0);
        // Up to 7 days the age is a plain note, as in "3 天前称"; from 8 days on it turns amber and
        // asks for a new weighing.
        if (ago <= 7)
            note = ago < 1 ? QStringLiteral("今天称") : QString(QString::number(ago) + QStringLiteral(" 天前称"));
        else {
            note = QString::number(ago) + QStringLiteral(" 天前 · 幼崽长得快，先称一下");
            warn = true;
        }
    }
    QLabel *noteLabel = wrapped(note, 11, warn ? AT::amber : AT::textDim);
    noteLabel->setObjectName(QStringLiteral("tx-weight-note"));
    wv->addWidget(noteLabel);
    v->addSpacing(10);
    v->addWidget(txFieldRow(QStringLiteral("体重"), weightBox, nullptr, kTxFieldLabel, false, true));

    // Recipe chips
    v->addWidget(txFieldRow(QStringLiteral("病症"), recipeChips(true), nullptr, kTxFieldLabel, true, true));

    // Dose lines
    for (const RxItem &line : rxOf(cat)) {
        // The lines come from rxOf() with the weight shown above, so a weight step or another
        // recipe changes them on the next redraw.
        v->addWidget(inspectorHairline());
        v->addWidget(drugRow(line));
    }

    // Doses a day
    QWidget *times = txStepper(
        QString::number(m_timesPerDay) + QStringLiteral(" 次"),
        m_timesPerDay >= 2 ? TxTap([self] {
            if (self) {
                // Minus is offered from 2 up and plus up to 5, so the taps keep the count between
                // 1 and 6. The redraw rebuilds both buttons and with them these limits.
                self->m_timesPerDay -= 1;
                self->redraw();
            }
        })
                           : TxTap(),
        m_timesPerDay <= 5 ? TxTap([self] {
            if (self) {
                self->m_timesPerDay += 1;
                self->redraw();
            }
        })
                           : TxTap(),
        QStringLiteral("每天少一次"), QStringLiteral("每天多一次"));
    times->setObjectName(QStringLiteral("tx-times"));
    QLabel *clock = oneLine(TreatmentTicket::defaultTimes(m_timesPerDay).join(QStringLiteral(" · ")), 11.5, 400,
                            AT::textDim);
    v->addWidget(txFieldRow(QStringLiteral("每天"), times, clock, kTxFieldLabel, true));

    // Days
    QWidget *daysStep = txStepper(
        QString::number(m_days) + QStringLiteral(" 天"),
        m_days >= 2 ? TxTap([self] {
            if (self) {
                // The same scheme as above keeps the days between 1 and 60; the redraw also renews
                // the hint and the ticket preview, which depend on them.
                self->m_days -= 1;
                self->redraw();
            }
        })
                    : TxTap(),
        m_days <= 59 ? TxTap([self] {
            if (self) {
                self->m_days += 1;
                self->redraw();
            }
        })
                     : TxTap(),
        QStringLiteral("少一天"), QStringLiteral("多一天"));
    daysStep->setObjectName(QStringLiteral("tx-days"));
    QLabel *hint = wrapped(daysHint(), 11.5, AT::textDim);
    hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    hint->setObjectName(QStringLiteral("tx-days-hint"));
    v->addWidget(txFieldRow(QStringLiteral("天数"), daysStep, hint, kTxFieldLabel, true));

    // Owner and nightly recording
    auto *ownerBox = new QWidget;
    auto *oh = new QHBoxLayout(ownerBox);
    oh->setContentsMargins(0, 0, 0, 0);
    oh->setSpacing(8);
    oh->addWidget(ownerPicker(), 1);
    oh->addWidget(txLab(QStringLiteral("每晚 22:00 自动记"), AT::textDim, 11.5));
    QWidget *toggle = txToggle(
        m_autoRecord,
        [self](bool on) {
            if (self) {
                // This sets the page's state alone; start() reads it into the draft of a new plan,
                // and a ticket printed without a plan does not use it.
                self->m_autoRecord = on;
                self->redraw();
            }
        },
        QStringLiteral("每晚自动记上"));
    toggle->setObjectName(QStringLiteral("tx-auto"));
    oh->addWidget(toggle);
    v->addWidget(txFieldRow(QStringLiteral("负责人"), ownerBox, nullptr, kTxFieldLabel, true));

    // ticketBlock() dereferences the recipe, so it must not be called without one.
    if (recipe()) {
        v->addWidget(inspectorHairline());
        v->addWidget(ticketBlock(cat));
    }
    v->addStretch(1);
    return body;
}

// Previews the ticket beside the printer and paper it will go to. The caller must make sure that a
// recipe is chosen and the desk exists, as both are dereferenced.
QWidget *TxRoomPage::ticketBlock(const TxCat &cat)
{
    auto *block = new QWidget;
    block->setObjectName(QStringLiteral("tx-ticket-block"));
    auto *h = new QHBoxLayout(block);
    h->setContentsMargins(0, 12, 0, 4);
    h->setSpacing(12);
    const TreatmentRecipe rx = *recipe();
    const std::optional<double> kg = kgOf(cat);
    // Until the rooms have loaded, the preview uses default settings.
    const TreatmentSettings settings = (m_desk && m_desk->rooms()) ? m_desk->rooms()->settings : TreatmentSettings{};
    const int least = must();
    // The preview is put together at once from the weight, days and times now on the page, without
    // waiting for a ticket from the repository as start() does.
    const TreatmentTicket ticket = txLocalTicket({TxTicketPick{cat, kg, rxOf(cat)}}, m_days, least, rx,
                                                 m_desk->repo(), settings, m_timesPerDay);
    // The preview knows two shapes: 50x70 labels are shown as such, and any other layout is drawn
    // as the 58 roll.
    const TicketLayout layout =
        TxPrintPrefs::eachLayout() == TicketLayout::label50x70 ? TicketLayout::label50x70 : TicketLayout::roll58;
    // Page 0 belongs to the first cat, so a ticket without cats gets no thumbnail and the printer
    // details take the whole width.
    if (!ticket.cats.isEmpty()) {
        auto *thumb = new TxTicketThumb(TicketPage::single(ticket, 0, layout), 128, 240.0);
        thumb->setObjectName(QStringLiteral("tx-ticket-thumb"));
        thumb->setProperty("layout", TicketLayoutSpec::name(layout));
        h->addWidget(thumb, 0, Qt::AlignTop);
    }
    auto *col = new QVBoxLayout;
    col->setSpacing(4);
    col->addWidget(txLab(QStringLiteral("打印到"), AT::textDim, 11));
    QLabel *printer = oneLine(TxPrintPrefs::printerLabel(), 11.5, 600, AT::text);
    printer->setObjectName(QStringLiteral("tx-ticket-printer"));
    col->addWidget(printer);
    QString paper = TxPrintPrefs::paperLabel();
    // When the preference to ask is on, the paper label stands alone; otherwise a suffix tells
    // whether printing goes straight through or opens a dialog each time.
    if (!TxPrintPrefs::ask())
        paper += TxPrintPrefs::direct() ? QStringLiteral(" · 不弹窗") : QStringLiteral(" · 每次弹窗");
    QLabel *paperLine = wrapped(paper, 11.5, AT::textDim);
    paperLine->setObjectName(QStringLiteral("tx-ticket-paper"));
    col->addWidget(paperLine);
    QPointer<TxRoomPage> self(this);
    InteractiveSettings s;
    s.onTap = [self] {
        if (!self)
            return;
        // The page travels as a coroutine parameter, since lambda captures would not outlive the
        // first suspension.
        async::detach([](QPointer<TxRoomPage> page) -> QCoro::Task<> {
            auto showing = showTxPrintSettingsDialog(page, page->m_desk);
            co_await std::move(showing);
            // Printer, paper and preview are read from the preferences while drawing, so a redraw
            // after the dialog closes is enough to show the new choice.
            if (page)
                page->redraw();
        }(self));
    };
    auto *link = new Interactive(txLab(QStringLiteral("换打印机或纸张 ›"), AT::accent, 11.5), s);
    link->setObjectName(QStringLiteral("tx-ticket-settings"));
    col->addWidget(link, 0, Qt::AlignLeft);
    col->addSpacing(6);
    col->addWidget(txLab(QStringLiteral("仅宠舍内部可见"), AT::textDim, 11));
    col->addWidget(txLab(QStringLiteral("交给家长也不带"), AT::textDim, 11));
    col->addStretch(1);
    h->addLayout(col, 1);
    return block;
}

QWidget *TxRoomPage::actionsSingle(const TxCat &cat)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    QPointer<TxRoomPage> self(this);
    // One flag serves both buttons, so they go inactive together: while a start is running,
    // without a recipe, or when a dose comes to zero.
    const bool enabled = canStart() && !RxDoseCalculator::anyZero(rxOf(cat));
    QWidget *only = txBtn(
        QStringLiteral("只打小票"), TxBtnKind::outline,
        enabled ? TxTap([self] {
            if (self)
                async::detach(self->start(true));
        })
                : TxTap(),
        {}, 34, true);
    only->setObjectName(QStringLiteral("tx-only"));
    // m_starting also covers a ticket-only run, so this button shows the busy text then too.
    QWidget *go = txBtn(
        m_starting ? QStringLiteral("正在开…") : QStringLiteral("开始并打印"), TxBtnKind::primary,
        enabled ? TxTap([self] {
            if (self)
                async::detach(self->start(false));
        })
                : TxTap(),
        QStringLiteral("Ctrl P"), 34, true);
    go->setObjectName(QStringLiteral("tx-start"));
    h->addWidget(only, 1);
    h->addWidget(go, 1);
    return row;
}

// Draws the form for several cats, where the recipe, the course and the owner are shared and the
// doses are worked out for each cat.
QWidget *TxRoomPage::inspMulti(const QList<TxCat> &cats)
{
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("tx-insp-multi"));
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(16, 12, 16, 12);
    v->setSpacing(6);
    QLabel *head =
        oneLine(QStringLiteral("一起开药 · ") + QString::number(cats.size()) + QStringLiteral(" 只"), 15, 600, AT::text);
    head->setObjectName(QStringLiteral("tx-insp-head"));
    v->addWidget(head);
    v->addWidget(wrapped(roomName(m_room.value_or(TxRoomKey::unassigned())) +
                             QStringLiteral(" · 每只按自己体重算，其余共用"),
                         12, AT::textDim));
    // The chip for a new recipe is left out here; it belongs to the single form.
    v->addWidget(txFieldRow(QStringLiteral("病症"), recipeChips(false), nullptr, kTxFieldLabel, false, true));
    v->addWidget(txLab(QStringLiteral("每只的量"), AT::textDim, 11));
    for (const TxCat &c : cats)
        v->addWidget(multiRow(c));
    auto *course = new QWidget;
    auto *ch = new QHBoxLayout(course);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->setSpacing(8);
    // The course is shown as text without steppers. Times and days are the page's own values, so
    // what was set in the single form carries over to the group.
    QLabel *courseText = kit::text(QStringLiteral("每天 ") + QString::number(m_timesPerDay) + QStringLiteral(" 次 · ") +
                                       QString::number(m_days) + QStringLiteral(" 天"),
                                   12.5, 400, AT::text);
    courseText->setObjectName(QStringLiteral("tx-multi-course"));
    ch->addWidget(courseText);
    ch->addWidget(txLab(QStringLiteral("负责人 "), AT::textDim, 11));
    ch->addWidget(ownerPicker(), 1);
    v->addWidget(txFieldRow(QStringLiteral("疗程"), course, nullptr, kTxFieldLabel, true));
    // The bold part needs rich text, so the printer's name is escaped; a "<" or "&" in it would
    // otherwise be read as markup.
    QLabel *close = kit::text(QStringLiteral("小票每只一张，送到 <b>") + TxPrintPrefs::printerLabel().toHtmlEscaped() +
                                  QStringLiteral("</b>"),
                              11.5, 400, AT::textDim);
    close->setTextFormat(Qt::RichText);
    close->setObjectName(QStringLiteral("tx-multi-printer"));
    v->addWidget(close);
    v->addStretch(1);
    return body;
}

QWidget *TxRoomPage::multiRow(const TxCat &cat)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("tx-mrow-") + QString::number(cat.id()));
    auto *outer = new QVBoxLayout(row);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(6);
    outer->addWidget(inspectorHairline());
    auto *h = new QHBoxLayout;
    h->setSpacing(6);
    QLabel *name = oneLine(cat.row.name + sexMark(cat), 12, 600, AT::text);
    name->setObjectName(QStringLiteral("tx-mrow-name"));
    name->setFixedWidth(72);
    // A fixed column: the one-line label's own policy (ignored width) would let the row squeeze it.
    name->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    h->addWidget(name, 0, Qt::AlignTop);
    const std::optional<double> kg = kgOf(cat);
    QLabel *weight =
        txMono(kg ? QString(QString::number(*kg, 'f', 2) + QStringLiteral(" kg")) : QStringLiteral("—"), 12, AT::text);
    // Like the name, the weight has a fixed width, so the dose lines of all rows start at the same
    // place.
    weight->setFixedWidth(62);
    h->addWidget(weight, 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    for (const RxItem &line : rxOf(cat)) {
        const QString dose = line.dose.isEmpty() ? QStringLiteral("—") : line.dose;
        // Name, dose and warning share one wrapping label, which needs markup for weight and
        // colour. Each data text is escaped before it goes in; a zero dose gets the amber style
        // inside its <b> tag, a normal one a bare <b>.
        QString html = line.name.toHtmlEscaped() + QStringLiteral(" <b") +
                       (line.zero ? QStringLiteral(" style=\"color:") + AT::amber.name() + QStringLiteral("\"")
                                  : QString()) +
                       QStringLiteral(">") + dose.toHtmlEscaped() + QStringLiteral("</b>");
        if (!line.warn.isEmpty())
            html += QStringLiteral(" <span style=\"color:") + AT::amber.name() + QStringLiteral("\">") +
                    line.warn.toHtmlEscaped() + QStringLiteral("</span>");
        QLabel *l = kit::text(html, 12, 400, AT::text);
        l->setTextFormat(Qt::RichText);
        l->setWordWrap(true);
        // The label's text is markup, so assistive tools get the plain name and dose instead.
        l->setAccessibleName(line.name + QStringLiteral(" ") + dose);
        lines->addWidget(l);
    }
    h->addLayout(lines, 1);
    outer->addLayout(h);
    return row;
}

QWidget *TxRoomPage::actionsMulti(const QList<TxCat> &cats)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    QPointer<TxRoomPage> self(this);
    // Cancelling has no condition, so the picks can be dropped even while a start is running; that
    // start works on the cats it copied beforehand.
    QWidget *cancel = txBtn(
        QStringLiteral("取消多选"), TxBtnKind::outline,
        [self] {
            if (self)
                self->clearPicks();
        },
        {}, 34, true);
    cancel->setObjectName(QStringLiteral("tx-multi-cancel"));
    // The button counts one ticket per cat, so three cats read "开始并打印 3 张".
    QWidget *go = txBtn(
        m_starting ? QStringLiteral("正在开…")
                   : QString(QStringLiteral("开始并打印 ") + QString::number(cats.size()) + QStringLiteral(" 张")),
        TxBtnKind::primary,
        canStart() ? TxTap([self] {
            // The group form offers the start with a plan and no ticket-only button; canStart()
            // has already checked the doses of every target.
            if (self)
                async::detach(self->start(false));
        })
                   : TxTap(),
        QStringLiteral("Ctrl P"), 34, true);
    go->setObjectName(QStringLiteral("tx-start-multi"));
    h->addWidget(cancel, 1);
    h->addWidget(go, 1);
    return row;
}
