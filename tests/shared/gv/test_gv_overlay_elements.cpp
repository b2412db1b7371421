// The drawing kit, text measurement and wrapping, and the element kinds'
// measures and paintings.

#include "shared/core/gv4/overlay/elements/gv_element_kinds.h"
#include "shared/core/gv4/overlay/elements/gv_elements.h"
#include "shared/core/gv4/overlay/elements/gv_kit.h"
#include "shared/core/gv4/overlay/elements/gv_text.h"
#include "shared/core/gv4/overlay/gv_overlay_stack.h"
#include "shared/core/media/gv_cover_frame_painter.h"
#include "tests/shared/gv/gv_test_util.h"
#include "tests/support/test_registry.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

using ojson::List;
using ojson::Map;

namespace {

// Every character 100 wide: wrapping decisions without fonts.
double fixedWidth(const QString &s)
{
    // Width is counted in characters, not UTF-16 units: GvMeasure::chars keeps a surrogate pair
    // together, so "a😺b" is 300 wide here although the QString holds four units. Expected widths
    // in the wrapping tests are therefore plain multiples of 100, the same on a machine with any
    // fonts.
    return 100.0 * double(GvMeasure::chars(s).size());
}

// The kind is stored as given, with no check that it exists, so a test can also build a spec for a
// name no element has. The map is taken by value and moved in; the pack field keeps its default.
GvElementSpec specOf(const QString &kind, Map params)
{
    GvElementSpec s;
    s.kind = kind;
    s.params = std::move(params);
    return s;
}

// Walks the UTF-16 units and accepts a high surrogate only with a low one right behind it. A high
// one at the end, or a low one met on its own, counts as half a character, the mark of a cut made
// between units instead of characters.
bool hasLoneSurrogate(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i).isHighSurrogate()) {
            // The end is tested first, because at(i + 1) on the last unit would read outside the
            // string.
            if (i + 1 >= s.size() || !s.at(i + 1).isLowSurrogate())
                return true;
            // Steps over the low half just matched. Without it the next round would meet that half
            // alone and report a whole emoji as broken.
            ++i;
        } else if (s.at(i).isLowSurrogate()) {
            return true;
        }
    }
    return false;
}

} // namespace

// Qt Test calls the private slots in turn; a slot ending in _data fills the rows for the slot of
// the same name and is not a test itself. Wrapping is tested with fixedWidth where exact breaks
// matter, while the painting and measuring tests use real fonts and so compare relations or allow
// a tolerance.
class TestGvOverlayText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Reading parameters never fails: a wrong type, a missing key or a value out of range ends in
    // a fallback or a limit. The number 3 reads as the text "3", the text "720" as the number 720,
    // and "x" as the caller's default 5.
    void params()
    {
        const GvParams p(gvtest::parseMap(R"({"a":3,"b":"","c":"720","s1":"big","s3":0,"s4":25,"w":"x"})"));
        QCOMPARE(p.str(QStringLiteral("a")), QStringLiteral("3"));
        QCOMPARE(p.str(QStringLiteral("zz"), QStringLiteral("f")), QStringLiteral("f"));
        QVERIFY(!p.strOrNull(QStringLiteral("b")));
        QCOMPARE(p.dbl(QStringLiteral("c")), 720.0);
        QCOMPARE(p.dbl(QStringLiteral("w"), 5), 5.0);
        // Four cases of one rule: text and a missing key both give scale 1, while 0 is raised to
        // 0.1 and 25 is lowered to 10.
        for (const auto &[key, scale] : {std::pair{"s1", 1.0}, {"s2", 1.0}, {"s3", 0.1}, {"s4", 10.0}}) {
            Map m;
            const ojson::Value v = p.raw(QString::fromLatin1(key));
            // s2 is not in the parsed map, so raw gives null and "scale" is left out altogether.
            // That makes this case a missing key and not a key holding null.
            if (!v.isNull())
                m.insert(QStringLiteral("scale"), v);
            QCOMPARE(GvParams(m).scale(), scale);
        }
        // Weights come back in whole hundreds from 100 to 900: 450 goes up to 500, 50 up to 100,
        // and 1200 down to 900.
        QCOMPARE(GvFace::fw(450), 500);
        QCOMPARE(GvFace::fw(50), 100);
        QCOMPARE(GvFace::fw(1200), 900);
        QCOMPARE(GvColors::accent(QStringLiteral("neon")).rgba(), 0xFFE5C07Bu);
        // An unknown face name yields a usable face instead of an error, so callers need no check
        // before measuring with it.
        QCOMPARE(GvFace::of(QStringLiteral("nope")).family, QStringLiteral("Noto Sans SC"));
        QCOMPARE(gvCanvasOf(GvParams(Map{})), QSizeF(1080, 1920));
    }

    void dashAndPolyline()
    {
        // A dash length of 0 gives an empty path. There is no progress along the line in such a
        // dash, so it needs an answer of its own.
        QVERIFY(GvInk::dash(GvInk::polyline({{0, 0}, {10, 0}}), 0, 3).isEmpty());
        QVERIFY(GvInk::polyline({}).isEmpty());
        // Dash 4 and gap 3 on a line of 10: ink from 0 to 4, nothing up to 7, then ink from 7. The
        // second dash would reach 11 but is cut at the end of the line, so it is 3 long.
        const QPainterPath d = GvInk::dash(GvInk::polyline({{0, 0}, {10, 0}}), 4, 3);
        const QList<QPolygonF> pieces = d.toSubpathPolygons();
        QCOMPARE(pieces.size(), 2);
        QCOMPARE(pieces.at(0).first().x(), 0.0);
        QCOMPARE(pieces.at(0).last().x(), 4.0);
        QCOMPARE(pieces.at(1).first().x(), 7.0);
        QCOMPARE(pieces.at(1).last().x(), 10.0);
    }

    // The arguments after the style are the vertical position, then the x of the anchor. With
    // GvAnchor::End the text grows leftwards from x = 1000, and the returned width must equal what
    // lineWidth says, since callers place other things by it.
    void anchoredText()
    {
        QImage img(1100, 100, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        const GvTextStyle st = GvFace::of(kSans).style(40, Qt::white, std::nullopt, 6);
        // An empty string reports width 0, so a caller can add up widths without a special case.
        QCOMPARE(GvInk::text(p, QString(), st, 60, 1000, GvAnchor::End), 0.0);
        const double w = GvInk::text(p, QStringLiteral("Hello"), st, 60, 1000, GvAnchor::End);
        p.end();
        QVERIFY(w > 0);
        QCOMPARE(w, GvInk::lineWidth(QStringLiteral("Hello"), st));
        // Letter spacing sits between the five characters, not after the last.
        const GvTextStyle tight = GvFace::of(kSans).style(40, Qt::white);
        // Five characters have four gaps of 6, which makes 24; spacing after the last character
        // would make 30. Rounding absorbs fractions in the font's advances.
        QCOMPARE(std::round(w - GvInk::lineWidth(QStringLiteral("Hello"), tight)), 24.0);
        // Nothing is drawn right of the anchor (a pixel of antialiasing aside).
        int right = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                if (qAlpha(img.pixel(x, y)) > 0)
                    right = std::max(right, x);
            }
        }
        // The lower limit matters as much as the upper: on a blank image right stays 0, which
        // would pass the first half alone.
        QVERIFY2(right <= 1001 && right > 990, qPrintable(QString::number(right)));
    }

    // Guards against sizes that depend on the painter: the font must follow the transform exactly
    // once, so that a preview at half scale has the same line layout as the full canvas.
    void textUnderAScaleKeepsItsSize()
    {
        // Drawn at half scale, the text covers half of its measured width.
        const GvTextStyle st = GvFace::of(kSans).style(100, Qt::white);
        const double w = GvInk::lineWidth(QStringLiteral("HHHH"), st);
        // A size is in canvas pixels, whatever the screen's resolution.
        QFont px = st.font;
        // A pixel size does not depend on the logical DPI, as a point size would. Copying st.font
        // first keeps family and weight equal, so size is the one thing that can make the two
        // widths differ.
        px.setPixelSize(100);
        QVERIFY2(std::abs(w - QFontMetricsF(px).horizontalAdvance(QStringLiteral("HHHH"))) < 1, qPrintable(QString::number(w)));
        QImage img(600, 200, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.scale(0.5, 0.5);
        GvInk::text(p, QStringLiteral("HHHH"), st, 150, 0);
        p.end();
        int right = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                // Half opacity is the threshold here, so the faint antialiased rim does not count
                // as the edge of the text.
                if (qAlpha(img.pixel(x, y)) > 128)
                    right = std::max(right, x);
            }
        }
        // The last H has some empty room at its right side, hence up to 15 pixels less than w / 2
        // is accepted. Text that ignored the scale would end near w and fail the upper limit.
        QVERIFY2(right <= w / 2 + 1 && right > w / 2 - 15, qPrintable(QStringLiteral("%1 of %2").arg(right).arg(w)));
    }

    void measure()
    {
        const GvFace &sans = GvFace::of(kSans);
        QCOMPARE(GvMeasure::advance(QString(), sans, 40), 0.0);
        QCOMPARE(GvMeasure::advance(QStringLiteral("字"), sans, 0), 0.0);
        const double two = GvMeasure::advance(QStringLiteral("字字"), sans, 40);
        QVERIFY(two > 0);
        // Spacing is added between characters: two characters have one gap and gain 4, a single
        // one has none and is as wide as its advance.
        QCOMPARE(GvMeasure::width(QStringLiteral("字字"), sans, 40, 4), two + 4);
        QCOMPARE(GvMeasure::width(QStringLiteral("字"), sans, 40, 4), GvMeasure::advance(QStringLiteral("字"), sans, 40));
        // The string holds four UTF-16 units, yet three characters: the emoji's surrogate pair
        // counts as one. fixedWidth and the ellipsis tests rest on this.
        QCOMPARE(GvMeasure::chars(QStringLiteral("a😺b")).size(), 3);
        QCOMPARE(GvMeasure::advance(QStringLiteral("😺"), sans, 100) > 0, true);
    }

    void breaking()
    {
        // A word takes one following space with it, a second space is a unit of its own, and each
        // Chinese character can stand at a line end by itself.
        QCOMPARE(GvWrap::breakUnits(QStringLiteral("hi  你好")),
                 (QStringList{QStringLiteral("hi "), QStringLiteral(" "), QStringLiteral("你"), QStringLiteral("好")}));
        // A full-width comma stays on the line before, beyond the width.
        const QStringList lines = GvWrap::greedyLines(GvWrap::breakUnits(QStringLiteral("你好，世界")), fixedWidth, 200);
        QCOMPARE(lines, (QStringList{QStringLiteral("你好，"), QStringLiteral("世界")}));
        // A Latin word wider than the line breaks between its characters.
        QCOMPARE(GvWrap::wrap(QStringLiteral("abcdef"), fixedWidth, 3, 250),
                 (QStringList{QStringLiteral("ab"), QStringLiteral("cd"), QStringLiteral("ef")}));
        // Blank text and a limit of zero lines both give an empty list, not a list holding one
        // empty line.
        QVERIFY(GvWrap::wrap(QStringLiteral("   "), fixedWidth, 2, 250).isEmpty());
        QVERIFY(GvWrap::wrap(QStringLiteral("abc"), fixedWidth, 0, 250).isEmpty());
        // NEL (U+0085) is white space to the layouts, as the ideographic space is.
        QCOMPARE(GvWrap::wrap(QStringLiteral("\u0085你好\u3000\u0085"), fixedWidth, 2, 250), QStringList{QStringLiteral("你好")});
        // The middle paragraph holds nothing but NEL and is dropped before lines are counted. If
        // it counted, "Hi" would be the third paragraph and would be lost, as the third one in
        // narration() is.
        const QList<GvLine> nel = GvWrap::narration(QStringLiteral("你好\n\u0085\nHi"), 700, 46, 1000);
        QCOMPARE(nel.size(), 2);
        QCOMPARE(nel.at(1), (GvLine{QStringLiteral("Hi"), 33, true}));
    }

    void balancing()
    {
        // Greedy gives 900 + 100; balanced lines are 500 each.
        const QStringList greedy = GvWrap::greedyLines(GvWrap::breakUnits(QStringLiteral("一二三四五六七八九十")), fixedWidth, 900);
        QCOMPARE(greedy.size(), 2);
        QCOMPARE(fixedWidth(greedy.at(1)), 100.0);
        // The ten characters need 1000 and must take two lines either way; wrap keeps the number
        // of lines and evens out their widths, which avoids one character left alone on the last
        // line.
        const QStringList lines = GvWrap::wrap(QStringLiteral("一二三四五六七八九十"), fixedWidth, 2, 900);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(fixedWidth(lines.at(0)), 500.0);
        QCOMPARE(fixedWidth(lines.at(1)), 500.0);
    }

    void ellipsis()
    {
        // The width of 350 has room for three characters, and the ellipsis is one of them, so two
        // of the eight cats stay. Cutting by UTF-16 units instead could leave half a cat before
        // the ellipsis.
        const QStringList lines = GvWrap::wrap(QStringLiteral("😺😺😺😺😺😺😺😺"), fixedWidth, 1, 350);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.at(0), QStringLiteral("😺😺…"));
        QVERIFY(!hasLoneSurrogate(lines.at(0)));
        // Nine characters need 900 and two lines offer 600. The last line must give up characters
        // to make room for its ellipsis, so it still fits in 300.
        const QStringList two = GvWrap::wrap(QStringLiteral("一二三四五六七八九"), fixedWidth, 2, 300);
        QCOMPARE(two.size(), 2);
        QVERIFY(two.at(1).endsWith(QStringLiteral("…")));
        QVERIFY(fixedWidth(two.at(1)) <= 300);
    }

    void narration()
    {
        // Two lines are the most a caption gives, so the third paragraph is left out. The English
        // second line drops from 46 to 33 and is marked small.
        const QList<GvLine> both = GvWrap::narration(QStringLiteral("你好\nHello there\n第三段"), 700, 46, 1000);
        QCOMPARE(both.size(), 2);
        QCOMPARE(both.at(0), (GvLine{QStringLiteral("你好"), 46, false}));
        QCOMPARE(both.at(1), (GvLine{QStringLiteral("Hello there"), 33, true}));
        // The same English text alone keeps the full 46 and is not small: being Latin is not
        // enough, it must come second.
        const QList<GvLine> en = GvWrap::narration(QStringLiteral("Hello there"), 700, 46, 1000);
        QCOMPARE(en, (QList<GvLine>{GvLine{QStringLiteral("Hello there"), 46, false}}));
        QCOMPARE(both.at(1).debugText(), QStringLiteral("GvLine(Hello there @33 small)"));
    }

    // The end is exclusive and counts UTF-16 units of the text in emphasis(), where "5kg" starts
    // at index 2: the whole word ends at 5, the bare "5" at 3.
    void emphasis_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<qsizetype>("end");
        // Both words match at index 2, and the one listed first wins; the other overlaps it and
        // gives no second hit.
        QTest::newRow("5kg first") << QStringList{"5kg", "5"} << qsizetype(5);
        QTest::newRow("5 first") << QStringList{"5", "5kg"} << qsizetype(3);
        // An empty word would match everywhere, so it is skipped, as is a word the text does not
        // hold. Neither stops the search for "5kg".
        QTest::newRow("empty word and absent word") << QStringList{"", "7", "5kg"} << qsizetype(5);
    }
    void emphasis()
    {
        QFETCH(QStringList, words);
        QFETCH(qsizetype, end);
        const QString text = QStringLiteral("胖到5kg了");
        const auto hits = GvEmphasis::hits(text, words);
        QCOMPARE(hits.size(), 1);
        QCOMPARE(hits.at(0).first, 2);
        QCOMPARE(hits.at(0).second, end);
        // The text is split into before, hit and after, and the colour is set on the middle span
        // alone, so the others keep the colour of the text style.
        const QList<GvSpan> spans = GvEmphasis::spans(text, words, Qt::red);
        QCOMPARE(spans.size(), 3);
        QVERIFY(spans.at(1).color);
        QVERIFY(!spans.at(0).color);
        // Matching is case-sensitive: "KG" is passed over and the later "kg" is the single hit.
        QCOMPARE(GvEmphasis::hits(QStringLiteral("KG kg"), {QStringLiteral("kg")}).size(), 1);
        QVERIFY(GvEmphasis::spans(QString(), words, Qt::red).isEmpty());
    }
};

// Measuring and painting of the elements by kind, and the cover's crop. measure() decides the
// rectangle the overlay planner works with, so a changed number here also moves layers in a plan.
class TestGvElementKinds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void measures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("params");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("narration one line") << "narration" << R"({"text":"你好","size":46})" << QSizeF(1080, 69);
        // Without text a caption keeps the height of one line, 69, as in the row above. The width
        // 860.4 shows that sizes come back in whole pixels.
        QTest::newRow("narration empty") << "narration" << R"({"width":860.4})" << QSizeF(860, 69);
        QTest::newRow("minimal without subtitle") << "minimal" << R"({"text":"第 3 天","scale":1.5})" << QSizeF(1080, 240);
        QTest::newRow("minimal two lines") << "minimal" << R"({"sub":"第一行\n第二行"})" << QSizeF(1080, 205);
        // An empty bubble keeps a body 3·fs wide; the margins and the tail come on top.
        QTest::newRow("bubble empty") << "bubble" << R"({})" << QSizeF(347, 198);
        QTest::newRow("bubble chip empty") << "bubble_chip" << R"({})" << QSizeF(181, 109);
        QTest::newRow("badge") << "aigc_badge" << R"({})" << QSizeF(161, 65);
        // A narrower frame gives a smaller badge, but not in proportion: 161 · 400 / 1080 would be
        // about 60, and 105 comes back.
        QTest::newRow("badge small frame") << "aigc_badge" << R"({"frameWidth":400})" << QSizeF(105, 42);
        QTest::newRow("seal stamp") << "seal_stamp" << R"({"text":"满月"})" << QSizeF(454, 454);
        // The pop factor multiplies the measured size, 454 · 2 = 908, so a stamp drawn enlarged
        // still lies inside its layer.
        QTest::newRow("seal stamp popped twice") << "seal_stamp" << R"({"text":"满月","pop":2})" << QSizeF(908, 908);
        QTest::newRow("curve card") << "curve_card" << R"({})" << QSizeF(363, 247);
        QTest::newRow("end card") << "end_card" << R"({"title":"再见","w":1080})" << QSizeF(1080, 270);
        QTest::newRow("scrim") << "scrim" << R"({"w":1080,"h":1440})" << QSizeF(1080, 1440);
        QTest::newRow("hud counter") << "hud_counter" << R"({"scale":0.5})" << QSizeF(210, 150);
        // A fill of 0 keeps 2 pixels of width, and a poster with blank lines keeps a height of 1:
        // a zero side would make an empty rectangle and a null image.
        QTest::newRow("progress fill of 0") << "progress_fill" << R"({"width":0})" << QSizeF(2, 6);
        QTest::newRow("progress dot") << "progress_dot" << R"({})" << QSizeF(44, 44);
        QTest::newRow("journal badge") << "journal_badge" << R"({"day":12})" << QSizeF(208, 208);
        QTest::newRow("seal foot empty") << "seal_foot" << R"({"width":900})" << QSizeF(900, 20);
        QTest::newRow("seal column empty") << "seal_column" << R"({})" << QSizeF(20, 161);
        QTest::newRow("poster without lines") << "poster" << R"({"lines":[" "],"width":1080})" << QSizeF(1080, 1);
        // Kinds are compared with their case, so "Poster" is not "poster" and gets the 1 × 1 size
        // of an unknown kind.
        QTest::newRow("unknown") << "Poster" << R"({})" << QSizeF(1, 1);
    }
    void measures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, params);
        QFETCH(QSizeF, size);
        QCOMPARE(GvElements::measure(specOf(kind, gvtest::parseMap(params.toUtf8().constData()))), size);
    }

    void badge()
    {
        QCOMPARE(GvAigcBadgeElement::fontSizeFor(1080), 34.0);
        // Scaling 34 by 400 / 1080 would give about 12.6; the badge stays at 22 and so remains
        // readable on a small frame.
        QCOMPARE(GvAigcBadgeElement::fontSizeFor(400), 22.0);
        QCOMPARE(GvAigcBadgeElement::positionFor(1080), QPointF(50, 67));
        QCOMPARE(GvEndCardElement::titleBaselineY(1440), 806.0);
    }

    void posterLayout()
    {
        // Only three lines count; three input lines never fold.
        const GvPosterLayout four = GvPosterLayout::of({QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四")}, 1, 1080);
        QCOMPARE(four.lines.size(), 3);
        QVERIFY(four.lines.at(1).secondary);
        QCOMPARE(four.lines.at(0).size, 150.0);
        QCOMPARE(four.lines.at(1).size, 66.0);
        QVERIFY(!four.lines.at(0).single);
        // A long single line folds after the comma.
        const GvPosterLayout comma = GvPosterLayout::of({QStringLiteral("今天去医院打了疫苗，回来睡了一整天")}, 1, 1080);
        QCOMPARE(comma.lines.size(), 2);
        QVERIFY2(comma.lines.at(0).text.endsWith(QStringLiteral("，")), qPrintable(comma.lines.at(0).text));
        QVERIFY(comma.lines.at(0).single);
        // Never a fold whose second half starts with a full stop.
        const GvPosterLayout stop = GvPosterLayout::of({QStringLiteral("我们终于回到家了。今天真的很开心呀")}, 1, 1080);
        for (const GvPosterLine &l : stop.lines)
            QVERIFY2(!l.text.startsWith(QStringLiteral("。")), qPrintable(l.text));
        // Latin folds between words.
        const GvPosterLayout latin = GvPosterLayout::of({QStringLiteral("A VERY LONG WEEKEND AT HOME AGAIN")}, 1, 1080);
        QCOMPARE(latin.lines.size(), 2);
        QVERIFY(!latin.lines.at(0).text.endsWith(u' '));
        QVERIFY(latin.lines.at(1).text.at(0).isLetter());
        // The input has seven words. Seven pieces over both lines show that no word was cut or
        // lost and that the fold left no extra space.
        QCOMPARE(latin.lines.at(0).text.split(u' ').size() + latin.lines.at(1).text.split(u' ').size(), 7);
        // Baselines and height follow the sizes.
        QCOMPARE(four.lines.at(0).baseline, double(std::llround(0.95 * 150)));
        // Below the last baseline come 10.56 for the strokes under the line, then 5 and 6: 21.56
        // in all, added before rounding up once.
        QCOMPARE(four.height, std::ceil(four.lines.at(2).baseline + 0.16 * 66 + 10.0 / 2 + 6));
    }

    void curveWithBadPointsPaints()
    {
        QImage img(363, 247, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        // Two of the four points cannot be used: one holds text and one has a single number. They
        // are skipped, and current 9 falls back to the last usable point, (1.0, 0.8).
        const GvElementSpec s = specOf(QStringLiteral("curve_card"),
                                       gvtest::parseMap(R"({"points":[["a","b"],[0.1],[0.0,0.2],[1.0,0.8]],"current":9})"));
        GvElements::paint(p, QSizeF(363, 247), s);
        p.end();
        // The card is there and the marker sits on the last real point (current beyond the end).
        const double k = 1.45, a = 22 * k, b = 247 - 64 * k - 18 * k;
        const QPoint marker(int(a + 1.0 * (363 - 2 * a)), int(64 * k + (1 - 0.8) * b));
        QVERIFY(qAlpha(img.pixel(marker)) > 200);
        QVERIFY(qAlpha(img.pixel(180, 230)) > 0);
    }

    void scrimPixels()
    {
        const QImage img = gvElementImage(specOf(QStringLiteral("scrim"), Map{}), QSize(10, 100));
        // The 3 levels of tolerance leave room for where the gradient is sampled inside a pixel
        // row. The middle of the picture must be exactly clear, so no tolerance is given there.
        QVERIFY(std::abs(qAlpha(img.pixel(5, 0)) - 127) <= 3);
        QCOMPARE(qAlpha(img.pixel(5, 45)), 0);
        QVERIFY(std::abs(qAlpha(img.pixel(5, 99)) - 158) <= 3);
        const QImage cover = gvElementImage(specOf(QStringLiteral("scrim"), gvtest::parseMap(R"({"top":0.15,"bottom":0.7})")), QSize(10, 100));
        QVERIFY(qAlpha(cover.pixel(5, 99)) > qAlpha(cover.pixel(5, 0)));
        // The film leak: warm at the top-right corner, clear beyond 55 % of its radius.
        const QImage leak = gvElementImage(specOf(QStringLiteral("film_leak"), Map{}), QSize(108, 192));
        QVERIFY(qRed(leak.pixel(107, 0)) > qBlue(leak.pixel(107, 0)));
        QCOMPARE(qAlpha(leak.pixel(54, 96)), 0);
    }

    void coverCrop()
    {
        GvFrame f;
        f.x = 0.5;
        f.y = 0.45;
        // A landscape image on a portrait canvas: full height, a centred strip.
        QRectF r = GvCoverFramePainter::sourceRect(QSizeF(4000, 3000), QSizeF(1080, 1920), f);
        QCOMPARE(r.height(), 3000.0);
        QCOMPARE(r.width(), 3000 * 1080.0 / 1920);
        QCOMPARE(r.left(), 2000 - r.width() / 2);
        // Zoom 2 halves the strip; a focus at the edge is held inside the image; zoom below 1 counts as 1.
        f.zoom = 2;
        f.x = 1;
        // The strip is now 843.75 × 1500. A focus at x = 1 would centre it on the right edge with
        // half of it outside, so it is pushed back until its right side is at 4000.
        r = GvCoverFramePainter::sourceRect(QSizeF(4000, 3000), QSizeF(1080, 1920), f);
        QCOMPARE(r.height(), 1500.0);
        QCOMPARE(r.right(), 4000.0);
        f.zoom = 0.5;
        QCOMPARE(GvCoverFramePainter::sourceRect(QSizeF(4000, 3000), QSizeF(1080, 1920), f).height(), 3000.0);
        // Painted: dark without an image, the image's crop with one.
        QImage canvas(54, 96, QImage::Format_ARGB32);
        QPainter p(&canvas);
        GvCoverFramePainter(QImage(), GvFrame{}).paint(p, QSizeF(54, 96));
        QCOMPARE(canvas.pixel(10, 10), 0xFF111111u);
        QImage still(400, 300, QImage::Format_RGB32);
        still.fill(Qt::blue);
        // Red fills x below 200 and blue the rest, so the colour of a painted pixel tells which
        // part of the still was used.
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 200; ++x)
                still.setPixel(x, y, qRgb(255, 0, 0));
        // With the focus at the left the crop is 168.75 wide from x = 0 and lies wholly in the red
        // half. A centred crop would run from about 115.6 to 284.4 and cross into the blue.
        GvFrame left;
        left.x = 0;
        GvCoverFramePainter(still, left).paint(p, QSizeF(54, 96));
        p.end();
        QCOMPARE(qRed(canvas.pixel(27, 48)), 255);
        // Another focus changes the pixels and asks for a repaint. Another motion name alone does
        // not, because the still crop is the same.
        QVERIFY(GvCoverFramePainter(still, left).shouldRepaint(GvCoverFramePainter(still, GvFrame{})));
        GvFrame motion = left;
        motion.motion = QStringLiteral("pan");
        QVERIFY(!GvCoverFramePainter(still, left).shouldRepaint(GvCoverFramePainter(still, motion)));
    }

    // Parameters come from stored documents and can be missing, so each registered kind must
    // measure and paint with an empty map. New kinds are covered as soon as kinds() lists them.
    void everyKindPaintsWithoutParameters()
    {
        for (const QString &kind : GvElements::kinds()) {
            const GvElementSpec s = specOf(kind, Map{});
            const QSizeF size = GvElements::measure(s);
            QVERIFY2(size.width() > 0 && size.height() > 0 && std::isfinite(size.width()), qPrintable(kind));
            // Sides are rounded up, so a positive size never becomes a zero-sized image, which Qt
            // treats as null, and they are capped at 400 to keep the full-canvas kinds cheap.
            const QImage img = gvElementImage(s, QSize(std::min(400, int(std::ceil(size.width()))), std::min(400, int(std::ceil(size.height())))));
            QVERIFY2(!img.isNull(), qPrintable(kind));
        }
    }
};

// Both classes carry Q_OBJECT in a .cpp file, so the moc output is included at the end, where the
// class definitions are already known.
MEWSTEAD_TEST(TestGvOverlayText)
MEWSTEAD_TEST(TestGvElementKinds)
#include "test_gv_overlay_elements.moc"
