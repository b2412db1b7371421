// The pet module previews with state of their own: the cat swiper (pages, marks, autoplay,
// hover pause, tabs and counts, remote structure), the cat list (tabs filed by category id,
// the grid and list switch, the empty tab), the rail, the slide (stage, thumbnail strip) and the
// introduction (fold, facts, stepper, notes), alone and inside the designer's canvas. What the
// moving previews share (autoplay, hover pause, a shrinking list) runs as one table over them.

#include "desktop/features/storefront/pets/pc_auto_scroll.h"
#include "desktop/features/storefront/pets/pc_cat_introduce.h"
#include "desktop/features/storefront/pets/pc_cat_list.h"
#include "desktop/features/storefront/pets/pc_cat_slide.h"
#include "desktop/features/storefront/pets/pc_cat_scroll.h"
#include "desktop/features/storefront/pets/pc_cats.h"
#include "desktop/features/storefront/pets/pc_footprint.h"
#include "desktop/features/storefront/pets/pc_legacy_pets.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"
#include "desktop/features/storefront/pets/pc_magic_record.h"
#include "desktop/features/storefront/pets/pc_pet_showcase.h"
#include "desktop/features/storefront/pets/pc_planet.h"
#include "desktop/features/storefront/renderer/pc_rails.h"
#include "desktop/features/storefront/pets/pc_statis.h"
#include "desktop/features/storefront/pets/pc_video_wall.h"
#include "desktop/features/storefront/pets/pc_pet_motion.h"
#include "desktop/features/storefront/pets/pc_pet_tabs.h"
#include "desktop/features/storefront/renderer/pc_module_canvas.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/json/ordered_page.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

using namespace pc;
using mewstead::test::screenshotDir;
using mewstead::test::showExposed;
using mewstead::test::colourText;
using mewstead::test::Look;

namespace {

// Parses a JSON literal for the fixtures. Text that ojson::read cannot parse becomes a default
// Value instead of failing here, so a mistyped fixture reaches the preview as a value without
// content and shows up later as a wrong drawing. Check the literal first when a test fails oddly.
ojson::Value J(const QByteArray &json)
{
    const std::optional<ojson::Value> v = ojson::read(json);
    return v ? *v : ojson::Value();
}

// A local pet entry as the module editor stores it.
QByteArray petJson(int id, const char *name, const char *extra = "")
{
    // Extra is spliced in raw behind "sex", still inside the "cat" map, so it must start with a
    // comma and be valid JSON by itself. For example, petJson(2, "B", ", \"introduce\": \"亲人\"")
    // makes introduce a sibling of name. Keys that belong beside "cat", such as statusTag, cannot
    // be given this way; railBadgesTailAndTabs writes those entries by hand.
    return QByteArray("{\"cat\": {\"id\": ") + QByteArray::number(id) + ", \"name\": \"" + name +
           "\", \"variety\": \"英短\", \"sex\": 1" + extra + "}}";
}

// A pet entry filed under a category of the module.
QByteArray filed(int id, const char *name, const char *categoryId)
{
    // The category id goes beside "cat", not into it, which is where the list and the showcase
    // look when they file a pet. These cats carry neither variety nor sex, unlike those of
    // petJson.
    return QByteArray("{\"categoryId\": \"") + categoryId + "\", \"cat\": {\"id\": " + QByteArray::number(id) + ", \"name\": \"" +
           name + "\"}}";
}

// Builds n pets with ids from 1 to n and names from 猫1 to 猫n, so the preview's index i shows
// 猫(i+1). Tests lean on that shift: index 2 must read 猫3. With n = 0 the result is the empty list
// "[]". Extra goes into each cat alike.
QByteArray pets(int n, const char *extra = "")
{
    QByteArray out = "[";
    // The name is a temporary array, which lives to the end of the full expression. That is long
    // enough for petJson to copy the characters behind constData() into its result.
    for (int i = 0; i < n; ++i)
        out += (i ? ", " : "") + petJson(i + 1, QByteArray("猫" + QByteArray::number(i + 1)).constData(), extra);
    return out + "]";
}

// Object and list are parsed apart from each other, so a test can hand over the wrong kind of JSON
// for either: swiperBadInput passes "[1, 2]" as the object and a map as the list.
ojson::Map swiperModule(const QByteArray &object, const QByteArray &list)
{
    return ojson::Map{{u"type"_qs, qint64(100)}, {u"key"_qs, u"compose-cats"_qs}, {u"object"_qs, J(object)}, {u"list"_qs, J(list)}};
}

// Gives the same map as petModule(109, object, list), under a name that says which preview the
// test is about.
ojson::Map railModule(const QByteArray &object, const QByteArray &list)
{
    return ojson::Map{{u"type"_qs, qint64(109)}, {u"key"_qs, u"compose-cat-scroll"_qs}, {u"object"_qs, J(object)}, {u"list"_qs, J(list)}};
}

// Gives the same map as petModule(102, object, list); the tests of the cat list use this shorter
// form.
ojson::Map listModule(const QByteArray &object, const QByteArray &list)
{
    return ojson::Map{{u"type"_qs, qint64(102)}, {u"key"_qs, u"compose-cat-list"_qs}, {u"object"_qs, J(object)}, {u"list"_qs, J(list)}};
}

// Builds the module map for any pet type in the table below, for the tests that run one body over
// several types.
ojson::Map petModule(int type, const QByteArray &object, const QByteArray &list)
{
    // The table is built once and shared by later calls. A type that is absent from it gets an
    // empty key, because QHash::value returns a default QString, so a new module type needs its
    // entry here before it can be tested through petModule.
    static const QHash<int, QString> keys{{100, u"compose-cats"_qs}, {102, u"compose-cat-list"_qs}, {103, u"compose-cat-slide"_qs}, {104, u"compose-auto-scroll"_qs},
                                          {105, u"compose-cat-introduce"_qs},
                                          {106, u"compose-pet-showcase"_qs}, {107, u"compose-magic-record"_qs},
                                          {108, u"compose-planet"_qs}, {110, u"compose-video-wall"_qs},
                                          {111, u"compose-footprint"_qs}, {101, u"compose-statis"_qs}, {109, u"compose-cat-scroll"_qs}};
    return ojson::Map{{u"type"_qs, qint64(type)}, {u"key"_qs, keys.value(type)}, {u"object"_qs, J(object)}, {u"list"_qs, J(list)}};
}

// The cat on show of the previews that page through their cats.
int shownIndex(const PcLiveModule *m)
{
    if (auto *c = qobject_cast<const PcCats *>(m))
        return c->currentPage();
    if (auto *s = qobject_cast<const PcCatSlide *>(m))
        return s->currentIndex();
    if (auto *i = qobject_cast<const PcCatIntroduce *>(m))
        return i->currentIndex();
    return -1;
}

// The counterpart of shownIndex for the autoplay timer. For another class, or for null, it returns
// false, the same answer as a stopped timer. A new moving preview must therefore be added here, or
// a check that its timer is off would hold without asking it.
bool timerOn(const PcLiveModule *m)
{
    if (auto *c = qobject_cast<const PcCats *>(m))
        return c->timerActive();
    if (auto *s = qobject_cast<const PcCatSlide *>(m))
        return s->timerActive();
    if (auto *i = qobject_cast<const PcCatIntroduce *>(m))
        return i->timerActive();
    return false;
}

// Where the pointer rests on each to stand for the buyer's finger.
QString hoverTagOf(int type)
{
    // Picks the node whose centre the hover tests point at. Anything other than 100 and 103 gets
    // the introduction's card, which fits because movingPreviews calls this with 100, 103 and 105.
    return type == 100 ? u"cats-swiper"_qs : type == 103 ? u"slide-stage"_qs : u"intro-card"_qs;
}

// The light page's scope, built on the first call and then shared as a const reference by the
// tests. One that needs the dark page builds its own scope from inkPreset, as footprintLooks does.
const PcScope &paper()
{
    static const PcScope s = PcScope::forPage(storefront::PageStyle::paperPreset());
    return s;
}

// A module without a root or without the tag gives a rect of -1 in each part, so a missing node
// turns into a failed comparison with the expected size instead of a null dereference. Coordinates
// are the module's own; for a point on the canvas, add moduleRect(i).topLeft().
QRectF rectOf(const PcLiveModule &m, const QString &tag)
{
    const Node *n = m.root() ? find(*m.root(), tag) : nullptr;
    return n ? n->rect : QRectF(-1, -1, -1, -1);
}

// Accepts a null node, so that the result of find can be passed straight in. A missing tag and a
// node with empty text both give an empty string. A test that expects empty text must prove in
// some other way that the node is there.
QString textIn(const Node *n, const QString &tag)
{
    const Node *t = n ? find(*n, tag) : nullptr;
    return t ? t->text : QString();
}

// Without a root the answer is false, so a check that something is absent also holds for a module
// that has not been laid out. Pair such a check with one for something that must be present.
bool has(const PcLiveModule &m, const QString &tag)
{
    return m.root() && find(*m.root(), tag);
}

// Delivers a mouse event synchronously: the widget has handled it when this returns, so state can
// be checked on the next line without running the event loop.
void send(QWidget *w, QEvent::Type type, const QPointF &at)
{
    // The buttons held are those after the event, as Qt reports them: left is down on a press and
    // up again on the release. Moves go out with nothing held, so this helper can hover but cannot
    // drag; recordDividerDragsInTheCanvas builds its own move event for that.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// The pointer arrives before it presses, as a real one does, so hover state is up to date when the
// press is handled.
void click(QWidget *w, const QPointF &at)
{
    send(w, QEvent::MouseMove, at);
    send(w, QEvent::MouseButtonPress, at);
    send(w, QEvent::MouseButtonRelease, at);
}

// Local cats with autoplay every 2000 ms. loadMode 1 matters: without it the previews take the
// module as remote and draw grey structure instead of the list. pauseOnTouch is left out on
// purpose, since the hover tests also check that pausing is what happens by default.
const char *kLocal = "{\"loadMode\": 1, \"motion\": {\"autoplay\": true, \"intervalMs\": 2000}}";

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. init and cleanup run around each row, not once for the whole class, so a test may
// change the motion setting without harming the next.
class TestPetPreviews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With reduced motion a page change lands at once, which lets most tests compare pagerOffset
    // straight after a step. Tests of a glide or a splash switch it off themselves.
    void init() { AT::setReduceMotion(true); }
    // Runs after a failed check too. A test that stops between its own two calls of
    // setReduceMotion therefore does not leave its setting to the following tests. The value is
    // set to false and not to what it was before.
    void cleanup() { AT::setReduceMotion(false); }

    // Checks the swiper's measures by setting new inputs on one and the same object, so it also
    // shows that a changed module is laid out anew each time and keeps nothing of the height
    // before it.
    void swiperGeometry()
    {
        PcCats cats;
        cats.setInputs(swiperModule(kLocal, pets(3)), paper(), 375);
        // 343 wide inside the 16-px inset; 4:3 photo; a meta line and no introduction.
        const QRectF sw = rectOf(cats, u"cats-swiper"_qs);
        // 343 × 0.75 gives 257.25, so the swiper is 12 + 257.25 + 23 + 21 = 313.25 high. QCOMPARE
        // compares doubles with a small relative tolerance, which is why these fractions can be
        // written as sums.
        const qreal photo = 343 * 0.75;
        QCOMPARE(sw.width(), 343.0);
        QCOMPARE(sw.height(), 12 + photo + 23 + 21);
        // The marks lie over the photo's lower end: they start 24 px above the height of a photo,
        // at 257.25 - 24 = 233.25 from the swiper's top, and are 23 high.
        QCOMPARE(rectOf(cats, u"cats-marks"_qs).top() - sw.top(), photo - 24);
        QCOMPARE(rectOf(cats, u"cats-marks"_qs).height(), 23.0);
        QCOMPARE(textIn(cats.root(), u"name"_qs), u"猫1"_qs);
        QVERIFY(!has(cats, u"cats-page-1"_qs)); // only the page on screen is built

        // One introduction anywhere gives every page its band; one pet has no marks.
        const QByteArray withIntro = "[" + petJson(1, "A") + ", " + petJson(2, "B", ", \"introduce\": \"亲人\"") + "]";
        // Cat A has no introduction and is the page on show, yet the height grows by 49 to 362.25.
        // The band is reserved from the whole list, so the height does not jump while paging to B.
        cats.setInputs(swiperModule(kLocal, withIntro), paper(), 375);
        QCOMPARE(rectOf(cats, u"cats-swiper"_qs).height(), 12 + photo + 23 + 21 + 49);
        cats.setInputs(swiperModule(kLocal, pets(1)), paper(), 375);
        QVERIFY(!has(cats, u"cats-marks"_qs));
        // A ratio of 3:4 makes the photo 133.33 % of its width.
        cats.setInputs(swiperModule("{\"loadMode\": 1, \"card\": {\"ratio\": \"3:4\"}}", pets(2)), paper(), 375);
        // 343 × 4 / 3 is 457.33, or 133.33 % of the width. Multiplying by 10000, rounding and
        // dividing by 100 keeps two decimals, so the endless fraction can be compared with a short
        // literal.
        QCOMPARE(std::round(rectOf(cats, u"photo"_qs).height() / 343 * 10000) / 100, 133.33);
        // A long name ends in "…" before the price, which keeps its whole amount at the card's right.
        const QByteArray longName = "[" + petJson(1, "一只名字特别特别长的猫咪名字特别特别长的猫咪", ", \"price\": 300000") + "]";
        // Name and price compete for one line here. The name is the part that gives way, while
        // 300000 must come out with its separator and uncut.
        cats.setInputs(swiperModule(kLocal, longName), paper(), 375);
        const Node *amount = find(*cats.root(), u"price-amount"_qs);
        QVERIFY(amount && !amount->lines.empty());
        QCOMPARE(amount->lines.front().text, u"300,000"_qs);
        QCOMPARE(rectOf(cats, u"price"_qs).right(), rectOf(cats, u"card"_qs).right() - 2);
        // The line as laid out is checked, not Node::text: the cut shows in lines, so textIn would
        // be the wrong helper for this.
        QVERIFY(find(*cats.root(), u"name"_qs)->lines.front().text.endsWith(u'\u2026'));
        // At least 10 px stay between the name's box and the price, also when the name had to be
        // cut.
        QVERIFY(rectOf(cats, u"name"_qs).right() + 10 <= rectOf(cats, u"price"_qs).left());
    }

    // Rows for mapping a tap to a page. With 10 or 12 pets the marks are a bar, where x 60 of 10
    // pages gives page 5, x 500 is clamped to 9 and x -4 to 0. With 3 or 4 they are dots whose
    // spans depend on the current page, because the current dot is wider: for page 0 of 3, x 21 is
    // still dot 0 and x 23 is dot 1.
    void marksTap_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("current");
        QTest::addColumn<qreal>("x");
        QTest::addColumn<int>("page");
        QTest::newRow("bar of 10, middle") << 10 << 0 << 60.0 << 5;
        QTest::newRow("bar, past the end") << 10 << 0 << 500.0 << 9;
        QTest::newRow("bar, before the start") << 12 << 3 << -4.0 << 0;
        QTest::newRow("current dot is wide") << 3 << 0 << 21.0 << 0;
        QTest::newRow("next dot") << 3 << 0 << 23.0 << 1;
        QTest::newRow("past the last dot") << 3 << 0 << 100.0 << 2;
        QTest::newRow("current in the middle") << 4 << 1 << 30.0 << 1;
    }
    void marksTap()
    {
        QFETCH(int, count);
        QFETCH(int, current);
        QFETCH(qreal, x);
        QFETCH(int, page);
        // markAt is static and takes all it needs as arguments, so the mapping is tested without
        // building a swiper.
        QCOMPARE(PcCats::markAt(x, count, current), page);
    }

    // Follows one whole run of autoplay by recording the page at each changed signal, then checks
    // that the timer rests, restarts after a jump by hand and stops when the module is no longer
    // running.
    void autoplayRunsOnceThroughAndStops()
    {
        PcCats cats;
        cats.setTimeScale(0.01);
        cats.setRunning(true);
        cats.setInputs(swiperModule(kLocal, pets(3)), paper(), 375);
        // The time scale shortens the waiting, not the reported period: the getter still gives the
        // 2000 ms of the settings.
        QCOMPARE(cats.timerPeriod(), 2000);
        QList<int> seen{cats.currentPage()};
        // The changed signal may come for reasons other than a new page, so a page is added when
        // it differs from the last one recorded. That keeps the list equal to the order of pages
        // whatever else redraws.
        connect(&cats, &PcLiveModule::changed, this, [&] {
            if (seen.last() != cats.currentPage())
                seen << cats.currentPage();
        });
        // QTRY_COMPARE runs the event loop until the value matches or its timeout ends; without
        // that loop the timer could not fire at all.
        QTRY_COMPARE(cats.currentPage(), 2);
        QCOMPARE(seen, (QList<int>{0, 1, 2}));
        QVERIFY(!cats.timerActive()); // rests on the last page
        // At a scale of 0.01 a period of 2000 ms lasts about 20 ms, so 80 ms leaves room for
        // several more ticks. The page staying at 2 shows that the run has ended and was not
        // merely caught between two ticks.
        QTest::qWait(80);
        QCOMPARE(cats.currentPage(), 2);
        QCOMPARE(textIn(cats.root(), u"name"_qs), u"猫3"_qs);
        // Back to the first page by hand: the timer starts again.
        cats.goTo(0);
        // goTo does more than set the page: leaving the last page gives autoplay somewhere to go
        // again, so the timer must be back on when it returns.
        QVERIFY(cats.timerActive());
        // Not running (the canvas hidden): no timer at all.
        cats.setRunning(false);
        QVERIFY(!cats.timerActive());
    }

    // A hand drag on the swiper pages: past half a page to the next, less back to the same; the
    // first page goes no further left.
    void swiperDragPages()
    {
        // The centre is kept in mid because the swiper's rect stays the same while the three cats
        // do. Drags start there and are given as distances from the start.
        PcCats cats;
        cats.setRunning(true);
        cats.setInputs(swiperModule(kLocal, pets(3)), paper(), 375);
        const QPointF mid = rectOf(cats, u"cats-swiper"_qs).center();
        QCOMPARE(cats.cursorAt(mid), std::optional(Qt::OpenHandCursor));
        QVERIFY(cats.beginDrag(mid));
        // 200 px to the left is about 0.58 of the 343 px page, just over the half that decides for
        // the next page. The timer must be off while the hand holds the page, or autoplay would
        // pull against it.
        cats.dragBy(QPointF(-200, 0));
        QVERIFY(cats.pagerOffset() > 0.5 && !cats.timerActive());
        cats.endDrag();
        QCOMPARE(cats.currentPage(), 1);
        QVERIFY(cats.timerActive());
        QVERIFY(cats.beginDrag(mid));
        // From page 1, 100 px to the right brings the offset to about 0.71, which is nearer to 1
        // than to 0, so letting go returns to page 1.
        cats.dragBy(QPointF(100, 0));
        cats.endDrag();
        QCOMPARE(cats.currentPage(), 1);
        // The page number is settled when endDrag returns, but the offset is waited for, since the
        // pager may still be on its way back.
        QTRY_COMPARE(cats.pagerOffset(), 1.0);
        QVERIFY(cats.beginDrag(mid));
        cats.dragBy(QPointF(900, 0));
        // 900 px is well over two pages. The offset is clamped while dragging, before the release,
        // so no empty space opens to the left of the first cat.
        QCOMPARE(cats.pagerOffset(), 0.0);
        cats.endDrag();
        QCOMPARE(cats.currentPage(), 0);
        // With the page animation on, the drag's page counts at once and the pager glides there.
        // Without autoplay: its next page (a few glides later) would move the pager on before a
        // loaded machine's look saw it rest.
        cats.setInputs(swiperModule("{\"loadMode\": 1, \"motion\": {\"autoplay\": false}}", pets(3)), paper(), 375);
        // New settings with the same number of cats keep the page on show, so the next drag starts
        // from 0.
        QCOMPARE(cats.currentPage(), 0);
        AT::setReduceMotion(false);
        cats.setTimeScale(0.05);
        QVERIFY(cats.beginDrag(mid));
        // 250 of 343 px is about 0.73 of a page, past the half. With motion on, the glide covers
        // the rest after the release, which is why the offset is waited for and the page is not.
        cats.dragBy(QPointF(-250, 0));
        cats.endDrag();
        QCOMPARE(cats.currentPage(), 1);
        QTRY_COMPARE(cats.pagerOffset(), 1.0);
        AT::setReduceMotion(true);
        // One pet: nothing to page.
        cats.setInputs(swiperModule(kLocal, pets(1)), paper(), 375);
        // The rect is read again here, because the one-pet module was laid out after mid was
        // taken.
        QVERIFY(!cats.beginDrag(rectOf(cats, u"cats-swiper"_qs).center()));
    }

    // Hovering stands for the buyer's finger on the phone, so it holds autoplay unless
    // pauseOnTouch is switched off. A nullopt tells the module that the pointer has left.
    void hoverPausesOnlyWithPauseOnTouch()
    {
        PcCats cats;
        cats.setRunning(true);
        cats.setInputs(swiperModule(kLocal, pets(3)), paper(), 375);
        const QPointF inside = rectOf(cats, u"cats-swiper"_qs).center();
        cats.hover(inside);
        QVERIFY(cats.hovering());
        QVERIFY(!cats.timerActive());
        cats.hover(std::nullopt);
        QVERIFY(cats.timerActive());
        QCOMPARE(cats.timerPeriod(), 2000);

        // Leaving intervalMs out in these settings also covers its default: the period becomes
        // 5000. An explicit false is needed to keep the timer running under the pointer.
        cats.setInputs(swiperModule("{\"loadMode\": 1, \"motion\": {\"autoplay\": true, \"pauseOnTouch\": false}}", pets(3)),
                       paper(), 375);
        cats.hover(inside);
        QVERIFY(cats.timerActive());
        QCOMPARE(cats.timerPeriod(), 5000);
        // Fewer than two pets never move.
        cats.setInputs(swiperModule(kLocal, pets(1)), paper(), 375);
        QVERIFY(!cats.timerActive());
    }

    // The current page is an index into a list that the editor may shorten at any time, so
    // setInputs has to bring it back into range itself before it draws.
    void shrinkingListMovesThePagerAtOnce()
    {
        PcCats cats;
        cats.setInputs(swiperModule(kLocal, pets(5)), paper(), 375);
        cats.goTo(4);
        QCOMPARE(cats.currentPage(), 4);
        cats.goTo(7); // outside: nothing
        QCOMPARE(cats.currentPage(), 4);
        // Page 4 of five becomes page 1 of two, the last one left. The offset is compared without
        // waiting, since a glide from 4 to 1 would pass over pages that no longer exist.
        cats.setInputs(swiperModule(kLocal, pets(2)), paper(), 375);
        QCOMPARE(cats.currentPage(), 1);
        QCOMPARE(cats.pagerOffset(), 1.0);
        QCOMPARE(textIn(cats.root(), u"name"_qs), u"猫2"_qs);
    }

    // The page number and the drawn offset are two values: the first jumps when goTo is called,
    // the second catches up frame by frame. The check right after goTo must come before the event
    // loop runs, or the glide could already be done.
    void pagerAnimatesWithEaseOut()
    {
        AT::setReduceMotion(false);
        PcCats cats;
        cats.setInputs(swiperModule(kLocal, pets(3)), paper(), 375);
        cats.goTo(1);
        QCOMPARE(cats.currentPage(), 1); // the marks follow at once
        QVERIFY(cats.pagerOffset() < 1);
        QTRY_COMPARE(cats.pagerOffset(), 1.0);
        // At rest the page left behind is dropped from the tree again, so pages do not pile up
        // while browsing.
        QVERIFY(!has(cats, u"cats-page-0"_qs));
    }

    // Runs the category bar from untidy settings to remote mode and on to the two layouts. The
    // four entries make three tabs: " 英短 " is trimmed, a name that is no text gives a tab with an
    // empty label, the number 3 is skipped, and 布偶 becomes tab 2.
    void swiperTabsAndCounts()
    {
        const char *object = "{\"loadMode\": 1, \"categories\": [{\"name\": \" 英短 \"}, {\"name\": false}, 3, {\"name\": \"布偶\"}]}";
        PcCats cats;
        cats.setInputs(swiperModule(object, pets(3)), paper(), 375);
        // These pointers belong to the tree as it stands now. Later steps can build another one,
        // so tabs are found again after each tap or change of input instead of being kept.
        const Node *tab0 = find(*cats.root(), pcPetTabTag(0));
        const Node *tab1 = find(*cats.root(), pcPetTabTag(1));
        QVERIFY(tab0 && tab1 && !find(*cats.root(), pcPetTabTag(3)));
        QCOMPARE(textIn(tab0, u"tab-label"_qs), u"英短"_qs);
        QCOMPARE(textIn(tab1, u"tab-label"_qs), QString());
        QCOMPARE(textIn(tab0, u"tab-count"_qs), u"3"_qs); // every pet, not split by category
        // Tab 2 has no count before it is chosen, while tab 0 has one. After the tap below both
        // show 3: the first tab keeps its count and the chosen one gains one.
        QVERIFY(!find(*tab2(cats), u"tab-count"_qs));
        QVERIFY(find(*tab0, u"tab-underline"_qs));

        // The swiper is moved off page 0 first, so that the check after the tap can show that
        // choosing a tab goes back to the first cat.
        cats.goTo(2);
        QVERIFY(cats.tap(find(*cats.root(), pcPetTabTag(2))->rect.center()));
        QCOMPARE(cats.selectedTab(), 2);
        QCOMPARE(cats.currentPage(), 0);
        QCOMPARE(textIn(tab2(cats), u"tab-count"_qs), u"3"_qs);
        QCOMPARE(textIn(find(*cats.root(), pcPetTabTag(0)), u"tab-count"_qs), u"3"_qs);

        // Counts off, and remote: no counts, the skeleton and note, no pages or marks.
        cats.setInputs(swiperModule("{\"loadMode\": 2, \"categories\": [{\"name\": \"A\"}]}", pets(3)), paper(), 375);
        QVERIFY(has(cats, u"cats-remote"_qs) && has(cats, u"remote-note"_qs));
        QVERIFY(!has(cats, u"tab-count"_qs) && !has(cats, u"cats-page-0"_qs) && !has(cats, u"cats-marks"_qs));
        // Wrapped tabs take lines; "scroll" keeps one row.
        QByteArray many = "{\"loadMode\": 1, \"categories\": [";
        // Twelve names are more than one row of this width can take, which is what makes the two
        // layouts differ. The closing brackets are added at each use, so the same list serves
        // both.
        for (int i = 0; i < 12; ++i)
            many += QByteArray(i ? ", " : "") + "{\"name\": \"分类" + QByteArray::number(i) + "\"}";
        cats.setInputs(swiperModule(many + "]}", pets(2)), paper(), 375);
        QVERIFY(find(*cats.root(), u"tab-lines"_qs)->children.size() > 1);
        QVERIFY(rectOf(cats, pcPetTabTag(11)).right() <= rectOf(cats, u"cats-bar"_qs).right());
        cats.setInputs(swiperModule(many + "], \"categoryLayout\": \"scroll\"}", pets(2)), paper(), 375);
        QVERIFY(has(cats, u"tab-row"_qs));
        // In the one-row layout the last tab lies beyond the module's 375 px. rectOf gives the
        // laid-out place, not one shifted by scrolling.
        QVERIFY(rectOf(cats, pcPetTabTag(11)).left() > 375);
    }

    // Settings or lists of the wrong kind must still give a drawing. An object that is a list has
    // no loadMode and so counts as remote, though two pets are there; a list without usable pets
    // gives the empty box. A period of 0 stands for no autoplay, and an interval of 1e12 is held
    // at 60000.
    void swiperBadInput_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("shows");
        QTest::addColumn<int>("period");
        QTest::newRow("object as a list") << QByteArray("[1, 2]") << pets(2) << u"cats-remote"_qs << 0;
        QTest::newRow("list as a map") << QByteArray("{\"loadMode\": 1}") << QByteArray("{\"a\": 1}") << u"cats-empty"_qs << 0;
        QTest::newRow("pets that are no maps") << QByteArray("{\"loadMode\": 1}") << QByteArray("[1, \"x\", null]") << u"cats-empty"_qs << 0;
        QTest::newRow("interval 1e12") << QByteArray("{\"loadMode\": 1, \"motion\": {\"autoplay\": true, \"intervalMs\": 1e12}}")
                                       << pets(2) << u"cats-swiper"_qs << 60000;
        QTest::newRow("ratio NaN") << QByteArray("{\"loadMode\": 1, \"card\": {\"ratio\": \"NaN\"}}") << pets(2) << u"cats-swiper"_qs << 0;
    }
    // Finite height is checked besides presence, because a ratio read as NaN would spread through
    // each sum it enters and could leave a node that exists but cannot be drawn.
    void swiperBadInput()
    {
        QFETCH(QByteArray, object);
        QFETCH(QByteArray, list);
        QFETCH(QString, shows);
        QFETCH(int, period);
        PcCats cats;
        cats.setRunning(true);
        cats.setInputs(swiperModule(object, list), paper(), 375);
        QVERIFY(has(cats, shows));
        QCOMPARE(cats.timerPeriod(), period);
        const QRectF r = rectOf(cats, shows);
        QVERIFY(std::isfinite(r.height()) && r.height() > 0);
    }

    // A category bar makes sense when cats are filed under it, so the plain list shows no tabs
    // although two categories are set. The second half files three of four cats and follows the
    // counts.
    void listTabsByCategoryId()
    {
        // No item carries a category id: no tabs, all five in a grid of three rows.
        PcCatList plain;
        plain.setInputs(listModule("{\"loadMode\": 1, \"categories\": [{\"id\": \"a\", \"name\": \"A\"}, {\"id\": \"b\", \"name\": \"B\"}]}",
                                   pets(5)),
                        paper(), 375);
        QVERIFY(plain.categories().empty());
        QVERIFY(!has(plain, pcPetTabTag(0)));
        // Five cards, two to a row, give three rows, the last with one card.
        QCOMPARE(findAll(*plain.root(), u"cat-list-row"_qs).size(), size_t(3));
        QCOMPARE(findAll(*plain.root(), u"pet-card"_qs).size(), size_t(5));
        QCOMPARE(textIn(plain.root(), u"foot"_qs), u"共 5 只"_qs);
        // The photo of a card without a ratio set is 106 % of its width.
        const QRectF photo = rectOf(plain, u"photo"_qs);
        QCOMPARE(std::round(photo.height() / photo.width() * 100), 106.0);
        // Two columns with a gap of 12 share 343 px, which is 165.5 each. At 106 % the photo is
        // then about 175.4 high.
        QCOMPARE(photo.width(), (343 - 12) / 2.0);

        const QByteArray items = "[" + filed(1, "A1", "a") + ", " + filed(2, "A2", "a") + ", " + filed(3, "B1", "b") + ", " + petJson(4, "X") + "]";
        // A category's id falls back to its name; an empty name drops it.
        PcCatList list;
        // Of three categories two remain. The second has no id and takes its name "b" for one,
        // which is what lets B1, filed under "b", be found. The third has an empty name and is
        // dropped despite its id.
        list.setInputs(listModule("{\"loadMode\": 1, \"categories\": [{\"id\": \"a\", \"name\": \"A\"}, {\"name\": \"b\"}, {\"id\": \"c\", \"name\": \"\"}]}", items),
                       paper(), 375);
        QCOMPARE(list.categories().size(), size_t(2));
        QCOMPARE(list.categories()[1].id, u"b"_qs);
        // The pet without a category counts under both tabs: A1, A2 and X make 3, B1 and X make 2.
        // The counts therefore add up to 5 for four pets, so do not expect their sum to match the
        // list.
        QCOMPARE(list.countOf(0), u"3"_qs);
        QCOMPARE(list.countOf(1), u"2"_qs);
        QCOMPARE(textIn(find(*list.root(), pcPetTabTag(1)), u"tab-count"_qs), u"2"_qs);
        QCOMPARE(textIn(list.root(), u"count-line"_qs), u"A · 3 只"_qs);
        QVERIFY(list.tap(rectOf(list, pcPetTabTag(1)).center()));
        QCOMPARE(list.selectedTab(), 1);
        QCOMPARE(findAll(*list.root(), u"pet-card"_qs).size(), size_t(2));
        QCOMPARE(textIn(list.root(), u"count-line"_qs), u"b · 2 只"_qs);
    }

    // Tapping the layout switch sets a choice of the preview's own, which lies over the module's
    // setting from then on. Without it, each edit in the designer would throw the switch back.
    void listLayoutOverrideSurvivesSettings()
    {
        PcCatList list;
        list.setInputs(listModule("{\"loadMode\": 1}", pets(3)), paper(), 375);
        QCOMPARE(list.variant(), u"double"_qs);
        QVERIFY(list.tap(rectOf(list, u"cat-list-single"_qs).center()));
        QCOMPARE(list.variant(), u"single"_qs);
        QVERIFY(has(list, u"cat-list-single-list"_qs));
        // The module's own layout changes in the editor; the preview's choice stands.
        list.setInputs(listModule("{\"loadMode\": 1, \"layoutMode\": \"double\", \"variant\": \"double\"}", pets(3)), paper(), 375);
        // The new settings name "double" in two keys and the preview still says "single", so
        // neither key may overrule the tap.
        QCOMPARE(list.variant(), u"single"_qs);
        const std::vector<const Node *> cards = findAll(*list.root(), u"pet-card"_qs);
        QCOMPARE(cards.size(), size_t(3));
        QCOMPARE(cards[1]->rect.top() - cards[0]->rect.bottom(), 28.0); // 14 below each card, 14 between
    }

    // Covers three ways of having no cards: remote mode, a chosen category without pets and a
    // module without pets. Each has its own node, since they tell the designer different things.
    void listRemoteAndEmpty()
    {
        PcCatList remote;
        // Without loadMode the module is remote. The three pets of the list are then ignored, and
        // the tabs come from the categories alone, without counts, because nothing is known about
        // how many cats will load.
        remote.setInputs(listModule("{\"categories\": [{\"name\": \"A\"}, {\"name\": \"B\"}, {\"name\": \"C\"}]}", pets(3)), paper(), 375);
        QCOMPARE(remote.bodyState(), u"remote"_qs);
        QCOMPARE(remote.categories().size(), size_t(3));
        QVERIFY(!has(remote, u"tab-count"_qs) && !has(remote, u"count-line"_qs) && !has(remote, u"pet-card"_qs));
        QCOMPARE(textIn(remote.root(), u"foot"_qs), u"远程分类 · 买家打开时才按分类载入猫咪,这里先用灰块示意"_qs);

        const QByteArray items = "[" + filed(1, "A1", "a") + "]";
        PcCatList list;
        // Category b has no pet but keeps its tab, as another pet is filed under a. Tapping it
        // gives the message for an empty category, without the line that counts the cats.
        list.setInputs(listModule("{\"loadMode\": 1, \"categories\": [{\"id\": \"a\", \"name\": \"A\"}, {\"id\": \"b\", \"name\": \"B\"}]}", items),
                       paper(), 375);
        QVERIFY(list.tap(rectOf(list, pcPetTabTag(1)).center()));
        QCOMPARE(list.bodyState(), u"empty"_qs);
        QCOMPARE(textIn(list.root(), u"tab-empty"_qs), u"该分类暂无公开宠物"_qs);
        QVERIFY(!has(list, u"foot"_qs));
        // The module itself empty, before any tab: the module's empty box.
        PcCatList none;
        none.setInputs(listModule("{\"loadMode\": 1}", "[]"), paper(), 375);
        QVERIFY(has(none, u"cat-list-empty"_qs));
    }

    // Card width, photo height and rail height for a range of settings. The photo height is a
    // whole number even for a width of 150.5. With a meta line and a price the rail is the photo
    // plus 10 + 21 + 21 + 26 = 78, so 222 gives 300 and 186 gives 264; with neither it is the
    // photo plus 55.
    void railGeometry_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<qreal>("card");
        QTest::addColumn<qreal>("photo");
        QTest::addColumn<qreal>("rail");
        const QByteArray sexPrice = "\"fields\": {\"sex\": true, \"age\": false, \"variety\": false, \"price\": true}";
        const QByteArray bare = "\"fields\": {\"sex\": false, \"age\": false, \"variety\": false, \"price\": false}";
        QTest::newRow("180, sex and price") << "{\"loadMode\": 1, \"cardWidth\": 180, " + sexPrice + "}" << 180.0 << 222.0 << 300.0;
        QTest::newRow("216, no meta, no price") << "{\"loadMode\": 1, " + bare + "}" << 216.0 << 266.0 << 321.0;
        // A width that is NaN, negative or too large for a double falls back to 216, so these
        // three rows expect the same numbers as a module without the setting.
        QTest::newRow("width NaN") << QByteArray("{\"loadMode\": 1, \"cardWidth\": \"NaN\"}") << 216.0 << 266.0 << 266.0 + 10 + 21 + 21 + 26;
        QTest::newRow("width -5") << QByteArray("{\"loadMode\": 1, \"cardWidth\": -5}") << 216.0 << 266.0 << 344.0;
        QTest::newRow("width 1e400") << QByteArray("{\"loadMode\": 1, \"cardWidth\": \"1e400\"}") << 216.0 << 266.0 << 344.0;
        QTest::newRow("fractional width") << QByteArray("{\"loadMode\": 1, \"cardWidth\": 150.5}") << 150.5 << 186.0 << 264.0;
    }
    // The getters and the laid-out nodes are compared with the same expected values, so a height
    // that is calculated one way and laid out another would show.
    void railGeometry()
    {
        QFETCH(QByteArray, object);
        QFETCH(qreal, card);
        QFETCH(qreal, photo);
        QFETCH(qreal, rail);
        PcCatScroll cats;
        cats.setInputs(railModule(object, pets(3)), paper(), 375);
        QCOMPARE(cats.cardWidth(), card);
        QCOMPARE(cats.photoHeight(), photo);
        QCOMPARE(cats.railHeight(), rail);
        QCOMPARE(rectOf(cats, u"rail"_qs).height(), rail);
        QCOMPARE(findAll(*cats.root(), u"pet-card"_qs).front()->rect.width(), card);
    }

    // One rail is taken through its badges, the tail card with its link, the wheel and the remote
    // tabs, each time with new inputs on the same object.
    void railBadgesTailAndTabs()
    {
        // The status is read from one place: "hold" under raw replaces the second cat's own badge
        // text, while "sold" written beside cat leaves the third one's as it was.
        const QByteArray items = "[" + petJson(1, "A", ", \"categoryText\": \"待售崽崽\"") + ", {\"cat\": {\"name\": \"B\", \"categoryText\": \"待售崽崽\"}, \"raw\": {\"statusTag\": \"hold\"}}" +
                                 ", {\"cat\": {\"name\": \"C\", \"categoryText\": \"待售崽崽\"}, \"statusTag\": \"sold\"}]";
        // The closing brace is left off, so that each use can either end the object or add another
        // setting in front of the end.
        const QByteArray linkNoText = "{\"loadMode\": 1, \"header\": {\"action\": {\"link\": \"/pages/cats\", \"text\": \"\"}}";
        PcCatScroll cats;
        cats.setInputs(railModule(linkNoText + "}", items), paper(), 375);
        QCOMPARE(cats.pets()[0].categoryText, u"待售崽崽"_qs);
        QCOMPARE(cats.pets()[1].categoryText, u"洽谈中"_qs);
        QCOMPARE(cats.pets()[2].categoryText, u"待售崽崽"_qs);
        // A link whose text is empty still leads somewhere, so the tail card falls back to a
        // standard label instead of showing a blank.
        QCOMPARE(textIn(cats.root(), u"tail-text"_qs), u"查看全部"_qs);
        QCOMPARE(textIn(cats.root(), u"tail-count"_qs), u"在舍 3 只"_qs);
        QCOMPARE(rectOf(cats, u"tail-card"_qs).size(), QSizeF(140, cats.photoHeight()));
        // The frame's header gets the label from a copy; the designer's map is not written.
        const ojson::Value shown = cats.shellModule().value(u"object"_qs).toMap().value(u"header"_qs).toMap().value(u"action"_qs);
        // shellModule is what the frame draws from and module is what the designer edits. The
        // default label may go into the first; in the second it would be saved with the page as if
        // it had been typed.
        QCOMPARE(shown.toMap().value(u"text"_qs).toString(), u"查看全部"_qs);
        QVERIFY(cats.module().value(u"object"_qs).toMap().value(u"header"_qs).toMap().value(u"action"_qs).toMap().value(u"text"_qs).toString().isEmpty());

        // The wheel moves the rail sideways and stops at its end, where the wheel goes on to the
        // page; at its start a turn back goes on too.
        const QPointF over = rectOf(cats, u"rail"_qs).center();
        // The return value says whether the rail used the turn. False hands it on to the page,
        // which is what lets the page scroll while the pointer rests on a rail that cannot move
        // further.
        QVERIFY(!cats.wheel(over, QPoint(0, 120)));
        QVERIFY(cats.wheel(over, QPoint(0, -120)));
        QCOMPARE(cats.railOffset(), 120.0);
        for (int i = 0; i < 20; ++i)
            cats.wheel(over, QPoint(0, -120));
        // Three cards of 216 with two gaps of 12, one more gap and the 140 px tail make 824; less
        // the 343 px in view leaves an end of 481. One turn and twenty more of 120 would reach
        // 2520, so the offset must have been clamped.
        const qreal end = 3 * 216 + 2 * 12 + 12 + 140 - 343;
        QCOMPARE(cats.railOffset(), end);
        QVERIFY(!cats.wheel(over, QPoint(0, -120)));
        // A trackpad's sideways swipe moves the rail by its own amount; in a slanted one the
        // sideways part leads.
        QVERIFY(cats.wheel(over, QPoint(90, 0)));
        QCOMPARE(cats.railOffset(), end - 90);
        // The delta is -30 sideways and 120 down. The sideways part moves the rail 30 px towards
        // its end, from 391 to 421, and the vertical part is dropped; added together they would
        // have moved it back instead.
        QVERIFY(cats.wheel(over, QPoint(-30, 120)));
        QCOMPARE(cats.railOffset(), end - 60);

        cats.setInputs(railModule(linkNoText + ", \"showTailCard\": false}", items), paper(), 375);
        QVERIFY(!has(cats, u"tail-card"_qs));
        cats.setInputs(railModule(linkNoText + "}", "[]"), paper(), 375);
        // The link is still set here, but with no cats the tail card goes too, since a "view all"
        // beside an empty rail would lead to nothing.
        QVERIFY(has(cats, u"rail-empty"_qs) && !has(cats, u"tail-card"_qs));
        // No link: no tail card at all.
        cats.setInputs(railModule("{\"loadMode\": 1}", items), paper(), 375);
        QVERIFY(!has(cats, u"tail-card"_qs));

        // Remote: tabs only from two categories, the first underlined; the tap moves the underline.
        cats.setInputs(railModule("{\"categories\": [{\"name\": \"A\"}]}", "[]"), paper(), 375);
        // A single category is nothing to choose between, so its tab is left out while the
        // skeleton and the note still show.
        QVERIFY(!has(cats, u"rail-tabs"_qs) && has(cats, u"rail-skeleton"_qs) && has(cats, u"remote-note"_qs));
        cats.setInputs(railModule("{\"categories\": [{\"name\": \"A\"}, {\"name\": \"B\"}]}", "[]"), paper(), 375);
        QVERIFY(find(*find(*cats.root(), pcPetTabTag(0)), u"tab-underline"_qs));
        QVERIFY(cats.tap(rectOf(cats, pcPetTabTag(1)).center()));
        QCOMPARE(cats.selectedTab(), 1);
        QVERIFY(find(*find(*cats.root(), pcPetTabTag(1)), u"tab-underline"_qs));
        // The grey rail has the height of the real one, so switching between local and remote does
        // not move what lies below.
        QCOMPARE(rectOf(cats, u"rail-skeleton"_qs).height(), cats.railHeight());
        // The tabs fill their 40-px strip: the name centred, the underline on the strip's bottom edge.
        const QRectF strip = rectOf(cats, u"rail-tabs"_qs);
        const Node *chosen = find(*cats.root(), pcPetTabTag(1));
        QCOMPARE(chosen->rect.height(), 40.0);
        QCOMPARE(find(*chosen, u"tab-underline"_qs)->rect.bottom(), strip.bottom());
        QCOMPARE(find(*chosen, u"tab-label"_qs)->rect.center().y(), strip.center().y());
    }

    // Checks that the canvas passes pointer events to the live previews in their own coordinates,
    // and that a preview's state outlives edits but not the removal of its module.
    void canvasKeepsStateAndForwardsThePointer()
    {
        // The page is declared before the canvas and so destroyed after it, which keeps the
        // pointer given to setPage valid for the canvas's whole life.
        ojson::Page page;
        page.setModules(ojson::List{
            swiperModule("{\"loadMode\": 1, \"motion\": {\"autoplay\": true}, \"categories\": [{\"name\": \"A\"}, {\"name\": \"B\"}]}",
                         pets(3)),
            listModule("{\"loadMode\": 1}", pets(2))});
        PcModuleCanvas canvas;
        canvas.setPage(&page);
        // The previews run while the canvas is on screen, so the window has to be exposed before
        // any timer can be expected.
        QVERIFY(showExposed(canvas, QSize(387, 1200)));
        QSignalSpy selects(&canvas, &PcModuleCanvas::selectRequested);
        auto *cats = qobject_cast<PcCats *>(canvas.liveModule(0));
        QVERIFY(cats && qobject_cast<PcCatList *>(canvas.liveModule(1)));
        QVERIFY(cats->running() && cats->timerActive());

        // The tab's rect is in module coordinates; adding the module's top left turns its centre
        // into a point on the viewport.
        const QPointF at = canvas.moduleRect(0).topLeft() + rectOf(*cats, pcPetTabTag(1)).center();
        click(canvas.viewport(), at);
        QCOMPARE(cats->selectedTab(), 1);
        QCOMPARE(selects.size(), 1); // the tap selects the module too
        // A move alone, without a press, must reach the swiper as a hover and hold its autoplay.
        send(canvas.viewport(), QEvent::MouseMove, canvas.moduleRect(0).topLeft() + rectOf(*cats, u"cats-swiper"_qs).center());
        QVERIFY(cats->hovering() && !cats->timerActive());
        // Events sent by hand do not move the real pointer, so Qt would send no Leave of its own.
        // It is sent here to show that the canvas tells the preview when the pointer is gone.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(canvas.viewport(), &leave);
        QVERIFY(!cats->hovering());

        // An edit of the module keeps its state; the drawing follows.
        page.edit([&] { page.modules().at(0).toMap().value(u"object"_qs).toMap().insert(u"showCategoryCount"_qs, false); });
        // The same object must come back after the edit. If the canvas built a new preview for
        // each change, the chosen tab would be lost each time the designer touched a setting.
        QCOMPARE(canvas.liveModule(0), cats);
        QCOMPARE(cats->selectedTab(), 1);
        QVERIFY(!find(*canvas.moduleNode(0), u"tab-count"_qs));
        QVERIFY(canvas.grab().save(screenshotDir(u"storefront"_qs) + u"/pet_swiper_and_list.png"_qs));

        canvas.hide();
        // Hiding the canvas stops the previews as well, so pages in the background use no timers.
        QVERIFY(!cats->running() && !cats->timerActive());
        // A module taken off the page takes its timers with it.
        QPointer<PcLiveModule> gone = cats;
        // From here on the raw pointer cats must not be used: the module is destroyed with its
        // entry. The QPointer turns null when that happens, which is how the test can ask at all.
        page.edit([&] { page.modules().removeAt(0); });
        QVERIFY(gone.isNull());
        QCOMPARE(canvas.moduleCount(), 1);
    }

    // The order in which each moving preview shows three cats. The swiper and the slide end on the
    // last; the introduction goes back to the first, so its row needs a fourth step to prove the
    // wrap.
    void movingPreviews_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("sequence");
        QTest::newRow("swiper stops on the last") << 100 << QList<int>{0, 1, 2};
        QTest::newRow("slide stops on the last") << 103 << QList<int>{0, 1, 2};
        QTest::newRow("introduction wraps") << 105 << QList<int>{0, 1, 2, 0};
    }
    // One body for three previews, in three parts with a fresh module each: the autoplay sequence
    // at high speed, the hover pause at normal speed, and a list that shrinks under the current
    // cat.
    void movingPreviews()
    {
        QFETCH(int, type);
        QFETCH(QList<int>, sequence);
        // pcLiveModuleFor picks the class from the module's map. It does not replace setInputs,
        // which still has to bring the scope and the width before there is anything to look at.
        std::unique_ptr<PcLiveModule> m = pcLiveModuleFor(petModule(type, kLocal, pets(3)));
        QVERIFY(m);
        m->setTimeScale(0.01);
        m->setRunning(true);
        m->setInputs(petModule(type, kLocal, pets(3)), paper(), 375);
        QList<int> seen{shownIndex(m.get())};
        connect(m.get(), &PcLiveModule::changed, this, [&] {
            if (seen.last() != shownIndex(m.get()))
                seen << shownIndex(m.get());
        });
        // The introduction keeps turning, so more steps than expected may have been seen by the
        // time this holds. The test waits for enough entries and then compares the beginning of
        // the list.
        QTRY_VERIFY(seen.size() >= sequence.size());
        QCOMPARE(seen.mid(0, sequence.size()), sequence);
        QCOMPARE(timerOn(m.get()), type == 105); // the others rest on the last cat
        m->setRunning(false);
        QVERIFY(!timerOn(m.get()));

        // Hover with pause on touch stops the timer; leaving starts it again.
        const QByteArray fresh = "{\"loadMode\": 1, \"motion\": {\"autoplay\": true, \"intervalMs\": 2000}, \"introMaxLines\": 3}";
        // This module keeps the normal time scale, so its 2000 ms period will not run out between
        // two checks and cannot change the cat on show.
        std::unique_ptr<PcLiveModule> h = pcLiveModuleFor(petModule(type, fresh, pets(3)));
        h->setRunning(true);
        h->setInputs(petModule(type, fresh, pets(3)), paper(), 375);
        QVERIFY(timerOn(h.get()));
        const QPointF inside = rectOf(*h, hoverTagOf(type)).center();
        h->hover(inside);
        QVERIFY(!timerOn(h.get()));
        h->hover(std::nullopt);
        QVERIFY(timerOn(h.get()));
        // Without pause on touch the pointer changes nothing.
        const QByteArray noPause = "{\"loadMode\": 1, \"motion\": {\"autoplay\": true, \"pauseOnTouch\": false}}";
        h->setInputs(petModule(type, noPause, pets(3)), paper(), 375);
        h->hover(inside);
        QVERIFY(timerOn(h.get()));
        // One cat never moves.
        h->setInputs(petModule(type, noPause, pets(1)), paper(), 375);
        QVERIFY(!timerOn(h.get()));

        // Five cats on the fifth, then two: the second shows, in the name row too.
        std::unique_ptr<PcLiveModule> s = pcLiveModuleFor(petModule(type, "{\"loadMode\": 1}", pets(5)));
        s->setInputs(petModule(type, "{\"loadMode\": 1}", pets(5)), paper(), 375);
        for (int i = 0; i < 4; ++i) {
            // The swiper and the slide are told which page to go to, the introduction takes
            // relative steps. Four of either lead from the first cat to the fifth, index 4.
            if (auto *c = qobject_cast<PcCats *>(s.get()))
                c->goTo(c->currentPage() + 1);
            else if (auto *sl = qobject_cast<PcCatSlide *>(s.get()))
                sl->goTo(sl->currentIndex() + 1);
            else
                qobject_cast<PcCatIntroduce *>(s.get())->step(1);
        }
        QCOMPARE(shownIndex(s.get()), 4);
        s->setInputs(petModule(type, "{\"loadMode\": 1}", pets(2)), paper(), 375);
        QCOMPARE(shownIndex(s.get()), 1);
        // Index 1 alone would not be enough: the name row is drawn separately from the index and
        // has to follow it to the second cat.
        QCOMPARE(textIn(s->root(), u"name"_qs), u"猫2"_qs);
    }

    // Takes a module off the page while its timer is in the middle of a period. The timer must go
    // with its object, or the next tick would reach a preview that is gone.
    void movingPreviewRemovedMidPeriodTicksNothing()
    {
        ojson::Page page;
        page.setModules(ojson::List{petModule(103, kLocal, pets(3)), petModule(105, kLocal, pets(3))});
        PcModuleCanvas canvas;
        canvas.setPage(&page);
        QVERIFY(showExposed(canvas, QSize(387, 1400)));
        // QPointers, because the edits below may destroy either preview and the test goes on
        // asking about them afterwards.
        QPointer<PcLiveModule> slide = canvas.liveModule(0);
        QPointer<PcLiveModule> intro = canvas.liveModule(1);
        QVERIFY(qobject_cast<PcCatSlide *>(slide.data()) && qobject_cast<PcCatIntroduce *>(intro.data()));
        QVERIFY(timerOn(slide) && timerOn(intro));
        QVERIFY(canvas.grab().save(screenshotDir(u"storefront"_qs) + u"/pet_slide_and_introduce.png"_qs));
        page.edit([&] { page.modules().removeAt(0); });
        QVERIFY(slide.isNull());
        // The introduction has moved from index 1 to index 0 and must be the same object as
        // before. Matching previews to modules by position would hand it a fresh one and lose its
        // state.
        QCOMPARE(canvas.liveModule(0), intro.data());
        // A legacy skin draws without state.
        page.edit([&] { page.modules().at(0).toMap().value(u"object"_qs).toMap().insert(u"skin"_qs, u"legacy"_qs); });
        // Either outcome is accepted: the old preview may be destroyed, or merely no longer be the
        // one at this index. What must not happen is that it goes on drawing a module in the
        // legacy skin.
        QVERIFY(intro.isNull() || canvas.liveModule(0) != intro.data());
    }

    // The thumbnail strip and the marks stand in for each other: two or more cats get the strip
    // unless showThumbs is a real false, which gives marks. The text "false" does not count. The
    // stage is 125 % of its width by default, and 106 % when a ratio is given but unreadable.
    void slideStageStripAndMarks_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("strip");
        QTest::addColumn<bool>("marks");
        QTest::addColumn<double>("ratio");
        QTest::newRow("strip by default") << QByteArray("{\"loadMode\": 1}") << 3 << true << false << 125.0;
        QTest::newRow("one cat: neither") << QByteArray("{\"loadMode\": 1}") << 1 << false << false << 125.0;
        QTest::newRow("strip off: dots") << QByteArray("{\"loadMode\": 1, \"showThumbs\": false}") << 4 << false << true << 125.0;
        QTest::newRow("strip off, nine: bar") << QByteArray("{\"loadMode\": 1, \"showThumbs\": false}") << 9 << false << true << 125.0;
        QTest::newRow("strip \"false\" still shows") << QByteArray("{\"loadMode\": 1, \"showThumbs\": \"false\"}") << 2 << true << false << 125.0;
        QTest::newRow("ratio 3:4") << QByteArray("{\"loadMode\": 1, \"card\": {\"ratio\": \"3:4\"}}") << 2 << true << false << 133.33;
        QTest::newRow("ratio unreadable") << QByteArray("{\"loadMode\": 1, \"card\": {\"ratio\": \"abc\"}}") << 2 << true << false << 106.0;
        QTest::newRow("card no map") << QByteArray("{\"loadMode\": 1, \"card\": 3}") << 2 << true << false << 125.0;
    }
    // Checks which parts are there and the gaps between them. At 125 % the stage is 343 wide and
    // 428.75 high.
    void slideStageStripAndMarks()
    {
        QFETCH(QByteArray, object);
        QFETCH(int, count);
        QFETCH(bool, strip);
        QFETCH(bool, marks);
        QFETCH(double, ratio);
        PcCatSlide slide;
        slide.setInputs(petModule(103, object, pets(count)), paper(), 375);
        QCOMPARE(has(slide, u"slide-thumbs"_qs), strip);
        QCOMPARE(has(slide, u"slide-marks"_qs), marks);
        const QRectF stage = rectOf(slide, u"slide-stage"_qs);
        QCOMPARE(stage.width(), 343.0);
        QCOMPARE(std::round(stage.height() / 343 * 10000) / 100, ratio);
        QCOMPARE(rectOf(slide, u"slide-id"_qs).top() - stage.bottom(), 14.0);
        // The name row keeps 12 px below it, above the strip or at the body's end.
        const qreal below = (strip ? rectOf(slide, u"slide-thumbs"_qs).top() : rectOf(slide, u"slide-body"_qs).bottom());
        QCOMPARE(below - rectOf(slide, u"slide-id"_qs).bottom(), 12.0);
        if (marks)
            QCOMPARE(stage.bottom() - rectOf(slide, u"slide-marks"_qs).bottom(), 12.0);
        if (strip) {
            QCOMPARE(rectOf(slide, u"slide-thumbs"_qs).height(), 76.0);
            // A thumbnail is 64 wide and followed by a gap of 8, so each starts 72 px after the
            // one before. The strip's scroll tests build on these two numbers.
            QCOMPARE(rectOf(slide, u"pcs-thumb-1"_qs).left() - rectOf(slide, u"pcs-thumb-0"_qs).left(), 72.0);
        }
    }

    // How far the strip scrolls to keep the current thumbnail in view. Ten thumbnails take 10 × 72
    // - 8 = 712 px. Number 6 ends at 496, so the offset becomes 153 to bring its right edge to the
    // view's; number 1 starts at 72, left of offset 200, so the offset goes back to 72; number 9
    // ends at the strip's end, 369.
    void slideThumbsFollowThePage_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<qreal>("offset");
        QTest::addColumn<qreal>("target");
        // A strip of ten thumbnails (712 wide) in a 343 viewport.
        QTest::newRow("in view: stays") << 2 << 0.0 << 0.0;
        QTest::newRow("right of view") << 6 << 0.0 << 6 * 72 + 64 - 343.0;
        QTest::newRow("left of view") << 1 << 200.0 << 72.0;
        QTest::newRow("last: clamped to the end") << 9 << 0.0 << 712 - 343.0;
    }
    void slideThumbsFollowThePage()
    {
        QFETCH(int, index);
        QFETCH(qreal, offset);
        QFETCH(qreal, target);
        // Static and free of any preview: index, present offset, view width and strip width go in,
        // the new offset comes out.
        QCOMPARE(PcCatSlide::followOffset(index, offset, 343, 712), target);
    }

    // Goes through the ways to move the slide, which are a tap on a thumbnail, the wheel over the
    // strip and a drag on the stage, and then through the one-cat, remote and empty forms.
    void slideThumbTapsAndRemote()
    {
        PcCatSlide slide;
        slide.setRunning(true);
        slide.setInputs(petModule(103, kLocal, pets(10, ", \"age\": \"3月\"")), paper(), 375);
        // Thumbnail 4 reaches from 288 to 352 and so is cut by the 343 px view, but its centre at
        // 320 can be tapped. Choosing it scrolls the strip by 9 px, just enough to show it whole.
        QVERIFY(slide.tap(rectOf(slide, u"pcs-thumb-4"_qs).center()));
        QCOMPARE(slide.currentIndex(), 4);
        QCOMPARE(slide.pagerOffset(), 4.0);
        QCOMPARE(slide.thumbOffset(), 4 * 72 + 64 - 343.0);
        QCOMPARE(textIn(slide.root(), u"name"_qs), u"猫5"_qs);
        QVERIFY(slide.timerActive());
        // The wheel moves the strip sideways up to its end.
        const QPointF over = rectOf(slide, u"slide-thumbs"_qs).center();
        for (int i = 0; i < 10; ++i)
            slide.wheel(over, QPoint(0, -120));
        // Ten turns of 120 from an offset of 9 would go far past the strip's 369 px of overflow,
        // so the value shows the clamp.
        QCOMPARE(slide.thumbOffset(), 712 - 343.0);
        QVERIFY(!slide.wheel(over, QPoint(0, -120))); // at its end the wheel goes on to the page
        // The wheel belongs to the strip alone; over the photo it is handed on, and the page
        // scrolls as usual.
        QVERIFY(!slide.wheel(rectOf(slide, u"slide-stage"_qs).center(), QPoint(0, -120)));
        // A hand drag on the stage pages: past half a slide to the next, less back to the same.
        QVERIFY(slide.beginDrag(rectOf(slide, u"slide-stage"_qs).center()));
        slide.dragBy(QPointF(-200, 0));
        // Starting at 4, the drag adds about 0.58 of a page, so the offset is above 4.5 while
        // held. That is what decides for cat 5 on release.
        QVERIFY(slide.pagerOffset() > 4.5 && !slide.timerActive());
        slide.endDrag();
        QCOMPARE(slide.currentIndex(), 5);
        QVERIFY(slide.timerActive());
        QVERIFY(slide.beginDrag(rectOf(slide, u"slide-stage"_qs).center()));
        slide.dragBy(QPointF(100, 0));
        slide.endDrag();
        QCOMPARE(slide.currentIndex(), 5);
        QCOMPARE(slide.pagerOffset(), 5.0);

        // An empty name and every fact off: "未命名" and no meta line.
        const QByteArray bare = "{\"loadMode\": 1, \"fields\": {\"sex\": false, \"age\": false, \"variety\": false}}";
        // One cat without any shown fact. The meta line must vanish completely instead of leaving
        // an empty row, and a single cat switches the timer off.
        slide.setInputs(petModule(103, bare, "[{\"cat\": {\"id\": 1, \"name\": \"\"}}]"), paper(), 375);
        QCOMPARE(textIn(slide.root(), u"name"_qs), u"未命名"_qs);
        QVERIFY(!has(slide, u"meta"_qs));
        QVERIFY(!slide.timerActive());
        // Remote: the structure with its strip blocks and note, never the empty box.
        slide.setInputs(petModule(103, "{\"loadMode\": 2}", pets(3)), paper(), 375);
        // Remote mode reports no pets although the list holds three, because what the phone will
        // load has nothing to do with that list.
        QCOMPARE(slide.petCount(), 0);
        QVERIFY(has(slide, u"slide-remote"_qs) && has(slide, u"slide-remote-thumbs"_qs) && !has(slide, u"slide-empty"_qs));
        QCOMPARE(textIn(slide.root(), u"remote-note"_qs), u"照片在小程序里按分类实时加载"_qs);
        // Measures the free space above the note from whatever stands over it: the strip's grey
        // blocks or, with the strip switched off, the third skeleton bar. at() is used so that a
        // missing bar throws instead of reading past the end.
        const auto noteGap = [&] {
            const std::vector<const Node *> bars = findAll(*slide.root(), u"skeleton-bar"_qs);
            const qreal above = has(slide, u"slide-remote-thumbs"_qs) ? rectOf(slide, u"slide-remote-thumbs"_qs).bottom() : bars.at(2)->rect.bottom();
            return rectOf(slide, u"remote-note"_qs).top() - above;
        };
        QCOMPARE(noteGap(), 14.0);
        slide.setInputs(petModule(103, "{\"showThumbs\": false}", "[]"), paper(), 375);
        QVERIFY(!has(slide, u"slide-remote-thumbs"_qs));
        QCOMPARE(noteGap(), 12 + 14.0); // the bars' 12 below them, then the note's 14 above it
        slide.setInputs(petModule(103, "{\"loadMode\": 1}", "[]"), paper(), 375);
        QVERIFY(has(slide, u"slide-empty"_qs));
    }

    // How many lines a text is thought to need in 343 px. Thirty CJK characters no longer fit one
    // line while 59 Latin letters do, so a letter counts for about half a character. An empty
    // paragraph takes a line, and so does an empty text.
    void introEstimatesAndLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::newRow("30 CJK") << QString(30, QChar(0x732B)) << 2;
        QTest::newRow("59 Latin") << QString(59, u'a') << 1;
        QTest::newRow("three paragraphs, middle empty") << u"短\n\n短"_qs << 3;
        QTest::newRow("empty") << QString() << 1;
    }
    void introEstimatesAndLines()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        // The estimate, not the real layout, is what decides whether the fold link is offered,
        // which makes its edges worth testing by themselves.
        QCOMPARE(PcCatIntroduce::estimateLines(text, 343), lines);
    }

    // The line limit is read as a number or as numeric text, rounded and held between 1 and 10:
    // "2.5" becomes 3, 0 and -4 become 1, 25 becomes 10. Without a usable number it is 3.
    void introMaxLinesReads_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("lines");
        QTest::newRow("\"2.5\"") << QByteArray("\"2.5\"") << 3;
        QTest::newRow("0") << QByteArray("0") << 1;
        QTest::newRow("-4") << QByteArray("-4") << 1;
        QTest::newRow("25") << QByteArray("25") << 10;
        QTest::newRow("no number") << QByteArray("\"多\"") << 3;
        QTest::newRow("absent") << QByteArray("null") << 3;
    }
    void introMaxLinesReads()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, lines);
        QCOMPARE(PcCatIntroduce::readMaxLines(J(value)), lines);
    }

    // Takes the introduction through folding, stepping, the facts and the notes. The steps depend
    // on each other: the unfolded state that the step must undo comes from the tap before it.
    void introFoldFactsStepperAndNotes()
    {
        // 29 CJK characters on two lines allowed: no fold link; one line more (60): "展开".
        const QByteArray two = "{\"loadMode\": 1, \"introMaxLines\": 2}";
        // Fifty-nine characters are still estimated at two lines and sixty at more, so these two
        // texts sit on either side of the fold link's edge. The second cat in the longer list is
        // there to make the stepper appear.
        const QByteArray exact = "[" + petJson(1, "A", QByteArray(", \"introduce\": \"" + QString(59, QChar(0x732B)).toUtf8() + "\"").constData()) + "]";
        PcCatIntroduce intro;
        intro.setInputs(petModule(105, two, exact), paper(), 375);
        QVERIFY(has(intro, u"introduce"_qs));
        QVERIFY(!has(intro, u"intro-more"_qs));
        const QByteArray longer = "[" + petJson(1, "A", QByteArray(", \"introduce\": \"" + QString(60, QChar(0x732B)).toUtf8() + "\"").constData()) +
                                  ", " + petJson(2, "B") + "]";
        intro.setInputs(petModule(105, two, longer), paper(), 375);
        QCOMPARE(textIn(intro.root(), u"more-label"_qs), u"展开"_qs);
        // A folded text is limited by maxLines. After the tap the same field reads 0, which stands
        // for no limit.
        QCOMPARE(find(*intro.root(), u"introduce"_qs)->maxLines, 2);
        // Motion has to be on for the splash. It is compared straight after the tap, before the
        // event loop can run and let it begin to fade.
        AT::setReduceMotion(false);
        QVERIFY(intro.tap(rectOf(intro, u"intro-more"_qs).center()));
        QCOMPARE(textIn(intro.root(), u"more-label"_qs), u"收起"_qs);
        // The fold link answers the tap with the faint splash, as the step buttons do.
        QColor splash = paper().palette.ink;
        splash.setAlphaF(0.05f);
        QCOMPARE(find(*intro.root(), u"intro-more"_qs)->fill.value_or(QColor()).rgba(), splash.rgba());
        AT::setReduceMotion(true);
        QCOMPARE(find(*intro.root(), u"introduce"_qs)->maxLines, 0);
        // A step folds it again; the counter reads "02 / 02" and the next button is gone.
        QVERIFY(intro.tap(rectOf(intro, u"intro-next"_qs).center()));
        QCOMPARE(intro.currentIndex(), 1);
        // The unfolded state belongs to the cat that was read, so a step drops it; the next cat
        // starts with its short form.
        QVERIFY(!intro.expanded());
        QCOMPARE(textIn(intro.root(), u"step-current"_qs), u"02"_qs);
        QCOMPARE(textIn(intro.root(), u"step-count"_qs), u"02"_qs);
        QVERIFY(!has(intro, u"intro-next"_qs) && has(intro, u"intro-prev"_qs));
        // Near the stepper's right end, where a button to go on would be, a tap is no longer
        // taken. A button that was hidden but still reacted would fail here.
        QVERIFY(!intro.tap(rectOf(intro, u"intro-stepper"_qs).topRight() + QPointF(-60, 20)));

        // Facts: only with showFacts on, and the age gate closes the birth date.
        const QByteArray facts = "{\"loadMode\": 1, \"showFacts\": true}";
        const QByteArray dated = "[{\"cat\": {\"id\": 1, \"name\": \"A\", \"birthday\": \"2024-03-01\", \"level\": \"赛级\", \"age\": \"1岁\"}}]";
        intro.setInputs(petModule(105, "{\"loadMode\": 1}", dated), paper(), 375);
        // The cat has a birthday and a level, but without showFacts nothing of it may be listed.
        QVERIFY(!has(intro, u"intro-facts"_qs));
        QCOMPARE(rectOf(intro, u"intro-enter"_qs).height(), 44.0);
        QCOMPARE(textIn(intro.root(), u"enter-text"_qs), u"查看完整档案"_qs);
        intro.setInputs(petModule(105, facts, dated), paper(), 375);
        const std::vector<const Node *> shown = findAll(*intro.root(), u"fact"_qs);
        QVERIFY(!shown.empty());
        // With is_show_age 0 both the birth date among the facts and the age in the meta line
        // disappear, since either would give the age away. This cat has no level, so no fact is
        // left and the whole block goes.
        const QByteArray hidden = "[{\"cat\": {\"id\": 1, \"name\": \"A\", \"birthday\": \"2024-03-01\", \"age\": \"1岁\", \"is_show_age\": 0}}]";
        intro.setInputs(petModule(105, facts, hidden), paper(), 375);
        QVERIFY(!has(intro, u"intro-facts"_qs));
        QVERIFY(!textIn(intro.root(), u"meta"_qs).contains(u"1岁"_qs));
        QVERIFY(!has(intro, u"intro-stepper"_qs)); // one cat

        // Notes under the remote card: only those with a title or description, non-maps skipped.
        const QByteArray notes = "{\"breadList\": [{\"title\": \" 说明 \"}, 3, {\"title\": false, \"description\": \"\"}, {\"description\": 12}]}";
        // Of four notes two remain. " 说明 " has a title, and the number 12 counts as a description;
        // the bare 3 is no map, and the third has neither title nor description that can be used.
        // The notes belong to the module, so they show in remote mode as well.
        intro.setInputs(petModule(105, notes, pets(2)), paper(), 375);
        QCOMPARE(intro.petCount(), 0);
        QVERIFY(has(intro, u"intro-remote"_qs) && has(intro, u"remote-note"_qs));
        QCOMPARE(findAll(*intro.root(), u"note"_qs).size(), size_t(2));
        QVERIFY(rectOf(intro, u"intro-notes"_qs).top() > rectOf(intro, u"remote-note"_qs).bottom());
    }

    // The same kinds of bad input that swiperBadInput tries, for the slide and the introduction:
    // settings that are no map lead to the remote form, a list without maps to the empty box, a
    // NaN ratio to a stage of usable height.
    void movingPreviewsBadInput_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("shows");
        QTest::newRow("slide: object as a list") << 103 << QByteArray("[1]") << pets(2) << u"slide-remote"_qs;
        QTest::newRow("slide: list as a map") << 103 << QByteArray("{\"loadMode\": 1}") << QByteArray("{\"a\": 1}") << u"slide-empty"_qs;
        QTest::newRow("slide: pets no maps") << 103 << QByteArray("{\"loadMode\": 1}") << QByteArray("[1, null]") << u"slide-empty"_qs;
        QTest::newRow("slide: ratio NaN") << 103 << QByteArray("{\"loadMode\": 1, \"card\": {\"ratio\": \"NaN\"}}") << pets(2) << u"slide-stage"_qs;
        QTest::newRow("intro: object as a list") << 105 << QByteArray("[1]") << pets(2) << u"intro-remote"_qs;
        QTest::newRow("intro: list as a map") << 105 << QByteArray("{\"loadMode\": 1}") << QByteArray("{\"a\": 1}") << u"intro-empty"_qs;
        QTest::newRow("intro: notes no list") << 105 << QByteArray("{\"loadMode\": 1, \"breadList\": {\"title\": \"x\"}}") << pets(1) << u"intro-card"_qs;
    }
    // The check for notes runs on each row, but it is the last one it is meant for, where
    // breadList is a map with a title and must not be taken for a single note.
    void movingPreviewsBadInput()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, object);
        QFETCH(QByteArray, list);
        QFETCH(QString, shows);
        std::unique_ptr<PcLiveModule> m = pcLiveModuleFor(petModule(type, object, list));
        m->setRunning(true);
        m->setInputs(petModule(type, object, list), paper(), 375);
        QVERIFY(has(*m, shows));
        const QRectF r = rectOf(*m, shows);
        QVERIFY(std::isfinite(r.height()) && r.height() > 0);
        QVERIFY(!has(*m, u"intro-notes"_qs));
    }

    // The centre card's slot takes what two sides leave, but never less than 160. At 343 the sides
    // are 59 and the slot 225, the card 8 less, 217. The photo is rounded up, 217 × 1.2 = 260.4
    // giving 261, and the stage is 38 higher, 299. At 150 the sides are 0 and the slot is wider
    // than the stage; a negative width gives that same smallest card.
    void showcaseGeometry_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QList<qreal>>("expect"); // side, slot, card, photo, stage
        QTest::newRow("343 at 120") << 343.0 << 120.0 << QList<qreal>{59, 225, 217, 261, 299};
        QTest::newRow("250") << 250.0 << 120.0 << QList<qreal>{45, 160, 152, 183, 221};
        QTest::newRow("150: wider than the stage") << 150.0 << 120.0 << QList<qreal>{0, 160, 152, 183, 221};
        QTest::newRow("negative width") << -20.0 << 100.0 << QList<qreal>{0, 160, 152, 152, 190};
    }
    void showcaseGeometry()
    {
        QFETCH(qreal, width);
        QFETCH(double, ratio);
        QFETCH(QList<qreal>, expect);
        const PcShowcaseGeometry g = PcShowcaseGeometry::of(ratio, width);
        // The five values are compared as one list, so a failure shows the first that differs by
        // its index, in the order named beside the column.
        QCOMPARE((QList<qreal>{g.side, g.slot, g.cardWidth, g.photoHeight, g.stageHeight}), expect);
    }

    // Covers the segments and their counts, the cases without a segment bar, the remote form, and
    // last the decorations on the photo.
    void showcaseSegmentsCornersAndFrame()
    {
        const QByteArray cats = "\"categories\": [{\"id\": \"m\", \"name\": \"种公\"}, {\"id\": \"f\", \"name\": \"种母\"}]";
        const QByteArray items = "[" + filed(1, "公1", "m") + ", " + filed(2, "母1", "f") + ", " + filed(3, "母2", "f") + ", " + petJson(4, "X") + "]";
        PcPetShowcase show;
        show.setInputs(petModule(106, "{\"loadMode\": 1, " + cats + "}", items), paper(), 375);
        QCOMPARE(show.segments().size(), size_t(2));
        // A pet without a category belongs to each segment. The first holds 公1 and X, the second
        // 母1, 母2 and X, which makes counts of 2 and 3 for four pets, while itemCount counts each
        // pet once.
        QCOMPARE(show.segmentPets().size(), size_t(2)); // 公1 and the one without a category
        QCOMPARE(show.segmentCount(1), u"3"_qs);
        QCOMPARE(show.itemCount(), 4);
        QCOMPARE(rectOf(show, u"showcase-stage"_qs).height(), 299.0);
        // The card starts 63 px in: the side of 59 and half of the 8 px by which the card is
        // narrower than its slot.
        QCOMPARE(rectOf(show, u"showcase-card"_qs).left() - rectOf(show, u"showcase-stage"_qs).left(), 59 + 4.0);
        // A faded side card tapped becomes current; a segment resets to its first cat.
        QVERIFY(show.tap(rectOf(show, u"showcase-side-1"_qs).topLeft() + QPointF(10, 40))); // its part on the stage
        QCOMPARE(show.currentIndex(), 1);
        QCOMPARE(textIn(find(*show.root(), u"showcase-info"_qs), u"meta"_qs).isEmpty(), true);
        // A segment is 32 px high with its name centred in it.
        const Node *seg = find(*show.root(), u"showcase-seg-1"_qs);
        QCOMPARE(seg->rect.height(), 32.0);
        QCOMPARE(find(*seg, u"seg-name"_qs)->rect.center().y(), seg->rect.center().y());
        QVERIFY(show.tap(rectOf(show, u"showcase-seg-1"_qs).center()));
        QCOMPARE(show.segmentIndex(), 1);
        QCOMPARE(show.currentIndex(), 0);
        QCOMPARE(show.segmentPets().size(), size_t(3));
        // Counts off; one category in local mode: no bar; two but no item filed: no bar, all cats.
        show.setInputs(petModule(106, "{\"loadMode\": 1, \"showCategoryCount\": false, " + cats + "}", items), paper(), 375);
        QVERIFY(!has(show, u"seg-count"_qs) && has(show, u"showcase-segs"_qs));
        show.setInputs(petModule(106, "{\"loadMode\": 1, \"categories\": [{\"name\": \"A\"}]}", items), paper(), 375);
        QVERIFY(!has(show, u"showcase-segs"_qs));
        // Two categories are set but no cat is filed under either. Segments would all show the
        // same cats, so the bar is left out and the whole list stays in view.
        show.setInputs(petModule(106, "{\"loadMode\": 1, " + cats + "}", pets(3)), paper(), 375);
        QVERIFY(!has(show, u"showcase-segs"_qs));
        QCOMPARE(show.segmentPets().size(), size_t(3));
        // Remote: the three fixed segments, three grey cards, never a count or the empty box.
        show.setInputs(petModule(106, "{\"categories\": [{\"name\": \"A\"}]}", items), paper(), 375);
        QCOMPARE(show.itemCount(), 0);
        // The single category of the settings is not used: remote mode has a fixed set of
        // segments, read here by name at the third place.
        QCOMPARE(show.segments().size(), size_t(3));
        QCOMPARE(show.segments()[2].name, u"种母"_qs);
        QCOMPARE(findAll(*show.root(), u"remote-card"_qs).size(), size_t(3));
        QVERIFY(!has(show, u"seg-count"_qs) && !has(show, u"showcase-empty"_qs));

        // The frame caption hides the badge; corners: enabled with an address only, half their size.
        const QByteArray framed = "{\"loadMode\": 1, \"borderType\": \"image\", \"frameImage\": [{\"url\": \"http://x/f.png\"}], "
                                  "\"cornerIcons\": {\"topLeft\": {\"enabled\": true, \"icon\": \"http://x/a.png\", \"size\": 48}, "
                                  "\"topRight\": {\"enabled\": true, \"icon\": \"\"}, \"bottomLeft\": {\"enabled\": true, \"icon\": {\"url\": \"http://x/b.png\"}, \"size\": -3}, "
                                  "\"bottomRight\": 5}}";
        // Four corners are set and two are drawn. Size 48 gives an icon of 24, and the unusable
        // size -3 gives 12. The top right one has an empty address, and the bottom right one is a
        // number instead of a map. An icon may be a plain address or a map with a url.
        show.setInputs(petModule(106, framed, "[" + petJson(1, "A", ", \"categoryText\": \"待售\"") + "]"), paper(), 375);
        QVERIFY(has(show, u"frame-note"_qs) && !has(show, u"badge-text"_qs));
        // The caption spans the photo 4 px in from its sides, its words centred in it.
        const Node *caption = find(*show.root(), u"frame-note"_qs);
        QCOMPARE(caption->rect.width(), rectOf(show, u"photo"_qs).width() - 8);
        const Node *words = caption->children.front().get();
        // The words are centred by their measured width: the line's start inside its box plus half
        // the advance must meet the caption's middle. Comparing the boxes alone would miss text
        // that sits to the left in a wide box.
        const qreal advance = QFontMetricsF(words->style.font()).horizontalAdvance(words->lines.front().text);
        QCOMPARE(words->rect.left() + words->lines.front().at.x() + advance / 2, caption->rect.center().x());
        const std::vector<const Node *> corners = findAll(*show.root(), u"corner-icon"_qs);
        QCOMPARE(corners.size(), size_t(2));
        QCOMPARE(corners[0]->rect.width(), 24.0);
        QCOMPARE(corners[1]->rect.width(), 12.0);
        QCOMPARE(corners[1]->rect.bottom(), rectOf(show, u"photo"_qs).bottom() - 6);
        show.setInputs(petModule(106, "{\"loadMode\": 1}", "[" + petJson(1, "A", ", \"categoryText\": \"待售\"") + "]"), paper(), 375);
        QVERIFY(!has(show, u"frame-note"_qs) && has(show, u"badge-text"_qs));
        QCOMPARE(std::round(rectOf(show, u"photo"_qs).height()), 261.0);
        // The address reader accepts odd values: an empty list gives an empty string, and spaces
        // around an address are cut off.
        QCOMPARE(pcShowcaseImageUrl(J("[]")), QString());
        QCOMPARE(pcShowcaseImageUrl(J("\" http://x \"")), u"http://x"_qs);
    }

    // One record preview goes through its groups: two manual pictures, a pair of dated records,
    // one picture alone and nothing at all. It also checks where the divider stands after each
    // choice.
    void recordGroupsAndDivider()
    {
        const QByteArray manual = "{\"beforeImage\": \"http://x/1.jpg\", \"beforeLabel\": \"3月\", \"afterImage\": \"http://x/2.jpg\", \"afterLabel\": \"6月\"}";
        // The dates are deliberately the wrong way round: the before side is from June, the after
        // side from March. Sorting by date has to swap them.
        const QByteArray records = "{\"mode\": \"auto\", \"cat\": {\"id\": 7, \"name\": \"团子\", \"birthday\": \"2024-01-01\"}, "
                                   "\"beforeImage\": \"http://x/b.jpg\", \"beforeSubLabel\": \"2024-06-01\", "
                                   "\"afterImage\": \"http://x/a.jpg\", \"afterSubLabel\": \"2024-03-01\"}";
        const QByteArray object = "{\"header\": {\"show\": true, \"title\": \"对比\", \"action\": {\"text\": \"更多\"}}}";
        PcMagicRecord mr;
        // Before the first layout a drag does nothing.
        mr.dragDivider(40);
        // Without a layout there is no width to turn pixels into a share, so the drag is ignored
        // and the divider stays in the middle.
        QCOMPARE(mr.split(), 0.5);
        mr.setInputs(petModule(107, object, "[" + manual + ", " + records + ", {\"beforeImage\": \"   \"}, 5]"), paper(), 375);
        // Of four entries two are kept. An address of spaces is no picture, and 5 is no map.
        QCOMPARE(mr.items().size(), size_t(2)); // the empty groups drop out
        QVERIFY(has(mr, u"mr-seg"_qs) && !has(mr, u"mr-name"_qs));
        QCOMPARE(rectOf(mr, u"mr-seg-ground"_qs), rectOf(mr, u"mr-seg-0"_qs)); // the ground fills its segment
        QCOMPARE(rectOf(mr, u"mr-frame"_qs).height(), 343 / 0.8);
        QCOMPARE(textIn(mr.root(), u"mr-source"_qs), u"两张对比图"_qs);
        QVERIFY(!has(mr, u"mr-row"_qs));
        // A manual group cannot open: the header's link-less action is blanked on a copy.
        QVERIFY(mr.shellModule().value(u"object"_qs).toMap().value(u"header"_qs).toMap().value(u"action"_qs).toMap().value(u"text"_qs).toString().isEmpty());
        // The action text is blanked in the frame's copy, and the module itself still says 更多.
        // Blanking it in place would delete the designer's text while another group is merely on
        // show.
        QCOMPARE(mr.module().value(u"object"_qs).toMap().value(u"header"_qs).toMap().value(u"action"_qs).toMap().value(u"text"_qs).toString(), u"更多"_qs);

        // The divider clamps to both edges.
        mr.dragDivider(343 * 0.25);
        QCOMPARE(mr.split(), 0.75);
        QCOMPARE(rectOf(mr, u"mr-before"_qs).width(), 343 * 0.75);
        mr.dragDivider(1000);
        QCOMPARE(mr.split(), 1.0);
        mr.dragDivider(-5000);
        QCOMPARE(mr.split(), 0.0);

        // The record group: the earlier date is the before side, it can open, the divider is centred.
        QVERIFY(mr.tap(rectOf(mr, u"mr-seg-1"_qs).center()));
        QCOMPARE(mr.selectedIndex(), 1);
        // The split was at 0 before the tap. Each newly chosen group starts from the middle, so
        // that both of its pictures can be seen.
        QCOMPARE(mr.split(), 0.5);
        QCOMPARE(mr.items()[1].before->subLabel, u"2024-03-01"_qs);
        QCOMPARE(textIn(mr.root(), u"mr-source"_qs), u"两条公开记录"_qs);
        QVERIFY(has(mr, u"mr-row"_qs));
        // This group is tied to a pet and can be opened, so the frame shows the action's text
        // again. Whether it is blanked depends on the chosen group, not on the module.
        QCOMPARE(mr.shellModule().value(u"object"_qs).toMap().value(u"header"_qs).toMap().value(u"action"_qs).toMap().value(u"text"_qs).toString(), u"更多"_qs);

        // One group with a name: the name line; only an after picture: the single layout.
        mr.setInputs(petModule(107, "{}", "[{\"cat\": {\"name\": \"团子\"}, \"afterImage\": \"http://x/2.jpg\", \"afterLabel\": \"6月\", \"afterSubLabel\": \"满半岁\"}]"),
                     paper(), 375);
        // The stored index may point past the new, shorter list. Drawing copes by falling back to
        // the first group and leaves the stored choice as it is.
        QCOMPARE(mr.selectedIndex(), 1); // kept until the next choice; the first group shows
        QCOMPARE(textIn(mr.root(), u"mr-name"_qs), u"团子"_qs);
        QVERIFY(has(mr, u"mr-single"_qs) && !has(mr, u"mr-seg"_qs));
        QCOMPARE(textIn(mr.root(), u"mr-label"_qs), u"6月"_qs);
        QCOMPARE(textIn(mr.root(), u"mr-desc"_qs), u"满半岁"_qs);
        // "auto" without a pet id is a manual group; one snapshot picture of a record pair: first record.
        QVERIFY(!buildMrItem(J("{\"mode\": \"auto\", \"cat\": {\"id\": 0}, \"beforeImage\": \"http://x\"}")).fromRecords);
        // With just one side there is nothing to slide between, so the mode becomes "single";
        // soleFirst tells that the picture left is the first of the two.
        const MrItem sole = buildMrItem(J("{\"mode\": \"auto\", \"cat\": {\"id\": 3}, \"beforeImage\": \"http://x\", \"beforeSubLabel\": \"2024-05-02\"}"));
        QCOMPARE(sole.mode, u"single"_qs);
        QVERIFY(sole.soleFirst);
        // Nothing to compare: the empty box and no frame.
        mr.setInputs(petModule(107, "{}", "{}"), paper(), 375);
        QVERIFY(has(mr, u"mr-empty"_qs));
        QVERIFY(!has(mr, u"mr-frame"_qs));
    }

    // Drags the divider through the canvas with real mouse events, which shows that a press on the
    // handle goes to the preview and does not start moving the module on the page.
    void recordDividerDragsInTheCanvas()
    {
        const QByteArray manual = "[{\"beforeImage\": \"http://x/1.jpg\", \"afterImage\": \"http://x/2.jpg\"}]";
        ojson::Page page;
        page.setModules(ojson::List{petModule(107, "{}", manual), petModule(106, "{\"loadMode\": 1}", pets(3))});
        PcModuleCanvas canvas;
        canvas.setPage(&page);
        QVERIFY(showExposed(canvas, QSize(387, 1400)));
        auto *mr = qobject_cast<PcMagicRecord *>(canvas.liveModule(0));
        QVERIFY(mr && qobject_cast<PcPetShowcase *>(canvas.liveModule(1)));
        const QPointF handle = canvas.moduleRect(0).topLeft() + rectOf(*mr, u"mr-handle"_qs).center();
        send(canvas.viewport(), QEvent::MouseMove, handle);
        // The cursor changes on the hover alone, before any button is pressed, so the designer can
        // see that the handle moves sideways.
        QCOMPARE(canvas.viewport()->cursor().shape(), Qt::SizeHorCursor);
        send(canvas.viewport(), QEvent::MouseButtonPress, handle);
        // This move needs the left button in its held buttons, which the helper for sending events
        // does not give, so it is built by hand. 34.3 px is a tenth of the 343 px frame and takes
        // the split from 0.5 to 0.6.
        QMouseEvent move(QEvent::MouseMove, handle + QPointF(34.3, 0), canvas.viewport()->mapToGlobal(handle + QPointF(34.3, 0)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas.viewport(), &move);
        send(canvas.viewport(), QEvent::MouseButtonRelease, handle + QPointF(34.3, 0));
        // Rounded to three decimals, because positions go through the viewport and back on the way
        // and may lose a little.
        QCOMPARE(std::round(mr->split() * 1000) / 1000, 0.6);
        // An index of -1 means that the canvas has no module in hand, so the drag stayed inside
        // the preview.
        QCOMPARE(canvas.draggedIndex(), -1);
        QVERIFY(canvas.grab().save(screenshotDir(u"storefront"_qs) + u"/pet_record_and_showcase.png"_qs));
    }

    // A marquee step paints only its own module into the kept screen, and the screen then shows
    // what painting it whole would.
    void marqueeStepsPaintTheirModuleOnly()
    {
        const QByteArray on = "{\"loadMode\": 1, \"motion\": {\"autoplay\": true, \"intervalMs\": 2000}}";
        ojson::Page page;
        page.setModules(ojson::List{petModule(106, "{\"loadMode\": 1}", pets(3)), petModule(104, on, pets(3))});
        PcModuleCanvas canvas;
        canvas.setPage(&page);
        QVERIFY(showExposed(canvas, QSize(387, 1400)));
        auto *marquee = qobject_cast<PcAutoScroll *>(canvas.liveModule(1));
        QVERIFY(marquee && marquee->timerActive());
        // The first grab paints the whole screen once, so that the counts taken next start from a
        // kept picture. Without it the steps would be measured together with the first full
        // painting.
        canvas.grab();
        const int full = canvas.screenPaints();
        const int partial = canvas.partialPaints();
        for (int i = 0; i < 7; ++i)
            marquee->step();
        // Seven steps before one grab must add one partial painting, not seven: the changed area
        // is gathered until it is needed. Nothing here returns to the event loop, so the marquee's
        // own timer cannot slip in an extra step.
        const QImage stepped = canvas.grab().toImage();
        QCOMPARE(canvas.screenPaints(), full);
        QCOMPARE(canvas.partialPaints(), partial + 1);
        // The same screen painted whole (a new size paints it all).
        canvas.resize(387, 1401);
        // The grab at the other size makes the canvas really paint at 1401 before it goes back.
        // Both images are then of the same size and the same marquee offset, one built from parts
        // and one painted whole.
        canvas.grab();
        canvas.resize(387, 1400);
        const QImage whole = canvas.grab().toImage();
        QVERIFY(canvas.screenPaints() > full);
        QCOMPARE(stepped, whole);
    }

    // A one-row category bar wider than the module moves with the wheel, within its ends, and a
    // tap lands on the tab drawn under it; a wrapped bar takes no wheel.
    void categoryRowsMoveWithTheWheel_data()
    {
        // The swiper has two layouts and moves its bar in "scroll" alone. The list and the rail
        // are given no layout and have one row anyway.
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<bool>("moves");
        QTest::newRow("swiper, scroll") << 100 << QByteArray("scroll") << true;
        QTest::newRow("swiper, wrapped") << 100 << QByteArray("wrap") << false;
        QTest::newRow("cat list") << 102 << QByteArray() << true;
        QTest::newRow("rail, remote tabs") << 109 << QByteArray() << true;
    }
    void categoryRowsMoveWithTheWheel()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, layout);
        QFETCH(bool, moves);
        QByteArray cats = "[";
        // Twelve names of this length are wider than the module, which is what gives the row
        // something to scroll.
        for (int i = 0; i < 12; ++i)
            cats += (i ? ", " : "") + QByteArray("{\"id\": \"c") + QByteArray::number(i) + "\", \"name\": \"分类" +
                    QByteArray::number(i) + "号\"}";
        cats += "]";
        const QByteArray object = "{\"categoryLayout\": \"" + layout + "\", \"categories\": " + cats + "}";
        std::unique_ptr<PcLiveModule> m;
        if (type == 100)
            m = std::make_unique<PcCats>();
        else if (type == 102)
            m = std::make_unique<PcCatList>();
        else
            m = std::make_unique<PcCatScroll>();
        // The three classes have getters of the same name but no common base that offers them, so
        // the lambdas cast. The last cast is not checked: a new type in the table needs its own
        // branch here and in selected.
        const auto offset = [&] {
            if (auto *c = qobject_cast<PcCats *>(m.get()))
                return c->tabOffset();
            if (auto *l = qobject_cast<PcCatList *>(m.get()))
                return l->tabOffset();
            return qobject_cast<PcCatScroll *>(m.get())->tabOffset();
        };
        const auto selected = [&] {
            if (auto *c = qobject_cast<PcCats *>(m.get()))
                return c->selectedTab();
            if (auto *l = qobject_cast<PcCatList *>(m.get()))
                return l->selectedTab();
            return qobject_cast<PcCatScroll *>(m.get())->selectedTab();
        };
        m->setInputs(petModule(type, object, "[]"), paper(), 375);
        const QPointF over = rectOf(*m, pcPetTabTag(0)).center();
        QVERIFY(!m->wheel(over, QPoint(0, 120))); // at the start
        // For the wrapped bar the result must be false, so that the turn goes on to the page; the
        // test then ends, as the rest is about the offset.
        QCOMPARE(m->wheel(over, QPoint(0, -120)), moves);
        if (!moves) {
            QCOMPARE(offset(), 0.0);
            return;
        }
        QCOMPARE(offset(), 120.0);
        for (int i = 0; i < 20; ++i)
            m->wheel(over, QPoint(0, -120));
        const Node *row = find(*m->root(), u"tab-row"_qs);
        // pcRailOverflow gives how far the row reaches past its view, which is the largest offset.
        // Twenty turns would go beyond it, so equality shows the clamp.
        QCOMPARE(offset(), pcRailOverflow(*row));
        QVERIFY(offset() > 0);
        // rectOf tells where the tab was laid out; less the offset it is where the tab is drawn.
        // Tapping there shows that the hit test applies the same shift as the drawing.
        const QRectF last = rectOf(*m, pcPetTabTag(11)).translated(-offset(), 0);
        QVERIFY(m->tap(last.center()));
        QCOMPARE(selected(), 11);
        // Fewer categories: the offset comes back within the shorter row.
        m->setInputs(petModule(type, "{\"categoryLayout\": \"scroll\", \"categories\": [{\"name\": \"全部\"}]}", "[]"),
                     paper(), 375);
        // A single short tab leaves nothing to scroll. An offset kept from the long row would have
        // pushed it out of sight.
        QCOMPARE(offset(), 0.0);
    }

    // Pet tabs wider than the module move with the wheel, never past their ends, and a tap lands
    // on the tab drawn under it.
    void planetTabsMoveWithTheWheel()
    {
        // Sixteen cats give more tabs than 375 px can hold.
        PcPlanet planet;
        planet.setInputs(petModule(108, "{}", pets(16)), paper(), 375);
        // The chosen tab's bar sits right under its name, 9 px above the tab's foot.
        const Node *first = find(*planet.root(), pcPetTabTag(0));
        QCOMPARE(first->rect.bottom() - find(*first, u"tab-underline"_qs)->rect.bottom(), 9.0);
        QVERIFY(render(*planet.node(), 375, 2, Qt::white).save(screenshotDir(u"storefront"_qs) + u"/pet_planet_tabs.png"_qs));
        const QPointF over = rectOf(planet, u"planet-tabs"_qs).center();
        QVERIFY(!planet.wheel(over, QPoint(0, 120))); // already at the start
        QVERIFY(planet.wheel(over, QPoint(0, -120)));
        QCOMPARE(planet.tabOffset(), 120.0);
        // The delta of 50 sideways leads and moves the row back from 120 to 70; the -120 downwards
        // in the same swipe is ignored.
        QVERIFY(planet.wheel(over, QPoint(50, -120))); // a slanted swipe: its sideways part
        QCOMPARE(planet.tabOffset(), 70.0);
        // A plain turn after the slanted one moves the row again, so leading sideways once leaves
        // no lasting mode behind.
        QVERIFY(planet.wheel(over, QPoint(0, -50)));
        for (int i = 0; i < 20; ++i)
            planet.wheel(over, QPoint(0, -120));
        const Node *row = find(*planet.root(), u"planet-tabs"_qs);
        QCOMPARE(planet.tabOffset(), pcRailOverflow(*row));
        QVERIFY(planet.tabOffset() > 0);
        // The last tab is drawn at its place less the offset: tapping there picks it.
        const QRectF last = rectOf(planet, pcPetTabTag(15)).translated(-planet.tabOffset(), 0);
        // Without taking the scroll into account, a tap at this place would pick one of the
        // earlier tabs.
        QVERIFY(planet.tap(last.center()));
        QCOMPARE(planet.selectedIndex(), 15);
        // Fewer cats: the offset comes back within the shorter row.
        planet.setInputs(petModule(108, "{}", pets(3)), paper(), 375);
        QCOMPARE(planet.tabOffset(), 0.0);
    }

    // Follows the family drawing through its generations, tabs and legend, and through which of
    // them survives a change of settings.
    void planetGenerationsTabsAndLegend()
    {
        PcPlanet planet;
        planet.setInputs(petModule(108, "{\"generations\": 3, \"header\": {\"show\": true, \"title\": \"家族\", \"action\": {\"text\": \"更多\"}}}",
                                   pets(2)),
                         paper(), 375);
        QCOMPARE(planet.generations(), 3);
        // Three generations draw the cat, two parents and four grandparents, twice as many in each
        // step back.
        QCOMPARE(findAll(*planet.root(), u"planet-grand"_qs).size(), size_t(4));
        QCOMPARE(findAll(*planet.root(), u"planet-parent"_qs).size(), size_t(2));
        // The two parents show the two forms a place in the drawing can have: the first stands for
        // a known animal, the second says that nothing is public about it.
        QCOMPARE(textIn(find(*planet.root(), u"planet-parent"_qs), u"member-name"_qs), u"示例"_qs);
        QCOMPARE(textIn(findAll(*planet.root(), u"planet-parent"_qs)[1], u"member-name"_qs), u"资料未公开"_qs);
        // The link-less header action is blanked on a copy.
        QVERIFY(planet.shellModule().value(u"object"_qs).toMap().value(u"header"_qs).toMap().value(u"action"_qs).toMap().value(u"text"_qs).toString().isEmpty());
        // The line under the cat runs from the father's centre to the mother's.
        const std::vector<const Node *> parents = findAll(*planet.root(), u"planet-parent"_qs);
        const QRectF line = rectOf(planet, u"planet-hline"_qs);
        // Two equal columns with a gap of 14 have their centres (W - 14) / 2 + 14 = W / 2 + 7
        // apart, W being the width of the line's box. The box spans both columns, and the centres
        // follow from it.
        QCOMPARE(line.width() / 2 + 7, parents[1]->rect.center().x() - parents[0]->rect.center().x());
        QVERIFY(has(planet, u"planet-tabs"_qs) && has(planet, u"planet-legend"_qs));
        AT::setReduceMotion(false);
        QVERIFY(planet.tap(rectOf(planet, pcPetTabTag(1)).center()));
        QCOMPARE(planet.selectedIndex(), 1);
        // The tapped tab's splash starts as the accent at 10 % and fades from there.
        QColor splash = paper().palette.accent;
        splash.setAlphaF(0.10f);
        // The splash is an animated fill, compared before the event loop runs and so still at its
        // starting strength. Motion was switched on above, as the fade needs it.
        QCOMPARE(find(*planet.root(), pcPetTabTag(1))->fill.value_or(QColor()).rgba(), splash.rgba());
        QCOMPARE(textIn(find(*planet.root(), u"planet-root"_qs), u"name"_qs), u"猫2"_qs);

        // "3 代" chosen wins over a later setting of 2; before a choice the setting shows at once.
        planet.setInputs(petModule(108, "{\"generations\": 2}", pets(2)), paper(), 375);
        // The module before this one was set to 3 generations, but by its settings and not by a
        // tap, so the new setting of 2 applies.
        QCOMPARE(planet.generations(), 2);
        QVERIFY(planet.tap(rectOf(planet, u"planet-gen-3"_qs).center()));
        QCOMPARE(planet.generations(), 3);
        planet.setInputs(petModule(108, "{\"generations\": 2, \"showLegend\": false}", pets(2)), paper(), 375);
        // After the tap the preview has a choice of its own, which lies over the module's 2 in
        // later inputs as well.
        QCOMPARE(planet.generations(), 3);
        QVERIFY(!has(planet, u"planet-legend"_qs));
        // The selected last cat removed: the first shows; one cat: no tabs.
        planet.setInputs(petModule(108, "{}", "[{\"cat\": {\"id\": 1, \"name\": \"\"}}]"), paper(), 375);
        // Tab 1 was chosen and just one cat is left, so the selection returns to 0. A stale index
        // would read past the list.
        QCOMPARE(planet.selectedIndex(), 0);
        QVERIFY(!has(planet, u"planet-tabs"_qs));
        QCOMPARE(textIn(find(*planet.root(), u"planet-root"_qs), u"name"_qs), u"未命名"_qs);
        planet.setInputs(petModule(108, "{}", "[]"), paper(), 375);
        QVERIFY(has(planet, u"planet-empty"_qs) && !has(planet, u"planet-root"_qs));
    }

    // The load status of what a preview's phone loads (the pedigree, the footprint): skeleton
    // blocks while it loads, the failed box with its texts when it failed (no note then), the
    // drawing when it came. The renderer passes "success".
    // Every preview that draws what the buyer's phone loads shows its loading and failed forms by
    // its load status, though the renderer hands each "success": the family planet and the
    // footprint draw their own, the others the frame's skeleton (in the preview's layout) and its
    // failed box with a retry, in place of a body that would show what is not there yet.
    void previewLoadStates_data()
    {
        // Each row names the tags that must show for a status and those that must not. The first
        // entry matters beyond that: the test takes the body's tag from present on success and
        // from absent otherwise.
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::addColumn<QString>("errorTitle");
        QTest::addColumn<int>("skeletonCards"); // the frame's skeleton: cards of its row; -1 a rail
        const QStringList planetParts{u"planet-branches"_qs, u"planet-skeleton"_qs, u"planet-failed"_qs, u"planet-legend"_qs,
                                      u"planet-note"_qs, u"planet-hline"_qs};
        // Builds the absent list as all parts of the planet less those that are present. Each part
        // is thereby checked in each row, one way or the other, and a new part needs adding in one
        // place.
        const auto planet = [&](const QStringList &present) {
            QStringList absent = planetParts;
            for (const QString &t : present)
                absent.removeAll(t);
            return absent;
        };
        const QStringList success{u"planet-branches"_qs, u"planet-legend"_qs, u"planet-note"_qs, u"planet-hline"_qs};
        // Idle and loading look the same: before the request has started, the buyer is already to
        // see that something is coming.
        const QStringList pending{u"planet-skeleton"_qs, u"planet-hline"_qs};
        QTest::newRow("planet, success") << 108 << pets(2) << "success" << success << planet(success) << "" << 0;
        QTest::newRow("planet, idle") << 108 << pets(2) << "idle" << pending << planet(pending) << "" << 0;
        QTest::newRow("planet, loading") << 108 << pets(2) << "loading" << pending << planet(pending) << "" << 0;
        QTest::newRow("planet, error") << 108 << pets(2) << "error" << QStringList{u"planet-failed"_qs} << planet({u"planet-failed"_qs})
                                       << "内容暂未加载" << 0;
        const QStringList footprintParts{u"footprint-map-skeleton"_qs, u"footprint-failed"_qs, u"remote-note"_qs};
        QTest::newRow("footprint, success") << 111 << pets(2) << "success" << QStringList{u"remote-note"_qs}
                                            << QStringList{u"footprint-map-skeleton"_qs, u"footprint-failed"_qs} << "" << 0;
        QTest::newRow("footprint, loading") << 111 << pets(2) << "loading" << QStringList{u"footprint-map-skeleton"_qs}
                                            << QStringList{u"remote-note"_qs, u"footprint-failed"_qs} << "" << 0;
        QTest::newRow("footprint, error") << 111 << pets(2) << "error" << QStringList{u"footprint-failed"_qs}
                                          << QStringList{u"remote-note"_qs, u"footprint-map-skeleton"_qs} << "足迹暂未加载" << 0;
        // The frame's forms, over a module with nothing of its own to show (remote, or no item):
        // each with what its body shows on "success", which neither loading nor failing shows.
        const QList<std::tuple<int, const char *, QString, int>> framed{
            {100, "swiper", u"cats-remote"_qs, 2},       {101, "statistics", u"empty-box"_qs, 1},
            {102, "cat list", u"foot"_qs, 2},            {103, "slide", u"slide-remote"_qs, 2},
            {104, "auto-scroll", u"auto-remote"_qs, -1}, {105, "introduction", u"intro-remote"_qs, 1},
            {106, "showcase", u"showcase-remote"_qs, 1}, {107, "before and after", u"mr-empty"_qs, 1},
            {109, "rail", u"remote-note"_qs, -1},        {110, "video wall", u"vw-content"_qs, 1},
        };
        for (const auto &[type, name, body, cards] : framed) {
            const QString row = QString::fromUtf8(name);
            QTest::newRow(qPrintable(row + u", success"_qs)) << type << QByteArray("[]") << "success" << QStringList{body}
                                                           << QStringList{u"error-box"_qs} << "" << 0;
            for (const char *pending : {"idle", "loading"})
                QTest::newRow(qPrintable(row + u", "_qs + QString::fromLatin1(pending)))
                    << type << QByteArray("[]") << pending << QStringList{u"state-skeleton"_qs}
                    << QStringList{body, u"error-box"_qs} << "" << cards;
            QTest::newRow(qPrintable(row + u", error"_qs)) << type << QByteArray("[]") << "error"
                                                         << QStringList{u"error-box"_qs, u"retry"_qs}
                                                         << QStringList{body, u"state-skeleton"_qs} << "内容暂未加载" << 0;
        }
    }

    // Sets the status after the inputs, so the module must rebuild from the status alone, and ends
    // by going back to success to show that nothing of the other forms is left.
    void previewLoadStates()
    {
        QFETCH(int, type);
        QFETCH(QString, status);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        QFETCH(QString, errorTitle);
        QFETCH(QByteArray, list);
        QFETCH(int, skeletonCards);
        std::unique_ptr<PcLiveModule> preview = pcLiveModuleFor(petModule(type, "{}", list));
        QVERIFY(preview);
        preview->setInputs(petModule(type, "{}", list), paper(), 375);
        // What the body shows once loaded: first of the present on success, else first of the absent.
        const QString bodyTag = status == u"success" ? present.value(0) : absent.value(0);
        // A preview starts out as loaded, which is what the designer sees. The other statuses have
        // to be asked for.
        QCOMPARE(preview->loadStatus(), u"success"_qs);
        preview->setLoadStatus(status);
        for (const QString &tag : present)
            QVERIFY2(has(*preview, tag), qPrintable(tag));
        for (const QString &tag : absent)
            QVERIFY2(!has(*preview, tag), qPrintable(tag));
        const QImage drawn = render(*preview->node(), 375, 2, Qt::white);
        // The picture is drawn at twice the size, so a node's centre is doubled to find its pixel.
        // Sampling shows that the block is painted in the track colour and does not just take up
        // space.
        const auto shade = [&drawn](const Node *n) { return drawn.pixelColor((n->rect.center() * 2).toPoint()).rgba(); };
        const QRgb track = paper().tokens.track.rgba();
        // Holds for idle and loading. Each of the two parents gets a grey card 164 high with
        // blocks for the photo and two lines of text, centred like the real one.
        if (type == 108 && status != u"success" && status != u"error") {
            const std::vector<const Node *> cards = findAll(*preview->root(), u"planet-skeleton-card"_qs);
            QCOMPARE(cards.size(), size_t(2));
            QCOMPARE(cards[0]->rect.height(), 164.0);
            const std::vector<const Node *> blocks = findAll(*cards[1], u"block"_qs);
            QCOMPARE(blocks.size(), size_t(3));
            QCOMPARE(blocks[0]->rect.size(), QSizeF(70, 78));
            QCOMPARE(blocks[1]->rect.size(), QSizeF(28, 10));
            QCOMPARE(blocks[2]->rect.size(), QSizeF(48, 14));
            QCOMPARE(blocks[0]->rect.center().x(), cards[1]->rect.center().x());
            QCOMPARE(shade(blocks[0]), track);
        }
        if (const Node *map = find(*preview->root(), u"footprint-map-skeleton"_qs)) {
            QCOMPARE(map->rect.height(), 196.0);
            QCOMPARE(map->rect.width(), rectOf(*preview, u"footprint-stats"_qs).width());
            QCOMPARE(shade(map), track);
        }
        if (skeletonCards != 0) {
            const Node *skeleton = find(*preview->root(), u"state-skeleton"_qs);
            const std::vector<const Node *> cards = findAll(*skeleton, u"skeleton-card"_qs);
            // A rail's skeleton shows as many cards as fit and may cut the last, so at least three
            // are asked for instead of an exact number.
            if (skeletonCards < 0) {
                QVERIFY(find(*skeleton, u"skeleton-rail"_qs));
                QVERIFY(cards.size() >= 3);
            } else {
                QCOMPARE(int(cards.size()), skeletonCards);
            }
            QCOMPARE(shade(find(*cards.front(), u"block"_qs)), track);
        }
        if (!errorTitle.isEmpty()) {
            const Node *failed = find(*preview->root(), type == 108   ? u"planet-failed"_qs
                                                        : type == 111 ? u"footprint-failed"_qs
                                                                      : u"error-box"_qs);
            QVERIFY(failed && find(*failed, u"retry"_qs));
            QStringList texts;
            // Declared as a std::function because a lambda cannot call itself by name. It gathers
            // the texts below the failed box at any depth, so the test does not depend on how the
            // box is nested.
            std::function<void(const Node &)> walk = [&](const Node &n) {
                if (!n.text.isEmpty())
                    texts << n.text;
                for (const NodeP &c : n.children)
                    walk(*c);
            };
            walk(*failed);
            QVERIFY2(texts.contains(errorTitle) && texts.contains(u"网络不稳定,可以再试一次。"_qs), qPrintable(texts.join(u" | ")));
            // The planet keeps the cat itself on show when its pedigree fails, and the failed box
            // takes the place below it, 12 px further down.
            if (type == 108)
                QCOMPARE(failed->rect.top(), rectOf(*preview, u"planet-root"_qs).bottom() + 12);
        }
        // Back to success: the drawing again.
        preview->setLoadStatus(u"success"_qs);
        QVERIFY(has(*preview, type == 108 ? u"planet-note"_qs : type == 111 ? u"remote-note"_qs : bodyTag));
        QVERIFY(!has(*preview, u"error-box"_qs));
    }

    // A module with nothing to show draws its empty box whole, with the picture, title, text and
    // action its preview gives, at the full width of its body; never a skeleton or a remote note.
    void emptyBoxes_data()
    {
        // The words each preview gives its empty box. Statistics have no action, which an empty
        // string stands for. The footprint, 111, has no row: with an empty list it still draws its
        // map and tabs, as footprintLooks shows.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("action");
        // This local string hides the pets() helper inside the function; the rows need no list, so
        // the helper is not missed here.
        const QString pets = u"还没有可展示的宠物"_qs;
        const QString pick = u"在下方「添加一项」里挑崽崽,或把加载模式改成远程按分类展示。"_qs;
        QTest::newRow("swiper") << 100 << pets << pick << u"去挑崽崽"_qs;
        QTest::newRow("statistics") << 101 << u"还没有可展示的数据"_qs << u"在配置里添加统计项后,这里会显示。"_qs << QString();
        QTest::newRow("cat list") << 102 << pets << u"绑定分类或在档案中开启公开后,这里会显示。"_qs << u"去绑定分类"_qs;
        QTest::newRow("slide") << 103 << pets << pick << u"去挑崽崽"_qs;
        QTest::newRow("auto-scroll") << 104 << pets << pick << u"去挑崽崽"_qs;
        QTest::newRow("introduction") << 105 << pets << u"在下方「添加一项」里选择宠物,或把加载模式改成远程按分类展示。"_qs
                                      << u"去选择宠物"_qs;
        QTest::newRow("showcase") << 106 << pets << u"在下方「添加一项」里挑一只,或把加载模式改成远程按分类展示。"_qs
                                  << u"去选择宠物"_qs;
        QTest::newRow("before and after") << 107 << u"还没有可对比的照片"_qs
                                          << u"选一只宠物并挑两条带照片的公开记录,或改成手动上传两张图。"_qs << u"去挑记录"_qs;
        QTest::newRow("planet") << 108 << u"还没有可展示的家族关系"_qs << u"选一只宠物,并在它的档案里开启「展示血统信息」。"_qs
                                << u"去选择宠物"_qs;
        QTest::newRow("rail") << 109 << pets << pick << u"去挑崽崽"_qs;
        QTest::newRow("video wall") << 110 << u"还没有可展示的影像"_qs
                                    << u"在下方「添加一项」里挑崽崽;挑过的崽崽有照片或视频,这里才会出现。"_qs << u"去挑崽崽"_qs;
    }
    void emptyBoxes()
    {
        QFETCH(int, type);
        QFETCH(QString, title);
        QFETCH(QString, hint);
        QFETCH(QString, action);
        // loadMode 1 is needed: an empty list in remote mode is the normal case and draws the grey
        // structure, not the empty box.
        const ojson::Map module = petModule(type, "{\"loadMode\": 1}", "[]");
        std::unique_ptr<PcLiveModule> preview = pcLiveModuleFor(module);
        QVERIFY(preview);
        preview->setInputs(module, paper(), 375);
        // The dashed boxes holding a title (each preview names its own).
        std::vector<const Node *> boxes;
        // Looks for the box by its look, dashed and with a title inside, as the tags differ
        // between previews. find searches below a node, so a dashed box around another would count
        // twice and fail the check that there is one.
        std::function<void(const Node &)> walk = [&](const Node &n) {
            if (n.dashed && find(n, u"state-title"_qs))
                boxes.push_back(&n);
            for (const NodeP &c : n.children)
                walk(*c);
        };
        walk(*preview->root());
        QCOMPARE(boxes.size(), size_t(1));
        const Node &empty = *boxes.front();
        QCOMPARE(find(empty, u"state-title"_qs)->text, title);
        QCOMPARE(find(empty, u"state-hint"_qs)->text, hint);
        const Node *link = find(empty, u"empty-link"_qs);
        // The link's words are its first child. Without a link the text is empty, which matches
        // the row that expects no action.
        QCOMPARE(link ? link->children.front()->text : QString(), action);
        QVERIFY(!has(*preview, u"state-skeleton"_qs) && !has(*preview, u"remote-note"_qs) && !has(*preview, u"error-box"_qs));
        // Whole: the frame's width inside its inset, its padding, every line of its words shown.
        const Node *frame = find(*preview->root(), u"module-frame"_qs);
        QCOMPARE(empty.rect.width(), frame->rect.width() - frame->padding.left() - frame->padding.right());
        QCOMPARE(empty.padding, QMarginsF(16, 26, 16, 26));
        for (const char *tag : {"state-title", "state-hint"}) {
            const Node *t = find(empty, QString::fromLatin1(tag));
            QString shown;
            // The laid-out lines are joined and compared with the full text. A line that was cut
            // short or left out would lose characters here, which Node::text alone would not show.
            for (const Node::Line &l : t->lines)
                shown += l.text;
            QCOMPARE(shown, t->text);
        }
    }

    // Two generations are the rule and the number 3 is the one exception. The text "3" does not
    // count, so the setting must be stored as a number.
    void planetGenerationsRead_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("generations");
        QTest::newRow("3") << QByteArray("3") << 3;
        QTest::newRow("text 3") << QByteArray("\"3\"") << 2;
        QTest::newRow("4") << QByteArray("4") << 2;
        QTest::newRow("absent") << QByteArray("null") << 2;
    }
    void planetGenerationsRead()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, generations);
        QCOMPARE(PcPlanet::readGenerations(J(value)), generations);
    }

    // The card is dark when a light page asks for the ink theme. On an ink page the theme is
    // ignored, as the card then takes its colours from the page.
    void footprintLooks_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<bool>("inkPage");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("stats");
        QTest::newRow("paper, no theme") << QByteArray("{}") << false << false << true;
        QTest::newRow("paper, ink theme: the dark card") << QByteArray("{\"theme\": \"ink\"}") << false << true << true;
        QTest::newRow("ink page, any theme") << QByteArray("{\"theme\": \"light\", \"showStats\": false}") << true << false << false;
    }
    void footprintLooks()
    {
        QFETCH(QByteArray, object);
        QFETCH(bool, inkPage);
        QFETCH(bool, dark);
        QFETCH(bool, stats);
        const PcScope scope = inkPage ? PcScope::forPage(storefront::PageStyle::inkPreset()) : paper();
        PcFootprint fp;
        fp.setInputs(petModule(111, object, "[]"), scope, 375);
        QCOMPARE(fp.darkCard(), dark);
        QCOMPARE(has(fp, u"footprint-stats"_qs), stats);
        QCOMPARE(rectOf(fp, u"footprint-map"_qs).height(), 196.0);
        QVERIFY(has(fp, u"footprint-tabs"_qs) && has(fp, u"footprint-cards"_qs) && has(fp, u"remote-note"_qs));
        // Off the dark card, the ground is the page's background mixed with its ink: 17 % on an
        // ink page, 12 % on paper. The dark card has one fixed colour whatever the page.
        const QColor base = dark ? QColor(0x2C, 0x2E, 0x37) : PcFootprint::mix(scope.tokens.bg, scope.tokens.ink, inkPage ? 0.17 : 0.12);
        QCOMPARE(fp.painted().base.rgb(), base.rgb());
        // The dots are laid out once per box size, not per paint.
        QImage img(375, 700, QImage::Format_ARGB32_Premultiplied);
        // Painting twice into images of the same size must lay out the dots once. Doing it in each
        // paint would cost that work again whenever the canvas redraws.
        for (int i = 0; i < 2; ++i) {
            img.fill(Qt::transparent);
            QPainter p(&img);
            paint(*fp.root(), p);
        }
        QCOMPARE(fp.dotLayouts(), 1);
        if (dark)
            QVERIFY(fp.root()->rect.width() > 0 && render(*fp.node(), 375, 1, Qt::white).save(screenshotDir(u"storefront"_qs) + u"/pet_footprint_dark.png"_qs));
    }

    void footprintPalette_data()
    {
        // The default accent on ink has a lit colour of its own: mixing 24 % of it into the land
        // colour would give a red of 82, while the expected 4a is 74. Another accent does use the
        // mix. On light, the ink default counts as not chosen, in small letters too, and is
        // replaced by the light theme's accent.
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("lit");
        QTest::addColumn<QString>("accent");
        QTest::newRow("ink, default accent") << QByteArray("{\"accentColor\": \"#C9A24B\"}") << u"ink"_qs << u"#4a4338"_qs << u"#c9a24b"_qs;
        QTest::newRow("ink, own accent") << QByteArray("{\"accentColor\": \"#FF0000\"}") << u"ink"_qs
                                         << PcFootprint::mix(QColor(0x2C, 0x2E, 0x37), QColor(0xFF, 0, 0), 0.24).name() << u"#ff0000"_qs;
        QTest::newRow("light, the ink default counts as unset") << QByteArray("{\"accentColor\": \"#c9a24b\"}") << u"light"_qs
                                                                << PcFootprint::mix(QColor(0xDA, 0xD6, 0xCC), QColor(0xA8, 0x84, 0x3A), 0.24).name()
                                                                << u"#a8843a"_qs;
    }
    void footprintPalette()
    {
        QFETCH(QByteArray, object);
        QFETCH(QString, theme);
        QFETCH(QString, lit);
        QFETCH(QString, accent);
        const PcFootprintPalette p = PcFootprintPalette::from(J(object).toMap(), theme);
        QCOMPARE(p.lit.name(), lit);
        QCOMPARE(p.accent.name(), accent);
        // The halfway point between 0 and 255 is 127.5 and must come out as 128, hex 80, so the
        // mix rounds instead of cutting off.
        QCOMPARE(PcFootprint::mix(QColor(0, 0, 0), QColor(255, 255, 255), 0.5).name(), u"#808080"_qs);
    }

    // Defaults are a card of 280, a photo of 350 and a rail 52 higher, 402; without the meta line
    // the rail loses 21. Widths that cannot be used fall back to 280. Settings that are a list
    // count as remote and still take the same measures.
    void autoScrollGeometry_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<qreal>("card");
        QTest::addColumn<qreal>("photo");
        QTest::addColumn<qreal>("rail");
        QTest::newRow("defaults") << QByteArray("{\"loadMode\": 1}") << 280.0 << 350.0 << 402.0;
        QTest::newRow("meta off") << QByteArray("{\"loadMode\": 1, \"fields\": {\"sex\": false, \"age\": false, \"variety\": false}}") << 280.0
                                  << 350.0 << 381.0;
        QTest::newRow("width NaN") << QByteArray("{\"loadMode\": 1, \"cardWidth\": \"NaN\"}") << 280.0 << 350.0 << 402.0;
        QTest::newRow("width -5") << QByteArray("{\"loadMode\": 1, \"cardWidth\": -5}") << 280.0 << 350.0 << 402.0;
        QTest::newRow("width 1e400") << QByteArray("{\"loadMode\": 1, \"cardWidth\": \"1e400\"}") << 280.0 << 350.0 << 402.0;
        QTest::newRow("object as a list") << QByteArray("[1]") << 280.0 << 350.0 << 402.0;
    }
    void autoScrollGeometry()
    {
        QFETCH(QByteArray, object);
        QFETCH(qreal, card);
        QFETCH(qreal, photo);
        QFETCH(qreal, rail);
        PcAutoScroll a;
        a.setInputs(petModule(104, object, pets(3)), paper(), 375);
        QCOMPARE(a.cardWidth(), card);
        QCOMPARE(a.photoHeight(), photo);
        QCOMPARE(a.railHeight(), rail);
        // Local cats and the remote structure are drawn under different tags; the row with a list
        // for its settings ends in the second. Both must have the height that railHeight reports.
        const QString body = a.petCount() ? u"auto-rail"_qs : u"auto-remote"_qs;
        QCOMPARE(rectOf(a, body).height(), rail);
    }

    // Drives the marquee by calling step() directly, so offsets can be worked out exactly, and
    // leaves the real timer to one check near the end of the hover part.
    void autoScrollMarquee()
    {
        const QByteArray on = "{\"loadMode\": 1, \"motion\": {\"autoplay\": true, \"intervalMs\": 2000}}";
        PcAutoScroll a;
        a.setInputs(petModule(104, on, pets(3)), paper(), 375);
        // One card with its gap, 280 + 12, passes in each interval; the share for one tick follows
        // from the tick's length.
        const qreal step = 292.0 / 2000 * PcAutoScroll::kStepMs; // a card (280 + 12) per interval
        QCOMPARE(a.stepPx(), step);
        // The three cats are laid out twice, so that the row can wrap after one pass without a
        // visible jump.
        QCOMPARE(a.trackCount(), 6);
        QVERIFY(!a.timerActive()); // the canvas is not shown
        a.setRunning(true);
        QVERIFY(a.timerActive());
        const int builds = a.builds();
        a.step();
        QCOMPARE(a.offset(), step);
        // Steps come many times a second. Shifting the finished row while painting keeps them
        // cheap, so a change that rebuilds the tree in step() fails here.
        QCOMPARE(a.builds(), builds); // a step shifts the row and builds nothing
        QCOMPARE(find(*a.root(), u"auto-row"_qs)->paintShift.x(), -step);
        // Forward past one pass wraps back by one pass.
        for (int i = 0; i < 375; ++i)
            a.step();
        QVERIFY(a.offset() >= 0 && a.offset() < 3 * 292);
        // 376 steps have been made, the first one and the loop's 375. Their sum modulo one pass of
        // 3 × 292 = 876 px must be the offset. Rounding takes up the small errors of adding up
        // fractions.
        QCOMPARE(std::round(std::fmod((375 + 1) * step, 3 * 292) - a.offset()), 0.0);
        // Backwards from 0 wraps to one pass.
        const QByteArray back = "{\"loadMode\": 1, \"direction\": 1, \"motion\": {\"autoplay\": true, \"intervalMs\": 2000}}";
        PcAutoScroll b;
        b.setRunning(true);
        b.setInputs(petModule(104, back, pets(3)), paper(), 375);
        b.step();
        // Moving backwards from 0 would give a negative offset; adding one pass of 876 shows the
        // same cards, as the row is doubled.
        QCOMPARE(b.offset(), 3 * 292 - step);

        // Hover with pause on touch stops it and says so; leaving restarts from the same offset.
        const qreal at = a.offset();
        a.hover(rectOf(a, u"auto-rail"_qs).center());
        QVERIFY(a.paused() && !a.timerActive());
        QCOMPARE(find(*a.root(), u"auto-note"_qs)->children.front()->text, u"自动滚动已开 · 鼠标停在上面先停住,移开继续"_qs);
        a.hover(std::nullopt);
        QVERIFY(a.timerActive());
        // The pause keeps the place, so the row goes on where the pointer stopped it and does not
        // jump back to the start.
        QCOMPARE(a.offset(), at);
        QTRY_VERIFY(a.offset() != at); // the real timer moves it

        // One pass narrower than the rail: stands still; one pet: no doubling, no note.
        PcAutoScroll narrow;
        narrow.setRunning(true);
        // Three cards of 100 with their gaps make a pass of 336 px, less than the 343 px in view.
        // A wrap would then show a hole, so the row does not move, though the note still says that
        // autoplay is on.
        narrow.setInputs(petModule(104, "{\"loadMode\": 1, \"cardWidth\": 100, \"motion\": {\"autoplay\": true}}", pets(3)), paper(), 375);
        narrow.step();
        QCOMPARE(narrow.offset(), 0.0);
        QVERIFY(has(narrow, u"auto-note"_qs));
        // The note hangs under the rail: its right edge on the rail's, its bottom 22 below the rail's.
        const QRectF railRect = rectOf(narrow, u"auto-rail"_qs), noteRect = rectOf(narrow, u"auto-note"_qs);
        QCOMPARE(noteRect.right(), railRect.right());
        QCOMPARE(noteRect.bottom(), railRect.bottom() + 22);
        narrow.setInputs(petModule(104, "{\"loadMode\": 1, \"motion\": {\"autoplay\": true}}", pets(1)), paper(), 375);
        // A single cat is laid out once: two copies side by side would look like two cats.
        QCOMPARE(narrow.trackCount(), 1);
        QVERIFY(!has(narrow, u"auto-note"_qs) && !narrow.timerActive());
        // Remote: grey cards and the note, no timer even with autoplay; frames labelled.
        narrow.setInputs(petModule(104, "{\"motion\": {\"autoplay\": true}}", pets(3)), paper(), 375);
        QVERIFY(has(narrow, u"auto-remote"_qs) && !narrow.timerActive());
        // Its grey cards: the photo bar across the card, then 10 down a 96 × 15 bar and 4 down a
        // 150 × 11 bar, both at the card's left; the cards 12 apart, the note 16 under the rail.
        const std::vector<const Node *> bars = findAll(*narrow.root(), u"skeleton-bar"_qs);
        // A grey card is three bars, photo, name and meta, so six bars mean two whole cards to
        // measure. They are compared in the order in which findAll gives them.
        QVERIFY(bars.size() >= 6);
        QCOMPARE(bars[0]->rect.size(), QSizeF(280, 350));
        QCOMPARE(bars[1]->rect, QRectF(bars[0]->rect.left(), bars[0]->rect.bottom() + 10, 96, 15));
        QCOMPARE(bars[2]->rect, QRectF(bars[0]->rect.left(), bars[1]->rect.bottom() + 4, 150, 11));
        QCOMPARE(bars[3]->rect.left(), bars[0]->rect.right() + 12);
        QCOMPARE(rectOf(narrow, u"remote-note"_qs).top(), rectOf(narrow, u"auto-remote"_qs).bottom() + 16);
        narrow.setInputs(petModule(104, "{\"loadMode\": 1, \"borderType\": \"image\"}", pets(2)), paper(), 375);
        QCOMPARE(findAll(*narrow.root(), u"frame-note"_qs).size(), size_t(2));
        // The note sits at the photo's left, as wide as its words, 4 px from the left and bottom edges.
        const Node *frame = findAll(*narrow.root(), u"frame-note"_qs).front();
        const QRectF framedPhoto = findAll(*narrow.root(), u"photo"_qs).front()->rect;
        QCOMPARE(frame->rect.left(), framedPhoto.left() + 4);
        QCOMPARE(frame->rect.bottom(), framedPhoto.bottom() - 4);
        // Here the caption is as wide as its words. The showcase's spans the photo less 8 px, so
        // the two must not be given one common layout.
        QVERIFY2(frame->rect.width() < framedPhoto.width() - 8, qPrintable(QString::number(frame->rect.width())));
    }

    // Takes the wall through its filter, its "show more", the linked header, the remote form,
    // captions and tabs, with one object and new inputs each time.
    void videoWallTabsMoreAndStructure()
    {
        // Three cats of three photos each: nine pictures, no video.
        QByteArray photos = "[";
        for (int c = 0; c < 3; ++c) {
            // The third cat's name is left empty on purpose: its pictures show which caption
            // stands in for a missing name.
            photos += QByteArray(c ? ", " : "") + "{\"cat\": {\"id\": " + QByteArray::number(c + 1) + ", \"name\": \"" + (c == 2 ? "" : "猫") + "\", \"photos\": [";
            for (int k = 0; k < 3; ++k)
                photos += QByteArray(k ? ", " : "") + "\"http://x/" + QByteArray::number(c * 3 + k) + ".jpg\"";
            photos += "]}}";
        }
        photos += "]";
        PcVideoWall wall;
        ojson::Map mod = petModule(110, "{\"loadMode\": 1, \"maxItems\": 6, \"mediaFilter\": \"video\"}", photos);
        wall.setInputs(mod, paper(), 375);
        // Video is asked for but the cats have photos alone. An empty wall would help no one, so
        // the filter falls back to all, and with a single kind of media there are no tabs.
        QCOMPARE(wall.activeFilter(), u"all"_qs); // no video: all
        QVERIFY(!has(wall, u"vw-tabs"_qs));
        QVERIFY(has(wall, u"vw-hero"_qs));
        // The limit of 6 is made up of the large first picture and five tiles. After the tap all
        // nine show and the foot gives the total.
        QCOMPARE(findAll(*wall.root(), u"vw-tile"_qs).size(), size_t(5));
        QVERIFY(has(wall, u"vw-more"_qs) && !has(wall, u"foot"_qs));
        QVERIFY(wall.tap(rectOf(wall, u"vw-more"_qs).center()));
        QCOMPARE(wall.shownCount(), 9);
        QVERIFY(!has(wall, u"vw-more"_qs));
        QCOMPARE(textIn(wall.root(), u"foot"_qs), u"共 9 张"_qs);
        QCOMPARE(textIn(findAll(*wall.root(), u"vw-tile"_qs).back(), u"vw-name"_qs), u"宠舍日常"_qs);
        QVERIFY(rectOf(wall, u"vw-label"_qs).height() > 0);
        // maxItems edited in place: the wall closes again.
        mod.value(u"object"_qs).toMap().insert(u"maxItems"_qs, qint64(4));
        // The same map is edited and handed in again, so the preview cannot tell a new limit by
        // comparing maps that share their data. It must remember the limit itself, or the wall
        // would stay open with all nine.
        wall.setInputs(mod, paper(), 375);
        QCOMPARE(wall.expandedLimit(), 0);
        QCOMPARE(wall.shownCount(), 4);

        // A linked header without text: no "展开更多", the rest counted in the foot.
        wall.setInputs(petModule(110, "{\"loadMode\": 1, \"header\": {\"action\": {\"link\": \"/pages/x\"}}}", photos), paper(), 375);
        QVERIFY(!has(wall, u"vw-more"_qs));
        // Without maxItems six of the nine pictures show and the foot names the 3 left over. The
        // header's link leads to the full page, so the wall offers no opening in place.
        QCOMPARE(textIn(wall.root(), u"foot"_qs), u"另有 3 张"_qs);
        // Remote, 20 items with a hero: one hero and eleven empty frames.
        wall.setInputs(petModule(110, "{\"maxItems\": 20}", photos), paper(), 375);
        // Twenty frames are asked for and twelve are drawn, the large one and eleven tiles: the
        // grey structure has an upper limit of its own.
        QCOMPARE(findAll(*wall.root(), u"vw-tile"_qs).size(), size_t(11));
        QCOMPARE(textIn(wall.root(), u"foot"_qs), u"远程分类 · 买家打开时才按当前条件载入视频,这里先用灰块示意"_qs);
        QVERIFY(has(wall, u"vw-play"_qs));
        // A frame without a name: its label starts at the caption's left margin.
        const Node *emptyTile = findAll(*wall.root(), u"vw-tile"_qs).front();
        QCOMPARE(find(*emptyTile, u"vw-label"_qs)->rect.left(), emptyTile->rect.left() + 10);
        // Captions from records, photos only: "记录", no play marks.
        wall.setInputs(petModule(110, "{\"loadMode\": 1, \"caption\": \"record\", \"mediaFilter\": \"photo\"}", photos), paper(), 375);
        QCOMPARE(textIn(wall.root(), u"vw-label"_qs), u"记录"_qs);
        QVERIFY(!has(wall, u"vw-play"_qs));
        QVERIFY(textIn(wall.root(), u"foot"_qs).startsWith(u"只写记录"_qs));
        // Nothing picked: the empty box, no foot.
        wall.setInputs(petModule(110, "{\"loadMode\": 1}", "{}"), paper(), 375);
        QVERIFY(has(wall, u"vw-empty"_qs) && !has(wall, u"foot"_qs));

        // Videos and photos: the tabs; a tab chosen closes the wall.
        const QByteArray mixed = "[{\"cat\": {\"id\": 1, \"name\": \"A\", \"photos\": [\"http://x/p.jpg\"], \"videos\": [{\"url\": \"http://x/v.mp4\", \"duration\": 65}]}}]";
        wall.setInputs(petModule(110, "{\"loadMode\": 1, \"featuredFirst\": false}", mixed), paper(), 375);
        QVERIFY(has(wall, u"vw-tabs"_qs));
        // A duration of 65 seconds reads as 1:05, with the seconds padded to two digits.
        QCOMPARE(textIn(wall.root(), u"vw-label"_qs), u"1:05"_qs);
        // Tab 2 is the one for photos. The cat has one photo and one video, so one picture is
        // left.
        QVERIFY(wall.tap(rectOf(wall, pcPetTabTag(2)).center()));
        QCOMPARE(wall.activeFilter(), u"photo"_qs);
        QCOMPARE(wall.shownCount(), 1);
    }

    // The dark captions and badges laid over the pet previews, each read at full precision where
    // nothing else is drawn on it: the written colour at its alpha over what lies under the box.
    void darkCaptionsDrawAsWritten_data()
    {
        using Make = std::function<std::shared_ptr<PcLiveModule>()>;
        // Each row carries a function that builds its preview, not a finished one, because the
        // test needs two separate copies of the same drawing. The framed settings are captured by
        // value, as the rows outlive this function.
        QTest::addColumn<Make>("make");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<qreal>("alpha"); // of #1A1A1A
        const QByteArray framed = "{\"loadMode\": 1, \"borderType\": \"image\", \"frameImage\": [{\"url\": \"http://x/f.png\"}]}";
        QTest::newRow("showcase frame caption") << Make([framed] {
            auto m = std::make_shared<PcPetShowcase>();
            m->setInputs(petModule(106, framed, "[" + petJson(1, "A") + "]"), paper(), 375);
            return m;
        }) << u"frame-note"_qs << 0.62;
        QTest::newRow("rail frame caption") << Make([] {
            auto m = std::make_shared<PcAutoScroll>();
            m->setInputs(petModule(104, "{\"loadMode\": 1, \"borderType\": \"image\"}", pets(2)), paper(), 375);
            return m;
        }) << u"frame-note"_qs << 0.62;
        QTest::newRow("real figures badge") << Make([] {
            auto m = std::make_shared<PcStatis>();
            m->setInputs(petModule(101, "{\"variant\": \"inline\", \"reality\": true}", "[{\"count\": 5}, 3]"), paper(), 375);
            return m;
        }) << u"statis-badge"_qs << 0.35;
    }
    void darkCaptionsDrawAsWritten()
    {
        using Make = std::function<std::shared_ptr<PcLiveModule>()>;
        QFETCH(Make, make);
        QFETCH(QString, tag);
        QFETCH(qreal, alpha);
        const QColor ground(0x33, 0x66, 0x99);
        const std::shared_ptr<PcLiveModule> drawn = make();
        const Node *box = find(*drawn->root(), tag);
        QVERIFY(box);
        // Two pixels in from the box's left edge at half its height: inside the ground, but before
        // the words begin. Text under the sampled pixel would spoil the comparison.
        const QPoint p = (box->rect.topLeft() + QPointF(2, box->rect.height() / 2)).toPoint();
        const QImage img = render(*drawn->node(), 375, 1, ground);
        // What lies under the box there: the same module drawn without the box's own ground.
        const std::shared_ptr<PcLiveModule> bare = make();
        // Takes the box's own fill away in the second copy and leaves the rest of the drawing as
        // it is. The pixel there is then what lies beneath, photo or page, and the expected colour
        // is worked out from it instead of being guessed.
        const_cast<Node *>(find(*bare->root(), tag))->fill.reset();
        const QColor below = render(*bare->node(), 375, 1, ground).pixelColor(p);
        QCOMPARE(colourText(img.pixelColor(p)), colourText(Look::over(QColor(0x1A1A1A), alpha, below)));
    }

    // How figures are read. 12345.678 gets separators and two decimals, text stays as written, and
    // a missing count is 0. An entry without a link takes the default of its place, which the
    // first two have and the third has not. With reality set to a real true each value is a dash
    // and the badge shows; the text "true" does nothing.
    void statisRows_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QList<bool>>("links");
        QTest::addColumn<bool>("badge");
        const QByteArray inl = "\"variant\": \"inline\"";
        QTest::newRow("defaults by position") << "{" + inl + "}" << QByteArray("[{\"count\": 12345.678}, {\"count\": \"12,345\"}, {}]")
                                              << QStringList{u"12,345.68"_qs, u"12,345"_qs, u"0"_qs} << QList<bool>{true, true, false} << false;
        QTest::newRow("empty link falls back") << "{" + inl + "}" << QByteArray("[{\"link\": {\"link\": \"\", \"linkType\": \"\"}, \"count\": \"abc\"}]")
                                               << QStringList{u"abc"_qs} << QList<bool>{true} << false;
        QTest::newRow("reality") << "{" + inl + ", \"reality\": true}" << QByteArray("[{\"count\": 5}, 3]") << QStringList{u"—"_qs, u"—"_qs}
                                 << QList<bool>{true, true} << true;
        QTest::newRow("reality as text") << "{" + inl + ", \"reality\": \"true\"}" << QByteArray("[{\"count\": 5}]") << QStringList{u"5"_qs}
                                         << QList<bool>{true} << false;
    }
    // Compares the values first and the geometry of the row after that. The sums assume at least
    // one cell, which each row of the table has.
    void statisRows()
    {
        QFETCH(QByteArray, object);
        QFETCH(QByteArray, list);
        QFETCH(QStringList, values);
        QFETCH(QList<bool>, links);
        QFETCH(bool, badge);
        const ojson::Map mod = petModule(101, object, list);
        QCOMPARE(pcLiveKindOf(mod), u"statis"_qs);
        PcStatis s;
        s.setInputs(mod, paper(), 375);
        QStringList shown;
        QList<bool> linked;
        for (const StatisRow &r : s.rows()) {
            shown << r.value;
            linked << r.linked;
        }
        QCOMPARE(shown, values);
        QCOMPARE(linked, links);
        QCOMPARE(has(s, u"statis-badge"_qs), badge);
        const std::vector<const Node *> cells = findAll(*s.root(), u"statis-cell"_qs);
        QCOMPARE(cells.size(), size_t(values.size()));
        QCOMPARE(findAll(*s.root(), u"statis-rule"_qs).size(), size_t(values.size() - 1));
        // Equal shares of the row, 18 above and below; each cell after the first behind a 1-px
        // rule and 20 in, each before the last 16 short of its right edge.
        const Node *row = find(*s.root(), u"statis-row"_qs);
        const std::vector<const Node *> rules = findAll(*s.root(), u"statis-rule"_qs);
        const std::vector<const Node *> titles = findAll(*s.root(), u"statis-title"_qs);
        // The width is divided evenly whatever the figures say, so the place of each cell follows
        // from its index alone.
        const qreal share = row->rect.width() / qreal(cells.size());
        qreal tallest = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            const qreal from = row->rect.left() + qreal(i) * share;
            if (i > 0) {
                QCOMPARE(rules[i - 1]->rect.left(), from);
                QCOMPARE(rules[i - 1]->rect.width(), 1.0);
                // The rule takes the first pixel of the share, so from the second cell on the cell
                // starts one later and its title another 20 further in. The first cell has no rule
                // and no inset.
                QCOMPARE(cells[i]->rect.left(), from + 1);
                QCOMPARE(titles[i]->rect.left(), from + 1 + 20);
            } else {
                QCOMPARE(titles[i]->rect.left(), from);
            }
            QCOMPARE(cells[i]->rect.right(), from + share);
            QCOMPARE(cells[i]->padding.right(), i + 1 < cells.size() ? 16.0 : 0.0);
            QCOMPARE(cells[i]->rect.top(), row->rect.top() + 18);
            // Titles may wrap to different heights, so the row's end is measured from the lowest
            // cell and not from the last one.
            tallest = std::max(tallest, cells[i]->rect.bottom());
        }
        QCOMPARE(row->rect.bottom(), tallest + 18);
        if (const Node *b = find(*s.root(), u"statis-badge"_qs)) {
            QCOMPARE(b->rect.top(), row->rect.top() + 2);
            QCOMPARE(b->rect.right(), row->rect.right());
        }
    }

    // Twenty thousand figures in one row of a phone: the cells its width can show, the first of
    // the list; the floating form of the older skin the same.
    void statisShowsWhatItsWidthHolds()
    {
        // Long lists like this one must cost no more than what fits on screen. All entries are
        // counted, but cells are built for the width alone.
        QByteArray list = "[";
        for (int i = 0; i < 20'000; ++i)
            list += (i ? ",{\"count\": " : "{\"count\": ") + QByteArray::number(i) + ", \"title\": \"T" + QByteArray::number(i) + "\"}";
        list += "]";
        PcStatis s;
        s.setInputs(petModule(101, "{\"variant\": \"inline\"}", list), paper(), 375);
        QCOMPARE(s.entryCount(), qsizetype(20'000));
        const std::vector<const Node *> cells = findAll(*s.root(), u"statis-cell"_qs);
        QVERIFY(!cells.empty() && cells.size() <= size_t(375 / kStatisMinCell));
        QCOMPARE(s.rows().size(), cells.size());
        QCOMPARE(s.rows().front().value, u"0"_qs);
        // The cells kept are the first ones in order, so the last title's number is the number of
        // cells less one.
        QCOMPARE(s.rows().back().title, u"T"_qs + QString::number(cells.size() - 1));

        ojson::Map legacyMod = petModule(101, "{\"skin\": \"legacy\"}", list);
        // The older skin has no live object, so its tree is built and laid out here by hand; the
        // limit must hold on that path too.
        NodeP legacyRow = pcLegacyPetPreview(legacyMod);
        QVERIFY(legacyRow);
        layout(*legacyRow, 375);
        const std::vector<const Node *> figures = findAll(*legacyRow, u"legacy-stat"_qs);
        QVERIFY(!figures.empty() && figures.size() <= size_t(375 / kStatisMinCell));
    }

    // Twenty thousand cats in one module's list, or twenty thousand categories in its settings:
    // each pet preview builds what a full page builds (its first cards, pages, tabs or rows), and
    // fewer entries build fewer.
    void longPetListsBuildWhatTheyShow_data()
    {
        // For each preview the table names what repeats, under which tag, and the number up to
        // which it is built. Tags with a number at the end are given by their beginning and a
        // hyphen.
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("object"); // "%C" stands for the crafted categories
        QTest::addColumn<bool>("categories");   // the crafted list is the categories, not the cats
        QTest::addColumn<QString>("tag");       // a tag or, ending in "-", the beginning of one
        QTest::addColumn<int>("most");
        const QByteArray local = "{\"loadMode\": 1}";
        QTest::newRow("planet tabs") << 108 << QByteArray("{}") << false << u"pet-tab-"_qs << int(kPcRailMostTiles);
        QTest::newRow("older swiper rail") << 100 << QByteArray("{\"skin\": \"legacy\"}") << false << u"legacy-photo"_qs
                                           << int(kPcRailMostTiles);
        QTest::newRow("older record rows") << 107 << QByteArray("{\"skin\": \"legacy\"}") << false << u"legacy-record"_qs
                                           << int(kPcMostRows);
        QTest::newRow("older list chips") << 102 << QByteArray("{\"skin\": \"legacy\", \"categories\": %C}") << true
                                          << u"legacy-chip"_qs << int(kPcRailMostTiles);
        QTest::newRow("cat list cards") << 102 << local << false << u"name"_qs << int(kPcMostPets);
        QTest::newRow("slide thumbnails") << 103 << local << false << u"pcs-thumb-"_qs << int(kPcMostPets);
        QTest::newRow("marquee cards") << 104 << local << false << u"name"_qs << int(kPcMostPets);
        QTest::newRow("showcase cards") << 106 << local << false << u"name"_qs << int(kPcMostPets);
        QTest::newRow("rail cards") << 109 << local << false << u"name"_qs << int(kPcMostPets);
        QTest::newRow("swiper category bar") << 100 << QByteArray("{\"loadMode\": 1, \"categories\": %C}") << true
                                             << u"pet-tab-"_qs << int(kPcRailMostTiles);
        QTest::newRow("list tabs") << 102 << QByteArray("{\"categories\": %C}") << true << u"pet-tab-"_qs << int(kPcRailMostTiles);
        QTest::newRow("rail tabs") << 109 << QByteArray("{\"categories\": %C}") << true << u"pet-tab-"_qs << int(kPcRailMostTiles);
        QTest::newRow("showcase segments") << 106 << QByteArray("{\"categories\": %C}") << true << u"seg-name"_qs
                                           << int(kPcRailMostTiles);
    }

    void longPetListsBuildWhatTheyShow()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, object);
        QFETCH(bool, categories);
        QFETCH(QString, tag);
        QFETCH(int, most);
        // Counts matching nodes in the whole tree. A name ending in a hyphen matches by its
        // beginning, so "pet-tab-" takes in each numbered tab; any other must match exactly.
        std::function<int(const Node &)> count = [&](const Node &n) {
            int c = tag.endsWith(u'-') ? int(n.tag.startsWith(tag)) : int(n.tag == tag);
            for (const NodeP &k : n.children)
                c += count(*k);
            return c;
        };
        // Builds the preview for a given number of entries and returns the count of matching
        // nodes. Entries go to the cats or to the categories, as the row says; when it is the
        // categories, three cats are enough.
        const auto built = [&](int entries) {
            QByteArray crafted = "[";
            for (int i = 0; i < entries; ++i)
                crafted += (i ? ", " : "") + QByteArray("{\"id\": ") + QByteArray::number(i + 1) + ", \"name\": \"类" +
                           QByteArray::number(i + 1) + "\"}";
            crafted += "]";
            QByteArray o = object;
            o.replace("%C", crafted);
            const ojson::Map m = petModule(type, o, categories ? pets(3) : pets(entries));
            // Settings that name the legacy skin go to the other drawing path, where the tree has
            // to be laid out by the caller.
            if (o.contains("legacy")) {
                NodeP n = pcLegacyPetPreview(m);
                layout(*n, 375);
                return count(*n);
            }
            std::unique_ptr<PcLiveModule> live = pcLiveModuleFor(m);
            live->setInputs(m, paper(), 375);
            return count(*live->root());
        };
        const int full = built(most);
        // Guards the comparison that follows: with a mistyped tag both counts would be 0 and would
        // agree.
        QVERIFY(full > 0);
        // The count at the limit is the reference, not the limit itself, since one entry may have
        // several matching nodes, as in the doubled marquee. Equal counts show that entries past
        // the limit add nothing, and fewer for three show that the count really follows the list.
        QCOMPARE(built(20'000), full);
        QVERIFY(built(3) < full);
    }

    // A list that is a map gives no figures and no row. The header's action has no link to follow,
    // so its text is blanked for the frame.
    void statisEmptyAndHeader()
    {
        PcStatis s;
        s.setInputs(petModule(101, "{\"variant\": \"inline\", \"header\": {\"show\": true, \"title\": \"数据\", \"action\": {\"text\": \"更多\"}}}", "{}"),
                    paper(), 375);
        QVERIFY(s.rows().empty());
        QVERIFY(!has(s, u"statis-row"_qs));
        QVERIFY(s.shellModule().value(u"object"_qs).toMap().value(u"header"_qs).toMap().value(u"action"_qs).toMap().value(u"text"_qs).toString().isEmpty());
        // The floating form and the legacy skin are the renderer's own.
        QVERIFY(pcLiveKindOf(petModule(101, "{\"variant\": \"absolute\"}", "[]")).isEmpty());
        QVERIFY(pcLiveKindOf(petModule(101, "{\"skin\": \"legacy\"}", "[]")).isEmpty());
    }

    // The measures of the older skin, each with a value beyond its limit or none at all. A radius
    // of 40 is held at 16, 3000 by 750 gives 2.4 instead of 4, a planet of 4 grows to 10, and
    // margins of 50 and -5 become 30 and 0. A height of 0 gives a ratio of 1 and no division by
    // zero.
    void legacyNumbers()
    {
        QCOMPARE(legacy::catListRadius(J("{\"itemRadius\": 40}").toMap()), 16.0);
        QCOMPARE(legacy::catListRadius(J("{}").toMap()), 8.0);
        QCOMPARE(legacy::chipRadius(J("8")), 8.0);
        QCOMPARE(legacy::chipRadius(ojson::Value()), 20.0);
        QCOMPARE(legacy::slideRatio(J("{\"width\": 750, \"height\": 1000}").toMap()), 0.75);
        QCOMPARE(legacy::slideRatio(J("{\"height\": 0}").toMap()), 1.0);
        QCOMPARE(legacy::slideRatio(J("{\"width\": 3000, \"height\": 750}").toMap()), 2.4);
        QCOMPARE(legacy::sunSize(J("{\"sunCatSize\": 80}").toMap()), 56.0);
        QCOMPARE(legacy::sunSize(J("{}").toMap()), 56.0);
        QCOMPARE(legacy::planetSize(J("{\"planetSize\": 4}").toMap()), 10.0);
        QCOMPARE(legacy::recordMargins(J("{\"vMarginTop\": 50, \"vMarginBottom\": -5}").toMap()), QMarginsF(0, 30, 0, 0));
        QVERIFY(legacy::showcaseIndicators(J("{}").toMap()));
        QVERIFY(legacy::showcaseIndicators(J("{\"showIndicators\": \"false\"}").toMap()));
        QVERIFY(!legacy::showcaseIndicators(J("{\"showIndicators\": false}").toMap()));
        // The cat's own name goes first, then the entry's, and a standard word stands in when both
        // are missing.
        QCOMPARE(legacy::swiperName(J("{\"cat\": {\"name\": \"A\"}, \"name\": \"B\"}").toMap()), u"A"_qs);
        QCOMPARE(legacy::swiperName(J("{\"name\": \"B\"}").toMap()), u"B"_qs);
        QCOMPARE(legacy::swiperName(J("{}").toMap()), u"崽崽"_qs);
    }

    // One row for each way the older skin draws a module, mostly with empty settings. Where the
    // text column is empty the test checks that the node exists but not what it says, so the wall
    // with an empty name shows that the name's node is kept.
    void legacyDrawings_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("text"); // of the first text under the tag, when given
        QTest::newRow("swiper, empty") << 100 << QByteArray("{}") << QByteArray("[]") << u"legacy-placeholder"_qs << QString();
        QTest::newRow("swiper, names") << 100 << QByteArray("{}") << QByteArray("[{\"name\": \"B\"}, 3]") << u"legacy-name"_qs << u"B"_qs;
        QTest::newRow("list") << 102 << QByteArray("{\"categories\": [{\"name\": \"A\"}, 2, {\"name\": \"\"}]}") << QByteArray("[]") << u"legacy-chip"_qs << u"A"_qs;
        QTest::newRow("slide mode 1") << 103 << QByteArray("{\"mode\": 1}") << QByteArray("[]") << u"legacy-slide-badge"_qs << u"1"_qs;
        QTest::newRow("marquee, direction 2") << 104 << QByteArray("{\"direction\": 2}") << QByteArray("[]") << u"legacy-dir-2"_qs << QString();
        QTest::newRow("marquee, missing") << 104 << QByteArray("{}") << QByteArray("[]") << u"legacy-dir-1"_qs << QString();
        QTest::newRow("introduce button") << 105 << QByteArray("{\"button\": {\"text\": \"看看\"}}") << QByteArray("[]") << u"legacy-button"_qs << u"看看"_qs;
        QTest::newRow("showcase corners") << 106 << QByteArray("{\"cornerIcons\": {\"topLeft\": {\"enabled\": true}}}") << QByteArray("[]") << u"legacy-corner"_qs << QString();
        QTest::newRow("record, none") << 107 << QByteArray("{}") << QByteArray("[1]") << u"legacy-placeholder"_qs << QString();
        QTest::newRow("record") << 107 << QByteArray("{}") << QByteArray("[{\"afterImage\": \"http://x/a.jpg\", \"beforeLabel\": \"前\"}]") << u"legacy-record-label"_qs << u"前"_qs;
        QTest::newRow("planet") << 108 << QByteArray("{}") << QByteArray("[]") << u"legacy-orbit"_qs << QString();
        QTest::newRow("rail, blank title") << 109 << QByteArray("{\"title\": \"  \"}") << QByteArray("[]") << u"legacy-title"_qs << u"崽崽横滑"_qs;
        QTest::newRow("wall, no name set") << 110 << QByteArray("{}") << QByteArray("[]") << u"legacy-name"_qs << u"我的猫舍"_qs;
        QTest::newRow("wall, empty name") << 110 << QByteArray("{\"mewsteadName\": \"\"}") << QByteArray("[]") << u"legacy-name"_qs << QString();
        QTest::newRow("footprint, dark") << 111 << QByteArray("{}") << QByteArray("[]") << u"legacy-footprint-dark"_qs << QString();
        QTest::newRow("footprint, white") << 111 << QByteArray("{\"background\": \"#FFFFFF\"}") << QByteArray("[]") << u"legacy-footprint"_qs << QString();
        QTest::newRow("data, empty item") << 101 << QByteArray("{}") << QByteArray("[{}]") << u"legacy-figure"_qs << QString();
        QTest::newRow("data, none") << 101 << QByteArray("{}") << QByteArray("[]") << u"legacy-placeholder"_qs << QString();
    }
    void legacyDrawings()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, object);
        QFETCH(QByteArray, list);
        QFETCH(QString, tag);
        QFETCH(QString, text);
        ojson::Map mod = petModule(type, object, list);
        // The skin is written into the module's own map, which needs the settings to be a map;
        // inserting changes mod in place.
        if (mod.value(u"object"_qs).isMap())
            mod.value(u"object"_qs).toMap().insert(u"skin"_qs, u"legacy"_qs);
        // Only the rows that move sideways keep a preview of their own.
        QCOMPARE(pcLiveKindOf(mod), type == 100 || type == 109 ? u"legacy-rails"_qs : QString());
        NodeP n = pcLegacyPetPreview(mod);
        QVERIFY(n);
        layout(*n, 375);
        const Node *hit = find(*n, tag);
        QVERIFY2(hit, qPrintable(tag));
        if (!text.isEmpty()) {
            // The tag may sit on a box around the text. The loop then goes down through the first
            // children until it meets a text node, so a text that is not first in its box would
            // not be found.
            const Node *t = hit->kind == Node::Kind::Text ? hit : nullptr;
            for (const Node *c = hit; !t && c; c = c->children.empty() ? nullptr : c->children.front().get())
                if (c->kind == Node::Kind::Text)
                    t = c;
            QVERIFY(t);
            QCOMPARE(t->text, text);
        }
        QVERIFY(n->rect.height() > 0 && std::isfinite(n->rect.height()));
        // The current skin draws none of these.
        mod.value(u"object"_qs).toMap().insert(u"skin"_qs, u"v2"_qs);
        // Statistics are left out of this check. For the other types the older drawing must
        // decline once the skin is another, so that the caller goes on to the current preview.
        if (type != 101)
            QVERIFY(!pcLegacyPetPreview(mod));
    }

    // The legacy drawings' icons are drawn by meaning from the bundled font.
    void legacyIcons_data()
    {
        // Icon names in the order in which the tree is walked. For the marquee the direction turns
        // the first icon round, while the double arrow stays the same in both rows.
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QStringList>("icons"); // the font's names, in drawing order
        QTest::newRow("swiper, a cat without a photo") << 100 << QByteArray("{}") << QByteArray("[{\"name\": \"B\"}]") << QStringList{u"pets"_qs};
        QTest::newRow("record, no before picture") << 107 << QByteArray("{}") << QByteArray("[{\"beforeLabel\": \"前\"}]") << QStringList{u"image"_qs, u"image"_qs};
        QTest::newRow("footprint") << 111 << QByteArray("{}") << QByteArray("[]") << QStringList{u"map"_qs};
        QTest::newRow("marquee, direction 2") << 104 << QByteArray("{\"direction\": 2}") << QByteArray("[]") << QStringList{u"chevron_left"_qs, u"keyboard_double_arrow_right"_qs};
        QTest::newRow("marquee, missing") << 104 << QByteArray("{}") << QByteArray("[]") << QStringList{u"chevron_right"_qs, u"keyboard_double_arrow_right"_qs};
    }
    void legacyIcons()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, object);
        QFETCH(QByteArray, list);
        QFETCH(QStringList, icons);
        ojson::Map mod = petModule(type, object, list);
        mod.value(u"object"_qs).toMap().insert(u"skin"_qs, u"legacy"_qs);
        NodeP n = pcLegacyPetPreview(mod);
        QVERIFY(n);
        layout(*n, 375);
        std::vector<char32_t> drawn;
        const std::function<void(const Node &)> walk = [&](const Node &x) {
            // An icon is a text node set in the icon font, so the font family tells it from
            // ordinary words. The first code point is taken by way of UCS-4, since an icon may lie
            // outside the range of a single UTF-16 unit.
            if (x.kind == Node::Kind::Text && x.style.families.contains(Glyphs::family()))
                drawn.push_back(x.text.toUcs4().value(0));
            for (const NodeP &c : x.children)
                walk(*c);
        };
        walk(*n);
        // The number is compared before the names, so that an extra icon in the drawing fails here
        // and the loop cannot index past the expected list.
        QCOMPARE(drawn.size(), size_t(icons.size()));
        for (size_t i = 0; i < drawn.size(); ++i)
            QVERIFY2(mewstead::test::drawsIcon(drawn[i], icons[qsizetype(i)]),
                     qPrintable(QStringLiteral("U+%1 is not %2").arg(QString::number(drawn[i], 16), icons[qsizetype(i)])));
    }

    // The older drawings' network pictures are the image control's: its skeleton while the picture
    // is on its way, its placeholder (the surface with the glyph in zinc-600 at 45 % of the height,
    // 12 to 28 px) at once for an address it cannot load and after a failure.
    void legacyPicturesAreTheImageControls_data()
    {
        // The rows reach both ends of the glyph's size: large pictures stop at 28, which 45 %
        // reaches from a height of about 62 px, and the small note icon is held at 12. The waits
        // column tells an address that can load from none at all.
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("icon"); // the glyph's name in the font
        QTest::addColumn<qreal>("size");
        QTest::addColumn<bool>("waits"); // an address the control loads
        QTest::newRow("swiper photo on its way") << 100 << QByteArray("{}") << QByteArray("[{\"cat\": {\"thumb\": \"http://x/a.jpg\"}}]")
                                                 << u"legacy-photo"_qs << u"pets"_qs << 28.0 << true;
        QTest::newRow("swiper photo without an address") << 100 << QByteArray("{}") << QByteArray("[{\"name\": \"B\"}]") << u"legacy-photo"_qs
                                                         << u"pets"_qs << 28.0 << false;
        QTest::newRow("introduction note icon") << 105 << QByteArray("{\"breadList\": [{\"icon\": \"http://x/i.png\", \"title\": \"亲人\"}]}")
                                                << QByteArray("[]") << u"legacy-note-icon"_qs << u"image"_qs << 12.0 << true;
        QTest::newRow("record after picture") << 107 << QByteArray("{}") << QByteArray("[{\"afterImage\": \"http://x/a.jpg\"}]")
                                              << u"legacy-after"_qs << u"image"_qs << 28.0 << true;
        QTest::newRow("video wall picture") << 110 << QByteArray("{\"backgroundImage\": \"http://x/b.jpg\", \"mewsteadName\": \"\"}") << QByteArray("[]")
                                            << u"legacy-wall-picture"_qs << u"image"_qs << 28.0 << true;
    }
    void legacyPicturesAreTheImageControls()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, object);
        QFETCH(QByteArray, list);
        QFETCH(QString, tag);
        QFETCH(QString, icon);
        QFETCH(qreal, size);
        QFETCH(bool, waits);
        // The test compares with AT::surface further down, a colour that depends on the mode, so
        // the mode is set and not taken from an earlier test.
        AT::applyMode(QStringLiteral("light"));
        ojson::Map mod = petModule(type, object, list);
        mod.value(u"object"_qs).toMap().insert(u"skin"_qs, u"legacy"_qs);
        NodeP n = pcLegacyPetPreview(mod);
        QVERIFY(n);
        layout(*n, 375);
        const Node *box = find(*n, tag);
        QVERIFY2(box, qPrintable(tag));
        const Node *glyph = find(*box, u"net-img-glyph"_qs);
        QVERIFY(glyph);
        QCOMPARE(glyph->rect.width(), size);
        const Node *mark = glyph;
        // The glyph sits inside one or more boxes; going down the first children leads to the text
        // that holds its character.
        while (mark->kind != Node::Kind::Text)
            mark = mark->children.front().get();
        QVERIFY(mewstead::test::drawsIcon(mark->text.toUcs4().value(0), icon));
        // Nothing loads here: the picture is on its way while the control loads it.
        const PicturePending onItsWay = [](const QString &url, QSize) { return url.startsWith(u"http"_qs); };
        const PicturePending failed = [](const QString &, QSize) { return false; };
        // Counts the pixels in the glyph's box that differ from its top left corner. A flat
        // skeleton gives 0, a drawn glyph gives some, and neither needs an expected image.
        const auto inked = [&](const QImage &shot) {
            int count = 0;
            const QRect g = glyph->rect.toAlignedRect();
            for (int y = g.top(); y <= g.bottom(); ++y)
                for (int x = g.left(); x <= g.right(); ++x)
                    count += shot.pixelColor(x, y) != shot.pixelColor(g.topLeft());
            return count;
        };
        const QImage loading = pc::render(*n, 375, 1, Qt::black, {}, onItsWay);
        const QImage gone = pc::render(*n, 375, 1, Qt::black, {}, failed);
        // While an address is loading no glyph may show through. Without an address there is
        // nothing to wait for, so the placeholder is there at once, even though the drawing was
        // told about pictures on their way.
        QCOMPARE(inked(loading) > 0, !waits); // the skeleton hides the glyph
        QVERIFY(inked(gone) > 4);
        // One pixel in from the corner the placeholder's ground can be read. The wall lays a veil
        // over its picture, which changes the colour there, so it is left out.
        if (type != 110) // under the wall's veil
            QCOMPARE(gone.pixelColor(box->rect.topLeft().toPoint() + QPoint(1, 1)).rgb(), AT::surface.rgb());
    }

    // Checks where the words really are. The caption's box may be as wide as the orbit, so the
    // line's start and its measured width are used, with half a pixel allowed for rounding.
    void legacyPlanetCaptionIsCentred()
    {
        ojson::Map mod = petModule(108, "{\"skin\": \"legacy\"}", "[]");
        NodeP n = pcLegacyPetPreview(mod);
        QVERIFY(n);
        layout(*n, 375);
        const Node *orbit = find(*n, u"legacy-orbit"_qs);
        const Node *caption = find(*n, u"legacy-planet-caption"_qs);
        QVERIFY(orbit && caption);
        QCOMPARE(caption->lines.size(), size_t(1));
        const qreal textWidth = QFontMetricsF(caption->style.font()).horizontalAdvance(caption->lines.front().text);
        const qreal left = caption->rect.left() + caption->lines.front().at.x();
        QVERIFY2(qAbs(left + textWidth / 2 - orbit->rect.center().x()) < 0.5,
                 qPrintable(QStringLiteral("caption from %1, box centre %2").arg(left).arg(orbit->rect.center().x())));
        QCOMPARE(caption->rect.bottom(), orbit->rect.bottom());
    }

    // Number and unit are two spans of one text, and the space between them comes with one of
    // them. An entry without data still gives a figure of 0 and a caption that is empty but
    // present.
    void legacyDataFigures()
    {
        ojson::Map mod = petModule(101, "{\"skin\": \"legacy\"}", "[{\"count\": 12, \"unit\": \"只\", \"title\": \"在售\"}, {}]");
        NodeP n = pcLegacyPetPreview(mod);
        layout(*n, 375);
        const std::vector<const Node *> figures = findAll(*n, u"legacy-figure"_qs);
        QCOMPARE(figures.size(), size_t(2));
        QCOMPARE(figures[0]->spans[0].first + figures[0]->spans[1].first, u"12 只"_qs);
        QCOMPARE(figures[1]->spans[0].first, u"0"_qs);
        QCOMPARE(findAll(*n, u"legacy-caption"_qs)[0]->text, u"在售"_qs);
        QCOMPARE(findAll(*n, u"legacy-caption"_qs)[1]->text, QString());
    }

private:
    // Finds the third tab in the tree as it is at the moment of the call, so it stays right after
    // a rebuild. It gives null when there are fewer tabs, and callers that dereference it count on
    // three.
    static const Node *tab2(const PcCats &cats) { return find(*cats.root(), pcPetTabTag(2)); }
};

// Registers the class with the test program. Because Q_OBJECT stands in a source file and not in a
// header, the moc output has to be included below it, under a name that matches this file's;
// renaming the file means changing that line too.
MEWSTEAD_TEST(TestPetPreviews)
#include "test_pet_previews.moc"
