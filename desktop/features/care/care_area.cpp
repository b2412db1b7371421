#include "desktop/features/care/care_area.h"

#include "desktop/app/care_hooks.h"
#include "desktop/features/care/record_form_dialog.h"

void registerCareArea()
{
    CareServices &care = CareServices::instance();
    if (!care.openRecordForm)
        care.openRecordForm = [](QWidget *context, std::optional<QJsonObject> record, QList<QJsonObject> cats,
                                 std::optional<qint64> eventId) {
            return RecordFormDialog::show(context, RecordFormArgs{.record = std::move(record),
                                                                  .preselectedCats = std::move(cats),
                                                                  .initialEventId = eventId});
        };
}
