// Stud-service deals: the typed mating time, the bodies in epoch seconds, the
// create body's number forms, the figures and the pills of each state.
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/breeding/stud_deals.h"
#include "tests/support/test_registry.h"

#include <QJsonDocument>
#include <QTest>

// Follows a deal from the typed forms to the request bodies and then to its texts and allowed
// actions. The body builders return an optional, empty when a required entry cannot be read.
class TestStudDeals : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hhmm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minutes"); // -1 none
        // The result is minutes after midnight: 20 * 60 + 30 = 1230. One separator may stand
        // between hours and minutes, or none at all.
        QTest::newRow("20:30") << "20:30" << 1230;
        QTest::newRow("2030") << "2030" << 1230;
        QTest::newRow("20.30") << "20.30" << 1230;
        QTest::newRow("20点30") << "20点30" << 1230;
        QTest::newRow("8:05") << " 8:05 " << 485;
        // Hours end at 23 and minutes at 59, and the minutes need two digits.
        QTest::newRow("24:00") << "24:00" << -1;
        QTest::newRow("20:60") << "20:60" << -1;
        QTest::newRow("20:3") << "20:3" << -1;
        // The whole trimmed text must be a time; one found inside other text is refused.
        QTest::newRow("a20:30") << "a20:30" << -1;
        // QChar::isDigit accepts these digits, so a parser built on it alone would let them
        // through.
        QTest::newRow("Arabic-Indic digits") << "٢٠:٣٠" << -1;
        QTest::newRow("two separators") << "20::30" << -1;
    }
    void hhmm()
    {
        QFETCH(QString, text);
        QFETCH(int, minutes);
        const std::optional<int> m = studParseHhmm(text);
        QCOMPARE(m ? *m : -1, minutes);
    }

    void bodies()
    {
        const qint64 t = *CalendarDate::encode(QDate(2026, 12, 15));
        // The day is cut from milliseconds to seconds and the time of day added: 20:30 is 1230
        // minutes, or 73,800 seconds.
        QCOMPARE(studMatingBody(t, "20:30", "", "  ")->value("mating_date").toInteger(), t / 1000 + 73'800);
        // A duration of 0 and blank notes add no key, and neither does a duration that is not a
        // number. Such entries do not stop the body from being built; an unreadable time does.
        QCOMPARE(*studMatingBody(t, "20:30", "0", ""), (QJsonObject{{"mating_date", t / 1000 + 73'800}}));
        QCOMPARE(studMatingBody(t, "20:30", "abc", "")->contains("mating_duration"), false);
        QCOMPARE(studMatingBody(t, "20:30", " 25 ", " 顺利 ")->value("mating_duration"), QJsonValue(25));
        QCOMPARE(studMatingBody(t, "20:30", "", " 顺利 ")->value("notes"), QJsonValue("顺利"));
        QVERIFY(!studMatingBody(t, "晚上", "", ""));
        // Five hours past midnight is brought back to the start of the day before it becomes
        // seconds.
        QCOMPARE(studPregnancyBody(t + 5 * 3'600'000), (QJsonObject{{"confirmed_at", t / 1000}}));
        // Zero kittens is a valid result and is sent, with the one number filling both offspring
        // counts. A negative number or a word gives no body.
        QCOMPARE(*studDeliveryBody(t, "0"),
                 (QJsonObject{{"actual_delivery_date", t / 1000}, {"offspring_count", 0}, {"offspring_alive", 0}}));
        QVERIFY(!studDeliveryBody(t, "-1"));
        QVERIFY(!studDeliveryBody(t, "三"));
    }

    void createBodyKeepsItsNumberForms()
    {
        StudCreateForm f;
        // Without a stud there is no body.
        QVERIFY(!studCreateBody(f));
        f.studCatId = "1001";
        f.type = "2";
        f.price = " 300 ";
        f.deposit = "0";
        f.damName = "  ";
        f.clientName = " 王女士 ";
        // Compared as bytes because the number form matters: the price must read 300.0, and parsed
        // JSON would not tell it from 300. The deposit of 0 and the blank dam name are left out,
        // and the client name is trimmed.
        QCOMPARE(*studCreateBody(f),
                 QByteArray(R"({"stud_cat_id":1001,"transaction_type":2,"price":300.0,"external_client_name":"王女士"})"));
        // The same form goes on with its stud and client. An unreadable type falls back to 1, an
        // unreadable price is left out, and the deposit of 99.5 now appears.
        f.type = "x";
        f.price = "abc";
        f.deposit = "99.5";
        QCOMPARE(*studCreateBody(f),
                 QByteArray(R"({"stud_cat_id":1001,"transaction_type":1,"deposit":99.5,"external_client_name":"王女士"})"));
    }

    // The 借配 form offers the studs that may be bred and keeps its fees to what the record holds.
    void studsAndFees()
    {
        const QDate today(2026, 12, 15);
        const auto born = [](int y, int m) { return *CalendarDate::encode(QDate(y, m, 1)); };
        // Each cat but the second fails one condition: 1 is two months old, 3 has category 5 and 4
        // has sex 2.
        const QList<QJsonObject> herd{QJsonObject{{"id", 1}, {"sex", 1}, {"name", "小墨"}, {"birthday", born(2026, 10)}},
                                      QJsonObject{{"id", 2}, {"sex", 1}, {"name", "拿铁"}, {"birthday", born(2021, 3)}},
                                      QJsonObject{{"id", 3}, {"sex", 1}, {"name", "摩卡"}, {"birthday", born(2021, 3)}, {"category", 5}},
                                      QJsonObject{{"id", 4}, {"sex", 2}, {"name", "云朵"}, {"birthday", born(2021, 3)}}};
        // The id is handed over as text, the form in which StudCreateForm keeps it.
        QCOMPARE(studChoices(herd, today), (QList<std::pair<QString, QString>>{{"2", "拿铁"}}));
        StudCreateForm f;
        f.price = "300";
        // An empty deposit is no error.
        QVERIFY(!studFeeRefusal(f));
        f.deposit = "99.999";
        QCOMPARE(studFeeRefusal(f).value_or(QString()), u"定金最多两位小数(到分)"_qs);
        // The deposit is still wrong at this point, so the message about the price shows that the
        // price is checked first.
        f.price = "abc";
        QCOMPARE(studFeeRefusal(f).value_or(QString()), u"借配费不是有效金额"_qs);
    }

    void figuresAndTexts()
    {
        const QList<QJsonObject> deals{QJsonObject{{"status", 2}, {"price", "100"}},
                                       QJsonObject{{"status", 4}, {"price", 50}},
                                       QJsonObject{{"status", 0}, {"price", 80}}};
        const StudFigures f = StudFigures::of(deals);
        // 100 sent as text and 50 sent as a number add up to 150; the 80 of the deal with status 0
        // is not income.
        QCOMPARE(f.income, u"¥150"_qs);
        QCOMPARE((QList<int>{f.active, f.waiting, f.pregnant}), (QList<int>{2, 1, 0}));
        QCOMPARE(StudFigures::of({}).income, u"¥0"_qs);
        // A fraction is written with two decimals, while a whole amount has none.
        QCOMPARE(studPriceText(QJsonObject{{"price", "99.5"}}), u"¥99.50"_qs);
        QCOMPARE(studPriceText(QJsonObject{{"price", 100}}), u"¥100"_qs);
        // A fee reads as a cat's price does everywhere: grouped thousands.
        QCOMPARE(studPriceText(QJsonObject{{"price", 12000}}), u"¥12,000"_qs);
        QCOMPARE(StudFigures::of({QJsonObject{{"status", 3}, {"price", "3500"}}}).income, u"¥3,500"_qs);
        // A price that is not a number gives no text instead of a zero amount.
        QCOMPARE(studPriceText(QJsonObject{{"price", "免费"}}), QString());
        // A missing stud and a missing dam get different words: a general name for the stud, and
        // to be decided for the dam.
        QCOMPARE(studPair(QJsonObject{{"external_dam_name", "咪咪"}}), u"种公 × 咪咪"_qs);
        QCOMPARE(studPair(QJsonObject{{"stud_cat_name", "可乐"}}), u"可乐 × 待定"_qs);
        // The creation date is the last part, and without one the separator before it stays.
        QCOMPARE(studSubtitle(QJsonObject{{"link_status", "linked"}, {"transaction_type", 2}}), u"分窝 · 已关联 · "_qs);
        // A deal with no type reads as a cash deal, and the time of day is cut from the date.
        QCOMPARE(studSubtitle(QJsonObject{{"external_client_name", "王女士"}, {"created_at", "2026-12-01 10:00"}}),
                 u"现金交易 · 王女士 · 2026-12-01"_qs);
    }

    void pills_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QStringList>("pills");
        // The lists are compared in order, so these rows also fix the order in which the pills
        // stand.
        QTest::newRow("waiting") << 1 << false << QStringList{"录入配种", "取消借配", "删除"};
        QTest::newRow("mated") << 2 << false << QStringList{"录入配种", "确认怀孕", "标记失败", "取消借配", "删除"};
        // A linked deal loses the delete pill. In the last two rows, failed and cancelled, that
        // leaves nothing.
        QTest::newRow("pregnant, linked") << 3 << true << QStringList{"确认生产", "标记失败", "取消借配"};
        QTest::newRow("born") << 4 << false << QStringList{"删除"};
        QTest::newRow("failed, linked") << 5 << true << QStringList{};
        QTest::newRow("cancelled, linked") << 9 << true << QStringList{};
    }
    void pills()
    {
        QFETCH(int, status);
        QFETCH(bool, linked);
        QFETCH(QStringList, pills);
        QJsonObject d{{"status", status}};
        if (linked)
            d.insert("link_status", "linked");
        QCOMPARE(studActions(d, false), pills);
        // With the second argument true no pill is offered, whatever the status or link.
        QVERIFY(studActions(d, true).isEmpty());
    }
};
MEWSTEAD_TEST(TestStudDeals)

#include "test_stud_deals.moc"
