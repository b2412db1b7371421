// The work detail's rules: the compose clock and stage, where a compose is
// counted from, the title, the poster's picture and the performance body.
#include "shared/domain/content/works/work_detail_rules.h"
#include "tests/support/test_registry.h"

#include <QJsonDocument>
#include <QTest>

namespace {
// JSON written with single quotes.
QJsonObject wdWork(const QString &json)
{
    // Only single quotes are replaced, so escaped double quotes inside a fixture reach the parser
    // untouched.
    return QJsonDocument::fromJson(json.toUtf8().replace('\'', '"')).object();
}
} // namespace

class TestWorkDetailRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clockAndStage_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<int>("stage");
        QTest::newRow("start") << qint64(0) << "已等待 00:00 · 通常 2 到 4 分钟" << 0;
        // Milliseconds are cut off, not rounded: 19,999 ms reads as 19 s and stays in stage 0.
        QTest::newRow("19 s") << qint64(19'999) << "已等待 00:19 · 通常 2 到 4 分钟" << 0;
        // The stage bounds belong to the later stage: exactly 20 s is stage 1, and exactly 240 s
        // is stage 2.
        QTest::newRow("20 s") << qint64(20'000) << "已等待 00:20 · 通常 2 到 4 分钟" << 1;
        QTest::newRow("3:59") << qint64(239'000) << "已等待 03:59 · 通常 2 到 4 分钟" << 1;
        QTest::newRow("4:00") << qint64(240'000) << "已等待 04:00 · 通常 2 到 4 分钟" << 2;
        QTest::newRow("five minutes") << qint64(300'000) << "已等待 05:00 · 通常 2 到 4 分钟" << 2;
        // 4,207,500 ms is 4,207 whole seconds, or 70 minutes and 7 seconds; the minutes run on
        // past 59.
        QTest::newRow("70 minutes, no hour part") << qint64(70 * 60'000 + 7'500) << "已等待 70:07 · 通常 2 到 4 分钟" << 2;
        // A start later than now gives a negative wait, which is held at zero for the clock and
        // the stage alike.
        QTest::newRow("a start in the future reads 0") << qint64(-5'000) << "已等待 00:00 · 通常 2 到 4 分钟" << 0;
    }
    void clockAndStage()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, clock);
        QFETCH(int, stage);
        QCOMPARE(workdetail::clockText(ms), clock);
        QCOMPARE(workdetail::composeStage(ms), stage);
    }

    void composeStart()
    {
        // 10:00 in Beijing; the service's time without a zone is Beijing's wall clock, whatever the machine's zone.
        const QDateTime now(QDate(2026, 3, 1), QTime(2, 0), Qt::UTC);
        // 09:55 in Beijing is 01:55 UTC, five minutes before now, hence 300 seconds.
        const QDateTime at = workdetail::composeStartOf(wdWork("{'updated_at': '2026-03-01T09:55:00'}"), now);
        QCOMPARE(at.secsTo(now), 300);
        // A space instead of the T, and a fraction of a second, are both read; the zone is still
        // taken as Beijing's.
        QCOMPARE(workdetail::composeStartOf(wdWork("{'updated_at': '2026-03-01 09:59:00.000'}"), now).secsTo(now), 60);
        // A stated zone is honoured: read as Beijing time, 01:58 would lie eight hours further
        // back.
        QCOMPARE(workdetail::composeStartOf(wdWork("{'updated_at': '2026-03-01T01:58:00Z'}"), now).secsTo(now), 120);
        // The fraction survives the parsing, so the start is not cut to whole seconds.
        QCOMPARE(workdetail::composeStartOf(wdWork("{'updated_at': '2026-03-01T09:55:00.250+08:00'}"), now).time().msec(), 250);
        // An unreadable or missing time falls back to now, which starts the wait at zero.
        QCOMPARE(workdetail::composeStartOf(wdWork("{'updated_at': 'yesterday'}"), now), now);
        QCOMPARE(workdetail::composeStartOf(wdWork("{}"), now), now);
    }

    void titleAndPoster_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("poster");
        // The detail reads the titles list only, so 'x' in the script's title is passed over.
        QTest::newRow("first title, the script's title not read")
            << "{'topic_title': 't', 'script': {'title': 'x', 'titles': ['早安', '晚安']}}" << "早安" << "";
        QTest::newRow("topic title") << "{'topic_title': '话题', 'script': {'titles': []}}" << "话题" << "";
        QTest::newRow("nothing") << "{}" << "作品" << "";
        QTest::newRow("a title as a number") << "{'script': {'titles': [12]}}" << "12" << "";
        // The script may arrive as a string holding JSON. After the C++ escapes are resolved, the
        // fixture still has backslashes before the inner quotes, which the JSON parser needs to
        // keep them inside the string.
        QTest::newRow("script as text") << "{'script': '{\\\"titles\\\": [\\\"文本\\\"], \\\"poster_url\\\": \\\"https://p/1.png\\\"}'}"
                                        << "文本" << "https://p/1.png";
        QTest::newRow("poster from the cover") << "{'cover': 'https://c/2.png', 'script': {}}" << "作品" << "https://c/2.png";
        // A poster_url that is present but empty is final; the cover is used only when the key is
        // absent.
        QTest::newRow("an empty poster stops the fall-back") << "{'cover': 'https://c/2.png', 'script': {'poster_url': ''}}"
                                                             << "作品" << "";
    }
    void titleAndPoster()
    {
        QFETCH(QString, record);
        QFETCH(QString, title);
        QFETCH(QString, poster);
        const QJsonObject work = wdWork(record);
        // A mistyped fixture would parse to an empty object and could pass as an untitled work, so
        // only the literal "{}" may be empty.
        QVERIFY2(!work.isEmpty() || record == u"{}", qPrintable(record));
        QCOMPARE(workdetail::titleOf(work), title);
        QCOMPARE(workdetail::posterImageOf(work), poster);
    }

    void performanceBody_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("body");
        QTest::newRow("platform only") << "{'published': {'platform': 'douyin'}}" << "{'performance':'hit','platform':'douyin'}";
        // The recorded 'ok' gives way to the grade passed in, while the note and the address are
        // carried over.
        QTest::newRow("note and url kept")
            << "{'published': {'platform': 'xhs', 'note': '周末', 'url': 'https://x/1', 'performance': 'ok'}}"
            << "{'note':'周末','performance':'hit','platform':'xhs','url':'https://x/1'}";
        // Empty text and null are treated alike: the key is left out.
        QTest::newRow("empty note and url left out") << "{'published': {'platform': 'bilibili', 'note': '', 'url': null}}"
                                                     << "{'performance':'hit','platform':'bilibili'}";
        // The platforms map is no substitute for the single platform field; without that field the
        // whole body is empty, grade included.
        QTest::newRow("no platform: nothing") << "{'published': {'platforms': {'douyin': {}}}}" << "{}";
        QTest::newRow("no record: nothing") << "{}" << "{}";
    }
    void performanceBody()
    {
        QFETCH(QString, record);
        QFETCH(QString, body);
        // Both sides are compared as JSON objects, so a key too many fails just as a missing one
        // does.
        QCOMPARE(workdetail::performanceBody(wdWork(record), QStringLiteral("hit")), wdWork(body));
    }
};
MEWSTEAD_TEST(TestWorkDetailRules)

#include "test_work_detail_rules.moc"
