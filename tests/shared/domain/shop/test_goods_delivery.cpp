// A goods item's delivery settings: weights typed in grams or kilograms, the
// freight templates and their choices, what a save sends, and the whole update
// body written byte for byte in its key order and the record's number forms.
#include "shared/core/json/ordered_json.h"
#include "shared/domain/shop/goods_delivery.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace shop;

namespace {

// Parses a JSON literal into the ordered map that the functions under test take. The read result
// is dereferenced straight away, so a row must hold well-formed JSON with an object at its top.
ojson::Map record(const QByteArray &json)
{
    return ojson::read(json)->toMap();
}

QList<QJsonObject> templates()
{
    return {QJsonObject{{"id", 3}, {"name", "同城"}, {"charge_type", 0}},
            QJsonObject{{"id", 5}, {"name", "  "}, {"charge_type", 1}, {"is_default", true}},
            QJsonObject{{"id", 0}, {"name", "零"}},
            QJsonObject{{"id", -1}},
            QJsonObject{{"id", 2.5}},
            QJsonObject{{"id", "x"}},
            QJsonObject{{"id", "9"}, {"name", "偏远"}, {"is_default", 1}}};
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot named without that ending. The class is declared in a .cpp file, so the .moc include at the
// end is what brings in its meta-object code.
class TestGoodsDelivery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The limit is the same in both units: 200 kg is 200000 g, and one gram more is refused either
    // way. "1.2345" kg would be 1234.5 g, a broken gram, so it fails just as "12.5" g does. Blank
    // text is valid and means no weight, which is not the same as a typed 0.
    void weights_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("grams"); // -1: none
        QTest::newRow("1.5 kg") << "1.5" << "kg" << true << qint64(1500);
        QTest::newRow("200 kg") << "200" << "kg" << true << qint64(200000);
        QTest::newRow("200.001 kg") << "200.001" << "kg" << false << qint64(-1);
        QTest::newRow("four decimals") << "1.2345" << "kg" << false << qint64(-1);
        QTest::newRow("0 kg") << "0" << "kg" << true << qint64(0);
        QTest::newRow("empty") << "  " << "kg" << true << qint64(-1);
        QTest::newRow("1500 g") << "1500" << "g" << true << qint64(1500);
        QTest::newRow("12.5 g") << "12.5" << "g" << false << qint64(-1);
        QTest::newRow("200001 g") << "200001" << "g" << false << qint64(-1);
        QTest::newRow("full-width digits") << u"１５"_qs << "g" << false << qint64(-1);
    }
    void weights()
    {
        QFETCH(QString, text);
        QFETCH(QString, unit);
        QFETCH(bool, valid);
        QFETCH(qint64, grams);
        const ParsedWeight p = parseWeight(text, unit);
        QCOMPARE(p.valid, valid);
        // An absent weight becomes -1 here, which can't be mistaken for a real one because
        // accepted weights start at 0.
        QCOMPARE(p.grams.value_or(-1), grams);
        // The error text has to agree with the parser: empty exactly when the parse is valid.
        QCOMPARE(weightError(text, unit).isEmpty(), valid);
    }

    // Covers the way back from grams to text. 1500 opens in kilograms as 1.5, while 1234 stays in
    // grams, and no weight at all opens as an empty field in grams.
    void weightTexts()
    {
        QCOMPARE(defaultUnit(1500), u"kg"_qs);
        QCOMPARE(weightInput(1500, "kg"), u"1.5"_qs);
        QCOMPARE(defaultUnit(1234), u"g"_qs);
        QCOMPARE(weightInput(1234, "g"), u"1234"_qs);
        // Rounding comes before the choice of unit: 999.6 becomes 1000 grams, which then opens as
        // 1 kg. Choosing the unit from the raw number would give a different field.
        const FreightForm rounded = readFreight(record("{\"weight\": 999.6}")).first;
        QCOMPARE(rounded.weight, std::optional<qint64>(1000));
        QCOMPARE(defaultUnit(rounded.weight), u"kg"_qs);
        QCOMPARE(weightInput(rounded.weight, "kg"), u"1"_qs);
        QCOMPARE(defaultUnit(std::nullopt), u"g"_qs);
        QCOMPARE(weightInput(std::nullopt, "g"), QString());
        QCOMPARE(convertWeightInput("1500", "g", "kg"), u"1.5"_qs);
        QCOMPARE(convertWeightInput("1.5", "kg", "g"), u"1500"_qs);
        QCOMPARE(convertWeightInput("0", "kg", "g"), u"0"_qs);
        // Text that is no number survives a change of unit, trimmed but otherwise as typed, so the
        // user can still correct it.
        QCOMPARE(convertWeightInput(" 1.2.3 ", "kg", "g"), u"1.2.3"_qs);
        QCOMPARE(weightText(999), u"999 克"_qs);
        QCOMPARE(weightText(1000), u"1 千克"_qs);
        QCOMPARE(weightText(1250), u"1.25 千克"_qs);
        QCOMPARE(weightError("x", "kg"), u"重量填 0–200 千克,最多三位小数"_qs);
        QCOMPARE(weightError("x", "g"), u"重量填 0–200000 之间的整数(克)"_qs);
    }

    // Pick-up is on unless the record clearly turns it off with 0, "0" or false. The text "false"
    // is not one of those forms, and null or a missing key also leaves it on.
    void pickupReadings_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("on");
        QTest::newRow("text 0") << QByteArray("{\"pickup_enabled\": \"0\"}") << false;
        QTest::newRow("0") << QByteArray("{\"pickup_enabled\": 0}") << false;
        QTest::newRow("false") << QByteArray("{\"pickup_enabled\": false}") << false;
        QTest::newRow("text false") << QByteArray("{\"pickup_enabled\": \"false\"}") << true;
        QTest::newRow("null") << QByteArray("{\"pickup_enabled\": null}") << true;
        QTest::newRow("missing") << QByteArray("{}") << true;
    }
    void pickupReadings()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, on);
        QCOMPARE(readFreight(record(json)).first.pickupEnabled, on);
    }

    void presentKeysAndNames()
    {
        // The second result lists which freight keys the record carried, whatever their values:
        // weight is null, so the form has none, yet its key is still reported. The null
        // shipping_template_name falls through to template_name, which is trimmed, and neither
        // name key enters the set.
        const auto [form, present] = readFreight(
            record("{\"shipping_template_id\": \"7\", \"weight\": null, \"pickup_enabled\": 1, \"shipping_template_name\": null, \"template_name\": \" 老模板 \"}"));
        QCOMPARE(form.templateId, std::optional<qint64>(7));
        QCOMPARE(form.weight, std::nullopt);
        QCOMPARE(form.templateName, u"老模板"_qs);
        QCOMPARE(present, (QSet<QString>{kTemplateKey, kWeightKey, kPickupKey}));
        // Having the key is enough, even when its value is null.
        QVERIFY(goodsHasFreight(record("{\"pickup_enabled\": null}")));
        QVERIFY(!goodsHasFreight(record("{}")));
        // The inner goods map comes out of its wrapper, and a missing skus key is filled with an
        // empty list, so readers can iterate it without checking first.
        const ojson::Map unwrapped = unwrapGoodsDetail(*ojson::read(QByteArray("{\"goods\": {\"id\": 1}}")));
        QVERIFY(unwrapped.value("skus").isList());
        QVERIFY(unwrapped.value("skus").toList().isEmpty());
    }

    void templateChoices()
    {
        const QList<TemplateRow> rows = templateRows(templates());
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).id, qint64(5)); // both defaults first, in the service's order
        QCOMPARE(rows.at(0).name, u"未命名模板"_qs);
        QCOMPARE(rows.at(1).id, qint64(9));
        QCOMPARE(defaultTemplate(rows)->id, qint64(5));
        // A template that is still listed wins over the default. Id 42 is not listed, so the
        // default, 5, applies instead.
        QCOMPARE(effectiveTemplate(3, rows)->id, qint64(3));
        QCOMPARE(effectiveTemplate(42, rows)->id, qint64(5));

        // Five options: the one that follows the default, the three rows, and a last one for
        // template 7, which is no longer listed. Keeping that option lets a save carry the old id
        // instead of silently changing it.
        const QList<TemplateOption> options = templateOptions(rows, 7, "");
        QCOMPARE(options.size(), 5);
        QCOMPARE(options.first().hint, u"现在是「未命名模板」· 按重量"_qs);
        QCOMPARE(options.at(1).hint, u"按重量 · 默认"_qs);
        QCOMPARE(options.last().templateId, std::optional<qint64>(7));
        QCOMPARE(options.last().label, u"模板 7"_qs);
        QCOMPARE(options.last().hint, u"这个模板已经不在了,保存会照旧带着它"_qs);
        QCOMPARE(templateOptions(rows, 7, "旧模板").last().label, u"旧模板"_qs);
        // Template 3 is among the rows, so no extra option is added: 1 + 3 = 4.
        QCOMPARE(templateOptions(rows, 3, "").size(), 4);

        // Two ways of charging no freight get different hints: templates exist but none is the
        // default, or there are no templates at all.
        const QList<TemplateRow> noDefault = templateRows({QJsonObject{{"id", 3}}});
        QCOMPARE(templateOptions(noDefault, std::nullopt, "").first().hint, u"还没设默认模板,现在不收运费"_qs);
        QCOMPARE(templateOptions({}, std::nullopt, "").first().hint, u"还没有运费模板,现在不收运费"_qs);

        // No template is chosen, so the default, 5, decides; it charges by weight and therefore
        // asks for one. A weight of 300 settles that, and template 3, with charge_type 0, needs
        // none.
        QCOMPARE(weightMissingHint(std::nullopt, rows, std::nullopt), u"「未命名模板」按重量算运费,这件商品要填重量"_qs);
        QCOMPARE(weightMissingHint(std::nullopt, rows, 300), QString());
        QCOMPARE(weightMissingHint(3, rows, std::nullopt), QString());
    }

    void freightKeys()
    {
        const FreightForm none{std::nullopt, std::nullopt, true, {}};
        // The two key sets treat an empty weight differently. A weight key in the third argument
        // sends 0, while one in the second is left out of the body, as the third check shows. An
        // empty template is written as null.
        QCOMPARE(ojson::write(freightPayload(none, {}, {kWeightKey})), QByteArray("{\"weight\":0}"));
        QCOMPARE(ojson::write(freightPayload(none, {kPickupKey}, {})), QByteArray("{\"pickup_enabled\":true}"));
        QCOMPARE(ojson::write(freightPayload(none, {kTemplateKey, kWeightKey}, {})),
                 QByteArray("{\"shipping_template_id\":null}"));
        // With values present, the keys come out as template, weight, pick-up. The bytes are
        // compared, so this order matters.
        const FreightForm seven{7, 1500, false, {}};
        QCOMPARE(ojson::write(freightPayload(seven, {kTemplateKey, kWeightKey, kPickupKey}, {})),
                 QByteArray("{\"shipping_template_id\":7,\"weight\":1500,\"pickup_enabled\":false}"));
    }

    void updateBodies_data()
    {
        QTest::addColumn<QByteArray>("goods");
        QTest::addColumn<QByteArray>("body");
        // Prices turn into text and keep the record's number form, so 12.0 becomes "12.0" and not
        // "12". The image list becomes JSON text, the texts "30" and "4" become numbers, and a
        // null sort becomes 0. The id and the empty skus are not sent. The record's own weight of
        // 1200.0 is ignored because the freight map supplies that key.
        QTest::newRow("single spec")
            << QByteArray("{\"id\": 9, \"name\": \" 猫砂 \", \"price\": 12.0, \"original_price\": 15.5, \"cost_price\": null,"
                          " \"stock\": \"30\", \"images\": [\"a.jpg\"], \"description\": null, \"category_id\": \"4\", \"sort\": null,"
                          " \"is_multi_spec\": 0, \"specs\": null, \"rich_content\": \"<p>x</p>\", \"skus\": [], \"weight\": 1200.0}")
            << QByteArray("{\"name\":\" 猫砂 \",\"price\":\"12.0\",\"original_price\":\"15.5\",\"cost_price\":null,\"stock\":30,"
                          "\"images\":\"[\\\"a.jpg\\\"]\",\"description\":null,\"category_id\":4,\"sort\":0,\"is_multi_spec\":0,"
                          "\"specs\":null,\"rich_content\":\"<p>x</p>\",\"shipping_template_id\":null,\"weight\":0}");
        // A null price becomes "0", while the missing original and cost prices become null. Images
        // that are already text are not encoded a second time. In skus the bare 3 is dropped, a
        // numeric sku_code turns into text, and missing spec_values become "{}".
        QTest::newRow("several specs")
            << QByteArray("{\"name\": \"猫粮\", \"price\": null, \"images\": \"[]\", \"is_multi_spec\": \"1\", \"specs\": {\"口味\": [\"鸡\"]},"
                          " \"skus\": [{\"id\": 11, \"sku_code\": 501, \"price\": 9.9, \"stock\": null}, 3]}")
            << QByteArray("{\"name\":\"猫粮\",\"price\":\"0\",\"original_price\":null,\"cost_price\":null,\"stock\":0,\"images\":\"[]\","
                          "\"description\":null,\"category_id\":null,\"sort\":0,\"is_multi_spec\":1,\"specs\":\"{\\\"口味\\\":[\\\"鸡\\\"]}\","
                          "\"rich_content\":null,\"skus\":[{\"id\":11,\"sku_code\":\"501\",\"spec_values\":\"{}\",\"price\":\"9.9\","
                          "\"original_price\":null,\"cost_price\":null,\"stock\":0,\"image\":null}],\"shipping_template_id\":null,\"weight\":0}");
    }
    void updateBodies()
    {
        QFETCH(QByteArray, goods);
        QFETCH(QByteArray, body);
        // Both rows share this freight part, an empty form with two keys in the third argument,
        // which gives the null template and zero weight that end each expected body.
        const ojson::Map freight = freightPayload(FreightForm{}, {}, {kTemplateKey, kWeightKey});
        QCOMPARE(ojson::write(goodsUpdatePayload(record(goods), freight)), body);
    }

    void refusals()
    {
        QVERIFY_THROWS_EXCEPTION(DeliveryRefusal, goodsUpdatePayload(record("{\"name\": \"  \"}"), {}));
        // The macro above checks only the exception's type. Here the message matters too, so the
        // exception is caught by hand, and QFAIL covers the case where nothing is thrown.
        try {
            // The list is not empty, but its one entry is no map, so no SKU can be read and the
            // update is refused rather than sent without them.
            goodsUpdatePayload(record("{\"name\": \"猫粮\", \"is_multi_spec\": 1, \"skus\": [\"x\"]}"), {});
            QFAIL("a multi-spec item without SKUs was accepted");
        } catch (const DeliveryRefusal &e) {
            QCOMPARE(e.message(), u"这件商品的规格没读全"_qs);
        }
    }
};
MEWSTEAD_TEST(TestGoodsDelivery)

#include "test_goods_delivery.moc"
