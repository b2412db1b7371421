// Pictures of the breeding views for a person to look at
// (build/screenshots/breeding), in the dark and the light look; each is also read for
// what it must show: the plan form's frame, the detail's mates side by side, the
// figures' equal columns, the pregnancy bars.
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/breeding/plan_detail.h"
#include "desktop/features/breeding/plane_form_dialog.h"
#include "desktop/features/breeding/plans_view.h"
#include "desktop/kit/lists/master_detail.h"
#include "desktop/features/breeding/estrus_view.h"
#include "desktop/features/breeding/pregnancy_view.h"
#include "desktop/features/breeding/stud_service_view.h"
#include "desktop/features/breeding/wish_list_view.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/theme/at.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/breeding/plan_dates.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/opaque.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>
#include <QVBoxLayout>

using namespace mewstead::test;

namespace {

// A list page of the breeding views: the counters, 32 px, the header row, 16 px, the card of
// rows with 8 px inside; in each row's right end, `gaps` between its parts (named in order).
QString listPagePlaces(const Drawn &shot, QWidget *content, const QString &rowName, const QStringList &parts,
                       const QList<int> &gaps)
{
    // Faults are gathered as text, so one run names every misplaced part at once. An empty string
    // means the page is laid out as expected.
    QStringList faults;
    QList<QWidget *> blocks;
    // Spacers in the layout have no widget and are passed over, so blocks[0], [1] and [2] are the
    // first three real widgets whatever stands between them. Content without a layout gives "0
    // blocks".
    for (int i = 0; content->layout() && i < content->layout()->count(); ++i)
        if (QWidget *w = content->layout()->itemAt(i)->widget())
            blocks << w;
    // This must come before the indexing below, which needs three entries.
    if (blocks.size() < 3)
        return QStringLiteral("%1 blocks").arg(blocks.size());
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1 taken off below:
    // counters ending at 99 and a header starting at 132 give 132 - 99 - 1 = 32.
    const QRect counters = shot.rectOf(blocks[0]), header = shot.rectOf(blocks[1]), card = shot.rectOf(blocks[2]);
    if (header.top() - counters.bottom() - 1 != 32)
        faults << QStringLiteral("header %1 under the counters").arg(header.top() - counters.bottom() - 1);
    if (card.top() - header.bottom() - 1 != 16)
        faults << QStringLiteral("card %1 under the header").arg(card.top() - header.bottom() - 1);
    // The search goes through all depths and gives siblings in the order they were added, so
    // first() and last() are the top and bottom rows only while the view adds its rows from top to
    // bottom.
    const QList<QWidget *> rows = content->findChildren<QWidget *>(rowName);
    if (rows.isEmpty())
        return faults.join(u"; ") + u"; no rows";
    const QRect first = shot.rectOf(rows.first()), last = shot.rectOf(rows.last());
    // Here like corners are compared, top left with top left and bottom right with bottom right,
    // so no 1 is taken off: a card at 100 and a row at 108 give 8.
    const QPoint inset = first.topLeft() - card.topLeft(), outset = card.bottomRight() - last.bottomRight();
    // (In the light look the card's shadow takes its last 2 px, under the padding.)
    if (inset != QPoint(8, 8) || outset != QPoint(8, 8 + Bento::shadowRoom()))
        faults << QStringLiteral("rows %1,%2 and %3,%4 inside the card")
                      .arg(inset.x()).arg(inset.y()).arg(outset.x()).arg(outset.y());
    // gaps[i - 1] belongs to the pair parts[i - 1] and parts[i], so `gaps` needs one entry fewer
    // than `parts`. A single part would leave nothing to measure.
    for (QWidget *row : rows)
        for (qsizetype i = 1; i < parts.size(); ++i) {
            // A row need not carry every part. A pair with one side missing is skipped, so a
            // missing middle part drops the gaps on both its sides.
            const QWidget *a = row->findChild<QWidget *>(parts[i - 1]), *b = row->findChild<QWidget *>(parts[i]);
            if (!a || !b)
                continue;
            // right() is inclusive like bottom(): a part ending at 99 and the next starting at 108
            // are 8 apart.
            const int gap = shot.rectOf(b).left() - shot.rectOf(a).right() - 1;
            if (gap != gaps[i - 1])
                faults << QStringLiteral("%1 %2 after %3").arg(parts[i]).arg(gap).arg(parts[i - 1]);
        }
    return faults.join(u"; ");
}

// The result is in milliseconds, so whole days are added or taken off as multiples of kPlanDayMs.
qint64 day(int y, int m, int d)
{
    // The encoded value is dereferenced without a check, so callers must pass a real calendar
    // date.
    return *CalendarDate::encode(QDate(y, m, d));
}

// Sets the answers that the plan form and the plan detail ask for. It must run before either is
// shown, since they load as they open.
void serve(LoopbackServer &s)
{
    // The loop walks back from this birth, 220 days at a time: litters born 20 June 2026, 12
    // November 2025 and 6 April 2025, with ids 964, 963 and 980.
    const qint64 born = day(2026, 6, 20);
    QJsonArray planes;
    qint64 b = born;
    for (qint64 g : {64, 63, 80}) {
        // The mating date is the birth less the gestation, so the first litter, with 64 days, was
        // mated on 17 April 2026. The third has 80 days, well off the other two.
        planes.append(QJsonObject{{"id", 900 + g}, {"actual_breeding_date", b - g * kPlanDayMs},
                                  {"actual_production_date", b}, {"production_count", 4}});
        b -= 220 * kPlanDayMs;
    }
    // The path ends in a wildcard, so the dam and the sire get the same three litters whatever
    // their ids.
    s.on("GET", "/api/admin/cats/detail/*",
         Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"planes", planes}}}}));
    s.on("GET", "/api/admin/genetic/breed-standards",
         Answer::json(QJsonObject{{"code", 0},
                                  {"data", QJsonArray{QJsonObject{{"id", 12}, {"standard_name_zh", "英国短毛猫"},
                                                                  {"ems_code", "BRI"}}}}}));
    // The two ancestors' contributions add up to the total, 6.25 + 1.5625 = 7.8125. Keep them in
    // step when changing one, so that the picture stays believable.
    s.on("POST", "/api/admin/cat/0/breeding-check",
         Answer::json(QJsonObject{
             {"code", 0},
             {"data", QJsonObject{{"coi_percent", 7.8125},
                                  {"pedigree", "full"},
                                  {"generations", 5},
                                  {"known_depth", 4},
                                  {"deeper_exists", true},
                                  {"common_ancestors",
                                   QJsonArray{QJsonObject{{"cat_id", 31}, {"name", "老祖·银月"}, {"sire_depths", QJsonArray{2}},
                                                          {"dam_depths", QJsonArray{3}}, {"contribution", 6.25}},
                                              QJsonObject{{"cat_id", 32}, {"name", "星河"}, {"sire_depths", QJsonArray{3}},
                                                          {"dam_depths", QJsonArray{3, 4}}, {"contribution", 1.5625}}}}}}}));
    // Only the second phenotype carries a confidence, so the picture shows a forecast both with
    // and without one. The three probabilities come to 0.875, not to 1.
    s.on("POST", "/api/admin/genetic/breeding/simulate",
         Answer::json(QJsonObject{
             {"code", 0},
             {"data", QJsonObject{{"summary", QJsonArray{QJsonObject{{"phenotype", "蓝色"}, {"probability", 0.5}},
                                                         QJsonObject{{"phenotype", "蓝白"}, {"probability", 0.25},
                                                                     {"confidence", 0.8}},
                                                         QJsonObject{{"phenotype", "金渐层"}, {"probability", 0.125}}}},
                                  {"blood_compatibility", QJsonObject{{"risk_level", "低"}, {"description", "双亲均为 A 型,无溶血风险"}}},
                                  {"health_risks", QJsonArray{QJsonObject{{"disease_name", "多囊肾"}, {"risk_level", "携带"}}}},
                                  {"warnings", QJsonArray{"父方缺少毛长基因检测"}}}}}));
    // Any other request gets a successful but empty answer instead of an error. detailAndList()
    // adds its routes after this call and still needs them to win over this fallback.
    s.onAny([](const RecordedRequest &) { return Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{}}}); });
}

// Shared by two slots: planForm() edits the plan as it stands, detailAndList() overwrites some
// fields first. A change here shows in both sets of pictures.
QJsonObject fullPlan()
{
    // The mating on 3 December 2026 is two days after the planned one, and 65 days from it come to
    // 6 February 2027. The names 可乐 and 糯米 are looked for in the pictures, so they can't be
    // changed here alone.
    return QJsonObject{{"id", 42},
                       {"status", 1},
                       {"mother", QJsonObject{{"id", 1}, {"name", "糯米"}, {"variety", "英国短毛猫"}}},
                       {"father", QJsonObject{{"id", 2}, {"name", "可乐"}, {"variety", "英国短毛猫"}, {"data_source", 2}}},
                       {"secondary_fathers", QJsonArray{QJsonObject{{"id", 5}, {"name", "雪球"}}}},
                       {"plane_breeding_date", day(2026, 12, 1)},
                       {"actual_breeding_date", day(2026, 12, 3)},
                       {"expected_production_days", 65},
                       {"production_count", 4},
                       {"descendant", "期待蓝白"},
                       {"is_show", 1}};
}

} // namespace

// Each slot sets its look first, then its server answers, then builds the views, waits for their
// data, lets them settle and only then draws. Measuring sooner would catch half-faded or still
// empty views. The slots share no members; what they do share is the look, which is global and is
// put back to dark at the end.
class TestBreedingShots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before planForm() and runs that slot once per row, so each picture comes
    // in both looks. The other slots' _data methods call it for the same rows.
    void planForm_data()
    {
        // The column's name and type must match QFETCH(QString, mode). The value does three jobs:
        // it picks the look, starts the picture's file name and chooses the expected colours.
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void planForm()
    {
        QFETCH(QString, mode);
        // The look comes before any widget, because colours are read from AT as the widgets are
        // built.
        AT::applyMode(mode);
        // A fresh fixture for each row, so answers set in one run don't carry over to the next.
        BackendFixture f;
        serve(f.server);
        // The first pass opens an empty form, the second the same form filled from fullPlan().
        // With two looks this makes four pictures.
        for (const bool edit : {false, true}) {
            OverlayWindow win(WindowSetup{.size = QSize(1000, 1600), .themed = true});
            // The call returns while the dialog is still open. Its result is held here and awaited
            // after the pop at the end of the pass.
            auto showing = PlaneFormDialog::show(&win.w, edit ? std::optional(fullPlan()) : std::nullopt);
            // The dialog arrives through the event loop, so the route is polled first, and the
            // pointer is taken only once it is there.
            QTRY_VERIFY(win.inRoute<PlaneFormDialog>());
            PlaneFormDialog *form = win.inRoute<PlaneFormDialog>();
            if (edit) {
                // Only the edit form starts with both parents, so only it has the kinship check,
                // the forecast and the litter history to wait for. The ancestors come with the
                // kinship answer, so they are unfolded after it.
                QTRY_VERIFY(form->coiResult() && !form->forecastBusy() && !form->history().isEmpty());
                form->toggleAncestors();
            }
            QVERIFY(settleFor(350)); // the dialog's opening fade
            // The checks on places and words below read this one drawing, so it has to come after
            // the settling.
            const Drawn shot(&win.w);
            // Saved before the checks, since a failed QVERIFY leaves the slot at once and the
            // picture is most wanted then.
            QVERIFY(shot.save(screenshotDir(QStringLiteral("breeding")) + u'/' + mode
                              + (edit ? QStringLiteral("-plan-form-edit.png") : QStringLiteral("-plan-form-new.png"))));
            MEWSTEAD_VERIFY_NO_FAULTS(dialogShellFaults(shot, form->findChild<DialogShell *>(), 760, mode,
                                                        edit ? u"编辑繁育计划"_qs : u"新建繁育计划"_qs));
            QVERIFY(shot.shows(edit ? u"保存" : u"创建计划"));
            // The new form has no sire and so no badge, and the check is passed over there.
            if (QWidget *badge = form->findChild<QWidget *>(QStringLiteral("externalBadge"))) {
                // An outside sire's badge stands right after his name, not at the card's end.
                const QRectF name = shot.placeOf(u"父(种公) · 可乐");
                // A null place means the words were not found. The message then lists the words
                // that were read, which tells a changed label from a misplaced badge.
                QVERIFY2(!name.isNull(), qPrintable(shot.wordsText()));
                // The text's place is fractional and QRectF::right() is its outer edge, so it is
                // rounded up and no 1 is taken off: a name ending at 210.3 and a badge at 217
                // leave 217 - 211 = 6.
                const int gap = shot.rectOf(badge).left() - int(std::ceil(name.right()));
                // A negative gap would mean that the badge covers the name.
                QVERIFY2(gap >= 0 && gap <= 8, qPrintable(u"the badge %1 px after the name"_qs.arg(gap)));
            }
            // Both this check and the next return a description of what they found, so an empty
            // string is a pass.
            const QString seen = seeThroughText(win.route()->view());
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            const QString fill = fillDiffers(win.route()->view(), AT::panel);
            QVERIFY2(fill.isEmpty(), qPrintable(fill));
            // Popping the route ends the dialog, which lets the held result finish. It is awaited
            // while `win` still lives, and its value is dropped.
            win.route()->pop();
            (void)await(std::move(showing));
        }
        // The look outlives this slot, so it is put back for whatever runs next in the same
        // process.
        AT::applyMode(QStringLiteral("dark"));
    }

    // Qt Test finds rows by the slot's name plus _data, so the shared rows need this forwarding
    // method.
    void detailAndList_data() { planForm_data(); }
    void detailAndList()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        BackendFixture f;
        serve(f.server);
        // insert() replaces a value that is already there, so the fields not named below keep what
        // fullPlan() gave them.
        QJsonObject detail = fullPlan();
        // The same id is passed to BreedingPlanDetail below and is the first id in the list.
        detail.insert("id", 503);
        detail.insert("status", 2);
        detail.insert("ovulation_date", day(2026, 10, 8));
        detail.insert("actual_breeding_date", day(2026, 10, 10));
        // Born 64 days after the mating on 10 October: 21 days left in October, 30 in November and
        // 13 in December.
        detail.insert("actual_production_date", day(2026, 12, 13));
        detail.insert("father_visual_id", 12);
        detail.insert("estrus_cycle_id", 4);
        detail.insert("cats", QJsonArray{QJsonObject{{"id", 71}, {"name", "豆豆"}, {"variety", "英国短毛猫"}},
                                         QJsonObject{{"id", 72}, {"name", "圆圆"}, {"variety", "英国短毛猫"}},
                                         QJsonObject{{"id", 73}, {"name", ""}}});
        f.server.on("GET", "/api/admin/cat/planes/detail/*", Answer::json(QJsonObject{{"code", 0}, {"data", detail}}));
        QJsonArray rows;
        const QStringList names{"糯米", "汤圆", "奶茶", "芝麻", "年糕"};
        // The rows get ids 503 to 507 and statuses 0, 1, 2, 3 and 0, so four statuses show in one
        // picture. The planned dates run 11 days apart, from 1 September to 15 October.
        for (int i = 0; i < names.size(); ++i)
            rows.append(QJsonObject{{"id", 503 + i}, {"status", i % 4},
                                    {"mother", QJsonObject{{"name", names.at(i)}}},
                                    {"father", QJsonObject{{"name", i % 2 ? "可乐" : "雪球"}}},
                                    {"plane_breeding_date", day(2026, 9, 1) + i * 11 * kPlanDayMs}});
        // The rows come under "list" here, while board() serves the same path with its rows under
        // "data".
        f.server.on("GET", "/api/admin/cat/planes", Answer::json(QJsonObject{{"code", 0}, {"list", rows}}));
        // Declared after the fixture, so it is destroyed before the server is, and it outlives
        // both pages built in the loop.
        WorkbenchController controller;
        controller.registerAsCurrent();
        controller.dispatch(ViewIntent{QStringLiteral("breedingPlans"), {}, ViewSource::rail});
        for (const char *which : {"detail", "list"}) {
            // The page is made anew in each pass and owns its view once the layout takes it, so
            // the view goes with it.
            QWidget page;
            // A bare widget would show the platform's window colour. With the fill on and the
            // palette set, the picture has the theme's background behind the view.
            page.setAutoFillBackground(true);
            QPalette pal = page.palette();
            pal.setColor(QPalette::Window, AT::bg);
            page.setPalette(pal);
            auto *l = new QVBoxLayout(&page);
            // Comparing with a QString compares the text, not the pointers. The list gets no left
            // margin, so it is 1280 - 32 = 1248 wide against 1216 for the detail.
            l->setContentsMargins(which == QStringLiteral("detail") ? 32 : 0, 24, 32, 0);
            QWidget *view = which == QStringLiteral("detail")
                                ? static_cast<QWidget *>(new BreedingPlanDetail(QStringLiteral("503"), false, true))
                                : breedingPlansView(&page, {});
            l->addWidget(view);
            QVERIFY(showExposed(page, QSize(1280, 1000)));
            // Being exposed doesn't mean being loaded. The detail is ready once its kinship note
            // exists, the list once its master part exists and holds rows; master() may be null
            // until then, so it is tested first.
            if (which == QStringLiteral("detail"))
                QTRY_VERIFY(page.findChild<QWidget *>("coiNote"));
            else
                QTRY_VERIFY(static_cast<BreedingPlansView *>(view)->master()
                            && !static_cast<BreedingPlansView *>(view)->master()->items().isEmpty());
            QVERIFY(settleFor(400)); // fades
            const Drawn shot(&page);
            QVERIFY(shot.save(screenshotDir(QStringLiteral("breeding")) + u'/' + mode + u'-' + QLatin1String(which)
                              + QStringLiteral(".png")));
            if (which == QStringLiteral("detail")) {
                // The dam on the left and the sire on the right at equal widths, on one line.
                const QRect dam = shot.rectOf(visibleChild<QWidget>(&page, QStringLiteral("damBlock")));
                // Both blocks are measured in the same drawing, so their places can be compared
                // directly.
                const QRect sire = shot.rectOf(visibleChild<QWidget>(&page, QStringLiteral("sireBlock")));
                // One pixel of difference is allowed because an odd width can't be halved: 1001
                // splits into 500 and 501.
                QVERIFY2(dam.right() < sire.left() && qAbs(dam.width() - sire.width()) <= 1 && dam.top() == sire.top(),
                         qPrintable(u"dam %1+%2 sire %3+%4"_qs.arg(dam.left()).arg(dam.width()).arg(sire.left()).arg(sire.width())));
                // The first four are names from the answers above. The last, 幼猫, is in none of
                // them, so it has to come from the view's own wording.
                for (const char *name : {"糯米", "可乐", "豆豆", "圆圆", "幼猫"})
                    QVERIFY2(shot.shows(QString::fromUtf8(name)), name);
            }
        }
        AT::applyMode(QStringLiteral("dark"));
    }

    void lists_data() { planForm_data(); }
    void lists()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        BackendFixture f;
        // A fixed noon on 15 December 2026 keeps whatever depends on today the same from run to
        // run. It must be in place before the views are built and stay until the last one is
        // drawn.
        FakeClock clock(QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC));
        // Three kinds of cycle: one begun five days before the clock's date with no end or result,
        // one that knows its mother only by id, and one complete with name, dates and result.
        f.server.on("GET", "/api/admin/estrus/cycles",
                    Answer::json(QJsonObject{{"code", 0},
                                             {"data", QJsonArray{QJsonObject{{"id", 1}, {"mother_name", "糯米"}, {"status", 1},
                                                                             {"start_date", day(2026, 12, 10)}},
                                                                 QJsonObject{{"id", 2}, {"mother_id", 15}, {"status", 2},
                                                                             {"result_type", 1}, {"start_date", day(2026, 11, 1)},
                                                                             {"end_date", day(2026, 11, 6)}},
                                                                 QJsonObject{{"id", 3}, {"mother_name", "汤圆"}, {"status", 3},
                                                                             {"result_type", 2}, {"start_date", day(2026, 10, 1)},
                                                                             {"end_date", day(2026, 10, 5)}}}}}));
        // The third deal has no price, no names and a status of 9, so the page must draw a row
        // with hardly anything to show. Prices come as text, not as numbers.
        f.server.on("GET", "/api/admin/breeding/transaction/list",
                    Answer::json(QJsonObject{
                        {"code", 0},
                        {"data", QJsonArray{QJsonObject{{"id", 1}, {"status", 2}, {"price", "800"}, {"stud_cat_name", "可乐"},
                                                        {"external_dam_name", "咪咪"}, {"external_client_name", "王女士"},
                                                        {"created_at", day(2026, 12, 1)}},
                                            QJsonObject{{"id", 2}, {"status", 4}, {"price", "99.5"}, {"stud_cat_name", "雪球"},
                                                        {"transaction_type", 2}, {"link_status", "linked"},
                                                        {"counterpart_mewstead_name", "云朵猫舍"}},
                                            QJsonObject{{"id", 3}, {"status", 9}, {"transaction_type", 3}}}}}));
        // The cat's snapshot is JSON inside a string. The second one can't be parsed and the third
        // wish has none, yet both must still give a row with a thumbnail, as checked below.
        f.server.on("GET", "/api/admin/wishes",
                    Answer::json(QJsonObject{
                        {"code", 0},
                        {"data", QJsonArray{QJsonObject{{"status", 0}, {"contact_name", "李先生"}, {"contact_vx", "lee"},
                                                        {"ref_cat_snapshot", R"({"name":"团子","variety":"英短","price":3200})"}},
                                            QJsonObject{{"status", 1}, {"ref_cat_snapshot", "{broken"}},
                                            QJsonObject{{"status", 2}, {"contact_name", "周小姐"}, {"note", "要母的"}}}}}));
        // With no plans at all the plans view goes to its introduction, which the last pass waits
        // for.
        f.server.on("GET", "/api/admin/cat/planes", Answer::json(QJsonObject{{"code", 0}, {"list", QJsonArray{}}}));
        WorkbenchController controller;
        controller.registerAsCurrent();
        controller.dispatch(ViewIntent{QStringLiteral("breedingPlans"), {}, ViewSource::rail});
        for (const char *which : {"estrus", "deals", "wishes", "plans-intro"}) {
            const QString name = QLatin1String(which);
            QWidget page;
            page.setAutoFillBackground(true);
            QPalette pal = page.palette();
            pal.setColor(QPalette::Window, AT::bg);
            page.setPalette(pal);
            auto *l = new QVBoxLayout(&page);
            l->setContentsMargins(32, 32, 32, 32);
            // The last branch takes any name not listed before it, so a new entry in the loop
            // needs its own case here.
            QWidget *view = name == u"estrus"   ? estrusView(&page, {})
                            : name == u"deals"  ? studServiceView(&page, {})
                            : name == u"wishes" ? wishListView(&page, {})
                                                : breedingPlansView(&page, {});
            l->addWidget(view);
            QVERIFY(showExposed(page, QSize(1100, 860)));
            // The introduction has its own flag to wait on. The other three views load through an
            // async box, whose content is null until the answer has been turned into widgets.
            if (name == u"plans-intro")
                QTRY_VERIFY(static_cast<BreedingPlansView *>(view)->introMode());
            else
                QTRY_VERIFY(static_cast<AsyncBoxBase *>(view->findChild<AsyncBoxBase *>())->content());
            QVERIFY(settleFor(400)); // fades and figures
            const Drawn shot(&page);
            QVERIFY(shot.save(screenshotDir(QStringLiteral("breeding")) + u'/' + mode + u'-' + name + QStringLiteral(".png")));
            // The gaps are 8 px from result to status and 12 px from status to delete. The first
            // cycle came without a result.
            if (name == u"estrus")
                MEWSTEAD_VERIFY_NO_FAULTS(listPagePlaces(shot, view->findChild<QWidget *>(QStringLiteral("estrusContent")),
                                                         QStringLiteral("estrusRow"),
                                                         {QStringLiteral("estrusResult"), QStringLiteral("estrusStatus"),
                                                          QStringLiteral("estrusDelete")},
                                                         {8, 12}));
            // Two parts make one gap: 8 px between the price and the status.
            if (name == u"deals")
                MEWSTEAD_VERIFY_NO_FAULTS(listPagePlaces(shot, view->findChild<QWidget *>(QStringLiteral("studContent")),
                                                         QStringLiteral("studRow"),
                                                         {QStringLiteral("studPrice"), QStringLiteral("studStatus")}, {8}));
            if (name == u"wishes") {
                // Each wish leads with its cat's 44-px thumbnail.
                const QList<QWidget *> rows = view->findChildren<QWidget *>(QStringLiteral("wishRow"));
                // The count comes first, since the loop below would pass over an empty list
                // without checking anything. Three rows also show that the broken snapshot lost no
                // wish.
                QCOMPARE(rows.size(), 3);
                for (QWidget *row : rows)
                    QCOMPARE(shot.rectOf(row->findChild<NetImg *>()).size(), QSize(44, 44));
            }
        }
        AT::applyMode(QStringLiteral("dark"));
    }

    void board_data() { planForm_data(); }
    void board()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        BackendFixture f;
        // The matings below are set against this date, so moving the clock changes how far along
        // the four pregnancies are.
        FakeClock clock(QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC));
        QJsonArray plans;
        const QStringList mothers{"糯米", "汤圆", "奶茶", "芝麻"};
        // Matings 18 days apart, on 10 and 28 October, 15 November and 3 December, lie 66, 48, 30
        // and 12 days before the clock's date, so the bars show four different stages.
        for (int i = 0; i < mothers.size(); ++i)
            plans.append(QJsonObject{{"id", 10 + i}, {"status", 1},
                                     {"actual_breeding_date", day(2026, 10, 10) + i * 18 * kPlanDayMs},
                                     {"mother", QJsonObject{{"name", mothers.at(i)}}},
                                     {"father", QJsonObject{{"name", i % 2 ? "" : "可乐"}}}});
        // This plan has another status and must not get a card. The counts of four below would be
        // five if it did.
        plans.append(QJsonObject{{"id", 30}, {"status", 2}});
        f.server.on("GET", "/api/admin/cat/planes", Answer::json(QJsonObject{{"code", 0}, {"data", plans}}));
        QWidget page;
        page.setAutoFillBackground(true);
        QPalette pal = page.palette();
        pal.setColor(QPalette::Window, AT::bg);
        page.setPalette(pal);
        auto *l = new QVBoxLayout(&page);
        l->setContentsMargins(32, 32, 32, 32);
        QWidget *view = pregnancyView(&page, {});
        l->addWidget(view);
        QVERIFY(showExposed(page, QSize(960, 900)));
        // The board is built only after the plans have come, so it is waited for by name.
        QTRY_VERIFY(view->findChild<QWidget *>("pregnancyBoard"));
        QVERIFY(settleFor(400)); // the figures' roll-in
        const Drawn shot(&page);
        QVERIFY(shot.save(screenshotDir(QStringLiteral("breeding")) + u'/' + mode + QStringLiteral("-pregnancy.png")));
        // Four counters in equal columns.
        QList<int> widths;
        // Only direct children are taken, as the widgets inside a counter would spoil the count,
        // and hidden ones are left out.
        for (QWidget *c : view->findChild<QWidget *>("pregCounters")->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (c->isVisible())
                widths << c->width();
        // This also guards the next step, as the largest and smallest of an empty list can't be
        // dereferenced.
        QCOMPARE(widths.size(), 4);
        QVERIFY2(*std::max_element(widths.begin(), widths.end()) - *std::min_element(widths.begin(), widths.end()) <= 1,
                 qPrintable(QString::number(widths.first())));
        // The cards 12 apart, each led by the mother's 40-px photo.
        QList<QRect> cards;
        // The cards are taken in the order they were added, and the gaps below count on that being
        // from top to bottom.
        for (QWidget *c : view->findChildren<QWidget *>("pregCard")) {
            cards << shot.rectOf(c);
            QCOMPARE(c->findChild<NetImg *>()->size(), QSize(40, 40));
        }
        // Without this count, a board with one card or none would pass the loop on the gaps.
        QCOMPARE(cards.size(), 4);
        for (qsizetype i = 1; i < cards.size(); ++i)
            QCOMPARE(cards[i].top() - cards[i - 1].bottom() - 1, 12);
        // One card per pregnant plan, each with its progress bar 8 high, filled in rose.
        const QList<QWidget *> bars = view->findChildren<QWidget *>("pregProgress");
        QCOMPARE(bars.size(), 4);
        for (QWidget *bar : bars) {
            QCOMPARE(bar->height(), 8);
            // Eight pixels are a single column of a bar 8 high, so even the shortest pregnancy, at
            // 12 days, needs only a sliver of rose. The expected rose is taken by the mode's name,
            // and a failure names the colour found instead.
            QVERIFY2(shot.countIn(shot.rectOf(bar), lookOf(mode).rose) >= 8,
                     qPrintable(u"the bar shows %1"_qs.arg(colourText(shot.fillOf(bar, 2)))));
        }
        AT::applyMode(QStringLiteral("dark"));
    }
};
// The class has Q_OBJECT inside a .cpp file, so its moc output is included after it; without that
// line the slots would have no meta-object to run from.
MEWSTEAD_TEST(TestBreedingShots)
#include "test_breeding_shots.moc"
