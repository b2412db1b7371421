// The pet modules' own settings, price display, before-and-after pairs and category filters.

#include "shared/domain/storefront/pets/pet_price.h"
#include "shared/domain/storefront/pets/pet_record.h"
#include "shared/domain/storefront/pets/pet_settings.h"
#include "tests/shared/domain/storefront/storefront_fixtures.h"
#include "tests/support/test_registry.h"

using namespace storefront;
using sftest::J;
using sftest::W;

namespace {

// Checks the small resolvers that turn a pet module's JSON settings into what a card shows: load
// mode, photo ratio, layout, colours, button text, state, price, before-and-after pairs, ages and
// category filters. Most cases go straight from a JSON text through one resolver to an expected
// value. Prices take an extra step, since petOf first normalizes the raw pet and
// resolvePriceDisplay then combines it with the module's settings. The tests share no state, so
// they can run in any order.
NormalizedPet petOf(const char *json)
{
    // The result is dereferenced unchecked, so a row's JSON must describe a pet that normalizePet
    // accepts. The fixed second argument keeps the outcome the same on each run.
    return *normalizePet(J(json), 1709611200000);
}

} // namespace

class TestPetRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadModeAndRatio_data()
    {
        // Chooses the resolver under test: "load" for the load mode, anything else for the card
        // ratio.
        QTest::addColumn<QString>("what");
        QTest::addColumn<ojson::Value>("in");
        QTest::addColumn<QByteArray>("out");
        // Of the values tried here, those that read as the number 1 give mode 1, including " 1 "
        // and "0x1". A boolean true is not taken for 1 and ends in the default 2, like 3 or a
        // missing value.
        QTest::newRow("load true") << u"load"_qs << ojson::Value(true) << QByteArray("2");
        QTest::newRow("load text 1") << u"load"_qs << ojson::Value(u" 1 "_qs) << QByteArray("1");
        QTest::newRow("load 1.0") << u"load"_qs << ojson::Value(1.0) << QByteArray("1");
        QTest::newRow("load 0x1") << u"load"_qs << ojson::Value(u"0x1"_qs) << QByteArray("1");
        QTest::newRow("load 3") << u"load"_qs << ojson::Value(3) << QByteArray("2");
        QTest::newRow("load missing") << u"load"_qs << ojson::Value() << QByteArray("2");
        // 106 is the fallback for each ratio that cannot be used: empty text, a side of zero or a
        // side left out.
        QTest::newRow("ratio empty") << u"ratio"_qs << ojson::Value(u""_qs) << QByteArray("106");
        // A ratio is width to height and the result is height as a percentage of width: 9 / 16
        // gives 56.25. Results keep at most two decimals, so 3:4 gives 133.33.
        QTest::newRow("ratio 16:9") << u"ratio"_qs << ojson::Value(u"16:9"_qs) << QByteArray("56.25");
        QTest::newRow("ratio 4 : 3") << u"ratio"_qs << ojson::Value(u"4 : 3"_qs) << QByteArray("75");
        QTest::newRow("ratio 3:4") << u"ratio"_qs << ojson::Value(u"3:4"_qs) << QByteArray("133.33");
        QTest::newRow("ratio 1:1.06") << u"ratio"_qs << ojson::Value(u"1:1.06"_qs) << QByteArray("106");
        // 1:3 would be 300 percent and is held to the upper limit of 200; the bare 30 further down
        // is raised to the lower limit of 50.
        QTest::newRow("ratio 1:3") << u"ratio"_qs << ojson::Value(u"1:3"_qs) << QByteArray("200");
        QTest::newRow("ratio 0:1") << u"ratio"_qs << ojson::Value(u"0:1"_qs) << QByteArray("106");
        QTest::newRow("ratio 1:0") << u"ratio"_qs << ojson::Value(u"1:0"_qs) << QByteArray("106");
        QTest::newRow("ratio 1:") << u"ratio"_qs << ojson::Value(u"1:"_qs) << QByteArray("106");
        // A bare number is already a percentage. The text "120%" in the last row is not read as
        // one and falls back to 106.
        QTest::newRow("ratio 120") << u"ratio"_qs << ojson::Value(120) << QByteArray("120");
        QTest::newRow("ratio 30") << u"ratio"_qs << ojson::Value(30) << QByteArray("50");
        QTest::newRow("ratio 120%") << u"ratio"_qs << ojson::Value(u"120%"_qs) << QByteArray("106");
    }
    void loadModeAndRatio()
    {
        QFETCH(QString, what);
        QFETCH(ojson::Value, in);
        QFETCH(QByteArray, out);
        if (what == u"load") {
            ojson::Map o;
            // A null input leaves the key out altogether, so this row tests a missing setting and
            // not a stored null.
            if (!in.isNull())
                o.insert(u"loadMode"_qs, in);
            QCOMPARE(QByteArray::number(resolveLoadMode(ojson::Map{{u"object"_qs, o}})), out);
        } else {
            QCOMPARE(W(resolveCardRatioPercent(in)), out);
        }
    }

    void layoutsColoursCaptions()
    {
        // This is width over height, the other way up from resolveCardRatioPercent: 4:3 gives 1.33
        // here and 75 there.
        QCOMPARE(cardAspectRatio(u"4:3"_qs), 4.0 / 3.0);
        // layoutMode "single" overrides the variant "double" but not the variant "grid", which
        // reads as double whatever layoutMode says here.
        QCOMPARE(resolveListLayout(J("{\"variant\": \"double\", \"layoutMode\": \"single\"}"), u"compose-cat-list"_qs), u"single"_qs);
        QCOMPARE(resolveListLayout(J("{\"variant\": \"grid\", \"layoutMode\": \"single\"}"), u"compose-cat-list"_qs), u"double"_qs);
        QCOMPARE(resolveListLayout(J("{\"variant\": \"single\"}"), u"compose-cats"_qs), u"single"_qs);
        // The legacy skin takes no notice of the chosen variant: single becomes double here, and
        // inline becomes absolute on the next line. Without that skin even the unknown variant "x"
        // counts as inline.
        QCOMPARE(resolveListLayout(J("{\"skin\": \"legacy\", \"variant\": \"single\"}"), u"compose-cats"_qs), u"double"_qs);
        QCOMPARE(resolveStatisVariant(J("{\"skin\": \"legacy\", \"variant\": \"inline\"}")), u"absolute"_qs);
        QVERIFY(isStatisInline(J("{\"variant\": \"x\"}")));

        // The same stored accent is swapped for a darker one on a light page and kept as written
        // on ink.
        QCOMPARE(resolveFootprintColor(u"#c9a24b"_qs, u"accent"_qs, u"light"_qs), u"#A8843A"_qs);
        QCOMPARE(resolveFootprintColor(u"#c9a24b"_qs, u"accent"_qs, u"ink"_qs), u"#c9a24b"_qs);
        // With no stored colour the role decides, and it may have none to give: "lit" on light and
        // an unknown role both yield empty text, while "base" on dark has a colour of its own.
        QCOMPARE(resolveFootprintColor(u""_qs, u"lit"_qs, u"light"_qs), QString());
        QCOMPARE(resolveFootprintColor({}, u"base"_qs, u"dark"_qs), u"#2C2E37"_qs);
        QCOMPARE(resolveFootprintColor({}, u"nope"_qs, u"light"_qs), QString());

        // The stored text 点击查看 counts as not customised for this module, so the module's own
        // wording replaces it; under the legacy skin it is shown as stored.
        QCOMPARE(resolveCardActionText(J("{\"button\": {\"text\": \"点击查看\"}}"), u"compose-cat-introduce"_qs), u"查看完整档案"_qs);
        QCOMPARE(resolveCardActionText(J("{\"skin\": \"legacy\", \"button\": {\"text\": \"点击查看\"}}"), u"compose-cat-introduce"_qs), u"点击查看"_qs);
        // This module has no wording to fall back on, so an empty config gives no button text and
        // a stored one is passed through.
        QCOMPARE(resolveCardActionText(J("{}"), u"compose-auto-scroll"_qs), QString());
        QCOMPARE(resolveCardActionText(J("{\"button\": {\"text\": \"go\"}}"), u"compose-auto-scroll"_qs), u"go"_qs);
        QCOMPARE(resolvePriceSlot(J("{\"fields\": {\"priceAs\": \"level\"}}")), u"level"_qs);
        // priceAs counts inside fields; at the top level it is ignored and the slot stays "price".
        QCOMPARE(resolvePriceSlot(J("{\"priceAs\": \"level\"}")), u"price"_qs);
    }

    void moduleStates_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<QString>("load");
        QTest::addColumn<QString>("state");
        // The load status matters when there are no items: success means empty, error means error,
        // and the rest, even a missing status, means still loading.
        QTest::newRow("loaded, nothing") << 0 << u"success"_qs << u"empty"_qs;
        QTest::newRow("failed") << 0 << u"error"_qs << u"error"_qs;
        QTest::newRow("idle") << 0 << u"idle"_qs << u"loading"_qs;
        QTest::newRow("no status") << 0 << u""_qs << u"loading"_qs;
        // Items already there win over the status, so a failed or running load does not hide them.
        // One item gives "single", three give "ready".
        QTest::newRow("one despite error") << 1 << u"error"_qs << u"single"_qs;
        QTest::newRow("three while loading") << 3 << u"loading"_qs << u"ready"_qs;
        // A negative count is treated as no items.
        QTest::newRow("negative count") << -2 << u"success"_qs << u"empty"_qs;
    }
    void moduleStates()
    {
        QFETCH(int, items);
        QFETCH(QString, load);
        QFETCH(QString, state);
        QCOMPARE(resolveModuleState(load == u"error", items, load), state);
    }

    void prices_data()
    {
        QTest::addColumn<QByteArray>("pet");
        QTest::addColumn<QByteArray>("module");
        QTest::addColumn<QByteArray>("display");
        // The promotion price is the one shown. The list price appears as the original only if it
        // is higher, so 2500 against 3000 shows both and 3500 in the next row leaves the original
        // empty.
        QTest::newRow("promotion below list price") << QByteArray("{\"price\": 3000, \"marketing\": {\"price\": 2500}}") << QByteArray("{}")
            << QByteArray("{\"show\":true,\"text\":\"¥ 2,500\",\"amount\":\"2,500\",\"original\":\"¥ 3,000\"}");
        QTest::newRow("promotion above it") << QByteArray("{\"price\": 3000, \"marketing\": {\"price\": 3500}}") << QByteArray("{}")
            << QByteArray("{\"show\":true,\"text\":\"¥ 3,500\",\"amount\":\"3,500\",\"original\":\"\"}");
        // A price of zero hides the whole display and blanks all its texts, just as switching the
        // price off does in the last two rows.
        QTest::newRow("zero price") << QByteArray("{\"price\": 0}") << QByteArray("{}")
            << QByteArray("{\"show\":false,\"text\":\"\",\"amount\":\"\",\"original\":\"\"}");
        QTest::newRow("text price") << QByteArray("{\"price\": \"12.5\"}") << QByteArray("{}")
            << QByteArray("{\"show\":true,\"text\":\"¥ 12.5\",\"amount\":\"12.5\",\"original\":\"\"}");
        QTest::newRow("fields switch price off") << QByteArray("{\"price\": 3000}") << QByteArray("{\"fields\": {\"price\": false}}")
            << QByteArray("{\"show\":false,\"text\":\"\",\"amount\":\"\",\"original\":\"\"}");
        // The pet can hide its own price whatever the module says, and the text "0" counts as off.
        QTest::newRow("pet hides it") << QByteArray("{\"price\": 3000, \"is_show_price\": \"0\"}") << QByteArray("{}")
            << QByteArray("{\"show\":false,\"text\":\"\",\"amount\":\"\",\"original\":\"\"}");
    }
    void prices()
    {
        QFETCH(QByteArray, pet);
        QFETCH(QByteArray, module);
        QFETCH(QByteArray, display);
        QCOMPARE(W(resolvePriceDisplay(petOf(pet.constData()), J(module.constData())).toJson()), display);
    }

    void comparePairs()
    {
        // Five entries of which one is usable: the others have no photos, an empty photo list, or
        // are not records at all. The count is therefore 1, and the lone record goes into before.
        const char *fiveOneWithPhoto = "[{\"id\": 1, \"event_date\": \"2023-02-01\"}, {\"id\": 2, \"photos\": []},"
                                       " {\"id\": 3, \"event_date\": \"2023-03-01\", \"photos\": [\"p3\"], \"event_name\": \"满月\"}, {\"id\": 4}, 5]";
        ComparePair one = resolveComparePair(J(fiveOneWithPhoto), {});
        QCOMPARE(one.mode, u"single"_qs);
        QVERIFY(one.soleFirst);
        QCOMPARE(one.count, 1);
        QCOMPARE(one.before->title, u"满月"_qs);

        // The later record is listed first, so the pair comes out right only if the records are
        // put into time order. A photo may be a plain text or a map with a url.
        const char *two = "[{\"id\": \"b\", \"event_date\": \"2023-06-10\", \"photos\": [\"late\"], \"title\": \"T\"},"
                          " {\"id\": \"a\", \"event_date\": \"2023-02-24\", \"photos\": [{\"url\": \"early\"}]}]";
        const ojson::Value birthday = J("{\"birthday\": \"2023-01-10\"}");
        ComparePair p = resolveComparePair(J(two), birthday);
        QCOMPARE(p.mode, u"compare"_qs);
        QCOMPARE(p.before->photo, u"early"_qs);
        QCOMPARE(p.after->photo, u"late"_qs);
        // From 10 January to 24 February is 21 + 24 = 45 days; to 10 June is five whole months,
        // which are then counted as months.
        QCOMPARE(p.before->ageText, u"第 45 天"_qs);
        QCOMPARE(p.after->ageText, u"5个月"_qs);
        QCOMPARE(p.before->dateText, u"2023-02-24"_qs);
        QCOMPARE(p.after->title, u"T"_qs);
        // Positions given the wrong way round are put back into time order.
        p = resolveComparePair(J(two), J("{\"indexStart\": 1, \"indexEnd\": 0}"));
        QCOMPARE(p.before->photo, u"early"_qs);
        // An id naming a record without a photo falls back to the position.
        p = resolveComparePair(J(two), J("{\"beforeId\": \"zzz\", \"afterId\": \"a\"}"));
        QCOMPARE(p.mode, u"single"_qs); // before falls to position 0, which is "a" itself
        // soleFirst marks a list that has one usable record. Here there are two and both choices
        // met on the same one, so it stays false although the mode is single.
        QVERIFY(!p.soleFirst);
        // An id naming a record that has no photo is no usable record: the position stands.
        const char *withBare = "[{\"id\": \"bare\", \"event_date\": \"2023-01-20\"},"
                               " {\"id\": \"a\", \"event_date\": \"2023-02-24\", \"photos\": [\"early\"]},"
                               " {\"id\": \"b\", \"event_date\": \"2023-06-10\", \"photos\": [\"late\"]}]";
        // Positions count the records that have photos: 0 is "a" and 1 is "b". If "bare" were
        // counted too, position 1 would be "a" and the later photo would be lost.
        p = resolveComparePair(J(withBare), J("{\"beforeId\": \"bare\", \"indexStart\": 1, \"indexEnd\": 0}"));
        QCOMPARE(p.mode, u"compare"_qs);
        QCOMPARE(p.before->photo, u"early"_qs);
        QCOMPARE(p.after->photo, u"late"_qs);
        QCOMPARE(p.count, 2);
        // Neither a fraction nor a negative position fails; both ends settle on the later record,
        // which leaves a single view.
        p = resolveComparePair(J(two), J("{\"indexStart\": 1.5, \"indexEnd\": -1}"));
        QCOMPARE(p.mode, u"single"_qs);
        QCOMPARE(p.before->photo, u"late"_qs);
        QCOMPARE(resolveComparePair(J("[]"), {}).mode, u"none"_qs);
        // Input that is not a list reads as no records, and the JSON still carries before and
        // after as explicit nulls.
        QCOMPARE(W(resolveComparePair(u"x"_qs, {}).toJson()),
                 QByteArray("{\"mode\":\"none\",\"before\":null,\"after\":null,\"count\":0,\"soleFirst\":false}"));
    }

    void recordAges_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("age");
        QTest::newRow("birth day") << u"2023-01-10"_qs << u"出生当天"_qs;
        QTest::newRow("45 days") << u"2023-02-24"_qs << u"第 45 天"_qs;
        QTest::newRow("5 months") << u"2023-06-10"_qs << u"5个月"_qs;
        // A full year ends on 10 January 2024, and 21 + 29 + 13 = 63 days follow, February having
        // 29 days that year.
        QTest::newRow("1 year 63 days") << u"2024-03-13"_qs << u"1岁63天"_qs;
        // A date before the birthday, or none at all, gives no age rather than a negative one or
        // an error.
        QTest::newRow("before birth") << u"2023-01-09"_qs << QString();
        QTest::newRow("no date") << u""_qs << QString();
    }
    void recordAges()
    {
        QFETCH(QString, date);
        QFETCH(QString, age);
        QCOMPARE(resolveRecordAge(u"2023-01-10"_qs, date), age);
        // Without a birthday no date has an age, so each row is run a second time to confirm the
        // empty text.
        QCOMPARE(resolveRecordAge({}, date), QString());
    }

    void categoryFilter()
    {
        // Number and text ids are the same category, and an item marked "all", blank or without an
        // id belongs to every category. Filtering by 2 therefore drops just the item with 3,
        // leaving five of six.
        const ojson::Value list = J("[{\"categoryId\": 2}, {\"categoryId\": \"2\"}, {\"categoryId\": \"all\"}, {\"categoryId\": \"\"}, {}, {\"categoryId\": 3}]");
        QCOMPARE(filterByItemCategoryId(list, 2).size(), 5);
        QCOMPARE(filterByItemCategoryId(list, u" 2 "_qs).size(), 5);
        // "all" and a missing filter switch filtering off, so the item with 3 comes back too.
        QCOMPARE(filterByItemCategoryId(list, u"all"_qs).size(), 6);
        QCOMPARE(filterByItemCategoryId(list, {}).size(), 6);
        QCOMPARE(filterByItemCategoryId(u"x"_qs, 2).size(), 0);
        QVERIFY(hasItemCategoryId(list));
        // "all" and a missing id do not count as a category, so this list has nothing to filter
        // by.
        QVERIFY(!hasItemCategoryId(J("[{\"categoryId\": \"all\"}, {}]")));
    }
};
MEWSTEAD_TEST(TestPetRules)
#include "test_pet_rules.moc"
