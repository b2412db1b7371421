/*
 * Tests the diet summary of one cat and the diet section of a litter, along with the page that
 * hosts both and the hooks that lend them to other areas. A test sets the server's answers and any
 * global facts first, places the view in a Host window, waits for its AsyncBox or a named widget,
 * and then reads labels and child widgets by object name. Clicks on a loaded view wait until its
 * fade has ended. Merchant facts and the read-only flag are global and reset by cleanup(), while
 * the hook tables are cleared by the tests that register the care area.
 */
#include "desktop/app/backend/backend.h"
#include "desktop/app/hooks/care_hooks.h"
#include "desktop/app/hooks/dossier_hooks.h"
#include "desktop/features/care/care_area.h"
#include "desktop/features/care/care_test_page.h"
#include "desktop/features/care/diet_views.h"
#include "desktop/features/care/food_section.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/features/care/record_form_dialog.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/moments.h"
#include "desktop/kit/text/elided_text.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace mewstead::test;

namespace {

// The name in a litter row has to end to the left of this x, measured inside the row.
constexpr int kLitterFirstColumn = 150;

// Times are relative to now, so a fixture stays fresh or stale on whatever day the tests run. The
// sum is done in 64 bits: 40 days are 3,456,000,000 ms, more than a 32-bit int can hold.
qint64 daysAgo(int days)
{
    return QDateTime::currentMSecsSinceEpoch() - qint64(days) * 86'400'000LL;
}

// The number of cats is written only when it is not zero, so a food of a single cat's summary has
// no such field at all.
QJsonObject food(const char *brand, int cats = 0)
{
    QJsonObject f{{"kind", "commercial"}, {"brand", brand}, {"name", "鸡肉粮"}, {"proteins", QJsonArray{"chicken"}},
                  {"at", daysAgo(1)}};
    if (cats)
        f.insert("cats", cats);
    return f;
}

// Callers read the result with value(i), which gives an empty string past the end. A missing label
// therefore compares equal to an expected QString().
QStringList labels(QWidget *root, const QString &name)
{
    QStringList out;
    for (QLabel *l : root->findChildren<QLabel *>(name))
        out << l->text();
    return out;
}

QString allText(QWidget *root)
{
    QStringList out;
    for (QLabel *l : root->findChildren<QLabel *>())
        out << l->text();
    // The separator keeps the texts of two neighbouring labels from running together into a false
    // match.
    return out.join(u'|');
}

// The loaded view has finished fading in and takes clicks.
bool settled(QWidget *root)
{
    // Without any fade below root the answer is true, so callers also check that the widget they
    // want exists.
    for (FadeIn *f : root->findChildren<FadeIn *>())
        if (f->value() < 1)
            return false;
    return true;
}

struct Host : OverlayWindow {
    Host() : OverlayWindow(WindowSetup{.size = QSize(900, 800)}) {}
    // The window becomes the parent and so the owner. setParent() hides a widget, which is why
    // show() comes after it. The parameter hides the base member of the same name, hence this->w.
    template <typename W> W *place(W *w)
    {
        w->setParent(&this->w);
        w->setGeometry(0, 0, 900, 800);
        w->show();
        return w;
    }
};

} // namespace

class TestDietViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this after each test function and each data row, also after a failed one, so
    // these flags do not leak into the next.
    void cleanup()
    {
        Backend::setMerchantFacts(std::nullopt, std::nullopt);
        Backend::setReadOnly(false);
    }

    // An empty head or caption means that the label is absent. The record link is expected only
    // where nothing is recorded and the account may write.
    void aCatsSummaryShowsWhatItHas_data()
    {
        QTest::addColumn<QJsonObject>("summary");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("head");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("toggle");
        QTest::addColumn<bool>("recordLink");
        // Four foods are served but at most 3 rows are expected, so the list of current foods is
        // capped.
        const QJsonArray three{food("甲"), food("乙"), food("丙"), food("丁")};
        QTest::newRow("nothing recorded") << QJsonObject{{"cat_id", "7"}} << false << QString() << 0 << QString()
                                           << false << true;
        QTest::newRow("nothing recorded, read-only") << QJsonObject{{"cat_id", "7"}} << true << QString() << 0
                                                      << QString() << false << false;
        QTest::newRow("fresh current foods only")
            << QJsonObject{{"cat_id", "7"}, {"current", three}, {"current_anchor_at", daysAgo(2)}} << false
            << u"在吃"_qs << 3 << QString() << false << false;
        // The same foods with an anchor 40 days old instead of 2 get another heading and shrink to
        // a single row.
        QTest::newRow("a stale anchor shows one row")
            << QJsonObject{{"cat_id", "7"}, {"current", three}, {"current_anchor_at", daysAgo(40)}} << false
            << u"最近一次"_qs << 1 << QString() << false << false;
        // Two proteins and one custom food make the 3 kinds in the caption. The count of beef
        // comes as a string, and beef is still one of them.
        QTest::newRow("statistics and the unrecorded toggle")
            << QJsonObject{{"cat_id", "7"},
                           {"proteins", QJsonArray{QJsonObject{{"code", "chicken"}, {"count", 3}},
                                                   QJsonObject{{"code", "beef"}, {"count", "5"}}}},
                           {"custom", QJsonArray{QJsonObject{{"name", "鹅肝"}, {"count", 1}}}}}
            << false << QString() << 0 << u"记录中出现 3 种"_qs << true << false;
    }
    void aCatsSummaryShowsWhatItHas()
    {
        QFETCH(QJsonObject, summary);
        QFETCH(bool, readOnly);
        QFETCH(QString, head);
        QFETCH(int, rows);
        QFETCH(QString, caption);
        QFETCH(bool, toggle);
        QFETCH(bool, recordLink);
        BackendFixture f;
        f.server.on("GET", "/api/admin/cat/diet/summary",
                    Answer::json(QJsonObject{{"data", QJsonObject{{"cats", QJsonArray{summary}}}}}));
        Backend::setReadOnly(readOnly);
        Host host;
        auto *body = host.place(new DietSummaryBody("7", 0, {}));
        // Waiting for the Shown phase matters for the rows that expect nothing: before the load
        // ends, absent widgets would prove nothing.
        QTRY_COMPARE(body->box()->phase(), AsyncBoxBase::Phase::Shown);
        QCOMPARE(f.server.lastTo(u"/api/admin/cat/diet/summary"_qs).queryValue("cat_ids"), u"7"_qs);
        QCOMPARE(labels(body, "dietCurrentHead").value(0), head);
        QCOMPARE(body->findChildren<QWidget *>("dietCurrentRow").size(), rows);
        if (rows > 0) {
            // At most 600 wide, against the left edge of the wider summary.
            QVERIFY(settleFor(0));
            QWidget *list = body->findChild<QWidget *>("DietCurrentList");
            // The cap of 600 can only be seen when the view itself is wider, so that is made sure
            // of first.
            QVERIFY(body->width() > 600);
            QCOMPARE(list->width(), 600);
            QCOMPARE(list->mapTo(body, QPoint(0, 0)).x(), 0);
        }
        QCOMPARE(labels(body, "dietCaption").value(0), caption);
        QCOMPARE(body->findChild<QWidget *>("dietUnrecorded") != nullptr, toggle);
        QCOMPARE(body->findChild<QWidget *>("dietRecord") != nullptr, recordLink);
        // Neither current foods nor statistics: the text for an empty summary takes their place.
        if (rows == 0 && caption.isEmpty())
            QVERIFY(allText(body).contains(u"还没有口粮记录"_qs));
    }

    // The shop type text is the same in both rows, so the species number alone decides whether
    // cricket is offered.
    void unrecordedCountsOfferedCodesOnly_data()
    {
        QTest::addColumn<int>("species");
        QTest::addColumn<bool>("exotic");
        QTest::newRow("an exotic-pet shop") << 1 << true;
        QTest::newRow("main species 5") << 5 << false;
    }
    void unrecordedCountsOfferedCodesOnly()
    {
        QFETCH(int, species);
        QFETCH(bool, exotic);
        BackendFixture f;
        Backend::setMerchantFacts(u"异宠"_qs, species);
        // The cats come without the "data" envelope that the previous test uses; the view reads
        // both forms.
        f.server.on("GET", "/api/admin/cat/diet/summary",
                    Answer::json(QJsonObject{{"cats", QJsonArray{QJsonObject{
                                                          {"cat_id", "7"},
                                                          {"proteins", QJsonArray{QJsonObject{{"code", "chicken"}, {"count", 3}}}}}}}}));
        Host host;
        auto *body = host.place(new DietSummaryBody("7", 0, {}));
        // The toggle exists while the view is still fading in, so the click waits for the fade as
        // well.
        QTRY_VERIFY(body->findChild<QWidget *>("dietUnrecorded") && settled(body));
        host.clickOn(body->findChild<QWidget *>("dietUnrecorded"));
        QTRY_VERIFY(body->findChild<QWidget *>("dietGhosts"));
        // The unfolded tiles are the offered codes that have no record yet. Cricket is among them
        // only for the exotic shop, and chicken is left out because it was recorded 3 times.
        QCOMPARE(body->findChild<QWidget *>("dietGhosts")->findChild<QWidget *>("proteinTile:cricket") != nullptr, exotic);
        QVERIFY(!body->findChild<QWidget *>("dietGhosts")->findChild<QWidget *>("proteinTile:chicken"));
        QVERIFY(body->showUnrecorded());
    }

    void aTileOpensTheFormSeededAndTheDossierReloads()
    {
        BackendFixture f;
        QJsonArray events;
        const QStringList names{"疫苗", "驱虫", "饮食", "看病", "日常"};
        // Ids run from 1 to 5 in the order of the names, so "饮食" gets 3. The form has to come up
        // with that type.
        for (int i = 0; i < names.size(); ++i)
            events.append(QJsonObject{{"id", i + 1}, {"name", names.at(i)}});
        f.server.on("GET", "/api/admin/common/events", Answer::json(QJsonObject{{"data", events}}));
        f.server.on("GET", "/api/admin/common/event/reminds", Answer::json(QJsonObject{{"data", QJsonObject{}}}));
        f.server.on("GET", "/api/admin/cats/parent-bound", Answer::json(QJsonObject{{"data", QJsonObject{}}}));
        f.server.on("POST", "/api/admin/cat/record/v2", Answer::json(QJsonObject{{"data", QJsonObject{{"id", 1}}}}));
        f.server.on("GET", "/api/admin/cat/diet/summary",
                    Answer::json(QJsonObject{{"cats", QJsonArray{QJsonObject{
                                                          {"cat_id", "7"},
                                                          {"proteins", QJsonArray{QJsonObject{{"code", "beef"}, {"count", 2}}}}}}}}));
        // Starts from empty hooks, so the summary can only come from the registration that
        // follows.
        DossierHooks::instance() = {};
        registerCareArea();
        int saved = 0;
        Host host;
        QWidget *made = makeDietSummary(DietSummaryParams{.catId = "7", .catName = "团子", .onSaved = [&saved] { ++saved; }});
        QVERIFY(made);
        host.place(made);
        QTRY_VERIFY(made->findChild<QWidget *>("proteinTile:beef") && settled(made));
        host.clickOn(made->findChild<QWidget *>("proteinTile:beef"));
        // route() is null until the dialog has opened, so it is tested before it is searched.
        QTRY_VERIFY(host.route() && host.route()->findChild<RecordFormDialog *>());
        RecordFormDialog *form = host.route()->findChild<RecordFormDialog *>();
        QCOMPARE(form->typeName(), u"饮食"_qs);
        // The draft already contains the cat of the dossier, and the food part already has the
        // protein of the clicked tile.
        QCOMPARE(form->draft().cats.size(), 1);
        QVERIFY(form->food()->resolve().proteins().contains(u"beef"_qs));
        // The seed brings only the protein, so a name is filled in before submitting.
        form->food()->nameText()->setText(u"甲牌"_qs);
        (void)form->submit();
        QTRY_COMPARE(saved, 1);
        // onSaved only counts here. The reload comes from handing over a new version for the same
        // cat, which makes the second request.
        setDietSummaryParams(made, DietSummaryParams{.catId = "7", .version = 1});
        QTRY_COMPARE(f.server.count("/api/admin/cat/diet/summary"), 2);
        DossierHooks::instance() = {};
    }

    // Covers names, totals, sizes and reloading in one go. The service reports 9 for chicken,
    // which is 2 + 3 + 4 and includes cat 99, a cat that is not among the kittens.
    void theLitterMatrixCountsListedKittens()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/cat/planes/31/diet/summary",
                    Answer::json(QJsonObject{
                        {"data",
                         QJsonObject{{"cat_ids", QJsonArray{}},
                                     {"proteins", QJsonArray{QJsonObject{{"code", "chicken"}, {"count", 9}}}},
                                     {"matrix", QJsonArray{QJsonObject{{"cat_id", "1"}, {"counts", QJsonObject{{"chicken", 2}}}},
                                                           QJsonObject{{"cat_id", "2"}, {"counts", QJsonObject{{"chicken", 3}}}},
                                                           QJsonObject{{"cat_id", "99"}, {"counts", QJsonObject{{"chicken", 4}}}}}},
                                     {"custom", QJsonArray{QJsonObject{{"name", "鹅肝"}, {"count", 6}, {"cats_covered", 2}},
                                                           QJsonObject{{"name", "自制鸡胸肉冻干拌羊奶粉加南瓜泥"}, {"count", 1}}}},
                                     {"current", QJsonArray{food("甲", 4), food("乙", 2)}},
                                     {"current_anchor_at", daysAgo(1)}}}}));
        // Ids come as numbers and as strings while the matrix uses strings, and the last kitten
        // has no name.
        const QList<QJsonObject> kittens{QJsonObject{{"id", 1}, {"name", "3号 小白"}},
                                         QJsonObject{{"id", "2"}, {"name", "12#"}},
                                         QJsonObject{{"id", 3}, {"name", "Snowball"}},
                                         QJsonObject{{"id", 4}}};
        Host host;
        auto *section = host.place(new LitterDietSection("31", kittens));
        QTRY_VERIFY(section->findChild<QWidget *>("litterMatrix"));
        // A leading number is dropped when a name follows it, "12#" stays because nothing else
        // would be left, "Snowball" is cut to four letters, and a missing name becomes "幼猫".
        QCOMPARE(labels(section, "kittenName"), (QStringList{"小白", "12#", "Snow", "幼猫"}));
        QCOMPARE(section->cats().at(3).value("name").toString(), u"幼猫"_qs);
        // toInt() does not convert a JSON string, so a 2 here shows that the section turned the id
        // "2" into a number.
        QCOMPARE(section->cats().at(1).value("id").toInt(), 2);
        // The total sums the listed kittens only; a custom row's total is the service's count.
        QWidget *chicken = section->findChild<QWidget *>("proteinRow:chicken");
        // 2 + 3 from kittens 1 and 2. The 4 of cat 99 is left out, and so is the 9 that the
        // service sent.
        QCOMPARE(chicken->findChild<QLabel *>("rowTotal")->text(), u"5"_qs);
        QWidget *custom = section->findChild<QWidget *>("customRow:鹅肝");
        QCOMPARE(custom->findChild<QLabel *>("rowTotal")->text(), u"6"_qs);
        QCOMPARE(custom->findChild<QLabel *>("covered")->text(), u"2 只记过"_qs);
        // A custom food name longer than its column is cut with an ellipsis, not clipped.
        auto *longName = section->findChild<QWidget *>("customRow:自制鸡胸肉冻干拌羊奶粉加南瓜泥")->findChild<ElidedText *>("rowName");
        QVERIFY(longName);
        // The full text has to be wider than the label, or the name would not be cut at all and
        // the check on the column would say nothing.
        QVERIFY(longName->fontMetrics().horizontalAdvance(longName->fullText()) > longName->width());
        QVERIFY(longName->geometry().right() < kLitterFirstColumn);
        // Without cat ids the litter size is the number of kittens.
        QCOMPARE(labels(section, "dietCurrentSub").value(0), u"鸡 · 全窝 4 只"_qs);
        // The first food covers 4 cats, as many as there are kittens, and reads as the whole
        // litter. The second covers 2 and shows just the number.
        QCOMPARE(labels(section, "dietCurrentSub").value(1), u"鸡 · 2 只"_qs);

        // A saved record reloads in place; a closed form changes nothing.
        QList<bool> answers{false, true};
        // Takes the place of the form dialog; its result says whether a record was saved. The
        // answers are captured by reference, so they must live as long as record() may be called.
        section->opener = [&answers](QWidget *, QList<QJsonObject>, DietSeed) -> QCoro::Task<bool> {
            const bool ok = answers.takeFirst();
            co_return ok;
        };
        await(section->record());
        // The first answer is false, so the version stays 0. The second is true and raises it to
        // 1, which sends the second summary request.
        QCOMPARE(section->version(), 0);
        await(section->record(DietSeed{.code = u"chicken"_qs}));
        QCOMPARE(section->version(), 1);
        QTRY_COMPARE(f.server.count("/api/admin/cat/planes/31/diet/summary"), 2);
    }

    // The id becomes part of the request path, so anything but a number fails before a request is
    // built. count() without a path covers all requests.
    void aPlanIdThatIsNotANumberAsksNothing()
    {
        BackendFixture f;
        Host host;
        auto *section = host.place(new LitterDietSection("5/../x", {}));
        QTRY_COMPARE(section->box()->phase(), AsyncBoxBase::Phase::Failed);
        QCOMPARE(f.server.count(), 0);
    }

    void theTestPageHostsTheSummaryAndTheLitter()
    {
        BackendFixture f;
        // No cats in one answer and an empty object in the other: both count as nothing recorded,
        // not as a failed load.
        f.server.on("GET", "/api/admin/cat/diet/summary", Answer::json(QJsonObject{{"cats", QJsonArray{}}}));
        f.server.on("GET", "/api/admin/cat/planes/31/diet/summary", Answer::json(QJsonObject{}));
        Host host;
        auto *page = host.place(new CareTestPage(CareTestPage::Setup{
            .cats = {QJsonObject{{"id", 7}, {"name", "团子"}}}, .dietSummary = true, .litterPlan = "31"}));
        QVERIFY(qobject_cast<DietSummaryBody *>(page->dietSummary()));
        QVERIFY(qobject_cast<LitterDietSection *>(page->litter()));
        QTRY_VERIFY(allText(page).contains(u"还没有口粮记录"_qs) && allText(page).contains(u"这窝还没有口粮记录"_qs));
        // One call raises saved() and makes the summary load a second time.
        page->dietSaved();
        QTRY_COMPARE(f.server.count("/api/admin/cat/diet/summary"), 2);
        QCOMPARE(page->saved(), 1);
    }

    void theLitterSectionIsLentThroughItsHook()
    {
        BackendFixture f;
        CareServices::instance() = {};
        registerCareArea();
        // The table was emptied above, so a filled entry can only come from registerCareArea().
        QVERIFY(CareServices::instance().litterDietSection);
        // The section has no parent, so the pointer owns it. It is released before the table is
        // cleared and the fixture ends.
        std::unique_ptr<QWidget> made(CareServices::instance().litterDietSection("1", {}));
        QVERIFY(qobject_cast<LitterDietSection *>(made.get()));
        made.reset();
        CareServices::instance() = {};
    }
};
MEWSTEAD_TEST(TestDietViews)
#include "test_diet_views.moc"
