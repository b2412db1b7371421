// The decor readers (samples, pictures, numbers), picture hotspots and the basic module views.

#include "shared/domain/storefront/modules/decor_basic.h"
#include "shared/domain/storefront/readers/decor_readers.h"
#include "shared/domain/storefront/page/hotspots.h"
#include "tests/shared/domain/storefront/storefront_fixtures.h"
#include "shared/core/text/text.h"
#include "tests/support/test_registry.h"
#include <QRegularExpression>

#include <cmath>

using namespace storefront;
using sftest::J;
using sftest::W;

// A module starts out with sample colours, texts and pictures, and the readers treat a value equal
// to its sample as unset. These slots settle how loose that comparison is and how numbers are read
// from mixed input.
class TestDecorReaders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sampleColors_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<ojson::Value>("value");
        QTest::addColumn<QString>("expected");
        // An empty expected text means the value was recognised as the sample, here despite its
        // capitals. A value that differs comes back exactly as written.
        QTest::newRow("sample in capitals") << u"swiper"_qs << u"activeColor"_qs << ojson::Value(u"#FDA200"_qs) << QString();
        QTest::newRow("alpha ff") << u"swiper"_qs << u"activeColor"_qs << ojson::Value(u"#fda200ff"_qs) << QString();
        QTest::newRow("as rgba()") << u"swiper"_qs << u"activeColor"_qs
                                   << ojson::Value(u"rgba(253, 162, 0, 1)"_qs) << QString();
        // Alpha has some tolerance, as 0.995 still passes for opaque. An alpha of f0, which is
        // 240/255 or about 0.94, does not, and neither does a blue of 1 instead of 0.
        QTest::newRow("rgba map") << u"swiper"_qs << u"activeColor"_qs
                                  << J("{\"rgba\": {\"r\": 253, \"g\": 162, \"b\": 0, \"a\": 0.995}}") << QString();
        QTest::newRow("one step away") << u"swiper"_qs << u"activeColor"_qs << ojson::Value(u"#FDA201"_qs)
                                       << u"#FDA201"_qs;
        QTest::newRow("alpha away") << u"swiper"_qs << u"activeColor"_qs << ojson::Value(u"#fda200f0"_qs)
                                    << u"#fda200f0"_qs;
        QTest::newRow("short sample") << u"separator"_qs << u"color"_qs << ojson::Value(u"#999999"_qs) << QString();
        QTest::newRow("eight-digit sample") << u"menu"_qs << u"iconBackground"_qs
                                            << ojson::Value(u"#90A5BB3A"_qs) << QString();
        QTest::newRow("named sample") << u"swiper"_qs << u"background"_qs << ojson::Value(u"Transparent"_qs) << QString();
        QTest::newRow("dotted path") << u"guide-nav"_qs << u"border.color"_qs << ojson::Value(u"#E8E8E8"_qs) << QString();
        // The same colour that is a sample for swiper is an ordinary value here, because samples
        // belong to a kind.
        QTest::newRow("no samples for kind") << u"photo"_qs << u"activeColor"_qs << ojson::Value(u"#fda200"_qs)
                                             << u"#fda200"_qs;
        // The part 1.2.3 is no number, so the colour cannot be parsed and its text is handed back
        // unchanged.
        QTest::newRow("broken rgb") << u"button"_qs << u"color"_qs << ojson::Value(u"rgb(1.2.3, 255, 255)"_qs)
                                    << u"rgb(1.2.3, 255, 255)"_qs;
    }
    void sampleColors()
    {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        QFETCH(ojson::Value, value);
        QFETCH(QString, expected);
        // Write the value at its dotted path, in the module's settings.
        ojson::Map object;
        const QStringList parts = key.split(u'.');
        // This relies on copies of ojson::Map sharing one map: what is inserted through at appears
        // in object. With independent copies, object would stay empty.
        ojson::Map at = object;
        // Stops before the last part, which names the value itself. For border.color the loop runs
        // once and creates border; for a key without a dot it does not run.
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            ojson::Map inner;
            at.insert(parts[i], inner);
            at = inner;
        }
        at.insert(parts.last(), value);
        const ojson::Map module{{u"object"_qs, object}};
        // Since map copies share their contents, a reader could change its caller's module. The
        // text taken here and compared after the call shows that it does not.
        const QByteArray before = W(module);
        QCOMPARE(basicColor(module, kind, key), expected);
        QCOMPARE(W(module), before);
    }

    void colorsAndTexts()
    {
        QVERIFY(sameColor(u"#ffffff"_qs, u"#FFF"_qs));
        QVERIFY(sameColor(u"#fff"_qs, u"rgb(255,255,255)"_qs));
        // The colour name and a fully transparent hex value are not treated as equal.
        QVERIFY(!sameColor(u"transparent"_qs, u"#00000000"_qs));
        QVERIFY(!_parseRgba(u"#12345"_qs));
        QVERIFY(_parseRgba(u" #abc\n"_qs)); // trimmed before reading
        const auto half = _parseRgba(u"#0008"_qs);
        // QVERIFY leaves the slot when it fails, so half is not dereferenced while empty.
        QVERIFY(half);
        // In the four-digit form each digit is doubled, so the last 8 becomes 0x88, 136 of 255 or
        // about 0.53.
        QCOMPARE(half->a, 0x88 / 255.0);

        // Only markup, &nbsp; and blanks are no text; a sample counts as unset even when wrapped.
        QCOMPARE(basicText(J("{\"content\": \"<p>&nbsp;</p>\"}"), u"text"_qs, u"content"_qs), QString());
        QCOMPARE(basicText(J("{\"content\": \"<p> 这里是正文内容 </p>\"}"), u"text"_qs, u"content"_qs), QString());
        // Text that is not the sample keeps its markup; the plain form serves only for the
        // comparison.
        QCOMPARE(basicText(J("{\"content\": \"<b>这里</b>是正文\"}"), u"text"_qs, u"content"_qs),
                 u"<b>这里</b>是正文"_qs);
        // Blanks inside the text are ignored too, so the split label still matches its sample.
        QCOMPARE(basicText(J("{\"button\": {\"text\": \"点击 查看\"}}"), u"banner"_qs, u"button.text"_qs), QString());
        // Here button is a text and not a map, so the path button.text leads nowhere and gives an
        // empty text.
        QCOMPARE(basicText(J("{\"button\": \"点击查看\"}"), u"banner"_qs, u"button.text"_qs), QString());
        QCOMPARE(_plainText(J("\"a <i>b</i>\\tc\"")), u"abc"_qs);
    }

    // The plain text of markup, read in one pass, is what the patterns "<[^>]+>", "&nbsp;" and
    // "\s+" make of it, for odd markup too.
    void plainTextAsThePatternsRead_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::newRow("tags and spaces") << u"a <i>b</i>\tc"_qs;
        // The pattern excludes only the closing bracket, so a tag may contain another opening one.
        // Everything from the first opening bracket to the closing one goes, leaving xy.
        QTest::newRow("a tag holding a <") << u"x<a<b>y"_qs;
        // The pattern wants at least one character between the brackets, so an empty pair stays,
        // as does an opening bracket that is never closed.
        QTest::newRow("empty brackets stay") << u"x<>y<"_qs;
        QTest::newRow("no closing") << u"x <b y"_qs;
        QTest::newRow("tag across lines") << u"x<p\nclass=a>y"_qs;
        // Tags go first, which joins the two halves into a complete entity. That then becomes a
        // space and is removed, leaving ab.
        QTest::newRow("nbsp joined by a removed tag") << u"a&nb<i>sp;b"_qs;
        QTest::newRow("wide spaces") << u"一\u3000二\u00a0三\u2003四\ufeff"_qs;
        QTest::newRow("many tags") << QString(u"<br>"_qs).repeated(1000) + u"字"_qs;
    }
    void plainTextAsThePatternsRead()
    {
        QFETCH(QString, markup);
        QString expected = markup;
        // The order of these three steps matters: entities can form only after tags are gone, and
        // the spaces they leave must exist before blanks are removed.
        expected.remove(QRegularExpression(u"<[^>]+>"_qs));
        expected.replace(u"&nbsp;"_qs, u" "_qs);
        // By default \s in QRegularExpression matches ASCII blanks only, while the rows also hold
        // wide spaces such as U+3000, hence the separate helper.
        expected.remove(text::jsRegex(u"\\s+"_qs));
        QCOMPARE(_plainText(ojson::Value(markup)), text::trim(expected));
    }

    void pictures()
    {
        QCOMPARE(imageUrlOf(J("[]")), QString());
        QCOMPARE(imageUrlOf(J("0")), QString());
        // An empty url does not end the search; src is tried next.
        QCOMPARE(imageUrlOf(J("{\"url\": \"\", \"src\": \"https://a/b.png\"}")), u"https://a/b.png"_qs);
        // From a list the first entry is used, and the address is trimmed.
        QCOMPARE(imageUrlOf(J("[{\"file_url\": \" https://a/c.png \"}, \"x\"]")), u"https://a/c.png"_qs);
        QCOMPARE(imageUrlOf(J("[\" https://a/d.png \"]")), u"https://a/d.png"_qs);
        // Taking the sample from factoryImages() keeps its address out of the test, but the list
        // must hold at least two entries.
        const QString sample = factoryImages().at(1);
        // A sample is recognised whatever its query or scheme, but a longer path makes it a
        // different picture.
        QVERIFY(isFactoryImage(QString(sample + u"?x=1"_qs)));
        QVERIFY(isFactoryImage(_stripScheme(sample)));
        QVERIFY(isFactoryImage(QString(u"http:"_qs + _stripScheme(sample))));
        QVERIFY(!isFactoryImage(QString(sample + u"/more"_qs)));
        // Nothing is left of this once the query is cut off, and an empty address must not match a
        // sample.
        QVERIFY(!isFactoryImage(u"?"_qs));
        QCOMPARE(_realImage(ojson::List{sample}), QString());
        QCOMPARE(_realImage(u"https://a/e.png"_qs), u"https://a/e.png"_qs);
        // Either a link type or a link should make an entry linked; here the type alone is enough,
        // while a blank type with a null link is not.
        QVERIFY(_linked(J("{\"linkType\": \"goods\"}")));
        QVERIFY(!_linked(J("{\"linkType\": \" \", \"link\": null}")));
        // NaN counts as false, as it does in JavaScript.
        QVERIFY(_falsy(std::nan("")));
    }

    void numbers_data()
    {
        // Two readers share the name _numOr, one of them in the namespace shop, and each row gives
        // the result of both. They differ on hex and binary texts, which only the basic one reads,
        // and on a space after px, which only the shop one accepts.
        QTest::addColumn<ojson::Value>("value");
        QTest::addColumn<double>("basic");
        QTest::addColumn<double>("shop");
        const double F = -7; // the fallback
        QTest::newRow("px") << ojson::Value(u"12px"_qs) << 12.0 << 12.0;
        // 0x1A is 1 × 16 + 10 = 26.
        QTest::newRow("hex") << ojson::Value(u"0x1A"_qs) << 26.0 << F;
        QTest::newRow("binary") << ojson::Value(u"0b11"_qs) << 3.0 << F;
        // A lone space reads as 0 in both, not as the fallback.
        QTest::newRow("one space") << ojson::Value(u" "_qs) << 0.0 << 0.0;
        QTest::newRow("px then a space") << ojson::Value(u"12px "_qs) << F << 12.0;
        QTest::newRow("true") << ojson::Value(true) << F << F;
        QTest::newRow("not a number") << ojson::Value(u"abc"_qs) << F << F;
        QTest::newRow("list") << J("[1, 2]") << F << F;
        // A list is not unwrapped, even when it holds a single number.
        QTest::newRow("one-entry list") << J("[5]") << F << F;
        QTest::newRow("Infinity") << ojson::Value(u"Infinity"_qs) << F << F;
        QTest::newRow("exponent") << ojson::Value(u" 1.5e2 "_qs) << 150.0 << 150.0;
        QTest::newRow("null") << ojson::Value() << F << F;
        QTest::newRow("real") << ojson::Value(2.5) << 2.5 << 2.5;
    }
    void numbers()
    {
        QFETCH(ojson::Value, value);
        QFETCH(double, basic);
        QFETCH(double, shop);
        // The -7 here has to match F in the rows. No row reads as -7 by itself, so a fallback
        // cannot be mistaken for a result.
        QCOMPARE(_numOr(value, -7), basic);
        QCOMPARE(shop::_numOr(value, -7), shop);
    }

    void shopNumberKinds()
    {
        // Whole numbers come back as integers, even when written 12.0. 1e16 is whole as well but
        // stays a double; it lies beyond 2^53, up to which a double can hold every whole number.
        QVERIFY(shop::_num(u"12.0"_qs, {}).isInt());
        QVERIFY(shop::_num(u"12.5"_qs, {}).isDouble());
        QVERIFY(shop::_num(u"1e16"_qs, {}).isDouble());
        // The limits come first and the value last, whereas _clampInt further down takes the value
        // first.
        QCOMPARE(_clamp(1, 100, 150), 100.0);
        QCOMPARE(_clamp(1, 100, -3), 1.0);
    }
};
MEWSTEAD_TEST(TestDecorReaders)

class TestHotspots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resolve_data()
    {
        QTest::addColumn<ojson::Value>("enabled");
        QTest::addColumn<QByteArray>("areas");
        QTest::addColumn<QByteArray>("boxes");
        // The two corners are given in reverse. They are sorted first, so left is 100, top 50,
        // width 300 - 100 and height 200 - 50.
        const QByteArray rect = "[{\"coords\": [300, 200, 100, 50]}]";
        const QByteArray box = "[{\"id\":0,\"name\":\"\",\"left\":100,\"top\":50,\"width\":200,\"height\":150,\"round\":false,"
                               "\"target\":{\"linkType\":\"\",\"link\":\"\",\"query\":{}}}]";
        QTest::newRow("rect without shape") << ojson::Value(true) << rect << box;
        // The switch follows JavaScript truth: the text "0" is not empty and counts as on, while
        // the number 0 and null are off.
        QTest::newRow("text 0 is on") << ojson::Value(u"0"_qs) << rect << box;
        QTest::newRow("number 0 is off") << ojson::Value(qint64(0)) << rect << QByteArray("[]");
        QTest::newRow("null is off") << ojson::Value() << rect << QByteArray("[]");
        QTest::newRow("areas no list") << ojson::Value(true) << QByteArray("{\"coords\": [1,2,3,4]}") << QByteArray("[]");
        QTest::newRow("circle radius 0") << ojson::Value(true)
                                         << QByteArray("[{\"shape\": \"circle\", \"coords\": [50, 60, 0]}]") << QByteArray("[]");
        // A missing shape means a rectangle, but a shape that is present and null gives no box.
        QTest::newRow("shape null") << ojson::Value(true) << QByteArray("[{\"shape\": null, \"coords\": [0, 0, 9, 9]}]")
                                    << QByteArray("[]");
        QTest::newRow("coord not a number")
            << ojson::Value(true) << QByteArray("[{\"coords\": [0, 0, \"x\", 9]}]") << QByteArray("[]");
        QTest::newRow("zero width") << ojson::Value(true) << QByteArray("[{\"coords\": [5, 0, 5, 9]}]") << QByteArray("[]");
        QTest::newRow("three rect coords") << ojson::Value(true) << QByteArray("[{\"coords\": [0, 0, 9]}]")
                                           << QByteArray("[]");
        // The box runs from centre minus radius over twice the radius: 10.125 - 5 = 5.125, rounded
        // half up to 5.13, and 20 - 5 = 15, both sides 10. The leading 5 is no map and is skipped,
        // the null id is kept, and the link 7 becomes a text.
        QTest::newRow("circle, px texts, halves up, id kept null")
            << ojson::Value(qint64(1))
            << QByteArray("[5, {\"id\": null, \"name\": \" 区域 1 \", \"shape\": \"circle\", \"coords\": [\"10.125px\", \"20 px\", \" 5px \"],"
                          " \"linkType\": \"goods\", \"link\": 7, \"query\": {\"a\": 1}}]")
            << QByteArray("[{\"id\":null,\"name\":\"区域 1\",\"left\":5.13,\"top\":15,\"width\":10,\"height\":10,\"round\":true,"
                          "\"target\":{\"linkType\":\"goods\",\"link\":\"7\",\"query\":{\"a\":1}}}]");
        // An area without an id takes its position in the input list. The two entries before it
        // give no box but still count, so the id is 2.
        QTest::newRow("position as id")
            << ojson::Value(true) << QByteArray("[1, {\"coords\": []}, {\"shape\": \"rect\", \"coords\": [0, 0, 10.125, 1]}]")
            << QByteArray("[{\"id\":2,\"name\":\"\",\"left\":0,\"top\":0,\"width\":10.13,\"height\":1,\"round\":false,"
                          "\"target\":{\"linkType\":\"\",\"link\":\"\",\"query\":{}}}]");
    }
    void resolve()
    {
        QFETCH(ojson::Value, enabled);
        QFETCH(QByteArray, areas);
        QFETCH(QByteArray, boxes);
        const ojson::Value a = J(areas.constData());
        ojson::List out;
        for (const HotspotBox &b : resolveHotspotBoxes(enabled, a))
            out.append(b.toJson());
        QCOMPARE(W(out), boxes);
        // Parses the areas afresh and compares, to show that resolving left its input unchanged.
        QCOMPARE(W(a), W(J(areas.constData())));
    }

    void names()
    {
        // The highest number found decides, 7 + 1 = 8, and the space before it is optional.
        QCOMPARE(nextHotspotName(J("[{\"name\": \"区域 2\"}, {\"name\": \"区域7\"}]")), u"区域 8"_qs);
        // No entry has a readable number, so the count of entries is used: 3 + 1 = 4. The bare 3
        // is one of them.
        QCOMPARE(nextHotspotName(J("[{\"name\": \"a\"}, {\"name\": \"区域 x\"}, 3]")), u"区域 4"_qs);
        QCOMPARE(nextHotspotName(J("null")), u"区域 1"_qs);
        // A number past every integer still gives a next name.
        QVERIFY(nextHotspotName(J("[{\"name\": \"区域 99999999999999999999999\"}]")).startsWith(u"区域 1e+"_qs));
        // Corners are rounded to whole numbers, 1.5 up to 2 and 2.4 down to 2.
        QCOMPARE(W(newHotspot({1.5, 2.4, 10, 20}, u"区域 1"_qs, u"h1"_qs)),
                 QByteArray("{\"id\":\"h1\",\"name\":\"区域 1\",\"shape\":\"rect\",\"coords\":[2,2,10,20],"
                            "\"linkType\":\"\",\"link\":\"\",\"query\":{}}"));
    }

    void geometry()
    {
        // The arguments after the corners are height, then width. The corners are sorted, a side
        // shorter than 16 grows to 16, and the box is pushed back inside: 360 to 376 becomes 327
        // to 343.
        QCOMPARE(clampHotRect({370, 10, 360, 12}, 200, 343), HotCorners({327, 10, 343, 26}));
        // A height that is not a number sets no lower limit, so 900 stays, while the width still
        // grows to the minimum.
        QCOMPARE(clampHotRect({10, 500, 20, 900}, std::nan(""), 343), HotCorners({10, 500, 26, 900}));
        QCOMPARE(clampHotRect({10, 190, 20, 195}, 200, 343), HotCorners({10, 184, 26, 200}));
        // With a corner value missing or NaN there is no rectangle at all.
        QVERIFY(!clampHotRect({1, 2, 3}, 200, 343));
        QVERIFY(!clampHotRect({1, 2, std::nan(""), 4}, 200, 343));
        // Dragging the left edge past the right one swaps them.
        QCOMPARE(resizeHotRect({100, 50, 200, 150}, u"nw"_qs, 250, 60, 300, 343), HotCorners({200, 60, 250, 150}));
        // Resizing cuts the dragged corner off at the picture's edge and leaves the opposite
        // corner where it was.
        QCOMPARE(resizeHotRect({100, 50, 200, 150}, u"se"_qs, 400, 400, 300, 343), HotCorners({100, 50, 343, 300}));
        // Moving keeps the size and stops the whole box at the edge: 343 - 100 = 243.
        QCOMPARE(moveHotRect({10, 10, 110, 60}, 400, 0, 200, 343), HotCorners({243, 10, 343, 60}));
        QCOMPARE(moveHotRect({10, 10, 110, 60}, -50, 500, 200, 343), HotCorners({0, 150, 100, 200}));
        // A height of 0 counts as unknown, so the box may move down freely.
        QCOMPARE(moveHotRect({10, 10, 110, 60}, 0, 500, 0, 343), HotCorners({10, 510, 110, 560}));
    }

    void grid()
    {
        // Columns come first, then rows, width and height. Cells run row by row, numbered from 1.
        const ojson::List cells = splitHotspotGrid(qint64(3), qint64(2), qint64(343), qint64(200));
        QCOMPARE(cells.size(), 6);
        QCOMPARE(W(cells.at(0)), QByteArray("{\"id\":\"grid-3x2-1\",\"name\":\"区域 1\",\"shape\":\"rect\",\"coords\":[0,0,114,100],"
                                            "\"linkType\":\"\",\"link\":\"\",\"query\":{}}"));
        QCOMPARE(cells.at(5).toMap().value(u"id"_qs).toString(), u"grid-3x2-6"_qs);
        // Edges are rounded, not cell widths: 343 / 3 gives 114.33 and 228.67, so the cuts lie at
        // 114 and 229 and the last cell ends exactly at 343.
        QCOMPARE(W(cells.at(5).toMap().value(u"coords"_qs)), QByteArray("[229,100,343,200]"));
        // Nine columns are cut to six. In the next line an unreadable count becomes 2 and twenty
        // rows become 8.
        QCOMPARE(splitHotspotGrid(qint64(9), qint64(1), qint64(343), qint64(200)).size(), 6);
        QCOMPARE(splitHotspotGrid(u"x"_qs, u"20"_qs, {}, qint64(200)).size(), 16); // 2 × 8 on 375
        QVERIFY(splitHotspotGrid(qint64(3), qint64(2), qint64(343), qint64(0)).isEmpty());
    }

    void placement()
    {
        const HotCorners first = defaultHotRect(0, 300, 343);
        // The box is 171 wide and centred, 86 + 171 + 86 = 343, and takes the middle third of the
        // height.
        QCOMPARE(first, HotCorners({86, 100, 257, 200}));
        // Each further box moves 12 right and 12 down, as the next line shows, and the fifth is
        // back at the start.
        QCOMPARE(defaultHotRect(4, 300, 343), first);
        QCOMPARE(defaultHotRect(1, 300, 343), HotCorners({98, 112, 269, 212}));
        // Without a known height the box gets a fixed place, 40 tall and starting at 40.
        QCOMPARE(defaultHotRect(0, 0, 343), HotCorners({86, 40, 257, 80}));
        QCOMPARE(defaultHotRect(0, 10, 343), HotCorners({86, -6, 257, 10})); // bottom meets the picture's bottom
        QCOMPARE(_clampInt(9, 1, 6), 6);
    }
};
MEWSTEAD_TEST(TestHotspots)

class TestBasicViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void separator_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QString>("style");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("color");
        // A setting equal to its sample counts as untouched and leaves the hairline style. Any of
        // the own settings in the next three rows switches to legacy.
        QTest::newRow("sample colour only") << QByteArray("{\"color\": \"#999999\"}") << u"hairline"_qs << 80.0 << QString();
        // The width is limited to 100 at the top. In the last row a width of 0 is raised to 1 and
        // not replaced by the default 80.
        QTest::newRow("wide") << QByteArray("{\"width\": 150}") << u"legacy"_qs << 100.0 << QString();
        QTest::newRow("own colour") << QByteArray("{\"color\": \"#ff0000\"}") << u"legacy"_qs << 80.0 << u"#ff0000"_qs;
        QTest::newRow("px height") << QByteArray("{\"height\": \"3px\"}") << u"legacy"_qs << 80.0 << QString();
        QTest::newRow("style given") << QByteArray("{\"style\": \"short\", \"width\": 0}") << u"short"_qs << 1.0 << QString();
    }
    void separator()
    {
        QFETCH(QByteArray, object);
        QFETCH(QString, style);
        QFETCH(double, width);
        QFETCH(QString, color);
        const SeparatorView v = resolveSeparatorView(J(object.constData()));
        QCOMPARE(v.style, style);
        QCOMPARE(v.width, width);
        QCOMPARE(v.color, color);
    }

    void titleAndText()
    {
        // Settings may sit under object, as here, or at the top level, as in the second title
        // below.
        const TitleView t = resolveTitleView(
            J("{\"object\": {\"title\": \"<p> 这里是标题文字 </p>\", \"header\": {\"line\": 0}, \"fontColor\": \"#333\"}}"));
        QVERIFY(t.empty);
        QCOMPARE(t.header.title, QString());
        // The line is switched off by false alone; a 0 leaves it on.
        QVERIFY(t.line);
        QCOMPARE(t.fontColor, QString());
        QCOMPARE(t.margin.top, 16.0);
        const TitleView own = resolveTitleView(J("{\"title\": \"<b>猫</b>\", \"header\": {\"line\": false}, \"topMargin\": \"4px\"}"));
        QVERIFY(!own.empty);
        QCOMPARE(own.header.title, u"<b>猫</b>"_qs);
        QVERIFY(!own.line);
        QCOMPARE(own.margin.top, 4.0);

        const TextView x = resolveTextView(J("{\"content\": \"<p>&nbsp;</p>\", \"textAlign\": \"Center\"}"));
        QVERIFY(x.empty);
        // The view is marked empty, but the original content is still passed on.
        QCOMPARE(x.content, u"<p>&nbsp;</p>"_qs);
        // Center in this spelling is not accepted, and the alignment falls back to left.
        QCOMPARE(x.textAlign, u"left"_qs);
        QCOMPARE(x.inset, 24.0);
    }

    void pictures()
    {
        const QString sample = factoryImages().at(0);
        const ojson::Map module{{u"object"_qs, ojson::Map{{u"pics"_qs, ojson::List{sample}}}}};
        // A picture list holding nothing but a sample leaves the view empty.
        QVERIFY(resolvePhotoView(module).empty);
        const PhotoView p = resolvePhotoView(J("{\"pics\": {\"src\": \"https://a/p.jpg\"}, \"heatmapEnabled\": true,"
                                               " \"heatmapAreas\": [{\"coords\": [0, 0, 10, 10]}]}"));
        QCOMPARE(p.image, u"https://a/p.jpg"_qs);
        QCOMPARE(p.hotspots.size(), 1);

        // A url key that is present but null is not replaced by image, so the first item has no
        // picture, and neither has the 7. allSlides still holds all three, slides just the last
        // one.
        const ojson::Value items = J("[{\"url\": null, \"image\": \"https://a/1.jpg\"}, 7, {\"image\": \"https://a/2.jpg\"}]");
        const SwiperView s = resolveSwiperView(J("{\"inset\": true, \"radius\": 0, \"indicator\": \"dots\"}"), items);
        QCOMPARE(s.allSlides.size(), 3);
        QCOMPARE(s.slides.size(), 1);
        QCOMPARE(s.slides.at(0).image, u"https://a/2.jpg"_qs);
        QVERIFY(!s.empty);
        // With inset on, a radius of 0 becomes 12; the view below, without inset, keeps its 6.
        QCOMPARE(s.radius, 12.0);
        QCOMPARE(s.insetSpace, 16.0);
        QCOMPARE(s.indicator, u"line"_qs);
        // Inset must be true itself, a 1 does not count. The items are a map and no list, so there
        // are no slides.
        const SwiperView plain = resolveSwiperView(J("{\"inset\": 1, \"radius\": 6}"), J("{}"));
        QVERIFY(plain.empty);
        QVERIFY(!plain.inset);
        QCOMPARE(plain.radius, 6.0);

        const VideoView v = resolveVideoView(
            ojson::Map{{u"video"_qs, ojson::List{sample}}, {u"preview"_qs, sample}, {u"thumb"_qs, u"https://a/t.jpg"_qs},
                       {u"inset"_qs, true}});
        QCOMPARE(v.video, sample); // videos are not filtered
        // The preview is a sample picture and is passed over, so the thumb becomes the poster.
        QCOMPARE(v.poster, u"https://a/t.jpg"_qs);
        QCOMPARE(v.insetSpace, 12.0);
    }

    void banner()
    {
        // A button label counts only with a link. Without one the label is dropped, and as nothing
        // else is set the banner is empty.
        const BannerView unlinked = resolveBannerView(J("{\"button\": {\"text\": \"去看看\"}, \"hMargin\": 4}"));
        QVERIFY(unlinked.empty);
        QCOMPARE(unlinked.buttonText, QString());
        QCOMPARE(unlinked.margin.side, 12.0);
        QCOMPARE(unlinked.layout, u"side"_qs);
        const BannerView linked = resolveBannerView(
            J("{\"button\": {\"text\": \"去看看\", \"link\": \"/x\"}, \"layout\": \"top\", \"background\": \"#ffd082\","
              " \"title\": \"Mewstead\"}"));
        // Title and background are both samples and drop out; the linked button alone keeps the
        // banner from being empty.
        QVERIFY(!linked.empty);
        QCOMPARE(linked.buttonText, u"去看看"_qs);
        QCOMPARE(linked.title, QString());
        QCOMPARE(linked.background, QString());
        QCOMPARE(linked.layout, u"top"_qs);
        // The new banner's own title is a sample as well.
        QCOMPARE(resolveBannerView(J("{\"title\": \"我的猫舍\"}")).title, QString());
    }

    void button_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("border");
        // A sample label with no link leaves nothing to show. Either a link, as in the next row,
        // or a label of one's own makes the button count.
        QTest::newRow("sample label, no link") << QByteArray("{\"button\": {\"text\": \"点击查看\"}}") << true
                                               << QString() << QString() << QString();
        QTest::newRow("sample label, link") << QByteArray("{\"button\": {\"text\": \"点击查看\", \"linkType\": \"page\"}}")
                                            << false << QString() << QString() << QString();
        QTest::newRow("own label") << QByteArray("{\"button\": {\"text\": \"预约\"}}") << false << QString() << QString()
                                   << QString();
        // White is the sample label colour and would normally read as unset. On a custom fill it
        // is written out, and the next row gets the same white without naming a colour.
        QTest::newRow("custom fill keeps sample white")
            << QByteArray("{\"button\": {\"text\": \"预约\"}, \"background\": \"#ff6600\", \"color\": \"#FFFFFF\"}") << false
            << u"#ff6600"_qs << u"#FFFFFF"_qs << QString();
        QTest::newRow("custom fill, no label colour")
            << QByteArray("{\"button\": {\"text\": \"预约\"}, \"background\": \"#ff6600\"}") << false << u"#ff6600"_qs
            << u"#FFFFFF"_qs << QString();
        // An outline button has no fill: the background colour moves to label and border. The text
        // variant below drops both fill and border and uses its own label colour.
        QTest::newRow("outline takes the fill")
            << QByteArray("{\"button\": {\"text\": \"预约\"}, \"variant\": \"outline\", \"background\": \"#f60\"}") << false
            << QString() << u"#f60"_qs << u"#f60"_qs;
        QTest::newRow("text variant") << QByteArray("{\"button\": {\"text\": \"预约\"}, \"variant\": \"text\", \"color\": \"red\","
                                                    " \"background\": \"#f60\"}")
                                      << false << QString() << u"red"_qs << QString();
    }
    void button()
    {
        QFETCH(QByteArray, object);
        QFETCH(bool, empty);
        QFETCH(QString, background);
        QFETCH(QString, color);
        QFETCH(QString, border);
        const ButtonView b = resolveButtonView(J(object.constData()));
        QCOMPARE(b.empty, empty);
        QCOMPARE(b.background, background);
        QCOMPARE(b.color, color);
        QCOMPARE(b.borderColor, border);
    }
};
MEWSTEAD_TEST(TestBasicViews)

#include "test_decor_basic.moc"
