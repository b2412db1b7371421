/*
 * Drives the category screen against a fake HTTP service and checks both what the page shows and
 * what reaches the service. A Rig registers the answers, builds the view and hands out the page's
 * state. Tests then change that state through its methods or through widgets, and compare the PUT
 * bodies, the text the service holds and the redrawn page. Saves run asynchronously, so a test
 * awaits the returned task, or waits for the PUT to arrive and then for pending saves to reach
 * zero. Read-only mode, the colour mode and the picture picker outlive a single test, so they are
 * put back after use.
 */
#include "desktop/app/backend/backend.h"
#include "desktop/app/storefront/cat_names.h"
#include "desktop/app/storefront/preview_cats.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/storefront/category/banner_grid.h"
#include "desktop/features/storefront/category/category_page.h"
#include "desktop/features/storefront/category/category_state.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/settings/pt_choices.h"
#include "desktop/kit/settings/pt_input.h"
#include "desktop/kit/settings/pt_pickers.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/kit/settings/pt_save.h"
#include "desktop/kit/settings/pt_tokens.h"
#include "desktop/theme/at.h"
#include "shared/core/json/ordered_json.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/lifted.h"
#include "tests/support/screen/on_screen.h"

#include <QSet>
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QSignalSpy>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <tuple>

using namespace mewstead::test;
using storefront::CatDoc;

namespace {

// A service that keeps the category list as the text it was written in, as the real one does.
struct CatService {
    QByteArray category; // JSON text; empty: no document yet
    QByteArray color = "{}";
    QJsonObject rest;    // style_type, is_hidden_total, header_config

    // Joins the answer as text, because passing the category through QJsonObject would sort its
    // keys and write 1.0 as 1. With no category the data holds just the rest.
    QByteArray answer() const
    {
        QJsonObject data = rest;
        QByteArray tail = QJsonDocument(data).toJson(QJsonDocument::Compact);
        if (category.isEmpty())
            return "{\"code\":0,\"data\":" + tail + "}";
        // Drops the opening brace of the rest so it can follow the head. With style_type set,
        // `{"style_type":"list"}` becomes `"style_type":"list"}` and is joined with a comma; with
        // an empty rest just `}` is left and closes the object without one.
        tail.remove(0, 1);
        const QByteArray head = "{\"category\":" + category + ",\"color\":" + color;
        return "{\"code\":0,\"data\":" + head + (tail == "}" ? tail : "," + tail) + "}";
    }
    // Stores a save as the service would. Category and color arrive as strings holding JSON and
    // are replaced outright, so a body without a category string leaves the service with no
    // document.
    void take(const QJsonObject &body)
    {
        category = body.value("category").toString().toUtf8();
        color = body.value("color").toString().toUtf8();
        // These keys are merged: one missing from the body keeps its stored value, which lets a
        // category edit leave the page settings out.
        for (const char *key : {"style_type", "is_hidden_total", "header_config"})
            if (body.contains(QLatin1String(key)))
                rest.insert(QLatin1String(key), body.value(QLatin1String(key)));
    }
};

// The first category has a filter, a fixed key order and the number 1.0, which the rename test
// expects back unchanged. The second has an empty filter and two sub-categories, for the sub
// routes and the preview.
QByteArray twoCats()
{
    return "[{\"title\":\"甲\",\"query\":{\"category\":1},\"price\":1.0},"
           "{\"title\":\"乙\",\"query\":{},\"sub_category\":[{\"name\":\"子一\"},{\"name\":\"子二\"}]}]";
}

// One test's service and view. The handlers capture this, so the Rig must stay where it was built.
// Members are destroyed in reverse order, so the view goes before the document and the server it
// talks to.
struct Rig {
    BackendFixture f;
    CatService doc;
    std::unique_ptr<QWidget> view;
    CategoryPage *page = nullptr;
    // Read when a PUT arrives, so a test can fill it after load(). {2} lets the first save through
    // and fails the second.
    QList<int> failing; // which PUTs (counted from 1) fail with 500
    // Milliseconds before a PUT is answered. A delay keeps one save in flight while a test queues
    // another behind it.
    int putDelay = 0;
    int putSeen = 0;

    explicit Rig(QByteArray category = twoCats(), QJsonObject rest = {}, bool readOnly = false)
    {
        doc.category = std::move(category);
        doc.rest = std::move(rest);
        // The sample cats are cached outside the view, so the cache is emptied before a new view
        // can ask for any.
        storefront::resetPreviewCatsForTests();
        f.server.on("GET", "/api/admin/category",
                    [this](const RecordedRequest &) { return Answer::bytes(doc.answer(), "application/json"); });
        f.server.on("PUT", "/api/admin/category/update", [this](const RecordedRequest &r) {
            // The counter goes up for failed requests too. A failed PUT returns before take(), so
            // the stored document stays as it was.
            if (failing.contains(++putSeen))
                return Answer::status(500).delayed(putDelay);
            // The document changes when the request arrives, before the delayed answer goes out. A
            // PUT counted by the server may therefore still be pending for the page.
            doc.take(r.jsonObject());
            return Answer::json(QJsonObject{{"code", 0}}).delayed(putDelay);
        });
        // Fixed totals that the preview test reads back: 12 shown, 3 for sale, 7 in the first
        // category, 5 in the second, and 2 and 3 in the second one's sub-categories.
        f.server.on("GET", "/api/mini/shop/category/counts",
                    Answer::json(QJsonObject{{"code", 0},
                                             {"data", QJsonObject{{"total_show", 12},
                                                                  {"total_sale", 3},
                                                                  {"groups", QJsonArray{QJsonObject{{"idx", 0}, {"count", 7}},
                                                                                        QJsonObject{{"idx", 1}, {"count", 5},
                                                                                                    {"subs", QJsonArray{2, 3}}}}}}}}));
        f.server.on("GET", "/api/admin/merchant",
                    Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"mewstead_name", "暖阳猫舍"}, {"city", "武汉"}}}}));
        // The brand equals the shop name above on purpose: the preview has to leave such a brand
        // out of its kicker.
        f.server.on("GET", "/api/admin/merchant/theme/intro-splash",
                    Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"brand_cn", "暖阳猫舍"}}}}));
        f.server.on("GET", "/api/admin/cat/varieties", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonArray{}}}));
        f.server.on("GET", "/api/admin/tools", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonArray{}}}));
        f.server.on("GET", "/api/admin/weixin/mini/pages", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonArray{}}}));
        f.server.on("GET", "/api/admin/shops", Answer::json(QJsonArray{}));
        f.server.on("GET", "/api/admin/shops/deleted", Answer::json(QJsonObject{{"revisions", QJsonArray{}}}));
        f.server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"data", QJsonArray{}}}));
        // The mode is shared by the whole process. It is set before the view is built, so the
        // first widgets already follow it, and the destructor turns it off for the next test.
        Backend::setReadOnly(readOnly);
        view.reset(miniCategoryView(nullptr));
        view->resize(1200, 860);
    }
    ~Rig() { Backend::setReadOnly(false); }
    // Waits up to 5 s for the page to appear inside the view and keeps the pointer. s(), title(),
    // settled() and named() go through page, so they may be called just after this has returned
    // true.
    bool load()
    {
        return QTest::qWaitFor([&] { return (page = view->findChild<CategoryPage *>()) != nullptr; }, 5000);
    }
    CategoryState &s() const { return page->state(); }
    // Counts the save requests that arrived, failed ones included.
    int puts() const { return f.server.count("PUT", "/api/admin/category/update"); }
    QString title(int i) const { return s().catAt(i).value("title").toString(); }
    // True as well when no save has begun, so a test first waits for its PUT to arrive and then
    // for this.
    bool settled() const { return s().pending == 0; }
    // Searches the page anew on each call and gives null if the name is absent. Tests look a
    // widget up again after a state change instead of relying on an old pointer.
    template <typename T> T *named(const QString &name) const { return page->findChild<T *>(name); }
    // Shown and loaded, on the reorder list: the list once it shows, else null.
    QWidget *reorderList()
    {
        // The window has to be exposed before anything in it counts as visible, which the wait on
        // the list below depends on.
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get()) || !load())
            return nullptr;
        s().go("list");
        QWidget *list = nullptr;
        QTest::qWaitFor([&] { return (list = named<QWidget>(QStringLiteral("catReorderList"))) && list->isVisible(); }, 5000);
        return list && list->isVisible() ? list : nullptr;
    }
};

// Takes the task by value because a QCoro task can be moved but not copied: a named task needs
// std::move, a fresh one can be passed directly.
bool awaitBool(QCoro::Task<bool> task)
{
    return await(std::move(task));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. A test that needs the page builds its own Rig, so no document carries
// over to the next one.
class TestCategoryPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void renameReadsThenWritesTheListAsText()
    {
        Rig rig;
        QVERIFY(rig.load());
        rig.s().go("cat", 0);
        PtInput *name = rig.named<PtInput>("catNameInput");
        QVERIFY(name);
        QCOMPARE(name->lineEdit()->text(), u"甲"_qs);
        // Counted after loading, so the one extra GET seen below belongs to the save, which reads
        // the list again before writing it.
        const int gets = rig.f.server.count("GET", "/api/admin/category");
        // The lambda gets the map by value, yet its insert reaches the list: an ojson::Map refers
        // to shared data. Inserting an existing key keeps its place, so the title stays first; a
        // new key goes to the end.
        QVERIFY(awaitBool(rig.s().editCat(0, [](ojson::Map m) { m.insert("title", u"丙"_qs); })));
        QCOMPARE(rig.f.server.count("GET", "/api/admin/category"), gets + 1);
        const QList<RecordedRequest> reqs = rig.f.server.requestsTo("/api/admin/category/update");
        QCOMPARE(reqs.size(), 1);
        const QJsonObject body = reqs.first().jsonObject();
        // The list travels as a string inside the body. As a JSON array its keys would be sorted
        // and its 1.0 would lose the decimal.
        QVERIFY(body.value("category").isString());
        // Keys in their order, numbers in their form.
        QVERIFY(body.value("category").toString().startsWith(u"[{\"title\":\"丙\",\"query\":{\"category\":1},\"price\":1.0}"));
        // A category edit on an existing document leaves the page style out. The first save of a
        // missing document does send it, as emptyNamesAndAMissingDocument() checks.
        QVERIFY(!body.contains("style_type"));
        QCOMPARE(rig.s().saver->state(), PtSaveState::saved);
        // The next save reads the text back and finds no conflict.
        QVERIFY(awaitBool(rig.s().editCat(1, [](ojson::Map m) { m.insert("badge", u"新"_qs); })));
        QCOMPARE(rig.puts(), 2);
        // The counts are read again after each category save.
        QTRY_VERIFY(rig.f.server.count("GET", "/api/mini/shop/category/counts") >= 2);
    }

    void aListChangedElsewhereIsAConflict()
    {
        Rig rig;
        QVERIFY(rig.load());
        rig.s().go("sub", 1, 1);
        QCOMPARE(rig.s().route, u"sub"_qs);
        // Someone else keeps only the first category.
        rig.doc.category = "[{\"title\":\"别处\"}]";
        // The spy has to exist before the edit, since the failure is signalled while the edit
        // runs.
        QSignalSpy shown(rig.s().saver.get(), &PtSaver::failureShown);
        QVERIFY(!awaitBool(rig.s().editCat(1, [](ojson::Map m) { m.insert("title", u"丁"_qs); })));
        // The conflict is found on the read that precedes the write, so the other side's list is
        // not overwritten.
        QCOMPARE(rig.puts(), 0);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().first().toString(), u"分类刚在别处改过,已换成最新的,请再改一次"_qs);
        QCOMPARE(rig.s().catCount(), 1);
        QCOMPARE(rig.title(0), u"别处"_qs);
        // The screen pointed past the shortened list: back on the list.
        QCOMPARE(rig.s().route, u"list"_qs);
        // The route pointed at category 1, but the new list has just index 0, so the selection is
        // cleared along with the route.
        QCOMPARE(rig.s().ci, -1);
        // The user repeats the change on the new list: it goes through.
        QVERIFY(awaitBool(rig.s().editCat(0, [](ojson::Map m) { m.insert("title", u"戊"_qs); })));
        QCOMPARE(rig.puts(), 1);
    }

    void aFailedSaveDropsTheOnesQueuedBehindIt()
    {
        Rig rig;
        QVERIFY(rig.load());
        rig.failing = {1};
        // Keeps the first save unanswered long enough for the second edit to queue behind it.
        rig.putDelay = 60;
        QCoro::Task<bool> first = rig.s().editCat(0, [](ojson::Map m) { m.insert("title", u"一"_qs); });
        // Tasks start running when they are created, so both edits are under way before either is
        // awaited.
        QCoro::Task<bool> second = rig.s().editCat(0, [](ojson::Map m) { m.insert("badge", u"二"_qs); });
        QCOMPARE(rig.title(0), u"一"_qs); // shown at once
        QVERIFY(!awaitBool(std::move(first)));
        QVERIFY(!awaitBool(std::move(second)));
        // The second save was built on the first one's change, so it fails without being sent, and
        // both changes are taken back from the shown list.
        QCOMPARE(rig.puts(), 1);
        QCOMPARE(rig.title(0), u"甲"_qs);
        QVERIFY(rig.s().catAt(0).value("badge").isNull());
        QCOMPARE(rig.s().catsGen, 1);
    }

    void emptyNamesAndAMissingDocument()
    {
        // An empty category makes the service answer without a document, and the page falls back
        // to its built-in list.
        Rig rig{QByteArray()};
        QVERIFY(rig.load());
        // The built-in five.
        QCOMPARE(rig.s().catCount(), 5);
        QCOMPARE(rig.title(0), u"待售区"_qs);
        QVERIFY(showExposed(*rig.view, QSize(1200, 860)));
        // The name field has to take keyboard focus, which needs an active window and not just a
        // visible one.
        rig.view->activateWindow();
        QTRY_VERIFY(rig.view->isActiveWindow());
        rig.s().go("cat", 0);
        // An emptied name is refused by redrawing the page: rev goes up by one and the field shows
        // the old name again. The number is kept here to detect that redraw.
        const int rev = rig.s().rev;
        QTRY_VERIFY(rig.named<PtInput>("catNameInput")->isVisible());
        rig.named<PtInput>("catNameInput")->lineEdit()->setFocus();
        QTRY_VERIFY(rig.named<PtInput>("catNameInput")->editing());
        rig.named<PtInput>("catNameInput")->lineEdit()->setText(QString());
        QTest::keyClick(rig.named<PtInput>("catNameInput")->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(rig.s().rev, rev + 1);
        QTRY_COMPARE(rig.named<PtInput>("catNameInput")->lineEdit()->text(), u"待售区"_qs);
        // Leaves time for an unwanted save to arrive; without the wait the zero below could be
        // read too early.
        QTest::qWait(30);
        QCOMPARE(rig.puts(), 0);
        QVERIFY(awaitBool(rig.s().editCat(0, [](ojson::Map m) { m.insert("badge", u"热"_qs); })));
        // The first real edit turns the built-in list into a stored document, and the page style
        // goes with it so the document is complete from the start.
        QCOMPARE(rig.f.server.last().jsonObject().value("style_type"), QJsonValue("card"));
        QVERIFY(rig.s().doc.hasCategory());
        QCOMPARE(*rig.s().doc.styleType(), u"card"_qs);
    }

    // Crosses what is deleted with whether another category is edited before the undo. The
    // expected text is compared byte for byte, so position and key order both count.
    void undoPutsTheEntryBackAtItsPlace_data()
    {
        QTest::addColumn<bool>("sub");
        QTest::addColumn<bool>("editMeanwhile");
        QTest::addColumn<QByteArray>("expected");
        // The list the test starts from. Deleting and undoing with nothing in between has to give
        // back exactly this text.
        const QByteArray same = "[{\"title\":\"甲\",\"sub_category\":[{\"name\":\"子一\"},{\"name\":\"子二\"}]},"
                                "{\"title\":\"乙\"},{\"title\":\"丙\"}]";
        QTest::newRow("category, no edit") << false << false << same;
        QTest::newRow("category, an edit within the 4 s")
            << false << true
            << QByteArray("[{\"title\":\"甲\",\"sub_category\":[{\"name\":\"子一\"},{\"name\":\"子二\"}]},"
                          "{\"title\":\"乙\"},{\"title\":\"丙\",\"badge\":\"新\"}]");
        // The edit in the next row touches the last category, not the one losing its sub-category,
        // so the undo must put back one entry and keep the newer badge.
        QTest::newRow("sub-category, no edit") << true << false << same;
        QTest::newRow("sub-category, an edit within the 4 s")
            << true << true
            << QByteArray("[{\"title\":\"甲\",\"sub_category\":[{\"name\":\"子一\"},{\"name\":\"子二\"}]},"
                          "{\"title\":\"乙\"},{\"title\":\"丙\",\"badge\":\"新\"}]");
    }
    void undoPutsTheEntryBackAtItsPlace()
    {
        QFETCH(bool, sub);
        QFETCH(bool, editMeanwhile);
        Rig rig("[{\"title\":\"甲\",\"sub_category\":[{\"name\":\"子一\"},{\"name\":\"子二\"}]},"
                "{\"title\":\"乙\"},{\"title\":\"丙\"}]");
        QVERIFY(rig.load());
        QStringList asked;
        // Stands in for the dialog: agrees at once and records the title, so the test can check
        // which entry the user would have been asked about.
        rig.s().confirm = [&asked](QString title, QString) -> QCoro::Task<bool> {
            asked << title;
            co_return true;
        };
        if (sub) {
            rig.s().go("sub", 0, 0);
            await(rig.s().deleteSub(0, 0));
            QCOMPARE(asked, QStringList{u"删除二级分类「子一」?"_qs});
            // The deleted entry's own screen has nothing left to show, so the route goes up one
            // level: from a sub-category to its category here, from a category to the list below.
            QCOMPARE(rig.s().route, u"cat"_qs);
            QCOMPARE(rig.s().subs(0).size(), 1);
        } else {
            rig.s().go("cat", 1);
            await(rig.s().deleteCategory(1));
            QCOMPARE(asked, QStringList{u"删除「乙」?"_qs});
            QCOMPARE(rig.s().route, u"list"_qs);
            QCOMPARE(rig.s().catCount(), 2);
        }
        QVERIFY(rig.s().undo);
        // Taken after the deletion. With 乙 gone two categories remain and this is 1, which is 丙;
        // after a sub-category deletion all three remain and it is 2, again 丙.
        const int last = rig.s().catCount() - 1;
        if (editMeanwhile)
            QVERIFY(awaitBool(rig.s().editCat(last, [](ojson::Map m) { m.insert("badge", u"新"_qs); })));
        // Counted after the deletion and the optional edit, so the undo has to add exactly one
        // save of its own.
        const int puts = rig.puts();
        // The undo starts its save without handing back a task, so the test follows it through the
        // request count and the pending count.
        rig.s().undo();
        QTRY_COMPARE(rig.puts(), puts + 1);
        QTRY_VERIFY(rig.settled());
        QTEST(rig.doc.category, "expected");
    }

    // When the save fails, the deleted category returns by itself. An undo offered as well would
    // insert it a second time.
    void aFailedDeleteOffersNoUndo()
    {
        Rig rig;
        QVERIFY(rig.load());
        rig.s().confirm = [](QString, QString) -> QCoro::Task<bool> { co_return true; };
        rig.failing = {1};
        await(rig.s().deleteCategory(0));
        QVERIFY(!rig.s().undo);
        QCOMPARE(rig.s().catCount(), 2);
        QCOMPARE(rig.title(0), u"甲"_qs);
    }

    void aFailedPageSaveRevertsOnlyItsOwnSetting()
    {
        Rig rig(twoCats(), QJsonObject{{"style_type", "list"}});
        QVERIFY(rig.load());
        // The category edit is PUT 1 and passes; the page setting queued behind it is PUT 2 and
        // fails.
        rig.failing = {2};
        rig.putDelay = 30;
        QCoro::Task<bool> cat = rig.s().editCat(0, [](ojson::Map m) { m.insert("title", u"新名"_qs); });
        QCoro::Task<bool> page = rig.s().savePage(CatPageChange{CatPageChange::Kind::hiddenTotal, {}, 1});
        // Shown before any answer has arrived. After the failure it falls back to 0, while the new
        // title and the list style stay.
        QCOMPARE(rig.s().doc.hiddenTotal(), 1);
        QVERIFY(awaitBool(std::move(cat)));
        QVERIFY(!awaitBool(std::move(page)));
        QCOMPARE(rig.s().doc.hiddenTotal(), 0);
        QCOMPARE(rig.s().doc.category().at(0).toMap().value("title").toString(), u"新名"_qs);
        QCOMPARE(*rig.s().doc.styleType(), u"list"_qs);
        // No false conflict after it.
        QVERIFY(awaitBool(rig.s().editCat(1, [](ojson::Map m) { m.insert("badge", u"x"_qs); })));
    }

    // A stored masthead layout without sub_nav reads as the top choice, so the row and the tile
    // already show it before anything is picked.
    void subNavFromTheMasthead()
    {
        Rig rig(twoCats(), QJsonObject{{"header_config", QJsonObject{{"layout", "masthead"}}}});
        QVERIFY(rig.load());
        PtRow *row = rig.named<PtRow>("choice_subnav");
        QCOMPARE(row->valueLine()->text(), u"上方横排"_qs);
        row->tap();
        QCOMPARE(rig.s().openChoice, u"subnav"_qs);
        PtChoiceTile *top = rig.named<PtChoiceTile>("tile_top");
        QVERIFY(top && top->selected());
        // The tile is already selected, but the choice was just implied by the layout. Tapping it
        // stores sub_nav explicitly and keeps the layout key next to it.
        top->tap();
        QVERIFY(rig.s().openChoice.isEmpty());
        QTRY_COMPARE(rig.puts(), 1);
        QTRY_VERIFY(rig.settled());
        const QJsonObject header = rig.f.server.last().jsonObject().value("header_config").toObject();
        QCOMPARE(header, (QJsonObject{{"layout", "masthead"}, {"sub_nav", "top"}}));
        // Now that the value is stored, picking it again changes nothing and must not send a
        // second PUT.
        rig.s().pickSubNav("top");
        QTest::qWait(50);
        QCOMPARE(rig.puts(), 1);
    }

    // A click opens a choice row and its chevron turns a quarter down; a second click closes it
    // and the chevron turns back.
    void aChoiceRowsChevronTurnsWhenItOpens()
    {
        Rig rig(twoCats());
        QVERIFY(rig.load());
        const auto chevron = [&] {
            QWidget *w = rig.named<PtRow>("choice_style")->findChild<QWidget *>(u"choiceChevron"_qs);
            // Minus one marks a missing chevron, so it can't be mistaken for the closed angle of
            // 0.
            return w ? w->property("angle").toReal() : -1.0;
        };
        QCOMPARE(chevron(), 0.0);
        PtRow *row = rig.named<PtRow>("choice_style");
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, row->height() / 2));
        QCOMPARE(rig.s().openChoice, u"style"_qs);
        // Right after the click the chevron has not arrived yet: the turn is animated instead of
        // jumping to 90.
        QVERIFY(chevron() < 90.0);
        QTRY_COMPARE(chevron(), 90.0);
        // Opening may have redrawn the page, so the row is fetched again before the second click.
        row = rig.named<PtRow>("choice_style");
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, row->height() / 2));
        QVERIFY(rig.s().openChoice.isEmpty());
        QTRY_COMPARE(chevron(), 0.0);
    }

    void pageSettingsAndThePreview()
    {
        Rig rig(twoCats(), QJsonObject{{"is_hidden_total", 1}});
        QVERIFY(rig.load());
        pc::CategoryPreview p = rig.s().preview();
        // is_hidden_total is 1, so the preview leaves out the count line and the ring counts
        // although the service has supplied the numbers.
        QVERIFY(p.countLine.isEmpty());
        QVERIFY(!p.showCounts);
        QCOMPARE(p.rings.size(), 2);
        QCOMPARE(p.activeRing, 0);
        QCOMPARE(p.shopName, u"暖阳猫舍"_qs);
        // The brand equal to the shop name stays out of the kicker; the city is there.
        QCOMPARE(p.kicker, u"武汉"_qs);
        QCOMPARE(rig.named<PtRow>("bandRow_show_count")->settings().subtitle, u"「显示数量」关着,这行也不出"_qs);
        rig.named<PtSwitch>("countsSwitch")->setValue(true);
        rig.s().setShowCounts(true);
        QTRY_VERIFY(rig.settled());
        // The stored flag is the reverse of the switch: showing the counts writes 0.
        QCOMPARE(rig.f.server.last().jsonObject().value("is_hidden_total"), QJsonValue(0));
        p = rig.s().preview();
        QCOMPARE(p.countLine, u"在册 12 只 · 待售 3 只"_qs);
        QCOMPARE(p.rings[0].count, std::optional<qint64>(7));
        // The band off: no kicker, the rows below it dimmed.
        rig.s().setBand("enabled", false);
        QTRY_VERIFY(rig.settled());
        QVERIFY(rig.s().preview().kicker.isEmpty());
        QVERIFY(!rig.named<PtRow>("bandRow_show_count")->rowEnabled());
        // The sub-category screen of the second category: its chips, and the second one's filter.
        rig.s().go("sub", 1, 1);
        p = rig.s().preview();
        QCOMPARE(p.activeRing, 1);
        QCOMPARE(p.subs.size(), 2);
        // The second sub-category takes the second number of the service's subs, [2, 3], so it
        // gets 3.
        QCOMPARE(p.subs[1].count, std::optional<qint64>(3));
        pc::NodeP built = p.build();
        // Lays the built tree out at the mini program's page width before its nodes are searched:
        // the two sub-categories have to appear as two side items.
        pc::layout(*built, pc::mini::kPageW);
        QCOMPARE(pc::findAll(*built, "side-item").size(), size_t(2));
    }

    // The page screen's layout and band rows lead with an icon each, one glyph to a row.
    void theLayoutAndBandRowsCarryTheirIcons()
    {
        Rig rig;
        QVERIFY(rig.load());
        QSet<QString> glyphs;
        for (const char *name : {"choice_subnav", "choice_style", "bandRow_enabled", "bandRow_show_city", "bandRow_show_cred",
                                 "bandRow_show_count"}) {
            PtRow *row = rig.named<PtRow>(QLatin1String(name));
            QVERIFY2(row, name);
            QVERIFY2(!row->settings().icon.isEmpty(), name);
            QVERIFY2(row->findChild<PtIconBox *>(), name);
            glyphs.insert(row->settings().icon);
        }
        // The set drops repeats, so six entries for six rows means that no two rows share a glyph.
        QCOMPARE(glyphs.size(), 6);
    }

    void cityAndCertJumpToTheSplashWithAFreshNonce()
    {
        Rig rig;
        QVERIFY(rig.load());
        WorkbenchController controller;
        // Registered before the first tap, since the tap has to find the current controller to
        // hand its intent to.
        controller.registerAsCurrent();
        QList<QJsonValue> nonces;
        // show_city comes twice so that two taps have the same view and focus, with the nonce as
        // the one thing telling the second jump from the first.
        for (const char *key : {"show_city", "show_cred", "show_city"}) {
            rig.named<PtRow>(u"bandRow_"_qs + QLatin1String(key))->tap();
            QCOMPARE(controller.intent().viewId, u"brandSplash"_qs);
            QCOMPARE(controller.intent().params.value("focus").toString(),
                     QLatin1String(key) == u"show_city" ? u"location"_qs : u"cert"_qs);
            nonces << controller.intent().params.value("nonce");
            // Lets the clock move on between two taps, so they do not fall into the same moment.
            QTest::qWait(2);
        }
        QVERIFY(nonces[0] != nonces[1] && nonces[1] != nonces[2] && nonces[0] != nonces[2]);
        QCOMPARE(rig.puts(), 0);
    }

    void oneSampleRequestPerFilter()
    {
        Rig rig;
        // Replaces the Rig's empty list before loading, because the page asks for its first sample
        // as it loads.
        rig.f.server.on("GET", "/api/admin/cats",
                        Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 1}, {"name", "团子"}}}}}));
        QVERIFY(rig.load());
        QTRY_COMPARE(rig.s().previewRequests, 1);
        // The answer is in (and kept) before the filters change.
        QTRY_COMPARE(rig.s().previewCats.size(), 1);
        // The page screen already previews the first category, so opening that category asks for
        // the same filter and adds no request.
        rig.s().go("list");
        rig.s().go("cat", 0);
        QTest::qWait(30);
        QCOMPARE(rig.s().previewRequests, 1); // the same filter
        rig.s().go("cat", 1); // "乙" has sub-categories: the first one's filter over its own
        QTRY_COMPARE(rig.s().previewRequests, 2);
        rig.s().go("cat", 0);
        // previewRequests counts the preview's asks, also those the cache answers. It reaches 3
        // here while the service sees 2.
        QTRY_COMPARE(rig.s().previewRequests, 3);
        // The cache answers the filter asked before: one request to the service for it.
        QTRY_COMPARE(rig.f.server.count("GET", "/api/admin/cats"), 2);
    }

    // The banner starts as a category link with a query. A new category link keeps the query key,
    // an article link drops it even though the result carries one, and a cleared link leaves just
    // the url.
    void bannerLinks_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("withQuery");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("cat filter keeps query") << "category" << true << QStringList{"url", "linkType", "link", "query"};
        QTest::newRow("relinked drops query") << "article" << true << QStringList{"url", "linkType", "link"};
        QTest::newRow("cleared") << "" << false << QStringList{"url"};
    }
    void bannerLinks()
    {
        QFETCH(QString, type);
        QFETCH(bool, withQuery);
        ojson::Map banner{{"url", u"http://x/1.png"_qs}, {"linkType", u"category"_qs}, {"link", u"?category=1"_qs},
                          {"query", ojson::Map{{"category", 1}}}};
        storefront::LinkResult r{type, type.isEmpty() ? QString() : u"?id=3"_qs,
                                 withQuery ? std::optional<QJsonObject>(QJsonObject{{"category", 2}}) : std::nullopt};
        // Changes the banner in place. The keys are then read in their stored order, so the test
        // also notices a key that has moved.
        applyBannerLink(banner, r);
        QStringList keys;
        for (const auto &[k, v] : banner)
            keys << k;
        QTEST(keys, "keys");
    }

    // A banner that opens a cat's page names the cat, once its detail is read, never its record id.
    void aBannerLinkToACatNamesIt()
    {
        // Names are kept in one instance for the whole process. Without the reset an earlier
        // test's name could fill the row and the request counted at the end would not happen.
        storefront::CatNames::instance().resetForTests();
        Rig rig("[{\"title\":\"甲\",\"query\":{},\"banners\":[{\"url\":\"http://x/1.png\",\"linkType\":\"cat\",\"link\":\"?id=1053\"}]}]");
        rig.f.server.on("GET", "/api/admin/cats/detail/1053",
                        Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"id", 1053}, {"name", "拿铁"}, {"cat_no", "NY-053"}}}}));
        QVERIFY(rig.load());
        rig.s().go("cat", 0);
        PtRow *row = nullptr;
        QTRY_VERIFY((row = rig.named<PtRow>(QStringLiteral("bannerLinkRow"))) != nullptr);
        // The row appears before the detail is answered, so its text is polled, and the row is
        // looked up again on each try.
        QTRY_COMPARE(rig.named<PtRow>(QStringLiteral("bannerLinkRow"))->valueLine()->text(), u"崽崽详情 · 拿铁"_qs);
        QCOMPARE(rig.f.server.count("/api/admin/cats/detail/1053"), 1);
    }

    void dropsAreCountedBeforeTheRowIsTakenOut()
    {
        Rig rig("[{\"title\":\"甲\"},{\"title\":\"乙\"},{\"title\":\"丙\"}]");
        QVERIFY(rig.load());
        // The target is an index into the list as it stands before the move. For the row at 1,
        // both 1 and 2 mean its present place, so neither call saves.
        rig.s().moveCategory(1, 1);
        rig.s().moveCategory(1, 2); // its own place, counted before it is taken out
        QTest::qWait(30);
        QCOMPARE(rig.puts(), 0);
        // Before index 2 of the old list means between 乙 and 丙. Once 甲 is taken out that is index
        // 1, which gives 乙, 甲, 丙.
        rig.s().moveCategory(0, 2); // one place lower
        QTRY_COMPARE(rig.puts(), 1);
        QTRY_VERIFY(rig.settled());
        QCOMPARE(rig.doc.category, QByteArray("[{\"title\":\"乙\"},{\"title\":\"甲\"},{\"title\":\"丙\"}]"));
    }

    // A row dragged over another hides it: the raised card under the row is opaque and lies above
    // the rows it passes (it was painted by the list, under every row).
    void aDraggedRowCoversTheRowsItPasses()
    {
        Rig rig("[{\"title\":\"甲\"},{\"title\":\"乙\"},{\"title\":\"丙\"}]");
        QWidget *list = rig.reorderList();
        QVERIFY(list);
        const QList<QWidget *> handles = list->findChildren<QWidget *>(QStringLiteral("catDragHandle"));
        QCOMPARE(handles.size(), 3);
        QWidget *dragged = handles[0]->parentWidget(), *passed = handles[1]->parentWidget();
        // A third of a row down: the row below has not made room yet, the dragged one lies over it.
        const int third = (passed->y() - dragged->y()) / 3;
        QTest::mousePress(handles[0], Qt::LeftButton, {}, QPoint(14, 14));
        // A third of a row is below the point where the neighbour gives way, so the two rows
        // overlap by about that much. With rows 60 px apart the move is 20 px.
        QTest::mouseMove(handles[0], QPoint(14, 14 + third));
        const QRect overlap = dragged->geometry().intersected(passed->geometry());
        QVERIFY2(overlap.height() >= third - 2, qPrintable(QString::number(overlap.height())));
        // What shows where the dragged row lies over the other is the same with that row hidden.
        const QRect r = overlap.adjusted(12, 2, -12, -2);
        // The region is grabbed twice, with the passed row shown and then hidden. If the dragged
        // row let it through or lay beneath it, the two images would differ.
        const QImage over = list->grab(r).toImage();
        passed->hide();
        const QImage alone = list->grab(r).toImage();
        passed->show();
        QTest::mouseRelease(handles[0], Qt::LeftButton, {}, QPoint(14, 14)); // where it was pressed: no move
        // Checked after the button is released, since a failing check leaves the function at once
        // and would skip the release.
        QVERIFY(over == alone);
    }

    // While a row is dragged the others make room where it would drop: the gap goes with the row,
    // and the drop keeps the order shown.
    void theRowsMakeRoomWhereTheDragGoes()
    {
        Rig rig("[{\"title\":\"甲\"},{\"title\":\"乙\"},{\"title\":\"丙\"}]");
        QWidget *list = rig.reorderList();
        QVERIFY(list);
        const QList<QWidget *> handles = list->findChildren<QWidget *>(QStringLiteral("catDragHandle"));
        QCOMPARE(handles.size(), 3);
        QList<QWidget *> rows;
        for (QWidget *h : handles)
            rows << h->parentWidget();
        // Sorted by position so that the indices below mean places on the screen, not the order in
        // which the widgets were created.
        std::sort(rows.begin(), rows.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
        // The tops of the rows before the drag. The later checks compare against these fixed
        // places while the rows themselves move.
        QList<int> slots;
        for (QWidget *r : rows)
            slots << r->y();
        QWidget *handle = rows[0]->findChild<QWidget *>(QStringLiteral("catDragHandle"));
        const int pitch = slots[1] - slots[0];
        // The handle goes with its row: each point is the press's, so many rows further down.
        const QPoint start = handle->mapToGlobal(QPoint(14, 14));
        // Mouse events take points local to the handle, and the handle moves during the drag. Each
        // target is fixed on the screen first and then converted, at the moment of use, to where
        // the handle is now.
        const auto at = [&](int rowsDown) { return handle->mapFromGlobal(start + QPoint(0, rowsDown * pitch)); };
        QTest::mousePress(handle, Qt::LeftButton, {}, at(0));
        QTest::mouseMove(handle, at(1));
        QCOMPARE(rows[1]->y(), slots[0]); // 乙 moved up into the gap
        QCOMPARE(rows[2]->y(), slots[2]);
        QTest::mouseMove(handle, at(2));
        QCOMPARE(rows[1]->y(), slots[0]);
        QCOMPARE(rows[2]->y(), slots[1]); // and 丙 after it
        QTest::mouseMove(handle, at(0));
        QCOMPARE(rows[1]->y(), slots[1]); // back where they were
        QCOMPARE(rows[2]->y(), slots[2]);
        // Two rows down is past 丙, so the release leaves 甲 last and the saved text must match the
        // order shown during the drag.
        QTest::mouseMove(handle, at(2));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at(2));
        QTRY_COMPARE(rig.puts(), 1);
        QTRY_VERIFY(rig.settled());
        QCOMPARE(rig.doc.category, QByteArray("[{\"title\":\"乙\"},{\"title\":\"丙\"},{\"title\":\"甲\"}]"));
    }

    // The dragged row stands on a card of the surface colour with 10-px corners, and the card's
    // shadow fades out over the row below, in both looks.
    void aDraggedRowIsRaisedOnASoftShadow_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void aDraggedRowIsRaisedOnASoftShadow()
    {
        QFETCH(QString, mode);
        // Set before the Rig is built, so the page is drawn in this mode from the start. The inner
        // block destroys the Rig before the mode goes back to dark.
        AT::applyMode(mode);
        {
            Rig rig("[{\"title\":\"甲\"},{\"title\":\"乙\"},{\"title\":\"丙\"}]");
            QWidget *list = rig.reorderList();
            QVERIFY(list);
            const QList<QWidget *> handles = list->findChildren<QWidget *>(QStringLiteral("catDragHandle"));
            QWidget *dragged = handles[0]->parentWidget();
            QTest::mousePress(handles[0], Qt::LeftButton, {}, QPoint(14, 14));
            QTest::mouseMove(handles[0], QPoint(14, 24));
            // Taken while the button is still down, as the raised card exists during the drag. The
            // row's rectangle is also read before the release sends it back.
            const Drawn shot(rig.view.get());
            QVERIFY(shot.save(screenshotDir(QStringLiteral("storefront")) + QStringLiteral("/category_drag_") + mode + QStringLiteral(".png")));
            const QRect card = shot.rectOf(dragged).adjusted(2, 0, -2, 0);
            QTest::mouseRelease(handles[0], Qt::LeftButton, {}, QPoint(14, 24));
            // Card and ground have the same colour, so the corners and the shadow are what sets
            // the card apart in the picture.
            MEWSTEAD_VERIFY_NO_FAULTS(liftedCardFaults(shot, card, {.fill = PT::surface(), .ground = PT::surface()}));
        }
        AT::applyMode(QStringLiteral("dark"));
    }

    void readOnlyWalksEveryRoute()
    {
        Rig rig(twoCats(), {}, true);
        QVERIFY(rig.load());
        rig.named<PtRow>("pageCatsRow")->tap();
        QCOMPARE(rig.s().route, u"list"_qs);
        QVERIFY(!rig.named<PtRow>("catAddRow")->rowEnabled());
        // Index 1 is 乙, the category with sub-categories; the sub row tapped further down needs
        // it.
        rig.page->findChildren<PtRow *>("catRow").at(1)->tap();
        QCOMPARE(rig.s().route, u"cat"_qs);
        QVERIFY(!rig.named<PtInput>("catNameInput")->lineEdit()->isEnabled());
        QVERIFY(!rig.named<PtRow>("catDeleteRow")->rowEnabled());
        rig.page->findChildren<PtRow *>("subRow").at(0)->tap();
        QCOMPARE(rig.s().route, u"sub"_qs);
        QVERIFY(!rig.named<PtInput>("subNameInput")->lineEdit()->isEnabled());
        rig.s().go("page");
        rig.named<PtRow>("choice_style")->tap();
        QCOMPARE(rig.s().openChoice, u"style"_qs);
        // The setters are called directly, past the disabled rows, so the state itself has to
        // refuse them. The move from 0 to 2 would be a real one in a writable page.
        rig.s().pickStyle("list");
        rig.s().setBand("enabled", false);
        rig.s().moveCategory(0, 2);
        QTest::qWait(50);
        QCOMPARE(rig.puts(), 0);
    }

    // While a picked picture is on its way, the add cell shows a spinner and "上传中…" and takes
    // no click; afterwards the image icon and "再加一张" again.
    void aPictureOnItsWayShowsASpinner()
    {
        // The picker answers (with nothing picked) when the gate fires.
        QTimer gate;
        gate.setSingleShot(true);
        // The picker is a hook shared by the whole process, so the former one is kept and put back
        // at the end.
        const PtImagePicking::PickFiles kept = PtImagePicking::pickFiles;
        PtImagePicking::pickFiles = [&gate](QWidget *) -> QCoro::Task<std::optional<QStringList>> {
            // The timer is passed as an argument, not captured. A coroutine keeps its parameters
            // in its own frame, while captures live in the lambda object, which is gone by the
            // time the wait ends.
            return [](QTimer *g) -> QCoro::Task<std::optional<QStringList>> {
                co_await qCoro(g, &QTimer::timeout);
                co_return std::nullopt;
            }(&gate);
        };
        OverlayWindow win({.size = QSize(400, 200)});
        auto *grid = new BannerGrid({.urls = {}, .editable = true}, &win.w);
        grid->resize(400, 100);
        grid->show();
        QWidget *cell = grid->addCell();
        auto *spinner = cell->findChild<Spinner *>(u"bannerAddSpinner"_qs);
        // isVisibleTo() asks whether the spinner would show whenever the grid does, so the answer
        // doesn't depend on the window.
        QVERIFY(spinner && !spinner->isVisibleTo(grid));
        const auto painted = [cell] {
            QStringList out;
            for (const ScreenText &t : screenTexts(cell))
                out << t.text;
            return out.join(QString());
        };
        QVERIFY(painted().contains(u"再加一张"_qs));
        win.clickOn(cell);
        QTRY_VERIFY(grid->busy());
        QVERIFY(spinner->isVisibleTo(grid));
        // An exact match where the other checks use contains: the busy cell shows this text and
        // nothing else.
        QCOMPARE(painted(), u"上传中…"_qs);
        QCOMPARE(cell->cursor().shape(), Qt::ArrowCursor);
        // The timer fires on the next turn of the event loop, which resumes the picker. It answers
        // with nothing picked, and the cell has to return to its idle look.
        gate.start(0);
        QTRY_VERIFY(!grid->busy());
        QVERIFY(!spinner->isVisibleTo(grid));
        QVERIFY(painted().contains(u"再加一张"_qs));
        PtImagePicking::pickFiles = kept;
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void pictures()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        {
            Rig rig;
            QVERIFY(rig.load());
            OverlayWindow win({.size = QSize(1200, 860), .themed = true});
            auto *l = new QVBoxLayout(&win.w);
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(rig.view.get());
            // Route, category index and sub-category index, with -1 where a route needs none.
            // Category 1 is the one with sub-categories, so the last two screens have something to
            // show.
            const QList<std::tuple<QString, int, int>> routes{{"page", -1, -1}, {"list", -1, -1}, {"cat", 1, -1}, {"sub", 1, 0}};
            for (const auto &[route, ci, si] : routes) {
                rig.s().go(route, ci, si);
                QTRY_VERIFY(rig.s().body && rig.s().body->isVisible());
                // Gives animations and late answers time to finish before the picture is taken.
                QTest::qWait(150);
                const Drawn shot(&win.w);
                QVERIFY(shot.save(screenshotDir(QStringLiteral("storefront")) + QStringLiteral("/category_") + route +
                                  QStringLiteral("_") + mode + QStringLiteral(".png")));
                if (route == u"list") {
                    // The category rows are split by hairlines inset 16 px from both sides: under
                    // every row but the last, the line runs from 16 px in to 16 px before the end.
                    auto *list = rig.named<QWidget>(QStringLiteral("catReorderList"));
                    QVERIFY(list);
                    const QList<QWidget *> rows = list->findChildren<QWidget *>(QStringLiteral("catRow"));
                    QVERIFY(rows.size() >= 2);
                    const QRect l = shot.rectOf(list);
                    const QColor ground = PT::surface();
                    for (qsizetype i = 0; i + 1 < rows.size(); ++i) {
                        // The bottom edge of the row's container in window coordinates, where the
                        // hairline is expected.
                        const int y = rows[i]->parentWidget()->mapTo(&win.w, QPoint(0, rows[i]->parentWidget()->height())).y();
                        // The line may land on either side of the edge, so a column counts as
                        // marked if the pixel at y or the one above differs from the ground.
                        const auto marked = [&](int x) { return shot.at(QPoint(x, y)) != ground || shot.at(QPoint(x, y - 1)) != ground; };
                        // 17 px in from each side lies just inside the line and must be marked,
                        // while 14 px in lies just outside it and must show the plain ground.
                        QVERIFY2(marked(l.left() + 17) && marked(l.right() - 17), qPrintable(QStringLiteral("no hairline under row %1").arg(i)));
                        QVERIFY2(!marked(l.left() + 14) && !marked(l.right() - 14),
                                 qPrintable(QStringLiteral("the hairline under row %1 runs closer than 16 px to the sides").arg(i)));
                    }
                }
            }
            // Adding the view to the layout made it a child of the window, which is destroyed
            // before the Rig. It is detached here, or the window would delete it and the Rig's
            // unique_ptr would delete it again.
            l->removeWidget(rig.view.get());
            rig.view->setParent(nullptr);
        }
        AT::applyMode(QStringLiteral("dark"));
    }
};

// The class with Q_OBJECT is defined in a source file, so its moc output has to be included here,
// after the definition.
MEWSTEAD_TEST(TestCategoryPage)
#include "test_category_page.moc"
