#include "shared/core/treatment_ticket/rx_format.h"
#include "shared/core/treatment_ticket/ticket_layout.h"
#include "shared/core/treatment_ticket/treatment_ticket_view.h"
#include "shared/core/treatment_ticket/tx_local_ticket.h"
#include "tests/shared/domain/treatment/treatment_fixtures.h"
#include "tests/shared/core/treatment_ticket/ticket_fixtures.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace ticket_test;

namespace {

const QList<TicketLayout> kLayouts{TicketLayout::roll58, TicketLayout::label50x70, TicketLayout::a4Labels6,
                                   TicketLayout::a4Room};

// A cat whose room-sheet row is exactly `h` units high: a name column of n lines.
TreatmentTicketCat catOfHeight(qint64 id, const QString &room)
{
    TreatmentTicketCat c = cat(id, QStringLiteral("猫"), room);
    c.catNo.reset();
    c.rx = {rx(QStringLiteral("药"), QStringLiteral("1 片"))};
    return c;
}

} // namespace

class TestTicketPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layouts()
    {
        QCOMPARE(TicketLayoutSpec::pixelWidth(TicketLayout::roll58), 384);
        QCOMPARE(TicketLayoutSpec::pixelWidth(TicketLayout::label50x70), 591);
        QCOMPARE(TicketLayoutSpec::pixelWidth(TicketLayout::a4Room), 2480);
        QCOMPARE(TicketLayoutSpec::logicalWidth(TicketLayout::roll58), 192.0);
        QCOMPARE(TicketLayoutSpec::logicalHeight(TicketLayout::label50x70), 280.0);
        QVERIFY(!TicketLayoutSpec::logicalHeight(TicketLayout::roll58));
        QCOMPARE(TicketLayoutSpec::logicalHeight(TicketLayout::a4Labels6), 1188.0);
    }

    void nothingToPrint()
    {
        const QList<QList<TreatmentTicket>> cases{
            {},
            {makeTicket(1, 3, {})},
            {makeTicket(1, 3, {cat(1, QStringLiteral("a"), {}, true), cat(2, QStringLiteral("b"), {}, true)})},
        };
        for (TicketLayout layout : kLayouts) {
            for (const auto &tickets : cases)
                QVERIFY(TicketPages::build(layout, tickets).isEmpty());
        }
        // The preview of one cat does not look at the flag.
        const TicketPage one =
            TicketPage::single(makeTicket(1, 3, {cat(1, QStringLiteral("a"), {}, true)}), 0, TicketLayout::roll58);
        QCOMPARE(one.entries.size(), 1);
    }

    void perCatAndSixLabels()
    {
        QList<TreatmentTicketCat> cats;
        for (int i = 1; i <= 7; ++i)
            cats.append(cat(i, QString::number(i)));
        cats.insert(3, cat(99, QStringLiteral("zero"), {}, true));
        const QList<TreatmentTicket> tickets{makeTicket(1, 3, cats)};
        const QList<TicketPage> rolls = TicketPages::build(TicketLayout::roll58, tickets);
        QCOMPARE(rolls.size(), 7);
        QCOMPARE(rolls.at(3).entries.first().cat().name, QStringLiteral("4"));
        const QList<TicketPage> sheets = TicketPages::build(TicketLayout::a4Labels6, tickets);
        QCOMPARE(sheets.size(), 2);
        QCOMPARE(sheets.at(0).entries.size(), 6);
        QCOMPARE(sheets.at(1).entries.size(), 1);
        for (const TicketPage &p : sheets) {
            QCOMPARE(p.pageNo, 1);
            QCOMPARE(p.pageCount, 1);
            QVERIFY(!p.room);
        }
        // Pages share the ticket; nothing is copied per page.
        QCOMPARE(rolls.at(0).entries.first().ticket.get(), rolls.at(6).entries.first().ticket.get());
    }

    void roomGroups()
    {
        const QList<TreatmentTicket> tickets{makeTicket(
            1, 3,
            {cat(1, QStringLiteral("无房")), cat(2, QStringLiteral("a"), QStringLiteral("2号房")),
             cat(3, QStringLiteral("b"), QStringLiteral(" 2号房"))})};
        const QList<TicketPage> pages = TicketPages::build(TicketLayout::a4Room, tickets);
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages.at(0).room, QStringLiteral("未分房"));
        QCOMPARE(pages.at(1).room, QStringLiteral("2号房"));
        QCOMPARE(pages.at(1).entries.size(), 2);
        QCOMPARE(pages.at(1).entries.at(0).cat().name, QStringLiteral("a"));
        QCOMPARE(pages.at(1).entries.at(1).cat().name, QStringLiteral("b"));
    }

    // Rows that add up to exactly 944 stay on one page; one unit more opens a second.
    void roomPageBreak()
    {
        // Two rows of 28 days: 2 × (28 × 16.4 + 12.8) = 944.
        const TreatmentTicket exact =
            makeTicket(1, 28, {catOfHeight(1, QStringLiteral("1号房")), catOfHeight(2, QStringLiteral("1号房"))});
        QCOMPARE(TicketPages::roomRowHeight(TicketEntry{std::make_shared<const TreatmentTicket>(exact), 0}, false),
                 472.0);
        const QList<TicketPage> one = TicketPages::build(TicketLayout::a4Room, {exact});
        QCOMPARE(one.size(), 1);
        QCOMPARE(one.first().pageCount, 1);

        // 34 days (570.4) and, on another plan, a cat whose name takes 14 lines and
        // whose number and feature take 3 lines each (374.6): 945.
        TreatmentTicketCat tall = catOfHeight(3, QStringLiteral("1号房"));
        tall.name = QString(170, QChar(0x732B));
        tall.catNo = QString(40, QChar(0x732B));
        tall.feature = QString(40, QChar(0x732B));
        const TreatmentTicket first = makeTicket(1, 34, {catOfHeight(1, QStringLiteral("1号房"))});
        const TreatmentTicket second = makeTicket(2, 1, {tall});
        const QList<TicketPage> two = TicketPages::build(TicketLayout::a4Room, {first, second});
        QCOMPARE(two.size(), 2);
        QCOMPARE(two.at(0).pageNo, 1);
        QCOMPARE(two.at(0).pageCount, 2);
        QCOMPARE(two.at(1).pageNo, 2);
        QCOMPARE(two.at(1).pageCount, 2);
        QCOMPARE(TicketPages::roomRowHeight(two.at(1).entries.first(), true), 374.6);

        // A row taller than a page gets a page of its own.
        const QList<TicketPage> huge = TicketPages::build(
            TicketLayout::a4Room, {makeTicket(1, 60, {catOfHeight(1, {}), catOfHeight(2, {})})});
        QCOMPARE(huge.size(), 2);
    }

    // Two plans in one room make every row of it mixed, also on a page of one plan:
    // mixed rows are 66.7 high (14 fit), plain ones 62 (15 would).
    void mixedRoom()
    {
        QList<TreatmentTicketCat> many;
        for (int i = 0; i < 15; ++i)
            many.append(catOfHeight(i + 1, QStringLiteral("1号房")));
        const QList<TreatmentTicket> tickets{makeTicket(1, 3, many), makeTicket(2, 3, {catOfHeight(50, QStringLiteral("1号房"))})};
        const QList<TicketPage> pages = TicketPages::build(TicketLayout::a4Room, tickets);
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages.first().entries.size(), 14);
        QVERIFY(TicketPages::sameTicket(pages.first().entries));
        QVERIFY(!TicketPages::sameTicket(pages.last().entries));
        QCOMPARE(TicketPages::build(TicketLayout::a4Room, {makeTicket(1, 3, many)}).first().entries.size(), 15);
    }

    void estimateLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("lines");
        QTest::newRow("abc") << "abc" << 12.0 << 170.0 << 1;
        QTest::newRow("twenty chinese") << QString(20, QChar(0x732B)) << 14.0 << 170.0 << 2;
        QTest::newRow("empty") << "" << 12.0 << 170.0 << 1;
        // A surrogate pair is one code point of full width.
        QTest::newRow("emoji") << QString::fromUtf8("😺😺😺😺😺😺😺😺😺😺😺😺😺") << 14.0 << 170.0 << 2;
        QTest::newRow("latin exactly full") << QString(100, u'a') << 10.0 << 620.0 << 1;
        QTest::newRow("latin one over") << QString(101, u'a') << 10.0 << 620.0 << 2;
    }
    void estimateLines()
    {
        QFETCH(QString, text);
        QFETCH(double, size);
        QFETCH(double, width);
        QFETCH(int, lines);
        QCOMPARE(TicketPages::estimateLines(text, size, width), lines);
    }

    void textPieces()
    {
        TreatmentTicketCat c = cat(1, QStringLiteral("团子"), QStringLiteral(" 2号房 "));
        QCOMPARE(ticket_copy::head(c), QStringLiteral("2号房 · 团子 ♂"));
        c.sex = 0;
        c.room.reset();
        QCOMPARE(ticket_copy::head(c), QStringLiteral("团子"));
        TreatmentTicket t = makeTicket(1, 3, {c});
        t.slots = {TreatmentTicketSlot{1, QDate(2025, 3, 20), true}, TreatmentTicketSlot{2, QDate(2025, 3, 21), true},
                   TreatmentTicketSlot{3, QDate(2025, 3, 22), false}};
        QCOMPARE(ticket_copy::rangeTail(t), QStringLiteral("喂满 2 天，最多 3 天"));
        QVERIFY(!ticket_copy::optionalDay(t, 1));
        QVERIFY(ticket_copy::optionalDay(t, 2));
        QVERIFY(!ticket_copy::optionalDay(t, 5));
        QCOMPARE(ticket_copy::maybe(t), QStringLiteral("虚线格看情况"));
        QCOMPARE(ticket_copy::dates(t), QStringLiteral("03-20 → 03-22"));
        QCOMPARE(ticket_copy::timesLine(t), QStringLiteral("每天 2 次（早 8:00 / 晚 20:00）"));
        QCOMPARE(ticket_copy::footer(t, &c), QStringLiteral("暖阳猫舍 · 小王负责 · 03-20 开"));
        QCOMPARE(ticket_copy::rxEach(rx(QStringLiteral("a"), QString(), {}, QStringLiteral(" 饭后 ")), 2),
                 QStringLiteral("每次 — · 每天 2 次 · 饭后"));
        QCOMPARE(ticket_copy::rxShort(rx(QStringLiteral("a"), QStringLiteral("1 片"))), QStringLiteral("a 1 片"));
        QCOMPARE(ticket_copy::weightLine(c), QStringLiteral("体重 3.30 kg · 03-18 称"));
        t.slots.clear();
        QCOMPARE(ticket_copy::rangeTail(t), QStringLiteral("共 3 天"));
    }

    // The local ticket of a recipe, on the Beijing day of a pinned clock (the test runs under several TZ).
    void localTicket()
    {
        // 2025-03-20 01:30 in Beijing is still the 19th in UTC.
        treatment_test::PinnedClock clock(treatment_test::utc(2025, 3, 19, 17, 30));
        TreatmentRecipe recipe;
        recipe.id = 5;
        recipe.name = QStringLiteral("鼻支");
        recipe.daysMin = 3;
        recipe.daysMax = 7;
        TreatmentRecipeItem item;
        item.name = QStringLiteral("阿莫");
        recipe.items = {item};
        TxCat weighed;
        weighed.row.catId = 1;
        weighed.row.name = QStringLiteral("团子");
        TreatmentCatWeight w;
        w.kg = 4.2;
        w.at = QDate(2025, 3, 17);
        weighed.row.weight = w;
        weighed.row.feature = QStringLiteral(" 粉项圈 ");
        TreatmentSettings settings;
        const ApiTxRepo &repo = ApiTxRepo::instance();

        TreatmentTicket t = txLocalTicket({TxTicketPick{weighed, 4.2, {}}}, 5, std::nullopt, recipe, repo, settings, 2);
        QCOMPARE(t.daysMin, 3);
        QCOMPARE(t.issuedOn, QDate(2025, 3, 20));
        QCOMPARE(t.title, QStringLiteral("阿莫"));
        QCOMPARE(t.cats.first().weight->at, QDate(2025, 3, 17)); // the recorded weight keeps its day
        QCOMPARE(t.cats.first().feature, QStringLiteral("粉项圈"));
        t = txLocalTicket({TxTicketPick{weighed, 4.3, {}}}, 3, std::nullopt, recipe, repo, settings, 2);
        QVERIFY(!t.daysMin);
        QCOMPARE(t.cats.first().weight->at, QDate(2025, 3, 20)); // typed by hand: weighed today
        RxItem zero;
        zero.zero = true;
        settings.featureGroup.reset();
        t = txLocalTicket({TxTicketPick{weighed, std::nullopt, {zero}}}, 7, 9, recipe, repo, settings, 2);
        QVERIFY(t.cats.first().zero);
        QVERIFY(!t.cats.first().weight);
        QVERIFY(!t.cats.first().feature);
        QVERIFY(!t.daysMin); // least days capped at the most days, not below the days
    }

    void formats()
    {
        QCOMPARE(RxFormat::kg(3), QStringLiteral("3.00"));
        QCOMPARE(RxFormat::kg(3.455), QStringLiteral("3.46"));
        QCOMPARE(RxFormat::num2(0.125), QStringLiteral("0.13"));
        QCOMPARE(RxFormat::num1(0.25), QStringLiteral("0.3"));
        QCOMPARE(RxFormat::dose(QStringLiteral("袋"), 0.5), QStringLiteral("1/2 包"));
        QCOMPARE(RxFormat::dose(QStringLiteral("毫升"), 0.25), QStringLiteral("0.3 ml"));
        QCOMPARE(RxFormat::dose(QStringLiteral("mg"), 2), QStringLiteral("2"));
        QCOMPARE(RxFormat::spec(12.5, QString()), QStringLiteral("12.5 mg"));
        QCOMPARE(RxUnit::defaultStep(QStringLiteral("毫升")), 1.0);
        QCOMPARE(RxUnit::normalize(QStringLiteral(" ML ")), QStringLiteral("ml"));
        QCOMPARE(RxFormat::num2(1.5), QStringLiteral("1.5"));
        QCOMPARE(RxFormat::num2(2.0), QStringLiteral("2"));
        QCOMPARE(RxFormat::dose(QStringLiteral("片"), 1.5), QStringLiteral("1 又 1/2 片"));
        QCOMPARE(RxFormat::dose(QStringLiteral("片"), 0.25), QStringLiteral("1/4 片"));
        QCOMPARE(RxFormat::dose(QStringLiteral("片"), 0.9), QStringLiteral("1 片"));
        QCOMPARE(RxFormat::dose(QStringLiteral("片"), 0), QStringLiteral("0 片"));
        QCOMPARE(RxFormat::dose(QStringLiteral("颗"), 1.5), QStringLiteral("2 粒"));
        QCOMPARE(RxFormat::spec(50, QStringLiteral("片")), std::optional<QString>(QStringLiteral("50 mg/片")));
        QCOMPARE(RxFormat::spec(0, QStringLiteral("片")), std::optional<QString>());
    }
};
MEWSTEAD_TEST(TestTicketPages)
#include "test_ticket_pages.moc"
