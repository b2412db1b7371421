/*
 * Checks the drug library page, from the text helpers it uses to the requests it sends. The Page
 * helper sets up server answers, a desk and a visible page, which loads the library and picks the
 * first drug by itself. Tests wait for that pick, then start an edit, change values and await
 * saveSpec. The outcome is read from the recorded requests, the toasts in the window and the state
 * of the page and desk. Importing and adding drugs are checked in the same way.
 */
#include "desktop/features/treatment/tx_desk.h"
#include "desktop/features/treatment/recipes/tx_drugs_page.h"
#include "desktop/kit/overlay/toast.h"
#include "shared/core/net/errors.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/shared/domain/treatment/treatment_fixtures.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QLabel>
#include <QTest>

using namespace mewstead::test;
using treatment_test::json;

namespace {

QJsonObject obj(const char *text)
{
    return json(text).toObject();
}

// Collects the messages of all toasts in the window, so a test can look for one whatever its
// position or company.
QStringList toastTexts(const OverlayWindow &win)
{
    QStringList out;
    for (ToastView *t : win.host()->toastLayer()->findChildren<ToastView *>())
        out.append(t->message());
    return out;
}

// Drug 4 has every field of the spec form filled in, so a save that changes one field can be
// checked for keeping the others. The last entry is disabled and must not reach the list.
const char *kLibrary = "{\"drugs\": [{\"id\": 4, \"name\": \"阿莫\", \"category\": \"drug\", \"kind\": \"oral\","
                       " \"strength_mg\": 50, \"unit\": \"片\", \"min_step\": 0.5, \"usage_note\": \"饭后\"},"
                       " {\"id\": 7, \"name\": \"猫三联\", \"category\": \"vaccine\", \"unit\": \"支\"},"
                       " {\"id\": 8, \"name\": \"停了的\", \"disabled\": true}]}";

// The answers are set before the page exists because the page starts loading without being asked.
struct Page {
    explicit Page(BackendFixture &f, const char *library = kLibrary)
    {
        f.server.on("GET", "/api/admin/treatment-drugs", Answer::json(obj(library)));
        // The star lets one answer serve the usage request of whichever drug is picked.
        f.server.on("GET", "/api/admin/treatment-drugs/*",
                    Answer::json(obj("{\"days\": [{\"date\": \"2025-03-02\", \"cat_count\": 2,"
                                     " \"plan_title\": \"猫三联\", \"seq\": 2, \"total\": 3}]}")));
        f.server.on("GET", "/api/admin/treatment-recipes",
                    Answer::json(obj("{\"recipes\": [{\"id\": 5, \"name\": \"鼻支\", \"items\": [{\"name\": \"阿莫\"}]}]}")));
        f.server.on("PATCH", "/api/admin/treatment-drugs/4", Answer::json(obj("{}")));
        desk = new TxDesk(ApiTxRepo::instance(), &win.w);
        page = new TxDrugsPage(desk, &win.w);
        page->resize(1100, 680);
        page->show();
    }
    ~Page()
    {
        // The page was given a pointer to the desk, so it goes first. Both are deleted while the
        // window still exists, since members are destroyed only after the destructor's body has
        // run.
        delete page;
        delete desk;
    }
    OverlayWindow win{WindowSetup{.size = QSize(1100, 680), .wait = WindowSetup::Wait::none}};
    TxDesk *desk;
    TxDrugsPage *page;
};

} // namespace

class TestTxDrugsPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stepText_data()
    {
        QTest::addColumn<QString>("unit"); // "-": none
        QTest::addColumn<double>("step");
        QTest::addColumn<QString>("text");
        // Tablets and sachets show a step as a fraction, so 0.25 becomes 1/4, while ml keeps the
        // decimal 0.1.
        QTest::newRow("quarter tablet") << "片" << 0.25 << "1/4 片";
        QTest::newRow("half sachet") << "包" << 0.5 << "1/2 包";
        QTest::newRow("ml") << "ml" << 0.1 << "0.1 ml";
        QTest::newRow("no unit") << "-" << 1.0 << "1";
        // A unit of spaces only is dropped like a missing one, leaving the bare number.
        QTest::newRow("blank unit") << "  " << 1.5 << "1.5";
        QTest::newRow("drops") << "滴" << 2.0 << "2 滴";
    }
    void stepText()
    {
        QFETCH(QString, unit);
        QFETCH(double, step);
        QFETCH(QString, text);
        // The "-" marker becomes an empty optional here, which keeps a missing unit apart from the
        // blank one.
        QCOMPARE(txStepText(unit == u"-" ? std::nullopt : std::optional<QString>(unit), step), text);
    }

    void usageDayText_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<bool>("vaccine");
        QTest::addColumn<QString>("text");
        // A vaccine counts doses and shows the total, giving 2/3; a drug counts days, and without
        // a total only the day number appears.
        QTest::newRow("vaccine dose of three") << "{\"date\": \"2025-03-02\", \"seq\": 2, \"total\": 3}" << true
                                               << "第 2/3 针";
        QTest::newRow("drug day, no total") << "{\"date\": \"2025-03-02\", \"seq\": 5}" << false << "第 5 天";
        QTest::newRow("title and day") << "{\"plan_title\": \"鼻支\", \"seq\": 1}" << false << "鼻支 · 第 1 天";
        // A label replaces the whole text; neither the title nor the day is added to it.
        QTest::newRow("label wins") << "{\"label\": \"阿莫 1/2 片\", \"plan_title\": \"鼻支\", \"seq\": 1}" << false
                                    << "阿莫 1/2 片";
        // The date alone adds nothing, so the result is empty.
        QTest::newRow("nothing known") << "{\"date\": \"2025-03-02\"}" << false << "";
    }
    void usageDayText()
    {
        QFETCH(QString, day);
        QFETCH(bool, vaccine);
        QFETCH(QString, text);
        QCOMPARE(txUsageDayText(TreatmentUsageDay::fromJson(json(day.toUtf8().constData()).toObject()), vaccine), text);
    }

    // Disabled drugs are left out; the first drug is picked and its usage shown.
    void loadsAndPicks()
    {
        BackendFixture f;
        Page p(f);
        QTRY_VERIFY(p.page->drugs());
        // Three drugs are served and the disabled one is dropped, which leaves 4 and 7.
        QCOMPARE(p.page->drugs()->size(), 2);
        QCOMPARE(p.page->selected(), 4);
        QTRY_VERIFY(p.page->findChild<QWidget *>(QStringLiteral("tx-drug-usage")));
        // The library has no drug in this category, so the page shows its empty notice; the
        // vaccine filter below leaves only drug 7.
        p.page->setFilter(QStringLiteral("dewormer"));
        QVERIFY(p.page->findChild<QWidget *>(QStringLiteral("tx-drug-empty")));
        p.page->setFilter(QStringLiteral("vaccine"));
        QCOMPARE(p.page->shown().size(), 1);
    }

    void badStrength_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("zero") << "0";
        QTest::newRow("two dots") << "1.2.3";
    }
    // A strength that is not a positive number is refused before anything is sent.
    void badStrength()
    {
        QFETCH(QString, typed);
        BackendFixture f;
        Page p(f);
        // An edit applies to the selected drug, so the test has to wait until loading has picked
        // number 4.
        QTRY_COMPARE(p.page->selected(), 4);
        p.page->edit(QStringLiteral("spec"));
        p.page->setStrengthText(typed);
        await(p.page->saveSpec());
        QTRY_VERIFY(toastTexts(p.win).contains(QStringLiteral("规格要填数字")));
        QCOMPARE(f.server.count("PATCH", "/api/admin/treatment-drugs/4"), 0);
        // A refused save leaves the edit open for correction, whereas a successful one closes it,
        // as the next test checks.
        QCOMPARE(p.page->editing(), QStringLiteral("spec"));
    }

    // A cleared strength and the unit's default step go out as null; the rest as the drug has them.
    void clearedValuesSendNull()
    {
        BackendFixture f;
        Page p(f);
        QTRY_COMPARE(p.page->selected(), 4);
        p.page->edit(QStringLiteral("spec"));
        // Spaces count as a cleared strength, not as a bad number, so this save goes through.
        p.page->setStrengthText(QStringLiteral("  "));
        p.page->setEditedStep(std::nullopt);
        await(p.page->saveSpec());
        QCOMPARE(f.server.requestsTo("/api/admin/treatment-drugs/4").last().jsonObject(),
                 obj("{\"strength_mg\": null, \"unit\": \"片\", \"min_step\": null, \"usage_note\": \"饭后\"}"));
        QVERIFY(!p.page->editing());
        QVERIFY(toastTexts(p.win).contains(QStringLiteral("已改,以后开的药按新的算")));
        // A saved drug change marks the recipes page stale, and the desk holds a recipe list by
        // the time the save has finished.
        QVERIFY(p.desk->stale().contains(QStringLiteral("recipes")));
        QVERIFY(p.desk->recipes());
    }

    // The kept step is checked against the unit it is saved with.
    void stepFollowsANewUnit_data()
    {
        QTest::addColumn<double>("step");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QJsonValue>("sent");
        // A tenth is no step for tablets, so the save sends null and gives up the kept value.
        QTest::newRow("a tenth made tablets") << 0.1 << "片" << QJsonValue(QJsonValue::Null);
        QTest::newRow("a tenth made sachets") << 0.1 << "包" << QJsonValue(QJsonValue::Null);
        // 0.33 is close to a third but is dropped as well, while 0.5 in the next row is kept.
        QTest::newRow("a third made tablets") << 0.33 << "片" << QJsonValue(QJsonValue::Null);
        QTest::newRow("a half made tablets") << 0.5 << "片" << QJsonValue(0.5);
        QTest::newRow("a tenth stays ml") << 0.1 << "ml" << QJsonValue(0.1);
    }
    void stepFollowsANewUnit()
    {
        QFETCH(double, step);
        QFETCH(QString, unit);
        BackendFixture f;
        Page p(f);
        QTRY_COMPARE(p.page->selected(), 4);
        p.page->edit(QStringLiteral("spec"));
        // The step is set before the unit, which makes it the earlier choice that has to hold up
        // against the new unit.
        p.page->setEditedStep(step);
        p.page->setEditedUnit(unit);
        await(p.page->saveSpec());
        const QJsonObject body = f.server.requestsTo("/api/admin/treatment-drugs/4").last().jsonObject();
        QCOMPARE(body.value("unit"), QJsonValue(unit));
        // A key absent from the body reads as undefined, which does not equal null. The null rows
        // therefore also require that min_step is really sent.
        QTEST(body.value("min_step"), "sent");
    }

    // Two quick saves send one request.
    void twoQuickSavesSendOne()
    {
        BackendFixture f;
        Page p(f);
        QTRY_COMPARE(p.page->selected(), 4);
        p.page->edit(QStringLiteral("use"));
        p.page->setNoteText(QStringLiteral(" 摇匀 "));
        // The first save sets the saving flag before it is awaited. The second call finds it set
        // and ends without a request of its own, which is why it can be awaited first.
        auto first = p.page->saveSpec();
        QVERIFY(p.page->saving());
        auto second = p.page->saveSpec();
        await(std::move(second));
        await(std::move(first));
        QCOMPARE(f.server.count("PATCH", "/api/admin/treatment-drugs/4"), 1);
        // The note is trimmed before it is sent.
        QCOMPARE(f.server.requestsTo("/api/admin/treatment-drugs/4").last().jsonObject().value("usage_note"),
                 QJsonValue(QStringLiteral("摇匀")));
        QVERIFY(!p.page->saving());
    }

    void importCounts_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        // A fractional count is cut, not rounded: 4.7 gives 4.
        QTest::newRow("fraction") << QByteArray("{\"count\": 4.7}") << "从以前的记录里整理出 4 款";
        // Without a count the numbers per category are added: 3 and 2 give 5.
        QTest::newRow("per category") << QByteArray("{\"drug\": 3, \"vaccine\": 2}") << "从以前的记录里整理出 5 款";
        QTest::newRow("none") << QByteArray("{\"count\": 0}") << "以前的记录里没有新的药名";
    }
    void importCounts()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        BackendFixture f;
        Page p(f);
        QTRY_VERIFY(p.page->drugs());
        f.server.on("POST", "/api/admin/treatment-drugs/import", Answer::json(obj(answer.constData())));
        // The page offers its import to the desk as an action under this name.
        QVERIFY(p.desk->actions().contains(QStringLiteral("drugs.import")));
        await(p.page->importDrugs());
        // On failure the toasts that did appear are printed, joined by a bar.
        QTRY_VERIFY2(toastTexts(p.win).contains(message), qPrintable(toastTexts(p.win).join('|')));
        // The first request came from opening the page; the second shows that an import loads the
        // list again.
        QCOMPARE(f.server.count("GET", "/api/admin/treatment-drugs"), 2);
    }

    // The add sheet's submit: a blank name fails; a drug is created without an unparsable strength.
    void addSubmit()
    {
        BackendFixture f;
        Page p(f);
        QTRY_VERIFY(p.page->drugs());
        QVERIFY(p.desk->actions().contains(QStringLiteral("drugs.add")));
        // QFAIL ends the slot if the blank name is accepted. Only ValidationException is caught,
        // so a failure of another type would not pass as a refusal.
        try {
            await(TxDrugsPage::submitDrug(p.page, QJsonObject{{"name", "  "}}));
            QFAIL("submitted");
        } catch (const ValidationException &e) { // the sheet shows it as a refusal, not a failed save
            QCOMPARE(e.message(), QStringLiteral("名字没填"));
        }
        QCOMPARE(f.server.count("POST", "/api/admin/treatment-drugs"), 0);
        // The new id comes wrapped in a data object, and the page has to find it there.
        f.server.on("POST", "/api/admin/treatment-drugs", Answer::json(obj("{\"data\": {\"id\": 9}}")));
        // The name is trimmed and "abc" is left out without complaint, unlike in the spec form,
        // where a bad strength stops the save.
        await(TxDrugsPage::submitDrug(
            p.page, QJsonObject{{"name", " 伊曲 "}, {"category", "drug"}, {"kind", "oral"}, {"mg", "abc"}, {"unit", "粒"}}));
        // The last request to this path has to be the POST, so the check relies on no new fetch of
        // the list before submitDrug ends.
        const QJsonObject sent = f.server.requestsTo("/api/admin/treatment-drugs").last().jsonObject();
        QCOMPARE(sent.value("name").toString(), QStringLiteral("伊曲"));
        QVERIFY(!sent.contains(QStringLiteral("strength_mg")));
        QCOMPARE(sent.value("unit").toString(), QStringLiteral("粒"));
        // The new drug is selected by the id in the answer, although the served list does not
        // contain it.
        QCOMPARE(p.page->selected(), 9);
    }
};

MEWSTEAD_TEST(TestTxDrugsPage)
#include "test_tx_drugs_page.moc"
