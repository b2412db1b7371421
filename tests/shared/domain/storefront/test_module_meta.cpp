// A module's type code, its listed name and icon, and the loose colour, number and picture
// readers every storefront preview shares.

#include "shared/domain/category/category_icons.h"
#include "shared/domain/storefront/page/module_meta.h"
#include "tests/shared/domain/storefront/storefront_fixtures.h"
#include "tests/support/test_registry.h"

#include <QFile>
#include <QRawFont>

#include <cmath>
#include <limits>

using namespace storefront;
using sftest::J;

namespace {
// A colour as 0xAARRGGBB, or -1 for none.
qint64 argbOf(const std::optional<QColor> &c)
{
    // The colour is an unsigned 32-bit number, so widened to 64 bits it stays positive and cannot
    // be mistaken for -1.
    return c ? qint64(c->rgba()) : -1;
}
} // namespace

// The readers tested here take loosely typed stored values and answer bad input with a fixed
// result: -1, no colour, the fallback or an empty list. Their limits differ, so each table marks
// where its reader stops accepting.
class TestModuleMeta : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typeCode_data()
    {
        QTest::addColumn<ojson::Value>("module");
        QTest::addColumn<int>("type");
        QTest::newRow("whole real") << J(R"({"type": 24.0})") << 24;
        QTest::newRow("fraction cut") << J(R"({"type": 26.9})") << 26;
        // The fraction is cut toward zero, not rounded down, which would give -4. Negative codes
        // other than -1 pass through as well.
        QTest::newRow("negative cut toward zero") << J(R"({"type": -3.7})") << -3;
        QTest::newRow("integer") << J(R"({"type": 200})") << 200;
        QTest::newRow("missing") << J(R"({"name": "x"})") << -1;
        QTest::newRow("text") << J(R"({"type": "100"})") << -1;
        QTest::newRow("beyond int") << J(R"({"type": 1e20})") << -1;
        // This is 2 to the power of 32. Narrowed without a range check it would wrap to 0, which
        // is the carousel's code.
        QTest::newRow("integer beyond int") << J(R"({"type": 4294967296})") << -1;
        // JSON has no way to write NaN or infinity, so these two modules are built by hand instead
        // of being parsed.
        QTest::newRow("NaN") << ojson::Value(ojson::Map{{u"type"_qs, std::nan("")}}) << -1;
        QTest::newRow("infinity")
            << ojson::Value(ojson::Map{{u"type"_qs, std::numeric_limits<double>::infinity()}}) << -1;
        QTest::newRow("not a map") << J("[1]") << -1;
    }
    void typeCode()
    {
        QFETCH(ojson::Value, module);
        QFETCH(int, type);
        QCOMPARE(moduleType(module), type);
    }

    void namesAndIcons()
    {
        // An unlisted type is named after its number and shares the icon of -1. A null name counts
        // as no name at all.
        QCOMPARE(miniModuleMeta(7).name, u"模块 7"_qs);
        QCOMPARE(miniModuleMeta(-1, QString()).name, u"模块 -1"_qs);
        QCOMPARE(miniModuleMeta(7).icon, miniModuleMeta(-1).icon);
        QCOMPARE(miniModuleMeta(0).name, u"轮播图"_qs);
        QCOMPARE(miniModuleMeta(201).name, u"分类 Tab"_qs);
        // A name of its own wins as it stands, blanks included.
        QCOMPARE(miniModuleMeta(0, u"  "_qs).name, u"  "_qs);
        // A name of its own changes the label but leaves the icon to the type.
        QCOMPARE(miniModuleMeta(0, u"首屏"_qs).icon, miniModuleMeta(0).icon);
        // A number given as the name is shown as text, while null gives an empty name.
        QCOMPARE(moduleNameText(J(R"({"name": 12})")), u"12"_qs);
        QCOMPARE(moduleNameText(J(R"({"name": null})")), QString());

        // Types that show one symbol share one glyph; the rest are told apart.
        QCOMPARE(moduleTypeIcon(4), moduleTypeIcon(22));
        QCOMPARE(moduleTypeIcon(4), moduleTypeIcon(110));
        QCOMPARE(moduleTypeIcon(12), moduleTypeIcon(104));
        QCOMPARE(moduleTypeIcon(102), moduleTypeIcon(109));
        QCOMPARE(moduleTypeIcon(100), moduleTypeIcon(108));
        QVERIFY(moduleTypeIcon(100) != moduleTypeIcon(102));
        QVERIFY(moduleTypeIcon(3) != moduleTypeIcon(25));
        QVERIFY(moduleTypeIcon(100) != moduleTypeIcon(102));

        // Every glyph is in the shipped font.
        QFile file(CategoryIcons::fontResource());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QRawFont font(file.readAll(), 24);
        QVERIFY(font.isValid());
        // The list is kept by hand: a type added to the module table but not here goes unchecked.
        // The -1 stands for the fallback, so its glyph is tested but it is excused from having a
        // listed name.
        const int types[] = {-1, 0, 1, 2, 3, 4, 5, 9, 11, 12, 20, 21, 22, 23, 24, 25, 26, 100, 101,
                             102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 200, 201, 202, 203};
        for (int t : types) {
            QVERIFY2(font.supportsCharacter(uint(moduleTypeIcon(t))), qPrintable(QString::number(t)));
            QVERIFY2(t == -1 || !moduleTypeName(t).startsWith(u"模块 "_qs), qPrintable(QString::number(t)));
        }
    }

    void hexColours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("argb");
        QTest::newRow("blanks around, lower case") << u" #a0b0c0 "_qs << qint64(0xFFA0B0C0);
        // Eight digits are read as RRGGBBAA, so DD moves to the front as alpha. QColor reads its
        // own eight-digit text with alpha first, so it cannot simply take over this parsing.
        QTest::newRow("alpha last") << u"#AABBCCDD"_qs << qint64(0xDDAABBCC);
        QTest::newRow("every # removed") << u"#a0#b0c0"_qs << qint64(0xFFA0B0C0);
        // Short forms are not doubled as in CSS. The digits are taken as a plain number, 0xABC,
        // which leaves the alpha byte at 0.
        QTest::newRow("three digits are transparent") << u"#abc"_qs << qint64(0x00000ABC);
        QTest::newRow("four digits are transparent") << u"#fabc"_qs << qint64(0x0000FABC);
        QTest::newRow("no hex") << u"xyz"_qs << qint64(-1);
        QTest::newRow("empty") << u""_qs << qint64(-1);
        QTest::newRow("only #") << u"#"_qs << qint64(-1);
        QTest::newRow("0x prefix") << u"0xa0b0c0"_qs << qint64(-1);
        QTest::newRow("css function") << u"rgb(1,2,3)"_qs << qint64(-1);
        // Eleven digits still fit in 64 bits, and the last eight of them, 45678901, make the
        // colour. The next row has 17 digits, 68 bits, and is refused.
        QTest::newRow("long number keeps the low bits") << u"12345678901"_qs << qint64(0x45678901);
        QTest::newRow("beyond 64 bits") << u"11112222333344445"_qs << qint64(-1);
    }
    void hexColours()
    {
        QFETCH(QString, text);
        QFETCH(qint64, argb);
        QCOMPARE(argbOf(parseHexColor(text)), argb);
    }

    void storedColours_data()
    {
        QTest::addColumn<ojson::Value>("value");
        QTest::addColumn<qint64>("argb");
        // A row expecting this value is run again by storedColours with blue as the fallback. No
        // row may therefore store #333333 as a real colour, or that second check would fail.
        const qint64 fallback = 0xFF333333;
        QTest::newRow("text") << J("\"#FF0000\"") << qint64(0xFFFF0000);
        QTest::newRow("text that does not read") << J(R"("red")") << fallback;
        QTest::newRow("hex map") << J(R"({"hex": "00ff0080", "rgba": {"r": 1}})") << qint64(0x8000FF00);
        // A hex text that does not read leads straight to the fallback; the rgba channels beside
        // it are not tried.
        QTest::newRow("bad hex beats rgba") << J(R"({"hex": "zz", "rgba": {"r": 1}})") << fallback;
        // 300 is 0x12C, and its low eight bits give 2C. In the next row 256 becomes 00, -1 becomes
        // FF, and 12.9 is cut to 0C.
        QTest::newRow("channels keep their low bits") << J(R"({"rgba": {"r": 300, "g": 0, "b": 0}})")
                                                      << qint64(0xFF2C0000);
        QTest::newRow("256 and -1") << J(R"({"rgba": {"r": 256, "g": -1, "b": 12.9}})") << qint64(0xFF00FF0C);
        QTest::newRow("alpha") << J(R"({"rgba": {"r": 255, "g": 255, "b": 255, "a": 0}})") << qint64(0x00FFFFFF);
        // Alpha runs from 0 to 1 and is held there, so 7 means opaque instead of wrapping like a
        // channel. The missing red and green count as 0.
        QTest::newRow("alpha held") << J(R"({"rgba": {"b": 255, "a": 7}})") << qint64(0xFF0000FF);
        // A channel given as text counts as 0 and does not trigger the fallback, so the result is
        // opaque black.
        QTest::newRow("channels as text") << J(R"({"rgba": {"r": "255"}})") << qint64(0xFF000000);
        QTest::newRow("hex not a text, no rgba") << J(R"({"hex": 5})") << fallback;
        QTest::newRow("number") << J("12") << fallback;
        QTest::newRow("list") << J("[\"#FF0000\"]") << fallback;
        QTest::newRow("null") << ojson::Value() << fallback;
    }
    void storedColours()
    {
        QFETCH(ojson::Value, value);
        QFETCH(qint64, argb);
        QCOMPARE(qint64(miniColor(value).rgba()), argb);
        // A given fallback replaces #333333.
        if (argb == 0xFF333333)
            QCOMPARE(miniColor(value, QColor(Qt::blue)), QColor(Qt::blue));
    }

    void realNumbers_data()
    {
        QTest::addColumn<ojson::Value>("value");
        QTest::addColumn<double>("number");
        // This must equal the fallback that realNumbers passes to _realNum. It is an unlikely
        // value, so a row that fell back cannot be confused with one that read 0.
        const double fb = -7;
        QTest::newRow("integer") << J("12") << 12.0;
        QTest::newRow("real") << J("1.25") << 1.25;
        QTest::newRow("text with blanks") << J(R"(" 1.5e2 ")") << 150.0;
        QTest::newRow("leading point") << J(R"(".5")") << 0.5;
        // A trailing unit spoils the whole text; there is no reading of a leading number here.
        QTest::newRow("unit") << J(R"("12px")") << fb;
        QTest::newRow("hex") << J(R"("0x1A")") << fb;
        QTest::newRow("empty") << J(R"("")") << fb;
        QTest::newRow("true") << J("true") << fb;
        QTest::newRow("null") << ojson::Value() << fb;
        QTest::newRow("list") << J("[3]") << fb;
        // Text too large for a double becomes infinity, not the fallback, so callers can receive a
        // value that is not finite. Too small a number becomes 0 in the same way.
        QTest::newRow("overflow") << J(R"("-1e400")") << -std::numeric_limits<double>::infinity();
        QTest::newRow("underflow") << J(R"("1e-400")") << 0.0;
        // Just this spelling is accepted here; the lower-case inf below falls back.
        QTest::newRow("Infinity") << J(R"("Infinity")") << std::numeric_limits<double>::infinity();
        QTest::newRow("lower-case inf") << J(R"("inf")") << fb;
    }
    void realNumbers()
    {
        QFETCH(ojson::Value, value);
        QFETCH(double, number);
        QCOMPARE(_realNum(value, -7), number);
    }

    void pictureAddresses()
    {
        // Bare text in the list and maps without a url are skipped, not treated as addresses.
        QCOMPARE(picUrls(J(R"(["a", {"name": "b"}, {"url": "u"}])")), QStringList{u"u"_qs});
        // Addresses keep the blanks around them and a number turns into text, while an empty or
        // null url is dropped. The order of the list is kept.
        QCOMPARE(picUrls(J(R"([{"url": " v "}, {"url": ""}, {"url": null}, {"url": 3}])")),
                 (QStringList{u" v "_qs, u"3"_qs}));
        // A lone map or text is not taken as a list of one: it yields no pictures.
        QCOMPARE(picUrls(J(R"({"url": "u"})")), QStringList());
        QCOMPARE(picUrls(J(R"("u")")), QStringList());
    }
};
MEWSTEAD_TEST(TestModuleMeta)
#include "test_module_meta.moc"
