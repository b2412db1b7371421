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

// Builds the staff view over a loopback member list and checks what it draws by finding widgets
// through their object names. Each test sets the server's answer before the view is built, then
// polls, because rows arrive with the asynchronous load. The member rows follow the answer, but
// the permission marks do not: the same ten granted marks are expected for two members and for
// none, and the denied ones remain after a failed load.
class TestStaffView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void membersAndTheirRoles()
    {
        BackendFixture f;
        // The first member has a nickname and a role code but no avatar. The second has no
        // nickname, a role given as display text and a relative avatar path, so it takes the
        // fallbacks checked below.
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
        // Both members get the fallback picture: one has no avatar, the other's "/a.png" is not an
        // absolute URL.
        QCOMPARE(view->findChildren<QWidget *>("staff-avatar-fallback").size(), 2);
        // Ten granted marks here and the eight denied ones in the failed-load test make 18, which
        // is six permission rows across three role columns.
        QCOMPARE(view->findChildren<QWidget *>("staff-granted").size(), 10);
    }

    // A long nickname is cut with an ellipsis: the row and its role tag stay inside the stage.
    void aLongNicknameStaysInTheStage()
    {
        BackendFixture f;
        // Fourteen characters repeated five times give a name of 70, too long for the 900 px stage
        // beside the role tag.
        const QString longName = QString(QStringLiteral("橘子屋首席铲屎官兼猫砂盆总监")).repeated(5);
        f.server.on("GET", "/api/admin/structure/members",
                    Answer::json(QJsonObject{{"code", 0},
                                             {"members", QJsonArray{QJsonObject{{"nickname", longName}, {"role", "admin"}, {"phone", "13800001111"}}}}}));
        OverlayWindow win(WindowSetup{.size = QSize(900, 700), .themed = true});
        // The layout ties the view to the window's width, which the geometry checks below rely on.
        auto *l = new QVBoxLayout(&win.w);
        QWidget *view = staffView(&win.w, {});
        l->addWidget(view);
        view->show();
        QWidget *tag = nullptr;
        // The assignment sits inside the polled condition so that the tag is looked up again on
        // every try; it does not exist until the member row is built.
        QTRY_VERIFY((tag = view->findChild<QWidget *>("staff-role")) && tag->isVisible());
        QTRY_VERIFY(tag->width() > 0);
        QVERIFY(win.w.grab().save(screenshotDir(QStringLiteral("customers")) + QStringLiteral("/staff_long_nickname.png")));
        QVERIFY2(view->width() <= win.w.width(), qPrintable(QString::number(view->width())));
        // The tag's right edge in window coordinates: a row pushed wide by the name would put it
        // past the window's width.
        QVERIFY(tag->mapTo(&win.w, QPoint(tag->width(), 0)).x() <= win.w.width());
        auto *title = view->findChild<PtTextLine *>("staff-title");
        QVERIFY(title);
        // The line keeps the whole name as its text, and only the shown text is shortened.
        QCOMPARE(title->text(), longName);
        QVERIFY(title->shownText().endsWith(u'…'));
    }

    // The permission table's four columns are equal, and each row's marks stand centred under
    // their column's title, in a wide and a narrow stage.
    void permissionColumnsShareTheHeader_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1100;
        QTest::newRow("narrow") << 560;
    }
    void permissionColumnsShareTheHeader()
    {
        QFETCH(int, width);
        BackendFixture f;
        f.server.on("GET", "/api/admin/structure/members", Answer::json(QJsonObject{{"code", 0}, {"members", QJsonArray{}}}));
        OverlayWindow win(WindowSetup{.size = QSize(width, 900)});
        auto *l = new QVBoxLayout(&win.w);
        QWidget *view = staffView(&win.w, {});
        l->addWidget(view);
        view->show();
        QTRY_COMPARE(view->findChildren<QWidget *>("staff-granted").size(), 10);
        // The titles are searched in column order, so heads[0] is the permission column and
        // heads[1] to heads[3] are the roles. The count of four must hold before those indexes are
        // used.
        QList<QRect> heads;
        for (const QString &title : {u"权限项"_qs, u"成员"_qs, u"管理员"_qs, u"超级管理员"_qs})
            for (QLabel *label : view->findChildren<QLabel *>())
                if (label->text() == title)
                    heads << QRect(label->mapTo(&win.w, QPoint()), label->size());
        QCOMPARE(heads.size(), 4);
        QStringList faults;
        // One pixel of difference is allowed, since a width that does not divide by four cannot
        // give four identical columns.
        for (const QRect &h : heads)
            if (qAbs(h.width() - heads[0].width()) > 1)
                faults << QStringLiteral("column widths %1, %2, %3, %4").arg(heads[0].width()).arg(heads[1].width()).arg(heads[2].width()).arg(heads[3].width());
        QList<QWidget *> marks = view->findChildren<QWidget *>("staff-granted") + view->findChildren<QWidget *>("staff-denied");
        for (QWidget *m : marks) {
            const int x = m->mapTo(&win.w, QPoint(m->width() / 2, 0)).x();
            // The search starts at the second title because the first column names the permissions
            // and holds no marks.
            const bool under = std::any_of(heads.begin() + 1, heads.end(), [x](const QRect &h) { return qAbs(h.center().x() - x) <= 1; });
            if (!under)
                faults << QStringLiteral("a mark centred at x %1, under no column's title").arg(x);
        }
        // Every mismatched column adds the same width message, so repeats are dropped before the
        // faults are reported together.
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void aFailedLoadKeepsTheTable()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/structure/members", Answer::status(500));
        OverlayWindow win(WindowSetup{.size = QSize(900, 900)});
        QWidget *view = staffView(&win.w, {});
        view->show();
        QTRY_VERIFY(view->findChild<ErrorState *>());
        // The error state replaces the members only: the denied marks are still there although no
        // member data arrived.
        QCOMPARE(view->findChildren<QWidget *>("staff-denied").size(), 8);
    }
};
MEWSTEAD_TEST(TestStaffView)

#include "test_staff_view.moc"
