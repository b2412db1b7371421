// The loyalty levels view: its rows, and what add, edit and delete send.
#include "desktop/app/workbench/record_changes.h"
#include "desktop/features/customers/member_levels_view.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/pieces/list_row.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace mewstead::test;

namespace {
// The GET handler keeps a pointer to this object and reads levels at each request, so a test that
// changes levels changes the next answer. For the same reason the object has to stay where it was
// made.
struct LevelsWindow {
    BackendFixture f;
    OverlayWindow win{WindowSetup{.size = QSize(900, 800)}};
    MemberLevelsView *view = nullptr;
    // The first level is in order: 0.95 is shown as 九五折. The second has no name, no threshold and
    // a rate of 12, so its row falls back to 等级, ¥0 and the hint to fill in the discount again.
    QJsonArray levels{QJsonObject{{"id", 3}, {"name", "金卡"}, {"min_spent", "3000"}, {"discount_rate", 0.95}},
                      QJsonObject{{"id", 4}, {"discount_rate", 12}}};

    // All routes are set before the view is made, because the view loads its rows by itself.
    LevelsWindow()
    {
        f.server.on("GET", "/api/admin/membership/levels", [this](const RecordedRequest &) {
            return Answer::json(QJsonObject{{"code", 0}, {"list", levels}});
        });
        f.server.on("POST", "/api/admin/membership/levels", Answer::json(QJsonObject{{"code", 0}}));
        f.server.on("PUT", "/api/admin/membership/levels/4", Answer::json(QJsonObject{{"code", 0}}));
        // Deleting level 3 is refused on purpose, for the test of the failed delete.
        f.server.on("DELETE", "/api/admin/membership/levels/3", Answer::status(500));
        view = new MemberLevelsView(&win.w);
        view->resize(800, 700);
        view->show();
    }
    // GET and POST share a path, so the method has to be compared as well; otherwise the loads of
    // the list would count as writes.
    QList<QJsonObject> bodies(const QByteArray &method, const QString &path) const
    {
        QList<QJsonObject> out;
        for (const RecordedRequest &r : f.server.requestsTo(path))
            if (r.method == method)
                out << r.jsonObject();
        return out;
    }
    FormSheetView *sheet() const { return win.inRoute<FormSheetView>(); }
};
} // namespace

class TestMemberLevelsView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowsAndAdding()
    {
        LevelsWindow t;
        // Two rows mean that the first load is done, so what is counted later comes from the
        // test's own steps.
        QTRY_COMPARE(t.view->findChildren<ListRowW *>("level-row").size(), 2);
        QStringList texts;
        for (QLabel *l : t.view->findChildren<QLabel *>())
            texts << l->text();
        QVERIFY(texts.contains(u"门槛 ¥3000 · 九五折"_qs));
        QVERIFY(texts.contains(u"等级"_qs));
        QVERIFY(texts.contains(u"门槛 ¥0 · 折扣填错了,点编辑重填"_qs));

        // add() stays waiting while its sheet is open, so it is detached and the test works the
        // sheet meanwhile.
        async::detach(t.view->add());
        QTRY_VERIFY(t.sheet());
        t.sheet()->controller("name")->setText(QStringLiteral("银卡"));
        // Just above the upper limit of 9.9. The single POST counted further down shows that this
        // first press sent nothing.
        t.sheet()->controller("discount")->setText(QStringLiteral("10.5"));
        t.sheet()->submit();
        QTRY_COMPARE(t.sheet()->error(), u"几折填 0.1 到 9.9 之间的数,比如 9.5 是九五折;不打折留空"_qs);
        t.sheet()->controller("discount")->setText(QString());
        t.sheet()->submit();
        QTRY_COMPARE(t.bodies("POST", "/api/admin/membership/levels").size(), 1);
        const QJsonObject body = t.bodies("POST", "/api/admin/membership/levels").first();
        // Creating with a blank discount sends an explicit null, whereas the edit below leaves the
        // key out.
        QVERIFY(body.value("discount_rate").isNull() && body.contains("discount_rate"));
        // The threshold was never touched and goes as the text "0".
        QCOMPARE(body.value("min_spent").toString(), u"0"_qs);
        QTRY_COMPARE(t.view->refreshCounter(), 1);
    }

    // A second level of a listed name is said once and goes on the second press; the threshold
    // takes figures only.
    void aSecondLevelOfOneNameIsSaidOnce()
    {
        LevelsWindow t;
        QTRY_COMPARE(t.view->findChildren<ListRowW *>("level-row").size(), 2);
        async::detach(t.view->add());
        QTRY_VERIFY(t.sheet());
        // The blank in front must not hide the match: the message names the level without it.
        t.sheet()->controller("name")->setText(QStringLiteral(" 金卡"));
        auto *threshold = t.sheet()->fieldEditor("min_spent")->findChild<QLineEdit *>();
        // Selected first so that typing replaces what the field holds. Real key presses are used
        // because setText() would go past a filter on typing.
        threshold->selectAll();
        QTest::keyClicks(threshold, QStringLiteral("abc5000"));
        QCOMPARE(threshold->text(), QStringLiteral("5000"));
        t.sheet()->submit();
        QTRY_COMPARE(t.sheet()->error(), u"已经有叫「金卡」的等级了;再点「创建」仍然保存"_qs);
        QCOMPARE(t.bodies("POST", "/api/admin/membership/levels").size(), 0);
        // Nothing was changed in between; the second press alone lets the same name through.
        t.sheet()->submit();
        QTRY_COMPARE(t.bodies("POST", "/api/admin/membership/levels").size(), 1);
        QCOMPARE(t.bodies("POST", "/api/admin/membership/levels").first().value("min_spent").toString(), u"5000"_qs);
    }

    void anUntouchedWrongDiscountIsLeftOut()
    {
        LevelsWindow t;
        QTRY_COMPARE(t.view->findChildren<ListRowW *>("level-row").size(), 2);
        // The instance is shared by the whole program and a spy counts only from its making, so it
        // is set up before the edit starts.
        QSignalSpy told(&RecordChanges::instance(), &RecordChanges::changed);
        async::detach(t.view->edit(t.levels.at(1).toObject()));
        QTRY_VERIFY(t.sheet());
        // The stored rate of 12 is not offered as a value; the field opens empty.
        QCOMPARE(t.sheet()->controller("discount")->text(), QString());
        t.sheet()->controller("name")->setText(QStringLiteral("黑钻"));
        t.sheet()->submit();
        QTRY_COMPARE(t.bodies("PUT", "/api/admin/membership/levels/4").size(), 1);
        // With the field left alone the key is absent, so saving a new name sends neither 12 nor a
        // null for the discount.
        QVERIFY(!t.bodies("PUT", "/api/admin/membership/levels/4").first().contains("discount_rate"));
        // The edited level is told to every view that shows levels.
        QTRY_COMPARE(told.size(), 1);
        QCOMPARE(told.first().at(0).toString(), RecordChanges::memberLevel);
        QCOMPARE(told.first().at(1).toString(), u"4"_qs);
    }

    void aFailedDeleteSaysSo()
    {
        LevelsWindow t;
        QTRY_COMPARE(t.view->findChildren<ListRowW *>("level-row").size(), 2);
        // The log is in place before the removal starts, so the toast is sure to be caught.
        auto *log = new ToastLog(t.win.host()->toastLayer());
        QSignalSpy removed(&RecordChanges::instance(), &RecordChanges::removed);
        async::detach(t.view->remove(t.levels.at(0).toObject()));
        QTRY_VERIFY(t.win.route());
        QTRY_VERIFY(t.win.route()->view()->findChild<QWidget *>("confirm"));
        t.win.tap(t.win.route()->view()->findChild<QWidget *>("confirm"));
        // Waiting for the toast first gives the two zeros below their meaning: by then the refusal
        // has been dealt with.
        QTRY_VERIFY(log->shown.contains(u"删除失败"_qs));
        QCOMPARE(t.view->refreshCounter(), 0);
        QCOMPARE(removed.size(), 0); // nothing was deleted, nothing is told
    }
};
MEWSTEAD_TEST(TestMemberLevelsView)

#include "test_member_levels_view.moc"
