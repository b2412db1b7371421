/*
 * Checks how a COI percentage turns into the figure, tone and label on screen, and how the
 * service's JSON is read. The table tests call the look and text functions directly, while
 * singleAnswer() follows the path from JSON through parseCoiResult() to the look and the ancestor
 * line. Thresholds come from kDefaults unless a test builds its own species. Malformed input
 * matters as much as good input: most of it must give an empty result, but a broken batch row
 * throws.
 */
#include "shared/domain/breeding/coi_look.h"
#include "shared/domain/common/json_read.h"
#include "tests/shared/domain/domain_fixtures.h"
#include "tests/support/test_registry.h"

#include <QStringList>
#include <QTest>

#include <cmath>

using namespace domain_test;

namespace {
// An empty object leaves the built-in thresholds in force. The rows below expect amber at 6.25 and
// rose at 12.5.
const SpeciesCoi kDefaults{QJsonObject{}};
// The sire depths are unsorted and hold 3 twice on purpose; the text made from them must read 2、3.
const QString kAncestor = "{'cat_id': 8, 'name': '老祖', 'sire_depths': [3, 2, 3], 'dam_depths': [2], 'contribution': 1.5}";
} // namespace

class TestCoiLook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void look_data()
    {
        QTest::addColumn<int>("pedigree");
        QTest::addColumn<double>("percent");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("partial");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<bool>("toned");
        // Enum values travel through the table as ints and are cast back in look().
        const int full = int(CoiPedigree::full), partial = int(CoiPedigree::partial), none = int(CoiPedigree::none);
        const int dim = int(CoiTone::textDim), emerald = int(CoiTone::emerald), amber = int(CoiTone::amber),
                  rose = int(CoiTone::rose);
        // A threshold belongs to the higher step: exactly 6.25 is already amber, while 6.2 below
        // is still emerald.
        QTest::newRow("caution exactly") << full << 6.25 << "6.3%" << amber << "相当于表兄妹" << false << false << true;
        QTest::newRow("high exactly") << full << 12.5 << "12.5%" << rose << "相当于半同胞" << false << false << true;
        QTest::newRow("confirm exactly") << full << 25.0 << "25.0%" << rose << "相当于亲子 / 全同胞" << false << false
                                         << true;
        QTest::newRow("just under caution") << full << 6.2 << "6.2%" << emerald << "远亲" << false << false << true;
        QTest::newRow("full zero") << full << 0.0 << "0%" << emerald << "5 代内无共同祖先" << false << false << true;
        // The label follows the raw number and not the rounded text: 0.04 prints as 0.0% but still
        // counts as a distant relation, unlike a true zero.
        QTest::newRow("tiny but above zero") << full << 0.04 << "0.0%" << emerald << "远亲" << false << false << true;
        // Comparisons with NaN are false, so it ends in the same tone and label as zero.
        QTest::newRow("full NaN") << full << std::nan("") << "nan%" << emerald << "5 代内无共同祖先" << false << false
                                  << true;
        // With a partly known pedigree the figure is a lower bound, hence the ≥ in front.
        QTest::newRow("partial bound") << partial << 8.0 << "≥8.0%" << amber << "相当于表兄妹" << true << false << true;
        // Zero from a partial pedigree gets no reassuring green: it says just that the registered
        // ancestors do not overlap.
        QTest::newRow("partial zero") << partial << 0.0 << "0%" << dim << "已登记的祖先没有重合" << true << false
                                      << false;
        // Without a pedigree the percentage is ignored, so even 30 shows a dash and no tone.
        QTest::newRow("none") << none << 30.0 << "—" << dim << "没登记父母" << false << true << false;
    }
    void look()
    {
        QFETCH(int, pedigree);
        QFETCH(double, percent);
        QFETCH(QString, value);
        QFETCH(int, tone);
        QFETCH(QString, label);
        QFETCH(bool, partial);
        QFETCH(bool, muted);
        QFETCH(bool, toned);
        const DeskCoiLook look = DeskCoiLook::of(5, CoiPedigree(pedigree), percent, kDefaults);
        // The text for NaN is not compared, so the "nan%" in its row fixes nothing.
        if (!std::isnan(percent))
            QCOMPARE(look.value, value);
        QCOMPARE(look.tone, CoiTone(tone));
        QCOMPARE(look.label, label);
        QCOMPARE(look.partial, partial);
        QCOMPARE(look.muted, muted);
        QCOMPARE(look.toned, toned);
    }

    void thresholdsFollowTheSpecies()
    {
        // The two numbers replace the amber and rose limits, and both are inclusive: 2.9 stays
        // emerald, 3 is amber and 5 is rose.
        const SpeciesCoi strict(QJsonObject{{"warn", QJsonArray{3, 5}}});
        QCOMPARE(DeskCoiLook::toneOf(strict, 2.9), CoiTone::emerald);
        QCOMPARE(DeskCoiLook::toneOf(strict, 3), CoiTone::amber);
        QCOMPARE(DeskCoiLook::toneOf(strict, 5), CoiTone::rose);
        // The relation steps stay fixed whatever the species says.
        QCOMPARE(DeskCoiLook::of(5, CoiPedigree::full, 5, strict).label, QStringLiteral("远亲"));
        QCOMPARE(DeskCoiLook::of(7, CoiPedigree::full, 0, strict).label, QStringLiteral("7 代内无共同祖先"));
        // The pair supplies the percentage and pedigree, while the generation count comes from the
        // caller.
        const PairCoi pair{1, 2, 13, CoiPedigree::partial};
        QCOMPARE(DeskCoiLook::ofPair(pair, 6, kDefaults), DeskCoiLook::of(6, CoiPedigree::partial, 13, kDefaults));
    }

    void figureText_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        // 6.25 is exact in binary, so this is a true tie and shows that halves round away from
        // zero, as -6.25 does below.
        QTest::newRow("half up") << 6.25 << "6.3";
        QTest::newRow("one decimal") << 12.5 << "12.5";
        QTest::newRow("tiny") << 0.04 << "0.0";
        // A negative that rounds to zero loses its sign, where plain number formatting would give
        // -0.0.
        QTest::newRow("tiny negative") << -0.04 << "0.0";
        QTest::newRow("half away from zero below") << -6.25 << "-6.3";
        QTest::newRow("whole") << 25.0 << "25.0";
    }
    void figureText()
    {
        QFETCH(double, percent);
        QFETCH(QString, text);
        QCOMPARE(DeskCoiLook::fmt(percent), text);
    }

    void ancestorWhere_data()
    {
        QTest::addColumn<QList<qint64>>("sire");
        QTest::addColumn<QList<qint64>>("dam");
        QTest::addColumn<QString>("text");
        // Depths are sorted and repeats dropped, so 3, 2, 3 becomes 2、3.
        QTest::newRow("both sides") << QList<qint64>{3, 2, 3} << QList<qint64>{2} << "公方第 2、3 代 · 母方第 2 代";
        // Depth 0 means the parent is itself the common ancestor, and then only the other side's
        // depths follow.
        QTest::newRow("the sire") << QList<qint64>{0} << QList<qint64>{1, 1} << "种公本身 · 母方第 1 代";
        // When both sides hold a 0 the sire wins. The 0 is not printed as a generation, which
        // leaves the dam's list blank.
        QTest::newRow("sire before dam") << QList<qint64>{4, 0} << QList<qint64>{0} << "种公本身 · 母方第  代";
        QTest::newRow("dam itself") << QList<qint64>{2, 1} << QList<qint64>{0, 3} << "种母本身 · 公方第 1、2 代";
        QTest::newRow("empty") << QList<qint64>{} << QList<qint64>{} << "公方第  代 · 母方第  代";
        // 300,000 depths, mostly distinct: the answer's size is the service's, not ours.
        QList<qint64> many;
        QStringList manyText;
        // Descending order plus two extra 7s forces both sorting and dropping repeats at this
        // size. Searching the earlier entries for each depth would take about 45 billion
        // comparisons.
        for (qint64 d = 300'000; d >= 1; --d)
            many << d;
        for (qint64 d = 1; d <= 300'000; ++d)
            manyText << QString::number(d);
        many << 7 << 7;
        QTest::newRow("300,000 ancestors' depths")
            << many << QList<qint64>{2} << QString("公方第 " + manyText.join(u"、") + " 代 · 母方第 2 代");
    }
    void ancestorWhere()
    {
        QFETCH(QList<qint64>, sire);
        QFETCH(QList<qint64>, dam);
        QFETCH(QString, text);
        CommonAncestorDisplay a;
        a.sireDepths = sire;
        a.damDepths = dam;
        QCOMPARE(coiAncestorWhere(a), text);
    }

    void singleAnswer()
    {
        // The answer is accepted inside "data" as here or bare as below, and a missing generation
        // count becomes 5.
        const auto zero = parseCoiResult(jo("{'data': {'coi_percent': 0, 'pedigree': 'full', 'common_ancestors': []}}"));
        QVERIFY(zero);
        QCOMPARE(zero->generations, 5);
        const DeskCoiLook look = DeskCoiLook::ofResult(*zero, kDefaults);
        QCOMPARE(look.value, QStringLiteral("0%"));
        QCOMPARE(look.tone, CoiTone::emerald);
        QCOMPARE(look.label, QStringLiteral("5 代内无共同祖先"));
        QVERIFY(look.toned && !look.muted);

        // Null is allowed for the risk level and the ancestors. Without a "pedigree" it is
        // inferred from the percentage: 3 means full, while the bare 0 below means none.
        const auto three = parseCoiResult(jo("{'coi_percent': 3, 'risk_level': null, 'common_ancestors': null}"));
        QVERIFY(three);
        QCOMPARE(three->pedigree, CoiPedigree::full);
        const auto bare = parseCoiResult(jo("{'coi_percent': 0}"));
        QVERIFY(bare);
        QCOMPARE(bare->pedigree, CoiPedigree::none);
        QCOMPARE(DeskCoiLook::ofResult(*bare, kDefaults).value, QStringLiteral("—"));

        const auto withAncestor = parseCoiResult(
            jo(QString("{'coi_percent': 4, 'generations': 6, 'common_ancestors': [" + kAncestor + "]}").toUtf8().constData()));
        QVERIFY(withAncestor);
        QCOMPARE(withAncestor->generations, 6);
        // value(0) gives a default entry if the list is empty, so a lost ancestor fails the
        // comparison and does not crash.
        QCOMPARE(coiAncestorWhere(withAncestor->commonAncestors.value(0)), QStringLiteral("公方第 2、3 代 · 母方第 2 代"));
    }

    void unreadableSingleAnswers_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("percent as text") << "{'coi_percent': '6.25'}";
        QTest::newRow("percent null") << "{'coi_percent': null}";
        QTest::newRow("percent missing") << "{'data': {'pedigree': 'full'}}";
        QTest::newRow("ancestor without id")
            << "{'coi_percent': 4, 'common_ancestors': [{'name': 'a', 'sire_depths': [1], 'dam_depths': [1], 'contribution': 1}]}";
        QTest::newRow("ancestor name null")
            << "{'coi_percent': 4, 'common_ancestors': [{'cat_id': 3, 'name': null, 'sire_depths': [1], 'dam_depths': [1], 'contribution': 1}]}";
        QTest::newRow("risk not text") << "{'coi_percent': 4, 'risk_level': 3}";
        QTest::newRow("ancestors not a list") << "{'coi_percent': 4, 'common_ancestors': {}}";
        // Numbers that 64 bits cannot hold reject the whole answer and are not clamped; 1e19 is
        // just past the limit of about 9.22e18.
        QTest::newRow("known depth past 64 bits") << "{'coi_percent': 4, 'known_depth': 1e300}";
        QTest::newRow("generations past 64 bits") << "{'coi_percent': 4, 'generations': 1e19}";
        QTest::newRow("generations far below") << "{'coi_percent': 4, 'generations': -1e300}";
    }
    void unreadableSingleAnswers()
    {
        QFETCH(QString, json);
        QVERIFY(!parseCoiResult(jo(json.toUtf8().constData())));
    }

    void batchAnswers()
    {
        // The ids differ in order and size, so swapping sire and dam while reading would show.
        const auto b = parseCoiBatch(jv("{'data': {'generations': 6, 'results': [{'sire_id': 4, 'dam_id': 2, 'coi_percent': 6.25, 'pedigree': 'partial'}]}}"));
        QVERIFY(b);
        QCOMPARE(b->generations, 6);
        QCOMPARE(b->results, (QList<PairCoi>{{4, 2, 6.25, CoiPedigree::partial}}));
        QVERIFY(!parseCoiBatch(jv("{'data': {'results': null}}")));
        QVERIFY(!parseCoiBatch(jv("{'generations': 5}")));
        QVERIFY(!parseCoiBatch(jv("[1]")));
        // A missing or null list gives an empty result, but a row with nothing beyond its two ids
        // throws, so callers have to handle both.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, parseCoiBatch(jv("{'results': [{'sire_id': 1, 'dam_id': 2}]}")));
    }

    void pairBody()
    {
        // Sire comes first and dam second; the distinct values 7 and 9 would reveal a swap.
        QCOMPARE(coiPairBody(7, 9, 5), jo("{'sire_id': 7, 'dam_id': 9, 'generations': 5}"));
    }
};
MEWSTEAD_TEST(TestCoiLook)

#include "test_coi_look.moc"
