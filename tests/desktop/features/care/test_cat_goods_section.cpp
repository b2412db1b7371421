/*
 * Runs CatGoodsSection in an overlay window against a loopback server with canned answers, and
 * judges it by the object names of its widgets, the toasts it raised and the requests the server
 * recorded. A test starts its BackendFixture, lays down the default routes with serve(), replaces
 * or queues single routes where it needs other answers, and then places the section, which loads
 * without being asked. Answers arrive through the event loop, so checks that depend on one wait
 * with QTRY macros. The read-only flag and DossierHooks outlive a single test, so a test that
 * changes them sets them back at its end.
 */
#include "desktop/app/backend/backend.h"
#include "desktop/app/hooks/dossier_hooks.h"
#include "desktop/features/care/care_area.h"
#include "desktop/features/care/cat_goods_section.h"
#include "desktop/features/care/goods_picker.h"
#include "desktop/kit/overlay/toast.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/toast_log.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace mewstead::test;

namespace {

struct Window : OverlayWindow {
    // The log is attached together with the window, before a section can exist, so toastTexts()
    // misses no toast.
    Window() : OverlayWindow(WindowSetup{.size = QSize(900, 800)}), log(new ToastLog(host()->toastLayer())) {}
    // Adding the section to the layout makes the page its parent and owner. Several sections stack
    // in one window, which the tests with two views of a cat rely on. The cast holds because
    // page() installs a QVBoxLayout itself.
    CatGoodsSection *place(CatGoodsSectionParams p)
    {
        auto *s = new CatGoodsSection(std::move(p));
        static_cast<QVBoxLayout *>(page()->layout())->addWidget(s);
        s->show();
        return s;
    }
    // Built on the first call and reused afterwards, so all sections of one window share a page.
    QWidget *page()
    {
        if (!m_page) {
            m_page = new QWidget(&w);
            new QVBoxLayout(m_page);
            m_page->setGeometry(0, 0, 900, 800);
            m_page->show();
        }
        return m_page;
    }
    // Every toast shown so far: one may be gone again after a slow step.
    QStringList toastTexts() const { return log->shown; }
    ToastLog *log;
    QWidget *m_page = nullptr;
};

// The source decides whether the entry can be taken off in the section: "manual" gets a remove
// button, "diet" does not.
QJsonObject item(qint64 id, const char *name, const char *source = "manual")
{
    return QJsonObject{{"goods_id", id}, {"name", QString::fromUtf8(name)}, {"source", source}, {"price", 59}};
}

QJsonObject goodsAnswer(const QJsonArray &eat, const QJsonArray &use)
{
    return QJsonObject{{"data", QJsonObject{{"eat", eat}, {"use", use}}}};
}

// The cat id is a number here while CatGoodsSectionParams carries it as the string "4", so both
// forms have to match.
QJsonObject hintsAnswer(const QJsonArray &current)
{
    return QJsonObject{{"data", QJsonObject{{"cats", QJsonArray{QJsonObject{{"cat_id", 4}, {"current", current}}}}}}};
}

// The record id names the diet record and the goods id the article proposed for it. With
// hintFood("55", 13) the row is cat_goods_hint_55, and linking it posts goods_id 13 to
// record/55/link-goods.
QJsonObject hintFood(const char *recordId, qint64 goodsId)
{
    return QJsonObject{{"record_id", recordId}, {"brand", "甲牌"}, {"name", "鸡肉粮"},
                       {"link_hint", QJsonObject{{"goods_id", goodsId}, {"name", "甲牌鸡肉粮"}}}};
}

// Goods 11 sits in both lists, 12 only under eat, and 13 appears only as a hint. The answers stay
// the same after a POST or DELETE, so a reload brings the same rows back; tests of adding and
// removing therefore count requests instead of looking for changed rows.
void serve(LoopbackServer &s)
{
    s.on("GET", "/api/admin/cats/4/goods",
         Answer::json(goodsAnswer(QJsonArray{item(11, "甲牌鸡肉粮", "diet"), item(12, "乙牌鹿肉罐")},
                                  QJsonArray{item(11, "甲牌鸡肉粮")})));
    s.on("GET", "/api/admin/cat/diet/summary", Answer::json(hintsAnswer(QJsonArray{hintFood("55", 13)})));
    s.on("POST", "/api/admin/cats/4/goods", Answer::json(QJsonObject{{"code", 0}}));
    s.on("DELETE", "/api/admin/cats/4/goods/*", Answer::json(QJsonObject{{"code", 0}}));
    s.on("POST", "/api/admin/cat/record/*", Answer::json(QJsonObject{{"code", 0}}));
    s.on("GET", "/api/admin/goods",
         Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 12}, {"name", "乙牌鹿肉罐"}, {"status", 1}},
                                                      QJsonObject{{"id", 14}, {"name", "猫砂"}, {"status", 1}}}}}));
    for (const char *path : {"/api/admin/goods/categories", "/api/admin/goods/brands", "/api/admin/goods/groups"})
        s.on("GET", QString::fromLatin1(path), Answer::json(QJsonObject{{"data", QJsonArray{}}}));
}

// Raising the version for the same cat asks for a reload in place; a different catId starts over
// with the section hidden.
CatGoodsSectionParams params(int version = 0, std::function<void()> onChanged = {})
{
    return CatGoodsSectionParams{.catId = "4", .catName = "团子", .version = version, .onChanged = onChanged};
}

// Finds the head label by how its text starts, which fits both "本店商品 · 3 件" and the bare "本店商品" of
// an empty list. An empty result means that the head is not there.
QString headNote(QWidget *section)
{
    for (QLabel *l : section->findChildren<QLabel *>())
        if (l->text().startsWith(u"本店商品"))
            return l->text();
    return {};
}

} // namespace

class TestCatGoodsSection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The head counts entries, not distinct goods: two under eat and one under use make 3,
    // although goods 11 is in both. The hint is not counted. Widget keys join the kind and the
    // goods id, so the two entries of goods 11 stay apart.
    void listsBothKindsWithTheirKeysAndHints()
    {
        BackendFixture f;
        serve(f.server);
        Window win;
        CatGoodsSection *s = win.place(params());
        QTRY_VERIFY(s->loaded());
        for (const char *key : {"cat_goods_eat_11", "cat_goods_eat_12", "cat_goods_use_11", "cat_goods_hint_55"})
            QVERIFY2(s->findChild<QWidget *>(key), key);
        QCOMPARE(headNote(s), u"本店商品 · 3 件"_qs);
        // A goods from a diet record can never be removed here.
        QVERIFY(!s->findChild<QWidget *>("cat_goods_eat_11")->findChild<QWidget *>("cat_goods_remove"));
        QVERIFY(s->findChild<QWidget *>("cat_goods_eat_12")->findChild<QWidget *>("cat_goods_remove"));
        QCOMPARE(s->findChild<QLabel *>("cat_goods_hint_text")->text(), u"「甲牌 鸡肉粮」店里有卖:甲牌鸡肉粮"_qs);
        QVERIFY(!s->findChild<QWidget *>("cat_goods_empty"));
        QCOMPARE(f.server.requestsTo("/api/admin/cat/diet/summary").first().queryValue("cat_ids"), u"4"_qs);
    }

    void withoutTheEndpointTheSectionStaysHidden_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("404") << 404;
        QTest::newRow("405") << 405;
        QTest::newRow("501") << 501;
    }
    void withoutTheEndpointTheSectionStaysHidden()
    {
        QFETCH(int, status);
        BackendFixture f;
        serve(f.server);
        // Replaces the route from serve(), so it has to come after that call.
        f.server.on("GET", "/api/admin/cats/4/goods", Answer::status(status));
        Window win;
        CatGoodsSection *s = win.place(params());
        QTRY_VERIFY(s->loaded());
        QVERIFY(s->unsupported());
        QVERIFY(headNote(s).isEmpty());
        // loaded() turns true for a missing endpoint too, so the wait above ends. The hints are
        // not requested once the goods route has turned out to be missing.
        QCOMPARE(f.server.count("/api/admin/cat/diet/summary"), 0);
    }

    void aFailedFirstLoadOffersRetryAndAFailedReloadKeepsTheList()
    {
        BackendFixture f;
        serve(f.server);
        // Queued answers go out in order: 500 for the first load, the list for the click on retry,
        // 500 for the reload after the version change. The last one keeps being served when the
        // queue has run out.
        f.server.queue("GET", "/api/admin/cats/4/goods",
                       {Answer::status(500), Answer::json(goodsAnswer(QJsonArray{item(12, "乙牌鹿肉罐")}, {})),
                        Answer::status(500)});
        Window win;
        CatGoodsSection *s = win.place(params());
        QTRY_VERIFY(s->findChild<QWidget *>("cat_goods_retry"));
        win.clickOn(s->findChild<QWidget *>("cat_goods_retry"));
        QTRY_VERIFY(s->findChild<QWidget *>("cat_goods_eat_12"));
        s->setParams(params(1));
        // A count of 3 proves only that the request arrived, not that its answer was handled. The
        // awaited load below runs to its end, so the checks after it see the section after a
        // failed reload.
        QTRY_COMPARE(f.server.count("/api/admin/cats/4/goods"), 3);
        await(s->load()); // a fourth answer fails the same way
        QVERIFY(s->findChild<QWidget *>("cat_goods_eat_12"));
        QVERIFY(!s->findChild<QWidget *>("cat_goods_retry"));
    }

    void removeSendsAtOnceAndReloads()
    {
        BackendFixture f;
        serve(f.server);
        Window win;
        CatGoodsSection *s = win.place(params());
        QTRY_VERIFY(s->findChild<QWidget *>("cat_goods_eat_12"));
        win.clickOn(s->findChild<QWidget *>("cat_goods_eat_12")->findChild<QWidget *>("cat_goods_remove"));
        QTRY_COMPARE(f.server.count("DELETE", "/api/admin/cats/4/goods/12"), 1);
        // The path names only the goods, which can be attached under both kinds as 11 is, so the
        // query has to say which entry goes.
        QCOMPARE(f.server.requestsTo("/api/admin/cats/4/goods/12").first().queryValue("kind"), u"eat"_qs);
        QTRY_VERIFY(win.toastTexts().contains(u"已去掉「乙牌鹿肉罐」"_qs));
        // One request from the first load and one from the reload after the removal.
        QTRY_COMPARE(f.server.count("GET", "/api/admin/cats/4/goods"), 2);
        // Lets the removal finish before the window and the server go out of scope.
        QTRY_VERIFY(!s->busy());
    }

    // Another view of the same cat (a second dossier, a peek) follows a removal made here; a
    // section of another cat does not.
    void otherViewsOfTheCatFollowARemoval()
    {
        BackendFixture f;
        serve(f.server);
        // serve() answers goods requests for cat 4 only.
        f.server.on("GET", "/api/admin/cats/5/goods", Answer::json(goodsAnswer(QJsonArray{}, QJsonArray{})));
        Window win;
        CatGoodsSection *here = win.place(params());
        CatGoodsSection *there = win.place(params());
        CatGoodsSectionParams other = params();
        other.catId = "5";
        CatGoodsSection *otherCat = win.place(other);
        QTRY_VERIFY(here->loaded() && there->loaded() && otherCat->loaded());
        QCOMPARE(f.server.count("GET", "/api/admin/cats/4/goods"), 2);
        win.clickOn(here->findChild<QWidget *>("cat_goods_eat_12")->findChild<QWidget *>("cat_goods_remove"));
        QTRY_COMPARE(f.server.count("DELETE", "/api/admin/cats/4/goods/12"), 1);
        QTRY_VERIFY(!here->busy());
        // Its own reload and the other section's.
        QTRY_COMPARE(f.server.count("GET", "/api/admin/cats/4/goods"), 4);
        // Checked after the expected reloads have arrived, so that a wrong one for cat 5 has had
        // time to show up.
        QCOMPARE(f.server.count("GET", "/api/admin/cats/5/goods"), 1);
    }

    void addPicksAKindAndFailuresToast()
    {
        BackendFixture f;
        serve(f.server);
        // The first round succeeds and the second is refused with a message, which has to reach
        // the toast.
        f.server.queue("POST", "/api/admin/cats/4/goods",
                       {Answer::json(QJsonObject{{"code", 0}}), Answer::json(QJsonObject{{"message", "满了"}}, 400)});
        Window win;
        CatGoodsSection *s = win.place(params());
        QTRY_VERIFY(s->loaded());
        for (int round = 0; round < 2; ++round) {
            // add() waits for a choice in the picker, and the choice is made further down in this
            // loop. Awaiting it here would never get that far, so it is left running.
            async::detach(s->add());
            QTRY_VERIFY(win.opened<GoodsOnePicker>());
            GoodsOnePicker *picker = win.opened<GoodsOnePicker>();
            QTRY_COMPARE(picker->rowIds(), (QList<qint64>{12, 14}));
            QVERIFY(picker->rowTaken(12)); // attached under "在吃" already
            // Goods 12 is taken under eat only, so changing the kind makes its row available. This
            // holds in the second round as well, because the served list has not changed.
            picker->setKind("use");
            QVERIFY(picker->tapRow(12));
            QTRY_COMPARE(f.server.count("POST", "/api/admin/cats/4/goods"), round + 1);
            QTRY_VERIFY(!s->busy());
            // The old picker must be gone, or the next round would find it instead of the new one.
            QTRY_VERIFY(!win.opened<GoodsOnePicker>());
        }
        QJsonObject body;
        // The list is fetched from the same path, so GET requests are skipped, and the first POST
        // body is kept.
        for (const RecordedRequest &r : f.server.requestsTo("/api/admin/cats/4/goods"))
            if (r.method == "POST" && body.isEmpty())
                body = r.jsonObject();
        QCOMPARE(body, (QJsonObject{{"goods_id", 12}, {"kind", "use"}}));
        QVERIFY(win.toastTexts().contains(u"已挂上 · 在用「乙牌鹿肉罐」"_qs));
        QTRY_VERIFY(std::any_of(win.toastTexts().cbegin(), win.toastTexts().cend(),
                                [](const QString &t) { return t.startsWith(u"没挂上:") && t.contains(u"满了"); }));
    }

    void linkingAHintTellsTheDossierAndReloads()
    {
        BackendFixture f;
        serve(f.server);
        int changed = 0;
        Window win;
        CatGoodsSection *s = win.place(params(0, [&changed] { ++changed; }));
        QTRY_VERIFY(s->findChild<QWidget *>("cat_goods_hint_55"));
        // Changed before the click, so the reload after linking finds no hint. The row vanishing
        // below thus shows that the summary was read again.
        f.server.on("GET", "/api/admin/cat/diet/summary", Answer::json(hintsAnswer(QJsonArray{})));
        win.clickOn(s->findChild<QWidget *>("cat_goods_link"));
        QTRY_COMPARE(f.server.count("POST", "/api/admin/cat/record/55/link-goods"), 1);
        QCOMPARE(f.server.requestsTo("/api/admin/cat/record/55/link-goods").first().jsonObject(),
                 (QJsonObject{{"goods_id", 13}}));
        QTRY_VERIFY(!s->findChild<QWidget *>("cat_goods_hint_55"));
        QCOMPARE(changed, 1);
        QVERIFY(win.toastTexts().contains(u"已关联「甲牌鸡肉粮」"_qs));
    }

    void aReadOnlyAccountSeesTheListOnly()
    {
        BackendFixture f;
        serve(f.server);
        f.server.on("GET", "/api/admin/cats/4/goods", Answer::json(goodsAnswer({}, {})));
        Backend::setReadOnly(true);
        Window win;
        CatGoodsSection *s = win.place(params());
        QTRY_VERIFY(s->loaded());
        QVERIFY(!s->findChild<QWidget *>("cat_goods_add"));
        QVERIFY(!s->findChild<QWidget *>("cat_goods_hint_55"));
        // Pending hints are not shown, and the empty text is not either.
        QVERIFY(!s->findChild<QWidget *>("cat_goods_empty"));
        // There is no button to click, so link() is called directly: it must refuse by itself.
        // hints() still holds the entry that the section does not display.
        await(s->link(s->hints().first()));
        QCOMPARE(f.server.count("POST", "/api/admin/cat/record/55/link-goods"), 0);
        // With no hint pending any more, the empty text may appear.
        f.server.on("GET", "/api/admin/cat/diet/summary", Answer::json(hintsAnswer(QJsonArray{})));
        await(s->load());
        QCOMPARE(s->findChild<QLabel *>("cat_goods_empty")->text(), u"还没挂本店商品"_qs);
        Backend::setReadOnly(false);
    }

    void anotherCatHidesTheSectionUntilItsGoodsLoad()
    {
        BackendFixture f;
        serve(f.server);
        auto pending = std::make_shared<DeferredAnswer>();
        // Holds back the answer for cat 5, so the state between the switch and the arrival of its
        // goods can be examined.
        f.server.on("GET", "/api/admin/cats/5/goods", Answer::later(pending));
        Window win;
        CatGoodsSection *s = win.place(params());
        QTRY_VERIFY(s->loaded());
        s->setParams(params(1)); // same cat: reloads in place
        // No event loop runs between setParams() and these checks, so they see what the call did
        // on the spot: the list stays up.
        QVERIFY(s->loaded());
        QVERIFY(!headNote(s).isEmpty());
        QTRY_COMPARE(f.server.count("/api/admin/cats/4/goods"), 2);
        CatGoodsSectionParams other = params(1);
        other.catId = "5";
        s->setParams(other);
        QVERIFY(!s->loaded());
        QVERIFY(headNote(s).isEmpty());
        // The answer can be completed only once the request has reached the server and attached to
        // it.
        QTRY_VERIFY(pending->isAttached());
        pending->complete(Answer::json(goodsAnswer({}, {})));
        QTRY_VERIFY(s->loaded());
        QCOMPARE(headNote(s), u"本店商品"_qs);
    }

    void theDossierReachesItThroughItsHook()
    {
        BackendFixture f;
        serve(f.server);
        DossierHooks::instance() = {};
        // With the hooks cleared nobody provides the section, and the result is null. Registering
        // the care area fills the hook.
        QVERIFY(!makeCatGoodsSection(params()));
        registerCareArea();
        QWidget *made = makeCatGoodsSection(params());
        QVERIFY(qobject_cast<CatGoodsSection *>(made));
        CatGoodsSectionParams other = params();
        other.catId = "9";
        setCatGoodsParams(made, other);
        QVERIFY(!qobject_cast<CatGoodsSection *>(made)->loaded());
        // The widget was made without a parent, so the test owns it and deletes it before the
        // fixture ends.
        delete made;
        DossierHooks::instance() = {};
    }
};
// The class with Q_OBJECT is defined in a .cpp file, so the generated .moc has to be included
// after it.
MEWSTEAD_TEST(TestCatGoodsSection)
#include "test_cat_goods_section.moc"
