/*
 * Opens a sheet with one note field and, on submit, sends the trimmed note to the lead's own
 * handle address. The caller learns whether the sheet saved.
 */
#include "desktop/features/analytics/lead_handling.h"

#include "desktop/app/backend/backend.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"

QCoro::Task<bool> handleLead(QWidget *context, QJsonObject lead)
{
    const QString path = QStringLiteral("/api/admin/leads/") + net::pathSegment(mapInt(lead, QStringLiteral("id"))) +
                         QStringLiteral("/handle");
    // The path is held by value, so the handler needs nothing from this coroutine's frame. The
    // note is optional: a blank or missing one still goes out, as an empty string.
    FormSubmit submit = [path](QJsonObject values) -> QCoro::Task<> {
        QJsonObject body{{QStringLiteral("note"), text::trim(values.value(QStringLiteral("note")).toString())}};
        auto sending = Backend::put(path, body);
        co_await std::move(sending);
    };
    auto showing = showFormSheet(context, {FieldSpec{QStringLiteral("note"), QStringLiteral("跟进备注(可空)"), FieldKind::text}},
                                 submit,
                                 QStringLiteral("标记已处理:") +
                                     mapStr(lead, QStringLiteral("user_nickname"), QStringLiteral("客户")),
                                 FormSheetOptions{.submitLabel = QStringLiteral("标记已处理")});
    const bool saved = co_await std::move(showing);
    co_return saved;
}
