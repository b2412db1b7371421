/*
 * Checks how a stored merchant profile becomes an editable draft and which key and value pairs a
 * save would send after an edit. The change table starts from a JSON profile, builds a draft from
 * it, applies one edit function and compares the resulting pairs, as compact JSON text, with the
 * expected text. Separate tests cover image addresses, which may be stored as a plain address, a
 * JSON list or the text of one, and which must survive being written and read again. A last test
 * pins what the draft takes from the profile and when no draft can be made.
 */
#include "shared/domain/settings/merchant_profile.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <functional>

// QVariant carries the edit functions from the data table to the test, which needs this type known
// to the meta-type system before addColumn and QFETCH use it. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(std::function<void(MerchantDraft &)>)

namespace {

using Changes = QList<std::pair<QString, QJsonValue>>;

// A complete profile that reads into a draft without loss, so an untouched draft yields no pairs.
// A changed value here also changes what the rows below count as an edit.
QJsonObject stored()
{
    return QJsonObject{{"id", 3},
                       {"mewstead_name", "云朵猫舍"},
                       {"mewstead_short", "云朵"},
                       {"mewstead_type", "猫舍"},
                       {"wechat", "yunduo"},
                       {"city", "杭州"},
                       {"target_species", 1},
                       {"biz_mode", 1},
                       {"main_breeds", QJsonArray{12, 14}},
                       {"mewstead_avatar", "https://x/logo.png"},
                       {"wechat_qrcode", "https://x/qr.png"}};
}

// Keeps the pairs in the order given, so the expected texts pin the order of the changes as well
// as their keys and values.
QByteArray textOf(const Changes &changes)
{
    QJsonArray out;
    for (const auto &[key, value] : changes)
        out.append(QJsonArray{key, value});
    return QJsonDocument(out).toJson(QJsonDocument::Compact);
}

} // namespace

class TestMerchantProfile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void urls_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QStringList>("urls");
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QStringList{};
        QTest::newRow("plain address, trimmed") << QJsonValue(" https://a/1.png ") << QStringList{"https://a/1.png"};
        QTest::newRow("blank") << QJsonValue("  ") << QStringList{};
        // A map without a url is skipped, while a bare address between maps is accepted, so three
        // entries give two addresses.
        QTest::newRow("json text of maps") << QJsonValue("[{\"url\":\"https://a/1.png\"},{\"x\":1},\"http://b\"]")
                                           << QStringList{"https://a/1.png", "http://b"};
        QTest::newRow("broken json") << QJsonValue("[{") << QStringList{};
        // Two entries fall out for different reasons: the ftp address has the wrong scheme and 5
        // is neither a map nor a text.
        QTest::newRow("list, non-http dropped")
            << QJsonValue(QJsonArray{QJsonObject{{"url", "ftp://c"}}, "https://d", 5}) << QStringList{"https://d"};
        QTest::newRow("number") << QJsonValue(3) << QStringList{};
    }
    void urls()
    {
        QFETCH(QJsonValue, stored);
        QTEST(urlsOf(stored), "urls");
        QFETCH(QStringList, urls);
        // Written back, the same list reads again.
        QCOMPARE(urlsOf(urlsJson(urls)), urls);
    }

    void urlsJsonForm()
    {
        QCOMPARE(urlsJson({}), QStringLiteral("[]"));
        QCOMPARE(urlsJson({"https://a/1.png"}), QStringLiteral("[{\"url\":\"https://a/1.png\"}]"));
    }

    // What a save sends after one edit of the draft.
    void changes_data()
    {
        QTest::addColumn<QJsonObject>("profile");
        QTest::addColumn<std::function<void(MerchantDraft &)>>("edit");
        QTest::addColumn<QByteArray>("sent");
        using Edit = std::function<void(MerchantDraft &)>;
        QTest::newRow("untouched") << stored() << Edit([](MerchantDraft &) {}) << QByteArray("[]");
        // The name is compared after trimming, so two added spaces leave it equal to the stored
        // one.
        QTest::newRow("spaces after the name are no change")
            << stored() << Edit([](MerchantDraft &d) { d.name += "  "; }) << QByteArray("[]");
        QTest::newRow("name and city")
            << stored() << Edit([](MerchantDraft &d) {
                   d.name = " 雾蓝 ";
                   d.city = "宁波";
               })
            << QByteArray("[[\"mewstead_name\",\"雾蓝\"],[\"city\",\"宁波\"]]");
        QTest::newRow("province change clears the city")
            << stored() << Edit([](MerchantDraft &d) { d.city.clear(); }) << QByteArray("[[\"city\",\"\"]]");
        QTest::newRow("same breeds in another order")
            << stored() << Edit([](MerchantDraft &d) { d.breeds = {14, 12}; })
            << QByteArray("[[\"main_breeds\",[14,12]]]");
        // Of the four stored entries, 0 and "x" are dropped and the text "14" is read as a number.
        // The draft therefore holds 12 and 14, which differs from the stored list before any edit.
        QTest::newRow("unreadable stored breed shows as a change at once")
            << QJsonObject{{"mewstead_name", "a"}, {"main_breeds", QJsonArray{12, 0, "x", "14"}}}
            << Edit([](MerchantDraft &) {}) << QByteArray("[[\"main_breeds\",[12,14]]]");
        // The stored form is a plain address but the sent form is the text of a list, hence the
        // doubly escaped quotes. The untouched row shows that this difference in form alone is not
        // a change.
        QTest::newRow("plain QR address sent as a list text")
            << stored() << Edit([](MerchantDraft &d) { d.qrcode = {"https://x/qr2.png"}; })
            << QByteArray("[[\"wechat_qrcode\",\"[{\\\"url\\\":\\\"https://x/qr2.png\\\"}]\"]]");
        // A removed logo goes out as an empty text, not as the "[]" that urlsJson gives for an
        // empty list.
        QTest::newRow("logo removed, species and mode")
            << stored() << Edit([](MerchantDraft &d) {
                   d.logo.clear();
                   d.species = 2;
                   d.bizMode = 2;
               })
            << QByteArray("[[\"target_species\",2],[\"biz_mode\",2],[\"mewstead_avatar\",\"\"]]");
        // An empty profile still gives a draft, but there is nothing to compare it with, so even
        // an edited name sends nothing.
        QTest::newRow("no stored profile") << QJsonObject{} << Edit([](MerchantDraft &d) { d.name = "x"; })
                                           << QByteArray("[]");
    }
    void changes()
    {
        QFETCH(QJsonObject, profile);
        QFETCH(std::function<void(MerchantDraft &)>, edit);
        std::optional<MerchantDraft> draft = merchantDraftOf(profile, {});
        // QVERIFY returns from the test when the draft is missing, which keeps the dereference
        // below from reaching an empty optional.
        QVERIFY(draft);
        edit(*draft);
        QTEST(textOf(merchantChanges(profile, *draft)), "sent");
    }

    void draftReadsTheStoredProfile()
    {
        const auto d = merchantDraftOf(stored(), "浙江");
        QVERIFY(d);
        QCOMPARE(d->province, QStringLiteral("浙江"));
        QCOMPARE(d->breeds, (QList<qint64>{12, 14}));
        QCOMPARE(d->qrcode, QStringList{"https://x/qr.png"});
        // Breeds stored as a text refuse the whole draft, whereas a null in the same place is
        // accepted as on the next line.
        QVERIFY(!merchantDraftOf(QJsonObject{{"main_breeds", "12"}}, {}));
        QVERIFY(merchantDraftOf(QJsonObject{{"main_breeds", QJsonValue()}}, {}));
    }
};

MEWSTEAD_TEST(TestMerchantProfile)
#include "test_merchant_profile.moc"
