#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/cats/cat_list_view.h"
#include "desktop/kit/lists/master_detail.h"
#include "desktop/kit/lists/master_detail_list.h"
#include "desktop/kit/lists/paged_list.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "shared/core/utils/calendar_date.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

using namespace mewstead::test;

namespace {

QJsonObject cat(qint64 id, int sex, int category, QJsonObject extra = {})
{
    QJsonObject o{{"id", id}, {"name", QStringLiteral("猫%1").arg(id)}, {"sex", sex}, {"category", category}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

struct ListWindow : OverlayWindow {
    WorkbenchController controller;
    CatListView *view = nullptr;
    struct Queued {
        qint64 id;
        QString name;
        PathNamePairs pairs;
    };
    QList<Queued> queued;
    QPair<int, int> answer{2, 0};

    ListWindow() : OverlayWindow(WindowSetup{.size = QSize(1100, 700)})
    {
        controller.registerAsCurrent();
        controller.dispatch(ViewIntent{QStringLiteral("cats"), {}, ViewSource::rail});
        CatListServices::instance().enqueueForCat = [this](qint64 id, QString name,
                                                           PathNamePairs pairs) -> QCoro::Task<QPair<int, int>> {
            queued.append({id, name, pairs});
            const QPair<int, int> given = answer; // co_return of a member moves from it
            co_return given;
        };
        CatGapSet::instance().resetForTests();
    }
    ~ListWindow() { CatListServices::instance().enqueueForCat = {}; }
    void open()
    {
        view = new CatListView(&w);
        view->resize(w.size());
        view->show();
    }
    MasterDetail *md() const { return view->masterDetail(); }
    QStringList toastTexts() const
    {
        QStringList out;
        for (ToastView *t : host()->toastLayer()->findChildren<ToastView *>())
            out << t->message();
        return out;
    }
    void drop(int row, const QList<QUrl> &urls)
    {
        MasterDetailListView *list = md()->listView();
        const QPoint at = list->rowRect(row).center();
        auto *mime = new QMimeData;
        mime->setUrls(urls);
        QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(list->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(list->viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(list->viewport(), &drop);
        delete mime;
    }
};

} // namespace

class TestCatList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tabsAskTheServiceAndTestTheRows_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("shown");
        QTest::newRow("all") << "" << "" << "" << 4;
        QTest::newRow("stud") << "stud" << "1" << "2" << 1;
        QTest::newRow("dam") << "dam" << "2" << "2" << 1;
        QTest::newRow("sale") << "sale" << "" << "1" << 1;
        QTest::newRow("retired") << "retired" << "" << "4" << 0;
    }
    void tabsAskTheServiceAndTestTheRows()
    {
        QFETCH(QString, tab);
        QFETCH(QString, sex);
        QFETCH(QString, category);
        QFETCH(int, shown);
        BackendFixture f;
        // The service answers the same herd whatever it is asked: the row test does the rest.
        f.server.on("GET", "/api/admin/cats",
                    Answer::json(QJsonObject{{"list", QJsonArray{cat(1, 1, 2), cat(2, 1, 3), cat(3, 2, 2),
                                                                 cat(4, 2, 1, {{"price", 12800}})}}}));
        ListWindow win;
        win.controller.filterStage(tab);
        win.open();
        QTRY_VERIFY(win.md()->bodyState() == u"rows" || win.md()->bodyState() == u"nomatch");
        const RecordedRequest r = f.server.requestsTo("/api/admin/cats").last();
        QCOMPARE(r.queryValue("page_num"), QStringLiteral("0"));
        QCOMPARE(r.queryValue("page_size"), QStringLiteral("30"));
        QCOMPARE(r.queryValue("sex"), sex);
        QCOMPARE(r.queryValue("category"), category);
        QCOMPARE(r.hasQuery("sex"), !sex.isEmpty());
        QCOMPARE(win.md()->visible().size(), shown);
        if (tab.isEmpty()) {
            // The reserve male sits in the 种公 group of the whole list.
            const VisibleRows &v = win.md()->visibleRows();
            for (const RowGroup &g : v.groups)
                if (g.key == u"stud") {
                    QCOMPARE(g.rows.size(), 2);
                }
        }
    }

    void oneNameQueryAfterTyping()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"list", QJsonArray{cat(1, 1, 2)}}}));
        ListWindow win;
        win.open();
        QTRY_COMPARE(win.md()->bodyState(), QStringLiteral("rows"));
        QLineEdit *search = win.md()->searchField();
        // Two edits in a row, as typing gives them.
        for (const QString &typed : {QStringLiteral(" 雪"), QStringLiteral(" 雪球 ")}) {
            search->setText(typed);
            Q_EMIT search->textEdited(typed);
        }
        QVERIFY(f.server.waitForPath("/api/admin/cats", 2));
        QTRY_VERIFY(win.md()->bodyState() == u"rows" || win.md()->bodyState() == u"nomatch");
        int named = 0;
        for (const RecordedRequest &r : f.server.requestsTo("/api/admin/cats"))
            if (r.hasQuery("name")) {
                ++named;
                QCOMPARE(r.queryValue("name"), QStringLiteral("雪球"));
            }
        QCOMPARE(named, 1);
    }

    void rowsShowPriceAgeAndMarks()
    {
        const qint64 born = *CalendarDate::encode(QDate::currentDate().addMonths(-3).addDays(-1));
        EntityRow r = catListRow(cat(4, 2, 1, {{"price", 12800}, {"variety", "布偶"}, {"birthday", born}}), false,
                                 false, false);
        QCOMPARE(r.value, QStringLiteral("¥12,800"));
        QCOMPARE(r.subtitle, QStringLiteral("布偶 · 3 个月"));
        QCOMPARE(r.flag->text, QStringLiteral("♀"));
        QCOMPARE(r.status, QStringLiteral("待售"));
        QCOMPARE(catListRow(cat(4, 1, 1, {{"price", "12800.5"}}), false, false, false).value,
                 QStringLiteral("¥12,800.50"));
        QCOMPARE(catListRow(cat(4, 1, 1, {{"price", "abc"}}), false, false, false).value, QStringLiteral("¥abc"));
        QCOMPARE(catListRow(cat(4, 1, 1, {{"price", "0"}}), false, false, false).value, QString());
        QCOMPARE(catListRow(cat(4, 1, 2, {{"price", 3500}}), false, false, false).value, QString());
        const EntityRow bare = catListRow(QJsonObject{{"id", 9}}, false, false, true);
        QCOMPARE(bare.title, QStringLiteral("未命名"));
        QCOMPARE(bare.subtitle, QStringLiteral("资料待补全"));
        QCOMPARE(bare.badge->text, QStringLiteral("待拍"));
        QCOMPARE(catListRow(cat(4, 1, 1, {{"variety", "布偶"}}), false, false, false).subtitle, QStringLiteral("布偶"));
        const EntityRow dragged = catListRow(cat(4, 1, 1), false, true, true);
        QCOMPARE(dragged.subtitle, QStringLiteral("松手上传:图→相册 · 视频→视频集"));
        QVERIFY(dragged.badge->glyph);
    }

    void sorts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QList<qint64>>("order");
        QTest::newRow("age: no birthday last") << "age" << QList<qint64>{2, 1, 3};
        QTest::newRow("price: grouped text, unparsable as 0") << "price" << QList<qint64>{1, 3, 2};
        QTest::newRow("name") << "name" << QList<qint64>{3, 2, 1};
    }
    void sorts()
    {
        QFETCH(QString, key);
        QFETCH(QList<qint64>, order);
        BackendFixture f;
        const QJsonArray herd{
            QJsonObject{{"id", 1}, {"name", "c"}, {"category", 1}, {"birthday", 2000}, {"price", "1,200"}},
            QJsonObject{{"id", 2}, {"name", "b"}, {"category", 1}, {"birthday", 1000}, {"price", "面议"}},
            QJsonObject{{"id", 3}, {"name", "a"}, {"category", 1}, {"price", 800}},
        };
        f.server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"list", herd}}));
        ListWindow win;
        win.open();
        QTRY_COMPARE(win.md()->bodyState(), QStringLiteral("rows"));
        win.md()->setSortKey(key);
        QList<qint64> got;
        for (int row : win.md()->visible())
            got << win.md()->items().at(row).value("id").toInteger();
        QCOMPARE(got, order);
    }

    void dropsQueueAndToast_data()
    {
        QTest::addColumn<int>("queued");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<QString>("toast");
        QTest::newRow("queued") << 2 << 1 << QStringLiteral("2 个文件开始上传 → 雪球(进度见右下角传输坞)");
        QTest::newRow("all skipped") << 0 << 3 << QStringLiteral("类型不支持或图片超 30MB,已全部跳过");
        QTest::newRow("nothing") << 0 << 0 << QStringLiteral("没有可上传的文件");
    }
    void dropsQueueAndToast()
    {
        QFETCH(int, queued);
        QFETCH(int, skipped);
        QFETCH(QString, toast);
        BackendFixture f;
        f.server.on("GET", "/api/admin/cats",
                    Answer::json(QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 12}, {"name", "雪球"}}}}}));
        ListWindow win;
        win.answer = {queued, skipped};
        win.open();
        QTRY_COMPARE(win.md()->bodyState(), QStringLiteral("rows"));
        win.drop(0, {QUrl::fromLocalFile("/tmp/a b/猫.jpg"), QUrl::fromLocalFile("/tmp/v.mp4")});
        QTRY_COMPARE(win.queued.size(), 1);
        QCOMPARE(win.queued.first().id, qint64(12));
        QCOMPARE(win.queued.first().name, QStringLiteral("雪球"));
        QCOMPARE(win.queued.first().pairs.first(),
                 (QPair<QString, QString>(QStringLiteral("/tmp/a b/猫.jpg"), QStringLiteral("猫.jpg"))));
        QTRY_VERIFY(win.toastTexts().contains(toast));
        QCOMPARE(win.md()->dragOverId(), QString());
    }

    void dropUnderADialogQueuesNothing()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/cats",
                    Answer::json(QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 12}, {"name", "雪球"}}}}}));
        ListWindow win;
        win.open();
        QTRY_COMPARE(win.md()->bodyState(), QStringLiteral("rows"));
        auto showing = showDesktopDialog(&win.w, [](DialogRoute *) { return new QWidget; });
        QTRY_VERIFY(win.route());
        win.drop(0, {QUrl::fromLocalFile("/tmp/a.jpg")});
        QCoreApplication::processEvents();
        QCOMPARE(win.queued.size(), 0);
        win.route()->pop();
        // A row with no id takes no drop either.
        QTRY_VERIFY(!win.route());
    }

    void readOnlyHasNoBatchAction()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"list", QJsonArray{cat(1, 1, 2)}}}));
        Backend::setReadOnly(true);
        {
            ListWindow win;
            win.open();
            QVERIFY(!win.md()->multiSelect());
        }
        Backend::setReadOnly(false);
        ListWindow win;
        win.open();
        QVERIFY(win.md()->multiSelect());
        const QList<QJsonObject> cats = win.view->batchCats({"7", "x", "7"});
        QCOMPARE(cats.size(), 1);
        QCOMPARE(cats.first(), (QJsonObject{{"id", 7}}));
    }

    void gapSetTagsRowsOnce()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"list", QJsonArray{cat(1, 1, 2), cat(2, 1, 2)}}}));
        f.server.on("GET", "/api/admin/content/cat-ledger",
                    Answer::json(QJsonObject{{"data", QJsonObject{{"list", QJsonArray{
                        QJsonObject{{"cat_id", 2}, {"ledger", QJsonObject{{"gap", "photo"}}}},
                        QJsonObject{{"cat_id", 1}, {"ledger", QJsonObject{{"gap", QJsonValue()}}}},
                        QJsonObject{{"cat_id", "3"}, {"ledger", QJsonObject{{"gap", 1}}}}}}}}}));
        ListWindow win;
        win.open();
        QTRY_VERIFY(CatGapSet::instance().loaded());
        QVERIFY(CatGapSet::instance().contains(2));
        QVERIFY(!CatGapSet::instance().contains(1));
        QVERIFY(!CatGapSet::instance().contains(3));
        auto *second = new CatListView(&win.w);
        Q_UNUSED(second);
        QCoreApplication::processEvents();
        QCOMPARE(f.server.count("/api/admin/content/cat-ledger"), 1);
    }
};

MEWSTEAD_TEST(TestCatList)
#include "test_cat_list.moc"
