/*
 * Runs the dialog that creates or edits a breeding plan. One draft, m_d, holds the entered values;
 * handlers change it and call rebuild, which draws the relation, COI, status and forecast blocks
 * from it, while the display block is built once. Loads run in the background and check on return
 * that the dialog still exists; cycles, litters, COI and forecast also check that the answer still
 * belongs to the current choice. A successful save closes the dialog with true, which show hands
 * to its caller; other endings give false.
 */
#include "desktop/features/breeding/plane_form_dialog.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/breeding/plan_requests.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/moments.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/coi_look.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/rilo.h"
#include "shared/core/async/async.h"
#include "shared/core/net/errors.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/breeding/estrus.h"
#include "shared/domain/breeding/plan_analysis.h"
#include "shared/domain/breeding/plan_dates.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using kit::holder;
using kit::setContent;

// Time from the last linked change until the due box's amber tint starts to fade back.
constexpr int kFlashMs = 1200;
// Length of the fade itself, used both when the tint comes in and when it goes.
constexpr int kTintMs = 220;

QWidget *column(const QList<QWidget *> &parts, int spacing = 12)
{
    return kit::column(parts, spacing);
}

// Gives the parts equal stretch and aligns them at the top. Null entries are skipped, but an empty
// widget still takes its share: statusSection puts one beside the production date so that this
// field stays half as wide as the row instead of filling it.
QWidget *row(const QList<QWidget *> &parts, int spacing = 16)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    for (QWidget *p : parts)
        if (p)
            l->addWidget(p, 1, Qt::AlignTop);
    return w;
}

QWidget *flow(const QList<QWidget *> &parts, int spacing = 8)
{
    auto *w = new QWidget;
    auto *l = new FlowLayout(w, spacing, spacing);
    for (QWidget *p : parts)
        l->addWidget(p);
    // The wrapped rows make the needed height depend on the width; the policy declares that to
    // whoever asks the widget for it.
    QSizePolicy policy = w->sizePolicy();
    policy.setHeightForWidth(true);
    w->setSizePolicy(policy);
    return w;
}

ElidedText *elided(const QString &text, qreal px, int weight, const QColor &color)
{
    return new ElidedText(text, px, weight, color);
}

QLabel *note(const QString &text, const QColor &color = AT::textDim, qreal px = 12)
{
    QLabel *l = kit::text(text, px, 400, color);
    // Notes carry names and service messages as well as fixed text. As plain text, markup in them
    // is shown as typed; the label's automatic detection could otherwise render it as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

QString nameOr(const QJsonObject &cat, const QString &fallback)
{
    return mapStr(cat, QStringLiteral("name"), fallback);
}

// The object name goes on the clickable wrapper, not on the child, so a lookup by name finds the
// widget that takes the tap. A child that needs its own name must set it before or after on its
// own.
QWidget *tapped(QWidget *child, const QString &name, std::function<void()> onTap)
{
    auto *c = new Clickable(child, std::move(onTap));
    c->setObjectName(name);
    return c;
}

QWidget *spinnerLine(const QString &text)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    l->addWidget(new Spinner(16, 2));
    l->addWidget(note(text), 1);
    return w;
}

// An icon before a note: 12 px beside the small 10-pt lines, 13 px beside the 12-pt ones.
QWidget *iconLine(const QString &text, Glyph icon, const QColor &iconColor, const QColor &textColor, qreal px,
                  int spacing = 6)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    l->addWidget(Glyphs::label(icon, px >= 12 ? 13 : 12, iconColor), 0, Qt::AlignTop);
    l->addWidget(note(text, textColor, px), 1);
    return w;
}

// The custom gestation dialog: the typed days, clamped, or nothing.
class CustomDaysView : public QWidget {
public:
    CustomDaysView(qint64 days, DialogRoute *route) : m_route(route)
    {
        setObjectName(QStringLiteral("customDays"));
        m_text = new TextController(QString::number(days), this);
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(24, 20, 24, 20);
        l->setSpacing(16);
        l->addWidget(kit::text(QStringLiteral("自定义孕期天数"), 16, 600, AT::text));
        auto *field = new LabeledText(QStringLiteral("天数(15–120)"), m_text,
                                      LabeledTextSettings{.numeric = true, .digitsOnly = true});
        l->addWidget(field);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        // Cancel pops an invalid QVariant, which pickGestationDays takes as no choice and leaves
        // the draft alone. The OK button pops the result of planCustomDays, which the caller reads
        // with toLongLong.
        auto *cancel = tapped(ghostButton(QStringLiteral("取消")), QStringLiteral("customDaysCancel"),
                              [this] { pop({}); });
        const qint64 current = days;
        auto *ok = tapped(primaryButton(QStringLiteral("确定")), QStringLiteral("customDaysOk"), [this, current] {
            pop(QVariant::fromValue(planCustomDays(m_text->text(), current)));
        });
        buttons->addWidget(cancel);
        buttons->addWidget(ok);
        l->addLayout(buttons);
        setFixedWidth(360);
    }
    TextController *text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A dialog stands opaque on the dimmed window in both looks: the panel, not the card.
        p.setPen(QPen(AT::hairline, 1));
        p.setBrush(AT::panel);
        // The 1 px pen is centred on the rectangle's edge, so the half-pixel inset keeps the whole
        // outline inside the widget; drawn on the full rectangle, half of it would be cut off.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }

private:
    void pop(const QVariant &v)
    {
        if (m_route)
            m_route->pop(v);
    }
    // Turns null when the route is deleted, so a button that fires late finds nothing to pop
    // instead of a dangling pointer.
    QPointer<DialogRoute> m_route;
    TextController *m_text;
};

// The dam's cycles to link one: a tap closes the dialog with that cycle.
class CyclePicker : public QWidget {
public:
    CyclePicker(const QList<QJsonObject> &cycles, qint64 linked, DialogRoute *route)
    {
        setObjectName(QStringLiteral("cyclePicker"));
        setFixedSize(420, 460);
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(20, 18, 20, 18);
        l->setSpacing(12);
        auto *head = new QHBoxLayout;
        head->addWidget(kit::text(QStringLiteral("选择发情周期"), 15, 600, AT::text), 1);
        // The close mark and the cards capture this guarded pointer by value. It turns null once
        // the route is gone, and a late tap then does nothing.
        QPointer<DialogRoute> r(route);
        head->addWidget(tapped(Glyphs::label(Glyph::close, 16, AT::textDim), QStringLiteral("cyclePickerClose"), [r] {
            if (r)
                r->pop();
        }));
        l->addLayout(head);
        auto *list = new QWidget;
        auto *ll = new QVBoxLayout(list);
        ll->setContentsMargins(0, 0, 0, 0);
        ll->setSpacing(8);
        for (const QJsonObject &c : cycles) {
            const bool on = mapInt(c, QStringLiteral("id")) == linked;
            auto *card = new QWidget;
            auto *cl = new QHBoxLayout(card);
            cl->setContentsMargins(0, 0, 0, 0);
            cl->setSpacing(10);
            // The linked cycle is checked; the others show an empty circle, not an "add" mark.
            cl->addWidget(on ? Glyphs::label(Glyph::checkCircle, 16, AT::primary)
                             : Glyphs::label(Glyphs::text(char32_t(0xE836)), 16, AT::zinc600)); // radio_button_unchecked
            QString dates = planDateText(mapInt(c, QStringLiteral("start_date")));
            // An end date below 1 counts as unset, and the cycle then shows its start date alone,
            // without an arrow.
            if (mapInt(c, QStringLiteral("end_date")) >= 1)
                dates += QStringLiteral(" → ") + planDateText(mapInt(c, QStringLiteral("end_date")));
            cl->addWidget(column({kit::text(estrusStatusName(c), 12, 600, AT::textBody),
                                  kit::text(dates, AT::monoStyle(AT::textDim, 10).font, AT::textDim)},
                                 2),
                          1);
            auto *box = new kit::Box(card,
                                     on ? kit::BoxLook{AT::selectWash, kit::withAlpha(AT::primary, 0.35), 10, 1}
                                        : kit::BoxLook{AT::whiteA03, AT::whiteA08, 10, 1},
                                     QMargins(12, 12, 12, 12));
            // The card hands back the whole cycle record, not just its id, because pickCycle needs
            // the start date as well and can then link the cycle without another request.
            ll->addWidget(tapped(box, QStringLiteral("cycleCard"), [r, c] {
                if (r)
                    r->pop(QVariant(c));
            }));
        }
        // The stretch takes the spare height, so the cards of a short list stay packed at the top
        // instead of spreading over the picker.
        ll->addStretch(1);
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        kit::scrollLook(scroll);
        scroll->setWidget(list);
        scroll->viewport()->setAutoFillBackground(false);
        list->setAutoFillBackground(false); // the picker's panel shows through
        l->addWidget(scroll, 1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AT::panel);
        p.drawRoundedRect(QRectF(rect()), 16, 16);
    }
};

} // namespace

QCoro::Task<bool> PlaneFormDialog::show(QWidget *context, std::optional<QJsonObject> plane)
{
    // The plan is captured by value, so the builder does not depend on this coroutine's parameter
    // when the route calls it.
    DialogBuilder build = [plane](DialogRoute *route) -> QWidget * {
        return escDismissible(new PlaneFormDialog(plane, route));
    };
    auto showing = showDesktopDialog(context, build);
    const QVariant result = co_await std::move(showing);
    // toBool alone would also turn other types, such as a non-zero number, into true. With the
    // type check only a real bool true, the value submit pops after a save, counts as saved.
    co_return result.isValid() && result.typeId() == QMetaType::Bool && result.toBool();
}

// The order of the steps matters. The draft comes first, since the text controllers, the titles
// and the first drawing read it; then the holders that rebuild fills; then the first rebuild. The
// requests start last, because loadCycles, loadMotherHistory and runAnalysis call rebuild
// themselves before their first answer and so need the holders in place.
PlaneFormDialog::PlaneFormDialog(std::optional<QJsonObject> plane, DialogRoute *route, QWidget *parent)
    : QWidget(parent), m_speciesCoi(coiThresholds()), m_route(route)
{
    setObjectName(QStringLiteral("PlaneFormDialog"));
    m_d = PlanDraft::fromPlan(plane, todayDay());
    m_coiGenerations = m_speciesCoi.generations();
    // The controllers belong to the dialog and their fields are not redrawn, so a rebuild does not
    // interrupt typing. Each change goes straight into the draft, without a rebuild of its own.
    m_countC = new TextController(m_d.count, this);
    m_descC = new TextController(m_d.descendant, this);
    connect(m_countC, &TextController::textChanged, this, [this](const QString &t) { m_d.count = t; });
    connect(m_descC, &TextController::textChanged, this, [this](const QString &t) { m_d.descendant = t; });
    m_flashTimer = new QTimer(this);
    m_flashTimer->setSingleShot(true);
    m_flashTimer->setInterval(kFlashMs);
    connect(m_flashTimer, &QTimer::timeout, this, [this] { setFlash(false); });

    // These containers keep their place in the column while rebuild swaps what is in them.
    // displaySection goes into the column directly, without a holder, because its text fields have
    // to outlive the redraws.
    m_relationHolder = holder();
    m_coiHolder = holder();
    m_statusHolder = holder();
    m_forecastHolder = holder();
    QWidget *body = column({m_relationHolder, m_coiHolder, m_statusHolder, displaySection(), m_forecastHolder}, 16);

    DialogShellSettings s;
    s.title = m_d.isEdit ? QStringLiteral("编辑繁育计划") : QStringLiteral("新建繁育计划");
    s.icon = Glyphs::text(Glyph::pets);
    s.iconColor = AT::rose;
    s.children = {body};
    s.primaryLabel = m_d.isEdit ? QStringLiteral("保存") : QStringLiteral("创建计划");
    s.width = 760;
    m_shell = new DialogShell(s);
    // The flag keeps a second press from sending the plan again while a save request is in flight.
    m_shell->setOnPrimary([this] {
        if (!m_saving)
            async::detach(submit());
    });
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_shell);
    setMaximumWidth(760);

    rebuild();
    async::detach(loadStandards());
    // A draft that opens with its cats already set needs the loads that pickParent would otherwise
    // start: cycles and litters depend on the dam alone, the analysis on both parents.
    if (m_d.motherId > 0) {
        async::detach(loadCycles(m_d.motherId));
        async::detach(loadMotherHistory(m_d.motherId));
    }
    if (m_d.motherId > 0 && m_d.fatherId > 0)
        runAnalysis();
}

qint64 PlaneFormDialog::nowMs() const
{
    return Clock::instance().now().toMSecsSinceEpoch();
}

// Today as an encoded day, taken from the Beijing calendar rather than the computer's time zone;
// around midnight the two can differ by a day. A date that cannot be encoded gives 0.
qint64 PlaneFormDialog::todayDay() const
{
    return CalendarDate::encode(CalendarDate::beijingToday()).value_or(0);
}

QString PlaneFormDialog::error() const
{
    return m_shell->error();
}

void PlaneFormDialog::setError(const QString &error)
{
    m_shell->setError(error);
}

// A dam with only a borrowed outside sire also shows the section, although no coefficient is
// computed for that pair; coiBody says why instead. The forecast has no such case and needs a
// registered sire, so its own test is stricter.
bool PlaneFormDialog::coiSectionShown() const
{
    return m_d.motherId > 0 && (m_d.fatherId > 0 || m_d.visualFatherId > 0);
}

bool PlaneFormDialog::forecastSectionShown() const
{
    return m_d.motherId > 0 && m_d.fatherId > 0;
}

// Draws the four changing blocks anew from the draft and the load flags, so state has to be set
// before the call. The widgets in those blocks are replaced; do not keep pointers to them across a
// rebuild. The display block survives, which is why its two tiles only get their values set here.
// Blocks without the cats they need are given no content.
void PlaneFormDialog::rebuild()
{
    setContent(m_relationHolder, relationSection());
    setContent(m_coiHolder, coiSectionShown() ? coiSection() : nullptr);
    setContent(m_statusHolder, statusSection());
    setContent(m_forecastHolder, forecastSectionShown() ? forecastSection() : nullptr);
    if (m_showTile)
        m_showTile->setValue(m_d.isShow);
    if (m_showForecastTile)
        m_showForecastTile->setValue(m_d.isShowForecast);
    // Blocks appear, vanish and grow with the draft, so the route is asked to fit the dialog again
    // after the new content is in.
    if (m_route)
        m_route->fit();
}

// ---- saving ----------------------------------------------------------------

QCoro::Task<> PlaneFormDialog::submit()
{
    // Saving passes through the field check, the COI confirmation, the status question and then
    // the request. The dialog can be destroyed during each of these awaits, so self is tested
    // after each one before a member is touched.
    QPointer<PlaneFormDialog> self(this);
    if (const std::optional<QString> failed = planValidationError(m_d)) {
        setError(*failed);
        co_return;
    }
    // The message dereferences m_coiResult without a test of its own, so planCoiNeedsConfirm must
    // answer true only when a result is present. Declining here ends the save with the draft
    // unchanged and the dialog still open.
    if (planCoiNeedsConfirm(m_coiResult, m_speciesCoi)) {
        ConfirmOptions o;
        o.message = planCoiConfirmMessage(m_coiResult->coiPercent);
        o.confirmLabel = QStringLiteral("我已知悉,仍要保存");
        o.danger = true;
        auto asking = confirmDialog(this, QStringLiteral("近交系数过高"), o);
        const bool go = co_await std::move(asking);
        if (!self || !go)
            co_return;
    }
    // Unlike the COI warning, this question does not stop the save: both answers go on to the
    // request, and they differ only in the status that is sent.
    if (planNeedsReconcile(m_d)) {
        ConfirmOptions o;
        o.message = QStringLiteral(
            "这条计划已经填了实际配种时间,但状态还停在「待搭配」。推进后孕期跟踪与预产期提醒才会生效。");
        o.confirmLabel = QStringLiteral("推进到待生产");
        o.cancelLabel = QStringLiteral("保持待搭配");
        o.danger = false;
        auto asking = confirmDialog(this, QStringLiteral("要把状态推进到「待生产」吗?"), o);
        const bool advance = co_await std::move(asking);
        if (!self)
            co_return;
        if (advance) {
            // Only the status moves, as the mating date is already filled in. The redraw shows the
            // new status and its date rows while the save is still running.
            m_d.status = planPregnant;
            rebuild();
        }
    }
    // From here on the primary button is blocked. The message of an earlier failed attempt is
    // cleared before the request, so it does not stand beside a running save.
    m_saving = true;
    setError({});
    m_shell->setBusy(true);
    // The exception is kept and dealt with below, after the self test, because showing it touches
    // the shell and the dialog may have gone while the request ran.
    std::exception_ptr failure;
    try {
        auto saving = savePlan(m_d, todayDay());
        co_await std::move(saving);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // Released only on failure, so that the user can correct the plan and try again. After a
        // success both stay set while the dialog closes, and a further press sends nothing.
        m_saving = false;
        m_shell->setBusy(false);
        QString text;
        // Thrown again only to choose the wording: a read-only refusal brings its own message, and
        // other failures go through humanError.
        try {
            std::rethrow_exception(failure);
        } catch (const ReadOnlyException &e) {
            text = e.message();
        } catch (...) {
            text = Backend::humanError(failure);
        }
        setError(QStringLiteral("保存失败:") + text);
        co_return;
    }
    // Runs for each save that ends in the born status, edits included. It comes before the pop,
    // while this widget is still there to serve as the context.
    if (m_d.status == planBorn)
        showMoment(this, QStringLiteral("产后记录已建,记得补齐后代信息。"), Rilo::birth(),
                   QStringLiteral("assets/rilo/seals/birth.png"), planBirthStamp(m_countC->text()));
    if (m_route)
        m_route->pop(true);
}

// ---- parents ---------------------------------------------------------------

std::optional<BreedingPairing> PlaneFormDialog::pairingFor(bool isFather) const
{
    // The partner is the other parent: while a sire is being picked the chosen dam is the partner,
    // and the other way round, which is why partnerIsDam simply equals isFather. Without a partner
    // there is no pair to assess, and the picker gets no pairing.
    const qint64 partnerId = isFather ? m_d.motherId : m_d.fatherId;
    if (partnerId < 1)
        return std::nullopt;
    const std::optional<QJsonObject> &partner = isFather ? m_d.mother : m_d.father;
    BreedingPairing p;
    p.partnerId = partnerId;
    p.partnerName = partner ? nameOr(*partner, QStringLiteral("未命名")) : QStringLiteral("未命名");
    p.partnerIsDam = isFather;
    p.coiTable = m_speciesCoi;
    return p;
}

// Replaces one parent and starts what depends on it. A new dam makes the linked cycle and the
// litter history of the old one void and loads both again; a new sire only has to be kept out of
// the further sires. A dismissed picker changes nothing. The closing runAnalysis also does the
// redraw, since it calls rebuild whether or not the pair is complete.
QCoro::Task<> PlaneFormDialog::pickParent(bool isFather)
{
    QPointer<PlaneFormDialog> self(this);
    auto picking = breedingPickCat(this, isFather ? QStringLiteral("选择种公(公猫)") : QStringLiteral("选择种母(母猫)"),
                                   isFather ? 1 : 2, pairingFor(isFather));
    const std::optional<QJsonObject> cat = co_await std::move(picking);
    if (!self || !cat)
        co_return;
    const qint64 id = mapInt(*cat, QStringLiteral("id"));
    if (isFather) {
        m_d.fatherId = id;
        m_d.father = *cat;
        // One cat must not be both the main and a further sire. With cats 12 and 15 listed as
        // further sires, picking 12 as the main sire leaves only 15 in the list.
        m_d.secondary.removeIf([id](const QJsonObject &c) { return mapInt(c, QStringLiteral("id")) == id; });
    } else {
        m_d.motherId = id;
        m_d.mother = *cat;
        // The link and the date taken from the cycle belong to the former dam. The cycle list
        // itself need not be cleared here, because loadCycles does that before it sends its
        // request.
        m_d.estrusCycleId = 0;
        m_d.ovulationDate = 0;
        m_history.clear();
        // Only the hint beside the field goes; the number of days stays until the new dam's
        // history suggests another.
        m_daysFromHistory = false;
        async::detach(loadCycles(id));
        async::detach(loadMotherHistory(id));
    }
    runAnalysis();
}

// No load follows a cleared dam, so the cycle data and both loading flags are reset by hand. An
// answer still under way is dropped by its loader, as the dam no longer matches, and the loader
// returns before it reaches its flag; left alone, the flag would stay true until some later load
// finished.
void PlaneFormDialog::clearParent(bool isFather)
{
    if (isFather) {
        m_d.fatherId = 0;
        m_d.father.reset();
    } else {
        m_d.motherId = 0;
        m_d.mother.reset();
        m_d.estrusCycleId = 0;
        m_d.ovulationDate = 0;
        m_history.clear();
        m_historyLoading = false;
        m_cycles.clear();
        m_recentCycle.reset();
        m_cyclesLoading = false;
        m_noRecentCycle = false;
    }
    runAnalysis();
}

// A redraw is enough. The COI check and the forecast read only fatherId and motherId, so this sire
// has no part in their results.
void PlaneFormDialog::removeVisualFather()
{
    m_d.visualFatherId = 0;
    m_d.visualFather.reset();
    rebuild();
}

void PlaneFormDialog::removeSecondary(qint64 id)
{
    m_d.secondary.removeIf([id](const QJsonObject &c) { return mapInt(c, QStringLiteral("id")) == id; });
    rebuild();
}

QCoro::Task<> PlaneFormDialog::pickSecondaryFathers()
{
    QPointer<PlaneFormDialog> self(this);
    auto picking = breedingPickCats(this, QStringLiteral("选择次种公(仅内部可见)"), 1, m_d.secondary);
    const std::optional<QList<QJsonObject>> cats = co_await std::move(picking);
    if (!self || !cats)
        co_return;
    // The picker was opened with the present list, so its answer replaces that list instead of
    // adding to it: an empty answer clears the further sires, while a dismissal has already
    // returned. The main sire is filtered out to keep the rule pickParent also holds.
    QList<QJsonObject> kept;
    for (const QJsonObject &c : *cats)
        if (mapInt(c, QStringLiteral("id")) != m_d.fatherId)
            kept << c;
    m_d.secondary = kept;
    rebuild();
}

QWidget *PlaneFormDialog::relationSection()
{
    QWidget *cards = row({parentCard(false), parentCard(true)}, 12);
    QWidget *visual = m_d.visualFatherId > 0 ? visualFatherCard() : nullptr;
    QWidget *content = column({cards, visual, secondaryFathers(), m_d.motherId > 0 ? estrusRow() : nullptr}, 12);
    QWidget *section = accentSection(content, QStringLiteral("种群关系"), QStringLiteral("种母必选;种公可后补"));
    section->setObjectName(QStringLiteral("relationSection"));
    return section;
}

QWidget *PlaneFormDialog::parentCard(bool isFather)
{
    const QString label = isFather ? QStringLiteral("父(种公)") : QStringLiteral("母(种母)*");
    const QColor color = isFather ? AT::blue : AT::rose;
    const std::optional<QJsonObject> &cat = isFather ? m_d.father : m_d.mother;
    // Both the id and the record are needed. An id whose record is absent is drawn as the empty
    // card, as there is no name or picture to show. Code that sets a parent must therefore set the
    // two together.
    const bool chosen = (isFather ? m_d.fatherId : m_d.motherId) > 0 && cat;
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(12, 10, 12, 10);
    l->setSpacing(10);
    kit::BoxLook look{AT::whiteA03, AT::whiteA08, 12, 1};
    if (!chosen) {
        l->addWidget(Glyphs::label(isFather ? Glyph::male : Glyph::female, 18, color));
        l->addWidget(kit::text(QStringLiteral("选择") + label, 13, 500, AT::textDim), 1);
    } else {
        look.outline = kit::withAlpha(color, 0.4);
        NetImg::Settings s;
        s.url = mapStr(*cat, QStringLiteral("thumb"));
        s.width = 36;
        s.height = 36;
        s.radius = 8;
        s.icon = Glyphs::text(Glyph::pets);
        l->addWidget(new NetImg(s));
        auto *nameRow = new QHBoxLayout;
        nameRow->setSpacing(6);
        // The name as wide as its text (cut when the card is short of room), the badge right after it.
        ElidedText *name = elided(label + QStringLiteral(" · ") + nameOr(*cat, QStringLiteral("—")), 13, 600, AT::text);
        name->setObjectName(isFather ? QStringLiteral("fatherName") : QStringLiteral("motherName"));
        name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        nameRow->addWidget(name);
        if (mapInt(*cat, QStringLiteral("data_source")) != 0) {
            QWidget *badge = tagW(QStringLiteral("外部"));
            badge->setObjectName(QStringLiteral("externalBadge"));
            nameRow->addWidget(badge);
        }
        nameRow->addStretch(1);
        auto *text = new QVBoxLayout;
        text->setSpacing(2);
        text->addLayout(nameRow);
        text->addWidget(elided(mapStr(*cat, QStringLiteral("variety"), QStringLiteral("—")), 12, 400, AT::textDim));
        l->addLayout(text, 1);
        l->addWidget(tapped(Glyphs::label(Glyph::close, 14, AT::textDim),
                            isFather ? QStringLiteral("clearFather") : QStringLiteral("clearMother"),
                            [this, isFather] { clearParent(isFather); }));
    }
    auto *box = new kit::Box(w, look);
    return tapped(box, isFather ? QStringLiteral("pickFather") : QStringLiteral("pickMother"),
                  [this, isFather] { async::detach(pickParent(isFather)); });
}

QWidget *PlaneFormDialog::visualFatherCard()
{
    // Without a record the name falls back to the id, so a visualFatherId of 42 reads "#42".
    const QString who = m_d.visualFather ? nameOr(*m_d.visualFather, QStringLiteral("未命名"))
                                         : QStringLiteral("#") + QString::number(m_d.visualFatherId);
    // A plan may have a registered main sire or a borrowed one, not both. The clash note takes
    // precedence over the other two notes and turns the outline amber; the card only reports the
    // clash and leaves it to the user to remove one of them.
    const bool clash = m_d.fatherId > 0;
    QLabel *second;
    if (clash)
        second = note(QStringLiteral("与主种公只可二选一 —— 请移除其中一个再保存"), AT::amber);
    else if (!m_d.visualFather)
        second = note(QStringLiteral("在借配流程中设置"));
    else
        second = note(mapStr(*m_d.visualFather, QStringLiteral("mewstead"), QStringLiteral("外部宠舍")));
    second->setObjectName(QStringLiteral("visualFatherNote"));
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(12, 10, 12, 10);
    l->setSpacing(10);
    ElidedText *first = elided(QStringLiteral("借配种公 · ") + who, 13, 600, AT::text);
    first->setObjectName(QStringLiteral("visualFatherName"));
    l->addWidget(column({first, second}, 2), 1);
    QLabel *remove = kit::text(QStringLiteral("移除"), 12, 500, AT::accent);
    l->addWidget(tapped(remove, QStringLiteral("removeVisualFather"), [this] { removeVisualFather(); }));
    auto *box = new kit::Box(w, kit::BoxLook{AT::whiteA03, clash ? kit::withAlpha(AT::amber, 0.5) : AT::whiteA08, 12, 1});
    box->setObjectName(QStringLiteral("visualFatherCard"));
    return box;
}

QWidget *PlaneFormDialog::secondaryFathers()
{
    auto *caption = new QWidget;
    auto *cl = new QHBoxLayout(caption);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(6);
    cl->addWidget(fieldLabel(QStringLiteral("次种公(可选)")));
    cl->addWidget(kit::text(QStringLiteral("仅内部可见"), 11, 400, AT::textFaint), 0, Qt::AlignTop);
    cl->addStretch(1);
    QList<QWidget *> chips;
    for (const QJsonObject &cat : m_d.secondary) {
        // The id is copied into the handler. The tap leads through removeSecondary to a rebuild,
        // which replaces this chip, and by then the loop's reference to the cat is long gone.
        const qint64 id = mapInt(cat, QStringLiteral("id"));
        auto *w = new QWidget;
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(4, 3, 10, 3);
        l->setSpacing(6);
        NetImg::Settings s;
        s.url = mapStr(cat, QStringLiteral("thumb"));
        s.width = 22;
        s.height = 22;
        s.radius = 11;
        s.icon = Glyphs::text(Glyph::pets);
        l->addWidget(new NetImg(s));
        l->addWidget(kit::text(nameOr(cat, QStringLiteral("未命名")), 12, 500, AT::text));
        l->addWidget(tapped(Glyphs::label(Glyph::close, 12, AT::textDim), QStringLiteral("removeSecondary"),
                            [this, id] { removeSecondary(id); }));
        auto *box = new kit::Box(w, kit::BoxLook{AT::whiteA05, AT::hairline, 16, 1});
        box->setObjectName(QStringLiteral("secondaryChip"));
        chips << box;
    }
    auto *add = new QWidget;
    auto *al = new QHBoxLayout(add);
    al->setContentsMargins(10, 5, 12, 5);
    al->setSpacing(4);
    al->addWidget(Glyphs::label(Glyph::plus, 13, AT::accent));
    al->addWidget(kit::text(QStringLiteral("添加"), 12, 500, AT::accent));
    chips << tapped(new kit::Box(add, kit::BoxLook{AT::accentSoft, AT::accentBorder, 16, 1}),
                    QStringLiteral("addSecondary"), [this] { async::detach(pickSecondaryFathers()); });
    return column({caption, flow(chips)}, 0);
}

// ---- estrus link -----------------------------------------------------------

QCoro::Task<> PlaneFormDialog::loadCycles(qint64 motherId)
{
    // The old cycles are cleared and the row shows as loading before the request goes out. A
    // failed request leaves m_noRecentCycle false, so the row then falls back to the neutral
    // invitation to link a cycle and does not claim that the dam has no records.
    QPointer<PlaneFormDialog> self(this);
    m_cyclesLoading = true;
    m_recentCycle.reset();
    m_noRecentCycle = false;
    m_cycles.clear();
    rebuild();
    std::optional<QList<QJsonObject>> cycles;
    try {
        auto loading = Backend::list(QStringLiteral("/api/admin/estrus/cycles"),
                                     QJsonObject{{QStringLiteral("mother_id"), motherId}});
        cycles = co_await std::move(loading);
    } catch (...) {
    }
    // Only the cycles of the dam chosen now.
    if (!self || m_d.motherId != motherId)
        co_return;
    // Cleared only after the test above: a late answer for a former dam must not end the loading
    // state that belongs to the present dam's request.
    m_cyclesLoading = false;
    if (cycles) {
        m_cycles = *cycles;
        m_recentCycle = estrusRecentCycle(m_cycles, nowMs());
        m_noRecentCycle = !m_recentCycle;
    }
    rebuild();
}

// Draws one of four states: loading, linked, a recent cycle detected, or nothing to show. Loading
// returns early without actions, as the list they would work on is just being replaced. The
// actions then depend on the state: sync for a detected cycle, pick or change when cycles are
// loaded, unlink for a linked one.
QWidget *PlaneFormDialog::estrusRow()
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(12, 10, 12, 10);
    l->setSpacing(0);
    if (m_cyclesLoading) {
        l->addWidget(note(QStringLiteral("正在检查发情周期…")));
        w->setMinimumHeight(44);
        auto *box = new kit::Box(w, kit::BoxLook{AT::whiteA03, AT::whiteA08, 10, 1});
        box->setObjectName(QStringLiteral("estrusRow"));
        return box;
    }
    const bool linked = m_d.estrusCycleId > 0;
    // A recent cycle is offered only while nothing is linked, so the sync pill and the unlink
    // action never stand in the row together.
    const std::optional<QJsonObject> detected = linked ? std::nullopt : m_recentCycle;
    l->addWidget(Glyphs::label(Glyph::calendar, 14, linked ? AT::rose : AT::textDim));
    l->addSpacing(8);
    QWidget *middle;
    if (linked) {
        QJsonObject record;
        bool found = false;
        for (const QJsonObject &c : m_cycles)
            if (mapInt(c, QStringLiteral("id")) == m_d.estrusCycleId) {
                record = c;
                found = true;
                break;
            }
        if (!found && m_recentCycle)
            record = *m_recentCycle;
        // With no record at hand, as after a failed load of the cycles, only the number of the
        // link is known: an estrusCycleId of 42 reads "周期 #42".
        if (record.isEmpty()) {
            middle = kit::text(QStringLiteral("周期 #") + QString::number(m_d.estrusCycleId), 12, 400, AT::textBody);
        } else {
            auto *info = new QWidget;
            auto *il = new QHBoxLayout(info);
            il->setContentsMargins(0, 0, 0, 0);
            il->setSpacing(0);
            il->addWidget(new kit::Box(kit::text(estrusStatusName(record), 10, 600, AT::rose),
                                       kit::BoxLook{kit::withAlpha(AT::rose, 0.12), QColor(), 6, 0}, QMargins(6, 2, 6, 2)));
            il->addSpacing(8);
            il->addWidget(kit::text(planDateText(mapInt(record, QStringLiteral("start_date"))),
                                    AT::monoStyle(AT::textBody, 12).font, AT::textBody));
            if (mapInt(record, QStringLiteral("end_date")) > 0) {
                il->addSpacing(6);
                il->addWidget(kit::text(QStringLiteral("→ ") + planDateText(mapInt(record, QStringLiteral("end_date"))),
                                        AT::monoStyle(AT::textDim, 10).font, AT::textDim));
            }
            il->addStretch(1);
            middle = info;
        }
    } else if (!detected) {
        middle = note(m_noRecentCycle ? QStringLiteral("该种母暂无发情周期记录(可选)") : QStringLiteral("关联发情周期(可选)"));
    } else {
        middle = column({kit::text(QStringLiteral("检测到最近的发情周期"), 12, 600, AT::rose),
                         kit::text(estrusStatusName(*detected) + QStringLiteral(" · 起始 ")
                                       + planDateText(mapInt(*detected, QStringLiteral("start_date"))),
                                   AT::monoStyle(AT::textDim, 10).font, AT::textDim)},
                        2);
    }
    middle->setObjectName(QStringLiteral("estrusInfo"));
    l->addWidget(middle, 1);
    if (detected) {
        // The handler gets its own copy, because m_recentCycle is reset whenever the cycles load
        // again.
        const QJsonObject cycle = *detected;
        QLabel *sync = kit::text(m_estrusSyncing ? QStringLiteral("同步中…") : QStringLiteral("同步"), 12, 600, AT::rose);
        auto *pill = new kit::Box(sync, kit::BoxLook{kit::withAlpha(AT::rose, 0.15), QColor(), 12, 0}, QMargins(10, 3, 10, 3));
        l->addWidget(tapped(pill, QStringLiteral("estrusSync"), [this, cycle] {
            if (!m_estrusSyncing)
                async::detach(syncEstrus(cycle));
        }));
    }
    if (!m_cycles.isEmpty()) {
        l->addSpacing(10);
        l->addWidget(tapped(kit::text(linked ? QStringLiteral("更换") : QStringLiteral("选择"), 12, 500, AT::accent),
                            QStringLiteral("estrusPick"), [this] { async::detach(pickCycle()); }));
    }
    if (linked) {
        l->addSpacing(10);
        l->addWidget(tapped(kit::text(QStringLiteral("解绑"), 12, 400, AT::textDim), QStringLiteral("estrusUnlink"),
                            [this] { unlinkCycle(); }));
    }
    kit::BoxLook look{AT::whiteA03, AT::whiteA08, 10, 1};
    if (detected)
        look = {kit::withAlpha(AT::rose, 0.06), kit::withAlpha(AT::rose, 0.3), 10, 1};
    else if (linked)
        look.outline = kit::withAlpha(AT::rose, 0.3);
    auto *box = new kit::Box(w, look);
    box->setObjectName(QStringLiteral("estrusRow"));
    return box;
}

// The ovulation date was taken from the cycle's start when it was linked, so it goes together with
// the link. A mating date, status or sire that a sync brought in stays in the draft.
void PlaneFormDialog::unlinkCycle()
{
    m_d.estrusCycleId = 0;
    m_d.ovulationDate = 0;
    rebuild();
}

QCoro::Task<> PlaneFormDialog::pickCycle()
{
    QPointer<PlaneFormDialog> self(this);
    if (m_cycles.isEmpty()) {
        toast(this, QStringLiteral("该种母还没有发情周期记录"), {.error = true});
        co_return;
    }
    // The picker works on copies, so a load that ends while it is open cannot change the list
    // under it.
    const QList<QJsonObject> cycles = m_cycles;
    const qint64 linked = m_d.estrusCycleId;
    DialogBuilder build = [cycles, linked](DialogRoute *route) -> QWidget * {
        return escDismissible(new CyclePicker(cycles, linked, route));
    };
    auto showing = showDesktopDialog(this, build);
    const QVariant picked = co_await std::move(showing);
    if (!self || !picked.isValid())
        co_return;
    const QJsonObject cycle = picked.toJsonObject();
    // Linking by hand sets only the cycle and its start date. Unlike syncEstrus it leaves the
    // status, the mating date and the sire as they are.
    m_d.estrusCycleId = mapInt(cycle, QStringLiteral("id"));
    m_d.ovulationDate = mapInt(cycle, QStringLiteral("start_date"));
    rebuild();
}

// Links the detected cycle and takes the mating over from its newest log. The draft stays
// untouched until the logs have been read, so a failure before that leaves the plan as it was. The
// sire comes last, in a request of its own: if that one fails, the link and the mating date remain
// and the message names the sire that could not be read.
QCoro::Task<> PlaneFormDialog::syncEstrus(QJsonObject cycle)
{
    QPointer<PlaneFormDialog> self(this);
    const qint64 id = mapInt(cycle, QStringLiteral("id"));
    // The tap handler tests the flag too, but the test here holds for other callers as well. A
    // cycle without a usable id cannot be put into the path.
    if (id <= 0 || m_estrusSyncing)
        co_return;
    m_estrusSyncing = true;
    rebuild();
    QJsonObject answer;
    try {
        auto loading = Backend::obj(QStringLiteral("/api/admin/estrus/cycles/") + net::pathSegment(id)
                                    + QStringLiteral("/mating-logs"));
        answer = co_await std::move(loading);
    } catch (...) {
        const QString why = Backend::humanError(std::current_exception());
        if (self) {
            m_estrusSyncing = false;
            rebuild();
            toast(this, QStringLiteral("同步失败:") + why, {.error = true});
        }
        co_return;
    }
    if (!self)
        co_return;
    const qint64 start = mapInt(cycle, QStringLiteral("start_date"));
    const std::optional<QJsonObject> newest = estrusNewestLog(answer);
    m_d.estrusCycleId = id;
    m_d.ovulationDate = start;
    // Only a plan still waiting for its pairing is moved on; one that is pregnant, born or
    // archived keeps its status.
    if (m_d.status == planPairing)
        m_d.status = planPregnant;
    if (!newest) {
        m_estrusSyncing = false;
        rebuild();
        toast(this, QStringLiteral("已关联发情周期(该周期暂无配种记录)"));
        co_return;
    }
    m_d.actualBreed = mapInt(*newest, QStringLiteral("record_date"));
    rebuild();
    const qint64 sire = mapInt(*newest, QStringLiteral("father_id"));
    bool sireUnread = false;
    // A sire already in place is not fetched again, which also spares a new analysis of an
    // unchanged pair.
    if (sire > 0 && sire != m_d.fatherId) {
        // Stays empty when the request fails, so a failed read and an empty answer take the same
        // way into sireUnread.
        QJsonObject cat;
        try {
            auto loading = Backend::obj(QStringLiteral("/api/admin/cats/detail/") + net::pathSegment(sire));
            cat = co_await std::move(loading);
        } catch (...) {
        }
        if (!self)
            co_return;
        if (cat.isEmpty()) {
            sireUnread = true;
        } else {
            // The id and the record change together, since parentCard draws a sire without a
            // record as not chosen. The pair is new from here, so its COI and forecast have to run
            // again.
            m_d.fatherId = sire;
            m_d.father = cat;
            runAnalysis();
        }
    }
    // Held until the sire has been read as well, so that a second sync cannot start between the
    // two requests and mix its values with these.
    m_estrusSyncing = false;
    rebuild();
    // The log names a sire whose record cannot be read: say so rather than report a full sync.
    if (sireUnread)
        toast(this, QStringLiteral("已同步配种日期,但读不到种公 #") + QString::number(sire) + QStringLiteral(" 的档案,种公未更换"),
              {.error = true});
    else
        toast(this, QStringLiteral("已同步发情周期的配种记录"));
}

// ---- analysis --------------------------------------------------------------

void PlaneFormDialog::runAnalysis()
{
    // Each run takes a new number, and answers that carry an older one are dropped. If sire A
    // starts run 3 and sire B then starts run 4, a late answer for A finds 4 in m_analysisSeq and
    // is discarded, whichever of the two arrives first.
    const int n = ++m_analysisSeq;
    // A deeper check applied to the former pair only; each new run starts again at the table's
    // normal depth.
    m_coiGenerations = m_speciesCoi.generations();
    if (m_d.motherId < 1 || m_d.fatherId < 1) {
        // A check still running belongs to the pair just broken up: its answer is dropped.
        m_coiLoading = false;
        m_forecastBusy = false;
        m_coiResult.reset();
        m_coiFailed = false;
        m_forecast.reset();
        m_forecastError.clear();
        rebuild();
        return;
    }
    // simulate only clears this flag, so it has to be set here, before the redraw. runCoi sets its
    // own loading flag, because the retry and the deeper check call it directly.
    m_forecastBusy = true;
    m_forecastError.clear();
    rebuild();
    async::detach(runCoi(n));
    async::detach(simulate(n));
}

// runAnalysis passes its number. The retry and the deeper check pass none and take the current
// one, so they repeat the COI alone and do not make a forecast that is shown or still running out
// of date.
QCoro::Task<> PlaneFormDialog::runCoi(std::optional<int> seq)
{
    QPointer<PlaneFormDialog> self(this);
    const int n = seq.value_or(m_analysisSeq);
    m_coiLoading = true;
    m_coiFailed = false;
    rebuild();
    std::optional<CoiResult> answer;
    bool failed = false;
    try {
        auto checking = fetchCoiPair(m_d.fatherId, m_d.motherId, m_coiGenerations);
        answer = co_await std::move(checking);
    } catch (...) {
        failed = true;
    }
    if (!self || m_analysisSeq != n)
        co_return;
    // A failed check also wipes the earlier result, so the block offers a retry and not a figure
    // from another check. An answer without a result counts as failed too. A dropped answer never
    // gets here and leaves the loading flag to the newer run.
    m_coiResult = failed ? std::nullopt : answer;
    m_coiFailed = failed || !answer;
    m_coiLoading = false;
    rebuild();
}

void PlaneFormDialog::checkDeeper()
{
    // Two checks under the same number could not be told apart when they answer, so a second one
    // is not started while the first is running.
    if (m_coiLoading)
        return;
    // The greater depth stays for retries of this pair and ends with the next runAnalysis.
    m_coiGenerations = m_speciesCoi.generationsMax();
    rebuild();
    async::detach(runCoi());
}

// The open state is kept in the dialog, because the list it belongs to is replaced by each
// rebuild.
void PlaneFormDialog::toggleAncestors()
{
    m_coiAncestorsOpen = !m_coiAncestorsOpen;
    rebuild();
}

QWidget *PlaneFormDialog::coiSection()
{
    QWidget *section = accentSection(coiBody(), QStringLiteral("近交系数 COI"),
                                     coiSectionTip(m_coiGenerations, m_speciesCoi));
    section->setObjectName(QStringLiteral("coiSection"));
    return section;
}

// The first case that fits decides. A missing registered sire comes first: coiSectionShown then
// guarantees a borrowed one, for whom no check is run. Loading comes before the result, so that
// the figure of an earlier pair or depth does not stand there while a new check is on its way.
// After that come the missing result and, last, the full view.
QWidget *PlaneFormDialog::coiBody()
{
    if (m_d.fatherId <= 0) {
        const DeskCoiLook look = DeskCoiLook::of(m_coiGenerations, CoiPedigree::none, 0, m_speciesCoi);
        QLabel *n = note(QStringLiteral("借配种公没登记父母,算不出"));
        n->setObjectName(QStringLiteral("coiNote"));
        return column({coiHeadline(look, 24), n}, 6);
    }
    if (m_coiLoading) {
        QWidget *w = spinnerLine(QStringLiteral("正在计算近交系数…"));
        w->setObjectName(QStringLiteral("coiLoading"));
        return w;
    }
    if (!m_coiResult) {
        QWidget *line = iconLine(QStringLiteral("近亲系数没算出来,点一下重试"), Glyph::update, AT::textDim,
                                 AT::textDim, 12);
        if (m_coiFailed)
            return tapped(line, QStringLiteral("coiRetry"), [this] {
                if (!m_coiLoading)
                    async::detach(runCoi());
            });
        line->setObjectName(QStringLiteral("coiEmpty"));
        return line;
    }
    const CoiResult &r = *m_coiResult;
    const DeskCoiLook look = DeskCoiLook::ofResult(r, m_speciesCoi);
    const qsizetype count = r.commonAncestors.size();
    auto *head = new QWidget;
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(8);
    hl->addWidget(coiHeadline(look, 24), 1);
    if (count >= 1) {
        auto *toggle = new QWidget;
        auto *tl = new QHBoxLayout(toggle);
        tl->setContentsMargins(0, 0, 0, 0);
        tl->setSpacing(2);
        QLabel *t = kit::text(QStringLiteral("共同祖先 ") + QString::number(count), 12, 500, AT::accent);
        t->setObjectName(QStringLiteral("coiAncestorsLabel"));
        tl->addWidget(t);
        QLabel *caret = Glyphs::label(Glyph::caretDown, 14, AT::accent);
        if (m_coiAncestorsOpen)
            caret->setText(Glyphs::text(char32_t(0xe5c7))); // arrow_drop_up
        tl->addWidget(caret);
        hl->addWidget(tapped(toggle, QStringLiteral("coiAncestorsToggle"), [this] { toggleAncestors(); }), 0,
                      Qt::AlignTop);
    }
    auto *body = new QWidget;
    auto *l = new QVBoxLayout(body);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(head);
    l->addSpacing(6);
    QLabel *n = note(coiResultNote(r));
    n->setObjectName(QStringLiteral("coiNote"));
    l->addWidget(n);
    if (!look.muted) {
        l->addSpacing(10);
        const QColor fill = look.toned ? coiToneColor(look.tone) : AT::textDim;
        // The bar gets the percentage together with the confirm limit of the same threshold table
        // that submit consults before it asks the user to confirm.
        auto *bar = new ShareTrack(fill, coiBarFraction(r.coiPercent, m_speciesCoi.confirm()), 6);
        bar->setObjectName(QStringLiteral("coiBar"));
        l->addWidget(bar);
    }
    if (coiOffersDeeper(r, m_coiGenerations, m_speciesCoi)) {
        l->addSpacing(10);
        QLabel *link = kit::text(coiDeeperText(m_speciesCoi.generationsMax()), 12, 500, AT::accent);
        l->addWidget(tapped(link, QStringLiteral("coiDeeper"), [this] { checkDeeper(); }), 0, Qt::AlignLeft);
    }
    if (m_coiAncestorsOpen && count >= 1) {
        l->addSpacing(12);
        QList<QWidget *> rows;
        // At most eight ancestors are listed, in the order of the answer, while the label above
        // gives the full count: with 11 of them it reads "共同祖先 11" over eight rows.
        for (qsizetype i = 0; i < count && i < 8; ++i) {
            const CommonAncestorDisplay &a = r.commonAncestors.at(i);
            auto *w = new QWidget;
            w->setObjectName(QStringLiteral("coiAncestor"));
            auto *rl = new QHBoxLayout(w);
            rl->setContentsMargins(0, 0, 0, 0);
            rl->setSpacing(8);
            rl->addWidget(dot(AT::zinc600, 6));
            ElidedText *name = elided(a.name.isEmpty() ? QStringLiteral("未命名") : a.name, 12, 400, AT::textBody);
            name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            rl->addWidget(name);
            rl->addWidget(elided(coiAncestorWhere(a), 10, 400, AT::textDim), 1);
            // The contribution is already a percentage and is printed without scaling: 1.5625
            // reads "贡献 1.56%".
            QLabel *share = kit::text(QStringLiteral("贡献 ") + QString::number(a.contribution, 'f', 2)
                                          + QStringLiteral("%"),
                                      AT::monoStyle(AT::textDim, 10).font, AT::textDim);
            rl->addWidget(share);
            rows << w;
        }
        l->addWidget(column(rows, 6));
    }
    return body;
}

// ---- status and dates ------------------------------------------------------

void PlaneFormDialog::setStatus(qint64 status)
{
    // A new status can add or remove whole date rows in statusSection, which is why the blocks are
    // redrawn and not just the tip under the buttons.
    planSetStatus(m_d, status, todayDay());
    rebuild();
}

void PlaneFormDialog::setPlaneDate(qint64 day)
{
    m_d.planeDate = day;
    rebuild();
}

// The section is drawn anew first: the tint then eases in on the due box that stays on screen
// (drawn after it, the new box would take the tint at once and the old one fade out of sight).
void PlaneFormDialog::setActualBreed(qint64 day)
{
    const bool flash = planSetActualBreed(m_d, day);
    rebuild();
    if (flash)
        flashLinked();
}

void PlaneFormDialog::setActualProduce(qint64 day)
{
    const bool flash = planSetActualProduce(m_d, day);
    rebuild();
    if (flash)
        flashLinked();
}

// A number the user picked is no longer the one suggested by the dam's history, so the hint beside
// the field goes even if both happen to be equal.
void PlaneFormDialog::setChipDays(qint64 days)
{
    planSetChipDays(m_d, days);
    m_daysFromHistory = false;
    rebuild();
}

QCoro::Task<> PlaneFormDialog::pickGestationDays()
{
    QPointer<PlaneFormDialog> self(this);
    const qint64 current = m_d.days;
    DialogBuilder build = [current](DialogRoute *route) -> QWidget * {
        return escDismissible(new CustomDaysView(current, route));
    };
    auto showing = showDesktopDialog(this, build);
    const QVariant picked = co_await std::move(showing);
    if (!self || !picked.isValid())
        co_return;
    // The typed number is the user's own, so the history hint goes here as well. The redraw then
    // has to come before the flash, for the same reason as in setActualBreed.
    m_daysFromHistory = false;
    const bool flash = planSetCustomDays(m_d, picked.toLongLong());
    rebuild();
    if (flash)
        flashLinked();
}

// Starting a running timer begins its interval anew. Two linked changes 500 ms apart therefore
// keep the tint for 1700 ms in all, and the first change cannot end the tint of the second early.
void PlaneFormDialog::flashLinked()
{
    setFlash(true);
    m_flashTimer->start();
}

// The flag is set even when no due box is on screen, as the box is missing while the plan waits
// for its pairing. dueField reads the flag when it makes a new box, so a redraw during the flash
// keeps the tint.
void PlaneFormDialog::setFlash(bool on)
{
    if (m_dueFlash == on)
        return;
    m_dueFlash = on;
    if (auto *box = findChild<kit::Box *>(QStringLiteral("dueBox"))) {
        // The look on screen has to be read before setLook replaces it, as the fade starts from
        // there.
        const kit::BoxLook from = box->shownLook();
        box->setLook(on ? kit::BoxLook{kit::withAlpha(AT::amber, 0.12), AT::amber, 10, 1} : inputBoxLook());
        box->fadeFrom(from, kTintMs);
    }
}

QCoro::Task<> PlaneFormDialog::loadMotherHistory(qint64 motherId)
{
    QPointer<PlaneFormDialog> self(this);
    m_historyLoading = true;
    rebuild();
    std::optional<MotherHistory> loaded;
    try {
        // The leading :: selects the request function; without it the name would find this method,
        // which has the same name but takes one argument. An edited plan passes its own id, so
        // that its litter does not count as the dam's history, and a new plan passes 0.
        auto loading = ::loadMotherHistory(motherId, m_d.isEdit ? mapInt(m_d.m, QStringLiteral("id")) : 0);
        loaded = co_await std::move(loading);
    } catch (...) {
    }
    // A late answer for a mother no longer chosen changes nothing.
    if (!self || m_d.motherId != motherId)
        co_return;
    m_historyLoading = false;
    if (loaded) {
        m_history = loaded->litters;
        // Applied before the redraw, so the litter card, the suggested days and the hint appear in
        // one step.
        applyHistoryGestation();
    }
    rebuild();
}

// The suggestion is worked out from the past litters and the days now set. When there is none,
// both the days and the hint stay as they are; when there is one, it overwrites the days and the
// field says where they came from.
void PlaneFormDialog::applyHistoryGestation()
{
    if (const std::optional<qint64> days = planSuggestedDays(PlanHistoryFigures::of(m_history), m_d.days)) {
        m_d.days = *days;
        m_daysFromHistory = true;
    }
}

QWidget *PlaneFormDialog::statusSection()
{
    QList<QWidget *> parts;
    // lastLitterCard reads the first entry of the history, so it must not be called with an empty
    // list. While the history is loading the card is left out.
    if (!m_historyLoading && !m_history.isEmpty())
        parts << lastLitterCard();
    // The keys are the plan's status numbers as text, which the handler turns back into a number,
    // so "2" becomes status 2. Keys and status values have to stay in step, or the control would
    // mark and set the wrong one.
    parts << column({fieldLabel(QStringLiteral("搭配状态")),
                     new Segmented({{QStringLiteral("0"), QStringLiteral("待搭配")},
                                    {QStringLiteral("1"), QStringLiteral("待生产")},
                                    {QStringLiteral("2"), QStringLiteral("已生产")},
                                    {QStringLiteral("3"), QStringLiteral("已归档")}},
                                   QString::number(m_d.status), [this](const QString &v) { setStatus(v.toLongLong()); }),
                     [this] {
                         QLabel *tip = note(planStatusTip(m_d.status));
                         tip->setObjectName(QStringLiteral("statusTip"));
                         return tip;
                     }()},
                    6);
    auto *plane = new LabeledDate(
        QStringLiteral("计划配种日期"), m_d.planeDate, [this](qint64 v) { setPlaneDate(v); }, QStringLiteral("选择日期"));
    plane->setObjectName(QStringLiteral("planeDate"));
    parts << row({plane, gestationField()});
    // The date rows build up with the status: at 0 there is only the planned date, at 1 the first
    // mating and the due date join it, and at 2 and 3 the actual birth date as well. An archived
    // plan thus still shows all its dates.
    if (m_d.status > planPairing) {
        auto *breed = new LabeledDate(
            QStringLiteral("第一脚配种日期"), m_d.actualBreed, [this](qint64 v) { setActualBreed(v); },
            QStringLiteral("选择日期"));
        breed->setObjectName(QStringLiteral("actualBreedDate"));
        parts << row({breed, dueField()});
    }
    if (m_d.status > planPregnant) {
        auto *produce = new LabeledDate(
            QStringLiteral("实际生产日期"), m_d.actualProduce, [this](qint64 v) { setActualProduce(v); },
            QStringLiteral("选择日期"));
        produce->setObjectName(QStringLiteral("actualProduceDate"));
        parts << row({produce, new QWidget});
    }
    QWidget *section = accentSection(column(parts, 14), QStringLiteral("状态与关键日期"));
    section->setObjectName(QStringLiteral("statusSection"));
    return section;
}

QWidget *PlaneFormDialog::lastLitterCard()
{
    // The history is sorted with the most recent litter first, so the first entry is the last
    // litter. The caller has made sure that there is one.
    const QJsonObject &last = m_history.first();
    const PlanHistoryFigures figures = PlanHistoryFigures::of(m_history);
    const qint64 produced = mapInt(last, QStringLiteral("actual_production_date"));
    const QDate today = CalendarDate::beijingToday();
    const qint64 months = planMonthsSince(produced, today);
    // Fewer than eight months since the last birth counts as recent. At 7 the outline and the
    // months note turn amber and the advice to let the dam rest is added; at 8 the card stays
    // plain.
    const bool recent = months < 8;

    auto *head = new QWidget;
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(8);
    hl->addWidget(kit::text(QStringLiteral("上一胎"), 13, 600, AT::text));
    hl->addWidget(elided(planDateText(mapInt(last, QStringLiteral("actual_breeding_date"))) + QStringLiteral(" → ")
                             + planDateText(produced),
                         12, 400, AT::textBody),
                  1);
    const qint64 count = mapInt(last, QStringLiteral("production_count"));
    if (count > 0)
        hl->addWidget(kit::text(QString::number(count) + QStringLiteral(" 崽"), 12, 500, AT::textBody));

    QList<QWidget *> notes;
    const auto small = [](const QString &text, const QColor &color) {
        QLabel *l = kit::text(text, 11, 400, color);
        l->setObjectName(QStringLiteral("litterNote"));
        return static_cast<QWidget *>(l);
    };
    if (const std::optional<qint64> g = planGestationOf(last))
        notes << small(QStringLiteral("孕期 ") + QString::number(*g) + QStringLiteral(" 天"), AT::textDim);
    // An average over a single litter says no more than that litter does, so at least two are
    // needed. With litters of 64 and 67 days the note reads "近 2 胎均值 65.5 天".
    if (figures.average && figures.recent.size() >= 2)
        notes << small(QStringLiteral("近 ") + QString::number(figures.recent.size()) + QStringLiteral(" 胎均值 ")
                           + QString::number(*figures.average, 'f', 1) + QStringLiteral(" 天"),
                       AT::textDim);
    notes << small(QStringLiteral("距今 ") + QString::number(months) + QStringLiteral(" 个月"),
                   recent ? AT::amber : AT::textDim);
    // Tells the user that some litters were left out of the figures, as the average may otherwise
    // not match the dates they remember.
    if (figures.excluded > 0)
        notes << small(QString::number(figures.excluded) + QStringLiteral(" 胎数据异常已剔除"), AT::textDim);

    QList<QWidget *> parts{head, flow(notes, 10)};
    if (recent) {
        QLabel *warn = note(QStringLiteral("距上一胎仅 ") + QString::number(months)
                                + QStringLiteral(" 个月,建议让种母充分休养后再安排"),
                            AT::amber);
        warn->setObjectName(QStringLiteral("litterWarning"));
        parts << warn;
    }
    QWidget *content = column(parts, 6);
    content->setContentsMargins(12, 10, 12, 10);
    auto *box = new kit::Box(content, kit::BoxLook{AT::whiteA03, recent ? kit::withAlpha(AT::amber, 0.5) : AT::whiteA08,
                                                   12, 1});
    box->setObjectName(QStringLiteral("lastLitterCard"));
    return box;
}

QWidget *PlaneFormDialog::gestationField()
{
    auto *caption = new QWidget;
    auto *cl = new QHBoxLayout(caption);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(6);
    cl->addWidget(fieldLabel(QStringLiteral("预计孕期(天)")));
    if (m_daysFromHistory) {
        QLabel *from = kit::text(QStringLiteral("按该种母历史推算"), 11, 400, AT::amber);
        from->setObjectName(QStringLiteral("daysFromHistory"));
        cl->addWidget(from, 0, Qt::AlignTop);
    }
    cl->addStretch(1);
    auto *chips = new QWidget;
    auto *chl = new QHBoxLayout(chips);
    chl->setContentsMargins(0, 0, 0, 0);
    chl->setSpacing(8);
    for (const qint64 d : {63, 65, 67}) {
        auto *chip = new ChipW(QString::number(d), m_d.days == d, [this, d] { setChipDays(d); });
        chip->setObjectName(QStringLiteral("daysChip_") + QString::number(d));
        chl->addWidget(chip);
    }
    // A number without a chip of its own is shown on the last chip: 66 marks it and makes it read
    // "66", while 65 marks its own chip and leaves this one as "其它". The three values must match
    // the list in the loop above, or a number could mark two chips or none.
    const bool standard = m_d.days == 63 || m_d.days == 65 || m_d.days == 67;
    auto *other = new ChipW(standard ? QStringLiteral("其它") : QString::number(m_d.days), !standard,
                            [this] { async::detach(pickGestationDays()); });
    other->setObjectName(QStringLiteral("daysOther"));
    other->setMinimumWidth(64);
    chl->addWidget(other);
    chl->addStretch(1);
    return column({caption, chips}, 0);
}

QWidget *PlaneFormDialog::dueField()
{
    // The due date is worked out from the draft at each redraw and not kept here, so it follows
    // each change of mating date or days. A value of 0 or less means there is none yet, and the
    // relative text is then left out.
    const qint64 due = planDueMs(m_d);
    QList<QWidget *> parts{kit::text(planDateText(due), 14, 600, AT::text)};
    parts.first()->setObjectName(QStringLiteral("dueDate"));
    if (due > 0) {
        QLabel *rel = kit::text(planDueRelative(m_d, CalendarDate::beijingToday()), 11, 400, AT::textDim);
        rel->setObjectName(QStringLiteral("dueRelative"));
        parts << rel;
    }
    auto *inner = new QWidget;
    auto *il = new QHBoxLayout(inner);
    il->setContentsMargins(12, 8, 12, 8);
    il->setSpacing(8);
    for (QWidget *p : parts)
        il->addWidget(p);
    il->addStretch(1);
    // A redraw in the middle of a flash makes a new box, which has to start with the tint or the
    // flash would be cut short. The two looks must match those in setFlash, and so must the object
    // name below, by which setFlash finds the box.
    auto *box = new kit::Box(inner, m_dueFlash ? kit::BoxLook{kit::withAlpha(AT::amber, 0.12), AT::amber, 10, 1}
                                               : inputBoxLook());
    box->setObjectName(QStringLiteral("dueBox"));
    return column({fieldLabel(QStringLiteral("预产期(自动)")), box}, 0);
}

// ---- display ---------------------------------------------------------------

void PlaneFormDialog::setShow(bool on)
{
    m_d.isShow = on;
    rebuild();
}

void PlaneFormDialog::setShowForecast(bool on)
{
    m_d.isShowForecast = on;
    rebuild();
}

QWidget *PlaneFormDialog::displaySection()
{
    // Both text fields are bound to controllers owned by the dialog, so these must exist before
    // this method is called.
    auto *count = new LabeledText(QStringLiteral("预计/实际后代数"), m_countC, LabeledTextSettings{.numeric = true});
    count->setFixedWidth(160);
    count->setObjectName(QStringLiteral("countField"));
    // Kept as members because this block is not drawn again: rebuild reaches the two tiles through
    // these pointers to show the draft's values.
    m_showTile = new ToggleTile(Glyph::preview, QStringLiteral("对外展示这条计划"), m_d.isShow,
                                [this](bool on) { setShow(on); });
    m_showTile->setObjectName(QStringLiteral("showTile"));
    m_showForecastTile = new ToggleTile(Glyph::sparkle, QStringLiteral("对外展示表现预测"), m_d.isShowForecast,
                                        [this](bool on) { setShowForecast(on); });
    m_showForecastTile->setObjectName(QStringLiteral("showForecastTile"));
    auto *top = new QWidget;
    auto *tl = new QHBoxLayout(top);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(0);
    tl->addWidget(count, 0, Qt::AlignTop);
    tl->addSpacing(16);
    tl->addWidget(m_showTile, 1, Qt::AlignBottom);
    tl->addSpacing(8);
    tl->addWidget(m_showForecastTile, 1, Qt::AlignBottom);
    auto *desc = new LabeledText(QStringLiteral("后代描述 / 备注"), m_descC,
                                 LabeledTextSettings{.hint = QStringLiteral("可选…"), .lines = 3});
    QWidget *section = accentSection(column({top, desc}, 16), QStringLiteral("展示配置"));
    section->setObjectName(QStringLiteral("displaySection"));
    return section;
}

// ---- forecast --------------------------------------------------------------

QCoro::Task<> PlaneFormDialog::loadStandards()
{
    // Reads the breed standards and then, for a new plan without one, looks in the merchant's
    // record for a standard to preselect. Both requests fail silently: the form stays usable, only
    // without the choices or without the preselection.
    QPointer<PlaneFormDialog> self(this);
    QList<QJsonObject> standards;
    try {
        auto loading = Backend::breedStandards();
        standards = co_await std::move(loading);
    } catch (...) {
        co_return;
    }
    if (!self)
        co_return;
    m_standards = standards;
    rebuild();
    // An edited plan keeps what it was saved with, even if that is no standard at all, so nothing
    // is preselected for it.
    if (m_d.isEdit || m_d.standardId)
        co_return;
    try {
        auto loading = Backend::getMerchant();
        const QJsonObject merchant = co_await std::move(loading);
        // Tested a second time because the user may have chosen a standard while the merchant's
        // record was loading; that choice must not be overwritten.
        if (!self || m_d.standardId)
            co_return;
        if (const std::optional<qint64> id = preselectedStandard(merchant, m_standards)) {
            m_d.standardId = id;
            rebuild();
        }
    } catch (...) {
    }
}

QCoro::Task<> PlaneFormDialog::simulate(int seq)
{
    QPointer<PlaneFormDialog> self(this);
    // The body is built before the first await, so it holds the pair this run's number stands for,
    // whatever is picked later.
    const QJsonObject body = simulateBody(m_d.fatherId, m_d.motherId, m_d.standardId);
    std::optional<ForecastAnswer> answer;
    QString failure;
    try {
        auto posting = Backend::post(QStringLiteral("/api/admin/genetic/breeding/simulate"), body);
        answer = ForecastAnswer::of(co_await std::move(posting));
    } catch (...) {
        failure = Backend::humanError(std::current_exception());
    }
    if (!self || m_analysisSeq != seq)
        co_return;
    // A request can succeed and still bring an error text of its own, which forecastSection shows
    // in place of the rows. When the request itself fails, the earlier forecast is dropped, so
    // that it does not pass for the present pair.
    if (answer) {
        m_forecast = answer->forecast;
        m_forecastError = answer->error;
    } else {
        m_forecast.reset();
        m_forecastError = QStringLiteral("模拟失败:") + failure;
    }
    m_forecastBusy = false;
    rebuild();
}

// The standard is part of the forecast request, so a new choice needs a new run. runAnalysis
// repeats the COI check along with it, although that does not use the standard, and so also brings
// it back to the normal depth.
void PlaneFormDialog::chooseStandard(const QString &label)
{
    m_d.standardId = standardIdOf(m_standards, label);
    runAnalysis();
}

QWidget *PlaneFormDialog::forecastSection()
{
    // The select works with labels, and chooseStandard turns the chosen one back into an id
    // through the same list of standards.
    QStringList labels;
    for (const QJsonObject &s : m_standards)
        labels << standardLabel(s);
    auto *select = new LabeledSelect(QStringLiteral("品种标准(影响表现型判定)"),
                                     standardLabelOf(m_standards, m_d.standardId), labels,
                                     m_standards.isEmpty() ? QStringLiteral("暂无品种标准")
                                                           : QStringLiteral("不限(通用推算)"),
                                     [this](const QString &label) { chooseStandard(label); });
    select->setObjectName(QStringLiteral("standardSelect"));
    QWidget *content = nullptr;
    // A running request comes first and an error second, so rows from an earlier pair or standard
    // do not show while a new forecast is on its way or after one has failed.
    if (m_forecastBusy) {
        content = spinnerLine(QStringLiteral("正在推算后代表现…"));
        content->setObjectName(QStringLiteral("forecastBusy"));
    } else if (!m_forecastError.isEmpty()) {
        content = iconLine(m_forecastError, Glyph::warning, AT::textDim, AT::textDim, 12);
        content->setObjectName(QStringLiteral("forecastError"));
    } else {
        // A missing forecast is read as an empty object, which has no rows and so ends in the
        // "暂无预测结果" note.
        const ForecastView view = ForecastView::of(m_forecast.value_or(QJsonObject{}));
        if (view.rows.isEmpty()) {
            content = note(QStringLiteral("暂无预测结果"));
            content->setObjectName(QStringLiteral("forecastEmpty"));
        } else {
            QList<QWidget *> parts;
            for (const ForecastRow &r : view.rows) {
                auto *w = new QWidget;
                w->setObjectName(QStringLiteral("phenotypeRow"));
                auto *rl = new QHBoxLayout(w);
                rl->setContentsMargins(0, 0, 0, 0);
                rl->setSpacing(10);
                auto *name = new QWidget;
                // The fixed widths of the name and, further on, of the percentage leave the same
                // room between them in each row, so the bars start and end in line and can be
                // compared by eye.
                name->setFixedWidth(150);
                auto *nl = new QHBoxLayout(name);
                nl->setContentsMargins(0, 0, 0, 0);
                nl->setSpacing(4);
                nl->addWidget(elided(r.phenotype, 12, 400, AT::textBody), 1);
                if (r.inferred) {
                    QLabel *inferred = kit::text(QStringLiteral("推断"), 10, 400, AT::textFaint);
                    inferred->setObjectName(QStringLiteral("inferred"));
                    nl->addWidget(inferred);
                }
                rl->addWidget(name);
                rl->addWidget(new ShareTrack(AT::accent, r.fraction, 5), 1);
                QLabel *pct = kit::text(r.percent, AT::monoStyle(AT::textDim, 10).font, AT::textDim);
                pct->setFixedWidth(48);
                pct->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                rl->addWidget(pct);
                parts << w;
            }
            // The blood line 10 px below the rows, each risk and warning 6 px below the line before it.
            content = new QWidget;
            auto *cl = new QVBoxLayout(content);
            cl->setContentsMargins(0, 0, 0, 0);
            cl->setSpacing(0);
            cl->addWidget(column(parts, 8));
            if (view.blood) {
                QWidget *blood = iconLine(*view.blood, Glyph::warning, AT::rose, AT::textDim, 10);
                blood->setObjectName(QStringLiteral("bloodLine"));
                cl->addSpacing(10);
                cl->addWidget(blood);
            }
            for (const QString &risk : view.risks) {
                QWidget *line = iconLine(risk, Glyph::warning, AT::amber, AT::amber, 10);
                line->setObjectName(QStringLiteral("riskLine"));
                cl->addSpacing(6);
                cl->addWidget(line);
            }
            for (const QString &warning : view.warnings) {
                QLabel *line = note(warning, AT::textFaint, 10);
                line->setObjectName(QStringLiteral("warningLine"));
                cl->addSpacing(6);
                cl->addWidget(line);
            }
        }
    }
    QWidget *section = accentSection(column({select, content}, 12), QStringLiteral("表现预测"),
                                     QStringLiteral("基于双亲基因档案推算,仅供参考"));
    section->setObjectName(QStringLiteral("forecastSection"));
    return section;
}
