// The last check before a compose, without widgets: durations and their
// stepper, the length estimate, the saved titles, the compose body, the music
// prompt and the order after a drag.
#include "shared/domain/content/works/preflight_rules.h"
#include "tests/support/test_registry.h"

#include <QTest>

class TestPreflightRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void durations_data()
    {
        QTest::addColumn<QJsonValue>("dur");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("shown");
        QTest::newRow("3s") << QJsonValue("3s") << 3.0 << "3";
        QTest::newRow("3.5秒") << QJsonValue(QStringLiteral("3.5秒")) << 3.5 << "3.5";
        QTest::newRow("a number") << QJsonValue(2.5) << 2.5 << "2.5";
        QTest::newRow("a whole real") << QJsonValue(4.0) << 4.0 << "4";
        // The numeral in 约三秒 is not a digit and is not read; the 3 is the default, the same as for
        // a missing value.
        QTest::newRow("no digits") << QJsonValue(QStringLiteral("约三秒")) << 3.0 << "3";
        QTest::newRow("missing") << QJsonValue() << 3.0 << "3";
        // Two points make no number, so the whole text falls back to 3 rather than being read as
        // 1.2.
        QTest::newRow("two points") << QJsonValue("1.2.3s") << 3.0 << "3";
    }
    void durations()
    {
        QFETCH(QJsonValue, dur);
        QFETCH(double, seconds);
        QFETCH(QString, shown);
        QCOMPARE(preflight::durOrDefault(dur), seconds);
        QCOMPARE(preflight::durText(preflight::durOrDefault(dur)), shown);
    }

    void stepper_data()
    {
        QTest::addColumn<double>("d");
        QTest::addColumn<int>("delta");
        QTest::addColumn<double>("next"); // -1: nothing changes
        QTest::newRow("up") << 3.0 << 1 << 4.0;
        QTest::newRow("half up") << 2.5 << 1 << 3.5;
        QTest::newRow("15 up") << 15.0 << 1 << -1.0;
        QTest::newRow("2 down") << 2.0 << -1 << -1.0;
        // The step is taken first and the result then held between 2 and 15: 20 + 1 = 21 and 20 -
        // 1 = 19 both end at 15, and 2.5 - 1 = 1.5 ends at 2. When the result equals the start, as
        // with 15 up, no value is returned.
        QTest::newRow("20 up becomes 15") << 20.0 << 1 << 15.0;
        QTest::newRow("20 down becomes 15") << 20.0 << -1 << 15.0;
        QTest::newRow("2.5 down becomes 2") << 2.5 << -1 << 2.0;
    }
    void stepper()
    {
        QFETCH(double, d);
        QFETCH(int, delta);
        QFETCH(double, next);
        const std::optional<double> got = preflight::bumpDur(d, delta);
        if (next < 0)
            QVERIFY(!got);
        else
            QCOMPARE(got.value_or(-1), next);
    }

    void lengthHint()
    {
        using preflight::ShotLine;
        QCOMPARE(preflight::lengthHint({}), QStringLiteral("整片约 0 秒"));
        // A line of blanks counts as no line, so both shots use their durations: 4 plus the
        // default 3.
        QCOMPARE(preflight::lengthHint({ShotLine{QString(), QJsonValue("4s")}, ShotLine{QStringLiteral("  "), QJsonValue("x")}}),
                 QStringLiteral("整片约 7 秒"));
        // Ten characters speak 3.2 s, three hundred 30 s.
        QCOMPARE(preflight::lengthHint({ShotLine{QStringLiteral("一二三四五六七八九十"), QJsonValue("9s")},
                                        ShotLine{QString(300, u'喵'), QJsonValue()}, ShotLine{QString(), QJsonValue(2.5)}}),
                 QStringLiteral("整片约 36 秒(2 镜按台词长度自动对齐,画面短了会定格补足)"));
    }

    // A shot with a line is as long as the line, to a tenth, one without as its duration reads;
    // a save writes that as its "dur" in the script's form.
    void savedDur()
    {
        QCOMPARE(preflight::savedDur(QStringLiteral("一二三四五六七八九十"), QJsonValue("9s")), QStringLiteral("3.2s"));
        QCOMPARE(preflight::savedDur(QStringLiteral("今天的猫舍是这样的"), QJsonValue()), QStringLiteral("3s")); // 3.04 s
        QCOMPARE(preflight::savedDur(QStringLiteral("  "), QJsonValue("3.5秒")), QStringLiteral("3.5s"));
        // A saved duration is not held to the stepper's limit of 15, so a longer value in the
        // script survives a save.
        QCOMPARE(preflight::savedDur(QString(), QJsonValue("20")), QStringLiteral("20s"));
        QCOMPARE(preflight::savedDur(QString(), QJsonValue("很久")), QStringLiteral("3s"));
        // The same length as a number: 3.04 is rounded here too, so it agrees with the 3s that
        // savedDur() writes for this line.
        QCOMPARE(preflight::shotSeconds(QStringLiteral("今天的猫舍是这样的"), QJsonValue("9s")), 3.0);
        QCOMPARE(preflight::shotSeconds(QString(), QJsonValue("9s")), 9.0);
    }

    // The check starts from the music the desk shows: a web address is the last compose's, a
    // config written without music is none ("无音乐" at the desk), a work never composed AI music.
    void initialMusic_data()
    {
        QTest::addColumn<QJsonObject>("config");
        QTest::addColumn<QString>("music");
        QTest::newRow("never composed") << QJsonObject{} << "ai";
        QTest::newRow("the last compose's") << QJsonObject{{"caption", "bar"}, {"bgm_url", "https://m/a.mp3"}} << "last";
        QTest::newRow("left out") << QJsonObject{{"caption", "bar"}, {"voice_mode", "tts"}} << "none";
        // The key is there but holds no web address, so this is not the none case, which needs a
        // written config without bgm_url. A storage path falls back to ai.
        QTest::newRow("no web address") << QJsonObject{{"bgm_url", "oss/x.mp3"}} << "ai";
    }
    void initialMusic()
    {
        QFETCH(QJsonObject, config);
        QFETCH(QString, music);
        QCOMPARE(preflight::initialMusic(config), music);
    }

    void savedTitles()
    {
        const QJsonArray two{QStringLiteral("旧标题"), 12};
        // The edit is trimmed and replaces the first title alone; the other stays, its number
        // turned into text. A blank edit, as in the next check, keeps the old first title instead
        // of storing an empty one.
        QCOMPARE(preflight::savedTitles(two, QStringLiteral(" 新标题 ")), (QJsonArray{QStringLiteral("新标题"), QStringLiteral("12")}));
        QCOMPARE(preflight::savedTitles(two, QStringLiteral("  ")), (QJsonArray{QStringLiteral("旧标题"), QStringLiteral("12")}));
        QCOMPARE(preflight::savedTitles(QJsonValue(), QStringLiteral("标题")), (QJsonArray{QStringLiteral("标题")}));
        QCOMPARE(preflight::savedTitles(QJsonValue(), QString()), QJsonArray{});
    }

    void composeBodyAndPrompt()
    {
        QCOMPARE(preflight::composeBody("karaoke", "tts", "https://m/1.mp3", "轻快"),
                 (QJsonObject{{"caption", "karaoke"}, {"voice_mode", "tts"}, {"tts_voice", "101001"},
                              {"bgm_url", "https://m/1.mp3"}, {"bgm_label", QStringLiteral("轻快")}}));
        // tts_voice goes along with the tts mode and is left out for sync. An empty label leaves
        // out bgm_label but not the address.
        QCOMPARE(preflight::composeBody("bar", "sync", "https://m/1.mp3", ""),
                 (QJsonObject{{"caption", "bar"}, {"voice_mode", "sync"}, {"bgm_url", "https://m/1.mp3"}}));
        // A local file is no web address, so it is left out, and its label goes with it.
        QCOMPARE(preflight::composeBody("minimal", "none", "file:///m.mp3", "本地"),
                 (QJsonObject{{"caption", "minimal"}, {"voice_mode", "none"}}));
        QCOMPARE(preflight::bgmPrompt(QStringLiteral(" 钢琴 ")), QStringLiteral("钢琴,宠物短视频背景音乐,无人声,约 60 秒"));
        QCOMPARE(preflight::bgmPrompt(QString()), QStringLiteral("轻快温暖的萌宠日常背景音乐,无人声,约 60 秒"));
    }

    void movedOrder_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<int>>("order");
        // The target is a gap counted before the move, 0 to 3 for three shots, so moving down
        // shifts it by one once the shot is taken out: 0 to 2 lands at place 1 and gives 1, 0, 2.
        // The gaps just above and just below a shot both leave it where it is.
        QTest::newRow("first to the end") << 0 << 3 << QList<int>{1, 2, 0};
        QTest::newRow("first before the last") << 0 << 2 << QList<int>{1, 0, 2};
        QTest::newRow("last to the top") << 2 << 0 << QList<int>{2, 0, 1};
        QTest::newRow("onto itself") << 1 << 1 << QList<int>{0, 1, 2};
        QTest::newRow("just below itself") << 1 << 2 << QList<int>{0, 1, 2};
        // A source index outside the list gives the unchanged order, still complete, so applying
        // the result loses no shot.
        QTest::newRow("out of range") << 5 << 0 << QList<int>{0, 1, 2};
    }
    void movedOrder()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<int>, order);
        QCOMPARE(preflight::movedOrder(3, from, to), order);
    }
};
MEWSTEAD_TEST(TestPreflightRules)

#include "test_preflight_rules.moc"
