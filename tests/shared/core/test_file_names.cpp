/*
 * Runs awkward names through `safeFileName`, which replaces unusable characters and returns the
 * given fallback when nothing usable is left. A second slot checks the caps on length, and
 * `safeFolderName` on a name made of dots.
 */
#include "shared/core/text/file_names.h"
#include "tests/support/test_registry.h"

#include <QTest>

class TestFileNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "backup_2024.xlsx" << "backup_2024.xlsx";
        QTest::newRow("dot") << "." << "fallback";
        QTest::newRow("dot dot") << ".." << "fallback";
        // Slash, backslash and colon each become one underscore while the dots stay, as the name
        // is no longer dots alone.
        QTest::newRow("separators") << "../..\\x:y.xlsx" << ".._.._x_y.xlsx";
        QTest::newRow("device name") << "CON" << "CON_";
        // Windows reserves device names in either case and with an extension, so the underscore
        // goes before the first dot.
        QTest::newRow("device name with extension") << "nul.tar.gz" << "nul_.tar.gz";
        // The literal is split because \x01 would otherwise take the following c as another hex
        // digit.
        QTest::newRow("control characters") << QString("a\tb\x01" "c.csv") << "a_b_c.csv";
        QTest::newRow("blank") << "   " << "fallback";
        QTest::newRow("trailing dots") << "report.xlsx. . " << "report.xlsx";
    }
    void fileNames()
    {
        QFETCH(QString, name);
        QTEST(filenames::safeFileName(name, QStringLiteral("fallback")), "expected");
    }

    // The cap keeps the file's own extension whole and never splits a code point.
    void longNamesKeepTheirExtension()
    {
        const QString cut = filenames::safeFileName(QString(300, u'x') + QStringLiteral(".xlsx"), QStringLiteral("f"));
        QCOMPARE(cut.size(), filenames::kMaxLength);
        QVERIFY(cut.endsWith(QStringLiteral(".xlsx")));
        QString emoji;
        for (int i = 0; i < 100; ++i)
            emoji += QStringLiteral("🐱");
        const QString wide = filenames::safeFileName(emoji + QStringLiteral(".csv"), QStringLiteral("f"));
        // Each emoji is 2 UTF-16 units but 4 UTF-8 bytes, so 100 of them make 200 units and 400
        // bytes.
        QVERIFY(wide.toUtf8().size() <= filenames::kMaxBytes);
        QVERIFY(wide.endsWith(QStringLiteral(".csv")));
        // The unit just before the four of ".csv"; a high surrogate here would be half an emoji.
        QVERIFY(!wide.at(wide.size() - 5).isHighSurrogate());
        QCOMPARE(filenames::safeFolderName(QStringLiteral(".."), QStringLiteral("cat")), QStringLiteral("cat"));
    }
};

MEWSTEAD_TEST(TestFileNames)
#include "test_file_names.moc"
