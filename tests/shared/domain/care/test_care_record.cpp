/*
 * Tests how care records are read from loosely typed JSON and written back as a request body. Most
 * record tests follow one path: forNew or forEdit builds a draft, the test changes its fields,
 * validate returns a message or nothing, and bodyOf calls collect to produce the JSON. In that
 * body "extra" and "photos" are JSON text, so decoded and decodedList parse them again before
 * comparing. The time kNow and the type list from types() are shared, so dates and type names stay
 * the same in every run.
 */
#include "shared/domain/care/care_record.h"
#include "shared/domain/common/json_read.h"
#include "tests/shared/domain/domain_fixtures.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using domain_test::jo;
using domain_test::jv;
using namespace care;

namespace {

// A fixed time in milliseconds. New drafts take it as their date, and a stored date of -5 falls
// back to it, so both can be compared exactly.
const qint64 kNow = 1'765'000'000'000;

// Ids and names must stay paired, because bodyOf finds the name by id and the draft's behaviour
// depends on that name. Type 6 holds both the vaccine word and the deworming word, which lets one
// test cover the overlap.
QList<QJsonObject> types()
{
    return {jo("{'id': 1, 'name': '疫苗'}"), jo("{'id': 2, 'name': '驱虫'}"), jo("{'id': 3, 'name': '饮食'}"),
            jo("{'id': 4, 'name': '看病'}"), jo("{'id': 5, 'name': '日常'}"), jo("{'id': 6, 'name': '疫苗驱虫'}")};
}

// The second cat has its id as text. newRecordBodies expects it back as the number 3, in list
// order: [7, 3, 11].
QList<QJsonObject> threeCats()
{
    return {jo("{'id': 7, 'name': 'a'}"), jo("{'id': '3', 'name': 'b'}"), jo("{'id': 11, 'name': 'c'}")};
}

// A missing key, or text that is not a JSON object, gives an empty object here rather than a
// failure.
QJsonObject decoded(const QJsonObject &body, const char *key)
{
    return QJsonDocument::fromJson(body.value(QLatin1String(key)).toString().toUtf8()).object();
}

QJsonArray decodedList(const QJsonObject &body, const char *key)
{
    return QJsonDocument::fromJson(body.value(QLatin1String(key)).toString().toUtf8()).array();
}

QJsonObject bodyOf(const CareRecordDraft &d, const std::optional<FoodRecordExtra> &food = std::nullopt,
                   const std::optional<QJsonObject> &todo = std::nullopt)
{
    return d.collect(d.typeName(types()), food, todo);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Q_OBJECT in a .cpp file needs the .moc include at the end, or the class
// would not link.
class TestCareRecord : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void looseReaders_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<int>("videos");
        QTest::newRow("missing") << QJsonValue() << false << QStringList() << 0;
        // Text "1" reads as true but text "yes" in the next row does not, so non-empty text alone
        // is not enough.
        QTest::newRow("text 1") << QJsonValue("1") << true << QStringList() << 0;
        QTest::newRow("text yes") << QJsonValue("yes") << false << QStringList() << 0;
        QTest::newRow("number") << QJsonValue(2) << true << QStringList() << 0;
        // Five entries give three urls: plain text, "url" and "file_url" are all accepted, while
        // the empty text and the number 4 are dropped from both results.
        QTest::newRow("list as text") << QJsonValue(QStringLiteral("[\"a\", {\"url\": \"b\"}, {\"file_url\": \"c\"}, \"\", 4]"))
                                      << false << QStringList{"a", "b", "c"} << 3;
        // An empty "url" falls through to "file_url". The entry {'x': 1} has no address, so there
        // are two urls, yet it still counts as a video object, which makes three.
        QTest::newRow("list") << jv("['a', {'url': '', 'file_url': 'f'}, {'x': 1}]") << false
                              << QStringList{"a", "f"} << 3;
        // Text that fails to parse gives an empty list; it is not taken as a single url.
        QTest::newRow("broken text") << QJsonValue("[oops") << false << QStringList() << 0;
    }
    void looseReaders()
    {
        QFETCH(QJsonValue, value);
        QFETCH(bool, flag);
        QFETCH(QStringList, urls);
        QFETCH(int, videos);
        QCOMPARE(boolOf(value), flag);
        QCOMPARE(mediaUrls(value), urls);
        QCOMPARE(videoObjs(value).size(), videos);
    }

    void mapsAndIds()
    {
        QCOMPARE(asMap(QJsonValue("{\"a\": 1}")), jo("{'a': 1}"));
        // Valid JSON that is not an object, here an array, gives the same empty map as unreadable
        // text or a number.
        QVERIFY(asMap(QJsonValue("[1]")).isEmpty());
        QVERIFY(asMap(QJsonValue("not json")).isEmpty());
        QVERIFY(asMap(QJsonValue(3)).isEmpty());
        // Fractions are cut off, not rounded: 12.9 becomes 12.
        QCOMPARE(looseInt(QJsonValue(12.9)), 12);
        QCOMPARE(looseInt(QJsonValue(" 12 ")), 12);
        QCOMPARE(looseInt(QJsonValue("x")), 0);
        QCOMPARE(pathId(QJsonValue(5)), std::optional<QString>("5"));
        QCOMPARE(pathId(QJsonValue("42")), std::optional<QString>("42"));
        // pathId is stricter than looseInt: it refuses surrounding space, signs, fractions, zero,
        // booleans and the full-width digit, where looseInt would turn " 12 " into 12. The encoded
        // value is printed on failure, since the loop would otherwise not show which entry was
        // accepted.
        for (const QJsonValue &bad : {QJsonValue("5/../x"), QJsonValue("-3"), QJsonValue("1.5"), QJsonValue(""),
                                      QJsonValue(0), QJsonValue(1.5), QJsonValue("０"), QJsonValue(" 5"),
                                      QJsonValue(true), QJsonValue()})
            QVERIFY2(!pathId(bad), qPrintable(jsonread::encode(QJsonArray{bad})));
    }

    void parentHint()
    {
        QVERIFY(!parentScopeHint({}, 2, true));
        QCOMPARE(*parentScopeHint({"团子"}, 1, true), u"团子的家长也会看到"_qs);
        QCOMPARE(*parentScopeHint({"团子"}, 1, false), u"团子的家长看不到这条"_qs);
        // With one name but a count of 2 the general wording is used; the cat is named when the
        // name list and the count both come to one.
        QCOMPARE(*parentScopeHint({"团子"}, 2, true), u"已有家长的崽崽,家长也会看到"_qs);
        QCOMPARE(*parentScopeHint({"a", "b"}, 2, false), u"已有家长的崽崽,家长看不到这条"_qs);
    }

    void newRecordBodies_data()
    {
        QTest::addColumn<qint64>("eventId");
        QTest::addColumn<int>("scope");
        QTest::newRow("疫苗") << qint64(1) << 3;
        QTest::newRow("看病") << qint64(4) << 0;
        QTest::newRow("日常") << qint64(5) << 3;
    }
    void newRecordBodies()
    {
        QFETCH(qint64, eventId);
        QFETCH(int, scope);
        // forNew derives the starting scope from the type's name, so type 4 opens at 0 while types
        // 1 and 5 open at 3.
        CareRecordDraft d = CareRecordDraft::forNew(threeCats(), eventId, types(), kNow);
        QCOMPARE(d.scope(), scope);
        d.desc = QStringLiteral("  打了针 ");
        const QJsonObject body = bodyOf(d);
        QCOMPARE(body.value("cat_ids").toArray(), jv("[7, 3, 11]").toArray());
        QCOMPARE(body.value("event_id"), QJsonValue(eventId));
        QCOMPARE(body.value("event_date"), QJsonValue(kNow));
        // Scope is not sent as a number but spread over three flags. Scope 3 gives is_public true,
        // scope 0 gives false, and neither sets is_detail_only or parent_visible.
        QCOMPARE(body.value("is_public"), QJsonValue(scope >= 2));
        QCOMPARE(body.value("is_detail_only"), QJsonValue(false));
        QCOMPARE(body.value("parent_visible"), QJsonValue(false));
        QCOMPARE(body.value("event_desc"), QJsonValue("打了针"));
        // Unset parts are left out of the body altogether, not sent as empty values.
        QVERIFY(!body.contains("price"));
        QVERIFY(!body.contains("photos"));
        QVERIFY(!body.contains("related_type"));
    }

    void vaccineKeys()
    {
        CareRecordDraft d = CareRecordDraft::forNew(threeCats(), 1, types(), kNow);
        QCOMPARE(*d.validate(u"疫苗"_qs), u"请补全疫苗信息"_qs);
        d.vaccineType = QStringLiteral("狂犬疫苗");
        // Choosing the custom entry moves validation on to the typed name, so the message changes
        // from missing vaccine details to a missing custom name.
        d.vaccineName = kCustomChoice;
        QCOMPARE(*d.validate(u"疫苗"_qs), u"请填写自定义疫苗名称"_qs);
        d.customVaccineName = QStringLiteral("  猫三联 ");
        d.vaccineTag = QStringLiteral("第二针");
        d.remindOn = true;
        d.remindDays = 365;
        d.price = QStringLiteral(" 80.5 ");
        d.photos = {"p1"};
        QVERIFY(!d.validate(u"疫苗"_qs));
        const QJsonObject body = bodyOf(d);
        QCOMPARE(body.value("tag"), QJsonValue("第二针"));
        QCOMPARE(body.value("price"), QJsonValue("80.5"));
        QCOMPARE(decodedList(body, "photos"), jv("[{'url': 'p1', 'file_url': 'p1', 'file_type': 'image'}]").toArray());
        // The trimmed custom name takes the place of kCustomChoice in vaccine_name, so the marker
        // itself is not stored. The reminder is written twice, as vaccine_remind and as
        // need_remind.
        QCOMPARE(decoded(body, "extra"), jo("{'vaccine_type': '狂犬疫苗', 'vaccine_name': '猫三联', 'vaccine_tag': '第二针',"
                                            " 'vaccine_remind': true, 'vaccine_remind_days': 365, 'need_remind': true}"));
        // No dose: null in the extra, no tag.
        d.vaccineTag.reset();
        const QJsonObject untagged = bodyOf(d);
        QVERIFY(!untagged.contains("tag"));
        // QJsonObject::value returns undefined for an absent key, and isNull is false for
        // undefined. This therefore proves that vaccine_tag is present with an explicit null.
        QVERIFY(decoded(untagged, "extra").value("vaccine_tag").isNull());
    }

    // A type name with both words must pass both sets of checks, vaccine first and deworming
    // second, but the extra it writes follows the vaccine branch alone.
    void bothWordsWriteVaccineKeysOnly()
    {
        CareRecordDraft d = CareRecordDraft::forNew(threeCats(), 6, types(), kNow);
        d.vaccineType = QStringLiteral("传染病疫苗");
        d.vaccineName = QStringLiteral("妙三多");
        QCOMPARE(*d.validate(u"疫苗驱虫"_qs), u"请补全驱虫信息"_qs);
        d.dewormType = QStringLiteral("内驱");
        d.dewormMedicine = QStringLiteral("大宠爱");
        QVERIFY(!d.validate(u"疫苗驱虫"_qs));
        const QJsonObject extra = decoded(bodyOf(d), "extra");
        QVERIFY(extra.contains("vaccine_type"));
        QVERIFY(!extra.contains("deworm_type"));
        QVERIFY(!extra.contains("generic_remind"));
    }

    void dewormEditKeepsOtherKeys()
    {
        // The extra mixes keys of two kinds: vaccine_remind belongs to the vaccine form, the
        // others to deworming. It has generic_remind_days but no generic_remind.
        const QJsonObject stored = jo("{'id': 9, 'cat': {'id': 7, 'name': 'a'}, 'event_id': 2, 'event_name': '驱虫',"
                                      " 'extra': {'vaccine_remind': true, 'deworm_type': '内驱', 'deworm_medicine': '外星药',"
                                      " 'generic_remind_days': 30}, 'title': 'T', 'price': 0, 'is_public': 1,"
                                      " 'parent_visible': 1}");
        CareRecordDraft d = CareRecordDraft::forEdit(stored, kNow);
        // A stored is_public of 1 gives scope 3 even though parent_visible is also set, and for
        // that reason the body later sends parent_visible as false.
        QCOMPARE(d.scope(), 3);
        // A stored price of zero opens as an empty field.
        QVERIFY(d.price.isEmpty());
        QCOMPARE(d.dewormType, std::optional<QString>("内驱"));
        // A medicine name that is not among the known choices opens as the custom choice, with the
        // stored name moved to the custom text field so it is not lost.
        QCOMPARE(d.dewormMedicine, std::optional<QString>(kCustomChoice));
        QCOMPARE(d.customDewormMedicine, u"外星药"_qs);
        QCOMPARE(d.remindOn, true);
        QCOMPARE(d.remindDays, 30);
        d.customDewormMedicine = QStringLiteral("  新药 ");
        const QJsonObject body = bodyOf(d);
        QCOMPARE(body.value("parent_visible"), QJsonValue(false));
        QCOMPARE(body.value("title"), QJsonValue("T"));
        QCOMPARE(body.value("cat_ids").toArray(), jv("[7]").toArray());
        // Saving merges into the stored extra: the vaccine_remind key survives although this is a
        // deworming record, the medicine is replaced by the trimmed new name, and generic_remind
        // is added.
        QCOMPARE(decoded(body, "extra"), jo("{'vaccine_remind': true, 'deworm_type': '内驱', 'deworm_medicine': '新药',"
                                            " 'generic_remind': true, 'generic_remind_days': 30}"));
    }

    void aRecordsCats_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("ids");
        QTest::addColumn<QString>("names");
        QTest::newRow("two cats listed") << jo("{'cats': [{'id': 7, 'name': '团子'}, {'id': '9', 'name': '年糕'}],"
                                               " 'cat': {'id': 7, 'name': '团子'}, 'cat_ids': [7, 9]}")
                                         << "7,9" << u"团子、年糕"_qs;
        // A list given as JSON text is parsed like a real list. Cat 4 has no name and gets the
        // fallback word.
        QTest::newRow("cats as text") << jo("{'cats': '[{`id`: 3, `name`: `a`}, {`id`: 4}]'}") << "3,4" << u"a、猫咪"_qs;
        // Ids are merged with the cat map: 5 is already known and is not repeated, while 6 is
        // added without a name.
        QTest::newRow("one cat map and further ids")
            << jo("{'cat': {'id': 5, 'name': '墨砚'}, 'cat_ids': [5, 6]}") << "5,6" << u"墨砚、猫咪"_qs;
        // The text is split at commas and trimmed, and "x" is dropped because it is no id.
        QTest::newRow("ids as text") << jo("{'cat': '{`id`: 2, `name`: `b`}', 'cat_ids': '2, 8,x'}") << "2,8"
                                     << u"b、猫咪"_qs;
        // cat_id fills in for a cat map that lacks its own id. When the map has one, as in the row
        // with ids 12 and 7, cat_id is ignored.
        QTest::newRow("cat map without id, cat_id") << jo("{'cat': {'name': '豆豆'}, 'cat_id': 12}") << "12" << u"豆豆"_qs;
        // A cat known by name alone is kept, and its missing id reads as 0.
        QTest::newRow("a name without any id") << jo("{'cat': {'name': '豆豆'}}") << "0" << u"豆豆"_qs;
        QTest::newRow("cat_id beside a cat map with its id") << jo("{'cat': {'id': 12, 'name': '团子'}, 'cat_id': 7}")
                                                             << "12" << u"团子"_qs;
        QTest::newRow("cat_id alone") << jo("{'cat_id': '7'}") << "7" << u"猫咪"_qs;
        // No cats at all still gives the fallback word as the display name, so the label is not
        // blank.
        QTest::newRow("nothing") << jo("{'cat': 'broken', 'cats': 5}") << "" << u"猫咪"_qs;
        // The same id appears in three forms and yields one cat; the name comes from the form that
        // has one.
        QTest::newRow("a later form names a cat") << jo("{'cat_ids': [4], 'cats': [{'id': 4}], 'cat': {'id': 4, 'name': 'n'}}")
                                                  << "4" << u"n"_qs;
    }
    void aRecordsCats()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QString, ids);
        QFETCH(QString, names);
        const QList<QJsonObject> cats = recordCats(record);
        // Ids go through looseInt because a source id may be text, such as '9', and the comparison
        // should not depend on its type.
        QStringList got;
        for (const QJsonObject &c : cats)
            got << QString::number(looseInt(c.value("id")));
        QCOMPARE(got.join(u','), ids);
        QCOMPARE(recordCatNames(cats), names);
    }

    void anEditOfATwoCatRecordKeepsBothCats()
    {
        const QJsonObject stored = jo("{'id': 9, 'cat': {'id': 7, 'name': 'a'}, 'cats': [{'id': 7, 'name': 'a'},"
                                      " {'id': 11, 'name': 'c'}], 'cat_ids': [7, 11], 'event_id': 5, 'price': '12.5'}");
        const CareRecordDraft d = CareRecordDraft::forEdit(stored, kNow);
        QCOMPARE(d.cats.size(), 2);
        QCOMPARE(bodyOf(d).value("cat_ids").toArray(), jv("[7, 11]").toArray());
        QCOMPARE(recordPriceText(stored), std::optional<QString>(u"¥12.5"_qs));
        QCOMPARE(recordPriceText(jo("{'price': 12.5}")), std::optional<QString>(u"¥12.5"_qs));
        // A sum sent as a number shows its digits, never an exponent.
        QCOMPARE(recordPriceText(jo("{'price': 1200000}")), std::optional<QString>(u"¥1200000"_qs));
        QCOMPARE(recordPriceText(jo("{'price': 1234567.5}")), std::optional<QString>(u"¥1234567.5"_qs));
        // A price of zero, as a number or as text, means that no price is shown, the same as a
        // missing one.
        QCOMPARE(recordPriceText(jo("{'price': 0}")), std::nullopt);
        QCOMPARE(recordPriceText(jo("{'price': '0'}")), std::nullopt);
        QCOMPARE(recordPriceText(jo("{}")), std::nullopt);
    }

    // Each unusable field falls back on its own, so one bad value does not stop the record from
    // opening: the type becomes 0, the scope 0, the date kNow and the reminder 21 days.
    void brokenStoredDataOpensWithDefaults()
    {
        const QJsonObject stored = jo("{'id': 9, 'cat': '{broken', 'event_id': 'x', 'extra': 'not json',"
                                      " 'is_public': 'yes', 'photos': 12, 'event_date': -5}");
        const CareRecordDraft d = CareRecordDraft::forEdit(stored, kNow);
        QVERIFY(d.cats.isEmpty());
        QCOMPARE(d.eventId, 0);
        QVERIFY(d.extra.isEmpty());
        QCOMPARE(d.scope(), 0);
        QCOMPARE(d.date, kNow);
        QCOMPARE(d.remindDays, 21);
        QVERIFY(d.photos.isEmpty());
        // Validation asks for a cat before it asks for a type. The second draft below has a cat,
        // so it gets past this check and stops at the type.
        QCOMPARE(*d.validate(QString()), u"请选择要记录的宠物"_qs);
        const CareRecordDraft catAsText =
            CareRecordDraft::forEdit(jo("{'cat': '{`id`: 4, `name`: `n`}', 'tag': '第二针'}"), kNow);
        QCOMPARE(catAsText.cats.size(), 1);
        // There is no extra here, so the dose is taken from the record's top-level tag.
        QCOMPARE(catAsText.vaccineTag, std::optional<QString>("第二针"));
        QCOMPARE(*catAsText.validate(QString()), u"请选择事件类型"_qs);
    }

    void dietPackPhotosGoFirst()
    {
        FoodRecordExtra::Options o;
        o.brand = QStringLiteral("甲牌");
        o.pack = {"pack1", "pack2"};
        const FoodRecordExtra stored(FoodKind::commercial, {}, o);
        QJsonObject record = jo("{'id': 3, 'cat': {'id': 1}, 'event_id': 3}");
        record.insert("extra", stored.toExtra());
        record.insert("photos", QJsonArray{"pack1", "own", "pack2"});
        record.insert("event_desc", stored.summary());
        CareRecordDraft d = CareRecordDraft::forEdit(record, kNow);
        // forEdit takes the pack photos out of the draft's own photos, because they belong to the
        // food part and collect puts them back. Keeping them here would send them twice.
        QCOMPARE(d.photos, QStringList{"own"});
        QCOMPARE(d.photoLimit(std::nullopt), 7);
        // The edited food follows the untouched summary; its pack photos come first.
        o.pack = {"pack3"};
        o.brand = QStringLiteral("乙牌");
        const FoodRecordExtra edited(FoodKind::commercial, {}, o);
        const QJsonObject body = bodyOf(d, edited);
        // The stored text equals the summary of the stored food, so it counts as automatic and is
        // replaced by the edited food's summary.
        QCOMPARE(body.value("event_desc").toString(), edited.summary());
        const QJsonArray photos = decodedList(body, "photos");
        // pack1 and pack2 are gone with the old food part, leaving the new pack3 and the user's
        // own photo.
        QCOMPARE(photos.size(), 2);
        QCOMPARE(photos.at(0).toObject().value("url"), QJsonValue("pack3"));
        QCOMPARE(photos.at(1).toObject().value("url"), QJsonValue("own"));
        QCOMPARE(decoded(body, "extra").value("food_brand"), QJsonValue("乙牌"));
        // An emptied food part leaves only the version mark.
        const QJsonObject emptied = decoded(bodyOf(d, FoodRecordExtra::empty()), "extra");
        QCOMPARE(emptied, jo("{'food_v': 2}"));
        // A hand-written text stays.
        d.desc = QStringLiteral("自己写的");
        QCOMPARE(bodyOf(d, edited).value("event_desc"), QJsonValue("自己写的"));
        // A raw homemade meal with no protein is refused even though the first argument says
        // commercial. With no kind in that argument, the same food raises no error.
        QCOMPARE(foodError(FoodKind::commercial, FoodRecordExtra(FoodKind::homemade, {},
                                                                  FoodRecordExtra::Options{.style = FoodStyle::raw})),
                 std::optional<QString>("至少选一个肉源"));
        QVERIFY(!foodError(std::nullopt, FoodRecordExtra(FoodKind::homemade, {}, {.style = FoodStyle::raw})));
    }

    // The scope follows the type name up to the first pickScope call. After that the pick stays: 1
    // is kept although the new type's default would be 0.
    void scopeFollowsTypeUntilPicked()
    {
        CareRecordDraft d = CareRecordDraft::forNew(threeCats(), 4, types(), kNow);
        QCOMPARE(d.scope(), 0);
        d.applyDefaultScopeForType(u"日常"_qs);
        QCOMPARE(d.scope(), 3);
        d.pickScope(1);
        d.applyDefaultScopeForType(u"看病"_qs);
        QCOMPARE(d.scope(), 1);
        const QJsonObject body = bodyOf(d);
        QCOMPARE(body.value("parent_visible"), QJsonValue(true));
        QCOMPARE(body.value("is_public"), QJsonValue(false));
        d.pickScope(2);
        // Scope 2 sets is_detail_only, which scopes 0 and 3 leave false.
        QCOMPARE(bodyOf(d).value("is_detail_only"), QJsonValue(true));
    }

    void todoMatching()
    {
        const qint64 day = 86'400'000;
        const QList<QJsonObject> todos{
            jo("{'id': 1, 'event_id': 1, 'event_time': 0, 'cats': [{'id': 7}]}"),
            jo("{'id': 2, 'event_id': 2, 'event_time': 0, 'cats': []}"),
            jo("{'id': 3, 'event_id': 1, 'event_time': 0, 'cat_ids': '7, 9'}"),
        };
        QList<QJsonObject> t = todos;
        t[0]["event_time"] = kNow - 2 * day;
        t[2]["event_time"] = kNow + day;
        QCOMPARE(looseInt(todoMatch(t, 1, kNow, {7})->value("id")), 3);
        t[0]["event_time"] = kNow - day;
        QCOMPARE(looseInt(todoMatch(t, 1, kNow, {7})->value("id")), 1);
        QVERIFY(!todoMatch(t, 1, kNow, {8}));
        QCOMPARE(looseInt(todoMatch(t, 2, kNow, {8})->value("id")), 2); // no cats: by type alone
        QVERIFY(!todoMatch(t, 5, kNow, {7}));
        // Ids from both fields are merged without repeats: 'x' in the cat list reads as 0 and
        // stays, the second 4 is dropped, 6 is added, and the empty part and -1 in the text are
        // skipped.
        QCOMPARE(reminderCatIds(jo("{'cats': [{'id': '4'}, {'id': 'x'}], 'cat_ids': '4, 6,,-1'}")),
                 (QList<qint64>{4, 0, 6}));
        QCOMPARE(todoCatsToConfirm(jo("{'cat_ids': '1,2'}"), {2, 3}), QList<qint64>{2});
        QVERIFY(todoCatsToConfirm(jo("{'cats': []}"), {2}).isEmpty());
    }

    void switchTurnsOnForANewMatchAndEditsNeverLink()
    {
        CareRecordDraft d = CareRecordDraft::forNew({jo("{'id': 7}")}, 1, types(), kNow);
        d.pendingTodos = {jo("{'id': 1, 'event_id': 1, 'event_time': 0}"),
                          jo("{'id': 2, 'event_id': 1, 'event_time': 100}")};
        d.date = 0;
        QCOMPARE(d.refreshTodoMatch()->value("id"), QJsonValue(1));
        d.completeTodo = false;
        QCOMPARE(d.refreshTodoMatch()->value("id"), QJsonValue(1));
        QVERIFY(!d.completeTodo);
        d.date = 100;
        QCOMPARE(d.refreshTodoMatch()->value("id"), QJsonValue(2));
        QVERIFY(d.completeTodo);
        const QJsonObject body = bodyOf(d, std::nullopt, d.currentTodoMatch());
        QCOMPARE(body.value("related_type"), QJsonValue("reminder"));
        QCOMPARE(body.value("related_id"), QJsonValue(2));

        CareRecordDraft edit = CareRecordDraft::forEdit(jo("{'id': 4, 'cat': {'id': 7}, 'event_id': 1}"), kNow);
        edit.pendingTodos = d.pendingTodos;
        QVERIFY(!edit.refreshTodoMatch());
    }

    void recordTonesAndMedia()
    {
        // This name contains both the deworming and the medical word, and deworming wins; the
        // medical word alone gives rose below.
        QCOMPARE(recordTone(u"驱虫就医"_qs), RecordTone::emerald);
        QCOMPARE(recordTone(u"洗澡"_qs), RecordTone::accent);
        QCOMPARE(recordTone(u"家庭大事"_qs), RecordTone::amber);
        QCOMPARE(recordTone(u"就医"_qs), RecordTone::rose);
        QCOMPARE(recordTone(u"称重"_qs), RecordTone::neutral);
        QVERIFY(recordMedia(QJsonValue("[]")).isEmpty());
        QVERIFY(recordMedia(jv("['https://a/1.jpg']")).isEmpty()); // plain texts are not shown
        // Addresses must start with http or https, so the ftp entry is dropped.
        QCOMPARE(recordMedia(jv("[{'url': 'https://a/1.jpg'}, {'file_url': 'http://a/2.jpg'}, {'url': 'ftp://x'}]")),
                 (QStringList{"https://a/1.jpg", "http://a/2.jpg"}));
        QCOMPARE(recordVideos(QJsonValue(QStringLiteral("[{\"url\": \"https://v\"}, {\"url\": \"v\"}]"))).size(), 1);
    }

    // A summary stored in one language must still be recognised under another, or an edit would
    // mistake it for hand-written text and leave it out of date.
    void autoSummaryInThreeLocales()
    {
        const FoodRecordExtra f(FoodKind::homemade, {"chicken"}, {.style = FoodStyle::raw});
        QVERIFY(isFoodAutoSummary(f.summary(), f));
        QVERIFY(isFoodAutoSummary(f.summary(QLocale(QLocale::English)), f));
        QVERIFY(isFoodAutoSummary(
            f.summary(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan)), f));
        QVERIFY(!isFoodAutoSummary(u"今天吃得香"_qs, f));
    }
};
MEWSTEAD_TEST(TestCareRecord)
#include "test_care_record.moc"
