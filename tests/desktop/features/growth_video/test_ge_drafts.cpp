// The drafts panel on loopback: both reply shapes, entries without a numeric
// id left out, the filter and its retry, a late answer after a switch, the
// delete question and its failure, read-only rows, the row texts, and a row's
// open and delete clicked with the mouse.
#include "desktop/app/backend/backend.h"
#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/editor/ge_ask.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/growth_video/editor/ge_drafts.h"
#include "shared/data/services/growth/growth_video_v2_api_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/await.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>
#include <QTimeZone>

using namespace mewstead::test;

namespace {

QJsonObject draftRow(QJsonValue id, qint64 cat, const QString &catName, qint64 durationMs = 0)
{
    return QJsonObject{{"draft_id", id},        {"cat_id", cat},
                       {"cat_name", catName},   {"title", ""},
                       {"duration_ms", durationMs}, {"updated_at", qint64(1'765'000'000'000)}};
}

Answer okData(const QJsonValue &v)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", v}});
}

struct DraftsWindow : OverlayWindow {
    DraftsWindow() : OverlayWindow({.size = QSize(900, 760), .activate = true}) {}
    GeDraftsPanel *panel() const { return inRoute<GeDraftsPanel>(); }
    GeDraftsModel *rows() const { return panel()->list() ? panel()->list()->rows() : nullptr; }
    QStringList column(int role) const
    {
        QStringList out;
        for (int i = 0; rows() && i < rows()->rowCount(); ++i)
            out.append(rows()->index(i).data(role).toString());
        return out;
    }
    QStringList titles() const { return column(Qt::DisplayRole); }
    int count(int role) const { return int(column(role).count(QStringLiteral("true"))); }
    // The centre of row `i`, or of its delete button (30 px, 24 from the panel's right edge), in the
    // list's viewport: where they are seen, whatever the view's item rectangles say.
    QPoint at(int i, bool onDelete = false) const
    {
        GeDraftsList *list = panel()->list();
        const int y = list->visualRect(rows()->index(i)).top() + (GeDraftsList::kRowHeight - 1) / 2;
        return onDelete ? QPoint(list->viewport()->width() - 24 - 15, y) : QPoint(120, y);
    }
};

} // namespace

class TestGeDrafts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void when_data()
    {
        // Days and times are Beijing's, whatever the machine's zone; now is 20:00 there.
        QTest::addColumn<QDateTime>("updated");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text");
        const QTimeZone beijing(8 * 3600);
        const QDateTime now(QDate(2026, 12, 17), QTime(20, 0), beijing);
        QTest::newRow("today") << QDateTime(QDate(2026, 12, 17), QTime(9, 5), beijing) << now << "今天 09:05 更新";
        QTest::newRow("this year") << QDateTime(QDate(2026, 3, 7), QTime(14, 30), beijing) << now << "3月7日 14:30 更新";
        QTest::newRow("former year") << QDateTime(QDate(2025, 3, 7), QTime(14, 30), beijing) << now << "2025年3月7日 14:30 更新";
        // The service's moments come in UTC: they read in Beijing time all the same.
        QTest::newRow("a moment in UTC") << QDateTime(QDate(2026, 3, 7), QTime(6, 30), Qt::UTC) << now << "3月7日 14:30 更新";
        // At 01:00 in Beijing (17:00 UTC, the day before in UTC and west of it) half an hour ago is today.
        QTest::newRow("after Beijing's midnight") << QDateTime(QDate(2026, 12, 17), QTime(16, 30), Qt::UTC)
                                                  << QDateTime(QDate(2026, 12, 17), QTime(17, 0), Qt::UTC) << "今天 00:30 更新";
        QTest::newRow("before Beijing's midnight") << QDateTime(QDate(2026, 12, 17), QTime(15, 30), Qt::UTC)
                                                   << QDateTime(QDate(2026, 12, 17), QTime(17, 0), Qt::UTC) << "12月17日 23:30 更新";
    }
    void when()
    {
        QFETCH(QDateTime, updated);
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        QCOMPARE(geDraftWhen(updated, now), text);
    }

    void meta()
    {
        const QDateTime now = QDateTime::currentDateTime();
        GvDraftSummary d;
        d.catName = QStringLiteral("团子");
        d.updatedAt = now;
        d.durationMs = 1499;
        QVERIFY(geDraftMeta(d, true, now).startsWith(QStringLiteral("团子 · 1 秒 · 今天")));
        d.durationMs = 1500;
        d.projectId = 3;
        QVERIFY(geDraftMeta(d, false, now).startsWith(QStringLiteral("2 秒 · 从作品改的 · 今天")));
        d.durationMs = 0;
        QVERIFY(geDraftMeta(d, false, now).startsWith(QStringLiteral("从作品改的 · 今天")));
    }

    void listsFiltersAndRetries()
    {
        BackendFixture f;
        GrowthVideoV2ApiService api(f.client.get());
        // The cat's list as a bare list (one entry without a numeric id), all cats as {"items"}.
        f.server.on("GET", "/api/admin/growth-video/v2/drafts", [](const RecordedRequest &r) {
            if (r.queryValue("cat_id") == u"9")
                return okData(QJsonArray{draftRow(1, 9, "团子"), draftRow("x", 9, "团子"), draftRow(2, 9, "团子")});
            return okData(QJsonObject{{"items", QJsonArray{draftRow(1, 9, "团子"), draftRow(5, 4, "豆包")}}});
        });
        DraftsWindow win;
        std::optional<qint64> opened;
        auto showing = showGeDrafts(&win.w, [&](const GvDraftSummary &d) { opened = d.draftId; },
                                    {.api = &api, .catId = 9, .catName = "团子", .current = 2});
        QTRY_VERIFY(win.panel() && win.panel()->drafts());
        GeDraftsPanel *panel = win.panel();
        QVERIFY(panel->onlyCat());
        QCOMPARE(win.titles(), (QStringList{"团子的成长视频", "团子的成长视频"}));
        QCOMPARE(win.count(GeDraftsModel::CurrentRole), 1);
        QCOMPARE(win.rows()->isCurrent(1), true);
        // All cats: the cat names join the meta lines.
        panel->setOnlyCat(false);
        QTRY_VERIFY(panel->drafts());
        QCOMPARE(f.server.last().queryValue("cat_id"), QString());
        QVERIFY(win.column(GeDraftsModel::MetaRole).last().startsWith(QStringLiteral("豆包 · ")));
        QVERIFY(!win.column(GeDraftsModel::MetaRole).first().startsWith(QStringLiteral("团子 · 团子")));
        // A failure, then retry with the same filter.
        f.server.on("GET", "/api/admin/growth-video/v2/drafts", Answer::status(500));
        panel->reload();
        QTRY_VERIFY(panel->failed());
        f.server.on("GET", "/api/admin/growth-video/v2/drafts", okData(QJsonArray{}));
        static_cast<GvPressable *>(panel->findChild<QWidget *>("geDraftsRetry"))->onTap();
        QTRY_VERIFY(panel->drafts());
        QCOMPARE(f.server.last().queryValue("cat_id"), QString());
        QVERIFY(!panel->onlyCat());
        // The current draft only closes the panel.
        panel->openRow(GvDraftSummary{.draftId = 2});
        QTRY_VERIFY(showing.isReady());
        QVERIFY(!opened);
    }

    void lateAnswerAfterASwitchIsDropped()
    {
        BackendFixture f;
        GrowthVideoV2ApiService api(f.client.get());
        auto slow = std::make_shared<DeferredAnswer>();
        f.server.on("GET", "/api/admin/growth-video/v2/drafts", [slow](const RecordedRequest &r) {
            if (r.queryValue("cat_id") == u"9")
                return Answer::later(slow);
            return okData(QJsonArray{draftRow(5, 4, "豆包")});
        });
        DraftsWindow win;
        auto showing = showGeDrafts(&win.w, {}, {.api = &api, .catId = 9});
        QTRY_VERIFY(win.panel());
        QTRY_VERIFY(slow->isAttached());
        win.panel()->setOnlyCat(false);
        QTRY_VERIFY(win.panel()->drafts());
        slow->complete(okData(QJsonArray{draftRow(1, 9, "团子")}));
        QTest::qWait(50);
        QCOMPARE(win.panel()->drafts()->size(), 1);
        QCOMPARE(win.panel()->drafts()->first().draftId, 5);
        win.route()->pop();
    }

    void deleteAsksAndSurvivesFailure()
    {
        BackendFixture f;
        GrowthVideoV2ApiService api(f.client.get());
        f.server.on("GET", "/api/admin/growth-video/v2/drafts", okData(QJsonArray{draftRow(1, 9, "团子"), draftRow(2, 9, "团子")}));
        f.server.on("DELETE", "/api/admin/growth-video/v2/drafts/1", Answer::status(500));
        f.server.on("DELETE", "/api/admin/growth-video/v2/drafts/2", okData(QJsonObject{}));
        DraftsWindow win;
        auto *log = new ToastLog(win.host()->toastLayer());
        auto showing = showGeDrafts(&win.w, {}, {.api = &api});
        QTRY_VERIFY(win.panel() && win.panel()->drafts());
        GeDraftsPanel *panel = win.panel();
        QVERIFY(!panel->findChild<QWidget *>("geDraftsFilter"));
        const auto answer = [&](const QString &key) {
            QTRY_VERIFY(win.routes().size() == 2);
            GeAskDialog *ask = win.routes().last()->findChild<GeAskDialog *>();
            static_cast<GvButton *>(ask->findChild<QWidget *>(QStringLiteral("geAsk_") + key))->onTap();
        };
        // "取消": nothing sent.
        auto first = panel->deleteDraft(panel->drafts()->at(0));
        answer("no");
        QTRY_VERIFY(first.isReady());
        QCOMPARE(f.server.count("DELETE", "/api/admin/growth-video/v2/drafts/1"), 0);
        // A failure keeps the list and says so.
        auto failing = panel->deleteDraft(panel->drafts()->at(0));
        answer("go");
        QTRY_VERIFY(failing.isReady());
        QTRY_VERIFY(log->shown.contains(QStringLiteral("没删掉,稍后再试")));
        QCOMPARE(panel->drafts()->size(), 2);
        auto deleting = panel->deleteDraft(panel->drafts()->at(1));
        answer("go");
        QTRY_VERIFY(deleting.isReady());
        QCOMPARE(panel->drafts()->size(), 1);
        // The panel and its rows go on with one list, not two copies of it.
        QCOMPARE(win.column(GeDraftsModel::IdRole), QStringList{"1"});
        QVERIFY(panel->drafts()->isSharedWith(win.rows()->drafts()));
        QTRY_VERIFY(log->shown.contains(QStringLiteral("已删除")));
        win.route()->pop();
    }

    void rowsAreClicked()
    {
        BackendFixture f;
        GrowthVideoV2ApiService api(f.client.get());
        QJsonArray items;
        for (int i = 1; i <= 300; ++i)
            items.append(draftRow(i, 9, "团子", 12000));
        f.server.on("GET", "/api/admin/growth-video/v2/drafts", okData(items));
        f.server.on("DELETE", "/api/admin/growth-video/v2/drafts/1", okData(QJsonObject{}));
        DraftsWindow win;
        std::optional<qint64> opened;
        auto showing = showGeDrafts(&win.w, [&](const GvDraftSummary &d) { opened = d.draftId; },
                                    {.api = &api, .current = 3});
        QTRY_VERIFY(win.panel() && win.panel()->list());
        GeDraftsList *list = win.panel()->list();
        QCOMPARE(list->rows()->rowCount(), 300);
        // Only the rows on screen have a place: the list is not 300 rows high.
        QVERIFY(list->viewport()->height() < 10 * GeDraftsList::kRowHeight);
        // The delete button of the first row asks; "取消" keeps the row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, win.at(0, true));
        QTRY_COMPARE(win.routes().size(), 2);
        GeAskDialog *ask = win.routes().last()->findChild<GeAskDialog *>();
        QVERIFY(ask);
        static_cast<GvButton *>(ask->findChild<QWidget *>(QStringLiteral("geAsk_no")))->onTap();
        QTRY_COMPARE(win.routes().size(), 1);
        QCOMPARE(list->rows()->rowCount(), 300);
        QVERIFY(!opened);
        // "删除": the row goes, the list stays where it was.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, win.at(0, true));
        QTRY_COMPARE(win.routes().size(), 2);
        static_cast<GvButton *>(win.routes().last()->findChild<GeAskDialog *>()->findChild<QWidget *>(
                                    QStringLiteral("geAsk_go")))
            ->onTap();
        QTRY_COMPARE(list->rows()->rowCount(), 299);
        QCOMPARE(win.panel()->list(), list);
        QCOMPARE(list->rows()->at(0).draftId, 2);
        QVERIFY(!opened);
        // A press on one row released on another opens nothing.
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, win.at(0));
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, win.at(2));
        QVERIFY(!opened);
        // The current draft (now the second row) has no delete button, and a tap only closes.
        QVERIFY(list->rows()->isCurrent(1));
        // A row scrolled into view and clicked: the panel closes, then the draft opens.
        list->scrollTo(list->rows()->index(150), QAbstractItemView::PositionAtCenter);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, win.at(150));
        QTRY_VERIFY(showing.isReady());
        QCOMPARE(opened, std::optional<qint64>(152));
    }

    void currentRowOnlyCloses()
    {
        BackendFixture f;
        GrowthVideoV2ApiService api(f.client.get());
        f.server.on("GET", "/api/admin/growth-video/v2/drafts", okData(QJsonArray{draftRow(1, 9, "团子"), draftRow(2, 9, "团子")}));
        DraftsWindow win;
        bool called = false;
        auto showing = showGeDrafts(&win.w, [&](const GvDraftSummary &) { called = true; }, {.api = &api, .current = 2});
        QTRY_VERIFY(win.panel() && win.panel()->list());
        // Where another row has its delete button, the current one has "正在剪": a click there is a tap on the row.
        QTest::mouseClick(win.panel()->list()->viewport(), Qt::LeftButton, {}, win.at(1, true));
        QTRY_VERIFY(showing.isReady());
        QVERIFY(!called);
        QCOMPARE(f.server.count("DELETE", "/api/admin/growth-video/v2/drafts/2"), 0);
    }

    void readOnlyRowsHaveNoDelete()
    {
        BackendFixture f;
        Backend::setReadOnly(true);
        f.server.on("GET", "/api/admin/growth-video/v2/drafts", okData(QJsonArray{draftRow(1, 9, "团子")}));
        DraftsWindow win;
        auto showing = showGeDrafts(&win.w, {}, {}); // the program's client
        QTRY_VERIFY(win.panel() && win.panel()->drafts());
        QCOMPARE(win.count(GeDraftsModel::DeletableRole), 0);
        // Its delete button does nothing when clicked.
        QTest::mouseClick(win.panel()->list()->viewport(), Qt::LeftButton, {}, win.at(0, true));
        QTest::qWait(50);
        QCOMPARE(win.routes().size(), 1);
        win.route()->pop();
        Backend::setReadOnly(false);
    }
};

MEWSTEAD_TEST(TestGeDrafts)
#include "test_ge_drafts.moc"
