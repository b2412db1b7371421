/*
 * Checks the catalogue of protein codes: finding a code from typed text, ordering codes, naming
 * them by locale, choosing which ones to offer and locating their pictures. Name lookup starts
 * from langOf(), which reduces a locale to one of three language keys, so both are tested on the
 * same rows. The business type decides whether the longer list with exotic animals is offered.
 * Matching typed text does not depend on that choice.
 */
#include "shared/domain/food/protein_catalog.h"
#include "tests/support/test_registry.h"

#include <QImage>
#include <QTest>

class TestProteinCatalog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void matchName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code"); // empty: no match
        QTest::newRow("hant with blanks") << u"  三文魚 "_qs << "salmon";
        QTest::newRow("english upper") << "CHICKEN"
                                       << "chicken";
        // The word for meat at the end is removed before comparing, so 牛肉 is looked up as 牛. The
        // English "meat" works the same way.
        QTest::newRow("trailing meat zh") << u"牛肉"_qs << "beef";
        QTest::newRow("trailing meat chicken") << u"鸡肉"_qs << "chicken";
        QTest::newRow("beef meat") << "Beef meat"
                                   << "beef";
        QTest::newRow("two blanks before meat") << "beef  meat"
                                                << "beef";
        QTest::newRow("exotic matches too") << "Mouse"
                                            << "mouse";
        // QString::trimmed() would leave U+FEFF in place, since Qt does not class it as a space,
        // so the match needs its own trimming.
        QTest::newRow("ideographic space trimmed") << u"\u3000鸭\uFEFF"_qs << "duck";
        QTest::newRow("meat alone zh") << u"肉"_qs << "";
        // What remains must equal a whole name. 鸡胸 starts with the name for chicken but is a food
        // of its own, so it gives no code.
        QTest::newRow("no prefix match") << u"鸡胸"_qs << "";
        QTest::newRow("no substring match") << "chicken breast"
                                            << "";
        QTest::newRow("meat alone") << "meat"
                                    << "";
        QTest::newRow("blank") << "   "
                               << "";
        QTest::newRow("empty") << ""
                               << "";
        // One 肉 is removed, which leaves 鸡肉, and that is not a catalogue name.
        QTest::newRow("only one trailing meat removed") << u"鸡肉肉"_qs << "";
    }
    void matchName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, code);
        const std::optional<QString> got = ProteinCatalog::matchName(typed);
        // No match turns into an empty string here, which is how the rows express it.
        QCOMPARE(got.value_or(QString()), code);
    }

    void sortCodesKeepsUnknownsLastInFirstSeenOrder()
    {
        // Known codes take catalogue order and the second beef is dropped. Venison and bison are
        // unknown, so they follow in the order given.
        QCOMPARE(ProteinCatalog::sortCodes({"beef", "venison", "chicken", "beef", "bison"}),
                 QStringList({"chicken", "beef", "venison", "bison"}));
        QCOMPARE(ProteinCatalog::sortCodes({}), QStringList());
    }

    void langOf_data()
    {
        QTest::addColumn<QString>("locale"); // empty: no locale
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("cod");
        QTest::newRow("none") << ""
                              << "zh" << u"鳕鱼"_qs;
        QTest::newRow("en-GB") << "en-GB"
                               << "en"
                               << "Cod";
        QTest::newRow("en") << "en"
                            << "en"
                            << "Cod";
        QTest::newRow("zh-Hant-TW") << "zh-Hant-TW"
                                    << "hant" << u"鱈魚"_qs;
        QTest::newRow("zh-Hant") << "zh-Hant"
                                 << "hant" << u"鱈魚"_qs;
        // With no script in the tag the territory decides: TW, HK and MO lead to Traditional
        // Chinese, CN and SG to Simplified.
        QTest::newRow("zh-TW") << "zh-TW"
                               << "hant" << u"鱈魚"_qs;
        QTest::newRow("zh-HK") << "zh-HK"
                               << "hant" << u"鱈魚"_qs;
        QTest::newRow("zh-MO") << "zh-MO"
                               << "hant" << u"鱈魚"_qs;
        // A script that is spelled out beats the territory, so TW does not make this Traditional.
        QTest::newRow("zh-Hans-TW") << "zh-Hans-TW"
                                    << "zh" << u"鳕鱼"_qs;
        QTest::newRow("zh-CN") << "zh-CN"
                               << "zh" << u"鳕鱼"_qs;
        QTest::newRow("zh-SG") << "zh-SG"
                               << "zh" << u"鳕鱼"_qs;
        // Languages without names of their own fall back to Simplified Chinese, not to English.
        QTest::newRow("ja-JP") << "ja-JP"
                               << "zh" << u"鳕鱼"_qs;
        QTest::newRow("fr-FR") << "fr-FR"
                               << "zh" << u"鳕鱼"_qs;
    }
    void langOf()
    {
        QFETCH(QString, locale);
        QFETCH(QString, lang);
        QFETCH(QString, cod);
        // An empty row text stands for "no locale given", which must reach langOf() as nullopt and
        // not as a QLocale built from an empty string.
        const std::optional<QLocale> l =
            locale.isEmpty() ? std::nullopt : std::optional<QLocale>(QLocale(locale));
        QCOMPARE(ProteinCatalog::langOf(l), lang);
        QCOMPARE(ProteinCatalog::nameOf(QStringLiteral("cod"), l), cod);
    }

    void unknownCodeNamesItself()
    {
        // A code outside the catalogue is returned unchanged, so a record that holds one still has
        // something to show.
        QCOMPARE(ProteinCatalog::nameOf(QStringLiteral("venison"), QLocale(QStringLiteral("en"))),
                 QStringLiteral("venison"));
    }

    void visibleCodesFollowTheBusinessType()
    {
        const QStringList ordinary = ProteinCatalog::visibleCodes(std::nullopt);
        // Adding a protein changes these totals: 14 ordinary codes ending with egg, and 18 once
        // the exotic ones are included.
        QCOMPARE(ordinary.size(), 14);
        QCOMPARE(ordinary.first(), QStringLiteral("chicken"));
        QCOMPARE(ordinary.last(), QStringLiteral("egg"));
        QCOMPARE(ProteinCatalog::visibleCodes(QString()), ordinary);
        QCOMPARE(ProteinCatalog::visibleCodes(u"  "_qs), ordinary);
        // A missing, empty or blank business type, or one like this cattery, gets the ordinary
        // list. The two exotic pet shops below get the longer one, with blanks around the text
        // ignored.
        QCOMPARE(ProteinCatalog::visibleCodes(u"布偶猫舍"_qs), ordinary);
        QCOMPARE(ProteinCatalog::visibleCodes(u"爬宠馆"_qs).size(), 18);
        QCOMPARE(ProteinCatalog::visibleCodes(u" 异宠店 "_qs).last(), QStringLiteral("mealworm"));
        QCOMPARE(ProteinCatalog::itemsFor(true).size(), 18);
    }

    void everyCodeHasAPicture()
    {
        QCOMPARE(ProteinCatalog::assetOf(QStringLiteral("quail")),
                 QStringLiteral("assets/proteins/quail.png"));
        // The path is built from the code alone, without checking that the catalogue knows it.
        QCOMPARE(ProteinCatalog::assetOf(QStringLiteral("x")), QStringLiteral("assets/proteins/x.png"));
        for (const ProteinItem &item : ProteinCatalog::items()) {
            // QImage is null when the resource is missing or cannot be decoded. Each new catalogue
            // item therefore needs a readable picture at least 64 pixels wide.
            const QImage picture(ProteinCatalog::pictureResource(item.code));
            QVERIFY2(!picture.isNull(), qPrintable(item.code));
            QVERIFY(picture.width() >= 64);
        }
    }
};
MEWSTEAD_TEST(TestProteinCatalog)
#include "test_protein_catalog.moc"
