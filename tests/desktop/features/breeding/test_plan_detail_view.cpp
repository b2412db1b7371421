// The plan detail against a loopback service: the record's path, a refused id,
// the two layouts of the lower blocks, and the actions with their bodies and
// quiet reloads.
#include "desktop/app/hooks/breeding_hooks.h"
#include "desktop/app/hooks/care_hooks.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/breeding/plan_detail.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "shared/core/utils/calendar_date.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>

using namespace mewstead::test;

namespace {

// The mating day in the records built by planRecord. It differs from the birth day and from the
// fake clock's today, so a body or form that took the wrong date would show.
const qint64 kBred = *CalendarDate::encode(QDate(2026, 10, 1));

// Builds the smallest plan the detail can draw: a dam, a mating day and one kitten. Without a sire
// the "father" key is left out altogether rather than set to null. Tests that need another shape
// change the returned object, since insert replaces a key that is already there.
QJsonObject planRecord(qint64 status, bool withSire = true)
{
    QJsonObject p{{"id", 42},
                  {"status", status},
                  {"mother", QJsonObject{{"id", 1}, {"name", "糯米"}}},
                  {"actual_breeding_date", kBred},
                  {"cats", QJsonArray{QJsonObject{{"id", 71}, {"name", "豆豆"}}}}};
    if (withSire)
        p.insert("father", QJsonObject{{"id", 2}, {"name", "可乐"}});
    return p;
}

// Sets up the answers a detail needs. The PUT pattern covers breeding/42, confirm/42, remind/42
// and archive/42 alike, so each action succeeds unless a test adds its own answer. Calling it
// again with another plan changes what the next detail reads. No PUT alters the plan, so a reload
// gets the same record back.
void serve(LoopbackServer &s, const QJsonObject &plan)
{
    s.on("GET", "/api/admin/cat/planes/detail/*", Answer::json(QJsonObject{{"code", 0}, {"data", plan}}));
    s.on("POST", "/api/admin/cat/0/breeding-check",
         Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"coi_percent", 3.125}, {"pedigree", "full"}}}}));
    s.on("GET", "/api/admin/cat/planes/*", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{}}}));
    s.on("PUT", "/api/admin/cat/planes/*", Answer::json(QJsonObject{{"code", 0}}));
}

// Gathers the accessible names in child order, so a comparison covers which actions are offered
// and also their sequence.
QStringList actionLabels(QWidget *detail)
{
    QStringList out;
    for (QWidget *b : detail->findChildren<QWidget *>("planAction"))
        out << b->accessibleName();
    return out;
}

// Waits for the form sheet an action opens. It throws when none comes, because the QVERIFY macros
// leave with a bare return and so can't be used in a function that returns a value; a null pointer
// would crash the caller instead.
FormSheetView *sheet(OverlayWindow &win)
{
    (void)QTest::qWaitFor([&win] { return win.inRoute<FormSheetView>() != nullptr; });
    if (!win.inRoute<FormSheetView>())
        throw std::runtime_error("no form sheet");
    return win.inRoute<FormSheetView>();
}

} // namespace

// Each slot builds its own server, window and detail, so no state passes from one to the next
// except the hooks kept in the service singletons, which the slots that replace them put back or
// clear. Views are built on the heap with the window as parent. Loading and fading in take time,
// so results are polled with the QTRY macros before anything is tapped or measured.
class TestPlanDetailView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadsThePlanThroughOneSegment()
    {
        BackendFixture f;
        serve(f.server, planRecord(1));
        OverlayWindow win(WindowSetup{.size = QSize(1200, 900), .wait = WindowSetup::Wait::none});
        QWidget *view = breedingPlanDetailView(&win.w, ViewParams{{"id", "7/../x?y"}, {"name", "糯米 × 可乐"}});
        view->show();
        QTRY_VERIFY(view->findChild<QWidget *>("planDetailBody"));
        // The slashes become %2F and the question mark %3F, so the odd id stays one path segment
        // and can't climb to another path or begin a query. Taking the first request also shows
        // that the plan is asked for before anything else.
        QCOMPARE(f.server.requests().first().target, QByteArray("/api/admin/cat/planes/detail/7%2F..%2Fx%3Fy"));
        // The ink pictures come from the program's resources; the mist lies under the whole card
        // and takes no clicks.
        auto *seal = view->findChild<QLabel *>("pawSeal");
        QVERIFY(seal && !seal->pixmap().isNull());
        auto *card = view->findChild<QWidget *>("planCard");
        auto *mist = view->findChild<QWidget *>("planMist");
        QVERIFY(card && mist && mist->parentWidget() == card);
        // The geometry of a child is in its parent's coordinates, so equality with the card's rect
        // means full cover. It is polled because the layout may settle later.
        QTRY_COMPARE(mist->geometry(), card->rect());
        QVERIFY(mist->testAttribute(Qt::WA_TransparentForMouseEvents));
        // Refused ids and a missing id load nothing and show the way back.
        for (const char *id : {"..", ".", ""}) {
            // Dots pass through the encoding unchanged, as the target above shows, so "." and ".."
            // would still act as path steps and have to be refused outright. The name is checked
            // without waiting: the choice is made while the view is built.
            QWidget *missing = breedingPlanDetailView(&win.w, ViewParams{{"id", id}});
            QCOMPARE(missing->objectName(), u"breedingPlanMissing"_qs);
            delete missing;
        }
        QCOMPARE(f.server.requestsTo("/api/admin/cat/planes/detail/..").size(), 0);
    }

    // After the birth, 本窝后代 has 登记幼崽: the new cat's form starts from the litter's parents
    // and birth day, and a saved kitten makes the detail read the litter again. Before the birth
    // there is nothing to register. The block used to say "生产后在这里登记幼崽" with no control.
    void registersKittensOfTheLitter()
    {
        const qint64 born = *CalendarDate::encode(QDate(2026, 12, 5));
        BackendFixture f;
        // The litter starts empty but has a birth day, so the button is shown to depend on the
        // birth and not on kittens already being listed.
        QJsonObject plan = planRecord(2);
        plan.insert("cats", QJsonArray{});
        plan.insert("actual_production_date", born);
        serve(f.server, plan);
        // The hook lives in a singleton shared by the whole process. A copy is kept and the guard
        // puts it back even when a failed check returns early. The window is declared later, so it
        // and the detail are gone before the hook is restored.
        auto &open = BreedingServices::instance().registerKitten;
        const auto before = open;
        auto restore = qScopeGuard([&open, before] { open = before; });
        QList<QJsonObject> started;
        // Stands in for the kitten form: it notes the values it was given and reports a save at
        // once. The true result is what makes the detail read the plan again.
        open = [&started](QWidget *, QJsonObject kitten) -> QCoro::Task<bool> {
            started << kitten;
            co_return true;
        };
        OverlayWindow win(WindowSetup{.size = QSize(1200, 900)});
        auto *detail = new BreedingPlanDetail("42", false, true, &win.w);
        detail->show();
        QWidget *add = nullptr;
        // The macro evaluates its expression anew on each try, so the assignment inside it looks
        // the button up again until it exists and is visible.
        QTRY_VERIFY((add = detail->findChild<QWidget *>("registerKitten")) && add->isVisible());
        // Counted just before the tap, so the check at the end asks for a further read without
        // fixing how many came before.
        const int reads = f.server.requestsTo("/api/admin/cat/planes/detail/42").size();
        Interactive *button = qobject_cast<Interactive *>(add) ? qobject_cast<Interactive *>(add) : add->findChild<Interactive *>();
        OverlayWindow::tap(button ? button : add);
        QTRY_COMPARE(started.size(), 1);
        // The birthday must be the litter's production date, 5 December, and not the mating day of
        // 1 October that is also in the record.
        QCOMPARE(started.first().value("birthday").toInteger(), born);
        QCOMPARE(started.first().value("mother_id").toInteger(), 1);
        QCOMPARE(started.first().value("father_id").toInteger(), 2);
        QCOMPARE(started.first().value("mother").toObject().value("name").toString(), QStringLiteral("糯米"));
        QTRY_VERIFY(f.server.requestsTo("/api/admin/cat/planes/detail/42").size() > reads);

        plan.remove("actual_production_date");
        plan.insert("status", 1);
        // Serving the changed plan again affects the new detail built below, which must show the
        // empty block without the button.
        serve(f.server, plan);
        auto *unborn = new BreedingPlanDetail("42", false, true, &win.w);
        unborn->show();
        QTRY_VERIFY(unborn->findChild<QWidget *>("offspringEmpty"));
        QVERIFY(!unborn->findChild<QWidget *>("registerKitten"));
    }

    // The kittens and the parents open their own dossiers by id: two cats may share a name.
    void catLinksOpenByTheirIds_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("label");
        QTest::newRow("kitten") << "kittenRow" << "71" << "豆豆";
        QTest::newRow("dam") << "damBlock" << "1" << "糯米";
        QTest::newRow("sire") << "sireBlock" << "2" << "可乐";
    }
    // The controller is made current before the detail exists and is declared before the window,
    // so it outlives the widgets that navigate through it.
    void catLinksOpenByTheirIds()
    {
        QFETCH(QString, link);
        QFETCH(QString, id);
        QFETCH(QString, label);
        BackendFixture f;
        serve(f.server, planRecord(2));
        WorkbenchController controller;
        controller.registerAsCurrent();
        OverlayWindow win(WindowSetup{.size = QSize(1200, 900)});
        auto *detail = new BreedingPlanDetail("42", false, true, &win.w);
        detail->show();
        QWidget *target = nullptr;
        QTRY_VERIFY((target = detail->findChild<QWidget *>(link)));
        QTRY_VERIFY(target->isVisible()); // after the fade-in
        // A list row is tapped on its pressable part.
        Interactive *row = qobject_cast<Interactive *>(target) ? nullptr : target->findChild<Interactive *>();
        OverlayWindow::tap(row ? row : target);
        QCOMPARE(controller.intent().viewId, u"cats"_qs);
        // For the sire row this means tapping "sireBlock" selects "2" with the label 可乐. The id
        // does the choosing; the name is carried along as a label.
        QCOMPARE(controller.stageSelection(), std::optional<QString>(id));
        QCOMPARE(controller.stageSelectionLabel(), std::optional<QString>(label));
        QVERIFY(!controller.pendingPick());
    }

    // 800 and 799 pin the limit from both sides. The third row is wide enough at 1000 but has no
    // sire, so the blocks must stay stacked: width alone doesn't decide.
    void lowerBlocksSitSideBySideFrom800_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("withSire");
        QTest::addColumn<bool>("wide");
        QTest::newRow("800") << 800 << true << true;
        QTest::newRow("799") << 799 << true << false;
        QTest::newRow("no sire") << 1000 << false << false;
    }
    void lowerBlocksSitSideBySideFrom800()
    {
        QFETCH(int, width);
        QFETCH(bool, withSire);
        QFETCH(bool, wide);
        BackendFixture f;
        serve(f.server, planRecord(1, withSire));
        OverlayWindow win(WindowSetup{.size = QSize(1200, 900)});
        std::pair<QString, QList<QJsonObject>> dietAsked;
        // Clears the hook on the way out, including the early return of a failed check. Without it
        // the singleton would keep a lambda that refers to this slot's dead local.
        struct Reset {
            ~Reset() { CareServices::instance().litterDietSection = nullptr; }
        } reset;
        // Returns a widget without a parent. The detail takes it into its own tree, which is why
        // it can be found there at the end.
        CareServices::instance().litterDietSection = [&dietAsked](QString id, QList<QJsonObject> kittens) -> QWidget * {
            dietAsked = {id, kittens};
            auto *w = new QWidget;
            w->setObjectName(QStringLiteral("fakeLitterDiet"));
            return w;
        };
        auto *detail = new BreedingPlanDetail("42", false, true, &win.w);
        detail->show();
        QTRY_VERIFY(detail->findChild<PlanDetailLower *>());
        auto *lower = detail->findChild<PlanDetailLower *>();
        QTRY_VERIFY(lower->isVisible()); // after the fade-in
        // The block is resized itself, since its own width sets the layout and not that of the
        // window, which stays 1200 in every row.
        lower->resize(width, 600);
        QTRY_COMPARE(lower->width(), width);
        QTRY_COMPARE(lower->wide(), wide);
        QCOMPARE(detail->findChild<QWidget *>("coiBlock") != nullptr, withSire);
        // The litter's diet comes from the care area's hook, with the plan id and the kittens.
        QTRY_COMPARE(dietAsked.first, u"42"_qs);
        QCOMPARE(dietAsked.second.first().value("name"), QJsonValue("豆豆"));
        QVERIFY(detail->findChild<QWidget *>("fakeLitterDiet"));
    }

    void aLongMateNameIsCutInItsHalf()
    {
        BackendFixture f;
        QJsonObject plan = planRecord(1);
        // Sixty wide characters can't fit into half of a 560 pixel pane. The sire keeps his short
        // name, so the two halves pull unevenly on the layout.
        plan.insert("mother", QJsonObject{{"id", 1}, {"name", QString(60, QChar(u'糯'))}});
        serve(f.server, plan);
        OverlayWindow win(WindowSetup{.size = QSize(560, 900)});
        auto *detail = new BreedingPlanDetail("42", true, true, &win.w);
        detail->resize(560, 900);
        detail->show();
        QTRY_VERIFY(detail->findChild<QWidget *>("damBlock"));
        QWidget *dam = detail->findChild<QWidget *>("damBlock");
        QWidget *sire = detail->findChild<QWidget *>("sireBlock");
        QWidget *card = detail->findChild<QWidget *>("planCard");
        QTRY_VERIFY(dam->isVisible() && card->width() > 0);
        // The two halves stay equal and the card stays inside the pane.
        QVERIFY2(qAbs(dam->width() - sire->width()) <= 1,
                 qPrintable(QStringLiteral("%1 vs %2").arg(dam->width()).arg(sire->width())));
        QVERIFY(card->width() <= 560);
        auto *name = detail->findChild<QLabel *>("damName");
        // The label keeps the full text; the cut shows in its width being smaller than what the
        // text would need.
        QCOMPARE(name->text(), QString(60, QChar(u'糯')));
        QVERIFY(name->width() < name->fontMetrics().horizontalAdvance(name->text()));
        QVERIFY(name->width() > dam->width() / 2); // cut, not gone
        // A short name shows whole.
        auto *sireName = detail->findChild<QLabel *>("sireName");
        QVERIFY(sireName->width() >= sireName->fontMetrics().horizontalAdvance(QStringLiteral("可乐")));
    }

    void actionsSendTheirBodiesAndReload()
    {
        BackendFixture f;
        serve(f.server, planRecord(0));
        FakeClock clock(QDateTime(QDate(2026, 12, 15), QTime(9, 30), Qt::UTC));
        // The expected mating time comes from the same clock as the form's default, so it carries
        // 09:30 and not just the day.
        const qint64 now = clock.now().toMSecsSinceEpoch();
        OverlayWindow win(WindowSetup{.size = QSize(1200, 900)});
        auto *detail = new BreedingPlanDetail("42", true, true, &win.w);
        detail->resize(1100, 800);
        detail->show();
        QTRY_VERIFY(detail->record());
        // Status 0 offers 确认搭配, which the list for status 2 further down lacks.
        QCOMPARE(actionLabels(detail), (QStringList{"编辑", "确认搭配", "产期提醒", "归档"}));

        // The mating date untouched goes out as the current time.
        (void)detail->confirmBreeding();
        sheet(win)->submit();
        QTRY_COMPARE(f.server.requestsTo("/api/admin/cat/planes/breeding/42").size(), 1);
        QCOMPARE(f.server.requestsTo("/api/admin/cat/planes/breeding/42").first().jsonObject(),
                 (QJsonObject{{"breed_date", now}}));
        // Each action waits for its own reload before the next one starts, so the token counts 1,
        // 2, 3, 4 and a missing or doubled reload is seen at the step that caused it.
        QTRY_COMPARE(detail->reloadToken(), 1);

        // The birth with the count emptied sends 0 and no kittens.
        (void)detail->confirmProduction();
        FormSheetView *birth = sheet(win);
        birth->controller("production_count")->setText("");
        birth->submit();
        QTRY_COMPARE(f.server.requestsTo("/api/admin/cat/planes/confirm/42").size(), 1);
        // Unlike the mating time, the birthday goes out as an encoded calendar day, without the
        // 09:30 of the clock.
        QCOMPARE(f.server.requestsTo("/api/admin/cat/planes/confirm/42").first().jsonObject(),
                 (QJsonObject{{"birthday", *CalendarDate::encode(QDate(2026, 12, 15))},
                              {"production_count", 0},
                              {"children", QJsonArray{}}}));
        QTRY_COMPARE(detail->reloadToken(), 2);

        (void)detail->setReminder();
        FormSheetView *remind = sheet(win);
        remind->controller("message")->setText("");
        remind->pickDate("reminder_date", QDate(2026, 12, 20));
        remind->submit();
        QTRY_COMPARE(f.server.requestsTo("/api/admin/cat/planes/remind/42").size(), 1);
        // An emptied message is sent as an empty string; the key must not be dropped from the
        // body.
        QCOMPARE(f.server.requestsTo("/api/admin/cat/planes/remind/42").first().jsonObject(),
                 (QJsonObject{{"reminder_date", *CalendarDate::encode(QDate(2026, 12, 20))}, {"message", ""}}));
        QTRY_COMPARE(detail->reloadToken(), 3);

        // Declining the archive sends nothing; confirming archives and reloads.
        (void)detail->archive();
        QTRY_COMPARE(win.routes().size(), 1);
        OverlayWindow::tap(win.route()->findChild<QWidget *>("cancel"));
        // Waiting for the dialog to close comes first, so the zero below is read after the refusal
        // has been given and not while the question is still open.
        QTRY_COMPARE(win.routes().size(), 0);
        QCOMPARE(f.server.requestsTo("/api/admin/cat/planes/archive/42").size(), 0);
        (void)detail->archive();
        QTRY_COMPARE(win.routes().size(), 1);
        OverlayWindow::tap(win.route()->findChild<QWidget *>("confirm"));
        QTRY_COMPARE(f.server.requestsTo("/api/admin/cat/planes/archive/42").size(), 1);
        QVERIFY(f.server.requestsTo("/api/admin/cat/planes/archive/42").first().body.isEmpty());
        // The token goes from 3 to 4 over both archive attempts, so the declined one caused no
        // reload.
        QTRY_COMPARE(detail->reloadToken(), 4);
    }

    void aFailedArchiveReloadsNothing()
    {
        BackendFixture f;
        serve(f.server, planRecord(2));
        // Added after the general answers, this narrower pattern must win over the PUT pattern
        // from serve, which would report success.
        f.server.on("PUT", "/api/admin/cat/planes/archive/*", Answer::json(QJsonObject{{"message", "忙"}}, 500));
        OverlayWindow win(WindowSetup{.size = QSize(1200, 900)});
        auto *detail = new BreedingPlanDetail("42", true, true, &win.w);
        detail->show();
        QTRY_VERIFY(detail->record());
        QCOMPARE(actionLabels(detail), (QStringList{"编辑", "产期提醒", "归档"}));
        (void)detail->archive();
        QTRY_COMPARE(win.routes().size(), 1);
        OverlayWindow::tap(win.route()->findChild<QWidget *>("confirm"));
        // The toast is awaited first: it marks the failure as handled, and a token read any
        // earlier would be 0 whatever the outcome.
        QTRY_COMPARE(win.toasts(), 1);
        QCOMPARE(detail->reloadToken(), 0);
    }
};
MEWSTEAD_TEST(TestPlanDetailView)

#include "test_plan_detail_view.moc"
