// The words and figures the re-posting views share.
#include "shared/domain/content/today/content_display.h"
#include "shared/domain/content/works/publish_desk_rules.h"
#include "shared/domain/content/works/publish_payload.h"
#include "tests/support/test_registry.h"

#include <QJsonDocument>
#include <QTest>

using namespace contentday;

namespace {
// Checks the labels, figures and sentences of the content views, row by row, against their exact
// wording. The helpers below turn short table texts into what the functions take: obj reads JSON
// written with single quotes, and opt turns a marker into an absent value. Queue items, library
// items and cadences are built through their own fromJson, so those slots test the defaults for
// missing fields together with the wording. The slots share no state.
QJsonObject obj(const char *json)
{
    // Single quotes spare the tables their escapes, but each one is replaced, so a value in a row
    // cannot hold an apostrophe. Text that does not parse gives an empty object, not a failure.
    return QJsonDocument::fromJson(QByteArray(json).replace('\'', '"')).object();
}
std::optional<QString> opt(const QString &s)
{
    // The marker lets a QString column tell an absent value from an empty text.
    if (s == QLatin1String("<none>"))
        return std::nullopt;
    return s;
}
} // namespace

class TestContentDisplay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void platforms_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::newRow("douyin") << "douyin" << "抖音";
        QTest::newRow("xhs") << "xhs" << "小红书";
        QTest::newRow("bilibili") << "bilibili" << "B站";
        QTest::newRow("shipinhao") << "shipinhao" << "视频号";
        QTest::newRow("wechat_mp") << "wechat_mp" << "公众号";
        QTest::newRow("kuaishou") << "kuaishou" << "快手";
        QTest::newRow("weibo") << "weibo" << "微博";
        // A key with no label is shown as it is, so a new platform still has a name on screen.
        QTest::newRow("unknown stays") << "tiktok" << "tiktok";
        QTest::newRow("empty stays") << "" << "";
    }
    void platforms()
    {
        QFETCH(QString, key);
        QFETCH(QString, label);
        QCOMPARE(platformLabel(key), label);
    }

    // The publish desk's table names each platform as every other view does (it wrote "B站"
    // where the re-posting views wrote "B 站").
    void publishTableNamesPlatformsAlike()
    {
        const QList<PublishPlatform> table = publishPlatforms();
        // Without this check an empty table would skip the loop and pass.
        QVERIFY(!table.isEmpty());
        for (const PublishPlatform &p : table) {
            QCOMPARE(p.label, platformLabel(p.key));
            // Two lookups lead to a label, and both must agree with the table.
            QCOMPARE(platformLabelOf(p.key), platformLabel(p.key));
        }
    }

    void likes_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0";
        QTest::newRow("9999") << qint64(9999) << "9999";
        QTest::newRow("10000") << qint64(10000) << "1.0 万";
        // From 10000 on the figure is given in units of 10000 with one decimal: 12345 is 1.2345,
        // shown as 1.2.
        QTest::newRow("12345") << qint64(12345) << "1.2 万";
        // The decimal is dropped from 1000000 on, and the number before rounding decides: 999999
        // is below that, so 99.9999 is shown as 100.0, while 1000000 gives 100.
        QTest::newRow("999999 decimals chosen before rounding") << qint64(999999) << "100.0 万";
        QTest::newRow("1000000") << qint64(1000000) << "100 万";
        QTest::newRow("1234567") << qint64(1234567) << "123 万";
        // A negative number lies below 10000 and keeps its plain digits.
        QTest::newRow("negative") << qint64(-25000) << "-25000";
    }
    void likes()
    {
        QFETCH(qint64, n);
        QFETCH(QString, text);
        QCOMPARE(likesText(n), text);
    }

    // Days are local calendar days whatever the machine's zone (this class runs under several).
    void days_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");   // dayKey of parseDay, "-" for nothing
        QTest::addColumn<QString>("month"); // yearMonth
        QTest::newRow("absent") << "<none>" << "-" << "";
        // A day needs ten characters; this text has nine.
        QTest::newRow("nine characters") << "2027-04-0" << "-" << "";
        QTest::newRow("plain day") << "2027-03-05" << "2027-03-05" << "2027 年 3 月";
        QTest::newRow("timestamp in UTC") << "2027-04-09T08:30:00Z" << "2027-04-09" << "2027 年 4 月";
        // The day is the one written in the text. Converted to UTC, this moment would be 04:30 on
        // 1 January 2028, and both the day and the month would change.
        QTest::newRow("late evening with an offset") << "2027-12-31T23:30:00-05:00" << "2027-12-31" << "2027 年 12 月";
        // This text has ten characters, so its length alone does not rule it out.
        QTest::newRow("unparseable") << "not-a-day!" << "-" << "";
        // The shape is right, but February 2027 has 28 days, so the result is nothing and not a
        // day moved into March.
        QTest::newRow("impossible day") << "2027-02-30" << "-" << "";
        QTest::newRow("spring-forward day in New York") << "2027-03-14" << "2027-03-14" << "2027 年 3 月";
    }
    void days()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, month);
        const std::optional<QDate> d = parseDay(opt(text));
        // The dash stands for no date, so that a failed parse can be compared as text like the
        // other rows.
        QCOMPARE(d ? dayKey(*d) : QStringLiteral("-"), key);
        // yearMonth gets the text and not the parsed day, so it must refuse bad text by itself,
        // with an empty result.
        QCOMPARE(yearMonth(opt(text)), month);
    }

    void dayTexts()
    {
        QCOMPARE(dayKey(QDate(2027, 3, 5)), QStringLiteral("2027-03-05"));
        // Month and day are written without leading zeros here, unlike in dayKey.
        QCOMPARE(longDay(QDate(2027, 3, 5)), QStringLiteral("3 月 5 日 · 周五"));
        QCOMPARE(longDay(QDate(2027, 11, 28)), QStringLiteral("11 月 28 日 · 周日"));
        QCOMPARE(longDay(QDate(2027, 3, 1)), QStringLiteral("3 月 1 日 · 周一"));
        QCOMPARE(dayPart(QStringLiteral("2026-03-01T08:00:00+08:00")), QStringLiteral("2026-03-01"));
        // Text that holds no day comes back unchanged.
        QCOMPARE(dayPart(QStringLiteral("昨天")), QStringLiteral("昨天"));
        // Fourteen days on from a day before the clocks change keep their calendar days.
        const QDate start(2027, 3, 8);
        // The start is the first of the fourteen days, so 13 are added: 8 March gives 21 March.
        // QDate counts calendar days, so an hour lost in between cannot shift the result.
        QCOMPARE(dayKey(start.addDays(13)), QStringLiteral("2027-03-21"));
    }

    void tierChips_data()
    {
        QTest::addColumn<QString>("tier");
        QTest::addColumn<bool>("large");
        QTest::addColumn<QString>("unknown");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tone");
        QTest::addColumn<bool>("bold");
        // The tones travel through the table as int, which Qt Test can store and print without
        // TierTone being registered as a metatype.
        const int gold = int(TierTone::gold), muted = int(TierTone::muted), faint = int(TierTone::faint);
        QTest::newRow("S") << "S" << false << "" << "S" << gold << true;
        QTest::newRow("S large") << "S" << true << "" << "S 级" << gold << true;
        QTest::newRow("A") << "A" << false << "" << "A" << muted << true;
        QTest::newRow("A large") << "A" << true << "" << "A 级" << muted << true;
        QTest::newRow("B large") << "B" << true << "" << "B 级" << muted << true;
        QTest::newRow("unverified") << "unverified" << false << "" << "没爆过" << faint << false;
        // C is treated as no grade, so even the large chip shows the unknown label, without 级.
        QTest::newRow("large C shows the unknown label") << "C" << true << "" << "没爆过" << faint << false;
        // The label for an unknown tier can be replaced by the caller.
        QTest::newRow("archive label") << "unverified" << false << "未发" << "未发" << faint << false;
        QTest::newRow("lower-case s is no grade") << "s" << false << "" << "没爆过" << faint << false;
    }
    void tierChips()
    {
        QFETCH(QString, tier);
        QFETCH(bool, large);
        QFETCH(QString, unknown);
        QFETCH(QString, text);
        QFETCH(int, tone);
        QFETCH(bool, bold);
        // An empty cell calls the two-argument form, so that the function's own default label is
        // tested. Passing the empty text on would ask for an empty label.
        const TierChipSpec spec = unknown.isEmpty() ? tierChipSpec(tier, large) : tierChipSpec(tier, large, unknown);
        QCOMPARE(spec.text, text);
        QCOMPARE(int(spec.tone), tone);
        QCOMPARE(spec.bold, bold);
    }

    // The first matching row wins: kind "rest" before any state, "posted" before the kinds.
    void actionsAndTodos_data()
    {
        QTest::addColumn<QString>("queue"); // "-": no queue item
        QTest::addColumn<QString>("item");  // "-": no library item
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("todo"); // "-": not asked (no queue item)
        const QString posted = QStringLiteral("已经发出去了。七天后回来看它这次的表现。");
        const QString again = QStringLiteral("今天要做的:这条改个标题、换张封面再发一遍(点「改一下再发」)。");
        const QString asIs = QStringLiteral("今天要做的:把这条你发过的原样再发一次 —— 数据好,不用重拍。");
        const QString first = QStringLiteral("今天要做的:把这条发出去。");
        const QString make = QStringLiteral("今天要做的:用库里的素材做一条新的,再发出去。");
        const QString shoot = QStringLiteral("今天要做的:按下面这句话拍一条,拍完回来发。");
        const QString pick = QStringLiteral("今天要做的:挑一条发出去。");
        QTest::newRow("no queue item") << "-" << "-" << "排今天这条" << int(TodayIcon::pick) << "-";
        QTest::newRow("rest") << "{'kind': 'rest'}" << "-" << "排一条上去" << int(TodayIcon::pick) << pick;
        // Kind and state act separately: the button keeps the label of a rest day, while the
        // sentence already says the post is out.
        QTest::newRow("posted rest keeps the rest label")
            << "{'kind': 'rest', 'state': 'posted'}" << "-" << "排一条上去" << int(TodayIcon::pick) << posted;
        QTest::newRow("posted make") << "{'kind': 'make', 'state': 'posted'}" << "-" << "看看发得怎么样"
                                     << int(TodayIcon::stats) << posted;
        // A skipped state changes the button only; the sentence still follows the kind. The
        // library item "{}" exists but has no posting history, so it reads as a first post.
        QTest::newRow("skipped post") << "{'kind': 'post', 'state': 'skipped'}" << "{}" << "重新排一条"
                                      << int(TodayIcon::retry) << first;
        QTest::newRow("deferred shoot") << "{'kind': 'shoot', 'state': 'deferred'}" << "-" << "重新排一条"
                                        << int(TodayIcon::retry) << shoot;
        QTest::newRow("failed post") << "{'kind': 'post', 'state': 'failed'}" << "-" << "再试一次"
                                     << int(TodayIcon::retry) << first;
        QTest::newRow("make") << "{'kind': 'make'}" << "-" << "去做一条" << int(TodayIcon::make) << make;
        // "pushed" does not change the button, so the kind decides.
        QTest::newRow("shoot pushed") << "{'kind': 'shoot', 'state': 'pushed'}" << "-" << "拍好了,去做一条"
                                      << int(TodayIcon::camera) << shoot;
        // A count of earlier posts outranks the publishing date: with both given, the sentence
        // asks for a new title and cover. The next row has the date alone and asks to post it
        // unchanged.
        QTest::newRow("post posted before") << "{'kind': 'post'}"
                                            << "{'times_posted': 2, 'published_at': '2026-01-02'}" << "去发布台"
                                            << int(TodayIcon::send) << again;
        QTest::newRow("post published once") << "{'kind': 'post'}" << "{'published_at': '2026-01-02'}" << "去发布台"
                                             << int(TodayIcon::send) << asIs;
        QTest::newRow("post never published") << "{'kind': 'post'}" << "{'times_posted': 0}" << "去发布台"
                                              << int(TodayIcon::send) << first;
        QTest::newRow("post without item") << "{'kind': 'post'}" << "-" << "去发布台" << int(TodayIcon::send) << first;
        // An unknown kind gets the button of a post but the sentence of a rest day.
        QTest::newRow("unknown kind") << "{'kind': 'live'}" << "-" << "去发布台" << int(TodayIcon::send) << pick;
    }
    void actionsAndTodos()
    {
        QFETCH(QString, queue);
        QFETCH(QString, item);
        QFETCH(QString, action);
        QFETCH(int, icon);
        QFETCH(QString, todo);
        std::optional<ContentQueueItem> q;
        // "-" leaves the item absent, while "{}" would build one from defaults; the two cases can
        // give different answers.
        if (queue != QLatin1String("-"))
            q = ContentQueueItem::fromJson(obj(queue.toUtf8().constData()));
        std::optional<ContentLibraryItem> it;
        if (item != QLatin1String("-"))
            it = ContentLibraryItem::fromJson(obj(item.toUtf8().constData()));
        const TodayAction a = todayAction(q);
        QCOMPARE(a.label, action);
        QCOMPARE(int(a.icon), icon);
        if (q)
            QCOMPARE(todoLine(*q, it), todo);
    }

    void cadences_data()
    {
        QTest::addColumn<QString>("cadence");
        QTest::addColumn<QString>("line");
        // Missing fields give five days with Wednesday and Saturday off, 180 days and two tenths.
        QTest::newRow("default") << "{}" << "每周 5 天,周三周六休 · 180 天不重发 · 重要日子最多两成";
        // The order of the weekdays does not matter, and with all seven given the part about days
        // off disappears.
        QTest::newRow("all seven days, no events") << "{'weekdays': [7, 1, 2, 3, 4, 5, 6], 'event_share': 0}"
                                                   << "每周 7 天 · 180 天不重发 · 不排重要日子";
        // The days off are those not listed, named from Monday to Sunday: with only 3 given, the
        // other six appear.
        QTest::newRow("one day, a tenth") << "{'weekdays': [3], 'no_repeat_days': 90, 'event_share': 10}"
                                          << "每周 1 天,周一周二周四周五周六周日休 · 90 天不重发 · 重要日子最多一成";
        // The share is matched, not calculated: 0 and 10 have their own words, and 35 gets the
        // same words as the default.
        QTest::newRow("other share reads two tenths") << "{'weekdays': [1, 2, 3, 4, 5, 6], 'event_share': 35}"
                                                      << "每周 6 天,周日休 · 180 天不重发 · 重要日子最多两成";
    }
    void cadences()
    {
        QFETCH(QString, cadence);
        QFETCH(QString, line);
        QCOMPARE(cadenceLine(ContentCadence::fromJson(obj(cadence.toUtf8().constData()))), line);
    }
};
MEWSTEAD_TEST(TestContentDisplay)

#include "test_content_display.moc"
