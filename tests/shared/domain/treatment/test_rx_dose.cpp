/*
 * Checks how a prescription dose is worked out from weight, rule and drug, and how amounts, units
 * and weights are put into words. The first class covers the formatting and unit helpers. The
 * second runs the calculator, whose expected texts contain numbers in those same formats, so a
 * change in rounding or wording there shows up in both. Its table cases build an RxDoseInput and
 * call compute, while later tests start from recipe items and go through forItem or forRecipe.
 */
#include "shared/core/treatment_ticket/rx_format.h"
#include "shared/domain/treatment/rx_dose_calculator.h"
#include "tests/shared/domain/treatment/treatment_fixtures.h"
#include "tests/support/test_registry.h"

#include <QTest>
#include <cmath>

using namespace treatment_test;

namespace {

// An invalid QVariant stands for a missing number and a valid one holding 0 stays 0. The tables
// need both, since a step of 0 and no step at all are separate cases.
std::optional<double> optReal(const QVariant &v)
{
    return v.isValid() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

// "5:1 片;3:1/2 片;*:2 片" — a maximum (or * for the open band) and a dose per band.
QList<RxBand> bandsOf(const QString &spec)
{
    // Each part is cut at its first colon: "3:1/2 片" gives the maximum 3 and the dose "1/2 片". The
    // dose is not trimmed, so rows can test blanks, and an empty spec gives no bands. Order is
    // kept as written, which leaves the sorting to the calculator.
    QList<RxBand> out;
    for (const QString &part : spec.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = part.indexOf(u':');
        const QString max = part.left(colon);
        out.append({max == u"*" ? std::nullopt : std::optional<double>(max.toDouble()), part.mid(colon + 1)});
    }
    return out;
}

} // namespace

class TestRxFormat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dose_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("expected");
        // Tablets are shown in quarters, with the whole part set apart from the fraction.
        QTest::newRow("quarter") << "片" << 0.25 << "1/4 片";
        QTest::newRow("one and a half") << "片" << 1.5 << "1 又 1/2 片";
        // 0.9 is 3.6 quarters, which rounds to 4 and so to a whole tablet. The next row has 0.87,
        // or 3.48 quarters, and stays at 3.
        QTest::newRow("quarters round up to whole") << "片" << 0.9 << "1 片";
        QTest::newRow("three quarters") << "片" << 0.87 << "3/4 片";
        // The amount is a hair below 8 quarters. Rounding has to come before the split into whole
        // and fraction, or this would read as 1 and a leftover.
        QTest::newRow("whole below by a hair") << "片" << 1.99999999995 << "2 片";
        QTest::newRow("nothing") << "片" << 0.0 << "0 片";
        // The unit is printed in its normalised form, so 袋 comes out as 包.
        QTest::newRow("sachet via alias") << "袋" << 0.5 << "1/2 包";
        QTest::newRow("sachets") << "包" << 2.75 << "2 又 3/4 包";
        // 2.25 is exact in binary, so this is a true tie, and it goes up to 2.3.
        QTest::newRow("ml one decimal") << "ml" << 2.25 << "2.3 ml";
        QTest::newRow("ml whole") << "毫升" << 2.0 << "2 ml";
        // Capsules are shown whole with a half going up: 1.5 gives 2, while 2.4 in the next row
        // gives 2 as well.
        QTest::newRow("capsule half up") << "粒" << 1.5 << "2 粒";
        QTest::newRow("grain alias") << "颗" << 2.4 << "2 粒";
        QTest::newRow("drops") << "滴" << 2.49 << "2 滴";
        // A unit that is not known is left out of the text, and the number keeps up to two
        // decimals.
        QTest::newRow("unknown unit, two decimals") << "tab" << 2.5 << "2.5";
        QTest::newRow("no unit") << "" << 2.25 << "2.25";
    }
    void dose()
    {
        QFETCH(QString, unit);
        QFETCH(double, amount);
        QFETCH(QString, expected);
        QCOMPARE(RxFormat::dose(unit, amount), expected);
    }

    void numbers()
    {
        // Weights keep two decimals with their trailing zeros, whereas num1 and num2 drop them.
        QCOMPARE(RxFormat::kg(3.5), QStringLiteral("3.50"));
        QCOMPARE(RxFormat::kg(3.456), QStringLiteral("3.46"));
        QCOMPARE(RxFormat::kg(3.2), QStringLiteral("3.20"));
        QCOMPARE(RxFormat::num1(17.0), QStringLiteral("17"));
        QCOMPARE(RxFormat::num1(17.5), QStringLiteral("17.5"));
        QCOMPARE(RxFormat::num1(17.46), QStringLiteral("17.5"));
        // -0.04 rounds to negative zero, which must not be printed with its minus sign.
        QCOMPARE(RxFormat::num1(-0.04), QStringLiteral("0"));
        QCOMPARE(RxFormat::num2(5.0), QStringLiteral("5"));
        QCOMPARE(RxFormat::num2(2.50), QStringLiteral("2.5"));
        QCOMPARE(RxFormat::num2(2.25), QStringLiteral("2.25"));
        // The sum is slightly more than 0.3 in binary; rounding to two decimals hides that.
        QCOMPARE(RxFormat::num2(0.1 + 0.2), QStringLiteral("0.3"));
        QCOMPARE(RxFormat::num2(1.999), QStringLiteral("2"));
    }

    void spec()
    {
        QCOMPARE(RxFormat::spec(50.0, QStringLiteral("片")),
                 std::optional<QString>(QStringLiteral("50 mg/片")));
        // With an unknown unit there is nothing to put after the slash, so only the milligrams
        // remain.
        QCOMPARE(RxFormat::spec(12.5, QStringLiteral("tab")),
                 std::optional<QString>(QStringLiteral("12.5 mg")));
        QCOMPARE(RxFormat::spec(10.0, QStringLiteral(" mL ")),
                 std::optional<QString>(QStringLiteral("10 mg/ml")));
        // A strength of zero, below zero or missing gives no text at all, not "0 mg".
        QCOMPARE(RxFormat::spec(0.0, QStringLiteral("片")), std::nullopt);
        QCOMPARE(RxFormat::spec(-1.0, QStringLiteral("片")), std::nullopt);
        QCOMPARE(RxFormat::spec(std::nullopt, QStringLiteral("片")), std::nullopt);
    }

    void units_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("step");
        QTest::newRow("tablet trimmed") << " 片 "
                                        << "片" << 0.25;
        QTest::newRow("mL") << "mL"
                            << "ml" << 0.1;
        QTest::newRow("ML") << "ML"
                            << "ml" << 0.1;
        QTest::newRow("Ml") << "Ml"
                            << "ml" << 0.1;
        QTest::newRow("毫升") << "毫升"
                              << "ml" << 0.1;
        QTest::newRow("颗") << "颗"
                            << "粒" << 1.0;
        QTest::newRow("袋") << "袋"
                            << "包" << 0.5;
        QTest::newRow("滴") << "滴"
                            << "滴" << 1.0;
        QTest::newRow("支") << "支"
                            << "支" << 1.0;
        // The second letter is a capital i, not an l, so this is no spelling of ml and ends up as
        // an unknown unit.
        QTest::newRow("no other case folding") << "mI"
                                               << "" << 1.0;
        QTest::newRow("unknown") << "tablet"
                                 << "" << 1.0;
        QTest::newRow("empty") << ""
                               << "" << 1.0;
    }
    void units()
    {
        QFETCH(QString, typed);
        QFETCH(QString, unit);
        QFETCH(double, step);
        QCOMPARE(RxUnit::normalize(typed), unit);
        // The step is looked up by the normalised unit. Unknown and empty units both become an
        // empty string and get a step of 1.
        QCOMPARE(RxUnit::defaultStep(RxUnit::normalize(typed)), step);
    }
};
MEWSTEAD_TEST(TestRxFormat)

class TestRxDoseCalculator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Columns up to fixed are the input, and those from dose on are the expected line. A row must
    // fill every column in this order.
    void perKgAndFixed_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QVariant>("kg");
        QTest::addColumn<QVariant>("mgPerKg");
        QTest::addColumn<QVariant>("strength");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QVariant>("minStep");
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<QString>("dose");
        QTest::addColumn<QVariant>("mg");
        QTest::addColumn<QString>("calc");
        QTest::addColumn<QString>("warn");
        QTest::addColumn<bool>("zero");
        const QVariant none;

        // 3.5 × 5 = 17.5 mg is 0.35 of a 50 mg tablet, or 1.4 quarters, so one quarter is given.
        // Its 12.5 mg is 5 mg short, and 5 / 17.5 rounds to 29 %.
        QTest::newRow("quarter tablet, 29 % under")
            << "per_kg" << QVariant(3.5) << QVariant(5) << QVariant(50) << "片" << none << ""
            << "1/4 片" << QVariant(12.5) << "3.50 kg × 5 mg/kg = 17.5 mg → 1/4 片 = 12.5 mg"
            << "比算出来少 29%" << false;
        // 40 mg is 0.8 tablet or 3.2 quarters, so three are given. 37.5 mg is about 6 % short,
        // which needs no warning.
        QTest::newRow("three quarters, close enough")
            << "per_kg" << QVariant(4) << QVariant(10) << QVariant(50) << "片" << none << ""
            << "3/4 片" << QVariant(37.5) << "4.00 kg × 10 mg/kg = 40 mg → 3/4 片 = 37.5 mg"
            << "" << false;
        // 0.5 mg is 0.01 tablet, far less than half a quarter, so it rounds to no steps. The text
        // then says less than a quarter, the calculation stops before the arrow, and the line is
        // flagged zero with no milligrams.
        QTest::newRow("below half a step")
            << "per_kg" << QVariant(0.5) << QVariant(1) << QVariant(50) << "片" << none << ""
            << "不到 1/4 片" << none << "0.50 kg × 1 mg/kg = 0.5 mg"
            << "算不出量 · 改用液体或问兽医" << true;
        // With a step of 5, 4 capsules become one step of 5. 5 / 4 is exactly 25 % over, and the
        // limit itself does not warn.
        QTest::newRow("exactly 25 % over warns not")
            << "per_kg" << QVariant(1) << QVariant(4) << QVariant(1) << "粒" << QVariant(5) << ""
            << "5 粒" << QVariant(5) << "1.00 kg × 4 mg/kg = 4 mg → 5 粒 = 5 mg"
            << "" << false;
        // 5 / 3.9968 is about 25.1 % over. The test uses the unrounded amount although the text
        // shows 4 mg and 25 %, so the printed figures match the row above and only the warning
        // differs.
        QTest::newRow("just over 25 % warns")
            << "per_kg" << QVariant(1) << QVariant(3.9968) << QVariant(1) << "粒" << QVariant(5) << ""
            << "5 粒" << QVariant(5) << "1.00 kg × 4 mg/kg = 4 mg → 5 粒 = 5 mg"
            << "比算出来多 25%" << false;
        // 0.8 tablet is 1.6 steps of a half, so two steps make one tablet. That is again exactly
        // 25 % over and stays without a warning.
        QTest::newRow("smallest step replaces the quarter")
            << "per_kg" << QVariant(4) << QVariant(10) << QVariant(50) << "片" << QVariant(0.5) << ""
            << "1 片" << QVariant(50) << "4.00 kg × 10 mg/kg = 40 mg → 1 片 = 50 mg"
            << "" << false;
        // A step of 0 cannot divide anything, so the unit's quarter is used and the result equals
        // the row without a step.
        QTest::newRow("step 0 falls back to the unit")
            << "per_kg" << QVariant(4) << QVariant(10) << QVariant(50) << "片" << QVariant(0) << ""
            << "3/4 片" << QVariant(37.5) << "4.00 kg × 10 mg/kg = 40 mg → 3/4 片 = 37.5 mg"
            << "" << false;
        // 7.5 mg is 0.75 ml or 7.5 steps of a tenth. The half goes up to 8 steps, and the
        // milligrams follow the 0.8 ml that is printed.
        QTest::newRow("毫升 in tenths")
            << "per_kg" << QVariant(3) << QVariant(2.5) << QVariant(10) << "毫升" << none << ""
            << "0.8 ml" << QVariant(8) << "3.00 kg × 2.5 mg/kg = 7.5 mg → 0.8 ml = 8 mg"
            << "" << false;
        QTest::newRow("袋 in halves")
            << "per_kg" << QVariant(2) << QVariant(10) << QVariant(40) << "袋" << none << ""
            << "1/2 包" << QVariant(20) << "2.00 kg × 10 mg/kg = 20 mg → 1/2 包 = 20 mg"
            << "" << false;
        // The rule name is matched without regard to case, and a hyphen does for the underscore.
        // 2.26 rounds to 2 in whole steps, and no unit follows the number.
        QTest::newRow("unknown unit: whole steps, no unit")
            << "Per-KG" << QVariant(2.26) << QVariant(10) << QVariant(10) << "tab" << none << ""
            << "2" << QVariant(20) << "2.26 kg × 10 mg/kg = 22.6 mg → 2 = 20 mg"
            << "" << false;
        // The amount on paper and its milligrams agree; a step the unit's text cannot show is held back.
        QTest::newRow("tablet step of a tenth")
            << "per_kg" << QVariant(4.2) << QVariant(10) << QVariant(50) << "片" << QVariant(0.1) << ""
            << "3/4 片" << QVariant(37.5) << "4.20 kg × 10 mg/kg = 42 mg → 3/4 片 = 37.5 mg"
            << "算不出量 · 改用液体或问兽医" << true;
        // 42 mg is 0.84 tablet, or 4.2 steps, so 0.8 is chosen. Quarters can only show that as
        // 3/4, a different amount, so the line is flagged zero even though dose and milligrams are
        // filled in.
        QTest::newRow("tablet step of a fifth")
            << "per_kg" << QVariant(4.2) << QVariant(10) << QVariant(50) << "片" << QVariant(0.2) << ""
            << "3/4 片" << QVariant(37.5) << "4.20 kg × 10 mg/kg = 42 mg → 3/4 片 = 37.5 mg"
            << "算不出量 · 改用液体或问兽医" << true;
        // Two steps of 0.33 make 0.66 sachet, which prints as 3/4 and would mean 30 mg where 20
        // were asked for.
        QTest::newRow("sachet step of a third")
            << "per_kg" << QVariant(2) << QVariant(10) << QVariant(40) << "包" << QVariant(0.33) << ""
            << "3/4 包" << QVariant(30) << "2.00 kg × 10 mg/kg = 20 mg → 3/4 包 = 30 mg"
            << "算不出量 · 改用液体或问兽医" << true;
        // 0.84 ml is printed as 0.8, and the milligrams are taken from the printed amount. Unlike
        // the fractions above, this rounding is accepted and does not hold the line back.
        QTest::newRow("ml in hundredths prints tenths")
            << "per_kg" << QVariant(3) << QVariant(2.8) << QVariant(10) << "ml" << QVariant(0.01) << ""
            << "0.8 ml" << QVariant(8) << "3.00 kg × 2.8 mg/kg = 8.4 mg → 0.8 ml = 8 mg"
            << "" << false;
        // Three half steps make 1.5 capsules, printed as 2. The deviation is measured from the
        // printed amount too: 20 mg against 15 mg is 33 % over.
        QTest::newRow("half capsules print whole")
            << "per_kg" << QVariant(3) << QVariant(5) << QVariant(10) << "粒" << QVariant(0.5) << ""
            << "2 粒" << QVariant(20) << "3.00 kg × 5 mg/kg = 15 mg → 2 粒 = 20 mg"
            << "比算出来多 33%" << false;
        // Numbers that overflow or no cat takes at once.
        QTest::newRow("weight 1e308")
            << "per_kg" << QVariant(1e308) << QVariant(10) << QVariant(50) << "片" << none << ""
            << "" << none << "" << "算不出量 · 改用液体或问兽医" << true;
        QTest::newRow("per-kg amount 1e308")
            << "per_kg" << QVariant(4) << QVariant(1e308) << QVariant(50) << "片" << none << ""
            << "" << none << "" << "算不出量 · 改用液体或问兽医" << true;
        // The strength is above zero and so passes as filled in, but 40 mg divided by it overflows
        // to infinity.
        QTest::newRow("strength 1e-320")
            << "per_kg" << QVariant(4) << QVariant(10) << QVariant(1e-320) << "片" << none << ""
            << "" << none << "" << "算不出量 · 改用液体或问兽医" << true;
        // Here the amount is fine and the count of steps overflows: 0.8 / 1e-320 is beyond the
        // range of a double.
        QTest::newRow("step 1e-320")
            << "per_kg" << QVariant(4) << QVariant(10) << QVariant(50) << "ml" << QVariant(1e-320) << ""
            << "" << none << "" << "算不出量 · 改用液体或问兽医" << true;
        // Nothing overflows here: 1e7 mg would be 200000 tablets. The result is finite and still
        // has to be refused.
        QTest::newRow("a thousand tablets and more")
            << "per_kg" << QVariant(1e6) << QVariant(10) << QVariant(50) << "片" << none << ""
            << "" << none << "" << "算不出量 · 改用液体或问兽医" << true;
        // The empty rule is worked out like per_kg. Strength is tested before weight, so only the
        // first missing thing is reported.
        QTest::newRow("no strength beats no weight")
            << "" << none << QVariant(5) << none << "片" << none << ""
            << "" << none << ""
            << "药品没填规格" << true;
        QTest::newRow("strength 0") << "per_kg" << QVariant(3) << QVariant(5) << QVariant(0) << "片" << none
                                    << ""
                                    << "" << none << ""
                                    << "药品没填规格" << true;
        // Weight and amount are both missing, and the weight is asked for first. With the row on
        // strength this fixes the order as strength, weight, amount.
        QTest::newRow("no weight beats no amount")
            << "per_kg" << none << none << QVariant(50) << "片" << none << ""
            << "" << none << ""
            << "先称体重" << true;
        // A weight of zero counts as not weighed, and so does the negative one below.
        QTest::newRow("weight 0") << "per_kg" << QVariant(0) << QVariant(5) << QVariant(50) << "片" << none
                                  << ""
                                  << "" << none << ""
                                  << "先称体重" << true;
        QTest::newRow("negative weight")
            << "per_kg" << QVariant(-2) << QVariant(5) << QVariant(50) << "片" << none << ""
            << "" << none << ""
            << "先称体重" << true;
        QTest::newRow("no amount") << "per_kg" << QVariant(3) << none << QVariant(50) << "片" << none << ""
                                   << "" << none << ""
                                   << "方子没填量" << true;
        QTest::newRow("amount 0") << "per_kg" << QVariant(3) << QVariant(0) << QVariant(50) << "片" << none
                                  << ""
                                  << "" << none << ""
                                  << "方子没填量" << true;
        // A fixed dose needs none of the numbers. Its text is only trimmed, and no milligrams are
        // given because nothing was calculated.
        QTest::newRow("fixed needs no weight") << "fixed" << none << none << none << "片" << none << " 1 片 "
                                               << "1 片" << none << "固定量"
                                               << "" << false;
        // The short spelling works in capitals as well, and the impossible weight is never looked
        // at.
        QTest::newRow("fixed spelled fix") << "FIX" << QVariant(-1) << none << none << "" << none << "半片"
                                           << "半片" << none << "固定量"
                                           << "" << false;
        // Blank text counts as no amount, so even a fixed line can be flagged zero.
        QTest::newRow("fixed without text") << "fixed" << QVariant(3) << none << none << "片" << none << "  "
                                            << "" << none << ""
                                            << "方子没填量" << true;
    }
    void perKgAndFixed()
    {
        QFETCH(QString, rule);
        QFETCH(QVariant, kg);
        QFETCH(QVariant, mgPerKg);
        QFETCH(QVariant, strength);
        QFETCH(QString, unit);
        QFETCH(QVariant, minStep);
        QFETCH(QString, fixed);
        RxDoseInput in;
        in.rule = rule;
        in.kg = optReal(kg);
        in.mgPerKg = optReal(mgPerKg);
        in.strengthMg = optReal(strength);
        in.unit = unit;
        in.minStep = optReal(minStep);
        in.fixed = fixed;
        in.name = QStringLiteral("阿莫西林");
        const RxItem line = RxDoseCalculator::compute(in);

        QTEST(line.dose, "dose");
        QFETCH(QVariant, mg);
        // QTEST needs the column and the value to have one type, so the QVariant is fetched and
        // converted first. Two optionals are compared with plain equality, without the tolerance
        // QCOMPARE has for a bare double.
        QCOMPARE(line.mg, optReal(mg));
        QTEST(line.calc, "calc");
        QTEST(line.warn, "warn");
        QTEST(line.zero, "zero");
        QCOMPARE(line.name, QStringLiteral("阿莫西林"));
        QCOMPARE(line.edited, false);
    }

    void bands_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("bands");
        QTest::addColumn<QVariant>("kg");
        QTest::addColumn<QString>("dose");
        QTest::addColumn<QString>("calc");
        QTest::addColumn<QString>("warn");
        // A maximum belongs to its own band, so 3 kg takes the ≤3 dose. The bands are given with 5
        // first; a search in the written order would stop there and give a whole tablet.
        QTest::newRow("equal to a maximum falls into it")
            << "bands"
            << "5:1 片;3:1/2 片;*:2 片" << QVariant(3) << "1/2 片"
            << "3.00 kg 在「≤3 kg」档 → 1/2 片"
            << "";
        QTest::newRow("between maxima") << "band"
                                        << "5:1 片;3:1/2 片;*:2 片" << QVariant(4.2) << "1 片"
                                        << "4.20 kg 在「≤5 kg」档 → 1 片"
                                        << "";
        // The open band is labelled by the largest maximum below it, here 5.
        QTest::newRow("open band above") << "Bands"
                                         << "5:1 片;3:1/2 片;*:2 片" << QVariant(6) << "2 片"
                                         << "6.00 kg 在「>5 kg」档 → 2 片"
                                         << "";
        QTest::newRow("decimal maximum") << "bands"
                                         << "2.5: 1/4 片 " << QVariant(2.4) << "1/4 片"
                                         << "2.40 kg 在「≤2.5 kg」档 → 1/4 片"
                                         << "";
        QTest::newRow("lone open band") << "bands"
                                        << "*:1 片" << QVariant(9) << "1 片"
                                        << "9.00 kg 在「不分体重」档 → 1 片"
                                        << "";
        // Without an open band, a weight above the last maximum has no dose. It gets its own
        // warning and does not fall back to the nearest band.
        QTest::newRow("above every band") << "bands"
                                          << "3:a;5:b" << QVariant(5.2) << ""
                                          << ""
                                          << "体重超出方子分档";
        QTest::newRow("no bands") << "bands"
                                  << "" << QVariant(2) << ""
                                  << ""
                                  << "方子没填量";
        // 2 kg falls into the ≤3 band, whose dose is blank. The search does not move on to the 5
        // kg band, which would be the wrong dose for this weight.
        QTest::newRow("empty band dose") << "bands"
                                         << "3: ;5:b" << QVariant(2) << ""
                                         << ""
                                         << "方子没填量";
        QTest::newRow("not weighed") << "bands"
                                     << "*:1 片" << QVariant() << ""
                                     << ""
                                     << "先称体重";
        // The band road takes the per-kilo road's limits: no cat weighs a million kilograms, as printed.
        QTest::newRow("weight 1e308, open band") << "bands"
                                                 << "5:1 片;*:2 片" << QVariant(1e308) << ""
                                                 << ""
                                                 << "算不出量 · 改用液体或问兽医";
        // 999999.996 prints as 1000000.00. The limit is tested on the rounded weight, so a line
        // never shows a number that the limit excludes.
        QTest::newRow("weight printed as a million") << "bands"
                                                     << "*:2 片" << QVariant(999999.996) << ""
                                                     << ""
                                                     << "算不出量 · 改用液体或问兽医";
        // 999999.99 is the largest weight in two decimals that stays below the limit.
        QTest::newRow("weight just below a million") << "bands"
                                                     << "*:2 片" << QVariant(999999.99) << "2 片"
                                                     << "999999.99 kg 在「不分体重」档 → 2 片"
                                                     << "";
        // A maximum is a bound when its label, rounded as the label prints it, is below the limit.
        QTest::newRow("maximum printed as a million") << "bands"
                                                      << "5:1 片;999999.999:2 片" << QVariant(6) << "2 片"
                                                      << "6.00 kg 在「>5 kg」档 → 2 片"
                                                      << "";
        // This maximum stays below a million when rounded, so it remains a real bound with its own
        // label, unlike 999999.999 in the row above.
        QTest::newRow("maximum just below a million") << "bands"
                                                      << "999999.99:2 片" << QVariant(6) << "2 片"
                                                      << "6.00 kg 在「≤999999.99 kg」档 → 2 片"
                                                      << "";
    }
    void bands()
    {
        QFETCH(QString, rule);
        QFETCH(QString, bands);
        QFETCH(QVariant, kg);
        QFETCH(QString, warn);
        RxDoseInput in;
        in.rule = rule;
        in.bands = bandsOf(bands);
        in.kg = optReal(kg);
        in.strengthMg = 50; // bands never look at the strength
        const RxItem line = RxDoseCalculator::compute(in);
        QTEST(line.dose, "dose");
        QTEST(line.calc, "calc");
        QCOMPARE(line.warn, warn);
        // For bands a warning always comes with the zero flag. The per-kilo rule differs, as a
        // dose that is merely far off warns and is still given.
        QCOMPARE(line.zero, !warn.isEmpty());
        // The dose of a band is free text, so no milligrams are derived from it even though a
        // strength is set.
        QCOMPARE(line.mg, std::nullopt);
    }

    void bandOrderAndLabels()
    {
        // Sorting goes up by maximum with open bands last, and has to be stable: "three" stays
        // before "three2" and "open" before "open2". The labels below use positions in this sorted
        // list.
        const QList<RxBand> sorted =
            RxDoseCalculator::sortBands(bandsOf("*:open;5:five;3:three;*:open2;3:three2"));
        QStringList doses;
        for (const RxBand &b : sorted)
            doses << b.dose;
        QCOMPARE(doses, QStringList({"three", "three2", "five", "open", "open2"}));
        QCOMPARE(RxDoseCalculator::bandLabel(sorted, 0), QStringLiteral("≤3 kg"));
        QCOMPARE(RxDoseCalculator::bandLabel(sorted, 3), QStringLiteral(">5 kg"));
        // The entry before this one is open too, so the label has to look further back for the
        // last real maximum.
        QCOMPARE(RxDoseCalculator::bandLabel(sorted, 4), QStringLiteral(">5 kg"));
        // A position past the end gives an empty string, so callers need no range check of their
        // own.
        QCOMPARE(RxDoseCalculator::bandLabel(sorted, 9), QString());
        QCOMPARE(RxDoseCalculator::bandLabel(bandsOf("*:x"), 0), QStringLiteral("不分体重"));
        // A maximum no weight reaches reads as the band for every weight, never "inf".
        const QList<RxBand> huge{RxBand{3.0, "a"}, RxBand{1e308, "b"}, RxBand{std::nullopt, "c"}};
        QCOMPARE(RxDoseCalculator::bandLabel(huge, 1), QStringLiteral(">3 kg"));
        // The label passes over the 1e308 band and takes 3 as the lower bound, the same as for the
        // band before it.
        QCOMPARE(RxDoseCalculator::bandLabel(huge, 2), QStringLiteral(">3 kg"));
        QCOMPARE(RxDoseCalculator::bandLabel(QList<RxBand>{RxBand{1e308, "b"}}, 0), QStringLiteral("不分体重"));
        // 1e308 is finite, but scaling it by 100 to round to two decimals would overflow to
        // infinity.
        QCOMPARE(RxFormat::num2(1e308).contains(u"inf"), false);
        QCOMPARE(RxFormat::kg(1e308).contains(u"inf"), false);
        TreatmentRecipeItem item;
        item.name = QStringLiteral("甲硝唑");
        item.unit = QStringLiteral("片");
        item.rule = QStringLiteral("band");
        item.bands = {RxBand{1e308, "1 片"}};
        // Runs the same huge maximum through the whole calculation, where the label becomes part
        // of the calc text. The message prints that text when the check fails.
        const QString calc = RxDoseCalculator::forItem(item, 2.0).calc;
        QVERIFY2(!calc.contains(u"inf"), qPrintable(calc));
    }

    void lineCarriesDrugFields()
    {
        TreatmentRecipeItem item;
        item.drugId = 7;
        item.name = QStringLiteral("甲硝唑");
        item.unit = QStringLiteral(" 颗 ");
        item.strengthMg = 50;
        item.mgPerKg = 25;
        item.usageNote = QStringLiteral("饭后");
        // No rule is set on the item and the per-kilo road is taken: 2 × 25 = 50 mg, which is one
        // capsule of 50 mg.
        RxItem line = RxDoseCalculator::forItem(item, 2.0);
        QCOMPARE(line.drugId, std::optional<qint64>(7));
        QCOMPARE(line.unit, std::optional<QString>(QStringLiteral("粒")));
        // The item has no spec text of its own, so one is built from the strength and the
        // normalised unit. In the same way, use is filled from usageNote.
        QCOMPARE(line.spec, std::optional<QString>(QStringLiteral("50 mg/粒")));
        QCOMPARE(line.use, std::optional<QString>(QStringLiteral("饭后")));
        QCOMPARE(line.dose, QStringLiteral("1 粒"));

        // Texts entered on the item win over the derived ones, so strength and usageNote, both
        // still set, no longer show.
        item.spec = QStringLiteral("0.05 g");
        item.use = QStringLiteral("空腹");
        item.unit = QStringLiteral("tablet");
        line = RxDoseCalculator::forItem(item, 2.0);
        QCOMPARE(line.spec, std::optional<QString>(QStringLiteral("0.05 g")));
        QCOMPARE(line.use, std::optional<QString>(QStringLiteral("空腹")));
        // An unknown unit leaves the field without a value, not with an empty string.
        QCOMPARE(line.unit, std::nullopt);
    }

    void recipesAndZeroFlag()
    {
        TreatmentRecipe recipe;
        QVERIFY(RxDoseCalculator::forRecipe(recipe, 3.0).isEmpty());
        TreatmentRecipeItem fixed;
        fixed.name = QStringLiteral("益生菌");
        fixed.rule = QStringLiteral("fixed");
        fixed.fixed = QStringLiteral("1 包");
        TreatmentRecipeItem perKg;
        perKg.name = QStringLiteral("阿莫西林");
        perKg.unit = QStringLiteral("片");
        perKg.strengthMg = 50;
        perKg.mgPerKg = 10;
        // One line needs a weight and the other does not, so the two calls below can show which of
        // them a missing weight affects.
        recipe.items = {fixed, perKg};

        const QList<RxItem> weighed = RxDoseCalculator::forRecipe(recipe, 4.0);
        QCOMPARE(weighed.size(), 2);
        QCOMPARE(weighed.at(0).name, QStringLiteral("益生菌"));
        QCOMPARE(weighed.at(1).dose, QStringLiteral("3/4 片"));
        QVERIFY(!RxDoseCalculator::anyZero(weighed));

        // Without a weight the recipe still gives a line for each item, in recipe order. The fixed
        // one is unaffected, and the per-kilo one alone makes anyZero true.
        const QList<RxItem> unweighed = RxDoseCalculator::forRecipe(recipe, std::nullopt);
        QCOMPARE(unweighed.size(), 2);
        QVERIFY(!unweighed.at(0).zero);
        QVERIFY(RxDoseCalculator::anyZero(unweighed));
        QVERIFY(!RxDoseCalculator::anyZero({}));
        // NaN fails every ordered comparison, so a test for kg <= 0 alone would let it through. It
        // has to count as not weighed.
        QCOMPARE(RxDoseCalculator::forRecipe(recipe, std::nan("")).at(1).warn, QStringLiteral("先称体重"));
    }
};
MEWSTEAD_TEST(TestRxDoseCalculator)
#include "test_rx_dose.moc"
