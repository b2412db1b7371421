// The points view: the ledger's pages by kind and the product rows.
#include "desktop/features/customers/points_view.h"
#include "desktop/kit/lists/paged_list.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

#include <limits>

using namespace mewstead::test;

// Runs PointsView against a loopback backend and checks it through its ledger, the texts it paints
// and the requests the server recorded. The ledger tests register the answers for both the logs
// and the products before they build the view, because showing it is enough to start loading. The
// product rows need no server: pointProductRow turns one JSON object into a widget, and the data
// table supplies the objects with the expected texts.
class TestPointsView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theLedgerFollowsTheFilter()
    {
        BackendFixture f;
        // The answer depends on the query: without a type it holds 15 entries, with one it is an
        // empty list. The filter's effect therefore shows in the ledger's phase as well as in the
        // request.
        f.server.on("GET", "/api/admin/point/logs", [](const RecordedRequest &r) {
            QJsonArray list;
            if (!r.hasQuery("type"))
                for (int i = 0; i < 15; ++i)
                    list.append(QJsonObject{{"type", "earn"}, {"points", i + 1}});
            return Answer::json(QJsonObject{{"code", 0}, {"list", list}});
        });
        f.server.on("GET", "/api/admin/point/products", Answer::json(QJsonObject{{"code", 0}, {"list", QJsonArray{}}}));
        OverlayWindow win(WindowSetup{.size = QSize(900, 900)});
        auto *view = new PointsView(&win.w);
        view->resize(880, 880);
        view->show();
        // The load is asynchronous, so the rows are polled for. Their arrival also proves that a
        // request was recorded, which first() on the next line needs.
        QTRY_COMPARE(view->ledger()->rows()->items().size(), 15);
        const RecordedRequest first = f.server.requestsTo("/api/admin/point/logs").first();
        QCOMPARE(first.queryValue("page"), u"1"_qs);
        QCOMPARE(first.queryValue("size"), u"15"_qs);
        QVERIFY(!first.hasQuery("type"));
        QVERIFY(view->ledger()->rows()->hasMore()); // a full page asks for more

        view->setFilter(QStringLiteral("earn"));
        QTRY_COMPARE(view->ledger()->phase(), PagedListView::Phase::Empty);
        // The unfiltered answer had 15 rows, so the Empty phase means the typed answer has arrived
        // and the newest request is the filtered one. Its page must be 1 again.
        const RecordedRequest earn = f.server.requestsTo("/api/admin/point/logs").last();
        QCOMPARE(earn.queryValue("type"), u"earn"_qs);
        QCOMPARE(earn.queryValue("page"), u"1"_qs);
    }

    // An entry of the most negative integer shows its magnitude whole, never "+-".
    void theMostNegativeEntry()
    {
        BackendFixture f;
        // The smallest qint64 is -9223372036854775808. Its magnitude is one above the largest
        // qint64, so negating it as a signed 64-bit value would overflow.
        f.server.on("GET", "/api/admin/point/logs",
                    Answer::json(QJsonObject{{"code", 0},
                                             {"list", QJsonArray{QJsonObject{{"type", "earn"}, {"points", qint64(std::numeric_limits<qint64>::min())}}}}}));
        f.server.on("GET", "/api/admin/point/products", Answer::json(QJsonObject{{"code", 0}, {"list", QJsonArray{}}}));
        OverlayWindow win(WindowSetup{.size = QSize(900, 900)});
        auto *view = new PointsView(&win.w);
        view->resize(880, 880);
        view->show();
        QTRY_COMPARE(view->ledger()->rows()->items().size(), 1);
        QStringList shown;
        for (const ScreenText &t : screenTexts(view))
            shown << t.text;
        QVERIFY2(shown.contains(u"+9223372036854775808"_qs), qPrintable(shown.join(u" | ")));
    }

    void productRows_data()
    {
        QTest::addColumn<QJsonObject>("product");
        QTest::addColumn<QString>("sub");
        QTest::addColumn<bool>("gift");
        // A stock of 0 reads as unlimited, not as sold out. The relative image path leaves the
        // gift placeholder in place, as does the missing image in the last row, while the absolute
        // URL in the second row removes it.
        QTest::newRow("unlimited") << QJsonObject{{"name", "猫条"}, {"stock", 0}, {"exchanged_count", 4}, {"image", "/a.png"}}
                                   << "库存 不限 · 已兑 4" << true;
        QTest::newRow("five left") << QJsonObject{{"stock", 5}, {"exchanged_count", 1}, {"image", "https://x/a.png"}}
                                   << "库存 5 · 已兑 1" << false;
        QTest::newRow("described") << QJsonObject{{"description", "到店使用"}, {"stock", 5}} << "到店使用" << true;
    }
    void productRows()
    {
        QFETCH(QJsonObject, product);
        QFETCH(QString, sub);
        QFETCH(bool, gift);
        QWidget *row = pointProductRow(product, true);
        QCOMPARE(row->findChild<QLabel *>("points-product-sub")->text(), sub);
        QCOMPARE(row->findChild<QWidget *>("points-gift") != nullptr, gift);
        QStringList texts;
        for (QLabel *l : row->findChildren<QLabel *>())
            texts << l->text();
        QVERIFY(texts.contains(u"上架"_qs)); // no status is on sale
        // The row was built without a parent, so the test has to free it.
        delete row;
    }
};
MEWSTEAD_TEST(TestPointsView)

#include "test_points_view.moc"
