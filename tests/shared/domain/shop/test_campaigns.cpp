// Campaign states and their lines at a fixed instant near Beijing midnight,
// times in every form, the content and statistics lines, popup and queue texts,
// the discount of a special price and the birth text of a litter.
#include "shared/domain/shop/campaigns.h"
#include "tests/support/test_registry.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTest>

using namespace shop;

namespace {

// Builds the instant in UTC, so expected values do not depend on the zone of the machine. The
// tests add eight hours by hand to reach the Beijing day.
qint64 utc(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC).toMSecsSinceEpoch();
}

// 2024-06-01 15:30 UTC is 23:30 in Beijing.
const qint64 kNow = utc(2024, 6, 1, 15, 30);

} // namespace

class TestCampaigns : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void times()
    {
        const qint64 ms = utc(2024, 6, 1, 8, 0);
        // The same instant as 1717228800 seconds and, below, as 1717228800000 milliseconds. Both
        // arrive as plain numbers, so the unit has to be told from the size.
        QCOMPARE(campaignMs(double(ms / 1000)), std::optional<qint64>(ms));
        QCOMPARE(campaignMs(double(ms)), std::optional<qint64>(ms));
        QCOMPARE(campaignMs(QString::number(ms / 1000)), std::optional<qint64>(ms));
        // A trailing Z marks UTC. The next form has no zone and is read as Beijing time, where
        // 16:00 is the same instant as 08:00 UTC.
        QCOMPARE(campaignMs("2024-06-01T08:00:00Z"), std::optional<qint64>(ms));
        QCOMPARE(campaignMs("2024-06-01T16:00:00"), std::optional<qint64>(ms)); // Beijing's wall clock
        QCOMPARE(campaignMs(" 2024-06-01 16:00:00.000 "), std::optional<qint64>(ms));
        // None of these is a time. In particular true must not pass as the number 1, and a list is
        // not searched for a time inside it.
        for (const QJsonValue &none : {QJsonValue(0), QJsonValue(-5), QJsonValue("  "), QJsonValue("soon"), QJsonValue(true),
                                       QJsonValue(QJsonArray{1})})
            QCOMPARE(campaignMs(none), std::nullopt);
        QCOMPARE(bjDateTime(kNow), u"2024-06-01 23:30"_qs);
        // 16:00 UTC is exactly midnight in Beijing, so the day is already the 2nd.
        QCOMPARE(bjMonthDay(utc(2024, 6, 1, 16, 0)), u"6月2日"_qs);
    }

    void states_data()
    {
        QTest::addColumn<QJsonObject>("campaign");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("line");
        const QString past = QStringLiteral("2024-05-20T04:00:00Z");
        // A past end outranks the switch: the campaign is ended, not off, although is_active is
        // false.
        QTest::newRow("switched off, ended") << QJsonObject{{"is_active", false}, {"end_time", past}}
                                             << int(CampaignState::ended) << "5月20日结束";
        QTest::newRow("ended without a switch") << QJsonObject{{"end_time", past}} << int(CampaignState::ended) << "5月20日结束";
        QTest::newRow("off, no end") << QJsonObject{{"is_active", false}} << int(CampaignState::off) << "已下架";
        // The number 0 switches a campaign off just as false does. Its end still lies ahead, so
        // the line names the day once planned.
        QTest::newRow("off with an end") << QJsonObject{{"is_active", 0}, {"end_time", "2024-06-10T04:00:00Z"}}
                                         << int(CampaignState::off) << "原定到 6月10日";
        // The switch accepts true and the number 1 but not the text, unlike queue_limit and
        // frequency further down, where number texts are read.
        QTest::newRow("text 1 is not on") << QJsonObject{{"is_active", "1"}} << int(CampaignState::off) << "已下架";
        QTest::newRow("scheduled") << QJsonObject{{"is_active", 1}, {"start_time", "2024-06-03T02:00:00Z"},
                                                  {"end_time", "2024-06-09T02:00:00Z"}}
                                   << int(CampaignState::scheduled) << "6月3日开始 · 到 6月9日";
        // The service writes its times on Beijing's wall clock: a late start keeps its day in every zone.
        QTest::newRow("scheduled, times without a zone")
            << QJsonObject{{"is_active", 1}, {"start_time", "2024-06-03 23:30:00"}, {"end_time", "2024-06-09T23:59:59.000"}}
            << int(CampaignState::scheduled) << "6月3日开始 · 到 6月9日";
        // With neither start nor end there is nothing to wait for or count down, so the line is
        // the bare state.
        QTest::newRow("live, no times") << QJsonObject{{"is_active", true}} << int(CampaignState::live) << "进行中";
        // 15:50 UTC is still 23:50 of the same Beijing day.
        QTest::newRow("ends later today in Beijing")
            << QJsonObject{{"is_active", true}, {"start_time", "2024-05-25T02:00:00Z"}, {"end_time", "2024-06-01T15:50:00Z"}}
            << int(CampaignState::live) << "今天结束 · 5月25日 – 6月1日";
        // 16:30 UTC is 00:30 of the next Beijing day.
        QTest::newRow("ends after Beijing midnight")
            << QJsonObject{{"is_active", true}, {"end_time", "2024-06-01T16:30:00Z"}} << int(CampaignState::live)
            << "还剩 1 天 · 6月2日";
        // The end is 11:00 on 3 June in Beijing, given in seconds. From now that is 35.5 hours,
        // less than two full days, but the line counts calendar days from the 1st to the 3rd and
        // says 2.
        QTest::newRow("two Beijing days left")
            << QJsonObject{{"is_active", true}, {"end_time", double(utc(2024, 6, 3, 3, 0) / 1000)}} << int(CampaignState::live)
            << "还剩 2 天 · 6月3日";
    }
    void states()
    {
        QFETCH(QJsonObject, campaign);
        // The state travels as an int, so the enum does not have to be registered as a meta-type
        // for the table.
        QFETCH(int, state);
        QFETCH(QString, line);
        QCOMPARE(int(campaignStateOf(campaign, kNow)), state);
        QCOMPARE(campaignStateLine(campaign, kNow), line);
    }

    void materialsAndLines()
    {
        // The bare 5 is dropped because it is not an object. The object without a cat_id stays,
        // since its keys are not checked, which makes two.
        QCOMPARE(campaignMaterials("[{\"cat_id\": 3}, 5, {\"a\": 1}]").size(), 2);
        QVERIFY(campaignMaterials("{oops").isEmpty());
        QVERIFY(campaignMaterials(QJsonObject{}).isEmpty());
        QList<QJsonObject> pets;
        for (const char *name : {"团子", "", "墨砚", "雪球"})
            pets << QJsonObject{{"cat_name", QString::fromUtf8(name)}};
        // The empty name is skipped and the first two remaining names are shown, while the total
        // still counts all four pets.
        QCOMPARE(campaignContentLine("cat_special_offer", pets), u"团子、墨砚 等 4 只"_qs);
        // With no name to show, the line is reduced to the count.
        QCOMPARE(campaignContentLine("cat_special_offer", {QJsonObject{}, QJsonObject{}, QJsonObject{}}), u"3 只"_qs);
        // The frequency is read from a text as well as from a number, so "1" means once a day.
        QCOMPARE(campaignContentLine("popup_ad", {QJsonObject{{"frequency", "1"}, {"linkType", "goods"}}}),
                 u"每天一次 · 点击跳到商品"_qs);
        // 2.5 is not cut to 2; it falls back to showing the popup at every opening. The missing
        // linkType gives the text for no jump.
        QCOMPARE(campaignContentLine("popup_ad", {QJsonObject{{"frequency", 2.5}}}), u"每次打开小程序 · 点击不跳转"_qs);
        // A limit of 0 means no limit, so no number appears. The queue counts as open although
        // open_queue is absent.
        QCOMPARE(campaignContentLine("litter_preview", {QJsonObject{{"queue_limit", 0}}}), u"开放排队"_qs);
        QCOMPARE(queueState(QJsonObject{{"queue_limit", 0}}), u"开放 · 不限人数"_qs);
        QCOMPARE(queueText(QJsonObject{{"queue_limit", "5"}}), u"开放排队 · 最多 5 人"_qs);
        // A fractional limit is not rounded; it becomes 0 and so reads as unlimited.
        QCOMPARE(queueLimit(QJsonObject{{"queue_limit", 5.5}}), qint64(0));
        // A closed queue outranks its limit, so the 9 is not mentioned.
        QCOMPARE(queueState(QJsonObject{{"open_queue", false}, {"queue_limit", 9}}), u"不开放"_qs);
        QCOMPARE(campaignContentLine("other", pets), QString());

        // Counts of zero are left out of the line, so the clicks do not appear.
        QCOMPARE(campaignStatsLine("popup_ad", QJsonObject{{"popup_view", 12}, {"popup_click", 0}}),
                 std::optional<QString>(u"弹出 12"_qs));
        // With no counts there is no line at all, whereas the pairs on the next line keep both
        // entries.
        QCOMPARE(campaignStatsLine("litter_preview", QJsonObject{}), std::nullopt);
        QCOMPARE(campaignStatsPairs("litter_preview", QJsonObject{}).size(), 2);
        QVERIFY(campaignStatsPairs("popup_ad", QJsonValue(3)).isEmpty());
    }

    void popupLinks_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("detail");
        // A doubled leading slash is reduced to one.
        QTest::newRow("function") << "function" << "//pages/x" << "/pages/x";
        // The address sits percent-encoded in the url parameter. It has to be cut at the & before
        // decoding, since a decoded address may contain such a character itself.
        QTest::newRow("wechat") << "wechat" << "/w?url=https%3A%2F%2Fmp.example%2Fs%3Fa%3D1&x=2" << "https://mp.example/s?a=1";
        // One malformed escape leaves the whole value undecoded, including the valid %3A, so a
        // half-decoded address is not shown.
        QTest::newRow("a bad escape") << "wechat" << "/w?url=https%3A%2%ZZ" << "https%3A%2%ZZ";
        // The id is found by its name, although another parameter stands before it. Without an id
        // the next row shows the path itself.
        QTest::newRow("cat id") << "cat" << "/pages/cat?from=a&id=1001" << "ID 1001";
        QTest::newRow("cat without id") << "cat" << "/pages/cat" << "/pages/cat";
        // This link type has no detail to show, even though a link is present.
        QTest::newRow("special") << "special" << "/pages/s" << "";
        QTest::newRow("category") << "category" << " /pages/c " << "/pages/c";
        QTest::newRow("empty") << "cat" << "  " << "";
    }
    void popupLinks()
    {
        QFETCH(QString, type);
        QFETCH(QString, link);
        QFETCH(QString, detail);
        QCOMPARE(popupLinkDetail(QJsonObject{{"linkType", type}, {"link", link}}), detail);
    }

    void discounts()
    {
        // 680 / 800 is 0.85, shown in tenths as 8.5. Below, 800 / 1000 gives a plain 8 with no
        // trailing ".0".
        QCOMPARE(campaignDiscountLabel("680", "800"), std::optional<QString>(u"8.5 折"_qs));
        QCOMPARE(campaignDiscountLabel(" 800 ", "1000"), std::optional<QString>(u"8 折"_qs));
        // Equal prices are no discount, so there is no label.
        QCOMPARE(campaignDiscountLabel("800", "800"), std::nullopt);
        QCOMPARE(campaignDiscountLabel("", "800"), std::nullopt);
        // An original price of 0 would be a division by zero. A special price of 0, on the next
        // line, gives no label either.
        QCOMPARE(campaignDiscountLabel("10", "0"), std::nullopt);
        QCOMPARE(campaignDiscountLabel("0", "10"), std::nullopt);
    }

    void litters()
    {
        const qint64 bred = utc(2024, 3, 1, 4, 0);
        // The breeding date is in milliseconds. 1 March plus 65 days is 5 May, which falls in the
        // first ten days of the month.
        QCOMPARE(litterWhen(QJsonObject{{"status", 1}, {"plane_breeding_date", bred}}), u"预计 5月上旬出生"_qs); // + 65 days
        QCOMPARE(litterWhen(QJsonObject{{"status", 0}}), u"还没配种"_qs);
        // Bred but without a breeding date: nothing can be estimated, so the text stays empty.
        QCOMPARE(litterWhen(QJsonObject{{"status", 1}}), QString());
        // 17:00 UTC on 4 May is 01:00 on 5 May in Beijing, so the birth takes the later day. The
        // time comes in seconds here, unlike the breeding date above.
        QCOMPARE(litterWhen(QJsonObject{{"status", 2}, {"actual_production_date", double(utc(2024, 5, 4, 17, 0) / 1000)},
                                        {"production_count", 4}}),
                 u"5月5日出生 · 4 只"_qs);
    }
};
MEWSTEAD_TEST(TestCampaigns)

#include "test_campaigns.moc"
