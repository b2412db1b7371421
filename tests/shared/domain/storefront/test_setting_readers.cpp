// How a storefront setting is read: numbers, texts, rounding, colours, amounts; the number
// texts and rounding checked against the script engine itself on seeded values; and a
// seeded loop of hostile values through every resolver.

#include "shared/domain/storefront/readers/beijing_dates.h"
#include "shared/domain/storefront/readers/css_color.h"
#include "shared/domain/storefront/modules/decor_icons.h"
#include "shared/domain/storefront/modules/footprint_geo.h"
#include "shared/domain/storefront/modules/module_media.h"
#include "shared/domain/storefront/page/module_shell.h"
#include "shared/domain/storefront/pets/module_skins.h"
#include "shared/domain/storefront/page/page_style.h"
#include "shared/domain/storefront/pets/pet_price.h"
#include "shared/domain/storefront/pets/pet_record.h"
#include "shared/domain/storefront/pets/pet_settings.h"
#include "shared/domain/storefront/readers/setting_readers.h"
#include "tests/shared/domain/storefront/storefront_fixtures.h"
#include "tests/support/test_registry.h"

#include <QJSEngine>
#include <QRandomGenerator>

#include <cmath>
#include <limits>

using namespace storefront;
using sftest::J;
using sftest::W;

// Pins how loosely typed setting values turn into numbers, texts, colours and amounts, first with
// fixed rows, then against a live script engine, then with random values. Number results are
// mostly compared as written JSON, so an integer 3 and a real 3.0 count as different. The engine
// comparison takes QJSEngine's String, Math.round and Number as the reference, except at
// magnitudes where its rounding differs. The last test checks no results: it passes if the
// resolvers return. Both random loops start from fixed seeds, so a failing value comes back on the
// next run.
class TestStorefrontReaders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs this with toNumberReads by the _data suffix and runs that once per row. The
    // rows fix where reading departs from the script's Number(): empty text and true give none
    // instead of 0 and 1, and grouping commas are dropped. Units, NaN and infinities give none
    // too, so a caller has one case to test for unusable input.
    void toNumberReads_data()
    {
        QTest::addColumn<ojson::Value>("in");
        QTest::addColumn<QByteArray>("out"); // JSON of the result; null for none
        QTest::newRow("blanks around") << ojson::Value(u" 12 "_qs) << QByteArray("12");
        QTest::newRow("empty text") << ojson::Value(u""_qs) << QByteArray("null");
        // Blank text is not empty text: three blanks read as 0, as with Number(), while the empty
        // text above gives none. Trimming before the check for emptiness would merge the two rows.
        QTest::newRow("three blanks") << ojson::Value(u"   "_qs) << QByteArray("0");
        QTest::newRow("ideographic space and BOM") << ojson::Value(u"\u3000\uFEFF7\u3000"_qs) << QByteArray("7");
        QTest::newRow("true") << ojson::Value(true) << QByteArray("null");
        QTest::newRow("exponent") << ojson::Value(u"1e3"_qs) << QByteArray("1000");
        QTest::newRow("hex") << ojson::Value(u"0x10"_qs) << QByteArray("16");
        QTest::newRow("binary") << ojson::Value(u"0b101"_qs) << QByteArray("5");
        QTest::newRow("octal") << ojson::Value(u"0o17"_qs) << QByteArray("15");
        QTest::newRow("0x alone") << ojson::Value(u"0x"_qs) << QByteArray("null");
        QTest::newRow("0xZZ") << ojson::Value(u"0xZZ"_qs) << QByteArray("null");
        QTest::newRow("unit") << ojson::Value(u"12px"_qs) << QByteArray("null");
        QTest::newRow("NaN real") << ojson::Value(std::nan("")) << QByteArray("null");
        QTest::newRow("NaN text") << ojson::Value(u"NaN"_qs) << QByteArray("null");
        QTest::newRow("Infinity text") << ojson::Value(u"-Infinity"_qs) << QByteArray("null");
        // 1e400 lies above the largest double, about 1.8e308, and would become infinity, so it
        // gives none. 1e-400 in the next row is merely too small to hold and reads as 0.
        QTest::newRow("overflow") << ojson::Value(u"1e400"_qs) << QByteArray("null");
        QTest::newRow("underflow") << ojson::Value(u"1e-400"_qs) << QByteArray("0");
        QTest::newRow("list of 3") << J("[3]") << QByteArray("null");
        QTest::newRow("thousands") << ojson::Value(u"1,234"_qs) << QByteArray("1234");
        QTest::newRow("thousands and fraction") << ojson::Value(u"1,234.5"_qs) << QByteArray("1234.5");
        // Minus zero from text comes out as a plain integer 0, so no sign reaches a JSON built
        // from it.
        QTest::newRow("minus zero") << ojson::Value(u"-0"_qs) << QByteArray("0");
        // A number that arrives as a real keeps its kind and is written with its point, while
        // whole numbers read from text, such as 12 above, come out as integers.
        QTest::newRow("whole real stays real") << ojson::Value(3.0) << QByteArray("3.0");
        QTest::newRow("point only") << ojson::Value(u"."_qs) << QByteArray("null");
        QTest::newRow("trailing point") << ojson::Value(u"5."_qs) << QByteArray("5");
        // From 2^53 on, doubles can no longer tell all neighbouring whole numbers apart, so this
        // text is held as a real and written with .0 instead of passing for an exact integer.
        QTest::newRow("2^53 stays real") << ojson::Value(u"9007199254740992"_qs) << QByteArray("9007199254740992.0");
    }
    void toNumberReads()
    {
        QFETCH(ojson::Value, in);
        QFETCH(QByteArray, out);
        QCOMPARE(W(toNumber(in)), out);
    }

    // toText gives empty text for none and false but "0" for zero, so a stored 0 stays visible.
    // Number texts follow the script: shortest digits, and an exponent from 1e21 on.
    void textsAndFalsiness()
    {
        QCOMPARE(toText({}), QString());
        QCOMPARE(toText(false), QString());
        QCOMPARE(toText(true), u"true"_qs);
        QCOMPARE(toText(0), u"0"_qs);
        QCOMPARE(toText(2.50), u"2.5"_qs);
        QCOMPARE(toText(1e21), u"1e+21"_qs);
        QCOMPARE(toText(u" a b "_qs), u"a b"_qs);
        QCOMPARE(toText(-0.0), u"0"_qs);
        // A list becomes bracketed text with null spelled out. The script's own String() would
        // give "1,2.5," for this list, so the two forms can't be compared with each other.
        QCOMPARE(_jsString(J("[1, 2.5, null]")), u"[1, 2.5, null]"_qs);
        QVERIFY(toNumber(J("{\"a\": 1}")).isNull());

        // Halves go towards positive infinity, as in Math.round: 2.5 gives 3 and -2.5 gives -2.
        // std::round moves halves away from zero and would give -3 for the second.
        QCOMPARE(W(jsRound(2.5)), QByteArray("3"));
        QCOMPARE(W(jsRound(-2.5)), QByteArray("-2"));
        QCOMPARE(W(jsRound(-2.6)), QByteArray("-3"));
        QCOMPARE(W(jsRound(-0.5)), QByteArray("0"));
        QCOMPARE(W(jsRound(7)), QByteArray("7"));
        // NaN has to stay a real through rounding, because no integer can hold it and casting it
        // to one is undefined in C++.
        QVERIFY(std::isnan(jsRound(std::nan("")).toDouble()));
        // Adding 0.5 to this value gives exactly 1.0 in a double, so floor(x + 0.5) would return 1
        // although the value is below one half.
        QCOMPARE(W(jsRound(0.49999999999999994)), QByteArray("0"));

        QVERIFY(_jsFalsy(0.0));
        QVERIFY(_jsFalsy(-0.0));
        QVERIFY(_jsFalsy({}));
        QVERIFY(_jsFalsy(u""_qs));
        // NaN counts as truthy here, whereas JavaScript takes it as falsy. The text "0" and empty
        // lists and maps are truthy in both.
        QVERIFY(!_jsFalsy(std::nan("")));
        QVERIFY(!_jsFalsy(u"0"_qs));
        QVERIFY(!_jsFalsy(ojson::List()));
        QVERIFY(!_jsFalsy(ojson::Map()));
    }

    // The kind column picks the function under test. Words other than color and hex end up in
    // formatAmount, so a misspelt kind would be tested as an amount.
    void coloursAndAmounts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<ojson::Value>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("colour 0") << u"color"_qs << ojson::Value(0) << QString();
        QTest::newRow("colour trimmed") << u"color"_qs << ojson::Value(u" #fff "_qs) << u"#fff"_qs;
        QTest::newRow("colour rgba map") << u"color"_qs << J("{\"rgba\": {\"r\": 1, \"g\": 2, \"b\": 3, \"a\": 0.5}}") << u"rgba(1,2,3,0.5)"_qs;
        QTest::newRow("colour rgba no alpha") << u"color"_qs << J("{\"rgba\": {\"r\": 255, \"g\": 0, \"b\": 0}}") << u"rgba(255,0,0,1)"_qs;
        // A missing or null alpha becomes 1, but a missing red is written out as the word null, so
        // the result is not always a colour a style can use.
        QTest::newRow("colour rgba no red") << u"color"_qs << J("{\"rgba\": {\"g\": 0, \"b\": 0, \"a\": null}}") << u"rgba(null,0,0,1)"_qs;
        QTest::newRow("colour hex map") << u"color"_qs << J("{\"hex\": \"#000\"}") << u"#000"_qs;
        QTest::newRow("colour true") << u"color"_qs << ojson::Value(true) << QString();
        QTest::newRow("hex #ABC") << u"hex"_qs << ojson::Value(u"#ABC"_qs) << u"#aabbcc"_qs;
        // Three hex digits are doubled, #ABC to #aabbcc. Four digits and colour names are merely
        // lowercased.
        QTest::newRow("hex #ABCD") << u"hex"_qs << ojson::Value(u"#ABCD"_qs) << u"#abcd"_qs;
        QTest::newRow("hex Red") << u"hex"_qs << ojson::Value(u"Red"_qs) << u"red"_qs;
        QTest::newRow("amount grouped") << u"amount"_qs << ojson::Value(1234567) << u"1,234,567"_qs;
        QTest::newRow("amount fraction") << u"amount"_qs << ojson::Value(1234.5) << u"1,234.5"_qs;
        QTest::newRow("amount rounded") << u"amount"_qs << ojson::Value(1234.567) << u"1,234.57"_qs;
        QTest::newRow("amount negative") << u"amount"_qs << ojson::Value(-1234.5) << u"-1,234.5"_qs;
        // The sign is settled after rounding to two decimals: -0.004 becomes zero and must not
        // show as -0.
        QTest::newRow("amount tiny negative") << u"amount"_qs << ojson::Value(-0.004) << u"0"_qs;
        QTest::newRow("amount text") << u"amount"_qs << ojson::Value(u"12,000"_qs) << u"12,000"_qs;
        QTest::newRow("amount abc") << u"amount"_qs << ojson::Value(u"abc"_qs) << QString();
        QTest::newRow("amount 12.0") << u"amount"_qs << ojson::Value(12.0) << u"12"_qs;
        // Grouping works on the rounded value. 999.999 first becomes 1000 and then gets its comma;
        // counting digits before rounding would miss it.
        QTest::newRow("amount 999.999") << u"amount"_qs << ojson::Value(999.999) << u"1,000"_qs;
    }
    void coloursAndAmounts()
    {
        QFETCH(QString, kind);
        QFETCH(ojson::Value, in);
        QFETCH(QString, out);
        const QString got = kind == u"color" ? getColorValue(in) : kind == u"hex" ? _normalizeHex(in) : formatAmount(in);
        QCOMPARE(got, out);
    }

    void settingsObject()
    {
        const ojson::Value module = J("{\"type\": 100, \"key\": \"compose-cats\", \"object\": {\"skin\": \"v2\"}}");
        // The settings are the inner object if that is a map. With 5 in its place, as in the next
        // case, the whole module serves as the settings.
        QVERIFY(_asObject(module).sameAs(module.toMap().value(u"object"_qs).toMap()));
        const ojson::Value bare = J("{\"type\": 100, \"object\": 5}");
        QVERIFY(_asObject(bare).sameAs(bare.toMap()));
        // A write through the empty map of a text reaches no other caller.
        ojson::Map empty = _asObject(u"text"_qs);
        // Frozen marks the shared empty map but does not refuse the insert, as the size of 1
        // shows. This handle has to part from the shared storage first, or the frozenEmpty check
        // below would find skin in it.
        QVERIFY(empty.isFrozen());
        empty.insert(u"skin"_qs, u"legacy"_qs);
        QCOMPARE(empty.size(), 1);
        QVERIFY(_asObject(42).isEmpty());
        QVERIFY(ojson::Map::frozenEmpty().isEmpty());
        // Nor through a copy of the handle, nor through a value holding it.
        const ojson::Map held = _asObject({});
        ojson::Map copy = held;
        copy.insert(u"a"_qs, 1);
        ojson::Value inValue = held;
        inValue.toMap().insert(u"b"_qs, 2);
        QVERIFY(held.isEmpty());
        QVERIFY(_asObject(false).isEmpty());
        // The write has made the copy an ordinary map, so the frozen mark does not stay with a
        // changed handle. Removing a key that is absent reports false.
        QVERIFY(!copy.isFrozen());
        QVERIFY(!copy.remove(u"zz"_qs));
        // A text has no settings to read, so the skin falls back to v2. A page given as text has
        // no slots either, even if the text equals the slot's name.
        QCOMPARE(getModuleSkin(u"text"_qs), u"v2"_qs);
        QCOMPARE(_pageSlot(J("{\"ink\": \" #111 \"}"), u"ink"_qs), u"#111"_qs);
        QCOMPARE(_pageSlot(u"ink"_qs, u"ink"_qs), QString());
    }

    // Number texts and Math.round as the script engine computes them, on seeded reals of
    // every magnitude (shortest digits, the 1e-6 and 1e21 borders, halves).
    void matchesTheScriptEngine()
    {
        QJSEngine engine;
        QRandomGenerator rng(20261216);
        // These sit at the edges of the number format: 1e-6 is written as 0.000001 but 1e-7 takes
        // an exponent, and 1e20 is written in full where 1e21 is not. 4503599627370495.5 is the
        // largest double with a fraction, half below 2^52.
        QList<double> values = {0.1, 1e-6, 1e-7, 9.99e-7, 1e20, 1e21, 123456789012345680000.0, 2.5, -2.5, 0.5, -0.5,
                                1.5, 4503599627370495.5, -4503599627370495.5, 0.49999999999999994, 5e-324,
                                1.7976931348623157e308, 123.456, -0.000001234, 100.0, 1e300};
        for (int i = 0; i < 400; ++i) {
            const double mant = rng.generateDouble() * 2 - 1;
            // bounded() leaves out its upper end, so exponents run from -30 to 29 and reach past
            // both the 1e-6 and the 1e21 border.
            const int exp = int(rng.bounded(-30, 30));
            values << mant * std::pow(10.0, exp);
            // Half of a whole number is exact in a double, so odd numerators give true ties:
            // 0.0057 becomes floor(5.7) / 2 = 2.5. Plain random reals would hardly ever hit one.
            values << std::floor(mant * 1000) / 2; // halves
        }
        const QJSValue str = engine.evaluate(u"(function (x) { return String(x); })"_qs);
        const QJSValue round = engine.evaluate(u"(function (x) { return Math.round(x); })"_qs);
        for (double v : values) {
            QCOMPARE(jsNumberText(v), str.call({QJSValue(v)}).toString());
            // From 2^52 on every real is whole and Math.round gives it back; Qt's engine adds
            // 0.5 there and lands on the next even integer, which the phone's engines do not.
            if (std::fabs(v) >= 4503599627370496.0) {
                QCOMPARE(jsRoundReal(v), v);
                continue;
            }
            const double expected = round.call({QJSValue(v)}).toNumber();
            const double got = jsRoundReal(v);
            // Uses == because QCOMPARE on doubles is fuzzy and would accept a result one off near
            // 2^52. It also takes -0 and 0 as equal, needed for -0.5, where the script gives -0.
            // Seventeen digits name the failing double exactly.
            QVERIFY2(got == expected, qPrintable(QString::number(v, 'g', 17)));
        }
        // Texts read the way Number() reads them (apart from the commas we strip on purpose).
        const QJSValue num = engine.evaluate(u"(function (s) { return Number(s); })"_qs);
        const QStringList texts = {u" 12 "_qs, u"0x1F"_qs, u"0b11"_qs, u"0o7"_qs, u"1e3"_qs, u".5"_qs, u"5."_qs,
                                   u"-0"_qs, u"+3"_qs, u"1e-400"_qs, u"\u30001\u3000"_qs, u"12px"_qs, u"0x"_qs, u"1_0"_qs};
        for (const QString &t : texts) {
            const double js = num.call({QJSValue(t)}).toNumber();
            const ojson::Value ours = _jsNumber(t);
            // The script's NaN corresponds to none on our side and needs its own branch: NaN
            // equals nothing, itself included, so a plain comparison would fail for 12px, 0x and
            // 1_0.
            if (std::isnan(js))
                QVERIFY2(ours.isNull(), qPrintable(t));
            else
                QVERIFY2(!ours.isNull() && ours.toDouble() == js, qPrintable(t));
        }
    }

    // Hostile values through every resolver: nothing may crash or hang.
    void hostileValuesNeverCrash()
    {
        QRandomGenerator rng(52);
        // A high and a low surrogate parted by a letter. Neither has its partner, so the text is
        // not valid UTF-16 and can't be converted to UTF-8 without loss.
        const QString lone = QString(QChar(0xD800)) + u"x"_qs + QChar(0xDFFF);
        std::function<ojson::Value(int)> any = [&](int depth) -> ojson::Value {
            // Past depth 6 the draw covers 0 to 7, which are all leaves, so the recursion ends at
            // depth 7. Before that, 8 makes a list and both 9 and 10 land in the default, which
            // makes maps twice as likely as lists.
            switch (rng.bounded(depth > 6 ? 8 : 11)) {
            case 0: return {};
            case 1: return rng.bounded(2) == 0;
            case 2: return qint64(rng.generate64());
            case 3: return std::nan("");
            case 4: return rng.bounded(2) ? 1e300 : -1e300;
            case 5: return std::numeric_limits<double>::infinity();
            case 6: return lone;
            // Texts that nearly fit a reader, such as a date that does not exist and an unclosed
            // rgb. The bound of 6 has to follow the list's length, since at() needs a valid index.
            case 7: return QStringList{u"2024-02-30"_qs, u"0x1"_qs, u"rgb(1,2,3"_qs, u"#abc"_qs, u" 1,2 "_qs, u"16:9"_qs}.at(rng.bounded(6));
            case 8: {
                ojson::List l;
                for (int i = 0, n = int(rng.bounded(4)); i < n; ++i)
                    l.append(any(depth + 1));
                return l;
            }
            default: {
                // Drawing from keys such as object and rgba lets random maps get past a first
                // lookup and hand odd values to the code behind it. Random words would nearly
                // always read as absent.
                static const QStringList keys = {u"object"_qs, u"skin"_qs, u"header"_qs, u"motion"_qs, u"fields"_qs,
                                                 u"spacing"_qs, u"cat"_qs, u"__raw"_qs, u"photos"_qs, u"birthday"_qs,
                                                 u"price"_qs, u"marketing"_qs, u"rgba"_qs, u"global_config"_qs,
                                                 u"background"_qs, u"videos"_qs, u"province"_qs, u"city"_qs};
                ojson::Map m;
                for (int i = 0, n = int(rng.bounded(5)); i < n; ++i)
                    m.insert(keys.at(rng.bounded(keys.size())), any(depth + 1));
                return m;
            }
            }
        };
        // A list nested far deeper than any reader recurses.
        ojson::Value deep = ojson::List();
        for (int i = 0; i < 2000; ++i)
            deep = ojson::List{deep};
        // The first round takes the deep list, which the generator's depth limit could never
        // produce; the other 1499 draw a fresh value.
        for (int round = 0; round < 1500; ++round) {
            const ojson::Value v = round == 0 ? deep : any(0);
            const QString key = rng.bounded(2) ? u"compose-footprint"_qs : u"compose-cat-list"_qs;
            toText(v);
            formatAmount(v);
            getColorValue(v);
            resolveModuleHeader(v, key);
            resolveModuleColors(v, v);
            resolveModuleFields(v);
            resolveModuleMotion(v);
            resolveModuleSpacing(v);
            resolveModuleBackground(v, key);
            resolveLoadMode(v);
            resolveCardRatioPercent(v);
            resolveListLayout(v, key);
            resolveCardActionText(v, key);
            resolveFootprintColor(v, u"accent"_qs, v);
            // The price display needs a pet, and normalizePet can give none. The fixed time keeps
            // computed ages the same from run to run.
            if (const std::optional<NormalizedPet> p = normalizePet(v, 1700000000000))
                resolvePriceDisplay(*p, v);
            resolveComparePair(v, v);
            filterByItemCategoryId(v, v);
            formatRecordDate(v);
            toCalendarStr(v);
            _resolveBirthdayText(v);
            resolvePageStyle(v);
            resolvePageBackgroundColor(v);
            applyPageStyle(v, u"ink"_qs);
            pcParseCssColor(toText(v));
            guessDecorIcon(v);
            resolveModuleMediaConfig(v);
            buildModuleMedia(v, v, v);
            formatMediaDuration(v);
            layoutFootprintCities(v);
            ojson::Map object = v.isMap() ? v.toMap() : ojson::Map();
            upgradeModuleToV2(object, key, toText(v));
        }
    }
};
// The moc file has to be included below because a class with Q_OBJECT is defined in this source
// file and not in a header.
MEWSTEAD_TEST(TestStorefrontReaders)
#include "test_setting_readers.moc"
