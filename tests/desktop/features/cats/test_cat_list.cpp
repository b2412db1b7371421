/*
 * Drives the cat list against a loopback HTTP server and checks what reaches the service and what
 * the user sees: queries, rows, groups, chips, drops, batch actions, kin links and the dossier
 * beside the list. Most tests run the same way: serve canned JSON, build a ListWindow, open the
 * view, wait for the rows, then act through the list or the controller. Answers and preferences
 * have to be in place before open(), because the view starts loading from there. Several hooks,
 * preferences and registries are shared by the whole process, so a test that sets one also puts it
 * back. Two tests skip the server and check the row builder and the title line layout directly.
 */
#include "desktop/app/backend/backend.h"
#include "desktop/app/hooks/poster_hooks.h"
#include "desktop/app/prefs/prefs.h"
#include "desktop/app/workbench/view_registry.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/cats/dossier/cat_detail_panel.h"
#include "desktop/features/cats/dossier/dossier_header.h"
#include "desktop/features/cats/cat_list_view.h"
#include "desktop/kit/lists/entity_row.h"
#include "desktop/kit/lists/master_detail.h"
#include "desktop/kit/lists/master_detail_list.h"
#include "desktop/kit/lists/master_detail_parts.h"
#include "desktop/app/retouch/retouch.h"
#include "desktop/kit/lists/paged_list.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/shell/peek_drawer.h"
#include "desktop/theme/at.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/loose_json.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QDir>
#include <QDropEvent>
#include <QPainter>
#include <QLineEdit>
#include <QMimeData>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>

using namespace mewstead::test;

namespace {

// Makes one list record with a name derived from the id, so cat(7, 1, 2) is named 猫7. Entries in
// extra are written last and replace the defaults: cat(5, 2, 2, {{"name", "咪咪"}}) is named 咪咪 but
// keeps its id, sex and category.
QJsonObject cat(qint64 id, int sex, int category, QJsonObject extra = {})
{
    QJsonObject o{{"id", id}, {"name", QStringLiteral("猫%1").arg(id)}, {"sex", sex}, {"category", category}};
    // insert() overwrites an existing key, which is what lets extra change the name as well as add
    // fields such as price or birthday.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// The dossier's side lists, empty.
void serveDossierSides(LoopbackServer &server)
{
    server.on("GET", "/api/admin/cat/planes", Answer::json(QJsonObject{{"list", QJsonArray{}}}));
    server.on("GET", "/api/admin/cat/record/v2", Answer::json(QJsonObject{{"list", QJsonArray{}}}));
    server.on("GET", "/api/admin/caretakers", Answer::json(QJsonObject{{"list", QJsonArray{}}}));
}

// Each cat's record by the id in the path; 404 for another id.
void serveDetails(LoopbackServer &server, const QHash<QString, QJsonObject> &records)
{
    // The handler holds its own copy of the records, so a caller may pass a temporary and later
    // edits to the caller's hash have no effect. A test that needs its record to change between
    // two reads registers its own handler instead.
    server.on("GET", "/api/admin/cats/detail/*", [records](const RecordedRequest &r) {
        // The id is the last path segment, so a request for /api/admin/cats/detail/900 looks up
        // "900". Keys therefore have to be the decimal text of the id, not a number.
        const QString id = r.path.section(u'/', -1);
        return records.contains(id) ? Answer::json(QJsonObject{{"data", records.value(id)}}) : Answer::status(404);
    });
}

struct ListWindow : OverlayWindow {
    WorkbenchController controller;
    CatListView *view = nullptr;
    // One call to the upload hook as the list made it: the cat dropped on, and a (local path, file
    // name) pair for the files.
    struct Queued {
        qint64 id;
        QString name;
        PathNamePairs pairs;
    };
    QList<Queued> queued;
    // What the upload hook reports back: files queued first, files skipped second. The list builds
    // its toast from this pair, so changing it before a drop selects the toast.
    QPair<int, int> answer{2, 0};

    ListWindow() : OverlayWindow(WindowSetup{.size = QSize(1100, 700)})
    {
        // The view is constructed with a parent widget alone and gets no controller passed in, so
        // the controller has to be registered, and the cats view dispatched, before open() runs.
        controller.registerAsCurrent();
        controller.dispatch(ViewIntent{QStringLiteral("cats"), {}, ViewSource::rail});
        // Replaces the real upload, so dropped paths need not exist on disk and nothing is sent.
        // The lambda captures this, which ties the hook to the life of the window.
        CatListServices::instance().enqueueForCat = [this](qint64 id, QString name,
                                                           PathNamePairs pairs) -> QCoro::Task<QPair<int, int>> {
            queued.append({id, name, pairs});
            const QPair<int, int> given = answer; // co_return of a member moves from it
            co_return given;
        };
        // The gap set is shared between views and remembers that it has loaded. Without the reset,
        // a set filled by an earlier test would carry its cats into this one, and the count of
        // ledger requests in gapSetTagsRowsOnce would depend on the order of tests.
        CatGapSet::instance().resetForTests();
    }
    // The hook outlives the window and its lambda points at the window's members, so it is emptied
    // before they go.
    ~ListWindow() { CatListServices::instance().enqueueForCat = {}; }
    // The view is a child of w and takes the size w has at this moment, so a test that wants
    // another stage size resizes w first. Calling it again replaces the pointer but not the old
    // view; the gallery test deletes that one beforehand.
    void open()
    {
        view = new CatListView(&w);
        view->resize(w.size());
        view->show();
    }
    MasterDetail *md() const { return view->masterDetail(); }
    // Collects the messages of the toasts that exist right now. A toast may appear some turns of
    // the event loop after the action, so callers poll this rather than read it once.
    QStringList toastTexts() const
    {
        QStringList out;
        for (ToastView *t : host()->toastLayer()->findChildren<ToastView *>())
            out << t->message();
        return out;
    }
    // Plays a whole drag by hand: enter, move, then drop, all at the centre of the row. The events
    // go to the viewport, because that is the widget whose coordinates rowRect() uses and where a
    // scroll area receives its drag events.
    void drop(int row, const QList<QUrl> &urls)
    {
        MasterDetailListView *list = md()->listView();
        const QPoint at = list->rowRect(row).center();
        // No QDrag is involved to take ownership of the data, so it is deleted here. The three
        // events hold just a pointer to it, and sendEvent() delivers before it returns, so the
        // data has to live until the last call is done.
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

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. Tests with a window declare the BackendFixture before the ListWindow:
// locals are destroyed in reverse, so the server is still there while the view and its requests go
// away.
class TestCatList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty sex or category means that the tab does not narrow by it: "reserve" asks for
    // category 3 of either sex. The last column is how many of the four served cats pass the tab;
    // none has category 4, so "retired" shows 0.
    void tabsAskTheServiceAndTestTheRows_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("shown");
        QTest::newRow("all") << "" << "" << "" << 4;
        QTest::newRow("stud") << "stud" << "1" << "2" << 1;
        QTest::newRow("dam") << "dam" << "2" << "2" << 1;
        QTest::newRow("reserve") << "reserve" << "" << "3" << 1;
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
        // The tab is chosen before the view is built, so the first request already carries its
        // filter.
        win.controller.filterStage(tab);
        win.open();
        // Either state means that the answer has arrived. "retired" ends in "nomatch", since the
        // service did return cats but no row passes the tab; waiting for "rows" alone would time
        // out there.
        QTRY_VERIFY(win.md()->bodyState() == u"rows" || win.md()->bodyState() == u"nomatch");
        const RecordedRequest r = f.server.requestsTo("/api/admin/cats").last();
        // Pages count from 0 and hold 30 rows. The kin link test relies on both numbers when it
        // builds a full first page.
        QCOMPARE(r.queryValue("page_num"), QStringLiteral("0"));
        QCOMPARE(r.queryValue("page_size"), QStringLiteral("30"));
        QCOMPARE(r.queryValue("sex"), sex);
        QCOMPARE(r.queryValue("category"), category);
        // Comparing the values cannot tell a missing parameter from one sent empty. This asks for
        // the parameter to be left out altogether when the tab has no sex.
        QCOMPARE(r.hasQuery("sex"), !sex.isEmpty());
        QCOMPARE(win.md()->visible().size(), shown);
        if (tab.isEmpty()) {
            // Each group heading counts what its chip counts, and the chips count every cat: the
            // reserve male is in the 预备役 group and chip, not in 种公's heading alone.
            const VisibleRows &v = win.md()->visibleRows();
            // The counts may come later than the rows, and chipCounts() tests false until then, so
            // it is polled before it is dereferenced.
            QTRY_VERIFY(win.md()->chipCounts());
            // The empty key belongs to the tab without a filter, so it is left out of the sum. The
            // other chips have to add up to the four served cats.
            int chips = 0;
            for (auto it = win.md()->chipCounts()->begin(); it != win.md()->chipCounts()->end(); ++it)
                chips += it.key().isEmpty() ? 0 : it.value();
            QCOMPARE(chips, 4);
            // The four cats differ in their pair of sex and category (1/2, 1/3, 2/2, 2/1), which
            // gives four groups. A group whose key has no chip would be compared with 0 and fail.
            QCOMPARE(v.groups.size(), 4);
            for (const RowGroup &g : v.groups)
                QCOMPARE(g.rows.size(), win.md()->chipCounts()->value(g.key));
        }
    }

    // A row's "介绍图" opens the poster area's dialog: no such action until it is installed.
    void posterActionOnlyWithItsDialog()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"list", QJsonArray{cat(1, 1, 2), cat(2, 2, 2)}}}));
        ListWindow win;
        win.open();
        QTRY_COMPARE(win.md()->bodyState(), QStringLiteral("rows"));
        MasterDetailListView *list = win.md()->listView();
        // Reads the labels afresh on every call, because the hover buttons belong to the row under
        // the pointer and change when it moves.
        auto labels = [list] {
            QStringList out;
            for (RowActionButton *b : list->hoverButtons())
                out << b->action().label;
            return out;
        };
        QTest::mouseMove(list->viewport(), list->rowRect(0).center());
        // Waiting for the hover first gives the next check its meaning: with no row hovered there
        // would be no buttons, and the action would be absent for the wrong reason.
        QTRY_COMPARE(list->hoveredRow(), 0);
        QVERIFY(!labels().contains(QStringLiteral("介绍图")));
        QStringList opened;
        // Stands in for the dialog and records id and name as one text, such as "2|猫2", so that a
        // mix of one cat's id with another's name would show.
        PosterDialogHook::opener() = [&opened](QWidget *, qint64 id, QString name, QStringList) -> QCoro::Task<> {
            opened << QString::number(id) + u'|' + name;
            co_return;
        };
        // The next row asked for carries the action.
        QTest::mouseMove(list->viewport(), list->rowRect(1).center());
        QTRY_COMPARE(list->hoveredRow(), 1);
        QTRY_VERIFY(labels().contains(QStringLiteral("介绍图")));
        RowActionButton *poster = nullptr;
        for (RowActionButton *b : list->hoverButtons())
            if (b->action().label == u"介绍图")
                poster = b;
        QTest::mouseClick(poster, Qt::LeftButton, {}, poster->rect().center());
        QTRY_COMPARE(opened.size(), 1);
        // Both cats are accepted, since the order of the rows is not what is tested here. What
        // matters is that the id and the name belong to the same cat.
        QVERIFY2(opened.first() == u"1|猫1" || opened.first() == u"2|猫2", qPrintable(opened.first()));
        // The hook stays behind after the test and its lambda refers to the local list, so it is
        // emptied before that list goes out of scope.
        PosterDialogHook::opener() = {};
    }

    // Typing has to lead to one search, made with the last text and without its outer spaces. " 雪"
    // followed by " 雪球 " gives a single request with name=雪球.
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
            // setText() does not emit textEdited, which QLineEdit keeps for edits by the user, so
            // the signal is emitted by hand. The event loop does not run between the two edits, so
            // no timer can fire for the first one.
            search->setText(typed);
            Q_EMIT search->textEdited(typed);
        }
        // Two requests are expected in all: the page loaded on opening, which has no name, and the
        // search.
        QVERIFY(f.server.waitForPath("/api/admin/cats", 2));
        QTRY_VERIFY(win.md()->bodyState() == u"rows" || win.md()->bodyState() == u"nomatch");
        int named = 0;
        for (const RecordedRequest &r : f.server.requestsTo("/api/admin/cats"))
            if (r.hasQuery("name")) {
                // A search sent for each edit would show up here as a count of 2, or as the name 雪
                // in the comparison below.
                ++named;
                QCOMPARE(r.queryValue("name"), QStringLiteral("雪球"));
            }
        QCOMPARE(named, 1);
    }

    // Calls the row builder directly, with no window. The last flag gives the row its "待拍" tag and
    // the one before it marks files being dragged over the row; the first flag stays false
    // throughout.
    void rowsShowPriceAgeAndMarks()
    {
        // Three months and one day ago, so that the age is past its third month whatever day the
        // test runs. On 15 June this gives 14 March, which reads as 3 个月.
        const qint64 born = *CalendarDate::encode(QDate::currentDate().addMonths(-3).addDays(-1));
        EntityRow r = catListRow(cat(4, 2, 1, {{"price", 12800}, {"variety", "布偶"}, {"birthday", born}}), false,
                                 false, false);
        // A whole price is shown without decimals and with grouped thousands.
        QCOMPARE(r.value, QStringLiteral("¥12,800"));
        QCOMPARE(r.subtitle, QStringLiteral("布偶 · 3 个月"));
        QCOMPARE(r.badge->text, QStringLiteral("♀"));
        QCOMPARE(r.status, QStringLiteral("待售"));
        // The price may also come as text. With a fraction it is padded to two decimals, so
        // "12800.5" becomes ¥12,800.50.
        QCOMPARE(catListRow(cat(4, 1, 1, {{"price", "12800.5"}}), false, false, false).value,
                 QStringLiteral("¥12,800.50"));
        // Text that is no number is shown as it stands, while a price of "0" shows nothing. A
        // price on a cat of category 2 is not shown either: the value depends on the category as
        // well as on the amount.
        QCOMPARE(catListRow(cat(4, 1, 1, {{"price", "abc"}}), false, false, false).value, QStringLiteral("¥abc"));
        QCOMPARE(catListRow(cat(4, 1, 1, {{"price", "0"}}), false, false, false).value, QString());
        QCOMPARE(catListRow(cat(4, 1, 2, {{"price", 3500}}), false, false, false).value, QString());
        // A record with nothing but an id still has to give a readable row: placeholder texts for
        // the name and the details, and no sex mark since the sex is unknown.
        const EntityRow bare = catListRow(QJsonObject{{"id", 9}}, false, false, true);
        QCOMPARE(bare.title, QStringLiteral("未命名"));
        QCOMPARE(bare.subtitle, QStringLiteral("资料待补全"));
        QVERIFY(!bare.badge);
        QCOMPARE(bare.flag->text, QStringLiteral("待拍"));
        // With no birthday the subtitle is the breed alone, without the " · " that would join it
        // to an age.
        QCOMPARE(catListRow(cat(4, 1, 1, {{"variety", "布偶"}}), false, false, false).subtitle, QStringLiteral("布偶"));
        // With both flags set, the drop hint takes the place of the subtitle and the flag carries
        // a glyph. The sex mark stays, so the row can still be recognised during the drag.
        const EntityRow dragged = catListRow(cat(4, 1, 1), false, true, true);
        QCOMPARE(dragged.subtitle, QStringLiteral("松手上传:图→相册 · 视频→视频集"));
        QCOMPARE(dragged.badge->text, QStringLiteral("♂"));
        QVERIFY(dragged.flag->glyph);
    }

    // The name line of a row: the sex mark right after the name, the "待拍" tag
    // after the mark, and a name too long for both cut with an ellipsis; a line
    // too narrow for the tag keeps the mark and still cuts the name.
    void rowNameLineKeepsMarkAndTag_data()
    {
        // At a width of 340 the long name is cut and the tag still fits; at 200 even a name of
        // four characters is cut and the tag is gone. The name gives way first, the tag next, and
        // the sex mark is expected in all five rows.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("density");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<bool>("tag");
        QTest::newRow("short") << QStringLiteral("豆豆") << int(ListDensity::standard) << 340.0 << false << true;
        QTest::newRow("short, compact") << QStringLiteral("豆豆") << int(ListDensity::compact) << 340.0 << false
                                        << true;
        QTest::newRow("long") << QStringLiteral("雪球团子·蓝双色布偶·第三窝老大") << int(ListDensity::standard)
                              << 340.0 << true << true;
        QTest::newRow("long, compact") << QStringLiteral("雪球团子·蓝双色布偶·第三窝老大")
                                       << int(ListDensity::compact) << 340.0 << true << true;
        QTest::newRow("narrow") << QStringLiteral("雪球团子") << int(ListDensity::standard) << 200.0 << true
                                << false;
    }
    // Builds a row, asks for its geometry and its title line separately, and checks that the two
    // agree. The same rect, density and flags go to both calls, since the title line is measured
    // against the text area of that geometry.
    void rowNameLineKeepsMarkAndTag()
    {
        QFETCH(QString, name);
        QFETCH(int, density);
        QFETCH(qreal, width);
        QFETCH(bool, cut);
        QFETCH(bool, tag);
        const auto d = ListDensity(density);
        // Category 1 with a price gives the row a trailing value, so the text area has something
        // on its right that it must not run into.
        QJsonObject row = cat(4, 2, 1, {{"price", 3600}, {"variety", "布偶"}});
        row.insert("name", name);
        const EntityRow r = catListRow(row, false, false, true);
        QCOMPARE(r.badge->text, QStringLiteral("♀"));
        QCOMPARE(r.flag->text, QStringLiteral("待拍"));
        const QRectF rect(0, 0, width, entity_row::rowHeight(d));
        const EntityRowGeometry g = entity_row::rowGeometry(rect, r, d, false);
        const entity_row::TitleLineLayout l = entity_row::rowTitleLine(rect, r, d, false);
        // 0x2026 is the ellipsis character. The two checks work as a pair: a title that is not cut
        // has to equal the full name, so text lost without an ellipsis fails as well.
        QCOMPARE(l.title.endsWith(QChar(0x2026)), cut);
        QCOMPARE(l.title == name, !cut);
        QVERIFY(!l.badgeRect.isNull());
        QVERIFY(l.badgeRect.left() >= l.titleRect.right());
        // The half pixel allows for rounding, since these rects have fractional coordinates.
        QVERIFY(l.badgeRect.right() <= g.text.right() + 0.5);
        // A null rect is how the layout says that the tag has been left out, so its position is
        // checked just for the rows that expect it.
        QCOMPARE(!l.flagRect.isNull(), tag);
        if (tag) {
            QVERIFY(l.flagRect.left() >= l.badgeRect.right());
            QVERIFY(l.flagRect.right() <= g.text.right() + 0.5);
        }
        // The text half never runs into the price.
        QVERIFY(g.text.right() <= g.trailing.left());

        // A picture of the row to look at (build/screenshots/cats).
        QImage img(QSize(int(width), int(rect.height())), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so it is filled before the row is painted over it.
        img.fill(AT::surface);
        QPainter p(&img);
        entity_row::paintRow(p, rect, r, d, {});
        p.end();
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/cats");
        QDir().mkpath(dir);
        // The data tag becomes the file name with spaces turned into dashes and commas dropped:
        // "short, compact" gives row-name-short-compact.png. The result of save() is not checked,
        // so a picture that cannot be written does not fail the test.
        img.save(dir + QStringLiteral("/row-name-") + QString::fromLatin1(QTest::currentDataTag())
                                                          .replace(u' ', u'-')
                                                          .remove(u',') +
                 QStringLiteral(".png"));
    }

    // An edit in the dossier beside the list ends with a reload of the record
    // there; the list's row of that cat shows the new price, or the sale
    // (status, group and the "已售" tab's count), without a reload of the list.
    void rowFollowsTheDossierAfterAnEdit_data()
    {
        // The first column holds the fields the service returns after the edit, the others what
        // the row has to show then. "3600.00" has no real fraction and reads ¥3,600; a sold cat
        // loses its price, moves to the "sold" group and raises that chip from 0 to 1.
        QTest::addColumn<QJsonObject>("change");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("sold");
        QTest::newRow("price") << QJsonObject{{"price", "3600.00"}} << QStringLiteral("¥3,600") << QStringLiteral("待售")
                               << QStringLiteral("sale") << 0;
        QTest::newRow("sale") << QJsonObject{{"category", 5}, {"sold_at", 1750000000}} << QString()
                              << QStringLiteral("已售") << QStringLiteral("sold") << 1;
    }
    void rowFollowsTheDossierAfterAnEdit()
    {
        QFETCH(QJsonObject, change);
        QFETCH(QString, value);
        QFETCH(QString, status);
        QFETCH(QString, group);
        QFETCH(int, sold);
        BackendFixture f;
        const QJsonObject doudou = cat(1001, 2, 1, {{"price", "3000"}, {"variety", "布偶"}});
        // The list's answer is fixed at the old price. A reload of the list would bring back
        // ¥3,000, so the new values can reach the row just through the dossier.
        f.server.on("GET", "/api/admin/cats",
                    Answer::json(QJsonObject{{"list", QJsonArray{doudou, cat(1002, 1, 2)}}}));
        // Starts as the list's record and gets two fields that belong to the dossier alone, so
        // that the end of the test can check that they are not copied into the row.
        QJsonObject detail = doudou;
        detail.insert("introduce", QStringLiteral("亲人"));
        detail.insert("photos", QJsonArray{});
        // The handler refers to detail instead of copying it, so fields inserted later are in the
        // next answer.
        f.server.on("GET", "/api/admin/cats/detail/*",
                    [&detail](const RecordedRequest &) { return Answer::json(QJsonObject{{"data", detail}}); });
        serveDossierSides(f.server);
        ListWindow win;
        win.open();
        QTRY_COMPARE(win.md()->bodyState(), QStringLiteral("rows"));
        // The test selects nothing itself: opening the list puts cat 1001 on the stage, and its
        // dossier is loaded from there.
        QTRY_COMPARE(win.controller.stageSelection(), std::optional<QString>(QStringLiteral("1001")));
        CatDetailPanel *panel = nullptr;
        // The lookup is part of the condition, so it is repeated until the panel exists and has
        // its record. A single findChild() right after opening could return null.
        QTRY_VERIFY((panel = win.view->findChild<CatDetailPanel *>()) && panel->hasRecord());
        QCOMPARE(win.md()->describe(0).value, QStringLiteral("¥3,000"));
        QCOMPARE(win.md()->chipCounts()->value(QStringLiteral("sold")), 0);

        // The edit was saved; the dossier reloads its record.
        for (auto it = change.begin(); it != change.end(); ++it)
            detail.insert(it.key(), it.value());
        // Counted before the reload, so that the wait below is for the request made by bump() and
        // cannot be met by the one that first filled the panel.
        const int asked = int(f.server.requestsTo("/api/admin/cats/detail/1001").size());
        panel->bump();
        QVERIFY(f.server.waitForPath("/api/admin/cats/detail/1001", asked + 1));
        // True once the panel's record holds every changed field. Values are compared as variants
        // so that the check follows the JSON values and not their text.
        const auto shown = [&] {
            for (auto it = change.begin(); it != change.end(); ++it)
                if (panel->record().value(it.key()).toVariant() != it.value().toVariant())
                    return false;
            return true;
        };
        QTRY_VERIFY(shown());
        // These checks do not poll. By the time the panel is seen with its new record, the row,
        // the group and the chip counts have to be up to date too.
        QCOMPARE(win.md()->describe(0).status, status);
        QCOMPARE(win.md()->describe(0).value, value);
        QCOMPARE(win.md()->describe(0).badge->text, QStringLiteral("♀"));
        QCOMPARE(win.md()->chipCounts()->value(QStringLiteral("sold")), sold);
        bool inGroup = false;
        // A group's rows are indexes into items(), not ids. Index 0 is 1001, the first cat the
        // service returned.
        for (const RowGroup &g : win.md()->visibleRows().groups)
            inGroup = inGroup || (g.key == group && g.rows.contains(0));
        QVERIFY(inGroup);
        // Only the row's own kinds of values came over: no dossier text, no media lists.
        QVERIFY(!win.md()->items().at(0).contains("introduce"));
        QVERIFY(!win.md()->items().at(0).contains("photos"));
        // The list was not asked again, and the dossier stays on the cat.
        QCOMPARE(f.server.requestsTo("/api/admin/cats").size(), 1);
        // The same pointer as before: the row's update must not rebuild the dossier, which would
        // lose whatever the user has open in it.
        QCOMPARE(win.view->findChild<CatDetailPanel *>(), panel);
    }

    // A cat written without its record at hand (the assistant's tools, the quick drop's new cat):
    // the dossier of that cat reads it again and the row takes it; a cat told without an id (a new
    // one) has the list read its pages again.
    void aCatToldWithoutItsRecordIsReadAgain()
    {
        BackendFixture f;
        // The array and the record are shared with the handlers, so a change made here is what the
        // service answers from the next request on.
        auto cats = std::make_shared<QJsonArray>(QJsonArray{cat(1001, 2, 1), cat(1002, 1, 2)});
        f.server.on("GET", "/api/admin/cats", [cats](const RecordedRequest &) { return Answer::json(QJsonObject{{"list", *cats}}); });
        auto detail = std::make_shared<QJsonObject>(cat(1001, 2, 1));
        f.server.on("GET", "/api/admin/cats/detail/*", [detail](const RecordedRequest &) { return Answer::json(QJsonObject{{"data", *detail}}); });
        serveDossierSides(f.server);
        ListWindow win;
        win.open();
        QTRY_COMPARE(win.md()->bodyState(), QStringLiteral("rows"));
        CatDetailPanel *panel = nullptr;
        QTRY_VERIFY((panel = win.view->findChild<CatDetailPanel *>()) && panel->hasRecord());
        QCOMPARE(win.md()->describe(0).title, u"猫1001"_qs);

        detail->insert("name", u"豆豆"_qs);
        (*cats)[0] = *detail; // the service holds the new name for every reader
        // The tell carries the kind and the id but no data, so the new name can get to the panel
        // and the row by a fresh read alone.
        RecordChanges::instance().tell(RecordChanges::cat, u"1001"_qs);
        QTRY_COMPARE(panel->record().value("name").toString(), u"豆豆"_qs);
        QTRY_COMPARE(win.md()->describe(0).title, u"豆豆"_qs);

        // The new cat is on the service before the tell goes out. The empty id names no cat to
        // read, so the list has to read its pages again, and it then holds three.
        cats->append(cat(1003, 1, 1));
        RecordChanges::instance().tell(RecordChanges::cat, QString());
        QTRY_COMPARE(win.md()->items().size(), 3);

        // Tells of one moment (a batch of retouched covers) read the pages once.
        QTest::qWait(50);
        // The wait above lets reads still under way from the earlier tells finish, so that they
        // are not counted against the batch.
        const int reads = f.server.count("/api/admin/cats");
        // The three tells follow each other without the event loop running between them, which is
        // what makes them one moment.
        for (const char *id : {"1001", "1002", "1003"})
            RecordChanges::instance().tell(RecordChanges::cat, QString::fromLatin1(id));
        QTRY_COMPARE(f.server.count("/api/admin/cats"), reads + 1);
        // Reaching reads + 1 does not show that it stops there. The extra wait gives a second read
        // the time to turn up before the count is checked again.
        QTest::qWait(50);
        QCOMPARE(f.server.count("/api/admin/cats"), reads + 1);
    }

    // Expected ids from the herd in sorts(). By age the birthday 1000 comes before 2000 and the
    // cat without one is last: 2, 1, 3. By price the dearest comes first, with "1,200" read as
    // 1200, then 800, then "面议" as 0: 1, 3, 2. By name a, b, c gives 3, 2, 1.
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
        // All three are in category 1, so the order comes from the sort key and not from the order
        // of the groups. The prices mix grouped text, words and a number on purpose.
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
        // visible() gives indexes into items() in the order shown, so each has to be looked up to
        // get the cat's id. It is read right after setSortKey(), so sorting may not wait for the
        // event loop.
        for (int row : win.md()->visible())
            got << win.md()->items().at(row).value("id").toInteger();
        QCOMPARE(got, order);
    }

    // The counts are what the upload hook reports. With 2 queued and 1 skipped the toast speaks of
    // the 2 alone; the skipped files are mentioned when nothing was queued, and 0 and 0 has a text
    // of its own.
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
        // Set before the drop, since the hook reads the pair when the list calls it.
        win.answer = {queued, skipped};
        win.open();
        QTRY_COMPARE(win.md()->bodyState(), QStringLiteral("rows"));
        // The first path has a space and a non-ASCII name. It has to reach the queue as a plain
        // local path; taken from the URL's encoded form it would contain %20.
        win.drop(0, {QUrl::fromLocalFile("/tmp/a b/猫.jpg"), QUrl::fromLocalFile("/tmp/v.mp4")});
        QTRY_COMPARE(win.queued.size(), 1);
        QCOMPARE(win.queued.first().id, qint64(12));
        QCOMPARE(win.queued.first().name, QStringLiteral("雪球"));
        QCOMPARE(win.queued.first().pairs.first(),
                 (QPair<QString, QString>(QStringLiteral("/tmp/a b/猫.jpg"), QStringLiteral("猫.jpg"))));
        QTRY_VERIFY(win.toastTexts().contains(toast));
        // An empty id means that no row is marked as a drop target any more. Without this the row
        // would keep its drop hint after the files are gone.
        QCOMPARE(win.md()->dragOverId(), QString());
    }

    // The events are sent straight to the list's viewport, past the dialog that would normally
    // cover it, so the list itself has to refuse the drop while a dialog is open.
    void dropUnderADialogQueuesNothing()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/cats",
                    Answer::json(QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 12}, {"name", "雪球"}}}}}));
        ListWindow win;
        win.open();
        QTRY_COMPARE(win.md()->bodyState(), QStringLiteral("rows"));
        auto showing = showDesktopDialog(&win.w, [](DialogRoute *) { return new QWidget; });
        // The dialog has to be up before the drop, or the list would rightly accept the files.
        QTRY_VERIFY(win.route());
        win.drop(0, {QUrl::fromLocalFile("/tmp/a.jpg")});
        // Runs what the drop may have posted, so that the empty queue is not just a matter of
        // checking too early.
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
        // The flag is shared by the whole process and is set before the window is built. The inner
        // scope destroys that window before the flag is switched back, and a new one is opened to
        // see the other state.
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
        // "x" is not a number and is dropped, and the second "7" is a duplicate. Cat 7 is not
        // among the loaded rows, so it comes back as a record with its id alone instead of being
        // lost.
        const QList<QJsonObject> cats = win.view->batchCats({"7", "x", "7"});
        QCOMPARE(cats.size(), 1);
        QCOMPARE(cats.first(), (QJsonObject{{"id", 7}}));
    }

    void batchRetouchTakesTheCatsInTheOrderPicked()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/cats",
                    Answer::json(QJsonObject{{"list", QJsonArray{cat(1, 1, 2), cat(2, 2, 2), cat(3, 2, 0)}}}));
        // With no records given, each detail request is answered with 404. The ids checked below
        // are already in the list's rows.
        serveDetails(f.server, {});
        serveDossierSides(f.server);
        QList<qint64> opened;
        QString source;
        // Takes the place of the retouch window and notes the ids in the order received. It refers
        // to locals of this test, so the guard below empties the hook on every way out, including
        // a failed check.
        RetouchDesk::instance().openBatch = [&](QWidget *, const QList<QJsonObject> &cats, const QString &src) {
            for (const QJsonObject &c : cats)
                opened << mapInt(c, QStringLiteral("id"));
            source = src;
        };
        auto restore = qScopeGuard([] { RetouchDesk::instance().openBatch = {}; });
        ListWindow win;
        win.open();
        QTRY_COMPARE(win.md()->bodyState(), QStringLiteral("rows"));
        MasterDetailListView *list = win.md()->listView();
        // Finds the index of a cat in items(), or -1. The clicks go by id this way and do not
        // depend on where the list puts a cat.
        auto rowOf = [&](const QString &id) {
            for (int i = 0; i < win.md()->items().size(); ++i)
                if (QString::number(mapInt(win.md()->items().at(i), QStringLiteral("id"))) == id)
                    return i;
            return -1;
        };
        // The order 3, 1, 2 differs from the service's 1, 2, 3, so the result can tell the order
        // of picking from the order of the list. Control adds a row to the selection instead of
        // replacing it.
        for (const QString id : {QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2")}) {
            const int row = rowOf(id);
            QVERIFY(row >= 0);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->rowRect(row).center());
        }
        auto *bar = static_cast<MdBatchBar *>(win.md()->batchBar());
        QVERIFY(bar->isVisible());
        // The label counts the picked cats, and the retouch action is expected to be the first
        // button of the bar.
        QCOMPARE(static_cast<MdSmallButton *>(bar->actionButtons().first())->label(), QStringLiteral("修图 3 只"));
        static_cast<MdSmallButton *>(bar->actionButtons().first())->click();
        QCOMPARE(opened, (QList<qint64>{3, 1, 2}));
        QCOMPARE(source, QStringLiteral("list"));
    }

    void aKinLinkOpensTheParentByItsId_data()
    {
        // link is the object name of the kin card, parent the id it has to open, and twin another
        // cat of the same name whose record must not be requested.
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("twin");
        // The mother is on no page loaded yet; a cat of her name is.
        QTest::newRow("mother not loaded") << QStringLiteral("kin-母") << QStringLiteral("900") << QStringLiteral("5");
        // The father is loaded, after another cat of his name.
        QTest::newRow("father after a namesake") << QStringLiteral("kin-父") << QStringLiteral("12")
                                                 << QStringLiteral("3");
    }
    void aKinLinkOpensTheParentByItsId()
    {
        QFETCH(QString, link);
        QFETCH(QString, parent);
        QFETCH(QString, twin);
        BackendFixture f;
        // A full first page (more pages to come): the namesakes, the father, the kitten.
        QJsonArray page{cat(3, 1, 2, {{"name", "墨砚"}}), cat(5, 2, 2, {{"name", "咪咪"}}),
                        cat(12, 1, 2, {{"name", "墨砚"}}), cat(2001, 2, 0, {{"name", "小雪"}})};
        // Four cats are given above, so 26 more are added, with ids 100 to 125, to reach the page
        // size of 30.
        for (int i = 0; page.size() < 30; ++i)
            page.append(cat(100 + i, 1, 1));
        // Later pages are empty, so cat 900 cannot be found by paging. It exists in the detail
        // answers alone.
        f.server.on("GET", "/api/admin/cats", [page](const RecordedRequest &r) {
            return Answer::json(QJsonObject{{"list", r.queryValue("page_num") == u"0" ? page : QJsonArray{}}});
        });
        QHash<QString, QJsonObject> records;
        for (const QJsonValue &v : page)
            records.insert(QString::number(v.toObject().value("id").toInteger()), v.toObject());
        records.insert("900", cat(900, 2, 2, {{"name", "咪咪"}}));
        // value() returns a copy, so the kitten is changed here and has to be inserted again
        // further down.
        QJsonObject kitten = records.value("2001");
        kitten.insert("father", QJsonObject{{"id", 12}, {"name", "墨砚"}});
        // The father's id is a number and the mother's "900" is text, so both forms have to lead
        // to the same kind of selection id.
        kitten.insert("father_id", 12);
        kitten.insert("mother", QJsonObject{{"name", "咪咪"}}); // no id in the map: the record's "mother_id"
        kitten.insert("mother_id", "900");
        records.insert("2001", kitten);
        serveDetails(f.server, records);
        serveDossierSides(f.server);
        ListWindow win;
        win.open();
        QTRY_COMPARE(win.md()->bodyState(), QStringLiteral("rows"));
        win.controller.selectInStage(QStringLiteral("2001"), QStringLiteral("小雪"));
        // The detail view may be the panel itself or a widget that contains it, and null means
        // there is none yet. It is looked up on each call because following the link brings
        // another cat's panel.
        const auto shownPanel = [&win]() -> CatDetailPanel * {
            QWidget *v = win.md()->detailView();
            auto *p = qobject_cast<CatDetailPanel *>(v);
            return p ? p : v ? v->findChild<CatDetailPanel *>() : nullptr;
        };
        QTRY_VERIFY(shownPanel() && shownPanel()->catId() == u"2001" && shownPanel()->hasRecord());
        QWidget *card = nullptr;
        QTRY_VERIFY((card = shownPanel()->findChild<QWidget *>(link)) && card->isVisible());
        // The card may lie below the visible part of the dossier, and a click aimed at its
        // position would then miss it. The nearest scroll area above it is scrolled until the card
        // shows.
        for (QWidget *up = card->parentWidget(); up; up = up->parentWidget())
            if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
                scroll->ensureWidgetVisible(card);
                break;
            }
        // isVisible() is also true for a widget that is scrolled out of sight; the visible region
        // is empty in that case.
        QTRY_VERIFY(!card->visibleRegion().isEmpty());
        win.clickOn(card);

        QTRY_COMPARE(win.controller.stageSelection(), std::optional<QString>(parent));
        QTRY_VERIFY(shownPanel() && shownPanel()->catId() == parent && shownPanel()->hasRecord());
        QCOMPARE(mapStr(shownPanel()->record(), "id"), parent);
        // Opening the parent by name could have picked the namesake. No request for that cat's
        // record may have been made.
        QVERIFY(f.server.requestsTo("/api/admin/cats/detail/" + twin).isEmpty());
        // Nothing gave way to the first row, and the list was not searched or reloaded (a row
        // scrolled into view may ask for the next page).
        QCOMPARE(win.md()->detailId(), std::optional<QString>(parent));
        // A reload or a search starts again at page 0, so counting the requests for that page
        // leaves out the harmless ones for later pages.
        int firstPages = 0;
        for (const RecordedRequest &r : f.server.requestsTo("/api/admin/cats"))
            firstPages += r.queryValue("page_num") == u"0";
        QCOMPARE(firstPages, 1);
    }

    // In the gallery a card opens the cat in the peek; "在舞台打开" then shows it on the stage
    // beside the list's rows, not the gallery again, and the gallery stays the list's choice.
    void openOnTheStageFromTheGallery()
    {
        // Turned on for the whole process so that the drawer does not have to animate; the guard
        // below turns it off again.
        AT::setReduceMotion(true);
        BackendFixture f;
        Prefs::setListDensity(QStringLiteral("cats"), ListDensity::gallery);
        // The builder registered at this point is kept, so that the registry can be put back as it
        // was found. The one set here makes a bare dossier panel, which is enough for the peek.
        const PeekBuilder kept = peekRegistry().value(QStringLiteral("cats"));
        registerPeekBuilder(QStringLiteral("cats"), [](QWidget *context, const QString &id) {
            return new CatDetailPanel(id, false, context);
        });
        // Declared after the fixture and before the window, so it runs once the window is gone and
        // while the fixture is still alive.
        const auto restore = qScopeGuard([kept] {
            registerPeekBuilder(QStringLiteral("cats"), kept);
            Prefs::setListDensity(QStringLiteral("cats"), ListDensity::standard);
            AT::setReduceMotion(false);
        });
        const QJsonArray herd{cat(1, 1, 2), cat(2, 2, 2), cat(3, 1, 1)};
        f.server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"list", herd}}));
        QHash<QString, QJsonObject> records;
        for (const QJsonValue &v : herd)
            records.insert(QString::number(v.toObject().value("id").toInteger()), v.toObject());
        serveDetails(f.server, records);
        serveDossierSides(f.server);
        ListWindow win;
        win.open();
        auto *drawer = new PeekDrawer(win.controller, &win.w);
        QTRY_COMPARE(win.md()->bodyState(), QStringLiteral("rows"));
        QCOMPARE(win.md()->density(), ListDensity::gallery);
        MasterDetailListView *list = win.md()->listView();
        QTRY_VERIFY(list->rowRect(1).isValid());
        // rowRect() is in the viewport's coordinates and clickAt() takes a point in the window,
        // hence the mapping.
        win.clickAt(list->viewport()->mapTo(&win.w, list->rowRect(1).center()));
        QTRY_VERIFY(drawer->isOpen() && drawer->panel());
        QCOMPARE(win.controller.peek()->itemId, QStringLiteral("2"));
        QCOMPARE(win.md()->density(), ListDensity::gallery);
        QWidget *promote = drawer->panel()->promoteButton();
        QTRY_VERIFY(promote->isVisible());
        win.clickOn(promote);

        // The controller drops the peek at once, while the drawer is given time to close.
        QVERIFY(!win.controller.peek());
        QTRY_VERIFY(!drawer->isOpen());
        QCOMPARE(win.controller.stageSelection(), std::optional<QString>(QStringLiteral("2")));
        // The promoted record is a view of its own on the stage (its intent carries the record's
        // "id"), built as the stage builds it; the list it came from stays behind.
        QCOMPARE(win.controller.intent().params.value("id").toString(), QStringLiteral("2"));
        // No stage is running here to replace the view, so the test does it: the old view is
        // deleted and a new one is built from the controller's present intent.
        delete win.view;
        win.open();
        // The density of this view is standard although the saved choice is still the gallery. The
        // last check makes sure that showing the promoted cat did not overwrite that preference.
        QCOMPARE(win.md()->density(), ListDensity::standard);
        CatDetailPanel *shown = nullptr;
        QTRY_VERIFY((shown = win.md()->detailView() ? win.md()->detailView()->findChild<CatDetailPanel *>() : nullptr)
                    || (shown = qobject_cast<CatDetailPanel *>(win.md()->detailView())));
        QCOMPARE(shown->catId(), QStringLiteral("2"));
        QTRY_VERIFY(win.md()->detailArea()->isVisible());
        QCOMPARE(Prefs::listDensity(QStringLiteral("cats")), ListDensity::gallery);
    }

    // Names of 60 characters (the cat's and its father's) are cut with an ellipsis in the
    // register's row, the dossier's name line and the kin card: nothing leaves the stage.
    void longNamesStayWithinTheStage()
    {
        // The phrase has 21 characters; three times that is 63, cut to 60. The father's has 22, so
        // 66 are cut to 60.
        const QString longName = QStringLiteral("梅子是一只特别喜欢晒太阳的英国短毛蓝猫宝宝").repeated(3).left(60);
        const QString fatherName = QStringLiteral("乌龙是一只特别特别稳重的英国短毛蓝猫种公大人").repeated(3).left(60);
        QCOMPARE(longName.size(), 60);
        AT::setReduceMotion(true);
        const auto motion = qScopeGuard([] { AT::setReduceMotion(false); });
        BackendFixture f;
        const QJsonObject meizi = cat(1053, 1, 1, {{"name", longName}, {"price", "4200"}, {"variety", "英短蓝猫"}});
        f.server.on("GET", "/api/admin/cats",
                    Answer::json(QJsonObject{{"list", QJsonArray{meizi, cat(1002, 1, 2, {{"name", fatherName}})}}}));
        QJsonObject detail = meizi;
        detail.insert("father", QJsonObject{{"id", 1002}, {"name", fatherName}});
        detail.insert("father_id", 1002);
        // The same record is answered for any id, so the test selects 1053 to make the dossier and
        // its answer match.
        f.server.on("GET", "/api/admin/cats/detail/*", Answer::json(QJsonObject{{"data", detail}}));
        serveDossierSides(f.server);
        ListWindow win;
        // The stage of a 1440 × 900 window beside the rail and the assistant's panel.
        win.w.resize(940, 800);
        // Opened after the resize, since open() gives the view the window's size of that moment.
        win.open();
        QTRY_COMPARE(win.md()->bodyState(), QStringLiteral("rows"));
        win.controller.selectInStage(QStringLiteral("1053"));
        CatDetailPanel *panel = nullptr;
        QTRY_VERIFY((panel = win.view->findChild<CatDetailPanel *>()) && panel->hasRecord());

        // The row: the title cut, the value kept.
        MasterDetailListView *list = win.md()->listView();
        const QRect rowRect = list->rowRect(0);
        QVERIFY(rowRect.isValid());
        const EntityRow row = win.md()->describe(0);
        // Measures the title line in the rect the list really gives the row, so the check covers
        // the width left beside the dossier.
        const entity_row::TitleLineLayout line =
            entity_row::rowTitleLine(QRectF(rowRect), row, win.md()->density(), false);
        QVERIFY(line.title.endsWith(u'…'));
        QVERIFY(line.titleRect.right() <= rowRect.right());

        // The dossier: its name and the father's cut, nothing wider than its pane.
        DossierName *name = nullptr;
        // Found as a QLabel by its object name and then cast, so the name has to stay on a
        // DossierName. shownText() is the text after cutting, which is what the ellipsis has to be
        // looked for in.
        QTRY_VERIFY((name = static_cast<DossierName *>(panel->header()->findChild<QLabel *>(QStringLiteral("dossier-name"))))
                    && name->isVisible());
        QTRY_VERIFY(name->shownText().endsWith(u'…'));
        QWidget *kin = nullptr;
        QTRY_VERIFY((kin = panel->findChild<QWidget *>(QStringLiteral("kin-父"))) && kin->isVisible());
        auto *kinName = static_cast<DossierName *>(kin->findChild<QLabel *>(QStringLiteral("kin-name")));
        QVERIFY(kinName);
        QTRY_VERIFY(kinName->shownText().endsWith(u'…'));
        QWidget *pane = win.md()->detailArea();
        // Maps the right edge of a widget into the pane and compares it with the pane's width.
        // mapTo() needs the pane to be an ancestor, which holds for the widgets passed below.
        const auto within = [pane](QWidget *w) {
            return w->mapTo(pane, QPoint(w->width(), 0)).x() <= pane->width();
        };
        QVERIFY(within(panel->header()));
        QVERIFY(within(kin));
        QVERIFY(within(kinName));
        // The parents' line holds two lines at the most.
        auto *origin = panel->header()->findChild<QLabel *>(QStringLiteral("dossier-origin"));
        // The label keeps the father's full name in its text, so the limit is checked on its
        // height, at two line spacings.
        QVERIFY(origin && origin->text().contains(fatherName));
        QVERIFY(origin->height() <= 2 * origin->fontMetrics().lineSpacing());
        QVERIFY(within(origin));
        win.w.grab().save(screenshotDir(QStringLiteral("cats")) + QStringLiteral("/long-names.png"));
    }

    // The ledger is read once for all cat lists and decides which cats count as having a gap. Cat
    // 2 has a gap named "photo" and is in the set; cat 1 has a null gap and is not. The entry for
    // 3, with its id as text and its gap as a number, is not taken either.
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
        // A second list beside the first has to use the set that is already loaded. The event loop
        // is run once so that a request of its own could still show in the count.
        auto *second = new CatListView(&win.w);
        Q_UNUSED(second);
        QCoreApplication::processEvents();
        QCOMPARE(f.server.count("/api/admin/content/cat-ledger"), 1);
    }
};

// The class is declared in a .cpp file, so the output of moc for it has to be included after the
// class, as the next line does.
MEWSTEAD_TEST(TestCatList)
#include "test_cat_list.moc"
