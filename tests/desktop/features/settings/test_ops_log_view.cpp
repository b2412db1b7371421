/*
 * Exercises the operation log view: the queries its filter chips produce, its empty messages, the
 * chips' motion, what its rows retain and how an entry is put into words. OpsLog scripts the
 * signed-in user and a log of one entry, then shows the view; tests tap chips by name and read the
 * recorded requests. The scripted log does not apply filters, so filtering is judged by the query
 * and not by the rows. The wording of author, badge and description comes from static functions,
 * which are also tested without a window.
 */
#include "desktop/features/settings/ops_log_view.h"
#include "desktop/kit/lists/paged_list.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/motion_seen.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QListView>
#include <QPointer>
#include <QTest>

using namespace mewstead::test;

namespace {

const QString kLogs = QStringLiteral("/api/admin/operation/logs");

struct OpsLog {
    BackendFixture f;
    // Declared after the fixture, so the window and the view in it are destroyed while the server
    // still exists.
    OverlayWindow win{{.size = QSize(1000, 700), .activate = true}};
    OpsLogView *view = nullptr;

    // The default user has id 7, the same as the entry's admin_id, so the scripted entry is the
    // user's own. A test can pass a failing answer instead.
    explicit OpsLog(Answer user = Answer::json(QJsonObject{{"data", QJsonObject{{"id", 7}}}}))
    {
        f.server.on("GET", "/api/admin/user", user);
        f.server.on("GET", kLogs,
                    Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"method", "PUT"}, {"path", "/api/admin/cats/update/3/price"},
                                                                             {"admin_id", 7}, {"created_at", qint64(1765000000000)}}}}}));
        view = new OpsLogView(&win.w);
        view->resize(980, 680);
        view->show();
    }
    // Waits for a visible chip before clicking. A timeout returns from tap() and not from the
    // test, which then fails again at its next request count.
    void tap(const QString &chip)
    {
        QWidget *c = nullptr;
        QTRY_VERIFY(c = visibleChild<ChipW>(view, chip));
        win.clickOn(c);
    }
};

} // namespace

class TestOpsLogView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { AT::setReduceMotion(true); }
    void cleanup() { AT::setReduceMotion(false); }

    // Each filter starts the list again at page 0 with exactly the keys it sets.
    void filtersGoIntoTheQuery()
    {
        OpsLog o;
        QTRY_COMPARE(o.f.server.count(kLogs), 1);
        const RecordedRequest first = o.f.server.requestsTo(kLogs).last();
        QCOMPARE(first.queryValue("page_num"), QStringLiteral("0"));
        QCOMPARE(first.queryValue("page_size"), QStringLiteral("50"));
        // An unset filter must be left out of the query altogether, not sent as an empty value.
        QVERIFY(!first.hasQuery("method") && !first.hasQuery("q"));
        o.tap(QStringLiteral("method:删除"));
        QTRY_COMPARE(o.f.server.count(kLogs), 2);
        o.tap(QStringLiteral("module:商品"));
        QTRY_COMPARE(o.f.server.count(kLogs), 3);
        // Read after the count has reached 3, so last() is the request made by the second tap. It
        // must carry both filters: choosing a module keeps the method chosen before.
        const RecordedRequest both = o.f.server.requestsTo(kLogs).last();
        QCOMPARE(both.queryValue("page_num"), QStringLiteral("0"));
        QCOMPARE(both.queryValue("method"), QStringLiteral("DELETE"));
        QCOMPARE(both.queryValue("q"), QStringLiteral("goods"));
        // The chosen chip again changes nothing.
        o.tap(QStringLiteral("module:商品"));
        // Gives a request sent by mistake 100 ms to show up; without the pause the count would
        // still be 3 whatever the tap did.
        QTest::qWait(100);
        QCOMPARE(o.f.server.count(kLogs), 3);
        // The filters are cleared one at a time, each with a reload of its own, and after both the
        // query is back to having neither key.
        o.tap(QStringLiteral("method:全部"));
        QTRY_COMPARE(o.f.server.count(kLogs), 4);
        o.tap(QStringLiteral("module:全部模块"));
        QTRY_COMPARE(o.f.server.count(kLogs), 5);
        const RecordedRequest none = o.f.server.requestsTo(kLogs).last();
        QVERIFY(!none.hasQuery("method") && !none.hasQuery("q"));
    }

    // An empty list says whether there is no entry at all or none that the filters let through.
    void anEmptyFilterSaysSo()
    {
        OpsLog o;
        // Replaces the one-entry answer before this test first waits on the event loop, so the
        // opening load already finds the log empty.
        o.f.server.on("GET", kLogs, [](const RecordedRequest &) { return Answer::json(QJsonObject{{"data", QJsonArray{}}}); });
        // Joins the texts found on the view at the time of the call. Being a function, it is read
        // afresh on each try and again for the failure message.
        const auto painted = [&o] {
            QString all;
            for (const ScreenText &t : screenTexts(o.view))
                all += t.text;
            return all;
        };
        QTRY_VERIFY2(painted().contains(u"还没有操作日志"_qs), qPrintable(painted()));
        o.tap(QStringLiteral("module:商品"));
        QTRY_VERIFY2(painted().contains(u"没有符合筛选的操作"_qs), qPrintable(painted()));
        QVERIFY(!painted().contains(u"还没有操作日志"_qs));
        o.tap(QStringLiteral("module:全部模块"));
        QTRY_VERIFY2(painted().contains(u"还没有操作日志"_qs), qPrintable(painted()));
    }

    // A tapped chip and the one it replaces stay where they are and ease between their looks
    // over 120 ms: chips built anew for the new filter would jump.
    void chosenChipsEaseInPlace()
    {
        // Undoes init() for this test, before the view is built; with reduced motion there would
        // be no easing to observe.
        AT::setReduceMotion(false);
        OpsLog o;
        // A QPointer turns null when its widget is deleted, so the checks below tell a chip that
        // was kept from one built anew under the same name.
        QPointer<ChipW> all, deleted;
        QTRY_VERIFY(all = visibleChild<ChipW>(o.view, QStringLiteral("method:全部")));
        deleted = visibleChild<ChipW>(o.view, QStringLiteral("method:删除"));
        QVERIFY(all->selected() && deleted && !deleted->selected());
        o.tap(QStringLiteral("method:删除"));
        // Read as the tap lands: a slow turn of the loop later the 120 ms may have run out.
        QVERIFY(all && deleted);
        // Both chips must be moving, the one losing the selection as well as the one gaining it.
        // An empty text from differs() means the animation matches 120 ms and the curve.
        for (ChipW *chip : {all.data(), deleted.data()})
            QVERIFY2(differs(runningUnder(chip, 120), 120, kEaseOutCubic).isEmpty(),
                     qPrintable(differs(runningUnder(chip, 120), 120, kEaseOutCubic)));
        // The reload leaves the same chips in place.
        QTRY_COMPARE(o.f.server.count(kLogs), 2);
        QVERIFY(all && deleted);
        QVERIFY(deleted->selected() && !all->selected());
    }

    // A row keeps what it shows, not the rest of the service's entry.
    void rowsHoldOnlyWhatTheyShow()
    {
        OpsLog o;
        o.f.server.on("GET", kLogs,
                      Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"method", "PUT"}, {"path", "/api/admin/cats/update/3/price"},
                                                                               {"admin_id", 7}, {"created_at", qint64(1765000000000)},
                                                                               {"body", QString(20000, u'x')},
                                                                               {"actor", QJsonObject{{"nickname", "林晓"}, {"avatar", QString(5000, u'y')}}}}}}}));
        o.view->list()->setReloadKey(QStringLiteral("big"));
        QTRY_COMPARE(o.view->list()->rows()->items().size(), 1);
        const QByteArray held = QJsonDocument(o.view->list()->rows()->items().first()).toJson(QJsonDocument::Compact);
        // The entry arrives with 25,000 characters of body and avatar, so a row that kept either
        // one could not stay under 400 bytes. The next check makes sure the nickname and the path
        // were not dropped along with them.
        QVERIFY2(held.size() < 400, held.constData());
        QVERIFY(held.contains("林晓") && held.contains("price"));
        o.view->list()->listView()->viewport()->repaint(); // paints from the kept text
    }

    // "我" only once the signed-in user has been read.
    void ownEntriesAfterTheUser_data()
    {
        QTest::addColumn<Answer>("user");
        QTest::addColumn<qint64>("myId");
        QTest::newRow("read") << Answer::json(QJsonObject{{"data", QJsonObject{{"id", 7}}}}) << qint64(7);
        // An id of 0 stands for a user who is not known, so the entry by admin 7 is shown under
        // its nickname instead of "我".
        QTest::newRow("failed") << Answer::status(500) << qint64(0);
    }
    void ownEntriesAfterTheUser()
    {
        QFETCH(Answer, user);
        QFETCH(qint64, myId);
        OpsLog o(user);
        QTRY_COMPARE(o.f.server.count("/api/admin/user"), 1);
        QTRY_COMPARE(o.view->myId(), myId);
        const QJsonObject mine{{"admin_id", 7}, {"actor", QJsonObject{{"nickname", "林晓"}}}};
        QCOMPARE(OpsLogView::authorOf(mine, o.view->myId()), myId ? QStringLiteral("我") : QStringLiteral("林晓"));
    }

    void authorsAndBadges_data()
    {
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("description");
        QTest::newRow("nickname trimmed") << QJsonObject{{"admin_id", 2}, {"actor", QJsonObject{{"nickname", " 阿梅 "}}}, {"method", "POST"},
                                                         {"path", "/api/admin/cats/add"}}
                                          << "阿梅" << "新增" << "新增宠物档案";
        // A nickname of spaces counts as missing and the author falls back to the id. The path has
        // no wording of its own here, so the description is put together from the method and the
        // module.
        QTest::newRow("blank nickname") << QJsonObject{{"admin_id", 9}, {"actor", QJsonObject{{"nickname", "  "}}}, {"method", "PATCH"},
                                                       {"path", "/api/admin/goods/1"}}
                                        << "成员 #9" << "修改" << "更新 · 商品";
        // The same path as in the first row, but the label sent by the service takes precedence
        // over the wording derived from it. GET has no translated badge and is shown as it is.
        QTest::newRow("the service's label") << QJsonObject{{"method", "GET"}, {"label", "导出数据"}, {"path", "/api/admin/cats/add"}}
                                             << "成员 #0" << "GET" << "导出数据";
        // An entry without any fields must still be readable: the missing id counts as 0 and the
        // description falls back to a general word.
        QTest::newRow("nothing known") << QJsonObject{} << "成员 #0" << "" << "操作";
    }
    void authorsAndBadges()
    {
        QFETCH(QJsonObject, entry);
        QFETCH(QString, author);
        QFETCH(QString, badge);
        QFETCH(QString, description);
        // The user id passed is 7, which none of the rows has as admin_id, so "我" does not come
        // into these cases.
        QCOMPARE(OpsLogView::authorOf(entry, 7), author);
        QCOMPARE(OpsLogView::methodBadge(entry.value("method").toString()).first, badge);
        QCOMPARE(OpsLogView::descriptionOf(entry), description);
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void screenshots()
    {
        QFETCH(QString, mode);
        // Set before the view is built, so that it is drawn in this mode from the start.
        AT::applyMode(mode);
        {
            OpsLog o;
            QTRY_COMPARE(o.view->list()->phase(), PagedListView::Phase::Rows);
            // The author's text depends on the user's id, so the picture waits for the user as
            // well as for the rows.
            QTRY_COMPARE(o.view->myId(), qint64(7));
            QTest::qWait(100);
            QVERIFY(o.win.w.grab().save(screenshotDir(QStringLiteral("settings")) + QStringLiteral("/ops_log_") + mode + QStringLiteral(".png")));
        }
        // The view is gone by the end of the inner block, so switching back to dark does not
        // repaint it, and the tests that follow start from the dark palette.
        AT::applyMode(QStringLiteral("dark"));
    }
};

MEWSTEAD_TEST(TestOpsLogView)
#include "test_ops_log_view.moc"
