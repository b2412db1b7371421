// The action bar of the breeding plan detail and its five actions. A write that went
// through is announced (`announcePlan`): this detail, the plans list, the pregnancy
// board and the dossiers follow the announcement.
#include "desktop/features/breeding/plan_detail.h"
#include "desktop/features/breeding/plan_requests.h"
#include "desktop/features/breeding/plane_form_dialog.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/breeding/plan_detail.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

// The current instant in milliseconds, from the app's Clock. It prefills the reminder and breeding
// dates and stands in for them when the body is built.
qint64 nowMs()
{
    return Clock::instance().now().toMSecsSinceEpoch();
}

// Today's calendar day in Beijing, encoded by CalendarDate, or 0 if it can't be encoded. The birth
// date uses this day value, unlike the other two forms, which start from the current instant.
qint64 actionsToday()
{
    return CalendarDate::encode(CalendarDate::beijingToday()).value_or(0);
}

// Builds one button of the bar. An outlined button has no fill, a thin border and body-coloured
// ink; the other kind is filled with the accent and has no border. The label doubles as the
// accessible name, because the clickable part is a custom box and not a standard button.
QWidget *actButton(const QString &label, Glyph icon, std::function<void()> onTap, bool outline)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    const QColor ink = outline ? AT::textBody : AT::onAccent;
    l->addWidget(Glyphs::label(icon, 13, ink));
    l->addWidget(kit::text(label, 12, 500, ink));
    auto *box = new kit::Box(w, outline ? kit::BoxLook{QColor(), AT::whiteA10, 10, 1} : kit::BoxLook{AT::accent, QColor(), 10, 0},
                             QMargins(16, 8, 16, 8));
    auto *c = new Clickable(box, std::move(onTap));
    c->setObjectName(QStringLiteral("planAction"));
    c->setAccessibleName(label);
    return c;
}

} // namespace

// planActions decides from the status which actions appear and in what order; this method only
// maps each label to a look and a coroutine. Labels are matched by their exact text, so a label
// changed there must be changed here too. The handlers hold a QPointer, so a tap that arrives
// after the detail has gone does nothing.
QWidget *BreedingPlanDetail::actionBar(const QJsonObject &plan)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("planActionBar"));
    auto *flow = new FlowLayout(w, 8, 8);
    QPointer<BreedingPlanDetail> self(this);
    for (const QString &label : planActions(mapInt(plan, QStringLiteral("status")))) {
        // The edit handler captures the plan as it was when the bar was built; a reload builds a
        // new bar with the new record.
        if (label == u"编辑")
            flow->addWidget(actButton(label, Glyph::preview, [self, plan] {
                if (self)
                    async::detach(self->editPlan(plan));
            }, true));
        else if (label == u"确认搭配")
            flow->addWidget(actButton(label, Glyph::check, [self] {
                if (self)
                    async::detach(self->confirmBreeding());
            }, false));
        else if (label == u"确认生产")
            flow->addWidget(actButton(label, Glyph::check, [self] {
                if (self)
                    async::detach(self->confirmProduction());
            }, false));
        else if (label == u"产期提醒")
            flow->addWidget(actButton(label, Glyph::calendar, [self] {
                if (self)
                    async::detach(self->setReminder());
            }, true));
        else
            flow->addWidget(actButton(label, Glyph::lock, [self] {
                if (self)
                    async::detach(self->archive());
            }, true));
    }
    // The flow wraps its buttons onto more rows when the bar is narrow, so the height is declared
    // to depend on the width.
    QSizePolicy policy = w->sizePolicy();
    policy.setHeightForWidth(true);
    w->setSizePolicy(policy);
    return w;
}

// Asks first, then writes, then announces. The detail can be destroyed during the dialog or the
// request, so the pointer is checked after each of these waits, before members or the toast are
// touched.
QCoro::Task<> BreedingPlanDetail::archive()
{
    QPointer<BreedingPlanDetail> self(this);
    ConfirmOptions o;
    o.message = QStringLiteral("归档后不再出现在进行中列表。");
    o.confirmLabel = QStringLiteral("归档");
    o.danger = false;
    auto asking = confirmDialog(this, QStringLiteral("归档此繁育计划?"), o);
    const bool go = co_await std::move(asking);
    if (!self || !go)
        co_return;
    bool ok = true;
    try {
        // path() throws for an id that can't form a path segment; inside the try that ends in the
        // same error toast as a failed request.
        auto putting = Backend::put(path("/api/admin/cat/planes/archive/"));
        co_await std::move(putting);
    } catch (...) {
        // The result is kept in a flag so that the check of the pointer below comes before either
        // toast.
        ok = false;
    }
    if (!self)
        co_return;
    if (!ok) {
        toast(this, QStringLiteral("操作失败"), {.error = true});
        co_return;
    }
    toast(this, QStringLiteral("已归档"));
    auto announcing = announcePlan(m_planId);
    co_await std::move(announcing);
}

// Works without a pointer check after the sheet closes: the id, the fallback and the request path
// are copied up front, and no member is read afterwards. An unusable id makes path() throw before
// the sheet opens.
QCoro::Task<> BreedingPlanDetail::setReminder()
{
    const QString planId = m_planId;
    // One instant serves both as the date shown in the field and as the fallback in the body, so
    // the two agree however long the sheet stays open.
    const qint64 fallback = nowMs();
    const QString target = path("/api/admin/cat/planes/remind/");
    FormSubmit submit = [target, fallback](QJsonObject values) -> QCoro::Task<> {
        const QJsonObject body = reminderBody(values.value(QStringLiteral("reminder_date")),
                                              values.value(QStringLiteral("message")), fallback);
        auto putting = Backend::put(target, body);
        // A failed request is not caught here; the exception passes to the form sheet that runs
        // the submit function.
        co_await std::move(putting);
    };
    QList<FieldSpec> fields{{QStringLiteral("reminder_date"), QStringLiteral("提醒日期"), FieldKind::date, QJsonValue(fallback)},
                            {QStringLiteral("message"), QStringLiteral("备注"), FieldKind::text, QJsonValue(QStringLiteral("产前检查"))}};
    auto showing = showFormSheet(this, fields, submit, QStringLiteral("设置产期提醒"),
                                 FormSheetOptions{.submitLabel = QStringLiteral("设置")});
    const bool saved = co_await std::move(showing);
    if (saved) {
        // The reminder is a to-do of the service's: the to-do list, the calendar and the home follow.
        RecordChanges::instance().tell(RecordChanges::reminder, QString());
        auto announcing = announcePlan(planId);
        co_await std::move(announcing);
    }
}

// Follows the same course as setReminder(), with the birth date and the litter's size as fields.
// The announcement leads this detail to read the plan again, which is how the new status and its
// other buttons appear.
QCoro::Task<> BreedingPlanDetail::confirmProduction()
{
    const QString planId = m_planId;
    const qint64 fallback = actionsToday();
    const QString target = path("/api/admin/cat/planes/confirm/");
    FormSubmit submit = [target, fallback](QJsonObject values) -> QCoro::Task<> {
        const QJsonObject body = confirmProductionBody(values.value(QStringLiteral("birthday")),
                                                       values.value(QStringLiteral("production_count")), fallback);
        auto putting = Backend::put(target, body);
        co_await std::move(putting);
    };
    // The count starts at 1 and its rule asks for a whole number.
    QList<FieldSpec> fields{{QStringLiteral("birthday"), QStringLiteral("生产日期"), FieldKind::date, QJsonValue(fallback)},
                            {QStringLiteral("production_count"), QStringLiteral("产仔数"), FieldKind::number,
                             QJsonValue(QStringLiteral("1")), {}, {}, NumberRule{.whole = true}}};
    auto showing = showFormSheet(this, fields, submit, QStringLiteral("确认生产"),
                                 FormSheetOptions{.submitLabel = QStringLiteral("确认")});
    const bool saved = co_await std::move(showing);
    if (saved) {
        auto announcing = announcePlan(planId);
        co_await std::move(announcing);
    }
}

// Records the mating date in the same way: the values are copied first, the sheet does the writing
// through the submit function, and only a saved sheet is announced. A cancelled one changes
// nothing.
QCoro::Task<> BreedingPlanDetail::confirmBreeding()
{
    const QString planId = m_planId;
    const qint64 fallback = nowMs();
    const QString target = path("/api/admin/cat/planes/breeding/");
    FormSubmit submit = [target, fallback](QJsonObject values) -> QCoro::Task<> {
        const QJsonObject body = confirmBreedingBody(values.value(QStringLiteral("breed_date")), fallback);
        auto putting = Backend::put(target, body);
        co_await std::move(putting);
    };
    QList<FieldSpec> fields{{QStringLiteral("breed_date"), QStringLiteral("配种日期"), FieldKind::date, QJsonValue(fallback)}};
    auto showing = showFormSheet(this, fields, submit, QStringLiteral("确认搭配"),
                                 FormSheetOptions{.submitLabel = QStringLiteral("确认")});
    const bool saved = co_await std::move(showing);
    if (saved) {
        auto announcing = announcePlan(planId);
        co_await std::move(announcing);
    }
}

// The plan is taken by value, so the coroutine keeps its own copy while the dialog is open, even
// if a reload replaces the record that the button was built from.
QCoro::Task<> BreedingPlanDetail::editPlan(QJsonObject plan)
{
    // The form's save announces the plan: this detail follows it with the other views.
    auto showing = PlaneFormDialog::show(this, plan);
    co_await std::move(showing);
}
