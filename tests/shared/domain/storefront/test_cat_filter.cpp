/*
 * Feeds small JSON texts through js() into the storefront filter and card functions and compares
 * what comes back. In the first class a stored filter is only read: it becomes a summary, a picker
 * object, a link or a preview query, while cat and merchant records become card texts. The second
 * class restores editable drafts from filters and writes drafts out again as query and link. A
 * slot ending in _data fills the table for its namesake, which runs once per row, so column names
 * and types must agree in both. Slots share no state.
 */
#include "shared/domain/storefront/links/cat_filter.h"
#include "shared/domain/storefront/links/cat_filter_draft.h"
#include "shared/domain/storefront/readers/settings_json.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace storefront;

namespace {

// Turns any JSON text into a value, scalars included. Malformed text gives a null document, whose
// array is empty, so the result is an undefined value and not an error: a typo in a row runs on as
// missing input.
QJsonValue js(const char *text)
{
    // The brackets are there because a document's top level is a list or a map; a bare "abc" or
    // null would not parse alone. Starting from a QByteArray makes + join bytes instead of adding
    // pointers.
    const QByteArray wrapped = QByteArray("[") + text + "]";
    return QJsonDocument::fromJson(wrapped).array().first();
}

} // namespace

class TestCatFilter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void summary_data()
    {
        // Column one is the stored filter as JSON text, column two the expected summary. Parts are
        // joined by a middle dot, entries inside a part by the Chinese list comma.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("summary");
        // Category 2 alone with a sex collapses into one word. With a further category, as two
        // rows below, the sex becomes a part of its own.
        QTest::newRow("stud male") << R"({"category": [2], "sex": 1})" << u"种公"_qs;
        QTest::newRow("stud female, sex as text") << R"({"category": [2], "sex": "2"})" << u"种母"_qs;
        QTest::newRow("two categories and a sex") << R"({"category": [1, 2], "sex": 2})" << u"待售、现役 · 母"_qs;
        QTest::newRow("categories as text") << R"({"category": "3, 5"})" << u"预备役、已回家"_qs;
        // 0 has a label of its own, while 7 has none and is written as its number; a negative
        // number is dropped instead.
        QTest::newRow("unknown category number") << R"({"category": [0, 7]})" << u"成长期、7"_qs;
        QTest::newRow("negative categories drop") << R"({"category": [-1]})" << QString();
        QTest::newRow("sex alone") << R"({"sex": [1]})" << u"公"_qs;
        // Varieties are written by name only while there are few and all are known. Three give a
        // count, and so does the single id 11, which the name table lacks; unlike a category, it
        // is not shown as a number.
        QTest::newRow("two known varieties") << R"({"variety_type": [7, 9]})" << u"英短、布偶"_qs;
        QTest::newRow("three varieties") << R"({"variety_type": [7, 9, 11]})" << u"品种 3 个"_qs;
        QTest::newRow("an unknown variety") << R"({"variety_type": "11"})" << u"品种 1 个"_qs;
        QTest::newRow("older variety key") << R"({"variety": [9]})" << u"布偶"_qs;
        // Both comma forms split the text, so this one holds three colours and is shown as a
        // count.
        QTest::newRow("both commas, three colours") << R"({"color": "银渐层,金渐层，蓝猫"})" << u"花色 3 个"_qs;
        // Entries are trimmed before duplicates go, so the two spellings leave one colour, shown
        // by name.
        QTest::newRow("a repeated colour") << R"({"color": ["银渐层", " 银渐层"]})" << u"银渐层"_qs;
        // In the text "x, 4" only 4 reads as a number, which is enough for the tags part. The "a"
        // in the next row leaves nothing, and the part disappears.
        QTest::newRow("levels and tags") << R"({"tag": [1], "tags": "x, 4"})" << u"按定级 · 按标签"_qs;
        QTest::newRow("empty tags") << R"({"tag": [], "tags": "a"})" << QString();
        // A stored condition of empty switches the price part off even though a price text is
        // there; without the key, as in the next row, the price text alone brings the part in.
        QTest::newRow("no price condition") << R"({"priceCondition": "empty", "price": "0,100"})" << QString();
        QTest::newRow("price without a condition") << R"({"price": "0,100"})" << u"按价格"_qs;
        QTest::newRow("a range") << R"({"priceCondition": "range"})" << u"按价格"_qs;
        QTest::newRow("by number") << R"({"id": " A12 "})" << u"按名字"_qs;
        QTest::newRow("every part")
            << R"({"category": [1], "sex": 2, "variety_type": [7], "color": "蓝猫", "tag": [1], "priceCondition": "less", "name": "团"})"
            << u"待售 · 母 · 英短 · 蓝猫 · 按定级 · 按价格 · 按名字"_qs;
        QTest::newRow("empty") << "{}" << QString();
        QTest::newRow("not a map") << "[1, 2]" << QString();
    }
    void summary()
    {
        QFETCH(QString, filter);
        QFETCH(QString, summary);
        // Only 7 and 9 have names, which is what makes 11 the unknown variety in the rows.
        const QHash<qint64, QString> names{{7, u"英短"_qs}, {9, u"布偶"_qs}};
        // The temporary QByteArray lives until the end of the full expression, so the pointer
        // stays valid while js() reads it.
        QCOMPARE(querySummary(js(filter.toUtf8().constData()), names), summary);
    }

    void readyForThePicker_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("expected");
        // Comma text becomes a list of numbers. A sex of 0 means no choice here, and its key is
        // left out instead of being written as 0.
        QTest::newRow("text lists, sex 0 dropped") << R"({"category": "3, 5", "sex": "0"})" << R"({"category":[3,5]})";
        // A lone number is cut to a whole one and wrapped, 4.7 giving [4]. A value that is already
        // a list keeps its entries, texts included.
        QTest::newRow("lists kept as they are") << R"({"tags": ["1", "x"], "tag": 4.7})" << R"({"tag":[4],"tags":["1","x"]})";
        QTest::newRow("sex from a list") << R"({"sex": ["2"], "name": " 团 "})" << R"({"name":" 团 ","sex":2})";
        // A list key that is present but null turns into an empty list; keys that were absent are
        // not added.
        QTest::newRow("no sex key stays without") << R"({"variety_type": null})" << R"({"variety_type":[]})";
        QTest::newRow("not a map") << R"("abc")" << "{}";
    }
    void readyForThePicker()
    {
        QFETCH(QString, filter);
        QFETCH(QString, expected);
        const QJsonObject out = queryForPicker(js(filter.toUtf8().constData()));
        // Comparing compact text also checks types, as 2 and "2" print differently. QJsonObject
        // keeps its keys sorted, so the expected texts list them alphabetically, not in input
        // order.
        QCOMPARE(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact)), expected);
    }

    void linkTextAndPriceBounds()
    {
        const QJsonObject f = js(R"({"id": "", "name": " 团 ", "sex": 2, "variety_type": [3, 9], "color": "蓝猫,白",)"
            R"( "tag": [], "category": [1, 2], "tags": [], "priceCondition": "range", "priceRange": [100.0, 500.0], "price": "100,500"})")
                                  .toObject();
        // The order of the link's keys is fixed and does not follow the input. The empty id and
        // the empty lists leave no trace, the spaces around the name stay, and the price comes
        // from the price text, with condition and range left out.
        QCOMPARE(catFilterLinkText(f), u"?name= 团 &sex=2&variety_type=3,9&color=蓝猫,白&category=1,2&price=100,500"_qs);
        QCOMPARE(catFilterLinkText(js(R"({"tag": [], "priceCondition": "empty"})").toObject()), QString());
        QCOMPARE(priceBoundText(120.0), u"120"_qs);
        QCOMPARE(priceBoundText(99.5), u"99.5"_qs);
        // Bounds are written with as many digits as reading back the same double takes: 120.0
        // needs three, this sum needs seventeen.
        QCOMPARE(priceBoundText(0.1 + 0.2), u"0.30000000000000004"_qs);
    }

    void catCards_data()
    {
        QTest::addColumn<QString>("cat");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("meta");
        QTest::addColumn<bool>("video");
        // No is_show_price key here, and the price is shown; a later row hides it with 0.
        QTest::newRow("sex as text, big price") << R"({"sex": "2", "price": "1234567", "variety": "布偶"})" << u"妹妹"_qs
                                                << u"1,234,567"_qs << u"布偶"_qs << false;
        // 1.9 is cut to 1 before the sex is looked up. The price loses its comma, rounds from
        // 12345.6 to 12346 and is grouped again.
        QTest::newRow("rounded, commas removed") << R"({"sex": 1.9, "price": "12,345.6", "is_show_price": true})" << u"弟弟"_qs
                                                 << u"12,346"_qs << QString() << false;
        QTest::newRow("price hidden") << R"({"price": "800", "is_show_price": 0})" << QString() << QString() << QString() << false;
        QTest::newRow("zero price") << R"({"price": "0", "is_show_price": 1})" << QString() << QString() << QString() << false;
        QTest::newRow("bad price") << R"({"price": "abc"})" << QString() << QString() << QString() << false;
        QTest::newRow("400 days old") << R"({"birthday": "BIRTH400", "variety": "英短"})" << QString() << QString()
                                      << u"1岁 · 英短"_qs << false;
        QTest::newRow("45 days, seconds") << R"({"birthday": SECONDS45})" << QString() << QString() << u"1个月"_qs << false;
        // Twenty days are less than a month, so there is no age text and the variety stands alone
        // without a separator. The row above gives its birthday in seconds, this one in
        // milliseconds, and both must be told apart.
        QTest::newRow("20 days, milliseconds") << R"({"birthday": MS20, "variety": "英短"})" << QString() << QString()
                                               << u"英短"_qs << false;
        QTest::newRow("born tomorrow") << R"({"birthday": "TOMORROW"})" << QString() << QString() << QString() << false;
        // The text "[]" is not empty as a text, yet it must not count as a video.
        QTest::newRow("videos as the text []") << R"({"videos": "[]"})" << QString() << QString() << QString() << false;
        QTest::newRow("empty video list") << R"({"videos": []})" << QString() << QString() << QString() << false;
        QTest::newRow("one video") << R"({"videos": ["v1.mp4"]})" << QString() << QString() << QString() << true;
    }
    void catCards()
    {
        QFETCH(QString, cat);
        QFETCH(QString, sex);
        QFETCH(QString, price);
        QFETCH(QString, meta);
        QFETCH(bool, video);
        // A fixed moment goes both into the birthdays and into catToMini, so ages do not depend on
        // the day of the run. BIRTH400, for example, becomes 2023-04-28.
        const QDateTime now(QDate(2024, 6, 1), QTime(10, 0), Qt::LocalTime);
        cat.replace(u"BIRTH400"_qs, now.addDays(-400).date().toString(Qt::ISODate));
        cat.replace(u"SECONDS45"_qs, QString::number(now.addDays(-45).toSecsSinceEpoch()));
        cat.replace(u"MS20"_qs, QString::number(now.addDays(-20).toMSecsSinceEpoch()));
        cat.replace(u"TOMORROW"_qs, now.addDays(1).toString(Qt::ISODate));
        const MiniCat m = catToMini(js(cat.toUtf8().constData()).toObject(), now);
        QCOMPARE(m.sexText, sex);
        QCOMPARE(m.priceText, price);
        QCOMPARE(m.meta, meta);
        QCOMPARE(m.hasVideo, video);
        // No row has a name, so each card must carry the fallback name.
        QCOMPARE(m.name, u"未命名"_qs);
    }

    void previewQueryTakesTheFirstCategorySexTheBreedsAndTheCoats()
    {
        const QJsonObject q = previewCatsQuery(js(R"({"category": [1, 2], "sex": [2], "color": "蓝猫"})"));
        // The first of the two categories is taken, and the page size is 6 when none is passed.
        // The extra parentheses keep the macro from splitting its arguments at the commas inside
        // the braces.
        QCOMPARE(q, (QJsonObject{{"page_num", 0}, {"page_size", 6}, {"category", 1}, {"sex", 2}, {"color", u"蓝猫"_qs}}));
        // The coats as the link text writes them, from either form, once each.
        QCOMPARE(previewCatsQuery(js(R"({"color": ["海豹双色", " 蓝色双色", "海豹双色"]})")).value("color"),
                 QJsonValue(u"海豹双色,蓝色双色"_qs));
        QCOMPARE(previewCatsQuery(js(R"({"color": "海豹双色，蓝色双色"})")).value("color"), QJsonValue(u"海豹双色,蓝色双色"_qs));
        QVERIFY(!previewCatsQuery(js(R"({"color": " , "})")).contains(u"color"));
        // The second argument sets the page size. Category -1 and sex 0 choose nothing and leave
        // no key.
        QCOMPARE(previewCatsQuery(js(R"({"category": "-1", "sex": 0})"), 3), (QJsonObject{{"page_num", 0}, {"page_size", 3}}));
        // The breeds go along, ascending and once each, from either key and either form.
        QCOMPARE(previewCatsQuery(js(R"({"sex": 2, "variety_type": [9, 3, "3"]})")).value("variety_type"), QJsonValue(u"3,9"_qs));
        QCOMPARE(previewCatsQuery(js(R"({"variety": "7, 2"})")).value("variety_type"), QJsonValue(u"2,7"_qs));
        QVERIFY(!previewCatsQuery(js(R"({"variety_type": []})")).contains(u"variety_type"));
    }

    void headerBandTexts_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("tag");
        QTest::newRow("ASCII comma") << R"("亲人,粘人")" << u"亲人"_qs;
        // Only the ASCII comma separates tags here, unlike in the colour lists above, so this text
        // stays whole.
        QTest::newRow("full-width comma") << R"("亲人，粘人")" << u"亲人，粘人"_qs;
        // After js() this is still a text, one that holds a JSON list, and the reader has to parse
        // it a second time. If that fails, as in the next row, the result is empty and not the raw
        // text.
        QTest::newRow("JSON list text") << "\"[\\\" 亲人\\\", \\\"粘人\\\"]\"" << u"亲人"_qs;
        QTest::newRow("bad JSON") << "\"[亲人\"" << QString();
        QTest::newRow("empty JSON list") << R"("[]")" << QString();
        QTest::newRow("a list") << R"([" 粘人 ", "x"])" << u"粘人"_qs;
        QTest::newRow("null") << "null" << QString();
    }
    void headerBandTexts()
    {
        QFETCH(QString, value);
        QFETCH(QString, tag);
        QCOMPARE(firstFeatureTag(js(value.toUtf8().constData())), tag);
    }

    void certificateAndCity()
    {
        const QJsonObject merchant{{"feature_tags", "亲人,粘人"}, {"city", " 杭州 "}};
        QCOMPARE(certTextOf(js(R"({"cert_badges": [" CFA ", "", "TICA"]})").toObject(), merchant), u"CFA / TICA"_qs);
        // Hidden badges, and below a list of nothing but blanks, make the text fall back to the
        // merchant's first feature tag.
        QCOMPARE(certTextOf(js(R"({"cert_badges": ["CFA"], "show_cert_badges": false})").toObject(), merchant), u"亲人"_qs);
        QCOMPARE(certTextOf(js(R"({"cert_badges": [" "]})").toObject(), merchant), u"亲人"_qs);
        QCOMPARE(cityTextOf(js(R"({"location": " 上海 "})").toObject(), merchant), u"上海"_qs);
        QCOMPARE(cityTextOf(js(R"({"location": "上海", "show_location": false})").toObject(), merchant), u"杭州"_qs);
    }

    void tolerantReaders()
    {
        QCOMPARE(strOf(QJsonValue()), QString());
        // U+FEFF is stripped with the outer spaces, which QString::trimmed() would not do; the
        // inner space stays.
        QCOMPARE(strOf(QJsonValue(u"  a b \uFEFF"_qs)), u"a b"_qs);
        QCOMPARE(strOf(QJsonValue(3)), u"3"_qs);
        QCOMPARE(asMap(QJsonArray{1}), QJsonObject{});
        QCOMPARE(asMapList(js(R"([{"a": 1}, "x", null, {"b": 2}])")).size(), 2);
        QVERIFY(asMapList(QJsonObject{{"a", 1}}).isEmpty());
        const QJsonArray source = js(R"([{"a": {"b": [1]}}])").toArray();
        QList<QJsonObject> copy = copyMaps(source);
        // toObject() hands out a separate value, so the changed inner map has to be inserted again
        // to reach the copy. The source must still hold [1] afterwards.
        QJsonObject inner = copy[0].value("a").toObject();
        inner.insert("b", 2);
        copy[0].insert("a", inner);
        QCOMPARE(source.first().toObject().value("a").toObject().value("b"), QJsonValue(QJsonArray{1}));
    }
};

MEWSTEAD_TEST(TestCatFilter)

class TestCatFilterDraft : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void restoresThePrice_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        // Without a stored condition it is worked out from the two bounds: low 0 means less, high
        // 9999999 means greater, two equal bounds mean equal, and other pairs are a range. The
        // first three fill the single value, a range fills low and high.
        QTest::newRow("less") << R"({"price": "0,3000"})" << u"less"_qs << u"3000"_qs << QString() << QString();
        QTest::newRow("greater") << R"({"price": "500,9999999"})" << u"greater"_qs << u"500"_qs << QString() << QString();
        QTest::newRow("equal") << R"({"price": "800,800"})" << u"equal"_qs << u"800"_qs << QString() << QString();
        QTest::newRow("range from a list") << R"({"price": [" 99.5", 200]})" << u"range"_qs << QString() << u"99.5"_qs << u"200"_qs;
        // One unreadable bound discards both, and the condition becomes empty.
        QTest::newRow("unreadable part") << R"({"price": "100,abc"})" << u"empty"_qs << QString() << QString() << QString();
        QTest::newRow("one number") << R"({"price": "100"})" << u"empty"_qs << QString() << QString() << QString();
        // The pair "1,1" alone would read as equal, so this row shows that the stored condition
        // and its range come first.
        QTest::newRow("stored condition wins") << R"({"priceCondition": "range", "priceRange": [100.5, 200], "price": "1,1"})"
                                               << u"range"_qs << QString() << u"100.5"_qs << u"200"_qs;
        // A null condition counts as empty, but the stored value is still restored.
        QTest::newRow("null condition") << R"({"priceCondition": null, "priceValue": 3})" << u"empty"_qs << u"3"_qs << QString() << QString();
    }
    void restoresThePrice()
    {
        QFETCH(QString, filter);
        const CatFilterDraft d = CatFilterDraft::restored(js(filter.toUtf8().constData()));
        // QTEST takes the expected value from the named column of the current row, so only the
        // filter needs QFETCH.
        QTEST(d.priceCondition, "condition");
        QTEST(d.priceValue, "value");
        QTEST(d.priceLow, "low");
        QTEST(d.priceHigh, "high");
    }

    void restoresChoices()
    {
        // Unreadable entries and repeats drop out, and text lists are read like real ones. Colours
        // keep the order in which they first appear, while the numbers sit in sorted sets.
        CatFilterDraft d = CatFilterDraft::restored(js(R"({"category": [2, "x", 2], "sex": 2, "tag": "3, 1", "tags": 4,)"
            R"( "variety_type": [" 9 "], "color": "蓝猫，白,蓝猫", "id": 12, "name": null})"));
        QCOMPARE(d.sex, std::optional<qint64>(2));
        QCOMPARE(d.categories, (std::set<qint64>{2}));
        QCOMPARE(d.levels, (std::set<qint64>{1, 3}));
        QVERIFY(d.tags.empty()); // a bare number restores nothing here
        QCOMPARE(d.varieties, (std::set<qint64>{9}));
        QCOMPARE(d.colors, (QStringList{u"蓝猫"_qs, u"白"_qs}));
        QCOMPARE(d.number, u"12"_qs);
        QCOMPARE(d.name, QString());
        QCOMPARE(CatFilterDraft::restored(js(R"({"sex": "1"})")).sex, std::optional<qint64>(1));
        QVERIFY(!CatFilterDraft::restored(js(R"({"sex": "a"})")).sex);
        QVERIFY(!CatFilterDraft::restored(js("null")).sex);
    }

    void writesTheQueryAndLink()
    {
        CatFilterDraft d;
        QCOMPARE(d.linkText(), QString());
        // An untouched draft has an empty link, but its query still carries the empty lists and
        // the zeroed price fields; only sex, texts and price are left out.
        QCOMPARE(d.query(), js(R"({"variety_type": [], "tag": [], "category": [], "tags": [], "priceCondition": "empty",)"
            R"( "priceRange": [0.0, 0.0], "priceValue": 0.0})").toObject());
        QVERIFY(d.query().value("priceValue").isDouble()); // a number, never its text

        d.sex = 2;
        d.sex.reset(); // "全部" after "母"
        // toggleIn adds a missing number and removes one that is there, so toggling 1, 2, 1 leaves
        // category 2. The set also puts 3 before 9 in the query.
        toggleIn(d.varieties, 9);
        toggleIn(d.varieties, 3);
        toggleIn(d.categories, 1);
        toggleIn(d.categories, 2);
        toggleIn(d.categories, 1);
        d.name = u" 团 "_qs;
        d.priceCondition = u"range"_qs;
        d.priceHigh = u"500"_qs;
        d.customColor = u" 蓝猫 "_qs; // typed without pressing "加上"
        const QJsonObject q = d.query();
        QVERIFY(!q.contains("sex"));
        QCOMPARE(q.value("variety_type"), QJsonValue(QJsonArray{3, 9}));
        QCOMPARE(q.value("color"), QJsonValue(u"蓝猫"_qs));
        QCOMPARE(q.value("name"), QJsonValue(u" 团 "_qs));
        // Only the high bound was filled in; the blank low one is read as 0.
        QCOMPARE(q.value("price"), QJsonValue(u"0,500"_qs));
        QCOMPARE(q.value("priceRange"), QJsonValue(QJsonArray{0.0, 500.0}));
        QCOMPARE(d.linkText(), u"?name= 团 &variety_type=3,9&color=蓝猫&category=2&price=0,500"_qs);

        // Moves the typed colour, trimmed, into the list and clears the field.
        d.addCustomColor();
        QCOMPARE(d.colors, QStringList{u"蓝猫"_qs});
        QVERIFY(d.customColor.isEmpty());
        d.customColor = u"蓝猫"_qs;
        d.addCustomColor(); // already there
        QCOMPARE(d.colors, QStringList{u"蓝猫"_qs});

        // A single value is written as a pair with the same limits that restoring reads: 0 below
        // for less, 9999999 above for greater. "12.50" is written as 12.5, and the high bound of
        // 500 left from the range must not show up.
        const QList<std::pair<QString, QString>> prices{{u"equal"_qs, u"12.5,12.5"_qs}, {u"greater"_qs, u"12.5,9999999"_qs},
                                                        {u"less"_qs, u"0,12.5"_qs}};
        d.priceValue = u"12.50"_qs;
        for (const auto &[condition, text] : prices) {
            d.priceCondition = condition;
            QCOMPARE(d.query().value("price").toString(), text);
        }
        // The value 12.50 is still in the draft, but an empty condition keeps it out of the price
        // text.
        d.priceCondition = u"empty"_qs;
        QVERIFY(!d.query().contains("price"));
    }
};

MEWSTEAD_TEST(TestCatFilterDraft)
#include "test_cat_filter.moc"
