// What the today view derives from its records: the card's lines, the strip's
// cells, the rail's texts, the queue window and the parameters it hands on.
#include "shared/domain/content/today/today_rules.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace todayrules;

namespace {
// Fixtures use single quotes so the rows need no escapes. The swap also hits apostrophes inside
// values, so a value must not hold one. Text that does not parse gives an empty object, and a row
// with a typo is then read as {}.
QJsonObject obj(const QString &json)
{
    return QJsonDocument::fromJson(QString(json).replace(u'\'', u'"').toUtf8()).object();
}
ContentToday today(const QString &json)
{
    return ContentToday::fromJson(obj(json));
}
// Keeps the array's order, which strip() depends on where two slots share a day. An entry that is
// not an object would be read as {}.
QList<ContentQueueSlot> slotsOf(const QString &json)
{
    QList<ContentQueueSlot> out;
    // array() returns by value, so the range holds its own array and stays valid after the
    // temporary document is destroyed.
    for (const QJsonValue &v : QJsonDocument::fromJson(QString(json).replace(u'\'', u'"').toUtf8()).array())
        out << ContentQueueSlot::fromJson(v.toObject());
    return out;
}
} // namespace

// Qt Test finds the private slots through the meta-object and runs a *_data() slot before its
// namesake, which then runs once per row. Q_OBJECT in a .cpp needs the .moc include at the end,
// after the class is defined.
class TestTodayRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cardLines_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("meta");
        QTest::newRow("no queue item: the day alone") << "{'date': '2027-03-05'}" << "" << "3 月 5 日 · 周五" << "";
        // The time comes from the cadence, not from the queue item, and loses its seconds:
        // 20:00:00 is shown as 20:00. cardLines() sets now to 21:00, past the reminder, or the
        // time would be left out.
        QTest::newRow("pushed at the reminder time")
            << "{'date': '2027-03-05', 'queue': {'id': 1, 'kind': 'post', 'state': 'pushed'}, 'cadence': {'remind_at': '20:00:00'}}"
            << "" << "3 月 5 日 · 周五 · 20:00 已推到手机" << "";
        QTest::newRow("posted rest slot") << "{'date': '2027-03-05', 'queue': {'id': 1, 'kind': 'rest', 'state': 'posted'}}"
                                          << "" << "3 月 5 日 · 周五 · 已发出" << "";
        QTest::newRow("skipped") << "{'date': '2027-03-05', 'queue': {'id': 1, 'state': 'skipped'}}" << ""
                                 << "3 月 5 日 · 周五 · 今天跳过了" << "";
        QTest::newRow("deferred") << "{'date': '2027-03-05', 'queue': {'id': 1, 'state': 'deferred'}}" << ""
                                  << "3 月 5 日 · 周五 · 挪到明天" << "";
        // The refreshed title is shown, and the item's own moves to the front of the meta line
        // because the two differ. 12345 likes become 1.2 万, and the first publishing keeps its
        // date without the time. The order of the parts is fixed, since the test compares the
        // joined text.
        QTest::newRow("refreshed title")
            << "{'date': '2027-03-05', 'queue': {'id': 1, 'kind': 'post'}, 'refresh': {'title': '新标题'},"
               " 'item': {'id': 9, 'title': '旧标题', 'likes': 12345, 'published_at': '2026-01-02T08:00:00Z',"
               " 'last_posted_at': '2026-09-01', 'times_posted': 2}}"
            << "新标题" << "3 月 5 日 · 周五" << "原标题：旧标题 · 1.2 万赞 · 首发 2026-01-02 · 重发 2026-09-01 · 已发 2 次";
        QTest::newRow("same title, no figures: no meta")
            << "{'date': '2027-03-05', 'queue': {'id': 1, 'kind': 'post'}, 'item': {'id': 9, 'title': '标题'}}"
            << "标题" << "3 月 5 日 · 周五" << "";
        // An empty refreshed title counts as none; taken as a title it would blank the card.
        QTest::newRow("empty refreshed title keeps the item's")
            << "{'date': '2027-03-05', 'queue': {'id': 1}, 'refresh': {'title': ''}, 'item': {'title': '标题', 'likes': 3}}"
            << "标题" << "3 月 5 日 · 周五" << "3赞";
    }
    void cardLines()
    {
        QFETCH(QString, reply);
        QFETCH(QString, title);
        QFETCH(QString, status);
        QFETCH(QString, meta);
        const ContentToday t = today(reply);
        QCOMPARE(displayTitle(t), title);
        // The fallback day is one that no row uses, so a date that failed to parse would show as 1
        // January and break the row.
        QCOMPARE(statusLine(t, todayOf(t.date, QDate(2000, 1, 1)), QDateTime(QDate(2027, 3, 5), QTime(21, 0))), status);
        QCOMPARE(metaParts(t).join(QStringLiteral(" · ")), meta);
    }

    // A push is dated only once its time has come: the reminder moved to 20:00 after this
    // morning's push is not "20:00 已推到手机" at 08:25, nor on the day before.
    void aPushIsDatedOnlyOnceItsTimeHasCome_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("status");
        QTest::newRow("08:25") << QDateTime(QDate(2027, 3, 5), QTime(8, 25)) << "3 月 5 日 · 周五 · 已推到手机";
        QTest::newRow("20:00") << QDateTime(QDate(2027, 3, 5), QTime(20, 0)) << "3 月 5 日 · 周五 · 20:00 已推到手机";
        // Day and time are compared together: 22:00 on the 4th is later on the clock than 20:00
        // but still before the reminder, and 07:00 on the 6th is earlier on the clock but after
        // it. Comparing the times alone would get both rows wrong.
        QTest::newRow("the day before") << QDateTime(QDate(2027, 3, 4), QTime(22, 0)) << "3 月 5 日 · 周五 · 已推到手机";
        QTest::newRow("the day after") << QDateTime(QDate(2027, 3, 6), QTime(7, 0)) << "3 月 5 日 · 周五 · 20:00 已推到手机";
    }
    void aPushIsDatedOnlyOnceItsTimeHasCome()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, status);
        const ContentToday t = today("{'date': '2027-03-05', 'queue': {'id': 1, 'kind': 'post', 'state': 'pushed'}, 'cadence': {'remind_at': '20:00'}}");
        QCOMPARE(statusLine(t, todayOf(t.date, QDate(2000, 1, 1)), now), status);
    }

    void dayFallsBackToTheMachine()
    {
        QCOMPARE(todayOf(QStringLiteral("明天"), QDate(2027, 3, 5)), QDate(2027, 3, 5));
        // The day is taken as written, without a shift to another zone. In UTC this moment is
        // already 1 January 2028, so a conversion would be a day off.
        QCOMPARE(todayOf(QStringLiteral("2027-12-31T23:59:59-05:00"), QDate(2000, 1, 1)), QDate(2027, 12, 31));
    }

    void crossPost_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("tags");
        // The tags that follow a primary platform which is none of these three, led by the
        // separator so they can be appended to the first tag. When xhs or bilibili is primary, its
        // own tag drops out, so those rows are spelled out.
        const QString all = QStringLiteral(" | 小红书 · 图文版 | B站 · 横版 | 视频号 · 表现自己记");
        QTest::newRow("xhs primary") << "{'account': {'platform': 'xhs'}}"
                                     << "小红书 · 主要平台 | B站 · 横版 | 视频号 · 表现自己记";
        QTest::newRow("douyin") << "{'account': {'platform': 'douyin'}}" << QString("抖音 · 主要平台" + all);
        QTest::newRow("wechat_mp") << "{'account': {'platform': 'wechat_mp'}}" << QString("公众号 · 主要平台" + all);
        QTest::newRow("kuaishou") << "{'account': {'platform': 'kuaishou'}}" << QString("快手 · 主要平台" + all);
        // An empty platform counts as missing, so the cadence decides. With neither given, as in
        // the next row, the cadence's default makes it douyin.
        QTest::newRow("empty platform falls back to the cadence")
            << "{'account': {'platform': ''}, 'cadence': {'primary_platform': 'bilibili'}}"
            << "B站 · 主要平台 | 小红书 · 图文版 | 视频号 · 表现自己记";
        QTest::newRow("no account, default cadence") << "{}" << QString("抖音 · 主要平台" + all);
    }
    void crossPost()
    {
        QFETCH(QString, reply);
        QFETCH(QString, tags);
        QCOMPARE(crossPostTags(primaryPlatform(today(reply))).join(QStringLiteral(" | ")), tags);
    }

    // Cells are calendar days: fourteen of them from the service's day, in any zone.
    void strip()
    {
        // Records for 5 to 19 March. The 6th carries a time and offset, of which the day is kept;
        // the 14th and 15th have two slots, the 16th and 17th none.
        const QList<ContentQueueSlot> slots = slotsOf(QStringLiteral(
            "[{'queue': {'slot_date': '2027-03-05', 'kind': 'post', 'source': 'event', 'state': 'posted'}},"
            " {'queue': {'slot_date': '2027-03-06T00:00:00+08:00', 'kind': 'post'}, 'item': {'tier': 'unverified'}},"
            " {'queue': {'slot_date': '2027-03-07', 'kind': 'post'}},"
            " {'queue': {'slot_date': '2027-03-08', 'kind': 'rest', 'source': 'event'}},"
            " {'queue': {'slot_date': '2027-03-09', 'kind': 'make', 'source': 'event', 'event_ref': {'cat_name': '团子', 'kind': '满月'}}},"
            " {'queue': {'slot_date': '2027-03-10', 'kind': 'post', 'source': 'event'}},"
            " {'queue': {'slot_date': '2027-03-11', 'kind': 'shoot', 'state': 'posted'}},"
            " {'queue': {'slot_date': '2027-03-12', 'kind': 'make'}},"
            " {'queue': {'slot_date': '2027-03-13', 'kind': 'shoot'}},"
            " {'queue': {'slot_date': '2027-03-14', 'kind': 'post'}, 'item': {'tier': 'B'}},"
            " {'queue': {'slot_date': '2027-03-14', 'kind': 'post'}, 'item': {'tier': 'S'}},"
            " {'queue': {'slot_date': '2027-03-15', 'kind': 'post'}, 'item': {'tier': 'S'}},"
            " {'queue': {'slot_date': '2027-03-15', 'kind': 'rest'}},"
            " {'queue': {'slot_date': '2027-03-18', 'kind': 'post'}, 'item': {'tier': 'A'}},"
            " {'queue': {'slot_date': '2027-03-19', 'kind': 'post'}, 'item': {'tier': 'S'}}]"));
        const QList<StripCell> cells = stripCells(slots, QDate(2027, 3, 5));
        QCOMPARE(cells.size(), 14);
        QStringList labels, keys;
        for (const StripCell &c : cells) {
            labels << c.label;
            keys << c.key;
        }
        // The labels run from the 5th. Today beats event and posted state; rest beats event on the
        // 8th; an event without a reference gets the general label on the 10th; posted beats the
        // kind on the 11th. Where a day has two slots the later record wins: B then S shows S on
        // the 14th, S then rest shows 休 on the 15th. Days without a slot read as rest.
        QCOMPARE(labels, (QStringList{"今天", "没爆过", "发", "休", "团子 满月", "重要日子", "已发", "做", "拍", "S", "休",
                                      "休", "休", "A"}));
        QCOMPARE(keys.first(), QStringLiteral("2027-03-05"));
        QCOMPARE(keys.last(), QStringLiteral("2027-03-18")); // the day after the window (19th) is not shown
        QCOMPARE(cells[0].top, QStringLiteral("05 五"));
        // This slot is a posted event, yet the cell is neither emerald nor gold: being today
        // outranks both.
        QVERIFY(cells[0].today && cells[0].emphasised && cells[0].tone == CellTone::text);
        QVERIFY(cells[4].tone == CellTone::gold && cells[4].emphasised);
        QVERIFY(cells[6].tone == CellTone::emerald && !cells[6].emphasised);
        QVERIFY(cells[9].tone == CellTone::gold && cells[9].emphasised);
        QVERIFY(cells[13].tone == CellTone::muted && !cells[13].emphasised);
        QVERIFY(cells[10].tone == CellTone::faint);
        // Across the clocks' change in New York (14 March 2027), each cell keeps its own day.
        QCOMPARE(cells[9].key, QStringLiteral("2027-03-14"));
        QCOMPARE(cells[10].key, QStringLiteral("2027-03-15"));
    }

    void columns()
    {
        // 720 itself already counts as wide. Fourteen cells then fill two rows of seven.
        QCOMPARE(stripColumns(719), 4);
        QCOMPARE(stripColumns(720), 7);
        // Both ends belong to the window, so fourteen days end thirteen after the start: the 5th
        // to the 18th, the last key strip() expects. The second case carries this over the end of
        // the year.
        QCOMPARE(queueWindow(QDate(2027, 3, 5)), (std::pair<QString, QString>("2027-03-05", "2027-03-18")));
        QCOMPARE(queueWindow(QDate(2027, 12, 25)), (std::pair<QString, QString>("2027-12-25", "2028-01-07")));
    }

    void railTexts_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("yesterday");
        QTest::addColumn<QString>("stock");
        QTest::newRow("not seen yet, no stock date")
            << "{}" << "昨天那条还没看到。明早再读一次你的主页,看到了就自动划掉。" << "排满未来三十天后,会算出够发到哪个月。";
        QTest::newRow("seen with 0 likes and no time")
            << "{'yesterday': {'detected': true, 'likes': 0}, 'stock': {'stock_until': '2027-04-09'}}"
            << "昨天那条我们看到了。第 7 天回读数据定级。" << "按当前节奏够发到 2027 年 4 月,之后从头轮。";
        // detected is accepted as the text 'true' as well as a boolean. 23456 likes are shortened
        // to 2.3 万, as on the card.
        QTest::newRow("seen with likes and time")
            << "{'yesterday': {'detected': 'true', 'likes': 23456, 'posted_at': '20:31'}, 'stock': {'stock_until': '下个月'}}"
            << "昨天那条我们看到了：20:31，现在 2.3 万赞。第 7 天回读数据定级。" << "按当前节奏够发到 ,之后从头轮。";
    }
    void railTexts()
    {
        QFETCH(QString, reply);
        QFETCH(QString, yesterday);
        QFETCH(QString, stock);
        const ContentToday t = today(reply);
        QCOMPARE(yesterdayText(t.yesterday), yesterday);
        QCOMPARE(stockText(t.stock.stockUntil), stock);
    }

    void events_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("chip");
        // A label outranks cat and kind, and the note outranks the reason, which steps in when
        // there is no note, as in the next row.
        QTest::newRow("label") << "{'label': '小橘满月', 'note': 'n', 'reason': 'r', 'date': '2027-04-09'}" << "小橘满月"
                               << "n" << "重要日子 · 4 月 9 日";
        QTest::newRow("cat and kind") << "{'cat_name': '团子', 'kind': 'full_moon', 'reason': 'r', 'date': '2027-04-09T00:00:00Z'}"
                                      << "团子 满月" << "r" << "重要日子 · 4 月 9 日";
        // An unknown kind and a date that does not parse are passed through as they came, so an
        // unfamiliar value still shows something.
        QTest::newRow("kind alone, unknown") << "{'kind': 'vaccine', 'date': '下周'}" << "vaccine" << "" << "重要日子 · 下周";
        QTest::newRow("nothing") << "{}" << "有一窝该出片了" << "" << "重要日子";
        QTest::newRow("born") << "{'cat_name': '花花', 'kind': 'born'}" << "花花 新窝出生" << "" << "重要日子";
    }
    void events()
    {
        QFETCH(QString, event);
        QFETCH(QString, title);
        QFETCH(QString, note);
        QFETCH(QString, chip);
        const ContentEvent e = ContentEvent::fromJson(obj(event));
        QCOMPARE(eventTitle(e), title);
        QCOMPARE(eventNote(e), note);
        QCOMPARE(eventChipText(e), chip);
    }

    void reimport()
    {
        QVERIFY(canReimport(ContentAccount::fromJson(obj("{'platform': 'douyin'}"))));
        QVERIFY(canReimport(ContentAccount::fromJson(obj("{'platform': 'xhs'}"))));
        QVERIFY(!canReimport(ContentAccount::fromJson(obj("{'platform': 'bilibili'}"))));
        QVERIFY(!canReimport(ContentAccount::fromJson(obj("{'platform': 'shipinhao'}"))));
        QVERIFY(!canReimport(std::nullopt));
    }

    void primarySteps_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<int>("step");
        // The dash stands for no queue item at all. An empty object would not do, since it reads
        // as an item with the default kind.
        QTest::newRow("none") << "-" << int(PrimaryStep::fill);
        QTest::newRow("rest posted") << "{'kind': 'rest', 'state': 'posted'}" << int(PrimaryStep::fill);
        // Posted leads to the library for a post but not for a rest slot. Skipped, deferred and
        // failed lead back to fill, and they outrank the kind, as the deferred make shows.
        QTest::newRow("posted") << "{'kind': 'post', 'state': 'posted'}" << int(PrimaryStep::library);
        QTest::newRow("skipped") << "{'kind': 'post', 'state': 'skipped'}" << int(PrimaryStep::fill);
        QTest::newRow("deferred") << "{'kind': 'make', 'state': 'deferred'}" << int(PrimaryStep::fill);
        QTest::newRow("failed") << "{'kind': 'post', 'state': 'failed'}" << int(PrimaryStep::fill);
        QTest::newRow("make") << "{'kind': 'make'}" << int(PrimaryStep::make);
        QTest::newRow("shoot pushed") << "{'kind': 'shoot', 'state': 'pushed'}" << int(PrimaryStep::make);
        QTest::newRow("post") << "{'kind': 'post', 'state': 'pushed'}" << int(PrimaryStep::handoff);
    }
    void primarySteps()
    {
        QFETCH(QString, queue);
        QFETCH(int, step);
        std::optional<ContentQueueItem> q;
        if (queue != QLatin1String("-"))
            q = ContentQueueItem::fromJson(obj(queue));
        QCOMPARE(int(primaryStep(q)), step);
    }

    void handedOn()
    {
        // One entry in each list has to go: 'x' is not a web address and ' ' is a blank tag.
        const ContentHandoff full = ContentHandoff::fromJson(obj(
            "{'payload': {'queue_id': 77, 'kind': 'note', 'media': ['https://c/1.jpg', 'x'], 'asset_url': 'https://c/a.mp4',"
            " 'title': 'T', 'description': 'D', 'tags': ['猫', ' '], 'platform': 'xhs', 'cover_url': 'https://c/c.jpg'}}"));
        // The payload's own id 77 beats the slot id 5 passed in. Comparing objects ignores key
        // order, but a key with an empty value differs from a missing one, which is why the bare
        // case spells out its empty title, description and tags.
        QCOMPARE(handoffParams(full, 5),
                 obj("{'queue_id': 77, 'kind': 'note', 'media': ['https://c/1.jpg'], 'asset_url': 'https://c/a.mp4',"
                     " 'title': 'T', 'description': 'D', 'tags': ['猫'], 'platform': 'xhs', 'cover_url': 'https://c/c.jpg'}"));
        // Without "queue_id" the slot's own id goes; without "cover_url" the key is left out.
        const ContentHandoff bare = ContentHandoff::fromJson(obj("{'asset_url': 'https://c/a.mp4'}"));
        QCOMPARE(handoffParams(bare, 5),
                 obj("{'queue_id': 5, 'kind': 'video', 'media': ['https://c/a.mp4'], 'asset_url': 'https://c/a.mp4',"
                     " 'title': '', 'description': '', 'tags': [], 'platform': 'douyin'}"));

        // The numeric cat id is handed on as text, and the slot's reason becomes the topic. With
        // neither, as below, no key is written.
        QCOMPARE(makeParams(ContentQueueItem::fromJson(obj("{'kind': 'make', 'event_ref': {'cat_id': 12}, 'reason': '满月了'}"))),
                 obj("{'catId': '12', 'topic': '满月了'}"));
        QCOMPARE(makeParams(ContentQueueItem::fromJson(obj("{'kind': 'make', 'event_ref': {'cat_id': null}}"))), QJsonObject());
    }
};
MEWSTEAD_TEST(TestTodayRules)

#include "test_today_rules.moc"
