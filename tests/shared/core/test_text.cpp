#include "tests/support/test_registry.h"

#include "shared/core/text/text.h"

#include <QTest>

// Patterns and trimming follow JavaScript: \d is ASCII, \s is JavaScript's white space.
class TestText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void characterKinds_data()
    {
        QTest::addColumn<char32_t>("c");
        QTest::addColumn<bool>("digit");
        QTest::addColumn<bool>("space");
        QTest::newRow("ASCII 0") << char32_t(u'0') << true << false;
        QTest::newRow("ASCII 9") << char32_t(u'9') << true << false;
        QTest::newRow("full-width 5") << char32_t(0xFF15) << false << false;
        QTest::newRow("Arabic-Indic 3") << char32_t(0x0663) << false << false;
        QTest::newRow("Devanagari 7") << char32_t(0x096D) << false << false;
        QTest::newRow("mathematical bold 1") << char32_t(0x1D7CF) << false << false;
        QTest::newRow("space") << char32_t(u' ') << false << true;
        QTest::newRow("tab") << char32_t(u'\t') << false << true;
        QTest::newRow("vertical tab") << char32_t(0x0B) << false << true;
        QTest::newRow("form feed") << char32_t(0x0C) << false << true;
        QTest::newRow("line feed") << char32_t(u'\n') << false << true;
        QTest::newRow("carriage return") << char32_t(u'\r') << false << true;
        QTest::newRow("no-break space") << char32_t(0xA0) << false << true;
        QTest::newRow("ogham space") << char32_t(0x1680) << false << true;
        QTest::newRow("en quad") << char32_t(0x2000) << false << true;
        QTest::newRow("hair space") << char32_t(0x200A) << false << true;
        QTest::newRow("line separator") << char32_t(0x2028) << false << true;
        QTest::newRow("paragraph separator") << char32_t(0x2029) << false << true;
        QTest::newRow("narrow no-break space") << char32_t(0x202F) << false << true;
        QTest::newRow("medium mathematical space") << char32_t(0x205F) << false << true;
        QTest::newRow("ideographic space") << char32_t(0x3000) << false << true;
        QTest::newRow("byte order mark") << char32_t(0xFEFF) << false << true;
        QTest::newRow("next line U+0085") << char32_t(0x85) << false << false;
        QTest::newRow("zero-width space") << char32_t(0x200B) << false << false;
        QTest::newRow("Mongolian vowel separator") << char32_t(0x180E) << false << false;
        QTest::newRow("information separator") << char32_t(0x1F) << false << false;
        QTest::newRow("letter") << char32_t(u'a') << false << false;
    }
    void characterKinds()
    {
        QFETCH(char32_t, c);
        QFETCH(bool, digit);
        QFETCH(bool, space);
        // Not QString::fromUcs4: it would take a leading U+FEFF for a byte-order mark.
        const QString s = QStringView(QChar::fromUcs4(c)).toString();
        const QString framed = QStringLiteral("x") + s + QStringLiteral("x");

        QCOMPARE(text::jsRegex(QStringLiteral("^\\d$")).match(s).hasMatch(), digit);
        QCOMPARE(text::jsRegex(QStringLiteral("^\\D$")).match(s).hasMatch(), !digit);
        QCOMPARE(text::jsRegex(QStringLiteral("^[\\d]$")).match(s).hasMatch(), digit);
        QCOMPARE(text::jsRegex(QStringLiteral("^\\w$")).match(s).hasMatch(), digit || c == u'a');

        QCOMPARE(text::isSpace(c), space);
        QCOMPARE(text::jsRegex(QStringLiteral("^\\s$")).match(s).hasMatch(), space);
        QCOMPARE(text::jsRegex(QStringLiteral("^\\S$")).match(s).hasMatch(), !space);
        QCOMPARE(text::jsRegex(QStringLiteral("^[,\\s]$")).match(s).hasMatch(), space);
        QCOMPARE(text::jsRegex(QStringLiteral("^[^\\s]$")).match(s).hasMatch(), !space);
        QCOMPARE(text::jsRegex(QStringLiteral("^[x\\S]$")).match(s).hasMatch(), !space);
        QCOMPARE(text::jsRegex(QStringLiteral("^[^x\\S]$")).match(s).hasMatch(), space);
        QCOMPARE(text::trim(s + QStringLiteral("a") + s), space ? QStringLiteral("a") : s + u'a' + s);
        QCOMPARE(text::jsRegex(QStringLiteral("x\\s+x")).match(framed).hasMatch(), space);
    }

    void patternsKeepTheirMeaning_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("caseInsensitive");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<bool>("matches");
        QTest::newRow("escaped bracket is no class") << QStringLiteral("^\\[\\s\\]$") << false
                                                     << QStringLiteral("[\u3000]") << true;
        QTest::newRow("leading ] is a member") << QStringLiteral("^[]\\s]+$") << false
                                               << QStringLiteral("] ]") << true;
        QTest::newRow("POSIX class inside a class") << QStringLiteral("^[[:alpha:]\\s]+$") << false
                                                    << QStringLiteral("ab cd") << true;
        QTest::newRow("code point escape") << QStringLiteral("^\\x{FF15}$") << false << QStringLiteral("\uFF15")
                                           << true;
        QTest::newRow("\\S inside a class with a range") << QStringLiteral("^[\\S\\x{3000}-\\x{3000}]+$") << false
                                                           << QStringLiteral("ab\u3000") << true;
        QTest::newRow("case folding beyond ASCII") << QStringLiteral("^ÄΣ$") << true << QStringLiteral("äσ")
                                                   << true;
        QTest::newRow("word boundary is ASCII") << QStringLiteral("a\\b") << false << QStringLiteral("aé") << true;
    }
    void patternsKeepTheirMeaning()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, caseInsensitive);
        QFETCH(QString, subject);
        QFETCH(bool, matches);
        const QRegularExpression re = text::jsRegex(pattern, caseInsensitive);
        QVERIFY2(re.isValid(), qPrintable(re.errorString()));
        QCOMPARE(re.match(subject).hasMatch(), matches);
    }
};

MEWSTEAD_TEST(TestText)
#include "test_text.moc"
