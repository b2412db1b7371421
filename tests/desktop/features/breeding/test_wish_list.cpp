// The wish list sends its status filter and counts what came under it.
#include "desktop/features/breeding/wish_list_view.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/pieces/rolling_number.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

using namespace mewstead::test;

// The loopback service does the filtering: it answers two wishes to an open request and one when
// status=1 is asked for. The test loads the list, taps a chip and checks that the new request
// carries the status and that rows and figures follow the new answer.
class TestWishList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void filtersOnTheService()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/wishes", [](const RecordedRequest &r) {
            const bool following = r.queryValue("status") == u"1";
            QJsonArray list;
            list.append(QJsonObject{{"status", 1}, {"contact_name", "李先生"}});
            if (!following)
                list.append(QJsonObject{{"status", 0}});
            return Answer::json(QJsonObject{{"code", 0}, {"data", list}});
        });
        OverlayWindow win(WindowSetup{.size = QSize(1000, 800)});
        auto *view = new WishListView(&win.w);
        view->resize(960, 760);
        view->show();
        QTRY_VERIFY(view->findChild<QWidget *>("wishContent"));
        QVERIFY(!f.server.requests().first().hasQuery("status"));
        // The numbers are looked up anew on each call, so the same helper serves before and after
        // the reload.
        const auto figures = [view] {
            QStringList out;
            for (RollingNumber *n : view->findChild<QWidget *>("wishFigures")->findChildren<RollingNumber *>())
                out << n->text();
            return out;
        };
        // Two wishes came: one with status 0 and one with status 1.
        QCOMPARE(figures(), (QStringList{"2", "1", "1", "0"}));
        QWidget *chip = nullptr;
        for (QWidget *c : view->findChildren<QWidget *>("wishChip"))
            if (c->accessibleName() == u"跟进中")
                chip = c;
        QTRY_VERIFY(chip->isVisible()); // after the fade-in
        OverlayWindow::tap(chip->findChild<Clickable *>());
        // The count covers every request the service received, so the view may send nothing
        // besides its first load and this filtered one.
        QTRY_COMPARE(f.server.requests().size(), 2);
        QCOMPARE(f.server.requests().last().queryValue("status"), u"1"_qs);
        QTRY_COMPARE(view->findChildren<QWidget *>("wishRow").size(), 1);
        // The figures describe the filtered answer, not the whole list: the wish with status 0 is
        // gone, so the total falls to 1 and the second figure to 0.
        QTRY_COMPARE(figures(), (QStringList{"1", "0", "1", "0"}));
    }
};
MEWSTEAD_TEST(TestWishList)

#include "test_wish_list.moc"
