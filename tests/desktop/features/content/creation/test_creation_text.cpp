// The texts the creation workspace computes from a hot topic and a script: heat,
// rise and age of a topic, the plain-text copy of a script, the sparkline's
// geometry and the trend's one request per id.

#include "desktop/features/content/creation/creation_bits.h"
#include "desktop/features/content/creation/role_card_dialog.h"
#include "desktop/features/content/creation/trend_loader.h"
#include "shared/core/json/ordered_json.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <QTimeZone>

using mewstead::test::Answer;
using mewstead::test::BackendFixture;

class TestCreationText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Two columns because the functions differ: heatLabel takes the source and picks the unit from
    // it, stripHeat takes the number alone and has one unit.
    void heatAndRise_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("strip");
        QTest::newRow("9999") << qint64(9999) << "bilibili" << u"9999 播放"_qs << u"9999 播放"_qs;
        // From 10000 on the number is given in w with one decimal: 10000 / 10000 is "1.0w" and
        // 12345 / 10000 = 1.2345 is "1.2w". 9999 is still written out.
        QTest::newRow("10000") << qint64(10000) << "bilibili" << u"1.0w 播放"_qs << u"1.0w 播放"_qs;
        QTest::newRow("12345") << qint64(12345) << "bilibili" << u"1.2w 播放"_qs << u"1.2w 播放"_qs;
        // Likes on a douyin card, plays on its strip.
        QTest::newRow("douyin") << qint64(25000) << "douyin" << u"2.5w 赞"_qs << u"2.5w 播放"_qs;
        // Zero is a reading on the card, but it leaves the strip's text empty.
        QTest::newRow("zero") << qint64(0) << "douyin" << u"0 赞"_qs << QString();
    }
    void heatAndRise()
    {
        QFETCH(qint64, value);
        QFETCH(QString, source);
        QFETCH(QString, card);
        QCOMPARE(creation::heatLabel(value, source), card);
        QFETCH(QString, strip);
        QCOMPARE(creation::stripHeat(value), strip);
    }

    // Uses the same shortening as the heat: 15000 becomes 1.5w, 800 stays as it is.
    void risingText()
    {
        QCOMPARE(creation::risingText(15000), u"↑ 1.5w/24h"_qs);
        QCOMPARE(creation::risingText(800), u"↑ 800/24h"_qs);
    }

    // Ages against the fake clock. The service writes a time without a zone on Beijing's wall clock;
    // CTest runs this class west of Beijing too, where reading it as the machine's would move it by hours.
    void relTime_data()
    {
        // A negative number of seconds puts the moment in the future.
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("format"); // of the moment on the wall clock of `offset`
        QTest::addColumn<int>("offset");     // seconds east of UTC
        QTest::addColumn<QString>("expected");
        const QString bare = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
        const int beijing = 8 * 3600;
        QTest::newRow("30 s") << qint64(30) << bare << beijing << u"1 分钟前"_qs;
        // Ten minutes ahead, as a clock running behind the service's would see it, gives the same
        // text as half a minute ago: "1 分钟前" is the floor.
        QTest::newRow("future") << qint64(-600) << u"yyyy-MM-dd HH:mm:ss"_qs << beijing << u"1 分钟前"_qs;
        QTest::newRow("59 min") << qint64(59 * 60) << u"yyyy-MM-dd HH:mm:ss"_qs << beijing << u"59 分钟前"_qs;
        QTest::newRow("3 h, milliseconds") << qint64(3 * 3600) << u"yyyy-MM-ddTHH:mm:ss.zzz"_qs << beijing << u"3 小时前"_qs;
        // Units are cut off, not rounded: 23 h 59 min stays at 23 hours.
        QTest::newRow("23 h 59 min") << qint64(23 * 3600 + 59 * 60) << bare << beijing << u"23 小时前"_qs;
        QTest::newRow("29 days") << qint64(29 * 86400) << u"yyyy-MM-dd HH:mm:ss"_qs << beijing << u"29 天前"_qs;
        // A month counts as 30 days: 29 days are still days, 30 / 30 is one month and 60 / 30 is
        // two.
        QTest::newRow("30 days") << qint64(30 * 86400) << bare << beijing << u"1 个月前"_qs;
        QTest::newRow("60 days") << qint64(60 * 86400) << u"yyyy-MM-dd HH:mm:ss"_qs << beijing << u"2 个月前"_qs;
        // The zone suffix is literal text in the format, so `offset` has to agree with it: 0 for
        // Z, -5 hours for -05:00.
        QTest::newRow("Z") << qint64(3 * 3600) << u"yyyy-MM-ddTHH:mm:ssZ"_qs << 0 << u"3 小时前"_qs;
        QTest::newRow("-05:00") << qint64(5 * 3600) << u"yyyy-MM-ddTHH:mm:ss-05:00"_qs << -5 * 3600 << u"5 小时前"_qs;
    }
    void relTime()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, format);
        QFETCH(int, offset);
        // Both ends of the age must come from one clock: `then` is reckoned back from this one,
        // and relTime is handed Clock::instance().now().
        mewstead::test::FakeClock clock;
        const QDateTime then = clock.now().addSecs(-secondsAgo);
        // The instant is moved to the wall clock of `offset` before formatting. Where the format
        // has no zone, the text no longer tells which offset it was written in, which is the case
        // relTime has to settle.
        const QString text = QDateTime::fromMSecsSinceEpoch(then.toMSecsSinceEpoch(), QTimeZone(offset)).toString(format);
        QFETCH(QString, expected);
        QCOMPARE(creation::relTime(text, Clock::instance().now()), expected);
    }

    // Null, a word and a date with month 13 and hour 99 all give an empty text. The result does
    // not depend on the moment, so the machine's clock will do.
    void relTimeOfGarbage()
    {
        const QDateTime now = QDateTime::currentDateTime();
        QCOMPARE(creation::relTime(QJsonValue(), now), QString());
        QCOMPARE(creation::relTime(u"昨天"_qs, now), QString());
        QCOMPARE(creation::relTime(u"2024-13-45 99:00:00"_qs, now), QString());
    }

    void copyText()
    {
        // A script with a hook and tags but no titles, one shot edited to an empty say, and one added.
        const auto script = ojson::read(
            "{\"hook\":\"早\",\"shots\":[{\"no\":1,\"dur\":\"3s\",\"visual\":\"睁眼\",\"say\":\"\",\"move\":\"固定\",\"tip\":\"别叫醒\"},"
            "{\"no\":2,\"dur\":\"2.5s\",\"visual\":\"伸腰\",\"say\":\"起\",\"move\":\"缓推\"}],\"bgm\":\"尤克里里\",\"tags\":[\"\u0023猫\",\"\u0023日常\"]}");
        QVERIFY(script);
        // An empty say keeps its place between the separators, so the fields of each shot stay in
        // the same positions.
        QCOMPARE(creation::scriptCopyText(script->toMap()),
                 u"【钩子】早\n\n1. [3s] 睁眼  ｜   ｜ 固定\n2. [2.5s] 伸腰  ｜ 起  ｜ 缓推\n\nBGM:尤克里里\n标签:\x23猫 \x23日常\n"_qs);
        // The opposite gaps: titles but no hook, shots, bgm or tags. The headings stay with
        // nothing after them, and the titles are joined by " / ".
        const auto bare = ojson::read("{\"titles\":[\"甲\",\"乙\"],\"shots\":[]}");
        QCOMPARE(creation::scriptCopyText(bare->toMap()), u"【钩子】\n【标题】甲 / 乙\n\n\nBGM:\n标签:\n"_qs);
    }

    void sparklinePoints()
    {
        // Equal values lie along the bottom, 2 px clear of the edge.
        const QList<QPointF> flat = TrendSparkline::points({5, 5, 5}, 88, 20);
        QCOMPARE(flat, (QList<QPointF>{{0, 18}, {44, 18}, {88, 18}}));
        // The lowest value lies at y = 20 - 2 = 18 and the highest at y = 2; x spreads evenly from
        // 0 to the full width, 88. One sample makes no line, so the list is empty.
        const QList<QPointF> up = TrendSparkline::points({100, 150}, 88, 20);
        QCOMPARE(up, (QList<QPointF>{{0, 18}, {88, 2}}));
        QVERIFY(TrendSparkline::points({1}, 88, 20).isEmpty());
        // A trend of 100,000 samples keeps what 88 px can show, its lowest and highest included.
        QList<double> many(100'000, 10);
        // One low and one high sample among 100,000 equal ones: thinning that took every nth
        // sample could miss both.
        many[5'000] = 0;
        many[77'777] = 90;
        const QList<QPointF> thin = TrendSparkline::points(many, 88, 20);
        // The bound is 4 × 89 = 356 points, four for each whole x from 0 to 88.
        QVERIFY(thin.size() <= 4 * 89);
        QCOMPARE(thin.first().x(), 0.0);
        QCOMPARE(thin.last().x(), 88.0);
        // y grows downwards, so the smallest y is the highest value: the 90 has to appear at 2 and
        // the 0 at 18.
        const auto [top, bottom] = std::minmax_element(thin.begin(), thin.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
        QCOMPARE(top->y(), 2.0);
        QCOMPARE(bottom->y(), 18.0);
    }

    // An empty `change` stands for the collecting state, with a notice in place of the line;
    // `rising` and `count` are not looked at in those rows.
    void trendReadings_data()
    {
        QTest::addColumn<QByteArray>("points");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("rising");
        QTest::addColumn<QString>("count");
        QTest::newRow("up") << QByteArray(R"([{"v":100},{"v":150}])") << u"50%"_qs << true << u"近 2 次采样"_qs;
        // (150 - 200) / 200 is -25 %, shown without its sign; the direction is told by rising()
        // and the line's colour.
        QTest::newRow("down") << QByteArray(R"([{"v":200},{"v":150}])") << u"25%"_qs << false << u"近 2 次采样"_qs;
        // A first value of 0 gives no base for a percentage, so the change reads 0% and counts as
        // rising.
        QTest::newRow("from zero") << QByteArray(R"([{"v":0},{"v":50}])") << u"0%"_qs << true << u"近 2 次采样"_qs;
        // The first point has no v. The change is 0% as when starting from zero, although 30 grew
        // to 60, and the point still counts among the three samples.
        QTest::newRow("missing v") << QByteArray(R"([{"t":1},{"v":30},{"v":60}])") << u"0%"_qs << true << u"近 3 次采样"_qs;
        QTest::newRow("one sample") << QByteArray(R"([{"v":10}])") << QString() << true << QString();
        QTest::newRow("not numbers") << QByteArray(R"([{"v":"x"},{"v":3}])") << QString() << true << QString();
    }
    void trendReadings()
    {
        QFETCH(QByteArray, points);
        BackendFixture f;
        f.server.on("GET", "/api/admin/hot-topics/*", Answer::bytes("{\"code\":0,\"data\":{\"points\":" + points + "}}", "application/json"));
        TrendLoader trend(7);
        // The spy is attached before the event loop runs again, so the reply cannot settle the
        // loader unseen.
        QSignalSpy settled(&trend, &TrendLoader::settled);
        QVERIFY(settled.wait(5000));
        QCOMPARE(f.server.requests().first().path, u"/api/admin/hot-topics/7/trend"_qs);
        QFETCH(QString, change);
        // Fewer than two samples, or a value that is no number, ends here: the notice is there and
        // no sparkline was made.
        if (change.isEmpty()) {
            QVERIFY(trend.findChild<QLabel *>("trendCollecting"));
            QVERIFY(!trend.findChild<QWidget *>("trendSparkline"));
            return;
        }
        QCOMPARE(trend.findChild<QLabel *>("trendChange")->text(), change);
        QFETCH(bool, rising);
        QCOMPARE(trend.rising(), rising);
        QCOMPARE(static_cast<TrendSparkline *>(trend.findChild<QWidget *>("trendSparkline"))->color(), trend.rising() ? AT::rose : AT::zinc400);
        QFETCH(QString, count);
        QCOMPARE(trend.findChild<QLabel *>("trendCount")->text(), count);
    }

    void oneRequestPerId()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/hot-topics/*", Answer::json(QJsonObject{{"points", QJsonArray{}}}));
        TrendLoader trend(7);
        QSignalSpy settled(&trend, &TrendLoader::settled);
        QVERIFY(settled.wait(5000));
        // Setting the id it already has must not ask again; the short wait gives a stray request
        // time to reach the server before the count.
        trend.setId(7);
        QTest::qWait(50);
        QCOMPARE(f.server.count(), 1);
        trend.setId(8);
        // The new id drops the loaded state at once, before the second reply, so the readings of
        // topic 7 cannot pass for those of topic 8.
        QVERIFY(!trend.loaded());
        QVERIFY(settled.wait(5000));
        QCOMPARE(f.server.count(), 2);
        QCOMPARE(f.server.requests().last().path, u"/api/admin/hot-topics/8/trend"_qs);
    }

    void factNumbers()
    {
        // A whole number loses its decimals. A missing value and the string "3" both give a dash,
        // since a string is not converted.
        QCOMPARE(rolecard::factNum(2.5), u"2.5"_qs);
        QCOMPARE(rolecard::factNum(3.0), u"3"_qs);
        QCOMPARE(rolecard::factNum(QJsonValue()), u"—"_qs);
        QCOMPARE(rolecard::factNum(u"3"_qs), u"—"_qs);
        // There are four fixed relations. A value outside them is added as a fifth choice, while
        // one of the four adds nothing.
        QCOMPARE(rolecard::relationChoices(u"邻居"_qs).size(), 5);
        QCOMPARE(rolecard::relationChoices(u"亲妈"_qs).size(), 4);
    }
};

MEWSTEAD_TEST(TestCreationText)
#include "test_creation_text.moc"
