// The actions on the shown customer: binding and unbinding pets, the level,
// points and balance requests. Each reads the record the detail showed when
// the button was pressed; every change but the balance request reloads the
// detail in place and tells the views that show the customer.

#include "desktop/features/customers/customer_detail.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/cats/cat_picker.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/toast.h"
#include "shared/core/net/errors.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/integer_text.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/customers/customer_record.h"

using namespace customers;

namespace {
// A select field's value as an integer; none when nothing is chosen.
std::optional<qint64> integer_text_or_none(const QJsonValue &value)
{
    // toString() gives an empty string for a JSON value that is not a string, so the options of
    // the fields read here must carry their numbers as text: "12", not 12.
    return integer_text::decimal(text::trim(value.toString()));
}
} // namespace

// Loads the cats first, then shows a sheet with one field, and sends the pair from the sheet's
// submit step. The record is taken by value because it must live in the coroutine's frame across
// the waits.
QCoro::Task<> CustomerDetail::bind(QJsonObject record)
{
    // The panel can be deleted while this coroutine waits. The guard is tested after each wait,
    // before the panel is used again.
    QPointer<CustomerDetail> self(this);
    // A failing cat list opens nothing: the failure goes to the uncaught-error record.
    QJsonObject query{{QStringLiteral("page_num"), 0}, {QStringLiteral("page_size"), 500}};
    auto loading = Backend::list(QStringLiteral("/api/admin/cats"), query);
    const QList<QJsonObject> cats = co_await std::move(loading);
    if (!self)
        co_return;
    // Read now, so that the submit step carries a plain number and needs neither the record nor
    // the panel.
    const qint64 userId = mapInt(record, QStringLiteral("id"));
    FieldSpec field{QStringLiteral("cat_id"), QStringLiteral("爱宠"), FieldKind::select};
    field.options = bindChoices(cats, record);
    // Chosen in the program's searchable cat picker, not a menu of every name over the window; a
    // cat that is already the customer's is told, not taken.
    field.pick = [record](QWidget *context) -> QCoro::Task<std::optional<QString>> {
        const QJsonObject customer = record; // into the frame: the closure may be gone by the answer
        // The context can go away while the picker is open, and the toast below needs it.
        QPointer<QWidget> guard(context);
        auto picking = pickCat(context, QStringLiteral("选一只爱宠"));
        const std::optional<QJsonObject> cat = co_await std::move(picking);
        if (!cat || !guard)
            co_return std::nullopt;
        const qint64 id = mapInt(*cat, QStringLiteral("id"));
        // Checked against the pets of the record as it was shown. For a customer with cats 7 and
        // 9, choosing 9 shows the toast and gives none, while choosing 12 gives "12".
        for (const QJsonObject &pet : userCats(customer))
            if (mapInt(pet, QStringLiteral("id")) == id) {
                toast(guard, QStringLiteral("「") + mapStr(*cat, QStringLiteral("name"), QStringLiteral("爱宠")) +
                                 QStringLiteral("」已经是这位客户的爱宠"),
                      ToastOptions{.error = true});
                co_return std::nullopt;
            }
        // Given as text because the submit step reads the field with toString().
        co_return QString::number(id);
    };
    FormSubmit submit = [userId](QJsonObject values) -> QCoro::Task<> {
        const std::optional<qint64> catId = integer_text_or_none(values.value(QStringLiteral("cat_id")));
        // The throw comes before the request, so nothing is sent without a cat.
        if (!catId)
            throw ValidationException(QStringLiteral("请选择爱宠"));
        QJsonObject body{{QStringLiteral("user_id"), userId}, {QStringLiteral("cat_id"), *catId}};
        auto sending = Backend::post(QStringLiteral("/api/admin/users/bind/cat"), body);
        co_await std::move(sending);
    };
    auto showing = showFormSheet(this, {field}, submit, QStringLiteral("绑定爱宠"),
                                 FormSheetOptions{.submitLabel = QStringLiteral("绑定")});
    const bool saved = co_await std::move(showing);
    // Both tests are needed: the sheet may have saved after the panel went away, and then there is
    // nothing left to reload.
    if (self && saved)
        self->written();
}

QCoro::Task<> CustomerDetail::unbind(QJsonObject record, QJsonObject pet)
{
    QPointer<CustomerDetail> self(this);
    auto asking = confirmDialog(this, QStringLiteral("解绑「") + mapStr(pet, QStringLiteral("name")) + QStringLiteral("」?"),
                                ConfirmOptions{.confirmLabel = QStringLiteral("解绑"),
                                               .message = QStringLiteral("从该客户名下移除。")});
    const bool confirmed = co_await std::move(asking);
    if (!self || !confirmed)
        co_return;
    // Both ids come from the maps the card was built with, so the pair sent is the one the user
    // saw when pressing the button, even if the file has reloaded since.
    QJsonObject body{{QStringLiteral("user_id"), mapInt(record, QStringLiteral("id"))},
                     {QStringLiteral("cat_id"), mapInt(pet, QStringLiteral("id"))}};
    // The outcome is kept in a flag so that one test of the panel, after the wait, covers both the
    // failure toast and the success path.
    bool ok = true;
    try {
        auto sending = Backend::del(QStringLiteral("/api/admin/users/unbind/cat"), body);
        co_await std::move(sending);
    } catch (...) {
        ok = false;
    }
    if (!self)
        co_return;
    if (!ok) {
        toast(self, QStringLiteral("解绑失败"), ToastOptions{.error = true});
        co_return;
    }
    toast(self, QStringLiteral("已解绑"));
    self->written();
}

QCoro::Task<> CustomerDetail::setLevel(QJsonObject record)
{
    QPointer<CustomerDetail> self(this);
    QList<QJsonObject> levels;
    // A failure is swallowed on purpose: the level can still be cleared without the list of
    // levels.
    try {
        auto loading = Backend::list(QStringLiteral("/api/admin/membership/levels"));
        levels = co_await std::move(loading);
    } catch (...) {
        levels.clear(); // only "普通(清除等级)" is offered
    }
    if (!self)
        co_return;
    // Built before the sheet opens and captured by value, so the submit step does not touch the
    // panel.
    const QString path = QStringLiteral("/api/admin/membership/") +
                         net::pathSegment(mapInt(record, QStringLiteral("id"))) + QStringLiteral("/level");
    FieldSpec field{QStringLiteral("level"), QStringLiteral("等级"), FieldKind::select};
    // The present level as text, the form in which the chosen value is read back: level 2 starts
    // the field at "2".
    field.initial = QString::number(mapInt(record, QStringLiteral("member_level")));
    field.options = levelChoices(levels);
    FormSubmit submit = [path](QJsonObject values) -> QCoro::Task<> {
        // A value that does not read as an integer is sent as 0, so this sheet has no "nothing
        // chosen" error, unlike the one in bind(). A choice of "3" sends 3.
        const qint64 level = integer_text_or_none(values.value(QStringLiteral("level"))).value_or(0);
        QJsonObject body{{QStringLiteral("level"), level}};
        auto sending = Backend::put(path, body);
        co_await std::move(sending);
    };
    auto showing = showFormSheet(this, {field}, submit, QStringLiteral("设置会员等级"));
    const bool saved = co_await std::move(showing);
    if (self && saved)
        self->written();
}

QCoro::Task<> CustomerDetail::adjustPoints(QJsonObject record)
{
    QPointer<CustomerDetail> self(this);
    const qint64 userId = mapInt(record, QStringLiteral("id"));
    // One signed field serves both directions: 50 adds fifty points and -50 takes fifty away,
    // hence the rule that allows a minus sign but no fraction.
    const QList<FieldSpec> fields{
        FieldSpec{QStringLiteral("points"), QStringLiteral("积分(正加负扣)"), FieldKind::number, {}, {}, {},
                  NumberRule{.whole = true, .negative = true}},
        FieldSpec{QStringLiteral("remark"), QStringLiteral("备注"), FieldKind::text}};
    FormSubmit submit = [userId](QJsonObject values) -> QCoro::Task<> {
        // The text is checked again here, since the field's rule alone does not exclude 0. A
        // refused value throws before anything is sent.
        const std::optional<qint64> points = pointsInput(values.value(QStringLiteral("points")).toString());
        if (!points)
            throw ValidationException(QStringLiteral("填一个非 0 整数"));
        // The remark may be empty, unlike the reason in adjustBalance(), which is required.
        QJsonObject body{{QStringLiteral("user_id"), userId},
                         {QStringLiteral("points"), *points},
                         {QStringLiteral("remark"), text::trim(values.value(QStringLiteral("remark")).toString())}};
        auto sending = Backend::post(QStringLiteral("/api/admin/point/adjust"), body);
        co_await std::move(sending);
    };
    auto showing = showFormSheet(this, fields, submit, QStringLiteral("调整积分"),
                                 FormSheetOptions{.submitLabel = QStringLiteral("确认调整")});
    const bool saved = co_await std::move(showing);
    if (self && saved)
        self->written();
}

// Sends a request that finance must approve. The balance shown does not change yet, so this ends
// in a toast and not in written().
QCoro::Task<> CustomerDetail::adjustBalance(QJsonObject record)
{
    QPointer<CustomerDetail> self(this);
    const qint64 userId = mapInt(record, QStringLiteral("id"));
    FieldSpec direction{QStringLiteral("adjust_type"), QStringLiteral("方向"), FieldKind::select};
    // Preset, so the form has a direction even if the user never touches the field.
    direction.initial = QStringLiteral("INCREASE");
    direction.options = {{QStringLiteral("INCREASE"), QStringLiteral("增加")},
                         {QStringLiteral("DECREASE"), QStringLiteral("扣减")}};
    const QList<FieldSpec> fields{direction,
                                  FieldSpec{QStringLiteral("amount"), QStringLiteral("金额(¥)"), FieldKind::number},
                                  FieldSpec{QStringLiteral("reason"), QStringLiteral("原因"), FieldKind::text}};
    FormSubmit submit = [userId](QJsonObject values) -> QCoro::Task<> {
        // The amount goes from the input to the body as text, so no conversion to double happens
        // here that could alter its decimals.
        const std::optional<QString> amount = balanceAmount(values.value(QStringLiteral("amount")).toString());
        if (!amount)
            throw ValidationException(QStringLiteral("金额要大于 0"));
        const QString reason = text::trim(values.value(QStringLiteral("reason")).toString());
        // Tested after the trim, so a reason made only of spaces counts as missing.
        if (reason.isEmpty())
            throw ValidationException(QStringLiteral("写一句原因,审批人要看"));
        QJsonObject body{{QStringLiteral("user_id"), userId},
                         {QStringLiteral("adjust_type"), values.value(QStringLiteral("adjust_type")).toString()},
                         {QStringLiteral("amount"), *amount},
                         {QStringLiteral("reason"), reason}};
        auto sending = Backend::post(QStringLiteral("/api/admin/wallet/adjust"), body);
        co_await std::move(sending);
    };
    auto showing = showFormSheet(this, fields, submit, QStringLiteral("调整余额(需财务审批)"),
                                 FormSheetOptions{.submitLabel = QStringLiteral("提交审批")});
    const bool saved = co_await std::move(showing);
    if (self && saved)
        toast(self, QStringLiteral("已提交,财务审批通过后生效"));
}
