/*
 * Dialogs that change a running treatment plan: one cat's day, adding cats, stopping cats,
 * extending or pausing by a count, and editing the plan's details. A show function wraps a dialog
 * in a route through openPlanDialog and resolves to the text to announce, or to nothing when the
 * dialog closes without one. The dialogs share one base, which keeps the busy flag, the error and
 * the footer; a subclass builds its lasting widgets in its constructor, and refresh() rebuilds
 * whatever follows the state. A save goes through go(), which blocks a second call, runs the
 * request detached, then pops the route with the text or shows the failure. The requests capture
 * copies and a repository pointer instead of the dialog, so a dialog may vanish while one runs,
 * but the repository must outlive both.
 */
#include "desktop/features/treatment/plans/tx_plan_dialogs.h"

#include "desktop/features/treatment/tx_desk.h"
#include "desktop/features/treatment/tx_dialog.h"
#include "desktop/features/treatment/tx_kit.h"
#include "desktop/features/treatment/tx_one_line.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/text/text.h"
#include "shared/core/treatment_ticket/rx_format.h"
#include "shared/domain/treatment/treatment_dates.h"

#include <QBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPainter>
#include <QPointer>

namespace {

QLabel *dialogLabel(const QString &text, qreal size, int weight, const QColor &color, bool wrap = true)
{
    QLabel *l = kit::text(text, size, weight, color);
    // QLabel guesses the format by default, so a name or note that looks like markup would be
    // rendered. Plain text shows it as typed.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    return l;
}

// The underline of a dense field: the neutral border colour, the text colour while the field has the focus.
class Underline : public QObject {
public:
    // Parented to the host, so it is deleted with it and needs no other owner. It filters two
    // widgets because the focus changes on the field while the line is drawn on the host.
    Underline(QWidget *host, QWidget *field) : QObject(host), m_host(host), m_field(field)
    {
        field->installEventFilter(this);
        host->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // The host gets no paint event of its own when the field gains or loses focus, so the
        // colour would stay stale without this update.
        if (o == m_field && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
            m_host->update();
        // The filter runs while the host's paint event is being delivered, which is when a painter
        // may be opened on it. Returning false afterwards lets the event go on to the host and its
        // normal handling.
        if (o == m_host && e->type() == QEvent::Paint) {
            QPainter p(m_host);
            // The bottom pixel row: a host 30 high is filled from y 29 to 30. The layout margin
            // set in underlined() keeps the field off that row.
            p.fillRect(QRectF(0, m_host->height() - 1, m_host->width(), 1),
                       m_field->hasFocus() ? AT::text : AT::hairline);
        }
        return false;
    }

private:
    QWidget *m_host;
    QWidget *m_field;
};

// Wraps a field in a host that draws the line below it. The layout makes the host the field's
// parent, so the caller only has to place the returned widget.
QWidget *underlined(QWidget *field)
{
    auto *host = new QWidget;
    auto *l = new QVBoxLayout(host);
    // The one pixel at the bottom is reserved for the line; with a zero margin the field would lie
    // over it.
    l->setContentsMargins(0, 0, 0, 1);
    l->addWidget(field);
    new Underline(host, field);
    return host;
}

// Common look of the single-line and multi-line fields. The transparent base lets the dialog's
// surface show through, so the underline is the only visible edge.
void denseLook(QWidget *field)
{
    QPalette pal = field->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, AT::text);
    pal.setColor(QPalette::PlaceholderText, AT::textFaint);
    field->setPalette(pal);
    field->setFont(kit::uiFont(12.5));
}

// A dense single-underline field.
QLineEdit *lineField(const QString &hint, const QString &key)
{
    auto *e = new QLineEdit;
    e->setFrame(false);
    e->setPlaceholderText(hint);
    denseLook(e);
    // The key becomes the object name by which the field can be found; an empty key leaves it
    // unnamed.
    if (!key.isEmpty())
        e->setObjectName(key);
    return e;
}

QPlainTextEdit *areaField(const QString &hint, const QString &key, int lines)
{
    auto *e = new QPlainTextEdit;
    e->setPlaceholderText(hint);
    e->setFrameShape(QFrame::NoFrame);
    denseLook(e);
    // The viewport of a text edit is a separate widget that fills its own background, so it has to
    // be switched off besides the palette's base colour.
    e->viewport()->setAutoFillBackground(false);
    if (!key.isEmpty())
        e->setObjectName(key);
    // A fixed height for the wanted number of lines plus 12 pixels: with a line spacing of 18,
    // three lines give 18 * 3 + 12 = 66. Zero or a negative count is treated as one line.
    e->setFixedHeight(int(QFontMetricsF(e->font()).lineSpacing() * std::max(lines, 1) + 12));
    return e;
}

// The row of one cat with its check box; a tap anywhere toggles it.
QWidget *catCheckRow(const QString &title, const QString &subtitle, bool ticked, std::function<void(bool)> onChange,
                     const QString &key)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(4, 6, 4, 6);
    h->setSpacing(8);
    // The check box and the row around it report to the same onChange, so both ways of ticking end
    // in the caller's one handler.
    h->addWidget(txCheck(ticked, onChange, title));
    h->addWidget(new TxSeal(title, 24));
    // One line; a long name ends in an ellipsis.
    ElidedText *t = txOneLine(title, AT::text, 12.5, 600);
    // Ignoring the text's own width keeps a long name from widening the row; the stretch of 1
    // below then gives it whatever the other items leave.
    t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    h->addWidget(t, 1);
    if (!subtitle.isEmpty())
        h->addWidget(dialogLabel(subtitle, 11.5, 400, AT::textDim, false));
    InteractiveSettings s;
    // The state is the one captured when the row was built, so a tap on a ticked row sends false.
    // A second tap would send the same value again, which is why the callers rebuild their rows
    // from refresh() inside onChange.
    s.onTap = [onChange, ticked] { onChange(!ticked); };
    s.hoverFill = true;
    s.radius = 6;
    auto *tap = new Interactive(row, s);
    tap->setObjectName(key);
    tap->setProperty("ticked", ticked);
    return tap;
}

// The base of the plan dialogs: busy, the error text, the footer, and the action flow.
class PlanDialog : public QWidget {
public:
    // Stores the route and the name only. A subclass has to call frame() before it uses body(),
    // footer() or refresh(), because the body and footer widgets are null until then.
    PlanDialog(DialogRoute *route, const QString &name) : m_route(route) { setObjectName(name); }

    // Builds the dialog's frame once; `refresh` rebuilds the parts that follow the state.
    void frame(const QString &title, const QString &subtitle, qreal width, qreal height)
    {
        m_body = new QWidget;
        m_actions = new QWidget;
        auto *lay = new QVBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        m_frame = new TxDialog(title, subtitle, m_body, m_actions, width, height);
        lay->addWidget(m_frame);
        // The route sizes its view from the hints: the frame's width and height limit are the dialog's.
        setFixedWidth(m_frame->minimumWidth());
        setMaximumHeight(m_frame->maximumHeight());
    }
    QWidget *body() const { return m_body; }

    // The footer: the leading view, the message, the buttons.
    void footer(QWidget *leading, const QString &message, bool error, const QList<QWidget *> &buttons)
    {
        // A QWidget accepts only one layout, so the former one and its widgets have to be gone
        // before the new layout is installed.
        txClearContent(m_actions);
        auto *h = new QHBoxLayout(m_actions);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        // The leading view is optional; null leaves out its gap as well, so the message starts at
        // the left edge.
        if (leading) {
            h->addWidget(leading);
            h->addSpacing(8);
        }
        // Two lines at most, the second cut with an ellipsis.
        auto *m = new ClampedText(message, kit::uiFont(11.5), error ? AT::rose : AT::textDim, 2);
        m->setObjectName(QStringLiteral("tx-dialog-message"));
        // The message takes the stretch, also when it is empty, and so keeps the buttons pushed to
        // the right.
        h->addWidget(m, 1);
        for (int i = 0; i < buttons.size(); ++i) {
            if (i > 0)
                h->addSpacing(8);
            h->addWidget(buttons.at(i));
        }
        // Widgets added to a parent that is already on screen start out hidden, and refreshes run
        // while the dialog is visible. Without this the rebuilt footer could miss its buttons.
        for (QWidget *w : m_actions->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            w->show();
    }

    // Makes a new button for each call, since footer() discards the earlier ones at every refresh.
    QWidget *cancelButton()
    {
        // The tap holds a guarded pointer instead of the dialog, so it does nothing once the route
        // is gone. It pops without a text, which openPlanDialog reports as no result.
        QPointer<DialogRoute> r = m_route;
        QWidget *b = txBtn(QStringLiteral("取消"), TxBtnKind::ghost, [r] {
            if (r)
                r->pop();
        });
        b->setObjectName(QStringLiteral("tx-dialog-cancel"));
        return b;
    }

    // Runs one call; closes with its text on success, shows the failure otherwise.
    void go(std::function<QCoro::Task<QString>()> action)
    {
        // Drops a second save while the first is running, so two quick taps cannot send the change
        // twice.
        if (m_busy)
            return;
        // The flag is set and the old error dropped before refresh(), so the rebuilt footer
        // already has its save buttons disabled and its message cleared when the request starts.
        m_busy = true;
        m_error.reset();
        refresh();
        async::detach(run(std::move(action)));
    }

    bool busy() const { return m_busy; }
    const std::optional<QString> &error() const { return m_error; }
    // Must rebuild everything that depends on the state, the footer included. go() and run() call
    // it, and so do the taps, so it has to work at any moment after the constructor has made its
    // widgets.
    virtual void refresh() = 0;

protected:
    QPointer<DialogRoute> m_route;

private:
    // Takes the action by value on purpose. The actions are coroutine lambdas whose captures live
    // in the closure, not in the coroutine's own frame, so the closure must stay alive until the
    // request ends; this frame holds it that long.
    QCoro::Task<> run(std::function<QCoro::Task<QString>()> action)
    {
        // The dialog can be destroyed while the request is pending. After the await, members may
        // be touched only once this pointer has been checked.
        QPointer<PlanDialog> self(this);
        try {
            auto running = action();
            const QString text = co_await std::move(running);
            if (self && self->m_route) {
                // Success leaves m_busy set, so the buttons stay disabled while the dialog is
                // closing. The text becomes the result of the route.
                self->m_route->pop(text);
                co_return;
            }
        } catch (...) {
            // Whatever was thrown is turned into a text for the footer. If the dialog is gone, the
            // failure has nowhere to show and is dropped.
            if (self)
                m_error = txError(std::current_exception());
        }
        // Reached after a failure, or when the route is gone though the dialog still lives.
        // Clearing the flag before refresh() makes the buttons usable again for another try.
        if (self) {
            m_busy = false;
            refresh();
        }
    }

    QWidget *m_body = nullptr;
    QWidget *m_actions = nullptr;
    TxDialog *m_frame = nullptr;
    bool m_busy = false;
    std::optional<QString> m_error;
};

// Opens the dialog that `make` builds for the new route and waits until it closes. The key
// handling is wrapped around the dialog here, so the dialogs themselves contain none.
QCoro::Task<std::optional<QString>> openPlanDialog(QWidget *context, std::function<PlanDialog *(DialogRoute *)> make)
{
    auto builder = [make](DialogRoute *route) -> QWidget * { return new TxDialogKeys(make(route), {}); };
    auto pending = showTxDialog(context, builder);
    const QVariant result = co_await std::move(pending);
    // Only a string counts as a finished change, and the text is passed on as it is. Cancelling,
    // or closing in a way that carries no string, ends in nullopt, so a caller can tell a change
    // from a dismissal.
    if (result.typeId() == QMetaType::QString)
        co_return result.toString();
    co_return std::nullopt;
}

// ---- one cat's day

class CatDayDialog : public PlanDialog {
public:
    CatDayDialog(DialogRoute *route, TreatmentPlanCat cat, TreatmentPlan plan, ApiTxRepo &repo, QDate today)
        : PlanDialog(route, QStringLiteral("tx-catday")), m_cat(std::move(cat)), m_plan(std::move(plan)),
          m_repo(repo), m_today(today)
    {
        // Today's slot comes first; only without one does the dialog fall back to a recently
        // missed slot. With neither, m_slot stays empty, the title says nothing is due, and
        // canAct() keeps skip and done disabled.
        m_slot = m_plan.todaySlot(m_today);
        if (!m_slot)
            m_slot = m_plan.recentMissed(m_today);
        // A plan with more than one day between doses counts by injection, the others by day. With
        // an interval of 14 the third slot reads "第 3 针", with an interval of 1 "第 3 天".
        m_unit = m_plan.intervalDays > 1 ? QStringLiteral("针") : QStringLiteral("天");
        if (m_slot)
            m_dose = m_plan.doseOf(m_cat.catId, m_slot->seq);
        // The title and subtitle are computed from the slot, unit and dose and are not updated
        // later, so those three have to be set before this call.
        frame(m_cat.name + QStringLiteral(" · ") + slotText(), subtitle(), 460, 640);
        auto *v = new QVBoxLayout(body());
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(10);
        m_reasons = new QWidget;
        v->addWidget(txFieldRow(QStringLiteral("原因"), m_reasons, nullptr, kTxFieldLabel));
        m_note = lineField(QStringLiteral("写进这一只这次那条记录的描述"), QStringLiteral("tx-catday-note"));
        v->addWidget(txFieldRow(QStringLiteral("备注"), underlined(m_note), nullptr, kTxFieldLabel));
        v->addWidget(dialogLabel(QStringLiteral("跳过只记在方案里,不往猫身上写记录;「完成」连同备注写一条给药记录"), 11,
                           400, AT::textDim));
        // Comes last because refresh() fills m_reasons. The note field is built above and never
        // rebuilt, so typed text survives the refreshes.
        refresh();
    }

    // Names the slot by its day and number: slot 3 due today in a daily plan gives "今天 第 3 天". A
    // slot due on another day starts with its date in place of "今天".
    QString slotText() const
    {
        if (!m_slot)
            return QStringLiteral("今天没有要喂的");
        const QString n = QStringLiteral(" 第 ") + QString::number(m_slot->seq) + QStringLiteral(" ") + m_unit;
        if (TreatmentDates::daysBetween(m_slot->dueOn, m_today) == 0)
            return QStringLiteral("今天") + n;
        return TreatmentDates::md(m_slot->dueOn) + n;
    }

    // Collects only the parts that apply and joins them, so a missing one leaves no stray
    // separator. A stopped cat without prescription or weight, whose dose was skipped for "呕吐",
    // reads "已停药 · 这次跳过了(呕吐)".
    QString subtitle() const
    {
        QStringList parts;
        if (const std::optional<QString> rx = m_cat.rxPhrase(); rx && !rx->isEmpty())
            parts.append(*rx);
        if (m_cat.weight)
            parts.append(QStringLiteral("开药时 ") + RxFormat::kg(m_cat.weight->kg) + QStringLiteral(" kg"));
        if (m_cat.toSeq)
            parts.append(QStringLiteral("已停药"));
        if (m_dose && !m_dose->skipped)
            parts.append(QStringLiteral("这次已记"));
        if (m_dose && m_dose->skipped) {
            QString s = QStringLiteral("这次跳过了");
            if (m_dose->skipReason && !m_dose->skipReason->isEmpty())
                s += QStringLiteral("(") + *m_dose->skipReason + QStringLiteral(")");
            parts.append(s);
        }
        return parts.join(QStringLiteral(" · "));
    }

    bool canAct() const
    {
        // The slot is tested first because the next condition reads its number. The cat must also
        // be covered at that number, and the plan active, before a dose can be recorded or
        // skipped.
        return m_slot && m_cat.covers(m_slot->seq) && m_plan.status == u"active";
    }

    void refresh() override
    {
        txClearContent(m_reasons);
        auto *flow = new FlowLayout(m_reasons, 6, 6);
        flow->setContentsMargins(0, 0, 0, 0);
        QPointer<CatDayDialog> self(this);
        for (const QString &r : {QStringLiteral("呕吐"), QStringLiteral("拒食"), QStringLiteral("医嘱"),
                                 QStringLiteral("其他")}) {
            QWidget *chip = txChip(r, m_reason == r, [self, r] {
                if (!self)
                    return;
                // Tapping the chosen reason again clears it, and tapping another replaces it, so
                // at most one is set. The chips show the change only because refresh() rebuilds
                // them.
                self->m_reason = self->m_reason == r ? std::nullopt : std::optional<QString>(r);
                self->refresh();
            });
            chip->setObjectName(QStringLiteral("tx-catday-reason-") + r);
            flow->addWidget(chip);
            chip->show();
        }
        // A skipped dose does not count as recorded. After a skip both buttons therefore stay
        // available, and the dose can still be marked as done.
        const bool recorded = m_dose && !m_dose->skipped;
        const bool enabled = canAct() && !recorded && !busy();
        QWidget *stop = nullptr;
        // Stopping depends on the cat and the plan, not on today's dose: a cat whose dose is
        // already recorded can still be stopped. A cat with an end slot, or a plan that is not
        // active, gets no stop button at all.
        if (!m_cat.toSeq && m_plan.status == u"active") {
            stop = txBtn(QStringLiteral("从今天起停药"), TxBtnKind::ghost, busy() ? TxTap() : TxTap([self] {
                if (self)
                    self->stopCat();
            }));
            stop->setObjectName(QStringLiteral("tx-catday-stop"));
        }
        QWidget *skip = txBtn(QStringLiteral("今天跳过"), TxBtnKind::outline, enabled ? TxTap([self] {
            if (self)
                self->skip();
        })
                                                                                    : TxTap());
        skip->setObjectName(QStringLiteral("tx-catday-skip"));
        QWidget *done = txBtn(recorded ? QStringLiteral("已记") : QStringLiteral("完成"), TxBtnKind::primary,
                              enabled ? TxTap([self] {
                                  if (self)
                                      self->done();
                              })
                                      : TxTap());
        done->setObjectName(QStringLiteral("tx-catday-done"));
        footer(stop, error().value_or(QString()), error().has_value(), {skip, done});
    }

    QString note() const { return text::trim(m_note->text()); }

    // Reads m_slot without a check, so it may be called only when canAct() holds; the button gets
    // its tap under that condition.
    void done()
    {
        // Everything the request needs is copied into locals and captured by value. Capturing
        // `this` would leave the coroutine with a dangling pointer if the dialog closed before the
        // reply.
        ApiTxRepo *repo = &m_repo;
        const qint64 planId = m_plan.id, seq = m_slot->seq, catId = m_cat.catId;
        const QString n = note();
        const QString base = m_cat.name + QStringLiteral(" 第 ") + QString::number(seq) + QStringLiteral(" ") + m_unit;
        go([repo, planId, seq, catId, n, base]() -> QCoro::Task<QString> {
            // With a note the call takes this one cat and the text; without one it takes a list of
            // cats, here a list of one. A note of blanks is trimmed to empty and takes the second
            // path.
            if (!n.isEmpty()) {
                auto recording = repo->completeWithNote(planId, seq, catId, n);
                co_await std::move(recording);
                co_return QString(QStringLiteral("已记 ") + base + QStringLiteral(" · 备注写进记录了"));
            }
            QList<qint64> ids{catId};
            auto recording = repo->complete(planId, seq, ids);
            co_await std::move(recording);
            co_return QString(QStringLiteral("已记 ") + base);
        });
    }

    // Like done(), this needs a slot. The note and the chosen reason travel as separate values,
    // and an unchosen reason is sent as an empty string.
    void skip()
    {
        ApiTxRepo *repo = &m_repo;
        const qint64 planId = m_plan.id, seq = m_slot->seq, catId = m_cat.catId;
        const QString n = note();
        const QString reason = m_reason.value_or(QString());
        const QString text = m_cat.name + QStringLiteral(" 第 ") + QString::number(seq) + QStringLiteral(" ") + m_unit +
                             QStringLiteral("跳过了");
        go([repo, planId, seq, catId, n, reason, text]() -> QCoro::Task<QString> {
            QList<qint64> ids{catId};
            auto skipping = repo->skip(planId, seq, ids, n, reason);
            co_await std::move(skipping);
            co_return text;
        });
    }

    void stopCat()
    {
        ApiTxRepo *repo = &m_repo;
        const qint64 planId = m_plan.id;
        TreatmentStop stop;
        stop.catId = m_cat.catId;
        // A chosen chip wins over the note. With "医嘱" picked and "吐了两次" typed, the reason sent is
        // "医嘱"; the note is used only when no chip is set. With neither, the reason stays unset.
        if (m_reason)
            stop.reason = m_reason;
        else if (!note().isEmpty())
            stop.reason = note();
        const QString text = m_cat.name + QStringLiteral(" 从今天起停药");
        go([repo, planId, stop, text]() -> QCoro::Task<QString> {
            QList<TreatmentStop> stops{stop};
            // The empty second argument is the list of cats to add: the same call serves adding
            // and stopping, and this one only stops.
            auto changing = repo->changeCats(planId, {}, stops);
            co_await std::move(changing);
            co_return text;
        });
    }

private:
    TreatmentPlanCat m_cat;
    TreatmentPlan m_plan;
    ApiTxRepo &m_repo;
    QDate m_today;
    std::optional<TreatmentSlot> m_slot;
    std::optional<TreatmentDose> m_dose;
    QString m_unit;
    std::optional<QString> m_reason;
    QWidget *m_reasons = nullptr;
    QLineEdit *m_note = nullptr;
};

// ---- adding and stopping cats

class AddCatsDialog : public PlanDialog {
public:
    AddCatsDialog(DialogRoute *route, TreatmentPlan plan, ApiTxRepo &repo)
        : PlanDialog(route, QStringLiteral("tx-addcats")), m_plan(std::move(plan)), m_repo(repo)
    {
        frame(QStringLiteral("加宠物"),
              QStringLiteral("「") + m_plan.title + QStringLiteral("」· 从今天起算在内,之前的天不补"), 480, 560);
        auto *v = new QVBoxLayout(body());
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(8);
        m_search = lineField(QStringLiteral("搜名字或编号"), QStringLiteral("tx-addcats-q"));
        m_searchBox = underlined(m_search);
        // Hidden until the cats have arrived, since there is nothing to search before that;
        // refresh() shows it once the list is loaded.
        m_searchBox->hide();
        v->addWidget(m_searchBox);
        m_list = new QWidget;
        v->addWidget(m_list);
        QPointer<AddCatsDialog> self(this);
        // Typing rebuilds only the list and the footer. The field sits outside m_list, so it keeps
        // its focus and cursor while the results change.
        connect(m_search, &QLineEdit::textChanged, this, [self] {
            if (self)
                self->refresh();
        });
        // Draws the spinner first, as neither cats nor an error exist yet; load() replaces it when
        // the answer comes.
        refresh();
        async::detach(load());
    }

    QCoro::Task<> load()
    {
        QPointer<AddCatsDialog> self(this);
        try {
            auto loading = m_repo.overview();
            const TxOverview all = co_await std::move(loading);
            // The dialog may have been closed during the request, so this check has to come before
            // the members are written.
            if (!self)
                co_return;
            m_all = all;
        } catch (...) {
            if (!self)
                co_return;
            // Kept apart from the base's error because go() clears that one at every save. A
            // failed load has to stay visible: without the cats there is nothing to pick.
            m_loadError = txError(std::current_exception());
        }
        refresh();
    }

    // Cats of the overview that are not currently in the plan. One that was stopped has an end
    // slot and is offered again: with cat 1 running, cat 2 stopped and cat 3 outside the plan, the
    // result is 2 and 3. Before the overview is loaded it is empty.
    QList<TxCat> candidates() const
    {
        QSet<qint64> covered;
        for (const TreatmentPlanCat &c : m_plan.cats)
            if (!c.toSeq)
                covered.insert(c.catId);
        QList<TxCat> out;
        if (m_all)
            for (const TxCat &c : m_all->cats)
                if (!covered.contains(c.id()))
                    out.append(c);
        return out;
    }

    void refresh() override
    {
        txClearContent(m_list);
        auto *v = new QVBoxLayout(m_list);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        QPointer<AddCatsDialog> self(this);
        // Three states follow: still loading, failed, and loaded. The error branch may dereference
        // m_loadError because the first condition has ruled out that both are missing.
        if (!m_all && !m_loadError) {
            auto *box = new QWidget;
            box->setFixedHeight(120);
            auto *bl = new QVBoxLayout(box);
            bl->addWidget(new Spinner(18, 2), 0, Qt::AlignCenter);
            v->addWidget(box);
        } else if (!m_all) {
            // One line; the dialog can then only be closed.
            ElidedText *e = txOneLine(*m_loadError, AT::rose, 12);
            e->setToolTip(*m_loadError);
            e->setObjectName(QStringLiteral("tx-addcats-error"));
            v->addWidget(e);
        } else {
            m_searchBox->show();
            const QString q = text::trim(m_search->text());
            const QList<TxCat> all = candidates();
            QList<TxCat> shown;
            // An empty query matches every cat; otherwise the name or the number has to contain
            // it, with upper and lower case told apart. A cat without a number is matched by its
            // name alone.
            for (const TxCat &c : all)
                if (q.isEmpty() || c.row.name.contains(q) || c.catNo.value_or(QString()).contains(q))
                    shown.append(c);
            // Tells two empty lists apart: no candidate is left at all, or the query matches none
            // of them.
            if (shown.isEmpty()) {
                QLabel *none = txLab(all.isEmpty() ? QStringLiteral("在舍的都已经在这个方案里了")
                                                   : QStringLiteral("没有对得上的"),
                                     AT::textDim, 11.5);
                none->setObjectName(QStringLiteral("tx-addcats-none"));
                v->addWidget(none);
            }
            for (const TxCat &c : shown) {
                // A cat without a room and one whose room has an empty name read the same, so the
                // line never starts with a bare separator before the age.
                QString sub = c.row.room ? c.row.room->name : QStringLiteral("未分房");
                if (sub.isEmpty())
                    sub = QStringLiteral("未分房");
                if (c.age && !c.age->isEmpty())
                    sub += QStringLiteral(" · ") + *c.age;
                const qint64 id = c.id();
                v->addWidget(catCheckRow(c.row.name, sub, m_picked.contains(id),
                                         [self, id](bool on) {
                                             if (!self)
                                                 return;
                                             // Removing before adding keeps an id in the list at
                                             // most once, whatever the tap reports. The search
                                             // never touches the picks, so a cat filtered out of
                                             // view stays picked, counted and saved.
                                             self->m_picked.removeAll(id);
                                             if (on)
                                                 self->m_picked.append(id);
                                             self->refresh();
                                         },
                                         QStringLiteral("tx-addcat-") + QString::number(id)));
            }
        }
        for (QWidget *w : m_list->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            w->show();
        // One line serves both messages, and a failure takes precedence over the number of picks.
        QString message;
        if (error())
            message = *error();
        else if (!m_picked.isEmpty())
            message = QStringLiteral("已选 ") + QString::number(m_picked.size()) + QStringLiteral(" 只");
        QWidget *save = txBtn(QStringLiteral("加进方案"), TxBtnKind::primary,
                              !m_picked.isEmpty() && !busy() ? TxTap([self] {
                                  if (self)
                                      self->save();
                              })
                                                             : TxTap());
        save->setObjectName(QStringLiteral("tx-addcats-save"));
        footer(nullptr, message, error().has_value(), {cancelButton(), save});
    }

    void save()
    {
        if (m_picked.isEmpty() || !m_all)
            return;
        // The names follow the order of the overview, while the ids keep the order in which they
        // were picked. Only the announced text depends on the former.
        QStringList names;
        for (const TxCat &c : candidates())
            if (m_picked.contains(c.id()))
                names.append(c.row.name);
        const QString text = names.join(QStringLiteral("、")) + QStringLiteral(" 从今天起加进「") + m_plan.title +
                             QStringLiteral("」");
        ApiTxRepo *repo = &m_repo;
        const qint64 planId = m_plan.id;
        // A copy taken now, because the rows can still be tapped while the request runs; later
        // picks change neither the request nor its text.
        const QList<qint64> ids = m_picked;
        go([repo, planId, ids, text]() -> QCoro::Task<QString> {
            auto changing = repo->changeCats(planId, ids);
            co_await std::move(changing);
            co_return text;
        });
    }

private:
    TreatmentPlan m_plan;
    ApiTxRepo &m_repo;
    std::optional<TxOverview> m_all;
    std::optional<QString> m_loadError;
    QList<qint64> m_picked;
    QLineEdit *m_search = nullptr;
    QWidget *m_searchBox = nullptr;
    QWidget *m_list = nullptr;
};

class StopCatsDialog : public PlanDialog {
public:
    StopCatsDialog(DialogRoute *route, TreatmentPlan plan, ApiTxRepo &repo)
        : PlanDialog(route, QStringLiteral("tx-stopcats")), m_plan(std::move(plan)), m_repo(repo)
    {
        frame(QStringLiteral("停药"), QStringLiteral("从今天起这几只不再算在内;已记的格子不动"), 460, 560);
        auto *v = new QVBoxLayout(body());
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(8);
        m_list = new QWidget;
        v->addWidget(m_list);
        m_reason = lineField(QStringLiteral("选填:好了 / 医嘱 / 转去别的方案…"), QStringLiteral("tx-stopcats-reason"));
        v->addWidget(txFieldRow(QStringLiteral("原因"), underlined(m_reason), nullptr, kTxFieldLabel));
        refresh();
    }

    void refresh() override
    {
        txClearContent(m_list);
        auto *v = new QVBoxLayout(m_list);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        QPointer<StopCatsDialog> self(this);
        // Cats with an end slot are already stopped and get no row, so they cannot be picked a
        // second time.
        for (const TreatmentPlanCat &c : m_plan.cats) {
            if (c.toSeq)
                continue;
            const qint64 id = c.catId;
            // A cat without a recorded weight gets an empty subtitle, for which catCheckRow adds
            // no label.
            const QString sub = c.weight ? QString(RxFormat::kg(c.weight->kg) + QStringLiteral(" kg")) : QString();
            v->addWidget(catCheckRow(c.name, sub, m_picked.contains(id),
                                     [self, id](bool on) {
                                         if (!self)
                                             return;
                                         // As the id is removed first, it can occur only once, and
                                         // the save sends one stop per picked cat.
                                         self->m_picked.removeAll(id);
                                         if (on)
                                             self->m_picked.append(id);
                                         self->refresh();
                                     },
                                     QStringLiteral("tx-stopcat-") + QString::number(id)));
        }
        for (QWidget *w : m_list->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            w->show();
        QString message;
        if (error())
            message = *error();
        else if (!m_picked.isEmpty())
            message = QStringLiteral("已选 ") + QString::number(m_picked.size()) + QStringLiteral(" 只");
        QWidget *save = txBtn(QStringLiteral("停药"), TxBtnKind::primary,
                              !m_picked.isEmpty() && !busy() ? TxTap([self] {
                                  if (self)
                                      self->save();
                              })
                                                             : TxTap());
        save->setObjectName(QStringLiteral("tx-stopcats-save"));
        footer(nullptr, message, error().has_value(), {cancelButton(), save});
    }

    void save()
    {
        if (m_picked.isEmpty())
            return;
        const QString reason = text::trim(m_reason->text());
        QList<TreatmentStop> stops;
        // The one typed reason is copied to each picked cat. Blank input leaves the field unset
        // rather than sending an empty text.
        for (qint64 id : m_picked) {
            TreatmentStop s;
            s.catId = id;
            if (!reason.isEmpty())
                s.reason = reason;
            stops.append(s);
        }
        QStringList names;
        for (const TreatmentPlanCat &c : m_plan.cats)
            if (m_picked.contains(c.catId))
                names.append(c.name);
        const QString text = names.join(QStringLiteral("、")) + QStringLiteral(" 从今天起停药");
        ApiTxRepo *repo = &m_repo;
        const qint64 planId = m_plan.id;
        go([repo, planId, stops, text]() -> QCoro::Task<QString> {
            auto changing = repo->changeCats(planId, {}, stops);
            co_await std::move(changing);
            co_return text;
        });
    }

private:
    TreatmentPlan m_plan;
    ApiTxRepo &m_repo;
    QList<qint64> m_picked;
    QLineEdit *m_reason = nullptr;
    QWidget *m_list = nullptr;
};

// ---- a count: extending and pausing

struct CountSetup {
    QString title;
    QString subtitle;
    QString unit;
    // The starting count; the dialog clamps it into the allowed range, so it may lie above the
    // maximum.
    int initial = 1;
    // The highest count that can be chosen. A value below 1 means nothing can be added: the dialog
    // still opens, but shows the limit message and cannot save.
    int maximum = 1;
    QString saveLabel;
    // Sends the request for the chosen count and returns the text the dialog closes with.
    std::function<QCoro::Task<QString>(int)> action;
    // Optional line beside the stepper, computed again for each count; left empty, no label is
    // made.
    std::function<QString(int)> preview;
};

// A stepper with a save button, used for extending and for pausing. It knows nothing about plans:
// the wording, the limit and the request all come from the setup.
class CountDialog : public PlanDialog {
public:
    CountDialog(DialogRoute *route, CountSetup setup)
        : PlanDialog(route, QStringLiteral("tx-count")), m_setup(std::move(setup))
    {
        // The upper bound is raised to at least 1 because std::clamp requires that it is not below
        // the lower one. An initial 2 with a maximum of 1 starts at 1; a maximum of 0 also gives
        // 1, and saving is then blocked separately.
        m_n = std::clamp(m_setup.initial, 1, std::max(m_setup.maximum, 1));
        frame(m_setup.title, m_setup.subtitle, 420, 640);
        m_row = new QWidget;
        auto *v = new QVBoxLayout(body());
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(m_row);
        refresh();
    }

    int count() const { return m_n; }

    void refresh() override
    {
        txClearContent(m_row);
        auto *v = new QVBoxLayout(m_row);
        v->setContentsMargins(0, 0, 0, 0);
        QPointer<CountDialog> self(this);
        const int top = std::max(m_setup.maximum, 1);
        // At 1 the minus side and at the top the plus side gets an empty tap, which keeps m_n
        // within its range. Each step rebuilds the row, so these limits are decided anew for every
        // count.
        QWidget *stepper = txStepper(
            QString::number(m_n) + QStringLiteral(" ") + m_setup.unit,
            m_n >= 2 ? TxTap([self] {
                if (self) {
                    self->m_n -= 1;
                    self->refresh();
                }
            })
                     : TxTap(),
            m_n < top ? TxTap([self] {
                if (self) {
                    self->m_n += 1;
                    self->refresh();
                }
            })
                      : TxTap(),
            QStringLiteral("少一") + m_setup.unit, QStringLiteral("多一") + m_setup.unit);
        stepper->setObjectName(QStringLiteral("tx-count"));
        QLabel *preview = nullptr;
        if (m_setup.preview) {
            preview = dialogLabel(m_setup.preview(m_n), 12, 400, AT::textDim, false);
            preview->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            preview->setObjectName(QStringLiteral("tx-count-preview"));
        }
        // The label is picked by comparing the title, so the pause dialog's title and this literal
        // have to stay the same; a differing title would be labelled "加".
        v->addWidget(txFieldRow(m_setup.title == u"暂停" ? QStringLiteral("暂停") : QStringLiteral("加"), stepper,
                                preview, kTxFieldLabel));
        for (QWidget *w : m_row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            w->show();
        QString message;
        if (error())
            message = *error();
        else if (m_setup.maximum < 1)
            message = QStringLiteral("已经到上限 60 次了");
        const bool can = !busy() && m_setup.maximum >= 1;
        QWidget *save = txBtn(m_setup.saveLabel, TxBtnKind::primary, can ? TxTap([self] {
            if (self)
                self->save();
        })
                                                                         : TxTap());
        save->setObjectName(QStringLiteral("tx-count-save"));
        // Both possible messages, a failure and the reached limit, are shown in the error colour.
        footer(nullptr, message, !message.isEmpty(), {cancelButton(), save});
    }

    void save()
    {
        // Repeats the condition of the button, so the request cannot start for a setup that allows
        // no count.
        if (busy() || m_setup.maximum < 1)
            return;
        const int n = m_n;
        // Copies the function out of the setup. The closure given to go() then owns it, and it
        // stays valid for the running coroutine even if the dialog and its setup are destroyed.
        auto action = m_setup.action;
        go([action, n]() { return action(n); });
    }

private:
    CountSetup m_setup;
    int m_n = 1;
    QWidget *m_row = nullptr;
};

// ---- editing a plan

class EditPlanDialog : public PlanDialog {
public:
    EditPlanDialog(DialogRoute *route, TreatmentPlan plan, ApiTxRepo &repo)
        : PlanDialog(route, QStringLiteral("tx-editplan")), m_plan(std::move(plan)), m_repo(repo)
    {
        // The edits start as a copy of the plan, so whatever is left untouched compares as equal
        // in txPlanChanges() and is not sent. The chips write into this copy; the title and the
        // note are read from their fields on saving.
        m_edits.title = m_plan.title;
        m_edits.note = m_plan.note.value_or(QString());
        m_edits.reason = m_plan.reason.value_or(QString());
        m_edits.remindAt = m_plan.remindAt;
        m_edits.assigneeId = m_plan.assigneeId;
        frame(QStringLiteral("改方案"), QStringLiteral("只影响以后;已经记下的不动"), 560, 640);
        auto *v = new QVBoxLayout(body());
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(10);
        m_title = lineField(QString(), QStringLiteral("tx-edit-title"));
        m_title->setText(m_plan.title);
        v->addWidget(txFieldRow(QStringLiteral("名称"), underlined(m_title), nullptr, kTxFieldLabel));
        m_chips = new QWidget;
        v->addWidget(m_chips);
        m_note = areaField(QStringLiteral("小票虚线格旁边印方子的备注;这里是方案自己的"), QStringLiteral("tx-edit-note"), 3);
        m_note->setPlainText(m_edits.note);
        v->addWidget(txFieldRow(QStringLiteral("备注"), underlined(m_note), nullptr, kTxFieldLabel, false, true));
        v->addWidget(dialogLabel(m_plan.hasRx() ? QStringLiteral("药和每只的量从方子来:体重变了用「重出小票」重算,方子改了只影响以后开的药")
                                          : QStringLiteral("药和剂量在 App 的方案详情里改"),
                           11, 400, AT::textDim));
        refresh();
        // The dialog is usable before the members arrive; until then the person in charge appears
        // as plain text.
        async::detach(loadMembers());
    }

    QCoro::Task<> loadMembers()
    {
        QPointer<EditPlanDialog> self(this);
        try {
            auto loading = m_repo.members();
            const QList<TxMember> members = co_await std::move(loading);
            if (!self)
                co_return;
            // Stored only after the check above, as the dialog may have closed during the request.
            // The refresh that follows turns the name into chips and keeps the choices made
            // meanwhile, since those are in m_edits.
            m_members = members;
            refresh();
        } catch (...) {
            // Without the list the assignee stays as it is.
        }
    }


    void refresh() override
    {
        txClearContent(m_chips);
        auto *v = new QVBoxLayout(m_chips);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(10);
        QPointer<EditPlanDialog> self(this);
        // Makes a named box with wrapping chips. The box must report that its height depends on
        // its width; otherwise the layout would not reserve room for chips that wrap onto further
        // rows.
        auto flowBox = [](const QString &name) {
            auto *box = new QWidget;
            box->setObjectName(name);
            auto *flow = new FlowLayout(box, 6, 6);
            flow->setContentsMargins(0, 0, 0, 0);
            QSizePolicy policy = box->sizePolicy();
            policy.setHeightForWidth(true);
            box->setSizePolicy(policy);
            return std::make_pair(box, flow);
        };
        // Reason
        QStringList reasons{QStringLiteral("呼吸道"), QStringLiteral("软便"), QStringLiteral("皮肤"),
                            QStringLiteral("耳道"),   QStringLiteral("眼睛"), QStringLiteral("掉体重"),
                            QStringLiteral("医嘱"),   QStringLiteral("其他")};
        // A reason outside the fixed list gets a chip of its own at the end, so the plan's present
        // value stays visible and can be chosen again after trying another.
        const QString own = m_plan.reason.value_or(QString());
        if (!own.isEmpty() && !reasons.contains(own))
            reasons.append(own);
        auto [reasonBox, reasonFlow] = flowBox(QStringLiteral("tx-edit-reasons"));
        for (const QString &r : reasons) {
            QWidget *chip = txChip(r, m_edits.reason == r, [self, r] {
                if (!self)
                    return;
                // A second tap on the chosen reason empties it, which the save sends as null to
                // clear the reason.
                self->m_edits.reason = self->m_edits.reason == r ? QString() : r;
                self->refresh();
            });
            chip->setObjectName(QStringLiteral("tx-edit-reason-") + r);
            reasonFlow->addWidget(chip);
        }
        v->addWidget(txFieldRow(QStringLiteral("原因"), reasonBox, nullptr, kTxFieldLabel, false, true));
        // Reminder
        auto [remindBox, remindFlow] = flowBox(QStringLiteral("tx-edit-reminds"));
        QWidget *none = txChip(QStringLiteral("不提醒"), !m_edits.remindAt, [self] {
            if (!self)
                return;
            // This chip is the only way to remove the reminder: the time chips below set their
            // time and do not toggle it off.
            self->m_edits.remindAt.reset();
            self->refresh();
        });
        none->setObjectName(QStringLiteral("tx-edit-remind-none"));
        remindFlow->addWidget(none);
        // A time that is not among the options has no chip to highlight, but it stays in m_edits
        // and is not changed unless another chip is tapped.
        for (const QString &t : TreatmentRemind::options()) {
            QWidget *chip = txChip(TreatmentRemind::display(t), m_edits.remindAt == t, [self, t] {
                if (!self)
                    return;
                self->m_edits.remindAt = t;
                self->refresh();
            });
            chip->setObjectName(QStringLiteral("tx-edit-remind-") + t);
            remindFlow->addWidget(chip);
        }
        v->addWidget(txFieldRow(QStringLiteral("提醒"), remindBox, nullptr, kTxFieldLabel, false, true));
        // Assignee
        if (m_members.isEmpty()) {
            // Used while the members are loading, after a failed load and when the list is empty.
            // The name comes from the plan, with a dash if there is none.
            v->addWidget(txFieldRow(QStringLiteral("负责人"),
                                    dialogLabel(m_plan.assigneeName && !m_plan.assigneeName->isEmpty() ? *m_plan.assigneeName
                                                                                                 : QStringLiteral("—"),
                                          12, 400, AT::textDim),
                                    nullptr, kTxFieldLabel));
        } else {
            auto [memberBox, memberFlow] = flowBox(QStringLiteral("tx-edit-members"));
            for (const TxMember &m : m_members) {
                const qint64 id = m.adminId;
                QWidget *chip = txChip(m.name, m_edits.assigneeId == id, [self, id] {
                    if (!self)
                        return;
                    // The person can be replaced but not removed here, so a second tap on the same
                    // chip changes nothing.
                    self->m_edits.assigneeId = id;
                    self->refresh();
                });
                chip->setObjectName(QStringLiteral("tx-edit-member-") + QString::number(id));
                memberFlow->addWidget(chip);
            }
            v->addWidget(txFieldRow(QStringLiteral("负责人"), memberBox, nullptr, kTxFieldLabel, false, true));
        }
        for (QWidget *w : m_chips->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            w->show();
        QWidget *save = txBtn(QStringLiteral("保存"), TxBtnKind::primary, busy() ? TxTap() : TxTap([self] {
            if (self)
                self->save();
        }));
        save->setObjectName(QStringLiteral("tx-edit-save"));
        footer(nullptr, error().value_or(QString()), error().has_value(), {cancelButton(), save});
    }

    void save()
    {
        // Works on a copy, so m_edits keeps its values and a failed save can be repeated from the
        // fields as they stand.
        TxPlanEdits edits = m_edits;
        edits.title = m_title->text();
        edits.note = m_note->toPlainText();
        const ojson::Map changes = txPlanChanges(m_plan, edits);
        // Nothing differs from the plan, so the dialog closes without a request and without a
        // text, and the caller sees the same result as after a cancel.
        if (changes.isEmpty()) {
            if (m_route)
                m_route->pop();
            return;
        }
        ApiTxRepo *repo = &m_repo;
        const qint64 planId = m_plan.id;
        go([repo, planId, changes]() -> QCoro::Task<QString> {
            auto updating = repo->updatePlan(planId, changes);
            co_await std::move(updating);
            co_return QStringLiteral("方案改好了 · 只影响以后");
        });
    }

private:
    TreatmentPlan m_plan;
    ApiTxRepo &m_repo;
    TxPlanEdits m_edits;
    QList<TxMember> m_members;
    QLineEdit *m_title = nullptr;
    QPlainTextEdit *m_note = nullptr;
    QWidget *m_chips = nullptr;
};

} // namespace

// Returns only the fields that differ from the plan, ready to send as the update. A missing key
// means the field stays as it is, a null clears it, and an empty map means there is nothing to
// save.
ojson::Map txPlanChanges(const TreatmentPlan &plan, const TxPlanEdits &edits)
{
    // In the service's order: title, reason, reminder, person in charge, note.
    ojson::Map o;
    const QString title = text::trim(edits.title);
    // A title cannot be cleared: blank input is ignored and the plan keeps its name.
    if (!title.isEmpty() && title != plan.title)
        o.insert(QStringLiteral("title"), title);
    const std::optional<QString> reason =
        edits.reason.isEmpty() ? std::nullopt : std::optional<QString>(edits.reason);
    // An empty reason and a missing one are treated as the same on both sides, so a plan holding
    // an empty text causes no change. Going from "软便" to no reason gives a null.
    const std::optional<QString> planReason =
        plan.reason && !plan.reason->isEmpty() ? plan.reason : std::nullopt;
    if (reason != planReason)
        o.insert(QStringLiteral("reason"), reason ? ojson::Value(*reason) : ojson::Value(nullptr));
    if (edits.remindAt != plan.remindAt)
        o.insert(QStringLiteral("remind_at"), edits.remindAt ? ojson::Value(*edits.remindAt) : ojson::Value(nullptr));
    // An unset person is left out instead of being sent as null, so this function can reassign a
    // plan but not unassign it.
    if (edits.assigneeId && edits.assigneeId != plan.assigneeId)
        o.insert(QStringLiteral("assignee_id"), *edits.assigneeId);
    const QString note = text::trim(edits.note);
    // Both sides are trimmed, so added blanks or line breaks at the ends alone send nothing.
    // Emptying an existing note sends null.
    if (note != text::trim(plan.note.value_or(QString())))
        o.insert(QStringLiteral("note"), note.isEmpty() ? ojson::Value(nullptr) : ojson::Value(note));
    return o;
}

QCoro::Task<std::optional<QString>> showTxCatDayDialog(QWidget *context, TreatmentPlanCat cat, TreatmentPlan plan,
                                                       ApiTxRepo &repo, QDate today)
{
    // The builder captures a pointer to the repository and its own copies of the cat and the plan.
    // The dialog shows the plan as it was at opening, and the repository has to exist for as long
    // as the dialog is open.
    ApiTxRepo *r = &repo;
    auto opening = openPlanDialog(context, [cat, plan, r, today](DialogRoute *route) -> PlanDialog * {
        return new CatDayDialog(route, cat, plan, *r, today);
    });
    co_return co_await std::move(opening);
}

QCoro::Task<std::optional<QString>> showTxAddCatsDialog(QWidget *context, TreatmentPlan plan, ApiTxRepo &repo)
{
    ApiTxRepo *r = &repo;
    auto opening = openPlanDialog(
        context, [plan, r](DialogRoute *route) -> PlanDialog * { return new AddCatsDialog(route, plan, *r); });
    co_return co_await std::move(opening);
}

QCoro::Task<std::optional<QString>> showTxStopCatsDialog(QWidget *context, TreatmentPlan plan, ApiTxRepo &repo)
{
    // The dialog receives a copy of the plan, so the list of cats to stop is the one known when it
    // was opened.
    ApiTxRepo *r = &repo;
    auto opening = openPlanDialog(
        context, [plan, r](DialogRoute *route) -> PlanDialog * { return new StopCatsDialog(route, plan, *r); });
    co_return co_await std::move(opening);
}

QCoro::Task<std::optional<QString>> showTxExtendDialog(QWidget *context, TreatmentPlan plan, ApiTxRepo &repo)
{
    // The same rule by which the day dialog picks its unit: above one day between doses the plan
    // counts injections. It decides the wording, the initial count and the closing text here.
    const bool spaced = plan.intervalDays > 1;
    const qint64 total = plan.dosesTotal;
    const QString title = plan.title;
    const qint64 planId = plan.id;
    ApiTxRepo *r = &repo;
    CountSetup s;
    s.title = spaced ? QStringLiteral("加一针") : QStringLiteral("延长");
    s.subtitle = spaced ? QString(QStringLiteral("按间隔 ") + QString::number(plan.intervalDays) + QStringLiteral(" 天往后加"))
                        : QString(QStringLiteral("「") + title + QStringLiteral("」现在 ") + QString::number(total) +
                                  QStringLiteral(" 天,接着往后加"));
    s.unit = spaced ? QStringLiteral("针") : QStringLiteral("天");
    // For daily plans the count starts at 2, which the dialog lowers when less is left: with 59
    // days used the maximum is 1 and it starts at 1.
    s.initial = spaced ? 1 : 2;
    // A plan holds at most 60 slots: a total of 55 leaves 5, and 60 leaves 0, which blocks saving
    // in CountDialog.
    s.maximum = int(std::max<qint64>(60 - total, 0)); // a broken total past what an int holds adds nothing
    s.saveLabel = spaced ? QStringLiteral("加上") : QStringLiteral("延长");
    s.action = [r, planId, spaced, title, total](int n) -> QCoro::Task<QString> {
        auto adding = r->addSlots(planId, n);
        co_await std::move(adding);
        if (spaced)
            co_return QString(QStringLiteral("「") + title + QStringLiteral("」加了 ") + QString::number(n) +
                              QStringLiteral(" 针"));
        // The new total is worked out from the one known at opening, not read from the reply: 7
        // days extended by 2 announces 9.
        co_return QString(QStringLiteral("「") + title + QStringLiteral("」延长 ") + QString::number(n) +
                          QStringLiteral(" 天,共 ") + QString::number(n + total) + QStringLiteral(" 天"));
    };
    auto opening = openPlanDialog(context, [s](DialogRoute *route) -> PlanDialog * { return new CountDialog(route, s); });
    co_return co_await std::move(opening);
}

QCoro::Task<std::optional<QString>> showTxPauseDialog(QWidget *context, TreatmentPlan plan, ApiTxRepo &repo,
                                                      QDate today)
{
    const QString title = plan.title;
    const qint64 planId = plan.id;
    ApiTxRepo *r = &repo;
    CountSetup s;
    s.title = QStringLiteral("暂停");
    s.subtitle = QStringLiteral("未到的天整体往后挪,到那天自动继续并提醒负责人");
    s.unit = QStringLiteral("天");
    s.initial = 3;
    // Bounds one pause to 60 days; unlike extending, the limit does not depend on the length of
    // the plan.
    s.maximum = 60;
    s.saveLabel = QStringLiteral("暂停");
    // Shows the day the plan resumes, today plus the count: pausing 3 days on the 10th resumes on
    // the 13th. The action uses the same sum, so the previewed day is the one sent.
    s.preview = [today](int n) { return QString(TreatmentDates::md(today.addDays(n)) + QStringLiteral(" 继续")); };
    s.action = [r, planId, title, today](int n) -> QCoro::Task<QString> {
        // The service is given the date of resuming, not the number of days. `today` is the
        // caller's value from opening, so a dialog left open past midnight still counts from that
        // day.
        const QDate on = today.addDays(n);
        auto pausing = r->pause(planId, on);
        co_await std::move(pausing);
        co_return QString(QStringLiteral("「") + title + QStringLiteral("」暂停到 ") + TreatmentDates::md(on));
    };
    auto opening = openPlanDialog(context, [s](DialogRoute *route) -> PlanDialog * { return new CountDialog(route, s); });
    co_return co_await std::move(opening);
}

QCoro::Task<std::optional<QString>> showTxEditPlanDialog(QWidget *context, TreatmentPlan plan, ApiTxRepo &repo)
{
    // The edits are compared with the plan copied here, so the save sends what differs from the
    // state at opening.
    ApiTxRepo *r = &repo;
    auto opening = openPlanDialog(
        context, [plan, r](DialogRoute *route) -> PlanDialog * { return new EditPlanDialog(route, plan, *r); });
    co_return co_await std::move(opening);
}
