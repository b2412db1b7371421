// The breeding-plan form against a loopback service: the checks before saving
// and the confirmations in their order, the body, the mother's litter history
// and the analysis runs (the inbreeding check and the forecast) with their
// late answers.
#include "desktop/app/hooks/breeding_hooks.h"
#include "desktop/features/breeding/plane_form_dialog.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/breeding/plan_dates.h"
#include "tests/desktop/app/backend_fixture.h"
#include "desktop/theme/at.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/opaque.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

using namespace mewstead::test;

namespace {

// Gives the encoded day in the milliseconds that kPlanDayMs counts in, so tests can add or
// subtract whole days. The date must exist, because the optional is dereferenced unchecked.
qint64 day(int y, int m, int d)
{
    return *CalendarDate::encode(QDate(y, m, d));
}

// The moment most checks run at: the plans' and cycles' days below lie around it.
QDateTime midDecember()
{
    return QDateTime(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC);
}

// One shape serves as the mother or father inside a plan, as a cat handed out by the picker and as
// the data of a cat's detail answer.
QJsonObject cat(qint64 id, const char *name)
{
    return QJsonObject{{"id", id}, {"name", QString::fromUtf8(name)}, {"thumb", ""}, {"variety", "英短"}};
}

struct FormWindow : OverlayWindow {
    FormWindow() : OverlayWindow(WindowSetup{.size = QSize(1000, 900)}) {}
    // The services are shared by the whole process and the fake picker captures this window, so
    // they are reset before the pointer goes stale.
    ~FormWindow() { BreedingServices::instance() = {}; }
    // Null until the dialog's route is up, which is why tests wait on it before using the pointer.
    PlaneFormDialog *form() const { return inRoute<PlaneFormDialog>(); }
    // Answers the confirmation on top: true presses its confirm button.
    void answer(bool confirm)
    {
        // Two routes mean the form with the confirmation above it. The wait is needed because
        // submit() runs as a coroutine and may open the confirmation later. Going back to one
        // route shows that the answer was taken.
        QTRY_COMPARE(routes().size(), 2);
        QWidget *b = routes().last()->findChild<QWidget *>(confirm ? "confirm" : "cancel");
        QVERIFY(b);
        tap(b);
        QTRY_COMPARE(routes().size(), 1);
    }
    // The pickers hand out the queued cats, one per call.
    QList<QJsonObject> picks;
    // Records the pairing given with each pick, cancelled ones included, so a test can check what
    // the form told the picker about the other parent.
    QList<std::optional<BreedingPairing>> pairings;
    void fakePickers()
    {
        BreedingServices::instance().pickCat = [this](QWidget *, QString, int,
                                                      std::optional<BreedingPairing> pairing)
            -> QCoro::Task<std::optional<QJsonObject>> {
            pairings << pairing;
            // An empty queue plays the user closing the picker without a choice.
            if (picks.isEmpty())
                co_return std::nullopt;
            co_return picks.takeFirst();
        };
    }
};

// Builds an inbreeding answer whose known depth equals the generations asked for. The defaults
// describe a full pedigree over 5 generations with nothing deeper to look at.
QJsonObject coiAnswer(double percent, const char *pedigree = "full", bool deeper = false, qint64 generations = 5)
{
    return QJsonObject{{"code", 0},
                       {"data", QJsonObject{{"coi_percent", percent},
                                            {"pedigree", pedigree},
                                            {"generations", generations},
                                            {"known_depth", generations},
                                            {"deeper_exists", deeper},
                                            {"common_ancestors", QJsonArray{}}}}};
}

// Plain successful answers for what the form asks on its own. Tests call this first and then
// register their own answers, which take the place of these. The inbreeding check is not among
// them, so a test that names both parents registers it itself.
void serveBasics(LoopbackServer &s)
{
    s.on("GET", "/api/admin/genetic/breed-standards", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonArray{}}}));
    s.on("GET", "/api/admin/merchant", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{}}}));
    s.on("GET", "/api/admin/cats/detail/*", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{}}}));
    s.on("POST", "/api/admin/genetic/breeding/simulate", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{}}}));
    s.on("POST", "/api/admin/cat/planes/add", Answer::json(QJsonObject{{"code", 0}}));
    s.on("PUT", "/api/admin/cat/planes/update/*", Answer::json(QJsonObject{{"code", 0}}));
}

// A stored plan with id 42, mother 1 and 65 days of gestation. A status above 0 brings a mating
// date of 2 October 2026, while status 0 has 0 there, meaning none.
QJsonObject plan(qint64 status, const QJsonObject &extra = {})
{
    QJsonObject p{{"id", 42},
                  {"status", status},
                  {"mother", cat(1, "糯米")},
                  {"plane_breeding_date", day(2026, 10, 1)},
                  {"actual_breeding_date", status > 0 ? day(2026, 10, 2) : 0},
                  {"expected_production_days", 65}};
    // insert() replaces an existing key, so extra can override a default as well as add a field,
    // for example a mating date on a plan of status 0.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        p.insert(it.key(), it.value());
    return p;
}

// The held answers went out before this one: once it is in, they are too.
void settleAfterRelease()
{
    (void)await(Backend::obj(QStringLiteral("/api/admin/merchant")));
    // Lets events that are still queued reach the form. Without it, a check that a late answer
    // changed nothing could pass merely because the answer had not arrived yet.
    QCoreApplication::processEvents();
}

} // namespace

// The task from show() yields true once the plan is saved and false when the route is popped.
// submit() is awaited where a check stops it or the service refuses; elsewhere it is started and
// left running, since it may wait for a confirmation that the test still has to answer, and the
// task from show() then tells when it is done.
class TestPlaneForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void checksComeFirstAndTheBodyFollowsTheForm()
    {
        BackendFixture f;
        serveBasics(f.server);
        FakeClock clock(midDecember());
        FormWindow win;
        win.fakePickers();
        auto showing = PlaneFormDialog::show(&win.w);
        QTRY_VERIFY(win.form());
        PlaneFormDialog *form = win.form();
        // The mother is the first thing checked, so an untouched form stops here with her message.
        await(form->submit());
        QCOMPARE(form->error(), u"请选择种母"_qs);

        win.picks = {cat(1, "糯米")};
        // The flag names the parent: false is the mother, true the father. The same holds for
        // clearParent().
        await(form->pickParent(false));
        QCOMPARE(form->draft().motherId, 1);
        // No father yet: no check, no forecast, and the father picker is paired with the mother.
        QVERIFY(!form->coiSectionShown() && !form->forecastSectionShown());
        // With nothing queued the father pick is cancelled, but the picker was still called and so
        // its pairing is recorded.
        win.picks = {};
        await(form->pickParent(true));
        QCOMPARE(win.pairings.last()->partnerId, 1);
        QCOMPARE(win.pairings.last()->partnerName, u"糯米"_qs);
        QVERIFY(win.pairings.last()->partnerIsDam);
        // The mother was picked while there was no father, so that call carried no pairing.
        QCOMPARE(win.pairings.first(), std::nullopt);
        QCOMPARE(form->analysisSeq(), 1); // the mother's pick only; the cancelled pick ran nothing

        // Moving to born fills the empty mating date with today, 15 December by the fake clock,
        // but leaves the birth date open. The next submit therefore stops at the birth date.
        form->setStatus(planBorn);
        QCOMPARE(form->draft().actualBreed, day(2026, 12, 15));
        await(form->submit());
        QCOMPARE(form->error(), u"请选择实际生产时间"_qs);
        // 18 February 2027 is 65 days after the mating date of 15 December.
        form->setActualProduce(day(2027, 2, 18));
        form->count()->setText("3.5");
        form->descendant()->setText("  两蓝一金  ");
        form->setShowForecast(false);
        // Neither of the two refused submits may have reached the service.
        QCOMPARE(f.server.requestsTo("/api/admin/cat/planes/add").size(), 0);
        (void)form->submit();
        QVERIFY(await(std::move(showing)));

        const QJsonObject body = f.server.requestsTo("/api/admin/cat/planes/add").first().jsonObject();
        // The list travels as a string holding JSON text, not as a JSON array, so an empty list is
        // the two characters [].
        QCOMPARE(body.value("secondary_father_ids"), QJsonValue("[]"));
        QCOMPARE(body.value("status"), QJsonValue(2));
        // The planned date was not touched in this test; a new plan starts with today.
        QCOMPARE(body.value("plane_breeding_date"), QJsonValue(day(2026, 12, 15)));
        QCOMPARE(body.value("actual_production_date"), QJsonValue(day(2027, 2, 18)));
        // Zero stands for no linked cycle; the key itself is still sent.
        QCOMPARE(body.value("estrus_cycle_id"), QJsonValue(0));
        QCOMPARE(body.value("descendant"), QJsonValue("两蓝一金"));
        QCOMPARE(body.value("is_show"), QJsonValue(1));
        QCOMPARE(body.value("is_show_forecast"), QJsonValue(0));
        // A count was typed above, yet the add body carries no such key. The ovulation date is
        // absent as well, rather than sent as 0, and standard_id goes with the forecast request
        // instead.
        QVERIFY(!body.contains("production_count"));
        QVERIFY(!body.contains("ovulation_date"));
        QVERIFY(!body.contains("standard_id"));
    }

    void stillPairingWithAMatingDateAsksToAdvance_data()
    {
        // Columns: the answer given to the question, and the status expected in the body. Both
        // rows end in a save, because declining here only keeps status 0.
        QTest::addColumn<bool>("advance");
        QTest::addColumn<int>("sent");
        QTest::newRow("保持待搭配") << false << 0;
        QTest::newRow("推进到待生产") << true << 1;
    }
    void stillPairingWithAMatingDateAsksToAdvance()
    {
        QFETCH(bool, advance);
        QFETCH(int, sent);
        BackendFixture f;
        serveBasics(f.server);
        FormWindow win;
        // The default plan of status 0 has no mating date; this override creates the mismatch that
        // the form asks about.
        auto showing = PlaneFormDialog::show(&win.w, plan(0, QJsonObject{{"actual_breeding_date", day(2026, 10, 2)}}));
        QTRY_VERIFY(win.form());
        (void)win.form()->submit();
        win.answer(advance);
        QVERIFY(await(std::move(showing)));
        const auto puts = f.server.requestsTo("/api/admin/cat/planes/update/42");
        QCOMPARE(puts.size(), 1);
        QCOMPARE(puts.first().jsonObject().value("status"), QJsonValue(sent));
    }

    void aHighCoefficientAsksBeforeSaving_data()
    {
        // The level is inclusive: 25.0 asks and 24.99 does not. A higher 30.0 still saves without
        // a question when the answer says there is no pedigree behind it.
        QTest::addColumn<double>("percent");
        QTest::addColumn<QString>("pedigree");
        QTest::addColumn<bool>("asks");
        QTest::newRow("at the confirm level") << 25.0 << "full" << true;
        QTest::newRow("just below") << 24.99 << "full" << false;
        QTest::newRow("no pedigree") << 30.0 << "none" << false;
    }
    void aHighCoefficientAsksBeforeSaving()
    {
        QFETCH(double, percent);
        QFETCH(QString, pedigree);
        QFETCH(bool, asks);
        BackendFixture f;
        serveBasics(f.server);
        // The text from qPrintable lives only until the end of this statement, which is enough
        // because coiAnswer copies it into the JSON at once.
        f.server.on("POST", "/api/admin/cat/0/breeding-check", Answer::json(coiAnswer(percent, qPrintable(pedigree))));
        FormWindow win;
        auto showing = PlaneFormDialog::show(&win.w, plan(1, QJsonObject{{"father", cat(2, "可乐")}}));
        QTRY_VERIFY(win.form());
        PlaneFormDialog *form = win.form();
        // The question depends on the coefficient, so the result has to be in before submitting.
        QTRY_VERIFY(form->coiResult());
        QCOMPARE(f.server.requestsTo("/api/admin/cat/0/breeding-check").first().jsonObject().value("sire_id"),
                 QJsonValue(2));
        (void)form->submit();
        if (asks) {
            // Declining ends the save quietly; confirming saves.
            win.answer(false);
            // Declining is the user's choice and not a failure, so no error is shown and no update
            // goes out. The second submit below asks again, which shows that the refusal is not
            // remembered.
            QCOMPARE(form->error(), QString());
            QCOMPARE(f.server.requestsTo("/api/admin/cat/planes/update/42").size(), 0);
            (void)form->submit();
            win.answer(true);
        }
        QVERIFY(await(std::move(showing)));
        QCOMPARE(f.server.requestsTo("/api/admin/cat/planes/update/42").size(), 1);
    }

    void aFailedSaveKeepsTheForm()
    {
        BackendFixture f;
        serveBasics(f.server);
        // Registered after the basics, so this refusal takes the place of their successful update.
        f.server.on("PUT", "/api/admin/cat/planes/update/*",
                    Answer::json(QJsonObject{{"code", 500}, {"message", "数据库忙"}}, 500));
        FormWindow win;
        // The plan names a borrowed sire by father_visual_id and has no father record. The
        // inbreeding section still appears, to explain why there is no figure, while the forecast
        // section stays hidden.
        auto showing = PlaneFormDialog::show(&win.w, plan(1, QJsonObject{{"father_visual_id", 17}}));
        QTRY_VERIFY(win.form());
        PlaneFormDialog *form = win.form();
        // A borrowed sire alone: the check cannot run and nothing is asked.
        QVERIFY(form->coiSectionShown());
        QVERIFY(!form->forecastSectionShown());
        QCOMPARE(form->findChild<QLabel *>("visualFatherName")->text(), u"借配种公 · #17"_qs);
        QCOMPARE(form->findChild<QLabel *>("visualFatherNote")->text(), u"在借配流程中设置"_qs);
        QCOMPARE(form->findChild<QLabel *>("coiNote")->text(), u"借配种公没登记父母,算不出"_qs);
        await(form->submit());
        // Only the start is compared, as the rest of the message comes from the failure.
        QVERIFY(form->error().startsWith(u"保存失败:"_qs));
        // The saving flag must drop after a failure, and the dialog must stay open with what was
        // entered.
        QVERIFY(!form->saving());
        QVERIFY(win.form());
        // Without a father record there is no sire to send, so neither analysis may have been
        // requested.
        QCOMPARE(f.server.requestsTo("/api/admin/cat/0/breeding-check").size(), 0);
        QCOMPARE(f.server.requestsTo("/api/admin/genetic/breeding/simulate").size(), 0);
        // Popping the route ends the dialog without a save, so show() yields false.
        win.route()->pop();
        QVERIFY(!await(std::move(showing)));
    }

    // An outside sire with a long name: the name is cut so that its badge still follows it inside
    // the card, and the dialog keeps its width.
    void aLongOutsideNameIsCutBeforeItsBadge()
    {
        BackendFixture f;
        serveBasics(f.server);
        QJsonObject sire = cat(3, "");
        // Forty wide characters are far more than the parent card can hold. The data_source of 1
        // marks the sire as an outside cat, which brings the badge.
        sire.insert("name", QString(40, QChar(0x732B)));
        sire.insert("data_source", 1);
        FormWindow win;
        auto showing = PlaneFormDialog::show(&win.w, plan(0, QJsonObject{{"father", sire}, {"father_id", 3}}));
        QTRY_VERIFY(win.form());
        PlaneFormDialog *form = win.form();
        // Positions and widths are read only after this wait, so that they are not taken from an
        // unfinished layout.
        QVERIFY(settleFor(350));
        QVERIFY(form->width() <= 760);
        auto *name = form->findChild<QLabel *>("fatherName");
        QWidget *badge = form->findChild<QWidget *>("externalBadge");
        QWidget *clear = form->findChild<QWidget *>("clearFather");
        QVERIFY(name && badge && clear && badge->isVisible());
        // The label still holds the full text, so being narrower than that text's advance shows
        // that the name is cut on screen.
        QVERIFY(name->width() < name->fontMetrics().horizontalAdvance(name->text()));
        // All edges are mapped to the form, because the widgets may sit in different parents. From
        // left to right the order must be name, badge, clear button, with no overlap.
        const int badgeRight = badge->mapTo(form, QPoint(badge->width(), 0)).x();
        QVERIFY(badgeRight <= clear->mapTo(form, QPoint()).x());
        QVERIFY(badge->mapTo(form, QPoint()).x() >= name->mapTo(form, QPoint(name->width(), 0)).x());
        win.route()->pop();
        (void)await(std::move(showing));
    }

    void historySuggestsTheGestationOfTheCurrentMother()
    {
        BackendFixture f;
        serveBasics(f.server);
        FakeClock clock(QDateTime(QDate(2026, 8, 10), QTime(10, 0), Qt::UTC));
        // Builds litters newest first. The first is born on the given day and each next one 200
        // days earlier, and the mating date is set back from the birth by the wanted gestation.
        // With 20 January 2026 the second litter falls on 4 July 2025.
        const auto litters = [](const QList<qint64> &gestations, QDate firstBorn) {
            QJsonArray out;
            qint64 born = day(firstBorn.year(), firstBorn.month(), firstBorn.day());
            qint64 id = 100;
            for (qint64 g : gestations) {
                out.append(QJsonObject{{"id", id++},
                                       {"actual_breeding_date", born - g * kPlanDayMs},
                                       {"actual_production_date", born},
                                       {"production_count", 4}});
                born -= 200 * kPlanDayMs;
            }
            return out;
        };
        // The first mother answers late, after the second mother's answer.
        f.server.on("GET", "/api/admin/cats/detail/1",
                    Answer::json(QJsonObject{{"data", QJsonObject{{"planes", litters({60}, QDate(2026, 7, 1))}}}})
                        .held());
        f.server.on("GET", "/api/admin/cats/detail/3",
                    Answer::json(QJsonObject{
                        {"data", QJsonObject{{"planes", litters({62, 64, 80, 63}, QDate(2026, 1, 20))}}}}));
        FormWindow win;
        win.fakePickers();
        auto showing = PlaneFormDialog::show(&win.w);
        QTRY_VERIFY(win.form());
        PlaneFormDialog *form = win.form();
        win.picks = {cat(1, "糯米"), cat(3, "汤圆")};
        await(form->pickParent(false));
        // The first mother's request must already be waiting before the second is picked, or the
        // late answer this test is about would not be certain.
        QTRY_COMPARE(f.server.heldCount(), 1);
        await(form->pickParent(false));
        // All four litters stay in the history, including the one of 80 days that the average
        // leaves out.
        QTRY_COMPARE(form->history().size(), 4);
        // The suggestion is (62 + 64 + 63) / 3 = 63. Counting the 80 as well would give 67.25.
        QCOMPARE(form->draft().days, 63);
        QVERIFY(form->daysFromHistory());
        QVERIFY(form->findChild<QLabel *>("daysFromHistory"));
        QStringList notes;
        for (QLabel *l : form->findChildren<QLabel *>("litterNote"))
            notes << l->text();
        // The notes give the newest litter's own 62 days, the mean of the three usable litters,
        // the time since the last birth and the one litter left out. From 20 January to 10 August
        // are 202 days, worded as 7 months.
        QCOMPARE(notes, (QStringList{u"孕期 62 天"_qs, u"近 3 胎均值 63.0 天"_qs, u"距今 7 个月"_qs,
                                     u"1 胎数据异常已剔除"_qs}));
        QVERIFY(form->findChild<QLabel *>("litterWarning"));
        // Had the late answer been applied, the history would shrink to the first mother's single
        // litter and the days would follow its 60.
        f.server.releaseHeld();
        QTRY_COMPARE(f.server.heldCount(), 0);
        settleAfterRelease();
        QCOMPARE(form->history().size(), 4);
        QCOMPARE(form->draft().days, 63);
        // A chip choice ends the suggestion; a new mother empties the history at once.
        form->setChipDays(65);
        QVERIFY(!form->daysFromHistory());
        form->clearParent(false);
        QVERIFY(form->history().isEmpty());
        win.route()->pop();
        (void)await(std::move(showing));
    }

    void onlyTheLatestAnalysisApplies()
    {
        BackendFixture f;
        serveBasics(f.server);
        // The house's main breed is the second standard in this list, so a form that simply took
        // the first would show 7 instead of 12.
        f.server.on("GET", "/api/admin/genetic/breed-standards",
                    Answer::json(QJsonObject{{"code", 0},
                                             {"data", QJsonArray{QJsonObject{{"id", 7}, {"name", "美短"}},
                                                                 QJsonObject{{"id", 12}, {"name", "英短"}}}}}));
        f.server.on("GET", "/api/admin/merchant",
                    Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"main_breeds", QJsonArray{12}}}}}));
        // The first pair's check and forecast are held back until the second pair has answered.
        f.server.on("POST", "/api/admin/cat/0/breeding-check", [](const RecordedRequest &r) {
            // The sire tells the two pairs apart: father 2 is held back, any other is answered at
            // once. The reply repeats the generations asked for and offers a deeper look only
            // below 10.
            if (r.jsonObject().value("sire_id").toInteger() == 2)
                return Answer::json(coiAnswer(3.0)).held();
            return Answer::json(coiAnswer(12.5, "full", r.jsonObject().value("generations").toInteger() < 10,
                                          r.jsonObject().value("generations").toInteger()));
        });
        f.server.on("POST", "/api/admin/genetic/breeding/simulate", [](const RecordedRequest &r) {
            // The held forecast is a success with an empty summary, while the later pair gets a
            // message without data. If the stale answer won, the error text checked below would
            // vanish.
            if (r.jsonObject().value("father_id").toInteger() == 2)
                return Answer::json(QJsonObject{{"data", QJsonObject{{"summary", QJsonArray{}}}}}).held();
            return Answer::json(QJsonObject{{"message", "父亲没有基因档案"}});
        });
        FormWindow win;
        win.fakePickers();
        auto showing = PlaneFormDialog::show(&win.w);
        QTRY_VERIFY(win.form());
        PlaneFormDialog *form = win.form();
        // The standard is sent with every forecast, so the test waits until it has settled before
        // picking parents.
        QTRY_COMPARE(form->draft().standardId, std::optional<qint64>(12));
        win.picks = {cat(1, "糯米"), cat(2, "可乐"), cat(4, "雪球")};
        await(form->pickParent(false));
        await(form->pickParent(true));
        // Two requests are held, the check and the forecast of the first pair, so both are known
        // to be on their way before the father changes.
        QTRY_COMPARE(f.server.heldCount(), 2);
        await(form->pickParent(true));
        QTRY_VERIFY(form->coiResult());
        QTRY_VERIFY(!form->forecastBusy());
        QCOMPARE(form->coiResult()->coiPercent, 12.5);
        QCOMPARE(form->forecastError(), u"父亲没有基因档案"_qs);
        QCOMPARE(f.server.requestsTo("/api/admin/genetic/breeding/simulate").last().jsonObject().value("standard_id"),
                 QJsonValue(12));
        // The first pair's 3.0 percent and its forecast arrive now and must both be dropped,
        // leaving 12.5 and the message in place.
        f.server.releaseHeld();
        QTRY_COMPARE(f.server.heldCount(), 0);
        settleAfterRelease();
        QCOMPARE(form->coiResult()->coiPercent, 12.5);
        QCOMPARE(form->forecastError(), u"父亲没有基因档案"_qs);

        // The deeper re-check asks over 10 generations; a new parent goes back to 5.
        QVERIFY(form->findChild<QWidget *>("coiDeeper"));
        form->checkDeeper();
        // The generation count changes at once and the answer follows, hence the wait for loading
        // to end before the request is examined.
        QCOMPARE(form->coiGenerations(), 10);
        QTRY_VERIFY(!form->coiLoading());
        QCOMPARE(f.server.requestsTo("/api/admin/cat/0/breeding-check").last().jsonObject().value("generations"),
                 QJsonValue(10));
        // The answer over 10 generations says that nothing deeper exists, so the button goes.
        QVERIFY(!form->findChild<QWidget *>("coiDeeper"));
        win.picks = {cat(5, "团团")};
        await(form->pickParent(true));
        QCOMPARE(form->coiGenerations(), 5);
        // Removing the father clears the result and hides both sections.
        form->clearParent(true);
        QVERIFY(!form->coiResult() && !form->coiSectionShown() && !form->forecastSectionShown());
        win.route()->pop();
        (void)await(std::move(showing));
    }

    void anUnreadableCheckOffersARetry()
    {
        BackendFixture f;
        serveBasics(f.server);
        // The queued answers are used in order. The first reports success but has text where the
        // coefficient belongs, which must count as a failed check and not as a coefficient of
        // zero. The second is readable.
        f.server.queue("POST", "/api/admin/cat/0/breeding-check",
                       {Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"coi_percent", "x"}}}}),
                        Answer::json(coiAnswer(6.25))});
        FormWindow win;
        auto showing = PlaneFormDialog::show(&win.w, plan(1, QJsonObject{{"father", cat(2, "可乐")}}));
        QTRY_VERIFY(win.form());
        PlaneFormDialog *form = win.form();
        QTRY_VERIFY(form->coiFailed());
        QWidget *retry = form->findChild<QWidget *>("coiRetry");
        QVERIFY(retry);
        OverlayWindow::tap(retry);
        QTRY_VERIFY(form->coiResult());
        // The retry repeats the check at the ordinary depth of 5 rather than going deeper.
        QCOMPARE(f.server.requestsTo("/api/admin/cat/0/breeding-check").last().jsonObject().value("generations"),
                 QJsonValue(5));
        win.route()->pop();
        (void)await(std::move(showing));
    }

    void estrusSyncTakesTheNewestMating_data()
    {
        // The sync takes the dates and the sire from the mating log, but the sire needs a second
        // read for his record. The two rows cover that read succeeding and failing.
        QTest::addColumn<bool>("sireReadable");
        QTest::newRow("sire read") << true;
        QTest::newRow("sire unreadable") << false;
    }
    void estrusSyncTakesTheNewestMating()
    {
        QFETCH(bool, sireReadable);
        BackendFixture f;
        serveBasics(f.server);
        FakeClock clock(midDecember());
        // The cycle starts 14 days before the fake today. The draft takes this day as its
        // ovulation date when the cycle is synced.
        const qint64 start = day(2026, 12, 1);
        f.server.on("GET", "/api/admin/estrus/cycles",
                    Answer::json(QJsonObject{{"code", 0},
                                             {"data", QJsonArray{QJsonObject{{"id", 31}, {"status", 3}, {"start_date", start},
                                                                             {"end_date", day(2026, 12, 6)}}}}}));
        // The newest mating, on 5 December with cat 8, stands last in the list, so taking the
        // first entry would give the wrong day and the wrong sire.
        f.server.on("GET", "/api/admin/estrus/cycles/31/mating-logs",
                    Answer::json(QJsonObject{{"code", 0},
                                             {"data", QJsonObject{{"mating_logs",
                                                                   QJsonArray{QJsonObject{{"record_date", day(2026, 12, 3)}, {"father_id", 7}},
                                                                              QJsonObject{{"record_date", day(2026, 12, 5)}, {"father_id", 8}}}}}}}));
        f.server.on("GET", "/api/admin/cats/detail/8",
                    sireReadable ? Answer::json(QJsonObject{{"code", 0}, {"data", cat(8, "墨砚")}})
                                 : Answer::json(QJsonObject{{"message", "not found"}}, 404));
        f.server.on("POST", "/api/admin/cat/0/breeding-check", Answer::json(coiAnswer(3)));
        FormWindow win;
        // The plan starts with cat 7 as father, so both a replaced and a kept sire can be told
        // from the draft.
        auto showing = PlaneFormDialog::show(&win.w, plan(0, QJsonObject{{"father", cat(7, "可乐")}}));
        QTRY_VERIFY(win.form());
        PlaneFormDialog *form = win.form();
        // The cycles are fetched while the form is already open, so the recent one has to be
        // waited for before it is dereferenced.
        QTRY_VERIFY(form->recentCycle());
        QVERIFY(form->findChild<QWidget *>("estrusSync"));
        await(form->syncEstrus(*form->recentCycle()));
        QCOMPARE(form->draft().estrusCycleId, 31);
        QCOMPARE(form->draft().ovulationDate, start);
        QCOMPARE(form->draft().actualBreed, day(2026, 12, 5));
        // A synced mating means that the pairing has happened, so status 0 moves on to 1.
        QCOMPARE(form->draft().status, 1);
        // The messages are gathered here, before the waiting check below gives a toast time to
        // change or go.
        const QStringList toasts = [&win] {
            QStringList out;
            for (ToastView *t : win.host()->toastLayer()->findChildren<ToastView *>())
                out << t->message();
            return out;
        }();
        if (sireReadable) {
            QCOMPARE(form->draft().fatherId, 8);
            // The new father starts a fresh check that the sync need not wait for, so the request
            // is polled for.
            QTRY_COMPARE(f.server.requestsTo("/api/admin/cat/0/breeding-check").last().jsonObject().value("sire_id"),
                         QJsonValue(8));
            QVERIFY(toasts.contains(u"已同步发情周期的配种记录"_qs));
        } else {
            // With the record unreadable the old father stays, although the dates and the status
            // checked above were taken over. The toast says so and names cat 8.
            QCOMPARE(form->draft().fatherId, 7);
            QVERIFY(toasts.contains(u"已同步配种日期,但读不到种公 #8 的档案,种公未更换"_qs));
        }
        // Unlinking and saving sends no cycle.
        form->unlinkCycle();
        (void)form->submit();
        // No question stands in the way of this save: the status is already 1, and a coefficient
        // of 3 lies below the confirm level.
        QVERIFY(await(std::move(showing)));
        const QJsonObject body = f.server.requestsTo("/api/admin/cat/planes/update/42").first().jsonObject();
        QCOMPARE(body.value("estrus_cycle_id"), QJsonValue(0));
        QVERIFY(!body.contains("ovulation_date"));
    }

    // The custom days dialog and the cycle picker hide the form under them in both looks, on
    // the panel colour.
    void dialogsAreOpaque_data()
    {
        // Two dialogs in two looks give four rows.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("mode");
        for (const char *mode : {"light", "dark"})
            for (const char *dialog : {"days", "cycles"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(dialog), QLatin1String(mode))))
                    << QString::fromLatin1(dialog) << QString::fromLatin1(mode);
    }
    void dialogsAreOpaque()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, mode);
        // The mode is set before the window is built, and it applies to the whole program, so it
        // has to be put back before the test ends.
        AT::applyMode(mode);
        // The cycle below is recent only within 60 days of now.
        FakeClock clock(midDecember());
        BackendFixture f;
        serveBasics(f.server);
        f.server.on("GET", "/api/admin/estrus/cycles",
                    Answer::json(QJsonObject{{"code", 0},
                                             {"data", QJsonArray{QJsonObject{{"id", 31}, {"status", 3},
                                                                             {"start_date", day(2026, 12, 1)}}}}}));
        FormWindow win;
        auto showing = PlaneFormDialog::show(&win.w, plan(dialog == u"days" ? 2 : 0));
        QTRY_VERIFY(win.form());
        // Neither call is awaited, since each finishes only when its dialog closes and the dialog
        // must be open to be examined.
        if (dialog == u"days") {
            (void)win.form()->pickGestationDays();
        } else {
            QTRY_VERIFY(win.form()->recentCycle());
            (void)win.form()->pickCycle();
        }
        QTRY_VERIFY(win.routes().size() == 2);
        QWidget *shown = win.routes().last()->view();
        QTRY_VERIFY(shown->isVisible());
        // The findings are kept as text and checked at the very end. A failing check returns from
        // the test at once, and here that would leave the light look on and the dialogs open.
        const QString seen = mewstead::test::seeThroughText(shown);
        QString fill = mewstead::test::fillDiffers(shown, AT::panel);
        // A scrolling list shows the panel under its rows and below them.
        if (auto *scroll = shown->findChild<QScrollArea *>(); scroll && fill.isEmpty()) {
            // A point 4 pixels in from the left and 4 up from the bottom of the viewport, where
            // the single cycle's row does not reach. It is mapped to the dialog, as the colour is
            // read from there.
            const QPoint blank = scroll->viewport()->mapTo(shown, QPoint(4, scroll->viewport()->height() - 4));
            const QColor at = mewstead::test::drawnColourAt(shown, blank);
            if (at.rgba() != AT::panel.rgba())
                fill = u"the list shows "_qs + at.name(QColor::HexArgb);
        }
        // Later tests expect the dark look, so it comes back whichever row ran.
        AT::applyMode(u"dark"_qs);
        win.routes().last()->pop();
        QTRY_VERIFY(win.routes().size() == 1);
        win.route()->pop();
        (void)await(std::move(showing));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        QVERIFY2(fill.isEmpty(), qPrintable(fill));
    }

    // The dam's cycles to link: a check mark on the linked one, an empty circle on the others.
    void theCyclePickerMarksTheLinkedCycle()
    {
        // The older cycle starts on 1 November, 44 days before this moment.
        FakeClock clock(midDecember());
        BackendFixture f;
        serveBasics(f.server);
        // The linked cycle 31 is an ended one, and 32 has no end date. The link is therefore what
        // sets the mark, not which cycle is newer.
        f.server.on("GET", "/api/admin/estrus/cycles",
                    Answer::json(QJsonObject{
                        {"code", 0},
                        {"data", QJsonArray{QJsonObject{{"id", 31}, {"status", 3}, {"start_date", day(2026, 11, 1)},
                                                        {"end_date", day(2026, 11, 8)}},
                                            QJsonObject{{"id", 32}, {"status", 1}, {"start_date", day(2026, 12, 1)}}}}}));
        FormWindow win;
        auto showing = PlaneFormDialog::show(&win.w, plan(0, QJsonObject{{"estrus_cycle_id", 31}}));
        QTRY_VERIFY(win.form());
        QTRY_VERIFY(win.form()->recentCycle());
        (void)win.form()->pickCycle();
        QTRY_VERIFY(win.routes().size() == 2);
        QStringList marks;
        // An icon is a label holding a single character of the icon font, so labels with longer
        // text are passed over and the character is matched to the two names. The marks are
        // gathered card by card.
        for (QWidget *card : win.routes().last()->view()->findChildren<QWidget *>(QStringLiteral("cycleCard")))
            for (QLabel *l : card->findChildren<QLabel *>())
                for (const char *name : {"check_circle", "radio_button_unchecked"})
                    if (l->text().size() == 1 && drawsIcon(l->text().at(0).unicode(), QString::fromLatin1(name)))
                        marks << QString::fromLatin1(name);
        // The routes are closed from the top down, and the marks are compared afterwards, so a
        // mismatch doesn't leave the form open.
        win.routes().last()->pop();
        QTRY_VERIFY(win.routes().size() == 1);
        win.route()->pop();
        (void)await(std::move(showing));
        // Comparing the whole list also shows that there is exactly one mark for each of the two
        // cycles.
        QCOMPARE(marks, (QStringList{u"check_circle"_qs, u"radio_button_unchecked"_qs}));
    }

    void linkedDatesFlashTheDueBox()
    {
        BackendFixture f;
        serveBasics(f.server);
        FormWindow win;
        // The birth date agrees with the plan's other dates: 2 October plus 65 days is 6 December.
        // A later move can therefore be told from the starting value.
        auto showing = PlaneFormDialog::show(&win.w, plan(2, QJsonObject{{"actual_production_date", day(2026, 12, 6)}}));
        QTRY_VERIFY(win.form());
        PlaneFormDialog *form = win.form();
        // A chip leaves the birth date; a first-mating change moves it and flashes.
        form->setChipDays(63);
        QCOMPARE(form->draft().actualProduce, day(2026, 12, 6));
        form->setActualBreed(day(2026, 10, 10));
        // The chip's 63 days are used now: 10 October plus 63 days is 12 December.
        QCOMPARE(form->draft().actualProduce, day(2026, 10, 10) + 63 * kPlanDayMs);
        QVERIFY(form->dueFlash());
        // The due box on screen eases into the tint: the box the change drew anew is the one fading.
        auto *due = form->findChild<kit::Box *>(QStringLiteral("dueBox"));
        QVERIFY(due);
        // shownLook() is what is painted at this moment and look() is where it is heading, so they
        // differ only while the fade is running.
        QVERIFY(due->shownLook().fill != due->look().fill);
        QTRY_VERIFY(!form->dueFlash());
        // The custom days move the birth date too.
        (void)form->pickGestationDays();
        QTRY_VERIFY(win.routes().size() == 2);
        auto *field = win.routes().last()->findChild<LabeledText *>();
        QVERIFY(field);
        // The small dialog is opaque: its panel covers the dimmed form whole.
        QWidget *days = win.routes().last()->findChild<QWidget *>("customDays");
        QVERIFY(days);
        // The picture starts transparent and is rendered without the window background flag. A
        // dialog that did not paint its own panel would leave this pixel see-through instead of
        // having it filled in by Qt.
        QImage drawn(days->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        days->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        QCOMPARE(drawn.pixelColor(6, days->height() / 2), AT::panel);
        // Days are whole: a typed "." is refused.
        field->lineEdit()->clear();
        // Typed key by key, so that the field's own input rules apply. The dot is dropped and the
        // digits close up to 65.
        QTest::keyClicks(field->lineEdit(), "6.5");
        QCOMPARE(field->lineEdit()->text(), u"65"_qs);
        // setText() bypasses the limits on typing, so a value that is too large reaches the OK
        // button and is cut there to 120.
        field->lineEdit()->setText("200");
        OverlayWindow::tap(win.routes().last()->findChild<QWidget *>("customDaysOk"));
        QTRY_COMPARE(form->draft().days, 120);
        // Confirming custom days recalculates the birth from the mating date: 10 October plus 120
        // days is 7 February 2027. Choosing a chip earlier left that date alone.
        QCOMPARE(form->draft().actualProduce, day(2026, 10, 10) + 120 * kPlanDayMs);
        win.route()->pop();
        (void)await(std::move(showing));
    }
};
MEWSTEAD_TEST(TestPlaneForm)

#include "test_plane_form.moc"
