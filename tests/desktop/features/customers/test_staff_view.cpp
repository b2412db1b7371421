// The staff view over the loopback service: figures, rows, and a failed load
// that leaves the permission table.
#include "desktop/features/customers/staff_view.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/settings/pt_tokens.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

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
        const QList<PtTextLine *> titles = view->findChildren<PtTextLine *>("staff-title");
        QCOMPARE(titles.at(1)->text(), u"—"_qs);
        QCOMPARE(view->findChildren<PtTextLine *>("staff-subtitle").at(1)->text(), u"未设昵称"_qs);
        QCOMPARE(view->findChildren<QWidget *>("staff-avatar-fallback").size(), 2);
        QCOMPARE(view->findChildren<QWidget *>("staff-granted").size(), 10);
    }

    // A long nickname is cut with an ellipsis: the row and its role tag stay inside the stage.
    void aLongNicknameStaysInTheStage()
    {
        BackendFixture f;
        const QString longName = QString(QStringLiteral("橘子屋首席铲屎官兼猫砂盆总监")).repeated(5);
        f.server.on("GET", "/api/admin/structure/members",
                    Answer::json(QJsonObject{{"code", 0},
                                             {"members", QJsonArray{QJsonObject{{"nickname", longName}, {"role", "admin"}, {"phone", "13800001111"}}}}}));
        OverlayWindow win(WindowSetup{.size = QSize(900, 700), .themed = true});
        auto *l = new QVBoxLayout(&win.w);
        QWidget *view = staffView(&win.w, {});
        l->addWidget(view);
        view->show();
        QWidget *tag = nullptr;
        QTRY_VERIFY((tag = view->findChild<QWidget *>("staff-role")) && tag->isVisible());
        QTRY_VERIFY(tag->width() > 0);
        QVERIFY(win.w.grab().save(screenshotDir(QStringLiteral("customers")) + QStringLiteral("/staff_long_nickname.png")));
        QVERIFY2(view->width() <= win.w.width(), qPrintable(QString::number(view->width())));
        QVERIFY(tag->mapTo(&win.w, QPoint(tag->width(), 0)).x() <= win.w.width());
        auto *title = view->findChild<PtTextLine *>("staff-title");
        QVERIFY(title);
        QCOMPARE(title->text(), longName);
        QVERIFY(title->shownText().endsWith(u'…'));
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
