/*
 * Checks how species profiles and breeding check answers are read from JSON. Overrides are merged
 * into the built-in cat document, and SpeciesBreeding, SpeciesCoi and SpeciesDayRange then read
 * numbers from the result, falling back to defaults where a value is missing or unreadable. The
 * pairing and batch answers are read far more strictly: a missing or wrongly typed required field
 * throws JsonTypeError. SpeciesProfileRegistry keeps its stored species reader between calls, so
 * the test that installs one also has to take it out again.
 */
#include "shared/domain/common/json_read.h"
#include "shared/domain/species/breeding_check.h"
#include "shared/domain/species/species_profile.h"
#include "tests/shared/domain/domain_fixtures.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace domain_test;

namespace {
// Overrides go over a fresh cat document, so keys a test does not name keep the cat's values.
SpeciesProfile catWith(const char *overrides)
{
    return SpeciesProfile(speciesDeepMerge(SpeciesProfile::legacyCat().document(), jo(overrides)));
}

// Puts the value alone into an otherwise empty breeding map. What a test then sees for missing
// keys is the fallback of SpeciesCoi itself, not a number merged in from the cat document.
SpeciesCoi coiWith(const char *coi)
{
    return SpeciesBreeding(QJsonObject{{"coi", jv(coi)}}).coi();
}
} // namespace

class TestSpeciesProfile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void builtInCatProfile()
    {
        const SpeciesProfile p = SpeciesProfile::legacyCat();
        QCOMPARE(p.document().value("name"), QJsonValue("猫"));
        QCOMPARE(p.document().value("terms").toObject().value("shop"), QJsonValue("猫舍"));
        QCOMPARE(p.document().value("health")["deworm"]["presets"].toArray().size(), 5);
        const SpeciesBreeding b = p.breeding();
        // The parts are default, min, max and the quick choices, in that order.
        QCOMPARE(b.gestation(), (SpeciesDayRange{65, 55, 70, {63, 65}}));
        QVERIFY(!b.incubation());
        // The cat has no incubation range, so asking for the egg days yields gestation instead.
        QCOMPARE(b.daysFor(true), b.gestation());
        QVERIFY(!b.offspringSexUnknown());
        const SpeciesCoi coi = b.coi();
        QCOMPARE(coi.generations(), 5);
        QCOMPARE(coi.generationsMax(), 10);
        QCOMPARE(coi.caution(), 6.25);
        QCOMPARE(coi.high(), 12.5);
        QCOMPARE(coi.confirm(), 25.0);
    }

    // The stored id is reported by merchantSpecies, with 0 read as none, but it does not choose
    // the profile: forMerchant gives the cat for 2, for 0 and for no id.
    void everyMerchantGetsTheCat()
    {
        for (std::optional<qint64> stored : {std::optional<qint64>(2), std::optional<qint64>(0), std::optional<qint64>()}) {
            // The reader replaces the one from the round before and stays installed until the next
            // call sets another.
            SpeciesProfileRegistry::setStoredSpeciesReader([stored] { return stored; });
            QCOMPARE(SpeciesProfileRegistry::merchantSpecies(), stored == 0 ? std::nullopt : stored);
            QCOMPARE(SpeciesProfileRegistry::forMerchant().document().value("key"), QJsonValue("cat"));
        }
        // An exception from the reader must not get out of merchantSpecies; it reads as no stored
        // species.
        SpeciesProfileRegistry::setStoredSpeciesReader([]() -> std::optional<qint64> { throw std::runtime_error("x"); });
        QVERIFY(!SpeciesProfileRegistry::merchantSpecies());
        // Setting an empty function removes the throwing reader, which would otherwise stay in the
        // registry for tests run later in this process. It also shows that having no reader means
        // no species.
        SpeciesProfileRegistry::setStoredSpeciesReader({});
        QVERIFY(!SpeciesProfileRegistry::merchantSpecies());
        QCOMPARE(SpeciesProfileRegistry::forSpecies(5).breeding().gestation().defaultDays, 65);
    }

    // Changing a document that was handed out must not reach the built-in profile, as that would
    // alter the defaults of later callers.
    void freshCopyEveryTime()
    {
        QJsonObject doc = SpeciesProfile::legacyCat().document();
        doc.insert("name", "狗");
        QCOMPARE(SpeciesProfile::legacyCat().document().value("name"), QJsonValue("猫"));
    }

    // The warn list holds caution first and high second. Each position falls back alone, to 6.25
    // and 12.5: [5] sets caution to 5 and leaves high at 12.5.
    void warnLevels_data()
    {
        QTest::addColumn<QString>("coi");
        QTest::addColumn<double>("caution");
        QTest::addColumn<double>("high");
        QTest::newRow("one") << "{'warn': [5]}" << 5.0 << 12.5;
        // A single text is not split at its comma; warn has to be a list, though its entries may
        // be numeric texts.
        QTest::newRow("text") << "{'warn': '5,10'}" << 6.25 << 12.5;
        QTest::newRow("second word") << "{'warn': [4, 'x']}" << 4.0 << 12.5;
        QTest::newRow("texts") << "{'warn': [' 3.5 ', '9']}" << 3.5 << 9.0;
        QTest::newRow("empty") << "{'warn': []}" << 6.25 << 12.5;
        // Here coi itself is a text instead of a map, and it reads like an empty map.
        QTest::newRow("not a map") << "'coi'" << 6.25 << 12.5;
    }
    void warnLevels()
    {
        QFETCH(QString, coi);
        QFETCH(double, caution);
        QFETCH(double, high);
        const SpeciesCoi c = coiWith(coi.toUtf8().constData());
        QCOMPARE(c.caution(), caution);
        QCOMPARE(c.high(), high);
    }

    // JSON numbers are rounded with halves going away from zero, so 6.5 gives 7 and -6.5 gives -7.
    // Text must hold a whole number, so "6.5" as text falls back to 5, and so does a bool.
    void generations_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("text with blanks") << "\" 7 \"" << qint64(7);
        QTest::newRow("6.5") << "6.5" << qint64(7);
        // Negative numbers pass through; the reader sets no lower bound.
        QTest::newRow("-6.5") << "-6.5" << qint64(-7);
        QTest::newRow("abc") << "\"abc\"" << qint64(5);
        QTest::newRow("bool") << "true" << qint64(5);
        QTest::newRow("text real") << "\"6.5\"" << qint64(5);
    }
    void generations()
    {
        QFETCH(QString, value);
        QFETCH(qint64, expected);
        // The row's value is pasted into the JSON as it stands, which is why rows meant as text
        // bring their own quotes.
        QCOMPARE(coiWith(QString("{'generations': %1}").arg(value).toUtf8().constData()).generations(), expected);
    }

    void confirmLevel()
    {
        // Unlike generations, this level is a real number and is not rounded; numeric text is
        // accepted and other text falls back to 25.
        QCOMPARE(coiWith("{'confirm': '30'}").confirm(), 30.0);
        QCOMPARE(coiWith("{'confirm': 'lots'}").confirm(), 25.0);
        QCOMPARE(coiWith("{'generations_max': 12.4}").generationsMax(), 12);
    }

    // A number counts as true unless it is 0. Text counts when it is "1" or "true" after trimming,
    // in either case of letters; "yes", null and a list read as false.
    void offspringSex_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("TRUE") << "\" TRUE \"" << true;
        QTest::newRow("True") << "\"True\"" << true;
        QTest::newRow("2") << "2" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("text 1") << "\"1\"" << true;
        QTest::newRow("yes") << "\"yes\"" << false;
        QTest::newRow("null") << "null" << false;
        QTest::newRow("list") << "[1]" << false;
    }
    void offspringSex()
    {
        QFETCH(QString, value);
        QFETCH(bool, expected);
        const QJsonObject breeding{{"offspring_sex_unknown", jv(value.toUtf8().constData())}};
        QCOMPARE(SpeciesBreeding(breeding).offspringSexUnknown(), expected);
    }

    void dayRanges()
    {
        // The override names the default alone, so 55, 70 and the quick days come from the merged
        // cat document.
        QCOMPARE(catWith("{'breeding': {'gestation': {'default': 63}}}").breeding().gestation(),
                 (SpeciesDayRange{63, 55, 70, {63, 65}}));
        // Merging keeps the built-in bounds; a bare map falls back part by part.
        QCOMPARE(SpeciesDayRange::fromJson(jo("{'default': 63}"), SpeciesDayRange{65, 55, 70, {63, 65}}),
                 (SpeciesDayRange{63, 55, 70, {63, 65}}));
        // An unreadable part takes the fallback's value for that part and does not make the range
        // invalid.
        QCOMPARE(SpeciesDayRange::fromJson(jo("{'default': 'x'}"), SpeciesDayRange{65, 55, 70, {63, 65}})->defaultDays,
                 65);
        // Parts are converted one by one: '19' is read as 19, 23.5 rounds up to 24, and the quick
        // list drops 'x' and rounds 21.4 to 21.
        QCOMPARE(SpeciesDayRange::fromJson(jo("{'default': 21, 'min': '19', 'max': 23.5, 'quick': [20, 'x', 21.4]}")),
                 (SpeciesDayRange{21, 19, 24, {20, 21}}));
        // Without a fallback range, default, min and max must all be readable. Here max is
        // missing, so the result is empty rather than a half-filled range.
        QVERIFY(!SpeciesDayRange::fromJson(jo("{'default': 21, 'min': 19}")));
        QVERIFY(!SpeciesDayRange::fromJson(jv("[21]")));
        // The quick choices are optional: a value that is not a list leaves them empty and the
        // range still stands.
        QCOMPARE(SpeciesDayRange::fromJson(jo("{'default': 21, 'min': 19, 'max': 23, 'quick': '20'}"))->quick,
                 QList<qint64>{});

        // Incubation joins the cat's gestation in the merge, so both ranges exist and the argument
        // of daysFor decides between them.
        const SpeciesBreeding eggs =
            catWith("{'breeding': {'incubation': {'default': 21, 'min': 20, 'max': 23}}}").breeding();
        QCOMPARE(eggs.daysFor(true), (SpeciesDayRange{21, 20, 23, {}}));
        QCOMPARE(eggs.daysFor(false).defaultDays, 65);
    }

    // The merge goes down into maps key by key, so an override for one deep value leaves its
    // neighbours alone.
    void mergeTable()
    {
        const QJsonObject base = SpeciesProfile::legacyCat().document();
        const QJsonObject confirm = speciesDeepMerge(base, jo("{'breeding': {'coi': {'confirm': 30}}}"));
        QCOMPARE(SpeciesProfile(confirm).breeding().coi().confirm(), 30.0);
        QCOMPARE(SpeciesProfile(confirm).breeding().coi().high(), 12.5);
        QCOMPARE(confirm.value("breeding")["gestation"], base.value("breeding")["gestation"]);
        QCOMPARE(confirm.value("terms"), base.value("terms"));

        // A null override really replaces the whole breeding map in the document. The typed
        // readers then find nothing there and return their own built-in numbers.
        const SpeciesProfile cleared(speciesDeepMerge(base, jo("{'breeding': null}")));
        QVERIFY(cleared.document().value("breeding").isNull());
        QCOMPARE(cleared.breeding().gestation(), (SpeciesDayRange{65, 55, 70, {63, 65}}));
        QCOMPARE(cleared.breeding().coi().confirm(), 25.0);

        // A map over a non-map replaces it; a value over a map replaces it; new keys join.
        const QJsonObject mixed = speciesDeepMerge(jo("{'a': 1, 'b': {'c': 2, 'd': 3}, 'e': {'f': 1}}"),
                                                   jo("{'a': {'x': 1}, 'b': {'c': [9]}, 'e': 5, 'g': 'new'}"));
        // Under b, both sides are maps and merge: c turns from 2 into the list [9], while d keeps
        // 3. The other keys are replaced or added whole.
        QCOMPARE(mixed, jo("{'a': {'x': 1}, 'b': {'c': [9], 'd': 3}, 'e': 5, 'g': 'new'}"));
        // With no override given, the base comes back unchanged.
        QCOMPARE(speciesDeepMerge(jo("{'a': 1}")), jo("{'a': 1}"));
    }
};
MEWSTEAD_TEST(TestSpeciesProfile)

class TestBreedingCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Covers what is lenient in an otherwise strict answer: the optional fields. A missing
    // generations reads as 5.
    void pairingAnswer()
    {
        const CoiResult r = CoiResult::fromJson(jo("{'coi_percent': 3.1, 'risk_level': 'low', 'known_depth': 4.9,"
            " 'deeper_exists': 1, 'common_ancestors': [{'cat_id': 8, 'name': '老祖', 'sire_depths': [2, 3],"
            " 'dam_depths': [3], 'contribution': 1.5}]}"));
        QCOMPARE(r.coiPercent, 3.1);
        QCOMPARE(r.pedigree, CoiPedigree::full);
        // The depth is cut, not rounded as the profile numbers are: 4.9 gives 4.
        QCOMPARE(r.knownDepth, 4);
        // A real true is needed here; the number 1 does not count.
        QVERIFY(!r.deeperExists);
        QCOMPARE(r.generations, 5);
        QCOMPARE(r.commonAncestors.size(), 1);
        QCOMPARE(r.commonAncestors[0].sireDepths, (QList<qint64>{2, 3}));
        QCOMPARE(r.commonAncestors[0].contribution, 1.5);

        // With no pedigree word the answer itself decides: the 3.1 percent pairing above reads as
        // full, this one with 0 percent and no ancestors as none. A known word such as 'partial'
        // is taken even at 0 percent, and the unknown 'odd' at 2 percent reads as full.
        QCOMPARE(CoiResult::fromJson(jo("{'coi_percent': 0, 'risk_level': 'none', 'common_ancestors': []}")).pedigree,
                 CoiPedigree::none);
        QCOMPARE(CoiResult::fromJson(jo("{'coi_percent': 0, 'risk_level': '', 'common_ancestors': [], 'pedigree': 'partial'}")).pedigree,
                 CoiPedigree::partial);
        QCOMPARE(CoiResult::fromJson(jo("{'coi_percent': 2, 'risk_level': '', 'common_ancestors': [], 'pedigree': 'odd'}")).pedigree,
                 CoiPedigree::full);
    }

    // Each row spoils one field of an answer that would otherwise be accepted, so a failing row
    // points at the check that was lost.
    void strictPairingAnswers_data()
    {
        QTest::addColumn<QString>("json");
        const QString ancestor = "{'cat_id': 8, 'name': 'a', 'sire_depths': [1], 'dam_depths': [2], 'contribution': 1}";
        QTest::newRow("percent missing") << "{'risk_level': 'low', 'common_ancestors': []}";
        QTest::newRow("percent text") << "{'coi_percent': '3', 'risk_level': 'low', 'common_ancestors': []}";
        QTest::newRow("risk missing") << "{'coi_percent': 3, 'common_ancestors': []}";
        QTest::newRow("ancestors missing") << "{'coi_percent': 3, 'risk_level': 'low'}";
        QTest::newRow("ancestor not a map") << "{'coi_percent': 3, 'risk_level': 'low', 'common_ancestors': [1]}";
        // Depths inside an ancestor must be whole numbers, although known_depth may carry a
        // fraction.
        QTest::newRow("real depth")
            << "{'coi_percent': 3, 'risk_level': 'low', 'common_ancestors': [{'cat_id': 8, 'name': 'a', 'sire_depths': [1.5], 'dam_depths': [], 'contribution': 1}]}";
        QTest::newRow("real cat id")
            << "{'coi_percent': 3, 'risk_level': 'low', 'common_ancestors': [{'cat_id': 8.5, 'name': 'a', 'sire_depths': [], 'dam_depths': [], 'contribution': 1}]}";
        // An optional field may be absent, but a text in its place is still an error.
        QTest::newRow("known depth text")
            << "{'coi_percent': 3, 'risk_level': 'low', 'common_ancestors': [], 'known_depth': '4'}";
    }
    void strictPairingAnswers()
    {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, CoiResult::fromJson(jo(json.toUtf8().constData())));
    }

    void batchAnswer()
    {
        // An empty map is a valid batch answer: no pairs, 5 generations and nobody left out.
        const BreedingCheckBatchResult empty = BreedingCheckBatchResult::fromJson(jo("{}"));
        QVERIFY(empty.results.isEmpty());
        QCOMPARE(empty.generations, 5);
        QCOMPARE(empty.excludedUnsexed, 0);

        const BreedingCheckBatchResult b = BreedingCheckBatchResult::fromJson(jo("{'generations': 6, 'truncated': true,"
            " 'excluded_unsexed': 2, 'results': [{'sire_id': 1, 'dam_id': 2, 'coi_percent': 0},"
            " {'sire_id': 1, 'dam_id': 3, 'coi_percent': 12.5, 'pedigree': 'partial', 'known_depth': 3,"
             " 'top_ancestors': [{'cat_id': 8, 'name': 'a', 'sire_depths': [1], 'dam_depths': [2], 'contribution': 6}]}]}"));
        QCOMPARE(b.generations, 6);
        QCOMPARE(b.excludedUnsexed, 2);
        // The second pair's JSON also has a known depth and an ancestor, yet it must equal a
        // PairCoi built from these four values alone.
        QCOMPARE(b.results, (QList<PairCoi>{{1, 2, 0, CoiPedigree::none}, {1, 3, 12.5, CoiPedigree::partial}}));

        // Results may be missing, but when present it must be a list of maps.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, BreedingCheckBatchResult::fromJson(jo("{'results': {}}")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, BreedingCheckBatchResult::fromJson(jo("{'results': [3]}")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 PairCoi::fromJson(jo("{'sire_id': 1.5, 'dam_id': 2, 'coi_percent': 0}")));
        // Ancestors of a pair are checked as well: one with just a name makes the whole pair
        // throw.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, PairCoi::fromJson(jo("{'sire_id': 1, 'dam_id': 2, 'coi_percent': 0,"
        " 'top_ancestors': [{'name': 'a'}]}")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 BreedingCheckBatchResult::fromJson(jo("{'excluded_unsexed': '2'}")));
    }

    void batchRequest()
    {
        const QJsonObject j = BreedingCheckBatchRequest{12, QStringLiteral("dam"), 6}.toJson();
        // The request above sets no population, so 'all' has to come from the request type itself.
        QCOMPARE(j, jo("{'anchor_id': 12, 'role': 'dam', 'population': 'all', 'generations': 6}"));
    }
};
MEWSTEAD_TEST(TestBreedingCheck)
#include "test_species_profile.moc"
