/*
 * Runs the brand settings page against a loopback service and checks its rows, its preview and the
 * requests its switches send. A rig registers the column list, sets the read-only flag and then
 * builds the view; load() waits until the page exists, and the rig's other helpers may be used
 * only after that. A switch changes the page at once and its request follows, so the tests look at
 * the state both before and after the answer. The read-only flag is shared by the whole process,
 * so the rig clears it when it goes.
 */
#include "desktop/app/backend/backend.h"
#include "desktop/features/storefront/page_previews/pc_mini_previews.h"
#include "desktop/features/storefront/settings/brand_page.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/kit/settings/pt_save.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QApplication>
#include <QJsonArray>
#include <QTest>

using namespace mewstead::test;

namespace {

// The two columns spell the same fields differently: is_show as a bool and as a number, data as an
// object and as JSON text, one title padded with blanks and one empty. The page has to read both
// forms.
QJsonArray sampleColumns()
{
    return QJsonArray{
        QJsonObject{{"id", 1}, {"type", 0}, {"title", " 海报栏 "}, {"is_show", true},
                    {"data", QJsonObject{{"background", "https://x.cn/a.jpg"}}}},
        QJsonObject{{"id", 2}, {"type", 3}, {"title", ""}, {"is_show", 0},
                    {"data", "{\"content\":\"<b>你好</b>&nbsp;世界\"}"}},
    };
}

// The brand view on the loopback service, loaded.
struct Rig {
    // Declared before the view, so it is destroyed after it and the service outlives the widgets
    // that talk to it.
    BackendFixture f;
    std::unique_ptr<QWidget> view;
    BrandPage *page = nullptr;

    explicit Rig(const QJsonArray &columns = sampleColumns(), bool readOnly = false)
    {
        // Registered before the view is built, so the page's first request finds its answer.
        f.server.on("GET", "/api/admin/brands", Answer::json(QJsonObject{{"code", 0}, {"data", columns}}));
        Backend::setReadOnly(readOnly);
        view.reset(miniBrandView(nullptr));
        view->resize(1200, 860);
    }
    ~Rig() { Backend::setReadOnly(false); }
    bool load()
    {
        // The assignment inside the condition is what fills in page; it stays null if the wait
        // runs out.
        return QTest::qWaitFor([&] { return (page = view->findChild<BrandPage *>()) != nullptr; }, 5000);
    }
    QList<PtRow *> rows() const { return page->findChildren<PtRow *>(QStringLiteral("brandRow")); }
    QStringList previewTitles() const
    {
        auto *preview = page->window()->findChild<pc::MiniPageView *>(QStringLiteral("brandPreview"));
        if (!preview) {
            // The preview may stand in a window of its own, so the top-level widgets are searched
            // when the page's window doesn't have it.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("brandPreview"))
                    preview = static_cast<pc::MiniPageView *>(w);
        }
        QStringList out;
        // An empty list therefore means either no titles or no preview drawn yet.
        if (!preview || !preview->root())
            return out;
        for (const pc::Node *n : pc::findAll(*preview->root(), QStringLiteral("brand-title")))
            out << n->text;
        return out;
    }
};

} // namespace

class TestBrandPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowsAndPreviewFollowTheSwitches()
    {
        Rig rig;
        QVERIFY(rig.load());
        const QList<PtRow *> rows = rig.rows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0]->settings().title, u"海报栏"_qs);
        QCOMPARE(rows[1]->settings().title, u"未命名"_qs);
        // Built from the JSON text: the b tags are dropped and the &nbsp; becomes a plain space.
        QCOMPARE(rows[1]->settings().subtitle, u"图文 · 你好 世界"_qs);
        QVERIFY(rig.page->shown(0));
        QVERIFY(!rig.page->shown(1));
        QTRY_COMPARE(rig.previewTitles(), QStringList{u"海报栏"_qs});

        rig.f.server.on("PUT", "/api/admin/brands/update/*", Answer::json(QJsonObject{{"code", 0}}));
        rig.page->toggle(0, false);
        QVERIFY(!rig.page->shown(0));
        // The loaded true has become the number 0, the form the request carries too.
        QCOMPARE(rig.page->rows()[0].value("is_show"), QJsonValue(0));
        QVERIFY(rig.previewTitles().isEmpty());
        QVERIFY(rig.f.server.waitForPath("/api/admin/brands/update/1/show"));
        QCOMPARE(rig.f.server.last().json(), QJsonValue(QJsonObject{{"is_show", 0}}));
        // A tap on the row asks for the opposite.
        rows[1]->tap();
        QVERIFY(rig.page->shown(1));
        QVERIFY(rig.f.server.waitForPath("/api/admin/brands/update/2/show"));
        QCOMPARE(rig.f.server.last().json(), QJsonValue(QJsonObject{{"is_show", 1}}));
        QTRY_COMPARE(rig.page->saver()->state(), PtSaveState::saved);
        QCOMPARE(rig.previewTitles(), QStringList{QString()});
    }

    void aFailedSwitchFlipsBack()
    {
        Rig rig;
        QVERIFY(rig.load());
        rig.f.server.on("PUT", "/api/admin/brands/update/*", Answer::status(500));
        rig.page->toggle(0, false);
        // Still the new value, as the 500 hasn't been handled yet; the flip back comes with the
        // answer.
        QVERIFY(!rig.page->shown(0));
        QTRY_VERIFY(rig.page->shown(0));
        QCOMPARE(rig.page->saver()->state(), PtSaveState::failed);
        QCOMPARE(rig.page->rows()[0].value("is_show"), QJsonValue(1));
    }

    // Switches run side by side: what the column shows is its latest switch, unless
    // that one failed, and then the value the service last accepted.
    void anOlderFailureNeverUndoesANewerSwitch_data()
    {
        QTest::addColumn<QList<int>>("outcomes"); // status of each of three switches off, on, off
        QTest::addColumn<bool>("shownAfter");
        QTest::newRow("first fails late, rest pass") << QList<int>{500, 200, 200} << false;
        // Off and on are accepted and the last off fails, so the column returns to on. In the next
        // row only the first off was accepted, so it ends off; when all fail, the loaded value,
        // on, is left.
        QTest::newRow("last fails, middle passed") << QList<int>{200, 200, 500} << true;
        QTest::newRow("last fails, first passed") << QList<int>{200, 500, 500} << false;
        QTest::newRow("all fail") << QList<int>{500, 500, 500} << true;
    }
    void anOlderFailureNeverUndoesANewerSwitch()
    {
        QFETCH(QList<int>, outcomes);
        Rig rig;
        QVERIFY(rig.load());
        QList<Answer> answers;
        // The earlier a request, the later its answer.
        for (int i = 0; i < outcomes.size(); ++i) {
            const Answer a = outcomes[i] == 200 ? Answer::json(QJsonObject{{"code", 0}}) : Answer::status(outcomes[i]);
            // Delays of 300, 180 and 60 ms, so the answers tend to come back in reverse order.
            answers << a.delayed(300 - 120 * i);
        }
        rig.f.server.queue("PUT", "/api/admin/brands/update/1/show", answers);
        bool on = true;
        for (int i = 0; i < outcomes.size(); ++i) {
            on = !on;
            rig.page->toggle(0, on);
            // Waits for this request to arrive before sending the next, so that the queued answers
            // meet the switches in order.
            QVERIFY(rig.f.server.waitForPath("/api/admin/brands/update/1/show", i + 1));
        }
        // The result counts only once no save is open, since a late answer could still change it.
        QTRY_COMPARE_WITH_TIMEOUT(rig.page->savesInFlight(), 0, 10000);
        QTEST(rig.page->shown(0), "shownAfter");
    }

    void readOnlySendsNothing()
    {
        Rig rig(sampleColumns(), true);
        QVERIFY(rig.load());
        const QList<PtRow *> rows = rig.rows();
        QVERIFY(!rows[0]->rowEnabled());
        auto *sw = rows[0]->findChild<PtSwitch *>();
        QVERIFY(sw && !sw->isActive());
        // Called directly, past the disabled row, so the page itself has to refuse the change.
        rig.page->toggle(0, false);
        rows[1]->tap();
        // Gives a request sent by mistake time to arrive before the counts are read.
        QTest::qWait(50);
        QVERIFY(rig.page->shown(0));
        QCOMPARE(rig.f.server.count("PUT", "/api/admin/brands/update/1/show"), 0);
        QCOMPARE(rig.f.server.count("PUT", "/api/admin/brands/update/2/show"), 0);
    }

    void emptyListAndMissingRoute()
    {
        {
            Rig rig{QJsonArray{}};
            QVERIFY(rig.load());
            QVERIFY(rig.rows().isEmpty());
            QVERIFY(rig.page->findChild<QWidget *>(QStringLiteral("brandEmpty")));
        }
        // No rig here: it would register a good answer, and its load() waits for a page that a 404
        // doesn't bring.
        BackendFixture f;
        f.server.on("GET", "/api/admin/brands", Answer::status(404));
        std::unique_ptr<QWidget> view(miniBrandView(nullptr));
        PtRow *retry = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (retry = view->findChild<PtRow *>(QStringLiteral("ptRetryRow"))); }, 5000));
        QCOMPARE(retry->settings().title, u"没拉到品牌页,点这里重试"_qs);
        QCOMPARE(retry->settings().subtitle, u"服务没有这项功能"_qs);
    }

    void pictures()
    {
        Rig rig;
        QVERIFY(rig.load());
        rig.view->resize(1200, 860);
        QVERIFY(showExposed(*rig.view, QSize(1200, 860)));
        QTest::qWait(300);
        QVERIFY(rig.view->grab().save(screenshotDir(QStringLiteral("storefront")) + QStringLiteral("/brand_page.png")));
    }
};

MEWSTEAD_TEST(TestBrandPage)
#include "test_brand_page.moc"
