/*
 * Checks how typed food amounts and names are accepted. gramsTextAccepted judges text while it is
 * being typed, and gramsFromText turns the finished text into a number. addTyped compares a name
 * with the offered proteins, the ticked ones and the custom names, then returns what to do, a
 * message and whether to clear the input.
 */
#include "shared/domain/care/food_entry.h"
#include "shared/domain/food/protein_catalog.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace food_entry;

class TestFoodEntry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void gramsFilter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        // Unfinished input such as empty text or "12." has to pass, or the field could not be
        // cleared or a decimal typed.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("five digits") << "12345" << true;
        QTest::newRow("six digits") << "123456" << false;
        QTest::newRow("one decimal") << "12.5" << true;
        QTest::newRow("two decimals") << "1.25" << false;
        QTest::newRow("trailing point") << "12." << true;
        QTest::newRow("full-width digits") << u"１２"_qs << false;
        QTest::newRow("arabic-indic digits") << u"١٢"_qs << false;
        QTest::newRow("sign") << "-1" << false;
    }
    void gramsFilter()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(gramsTextAccepted(text), accepted);
    }

    void gramsSaved()
    {
        QCOMPARE(gramsFromText("12."), std::optional<double>(12));
        QCOMPARE(gramsFromText("12.5"), std::optional<double>(12.5));
        // Zero, a lone point and empty text all mean that no amount was given.
        QVERIFY(!gramsFromText("0"));
        QVERIFY(!gramsFromText("."));
        QVERIFY(!gramsFromText(""));
    }

    void addingTypedNames()
    {
        const QStringList offered = ProteinCatalog::visibleCodes(std::nullopt);
        const QString chicken = ProteinCatalog::nameOf(QStringLiteral("chicken"));
        // A meat suffix is ignored, in Chinese and in English, so the name resolves to the offered
        // code "chicken" instead of becoming a custom food.
        AddOutcome a = addTyped(chicken + u"肉"_qs, offered, {}, {});
        QCOMPARE(a.kind, AddOutcome::tickProtein);
        QCOMPARE(a.value, u"chicken"_qs);
        QCOMPARE(a.message, u"已勾上「"_qs + chicken + u"」"_qs);
        a = addTyped(u"Chicken meat"_qs, offered, {"chicken"}, {});
        QCOMPARE(a.kind, AddOutcome::proteinTicked);
        QCOMPARE(a.message, u"已勾上「"_qs + chicken + u"」"_qs);

        a = addTyped(u"七个字的食材名"_qs, offered, {}, {});
        QCOMPARE(a.kind, AddOutcome::refused);
        QCOMPARE(a.message, u"名字最多 6 个字"_qs);
        // The refused text stays in the field so it can be shortened.
        QVERIFY(!a.clearInput);
        QCOMPARE(addTyped(u"鹅肝👍🏽兔肾羊"_qs, offered, {}, {}).kind, AddOutcome::addCustom); // the emoji counts one
        QCOMPARE(graphemeCount(u"👍🏽"_qs), 1);

        const QStringList eight{"a", "b", "c", "d", "e", "f", "g", "h"};
        a = addTyped(u"鹅"_qs, offered, {}, eight);
        QCOMPARE(a.kind, AddOutcome::refused);
        QCOMPARE(a.message, u"一条最多记 8 个自定义"_qs);
        // The limit of eight does not block a name already in the list: " h " is trimmed, found
        // and reported as ticked.
        a = addTyped(u" h "_qs, offered, {}, eight);
        QCOMPARE(a.kind, AddOutcome::customTicked);
        QVERIFY(a.clearInput);
        QVERIFY(a.message.isEmpty());
        QCOMPARE(addTyped("  ", offered, {}, {}).kind, AddOutcome::nothing);
    }

    // A name is trimmed of Unicode white space and the byte-order mark (pasted text carries it).
    void typedNamesAreTrimmed_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("value");
        QTest::newRow("byte-order marks") << u"\uFEFF自制糕\uFEFF"_qs << int(AddOutcome::addCustom) << u"自制糕"_qs;
        QTest::newRow("ideographic space") << u"\u3000自制糕 "_qs << int(AddOutcome::addCustom) << u"自制糕"_qs;
        QTest::newRow("only a mark") << u"\uFEFF"_qs << int(AddOutcome::nothing) << QString();
        QTest::newRow("ticked behind a mark") << u"h\uFEFF"_qs << int(AddOutcome::customTicked) << u"h"_qs;
        // Trimming comes before the length check. Six characters plus two marks would otherwise
        // exceed the limit of six.
        QTest::newRow("six after the marks") << u"\uFEFF六个字的食材\uFEFF"_qs << int(AddOutcome::addCustom)
                                              << u"六个字的食材"_qs;
    }
    void typedNamesAreTrimmed()
    {
        QFETCH(QString, typed);
        QFETCH(int, kind);
        QFETCH(QString, value);
        // The custom list holds "h" for all rows, which the row ticked behind a mark relies on.
        const AddOutcome a = addTyped(typed, ProteinCatalog::visibleCodes(std::nullopt), {}, {"h"});
        QCOMPARE(int(a.kind), kind);
        QCOMPARE(a.value, value);
    }
};
MEWSTEAD_TEST(TestFoodEntry)
#include "test_food_entry.moc"
