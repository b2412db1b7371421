/*
 * Checks how a typed microchip number is cleaned, shown and judged. `normalize` drops a leading
 * label and separators, folds full-width characters and raises letters to upper case; `display`
 * does the same and then groups 15-digit numbers. `isValid` and `isIso` expect text that is
 * already normalized. The last slot covers a flag shared by the whole process, which records
 * whether the service sends the chip field.
 */
#include "tests/support/test_registry.h"

#include "shared/core/utils/microchip.h"

#include <QJsonObject>
#include <QTest>

class TestMicrochip : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void normalize_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // Covers several steps in one value: the label with its full-width colon goes, full-width
        // digits become ASCII, and blanks, hyphen, point, asterisk and slash disappear.
        QTest::newRow("label, full-width digits, mixed separators")
            << QStringLiteral("芯片号：９００ １２３-456.789*012/345") << QStringLiteral("900123456789012345");
        QTest::newRow("chip # and lower case") << QStringLiteral("chip # ab-12") << QStringLiteral("AB12");
        QTest::newRow("English label") << QStringLiteral("Microchip Number: 900 123 456 789 012")
                                       << QStringLiteral("900123456789012");
        QTest::newRow("traditional label") << QStringLiteral("晶片號碼:abc_123") << QStringLiteral("ABC123");
        QTest::newRow("label with hash") << QStringLiteral("芯片编号#12·34") << QStringLiteral("1234");
        // A label is removed only at the start. Here the text begins with ID, so the label stays
        // and only the blanks go.
        QTest::newRow("label in the middle stays") << QStringLiteral("ID 芯片号 123") << QStringLiteral("ID芯片号123");
        // The label needs no separator after it, and its case does not matter.
        QTest::newRow("leading NO is taken as a label") << QStringLiteral("No9001234") << QStringLiteral("9001234");
        QTest::newRow("full-width letters and ideographic space")
            << QStringLiteral("ａｂ\u3000１２") << QStringLiteral("AB12");
        // U+FEFF is a format character and not white space in Unicode, so removing blanks alone
        // would leave it in the number.
        QTest::newRow("BOM inside") << QStringLiteral("12\uFEFF34") << QStringLiteral("1234");
        // The emoji is a surrogate pair, and both halves must survive while the x after it is
        // raised to upper case.
        QTest::newRow("astral character passes through") << QStringLiteral("1\U0001F431x") << QStringLiteral("1\U0001F431X");
    }
    void normalize()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QCOMPARE(Microchip::normalize(typed), expected);
    }

    void display_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // The hyphen is removed first, which leaves 15 digits to be split into groups of three.
        QTest::newRow("ISO grouped") << QStringLiteral("900-123456789012") << QStringLiteral("900 123 456 789 012");
        // One digit more than the ISO length, so no grouping is applied.
        QTest::newRow("16 digits ungrouped") << QStringLiteral("9001234567890123") << QStringLiteral("9001234567890123");
        QTest::newRow("alphanumeric ungrouped") << QStringLiteral("ab 123 456 789") << QStringLiteral("AB123456789");
    }
    void display()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QCOMPARE(Microchip::display(typed), expected);
    }

    void checks_data()
    {
        QTest::addColumn<QString>("normalized");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("iso");
        // Valid lengths run from 9 to 20 characters; this row and the next three stand on either
        // side of both limits.
        QTest::newRow("9 characters") << QStringLiteral("123456789") << true << false;
        QTest::newRow("8 characters") << QStringLiteral("12345678") << false << false;
        QTest::newRow("20 characters") << QStringLiteral("ABCDEFGHIJ0123456789") << true << false;
        QTest::newRow("21 characters") << QStringLiteral("ABCDEFGHIJ01234567890") << false << false;
        // Lower case is refused rather than converted, so callers have to normalize before they
        // check.
        QTest::newRow("lower case") << QStringLiteral("abc123456") << false << false;
        QTest::newRow("ISO") << QStringLiteral("900123456789012") << true << true;
        // In a regular expression, $ also matches just before a final line feed, so a pattern
        // anchored that way would accept this text.
        QTest::newRow("trailing line feed") << QStringLiteral("900123456789012\n") << false << false;
    }
    void checks()
    {
        QFETCH(QString, normalized);
        QFETCH(bool, valid);
        QFETCH(bool, iso);
        QCOMPARE(Microchip::isValid(normalized), valid);
        QCOMPARE(Microchip::isIso(normalized), iso);
    }

    void supportFlagIsSetOnceByKeyPresence()
    {
        // The flag is static and outlives this test, so it is cleared here and again at the end;
        // otherwise the result would depend on which tests ran before.
        MicrochipSupport::resetForTests();
        MicrochipSupport::observe(QJsonObject{{QStringLiteral("name"), QStringLiteral("Mimi")}});
        QVERIFY(!MicrochipSupport::supported());
        // The key alone sets the flag, even with a null value: a cat without a chip still shows
        // that the field exists.
        MicrochipSupport::observe(QJsonObject{{QStringLiteral("microchip_no"), QJsonValue::Null}});
        QVERIFY(MicrochipSupport::supported());
        // A later object without the key must not clear the flag.
        MicrochipSupport::observe(QJsonObject{});
        QVERIFY(MicrochipSupport::supported());
        MicrochipSupport::resetForTests();
        QVERIFY(!MicrochipSupport::supported());
    }
};
MEWSTEAD_TEST(TestMicrochip)
#include "test_microchip.moc"
