/*
 * Follows an icon code from its stored text to the glyph that is drawn: the text is parsed to a
 * number, known numbers map to a named glyph, other valid code points are kept as they are, and
 * the rest become the fallback. It then checks the palette of selectable icons and that the
 * bundled font can draw what the table promises.
 */
#include "shared/domain/category/category_icons.h"
#include "tests/support/test_registry.h"

#include <QFile>
#include <QRawFont>
#include <QSet>
#include <QTest>

class TestCategoryIcons : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parseCode_data()
    {
        QTest::addColumn<QString>("code");
        // The test maps an empty result to -1 with value_or, so a row can't tell a parsed -1 from
        // no result.
        QTest::addColumn<qint64>("value"); // -1: nothing
        QTest::newRow("decimal") << "1234" << qint64(1234);
        // Digits alone are read as decimal, but a letter makes this short code hexadecimal: 0x123a
        // is 4666. Six characters without a prefix are not accepted, though the same digits after
        // 0x are.
        QTest::newRow("short hex with a letter") << "123a" << qint64(4666);
        QTest::newRow("six letters is neither") << "abcdef" << qint64(-1);
        QTest::newRow("prefixed long hex") << "0xABCDEF" << qint64(11259375);
        QTest::newRow("prefixed upper") << "0XE91D" << qint64(59677);
        QTest::newRow("prefix alone") << "0x" << qint64(-1);
        // Parsing lets a negative number through; it is resolve that turns it into the fallback.
        QTest::newRow("negative decimal") << "-5" << qint64(-5);
        QTest::newRow("garbage") << "12ab3z" << qint64(-1);
        QTest::newRow("blank") << "  " << qint64(-1);
    }
    void parseCode()
    {
        QFETCH(QString, code);
        QFETCH(qint64, value);
        QCOMPARE(CategoryIcons::parseCode(code).value_or(-1), value);
    }

    void pawsFromEveryForm_data()
    {
        QTest::addColumn<QString>("code");
        // All of these spell one number, since 0xe91d is 59677; case, prefix and surrounding
        // whitespace must not matter.
        for (const char *c : {"0xe91d", "0XE91D", "e91d", "E91D", "59677", " 0xe91d ", "\t59677\n"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void pawsFromEveryForm()
    {
        QFETCH(QString, code);
        QCOMPARE(CategoryIcons::resolve(code).name, QStringLiteral("pets"));
    }

    void invalidCodesGiveTheCategoryGlyph()
    {
        const CategoryGlyph fallback = CategoryIcons::fallback();
        QCOMPARE(fallback.name, QStringLiteral("category"));
        QCOMPARE(CategoryIcons::resolve(std::nullopt), fallback);
        // The last two parse as numbers but are no characters: 0x110000 is one past the end of
        // Unicode, and 0xD800 is a surrogate.
        for (const char *c : {"", "  ", "0", "-5", "0x", "zz", "12ab3z", "0x110000", "0xD800"})
            QCOMPARE(CategoryIcons::resolve(QString::fromLatin1(c)), fallback);
    }

    void sharedGlyphs()
    {
        for (const char *c : {"59688", "59631", "59717", "59680"})
            QCOMPARE(CategoryIcons::resolve(QString::fromLatin1(c)).name, QStringLiteral("keyboard_control"));
        QCOMPARE(CategoryIcons::resolve(QStringLiteral("59624")).name, QStringLiteral("vaccines"));
        // Compares the whole glyph and not just its name, so two codes for one icon must agree in
        // all that equality covers.
        QCOMPARE(CategoryIcons::resolve(QStringLiteral("59699")),
                 CategoryIcons::resolve(QStringLiteral("59624")));
        QCOMPARE(CategoryIcons::resolve(QStringLiteral("61412")).name, QStringLiteral("coffee"));
    }

    void otherCodesAreDrawnAsTheyAre()
    {
        // A valid code point outside the table is not replaced by the fallback. It keeps its
        // number and gets the icon font, and the empty name marks it as unlisted.
        const CategoryGlyph g = CategoryIcons::resolve(QStringLiteral("0xe88a1"));
        QVERIFY(g.name.isEmpty());
        QCOMPARE(g.codePoint, char32_t(0xe88a1));
        QCOMPARE(g.fontFamily, CategoryIcons::fontFamily());
    }

    void palette()
    {
        QList<CategoryIconOption> icons = CategoryIcons::getAllIcons();
        QCOMPARE(icons.size(), 88);
        QCOMPARE(icons.first().label, u"宠物"_qs);
        QCOMPARE(icons.first().codePoint, 59677);
        QCOMPARE(icons.first().group, QStringLiteral("pet"));
        QCOMPARE(icons.last().label, u"圆圈"_qs);
        QCOMPARE(icons.last().codePoint, 61258);
        QSet<QString> groups;
        for (const CategoryIconOption &o : icons)
            groups.insert(o.group);
        QCOMPARE(groups.size(), 11);
        // Emptying the returned list must not affect what the next call returns.
        icons.clear();
        QCOMPARE(CategoryIcons::getAllIcons().size(), 88);
    }

    void everyTableGlyphIsInTheShippedFont()
    {
        QFile file(CategoryIcons::fontResource());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The font is loaded from the resource's own bytes, so a font installed on the machine
        // can't make the test pass. The size of 24 has no bearing on which characters it holds.
        const QRawFont font(file.readAll(), 24);
        QVERIFY(font.isValid());
        QCOMPARE(font.familyName(), CategoryIcons::fontFamily());
        const QList<char32_t> codes = CategoryIcons::tableCodes();
        QCOMPARE(codes.size(), 120);
        // A set drops duplicates, so an equal size proves that no code is listed twice.
        QCOMPARE(QSet<char32_t>(codes.begin(), codes.end()).size(), 120);
        for (const CategoryIconOption &o : CategoryIcons::getAllIcons())
            QVERIFY(codes.contains(char32_t(o.codePoint)));
        for (char32_t code : codes) {
            const CategoryGlyph g = CategoryIcons::resolve(QString::number(code));
            // Unlisted codes resolve with an empty name, so a name proves that the table was hit.
            // The font is then asked for g.codePoint and not for code, because several codes can
            // share one glyph.
            QVERIFY2(!g.name.isEmpty(), qPrintable(QString::number(code)));
            QVERIFY2(font.supportsCharacter(uint(g.codePoint)), qPrintable(g.name));
        }
        // The fallback is checked on its own, as the loop covers only glyphs reached from table
        // codes.
        QVERIFY(font.supportsCharacter(uint(CategoryIcons::fallback().codePoint)));
    }
};
MEWSTEAD_TEST(TestCategoryIcons)
#include "test_category_icons.moc"
