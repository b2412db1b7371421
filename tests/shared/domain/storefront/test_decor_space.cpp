// Page spacing: the runtime's conversions, kinds, page and module intents, the legacy keys
// both ways, the page conversion, the layout of a page and the editor's spacing edits.

#include "shared/domain/storefront/page/decor_space.h"
#include "tests/shared/domain/storefront/storefront_fixtures.h"
#include "tests/support/test_registry.h"

#include <QJSEngine>
#include <QRandomGenerator>

#include <cmath>

using namespace storefront;
using sftest::J;
using sftest::W;

namespace {

// A module map of a kind with its settings.
ojson::Map mod(const char *key, const char *object = "{}")
{
    // These modules carry no id, so code that looks for one of them in a list has to go by its
    // handle. The settings are parsed afresh on each call, which gives two equal modules separate
    // maps.
    return ojson::Map{{u"key"_qs, QString::fromUtf8(key)}, {u"object"_qs, J(object)}};
}

// The gap is pasted in as raw JSON, so a word needs its own quotes inside the C++ text while a
// number such as "12" goes in bare.
ojson::Map v2Config(const char *gap = "\"standard\"")
{
    const QByteArray text = QByteArray("{\"space\": {\"v\": 2, \"gap\": ") + gap + "}}";
    return J(text.constData()).toMap();
}

} // namespace

// Most results are compared as the JSON text that W writes, so the kind of a value counts as well
// as its size: 0 and "none", or 16 and "page", are different answers. Where whole maps are
// compared, the order of the keys counts too.
class TestDecorSpace : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void conversions()
    {
        using namespace storefront::space;
        // Number rules come first, so hex and exponent forms work; a lower-case "px" after the
        // number is also taken. A blank text is 0, as in the script. Booleans, "PX" in capitals
        // and a value too large for a double give null, so callers can tell "no number" from 0.
        QCOMPARE(W(_toNum(u"0x10"_qs)), QByteArray("16"));
        QCOMPARE(W(_toNum(u"1e3"_qs)), QByteArray("1000"));
        QCOMPARE(W(_toNum(u" 12 px"_qs)), QByteArray("12"));
        QCOMPARE(W(_toNum(u"   "_qs)), QByteArray("0"));
        QVERIFY(_toNum(true).isNull());
        QVERIFY(_toNum(u"12PX"_qs).isNull());
        QVERIFY(_toNum(u"1e999"_qs).isNull());
        // The texts follow the script's String(): null inside a list is empty, a number switches
        // to exponent form at 1e21, and a map gives the fixed object text.
        QCOMPARE(storefront::space::_jsString(J("[1, null, \"a\"]")), u"1,,a"_qs);
        QCOMPARE(storefront::space::_jsString(1e21), u"1e+21"_qs);
        QCOMPARE(storefront::space::_jsString(J("{\"a\": 1}")), u"[object Object]"_qs);
        QCOMPARE(W(_parseIntJs(u" -20px"_qs)), QByteArray("-20"));
        QVERIFY(_parseIntJs(u"px"_qs).isNull());
        // A negative gap is raised to 0 and its intent reads "none", while 130 is held to 120. A
        // value that is no gap at all, such as true, falls back to "page".
        QCOMPARE(W(_normGap(u"-4"_qs)), QByteArray("0"));
        QCOMPARE(W(_gapIntentOf(u"-4"_qs)), QByteArray("\"none\""));
        QCOMPARE(W(_normGap(qint64(130))), QByteArray("120"));
        QCOMPARE(W(_normGap(true)), QByteArray("\"page\""));
        // What a side may be depends on the kind. A title cannot bleed, so the wish becomes 0. A
        // swiper knows bleed or page, so 0 means "bleed" and "3px" means "page". A photo takes
        // numbers up to 40, and for it 0 remains a number. A separator has no side to set.
        QCOMPARE(W(_normSide(u"title"_qs, u"bleed"_qs)), QByteArray("0"));
        QCOMPARE(W(_normSide(u"swiper"_qs, qint64(0))), QByteArray("\"bleed\""));
        QCOMPARE(W(_normSide(u"swiper"_qs, u"3px"_qs)), QByteArray("\"page\""));
        QCOMPARE(W(_normSide(u"photo"_qs, qint64(41))), QByteArray("40"));
        QCOMPARE(W(_normSide(u"photo"_qs, qint64(0))), QByteArray("0"));
        QCOMPARE(W(_normSide(u"separator"_qs, qint64(5))), QByteArray("\"page\""));
    }

    // Number(), String() and parseInt as the phone's runtime has them, on random texts.
    void conversionsMatchTheScriptEngine()
    {
        QJSEngine engine;
        // The wrapper turns NaN and the infinities into null, which is how the C++ side reports a
        // text that is no finite number.
        const QJSValue number = engine.evaluate(u"(function (s) { var n = Number(s); return isFinite(n) ? n : null; })"_qs);
        // The pattern takes the leading digits and parses them in base 10, so "0x1A" gives 0 here
        // while Number() gives 26. A text without leading digits gives null instead of NaN.
        const QJSValue parseIntJs = engine.evaluate(u"(function (s) { var m = /^\\s*([+-]?\\d+)/.exec(s);"
                                                    " return m ? parseInt(m[1], 10) : null; })"_qs);
        QRandomGenerator rng(20261216);
        // Qt's engine leaves U+FEFF in Number(), which the phone's engines strip as white space
        // (so do we): the comparison keeps it out.
        const QString alphabet = u"0123456789+-.eExXoObB pxa\t\u00a0\u2028_,"_qs;
        // These fixed texts cover edges the random ones may miss: a digit that binary does not
        // have, a bare "0x", an unfinished exponent, non-ASCII blanks, and 9007199254740993, which
        // lies beyond 2^53 and must round to the same double on both sides.
        QStringList texts{u"0x1A"_qs, u"0b102"_qs, u"0o17"_qs, u".5"_qs, u"5."_qs, u"+.e1"_qs, u"1e+"_qs, u"0x"_qs,
                          u"\u00a07\u2028"_qs, u"Infinity"_qs, u"-0"_qs, u"00012"_qs, u"1__0"_qs, u"9007199254740993"_qs};
        for (int i = 0; i < 3000; ++i) {
            QString s;
            // The length is 0 to 7, so the empty text comes up as well. The seed is fixed, which
            // makes a failing text come back on the next run.
            const int len = int(rng.bounded(0, 8));
            for (int k = 0; k < len; ++k)
                s += alphabet.at(int(rng.bounded(alphabet.size())));
            texts << s;
        }
        for (const QString &s : texts) {
            const QJSValue js = number.call({QJSValue(s)});
            const ojson::Value mine = space::_jsNumber(s);
            // Both sides must agree on which texts are refused before values are compared, since
            // null turned into a double could pass for a real 0.
            if (js.isNull()) {
                QVERIFY2(mine.isNull(), qPrintable(u"Number of '"_qs + s + u'\''));
            } else {
                QVERIFY2(mine.isNumber(), qPrintable(u"Number of '"_qs + s + u'\''));
                QCOMPARE(mine.toDouble(), js.toNumber());
            }
            const QJSValue pi = parseIntJs.call({QJSValue(s)});
            const ojson::Value myInt = space::_parseIntJs(s);
            QCOMPARE(myInt.isNull(), pi.isNull());
            if (!pi.isNull())
                QCOMPARE(myInt.toDouble(), pi.toNumber());
        }
    }

    void kinds()
    {
        QCOMPARE(kSpaceFlowKeys().size(), 32);
        QCOMPARE(kSpaceFlowKeys().indexOf(u"notice"_qs), kSpaceFlowKeys().indexOf(u"goods-tabs"_qs) + 1);
        // A null type counts as a swiper and the text "3" as a photo. A "key" goes before the type
        // and is returned even if unknown. A fractional type or a value that is no map gives an
        // empty key.
        QCOMPARE(spaceKeyOf(J("{\"type\": null}")), u"swiper"_qs);
        QCOMPARE(spaceKeyOf(J("{\"type\": \"3\"}")), u"photo"_qs);
        QCOMPARE(spaceKeyOf(J("{\"key\": \"photo\", \"type\": 0}")), u"photo"_qs);
        QCOMPARE(spaceKeyOf(J("{\"key\": \"foo\", \"type\": 99}")), u"foo"_qs);
        QCOMPARE(spaceKeyOf(J("{\"type\": 2.5}")), QString());
        QCOMPARE(spaceKeyOf(J("[]")), QString());
        // The leading blank is deliberate: the key is trimmed before it is looked up.
        QVERIFY(usesShell(u" compose-cats"_qs));
        QCOMPARE(sideModeOf(u"coupons"_qs), u"block"_qs);
        QCOMPARE(sideModeOf(u"menu"_qs), u"none"_qs);
        QCOMPARE(sideOptionsOf(u"swiper"_qs).size(), 2);
        QCOMPARE(sideOptionsOf(u"video"_qs).at(1).second, u"通栏"_qs);
        QCOMPARE(sideModeValueOf(qint64(8)), u"custom"_qs);
    }

    void pageSpace_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QString>("gap"); // "" for legacy spacing
        QTest::addColumn<double>("px");
        QTest::newRow("v text, no gap") << QByteArray("{\"space\": {\"v\": \"2\"}}") << u"standard"_qs << 24.0;
        QTest::newRow("v real") << QByteArray("{\"space\": {\"v\": 2.0, \"gap\": \"loose\"}}") << u"loose"_qs << 36.0;
        // A number makes the gap "custom" and is held to 60. "7.5px" is read as 7.5 and rounded to
        // 8. The word "custom" without a number has nothing to show and falls back to the standard
        // 24.
        QTest::newRow("gap 99") << QByteArray("{\"space\": {\"v\": 2, \"gap\": 99}}") << u"custom"_qs << 60.0;
        QTest::newRow("gap 7.5px") << QByteArray("{\"space\": {\"v\": 2, \"gap\": \"7.5px\"}}") << u"custom"_qs << 8.0;
        QTest::newRow("gap custom word") << QByteArray("{\"space\": {\"v\": 2, \"gap\": \"custom\"}}") << u"standard"_qs << 24.0;
        // Only version 2 in a "space" map, whether written as a number or a text, switches the
        // page to managed spacing. Other forms give no page space, which the empty gap column
        // stands for.
        QTest::newRow("v 1") << QByteArray("{\"space\": {\"v\": 1}}") << QString() << 0.0;
        QTest::newRow("no space") << QByteArray("{}") << QString() << 0.0;
        QTest::newRow("space no map") << QByteArray("{\"space\": \"v2\"}") << QString() << 0.0;
    }
    void pageSpace()
    {
        QFETCH(QByteArray, config);
        QFETCH(QString, gap);
        QFETCH(double, px);
        const std::optional<PageSpace> p = readPageSpace(J(config.constData()));
        QCOMPARE(p.has_value(), !gap.isEmpty());
        if (p) {
            QCOMPARE(p->gap, gap);
            QCOMPARE(p->gapPx, px);
        }
    }

    void bands()
    {
        // White is this module's plain look, so it makes no band, and capitals do not matter. The
        // slightly different #fafafa does make one.
        QVERIFY(!hasOwnBand(mod("commerce-commodity", "{\"background\": \"#FFF\"}")));
        QVERIFY(hasOwnBand(mod("commerce-commodity", "{\"background\": \"#fafafa\"}")));
        QVERIFY(hasOwnBand(mod("compose-cats", "{\"skin\": \"legacy\"}")));
        QVERIFY(!hasOwnBand(mod("compose-cats", "{}")));
        QVERIFY(!hasOwnBand(mod("swiper", "{\"background\": \"transparent\"}")));
        QVERIFY(hasOwnBand(mod("menu", "{\"background\": [{\"url\": \"https://a/b.png\"}]}")));
        // A swiper's stored padding is halved, 30 to 15, and its upper edge has no value to set. A
        // title is the other way round: it has an upper edge, 16 by default, and no lower one.
        const std::optional<BandPad> swiper = bandPadOf(mod("swiper", "{\"background\": \"#f00\", \"paddingBottom\": 30}"));
        QVERIFY(swiper);
        QVERIFY(!swiper->top);
        QCOMPARE(*swiper->bottom, 15.0);
        const std::optional<BandPad> title = bandPadOf(mod("title", "{\"backgroundImage\": \"https://a/t.png\"}"));
        QCOMPARE(*title->top, 16.0);
        QVERIFY(!title->bottom);
        // Without a band there is nothing to pad. A menu gives no padding even with a picture set.
        QVERIFY(!bandPadOf(mod("title")));
        QVERIFY(!bandPadOf(mod("menu", "{\"backgroundImage\": \"x\"}")));
    }

    void legacyKeys()
    {
        // Legacy margins add up: the second text's default top counts once either edge is set.
        const ojson::Map first = mod("text", "{\"bottomMargin\": 20}");
        // The sum is 20 from the first text's bottom and 8 from the second one's default top,
        // hence 28. With neither edge set, the next check expects "page", so untouched modules
        // follow the page gap.
        QCOMPARE(W(legacyModuleSpace(mod("text"), first, false).above), QByteArray("28"));
        QCOMPARE(W(legacyModuleSpace(mod("text"), mod("text"), false).above), QByteArray("\"page\""));
        // Of a title's bottom margin only the part above its default of 12 is a gap: 30 gives 18,
        // 12 gives nothing and does not count as set, and 8 gives 0, never a negative gap.
        QCOMPARE(legacyVerticalOf(mod("title", "{\"bottomMargin\": 30}")).bottom, 18.0);
        QVERIFY(legacyVerticalOf(mod("title", "{\"bottomMargin\": 30}")).bottomSet);
        QVERIFY(!legacyVerticalOf(mod("title", "{\"bottomMargin\": 12}")).bottomSet);
        QCOMPARE(legacyVerticalOf(mod("title", "{\"bottomMargin\": 8}")).bottom, 0.0);
        QCOMPARE(W(legacyModuleSpace(mod("title", "{\"bottomMargin\": 30}"), {}, true).below), QByteArray("18"));

        // A negative margin on a photo is an overlap of 30, not a gap. Against the 30 below the
        // text above it no gap is left, so the intent is "none".
        const ojson::Map overlapping = mod("photo", "{\"vMargin\": -30}");
        QCOMPARE(overlapPxOf(overlapping), 30.0);
        QCOMPARE(W(legacyModuleSpace(overlapping, mod("text", "{\"bottomMargin\": 30}"), false).above), QByteArray("\"none\""));
        QVERIFY(legacyVerticalOf(mod("photo", "{\"vMargin\": 20}")).topSet);
        // For this kind a text with "px" is taken at its full size, while a bare number is halved:
        // "-40px" overlaps by 40 and -40 by 20.
        QCOMPARE(overlapPxOf(mod("multi-menu", "{\"marginTop\": \"-40px\"}")), 40.0);
        QCOMPARE(overlapPxOf(mod("multi-menu", "{\"marginTop\": -40}")), 20.0);
        // A video's margin is halved too, 30 to 15. The margin of "compose-cats" is taken as it
        // stands, and the top in its "spacing" map goes before the older key.
        QCOMPARE(legacyVerticalOf(mod("video", "{\"vMarginTop\": 30}")).top, 15.0);
        QCOMPARE(legacyVerticalOf(mod("compose-cats", "{\"spacing\": {\"top\": \"20\"}, \"vMarginTop\": 4}")).top, 20.0);
        QCOMPARE(legacyVerticalOf(mod("compose-cats", "{\"vMarginTop\": 4}")).top, 4.0);
        // A band's inner room is no gap between modules.
        QVERIFY(!legacyVerticalOf(mod("text", "{\"bottomMargin\": 30, \"backgroundImage\": \"x\"}")).bottomSet);
    }

    void legacySides_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QByteArray>("side");
        // A missing margin means bleed for a photo, and so does a stored 0. For the grid both mean
        // "page".
        QTest::newRow("photo without margin") << QByteArray("photo") << QByteArray("{}") << QByteArray("\"bleed\"");
        QTest::newRow("photo margin 16") << QByteArray("photo") << QByteArray("{\"margin\": \"16px\"}") << QByteArray("\"page\"");
        QTest::newRow("photo margin 0") << QByteArray("photo") << QByteArray("{\"margin\": 0}") << QByteArray("\"bleed\"");
        QTest::newRow("grid without margin") << QByteArray("video-grid") << QByteArray("{}") << QByteArray("\"page\"");
        QTest::newRow("grid margin 0") << QByteArray("video-grid") << QByteArray("{\"margin\": 0}") << QByteArray("\"page\"");
        // "inset" decides before the margin is looked at, so 40 is ignored. In the next row there
        // is no inset and the margin of 40 is halved to 20.
        QTest::newRow("video inset wins") << QByteArray("video") << QByteArray("{\"inset\": true, \"margin\": 40}")
                                          << QByteArray("\"page\"");
        QTest::newRow("video halved margin") << QByteArray("video") << QByteArray("{\"margin\": 40}") << QByteArray("20");
        // Only a literal true counts as inset; the number 1 leaves the swiper bleeding.
        QTest::newRow("swiper not inset") << QByteArray("swiper") << QByteArray("{\"inset\": 1}") << QByteArray("\"bleed\"");
        // The page margin is stored as 12 for a banner but as 16 for a photo, so each kind has to
        // be compared with its own number.
        QTest::newRow("banner 12 is the page") << QByteArray("banner") << QByteArray("{\"hMargin\": 12}")
                                               << QByteArray("\"page\"");
        QTest::newRow("text 30") << QByteArray("text") << QByteArray("{\"inset\": 30.4}") << QByteArray("30");
        // A side is held to 40. If "spacing" is no map it is ignored, and the module takes the
        // page side.
        QTest::newRow("shell inset") << QByteArray("notice") << QByteArray("{\"spacing\": {\"inset\": 50}}")
                                     << QByteArray("40");
        QTest::newRow("shell spacing no map") << QByteArray("notice") << QByteArray("{\"spacing\": 5}")
                                              << QByteArray("\"page\"");
        QTest::newRow("menu has none") << QByteArray("menu") << QByteArray("{\"margin\": 3}") << QByteArray("\"page\"");
    }
    void legacySides()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, object);
        QFETCH(QByteArray, side);
        QCOMPARE(W(legacySideOf(mod(key.constData(), object.constData()))), side);
    }

    void normalize()
    {
        const ojson::Map banner = mod("banner", "{\"hMargin\": 4, \"topMargin\": 30}");
        // Maps are shared handles, so changing the settings in place would change the caller's
        // module too. The text taken before the call proves that the result is a separate copy.
        const QByteArray before = W(banner);
        const ojson::Map written = normalizeModuleSpace(banner);
        QCOMPARE(W(banner), before);
        const ojson::Map o = written.value(u"object"_qs).toMap();
        QCOMPARE(W(o.value(u"hMargin"_qs)), QByteArray("12"));
        QCOMPARE(W(o.value(u"topMargin"_qs)), QByteArray("0"));
        // The margin written for "page" has to read back as "page", or a page converted later from
        // these keys would change its sides.
        QCOMPARE(W(legacySideOf(written)), QByteArray("\"page\""));

        // With a band the title's top margin is room inside the band and is kept at 30. Its bottom
        // margin lies outside and is cleared, because the layout now supplies that gap.
        const ojson::Map bandTitle = normalizeModuleSpace(mod("title", "{\"backgroundImage\": \"x\", \"topMargin\": 30, \"bottomMargin\": 9}"));
        QCOMPARE(W(bandTitle.value(u"object"_qs).toMap().value(u"topMargin"_qs)), QByteArray("30"));
        QCOMPARE(W(bandTitle.value(u"object"_qs).toMap().value(u"bottomMargin"_qs)), QByteArray("0"));

        const ojson::Map video = normalizeModuleSpace(mod("video", "{\"margin\": 40}"));
        // With no side given the margin of 40 stays, and the outer margins are set to 0. New keys
        // follow the old one, an order this comparison depends on.
        QCOMPARE(W(video.value(u"object"_qs)),
                 QByteArray("{\"margin\":40,\"vMarginTop\":0,\"vMarginBottom\":0,\"inset\":false}"));
        const ojson::Map photo = normalizeModuleSpace(mod("photo", "{\"vMargin\": -30}"), ojson::Value(u"page"_qs));
        // The negative margin is an overlap and survives, while the side "page" is written as a
        // photo's 16.
        QCOMPARE(W(photo.value(u"object"_qs)), QByteArray("{\"vMargin\":-30,\"margin\":16}"));
        // A module drawn in a shell takes its gaps in its "spacing" map: -3 is raised to 0, 24
        // becomes the bottom and the page side becomes 16. The older margin key is set to 0 so the
        // gap is not counted twice.
        const ojson::Map shell = normalizeModuleSpace(mod("compose-cats", "{\"vMarginTop\": 9}"), std::nullopt, -3.0, 24.0);
        QCOMPARE(W(shell.value(u"object"_qs)),
                 QByteArray("{\"vMarginTop\":0,\"vMarginBottom\":0,\"spacing\":{\"top\":0,\"bottom\":24,\"inset\":16}}"));
    }

    void convert()
    {
        ojson::List modules{mod("text", "{\"bottomMargin\": 20}"), mod("text"), ojson::Map{{u"key"_qs, u"photo"_qs}},
                            mod("title", "{\"space\": {\"above\": 4}}")};
        ojson::Map config = J("{\"pageStyle\": \"ink\"}").toMap();
        // Legacy margins are turned into intents once. The second text gets 28 above, from 20 plus
        // its default of 8. The title already has a "space" map and is left as it is, and the
        // other page settings stay.
        QVERIFY(convertPageSpace(modules, config));
        QCOMPARE(W(config), QByteArray("{\"pageStyle\":\"ink\",\"space\":{\"v\":2,\"gap\":\"standard\"}}"));
        QCOMPARE(W(modules.at(1).toMap().value(u"object"_qs).toMap().value(u"space"_qs)),
                 QByteArray("{\"above\":28,\"below\":\"page\",\"side\":\"page\"}"));
        QCOMPARE(W(modules.at(3).toMap().value(u"object"_qs)), QByteArray("{\"space\":{\"above\":4}}"));
        const QByteArray once = W(modules) + W(config);
        // A converted page must be refused and left unchanged. Otherwise a second run would read
        // the new state as legacy margins and spoil it.
        QVERIFY(!convertPageSpace(modules, config));
        QCOMPARE(W(modules) + W(config), once);
    }

    void layout()
    {
        // Page gap 24: title, two bleeding photos, text.
        const ojson::List modules{mod("title", "{\"title\": \"猫\"}"), mod("photo", "{\"space\": {\"side\": \"bleed\"}}"),
                                  mod("photo", "{\"space\": {\"side\": \"bleed\"}}"), mod("text", "{\"content\": \"x\"}")};
        // The first module gets 16 above it, whatever the page gap. There is no gap after a title
        // or between two bleeding photos, the text takes the page gap of 24, and the last module
        // gets 16 below.
        const QList<ModuleLayout> l = layoutModules(modules, v2Config());
        QCOMPARE(l.size(), 4);
        QCOMPARE(l[0].abovePx, 16.0);
        QCOMPARE(l[0].aboveWhy, u"first"_qs);
        QCOMPARE(l[1].abovePx, 0.0);
        QCOMPARE(l[1].aboveWhy, u"after-title"_qs);
        QCOMPARE(l[0].belowPx, 0.0);
        QCOMPARE(l[2].aboveWhy, u"bleed-stack"_qs);
        QCOMPARE(l[3].abovePx, 24.0);
        QCOMPARE(l[3].aboveWhy, u"page"_qs);
        QCOMPARE(l[3].belowPx, 16.0);
        QCOMPARE(l[3].belowWhy, u"last"_qs);
        QCOMPARE(l[3].gapBottom, 16.0);
        // A gap between two modules belongs to the lower one, drawn at its top. A bottom gap is
        // drawn for the last module, so no gap appears twice.
        QCOMPARE(l[2].gapBottom, 0.0);
        QVERIFY(l[3].isLast && l[3].managed && !l[3].outOfFlow);
        // The bleed is written into the old key as a margin of 0, on a copy of the module, so the
        // stored page does not change when it is laid out.
        QCOMPARE(W(l[1].module.value(u"object"_qs).toMap().value(u"margin"_qs)), QByteArray("0"));
        QVERIFY(!l[1].module.sameAs(modules.at(1).toMap()));

        QCOMPARE(layoutModules(ojson::List{mod("text")}, v2Config("12")).at(0).abovePx, 12.0);
        const QList<ModuleLayout> legacy = layoutModules(modules, J("{}"));
        // On a legacy page the modules are handed on by the same handle, unmanaged and without an
        // intent, so their own margins still apply.
        QVERIFY(legacy[1].module.sameAs(modules.at(1).toMap()));
        QVERIFY(!legacy[1].managed);
        QCOMPARE(legacy[1].aboveMode, QString());
    }

    void layoutEdges()
    {
        // A bleeding swiper on top, a guide bar last, a floating module and an unknown kind in between.
        ojson::Map floating = mod("photo");
        floating.insert(u"position"_qs, u"fixed"_qs);
        const ojson::List modules{mod("swiper", "{\"inset\": false}"), floating, mod("foo"),
                                  mod("text", "{\"space\": {\"below\": 30}}"), mod("guide-nav", "{\"space\": {\"above\": \"none\"}}")};
        const QList<ModuleLayout> l = layoutModules(modules, v2Config());
        // A bleeding swiper that comes first touches the top of the page, so it does not get the
        // 16 other first modules have.
        QCOMPARE(l[0].abovePx, 0.0);
        QCOMPARE(l[0].aboveWhy, u"first"_qs);
        // A floating module takes no part in the flow and is returned as it came. An unknown kind
        // is out of the flow as well.
        QVERIFY(l[1].outOfFlow && l[1].managed && !l[1].isLast);
        QVERIFY(l[1].module.sameAs(floating));
        QVERIFY(l[2].outOfFlow);
        QCOMPARE(l[3].abovePx, 24.0); // the swiper is its upper neighbour
        // The text asks for 30 below and the guide bar for nothing above. The shared gap follows
        // the lower module, so the 30 has no effect.
        QCOMPARE(l[3].belowMode, u"none"_qs); // the lower's "above" wins
        QCOMPARE(l[4].aboveMode, u"none"_qs);
        QCOMPARE(l[4].belowPx, 0.0);
        QCOMPARE(l[4].belowWhy, u"nav"_qs);
        const auto [up, down] = neighborsOf(modules, modules.at(3));
        // Neighbours are found by stepping over the floating and the unknown module, the same rule
        // by which the layout measured its gaps.
        QVERIFY(up.toMap().sameAs(modules.at(0).toMap()));
        QVERIFY(down.toMap().sameAs(modules.at(4).toMap()));

        // A module that keeps its own gap draws it inside its shell.
        const ojson::List pets{mod("text", "{\"content\": \"x\"}"), mod("compose-cats"), mod("text", "{\"content\": \"y\"}")};
        const ModuleLayout pet = layoutModules(pets, v2Config()).at(1);
        // The gap above is still 24, but the drawn top gap is 0 and the 24 goes into "spacing".
        // Filling in both would double it.
        QVERIFY(pet.selfGap);
        QCOMPARE(pet.gapTop, 0.0);
        QCOMPARE(pet.abovePx, 24.0);
        QCOMPARE(W(pet.module.value(u"object"_qs).toMap().value(u"spacing"_qs)), QByteArray("{\"top\":24,\"bottom\":0,\"inset\":16}"));
    }

    void sameModuleAndVisibility()
    {
        // Ids are compared as texts, so 7, "7" and 7.0 are one module. Two modules that both lack
        // an id, or both have null, are not the same; otherwise an edit could land on the wrong
        // one.
        QVERIFY(_sameModule(J("{\"id\": 7}"), J("{\"id\": \"7\"}")));
        QVERIFY(_sameModule(J("{\"id\": 7.0}"), J("{\"id\": 7}")));
        QVERIFY(!_sameModule(J("{\"id\": null}"), J("{\"id\": null}")));
        QVERIFY(!_sameModule(J("{}"), J("{}")));
        // The same handle is the same module even without an id.
        const ojson::Value same = J("{}");
        QVERIFY(_sameModule(same, same));
        QCOMPARE(_idText(J("{}")), u"undefined"_qs);

        // The editor's sample text counts as no content, so a text still holding it is hidden from
        // buyers. A separator has nothing to fill in and is shown as it is.
        QVERIFY(isHiddenForBuyer(mod("text", "{\"content\": \"这里是正文内容\"}")));
        QVERIFY(!isHiddenForBuyer(mod("text", "{\"content\": \"欢迎\"}")));
        QVERIFY(!isHiddenForBuyer(mod("separator")));
        QVERIFY(isHiddenForBuyer(J("3")));
        ojson::Map menu = mod("menu");
        // A menu's entries lie beside "object", not inside it, so they are added to the module
        // itself.
        menu.insert(u"list"_qs, J("[{\"name\": \"预约\", \"link\": \"/b\"}]"));
        QVERIFY(!isHiddenForBuyer(menu));
        QVERIFY(isHiddenForBuyer(mod("notice")));
    }

    void gapEdits()
    {
        // Id-less modules are found by their handle.
        ojson::List modules{mod("text", "{\"content\": \"a\"}"), mod("text", "{\"content\": \"b\"}")};
        const ojson::Map config = v2Config();
        setModuleGap(modules, modules.at(1).toMap(), u"above"_qs, qint64(30), config);
        QCOMPARE(W(modules.at(1).toMap().value(u"object"_qs).toMap().value(u"space"_qs)),
                 QByteArray("{\"above\":30,\"below\":\"page\",\"side\":\"page\"}"));
        // The gap lies between two modules and both could hold a value for it. Setting it from one
        // side resets the neighbour's facing value to "page", so only one of them decides.
        QCOMPARE(W(modules.at(0).toMap().value(u"object"_qs).toMap().value(u"space"_qs).toMap().value(u"below"_qs)),
                 QByteArray("\"page\""));
        // toMap() gives a handle to the same map, so this plants a rival value of 50 straight in
        // the stored module. Setting the gap back to "page" must clear it as well.
        modules.at(0).toMap().value(u"object"_qs).toMap().value(u"space"_qs).toMap().insert(u"below"_qs, qint64(50));
        setModuleGap(modules, modules.at(1).toMap(), u"above"_qs, u"page"_qs, config);
        QCOMPARE(W(modules.at(0).toMap().value(u"object"_qs).toMap().value(u"space"_qs).toMap().value(u"below"_qs)),
                 QByteArray("\"page\""));

        // "custom" starts from the gap shown (16 above the first) or keeps a number.
        setModuleGap(modules, modules.at(0).toMap(), u"above"_qs, u"custom"_qs, config);
        QCOMPARE(W(modules.at(0).toMap().value(u"object"_qs).toMap().value(u"space"_qs).toMap().value(u"above"_qs)),
                 QByteArray("16"));
        setModuleGap(modules, modules.at(1).toMap(), u"below"_qs, qint64(40), config);
        // The 40 already stored is kept when "custom" is chosen, so the gap does not jump in the
        // editor.
        setModuleGap(modules, modules.at(1).toMap(), u"below"_qs, u"custom"_qs, config);
        QCOMPARE(W(modules.at(1).toMap().value(u"object"_qs).toMap().value(u"space"_qs).toMap().value(u"below"_qs)),
                 QByteArray("40"));

        // No object yet: one is made; a floating neighbour is skipped.
        ojson::Map bare{{u"key"_qs, u"title"_qs}};
        ojson::Map floating = mod("text");
        floating.insert(u"position"_qs, true);
        const ojson::Map top = mod("text");
        ojson::List page{top, floating, bare};
        // "top" is taken as another name for "above". The first text is the upper neighbour and
        // gets a "space" map for its reset lower value, while the floating one between them is
        // left alone.
        setModuleGap(page, bare, u"top"_qs, u"none"_qs, config);
        QCOMPARE(W(bare.value(u"object"_qs)), QByteArray("{\"space\":{\"above\":\"none\",\"below\":\"page\",\"side\":\"page\"}}"));
        QVERIFY(!floating.value(u"object"_qs).toMap().contains(u"space"_qs));
        QVERIFY(top.value(u"object"_qs).toMap().value(u"space"_qs).isMap());
    }

    void otherEdits()
    {
        ojson::Map video = mod("video");
        // The value is doubled on writing, 7 to 14, because a video's margin is halved on reading.
        // Only the edge that was given is written.
        setBandPad(video, J("{\"top\": 7}").toMap());
        QCOMPARE(W(video.value(u"object"_qs)), QByteArray("{\"vMarginTop\":14}"));
        ojson::Map text = mod("text", "{\"topMargin\": 3}");
        // The padding is held to 60, and the top margin stays since no top was given. A menu has
        // no key for padding, so its settings stay empty.
        setBandPad(text, J("{\"bottom\": 80}").toMap());
        QCOMPARE(W(text.value(u"object"_qs)), QByteArray("{\"topMargin\":3,\"bottomMargin\":60}"));
        ojson::Map menu = mod("menu");
        setBandPad(menu, J("{\"top\": 7}").toMap());
        QCOMPARE(W(menu.value(u"object"_qs)), QByteArray("{}"));

        ojson::Map photo = mod("photo");
        // An overlap is stored as a negative margin and held to 200. Removing it writes 0 and does
        // not delete the key.
        setOverlap(photo, qint64(250));
        QCOMPARE(W(photo.value(u"object"_qs)), QByteArray("{\"vMargin\":-200}"));
        setOverlap(photo, qint64(0));
        QCOMPARE(W(photo.value(u"object"_qs)), QByteArray("{\"vMargin\":0}"));
        ojson::Map multi{{u"key"_qs, u"multi-menu"_qs}};
        // For this kind a bare number is halved on reading, so an overlap of 30 is stored as -60.
        // The text "30" is accepted, and a missing "object" is made.
        setOverlap(multi, u"30"_qs);
        QCOMPARE(W(multi.value(u"object"_qs)), QByteArray("{\"marginTop\":-60}"));
        QVERIFY(canOverlap(u"photo"_qs) && !canOverlap(u"menu"_qs));

        ojson::Map bleeding = mod("photo");
        // "custom" starts from the side shown at that moment: a photo without a margin bleeds and
        // starts at 0, one with the page margin starts at 16.
        setModuleSpace(bleeding, ojson::Value(u"custom"_qs));
        QCOMPARE(W(bleeding.value(u"object"_qs).toMap().value(u"space"_qs).toMap().value(u"side"_qs)), QByteArray("0"));
        ojson::Map framed = mod("photo", "{\"margin\": 16}");
        setModuleSpace(framed, ojson::Value(u"custom"_qs));
        QCOMPARE(W(framed.value(u"object"_qs).toMap().value(u"space"_qs).toMap().value(u"side"_qs)), QByteArray("16"));

        ojson::Map legacy = J("{\"space\": {\"note\": 1}}").toMap();
        // A page without managed spacing starts at the standard 24, and unrelated keys in "space"
        // are kept. Later the stored 75 is held to 60, and choosing "custom" again keeps that 60.
        setPageGap(legacy, u"custom"_qs);
        QCOMPARE(W(legacy), QByteArray("{\"space\":{\"note\":1,\"v\":2,\"gap\":24}}"));
        setPageGap(legacy, u"loose"_qs);
        QCOMPARE(W(legacy.value(u"space"_qs).toMap().value(u"gap"_qs)), QByteArray("\"loose\""));
        setPageGap(legacy, qint64(75));
        QCOMPARE(W(legacy.value(u"space"_qs).toMap().value(u"gap"_qs)), QByteArray("60"));
        setPageGap(legacy, u"custom"_qs);
        QCOMPARE(W(legacy.value(u"space"_qs).toMap().value(u"gap"_qs)), QByteArray("60"));
        // A new photo starts with a bleeding side, the same answer a photo without a margin gives
        // in the legacy reading.
        QCOMPARE(W(newModuleSpace(mod("photo")).toJson()), QByteArray("{\"above\":\"page\",\"below\":\"page\",\"side\":\"bleed\"}"));
    }
};
// As with any QObject class declared in a .cpp file, the moc output has to be included below it so
// that its slots can be found and run.
MEWSTEAD_TEST(TestDecorSpace)

#include "test_decor_space.moc"
