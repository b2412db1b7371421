#include "desktop/app/backend/backend.h"
#include "desktop/app/care/diet_memory.h"
#include "desktop/features/care/food_picker.h"
#include "desktop/features/care/food_section.h"
#include "desktop/features/care/protein_marks.h"
#include "desktop/kit/overlay/form_fields.h"
#include "shared/domain/food/protein_catalog.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "desktop/kit/pieces/tags.h"
#include "tests/support/test_registry.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace mewstead::test;

namespace {

struct Picked {
    QStringList proteins, custom;
    FoodPickerState state;
    TextController input;
    int redraws = 0;
    FoodPickerSetup setup()
    {
        state.input = &input;
        return FoodPickerSetup{.proteins = proteins,
                               .custom = custom,
                               .onProtein = [this](const QString &c) { proteins << c; },
                               .onCustom = [this](const QString &n) { custom << n; },
                               .state = &state,
                               .onStateChanged = [this] { ++redraws; }};
    }
};

QStringList tileNames(QWidget *root, const QString &prefix)
{
    QStringList out;
    for (QWidget *w : root->findChildren<QWidget *>())
        if (w->objectName().startsWith(prefix))
            out << w->objectName().mid(prefix.size());
    return out;
}

} // namespace

class TestFoodPicker : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Backend::setMerchantFacts(std::nullopt, std::nullopt); }

    void offeredProteinsFollowTheMerchant_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("species");
        QTest::addColumn<bool>("exotic");
        QTest::newRow("a cattery") << u"猫舍"_qs << 1 << false;
        QTest::newRow("an exotic-pet shop") << u"异宠馆"_qs << 1 << true;
        QTest::newRow("small pets as main species ignore the type") << u"异宠馆"_qs << 5 << false;
    }
    void offeredProteinsFollowTheMerchant()
    {
        QFETCH(QString, type);
        QFETCH(int, species);
        QFETCH(bool, exotic);
        Backend::setMerchantFacts(type, species);
        QCOMPARE(offeredProteinCodes().contains(u"cricket"_qs), exotic);
        QVERIFY(offeredProteinCodes().contains(u"chicken"_qs));
        // An exotic-only protein ticked earlier still shows.
        QVERIFY(FoodPicker::shownCodes(offeredProteinCodes(), {u"cricket"_qs}).contains(u"cricket"_qs));
        FoodSection section(FoodSectionSeed{});
        QCOMPARE(section.exotic(), exotic);
        QCOMPARE(section.kind().has_value(), !exotic);
        // The exotic section has no kind switch and never refuses a food part.
        QCOMPARE(section.findChild<QWidget *>("kind:0") != nullptr, !exotic);
        // The kind switch and the meals row are the kit's segments, as the record form's other choices.
        if (!exotic) {
            QVERIFY(qobject_cast<Segmented *>(section.findChild<QWidget *>("kind:0")->parentWidget()));
            QVERIFY(qobject_cast<Segmented *>(section.findChild<QWidget *>("meals:6")->parentWidget()));
        }
        // The grams field's framed box holds the unit after the input.
        const QLabel *unit = section.findChild<QWidget *>("gramsField")->findChild<QLabel *>("fieldSuffix");
        QVERIFY(unit);
        QCOMPARE(unit->text(), u"克"_qs);
        if (exotic) {
            section.nameText()->setText(u"渴望 六种鱼"_qs);
            section.setStyle(FoodStyle::raw);
            QVERIFY(!section.error());
            QCOMPARE(section.resolve().brand(), u"渴望"_qs);
        }
    }

    void typedNamesTickOrAddOrAreRefused_data()
    {
        QTest::addColumn<QStringList>("custom");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("proteins");
        QTest::addColumn<QStringList>("customAfter");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("inputAfter");
        const QStringList eight{"a", "b", "c", "d", "e", "f", "g", "h"};
        QTest::newRow("a protein with 肉") << QStringList{} << u"鸭肉"_qs << QStringList{"duck"} << QStringList{}
                                          << u"已勾上「鸭」"_qs << QString();
        QTest::newRow("english with meat") << QStringList{} << u" Rabbit meat "_qs << QStringList{"rabbit"}
                                           << QStringList{} << u"已勾上「兔」"_qs << QString();
        QTest::newRow("an exotic protein in a cattery is a custom food")
            << QStringList{} << u"蟋蟀"_qs << QStringList{} << QStringList{"蟋蟀"} << QString() << QString();
        QTest::newRow("seven characters") << QStringList{} << u"一二三四五六七"_qs << QStringList{} << QStringList{}
                                          << u"名字最多 6 个字"_qs << u"一二三四五六七"_qs;
        QTest::newRow("an emoji counts one") << QStringList{} << u"鹅肝🐟🐟🐟🐟"_qs << QStringList{}
                                             << QStringList{u"鹅肝🐟🐟🐟🐟"_qs} << QString() << QString();
        QTest::newRow("a ninth custom food") << eight << u"鹅"_qs << QStringList{} << eight
                                             << u"一条最多记 8 个自定义"_qs << u"鹅"_qs;
        QTest::newRow("a ticked name with eight ticked") << eight << u"c"_qs << QStringList{} << eight << QString()
                                                         << QString();
    }
    void typedNamesTickOrAddOrAreRefused()
    {
        QFETCH(QStringList, custom);
        QFETCH(QString, typed);
        QFETCH(QStringList, proteins);
        QFETCH(QStringList, customAfter);
        QFETCH(QString, message);
        QFETCH(QString, inputAfter);
        Picked p;
        p.custom = custom;
        p.input.setText(typed);
        FoodPicker::add(p.setup(), typed);
        QCOMPARE(p.proteins, proteins);
        QCOMPARE(p.custom, customAfter);
        QCOMPARE(p.state.message, message);
        QCOMPARE(p.input.text(), inputAfter);
    }

    void tilesShowTickedAndRecentFoodsAndTheAddTile()
    {
        BackendFixture f;
        Picked p;
        p.proteins = {"beef"};
        p.custom = {"鹅肝"};
        FoodPickerSetup s = p.setup();
        s.recent = {"鹅肝", "兔肾"};
        FoodPicker picker(s);
        QCOMPARE(tileNames(&picker, "customTile:"), (QStringList{"鹅肝", "兔肾"}));
        QVERIFY(tileNames(&picker, "proteinTile:").contains("beef"));
        QVERIFY(!picker.findChild<QLineEdit *>("foodInput")); // the row opens on the add tile
        p.state.open = true;
        FoodPicker open(p.setup());
        QVERIFY(open.findChild<QLineEdit *>("foodInput"));
        // The input row is drawn with the kit's field and button, not the stock push button.
        QVERIFY(open.findChild<LabeledText *>());
        QVERIFY(open.findChild<QWidget *>("foodAdd") && !open.findChild<QPushButton *>());
        // The protein pictures come from the program's own resources.
        auto *image = open.findChild<ProteinImage *>("protein:beef");
        QVERIFY(image && image->pictureLoaded());
        QVERIFY(!ProteinImage(u"unknown"_qs, 20).pictureLoaded());
        const QImage ghost = ProteinImage(u"beef"_qs, 20, true).shown();
        const QRgb c = ghost.pixel(ghost.width() / 2, ghost.height() / 2);
        QCOMPARE(qRed(c), qGreen(c));
        QCOMPARE(qGreen(c), qBlue(c));
    }

    void marksAndHelpers()
    {
        QCOMPARE(CustomFoodMark(u"鹅肝兔肾"_qs, 56).shownText(), u"鹅肝\n兔肾"_qs);
        QCOMPARE(CustomFoodMark(u"一二三四五"_qs, 56).shownText(), u"一二三\n四五"_qs);
        QCOMPARE(CustomFoodMark(u"鹅肝兔肾"_qs, 22).shownText(), u"鹅"_qs);
        QCOMPARE(CustomFoodMark(QString(), 56).shownText(), QString());
        QCOMPARE(monthDay(std::nullopt), u"—"_qs);
        QCOMPARE(monthDay(QDateTime(QDate(2026, 3, 5), QTime(9, 0))), u"03-05"_qs);
        QCOMPARE(mapId(QJsonObject{{"id", "12"}}), 12);
        QCOMPARE(mapId(QJsonObject{{"id", "x"}}), 0);
        QCOMPARE(mapId(QJsonObject{}), 0);
    }

    void theInputTakesTheFocusWhenItsRowOpensOrEnterAdds()
    {
        BackendFixture f;
        OverlayWindow win(WindowSetup{.size = QSize(760, 700), .activate = true});
        auto *section = new FoodSection(FoodSectionSeed{.initialFood = FoodRecordExtra::empty(FoodKind::homemade)});
        section->setParent(&win.w);
        section->setGeometry(0, 0, 760, 700);
        section->show();
        const auto input = [section] { return section->findChild<QLineEdit *>("foodInput"); };
        const auto turnOfTheLoop = [] {
            bool turned = false;
            QTimer::singleShot(0, [&turned] { QTimer::singleShot(0, [&turned] { turned = true; }); });
            QTRY_VERIFY(turned);
        };
        win.clickOn(section->findChild<QWidget *>("food:add"));
        QTRY_VERIFY(input() && QApplication::focusWidget() == input());
        QTest::keyClicks(input(), u"ab"_qs);
        QTest::keyClick(input(), Qt::Key_Return);
        QCOMPARE(section->resolve().custom(), QStringList{u"ab"_qs});
        QTRY_VERIFY(input() && QApplication::focusWidget() == input());
        // A tap on a tile draws the row anew; the input does not pull the focus to itself.
        win.clickOn(section->findChild<QWidget *>("proteinTile:beef"));
        QVERIFY(section->resolve().proteins().contains(u"beef"_qs));
        turnOfTheLoop();
        QVERIFY(input());
        QVERIFY(QApplication::focusWidget() != input());
    }
};
MEWSTEAD_TEST(TestFoodPicker)
#include "test_food_picker.moc"
