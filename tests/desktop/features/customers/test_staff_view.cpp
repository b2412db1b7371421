// The staff view over the loopback service: figures, rows, and a failed load
// that leaves the permission table.
#include "desktop/features/customers/staff_view.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

using namespace mewstead::test;

class TestStaffView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void membersAndTheirRoles()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/structure/members",
                    Answer::json(QJsonObject{{"code", 0},
                                             {"members", QJsonArray{QJsonObject{{"nickname", "林晓"}, {"role", "super_admin"}},
                                                                    QJsonObject{{"role", "店长"}, {"avatar", "/a.png"}}}}}));
        OverlayWindow win(WindowSetup{.size = QSize(900, 900)});
        QWidget *view = staffView(&win.w, {});
        view->show();
        QTRY_COMPARE(view->findChildren<QWidget *>("staff-member").size(), 2);
        const QList<QLabel *> titles = view->findChildren<QLabel *>("staff-title");
        QCOMPARE(titles.at(1)->text(), u"—"_qs);
        QCOMPARE(view->findChildren<QLabel *>("staff-subtitle").at(1)->text(), u"未设昵称"_qs);
        QCOMPARE(view->findChildren<QWidget *>("staff-avatar-fallback").size(), 2);
        QCOMPARE(view->findChildren<QWidget *>("staff-granted").size(), 10);
    }

    void aFailedLoadKeepsTheTable()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/structure/members", Answer::status(500));
        OverlayWindow win(WindowSetup{.size = QSize(900, 900)});
        QWidget *view = staffView(&win.w, {});
        view->show();
        QTRY_VERIFY(view->findChild<ErrorState *>());
        QCOMPARE(view->findChildren<QWidget *>("staff-denied").size(), 8);
    }
};
MEWSTEAD_TEST(TestStaffView)

#include "test_staff_view.moc"
