#include "desktop/features/care/care_area.h"

#include "desktop/app/care_hooks.h"
#include "desktop/app/dossier_hooks.h"
#include "desktop/features/care/cat_goods_section.h"
#include "desktop/app/workbench/view_registry.h"
#include "desktop/features/care/record_detail.h"
#include "desktop/features/care/record_form_dialog.h"
#include "desktop/features/care/weight_view.h"

void registerCareArea()
{
    registerViewBuilder(QStringLiteral("recordDetail"), recordDetailView);
    registerViewBuilder(QStringLiteral("eventList"), eventListView);
    registerViewBuilder(QStringLiteral("vaccineList"), vaccineListView);
    registerViewBuilder(QStringLiteral("healthList"), healthListView);
    registerViewBuilder(QStringLiteral("weight"), [](QWidget *context, const ViewParams &) {
        return new WeightView(context);
    });
    CareServices &care = CareServices::instance();
    if (!care.openRecordForm)
        care.openRecordForm = [](QWidget *context, std::optional<QJsonObject> record, QList<QJsonObject> cats,
                                 std::optional<qint64> eventId) {
            return RecordFormDialog::show(context, RecordFormArgs{.record = std::move(record),
                                                                  .preselectedCats = std::move(cats),
                                                                  .initialEventId = eventId});
        };
    DossierHooks &dossier = DossierHooks::instance();
    if (!dossier.catGoodsSection) {
        dossier.catGoodsSection = [](CatGoodsSectionParams params) -> QWidget * {
            return new CatGoodsSection(std::move(params));
        };
        dossier.setCatGoodsParams = [](QWidget *section, CatGoodsSectionParams params) {
            if (auto *s = qobject_cast<CatGoodsSection *>(section))
                s->setParams(std::move(params));
        };
    }
}
