// Decor icons, the video wall's media and the footprint map's geometry.

#include "shared/core/config/hosts.h"
#include "shared/domain/storefront/modules/decor_icons.h"
#include "shared/domain/storefront/modules/footprint_geo.h"
#include "shared/domain/storefront/modules/module_media.h"
#include "tests/shared/domain/storefront/storefront_fixtures.h"
#include "tests/support/test_registry.h"

#include <QJSEngine>
#include <QRandomGenerator>

#include <cmath>

using namespace storefront;
using sftest::J;
using sftest::W;

// Checks the data behind three storefront modules: icon names and addresses, the media wall's
// items, and the map's dots and city points. Most expected values are fixed by hand, while
// _toFixed2 is held against the script engine's toFixed. The media list test builds seven items
// from deliberately uneven records and then checks ids, posters, labels, limits and counts on that
// one set. Dot positions are compared as numbers with a tolerance, city positions as texts with
// two decimals.
class TestStorefrontCatalogues : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decorIconGuesses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("在售幼猫") << u"在售幼猫"_qs << u"onsale"_qs;
        // This name mentions both contact and telephone and must give contact; 血统证书 below likewise
        // gives pedigree, not certificate. A new keyword or a changed matching order can flip such
        // names while the plainer ones still pass.
        QTest::newRow("联系电话") << u"联系电话"_qs << u"contact"_qs;
        QTest::newRow("拨打热线") << u"拨打热线"_qs << u"phone"_qs;
        QTest::newRow("血统证书") << u"血统证书"_qs << u"pedigree"_qs;
        QTest::newRow("比赛获奖") << u"比赛获奖"_qs << u"certificate"_qs;
        QTest::newRow("物流配送") << u"物流配送"_qs << u"delivery"_qs;
        QTest::newRow("关于我们") << u"  关于我们 "_qs << u"about"_qs;
        QTest::newRow("blanks") << u"  "_qs << QString();
        QTest::newRow("nothing matches") << u"abc"_qs << QString();
    }
    void decorIconGuesses()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QCOMPARE(guessDecorIcon(name), key);
    }

    void decorIconFiles()
    {
        QCOMPARE(decorIcons().size(), 24);
        QVERIFY(isDecorIcon(u"home"_qs));
        // Icon keys match exactly, without trimming or case folding, whereas guessDecorIcon
        // accepts blanks around the name.
        QVERIFY(!isDecorIcon(u" home"_qs));
        QVERIFY(!isDecorIcon(u"Home"_qs));
        QVERIFY(!isDecorIcon({}));
        QVERIFY(guessDecorIcon({}).isEmpty());
        const QString base = Hosts::cdnHost().toString();
        // The host may be configured with or without a closing slash. One slash is cut before the
        // comparison so that both forms pass.
        QVERIFY(decorIconUrl(u"home"_qs, u"gold"_qs).startsWith(base.endsWith(u'/') ? base.chopped(1) : base));
        QVERIFY(decorIconUrl(u"home"_qs, u"gold"_qs).endsWith(u"/mewstead-mini/icons/decor/v1/home-gold.png"_qs));
        // An unknown tint falls back to ink, but an unknown icon gives an empty address, so
        // callers have to expect an empty text.
        QVERIFY(decorIconUrl(u"home"_qs, u"red"_qs).endsWith(u"/home-ink.png"_qs));
        QCOMPARE(decorIconUrl(u"house"_qs, u"ink"_qs), QString());
        QCOMPARE(resolveDecorIconTint(u"ink"_qs), u"ivory"_qs);
        QCOMPARE(resolveDecorIconTint(u"ivory"_qs), u"ink"_qs);
        QCOMPARE(resolveDecorIconTint(u""_qs), u"ink"_qs);
    }

    void mediaSettings()
    {
        // Comparing the whole JSON catches a changed default, key name or key order at once.
        QCOMPARE(W(resolveModuleMediaConfig(J("{}")).toJson()),
                 QByteArray("{\"variant\":\"grid\",\"filter\":\"all\",\"maxItems\":6,\"featuredFirst\":true,\"muted\":true,\"caption\":\"name\"}"));
        const auto max = [](const char *v) { return resolveModuleMediaConfig(J(v)).maxItems; };
        // Counts are cut to a whole number, 12.9 to 12, and then held within 1 to 60, so 0 gives 1
        // and 99 gives 60. The default of 6 is for text that does not read, such as abc.
        QCOMPARE(max("{\"maxItems\": \"12.9\"}"), 12);
        QCOMPARE(max("{\"maxItems\": 0}"), 1);
        QCOMPARE(max("{\"maxItems\": 99}"), 60);
        QCOMPARE(max("{\"maxItems\": \"abc\"}"), 6);
        QCOMPARE(max("{\"maxItems\": \"0x10\"}"), 16);
        // true counts as 1 here although toNumber gives none for it, so swapping one reading for
        // the other would change this result.
        QCOMPARE(max("{\"maxItems\": true}"), 1);
        QVERIFY(!resolveModuleMediaConfig(J("{\"featuredFirst\": 0}")).featuredFirst);
        QVERIFY(!resolveModuleMediaConfig(J("{\"featuredFirst\": \"\"}")).featuredFirst);
        // The text "0" is truthy, as in the script, and leaves the switch on, unlike the number 0
        // and the empty text.
        QVERIFY(resolveModuleMediaConfig(J("{\"featuredFirst\": \"0\"}")).featuredFirst);
        // An explicit null switches muted off, while an absent key keeps the default of true, so
        // the two must not be merged.
        QVERIFY(!resolveModuleMediaConfig(J("{\"object\": {\"muted\": null}}")).muted);
        QCOMPARE(resolveModuleMediaConfig(J("{\"mediaFilter\": \"audio\", \"caption\": \"date\"}")).caption, u"date"_qs);
    }

    void mediaList()
    {
        const ojson::Value cats = J(
            "[{\"id\": 1, \"name\": \" A \", \"thumb\": \"http://t/a\", \"photos\": [\"http://p/a1\", \"http://v/shared\"],"
            "  \"videos\": [{\"url\": \"http://v/shared\", \"duration_ms\": 61500, \"cover\": \"http://c/1\"}, \"http://v/a2\"]},"
            " {\"id\": 2, \"cat\": {\"videos\": [{\"url\": \"http://v/shared\"}, {\"url\": \"http://v/b\", \"duration\": 0, \"durationMs\": 5000}]}},"
            " 7,"
            " {\"name\": \"C\", \"thumb\": \"http://t/c\", \"videos\": \"[\\\"http://v/c\\\"]\"},"
            " {\"id\": 5, \"videos\": \"[not json\"}]");
        const QList<ModuleMediaItem> all = buildModuleMedia(cats);
        QStringList ids;
        for (const ModuleMediaItem &m : all)
            ids << m.id;
        // Within a record videos come before photos. v-2-0 is missing because record 1 already
        // shows that video, and v-2-1 keeps its place in the source list. A record without an id
        // is named by its position: C is fourth, so i3, with the skipped 7 still counted. The
        // videos text that does not parse adds nothing.
        QCOMPARE(ids, (QStringList{u"v-1-0"_qs, u"v-1-1"_qs, u"p-1-0"_qs, u"p-1-1"_qs, u"v-2-1"_qs, u"v-i3-0"_qs, u"p-i3-0"_qs}));
        QCOMPARE(all[0].poster, u"http://c/1"_qs);
        QCOMPARE(all[0].petName, u"A"_qs);
        QCOMPARE(W(all[0].duration), QByteArray("61.5"));
        // 61500 ms is 61.5 s, which rounds to 62 and shows as 1:02. Without a duration the label
        // is the word for video or photo.
        QCOMPARE(resolveMediaLabel(all[0]), u"1:02"_qs);
        // A video without a cover of its own takes the record's thumb as its poster.
        QCOMPARE(all[1].poster, u"http://t/a"_qs);
        QCOMPARE(resolveMediaLabel(all[1]), u"视频"_qs);
        QCOMPARE(resolveMediaLabel(all[2]), u"照片"_qs);
        // A duration of 0 counts as missing, so durationMs is used: 5000 ms gives 5 s.
        QCOMPARE(all[4].duration.toDouble(), 5.0);
        QVERIFY(!all[0].toJson().value(u"duration"_qs).isNull());
        QVERIFY(!all[2].toJson().contains(u"duration"_qs));

        // The tile's key is the trimmed id; its petId is the id as the record holds it.
        const QList<ModuleMediaItem> spaced = buildModuleMedia(J("[{\"id\": \" 9 \", \"thumb\": \"http://t/9\"}]"));
        QCOMPARE(spaced.size(), 1);
        QCOMPARE(spaced[0].id, u"p-9-0"_qs);
        QCOMPARE(spaced[0].petId, u" 9 "_qs);
        QCOMPARE(all[0].petId, u"1"_qs);

        QCOMPARE(buildModuleMedia(cats, u"photo"_qs).size(), 3);
        // The limit is cut, not rounded: 2.7 gives 2 of the four videos. Zero and negative limits,
        // as in the next checks, mean no limit.
        QCOMPARE(buildModuleMedia(cats, u"video"_qs, 2.7).size(), 2);
        QCOMPARE(buildModuleMedia(cats, {}, 0).size(), 7);
        QCOMPARE(buildModuleMedia(cats, {}, -1).size(), 7);
        const ModuleMediaCounts c = countModuleMedia(all);
        QCOMPARE(c.video, 4);
        QCOMPARE(c.photo, 3);
        // Entries that are not marked as video count as photos, even the bare 5, so video and
        // photo add up to all.
        QCOMPARE(W(countModuleMedia(J("[{\"type\": \"video\"}, {\"type\": \"photo\"}, 5]")).toJson()),
                 QByteArray("{\"all\":3,\"video\":1,\"photo\":2}"));
        QCOMPARE(countModuleMedia(u"x"_qs).all, 0);
    }

    void durations_data()
    {
        QTest::addColumn<ojson::Value>("in");
        QTest::addColumn<QString>("out");
        // Rounding comes before the split into minutes and seconds, so 59.5 gives 1:00 and not
        // 0:60. Hours appear from 3600 on, and minutes are then padded to two digits.
        QTest::newRow("59.5") << ojson::Value(59.5) << u"1:00"_qs;
        QTest::newRow("3600") << ojson::Value(3600) << u"1:00:00"_qs;
        QTest::newRow("3725") << ojson::Value(3725) << u"1:02:05"_qs;
        QTest::newRow("text 90") << ojson::Value(u"90"_qs) << u"1:30"_qs;
        QTest::newRow("0") << ojson::Value(0) << QString();
        QTest::newRow("-5") << ojson::Value(-5) << QString();
        QTest::newRow("empty") << ojson::Value(u""_qs) << QString();
        QTest::newRow("none") << ojson::Value() << QString();
    }
    void durations()
    {
        QFETCH(ojson::Value, in);
        QFETCH(QString, out);
        QCOMPARE(formatMediaDuration(in), out);
    }

    void footprintDots()
    {
        // The product is near 6.46e17, where neighbouring doubles lie 128 apart, so its low bits
        // are rounded away and the result is a multiple of 128. An exact 64-bit product would end
        // in other bits and move the dots.
        QCOMPARE(_jsMulMask31(506955786, 1274126177), 1878180352);
        QCOMPARE(_jsMulMask31(0, 2654435761.0), 0);
        // The product overflows to infinity, which the script's bit operators turn into 0. Casting
        // infinity to an integer is undefined in C++, so it needs its own handling.
        QCOMPARE(_jsMulMask31(1e308, 1e308), 0);
        const QList<FootprintDot> dots = layoutFootprintDots(J("{\"北京\": 1, \"天津\": 0, \"上海\": \"x\"}").toMap(), 100, 100);
        QCOMPARE(dots.size(), 274);
        int xinjiang = 0, hongkong = 0;
        for (const FootprintDot &d : dots) {
            xinjiang += d.province == u"新疆";
            hongkong += d.province == u"香港";
        }
        QCOMPARE(xinjiang, 26);
        QCOMPARE(hongkong, 1);
        // The expected positions are written to four decimals, hence the tolerance.
        const auto near = [](double a, double b) { return std::fabs(a - b) < 1e-4; };
        QVERIFY(near(dots[0].x, 68.1995) && near(dots[0].y, 38.2237));
        QVERIFY(near(dots[1].x, 69.0243) && near(dots[1].y, 38.2487));
        QVERIFY(near(dots[2].x, 69.5989) && near(dots[2].y, 40.0353));
        QVERIFY(dots[0].lit && !dots[2].lit && dots[4].lit);
        QCOMPARE(dots[0].r, 1.2);
        // The same box gives the same dots to the last bit.
        const QList<FootprintDot> again = layoutFootprintDots({}, 100, 100);
        QCOMPARE(again[100].x, dots[100].x);
    }

    void footprintCities()
    {
        const ojson::Value records = J(
            "[{\"province\": \"浙江\", \"city\": \"杭州\", \"count\": 1, \"cats\": [5, {\"thumb\": \"\"}, {\"thumb\": \"http://t\"}]},"
            " {\"province\": \"浙江\", \"city\": \"宁波\", \"count\": 5},"
            " {\"province\": \"浙江\", \"city\": \"温州\", \"count\": 3},"
            " {\"province\": \"海外\", \"city\": \"东京\", \"count\": 9},"
            " {\"province\": \"火星\", \"city\": \"x\", \"count\": 9},"
            " {\"province\": 3, \"city\": \"x\"},"
            " {\"province\": \"北京\", \"city\": \"\"},"
            " {\"province\": \"北京\"}, 4]");
        // Three of the nine entries land. Overseas and unknown provinces, a province that is not
        // text, an empty or absent city and a bare 4 are dropped.
        QCOMPARE(footprintLanded(records).size(), 3);
        const QList<FootprintCityPoint> pts = layoutFootprintCities(records);
        QCOMPARE(pts.size(), 3);
        // Points come out by rising count, 1, 3, 5, although the input has 1, 5, 3. The cores
        // below fit 12 + 2 × count.
        QCOMPARE(pts[0].key, u"浙江-杭州"_qs);
        QCOMPARE(pts[1].key, u"浙江-温州"_qs);
        QCOMPARE(pts[2].key, u"浙江-宁波"_qs);
        QCOMPARE(pts[0].core, 14);
        QCOMPARE(pts[1].core, 18);
        QCOMPARE(pts[2].core, 22);
        QCOMPARE(pts[0].x, QString::number(0.761 * 92 + 4, 'f', 2));
        // Positions from 0 to 1 are mapped to 4 to 96. The first city sits on the province's own
        // point, and later ones turn by 2.4 radians per place in the input, not in the sorted
        // order: 宁波 was second, so it has angle 2.4 and radius 0.028.
        QCOMPARE(pts[2].x, QString::number((0.761 + std::cos(2.4) * 0.028) * 92 + 4, 'f', 2));
        QCOMPARE(pts[1].y, QString::number((0.683 + std::sin(4.8) * 0.034) * 92 + 4, 'f', 2));
        // The cat is the first entry that is a map with a thumb that is not empty, so 5 and the
        // blank thumb are passed over.
        QCOMPARE(W(pts[0].cat), QByteArray("{\"thumb\":\"http://t\"}"));
        QVERIFY(pts[1].cat.isNull());

        ojson::List seven;
        for (int i = 0; i < 7; ++i)
            seven.append(ojson::Map{{u"province"_qs, u"北京"_qs}, {u"city"_qs, QString::number(i)}, {u"count"_qs, u"7"_qs}});
        const QList<FootprintCityPoint> capped = layoutFootprintCities(seven);
        // The radius grows by 0.006 from 0.028 to 0.034, which would give 0.058 for the seventh
        // city, but it stops at 0.055. Counts given as text do not enlarge the core, which stays
        // at 12, and equal counts keep their input order.
        QCOMPARE(capped[6].x, QString::number((0.7 + std::cos(6 * 2.4) * 0.055) * 92 + 4, 'f', 2));
        for (const FootprintCityPoint &p : capped)
            QCOMPARE(p.core, 12);
        QVERIFY(layoutFootprintCities(J("[]")).isEmpty());
        // Two decimals as the phone's toFixed gives them: an exact tie goes away from zero.
        QJSEngine engine;
        const QJSValue fixed = engine.evaluate(QStringLiteral("(function (x) { return x.toFixed(2); })"));
        QRandomGenerator rng(124);
        // 68.125 and 0.125 are exact in binary and therefore true ties. 1.005 and 2.675 are stored
        // slightly below their decimal form and must round down, so multiplying by 100 and
        // rounding would not do.
        QList<double> values{68.125, 0.125, -0.125, 1.005, 2.675, 0.5, 99.995, 4.0};
        for (int i = 0; i < 300; ++i)
            values << rng.generateDouble() * 100 << double(rng.bounded(80000)) / 8 / 100;
        for (double v : values)
            QCOMPARE(_toFixed2(v), fixed.call({QJSValue(v)}).toString());
    }
};
MEWSTEAD_TEST(TestStorefrontCatalogues)
#include "test_storefront_catalogues.moc"
