// The spoken line of a shot: role markers and its length in speech.
#include "shared/domain/content/editing/spoken_line.h"
#include "tests/support/test_registry.h"

#include <QTest>

class TestSpokenLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Markers are taken off the front only, one per pass and at most three, with the blanks around
    // them. "字幕:旁白:口播:台词:说" loses three and keeps "台词:说". A bracketed marker needs no colon, a
    // bare word does.
    void stripSayMarker_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("stripped");
        QTest::newRow("two markers in two passes") << "  【字幕】 (VO) 你好" << "你好";
        QTest::newRow("os and full-width colon") << "os：今天吃什么" << "今天吃什么";
        QTest::newRow("brackets need not match") << "（旁白]:猫来了" << "猫来了";
        QTest::newRow("bare word needs a colon") << "旁白猫来了" << "旁白猫来了";
        QTest::newRow("three passes at most") << "字幕:旁白:口播:台词:说" << "台词:说";
        QTest::newRow("marker later in the line stays") << "她说 旁白:好" << "她说 旁白:好";
        QTest::newRow("marker alone") << "[画外音]" << "";
    }
    void stripSayMarker()
    {
        QFETCH(QString, line);
        // The leading :: is needed because this slot has the same name as the function and would
        // hide it.
        QTEST(::stripSayMarker(line), "stripped");
    }

    // The expected values fit 1.6 s plus 0.16 s per UTF-16 unit, blanks not counted: ten give 1.6
    // + 1.6 = 3.2, and 178 give 30.08, cut to 30. A blank line is 0, not 1.6.
    void estSpeechSeconds_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("seconds");
        QTest::newRow("blank") << " \n " << 0.0;
        QTest::newRow("one character") << "猫" << 1.76;
        QTest::newRow("ten, spaces not counted") << "一二三 四五\t六七八九十" << 3.2;
        QTest::newRow("a hundred") << QStringLiteral("猫").repeated(100) << 17.6;
        QTest::newRow("178 reach the cap") << QStringLiteral("猫").repeated(178) << 30.0;
        QTest::newRow("emoji counts two units") << "😺" << 1.92;
    }
    void estSpeechSeconds()
    {
        QFETCH(QString, line);
        QFETCH(double, seconds);
        // The seconds are computed in doubles, so they are compared within a tolerance; on failure
        // the actual value is printed.
        QVERIFY2(qAbs(::estSpeechSeconds(line) - seconds) < 1e-9, qPrintable(QString::number(::estSpeechSeconds(line))));
    }
};
MEWSTEAD_TEST(TestSpokenLine)

#include "test_spoken_line.moc"
