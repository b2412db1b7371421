/*
 * Pins how generated outputs, their pages, per-purpose defaults and templates are read from JSON,
 * and how templates are picked. The records are strict: one bad key throws out of the whole read,
 * as JsonTypeError for a wrong kind or FormatError for a value that can't be parsed. Template
 * getters are lenient and turn unreadable values into none, which then makes the template
 * unselectable. The fixture helpers build one valid record, and the tests change a key at a time.
 */
#include "shared/domain/common/json_read.h"
#include "shared/domain/outputs/cat_output.h"
#include "shared/domain/outputs/format_error.h"
#include "shared/domain/outputs/output_template.h"
#include "tests/shared/domain/domain_fixtures.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using domain_test::obj;

namespace {

// Starts from a valid record and applies the changes on top. An undefined value removes its key,
// which differs from a null value: null stays in the object as a present key.
QJsonObject output(std::initializer_list<std::pair<const char *, QJsonValue>> changes = {})
{
    QJsonObject o = obj(R"({"id": 3, "cat_id": 7, "merchant_id": "m1", "purpose": "certificate",
                            "template_id": "12", "user_template_id": null,
                            "source": "auto", "client_key": "k1", "plan_id": 4.8,
                            "created_at": "2024-05-01T08:00:00Z"})");
    o.insert(QStringLiteral("file_url"), QStringLiteral("https://cdn.example/a.png"));
    for (const auto &[k, v] : changes) {
        if (v.isUndefined())
            o.remove(QLatin1String(k));
        else
            o.insert(QLatin1String(k), v);
    }
    return o;
}

OutputTemplate tpl(const char *json)
{
    return OutputTemplate(obj(json));
}

} // namespace

class TestCatOutputs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsAndWritesAnOutput()
    {
        const CatOutput o = CatOutput::fromJson(output());
        QCOMPARE(o.id, 3);
        // Numbers and numeric text are both taken: cat_id 7 becomes the text "7", template_id "12"
        // the number 12, and plan_id 4.8 is cut to 4.
        QCOMPARE(o.catId, QStringLiteral("7"));
        QCOMPARE(o.templateId, std::optional<qint64>(12));
        QVERIFY(!o.userTemplateId);
        QCOMPARE(o.planId, std::optional<qint64>(4));
        QVERIFY(!o.isPublic);
        QVERIFY(!o.thumbUrl);
        QCOMPARE(o.createdAt, QDateTime(QDate(2024, 5, 1), QTime(8, 0), Qt::UTC));
        const QJsonObject j = o.toJson();
        // More keys are written than the fixture holds, because absent values such as thumb_url go
        // out as null.
        QCOMPARE(j.size(), 14);
        QCOMPARE(j.value("created_at").toString(), QStringLiteral("2024-05-01T08:00:00.000Z"));
        QVERIFY(j.value("thumb_url").isNull());
        // Compares the JSON of a second pass with the first, so whatever toJson writes must be
        // readable by fromJson without loss, including the nulls and the milliseconds added to
        // created_at.
        QCOMPARE(CatOutput::fromJson(j).toJson(), j);
    }

    void strictKeysFailTheRecord_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value"); // undefined: removed
        // The two errors split by cause, not by key: created_at throws JsonTypeError when absent
        // and FormatError when it is text but no date. An absent id is the exception to watch,
        // since it counts as a format error while an absent purpose is a type error.
        QTest::addColumn<bool>("typeError");   // else a format error
        QTest::newRow("id missing") << "id" << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("id text") << "id" << QJsonValue(u"x"_qs) << false;
        QTest::newRow("template id garbage") << "template_id" << QJsonValue(u"t1"_qs) << false;
        QTest::newRow("purpose missing") << "purpose" << QJsonValue(QJsonValue::Undefined) << true;
        QTest::newRow("purpose number") << "purpose" << QJsonValue(5) << true;
        QTest::newRow("file url list") << "file_url" << QJsonValue(QJsonArray{"a"}) << true;
        QTest::newRow("thumb number") << "thumb_url" << QJsonValue(1) << true;
        QTest::newRow("source null") << "source" << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("public text") << "is_public" << QJsonValue(u"true"_qs) << true;
        QTest::newRow("created missing") << "created_at" << QJsonValue(QJsonValue::Undefined) << true;
        QTest::newRow("created not a date") << "created_at" << QJsonValue(u"yesterday"_qs) << false;
    }
    void strictKeysFailTheRecord()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, typeError);
        QJsonObject o = output();
        if (value.isUndefined())
            o.remove(key);
        else
            o.insert(key, value);
        if (typeError)
            QVERIFY_THROWS_EXCEPTION(JsonTypeError, CatOutput::fromJson(o));
        else
            QVERIFY_THROWS_EXCEPTION(FormatError, CatOutput::fromJson(o));
    }

    void pages()
    {
        QJsonObject page{{"items", QJsonArray{output(), output({{"id", 4}, {"is_public", true}})}},
                         {"total", "2"}};
        // The total arrives as the text "2" and is accepted, like the numeric ids.
        const OutputPage p = OutputPage::fromJson(page);
        QCOMPARE(p.items.size(), 2);
        QVERIFY(p.items[1].isPublic);
        // A null list reads as an empty page and the absent total does no harm, whereas a map in
        // place of the list, or a number inside it, throws.
        QCOMPARE(OutputPage::fromJson(QJsonObject{{"items", QJsonValue::Null}}).items.size(), 0);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, OutputPage::fromJson(QJsonObject{{"items", QJsonObject()}}));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, OutputPage::fromJson(QJsonObject{{"items", QJsonArray{1}}}));
        page.insert("total", "many");
        QVERIFY_THROWS_EXCEPTION(FormatError, OutputPage::fromJson(page));
        // The total has to be valid again here; otherwise the bad total from the step above would
        // throw the same FormatError and the check on the record would prove nothing.
        page.insert("total", 2);
        // One unreadable record fails the entire page; it isn't skipped.
        page.insert("items", QJsonArray{output({{"created_at", "not a date"}})});
        QVERIFY_THROWS_EXCEPTION(FormatError, OutputPage::fromJson(page));
    }

    void defaults()
    {
        const OutputDefault d = OutputDefault::fromJson(obj(R"({"purpose": "sale_card", "template_id": 9})"));
        // An absent template_source becomes "official", and toJson writes that default out, so the
        // result has a key the input lacked.
        QCOMPARE(d.templateSource, QStringLiteral("official"));
        QCOMPARE(d.toJson(),
                 obj(R"({"purpose": "sale_card", "template_id": 9, "template_source": "official"})"));
        QCOMPARE(
            OutputDefault::fromJson(obj(R"({"purpose": "a", "template_source": "user"})")).templateSource,
            QStringLiteral("user"));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 OutputDefault::fromJson(obj(R"({"purpose": "a", "template_source": 1})")));
        // purpose is required, while template_id may be left out, as the "user" case above shows.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, OutputDefault::fromJson(obj(R"({"template_id": 1})")));
    }

    void catalogStatus_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("status");
        QTest::newRow("none") << "{}"
                              << "current";
        // "legacy" in either spelling beats "current" in the other, so neither key simply takes
        // precedence.
        QTest::newRow("legacy wins") << R"({"catalogStatus": "current", "catalog_status": "legacy"})"
                                     << "legacy";
        // A null under the first spelling counts as absent and lets the second one through.
        QTest::newRow("snake case alias") << R"({"catalogStatus": null, "catalog_status": "draft"})"
                                          << "draft";
        QTest::newRow("number") << R"({"catalogStatus": 2})"
                                << "2";
    }
    void catalogStatus()
    {
        QFETCH(QString, json);
        QFETCH(QString, status);
        const TemplateCatalogMetadata m =
            TemplateCatalogMetadata::fromJson(QJsonDocument::fromJson(json.toUtf8()).object());
        QCOMPARE(m.status(), status);
        // Anything but the exact text "current" is not current, so the "draft" and "2" rows must
        // give false.
        QCOMPARE(m.isCurrent(), status == u"current");
    }

    void templateGetters()
    {
        const OutputTemplate user =
            tpl(R"({"resource_id": "7", "template_source": "user", "customName": "Mine",
                                            "distributionName": "Official"})");
        // User templates get the negated resource id, 7 becoming -7, so they can share one id
        // space with official templates.
        QCOMPARE(user.id(), std::optional<qint64>(-7));
        QVERIFY(user.isUser());
        // The customName key is present in the JSON, yet a user template reports none and its name
        // comes from distributionName.
        QVERIFY(!user.customName());
        QCOMPARE(user.name(), QStringLiteral("Official"));
        const OutputTemplate official = tpl(R"({"resourceId": null, "templateId": 5.9, "name": "A",
                                                "custom_name": "  B  ", "cover_url": "c.png"})");
        // A null resourceId falls back to templateId, and 5.9 is cut to 5.
        QCOMPARE(official.id(), std::optional<qint64>(5));
        // The custom name is trimmed and wins over "A"; a blank one, as on the bare template
        // below, counts as no name.
        QCOMPARE(official.name(), QStringLiteral("B"));
        QCOMPARE(official.thumbnail(), QStringLiteral("c.png"));
        QVERIFY(official.canSelect());
        const OutputTemplate bare = tpl(R"({"template_id": "x", "customName": " "})");
        QVERIFY(!bare.resourceId());
        QVERIFY(!bare.id());
        QCOMPARE(bare.name(), QString());
        QVERIFY(!bare.canSelect());
        // Being selectable takes a usable id and a current status: 0, a list in place of a number,
        // and "legacy" each rule it out.
        QVERIFY(!tpl(R"({"resourceId": 0})").canSelect());
        QVERIFY(!tpl(R"({"resourceId": 3, "catalogStatus": "legacy"})").canSelect());
        QVERIFY(!tpl(R"({"resourceId": [3], "name": {"a": 1}})").canSelect());
    }

    void choose()
    {
        // Resource 3 occurs twice, as official id 3 and as user id -3, to prove that the lookup
        // goes by signed id. Resource 1 is legacy and must not be returned.
        const QList<OutputTemplate> list{
            tpl(R"({"resourceId": 1, "catalogStatus": "legacy"})"),
            tpl(R"({"resourceId": 2})"),
            tpl(R"({"resourceId": 3})"),
            tpl(R"({"resourceId": 3, "templateSource": "user"})"),
        };
        QCOMPARE(OutputTemplate::choose(list, std::nullopt, 3)->id(), std::optional<qint64>(3));
        QCOMPARE(OutputTemplate::choose(list, -3, 3)->id(), std::optional<qint64>(-3));
        // The second argument is the wanted id and the third the fallback id. When 99 matches
        // nothing and there is no fallback, the first selectable template wins, which is 2 because
        // 1 is legacy.
        QCOMPARE(OutputTemplate::choose(list, 99, std::nullopt)->id(), std::optional<qint64>(2));
        QCOMPARE(OutputTemplate::choose(list, std::nullopt, 1)->id(), std::optional<qint64>(2));
        // Naming the legacy template in both arguments doesn't force it through, so the result is
        // empty.
        QVERIFY(!OutputTemplate::choose({list[0]}, 1, 1));
        QVERIFY(!OutputTemplate::choose({}, std::nullopt, std::nullopt));
    }
};
MEWSTEAD_TEST(TestCatOutputs)
#include "test_cat_outputs.moc"
