/*
 * Checks the JSON that Cat::toJson and CatLevel::toJson write, mostly by reading a record with
 * fromJson, writing it back and comparing key by key. A sparse record shows the written defaults,
 * and a full one shows the conversions and is read a second time. Other tests build a Cat
 * directly, because fromJson fills in values that a built cat lacks. The fixture helpers accept
 * single quotes for JSON strings, and backticks for the quotes of JSON nested inside a string.
 */
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/cat/cat.h"
#include "tests/shared/domain/domain_fixtures.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace domain_test;

namespace {
// Parses a list that toJson wrote as JSON text, so the comparison doesn't depend on key order or
// spacing. Unparsable text gives an empty array, so compare it with a non-empty list.
QJsonValue decoded(const QJsonValue &jsonText)
{
    return QJsonDocument::fromJson(jsonText.toString().toUtf8()).array();
}
} // namespace

class TestCatJson : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recordWithOnlyAnId()
    {
        const QJsonObject j = Cat::fromJson(jo("{'id': 12}")).toJson();
        // The id is held as text, so the number 12 comes back as "12".
        QCOMPARE(j.value("id"), QJsonValue("12"));
        QCOMPARE(j.value("sex"), QJsonValue(1));
        QCOMPARE(j.value("blood"), QJsonValue(0));
        // Empty lists are written as the two-character text "[]", neither null nor a JSON array.
        for (const char *key : {"photos", "videos", "gene_photos", "tags", "tagIds", "level_tags", "pedigree_cert_url"})
            QCOMPARE(j.value(QLatin1String(key)), QJsonValue("[]"));
        QCOMPARE(j.value("category"), QJsonValue(0));
        QCOMPARE(j.value("sale_status"), QJsonValue("forSale"));
        QCOMPARE(j.value("status"), QJsonValue("active"));
        for (const char *key : {"is_show", "is_show_price", "is_show_vaccination", "is_show_event", "is_show_detail",
                                "is_show_weight", "is_show_pedigree", "is_show_age", "is_show_retouch_note", "is_self",
                                "is_editable"})
            QCOMPARE(j.value(QLatin1String(key)), QJsonValue(1));
        QCOMPARE(j.value("is_neutered"), QJsonValue(0));
        QCOMPARE(j.value("is_for_breeding"), QJsonValue(0));
        QCOMPARE(j.value("sort"), QJsonValue(999));
        QCOMPARE(j.value("thumb").toString(), Cat::placeholderIcon(CatGender::male));
        QCOMPARE(j.value("cover_image"), j.value("thumb"));
        // These three are left out when unset, while the keys in the next loop are written as
        // null. isNull() is false for a missing key, so that loop also proves presence.
        QVERIFY(!j.contains("color") && !j.contains("registered_name") && !j.contains("titles"));
        for (const char *key : {"variety", "birthday", "birth_minutes", "level", "father_id", "mother_id",
                                "father_visual_id", "weight", "introduce", "sale_price", "sale_date", "buyer_info",
                                "breeding_notes", "registration_number", "pedigree_info", "price", "base_price",
                                "source_cat_id", "cat_no"})
            QVERIFY2(j.value(QLatin1String(key)).isNull(), key);
        // Fields that are read but never written.
        for (const char *key : {"deceased_at", "microchip_no", "microchip_history", "caretaker_id", "user_name"})
            QVERIFY2(!j.contains(QLatin1String(key)), key);
        // The checks above name 48 of the keys; the count also guards the other 11. Adding or
        // dropping a written key means changing this number.
        QCOMPARE(j.size(), 59);
    }

    void fullRecordRoundTrip()
    {
        // Mixes the accepted forms on purpose: numbers as text, photos as JSON text, one parent as
        // a map and another as JSON text.
        const Cat c = Cat::fromJson(jo("{"
            " 'id': 3, 'name': '团子', 'variety': '英短', 'variety_type': '2', 'sex': 2, 'birthday': '2023-05-06',"
            " 'birth_minutes': 600, 'color': '蓝白', 'registered_name': 'GC Tuanzi', 'titles': 'GC，RW',"
            " 'blood': 2, 'photos': '[`https://p/1.jpg`, {`url`: `https://p/2.jpg`}]',"
            " 'videos': [{'url': 'https://v/1.mp4', 'thumb_url': 'https://v/1.jpg'}],"
            " 'is_neutered': '1', 'father': {'id': '41'}, 'father_id': 40, 'mother_id': '42',"
            " 'visual_father': '{`id`: 43}', 'weight': '3550', 'introduce': '亲人',"
            " 'tags': [{'id': 7, 'name': '亲人'}], 'category': 5, 'is_show': 0, 'sold_price': 6800, 'sold_at': 1700000000000,"
            " 'is_show_age': '0', 'pedigree_cert_url': ['https://d/c.jpg'], 'source_cat_id': 'x', 'cat_no': 'C-3'}"));
        const QJsonObject j = c.toJson();
        QCOMPARE(j.value("variety_type"), QJsonValue(2));
        QCOMPARE(j.value("sex"), QJsonValue(2));
        // A birthday read from ISO text is written as its CalendarDate code, not as text.
        QCOMPARE(j.value("birthday"), QJsonValue(*CalendarDate::encode(QDate(2023, 5, 6))));
        QCOMPARE(j.value("birth_minutes"), QJsonValue(600));
        // Titles are split at the full-width comma and written as a real array, unlike the photos
        // below.
        QCOMPARE(j.value("titles"), jv("['GC', 'RW']"));
        QCOMPARE(j.value("blood"), QJsonValue(2));
        QCOMPARE(decoded(j.value("photos")), jv("[{'url': 'https://p/1.jpg'}, {'url': 'https://p/2.jpg'}]"));
        QCOMPARE(decoded(j.value("videos")), jv("[{'url': 'https://v/1.mp4', 'thumb_url': 'https://v/1.jpg'}]"));
        // The record has no thumb, so the first photo takes its place.
        QCOMPARE(j.value("thumb"), QJsonValue("https://p/1.jpg"));
        QCOMPARE(j.value("is_neutered"), QJsonValue(1));
        // The parent record wins over the id key.
        QCOMPARE(j.value("father_id"), QJsonValue(41));
        QCOMPARE(j.value("mother_id"), QJsonValue(42));
        QCOMPARE(j.value("father_visual_id"), QJsonValue(43));
        QCOMPARE(j.value("weight"), QJsonValue(3550));
        // One list of tag objects is written as two texts: names under "tags", ids under "tagIds".
        QCOMPARE(j.value("tags"), QJsonValue(jsonText("['亲人']")));
        QCOMPARE(j.value("tagIds"), QJsonValue("[7]"));
        QCOMPARE(j.value("category"), QJsonValue(5));
        QCOMPARE(j.value("is_show"), QJsonValue(0));
        QCOMPARE(j.value("sale_status"), QJsonValue("notForSale"));
        QCOMPARE(j.value("sale_price"), QJsonValue(6800));
        // "sold_at" is read but "sale_date" is written, as local time without an offset. The
        // expected text is computed in local time too, so the check holds in any time zone.
        QCOMPARE(j.value("sale_date").toString(),
                 QDateTime::fromMSecsSinceEpoch(1'700'000'000'000).toString("yyyy-MM-ddTHH:mm:ss.zzz"));
        QCOMPARE(j.value("is_show_age"), QJsonValue(0));
        QCOMPARE(decoded(j.value("pedigree_cert_url")), jv("[{'url': 'https://d/c.jpg'}]"));
        // "x" is not a number, so the id is written as null.
        QVERIFY(j.value("source_cat_id").isNull());
        QCOMPARE(j.value("cat_no"), QJsonValue("C-3"));
        // The input has no creation time, so only the form can be checked: a valid date and time
        // without the UTC mark.
        QVERIFY(QDateTime::fromString(j.value("created_at").toString(), Qt::ISODateWithMs).isValid());
        QVERIFY(!j.value("created_at").toString().endsWith(u'Z'));

        // What was written reads back to the same cat.
        const Cat again = Cat::fromJson(j);
        // Photos now go through the JSON text path and the birthday through its numeric code, so
        // this second read takes other branches than the first.
        QCOMPARE(again.photos, c.photos);
        QCOMPARE(again.birthday, c.birthday);
        QCOMPARE(again.gender, c.gender);
        QCOMPARE(again.isNeutered, c.isNeutered);
        QCOMPARE(again.isShowAge, false);
        QCOMPARE(again.pedigreeCertPhotos, c.pedigreeCertPhotos);
    }

    // Parent ids are held as text but written as numbers: "12" becomes 12 and "m-1" becomes null.
    // An attached father hides fatherId even when his own id can't be written, so "abc" gives
    // null, not 12.
    void parentIds()
    {
        const QDateTime now = QDateTime::currentDateTime();
        Cat c(QStringLiteral("1"), QStringLiteral("x"), now, now);
        c.fatherId = QStringLiteral("12");
        QCOMPARE(c.toJson().value("father_id"), QJsonValue(12));
        c.father = std::make_shared<Cat>(QStringLiteral("abc"), QString(), now, now);
        QVERIFY(c.toJson().value("father_id").isNull());
        c.motherId = QStringLiteral("m-1");
        QVERIFY(c.toJson().value("mother_id").isNull());
    }

    // Codes 12, 10 and 3 survive a read and write, while 5 is written as 0.
    void bloodCodes_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<int>("written");
        QTest::newRow("12") << qint64(12) << 12;
        QTest::newRow("10") << qint64(10) << 10;
        QTest::newRow("5") << qint64(5) << 0;
        QTest::newRow("3") << qint64(3) << 3;
    }
    void bloodCodes()
    {
        QFETCH(qint64, code);
        QFETCH(int, written);
        QCOMPARE(Cat::fromJson(QJsonObject{{"blood", code}}).toJson().value("blood"), QJsonValue(written));
    }

    // The constructor sets no placeholder and starts at notForSale, unlike fromJson. The thumb
    // stays null until there are photos, then toJson takes the first.
    void builtCatWritesFirstPhotoAsThumb()
    {
        const QDateTime now = QDateTime::currentDateTime();
        Cat c(QStringLiteral("9"), QStringLiteral("小橘"), now, now);
        QVERIFY(c.toJson().value("thumb").isNull());
        c.photos = {QStringLiteral("https://p/a.jpg"), QStringLiteral("https://p/b.jpg")};
        QCOMPARE(c.toJson().value("thumb"), QJsonValue("https://p/a.jpg"));
        QCOMPARE(c.toJson().value("sale_status"), QJsonValue("notForSale"));
    }

    // A level keeps is_hidden as a JSON boolean, where a cat's flags are written as 1 or 0. Unset
    // fields stay as null keys, and times gain milliseconds.
    void levelJson()
    {
        CatLevel l = CatLevel::fromJson(jo("{'id': 2, 'name': 'A', 'code': 'a1', 'is_hidden': true, 'updated_at': '2024-01-01T08:00:00'}"));
        const QJsonObject j = l.toJson();
        QCOMPARE(j.value("id"), QJsonValue("2"));
        QCOMPARE(j.value("is_hidden"), QJsonValue(true));
        QCOMPARE(j.value("code"), QJsonValue("a1"));
        QVERIFY(j.value("description").isNull() && j.value("created_at").isNull());
        QCOMPARE(j.value("updated_at"), QJsonValue("2024-01-01T08:00:00.000"));
        QCOMPARE(j.keys().size(), 8);
    }

    // Equality looks at the id alone: 5 and "5" match despite different names, while ids 5 and 6
    // differ despite the same name.
    void equalityById()
    {
        const Cat a = Cat::fromJson(jo("{'id': 5, 'name': '甲'}"));
        const Cat b = Cat::fromJson(jo("{'id': '5', 'name': '乙', 'sex': 2}"));
        const Cat c = Cat::fromJson(jo("{'id': 6, 'name': '甲'}"));
        QVERIFY(a == b);
        QVERIFY(!(a == c));
        QVERIFY(a == a);
    }

    void enumTexts()
    {
        QCOMPARE(enumText(CatCategory::sold), QStringLiteral("CatCategory.sold"));
        QCOMPARE(enumText(SaleStatus::forSale), QStringLiteral("SaleStatus.forSale"));
        QCOMPARE(enumText(CatGender::none), QStringLiteral("CatGender.none"));
        QCOMPARE(categoryLabel(CatCategory::forSale), QStringLiteral("待售崽崽"));
    }
};
// The class is declared in a .cpp file, so its moc output must be included below or the Q_OBJECT
// members stay undefined.
MEWSTEAD_TEST(TestCatJson)
#include "test_cat_json.moc"
