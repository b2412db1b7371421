/*
 * Checks the short texts used as marks: kitten names cut to fit, food labels split over lines with
 * a font scale, and the list of proteins not yet recorded. Each function is called directly with
 * plain values, so the tests share no state.
 */
#include "shared/domain/care/diet_marks.h"
#include "shared/domain/food/protein_catalog.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace diet_marks;

class TestDietMarks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kittenNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("number and mark") << u"3号 小白"_qs << u"小白"_qs;
        // Stripping the number would leave nothing, so the whole text is kept.
        QTest::newRow("only a number") << "12#" << "12#";
        QTest::newRow("long") << "Snowball" << "Snow";
        QTest::newRow("none") << "" << u"幼猫"_qs;
        QTest::newRow("dash") << "7 - 奶糖" << u"奶糖"_qs;
    }
    void kittenNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(kittenShortName(name), shown);
    }

    void unrecordedCountsOfferedOnly()
    {
        const QStringList standard = offeredCodes(std::nullopt, std::nullopt);
        // A main species of 5 ignores the type text: no exotic proteins among the unrecorded.
        QCOMPARE(offeredCodes(u"异宠馆"_qs, 5), standard);
        // Species 1 may add codes for this type text but does not lose standard ones.
        QVERIFY(offeredCodes(u"异宠馆"_qs, 1).size() >= standard.size());
        const QStringList left = unrecordedCodes(standard, {standard.first()});
        QCOMPARE(left.size(), standard.size() - 1);
        QVERIFY(!left.contains(standard.first()));
        QVERIFY(unrecordedCodes(standard, standard).isEmpty());
    }

    void customMarks()
    {
        QCOMPARE(customFoodMark("", 44).fontScale, 0.0);
        // At size 20 there is room for the first character alone.
        QCOMPARE(customFoodMark(u"鹅肝"_qs, 20).text, u"鹅"_qs);
        QCOMPARE(customFoodMark(u"鹅肝"_qs, 44).fontScale, 0.28);
        QCOMPARE(customFoodMark(u"兔肾羊"_qs, 44).fontScale, 0.22);
        QCOMPARE(customFoodMark(u"三文鱼油丸"_qs, 44).text, u"三文鱼\n油丸"_qs);
        // The emoji with its skin tone counts as one character, so four split two and two.
        QCOMPARE(customFoodMark(u"鹅👍🏽肝肾"_qs, 44).text, u"鹅👍🏽\n肝肾"_qs);
    }
};
MEWSTEAD_TEST(TestDietMarks)
#include "test_diet_marks.moc"
