/*
 * Collects sale details in a form sheet, sends them and lets a toast take the sale back; a
 * separate dialog confirms the clearing of sale records. The submit lambda sends the sale while
 * the sheet is open, and only after the sheet reports success does the toast appear, whose action
 * starts runUndo(). Both coroutines hold the context in a QPointer, as it may be deleted while
 * they wait.
 */
#include "desktop/features/cats/sale_confirm_sheet.h"

#include "desktop/app/backend/backend.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/moments.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/rilo.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/errors.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/cat/cat_edits.h"
#include "shared/domain/cat/cat_money.h"

#include <QPointer>
#include <memory>

namespace {
QCoro::Task<> runUndo(QPointer<QWidget> context, QString catId, qint64 previous, std::function<void()> onUndone)
{
    bool ok = false;
    try {
        const QString path = QStringLiteral("/api/admin/cats/") + net::pathSegment(catId) + QStringLiteral("/sale-revert");
        auto sending = Backend::put(path, cat_edits::undoBody(previous));
        co_await std::move(sending);
        ok = true;
    } catch (...) {
    }
    // onUndone() runs outside the try block, so an exception from it is not reported as a failed
    // undo. It runs even when the context is gone; only the toast needs the widget.
    if (ok) {
        if (onUndone)
            onUndone();
        if (context)
            toast(context, QStringLiteral("已撤销"));
    } else if (context) {
        toast(context, QStringLiteral("撤销失败"), {.error = true});
    }
}
} // namespace

QCoro::Task<bool> showSaleConfirmSheet(QWidget *context, QString catId, QString name, qint64 previousCategory,
                                       QString price, std::function<void()> onUndone)
{
    QPointer<QWidget> ctx(context);
    const QDateTime now = Clock::instance().now();
    const qint64 start = CalendarDate::beijingMs(CalendarDate::beijingDay(now));
    QList<FieldSpec> fields{
        {QStringLiteral("sold_at"), QStringLiteral("成交日"), FieldKind::date, start, {}, {}},
        {QStringLiteral("sold_price"), QStringLiteral("成交价(¥)"), FieldKind::number,
         cat_money::salePriceInit(price), {}, QStringLiteral("选填")},
        {QStringLiteral("buyer_province"), QStringLiteral("买家省"), FieldKind::text, QString(), {},
         QStringLiteral("选填,如:广东省")},
        {QStringLiteral("buyer_city"), QStringLiteral("买家市"), FieldKind::text, QString(), {},
         QStringLiteral("选填,如:深圳市")},
    };
    // catId and start live in the lambda object, not in the coroutine's frame. Both are read
    // before the co_await; code added after it would need the lambda to be still alive.
    FormSubmit submit = [catId, start](QJsonObject values) -> QCoro::Task<> {
        // A refused price throws before anything is sent.
        if (const auto refused = cat_money::priceRefusal(QStringLiteral("成交价"), json::textForm(values.value("sold_price"))))
            throw ValidationException(*refused);
        const QString path =
            QStringLiteral("/api/admin/cats/update/") + net::pathSegment(catId) + QStringLiteral("/category/sale");
        // The clock is read again here, as the sheet may have been open for a while; start stays
        // the day offered at opening.
        auto sending = Backend::put(path, cat_edits::saleBody(values, start, Clock::instance().now()));
        co_await std::move(sending);
    };
    FormSheetOptions options;
    options.note = QStringLiteral("成交信息用于年度总结与足迹统计,之后也可以在猫咪档案里「补成交信息」");
    options.submitLabel = QStringLiteral("确认成交");
    options.successToast = QString();
    auto showing = showFormSheet(context, fields, submit, QStringLiteral("「") + name + QStringLiteral("」成交确认"),
                                 options);
    const bool saved = co_await std::move(showing);
    if (!saved)
        co_return false;
    if (ctx)
        showMoment(ctx, QStringLiteral("成交记录已归档,年度总结与足迹会带上这一笔。"), Rilo::gift(),
                   Seals::deal(), name + QStringLiteral(" 已交付新家"));
    if (ctx) {
        // Shared, because std::function may copy the lambda and the copies must see the same flag.
        auto used = std::make_shared<bool>(false);
        ToastOptions o;
        o.actionLabel = QStringLiteral("撤销");
        o.duration = 5000;
        // Captures by value, as the action can run after this coroutine has returned.
        o.onAction = [used, ctx, catId, previousCategory, onUndone] {
            // One undo per sale, also after a failed one.
            if (*used)
                return;
            *used = true;
            async::detach(runUndo(ctx, catId, previousCategory, onUndone));
        };
        toast(ctx, QStringLiteral("已标记售出"), o);
    }
    // The sale is registered by now, so the result is true even if the context is gone and no
    // toast was shown.
    co_return true;
}

// Only asks and changes nothing itself.
QCoro::Task<bool> confirmLeaveSold(QWidget *context)
{
    ConfirmOptions o;
    o.message = QStringLiteral("将清除这只宠物的成交记录(成交日 / 成交价 / 买家去向与售出明细)。");
    o.confirmLabel = QStringLiteral("确认清除");
    auto asking = confirmDialog(context, QStringLiteral("离开「已有家长」?"), o);
    co_return co_await std::move(asking);
}
