/*
 * Checks the rules that read and repair tab bar settings: icons, colours, default tabs, the first
 * problem to report and the tabs left after a page is deleted. Most cases start as JSON text, pass
 * through parsed() into the rule under test and come back through written() as bytes. Key order
 * and number form therefore count in those comparisons. Slots ending in _data fill the rows that
 * the slot of the same name fetches, so column names and types must agree between the two.
 */
#include "shared/core/json/ordered_json.h"
#include "shared/domain/storefront/settings/tabbar.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace storefront;

namespace {

// Text that cannot be read becomes a default Value and raises no error here, so a mistyped row
// only shows in what the rule makes of it.
ojson::Value parsed(const char *text)
{
    return ojson::read(QByteArray(text)).value_or(ojson::Value());
}

QByteArray written(const ojson::Value &v)
{
    return ojson::write(v);
}

} // namespace

class TestTabbarRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void icons_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("list");
        // A map with a url is kept whole, with the blanks around the url and its other keys. The
        // blank url, the bare 3 and the map without a url all drop out.
        QTest::newRow("maps, blanks dropped")
            << QByteArray("[{\"url\":\" https://a/1.png \",\"w\":1},{\"url\":\"  \"},3,{\"x\":1}]")
            << QByteArray("[{\"url\":\" https://a/1.png \",\"w\":1}]");
        // Plain text becomes a one-entry list, and here the url is trimmed, unlike a url that
        // already sits in a map.
        QTest::newRow("http text") << QByteArray("\" https://a/t.png \"") << QByteArray("[{\"url\":\"https://a/t.png\"}]");
        QTest::newRow("other text") << QByteArray("\"icons/t.png\"") << QByteArray("[]");
        QTest::newRow("number") << QByteArray("5") << QByteArray("[]");
        QTest::newRow("null") << QByteArray("null") << QByteArray("[]");
    }
    void icons()
    {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, list);
        const ojson::Value v = parsed(value.constData());
        QCOMPARE(written(iconList(v)), list);
        const ojson::List l = iconList(v);
        // iconUrl must agree with the first entry of iconList, but trimmed: the first row keeps
        // its blanks in the list and loses them here. An empty list gives an empty string.
        QCOMPARE(iconUrl(v), l.isEmpty() ? QString() : l.at(0).toMap().value(u"url"_qs).toString().trimmed());
    }

    void colours_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QColor>("colour");
        const QColor fallback(1, 2, 3);
        // Channels are clamped to 0..255 and their fraction is cut, not rounded: 300 gives 255, -5
        // gives 0 and 12.7 gives 12.
        QTest::newRow("rgba clamped and cut") << QByteArray("{\"rgba\":{\"r\":300,\"g\":-5,\"b\":12.7}}") << QColor(255, 0, 12);
        // Missing channels count as 0. Alpha is rounded where the channels are cut: 0.5 × 255 =
        // 127.5 gives 128.
        QTest::newRow("rgba alpha") << QByteArray("{\"rgba\":{\"r\":10,\"a\":0.5}}") << QColor(10, 0, 0, 128);
        QTest::newRow("rgba alpha above 1") << QByteArray("{\"rgba\":{\"a\":7}}") << QColor(0, 0, 0);
        QTest::newRow("hex") << QByteArray("{\"hex\":\" #2383e7 \"}") << QColor(0x23, 0x83, 0xe7);
        QTest::newRow("hex no colour") << QByteArray("{\"hex\":\"nope\"}") << fallback;
        QTest::newRow("css text") << QByteArray("\"#fff\"") << QColor(Qt::white);
        QTest::newRow("number") << QByteArray("12") << fallback;
        // An rgba entry of the wrong kind does not end the search; the hex next to it is still
        // used.
        QTest::newRow("rgba not a map") << QByteArray("{\"rgba\":\"x\",\"hex\":\"#000\"}") << QColor(Qt::black);
    }
    void colours()
    {
        QFETCH(QByteArray, value);
        const QColor c = navColor(parsed(value.constData()), QColor(1, 2, 3));
        QFETCH(QColor, colour);
        // Compares the packed 8-bit values. QColor's own equality also looks at the colour spec
        // and at 16-bit channels, where an alpha set as 0.5 and one set as 128 differ.
        QCOMPARE(c.rgba(), colour.rgba());
    }

    void colourObject()
    {
        const ojson::Value old = parsed("{\"hex\":\"#123\",\"hsl\":{\"h\":1},\"source\":\"hex\",\"keep\":true,\"a\":1}");
        // The old map is updated, not rebuilt: hex keeps its place and the unrelated "keep" stays.
        // The hsl, source and top-level a entries go, since they would still describe the old
        // colour, and rgba is added at the end.
        QCOMPARE(written(colorObj(old, QColor(255, 0, 0))),
                 QByteArray("{\"hex\":\"#FF0000\",\"keep\":true,\"rgba\":{\"r\":255,\"g\":0,\"b\":0,\"a\":1}}"));
        // An old value that is plain text has no keys to keep, so the result is a new map with
        // only hex and rgba.
        QCOMPARE(written(colorObj(parsed("\"#fff\""), QColor(0, 0x80, 0xff))),
                 QByteArray("{\"hex\":\"#0080FF\",\"rgba\":{\"r\":0,\"g\":128,\"b\":255,\"a\":1}}"));
    }

    void defaults()
    {
        const ojson::List tabs = defaultTabbarItems(u"https://cdn.example"_qs);
        QCOMPARE(tabs.size(), 4);
        // The third default tab starts hidden, and both its icons are already lists of url maps
        // built on the given base.
        QCOMPARE(written(tabs.at(2)),
                 QByteArray("{\"pagePath\":\"/pages/brand/index\",\"text\":\"品牌\",\"is_hidden\":true,"
                            "\"iconPath\":[{\"url\":\"https://cdn.example/mewstead-mini/icons/tabbars/PinPai.png\"}],"
                            "\"selectedIconPath\":[{\"url\":\"https://cdn.example/mewstead-mini/icons/tabbars/PinPai_HL.png\"}]}"));
        // The defaults have to pass the same check as edited tabs, or an untouched tab bar would
        // be reported as a problem.
        QVERIFY(!tabbarProblem(tabs));
        QCOMPARE(written(defaultTabbarColor()),
                 QByteArray("{\"background\":{\"hex\":\"#fff\"},\"text\":{\"hex\":\"#333\"},\"activeText\":{\"hex\":\"#2383e7\"}}"));
        // A fresh list each time.
        ojson::List again = defaultTabbarItems(u"https://cdn.example"_qs);
        // If the calls shared one list, this removal would leave the next caller with three tabs.
        again.removeAt(0);
        QCOMPARE(defaultTabbarItems(u"https://cdn.example"_qs).size(), 4);
    }

    // The first failing test of the first failing tab, in order.
    void problems_data()
    {
        QTest::addColumn<QByteArray>("tabs");
        QTest::addColumn<QString>("problem");
        const QByteArray ok = "{\"text\":\"甲\",\"pagePath\":\"/a\",\"iconPath\":\"https://i/1\",\"selectedIconPath\":[{\"url\":\"https://i/2\"}]}";
        QTest::newRow("none") << QByteArray("[]") << QString();
        QTest::newRow("all pass") << QByteArray("[" + ok + "]") << QString();
        // The tab is named by its position counted from 1, as it has no name to quote. Its page is
        // empty too, so the row also shows that the name is tested before the page.
        QTest::newRow("second has no name")
            << QByteArray("[" + ok + ",{\"text\":\"  \",\"pagePath\":\"\"}]") << u"第 2 个入口还没有名字"_qs;
        // The name is quoted with its blanks; trimming only decides whether there is a name at
        // all.
        QTest::newRow("no page") << QByteArray("[{\"text\":\" 乙 \",\"pagePath\":\" \"}]") << u"「 乙 」还没选去哪一页"_qs;
        QTest::newRow("one icon") << QByteArray("[{\"text\":\"丙\",\"pagePath\":\"/c\",\"iconPath\":[{\"url\":\"https://i\"}]}]")
                                  << u"「丙」的图标还没传齐"_qs;
        // An icon given as text counts only when it is an http address, as in iconList. The
        // selected icon passes here, so the plain one alone causes the message.
        QTest::newRow("text icon not http")
            << QByteArray("[{\"text\":\"丁\",\"pagePath\":\"/d\",\"iconPath\":\"i.png\",\"selectedIconPath\":\"https://i\"}]")
            << u"「丁」的图标还没传齐"_qs;
    }
    void problems()
    {
        QFETCH(QByteArray, tabs);
        QFETCH(QString, problem);
        // No problem is read as an empty string, which is how the passing rows spell it.
        QCOMPARE(tabbarProblem(parsed(tabs.constData()).toList()).value_or(QString()), problem);
    }

    // A deleted decorated page leaves no tab leading nowhere: its tabs are taken off, and when none
    // would be left they lead to the home page.
    void tabsWithoutADeletedPage_data()
    {
        QTest::addColumn<QByteArray>("tabs");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<bool>("toHome");
        const QByteArray home = "{\"pagePath\":\"/pages/introduction/index\",\"text\":\"简介\"}";
        // The name in taken is trimmed, while the remaining tab is written back unchanged.
        QTest::newRow("one tab of two") << QByteArray("[" + home + ",{\"text\":\" 上新 \",\"pagePath\":\"/pages/introduction/custom?id=11\",\"x\":1}]")
                                        << QByteArray("[" + home + "]") << QStringList{u"上新"_qs} << false;
        // The deleted id is 11 and this tab has 111, so the whole id has to match, not its
        // beginning.
        QTest::newRow("another page's tab stays")
            << QByteArray("[" + home + ",{\"text\":\"专场\",\"pagePath\":\"/pages/introduction/custom?id=111\"}]")
            << QByteArray("[" + home + ",{\"text\":\"专场\",\"pagePath\":\"/pages/introduction/custom?id=111\"}]") << QStringList{} << false;
        // The id is found behind another parameter and despite blanks around the path. The tab
        // keeps its text, loses its type and now points to the home page, and its name is still
        // listed as taken.
        QTest::newRow("the only tab goes home")
            << QByteArray("[{\"text\":\"上新\",\"type\":\"custom\",\"pagePath\":\" /pages/introduction/custom?from=a&id=11 \"}]")
            << QByteArray("[{\"text\":\"上新\",\"pagePath\":\"/pages/introduction/index\"}]") << QStringList{u"上新"_qs} << true;
        // A text that merely looks like a list is not read as one. No tab was taken off, so toHome
        // stays false although the result is empty.
        QTest::newRow("no list") << QByteArray("\"[]\"") << QByteArray("[]") << QStringList{} << false;
    }
    void tabsWithoutADeletedPage()
    {
        QFETCH(QByteArray, tabs);
        QFETCH(QByteArray, after);
        const ojson::Value raw = parsed(tabs.constData());
        const TabsWithoutPage out = tabsWithoutPage(raw, u"11"_qs);
        QCOMPARE(written(out.tabs), after);
        QTEST(out.taken, "taken");
        QTEST(out.toHome, "toHome");
    }

    void normalisedAndKeyed()
    {
        // The 7 is not a map and drops out. The text icon turns into a list in its old place, and
        // the missing selected icon is added at the end as an empty list.
        const ojson::Value raw = parsed("[{\"text\":\"甲\",\"iconPath\":\"https://i/1\",\"n\":1.0},7]");
        QCOMPARE(written(normalisedTabs(raw)),
                 QByteArray("[{\"text\":\"甲\",\"iconPath\":[{\"url\":\"https://i/1\"}],\"n\":1.0,\"selectedIconPath\":[]}]"));
        // The key reads the raw maps as they came (number forms kept).
        QCOMPARE(tabsKey(raw), QByteArray("[{\"text\":\"甲\",\"iconPath\":\"https://i/1\",\"n\":1.0}]"));
        // A list given as text reads as no list.
        QCOMPARE(tabsKey(parsed("\"[{}]\"")), QByteArray("[]"));
        QCOMPARE(normalisedTabs(parsed("\"[{}]\"")).size(), 0);
    }
};

MEWSTEAD_TEST(TestTabbarRules)
#include "test_tabbar_rules.moc"
