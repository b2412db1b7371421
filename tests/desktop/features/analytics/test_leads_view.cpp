// The leads: the year's summary, the first page and what each chip asks for,
// paging by 30, the handled marks read loosely, "处理" for those who may edit,
// and the cat a lead leads to.
#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/analytics/leads_view.h"
#include "desktop/features/analytics/stat_pieces.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/paged_list.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace mewstead::test;

namespace {

// Drives the leads view against a loopback server and checks the queries it sends, the rows it
// gathers and the texts, colours and rectangles of a row. The Leads fixture answers one address in
// two ways, by page size, and its pages() picks the list requests out of the server's record.
// Tests that need the view construct the fixture, call open() and then poll, as answers come
// through the event loop. The others call the static row functions of LeadsView with a hand-made
// lead and need no loading.
QJsonArray someLeads(int from, int count)
{
    QJsonArray out;
    for (int i = from; i < from + count; ++i)
        out.append(QJsonObject{{"id", i}, {"user_nickname", QStringLiteral("客户%1").arg(i)}, {"is_handled", 0}});
    return out;
}

// The server is declared before the window, so it is built first and destroyed last, after the
// window. The view stays null until open() is called.
struct Leads {
    BackendFixture f;
    OverlayWindow win{WindowSetup{.size = QSize(1000, 900)}};
    LeadsView *view = nullptr;

    // Sets how many leads page 1 holds; further pages hold 4. Since the list pages by 30, the
    // default of 3 is a short first page and 30 a full one.
    explicit Leads(int firstPage = 3)
    {
        // The handler runs later, after the constructor has returned, so firstPage is captured by
        // value.
        f.server.on("GET", "/api/admin/leads", [firstPage](const RecordedRequest &r) {
            // A page size of 1 marks the summary request, which wants only the counts. The total
            // is a string here, so the view has to accept that form as well.
            if (r.queryValue("page_size") == u"1")
                return Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"unhandled_count", 0}, {"total", "41"}}}});
            const int page = r.queryValue("page").toInt();
            // Ids start at page * 100, so rows of different pages cannot collide: page 1 starts at
            // 100, page 2 at 200.
            return Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"leads", someLeads(page * 100, page == 1 ? firstPage : 4)}}}});
        });
    }
    void open()
    {
        view = new LeadsView(&win.w);
        view->resize(960, 860);
        view->show();
    }
    // Leaves out the summary requests, which go to the same address with another page size, so
    // tests can count list loads alone.
    QList<RecordedRequest> pages() const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : f.server.requestsTo("/api/admin/leads"))
            if (r.queryValue("page_size") == u"30")
                out << r;
        return out;
    }
};

} // namespace

class TestLeadsView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void summaryAndTheFirstPage()
    {
        Leads t;
        t.open();
        QTRY_COMPARE(t.pages().size(), 1);
        const RecordedRequest first = t.pages().first();
        QCOMPARE(first.queryValue("status"), u"unhandled"_qs);
        QCOMPARE(first.queryValue("days"), u"30"_qs);
        QCOMPARE(first.queryValue("page"), u"1"_qs);
        QTRY_VERIFY(!t.view->summary()->findChildren<QLabel *>("stat-value").isEmpty());
        const QList<QLabel *> values = t.view->summary()->findChildren<QLabel *>("stat-value");
        QCOMPARE(values.at(0)->text(), u"0"_qs);
        // With nothing waiting, the unhandled count is drawn in the ordinary text colour.
        QCOMPARE(values.at(0)->palette().color(QPalette::WindowText), AT::text);
        QCOMPARE(values.at(1)->text(), u"41"_qs);
        // The first request recorded for the address has to be the summary's, so the view must ask
        // for it before the list. Its 365 days do not depend on the 30 days the list starts with.
        const RecordedRequest summary = t.f.server.requestsTo("/api/admin/leads").first();
        QCOMPARE(summary.queryValue("days"), u"365"_qs);
        // 全部 sends no status; a period chip its days; both reload the summary.
        t.view->setStatus(u"all"_qs);
        QTRY_COMPARE(t.pages().size(), 2);
        QVERIFY(!t.pages().last().hasQuery("status"));
        t.view->setDays(90);
        QTRY_COMPARE(t.pages().size(), 3);
        QCOMPARE(t.pages().last().queryValue("days"), u"90"_qs);
        // What is left after taking away the list requests are the summary's: one on opening and
        // one for each of the two changes, so 6 - 3 = 3 at the least.
        QTRY_VERIFY(t.f.server.requestsTo("/api/admin/leads").size() - t.pages().size() >= 3);
    }

    void aFullPageAsksForTheNext()
    {
        Leads t(30);
        t.open();
        QTRY_COMPARE(t.view->list()->rows()->items().size(), 30);
        // A page as long as the page size may have a successor, so more is offered. The second
        // page brings only 4 rows, which gives 34 and ends the paging.
        QVERIFY(t.view->list()->rows()->hasMore());
        t.view->list()->rows()->loadMore();
        QTRY_COMPARE(t.view->list()->rows()->items().size(), 34);
        QCOMPARE(t.pages().last().queryValue("page"), u"2"_qs);
        QVERIFY(!t.view->list()->rows()->hasMore());
    }

    void handledMarks_data()
    {
        QTest::addColumn<QJsonValue>("mark");
        QTest::addColumn<bool>("handled");
        QTest::newRow("1") << QJsonValue(1) << true;
        QTest::newRow("\"1\"") << QJsonValue("1") << true;
        QTest::newRow("true") << QJsonValue(true) << true;
        QTest::newRow("0") << QJsonValue(0) << false;
        QTest::newRow("false") << QJsonValue(false) << false;
        // A default QJsonValue is null, which the test below takes as a sign to leave the key out
        // of the lead.
        QTest::newRow("missing") << QJsonValue() << false;
        QTest::newRow("a list") << QJsonValue(QJsonArray{1}) << false;
    }
    void handledMarks()
    {
        QFETCH(QJsonValue, mark);
        QFETCH(bool, handled);
        QJsonObject lead{{"id", 1}};
        if (!mark.isNull())
            lead.insert("is_handled", mark);
        QCOMPARE(LeadsView::isHandled(lead), handled);
        // The row's last text has to follow the same reading of the mark as isHandled, or a
        // handled lead would still offer the action.
        QCOMPARE(LeadsView::rowTexts(lead).last(), handled ? u"已处理"_qs : u"处理"_qs);
    }

    // rowTexts returns its texts in fixed places: name, type, score, cat, activity with note,
    // action. An absent text stays as an empty string, so the indexes used here keep their
    // meaning.
    void rowTextsAndReadOnly()
    {
        const QJsonObject lead{{"id", 3}, {"lead_score", 85}, {"target_cat", QJsonObject{{"cat_name", "奶糖"}}},
                               {"last_active_time", "2026-03-08 14:05:00"}};
        // Without a nickname and a type the defaults 客户 and 线索 are shown, and the time loses its
        // year and seconds.
        QCOMPARE(LeadsView::rowTexts(lead),
                 (QStringList{u"客户"_qs, u"线索"_qs, u"85 分"_qs, u"意向:奶糖"_qs, u"活跃 03-08 14:05"_qs, u"处理"_qs}));
        // The follow-up note written when it was handled is read back on its row.
        QJsonObject handled = lead;
        handled.insert("is_handled", 1);
        // The spaces at both ends are dropped and the line break becomes a space, as the row has a
        // single line for it.
        handled.insert("handle_note", u" 约了周六\n来看猫 "_qs);
        QCOMPARE(LeadsView::rowTexts(handled).at(4), u"活跃 03-08 14:05 · 跟进:约了周六 来看猫"_qs);
        // A note of spaces counts as none, so the separator and "跟进:" go as well.
        handled.insert("handle_note", u" "_qs);
        QCOMPARE(LeadsView::rowTexts(handled).at(4), u"活跃 03-08 14:05"_qs);
        QCOMPARE(LeadsView::rowTexts(QJsonObject{{"lead_score", 0}}).at(2), QString());
        QCOMPARE(LeadsView::rowTexts(QJsonObject{}).at(3), u"未指向具体宠物"_qs);
        const LeadRowGeometry g = LeadsView::rowGeometry(QRectF(0, 0, 800, 66), lead);
        // Both areas have to exist and not overlap, so that one point in the row never means both
        // the cat and the action.
        QVERIFY(!g.cat.isEmpty() && !g.action.isEmpty() && !g.cat.intersects(g.action));
        BackendFixture f;
        // Read-only mode empties the action text and its rectangle together, leaving neither a
        // label nor an area to press.
        Backend::setReadOnly(true);
        QCOMPARE(LeadsView::rowTexts(lead).last(), QString());
        QVERIFY(LeadsView::rowGeometry(QRectF(0, 0, 800, 66), lead).action.isEmpty());
        Backend::setReadOnly(false);
    }

    // The type tag is amber while the lead waits and the kit's plain tag once handled; the cat's
    // cover takes room before "意向:" only when it is a web address.
    void theTagAndTheCover()
    {
        // Compares the painted look with a real kit tag built for the purpose, so a change to the
        // kit's tag that the row does not follow fails here. The tag has no parent, so the
        // unique_ptr owns it.
        const auto sameAsKitTag = [](const LeadTagLook &look, std::optional<QColor> color) {
            const std::unique_ptr<QWidget> tag(tagW(u"线索"_qs, color));
            const auto *box = qobject_cast<kit::Box *>(tag.get());
            QVERIFY(box);
            QCOMPARE(look.fill, box->look().fill);
            QCOMPARE(look.outline, box->look().outline);
            QCOMPARE(look.text, box->findChild<QLabel *>()->palette().color(QPalette::WindowText));
        };
        sameAsKitTag(LeadsView::tagLook(QJsonObject{{"is_handled", 1}}), std::nullopt);
        sameAsKitTag(LeadsView::tagLook(QJsonObject{{"is_handled", 0}}), AT::amber);

        const auto catWidth = [](const QString &cover) {
            const QJsonObject lead{{"target_cat", QJsonObject{{"cat_name", "奶糖"}, {"cover_photo", cover}}}};
            return LeadsView::rowGeometry(QRectF(0, 0, 800, 66), lead).cat.width();
        };
        QCOMPARE(catWidth(u"/uploads/a.jpg"_qs), catWidth(QString()));
        // The cover widens the cat's rectangle by 22, so the picture belongs to the same area as
        // the name.
        QCOMPARE(catWidth(u"https://img.example/a.jpg"_qs), catWidth(QString()) + 22);
    }

    void handlingOpensTheSheet()
    {
        Leads t;
        t.open();
        QTRY_COMPARE(t.view->list()->rows()->items().size(), 3);
        // The task is detached, not awaited, because the test has to go on running while the sheet
        // is open.
        async::detach(t.view->handle(t.view->list()->rows()->items().first()));
        FormSheetView *sheet = nullptr;
        // The assignment sits inside the polled condition, so the pointer is set by the try that
        // finds the sheet.
        QTRY_VERIFY((sheet = t.win.inRoute<FormSheetView>()));
        // The first row of page 1 has id 100, and here its nickname takes the place of the plain
        // 客户.
        QCOMPARE(sheet->title(), u"标记已处理:客户100"_qs);
    }
};
MEWSTEAD_TEST(TestLeadsView)

#include "test_leads_view.moc"
