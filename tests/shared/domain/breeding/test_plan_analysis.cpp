// The plan form's analysis texts and the reading of the breed standards and
// the breeding simulation.
#include "shared/domain/breeding/plan_analysis.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

namespace {
// The notes give just the number of common ancestors, so blank entries will do. Other fields, such
// as deeperExists, are left to the caller.
CoiResult result(CoiPedigree pedigree, qint64 knownDepth, int ancestors, qint64 generations = 5)
{
    CoiResult r;
    r.pedigree = pedigree;
    r.knownDepth = knownDepth;
    r.generations = generations;
    for (int i = 0; i < ancestors; ++i)
        r.commonAncestors << CommonAncestorDisplay{};
    return r;
}
} // namespace

class TestPlanAnalysis : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void thresholdsAndTip()
    {
        QCOMPARE(coiThresholdText(25), u"25"_qs);
        QCOMPARE(coiThresholdText(6.25), u"6.25"_qs);
        QCOMPARE(coiThresholdText(12.5), u"12.5"_qs);
        QCOMPARE(coiSectionTip(5, SpeciesCoi(QJsonObject{})), u"按 5 代血统算;≥6.25% 需留意,≥12.5% 高风险"_qs);
    }

    void notes_data()
    {
        // The enum travels as an int, so it needs no registration as a metatype; notes() casts it
        // back.
        QTest::addColumn<int>("pedigree");
        QTest::addColumn<qint64>("knownDepth");
        QTest::addColumn<QString>("note");
        QTest::newRow("none") << int(CoiPedigree::none) << qint64(5) << u"种公、种母都没登记父母,算不出"_qs;
        QTest::newRow("partial") << int(CoiPedigree::partial) << qint64(5) << u"有祖先没登记,真实系数可能更高"_qs;
        // A known depth of 0 means not known, so the text names the 5 generations asked for; the
        // next row has 3 and names those.
        QTest::newRow("full, no depth") << int(CoiPedigree::full) << qint64(0) << u"按 5 代血统算 · 共同祖先 2 位"_qs;
        QTest::newRow("full, known depth") << int(CoiPedigree::full) << qint64(3) << u"按已登记的 3 代算 · 共同祖先 2 位"_qs;
    }
    void notes()
    {
        QFETCH(int, pedigree);
        QFETCH(qint64, knownDepth);
        QFETCH(QString, note);
        QCOMPARE(coiResultNote(result(CoiPedigree(pedigree), knownDepth, 2)), note);
    }

    void barAndDeeper()
    {
        // The bar is value over scale, held between 0.02 and 1: 30 / 25 = 1.2 is cut to 1, and 0
        // still leaves a sliver to see.
        QCOMPARE(coiBarFraction(30, 25), 1.0);
        QCOMPARE(coiBarFraction(0, 25), 0.02);
        QCOMPARE(coiBarFraction(12.5, 25), 0.5);
        const SpeciesCoi t{QJsonObject{}};
        CoiResult r = result(CoiPedigree::full, 5, 1);
        r.deeperExists = true;
        QVERIFY(coiOffersDeeper(r, 5, t));
        // deeperExists is still true here; it is the 10 generations already used that end the
        // offer.
        QVERIFY(!coiOffersDeeper(r, 10, t));
        QCOMPARE(coiDeeperText(10), u"谱里还有更早的祖先 · 按 10 代算 ›"_qs);
    }

    void standards()
    {
        // Id 12 is a text while the others are numbers, 14 has nothing to name it, and 15 repeats
        // the label of 12 to force a choice.
        const QList<QJsonObject> list{
            QJsonObject{{"id", "12"}, {"standard_name_zh", "英国短毛猫"}, {"ems_code", "BRI"}},
            QJsonObject{{"id", 13}, {"name", "British"}},
            QJsonObject{{"id", 14}},
            QJsonObject{{"id", 15}, {"standard_name_zh", "英国短毛猫"}, {"ems_code", "BRI"}},
        };
        QCOMPARE(standardLabel(list[0]), u"英国短毛猫 · BRI"_qs);
        QCOMPARE(standardLabel(list[1]), u"British"_qs);
        QCOMPARE(standardLabel(list[2]), u"品种"_qs);
        // Texts are read loosely: a code given as a number still shows.
        QCOMPARE(standardLabel(QJsonObject{{"id", 16}, {"name", "Persian"}, {"ems_code", 5}}), u"Persian · 5"_qs);
        // Two standards with one label: the first.
        QCOMPARE(standardIdOf(list, u"英国短毛猫 · BRI"_qs), std::optional<qint64>(12));
        QCOMPARE(standardIdOf(list, u"无"_qs), std::nullopt);
        QCOMPARE(standardLabelOf(list, 13), std::optional<QString>(u"British"_qs));
        QCOMPARE(standardLabelOf(list, 99), std::nullopt);
        QCOMPARE(preselectedStandard(QJsonObject{{"main_breeds", QJsonArray{12}}}, list), std::optional<qint64>(12));
        QCOMPARE(preselectedStandard(QJsonObject{{"main_breeds", QJsonArray{77}}}, list), std::nullopt);
        // The match is strict on this side: a number in main_breeds finds the text id 12 of the
        // list, but a text there selects nothing.
        QCOMPARE(preselectedStandard(QJsonObject{{"main_breeds", QJsonArray{"12"}}}, list), std::nullopt);
        QCOMPARE(preselectedStandard(QJsonObject{}, list), std::nullopt);
    }

    void simulation()
    {
        // Without a standard the key is left out altogether; a null under standard_id would make
        // the objects differ.
        QCOMPARE(simulateBody(2, 1, std::nullopt), (QJsonObject{{"father_id", 2}, {"mother_id", 1}}));
        QCOMPARE(simulateBody(2, 1, 12), (QJsonObject{{"father_id", 2}, {"mother_id", 1}, {"standard_id", 12}}));
        // The size counts the keys of the data object. An empty summary is still an answer, not an
        // error.
        QCOMPARE(ForecastAnswer::of(QJsonObject{{"data", QJsonObject{{"summary", QJsonArray{}}}}}).forecast->size(), 1);
        // The message of the answer is shown when there is one; with neither data nor message a
        // fixed text takes over.
        QCOMPARE(ForecastAnswer::of(QJsonObject{{"message", "缺少基因档案"}}).error, u"缺少基因档案"_qs);
        QCOMPARE(ForecastAnswer::of(QJsonObject{{"data", QJsonValue::Null}}).error, u"父母基因档案不完整,无法模拟"_qs);
    }

    void forecastView()
    {
        QJsonArray summary{"skip", QJsonObject{{"phenotype", "蓝色"}, {"probability", 0.375}},
                           QJsonObject{{"phenotype", ""}, {"probability", 1.2}, {"confidence", 0.9}}};
        // These make 7 objects behind one text. Five rows come out, so entries that are no objects
        // are dropped before the cut to 5; cutting first would leave 4.
        for (int i = 0; i < 5; ++i)
            summary.append(QJsonObject{{"phenotype", QString::number(i)}});
        // Four objects and a text give 3 lines, again skipping before cutting. The marker name
        // stands in for a missing disease name, and an empty object still takes a line.
        const QJsonArray risks{QJsonObject{{"disease_name", "PKD"}, {"risk_level", "中"}},
                               QJsonObject{{"marker_name", "HCM"}}, "x", QJsonObject{}, QJsonObject{}};
        const ForecastView v = ForecastView::of(QJsonObject{
            {"summary", summary},
            {"blood_compatibility", QJsonObject{{"risk_level", "高"}, {"description", ""}}},
            {"health_risks", risks},
            {"warnings", QJsonArray{"a", 2, "c", "d"}}});
        QCOMPARE(v.rows.size(), 5);
        QCOMPARE(v.rows[0].percent, u"38%"_qs);
        QVERIFY(!v.rows[0].inferred);
        QCOMPARE(v.rows[1].phenotype, u"—"_qs);
        // The text keeps the 120 % it was given while the bar fraction is held at 1.
        QCOMPARE(v.rows[1].percent, u"120%"_qs);
        QCOMPARE(v.rows[1].fraction, 1.0);
        QVERIFY(v.rows[1].inferred);
        QCOMPARE(v.blood, std::optional<QString>(u"血型兼容性:高"_qs));
        QCOMPARE(v.risks, (QStringList{u"PKD · 中"_qs, u"HCM · "_qs, u" · "_qs}));
        // The number 2 is shown as text and the fourth warning is cut.
        QCOMPARE(v.warnings, (QStringList{u"· a"_qs, u"· 2"_qs, u"· c"_qs}));
        // Warnings without a summary show nothing but the empty note.
        const ForecastView empty = ForecastView::of(QJsonObject{{"summary", QJsonArray{}}, {"warnings", QJsonArray{"a"}}});
        QVERIFY(empty.rows.isEmpty() && empty.warnings.isEmpty());
        QVERIFY(ForecastView::of(QJsonObject{{"summary", "bad"}}).rows.isEmpty());
    }
};
MEWSTEAD_TEST(TestPlanAnalysis)

#include "test_plan_analysis.moc"
