// Rating dimensions (summary, delete question, full-score choices, the checked
// body) and bargaining offers (the buyer's form and the card's lines).
#include "shared/domain/customers/bargain.h"
#include "shared/domain/customers/rating.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace customers;

// Two independent subjects share this class. The rating slots follow a dimension from its summary
// to the body sent on saving; the bargaining slots parse the buyer's form once with bargainForm
// and hand the result to the price, contact and extra readers. Both must cope with numbers as text
// and with unusable input.
class TestRating : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void summaries_data()
    {
        QTest::addColumn<QJsonObject>("dimension");
        QTest::addColumn<QString>("summary");
        QTest::newRow("higher") << QJsonObject{{"kind", 1}, {"max_score", 10}} << u"越高越好 · 满分 10"_qs;
        QTest::newRow("lower, as text") << QJsonObject{{"kind", "2"}, {"max_score", "5"}} << u"越低越好 · 满分 5"_qs;
        // An empty label and a missing one are treated alike: both ends fall back to "低" and "高".
        QTest::newRow("scale without words") << QJsonObject{{"kind", 3}, {"low_label", ""}} << u"性格描述 · 低 ↔ 高"_qs;
        QTest::newRow("scale") << QJsonObject{{"kind", 3}, {"low_label", "独立"}, {"high_label", "粘人"}} << u"性格描述 · 独立 ↔ 粘人"_qs;
        // A kind that is not known reads like kind 1, higher is better.
        QTest::newRow("unknown kind") << QJsonObject{{"kind", 9}, {"max_score", 5}} << u"越高越好 · 满分 5"_qs;
    }
    void summaries()
    {
        QFETCH(QJsonObject, dimension);
        QFETCH(QString, summary);
        QCOMPARE(ratingSummary(dimension), summary);
    }

    void deleteQuestions()
    {
        // The question opens differently for a count of 3, for 0 and for a missing count. Only the
        // opening is compared, so the rest of the wording is free to change.
        QVERIFY(ratingDeleteMessage(QJsonObject{{"name", "毛量"}, {"used_count", 3}}).startsWith(u"有 3 只猫打过「毛量」"_qs));
        QVERIFY(ratingDeleteMessage(QJsonObject{{"name", "毛量"}, {"used_count", 0}}).startsWith(u"「毛量」还没有猫打过分。"_qs));
        QVERIFY(ratingDeleteMessage(QJsonObject{{"name", "毛量"}}).startsWith(u"「毛量」"_qs));
    }

    void fullScoreChoices()
    {
        const auto seven = maxScoreChoices(QJsonObject{{"max_score", 7}});
        // 7 is not one of the two standard scores, so it is added at the end to keep the current
        // value selectable. 10 is one of them and adds nothing.
        QCOMPARE(seven.size(), 3);
        QCOMPARE(seven.last(), (std::pair<QString, QString>{u"7"_qs, u"满分 7"_qs}));
        QCOMPARE(maxScoreChoices(QJsonObject{{"max_score", 10}}).size(), 2);
        QCOMPARE(maxScoreChoices(QJsonObject{}).size(), 2);
    }

    void bodies_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("spaces only") << u"   "_qs << QString() << u"请输入名称"_qs;
        QTest::newRow("seven characters") << u"粘人"_qs << u"一二三四五六七"_qs << u"两头的说法每边最多 6 个字"_qs;
        // The limit applies after trimming: the text has 8 characters with its spaces and 6
        // without.
        QTest::newRow("six characters") << u"粘人"_qs << u" 一二三四五六 "_qs << QString();
        // Six family emoji: many code units each, one character a person sees each.
        QTest::newRow("six ZWJ emoji") << u"粘人"_qs << QString::fromUtf8("👨‍👩‍👧👨‍👩‍👧👨‍👩‍👧👨‍👩‍👧👨‍👩‍👧👨‍👩‍👧") << QString();
    }
    void bodies()
    {
        QFETCH(QString, name);
        QFETCH(QString, low);
        QFETCH(QString, refusal);
        // The form uses snake_case keys and numbers as text; the body checked below has camelCase
        // keys and real numbers.
        const auto body = ratingBody(QJsonObject{{"name", name}, {"low_label", low}, {"high_label", "高"}, {"kind", "3"},
                                                 {"max_score", "10"}, {"description", " 说明 "}});
        if (!refusal.isEmpty()) {
            QCOMPARE(std::get<QString>(body), refusal);
            return;
        }
        const QJsonObject b = std::get<QJsonObject>(body);
        QCOMPARE(b.value("lowLabel").toString(), low.trimmed());
        QCOMPARE(b.value("highLabel").toString(), u"高"_qs);
        QCOMPARE(b.value("maxScore").toInt(), 10);
        QCOMPARE(b.value("kind").toInt(), 3);
        // The description keeps its outer spaces, whereas the labels are trimmed.
        QCOMPARE(b.value("description").toString(), u" 说明 "_qs);
        QVERIFY(!b.contains("low_label") && !b.contains("max_score"));
    }

    void unreadableChoicesFallBack()
    {
        const QJsonObject b = std::get<QJsonObject>(ratingBody(QJsonObject{{"name", "x"}, {"kind", "?"}, {"max_score", ""}}));
        // A kind or full score that cannot be read does not refuse the save; it becomes 1 and 5.
        QCOMPARE(b.value("kind").toInt(), 1);
        QCOMPARE(b.value("maxScore").toInt(), 5);
    }

    void bargainForms_data()
    {
        QTest::addColumn<QJsonValue>("form");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QString>("extra");
        QTest::newRow("full") << QJsonValue(u"{\"价格\":\"6800\",\"联系人\":\"吴先生\",\"联系方式\":\"139\",\"现居城市\":\"杭州\",\"购猫目的\":\"陪伴\"}"_qs)
                              << u"¥6,800"_qs << u"吴先生 · 139"_qs << u"杭州 · 陪伴"_qs;
        // Without a name the contact line says "买家", and the separator stays even though no
        // contact follows it.
        QTest::newRow("purpose only") << QJsonValue(u"{\"购猫目的\":\"陪伴\"}"_qs) << u"—"_qs << u"买家 · "_qs << u"陪伴"_qs;
        QTest::newRow("a list") << QJsonValue(u"[1,2]"_qs) << u"—"_qs << u"买家 · "_qs << QString();
        QTest::newRow("empty text") << QJsonValue(u""_qs) << u"—"_qs << u"买家 · "_qs << QString();
        QTest::newRow("broken") << QJsonValue(u"{\"价格\":"_qs) << u"—"_qs << u"买家 · "_qs << QString();
        // The form is read from text alone: a ready-made map is ignored, so its price of 1 does
        // not appear.
        QTest::newRow("a map, not text") << QJsonValue(QJsonObject{{"价格", "1"}}) << u"—"_qs << u"买家 · "_qs << QString();
    }
    void bargainForms()
    {
        QFETCH(QJsonValue, form);
        QFETCH(QString, price);
        QFETCH(QString, contact);
        QFETCH(QString, extra);
        const QJsonObject f = bargainForm(form);
        QCOMPARE(bargainPrice(f), price);
        QCOMPARE(bargainContact(f), contact);
        QCOMPARE(bargainExtra(f), extra);
    }

    void pendingOffers()
    {
        // A missing reply counts the same as 0, so the offer is still pending.
        QVERIFY(bargainPending(QJsonObject{}));
        QVERIFY(bargainPending(QJsonObject{{"reply_res", 0}}));
        QVERIFY(!bargainPending(QJsonObject{{"reply_res", 1}}));
    }
};
MEWSTEAD_TEST(TestRating)

#include "test_rating.moc"
