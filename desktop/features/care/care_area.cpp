/*
 * Connects the care screens to the rest of the workbench. registerCareArea() registers the view
 * builders by name and fills the hooks in CareServices and DossierHooks, through which other code
 * can open care forms and sections without knowing their classes. A hook that is already set is
 * left alone, so the function can run again or after another provider. The two helpers above it
 * give the dossier's diet summary its record action.
 */
#include "desktop/features/care/care_area.h"

#include "desktop/app/hooks/care_hooks.h"
#include "desktop/app/hooks/dossier_hooks.h"
#include "desktop/features/care/cat_goods_section.h"
#include "desktop/features/care/protein_marks.h"
#include "desktop/features/care/diet_views.h"
#include "shared/core/async/async.h"
#include "desktop/app/workbench/view_registry.h"
#include "desktop/features/care/record_detail.h"
#include "desktop/features/care/record_form_dialog.h"
#include <QPointer>
#include "desktop/features/care/weight_chart.h"
#include "desktop/features/care/weight_sheet.h"
#include "desktop/features/care/weight_view.h"

namespace {
// Parameters by value: the frame keeps them when the summary goes meanwhile.
QCoro::Task<> recordDiet(QPointer<DietSummaryBody> target, QJsonObject cat, std::function<void()> saved, DietSeed seed)
{
    // The summary can be deleted between the tap and this point, and the form needs it as its
    // context.
    if (!target)
        co_return;
    auto opening = openDietRecord(target, QList<QJsonObject>{cat}, std::move(seed));
    const bool ok = co_await std::move(opening);
    // `saved` is the frame's own copy, so the refresh runs even if the summary went away while the
    // form was open. It may be empty, and calling an empty std::function throws.
    if (ok && saved)
        saved();
}

// The dossier's record action: the form for its one cat, then its own refresh.
void installDietRecorder(DietSummaryBody *body, const DietSummaryParams &params)
{
    // The form expects cats as JSON objects, so one is put together from the parameters. An id
    // that is not a number becomes 0.
    const QJsonObject cat{{QStringLiteral("id"), params.catId.toLongLong()},
                          {QStringLiteral("name"), params.catName},
                          {QStringLiteral("thumb"), params.catThumb}};
    const std::function<void()> saved = params.onSaved;
    // The body keeps this callback, so the callback holds the body only weakly.
    QPointer<DietSummaryBody> target(body);
    body->setOnRecord([target, cat, saved](DietSeed seed) { return recordDiet(target, cat, saved, std::move(seed)); });
}
} // namespace

// The view builders are registered on every call, while each hook below is set only if it is
// empty.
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
    // The section and its setter are installed as a pair, guarded by the first alone. A provider
    // that sets its own section has to set the matching setter too.
    if (!dossier.catGoodsSection) {
        dossier.catGoodsSection = [](CatGoodsSectionParams params) -> QWidget * {
            return new CatGoodsSection(std::move(params));
        };
        dossier.setCatGoodsParams = [](QWidget *section, CatGoodsSectionParams params) {
            // A widget of another class is ignored, so the setter can be called with whatever the
            // section hook returned.
            if (auto *s = qobject_cast<CatGoodsSection *>(section))
                s->setParams(std::move(params));
        };
    }
    if (!dossier.dietSummary) {
        dossier.dietSummary = [](DietSummaryParams params) -> QWidget * {
            auto *body = new DietSummaryBody(params.catId, params.version, {});
            installDietRecorder(body, params);
            return body;
        };
        dossier.setDietSummaryParams = [](QWidget *summary, DietSummaryParams params) {
            if (auto *body = qobject_cast<DietSummaryBody *>(summary)) {
                // The recorder captured the previous cat and refresh callback, so it is installed
                // again with the new ones. Without this, a summary moved to another cat would
                // record for the old one.
                installDietRecorder(body, params);
                body->setParams(params.catId, params.version);
            }
        };
    }
    if (!care.litterDietSection)
        care.litterDietSection = [](QString planeId, QList<QJsonObject> kittens) -> QWidget * {
            return new LitterDietSection(std::move(planeId), std::move(kittens));
        };
    // The dossier's health tab: the weight trend, its weighing and record forms, a diet record.
    if (!dossier.weightTrend)
        dossier.weightTrend = [](QList<std::pair<qint64, double>> pairs) -> QWidget * {
            // Converts the dossier's plain pairs, time first and grams second, into the chart's
            // points in the same order.
            QList<weighing::TrendPoint> points;
            for (const auto &[at, grams] : pairs)
                points.append(weighing::TrendPoint{at, grams});
            return new WeightTrendChart(points);
        };
    if (!dossier.weighing)
        dossier.weighing = [](QWidget *context, QString catId, QString catName) -> QCoro::Task<bool> {
            bool ok = false;
            // A catId that does not parse as a decimal number is passed on as 0: "42" gives 42 and
            // "abc" gives 0.
            const qint64 id = catId.toLongLong(&ok, 10);
            auto sheet = recordWeightSheet(context, ok ? id : 0, catName);
            co_return co_await std::move(sheet);
        };
    if (!dossier.careRecord)
        dossier.careRecord = [](QWidget *context, QJsonObject cat) -> QCoro::Task<bool> {
            // Only the cat is preselected; no record or event is passed, unlike in openRecordForm
            // above.
            auto form = RecordFormDialog::show(context, RecordFormArgs{.preselectedCats = QList<QJsonObject>{cat}});
            co_return co_await std::move(form);
        };
    if (!dossier.dietRecord)
        dossier.dietRecord = [](QWidget *context, QJsonObject cat) -> QCoro::Task<bool> {
            // Starts from an empty seed, whereas the summary's own recorder passes on the seed it
            // is given.
            auto form = openDietRecord(context, QList<QJsonObject>{cat}, DietSeed{});
            co_return co_await std::move(form);
        };
}
