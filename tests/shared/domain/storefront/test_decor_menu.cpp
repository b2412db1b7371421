// Menus (icons, letters, badges), the picture scroller, the guide bar and the video grid.

#include "shared/domain/storefront/modules/decor_icons.h"
#include "shared/domain/storefront/modules/decor_menu.h"
#include "shared/domain/storefront/readers/decor_readers.h"
#include "tests/shared/domain/storefront/storefront_fixtures.h"
#include "tests/support/test_registry.h"

using namespace storefront;
using sftest::J;
using sftest::W;

// Feeds small JSON items and settings to the menu, scroller, guide bar and video grid resolvers
// and checks the views they return. A menu's item list decides more than its entries: whether
// untouched factory items leave it empty, and whether all unpicked items show letters or library
// icons. Several tests therefore resolve a list, change one item in place and resolve it again.
class TestDecorMenu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void factoryItems()
    {
        const ojson::Value list = J("[{\"name\": \"在售\", \"iconText\": \"在\"}, {\"name\": \"预约\"}]");
        const QByteArray before = W(list);
        // Both items still look as delivered: no link, and icon letters either absent or equal to
        // the first character of the name. They stay in items but not in visibleItems, which makes
        // the view empty.
        MenuView v = resolveMenuView(J("{}"), list, u"multi-menu"_qs);
        QVERIFY(v.empty);
        QCOMPARE(v.items.size(), 2);
        QVERIFY(v.visibleItems.isEmpty());
        QCOMPARE(W(list), before);

        // The lists and maps handed out here share their content with the value, so this insert
        // changes the list itself. A linkType alone, without a link, is enough to make the item
        // count as edited.
        list.toList().at(0).toMap().insert(u"linkType"_qs, u"page"_qs);
        v = resolveMenuView(J("{}"), list, u"multi-menu"_qs);
        QVERIFY(!v.empty);
        QCOMPARE(v.visibleItems.size(), 1);
        QCOMPARE(v.visibleItems.at(0).name, u"在售"_qs);
        QVERIFY(!isFactoryMenuItem(J("{\"name\": \"在售\", \"iconText\": \"X\"}")));
        // The name is trimmed before the comparison, and an unknown icon key does not count as an
        // edit.
        QVERIFY(isFactoryMenuItem(J("{\"name\": \" 联系 \", \"iconKey\": \"nope\"}")));
    }

    void iconStyleFromBackground()
    {
        // This one background value gives the line style, while another colour such as "#eee"
        // gives boxed chips.
        QCOMPARE(resolveMenuView(J("{\"iconBackground\": \"#90A5BB3A\"}"), J("[]"), u"menu"_qs).iconStyle, u"line"_qs);
        const MenuView chip = resolveMenuView(J("{\"iconBackground\": \"#eee\"}"), J("[{\"name\": \"a\"}]"), u"menu"_qs);
        QCOMPARE(chip.iconStyle, u"chip"_qs);
        QCOMPARE(chip.frame, u"box"_qs);
        QVERIFY(chip.items.at(0).boxed);
    }

    void letters()
    {
        // "猫粮" guesses no decor icon: every unpicked item shows letters.
        const ojson::Value list = J("[{\"name\": \"预约看猫\"}, {\"name\": \"猫粮\"}]");
        QVERIFY(resolveMenuLetters(list));
        MenuView v = resolveMenuView(J("{}"), list, u"menu"_qs);
        QCOMPARE(v.items.at(0).icon.kind, u"text"_qs);
        QCOMPARE(v.items.at(0).icon.iconText, u"预"_qs);
        QCOMPARE(menuIconPickMode(list.toList().at(0), list), u"text"_qs);

        // With a picked icon on the second item and a guess for the first, no item is left without
        // an icon, so the whole menu leaves letters behind. The first item changes from letters to
        // the booking icon though nothing in it was touched.
        list.toList().at(1).toMap().insert(u"iconKey"_qs, u"shop"_qs);
        QVERIFY(!resolveMenuLetters(list));
        v = resolveMenuView(J("{}"), list, u"menu"_qs, u"ink"_qs);
        QCOMPARE(v.items.at(0).icon.kind, u"library"_qs);
        // The "ink" argument leads to the ivory drawings, for guessed and picked icons alike.
        QCOMPARE(v.items.at(0).icon.url, decorIconUrl(u"booking"_qs, u"ivory"_qs));
        QCOMPARE(v.items.at(1).icon.url, decorIconUrl(u"shop"_qs, u"ivory"_qs));
        QCOMPARE(menuIconPickMode(list.toList().at(1), list), u"shop"_qs);

        // Own letters that differ from the name's first character also switch to letters.
        QVERIFY(resolveMenuLetters(J("[{\"name\": \"预约\", \"iconText\": \"YY\"}]")));
        QVERIFY(!resolveMenuLetters(J("[{\"name\": \"预约\", \"iconText\": \"预\", \"link\": \"x\"}]")));
    }

    void iconModes_data()
    {
        // Each row is one call of resolveMenuIcon. The letters column is the list-wide flag,
        // passed in directly here, so rows can set it against the item's own mode, key or picture.
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<bool>("letters");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        // Auto mode overrides both the item's own letters and the letters flag as long as the name
        // leads to an icon.
        QTest::newRow("auto guesses from the name") << QByteArray("{\"name\": \"预约\", \"iconText\": \"Y\", \"iconMode\": \"auto\"}")
                                                    << true << u"library"_qs << QString();
        // With no guess, auto mode takes the first character of the name and still ignores the
        // stored "Y".
        QTest::newRow("auto without a guess: first character")
            << QByteArray("{\"name\": \"猫粮\", \"iconText\": \"Y\", \"iconMode\": \"auto\"}") << false << u"text"_qs
            << u"猫"_qs;
        QTest::newRow("text mode keeps letters") << QByteArray("{\"name\": \"预约\", \"iconText\": \"YY\", \"iconMode\": \"text\"}")
                                                 << false << u"text"_qs << u"YY"_qs;
        QTest::newRow("letters flag") << QByteArray("{\"name\": \"预约\"}") << true << u"text"_qs << u"预"_qs;
        QTest::newRow("key beats the flag") << QByteArray("{\"name\": \"x\", \"iconKey\": \"home\"}") << true
                                            << u"library"_qs << QString();
        QTest::newRow("picture") << QByteArray("{\"name\": \"x\", \"icon\": [{\"url\": \"https://a/i.png\"}]}") << true
                                 << u"image"_qs << QString();
        // An item that is not a map gives the text kind with no letters, not an error.
        QTest::newRow("not a map") << QByteArray("3") << false << u"text"_qs << QString();
    }
    void iconModes()
    {
        QFETCH(QByteArray, item);
        QFETCH(bool, letters);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        const MenuIcon icon = resolveMenuIcon(J(item.constData()), u"paper"_qs, letters);
        QCOMPARE(icon.kind, kind);
        QCOMPARE(icon.iconText, text);
    }

    void sizes()
    {
        const ojson::Value five = J("[{\"name\": \"a\"}, {\"name\": \"b\"}, {\"name\": \"c\"}, {\"name\": \"d\"}, {\"name\": \"e\"}]");
        const MenuView quick = resolveMenuView(J("{}"), five, u"menu"_qs);
        QCOMPARE(quick.iconBox, 100.0);
        QCOMPARE(quick.columns, 0.0);
        QCOMPARE(quick.iconScale, 1.0);
        QCOMPARE(quick.nameFontSize, 12.0);
        QCOMPARE(quick.imageFit, u"cover"_qs);
        // The 8 columns asked for come back as 6, and the box width follows from that reduced
        // number. The name size "40px" is read as a number despite its unit and comes out as 18.
        const MenuView multi = resolveMenuView(J("{\"column\": 8, \"iconSize\": 100, \"nameSize\": \"40px\", \"marginHorizontal\": 30}"),
                                               five, u"multi-menu"_qs);
        QCOMPARE(multi.columns, 6.0);
        QCOMPARE(multi.iconBox, 115.0); // floor(690 / 6)
        QCOMPARE(multi.iconScale, 1.6);
        QCOMPARE(multi.nameFontSize, 18.0);

        // Without a type, 30 gives 14 when the second argument is 14, and 15 when that is 999 and
        // the third is 50. The px type returns 30 untouched by the 14, 50 percent gives 999, and
        // text that is no number gives the second argument.
        QCOMPARE(_resolveMenuRadius(J("{\"iconRadius\": 30}").toMap(), 14), 14.0);
        QCOMPARE(_resolveMenuRadius(J("{\"iconRadius\": 30}").toMap(), 999, 50), 15.0);
        QCOMPARE(_resolveMenuRadius(J("{\"iconRadius\": \"50\", \"iconRadiusType\": \"percent\"}").toMap(), 14), 999.0);
        QCOMPARE(_resolveMenuRadius(J("{\"iconRadius\": 30, \"iconRadiusType\": \"px\"}").toMap(), 14), 30.0);
        QCOMPARE(_resolveMenuRadius(J("{\"iconRadius\": \"abc\"}").toMap(), 14), 14.0);
        // One setting feeds two radii: the chip gets 14 and the icon 15, the same results as the
        // first two calls above.
        const MenuView r = resolveMenuView(J("{\"iconRadius\": 30}"), five, u"menu"_qs);
        QCOMPARE(r.chipRadius, 14.0);
        QCOMPARE(r.iconRadius, 15.0);
    }

    void legacyIconText()
    {
        // Blank letters count as missing and are filled from the name. The map is changed in place
        // and the same map is returned, so callers must not expect a copy.
        ojson::Map item = J("{\"name\": \"𝒞at\", \"iconText\": \" \"}").toMap();
        const ojson::Map same = fillLegacyIconText(item);
        QVERIFY(same.sameAs(item));
        QCOMPARE(item.value(u"iconText"_qs).toString().size(), 1); // one UTF-16 unit of the name
        ojson::Map kept = J("{\"name\": \"a\", \"iconText\": \"Z\"}").toMap();
        fillLegacyIconText(kept);
        QCOMPARE(kept.value(u"iconText"_qs).toString(), u"Z"_qs);
        // With no name to take a letter from, the key is not added at all, not even as an empty
        // text.
        ojson::Map nameless = J("{}").toMap();
        fillLegacyIconText(nameless);
        QVERIFY(!nameless.contains(u"iconText"_qs));
    }

    void badges()
    {
        // Badge text is limited to 5 UTF-16 units without splitting a pair. Here four characters
        // are followed by a two-unit one, which would end at unit 6, so it is dropped whole. In
        // "ab𝒞de" the pair ends at unit 4, which leaves room for the "d".
        const auto badge = resolveMenuBadge(J("{\"badge\": {\"text\": \"限时特价𝒞促销\", \"style\": \"gold\"}}"));
        QVERIFY(badge);
        QCOMPARE(badge->text, u"限时特价"_qs);
        QCOMPARE(resolveMenuBadge(J("{\"badge\": {\"text\": \"ab𝒞de\"}}"))->text, u"ab𝒞d"_qs);
        // An unknown style such as "red" falls back to ink.
        const auto hot = resolveMenuBadge(J("{\"badge\": {\"text\": \"热卖\", \"style\": \"red\"}}"));
        QCOMPARE(hot->style, u"ink"_qs);
        QCOMPARE(hot->toString(), u"MenuBadge(热卖, ink)"_qs);
        // The choice is found by text alone: a preset word returns itself, blank text gives "none"
        // and other text gives "custom".
        QCOMPARE(menuBadgeChoice(J("{\"badge\": {\"text\": \"热卖\", \"style\": \"red\"}}")), u"热卖"_qs);
        QCOMPARE(menuBadgeChoice(J("{\"badge\": {\"text\": \" \"}}")), u"none"_qs);
        QCOMPARE(menuBadgeChoice(J("{\"badge\": {\"text\": \"满减\"}}")), u"custom"_qs);

        const MenuBadge gold{u"金"_qs, u"gold"_qs};
        // #3a3a3a has a relative luminance near 0.042.
        const MenuBadgeColors dark = menuBadgeColors(gold, J("{\"bg\": \"#3a3a3a\", \"accent\": \"#d0b070\"}"));
        QCOMPARE(dark.background, u"#1C1C1F"_qs);
        QCOMPARE(dark.border, u"#d0b070"_qs);
        const MenuBadgeColors light = menuBadgeColors(gold, J("{\"bg\": \"#ffffff\"}"));
        QCOMPARE(light.background, u"#FCFCFB"_qs);
        QCOMPARE(light.border, u"#A8843A"_qs);
        QCOMPARE(light.text, u"#7E6128"_qs);
        const MenuBadgeColors ink = menuBadgeColors(MenuBadge{u"x"_qs, u"ink"_qs}, J("null"));
        QCOMPARE(ink.background, u"#1A1A1A"_qs);
        QCOMPARE(ink.border, QString());
        QCOMPARE(menuBadgeColors(MenuBadge{u"x"_qs, u"plate"_qs}, J("{\"line\": \" \"}")).background, u"#EAE9E4"_qs);
    }

    void scrollerGuideAndGrid()
    {
        // A picture from the factory set does not count as content, so a scroller holding nothing
        // else is empty.
        const ojson::Map scroller{{u"items"_qs, ojson::List{ojson::Map{{u"image"_qs, factoryImages().at(2)}}}}};
        QVERIFY(resolveHScrollView(scroller).empty);
        // The entry 4 is not a map and is dropped, and the background "#FFF" is returned as no
        // colour.
        const HScrollView h = resolveHScrollView(J("{\"items\": [{\"image\": \"https://a/1.jpg\"}, 4], \"background\": \"#FFF\"}"));
        QCOMPARE(h.items.size(), 1);
        QCOMPARE(h.background, QString());
        QCOMPARE(h.radius, 10.0);

        // "菜单12" is a factory name and is hidden. "菜单 2" is not, because of its space, and the
        // link keeps the third item visible. The bare 5 is kept as well: it is shown under the
        // fallback name, and its index 3 is its place in the full list, not among the visible
        // items.
        const GuideNavView g = resolveGuideNavView(
            J("{\"border\": {\"show\": \"0\", \"color\": \"#e8e8e8\"}}"),
            J("[{\"name\": \"菜单12\"}, {\"name\": \"菜单 2\"}, {\"name\": \"菜单\", \"link\": \"/p\"}, 5]"));
        QCOMPARE(g.items.size(), 4);
        QVERIFY(g.items.at(0).factory);
        QCOMPARE(g.visibleItems.size(), 3);
        QCOMPARE(g.visibleItems.at(2).name, u"页面"_qs);
        QCOMPARE(g.visibleItems.at(2).index, 3);
        // The text "0" still shows the border here, unlike flags where "0" means off.
        QVERIFY(g.showBorder);
        QCOMPARE(g.borderColor, QString());
        QVERIFY(resolveGuideNavView(J("{}"), J("[{\"name\": \"菜单\"}]")).empty);

        // An entry with only a preview picture is left out, since it has no video to play. The
        // kept item carries its original settings in source, which is where its height is read
        // from.
        const VideoGridView v = resolveVideoGridView(
            J("{}"), J("[{\"preview\": \"https://a/p.jpg\"}, {\"video\": {\"url\": \"https://a/v.mp4\"}, \"height\": 200}]"));
        QCOMPARE(v.items.size(), 1);
        QCOMPARE(v.items.at(0).video, u"https://a/v.mp4"_qs);
        QCOMPARE(v.items.at(0).source.value(u"height"_qs).toInt(), 200);
        QCOMPARE(v.radius, 12.0);
    }
};
MEWSTEAD_TEST(TestDecorMenu)

#include "test_decor_menu.moc"
