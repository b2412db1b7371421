/*
 * Opens the single and the multiple cat picker in a real window and checks them from outside: a
 * fixture server gives canned answers, the tests click, type and scroll, and then compare the
 * rows, the recorded requests and the value the picker's task delivers. A dialog test sets its
 * answers first, then opens the picker, waits until its feed is idle, acts, and closes the dialog
 * before awaiting the task. The helpers build the JSON maps and flatten a feed into a list of
 * short strings, so an expected order reads as one line. A smaller group of tests paints single
 * rows into an image and measures pixels, without server or dialog.
 */
#include "desktop/features/cats/cat_picker.h"
#include "desktop/kit/pieces/coi_look.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/features/cats/cat_feed.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/theme/motion_clock.h"
#include "desktop/features/cats/multi_cat_picker.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/screen/drawn.h"
#include "shared/core/utils/calendar_date.h"
#include "tests/support/test_registry.h"

#include <QAbstractItemModelTester>
#include <algorithm>
#include <memory>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

using mewstead::test::Answer;
using mewstead::test::await;
using mewstead::test::BackendFixture;
using mewstead::test::RecordedRequest;

namespace {

// Host for one dialog at a time. The overlay host is put on the widget before it is shown, because
// route() reaches the dialog layer through it without a null check.
struct Window {
    QWidget w;
    Window()
    {
        w.resize(900, 700);
        OverlayHost::ensure(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    // Gives the first DialogRoute found below the dialog layer, or null when no dialog is open.
    // With two dialogs open it could give either, so a test closes one before it opens the next.
    DialogRoute *route() { return OverlayHost::of(&w)->dialogLayer()->findChild<DialogRoute *>(); }
    // Null both when no dialog is open and when the open one holds no T, so a caller checks the
    // pointer before using it.
    template <typename T> T *picker() { return route() ? route()->findChild<T *>() : nullptr; }
};

// The same id and sex give an equal map each time. Tests rely on this when they compare a picked
// map with a freshly built one, such as cat(2).
QJsonObject cat(qint64 id, int sex = 1)
{
    return QJsonObject{{"id", id},
                       {"name", QStringLiteral("猫%1").arg(id)},
                       {"variety", QStringLiteral("布偶")},
                       {"sex", sex}};
}

// A herd served in pages as the feed asks for them ("page_num" from 0).
void serveHerd(BackendFixture &f, int size, qint64 firstId = 1)
{
    // The handler outlives this call, so it captures the size and first id by value.
    f.server.on("GET", "/api/admin/cats", [size, firstId](const RecordedRequest &r) {
        const int page = r.queryValue("page_num").toInt();
        const int pageSize = r.queryValue("page_size").toInt();
        QJsonArray list;
        // With 45 cats and a page size of 30, page 0 holds ids 1 to 30, page 1 starts at i = 30
        // and stops at 45 with 15 cats, and page 2 is an empty list. No total is sent, so the feed
        // has to see the end from the length of a page.
        for (int i = page * pageSize; i < size && list.size() < pageSize; ++i)
            list.append(cat(firstId + i));
        return Answer::json(QJsonObject{{"list", list}});
    });
}

// One result of the batch check, with the candidate as sire and the anchor as dam. The default
// anchor of 100 is the partner id in damPairing(), so the two must change together.
QJsonObject pair(qint64 candidate, double coi, const char *pedigree, qint64 anchor = 100)
{
    return QJsonObject{
        {"sire_id", candidate}, {"dam_id", anchor}, {"coi_percent", coi}, {"pedigree", pedigree}};
}

// The results sit inside "data", next to the count that the picker reports as excludedUnsexed().
Answer batchAnswer(const QJsonArray &results, int excludedUnsexed = 0)
{
    return Answer::json(QJsonObject{
        {"data",
         QJsonObject{{"generations", 5}, {"results", results}, {"excluded_unsexed", excludedUnsexed}}}});
}

// The partner is the dam, so the candidates are sires: arrangedOrder() expects the request to
// carry anchor 100 and the role "sire".
CatPairing damPairing()
{
    CatPairing p;
    p.partnerId = 100;
    p.partnerName = QStringLiteral("雪球");
    p.partnerIsDam = true;
    return p;
}

// The rows of the feed as ids, with "fold" for the fold header and "more" for the footer.
QStringList rowsOf(CatFeed *feed)
{
    QStringList out;
    // Reads the model's entries and not the painted list, so rows scrolled out of view count too,
    // and a position in the result is also the model row that clickRow() takes.
    for (const CatFeedEntry &e : feed->model()->entries()) {
        switch (e.kind) {
        case CatFeedEntry::Kind::cat:
            out << QString::number(CatFeed::idOf(e.cat));
            break;
        case CatFeedEntry::Kind::fold:
            out << QStringLiteral("fold");
            break;
        case CatFeedEntry::Kind::section:
            out << QStringLiteral("section");
            break;
        case CatFeedEntry::Kind::footer:
            out << QStringLiteral("more");
            break;
        }
    }
    return out;
}

// A null feed counts as not idle. That lets a test poll idle(picker->feed()) while a pairing check
// is still running and the picker has no feed yet.
bool idle(CatFeed *feed)
{
    return feed && feed->settled() && !feed->fetching();
}

// Row numbers count headers and the fold as well as cats. visualRect() is in viewport coordinates,
// hence the click on the viewport; the row must be scrolled into view, or its centre lies outside.
void clickRow(CatFeed *feed, int row)
{
    QListView *list = feed->list();
    const QRect r = list->visualRect(feed->model()->index(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

// A feed row painted alone on a clear picture, 400 px wide.
QImage paintedRow(const QJsonObject &cat, const CatRowLook &look)
{
    CatFeedModel model;
    model.setEntries({CatFeedEntry::ofCat(cat)});
    // The look is captured by value and returned for whatever cat is asked about, so the caller
    // alone decides which badges the row gets.
    CatFeedDelegate delegate(&model, [look](const QJsonObject &) { return look; }, nullptr);
    QStyleOptionViewItem opt;
    // The size hint is taken for its height; the width is replaced by 400 on the next line, before
    // the image is made from the rectangle.
    opt.rect = QRect(QPoint(0, 0), delegate.sizeHint(opt, model.index(0)));
    opt.rect.setWidth(400);
    QImage img(opt.rect.size(), QImage::Format_ARGB32);
    // Starting from full transparency means that a pixel's alpha shows what the delegate painted,
    // which is what inkFrom() measures.
    img.fill(Qt::transparent);
    QPainter p(&img);
    delegate.paint(&p, opt, model.index(0));
    // Painting ends before the image is handed out, so it isn't returned with a painter still
    // active on it.
    p.end();
    return img;
}

// The box of the pixels at x ≥ fromX inked at least half as strongly as a
// `line` outline is (its faint antialiased fringe left out).
QRect inkFrom(const QImage &img, int fromX, const QColor &line)
{
    // Starts as a null rectangle and grows by each inked pixel. For a line with alpha 26, a pixel
    // of alpha 13 counts (26 ≥ 26) and one of 12 does not (24 < 26). If nothing is inked the box
    // stays 0 by 0, so a missing badge fails the size comparison.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = fromX; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) * 2 >= line.alpha())
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

// Tests of the picker for one cat, with and without a pairing, and of the painted feed rows. Qt
// Test runs init() and cleanup() around every data row, so a row that changes the motion setting
// doesn't affect the next one.
class TestCatPicker : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { AT::setReduceMotion(true); }
    void cleanup() { AT::setReduceMotion(false); }

    // A declined or empty check leaves a plain picker: sex glyphs, no bar, the
    // list paged as the user scrolls; picking gives the map as sent.
    // The row's pieces keep their inner margins inside their 1 px border: the
    // source tag 5 by 1 px, the "谱系不全" pill 6 by 1, the content gap badge 8 by
    // 4, in the painted row as in the widgets; and a thumbnail without a picture
    // is the image control's placeholder.
    void rowPiecesAsTheKitDraws_data()
    {
        // The piece name selects the branch of the test: what to build, how to measure it and
        // which margins to expect.
        QTest::addColumn<QString>("piece");
        QTest::newRow("source tag in a row") << QStringLiteral("rowTag");
        QTest::newRow("source tag of the identity") << QStringLiteral("identityTag");
        QTest::newRow("partial pill in a row") << QStringLiteral("rowPill");
        QTest::newRow("partial tag") << QStringLiteral("partialTag");
        QTest::newRow("content gap badge in a row") << QStringLiteral("rowGap");
    }
    // Compares a measured size with one worked out from the text's font metrics plus margins and
    // border. Row pieces are measured as ink in a painted image, widget pieces by their widget
    // size, so the two ways of drawing are held to the same numbers.
    void rowPiecesAsTheKitDraws()
    {
        QFETCH(QString, piece);
        const QFontMetricsF small(kit::uiFont(10));
        // The map has no name on purpose: the row then shows the "未命名" text, whose width is needed
        // below to find where the tag begins.
        const QJsonObject cat{{"variety", "A"}, {"data_source", 2}};
        const CatFeedStyle &s = CatFeedDelegate::style();
        // The x at which the row's text starts: everything to its left is padding, the thumbnail
        // and the gap after it.
        const qreal identityX = s.sidePadding + s.rowPad + s.thumb + s.thumbGap;
        QSizeF expected, shown;
        if (piece == QLatin1String("rowTag") || piece == QLatin1String("identityTag")) {
            // Both sides count, border included: 2 × (5 + 1) = 12 px in width and 2 × (1 + 1) = 4
            // px in height.
            expected = QSizeF(small.horizontalAdvance(QStringLiteral("外部")) + 12, small.height() + 4);
            if (piece == QLatin1String("rowTag")) {
                const qreal nameW = QFontMetricsF(kit::uiFont(13, 500)).horizontalAdvance(QStringLiteral("未命名"));
                // The search starts 3 px past the end of the name, so that the name's own strokes
                // don't widen the measured box.
                shown = inkFrom(paintedRow(cat, {}), qFloor(identityX + nameW + 3), AT::whiteA10).size();
            } else {
                // The test owns the returned widget. adjustSize() has to come before the child is
                // measured, since the widget is never shown and its layout would not have been
                // applied.
                std::unique_ptr<QWidget> id(catIdentity(cat));
                id->adjustSize();
                shown = id->findChild<QWidget *>(QStringLiteral("catSourceTag"))->size();
            }
        } else if (piece == QLatin1String("rowGap")) {
            // Here the margins add 2 × (8 + 1) = 18 px in width and 2 × (4 + 1) = 10 px in height.
            expected = QSizeF(small.horizontalAdvance(QStringLiteral("零内容")) + 18, small.height() + 10);
            CatRowLook row;
            row.gap = QStringLiteral("零内容");
            // Measures the last 100 px of the 400 px row, where the badge stands; the thumbnail
            // and the one-letter name lie left of that and stay out of the box.
            shown = inkFrom(paintedRow(QJsonObject{{"name", "A"}}, row), 300, AT::whiteA10).size();
        } else {
            // The pill's margins add 2 × (6 + 1) = 14 px in width and 2 × (1 + 1) = 4 px in
            // height.
            expected = QSizeF(small.horizontalAdvance(QStringLiteral("谱系不全")) + 14, small.height() + 4);
            if (piece == QLatin1String("rowPill")) {
                DeskCoiLook look;
                look.partial = true;
                CatRowLook row;
                row.coi = look;
                shown = inkFrom(paintedRow(QJsonObject{{"name", "A"}}, row), 300, AT::hairline).size();
            } else {
                std::unique_ptr<QWidget> tag(coiPartialTag());
                shown = tag->size();
            }
        }
        // Font metrics are fractional while the measured box is in whole pixels, so a difference
        // of up to 1 px in each direction passes.
        QVERIFY2(qAbs(shown.width() - expected.width()) <= 1 && qAbs(shown.height() - expected.height()) <= 1,
                 qPrintable(QStringLiteral("%1×%2, not %3×%4")
                                .arg(shown.width()).arg(shown.height()).arg(expected.width()).arg(expected.height())));
    }

    void thumbWithoutPictureIsThePlaceholder()
    {
        // The thumb here is a bare file name, which the row is expected to treat like having no
        // picture.
        const QImage row = paintedRow(QJsonObject{{"name", "A"}, {"thumb", "local.png"}}, {});
        const CatFeedStyle &s = CatFeedDelegate::style();
        // Upper edge of the thumbnail inside the row: the gap between rows, then the row's own
        // padding.
        const int top = int(s.rowGapY + s.rowPad);
        // Left of the centred glyph, clear of the rounded corners.
        QCOMPARE(row.pixelColor(int(s.sidePadding + s.rowPad) + 3, top + int(s.thumb / 2)).rgba(), AT::surface.rgba());
    }

    // A picture still on its way is the image control's loading shade, not its placeholder.
    void thumbOnItsWayIsTheLoadingShade()
    {
        CatFeedModel model;
        model.setEntries({CatFeedEntry::ofCat(QJsonObject{{"name", "A"}, {"thumb", "http://127.0.0.1:1/a.jpg"}})});
        // Declared after the model, so it is destroyed before it. The delegate is handed this
        // view, where paintedRow() passes null.
        QListView view;
        auto *delegate = new CatFeedDelegate(&model, [](const QJsonObject &) { return CatRowLook{}; }, &view);
        QStyleOptionViewItem opt;
        opt.rect = QRect(QPoint(0, 0), delegate->sizeHint(opt, model.index(0)));
        opt.rect.setWidth(400);
        QImage row(opt.rect.size(), QImage::Format_ARGB32);
        row.fill(Qt::transparent);
        QPainter p(&row);
        // The row is painted straight away, with no turn of the event loop after the delegate is
        // made, so the picture can't have arrived yet.
        delegate->paint(&p, opt, model.index(0));
        p.end();
        const CatFeedStyle &s = CatFeedDelegate::style();
        const QPoint inThumb(int(s.sidePadding + s.rowPad) + 3, int(s.rowGapY + s.rowPad + s.thumb / 2));
        // The shade follows the motion clock, so the expected colour is computed from the clock's
        // value at this point; the clock must not have moved on since the paint.
        QCOMPARE(row.pixelColor(inThumb).rgba(), skeletonShade(MotionClock::I().value()).rgba());
    }

    // The breeding area's pickers list the cats that may be bred first: the register's newest
    // (a kitten of two months, a queen sold) come after the adults, in their order.
    void breedersComeBeforeKittensAndCatsSold()
    {
        BackendFixture f;
        const QDate today = CalendarDate::beijingToday();
        // Birthdays are counted back from today in Beijing, so the ages stay the same on whatever
        // day the test runs.
        const auto born = [&today](int monthsAgo) { return *CalendarDate::encode(today.addMonths(-monthsAgo)); };
        QJsonObject kitten = cat(1, 2), sold = cat(2, 2), adult = cat(3, 2), older = cat(4, 2);
        kitten.insert("birthday", born(2));
        sold.insert("birthday", born(30));
        // At 30 months this cat is older than the adult of 8 months, so its age can't be what
        // sends it to the back; the category does.
        sold.insert("category", 5);
        adult.insert("birthday", born(8));
        older.insert("birthday", born(40));
        const QJsonArray herd{kitten, sold, adult, older};
        f.server.on("GET", "/api/admin/cats", [herd](const RecordedRequest &r) {
            // Pages after the first are empty, so the herd isn't delivered twice if the feed asks
            // for more.
            return Answer::json(QJsonObject{{"list", r.queryValue("page_num") == u"0" ? herd : QJsonArray{}}});
        });
        Window win;
        // The arguments after the title are no pairing, sex 2 and breeders first. The dialog is
        // already open when the call returns, so the picker can be looked up without waiting.
        auto task = pickCat(&win.w, QStringLiteral("选母本"), std::nullopt, 2, true);
        auto *picker = win.picker<CatPicker>();
        QVERIFY(picker);
        QTRY_VERIFY(idle(picker->feed()));
        // The server sends 1, 2, 3, 4. Cats 3 and 4 (8 and 40 months) move ahead, 1 (2 months) and
        // 2 (sold) follow, and each group keeps the order it was sent in.
        QCOMPARE(rowsOf(picker->feed()), (QStringList{"3", "4", "1", "2"}));
        // The first dialog is closed and its task awaited before the second opens, because route()
        // takes whichever dialog it finds first. Popping the route counts as no choice, so the
        // task delivers an empty optional.
        win.route()->pop();
        QVERIFY(!await(std::move(task)));

        // The sires' picker of several cats orders them the same way.
        auto several = pickCatsMulti(&win.w, QStringLiteral("备选父本"), MultiCatPickerOptions{.ledgerHints = false, .sex = 2, .breeders = true});
        auto *multi = win.picker<MultiCatPicker>();
        QVERIFY(multi);
        QTRY_VERIFY(idle(multi->feed()));
        QCOMPARE(rowsOf(multi->feed()), (QStringList{"3", "4", "1", "2"}));
        win.route()->pop();
        QVERIFY(!await(std::move(several)));
    }

    void declinedCheckIsPlainPicker_data()
    {
        QTest::addColumn<bool>("withPairing");
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("animated");
        // Without a pairing no check may be sent, so the status and answer of these two rows go
        // unused; the test asserts a request count of 0.
        QTest::newRow("no pairing") << false << 200 << QJsonObject{} << false;
        QTest::newRow("no pairing, animated entrance") << false << 200 << QJsonObject{} << true;
        QTest::newRow("808") << true << 400
                             << QJsonObject{{"code", 808}, {"message", QStringLiteral("未开通")}} << false;
        // The code comes as text here and as a number in the row above; both forms have to be
        // understood as a declined check, not as a failed one.
        QTest::newRow("810 as text") << true << 403 << QJsonObject{{"code", "810"}} << false;
        // A successful answer that lacks "results" also leads to the plain picker.
        QTest::newRow("no results") << true << 200 << QJsonObject{{"data", QJsonObject{{"generations", 5}}}}
                                    << false;
    }
    void declinedCheckIsPlainPicker()
    {
        QFETCH(bool, withPairing);
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        QFETCH(bool, animated);
        // Overrides what init() set, so that one data row runs with the entrance animation;
        // cleanup() sets it back.
        AT::setReduceMotion(!animated);
        BackendFixture f;
        // 45 cats make one full page of 30 and a short one of 15, enough to see the second page
        // being held back and then the end of the list.
        serveHerd(f, 45);
        f.server.on("POST", "/api/admin/cat/breeding-check/batch", Answer::json(answer, status));
        Window win;
        auto task = pickCat(&win.w, QStringLiteral("选父本"),
                            withPairing ? std::optional(damPairing()) : std::nullopt);
        auto *picker = win.picker<CatPicker>();
        QVERIFY(picker);
        QTRY_VERIFY(idle(picker->feed()));
        QCOMPARE(f.server.count("/api/admin/cat/breeding-check/batch"), withPairing ? 1 : 0);
        QVERIFY(!picker->pairingOn());
        QVERIFY(!picker->pairingBar());
        CatFeed *feed = picker->feed();
        // Neither loading everything nor arranging is set up, so the list stays in the server's
        // order and grows by scrolling.
        QVERIFY(!feed->settings().loadAll);
        QVERIFY(!feed->settings().arrange);
        const CatRowLook look = feed->settings().look(feed->items().first());
        QVERIFY(look.sexGlyph);
        QVERIFY(!look.coi);
        // The first page fills the dialog: the next one waits for the scroll.
        QTest::qWait(50);
        QCOMPARE(f.server.count("/api/admin/cats"), 1);
        // The pairing check may go out beside the list page: read the page's own request.
        const RecordedRequest page = f.server.lastTo(QStringLiteral("/api/admin/cats"));
        QCOMPARE(page.queryValue("page_num"), QStringLiteral("0"));
        QCOMPARE(page.queryValue("page_size"), QStringLiteral("30"));
        QVERIFY(page.hasQuery("data_source"));
        QCOMPARE(rowsOf(feed).last(), QStringLiteral("more"));
        QTRY_VERIFY(feed->list()->isVisible()); // the entrance is over
        // Counted again once the list is visible: the size changes during the entrance must not be
        // taken for a scroll to the end.
        QCOMPARE(f.server.count("/api/admin/cats"), 1);
        feed->list()->verticalScrollBar()->setValue(feed->list()->verticalScrollBar()->maximum());
        QTRY_COMPARE(feed->items().size(), 45);
        QTRY_VERIFY(!feed->hasMore());
        QVERIFY(rowsOf(feed).last() != QLatin1String("more"));

        // Back to the top, since clickRow() needs its row in view. Row 1 is the second row, which
        // is cat 2.
        feed->list()->scrollToTop();
        clickRow(feed, 1);
        const std::optional<QJsonObject> picked = await(std::move(task));
        QCOMPARE(picked, std::optional(cat(2)));
    }

    // Arranged: full pedigrees, then partial, then cats without a result, each by
    // rising coefficient with ties in the service's order; no-parents cats folded.
    void arrangedOrder_data()
    {
        QTest::addColumn<bool>("lowFirst");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QStringList>("rows");
        // Full pedigrees come first: 5 at 0, then 1 and 6 tied at 12.5 in the server's order. Then
        // the partial ones, 7 at 0 and 3 at 3.0, then 4, which has no result. Cats 2 and 8 have no
        // registered parents and are behind the fold, although their coefficient is 0.
        QTest::newRow("low first") << true << false << QStringList{"5", "1", "6", "7", "3", "4", "fold"};
        QTest::newRow("low first, open")
            << true << true << QStringList{"5", "1", "6", "7", "3", "4", "fold", "2", "8"};
        // The server's order applies to the cats above the fold; 2 and 8 stay folded in this order
        // too.
        QTest::newRow("service order") << false << false << QStringList{"1", "3", "4", "5", "6", "7", "fold"};
    }
    void arrangedOrder()
    {
        QFETCH(bool, lowFirst);
        QFETCH(bool, open);
        QFETCH(QStringList, rows);
        BackendFixture f;
        serveHerd(f, 8);
        // Cat 4 is left out of the results to get a cat without a badge. Cat 99 is in the results
        // but not in the herd, and must not produce a row.
        f.server.on("POST", "/api/admin/cat/breeding-check/batch",
                    batchAnswer({pair(1, 12.5, "full"), pair(2, 0, "none"), pair(3, 3.0, "partial"),
                                 pair(5, 0, "full"), pair(6, 12.5, "full"), pair(7, 0, "partial"),
                                 pair(8, 0, "none"), pair(99, 1, "full")},
                                3));
        Window win;
        auto task = pickCat(&win.w, QStringLiteral("选父本"), damPairing());
        auto *picker = win.picker<CatPicker>();
        // Read right after opening, before the event loop has run, so the check is surely still
        // waiting for its answer.
        QVERIFY(picker->coiPending());
        QVERIFY(!picker->feed()); // the list waits for the check
        QTRY_VERIFY(idle(picker->feed()));
        const QJsonObject body =
            f.server.requestsTo("/api/admin/cat/breeding-check/batch").first().jsonObject();
        QCOMPARE(body, (QJsonObject{
                           {"anchor_id", 100}, {"role", "sire"}, {"population", "all"}, {"generations", 5}}));
        // Sorting by coefficient needs the later pages as well, so the arranged list fetches them
        // without waiting for a scroll.
        QVERIFY(picker->feed()->settings().loadAll);
        // A cat species allows no offspring of unknown sex: no note for the three left out.
        QCOMPARE(picker->excludedUnsexed(), 3);
        QVERIFY(!picker->note());

        if (!lowFirst) {
            QTest::mouseClick(picker->sortToggle(), Qt::LeftButton);
            QCOMPARE(picker->sortToggle()->findChild<QLabel *>("sortLabel")->text(),
                     QStringLiteral("原顺序"));
        }
        if (open) {
            // The fold's index is taken before the tap and is still right after it, because the
            // opened cats are inserted below the fold.
            const int fold = int(rowsOf(picker->feed()).indexOf("fold"));
            clickRow(picker->feed(), fold);
            QCOMPARE(picker->feed()->model()->at(fold).trailing, QStringLiteral("收起"));
        } else {
            // While folded, the fold is the last entry; its text counts the two cats it hides, 2
            // and 8.
            const CatFeedEntry fold = picker->feed()->model()->entries().last();
            QCOMPARE(fold.text, QStringLiteral("没登记父母 2 只 · 算不出"));
            QCOMPARE(fold.trailing, QStringLiteral("展开"));
        }
        QCOMPARE(rowsOf(picker->feed()), rows);
        // The fold's caret: up while the group is open (a tap folds it), the drop-down caret while it is folded.
        const QString caret = Glyphs::text(open ? Glyph::caretUp : Glyph::caretDown);
        const QList<mewstead::test::ScreenText> painted = mewstead::test::screenTexts(picker->feed());
        QVERIFY(std::any_of(painted.begin(), painted.end(), [&](const auto &t) { return t.text == caret; }));

        // Badges: a partial pedigree is a lower bound; a cat without a result has none.
        const auto partial = picker->lookOf(cat(3));
        QVERIFY(partial && partial->partial);
        QCOMPARE(partial->value, QStringLiteral("≥3.0%"));
        QVERIFY(!picker->lookOf(cat(4)));
        QVERIFY(!picker->feed()->settings().look(cat(4)).sexGlyph);

        // Saving a picture doesn't create missing folders, so the folder is made first. The data
        // tag in the file name keeps the rows from overwriting each other's picture.
        QDir().mkpath(QCoreApplication::applicationDirPath() + "/screenshots/pickers");
        win.w.grab().save(QCoreApplication::applicationDirPath() + "/screenshots/pickers/arranged_" +
                          QTest::currentDataTag() + ".png");
        // Escape closes the dialog without a choice, and the task then delivers no value. Awaiting
        // it lets the picker finish before the window and the server go away.
        QTest::keyClick(picker, Qt::Key_Escape);
        QCOMPARE(await(std::move(task)), std::nullopt);
    }

    // The arranged mode loads whole pages until it holds 400 cats, then stops by itself.
    void arrangedLoadingStopsAt400()
    {
        BackendFixture f;
        serveHerd(f, 1000);
        f.server.on("POST", "/api/admin/cat/breeding-check/batch", batchAnswer({pair(1, 2, "full")}));
        Window win;
        auto task = pickCat(&win.w, QStringLiteral("选父本"), damPairing());
        auto *picker = win.picker<CatPicker>();
        // Fourteen requests one after another can take longer than the usual polling time, hence
        // the wider limit.
        QTRY_VERIFY_WITH_TIMEOUT(picker->feed() && picker->feed()->items().size() >= 400, 10000);
        // Leaves time for one request too many to show up before the pages are counted.
        QTest::qWait(100);
        // After 13 pages there are 390 cats, below 400, so a 14th page is fetched: 14 × 30 = 420.
        // The herd of 1000 has more, so hasMore() stays true.
        QCOMPARE(picker->feed()->items().size(), 420);
        QCOMPARE(f.server.count("/api/admin/cats"), 14);
        QVERIFY(picker->feed()->hasMore());
        QCOMPARE(rowsOf(picker->feed()).first(), QStringLiteral("1"));
        QTest::keyClick(picker, Qt::Key_Escape);
        QCOMPARE(await(std::move(task)), std::nullopt);
    }

    // Typing hides the sort toggle and shows the plain search, badges kept;
    // clearing the search returns to the arranged list.
    void typingHidesSortToggle()
    {
        BackendFixture f;
        serveHerd(f, 6);
        f.server.on("POST", "/api/admin/cat/breeding-check/batch",
                    batchAnswer({pair(2, 0, "none"), pair(4, 7, "full")}));
        Window win;
        auto task = pickCat(&win.w, QStringLiteral("选父本"), damPairing());
        auto *picker = win.picker<CatPicker>();
        QTRY_VERIFY(idle(picker->feed()));
        QVERIFY(picker->sortToggle());
        // Cat 4 has the one usable result and leads; 1, 3, 5 and 6 have none and keep their order;
        // 2 has no registered parents and is folded.
        QCOMPARE(rowsOf(picker->feed()), (QStringList{"4", "1", "3", "5", "6", "fold"}));

        QLineEdit *edit = picker->searchField()->edit();
        // The spaces around the word check trimming: the query and the request's "name" are both
        // expected without them.
        edit->insert(QStringLiteral(" 猫 "));
        QVERIFY(picker->sortToggle()); // debounced: nothing before 250 ms
        {
            // The typed words begin 30 px into the search box: 8 px, the 14-px glyph, 8 px (they
            // stood 2 px further in, Qt's line edit's own margin).
            QWidget *box = edit->parentWidget()->parentWidget();
            const mewstead::test::Drawn shot(box);
            const QRectF typed = shot.placeOf(u"猫");
            QVERIFY2(!typed.isNull() && qAbs(typed.left() - 30) <= 1, qPrintable(QString::number(typed.left())));
        }
        // Polls past the debounce. The checks after it describe the search view, so they must not
        // run while the old query is still in force.
        QTRY_COMPARE(picker->query(), QStringLiteral("猫"));
        QVERIFY(!picker->sortToggle());
        QVERIFY(picker->pairingBar());
        QTRY_VERIFY(idle(picker->feed()));
        QCOMPARE(f.server.lastTo(QStringLiteral("/api/admin/cats")).queryValue("name"), QStringLiteral("猫"));
        QVERIFY(!picker->feed()->settings().loadAll);
        // A search result is neither sorted nor folded: cat 2 is back in its place among the
        // others.
        QCOMPARE(rowsOf(picker->feed()), (QStringList{"1", "2", "3", "4", "5", "6"}));
        const CatRowLook look = picker->feed()->settings().look(cat(4));
        // The coefficient comes from the check made on opening; the search keeps its result and
        // shows it with one decimal.
        QVERIFY(look.coi && look.coi->value == QStringLiteral("7.0%"));

        edit->clear();
        QTRY_VERIFY(picker->sortToggle());
        QTRY_VERIFY(idle(picker->feed()));
        QCOMPARE(rowsOf(picker->feed()), (QStringList{"4", "1", "3", "5", "6", "fold"}));
        // Searching and clearing rebuild the list but don't repeat the check, so one request is
        // still the total.
        QCOMPARE(f.server.count("/api/admin/cat/breeding-check/batch"), 1);
        QTest::keyClick(picker, Qt::Key_Escape);
        QCOMPARE(await(std::move(task)), std::nullopt);
    }

    // A failed check keeps the list usable in the service's order, without badges
    // or sex glyphs; a tap on the note checks again and arranges the list.
    void failedCheckRetries()
    {
        BackendFixture f;
        serveHerd(f, 3);
        // Queued answers are given out in order: the first check fails with status 500 and the
        // retry gets the good result.
        f.server.queue(
            "POST", "/api/admin/cat/breeding-check/batch",
            {Answer::json(QJsonObject{{"message", "boom"}}, 500), batchAnswer({pair(3, 1, "full")})});
        Window win;
        auto task = pickCat(&win.w, QStringLiteral("选父本"), damPairing());
        auto *picker = win.picker<CatPicker>();
        QTRY_VERIFY(picker->coiFailed());
        QTRY_VERIFY(idle(picker->feed()));
        QCOMPARE(picker->note()->findChild<QLabel *>("noteText")->text(),
                 QStringLiteral("近亲系数没算出来,点一下重试"));
        QCOMPARE(rowsOf(picker->feed()), (QStringList{"1", "2", "3"}));
        const CatRowLook look = picker->feed()->settings().look(cat(1));
        // The missing sex glyph sets this state apart from a declined check, where the plain
        // picker does show it.
        QVERIFY(!look.coi && !look.sexGlyph);

        QTest::mouseClick(picker->note(), Qt::LeftButton);
        // The tap takes effect at once: the check is pending again and the feed is gone, so a feed
        // pointer held from before must not be used after this.
        QVERIFY(picker->coiPending());
        QVERIFY(!picker->feed());
        QTRY_VERIFY(picker->coiLoaded());
        QTRY_VERIFY(idle(picker->feed()));
        QVERIFY(!picker->note());
        QCOMPARE(rowsOf(picker->feed()), (QStringList{"3", "1", "2"}));
        // Three cats fit on one page, so each feed makes one request: one after the failed check
        // and one for the list built after the retry.
        QCOMPARE(f.server.count("/api/admin/cats"), 2);
        QTest::keyClick(picker, Qt::Key_Escape);
        QCOMPARE(await(std::move(task)), std::nullopt);
    }

    // The same id on two pages is shown once; a full page followed by a short
    // one ends the feed. A failed later page keeps the cats and retries that page,
    // on a tap on its footer or when the user scrolls to the end again.
    void pagesJoinWithoutDuplicates_data()
    {
        QTest::addColumn<bool>("byScrolling");
        QTest::newRow("footer tapped") << false;
        QTest::newRow("scrolled to the end again") << true;
    }
    void pagesJoinWithoutDuplicates()
    {
        QFETCH(bool, byScrolling);
        BackendFixture f;
        QJsonArray first, second;
        for (int i = 1; i <= 30; ++i)
            first.append(cat(i));
        // Cat 30 is sent a second time, so 30 + 2 cats received make 31 shown.
        second.append(cat(30));
        second.append(cat(31));
        // The order matters: page 0, then the failure of page 1, then the answer to its retry.
        f.server.queue("GET", "/api/admin/cats",
                       {Answer::json(QJsonObject{{"list", first}}), Answer::status(500),
                        Answer::json(QJsonObject{{"list", second}})});
        Window win;
        auto task = pickCat(&win.w, QStringLiteral("选猫"));
        auto *picker = win.picker<CatPicker>();
        CatFeed *feed = picker->feed();
        // Watches the model for the rest of the test and reports a test failure if its row signals
        // and contents disagree while pages are added.
        QAbstractItemModelTester tester(feed->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_VERIFY(idle(feed));
        feed->list()->verticalScrollBar()->setValue(feed->list()->verticalScrollBar()->maximum());
        QTRY_VERIFY(feed->error());
        QCOMPARE(feed->items().size(), 30);
        QCOMPARE(rowsOf(feed).last(), QStringLiteral("more"));
        QVERIFY(feed->model()->entries().last().failed);
        if (byScrolling) {
            // The bar has to leave the end first: it already stands at its maximum, and setting an
            // unchanged value emits no signal, so nothing would be loaded.
            QScrollBar *bar = feed->list()->verticalScrollBar();
            bar->setValue(0);
            bar->setValue(bar->maximum());
        } else {
            // The last row is the footer, at index 30 after the 30 cats; activating it stands for
            // the tap.
            feed->activate(int(feed->model()->rowCount() - 1));
        }
        // Both conditions are polled, since a feed that has failed and isn't fetching could count
        // as idle before the retry is through.
        QTRY_VERIFY(idle(feed) && !feed->error());
        QCOMPARE(feed->items().size(), 31);
        QVERIFY(!feed->hasMore());
        // The retry asks for page 1 again; had the failure moved the feed on, this would read 2
        // and cat 31 would be lost.
        QCOMPARE(f.server.requestsTo("/api/admin/cats").last().queryValue("page_num"), QStringLiteral("1"));
        QCOMPARE(int(rowsOf(feed).count("30")), 1);
        QTest::keyClick(picker, Qt::Key_Escape);
        QCOMPARE(await(std::move(task)), std::nullopt);
    }

    // A failed first page shows the compact error state whose retry starts over;
    // an empty answer says what was searched for.
    void failedFirstPageAndEmptySearch()
    {
        BackendFixture f;
        // One answer for each step: the first page fails, the retry finds one cat, and the search
        // finds nothing.
        f.server.queue("GET", "/api/admin/cats",
                       {Answer::status(500), Answer::json(QJsonObject{{"list", QJsonArray{cat(1)}}}),
                        Answer::json(QJsonObject{{"list", QJsonArray{}}})});
        Window win;
        auto task = pickCat(&win.w, QStringLiteral("选猫"));
        auto *picker = win.picker<CatPicker>();
        CatFeed *feed = picker->feed();
        // The feed shows one state page at a time, told apart by object name; the null check
        // covers the time before there is one.
        QTRY_VERIFY(feed->current() && feed->current()->objectName() == QLatin1String("catFeedError"));
        auto *error = feed->current()->findChild<ErrorState *>();
        QVERIFY(error);
        error->retry();
        QTRY_COMPARE(feed->items().size(), 1);
        // With no cats loaded there is nothing to continue from, so the retry asks for page 0.
        QCOMPARE(f.server.requestsTo("/api/admin/cats").last().queryValue("page_num"), QStringLiteral("0"));

        // The feed pointer taken before the search is used after it too: without a pairing, the
        // picker keeps the same feed while searching.
        picker->searchField()->edit()->insert(QStringLiteral("无名"));
        QTRY_VERIFY(feed->current() && feed->current()->objectName() == QLatin1String("catFeedEmpty"));
        QCOMPARE(feed->current()->findChild<QLabel *>("catFeedEmptyNote")->text(),
                 QStringLiteral("没找到「无名」· 名字或编号都可以搜"));
        QTest::keyClick(picker, Qt::Key_Escape);
        QCOMPARE(await(std::move(task)), std::nullopt);
    }
};
MEWSTEAD_TEST(TestCatPicker)

class TestMultiCatPicker : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Keeps entrance animations out of these tests, as clicks follow soon after the dialogs open.
    void init() { AT::setReduceMotion(true); }
    void cleanup() { AT::setReduceMotion(false); }

    // Stubs of preselected ids take the full map in their own place once the list brings the cat.
    void stubsFilledInPlace_data()
    {
        // The second row covers an id that the list doesn't bring; it must still be returned, as a
        // map with its id alone.
        QTest::addColumn<bool>("listed");
        QTest::newRow("cat 5 in the list") << true;
        QTest::newRow("cat 5 never comes") << false;
    }
    void stubsFilledInPlace()
    {
        QFETCH(bool, listed);
        BackendFixture f;
        // Has a name but none of the other fields a listed cat has, so the final comparison shows
        // that a map given by the caller comes back as it was.
        const QJsonObject nine{{"id", 9}, {"name", QStringLiteral("九九")}};
        f.server.on(
            "GET", "/api/admin/cats",
            Answer::json(QJsonObject{{"list", listed ? QJsonArray{cat(5), cat(7)} : QJsonArray{cat(7)}}}));
        Window win;
        auto task = pickCatsMulti(&win.w, QStringLiteral("选猫"),
                                  {.ledgerHints = false, .preselected = {nine}, .preselectedIds = {5, 9}});
        auto *picker = win.picker<MultiCatPicker>();
        // Read before the list has arrived: the stub of 5 counts as selected just like the full
        // map of 9.
        QCOMPARE(picker->countLabel()->text(), QStringLiteral("已选 2"));
        QTRY_VERIFY(idle(picker->feed()));
        QCOMPARE(f.server.count("/api/admin/content/cat-ledger"), 0);
        QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
        const auto result = await(std::move(task));
        const QJsonObject five = listed ? cat(5) : QJsonObject{{"id", 5}};
        // The result follows the order of the preselected ids, 5 then 9, whether or not 5 was
        // filled in by the list.
        QCOMPARE(result, std::optional(QList<QJsonObject>{five, nine}));
    }

    // Dropping a cat and choosing it again puts it last.
    void reselectMovesToEnd()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/cats",
                    Answer::json(QJsonObject{{"list", QJsonArray{cat(1), cat(2), cat(3)}}}));
        Window win;
        auto task = pickCatsMulti(&win.w, QStringLiteral("选猫"), {.ledgerHints = false});
        auto *picker = win.picker<MultiCatPicker>();
        QTRY_VERIFY(idle(picker->feed()));
        // The fourth click hits cat 1 again and drops it, which leaves 2 and 3. The click after
        // the check below adds it back at the end: 2, 3, 1.
        for (int row : {0, 1, 2, 0})
            clickRow(picker->feed(), row);
        QVERIFY(!picker->feed()->settings().look(cat(1)).checked.value());
        clickRow(picker->feed(), 0);
        QVERIFY(picker->feed()->settings().look(cat(1)).checked.value());
        QCOMPARE(picker->countLabel()->text(), QStringLiteral("已选 3"));
        QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
        QCOMPARE(await(std::move(task)), std::optional(QList<QJsonObject>{cat(2), cat(3), cat(1)}));
    }

    // Confirming with nothing selected is an empty list; closing otherwise is none.
    void emptyConfirmIsEmptyList_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirm") << true;
        QTest::newRow("escape") << false;
    }
    void emptyConfirmIsEmptyList()
    {
        QFETCH(bool, confirm);
        BackendFixture f;
        f.server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"list", QJsonArray{cat(1)}}}));
        Window win;
        auto task = pickCatsMulti(&win.w, QStringLiteral("选猫"), {.ledgerHints = false});
        auto *picker = win.picker<MultiCatPicker>();
        QTRY_VERIFY(idle(picker->feed()));
        QCOMPARE(picker->confirmButton()->findChild<QLabel *>()->text(), QStringLiteral("确定(0)"));
        if (confirm)
            QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
        else
            QTest::keyClick(picker, Qt::Key_Escape);
        const auto result = await(std::move(task));
        // Tells the two ways out apart: a confirmed empty selection is a value holding an empty
        // list, while Escape gives no value.
        QCOMPARE(result.has_value(), confirm);
        if (result)
            QVERIFY(result->isEmpty());
    }

    // The ledger's suggestions come above the list while the search is empty.
    void ledgerSuggestions()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/cats",
                    Answer::json(QJsonObject{{"list", QJsonArray{cat(1), cat(2)}}}));
        // Just the first entry qualifies. Cat 3 has no ledger, cat 4 has no gap, cat 5 has a null
        // gap, the next has no "cat_id", and the last isn't an object. These are skipped one by
        // one without failing the rest, unlike a "cat_id" of the wrong type.
        const QJsonArray list{
            QJsonObject{{"cat_id", 2},
                        {"name", QStringLiteral("二")},
                        {"cover", "http://127.0.0.1:1/c.jpg"},
                        {"ledger", QJsonObject{{"gap", QStringLiteral("零内容")}, {"pv_7d", 12}}}},
            QJsonObject{{"cat_id", 3}, {"name", QStringLiteral("三")}},
            QJsonObject{{"cat_id", 4}, {"ledger", QJsonObject{{"pv_7d", 3}}}},
            QJsonObject{{"cat_id", 5}, {"ledger", QJsonObject{{"gap", QJsonValue()}, {"pv_7d", 3}}}},
            QJsonObject{{"name", QStringLiteral("无号")}, {"ledger", QJsonObject{{"gap", "x"}}}},
            QJsonValue(7)};
        f.server.on("GET", "/api/admin/content/cat-ledger",
                    Answer::json(QJsonObject{{"data", QJsonObject{{"list", list}}}}));
        Window win;
        // Leaves the ledger hints at their default, which asks for the ledger. Cat 2 is
        // preselected by id to check that its suggestion and its list row share one selection.
        auto task = pickCatsMulti(&win.w, QStringLiteral("选猫"), {.preselectedIds = {2}});
        auto *picker = win.picker<MultiCatPicker>();
        QTRY_VERIFY(picker->suggestions().has_value());
        QTRY_VERIFY(idle(picker->feed()));
        QCOMPARE(picker->suggestions()->size(), 1);
        // A header and the suggested cat 2, then a second header and the full list, in which cat 2
        // appears again: a suggestion doesn't remove the cat from the list.
        QCOMPARE(rowsOf(picker->feed()), (QStringList{"section", "2", "section", "1", "2"}));
        const CatFeedEntry &head = picker->feed()->model()->at(0);
        QVERIFY(head.gold);
        QCOMPARE(head.text, QStringLiteral("猜你想拍 · 被看得多还没内容"));
        QCOMPARE(picker->feed()->settings().look(picker->feed()->model()->at(1).cat).gap,
                 QStringLiteral("7日12看·零内容"));
        // Both rows of a suggested cat show the same selection.
        QVERIFY(picker->feed()->settings().look(picker->feed()->model()->at(4).cat).checked.value());

        QDir().mkpath(QCoreApplication::applicationDirPath() + "/screenshots/pickers");
        win.w.grab().save(QCoreApplication::applicationDirPath() +
                          "/screenshots/pickers/multi_suggestions.png");

        picker->searchField()->edit()->insert(QStringLiteral("猫"));
        QTRY_COMPARE(picker->query(), QStringLiteral("猫"));
        QTRY_VERIFY(idle(picker->feed()));
        QVERIFY(!rowsOf(picker->feed()).contains("section"));
        picker->searchField()->edit()->clear();
        QTRY_VERIFY(picker->query().isEmpty());
        QTRY_VERIFY(idle(picker->feed()));
        QCOMPARE(rowsOf(picker->feed()).first(), QStringLiteral("section"));
        // The suggestions come back after the search without a new request, so the picker has kept
        // them.
        QCOMPARE(f.server.count("/api/admin/content/cat-ledger"), 1);

        QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
        const auto result = await(std::move(task));
        QVERIFY(result && result->size() == 1);
        // Whichever came first, the list page or the suggestion, filled the stub.
        QCOMPARE(CatFeed::idOf(result->first()), 2);
        // A bare stub has one key, its id; more than one key means that it was replaced by a
        // fuller map.
        QVERIFY(result->first().size() > 1);
    }

    void ledgerReading_data()
    {
        QTest::addColumn<QJsonObject>("ledger");
        QTest::addColumn<QString>("gap");
        // Views are cut down to a whole number, not rounded: 12.7 is shown as 12.
        QTest::newRow("views") << QJsonObject{{"gap", QStringLiteral("零内容")}, {"pv_7d", 12.7}}
                               << QStringLiteral("7日12看·零内容");
        // Zero views add no prefix, so the gap text stands alone.
        QTest::newRow("no views") << QJsonObject{{"gap", QStringLiteral("零内容")}, {"pv_7d", 0}}
                                  << QStringLiteral("零内容");
        // The view count is left out for this gap although there are 9 views.
        QTest::newRow("other gap") << QJsonObject{{"gap", QStringLiteral("缺视频")}, {"pv_7d", 9}}
                                   << QStringLiteral("缺视频");
    }
    void ledgerReading()
    {
        QFETCH(QJsonObject, ledger);
        QFETCH(QString, gap);
        // Calls the text function directly, so these cases need neither server nor dialog.
        QCOMPARE(MultiCatPicker::gapText(ledger), gap);
    }

    // A "cat_id" that is not a number fails the whole ledger: no suggestions.
    void malformedLedgerHidesSuggestions()
    {
        // The id is the text "2", which is not converted to a number: reading it throws, where
        // entries that merely lack something are skipped.
        QVERIFY_THROWS_EXCEPTION(
            std::exception,
            MultiCatPicker::suggestionsOf(QJsonObject{
                {"list", QJsonArray{QJsonObject{{"cat_id", "2"}, {"ledger", QJsonObject{{"gap", "x"}}}}}}}));
        BackendFixture f;
        f.server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"list", QJsonArray{cat(1)}}}));
        // The dialog part checks a ledger request that fails with status 500: the list must still
        // load and show its one cat without headers.
        f.server.on("GET", "/api/admin/content/cat-ledger", Answer::status(500));
        Window win;
        auto task = pickCatsMulti(&win.w, QStringLiteral("选猫"));
        auto *picker = win.picker<MultiCatPicker>();
        QTRY_COMPARE(f.server.count("/api/admin/content/cat-ledger"), 1);
        QTRY_VERIFY(idle(picker->feed()));
        // The server has counted the request, but its answer may still be on the way. The short
        // wait lets it arrive, so that missing suggestions come from the failure and not from
        // reading too early.
        QTest::qWait(20);
        QVERIFY(!picker->suggestions());
        QCOMPARE(rowsOf(picker->feed()), QStringList{"1"});
        QTest::keyClick(picker, Qt::Key_Escape);
        QCOMPARE(await(std::move(task)), std::nullopt);
    }
};
MEWSTEAD_TEST(TestMultiCatPicker)


#include "test_cat_pickers.moc"
