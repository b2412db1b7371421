/*
 * Checks how the food part of a record is read from loosely typed JSON, cleaned up, written back
 * and put into words. Most reading cases go through tryParse() and then toExtra(), so one compact
 * JSON text shows both what was accepted and what was dropped. The rules that tie fields together,
 * such as free feeding excluding a meal count, are checked on parsing and again on copyWith(). The
 * label and summary cases build records directly and compare the text in Simplified Chinese,
 * Traditional Chinese and English.
 */
#include "shared/domain/food/food_record_extra.h"
#include "tests/shared/domain/domain_fixtures.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using domain_test::obj;

namespace {

// For cases where a food part must exist. qFatal() ends the whole test program, so the dereference
// below is reached only with a value.
FoodRecordExtra parsed(const char *json)
{
    const std::optional<FoodRecordExtra> f = FoodRecordExtra::tryParse(obj(json));
    if (!f)
        qFatal("no food part in %s", json);
    return *f;
}

const QLocale kEn(QStringLiteral("en-US"));
const QLocale kHant(QStringLiteral("zh-TW"));

} // namespace

class TestFoodRecordExtra : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noFoodPartWithoutFoodKeys()
    {
        QVERIFY(!FoodRecordExtra::tryParse({}));
        // The version key does not make a food part by itself, although it is one of the food keys
        // that toExtra() writes.
        QVERIFY(!FoodRecordExtra::tryParse(obj(R"({"food_v": 2, "weight": 3})")));
        // The presence of a food key decides, not its value: null still yields a record, only one
        // with nothing in it.
        const FoodRecordExtra f = parsed(R"({"food_kind": null})");
        QVERIFY(!f.kind());
        QVERIFY(f.isEmpty());
        QVERIFY(f.proteins().isEmpty());
    }

    void readsEveryKey_data()
    {
        QTest::addColumn<QString>("extra");
        // QJsonObject keeps its keys sorted, so the compact text has a fixed order and can be
        // compared as a string. The version and the protein list appear in each expected text,
        // even when nothing else was accepted.
        QTest::addColumn<QString>("expected"); // the food's toExtra, compact
        // An unknown kind is left out, but the record is still created because the key was there.
        QTest::newRow("kind case matters") << R"({"food_kind": "Commercial"})"
                                           << R"({"food_proteins":[],"food_v":2})";
        QTest::newRow("kind trimmed") << R"({"food_kind": " homemade "})"
                                      << R"({"food_kind":"homemade","food_proteins":[],"food_v":2})";
        // A meal count out of range is dropped, not pulled back to the nearest allowed value. The
        // same goes for 0 below.
        QTest::newRow("meals 7") << R"({"food_meals": 7})"
                                 << R"({"food_proteins":[],"food_v":2})";
        QTest::newRow("meals 0") << R"({"food_meals": 0})"
                                 << R"({"food_proteins":[],"food_v":2})";
        QTest::newRow("meals text") << R"({"food_meals": " 3 "})"
                                    << R"({"food_meals":3,"food_proteins":[],"food_v":2})";
        // The fraction is cut off, not rounded: 2.9 becomes 2.
        QTest::newRow("meals real truncated") << R"({"food_meals": 2.9})"
                                              << R"({"food_meals":2,"food_proteins":[],"food_v":2})";
        // Free feeding has no fixed meals, so the count is lost even though 2 is valid by itself.
        QTest::newRow("free drops meals") << R"({"food_meals": 2, "food_free": true})"
                                          << R"({"food_free":true,"food_proteins":[],"food_v":2})";
        // Text and numbers follow different rules: the text "1" is false, while the number 1 and
        // the text "true" are true.
        QTest::newRow("free text 1 is false") << R"({"food_free": "1"})"
                                              << R"({"food_proteins":[],"food_v":2})";
        QTest::newRow("free number 1") << R"({"food_free": 1})"
                                       << R"({"food_free":true,"food_proteins":[],"food_v":2})";
        QTest::newRow("free text true") << R"({"food_free": "true"})"
                                        << R"({"food_free":true,"food_proteins":[],"food_v":2})";
        QTest::newRow("grams 0") << R"({"food_grams": 0})"
                                 << R"({"food_proteins":[],"food_v":2})";
        QTest::newRow("grams negative") << R"({"food_grams": -5})"
                                        << R"({"food_proteins":[],"food_v":2})";
        // The cap is exclusive: 100000 is dropped, and 99999.5 below is kept.
        QTest::newRow("grams 100000") << R"({"food_grams": 100000})"
                                      << R"({"food_proteins":[],"food_v":2})";
        // The whole text must be a number after trimming; a leading 12 is not picked out of "12g".
        QTest::newRow("grams garbage") << R"({"food_grams": "12g"})"
                                       << R"({"food_proteins":[],"food_v":2})";
        QTest::newRow("grams just below the cap")
            << R"({"food_grams": 99999.5})"
            << R"({"food_grams":99999.5,"food_proteins":[],"food_v":2})";
        QTest::newRow("grams text") << R"({"food_grams": " 12.5 "})"
                                    << R"({"food_grams":12.5,"food_proteins":[],"food_v":2})";
        // The text is split at commas, empty pieces and repeats are removed, and the rest is put
        // in catalogue order. That is why chicken comes out ahead of beef.
        QTest::newRow("proteins text") << R"({"food_proteins": "beef, chicken,,chicken"})"
                                       << R"({"food_proteins":["chicken","beef"],"food_v":2})";
        QTest::newRow("unknown protein last") << R"({"food_proteins": ["venison", " duck ", "egg"]})"
                                              << R"({"food_proteins":["duck","egg","venison"],"food_v":2})";
        // The second 鸡胸 equals the first once trimmed, so one remains. The number 5 becomes text,
        // while the empty text, null, true and the map are skipped.
        QTest::newRow("custom list") << R"({"food_custom": [" 鸡胸 ", "鸡胸", "", 5, null, true, {"a": 1}]})"
                                     << R"({"food_custom":["鸡胸","5"],"food_proteins":[],"food_v":2})";
        // An entry may be plain text or a map with url or file_url. A null url falls through to
        // file_url, giving "d". A bare 5 is skipped here, unlike in the custom list, and so is a
        // url that is a number.
        QTest::newRow("pack list")
            << R"({"food_pack": [{"url": "a"}, {"file_url": "b"}, "c", 5, {"url": 3}, {"url": null, "file_url": "d"}]})"
            << R"({"food_pack":["a","b","c","d"],"food_proteins":[],"food_v":2})";
        QTest::newRow("pack text") << R"({"food_pack": "x.jpg, y.jpg"})"
                                   << R"({"food_pack":["x.jpg","y.jpg"],"food_proteins":[],"food_v":2})";
        QTest::newRow("brand number")
            << R"({"food_brand": 36, "food_name": " 幼猫 "})"
            << R"({"food_brand":"36","food_name":"幼猫","food_proteins":[],"food_v":2})";
        // A style belongs to homemade food and a goods id to commercial food, so each is dropped
        // under the other kind. With no kind set, as in the goods id rows below, the id is kept.
        QTest::newRow("commercial has no style")
            << R"({"food_kind": "commercial", "food_style": "raw"})"
            << R"({"food_kind":"commercial","food_proteins":[],"food_v":2})";
        QTest::newRow("homemade has no goods") << R"({"food_kind": "homemade", "food_goods_id": 8})"
                                               << R"({"food_kind":"homemade","food_proteins":[],"food_v":2})";
        QTest::newRow("goods id 0 dropped") << R"({"food_goods_id": 0})"
                                            << R"({"food_proteins":[],"food_v":2})";
        QTest::newRow("goods id text") << R"({"food_goods_id": "9"})"
                                       << R"({"food_goods_id":9,"food_proteins":[],"food_v":2})";
        // Values of the wrong shape fall back to the defaults instead of failing.
        QTest::newRow("lists and maps where scalars belong")
            << R"({"food_kind": ["homemade"], "food_style": {"x": 1}, "food_meals": [2], "food_grams": {"g": 5},
                  "food_free": [true], "food_goods_id": {"id": 3}, "food_proteins": {"chicken": 1}, "food_custom": 7,
                  "food_pack": {"url": "a"}})"
            << R"({"food_proteins":[],"food_v":2})";
    }
    void readsEveryKey()
    {
        QFETCH(QString, extra);
        QFETCH(QString, expected);
        const std::optional<FoodRecordExtra> f =
            FoodRecordExtra::tryParse(QJsonDocument::fromJson(extra.toUtf8()).object());
        // QVERIFY returns from the test on failure, which protects the dereference in the next
        // line.
        QVERIFY(f);
        QCOMPARE(QString::fromUtf8(QJsonDocument(f->toExtra()).toJson(QJsonDocument::Compact)), expected);
    }

    void emptyFoodWritesVersionAndProteinsOnly()
    {
        const QJsonObject e = FoodRecordExtra::empty().toExtra();
        QCOMPARE(e, (QJsonObject{{"food_v", 2}, {"food_proteins", QJsonArray()}}));
        QVERIFY(FoodRecordExtra::empty(FoodKind::commercial).isEmpty());
        // A kind or a linked goods id does not count as content, but the free-feeding flag alone
        // does.
        QVERIFY(FoodRecordExtra(FoodKind::commercial, {}, {.goodsId = 4}).isEmpty());
        QVERIFY(!FoodRecordExtra(std::nullopt, {}, {.free = true}).isEmpty());
    }

    void writesAndReadsBack()
    {
        const FoodRecordExtra f(FoodKind::commercial, {"salmon", "chicken"},
                                {.brand = u"甲牌"_qs,
                                 .name = u"K36"_qs,
                                 .pack = {"p.jpg"},
                                 .meals = 3,
                                 .grams = 40,
                                 .goodsId = 12});
        const QJsonObject e = f.toExtra();
        QCOMPARE(e.value("food_goods_id").toInteger(), 12);
        QCOMPARE(e.value("food_grams").toInteger(), 40);
        // Equality holds only because the proteins are put in catalogue order on both paths: they
        // are passed as salmon, chicken and read back from the sorted list.
        QCOMPARE(FoodRecordExtra::tryParse(e), std::optional<FoodRecordExtra>(f));
        // A new key has to be added to keys() and to this number. The loop below catches a key
        // that toExtra() writes but keys() does not list, for the fields set here.
        QCOMPARE(FoodRecordExtra::keys().size(), 12);
        for (const QString &k : e.keys())
            QVERIFY2(FoodRecordExtra::keys().contains(k), qPrintable(k));
    }

    void derivedValues()
    {
        // With no kind stored, a brand is enough to treat the food as commercial, and a record
        // without any content falls back to homemade.
        const FoodRecordExtra named(std::nullopt, {}, {.brand = u"甲牌"_qs});
        QCOMPARE(named.effectiveKind(), FoodKind::commercial);
        QVERIFY(named.canSaveCommercial());
        QCOMPARE(FoodRecordExtra::empty().effectiveKind(), FoodKind::homemade);
        QVERIFY(!FoodRecordExtra::empty().canSaveCommercial());
        // A picture of the pack is enough to save, without brand or name.
        QVERIFY(FoodRecordExtra(FoodKind::commercial, {}, {.pack = {"a"}}).canSaveCommercial());
        QVERIFY(!FoodRecordExtra::empty().hasFoods());
        QVERIFY(FoodRecordExtra(std::nullopt, {}, {.custom = {"x"}}).hasFoods());
        // With no brand the name stands alone, with no blank in front.
        QCOMPARE(FoodRecordExtra(std::nullopt, {}, {.name = u"K36"_qs}).displayName(), QStringLiteral("K36"));
    }

    void summaries_data()
    {
        // Position in the foods array of summaries(). Rows and array entries must stay in step,
        // because nothing else links them.
        QTest::addColumn<int>("food");
        QTest::addColumn<QString>("zh");
        QTest::addColumn<QString>("hant");
        QTest::addColumn<QString>("en");
        // The record is built with beef first; the summary shows chicken first, in catalogue
        // order.
        QTest::newRow("homemade raw") << 0 << u"生骨肉(鸡 · 牛) · 每天 2 顿 · 每顿 50 克"_qs
                                      << u"生骨肉(雞 · 牛) · 每天 2 頓 · 每頓 50 克"_qs
                                      << "Raw (Chicken · Beef) · 2 meals a day · 50 g per meal";
        // For free feeding the grams are an amount per day, not per meal. The brand takes the
        // place of the kind's label.
        QTest::newRow("free-fed commercial")
            << 1 << u"甲牌 · 自由采食 · 每天约 60 克"_qs << u"甲牌 · 自由採食 · 每天約 60 克"_qs
            << "甲牌 · Free-fed · about 60 g a day";
        // Covers the English singular "1 meal", the cut from 12.34 to 12.3, and a custom food that
        // stays as typed in all three languages.
        QTest::newRow("one meal, no kind")
            << 2 << u"鸭 · 鸡胸 · 每天 1 顿 · 每顿 12.3 克"_qs << u"鴨 · 鸡胸 · 每天 1 頓 · 每頓 12.3 克"_qs
            << u"Duck · 鸡胸 · 1 meal a day · 12.3 g per meal"_qs;
        QTest::newRow("commercial without name")
            << 3 << u"成品粮(三文鱼)"_qs << u"成品糧(三文魚)"_qs << "Commercial food (Salmon)";
        QTest::newRow("nothing") << 4 << ""
                                 << ""
                                 << "";
        QTest::newRow("free without grams")
            << 5 << u"自制 · 自由采食"_qs << u"自製 · 自由採食"_qs << "Homemade · Free-fed";
    }
    void summaries()
    {
        QFETCH(int, food);
        QFETCH(QString, zh);
        QFETCH(QString, hant);
        QFETCH(QString, en);
        const FoodRecordExtra foods[] = {
            FoodRecordExtra(FoodKind::homemade, {"beef", "chicken"},
                            {.style = FoodStyle::raw, .meals = 2, .grams = 50}),
            FoodRecordExtra(FoodKind::commercial, {}, {.brand = u"甲牌"_qs, .free = true, .grams = 60}),
            FoodRecordExtra(std::nullopt, {"duck"}, {.custom = {u"鸡胸"_qs}, .meals = 1, .grams = 12.34}),
            FoodRecordExtra(FoodKind::commercial, {"salmon"}),
            FoodRecordExtra::empty(),
            FoodRecordExtra(FoodKind::homemade, {}, {.free = true}),
        };
        const FoodRecordExtra &f = foods[food];
        QCOMPARE(f.summary(), zh);
        // Passing no locale must read the same as Simplified Chinese.
        QCOMPARE(f.summary(QLocale(QStringLiteral("zh-CN"))), zh);
        QCOMPARE(f.summary(kHant), hant);
        QCOMPARE(f.summary(kEn), en);
    }

    void labels()
    {
        // The label falls back step by step: foods first, then the style, then the kind, as the
        // next three cases show.
        QCOMPARE(FoodRecordExtra(std::nullopt, {"egg"}, {.custom = {"x"}}).shortLabel(kEn),
                 QStringLiteral("Egg · x"));
        QCOMPARE(FoodRecordExtra(FoodKind::homemade, {}, {.style = FoodStyle::lowtemp}).shortLabel(kHant),
                 u"低溫慢煮"_qs);
        QCOMPARE(FoodRecordExtra(FoodKind::homemade, {}).shortLabel(), u"自制"_qs);
        QCOMPARE(FoodRecordExtra(FoodKind::commercial, {}).shortLabel(kEn),
                 QStringLiteral("Commercial food"));
        QCOMPARE(FoodRecordExtra::styleLabel(FoodStyle::cooked), u"熟食"_qs);
        // A missing kind is labelled as homemade, the same fallback that effectiveKind() uses for
        // an empty record.
        QCOMPARE(FoodRecordExtra::kindLabel(std::nullopt), u"自制"_qs);
        QCOMPARE(FoodRecordExtra::kindLabel(FoodKind::commercial), u"成品粮"_qs);
        QCOMPARE(FoodRecordExtra::empty().amountText(), QString());
        QCOMPARE(FoodRecordExtra(std::nullopt, {}, {.meals = 4}).amountText(kEn),
                 QStringLiteral("4 meals a day"));
    }

    void formatNumber_data()
    {
        QTest::addColumn<double>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 2.0 << "2";
        // One decimal is kept and a zero there is cut: 2.04 becomes 2.0 and then 2.
        QTest::newRow("near whole cut") << 2.04 << "2";
        QTest::newRow("half") << 12.5 << "12.5";
        QTest::newRow("two decimals") << 12.34 << "12.3";
        // No thousands separator and no exponent.
        QTest::newRow("large whole") << 60000.0 << "60000";
    }
    void formatNumber()
    {
        QFETCH(double, n);
        QFETCH(QString, text);
        QCOMPARE(FoodRecordExtra::formatNumber(n), text);
    }

    void splitFoodText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("name");
        // Only the first blank separates the brand from the name, so the name keeps its own
        // blanks.
        QTest::newRow("brand and name") << u"甲牌 K36 幼猫粮"_qs << u"甲牌"_qs << u"K36 幼猫粮"_qs;
        // A single word is taken as the name, and the brand stays empty.
        QTest::newRow("single word") << u"  K36  "_qs << ""
                                     << "K36";
        QTest::newRow("ideographic space") << u"甲牌\u3000幼猫粮"_qs << u"甲牌"_qs << u"幼猫粮"_qs;
        QTest::newRow("blank") << "  "
                               << ""
                               << "";
    }
    void splitFoodText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, brand);
        QFETCH(QString, name);
        const auto [b, n] = FoodRecordExtra::splitFoodText(typed);
        QCOMPARE(b, brand);
        QCOMPARE(n, name);
    }

    void copyWithRebuildsTheRules()
    {
        const FoodRecordExtra raw(FoodKind::homemade, {"beef"},
                                  {.style = FoodStyle::raw, .meals = 2, .grams = 30});
        // A copy goes through the same rules as a new record: the change to commercial drops the
        // raw style and lets the goods id in, while the two meals carry over.
        const FoodRecordExtra commercial = raw.copyWith({.kind = FoodKind::commercial, .goodsId = 5});
        QVERIFY(!commercial.style());
        QCOMPARE(commercial.goodsId(), std::optional<qint64>(5));
        QCOMPARE(commercial.meals(), std::optional<int>(2));
        QVERIFY(!commercial.copyWith({.kind = FoodKind::homemade}).goodsId());
        QVERIFY(!raw.copyWith({.free = true}).meals());
        // Free feeding has already discarded the 2 meals, so switching it off does not bring them
        // back; the 3 comes from the second call.
        QCOMPARE(raw.copyWith({.free = true}).copyWith({.meals = 3, .free = false}).meals(),
                 std::optional<int>(3));
        // A clear flag wins over a value given in the same call: cooked and 9 are both ignored.
        const FoodRecordExtra cleared = raw.copyWith({.style = FoodStyle::cooked,
                                                      .grams = 9,
                                                      .clearStyle = true,
                                                      .clearMeals = true,
                                                      .clearGrams = true});
        QVERIFY(!cleared.style());
        QVERIFY(!cleared.meals());
        QVERIFY(!cleared.grams());
        // The typed text is split as in splitFoodText() and fills brand and name; the proteins are
        // left alone.
        const FoodRecordExtra typed = commercial.copyWith({.foodText = u"甲牌 K36"_qs});
        QCOMPARE(typed.brand(), u"甲牌"_qs);
        QCOMPARE(typed.name(), QStringLiteral("K36"));
        QCOMPARE(typed.proteins(), QStringList{"beef"});
        // A field left out of copyWith() means "keep", so removing a value needs its own flag.
        QVERIFY(!typed.copyWith({.clearGoodsId = true}).goodsId());
    }

    void parseKindAndStyle()
    {
        // Blanks around the word are ignored, but upper and lower case matter, as the "Raw" case
        // below shows.
        QCOMPARE(FoodRecordExtra::parseKind(QJsonValue(u" commercial"_qs)),
                 std::optional<FoodKind>(FoodKind::commercial));
        QVERIFY(!FoodRecordExtra::parseKind(std::nullopt));
        QVERIFY(!FoodRecordExtra::parseKind(QJsonValue(3)));
        QCOMPARE(FoodRecordExtra::parseStyle(QJsonValue(u"lowtemp"_qs)),
                 std::optional<FoodStyle>(FoodStyle::lowtemp));
        QVERIFY(!FoodRecordExtra::parseStyle(QJsonValue(u"Raw"_qs)));
    }
};
MEWSTEAD_TEST(TestFoodRecordExtra)
#include "test_food_record_extra.moc"
