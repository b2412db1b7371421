// The pet module previews with state of their own: the cat swiper (pages, marks, autoplay,
// hover pause, tabs and counts, remote structure) and the cat list (tabs filed by category id,
// the grid and list switch, the empty tab), alone and inside the designer's canvas.

#include "desktop/features/storefront/pets/pc_cat_list.h"
#include "desktop/features/storefront/pets/pc_cat_scroll.h"
#include "desktop/features/storefront/pets/pc_cats.h"
#include "desktop/features/storefront/pets/pc_pet_tabs.h"
#include "desktop/features/storefront/renderer/pc_module_canvas.h"
#include "desktop/theme/at.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/json/ordered_page.h"
#include "tests/support/on_screen.h"
#include "tests/support/test_registry.h"

#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace pc;
using mewstead::test::screenshotDir;
using mewstead::test::showExposed;

namespace {

ojson::Value J(const QByteArray &json)
{
    const std::optional<ojson::Value> v = ojson::read(json);
    return v ? *v : ojson::Value();
}

// A local pet entry as the module editor stores it.
QByteArray petJson(int id, const char *name, const char *extra = "")
{
    return QByteArray("{\"cat\": {\"id\": ") + QByteArray::number(id) + ", \"name\": \"" + name +
           "\", \"variety\": \"英短\", \"sex\": 1" + extra + "}}";
}

// A pet entry filed under a category of the module.
QByteArray filed(int id, const char *name, const char *categoryId)
{
    return QByteArray("{\"categoryId\": \"") + categoryId + "\", \"cat\": {\"id\": " + QByteArray::number(id) + ", \"name\": \"" +
           name + "\"}}";
}

QByteArray pets(int n, const char *extra = "")
{
    QByteArray out = "[";
    for (int i = 0; i < n; ++i)
        out += (i ? ", " : "") + petJson(i + 1, QByteArray("猫" + QByteArray::number(i + 1)).constData(), extra);
    return out + "]";
}

ojson::Map swiperModule(const QByteArray &object, const QByteArray &list)
{
    return ojson::Map{{u"type"_qs, qint64(100)}, {u"key"_qs, u"compose-cats"_qs}, {u"object"_qs, J(object)}, {u"list"_qs, J(list)}};
}

ojson::Map railModule(const QByteArray &object, const QByteArray &list)
{
    return ojson::Map{{u"type"_qs, qint64(109)}, {u"key"_qs, u"compose-cat-scroll"_qs}, {u"object"_qs, J(object)}, {u"list"_qs, J(list)}};
}

ojson::Map listModule(const QByteArray &object, const QByteArray &list)
{
    return ojson::Map{{u"type"_qs, qint64(102)}, {u"key"_qs, u"compose-cat-list"_qs}, {u"object"_qs, J(object)}, {u"list"_qs, J(list)}};
}

const PcScope &paper()
{
    static const PcScope s = PcScope::forPage(storefront::PageStyle::paperPreset());
    return s;
}

QRectF rectOf(const PcLiveModule &m, const QString &tag)
{
    const Node *n = m.root() ? find(*m.root(), tag) : nullptr;
    return n ? n->rect : QRectF(-1, -1, -1, -1);
}

QString textIn(const Node *n, const QString &tag)
{
    const Node *t = n ? find(*n, tag) : nullptr;
    return t ? t->text : QString();
}

bool has(const PcLiveModule &m, const QString &tag)
{
    return m.root() && find(*m.root(), tag);
}

void send(QWidget *w, QEvent::Type type, const QPointF &at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void click(QWidget *w, const QPointF &at)
{
    send(w, QEvent::MouseMove, at);
    send(w, QEvent::MouseButtonPress, at);
    send(w, QEvent::MouseButtonRelease, at);
}

const char *kLocal = "{\"loadMode\": 1, \"motion\": {\"autoplay\": true, \"intervalMs\": 2000}}";

} // namespace

class TestPetPreviews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { AT::setReduceMotion(true); }
    void cleanup() { AT::setReduceMotion(false); }

    void swiperGeometry()
    {
        PcCats cats;
        cats.setInputs(swiperModule(kLocal, pets(3)), paper(), 375);
        // 343 wide inside the 16-px inset; 4:3 photo; a meta line and no introduction.
        const QRectF sw = rectOf(cats, u"cats-swiper"_qs);
        const qreal photo = 343 * 0.75;
        QCOMPARE(sw.width(), 343.0);
        QCOMPARE(sw.height(), 12 + photo + 23 + 21);
        QCOMPARE(rectOf(cats, u"cats-marks"_qs).top() - sw.top(), photo - 24);
        QCOMPARE(rectOf(cats, u"cats-marks"_qs).height(), 23.0);
        QCOMPARE(textIn(cats.root(), u"name"_qs), u"猫1"_qs);
        QVERIFY(!has(cats, u"cats-page-1"_qs)); // only the page on screen is built

        // One introduction anywhere gives every page its band; one pet has no marks.
        const QByteArray withIntro = "[" + petJson(1, "A") + ", " + petJson(2, "B", ", \"introduce\": \"亲人\"") + "]";
        cats.setInputs(swiperModule(kLocal, withIntro), paper(), 375);
        QCOMPARE(rectOf(cats, u"cats-swiper"_qs).height(), 12 + photo + 23 + 21 + 49);
        cats.setInputs(swiperModule(kLocal, pets(1)), paper(), 375);
        QVERIFY(!has(cats, u"cats-marks"_qs));
        // A ratio of 3:4 makes the photo 133.33 % of its width.
        cats.setInputs(swiperModule("{\"loadMode\": 1, \"card\": {\"ratio\": \"3:4\"}}", pets(2)), paper(), 375);
        QCOMPARE(std::round(rectOf(cats, u"photo"_qs).height() / 343 * 10000) / 100, 133.33);
    }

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
        QCOMPARE(PcCats::markAt(x, count, current), page);
    }

    void autoplayRunsOnceThroughAndStops()
    {
        PcCats cats;
        cats.setTimeScale(0.01);
        cats.setRunning(true);
        cats.setInputs(swiperModule(kLocal, pets(3)), paper(), 375);
        QCOMPARE(cats.timerPeriod(), 2000);
        QList<int> seen{cats.currentPage()};
        connect(&cats, &PcLiveModule::changed, this, [&] {
            if (seen.last() != cats.currentPage())
                seen << cats.currentPage();
        });
        QTRY_COMPARE(cats.currentPage(), 2);
        QCOMPARE(seen, (QList<int>{0, 1, 2}));
        QVERIFY(!cats.timerActive()); // rests on the last page
        QTest::qWait(80);
        QCOMPARE(cats.currentPage(), 2);
        QCOMPARE(textIn(cats.root(), u"name"_qs), u"猫3"_qs);
        // Back to the first page by hand: the timer starts again.
        cats.goTo(0);
        QVERIFY(cats.timerActive());
        // Not running (the canvas hidden): no timer at all.
        cats.setRunning(false);
        QVERIFY(!cats.timerActive());
    }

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

        cats.setInputs(swiperModule("{\"loadMode\": 1, \"motion\": {\"autoplay\": true, \"pauseOnTouch\": false}}", pets(3)),
                       paper(), 375);
        cats.hover(inside);
        QVERIFY(cats.timerActive());
        QCOMPARE(cats.timerPeriod(), 5000);
        // Fewer than two pets never move.
        cats.setInputs(swiperModule(kLocal, pets(1)), paper(), 375);
        QVERIFY(!cats.timerActive());
    }

    void shrinkingListMovesThePagerAtOnce()
    {
        PcCats cats;
        cats.setInputs(swiperModule(kLocal, pets(5)), paper(), 375);
        cats.goTo(4);
        QCOMPARE(cats.currentPage(), 4);
        cats.goTo(7); // outside: nothing
        QCOMPARE(cats.currentPage(), 4);
        cats.setInputs(swiperModule(kLocal, pets(2)), paper(), 375);
        QCOMPARE(cats.currentPage(), 1);
        QCOMPARE(cats.pagerOffset(), 1.0);
        QCOMPARE(textIn(cats.root(), u"name"_qs), u"猫2"_qs);
    }

    void pagerAnimatesWithEaseOut()
    {
        AT::setReduceMotion(false);
        PcCats cats;
        cats.setInputs(swiperModule(kLocal, pets(3)), paper(), 375);
        cats.goTo(1);
        QCOMPARE(cats.currentPage(), 1); // the marks follow at once
        QVERIFY(cats.pagerOffset() < 1);
        QTRY_COMPARE(cats.pagerOffset(), 1.0);
        QVERIFY(!has(cats, u"cats-page-0"_qs));
    }

    void swiperTabsAndCounts()
    {
        const char *object = "{\"loadMode\": 1, \"categories\": [{\"name\": \" 英短 \"}, {\"name\": false}, 3, {\"name\": \"布偶\"}]}";
        PcCats cats;
        cats.setInputs(swiperModule(object, pets(3)), paper(), 375);
        const Node *tab0 = find(*cats.root(), pcPetTabTag(0));
        const Node *tab1 = find(*cats.root(), pcPetTabTag(1));
        QVERIFY(tab0 && tab1 && !find(*cats.root(), pcPetTabTag(3)));
        QCOMPARE(textIn(tab0, u"tab-label"_qs), u"英短"_qs);
        QCOMPARE(textIn(tab1, u"tab-label"_qs), QString());
        QCOMPARE(textIn(tab0, u"tab-count"_qs), u"3"_qs); // every pet, not split by category
        QVERIFY(!find(*tab2(cats), u"tab-count"_qs));
        QVERIFY(find(*tab0, u"tab-underline"_qs));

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
        for (int i = 0; i < 12; ++i)
            many += QByteArray(i ? ", " : "") + "{\"name\": \"分类" + QByteArray::number(i) + "\"}";
        cats.setInputs(swiperModule(many + "]}", pets(2)), paper(), 375);
        QVERIFY(find(*cats.root(), u"tab-lines"_qs)->children.size() > 1);
        QVERIFY(rectOf(cats, pcPetTabTag(11)).right() <= rectOf(cats, u"cats-bar"_qs).right());
        cats.setInputs(swiperModule(many + "], \"categoryLayout\": \"scroll\"}", pets(2)), paper(), 375);
        QVERIFY(has(cats, u"tab-row"_qs));
        QVERIFY(rectOf(cats, pcPetTabTag(11)).left() > 375);
    }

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

    void listTabsByCategoryId()
    {
        // No item carries a category id: no tabs, all five in a grid of three rows.
        PcCatList plain;
        plain.setInputs(listModule("{\"loadMode\": 1, \"categories\": [{\"id\": \"a\", \"name\": \"A\"}, {\"id\": \"b\", \"name\": \"B\"}]}",
                                   pets(5)),
                        paper(), 375);
        QVERIFY(plain.categories().empty());
        QVERIFY(!has(plain, pcPetTabTag(0)));
        QCOMPARE(findAll(*plain.root(), u"cat-list-row"_qs).size(), size_t(3));
        QCOMPARE(findAll(*plain.root(), u"pet-card"_qs).size(), size_t(5));
        QCOMPARE(textIn(plain.root(), u"foot"_qs), u"共 5 只"_qs);
        // The photo of a card without a ratio set is 106 % of its width.
        const QRectF photo = rectOf(plain, u"photo"_qs);
        QCOMPARE(std::round(photo.height() / photo.width() * 100), 106.0);
        QCOMPARE(photo.width(), (343 - 12) / 2.0);

        const QByteArray items = "[" + filed(1, "A1", "a") + ", " + filed(2, "A2", "a") + ", " + filed(3, "B1", "b") + ", " + petJson(4, "X") + "]";
        // A category's id falls back to its name; an empty name drops it.
        PcCatList list;
        list.setInputs(listModule("{\"loadMode\": 1, \"categories\": [{\"id\": \"a\", \"name\": \"A\"}, {\"name\": \"b\"}, {\"id\": \"c\", \"name\": \"\"}]}", items),
                       paper(), 375);
        QCOMPARE(list.categories().size(), size_t(2));
        QCOMPARE(list.categories()[1].id, u"b"_qs);
        QCOMPARE(list.countOf(0), u"3"_qs);
        QCOMPARE(list.countOf(1), u"2"_qs);
        QCOMPARE(textIn(find(*list.root(), pcPetTabTag(1)), u"tab-count"_qs), u"2"_qs);
        QCOMPARE(textIn(list.root(), u"count-line"_qs), u"A · 3 只"_qs);
        QVERIFY(list.tap(rectOf(list, pcPetTabTag(1)).center()));
        QCOMPARE(list.selectedTab(), 1);
        QCOMPARE(findAll(*list.root(), u"pet-card"_qs).size(), size_t(2));
        QCOMPARE(textIn(list.root(), u"count-line"_qs), u"b · 2 只"_qs);
    }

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
        QCOMPARE(list.variant(), u"single"_qs);
        const std::vector<const Node *> cards = findAll(*list.root(), u"pet-card"_qs);
        QCOMPARE(cards.size(), size_t(3));
        QCOMPARE(cards[1]->rect.top() - cards[0]->rect.bottom(), 28.0); // 14 below each card, 14 between
    }

    void listRemoteAndEmpty()
    {
        PcCatList remote;
        remote.setInputs(listModule("{\"categories\": [{\"name\": \"A\"}, {\"name\": \"B\"}, {\"name\": \"C\"}]}", pets(3)), paper(), 375);
        QCOMPARE(remote.bodyState(), u"remote"_qs);
        QCOMPARE(remote.categories().size(), size_t(3));
        QVERIFY(!has(remote, u"tab-count"_qs) && !has(remote, u"count-line"_qs) && !has(remote, u"pet-card"_qs));
        QCOMPARE(textIn(remote.root(), u"foot"_qs), u"远程分类 · 买家端按分类实时加载,这里只画结构"_qs);

        const QByteArray items = "[" + filed(1, "A1", "a") + "]";
        PcCatList list;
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
        QTest::newRow("width NaN") << QByteArray("{\"loadMode\": 1, \"cardWidth\": \"NaN\"}") << 216.0 << 266.0 << 266.0 + 10 + 21 + 21 + 26;
        QTest::newRow("width -5") << QByteArray("{\"loadMode\": 1, \"cardWidth\": -5}") << 216.0 << 266.0 << 344.0;
        QTest::newRow("width 1e400") << QByteArray("{\"loadMode\": 1, \"cardWidth\": \"1e400\"}") << 216.0 << 266.0 << 344.0;
        QTest::newRow("fractional width") << QByteArray("{\"loadMode\": 1, \"cardWidth\": 150.5}") << 150.5 << 186.0 << 264.0;
    }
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

    void railBadgesTailAndTabs()
    {
        const QByteArray items = "[" + petJson(1, "A", ", \"categoryText\": \"待售崽崽\"") + ", {\"cat\": {\"name\": \"B\", \"categoryText\": \"待售崽崽\"}, \"raw\": {\"statusTag\": \"hold\"}}" +
                                 ", {\"cat\": {\"name\": \"C\", \"categoryText\": \"待售崽崽\"}, \"statusTag\": \"sold\"}]";
        const QByteArray linkNoText = "{\"loadMode\": 1, \"header\": {\"action\": {\"link\": \"/pages/cats\", \"text\": \"\"}}";
        PcCatScroll cats;
        cats.setInputs(railModule(linkNoText + "}", items), paper(), 375);
        QCOMPARE(cats.pets()[0].categoryText, u"待售崽崽"_qs);
        QCOMPARE(cats.pets()[1].categoryText, u"洽谈中"_qs);
        QCOMPARE(cats.pets()[2].categoryText, u"待售崽崽"_qs);
        QCOMPARE(textIn(cats.root(), u"tail-text"_qs), u"查看全部"_qs);
        QCOMPARE(textIn(cats.root(), u"tail-count"_qs), u"在舍 3 只"_qs);
        QCOMPARE(rectOf(cats, u"tail-card"_qs).size(), QSizeF(140, cats.photoHeight()));
        // The frame's header gets the label from a copy; the designer's map is not written.
        const ojson::Value shown = cats.shellModule().value(u"object"_qs).toMap().value(u"header"_qs).toMap().value(u"action"_qs);
        QCOMPARE(shown.toMap().value(u"text"_qs).toString(), u"查看全部"_qs);
        QVERIFY(cats.module().value(u"object"_qs).toMap().value(u"header"_qs).toMap().value(u"action"_qs).toMap().value(u"text"_qs).toString().isEmpty());

        // The wheel moves the rail sideways and stops at its end.
        const QPointF over = rectOf(cats, u"rail"_qs).center();
        QVERIFY(cats.wheel(over, QPoint(0, -120)));
        QCOMPARE(cats.railOffset(), 120.0);
        for (int i = 0; i < 20; ++i)
            cats.wheel(over, QPoint(0, -120));
        const qreal end = 3 * 216 + 2 * 12 + 12 + 140 - 343;
        QCOMPARE(cats.railOffset(), end);

        cats.setInputs(railModule(linkNoText + ", \"showTailCard\": false}", items), paper(), 375);
        QVERIFY(!has(cats, u"tail-card"_qs));
        cats.setInputs(railModule(linkNoText + "}", "[]"), paper(), 375);
        QVERIFY(has(cats, u"rail-empty"_qs) && !has(cats, u"tail-card"_qs));
        // No link: no tail card at all.
        cats.setInputs(railModule("{\"loadMode\": 1}", items), paper(), 375);
        QVERIFY(!has(cats, u"tail-card"_qs));

        // Remote: tabs only from two categories, the first underlined; the tap moves the underline.
        cats.setInputs(railModule("{\"categories\": [{\"name\": \"A\"}]}", "[]"), paper(), 375);
        QVERIFY(!has(cats, u"rail-tabs"_qs) && has(cats, u"rail-skeleton"_qs) && has(cats, u"remote-note"_qs));
        cats.setInputs(railModule("{\"categories\": [{\"name\": \"A\"}, {\"name\": \"B\"}]}", "[]"), paper(), 375);
        QVERIFY(find(*find(*cats.root(), pcPetTabTag(0)), u"tab-underline"_qs));
        QVERIFY(cats.tap(rectOf(cats, pcPetTabTag(1)).center()));
        QCOMPARE(cats.selectedTab(), 1);
        QVERIFY(find(*find(*cats.root(), pcPetTabTag(1)), u"tab-underline"_qs));
        QCOMPARE(rectOf(cats, u"rail-skeleton"_qs).height(), cats.railHeight());
    }

    void canvasKeepsStateAndForwardsThePointer()
    {
        ojson::Page page;
        page.setModules(ojson::List{
            swiperModule("{\"loadMode\": 1, \"motion\": {\"autoplay\": true}, \"categories\": [{\"name\": \"A\"}, {\"name\": \"B\"}]}",
                         pets(3)),
            listModule("{\"loadMode\": 1}", pets(2))});
        PcModuleCanvas canvas;
        canvas.setPage(&page);
        QVERIFY(showExposed(canvas, QSize(387, 1200)));
        QSignalSpy selects(&canvas, &PcModuleCanvas::selectRequested);
        auto *cats = qobject_cast<PcCats *>(canvas.liveModule(0));
        QVERIFY(cats && qobject_cast<PcCatList *>(canvas.liveModule(1)));
        QVERIFY(cats->running() && cats->timerActive());

        const QPointF at = canvas.moduleRect(0).topLeft() + rectOf(*cats, pcPetTabTag(1)).center();
        click(canvas.viewport(), at);
        QCOMPARE(cats->selectedTab(), 1);
        QCOMPARE(selects.size(), 1); // the tap selects the module too
        send(canvas.viewport(), QEvent::MouseMove, canvas.moduleRect(0).topLeft() + rectOf(*cats, u"cats-swiper"_qs).center());
        QVERIFY(cats->hovering() && !cats->timerActive());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(canvas.viewport(), &leave);
        QVERIFY(!cats->hovering());

        // An edit of the module keeps its state; the drawing follows.
        page.edit([&] { page.modules().at(0).toMap().value(u"object"_qs).toMap().insert(u"showCategoryCount"_qs, false); });
        QCOMPARE(canvas.liveModule(0), cats);
        QCOMPARE(cats->selectedTab(), 1);
        QVERIFY(!find(*canvas.moduleNode(0), u"tab-count"_qs));
        QVERIFY(canvas.grab().save(screenshotDir(u"storefront"_qs) + u"/pet_swiper_and_list.png"_qs));

        canvas.hide();
        QVERIFY(!cats->running() && !cats->timerActive());
        // A module taken off the page takes its timers with it.
        QPointer<PcLiveModule> gone = cats;
        page.edit([&] { page.modules().removeAt(0); });
        QVERIFY(gone.isNull());
        QCOMPARE(canvas.moduleCount(), 1);
    }

private:
    static const Node *tab2(const PcCats &cats) { return find(*cats.root(), pcPetTabTag(2)); }
};

MEWSTEAD_TEST(TestPetPreviews)
#include "test_pet_previews.moc"
