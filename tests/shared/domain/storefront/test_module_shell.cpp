// Pet module skins, v2 defaults and the upgrade; the module shell resolvers.

#include "shared/domain/storefront/page/module_shell.h"
#include "shared/domain/storefront/pets/module_skins.h"
#include "shared/domain/storefront/readers/setting_readers.h"
#include "tests/shared/domain/storefront/storefront_fixtures.h"
#include "tests/support/test_registry.h"

using namespace storefront;
using sftest::J;
using sftest::W;

// Feeds small JSON settings to the module functions and compares most results as compact JSON
// text, so key order and number form count as well as values. Qt Test runs each private slot as a
// test, and a slot ending in _data first fills the table whose rows its partner then takes one at
// a time. Maps act as shared handles here: a copy or a nested value refers to the same object, so
// some checks use sameAs for identity and others prove that defaults come back fresh. The class
// has no fields, so slots pass nothing to each other through it.
class TestModuleShell : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void skinsAndDefaults()
    {
        // The skin must match exactly: a capital letter or a leading space is enough to fall back
        // to v2. It is read from the nested object as well.
        QCOMPARE(getModuleSkin(J("{\"object\": {\"skin\": \"Legacy\"}}")), u"v2"_qs);
        QCOMPARE(getModuleSkin(J("{\"skin\": \" legacy\"}")), u"v2"_qs);
        QCOMPARE(getModuleSkin(J("{\"object\": {\"skin\": \"legacy\"}}")), u"legacy"_qs);
        // Surrounding blanks in a key are ignored, but the rest has to match whole: compose-cat is
        // not accepted as a shortened compose-cats.
        QVERIFY(isPetModule(u" compose-cats "_qs));
        QVERIFY(!isPetModule(u"compose-cat"_qs));
        QCOMPARE(petModuleTypeCode(u"compose-footprint"_qs), 111);

        const ojson::Map footprint = petModuleDefaults(u"compose-footprint"_qs);
        QCOMPARE(footprint.value(u"theme"_qs).toString(), u"light"_qs);
        // Defaults differ by module. Footprint carries a theme and no variant, while the cat list
        // below has a variant, a page size and a card.
        QVERIFY(!footprint.contains(u"variant"_qs));
        // An unknown key yields the bare shell defaults rather than an empty map.
        QCOMPARE(W(petModuleDefaults(u"no-such"_qs)), W(petModuleShellDefaults()));
        // The full text pins the key order too: shell keys come first, then the module's own
        // variant, pageSize and card.
        QCOMPARE(W(petModuleDefaults(u"compose-cat-list"_qs)),
                 QByteArray("{\"skin\":\"v2\",\"header\":{\"show\":true,\"eyebrow\":\"\",\"title\":\"\",\"description\":\"\",\"align\":\"left\","
                            "\"size\":\"M\",\"index\":false,\"action\":{\"text\":\"\",\"linkType\":\"\",\"link\":\"\",\"query\":{}}},"
                            "\"colorMode\":\"theme\",\"colors\":{},\"spacing\":{\"top\":12,\"bottom\":12,\"inset\":16},"
                            "\"fields\":{\"sex\":true,\"age\":true,\"variety\":true,\"color\":false,\"status\":true,\"price\":true},"
                            "\"motion\":{\"autoplay\":false,\"intervalMs\":5000,\"pauseOnTouch\":true},"
                            "\"variant\":\"double\",\"pageSize\":20,\"card\":{\"ratio\":\"1:1.06\"}}"));
        // Modules without a list give an empty item or list instead of failing, so callers need no
        // check on the key beforehand.
        QVERIFY(petModuleDefaultItem(u"compose-footprint"_qs).isEmpty());
        QVERIFY(petModuleList(u"compose-footprint"_qs).isEmpty());
        QVERIFY(petModuleList(u"compose-cat-scroll"_qs).isEmpty());
        QCOMPARE(petModuleList(u"compose-statis"_qs).size(), 2);
        QCOMPARE(petModuleDefaultItem(u"compose-cat-list"_qs).value(u"categoryId"_qs).toString(), u"all"_qs);

        // What a caller changes in a result never reaches the next call.
        ojson::Map mine = petModuleDefaults(u"compose-cats"_qs);
        // The insert goes through a temporary, yet it edits the header inside mine, because
        // value() hands back a handle to the nested map. A shared default would therefore carry
        // "changed" into the next call.
        mine.value(u"header"_qs).toMap().insert(u"title"_qs, u"changed"_qs);
        mine.value(u"card"_qs).toMap().insert(u"ratio"_qs, u"1:1"_qs);
        QCOMPARE(W(petModuleDefaults(u"compose-cats"_qs).value(u"header"_qs).toMap().value(u"title"_qs)), QByteArray("\"\""));
        QCOMPARE(petModuleDefaults(u"compose-cats"_qs).value(u"card"_qs).toMap().value(u"ratio"_qs).toString(), u"4:3"_qs);
    }

    // Column names and types here must agree with the QFETCH lines in upgrade(), since Qt looks
    // each one up by name at run time.
    void upgrade_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("skin");
        QTest::addColumn<QByteArray>("after");
        // The existing motion keeps its place and its 3000 and gains autoplay false at its end;
        // the absent shell keys are appended after it. The module's own extras, such as card, are
        // not added.
        QTest::newRow("motion without autoplay")
            << QByteArray("{\"motion\": {\"intervalMs\": 3000}}") << u"compose-cats"_qs << u"v2"_qs
            << QByteArray("{\"motion\":{\"intervalMs\":3000,\"autoplay\":false},\"skin\":\"v2\","
                          "\"header\":{\"show\":true,\"eyebrow\":\"\",\"title\":\"\",\"description\":\"\",\"align\":\"left\",\"size\":\"M\",\"index\":false,"
                          "\"action\":{\"text\":\"\",\"linkType\":\"\",\"link\":\"\",\"query\":{}}},\"colorMode\":\"theme\",\"colors\":{},"
                          "\"spacing\":{\"top\":12,\"bottom\":12,\"inset\":16},"
                          "\"fields\":{\"sex\":true,\"age\":true,\"variety\":true,\"color\":false,\"status\":true,\"price\":true}}");
        // Under legacy, motion gets no autoplay and footprint gets no theme. A header that is text
        // is replaced by the full default map, and colorMode "dark" becomes "theme", both in their
        // old positions. The empty fields map is already a map, so it stays empty.
        QTest::newRow("legacy leaves autoplay, fills maps")
            << QByteArray("{\"motion\": {\"intervalMs\": 3000}, \"header\": \"x\", \"colorMode\": \"dark\", \"fields\": {}}")
            << u"compose-footprint"_qs << u"legacy"_qs
            << QByteArray("{\"motion\":{\"intervalMs\":3000},"
                          "\"header\":{\"show\":true,\"eyebrow\":\"\",\"title\":\"\",\"description\":\"\",\"align\":\"left\",\"size\":\"M\",\"index\":false,"
                          "\"action\":{\"text\":\"\",\"linkType\":\"\",\"link\":\"\",\"query\":{}}},\"colorMode\":\"theme\",\"fields\":{},\"skin\":\"legacy\","
                          "\"colors\":{},\"spacing\":{\"top\":12,\"bottom\":12,\"inset\":16}}");
    }
    void upgrade()
    {
        QFETCH(QByteArray, object);
        QFETCH(QString, key);
        QFETCH(QString, skin);
        QFETCH(QByteArray, after);
        const ojson::Map o = J(object.constData()).toMap();
        const ojson::Value motion = o.value(u"motion"_qs);
        const ojson::Map out = upgradeModuleToV2(o, key, skin);
        // The upgrade edits its argument in place and returns that same map, even through a const
        // handle. Callers who need the old settings must serialise or deep copy them first.
        QVERIFY(out.sameAs(o));
        // The nested motion map must also remain the same object, so a handle taken before the
        // upgrade sees the added autoplay.
        QVERIFY(out.value(u"motion"_qs).toMap().sameAs(motion.toMap()));
        QCOMPARE(W(out), after);
    }

    void upgradeKeepsWhatIsThere()
    {
        // The return value is dropped below because the changes land in o itself.
        ojson::Map o = J("{\"motion\": {\"autoplay\": true}, \"header\": {\"title\": \"T\"}, \"theme\": \"ink\"}").toMap();
        upgradeModuleToV2(o, u"compose-footprint"_qs, u"v2"_qs);
        QCOMPARE(W(o.value(u"motion"_qs)), QByteArray("{\"autoplay\":true}"));
        // A header that is already a map gains just the missing action; align, size and the other
        // header keys are not filled in.
        QCOMPARE(W(o.value(u"header"_qs)), QByteArray("{\"title\":\"T\",\"action\":{\"text\":\"\",\"linkType\":\"\",\"link\":\"\",\"query\":{}}}"));
        QCOMPARE(o.value(u"theme"_qs).toString(), u"ink"_qs);
        // An empty map shows the other side of the theme rule: "ink" above survives, while a
        // missing theme becomes "light".
        ojson::Map fresh;
        upgradeModuleToV2(fresh, u"compose-footprint"_qs, u"v2"_qs);
        QCOMPARE(fresh.value(u"theme"_qs).toString(), u"light"_qs);
    }

    void header_data()
    {
        QTest::addColumn<QByteArray>("module");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("header"); // ModuleHeader::toJson
        // With no skin given the module counts as v2, and there the video wall ignores the flat
        // title and subTitle.
        QTest::newRow("v2 video wall drops the template title")
            << QByteArray("{\"title\": \"我的猫舍\", \"subTitle\": \"欢迎来到我们的猫舍\"}") << u"compose-video-wall"_qs
            << QByteArray("{\"show\":true,\"eyebrow\":\"\",\"title\":\"\",\"description\":\"\",\"align\":\"left\",\"size\":\"M\",\"index\":false,"
                          "\"action\":{\"text\":\"\",\"linkType\":\"\",\"link\":\"\",\"query\":{}}}");
        // The same title under the legacy skin does reach the header, so the skin decides and not
        // the text.
        QTest::newRow("legacy video wall keeps it")
            << QByteArray("{\"skin\": \"legacy\", \"title\": \"我的猫舍\"}") << u"compose-video-wall"_qs
            << QByteArray("{\"show\":true,\"eyebrow\":\"\",\"title\":\"我的猫舍\",\"description\":\"\",\"align\":\"left\",\"size\":\"M\",\"index\":false,"
                          "\"action\":{\"text\":\"\",\"linkType\":\"\",\"link\":\"\",\"query\":{}}}");
        // Older flat keys still feed the header: mewsteadName becomes the title and fontAlign the
        // alignment. Size 18 falls in M, as 15 gives S and 20 gives L in the rows below.
        QTest::newRow("legacy align and size")
            << QByteArray("{\"fontAlign\": \"center\", \"fontSize\": 18, \"mewsteadName\": \"N\"}") << u"compose-cats"_qs
            << QByteArray("{\"show\":true,\"eyebrow\":\"\",\"title\":\"N\",\"description\":\"\",\"align\":\"center\",\"size\":\"M\",\"index\":false,"
                          "\"action\":{\"text\":\"\",\"linkType\":\"\",\"link\":\"\",\"query\":{}}}");
        // A header.align that is present, even empty, hides fontAlign. The empty text then falls
        // to "left", so "right" never shows.
        QTest::newRow("empty align wins, then left; size 15 S")
            << QByteArray("{\"header\": {\"align\": \"\"}, \"fontAlign\": \"right\", \"fontSize\": 15}") << u"compose-cats"_qs
            << QByteArray("{\"show\":true,\"eyebrow\":\"\",\"title\":\"\",\"description\":\"\",\"align\":\"left\",\"size\":\"S\",\"index\":false,"
                          "\"action\":{\"text\":\"\",\"linkType\":\"\",\"link\":\"\",\"query\":{}}}");
        // Caption and link are resolved apart: the header's own text beats "btn", while linkType,
        // link and query come from the button. The number 1 is not a boolean true, so show turns
        // false.
        QTest::newRow("own caption, button's link")
            << QByteArray("{\"header\": {\"action\": {\"text\": \"更多\"}, \"show\": 1, \"index\": true}, "
                          "\"button\": {\"linkType\": \"page\", \"link\": \"p1\", \"text\": \"btn\", \"query\": {\"a\": 1}}, \"fontSize\": 20}")
            << u"compose-cats"_qs
            << QByteArray("{\"show\":false,\"eyebrow\":\"\",\"title\":\"\",\"description\":\"\",\"align\":\"left\",\"size\":\"L\",\"index\":true,"
                          "\"action\":{\"text\":\"更多\",\"linkType\":\"page\",\"link\":\"p1\",\"query\":{\"a\":1}}}");
        // With no action of its own and no button, footprint supplies both a caption and a link
        // type.
        QTest::newRow("footprint default action")
            << QByteArray("{\"fontSize\": \"16px\"}") << u"compose-footprint"_qs
            << QByteArray("{\"show\":true,\"eyebrow\":\"\",\"title\":\"\",\"description\":\"\",\"align\":\"left\",\"size\":\"M\",\"index\":false,"
                          "\"action\":{\"text\":\"查看地图\",\"linkType\":\"footprint\",\"link\":\"\",\"query\":{}}}");
        // An own caption switches that default off as a whole. The link type stays empty instead
        // of borrowing "footprint".
        QTest::newRow("footprint own caption, no link")
            << QByteArray("{\"header\": {\"action\": {\"text\": \"去看看\"}}}") << u"compose-footprint"_qs
            << QByteArray("{\"show\":true,\"eyebrow\":\"\",\"title\":\"\",\"description\":\"\",\"align\":\"left\",\"size\":\"M\",\"index\":false,"
                          "\"action\":{\"text\":\"去看看\",\"linkType\":\"\",\"link\":\"\",\"query\":{}}}");
        // For this module the caption 查看全部 without a link is treated as unset and cleared.
        QTest::newRow("auto scroll template caption without link")
            << QByteArray("{\"header\": {\"action\": {\"text\": \"查看全部\"}}}") << u"compose-auto-scroll"_qs
            << QByteArray("{\"show\":true,\"eyebrow\":\"\",\"title\":\"\",\"description\":\"\",\"align\":\"left\",\"size\":\"M\",\"index\":false,"
                          "\"action\":{\"text\":\"\",\"linkType\":\"\",\"link\":\"\",\"query\":{}}}");
        // The same caption stays once there is a link to follow; a link alone is enough, as
        // linkType is still empty.
        QTest::newRow("auto scroll template caption with link")
            << QByteArray("{\"header\": {\"action\": {\"text\": \"查看全部\", \"link\": \"x\"}}}") << u"compose-auto-scroll"_qs
            << QByteArray("{\"show\":true,\"eyebrow\":\"\",\"title\":\"\",\"description\":\"\",\"align\":\"left\",\"size\":\"M\",\"index\":false,"
                          "\"action\":{\"text\":\"查看全部\",\"linkType\":\"\",\"link\":\"x\",\"query\":{}}}");
        // The action is taken from viewAllLink here, and neither the button's text nor its link
        // "b" leaks in.
        QTest::newRow("introduce: card button never feeds the header")
            << QByteArray("{\"button\": {\"text\": \"点击查看\", \"link\": \"b\"}, \"viewAllLink\": {\"text\": \"全部\", \"linkType\": \"cats\"}}")
            << u"compose-cat-introduce"_qs
            << QByteArray("{\"show\":true,\"eyebrow\":\"\",\"title\":\"\",\"description\":\"\",\"align\":\"left\",\"size\":\"M\",\"index\":false,"
                          "\"action\":{\"text\":\"全部\",\"linkType\":\"cats\",\"link\":\"\",\"query\":{}}}");
    }
    void header()
    {
        QFETCH(QByteArray, module);
        QFETCH(QString, key);
        QFETCH(QByteArray, header);
        // Each row holds just the inner settings, so they are wrapped with their key as a stored
        // module would be; the resolver has to look inside "object".
        const ojson::Value whole = ojson::Map{{u"key"_qs, key}, {u"object"_qs, J(module.constData())}};
        QCOMPARE(W(resolveModuleHeader(whole, key).toJson()), header);
    }

    void colours()
    {
        const ojson::Value page = J("{\"ink\": \"#222222\", \"accent\": \"\"}");
        // A fontColor of #333 gives way to the page's ink, while #ff0000 on the next line
        // overrides it.
        QCOMPARE(resolveModuleColors(J("{\"fontColor\": \"#333\"}"), page).ink, u"#222222"_qs);
        QCOMPARE(resolveModuleColors(J("{\"fontColor\": \"#ff0000\"}"), page).ink, u"#ff0000"_qs);
        // The page's accent is empty text, which counts as missing, so the built-in accent is
        // used.
        QCOMPARE(resolveModuleColors(J("{\"fontColor\": \"#ff0000\"}"), page).accent, u"#A8843A"_qs);
        // In custom mode the module's own colors win over fontColor, and a colour may be plain
        // text or a map with "hex". Short forms stay as written: #eee is not widened. Roles left
        // out take the built-in values.
        const char *custom = "{\"fontColor\": \"#ff0000\", \"colorMode\": \"custom\", \"colors\": {\"ink\": \"#00ff00\", \"line\": {\"hex\": \"#eee\"}}}";
        QCOMPARE(W(resolveModuleColors(J(custom)).toJson()),
                 QByteArray("{\"ink\":\"#00ff00\",\"muted\":\"#858585\",\"accent\":\"#A8843A\",\"surface\":\"#FFFFFF\",\"line\":\"#eee\",\"onMedia\":\"#FFFFFF\"}"));
        // In theme mode the colors map is ignored even when filled, and without a page the
        // built-in ink applies.
        QCOMPARE(resolveModuleColors(J("{\"colorMode\": \"theme\", \"colors\": {\"ink\": \"#00ff00\"}}")).ink, u"#1A1A1A"_qs);
    }

    void fieldsMotionSpacing_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QByteArray>("out");
        // A field present with anything but a boolean true reads as off, so the text "true" hides
        // the price.
        QTest::newRow("fields: text true is false") << u"fields"_qs << QByteArray("{\"fields\": {\"price\": \"true\"}}")
            << QByteArray("{\"sex\":true,\"age\":true,\"variety\":true,\"color\":false,\"status\":true,\"price\":false}");
        QTest::newRow("fields: only colour") << u"fields"_qs << QByteArray("{\"fields\": {\"color\": true}}")
            << QByteArray("{\"sex\":true,\"age\":true,\"variety\":true,\"color\":true,\"status\":true,\"price\":true}");
        // The older flat flags apply when there is no fields map, and 0 reads as off like false.
        QTest::newRow("fields: legacy showPrice") << u"fields"_qs << QByteArray("{\"showPrice\": false, \"showSexBadge\": 0}")
            << QByteArray("{\"sex\":false,\"age\":true,\"variety\":true,\"color\":false,\"status\":true,\"price\":false}");
        // Even an empty fields map shuts out showPrice, so the price goes back to its default of
        // true.
        QTest::newRow("fields: showPrice beside a map ignored") << u"fields"_qs << QByteArray("{\"showPrice\": false, \"fields\": {}}")
            << QByteArray("{\"sex\":true,\"age\":true,\"variety\":true,\"color\":false,\"status\":true,\"price\":true}");
        // Intervals are held between 1000 and 60000 ms: 500 is raised here and 90000 is lowered in
        // the next row.
        QTest::newRow("motion: 500 is 1000") << u"motion"_qs << QByteArray("{\"motion\": {\"intervalMs\": 500}}")
            << QByteArray("{\"autoplay\":false,\"intervalMs\":1000,\"pauseOnTouch\":true}");
        // The flat interval key is read under v2 too, unlike autoPlay and duration below.
        QTest::newRow("motion: 90000 is 60000") << u"motion"_qs << QByteArray("{\"interval\": 90000}")
            << QByteArray("{\"autoplay\":false,\"intervalMs\":60000,\"pauseOnTouch\":true}");
        // Numeric text is accepted for the interval, but pauseOnTouch needs a real boolean, so 1
        // turns it off.
        QTest::newRow("motion: text 3000") << u"motion"_qs << QByteArray("{\"motion\": {\"intervalMs\": \"3000\", \"pauseOnTouch\": 1}}")
            << QByteArray("{\"autoplay\":false,\"intervalMs\":3000,\"pauseOnTouch\":false}");
        QTest::newRow("motion: legacy autoPlay and duration") << u"motion"_qs
            << QByteArray("{\"skin\": \"legacy\", \"autoPlay\": true, \"duration\": 4000}")
            << QByteArray("{\"autoplay\":true,\"intervalMs\":4000,\"pauseOnTouch\":true}");
        // Without the legacy skin both flat keys are ignored and the defaults, false and 5000,
        // stand.
        QTest::newRow("motion: the same on v2") << u"motion"_qs << QByteArray("{\"autoPlay\": true, \"duration\": 4000}")
            << QByteArray("{\"autoplay\":false,\"intervalMs\":5000,\"pauseOnTouch\":true}");
        // A fraction within the limits is neither rounded nor cut to an integer.
        QTest::newRow("motion: real interval kept real") << u"motion"_qs << QByteArray("{\"motion\": {\"intervalMs\": 2500.5}}")
            << QByteArray("{\"autoplay\":false,\"intervalMs\":2500.5,\"pauseOnTouch\":true}");
        // Each side falls back by itself: top comes from the map, bottom from vMarginBottom
        // although a map exists. Negative values pass, so -4 is not raised to 0.
        QTest::newRow("spacing: text 8") << u"spacing"_qs << QByteArray("{\"spacing\": {\"top\": \"8\", \"inset\": -4}, \"vMarginBottom\": 3}")
            << QByteArray("{\"top\":8,\"bottom\":3,\"inset\":-4}");
        QTest::newRow("spacing: legacy top") << u"spacing"_qs << QByteArray("{\"vMarginTop\": 20}")
            << QByteArray("{\"top\":20,\"bottom\":12,\"inset\":16}");
    }
    void fieldsMotionSpacing()
    {
        QFETCH(QString, what);
        QFETCH(QByteArray, object);
        QFETCH(QByteArray, out);
        const ojson::Value o = J(object.constData());
        // Any value of "what" other than fields or motion ends in the spacing resolver, so a
        // mistyped row would be checked against the wrong output.
        const ojson::Map got = what == u"fields" ? resolveModuleFields(o).toJson()
                               : what == u"motion" ? resolveModuleMotion(o).toJson()
                                                   : resolveModuleSpacing(o).toJson();
        QCOMPARE(W(got), out);
    }

    void background()
    {
        // Under v2 the planet module ignores its stored background; legacy on the next line
        // honours it. QString() stands for no background.
        QCOMPARE(resolveModuleBackground(J("{\"background\": \"#0B0B0B\"}"), u"compose-planet"_qs), QString());
        QCOMPARE(resolveModuleBackground(J("{\"skin\": \"legacy\", \"background\": \"#0B0B0B\"}"), u"compose-planet"_qs), u"#0B0B0B"_qs);
        // Auto scroll does use its background under v2, and the colour is unwrapped from its "hex"
        // map.
        QCOMPARE(resolveModuleBackground(J("{\"background\": {\"hex\": \"#fff\"}}"), u"compose-auto-scroll"_qs), u"#fff"_qs);
        // A number is not a colour, so 0 means no background rather than the text "0".
        QCOMPARE(resolveModuleBackground(J("{\"background\": 0}"), u"compose-cats"_qs), QString());
        QCOMPARE(ModuleHeader{}.sizePx(), 16);
    }
};
// The .moc include below has to stay: the Q_OBJECT class lives in a .cpp, and the meta-object code
// that moc writes for it is compiled through that include.
MEWSTEAD_TEST(TestModuleShell)
#include "test_module_shell.moc"
