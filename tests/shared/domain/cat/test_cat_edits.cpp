/*
 * Checks the bodies that the cat forms send and the values those forms start from. A stored record
 * goes through startValues into CatFormValues, the test changes these as a user would, and
 * createBody, editBody or storedEditBody turns them back into JSON. Sale, price, undo and
 * microchip bodies have helpers of their own. Many checks are about which keys are present,
 * because a key left out and a key sent empty are different requests. Times of day carry an
 * explicit UTC+8 offset, so the machine's zone does not change the results.
 */
#include "shared/core/net/http_types.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/cat/cat_edits.h"
#include "shared/domain/cat/cat_form_body.h"
#include "shared/domain/cat/microchip_rules.h"
#include "tests/shared/domain/domain_fixtures.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace domain_test;

namespace {
// Packs a response with the given status and body into a TransportError, without throwing it, in
// the form microchipTakenMessage takes. The empty request and the text "x" are fillers; the tests
// vary only status and body.
std::exception_ptr failure(int status, const QJsonValue &body)
{
    ApiResponse r;
    r.status = status;
    r.body = body;
    return std::make_exception_ptr(TransportError(TransportKind::BadResponse, ApiRequest{}, r, QStringLiteral("x")));
}
} // namespace

class TestCatEdits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The body is compared as bytes because the decimal point matters: Qt's own JSON writer would
    // print a whole double such as 1200.0 as 1200. Letters and an empty field send 0.0 instead of
    // leaving the price out.
    void priceBodyKeepsTheFraction_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("1200") << "1200" << QByteArray("{\"price\":1200.0}");
        QTest::newRow("1200.5") << " 1200.5 " << QByteArray("{\"price\":1200.5}");
        QTest::newRow("letters") << "abc" << QByteArray("{\"price\":0.0}");
        QTest::newRow("empty") << "" << QByteArray("{\"price\":0.0}");
    }
    void priceBodyKeepsTheFraction()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, body);
        QCOMPARE(cat_edits::priceBody(typed), body);
    }

    // Each entry that holds nothing is left out by itself: null, an empty text, blanks, and zero
    // for the price or the day. What remains is trimmed, and the price stays a text without
    // trailing zeros.
    void saleInfo_data()
    {
        QTest::addColumn<QJsonObject>("values");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("only the city") << jo("{'sold_at': null, 'sold_price': '', 'buyer_province': ' ', "
                                             "'buyer_city': ' 深圳市 '}")
                                       << jo("{'buyer_city': '深圳市'}");
        // This timestamp is not a midnight in Beijing, yet it passes through unchanged: an already
        // stored sale time is not rounded to its day.
        QTest::newRow("a stored day stays") << jo("{'sold_at': 1700000000000, 'buyer_city': '深圳市'}")
                                            << jo("{'sold_at': 1700000000000, 'buyer_city': '深圳市'}");
        QTest::newRow("1200.50") << jo("{'sold_price': '1200.50'}") << jo("{'sold_price': '1200.5'}");
        QTest::newRow("1200.00") << jo("{'sold_price': '1200.00'}") << jo("{'sold_price': '1200'}");
        QTest::newRow("0 and negatives left out") << jo("{'sold_price': '0', 'sold_at': 0}") << QJsonObject{};
        QTest::newRow("letters left out") << jo("{'sold_price': 'abc'}") << QJsonObject{};
    }
    void saleInfo()
    {
        QFETCH(QJsonObject, values);
        QFETCH(QJsonObject, body);
        QCOMPARE(cat_edits::saleInfoBody(values), body);
    }

    // Runs under several zones: the sale day is the business day, 00:00 in Beijing.
    void saleDayIsBeijingMidnight()
    {
        // 18:30 is well away from midnight, so a body carrying the current instant instead of the
        // start of the day would fail the checks below.
        const QDateTime now(QDate(2026, 12, 15), QTime(18, 30), QTimeZone(8 * 3600));
        const qint64 start = *CalendarDate::encode(QDate(2026, 12, 15));
        // Untouched: today.
        QJsonObject body =
            cat_edits::saleBody(QJsonObject{{"sold_at", start}, {"sold_price", "880.0"}}, start, now);
        QCOMPARE(body.value("sold_at").toInteger(), start);
        QCOMPARE(body.value("sold_price").toString(), QStringLiteral("880"));
        // A picked calendar day: that day, at 00:00 in Beijing.
        const qint64 picked = *CalendarDate::encode(QDate(2026, 12, 3));
        body = cat_edits::saleBody(QJsonObject{{"sold_at", picked}, {"buyer_province", " 广东省 "}}, start, now);
        QCOMPARE(body.value("sold_at").toInteger(), picked);
        QCOMPARE(body.value("buyer_province").toString(), QStringLiteral("广东省"));
        // The values hold no price, so the body has no such key, rather than an empty one.
        QVERIFY(!body.contains("sold_price"));
        // No day: today.
        body = cat_edits::saleBody(QJsonObject{{"sold_price", "-3"}}, start, now);
        QCOMPARE(body.value("sold_at").toInteger(), start);
        // The negative price is dropped and the day is filled in from now, so sold_at is the only
        // key left.
        QCOMPARE(body.keys(), QStringList{"sold_at"});
    }

    // The category to restore is held within 0 to 4: 5, the one shown as 已售, becomes 4, and -1
    // becomes 0.
    void undoClamps()
    {
        QCOMPARE(cat_edits::undoBody(4), jo("{'restore_category': 4}"));
        QCOMPARE(cat_edits::undoBody(5), jo("{'restore_category': 4}"));
        QCOMPARE(cat_edits::undoBody(-1), jo("{'restore_category': 0}"));
    }

    // The hint and the permission to save are separate answers to the same text. The soft tone
    // still passes, and the idle tone passes for an empty field but not for a number that is too
    // short.
    void hints_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("tone");
        QTest::addColumn<bool>("passes");
        // The label, the full-width colon and the spaces are removed before counting, which leaves
        // 900123456789012 with its 15 digits.
        QTest::newRow("label, full-width colon, groups")
            << QStringLiteral("芯片号：900 123 456 789 012") << QStringLiteral("15 位国际标准号") << int(MicrochipTone::ok)
            << true;
        // Without dash and blanks this is ab12cd34ef, ten characters: not the standard length, but
        // accepted as an older chip.
        QTest::newRow("ten mixed") << QStringLiteral("ab12-cd 34 ef") << QStringLiteral(
            "不是 15 位标准号。旧式芯片可能更短或带字母，核对无误可以保存") << int(MicrochipTone::soft) << true;
        QTest::newRow("five digits") << QStringLiteral("12345") << QStringLiteral("已输 5 位") << int(MicrochipTone::idle)
                                     << false;
        QTest::newRow("21 digits") << QStringLiteral("123456789012345678901") << QStringLiteral("已输 21 位，最多 20 位")
                                   << int(MicrochipTone::error) << false;
        // A character that is neither letter nor digit is refused whatever the length, and its
        // message takes the place of the count.
        QTest::newRow("a CJK character") << QStringLiteral("1234猫5678") << QStringLiteral("只能填数字或字母")
                                         << int(MicrochipTone::error) << false;
        // An empty field passes because the chip number is optional.
        QTest::newRow("empty") << QString() << QStringLiteral("可粘贴，或用读卡器直接扫入") << int(MicrochipTone::idle)
                               << true;
    }
    void hints()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(int, tone);
        QFETCH(bool, passes);
        QCOMPARE(microchip_rules::microchipHint(typed), (MicrochipHint{message, MicrochipTone(tone)}));
        QCOMPARE(microchip_rules::passes(typed), passes);
    }

    // The result holds only the chip keys to add to a request, and an empty object means that the
    // chip is not mentioned. The date follows the number: without one on a new cat, a date left in
    // the form is dropped.
    void chipKeys_data()
    {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<qint64>("at");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QJsonObject>("keys");
        const qint64 d = *CalendarDate::encode(QDate(2026, 5, 1));
        QTest::newRow("create, none, date left over") << QString() << d << false << QJsonObject{} << QJsonObject{};
        QTest::newRow("create, number and date")
            << QStringLiteral("900 123 456 789 012") << d << false << QJsonObject{}
            << QJsonObject{{"microchip_no", "900123456789012"}, {"microchip_at", d}};
        // Emptying a stored number sends "" and 0 explicitly, and the date still in the form is
        // ignored.
        QTest::newRow("edit, stored number emptied")
            << QString() << d << true << jo("{'microchip_no': '900123456789012', 'microchip_at': 5}")
            << QJsonObject{{"microchip_no", ""}, {"microchip_at", 0}};
        QTest::newRow("edit, no key, nothing typed") << QString() << qint64(0) << true << QJsonObject{} << QJsonObject{};
        // The key counts as present even when its value is null, so the number is sent, in upper
        // case. No date was given, so microchip_at stays out.
        QTest::newRow("edit, null number kept as a key")
            << QStringLiteral("abc123456") << qint64(0) << true << jo("{'microchip_no': null}")
            << QJsonObject{{"microchip_no", "ABC123456"}};
    }
    void chipKeys()
    {
        QFETCH(QString, chip);
        QFETCH(qint64, at);
        QFETCH(bool, edit);
        QFETCH(QJsonObject, record);
        QFETCH(QJsonObject, keys);
        QCOMPARE(microchip_rules::microchipFields(chip, at, edit, record), keys);
    }

    // A message comes back only for status 409 together with the code MICROCHIP_TAKEN. The
    // service's own text is used first, trimmed; if it is empty the cat's name is built into a
    // sentence, and without a name a general sentence is used.
    void takenAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QString>("message"); // empty: none
        QTest::newRow("message") << 409 << jv("{'code': 'MICROCHIP_TAKEN', 'message': ' 已被占用 '}")
                                 << QStringLiteral("已被占用");
        QTest::newRow("cat name") << 409 << jv("{'code': 'MICROCHIP_TAKEN', 'message': '', 'cat_name': '雪球'}")
                                  << QStringLiteral("这个芯片号已录在「雪球」名下");
        QTest::newRow("neither") << 409 << jv("{'code': 'MICROCHIP_TAKEN'}") << QStringLiteral("这个芯片号已录在别的档案上");
        QTest::newRow("other code") << 409 << jv("{'code': 'CONFLICT', 'message': 'x'}") << QString();
        QTest::newRow("other status") << 400 << jv("{'code': 'MICROCHIP_TAKEN', 'message': 'x'}") << QString();
        // The body is a plain text and not an object, so there is no code to read, even though the
        // text equals it.
        QTest::newRow("text body") << 409 << QJsonValue(QStringLiteral("MICROCHIP_TAKEN")) << QString();
    }
    void takenAnswers()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, body);
        QFETCH(QString, message);
        const std::optional<QString> got = microchip_rules::microchipTakenMessage(failure(status, body));
        QCOMPARE(got.value_or(QString()), message);
        // An exception of another type must give no message rather than escape from the helper.
        QVERIFY(!microchip_rules::microchipTakenMessage(std::make_exception_ptr(std::runtime_error("x"))));
    }

    // The body is compared as a whole, so a key added to createBody by mistake, an id or an empty
    // price for instance, fails here too. A new default has to be added to this list as well.
    void createBodyKeyForKey()
    {
        const qint64 today = *CalendarDate::encode(QDate(2026, 12, 15));
        // A new cat starts from an empty record with today as its birthday, which is why the
        // expected body gets that day below.
        CatFormValues v = cat_form::startValues({}, false, today, false);
        v.name = QStringLiteral("  团子 ");
        const QJsonObject body = cat_form::createBody(v);
        // Photos and videos are texts that hold JSON, so an empty album is '[]' in quotes and not
        // an array.
        QJsonObject want = jo("{'is_self': 1, 'name': '团子', 'sex': 1, 'blood': 0, 'is_neutered': 0, 'variety': '',"
                              " 'introduce': '', 'category': 0, 'tag': 0, 'father_id': 0, 'mother_id': 0, 'sort': 999,"
                              " 'is_show': 1, 'is_show_price': 1, 'is_show_event': 1, 'is_show_detail': 1,"
                              " 'is_show_vaccination': 1, 'is_show_weight': 1, 'is_show_pedigree': 1,"
                              " 'is_show_age': 1, 'photos': '[]', 'videos': '[]'}");
        want.insert("birthday", today);
        QCOMPARE(body, want);
    }

    // Only whole numbers are taken. 9.5 is not cut to 9 but falls back to 999, the value a new cat
    // starts with, while leading zeros are harmless: 007 is 7.
    void sortWeights_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("sort");
        QTest::newRow("9.5") << "9.5" << qint64(999);
        QTest::newRow("007") << " 007 " << qint64(7);
        QTest::newRow("empty") << "" << qint64(999);
        QTest::newRow("letters") << "1a" << qint64(999);
    }
    void sortWeights()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, sort);
        QCOMPARE(cat_form::sortOf(typed), sort);
    }

    // The edit body begins as a copy of the record, so keys the form does not show, such as
    // cat_no, go back unchanged. The form's values are then laid over it, and the nested father
    // and tags objects are taken out.
    void editBodyStartsFromTheRecord()
    {
        const QJsonObject record =
            jo("{'id': 12, 'name': '雪球', 'cat_no': 'A-7', 'registered_name': 'Snow', 'price': 3500, 'blood': 2,"
               " 'father': {'id': 3}, 'tags': [{'id': 1}], 'photos': ['https://a/1.jpg', 'https://a/2.jpg'],"
               " 'father_id': 3, 'is_show': '1', 'is_show_age': true, 'sold_at': 5, 'sold_price': '100',"
               " 'buyer_city': 'x', 'buyer_province': 'y', 'microchip_no': null, 'videos': 'null'}");
        CatFormValues v = cat_form::startValues(record, true, 0, false);
        // Support for the chip is read from the presence of the key, so a null microchip_no is
        // enough. The record in startMedia() lacks the key and gives false.
        QVERIFY(v.chipSupported);
        QCOMPARE(v.price, QStringLiteral("3500"));
        // Three edits as a user would make them: the price emptied, the father removed and the two
        // photos swapped.
        v.price.clear();
        v.fatherId = 0;
        v.photos = {v.photos.at(1), v.photos.at(0)};
        QJsonObject body = cat_form::editBody(record, v);
        QCOMPARE(body.value("price"), QJsonValue(3500)); // left empty: the loaded value goes back
        QCOMPARE(body.value("cat_no").toString(), QStringLiteral("A-7"));
        QCOMPARE(body.value("registered_name").toString(), QStringLiteral("Snow"));
        QCOMPARE(body.value("blood"), QJsonValue(2));
        QCOMPARE(body.value("father_id"), QJsonValue(0));
        QVERIFY(!body.contains("father"));
        QVERIFY(!body.contains("tags"));
        // The flags go out as 1 or 0. The text '1' counts as on, while a JSON true does not and
        // becomes 0.
        QCOMPARE(body.value("is_show"), QJsonValue(1));
        QCOMPARE(body.value("is_show_age"), QJsonValue(0));
        // The swapped order must survive. Each photo carries its address under both file_url and
        // url, in that order because QJsonObject keeps its keys sorted.
        QCOMPARE(body.value("photos").toString(),
                 QStringLiteral("[{\"file_url\":\"https://a/2.jpg\",\"url\":\"https://a/2.jpg\"},"
                                "{\"file_url\":\"https://a/1.jpg\",\"url\":\"https://a/1.jpg\"}]"));
        // The stored text 'null' is read as an empty album and goes back as '[]'.
        QCOMPARE(body.value("videos").toString(), QStringLiteral("[]"));
        QCOMPARE(body.value("sold_price").toString(), QStringLiteral("100"));
        QCOMPARE(body.value("microchip_no").toString(), QString());
        // After a sale registered from the form, the sale entries stay the service's.
        v.saleRegistered = true;
        body = cat_form::editBody(record, v);
        // The record still holds all four entries, and sold_price was in the body above, so it is
        // the flag that removes them. Sending them would put the values loaded earlier over the
        // sale just registered.
        for (const char *key : {"sold_at", "sold_price", "buyer_province", "buyer_city"})
            QVERIFY2(!body.contains(key), key);
        QCOMPARE(body.value("id"), QJsonValue(12));
    }

    // A save over a record whose album changed meanwhile keeps both sides' changes.
    void photosMergeWithTheStoredOnes_data()
    {
        QTest::addColumn<QStringList>("loaded");
        QTest::addColumn<QStringList>("here");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("sent");
        const QString a = "https://a/a.jpg", b = "https://a/b.jpg", c = "https://a/c.jpg", d = "https://a/d.jpg";
        // Nothing was changed here, so the stored album is taken as it is, with its addition c.
        // The next row shows the same for its order.
        QTest::newRow("added there") << QStringList{a, b} << QStringList{a, b} << QStringList{a, b, c} << QStringList{a, b, c};
        QTest::newRow("reordered there") << QStringList{a, b} << QStringList{a, b} << QStringList{b, a} << QStringList{b, a};
        // The order of this side comes first and additions from the other side follow: a, d, then
        // c.
        QTest::newRow("added on both sides") << QStringList{a} << QStringList{a, d} << QStringList{a, c} << QStringList{a, d, c};
        // Removal and order are merged separately: b stays removed, and c and a keep the order
        // given here.
        QTest::newRow("removed there, reordered here")
            << QStringList{a, b, c} << QStringList{c, b, a} << QStringList{a, c} << QStringList{c, a};
        // The stored album still has b, but it was loaded and then removed here, so it does not
        // come back; c was never loaded and counts as new.
        QTest::newRow("removed here, added there") << QStringList{a, b} << QStringList{a} << QStringList{a, b, c} << QStringList{a, c};
    }
    void photosMergeWithTheStoredOnes()
    {
        QFETCH(QStringList, loaded);
        QFETCH(QStringList, here);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, sent);
        const QJsonObject record{{"id", 12}, {"name", "雪球"}, {"photos", QJsonArray::fromStringList(loaded)}};
        QJsonObject now = record;
        now.insert("photos", QJsonArray::fromStringList(stored));
        // The untouched start values are kept beside the edited ones, because storedEditBody needs
        // both to tell what was changed here from what changed in the store.
        const CatFormValues start = cat_form::startValues(record, true, 0, false);
        CatFormValues v = start;
        v.photos = here;
        const cat_form::StoredEdit edit = cat_form::storedEditBody(record, start, v, now, {});
        // Photos changed on both sides are merged and not reported as a clash.
        QVERIFY(edit.clashes.isEmpty());
        QCOMPARE(edit.body.value("photos").toString(), cat_form::photosJson(sent));
    }

    void startMedia()
    {
        QCOMPARE(cat_form::initPhotos(QJsonValue(jsonText("[{'file_url': 'https://a/1.jpg'}, 'ftp://x']"))),
                 QStringList{"https://a/1.jpg"});
        QCOMPARE(cat_form::initVideos(QJsonValue(QStringLiteral("null"))).size(), 0);
        QCOMPARE(cat_form::initVideos(jv("[{'url': 'https://v'}, 3]")).size(), 1);
        // The form treats the two zeros differently: '0' empties the field, while '0.00' stays as
        // text. A flag of 2 reads as off.
        const CatFormValues v = cat_form::startValues(jo("{'price': '0', 'base_price': '0.00', 'is_show': 2}"), true, 0,
                                                      false);
        QCOMPARE(v.price, QString());
        QCOMPARE(v.basePrice, QStringLiteral("0.00"));
        QCOMPARE(v.show.first().second, false);
        QVERIFY(!v.chipSupported);
    }
};

MEWSTEAD_TEST(TestCatEdits)
#include "test_cat_edits.moc"
