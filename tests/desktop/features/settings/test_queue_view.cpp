/*
 * Takes the queue page of the settings through its two flows, registering a visitor on a form
 * sheet and removing one after a question, against a scripted server. Tests build a Queue, which
 * shows the view with its answers in place, then wait for the list, the sheet or an overlay route
 * before acting on it. Results are read from the recorded requests, the sheet's error, the open
 * routes and the toast log. Request counts are cumulative, so the first load of the list is
 * included in them.
 */
#include "desktop/features/settings/services/service_views.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/lists/paged_list.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

using namespace mewstead::test;

namespace {

const QString kQueue = QStringLiteral("/api/admin/queues");
const QString kAdd = QStringLiteral("/api/admin/queues/add");

// Members are destroyed in reverse order, so the window, and with it the view it parents, goes
// before the server the view talks to. Keep `f` first.
struct Queue {
    BackendFixture f;
    OverlayWindow win{{.activate = true}};
    ToastLog *toasts = nullptr;
    QueueView *view = nullptr;

    Queue()
    {
        // The answers are set before the view exists, so its first GET already finds a row. A test
        // that calls on() again for the same route replaces the answer from then on.
        f.server.on("GET", kQueue,
                    Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 5}, {"queue_status", 0},
                                                                             {"contact_name", "吴女士"}, {"demand", "金渐层"}}}}}));
        f.server.on("POST", kAdd, Answer::json(QJsonObject{{"code", 0}}));
        f.server.on("DELETE", "/api/admin/queues/delete/*", Answer::json(QJsonObject{{"code", 0}}));
        toasts = new ToastLog(win.host()->toastLayer());
        view = new QueueView(&win.w);
        view->resize(880, 600);
        view->show();
    }
    FormSheetView *sheet() const { return win.opened<FormSheetView>(); }
    // A click on the first row, `fromRight` pixels left of its right edge.
    void clickRow(int fromRight)
    {
        // visualRect() is in viewport coordinates, hence the click on the viewport. The row must
        // be loaded and laid out first: on an empty model the index is invalid and the rectangle
        // empty. With 16 the click lands on the delete mark, with 200 on the body of the row.
        QListView *lv = view->list()->listView();
        const QRect r = lv->visualRect(lv->model()->index(0, 0));
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, QPoint(r.right() - fromRight, r.center().y()));
    }
};

QStringList labelTexts(QWidget *w)
{
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>())
        if (!l->text().isEmpty())
            out << l->text();
    return out;
}

} // namespace

class TestQueueView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The setting is static and would outlast the test, so cleanup() resets it. Qt Test runs the
    // pair around each data row, failed ones included.
    void init() { AT::setReduceMotion(true); }
    void cleanup() { AT::setReduceMotion(false); }

    void registrationChecksThenSends_data()
    {
        // An empty `error` stands for a form that must be sent. The missing fields hold spaces,
        // which have to count as nothing, and the last row has spaces around both values that must
        // not reach the server.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("vx");
        QTest::addColumn<QString>("error");
        QTest::newRow("no name") << "  " << "wx" << "请输入客户姓名";
        QTest::newRow("no WeChat id") << "吴女士" << " " << "请输入微信号";
        QTest::newRow("sent") << " 吴女士 " << " wu_miao " << QString();
    }
    void registrationChecksThenSends()
    {
        QFETCH(QString, name);
        QFETCH(QString, vx);
        QFETCH(QString, error);
        Queue q;
        QTRY_COMPARE(q.f.server.count(kQueue), 1);
        // `before` is taken ahead of the click and `after` once the sheet is up, so the two
        // bracket the date the sheet fills in on opening.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        QWidget *add = q.view->findChild<QWidget *>(QStringLiteral("addVisitor"));
        QTRY_VERIFY(add->isVisible());
        q.win.clickOn(add);
        QTRY_VERIFY(q.sheet());
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QCOMPARE(q.sheet()->title(), QStringLiteral("登记排队"));
        q.sheet()->controller("contact_name")->setText(name);
        q.sheet()->controller("contact_vx")->setText(vx);
        q.sheet()->submit();
        if (!error.isEmpty()) {
            QTRY_VERIFY2(q.sheet()->error().contains(error), qPrintable(q.sheet()->error()));
            QCOMPARE(q.f.server.count(kAdd), 0);
            return;
        }
        QTRY_COMPARE(q.f.server.count(kAdd), 1);
        const QJsonObject body = q.f.server.requestsTo(kAdd).first().jsonObject();
        QCOMPARE(body.value("contact_name").toString(), QStringLiteral("吴女士"));
        QCOMPARE(body.value("contact_vx").toString(), QStringLiteral("wu_miao"));
        // Fields left alone are sent all the same: the phone as an empty string, the price as the
        // string "0", the status as the number 0.
        QCOMPARE(body.value("contact_phone").toString(), QString());
        QCOMPARE(body.value("price").toString(), QStringLiteral("0"));
        QCOMPARE(body.value("queue_status").toInt(), 0);
        // The date left alone: the moment the sheet opened, in epoch milliseconds.
        const qint64 date = body.value("queue_date").toInteger();
        QVERIFY2(date >= before && date <= after, qPrintable(QString::number(date)));
        // One load at the start and one after the successful POST make two, and the reload begins
        // again at page 0.
        QTRY_COMPARE(q.f.server.count(kQueue), 2);
        QCOMPARE(q.f.server.lastTo(kQueue).queryValue("page_num"), QStringLiteral("0"));
        QCOMPARE(q.view->reloads(), 1);
    }

    // 登记 on an empty form says why above the buttons, and the line goes once the name is typed;
    // the amount takes figures only.
    void anEmptyFormSaysWhyInSight()
    {
        Queue q;
        QWidget *add = q.view->findChild<QWidget *>(QStringLiteral("addVisitor"));
        QTRY_VERIFY(add->isVisible());
        q.win.clickOn(add);
        QTRY_VERIFY(q.sheet());
        FormSheetView *sheet = q.sheet();
        QTRY_VERIFY(sheet->submitButton()->isVisible());
        q.win.clickOn(sheet->submitButton());
        QTRY_COMPARE(sheet->error(), QStringLiteral("请输入客户姓名"));
        auto *line = sheet->findChild<QLabel *>(QStringLiteral("errorText"));
        QTRY_VERIFY(line->isVisible());
        // A label clipped by its parent still counts as visible, so the visible region is compared
        // with the full size to show that the whole line is in sight.
        QCOMPARE(line->visibleRegion().boundingRect().size(), line->size());
        QVERIFY(q.win.w.grab().save(screenshotDir(QStringLiteral("settings")) + QStringLiteral("/queue-empty-form.png")));
        auto *name = sheet->fieldEditor("contact_name")->findChild<QLineEdit *>();
        // Key presses, because the error has to go with the edit itself: its text is checked at
        // once, while the label is given time to hide.
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("wu"));
        QVERIFY(sheet->error().isEmpty());
        QTRY_VERIFY(!line->isVisible());
        auto *price = sheet->fieldEditor("price")->findChild<QLineEdit *>();
        price->setFocus();
        QTest::keyClicks(price, QStringLiteral("abc12"));
        QCOMPARE(price->text(), QStringLiteral("12"));
        sheet->controller("contact_vx")->setText(QStringLiteral("wu_miao"));
        sheet->submit();
        QTRY_COMPARE(q.f.server.count(kAdd), 1);
        QCOMPARE(q.f.server.requestsTo(kAdd).first().jsonObject().value("price").toString(), QStringLiteral("12"));
    }

    // Only the delete mark at the row's right end asks; the answer decides the toast.
    // Without a demand the question names the visitor alone: no dot with nothing after it.
    void removalOfAnEntryWithoutADemand()
    {
        Queue q;
        q.f.server.on("GET", kQueue,
                      Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 5}, {"queue_status", 0},
                                                                               {"contact_name", "郑先生"}, {"demand", ""}}}}}));
        // The view may already have asked for the constructor's row, so a changed reload key makes
        // the list fetch again and get this one.
        q.view->list()->setReloadKey(2);
        QTRY_COMPARE(q.view->list()->phase(), PagedListView::Phase::Rows);
        QTRY_VERIFY(q.view->list()->listView()->isVisible());
        q.clickRow(16);
        QTRY_COMPARE(q.win.routes().size(), 1);
        QTRY_VERIFY(!labelTexts(q.win.routes().first()).isEmpty());
        const QStringList texts = labelTexts(q.win.routes().first());
        QVERIFY2(texts.contains(QStringLiteral("郑先生")), qPrintable(texts.join(u'|')));
        QVERIFY2(!texts.join(u'|').contains(QStringLiteral("郑先生 ·")), qPrintable(texts.join(u'|')));
        q.win.routes().first()->pop(false);
        QTRY_VERIFY(q.win.routes().isEmpty());
    }

    void removalAsksAtTheDeleteMark_data()
    {
        // `lists` is the total of list requests: the first load and the reload after a removal
        // make 2, while after a 500 the list is not fetched again and stays at 1.
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("lists");
        QTest::newRow("removed") << Answer::json(QJsonObject{{"code", 0}}) << QStringLiteral("已移除") << 2;
        QTest::newRow("refused") << Answer::status(500) << QStringLiteral("移除失败") << 1;
    }
    void removalAsksAtTheDeleteMark()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, toast);
        QFETCH(int, lists);
        Queue q;
        q.f.server.on("DELETE", "/api/admin/queues/delete/*", answer);
        QTRY_COMPARE(q.view->list()->phase(), PagedListView::Phase::Rows);
        QTRY_VERIFY(q.view->list()->listView()->isVisible());
        // A click on the body of the row must open nothing. An absence cannot be awaited, so the
        // 50 ms give an overlay time to appear before the check.
        q.clickRow(200);
        QTest::qWait(50);
        QVERIFY(q.win.routes().isEmpty());
        q.clickRow(16);
        QTRY_COMPARE(q.win.routes().size(), 1);
        QTRY_VERIFY(labelTexts(q.win.routes().first()).contains(QStringLiteral("吴女士 · 金渐层")));
        q.win.routes().first()->pop(true);
        QTRY_COMPARE(q.f.server.count("DELETE", "/api/admin/queues/delete/5"), 1);
        QTRY_VERIFY(q.toasts->shown.contains(toast));
        QTRY_COMPARE(q.f.server.count(kQueue), lists);
    }
};

MEWSTEAD_TEST(TestQueueView)
#include "test_queue_view.moc"
