// A medication on the stand-in from start to undo: started in the room, shown on the
// plans page, one dose recorded from the grid and taken back, the plan undone; and
// a dose recorded on the grid as the room shows it afterwards.

#include "desktop/app/backend/backend.h"
#include "desktop/app/treatment/tx_printing.h"
#include "desktop/features/treatment/tx_desk.h"
#include "desktop/features/treatment/tx_desk_view.h"
#include "desktop/features/treatment/overview/tx_overview_page.h"
#include "desktop/features/treatment/plans/tx_dose_grid.h"
#include "desktop/features/treatment/plans/tx_plans_page.h"
#include "desktop/features/treatment/room/tx_room_page.h"
#include "desktop/kit/lists/entity_row.h"
#include "desktop/kit/overlay/toast.h"
#include "shared/core/net/http_types.h"
#include "shared/core/storage/storage_service.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/treatment/rx_dose_calculator.h"
#include "shared/domain/treatment/treatment_board.h"
#include "shared/domain/treatment/treatment_dates.h"
#include "shared/domain/treatment/treatment_plan.h"
#include "shared/domain/treatment/treatment_recipe.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/desktop/run/signed_in_world.h"
#include "tests/support/await.h"
#include "tests/support/fakes/fake_ticket_print_service.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tools/standin/standin_routes.h"

#include <QTest>

using namespace mewstead::test;

// The desk's overview page once the desk is shown at the overview (none if it never comes).
TxOverviewPage *shownOverview(TreatmentDeskView *view)
{
    view->resize(1400, 800);
    view->show();
    TxOverviewPage *page = nullptr;
    QTest::qWaitFor([&] { return (page = qobject_cast<TxOverviewPage *>(view->pageWidget(QStringLiteral("overview")))); });
    return page;
}

class TestRunTreatment : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A dose recorded on the grid leaves the room's row of that cat once the
    // room is in front again: "待喂" goes, since the service's next dose day
    // for the cat is now tomorrow.
    void roomRowFollowsADoseRecordedOnTheGrid()
    {
        SignedInWorld w;
        BackendFixture &f = w.f;
        standin::State &state = w.state;
        OverlayWindow win(WindowSetup{.size = QSize(1400, 800), .wait = WindowSetup::Wait::none});
        auto *view = new TreatmentDeskView(QJsonObject{}, &win.w);
        view->resize(1400, 800);
        view->show();
        auto *room = qobject_cast<TxRoomPage *>(view->pageWidget(QStringLiteral("room")));
        QVERIFY(room);
        // The seeded course (隔离间) has been under way since three days ago: today is its dose 4
        // for both of its cats. Take the first such row, and its cat from the register by name.
        const auto rowOf = [room](const QString &name) -> QString {
            for (EntityRowWidget *r : room->findChildren<EntityRowWidget *>())
                if (r->row().title == name && r->isVisibleTo(room))
                    return r->row().status;
            return QStringLiteral("(none)");
        };
        const auto dueName = [room]() -> QString {
            for (EntityRowWidget *r : room->findChildren<EntityRowWidget *>())
                if (r->isVisibleTo(room) && r->row().status.endsWith(QStringLiteral(" 4/7 · 待喂")))
                    return r->row().title;
            return {};
        };
        QTRY_VERIFY(room->cats().has_value());
        await(room->openRoom(TxRoomKey{33})); // 隔离间, where the course's cats are
        QTRY_VERIFY(!dueName().isEmpty());
        const QString name = dueName();
        qint64 catId = 0;
        for (const QJsonValue &v : standin::table(state, QStringLiteral("cats")))
            if (v.toObject().value("name").toString() == name)
                catId = v.toObject().value("id").toInteger();
        QVERIFY2(catId > 0, qPrintable(name));
        // Each cat's age comes from the register's birthday (the overview's 月龄).
        for (const TxCat &c : *room->cats())
            QVERIFY2(c.age && !c.age->isEmpty(), qPrintable(c.row.name));
        const int asked = int(f.server.requestsTo(QStringLiteral("/api/admin/treatments/overview")).size());

        OverlayWindow::tap(view->findChild<QWidget *>(QStringLiteral("tx-page-plans")));
        QTRY_COMPARE(view->desk()->page(), QStringLiteral("plans"));
        auto *plans = qobject_cast<TxPlansPage *>(view->pageWidget(QStringLiteral("plans")));
        QVERIFY(plans);
        TxDoseGrid *grid = nullptr;
        QTRY_VERIFY(plans->plan() && plans->plan()->id == 499 && (grid = plans->findChild<TxDoseGrid *>()) &&
                    grid->isVisible());
        QCOMPARE(grid->cellOf(catId, 4).state, TreatmentCell::todo);
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(catId, 4).center().toPoint());
        QTRY_VERIFY(plans->findChild<TxDoseGrid *>() &&
                    plans->findChild<TxDoseGrid *>()->cellOf(catId, 4).state == TreatmentCell::done);

        OverlayWindow::tap(view->findChild<QWidget *>(QStringLiteral("tx-page-room")));
        QTRY_COMPARE(view->desk()->page(), QStringLiteral("room"));
        QVERIFY(f.server.waitForPath(QStringLiteral("/api/admin/treatments/overview"), asked + 1));
        QTRY_VERIFY2(rowOf(name).endsWith(QStringLiteral(" 4/7")), qPrintable(rowOf(name)));
        delete view;
        // The stand-in's course goes back to how it was seeded.
        await(ApiTxRepo::instance().undoCell(499, 4, catId));
    }

    // The overview over the stand-in: grouped by room, each room is one band, the rooms in the
    // shop's order and the cats in no room last; in the other grouping the bands are the studs,
    // queens and kittens, each once.
    void overviewBandsComeOncePerGroup()
    {
        SignedInWorld w;
        OverlayWindow win(WindowSetup{.size = QSize(1400, 800), .wait = WindowSetup::Wait::none});
        auto *view = new TreatmentDeskView(QJsonObject{{"page", "overview"}}, &win.w);
        TxOverviewPage *page = nullptr;
        QVERIFY((page = shownOverview(view)));
        const auto bands = [page] {
            QStringList out;
            for (int i = 0; i < page->model()->rowCount(); ++i)
                if (page->model()->rowAt(i).band)
                    out.append(*page->model()->rowAt(i).band);
            return out;
        };
        // Each band once, in the order of `order`.
        const auto inOrder = [](const QStringList &shown, const QStringList &order) {
            qsizetype at = -1;
            for (const QString &b : shown) {
                const qsizetype i = order.indexOf(b);
                if (i <= at)
                    return false;
                at = i;
            }
            return !shown.isEmpty();
        };
        const QStringList rooms{QStringLiteral("1 号房"), QStringLiteral("2 号房"), QStringLiteral("隔离间"),
                                QStringLiteral("未分房")};
        QTRY_VERIFY(page->model()->catRows() > 0);
        QVERIFY2(inOrder(bands(), rooms), qPrintable(bands().join(u',')));
        QCOMPARE(bands().size(), 4);

        OverlayWindow::tap(view->findChild<QWidget *>(QStringLiteral("tx-ovg-group")));
        const QStringList kinds{QStringLiteral("种公"), QStringLiteral("种母"), QStringLiteral("幼崽")};
        QTRY_VERIFY2(inOrder(bands(), kinds), qPrintable(bands().join(u',')));
        QCOMPARE(bands(), kinds);
        delete view;
    }

    // The overview's vaccination and deworming columns come from the care records of the world:
    // each cat's shots and last shot, and its last deworming.
    void overviewCountsTheCareRecords()
    {
        SignedInWorld w;
        standin::State &state = w.state;
        OverlayWindow win(WindowSetup{.size = QSize(1400, 800), .wait = WindowSetup::Wait::none});
        auto *view = new TreatmentDeskView(QJsonObject{{"page", "overview"}}, &win.w);
        TxOverviewPage *page = nullptr;
        QVERIFY((page = shownOverview(view)));
        QTRY_VERIFY(page->model()->catRows() > 0);
        const auto daysOf = [&state](qint64 cat, const QString &kind) {
            QList<QDate> out;
            for (const QJsonValue &v : standin::table(state, QStringLiteral("records"))) {
                const QJsonObject r = v.toObject();
                if (r.value("event_name").toString().contains(kind) && r.value("cat_ids").toArray().contains(cat))
                    out.append(*CalendarDate::decode(CalendarDate::normalize(r.value("event_date").toInteger())));
            }
            std::sort(out.begin(), out.end());
            return out;
        };
        int dewormed = 0;
        for (int i = 0; i < page->model()->rowCount(); ++i) {
            const TxOverviewModel::Row &row = page->model()->rowAt(i);
            if (row.band)
                continue;
            const TreatmentOverviewRow &o = row.cat.row;
            const QList<QDate> shots = daysOf(o.catId, QStringLiteral("疫苗"));
            QVERIFY2(o.vaccine, qPrintable(o.name));
            QCOMPARE(o.vaccine->shots, shots.size());
            if (!shots.isEmpty())
                QCOMPARE(o.vaccine->last, std::optional<QDate>(shots.last()));
            const QList<QDate> deworm = daysOf(o.catId, QStringLiteral("驱虫"));
            if (!deworm.isEmpty()) {
                QVERIFY2(o.deworm, qPrintable(o.name));
                QCOMPARE(o.deworm->last, std::optional<QDate>(deworm.last()));
                QCOMPARE(o.deworm->days, std::optional<qint64>(deworm.last().daysTo(TreatmentDates::beijingToday())));
                ++dewormed;
            }
        }
        QVERIFY(dewormed > 0);
        delete view;
    }

    // A plan edited or paused on the stand-in shows what its toast said: the new name, no reminder,
    // the person in charge by name, and the day it goes on.
    void planEditsAndPauseAreKept()
    {
        SignedInWorld w;
        ApiTxRepo &repo = ApiTxRepo::instance();
        await(repo.updatePlan(499, ojson::Map{{QStringLiteral("title"), QStringLiteral("鼻支第二轮")},
                                              {QStringLiteral("remind_at"), nullptr},
                                              {QStringLiteral("assignee_id"), 2}}));
        TreatmentPlan plan = await(repo.plan(499));
        QCOMPARE(plan.title, QStringLiteral("鼻支第二轮"));
        QVERIFY(!plan.remindAt);
        QCOMPARE(plan.assigneeId, std::optional<qint64>(2));
        QCOMPARE(plan.assigneeName, std::optional<QString>(QStringLiteral("阿梅")));
        const QDate back = TreatmentDates::beijingToday().addDays(3);
        await(repo.pause(499, back));
        plan = await(repo.plan(499));
        QVERIFY(plan.isPaused());
        QCOMPARE(plan.resumeOn, std::optional<QDate>(back));
        await(repo.resume(499));
        plan = await(repo.plan(499));
        QVERIFY(!plan.isPaused());
        QVERIFY(!plan.resumeOn);
    }

    // A pause on the stand-in moves the days not yet come as a whole: from today's dose on, by the
    // days paused; yesterday's missed dose stays where it was, and the ticket follows. Going on the
    // same day takes them back to today (paused for no day).
    void aPauseMovesTheDaysToCome()
    {
        SignedInWorld w;
        ApiTxRepo &repo = ApiTxRepo::instance();
        const QDate today = TreatmentDates::beijingToday();
        const TreatmentPlan before = await(repo.plan(499));
        const std::optional<TreatmentSlot> due = before.todaySlot(today);
        QVERIFY(due);
        await(repo.pause(499, today.addDays(3)));
        const TreatmentPlan paused = await(repo.plan(499));
        QCOMPARE(paused.slots.size(), before.slots.size());
        for (int i = 0; i < paused.slots.size(); ++i) {
            const TreatmentSlot &was = before.slots.at(i), &now = paused.slots.at(i);
            QCOMPARE(now.seq, was.seq);
            QCOMPARE(now.dueOn, was.seq < due->seq ? was.dueOn : was.dueOn.addDays(3));
        }
        QVERIFY(paused.recentMissed(today));
        // The course's ticket prints the days as the plan now has them.
        QList<QDate> days;
        for (const TreatmentSlot &slot : paused.slots)
            days.append(slot.dueOn);
        QCOMPARE(await(repo.planTicket(499)).dates(), days);
        await(repo.resume(499));
        const TreatmentPlan resumed = await(repo.plan(499));
        const std::optional<TreatmentSlot> again = resumed.todaySlot(today);
        QVERIFY(again);
        QCOMPARE(again->seq, due->seq);
    }

    // The board lists a course where its next dose is: under today while a dose is due today,
    // under what comes next while paused (its summary at the dose it waits for), and under today
    // again once its resume day has come, which goes on by itself.
    void theBoardListsACourseByItsDoseDue()
    {
        SignedInWorld w;
        ApiTxRepo &repo = ApiTxRepo::instance();
        const QDate today = TreatmentDates::beijingToday();
        std::optional<TxCat> cat;
        for (const TxCat &c : await(repo.overview()).cats)
            if (!c.onMed() && !cat)
                cat = c;
        QVERIFY(cat);
        TreatmentDraft draft;
        draft.catIds = {cat->id()};
        draft.recipeId = 1;
        draft.doses = 3;
        draft.timesPerDay = 2;
        draft.startOn = today;
        const qint64 id = await(repo.createPlan(draft)).id;
        enum Group { dueToday, missed, upcoming, none };
        const auto onBoard = [&](Group &group) {
            const TreatmentBoard board = await(repo.board());
            const QList<QList<TreatmentPlan>> groups{board.dueToday, board.missed, board.upcoming};
            for (int g = 0; g < groups.size(); ++g)
                for (const TreatmentPlan &p : groups.at(g))
                    if (p.id == id) {
                        group = Group(g);
                        return p;
                    }
            group = none;
            return TreatmentPlan{};
        };
        Group group = none;
        TreatmentPlan p = onBoard(group);
        QCOMPARE(int(group), int(dueToday));
        QCOMPARE(p.seq, std::optional<qint64>(1));
        QCOMPARE(p.dueOn, std::optional<QDate>(today));
        QCOMPARE(p.catCount, std::optional<qint64>(1));
        QCOMPARE(p.firstCatName, std::optional<QString>(p.cats.value(0).name));
        QCOMPARE(p.summaryProgress(), (TreatmentProgress{0, 1}));
        QCOMPARE(p.nextSeq, std::optional<qint64>(2));
        QCOMPARE(p.nextDueOn, std::optional<QDate>(today.addDays(1)));

        await(repo.pause(id, today.addDays(3)));
        p = onBoard(group);
        QCOMPARE(int(group), int(upcoming));
        QVERIFY(p.isPaused());
        QCOMPARE(p.seq, std::optional<qint64>(1));
        QCOMPARE(p.dueOn, std::optional<QDate>(today.addDays(3)));
        QCOMPARE(p.nextSeq, std::optional<qint64>(1));
        QCOMPARE(p.nextDueOn, std::optional<QDate>(today.addDays(3)));

        // Paused until today: it goes on today.
        await(repo.resume(id));
        await(repo.pause(id, today));
        QVERIFY(!await(repo.plan(id)).isPaused());
        p = onBoard(group);
        QCOMPARE(int(group), int(dueToday));
        QVERIFY(p.todaySlot(today));
    }

    // The staff list, which the assign sheet and the staff page read, names the signed-in owner as
    // the owner's own profile does (the same phone, name and role), and only members with an id.
    void theStaffListNamesTheSignedInOwner()
    {
        SignedInWorld w;
        const QList<QJsonObject> staff = await(Backend::list(QStringLiteral("/api/admin/structure/members")));
        const QJsonObject me = await(Backend::obj(QStringLiteral("/api/admin/structure/my-profile")));
        QVERIFY(!staff.isEmpty());
        for (const char *key : {"nickname", "phone", "role"})
            QCOMPARE(staff.first().value(QLatin1String(key)).toString(), me.value(QLatin1String(key)).toString());
        for (const QJsonObject &m : staff)
            QVERIFY(m.value("admin_id").toInteger() >= 1);
    }

    // "这次的量存成方子" on the stand-in: the draft is the course's recipe with its drugs, the
    // plan's days and doses a day, and says its name is taken.
    void recipeDraftCarriesTheCourse()
    {
        SignedInWorld w;
        const TreatmentRecipeDraft draft = await(ApiTxRepo::instance().recipeDraft(499));
        QCOMPARE(draft.recipe.id, 0);
        QCOMPARE(draft.recipe.items.size(), 2);
        QCOMPARE(draft.recipe.daysMax, 7);
        QCOMPARE(draft.recipe.daysMin, std::optional<qint64>(5));
        QCOMPARE(draft.recipe.timesPerDay, 2);
        QVERIFY(draft.nameTaken);
    }

    // "完成" with a note on the stand-in writes the note on the cat as a care record of the day; a
    // dose skipped with a reason keeps the reason.
    void aDosesNoteAndSkipReasonAreKept()
    {
        SignedInWorld w;
        standin::State &state = w.state;
        const TreatmentPlan plan = await(ApiTxRepo::instance().plan(499));
        QVERIFY(!plan.cats.isEmpty());
        const qint64 cat = plan.cats.first().catId;
        const qsizetype before = standin::table(state, QStringLiteral("records")).size();
        await(ApiTxRepo::instance().completeWithNote(499, 4, cat, QStringLiteral("吃了半碗,精神好")));
        const QJsonArray &records = standin::table(state, QStringLiteral("records"));
        QCOMPARE(records.size(), before + 1);
        const QJsonObject r = records.last().toObject();
        QVERIFY(r.value("cat_ids").toArray().contains(cat));
        QVERIFY2(r.value("event_desc").toString().endsWith(QStringLiteral(" 第 4 天 · 吃了半碗,精神好")),
                 qPrintable(r.value("event_desc").toString()));
        QCOMPARE(CalendarDate::decode(CalendarDate::normalize(r.value("event_date").toInteger())),
                 std::optional<QDate>(TreatmentDates::beijingToday()));

        // A dose skipped with a reason keeps it: the cat's day says why.
        const qint64 other = plan.cats.last().catId;
        await(ApiTxRepo::instance().skip(499, 4, QList<qint64>{other}, QString(), QStringLiteral("呕吐")));
        const std::optional<TreatmentDose> skipped = await(ApiTxRepo::instance().plan(499)).doseOf(other, 4);
        QVERIFY(skipped && skipped->skipped);
        QCOMPARE(skipped->skipReason, std::optional<QString>(QStringLiteral("呕吐")));
    }

    // A cat added to a running course takes part from today's dose on: its earlier days are blank,
    // not missed, and recording an earlier day leaves it out.
    void aCatAddedLaterStartsToday()
    {
        SignedInWorld w;
        ApiTxRepo &repo = ApiTxRepo::instance();
        const TxOverview all = await(repo.overview());
        const TreatmentPlan before = await(repo.plan(499));
        std::optional<qint64> newcomer;
        for (const TxCat &c : all.cats) {
            const bool inPlan = std::any_of(before.cats.begin(), before.cats.end(),
                                            [&](const TreatmentPlanCat &p) { return p.catId == c.id(); });
            if (!inPlan && !newcomer)
                newcomer = c.id();
        }
        QVERIFY(newcomer);
        await(repo.changeCats(499, QList<qint64>{*newcomer}));
        const TreatmentPlan plan = await(repo.plan(499));
        const QDate today = TreatmentDates::beijingToday();
        const std::optional<TreatmentSlot> s = plan.todaySlot(today);
        QVERIFY(s);
        const auto it = std::find_if(plan.cats.begin(), plan.cats.end(),
                                     [&](const TreatmentPlanCat &p) { return p.catId == *newcomer; });
        QVERIFY(it != plan.cats.end());
        QCOMPARE(it->fromSeq, s->seq);
        QCOMPARE(plan.cellOf(*it, plan.slots.first(), today), TreatmentCell::blank);
        await(repo.complete(499, s->seq - 1));
        QVERIFY(!await(repo.plan(499)).doseOf(*newcomer, s->seq - 1));
    }

    // A course doses each cat by the weight typed at its start: the plan, its ticket and the
    // overview keep it after the register's weight; a gap of 15 % or more asks for the doses again
    // (a regrowth), and working them out again takes the register's weight.
    void aCourseDosesByItsStartWeight()
    {
        SignedInWorld w;
        ApiTxRepo &repo = ApiTxRepo::instance();
        std::optional<TxCat> cat;
        for (const TxCat &c : await(repo.overview()).cats)
            if (!c.onMed() && c.row.weight && !cat)
                cat = c;
        QVERIFY(cat);
        const double recorded = cat->row.weight->kg;
        const double typed = std::round(recorded * 150) / 100;
        TreatmentRecipe recipe;
        for (const TreatmentRecipe &r : await(repo.recipes()))
            if (r.id == 1)
                recipe = r;
        TreatmentDraft draft;
        draft.catIds = {cat->id()};
        draft.recipeId = 1;
        draft.weights = {{cat->id(), typed}};
        draft.doses = 3;
        draft.timesPerDay = 2;
        draft.startOn = TreatmentDates::beijingToday();
        const qint64 planId = await(repo.createPlan(draft)).id;
        const TreatmentTicket ticket = await(repo.planTicket(planId));
        QCOMPARE(ticket.cats.size(), 1);
        QCOMPARE(ticket.cats.first().weight->kg, typed);
        QCOMPARE(ticket.cats.first().rx, RxDoseCalculator::forRecipe(recipe, typed));
        const TreatmentPlanCat started = await(repo.plan(planId)).cats.value(0);
        QCOMPARE(started.weight->kg, typed);
        QCOMPARE(started.rx, RxDoseCalculator::forRecipe(recipe, typed));
        QVERIFY(started.regrow);
        QCOMPARE(started.regrow->pct, std::lround((recorded - typed) / typed * 100));
        const auto row = [&] {
            for (const TxCat &c : await(repo.overview()).cats)
                if (c.id() == cat->id())
                    return c.row;
            return TreatmentOverviewRow{};
        }();
        QCOMPARE(row.regrow, started.regrow);
        const TreatmentPlanCat again = await(repo.recalc(planId, {cat->id()})).cats.value(0);
        QCOMPARE(again.weight->kg, recorded);
        QCOMPARE(again.rx, RxDoseCalculator::forRecipe(recipe, recorded));
        QVERIFY(!again.regrow);
        QCOMPARE(await(repo.planTicket(planId)).cats.first().weight->kg, recorded);
    }

    // Once the minimum days are recorded the stand-in asks whether to go on; going on feeds the
    // whole course, ending it there ends the plan (the days not come are no longer reminded).
    void theMinimumDaysAskToGoOn_data()
    {
        QTest::addColumn<bool>("goOn");
        QTest::newRow("go on") << true;
        QTest::newRow("end here") << false;
    }
    void theMinimumDaysAskToGoOn()
    {
        QFETCH(bool, goOn);
        SignedInWorld w;
        ApiTxRepo &repo = ApiTxRepo::instance();
        TreatmentPlan plan = await(repo.plan(499));
        QVERIFY(plan.daysMin && *plan.daysMin < plan.dosesTotal);
        for (qint64 seq = 1; seq < *plan.daysMin; ++seq)
            await(repo.complete(499, seq));
        QVERIFY(!await(repo.plan(499)).extendAsk);
        await(repo.complete(499, *plan.daysMin));
        QVERIFY(await(repo.plan(499)).extendAsk);
        const TreatmentPlan decided = await(repo.extendDecision(499, goOn));
        QVERIFY(!decided.extendAsk);
        QCOMPARE(decided.isEnded(), !goOn);
        QCOMPARE(decided.dosesTotal, plan.dosesTotal);
        plan = await(repo.plan(499));
        QVERIFY(!plan.extendAsk);
        QCOMPARE(plan.isEnded(), !goOn);
        const QList<TxCat> cats = await(repo.overview()).cats;
        QCOMPARE(std::any_of(cats.begin(), cats.end(), [](const TxCat &c) { return c.med() && c.med()->planId == 499; }), goOn);
    }

    // A recipe taken off the list leaves the courses started from it whole: their doses and
    // tickets stay, and its name is free again.
    void aDisabledRecipeKeepsItsCourses()
    {
        SignedInWorld w;
        ApiTxRepo &repo = ApiTxRepo::instance();
        const TreatmentPlan before = await(repo.plan(499));
        const TreatmentTicket ticket = await(repo.planTicket(499));
        QVERIFY(before.hasRx());
        await(repo.disableRecipe(*before.recipeId));
        for (const TreatmentRecipe &r : await(repo.recipes()))
            QVERIFY(r.id != *before.recipeId);
        const TreatmentPlan after = await(repo.plan(499));
        QCOMPARE(after.title, before.title);
        QCOMPARE(after.cats.value(0).rx, before.cats.value(0).rx);
        QCOMPARE(await(repo.planTicket(499)).cats.value(0).rx, ticket.cats.value(0).rx);
        QVERIFY(!await(repo.recipeDraft(499)).nameTaken);
    }

    // The rooms refuse what would lose a cat or a name: cats moved to a room that is not there stay
    // where they were, and a room keeps its name when given a blank one.
    void roomsRefuseALostRoomOrABlankName()
    {
        SignedInWorld w;
        ApiTxRepo &repo = ApiTxRepo::instance();
        const TreatmentRoomList before = await(repo.rooms());
        QVERIFY(!before.rooms.isEmpty() && before.unassignedCount > 0);
        const QList<TxCat> cats = await(repo.overview()).cats;
        QVERIFY_THROWS_EXCEPTION(TransportError, await(repo.moveCats({cats.first().id()}, 999)));
        QVERIFY_THROWS_EXCEPTION(TransportError, await(repo.renameRoom(before.rooms.first().tagId, QStringLiteral("  "))));
        const TreatmentRoomList after = await(repo.rooms());
        QCOMPARE(after.rooms, before.rooms);
        QCOMPARE(after.unassignedCount, before.unassignedCount);
    }

    void startRecordAndUndo()
    {
        TicketPrinter::resetForTests();
        auto fake = std::make_shared<FakeTicketPrintService>();
        fake->dialogAnswer = false;
        TicketPrinter::setService(fake);
        TxPrintPrefs::resetForTests();
        SignedInWorld w;
        OverlayWindow win(WindowSetup{.size = QSize(1300, 800), .wait = WindowSetup::Wait::none});
        TxDesk desk(ApiTxRepo::instance());
        auto *room = new TxRoomPage(&desk, &win.w);
        room->resize(1300, 800);
        room->show();
        QTRY_VERIFY(room->canStart());
        const qint64 cat = room->targets().first().id();
        await(room->start(false));
        auto toasts = [&] { return win.host()->toastLayer()->findChildren<ToastView *>(); };
        QTRY_VERIFY(!toasts().isEmpty());
        QVERIFY2(toasts().last()->message().startsWith(QStringLiteral("已建方案 · ")),
                 qPrintable(toasts().last()->message()));
        QTRY_VERIFY(room->catOf(cat) && room->catOf(cat)->onMed());
        delete room;

        auto *plans = new TxPlansPage(&desk, &win.w);
        plans->resize(1300, 800);
        plans->show();
        QTRY_VERIFY(plans->plan() && plans->findChild<TxDoseGrid *>());
        TxDoseGrid *grid = plans->findChild<TxDoseGrid *>();
        QCOMPARE(grid->cellOf(cat, 1).state, TreatmentCell::todo);
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(cat, 1).center().toPoint());
        QTRY_VERIFY(plans->findChild<TxDoseGrid *>() &&
                    plans->findChild<TxDoseGrid *>()->cellOf(cat, 1).state == TreatmentCell::done);
        grid = plans->findChild<TxDoseGrid *>();
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(cat, 1).center().toPoint());
        QTRY_VERIFY(plans->findChild<TxDoseGrid *>() &&
                    plans->findChild<TxDoseGrid *>()->cellOf(cat, 1).state == TreatmentCell::todo);
        const qint64 planId = plans->plan()->id;
        delete plans;

        // The undo of the start takes the plan away again.
        await(ApiTxRepo::instance().removePlan(planId));
        const TreatmentBoard board = await(ApiTxRepo::instance().board());
        for (const TreatmentPlan &p : board.dueToday)
            QVERIFY(p.id != planId);
        TicketPrinter::resetForTests();
    }

};

MEWSTEAD_TEST(TestRunTreatment)
#include "test_run_treatment.moc"
