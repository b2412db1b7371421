// The estrus cycles view: counters and rows, a new cycle (only female cats,
// today's date untouched, no cat chosen refused) and deleting one.
#include "desktop/features/breeding/estrus_view.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/pieces/list_row.h"
#include "desktop/kit/pieces/rolling_number.h"
#include "shared/core/utils/calendar_date.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

using namespace mewstead::test;

// One slot walks the whole life of a cycle in a single view, so its steps depend on each other:
// the list is shown and counted, then a cycle is added through the form sheet, then the first row
// is deleted through a confirm dialog. A loopback server gives the fixed answers and records what
// was sent, while a fake clock fixes today. The reload tick ties the steps together: it has to
// reach 1 after the add and 2 after the delete.
class TestEstrusView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listsAddsAndDeletes()
    {
        BackendFixture f;
        // The form takes its default start date from this clock, so the POST body checked below
        // can name 15 December exactly, whatever day the test runs.
        FakeClock clock(QDateTime(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC));
        // The two cycles differ on purpose: the first has an end date and a result but no mother
        // name, the second has a name but is still without an end.
        const QJsonArray cycles{QJsonObject{{"id", 1}, {"mother_id", 15}, {"status", 2}, {"result_type", 1},
                                            {"start_date", *CalendarDate::encode(QDate(2026, 11, 1))},
                                            {"end_date", *CalendarDate::encode(QDate(2026, 11, 6))}},
                                QJsonObject{{"id", 2}, {"mother_id", 16}, {"mother_name", "糯米"}, {"status", 1},
                                            {"start_date", *CalendarDate::encode(QDate(2026, 12, 10))}}};
        f.server.on("GET", "/api/admin/estrus/cycles", Answer::json(QJsonObject{{"code", 0}, {"data", cycles}}));
        f.server.on("GET", "/api/admin/cats",
                    Answer::json(QJsonObject{{"code", 0},
                                             {"data", QJsonArray{QJsonObject{{"id", 15}, {"sex", 2}, {"name", ""}},
                                                                 QJsonObject{{"id", 17}, {"sex", 1}, {"name", "可乐"}}}}}));
        f.server.on("POST", "/api/admin/estrus/cycles", Answer::json(QJsonObject{{"code", 0}}));
        f.server.on("DELETE", "/api/admin/estrus/cycles/*", Answer::json(QJsonObject{{"code", 0}}));
        OverlayWindow win(WindowSetup{.size = QSize(1000, 900)});
        auto *view = new EstrusView(&win.w);
        view->resize(960, 860);
        view->show();
        QTRY_VERIFY(view->findChild<QWidget *>("estrusContent"));
        QStringList counters;
        for (RollingNumber *n : view->findChild<QWidget *>("estrusCounters")->findChildren<RollingNumber *>())
            counters << n->text();
        // The numbers are compared in child order, so swapping two counters with different values
        // fails as well as a wrong count.
        QCOMPARE(counters, (QStringList{"1", "1", "0", "1"}));
        QCOMPARE(view->findChildren<ListRowW *>("estrusRow").size(), 2);
        QCOMPARE(view->findChild<QWidget *>("estrusResult")->property("text").toString(), u"怀孕"_qs);

        (void)view->add();
        QTRY_VERIFY(win.inRoute<FormSheetView>());
        FormSheetView *sheet = win.inRoute<FormSheetView>();
        sheet->submit();
        // The first submit leaves the cat unchosen. The sheet stays open with the error, and the
        // same sheet is then filled in and submitted again.
        QTRY_COMPARE(sheet->error(), u"请选择母猫"_qs);
        sheet->chooseOption("mother_id", "15");
        sheet->submit();
        // The list is read from the same path that new cycles are posted to, so the requests have
        // to be told apart by method before they are counted.
        const auto posts = [&f] {
            QList<QJsonObject> out;
            for (const RecordedRequest &r : f.server.requestsTo("/api/admin/estrus/cycles"))
                if (r.method == "POST")
                    out << r.jsonObject();
            return out;
        };
        QTRY_COMPARE(posts().size(), 1);
        // The option is chosen as the text "15" but must go out as the number 15. Had the refused
        // submit been sent, its body would stand first here, without a mother.
        QCOMPARE(posts().first(), (QJsonObject{{"mother_id", 15}, {"start_date", *CalendarDate::encode(QDate(2026, 12, 15))}}));
        QTRY_COMPARE(view->reloadTick(), 1);

        // The form sheet must be gone before the delete is tapped, otherwise the wait for one
        // route could be met by the old sheet instead of the confirm dialog.
        QTRY_COMPARE(win.routes().size(), 0);
        QTRY_VERIFY(view->findChild<QWidget *>("estrusDelete"));
        OverlayWindow::tap(view->findChildren<QWidget *>("estrusDelete").first());
        QTRY_COMPARE(win.routes().size(), 1);
        OverlayWindow::tap(win.route()->findChild<QWidget *>("confirm"));
        // The first delete button belongs to the cycle with id 1, so the request must end in /1.
        QTRY_COMPARE(f.server.requestsTo("/api/admin/estrus/cycles/1").size(), 1);
        QTRY_COMPARE(view->reloadTick(), 2);
    }
};
MEWSTEAD_TEST(TestEstrusView)

#include "test_estrus_view.moc"
