/*
 * Checks the JSON readers and writers around treatment plans: the drug library and its usage
 * history, recipes and their lines, specification conflicts and settings. Two classes compare
 * single fields for chosen inputs. The third runs a table of readers over objects that hold one
 * and the same value under each listed key, first null and then values of the wrong kind, and
 * expects no exception. Dates far out of range are the counterpart: they must throw and fail the
 * whole answer. That sweep reaches only what readers() and keys() list, so a new reader or key has
 * to be added there too.
 */
#include "shared/domain/treatment/treatment_board.h"
#include "shared/domain/treatment/treatment_drug.h"
#include "shared/domain/treatment/treatment_overview.h"
#include "shared/domain/treatment/treatment_plan.h"
#include "shared/domain/treatment/treatment_plan_ops.h"
#include "shared/domain/treatment/treatment_recipe.h"
#include "shared/domain/treatment/treatment_room.h"
#include "shared/domain/treatment/treatment_settings.h"
#include "shared/domain/treatment/treatment_ticket.h"
#include "tests/shared/domain/treatment/treatment_fixtures.h"
#include "tests/support/test_registry.h"

#include <QTest>
#include <exception>
#include <functional>
#include <stdexcept>

using namespace treatment_test;

class TestTreatmentDrugs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void library()
    {
        const char *drugs =
            R"([{"id": 1, "name": "阿莫西林", "strength_mg": "50", "unit": "片", "min_step": 0.25,
            "category": "supplement", "default_days": "5", "kind": "oral"}, {"id": 2, "name": " "}, 3])";
        // Wraps the very same list in "data" and "items". Both forms must read as equal, and the
        // importable count beside the list must not change the result.
        const QByteArray wrappedText =
            QByteArray(R"({"data": {"items": )") + drugs + R"(, "importable": 7}})";
        const TreatmentDrugList wrapped = TreatmentDrugList::fromJson(json(wrappedText.constData()));
        const TreatmentDrugList bare = TreatmentDrugList::fromJson(json(drugs));
        QCOMPARE(wrapped, bare);
        // Of three entries one survives: a drug with a blank name and a bare number are both
        // dropped.
        QCOMPARE(bare.drugs.size(), 1);
        const TreatmentDrug &d = bare.drugs.at(0);
        QCOMPARE(d.strengthMg, std::optional<double>(50));
        QCOMPARE(d.category, QStringLiteral("supplement"));
        QCOMPARE(d.defaultDays, std::optional<qint64>(5));
        QCOMPARE(d.kind, std::optional<QString>("oral"));
        QVERIFY(!d.disabled);
        // The value under "drugs" may itself be an object that holds the list.
        QCOMPARE(TreatmentDrugList::fromJson(json(R"({"drugs": {"list": [{"name": "x"}]}})")).drugs.size(),
                 1);
        // The category is matched with its case kept, so "Supplement" is unknown and falls back to
        // drug.
        QCOMPARE(TreatmentDrug::fromJson(obj(R"({"category": "Supplement"})")).category,
                 QStringLiteral("drug"));
    }

    void disabledAndUsage()
    {
        // A disabled_at that is present and not null is enough, even as empty text, and it
        // outweighs an explicit "disabled": false. A null one counts as absent.
        QVERIFY(TreatmentDrug::fromJson(obj(R"({"disabled_at": "", "disabled": false})")).disabled);
        QVERIFY(TreatmentDrug::fromJson(obj(R"({"disabled": "1"})")).disabled);
        QVERIFY(!TreatmentDrug::fromJson(obj(R"({"disabled_at": null})")).disabled);

        const TreatmentDrug nested =
            TreatmentDrug::fromJson(obj(R"({"usage": {"use_count": 5, "active_plans": 2}})"));
        QCOMPARE(nested.useCount, 5);
        QCOMPARE(nested.activePlans, 2);
        // Without a usage object the counts are read from the drug itself, under other names and
        // also from text.
        const TreatmentDrug flat = TreatmentDrug::fromJson(obj(R"({"times": "4", "active_plan_count": 1})"));
        QCOMPARE(flat.useCount, 4);
        QCOMPARE(flat.activePlans, 1);
        // A usage object hides the counts beside it even when it is empty, so 5 and 2 are ignored
        // and both counts stay 0.
        const TreatmentDrug shadowed =
            TreatmentDrug::fromJson(obj(R"({"usage": {}, "use_count": 5, "active_plans": 2})"));
        QCOMPARE(shadowed.useCount, 0);
        QCOMPARE(shadowed.activePlans, 0);
    }

    void importable()
    {
        // A bare number is the drug count, cut down to a whole number: 7.9 gives 7, not 8.
        const TreatmentImportable seven = TreatmentImportable::fromJson(json("7.9"));
        QCOMPARE(seven.drug, 7);
        QCOMPARE(seven.vaccine, 0);
        // An object may use other names for the three kinds, and its numbers may be text. Text as
        // the whole answer is not accepted: "5" below gives empty counts.
        const TreatmentImportable counts =
            TreatmentImportable::fromJson(json(R"({"vaccines": "3", "deworm": 2, "medicine": 1})"));
        QCOMPARE(counts.drug, 1);
        QCOMPARE(counts.vaccine, 3);
        QCOMPARE(counts.dewormer, 2);
        QCOMPARE(TreatmentImportable::fromJson(json("\"5\"")), TreatmentImportable());
    }

    void usageHistory()
    {
        // 16:30 UTC on 5 March is 00:30 on 6 March in Beijing. The second day's unreadable "soon"
        // falls back to that date.
        PinnedClock clock(utc(2024, 3, 5, 16, 30));
        const TreatmentDrugUsage u = TreatmentDrugUsage::fromJson(json(R"({"data": {"timeline": [
            {"date": "2024-03-01", "plans": [{"title": "", "seq": 2, "plan_id": 4}], "plan_title": "旧标题",
             "total": 9, "cats": [{"name": "a"}, {"cat_name": "b"}, {}], "medicine": "阿莫西林"},
            {"on": "soon", "count": "2", "seq": 3, "doses": 5, "title": "驱虫"}],
            "plans": [{"id": 4}], "has_more": true}})"));
        QCOMPARE(u.days.size(), 2);
        const TreatmentUsageDay &first = u.days.at(0);
        QCOMPARE(first.date, QDate(2024, 3, 1));
        // Empty text is still a value: the title of the first plan in the day's list wins over the
        // plan_title beside it. Only a missing value, like the total below, falls back to the day.
        QCOMPARE(first.planTitle, std::optional<QString>(""));
        QCOMPARE(first.seq, std::optional<qint64>(2));
        QCOMPARE(first.total, std::optional<qint64>(9)); // the plan has none: the day's own
        // Cats are counted by entry and not by name, so the empty object makes the third.
        QCOMPARE(first.catCount, 3);
        QCOMPARE(first.label, std::optional<QString>("阿莫西林"));
        const TreatmentUsageDay &second = u.days.at(1);
        QCOMPARE(second.date, QDate(2024, 3, 6));
        QCOMPARE(second.catCount, 2);
        // This day has no "plans" list, so title, number and total all come from its own keys,
        // with "doses" serving as the total.
        QCOMPARE(second.planTitle, std::optional<QString>("驱虫"));
        QCOMPARE(second.seq, std::optional<qint64>(3));
        QCOMPARE(second.total, std::optional<qint64>(5));
        QCOMPARE(TreatmentUsagePlan::fromJson(obj(R"({"plan_id": 3, "plan_title": "t", "doses": 4})")).total,
                 std::optional<qint64>(4));
    }
};
MEWSTEAD_TEST(TestTreatmentDrugs)

class TestTreatmentRecipes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recipeFields()
    {
        // The fields sit one level down under "recipe". "days" gives the maximum length, the stray
        // "x" among the items is dropped, and "used": true counts as one use.
        TreatmentRecipe r = TreatmentRecipe::fromJson(obj(R"({"recipe": {"id": 3, "name": " 上呼吸道(鼻支) ",
            "days": 5, "days_min": 3, "used": true, "disabled": "1", "created_at": 1709654400,
            "items": [{"name": "a"}, "x"]}})"));
        QCOMPARE(r.id, 3);
        QCOMPARE(r.daysMax, 5);
        QCOMPARE(r.used, 1);
        QVERIFY(r.disabled);
        QCOMPARE(r.items.size(), 1);
        // The number is read as seconds since the epoch, not as milliseconds.
        QCOMPARE(r.createdAt, std::optional(QDateTime::fromSecsSinceEpoch(1709654400)));
        // The name is trimmed and its closing bracket cut off, so only the part before the bracket
        // remains.
        QCOMPARE(r.shortName(), QStringLiteral("上呼吸道"));
        // copyWith puts in the given id and keeps the rest of the content, here shown for the
        // items.
        QCOMPARE(r.copyWith(0).id, 0);
        QCOMPARE(r.copyWith(0).items, r.items);

        // A recipe that gives no length lasts one day. Further down "doses" stands in for the
        // missing "days".
        QCOMPARE(TreatmentRecipe::fromJson(obj("{}")).daysMax, 1);
        QCOMPARE(TreatmentRecipe::fromJson(obj(R"({"used": false})")).used, 0);
        QCOMPARE(TreatmentRecipe::fromJson(obj(R"({"used_count": "3"})")).used, 3);
        QCOMPARE(TreatmentRecipe::fromJson(obj(R"({"doses": 4})")).daysMax, 4);
    }

    void courseTexts()
    {
        TreatmentRecipe r;
        r.daysMin = 5;
        r.daysMax = 7;
        QVERIFY(r.hasRange());
        QCOMPARE(r.daysText(), QStringLiteral("5 ~ 7 天"));
        // Equal limits are no range, so the text shows one number instead of "7 ~ 7 天".
        r.daysMin = 7;
        QVERIFY(!r.hasRange());
        QCOMPARE(r.daysText(), QStringLiteral("7 天"));
        // A minimum above the maximum is disregarded: 9 against 7 prints just the 7 and no
        // reversed range.
        r.daysMin = 9;
        QCOMPARE(r.daysText(), QStringLiteral("7 天"));
        r.daysMin.reset();
        QCOMPARE(r.daysText(), QStringLiteral("7 天"));

        // The bracket is cut only when it closes the name and something is left in front of it. A
        // name that is nothing but a bracket stays whole, and so does one with the bracket in the
        // middle. Full-width brackets are treated like ASCII ones.
        r.name = QStringLiteral("(鼻支)");
        QCOMPARE(r.shortName(), QStringLiteral("(鼻支)"));
        r.name = QStringLiteral("猫瘟（加强） ");
        QCOMPARE(r.shortName(), QStringLiteral("猫瘟"));
        r.name = QStringLiteral("猫(加强)瘟");
        QCOMPARE(r.shortName(), QStringLiteral("猫(加强)瘟"));
    }

    void recipeWriting()
    {
        TreatmentRecipe r;
        r.name = QStringLiteral(" 腹泻 ");
        r.reason = QStringLiteral(" 软便 ");
        r.note = QStringLiteral("  ");
        QJsonObject o = r.toJson();
        // An unset minimum goes out as an explicit null, while a blank note gets no key at all.
        QVERIFY(o.contains("days_min") && o.value("days_min").isNull());
        QVERIFY(!o.contains("note"));
        // The name is trimmed on writing, but the reason keeps its spaces.
        QCOMPARE(o.value("name"), QJsonValue("腹泻"));
        QCOMPARE(o.value("reason"), QJsonValue(" 软便 "));
        QCOMPARE(o.value("items"), QJsonValue(QJsonArray()));
        QVERIFY(!o.contains("id") && !o.contains("used") && !o.contains("disabled"));
        r.note = QStringLiteral(" 多喝水 ");
        QCOMPARE(r.toJson().value("note"), QJsonValue("多喝水"));
    }

    // A stated rule is trimmed, matched without regard to case and mapped to bands, fixed or
    // per_kg, and it wins over the other keys: "mg/kg" stays per_kg despite its bands. Without a
    // usable rule the content decides, in this order: a bands list holding at least one object,
    // then a fixed text that is not blank, then per_kg.
    void rules_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("rule");
        QTest::newRow("Band") << R"({"rule": " Band "})"
                              << "bands";
        QTest::newRow("FIX") << R"({"rule": "FIX"})"
                             << "fixed";
        QTest::newRow("mg/kg") << R"({"rule": "mg/kg", "bands": [{"max": 3}]})"
                               << "per_kg";
        QTest::newRow("bands list") << R"({"bands": [1, {"max": 3}], "fixed": "1 片"})"
                                    << "bands";
        QTest::newRow("list without maps") << R"({"bands": [1], "fixed": "1 片"})"
                                           << "fixed";
        QTest::newRow("blank fixed") << R"({"fixed": "  "})"
                                     << "per_kg";
        QTest::newRow("blank rule") << R"({"rule": " ", "fixed": "1 片"})"
                                    << "fixed";
        QTest::newRow("nothing") << R"({})"
                                 << "per_kg";
    }
    void rules()
    {
        QFETCH(QString, line);
        QTEST(TreatmentRecipeItem::fromJson(obj(line.toUtf8().constData())).rule, "rule");
    }

    void lineFields()
    {
        // The nested drug supplies what the line itself leaves out: id, name, strength and usage
        // note.
        const TreatmentRecipeItem fromDrug =
            TreatmentRecipeItem::fromJson(obj(R"({"rule": "fixed", "dose": "半片",
            "drug": {"id": 7, "name": "阿莫西林", "unit": "片", "strength_mg": 50, "usage_note": "饭后"},
            "unit": "粒"})"));
        QCOMPARE(fromDrug.drugId, std::optional<qint64>(7));
        QCOMPARE(fromDrug.name, QStringLiteral("阿莫西林"));
        QCOMPARE(fromDrug.unit, std::optional<QString>("粒")); // the line's own key wins
        QCOMPARE(fromDrug.strengthMg, std::optional<double>(50));
        // Since the rule is fixed, "dose" stands in for the missing "fixed". The same dose without
        // a rule, checked below, is not taken as a fixed text.
        QCOMPARE(fromDrug.fixed, std::optional<QString>("半片"));
        QCOMPARE(fromDrug.useText(), std::optional<QString>("饭后"));
        QCOMPARE(TreatmentRecipeItem::fromJson(obj(R"({"dose": "半片"})")).fixed, std::nullopt);
        QCOMPARE(TreatmentRecipeItem::fromJson(obj(R"({"drug_name": "x", "mgkg": "2.5"})")).mgPerKg,
                 std::optional<double>(2.5));

        TreatmentRecipeItem perKg =
            TreatmentRecipeItem::fromJson(obj(R"({"name": " 甲硝唑 ", "rule": "mg/kg", "mg_per_kg": 10,
            "bands": [{"max_kg": 3, "dose": "1 片"}], "fixed": "1 片", "strength_mg": 0, "unit": " 片 ",
            "min_step": 0.5, "usage_note": "  "})"));
        QCOMPARE(perKg.rule, QStringLiteral("per_kg"));
        QJsonObject o = perKg.toJson();
        // The bands and the fixed text do not belong to a per_kg line and stay out of the body,
        // although the input had both. The name goes out trimmed.
        QCOMPARE(o, obj(R"({"name": "甲硝唑", "rule": "per_kg", "mg_per_kg": 10})"));
        // Passing true adds the drug's own data, but only values that say something: the strength
        // of 0 and the blank usage note are still missing, and the unit is trimmed.
        o = perKg.toJson(true);
        QCOMPARE(
            o,
            obj(R"({"name": "甲硝唑", "rule": "per_kg", "mg_per_kg": 10, "unit": "片", "min_step": 0.5})"));

        TreatmentRecipeItem bands;
        bands.rule = QStringLiteral("bands");
        // For the bands rule the list is written even when it is empty.
        QCOMPARE(bands.toJson().value("bands"), QJsonValue(QJsonArray()));
        // A band without an upper limit is written with max_kg as null; the key is not dropped.
        bands.bands = {RxBand{std::nullopt, "1 片"}};
        QCOMPARE(bands.toJson().value("bands"), json(R"([{"max_kg": null, "dose": "1 片"}])"));
        // "max" is read as well as "max_kg", and a null dose becomes empty text.
        QCOMPARE(RxBand::fromJson(obj(R"({"max": "2.5", "dose": null})")), (RxBand{2.5, QString()}));
    }

    void draftsAndConflicts()
    {
        // Both wrappers, "data" and "draft", are taken off. The id 9 is discarded, so the recipe
        // comes out with id 0, while its name is kept.
        const TreatmentRecipeDraft d = TreatmentRecipeDraft::fromJson(
            json(R"({"data": {"draft": {"id": 9, "name": "腹泻", "name_taken": 1}}})"));
        QCOMPARE(d.recipe.id, 0);
        QCOMPARE(d.recipe.name, QStringLiteral("腹泻"));
        QVERIFY(d.nameTaken);
        QVERIFY(!TreatmentRecipeDraft::fromJson(json("[]")).nameTaken);

        // The code decides whether there is a conflict at all: a different code, or an answer that
        // is no object, yields nothing. A missing message is not a reason to refuse.
        const std::optional<TreatmentSpecConflict> c =
            TreatmentSpecConflict::maybe(json(R"({"code": "spec_conflict",
            "drug_id": 4, "name": "阿莫西林", "library": {"strength_mg": 50, "unit": "片"}, "given": {"strength_mg": 12.5}})"));
        QVERIFY(c);
        // The unit is added after a slash when it is known, and the strength stands alone
        // otherwise. Without either, as for the bare 3 below, there is no text.
        QCOMPARE(c->library.text(), std::optional<QString>("50 mg/片"));
        QCOMPARE(c->given.text(), std::optional<QString>("12.5 mg"));
        QCOMPARE(c->message, QString());
        QCOMPARE(TreatmentSpecConflict::maybe(json(R"({"code": "name_taken"})")), std::nullopt);
        QCOMPARE(TreatmentSpecConflict::maybe(json("\"spec_conflict\"")), std::nullopt);
        QCOMPARE(RxDrugSpec::fromJson(json("3")).text(), std::nullopt);
    }

    void settings()
    {
        QCOMPARE(TreatmentSettings::fromJson(json(R"({"settings": {"room_group": "房"}})")).roomGroup,
                 QStringLiteral("房"));
        // A value at the top level wins over the same key inside "settings".
        QCOMPARE(
            TreatmentSettings::fromJson(json(R"({"room_group": "自己", "settings": {"room_group": "房"}})"))
                .roomGroup,
            QStringLiteral("自己"));
        // Null and absent mean different things for this key: null is kept as no group, while a
        // missing key gets the default 特征.
        QCOMPARE(TreatmentSettings::fromJson(json(R"({"feature_group": null})")).featureGroup, std::nullopt);
        QCOMPARE(TreatmentSettings::fromJson(json("{}")).featureGroup, std::optional<QString>("特征"));
        // Entries that are numbers, or text holding one, are kept in their order; the others are
        // dropped.
        QCOMPARE(TreatmentSettings::fromJson(json(R"({"room_order": [3, "5", "x", null]})")).roomOrder,
                 QList<qint64>({3, 5}));
        QVERIFY(!TreatmentSettings::fromJson(json(R"({"newborn_follow_mother": "0"})")).newbornFollowMother);
        QCOMPARE(TreatmentSettings::fromJson(json("null")), TreatmentSettings());

        TreatmentSettings s;
        s.ticketTail = QStringLiteral("  ");
        s.roomOrder = {4, 2};
        // A blank ticket tail is written as null. The room order is set above but does not appear
        // in the body.
        QCOMPARE(s.toJson(), json(R"({"room_group": "房间", "newborn_follow_mother": true,
                                      "feature_group": "特征", "ticket_tail": null})")
                                 .toObject());
        // Fields that the patch leaves out keep their value, as roomOrder does, so clearing one
        // takes a flag of its own. When a value and its flag come together the flag wins:
        // ticketTail ends up empty despite the new text. The designated initialisers must follow
        // the order in which the fields are declared.
        const TreatmentSettings changed = s.copyWith({.roomGroup = QStringLiteral("舍"),
                                                      .ticketTail = QStringLiteral("祝早日康复"),
                                                      .clearFeatureGroup = true,
                                                      .clearTicketTail = true});
        QCOMPARE(changed.roomGroup, QStringLiteral("舍"));
        QCOMPARE(changed.ticketTail, std::nullopt);
        QCOMPARE(changed.featureGroup, std::nullopt);
        QCOMPARE(changed.roomOrder, QList<qint64>({4, 2}));
        QCOMPARE(s.copyWith({.ticketTail = QStringLiteral(" 谢谢 ")}).toJson().value("ticket_tail"),
                 QJsonValue("谢谢"));
    }
};
MEWSTEAD_TEST(TestTreatmentRecipes)

// Every reader fed nulls reads like an empty map, and wrong kinds under every key never throw.
class TestTreatmentBadInput : public QObject {
    Q_OBJECT

    using Check = std::function<bool(const QJsonObject &nulls, const QJsonObject &empty)>;
    // One row of the reader table: a name for failure messages, and a check that reads two objects
    // with the same reader and compares the results.
    struct Reader {
        const char *name;
        Check nullsLikeEmpty;
    };

    // Hides the differing result types behind one signature, so that all readers fit in one list.
    // The result type must support ==. The reader is captured by value, since the check is called
    // long after this function has returned.
    template <typename F> static Reader reader(const char *name, F read)
    {
        return {name, [read](const QJsonObject &a, const QJsonObject &b) { return read(a) == read(b); }};
    }

    static QList<Reader> readers()
    {
        // Readers that need to be told today's date get this fixed one, so their results do not
        // depend on when the test runs.
        const QDate day(2024, 3, 10);
        return {
            reader("plan", [](const QJsonObject &m) { return TreatmentPlan::fromJson(m); }),
            reader("plan item", [](const QJsonObject &m) { return TreatmentPlanItem::fromJson(m); }),
            reader("slot", [](const QJsonObject &m) { return TreatmentSlot::fromJson(m); }),
            reader("dose", [](const QJsonObject &m) { return TreatmentDose::fromJson(m); }),
            reader("plan cat", [](const QJsonObject &m) { return TreatmentPlanCat::fromJson(m); }),
            reader("rx item", [](const QJsonObject &m) { return RxItem::fromJson(m); }),
            reader("weight", [](const QJsonObject &m) { return TreatmentCatWeight::maybe(m); }),
            reader("regrow", [](const QJsonObject &m) { return TreatmentRegrow::maybe(m); }),
            reader("complete", [](const QJsonObject &m) { return TreatmentCompleteResult::fromJson(m); }),
            reader("drug", [](const QJsonObject &m) { return TreatmentDrug::fromJson(m); }),
            reader("drug list", [](const QJsonObject &m) { return TreatmentDrugList::fromJson(m); }),
            reader("importable", [](const QJsonObject &m) { return TreatmentImportable::fromJson(m); }),
            reader("usage", [](const QJsonObject &m) { return TreatmentDrugUsage::fromJson(m); }),
            reader("usage day", [](const QJsonObject &m) { return TreatmentUsageDay::fromJson(m); }),
            reader("usage plan", [](const QJsonObject &m) { return TreatmentUsagePlan::fromJson(m); }),
            reader("cat ref", [](const QJsonObject &m) { return TreatmentCatRef::fromJson(m); }),
            reader("recipe", [](const QJsonObject &m) { return TreatmentRecipe::fromJson(m); }),
            reader("recipe item", [](const QJsonObject &m) { return TreatmentRecipeItem::fromJson(m); }),
            reader("band", [](const QJsonObject &m) { return RxBand::fromJson(m); }),
            reader("recipe draft", [](const QJsonObject &m) { return TreatmentRecipeDraft::fromJson(m); }),
            reader("drug spec", [](const QJsonObject &m) { return RxDrugSpec::fromJson(m); }),
            reader("spec conflict", [](const QJsonObject &m) { return TreatmentSpecConflict::maybe(m); }),
            reader("settings", [](const QJsonObject &m) { return TreatmentSettings::fromJson(m); }),
            reader("room ref", [](const QJsonObject &m) { return TreatmentRoomRef::of(m); }),
            reader("room", [](const QJsonObject &m) { return TreatmentRoom::fromJson(m); }),
            reader("tag group", [](const QJsonObject &m) { return TreatmentTagGroup::fromJson(m); }),
            reader("room list", [](const QJsonObject &m) { return TreatmentRoomList::fromJson(m); }),
            reader("ticket slot", [](const QJsonObject &m) { return TreatmentTicketSlot::maybe(m); }),
            reader("ticket cat", [](const QJsonObject &m) { return TreatmentTicketCat::fromJson(m); }),
            reader("ticket", [](const QJsonObject &m) { return TreatmentTicket::fromJson(m); }),
            reader("med cell", [](const QJsonObject &m) { return TreatmentMedCell::fromJson(m); }),
            reader("vaccine cell", [](const QJsonObject &m) { return TreatmentVaccineCell::fromJson(m); }),
            reader("custom cell", [](const QJsonObject &m) { return TreatmentCustomCell::fromJson(m); }),
            reader("custom list",
                   [day](const QJsonObject &m) {
                       // Passing the same object twice makes the list reader deal with more than
                       // one entry of that kind.
                       return TreatmentCustomCell::fromList(QJsonArray{m, m}, day);
                   }),
            reader("deworm cell", [](const QJsonObject &m) { return TreatmentDewormCell::fromJson(m); }),
            reader("overview row",
                   [day](const QJsonObject &m) { return TreatmentOverviewRow::fromJson(m, day); }),
            reader("group option", [](const QJsonObject &m) { return TreatmentGroupOption::fromJson(m); }),
            reader("room group", [](const QJsonObject &m) { return TreatmentRoomGroup::fromJson(m); }),
            reader("overview", [](const QJsonObject &m) { return TreatmentOverview::fromJson(m); }),
            reader("board", [](const QJsonObject &m) { return TreatmentBoard::fromJson(m); }),
        };
    }

    // Every key any treatment reader looks at.
    static QStringList keys()
    {
        // The pieces form one string that is split at each space. A piece followed by another must
        // therefore end in a space, or the keys on both sides of the join fuse into one and
        // neither is tested. A doubled space would add an empty key.
        return QStringLiteral(
                   "active_count active_plan_count active_plans assignee assignee_id assignee_name at "
                   "auto_record "
                   "bands batch_id batch_no birthday calc cat_count cat_id cat_ids cat_name cat_no category "
                   "cats "
                   "cats_count code complete completed completed_at completed_by_name count counts "
                   "created_at "
                   "created_by created_by_name created_on current_seq custom custom_vaccine data date day "
                   "days "
                   "days_ago days_max days_min days_since decided default_days default_dose default_doses "
                   "default_interval default_times deworm dewormer dewormers disabled disabled_at done "
                   "done_all "
                   "done_at done_by done_count dose dose_records doses doses_done doses_list doses_total "
                   "draft "
                   "drug drug_id drug_name drugs due due_on due_today dw edited end end_on ended ended_count "
                   "ended_on ended_total expected extend_ask feature feature_group first_cat_name fixed from "
                   "from_kg from_seq full g given given_on grams group group_name groups has_doses id "
                   "interval_days issued_on items key kg kind label last_date last_done_at last_done_by "
                   "last_on "
                   "later latest_on library list max max_kg med med_count medications medicine meds "
                   "merchant_name message mewstead_name mg mg_per_kg mgkg min_step missed missed_count "
                   "missed_streak must name name_taken newborn_follow_mother next next_due_on next_on no "
                   "note "
                   "now now_kg of on on_med overdue owner_name pct pending photos plan plan_id plan_title "
                   "plans "
                   "print private_default reason recalculated recipe recipe_id recipe_name record_today "
                   "records "
                   "regrow reissued_on remind_at resume_on room room_group room_order rooms rows rule rx seq "
                   "settings sex short shot shots skip_reason skipped skipped_at slots slots_must "
                   "sole_cat_name "
                   "sort spec stale start start_on state status strength_mg summary tag tag_groups tag_id "
                   "tag_name tail text ticket ticket_tail timeline times times_per_day title to_kg to_seq "
                   "today "
                   "today_plans total treatment_id unassigned unit upcoming updated_at url usage usage_note "
                   "use "
                   "use_count used used_count uses vac vaccine vaccine_type vaccines value warn weighed_on "
                   "weight "
                   "weight_g weight_kg weights weights_written zero")
            .split(u' ');
    }

    // Puts v under each listed key, so that one read meets the value wherever the reader looks.
    static QJsonObject filled(const QJsonValue &v)
    {
        QJsonObject m;
        for (const QString &k : keys())
            m.insert(k, v);
        return m;
    }

private Q_SLOTS:
    void nullsReadAsMissing()
    {
        // Each check reads twice, one read after the other. Without a fixed clock, a reader that
        // fills in the current time could give two unequal results.
        PinnedClock clock(utc(2024, 3, 9, 20, 0));
        const QJsonObject nulls = filled(QJsonValue::Null);
        // The one key whose null differs from its absence: a null feature group prints no feature.
        const QJsonObject nullFeature{{"feature_group", QJsonValue::Null}};
        // QByteArrayView makes this a comparison of text; two plain char pointers would be
        // compared by address. The reader's name is also the failure message, as the loop would
        // not tell otherwise which one failed.
        for (const Reader &r : readers())
            QVERIFY2(
                r.nullsLikeEmpty(nulls, r.name == QByteArrayView("settings") ? nullFeature : QJsonObject()),
                r.name);
    }

    void wrongKindsNeverThrow_data()
    {
        QTest::addColumn<QJsonValue>("value");
        // The JSON text also names the row. The list mixes flags, negative, fractional and large
        // numbers, blank text, text that only starts like a number, an impossible date, and lists
        // and objects with unusable content.
        for (const char *v : {"true", "false", "0", "-1", "1.5", "99999999999", "\"\"", "\"  \"", "\"x\"",
                              "\"0x\"", "\"-\"", "\"2024-13-45\"", "[]", "[null, 1, \"a\", []]", "{}",
                              "{\"x\": 1}", "[{}]", "[{\"seq\": \"x\"}]"})
            QTest::newRow(v) << json(v);
    }
    void wrongKindsNeverThrow()
    {
        QFETCH(QJsonValue, value);
        PinnedClock clock(utc(2024, 3, 9, 20, 0));
        const QJsonObject m = filled(value);
        for (const Reader &r : readers()) {
            // The same object goes in on both sides because the check is called only to run the
            // reader. Whether the results are equal is ignored here; an exception is what counts.
            try {
                (void)r.nullsLikeEmpty(m, m);
            } catch (const std::exception &e) {
                // QFAIL leaves the test function at once, so a row reports just the first reader
                // that threw, together with its message.
                QFAIL(qPrintable(QStringLiteral("%1 threw: %2").arg(r.name, e.what())));
            }
        }
        // Answers that are no map at all read as empty ones.
        QCOMPARE(TreatmentTicket::fromJson(value).days, 1);
        // An object is a map and would not belong in this comparison, so it is replaced by null.
        // The other values go in as they are and must give the same result as no answer.
        QCOMPARE(TreatmentOverview::fromJson(value.isObject() ? QJsonValue() : value),
                 TreatmentOverview::fromJson({}));
        QCOMPARE(TreatmentBoard::fromJson(value.isObject() ? QJsonValue() : value),
                 TreatmentBoard::fromJson({}));
        QCOMPARE(TreatmentRoomList::fromJson(value.isObject() ? QJsonValue() : value), TreatmentRoomList());
    }

    void outOfRangeEpochFailsTheRecord()
    {
        // A large number such as 99999999999 still passes in the rows above. This one is far
        // beyond it and cannot become a date, so the reader must throw std::range_error instead of
        // treating the field as missing.
        const QJsonValue far = json("8640000000000001");
        QVERIFY_THROWS_EXCEPTION(std::range_error, TreatmentPlan::fromJson(QJsonObject{{"created_at", far}}));
        // The bad date sits in a single entry of a list. The exception has to travel up and fail
        // the whole board; skipping the entry would hide the bad record.
        QVERIFY_THROWS_EXCEPTION(std::range_error,
                                 TreatmentBoard::fromJson(json(R"({"today": [{"start_on": 9e15}]})")));
        QVERIFY_THROWS_EXCEPTION(std::range_error,
                                 TreatmentRecipe::fromJson(QJsonObject{{"updated_at", far}}));
        // A number written as text meets the same limit, here again inside a row of a larger
        // answer.
        QVERIFY_THROWS_EXCEPTION(std::range_error, TreatmentOverview::fromJson(json(
                                                       R"({"rows": [{"birthday": "9000000000000000"}]})")));
        QVERIFY_THROWS_EXCEPTION(std::range_error,
                                 TreatmentTicket::fromJson(QJsonObject{{"issued_on", far}}));
        // A plan that comes along and is not kept still fails its answer.
        QVERIFY_THROWS_EXCEPTION(
            std::range_error, TreatmentCompleteResult::fromJson(json(R"({"plan": {"created_at": 1e17}})")));
    }
};
MEWSTEAD_TEST(TestTreatmentBadInput)
#include "test_treatment_records.moc"
