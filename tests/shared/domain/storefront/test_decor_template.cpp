/*
 * Checks how decoration rows from the shop's JSON are read, chosen, dated and described. JSON text
 * goes through parsed() into decorRowsOf(), whose rows then feed pickDecorRow() for one page type.
 * The remaining tests call the time, title and note helpers directly, with a fake clock fixing the
 * current year for the dates.
 */
#include "shared/domain/storefront/settings/decor_template.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

using namespace storefront;

namespace {
// A JSON array stays an array; anything else, including text that does not parse, becomes an
// object, empty when there is nothing to read.
QJsonValue parsed(const char *json)
{
    const QJsonDocument d = QJsonDocument::fromJson(QByteArray(json));
    return d.isArray() ? QJsonValue(d.array()) : QJsonValue(d.object());
}
} // namespace

class TestDecorTemplate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rows_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("supported"); // -1 none, 0 false, 1 true
        QTest::addColumn<bool>("detailDecorated");
        QTest::newRow("no list") << QByteArray("{\"data\":[]}") << -1 << false;
        // A list with one bad element is unsupported as a whole (0), which differs from finding no
        // list at all (-1).
        QTest::newRow("row without page_type") << QByteArray("[{\"id\":1}]") << 0 << false;
        QTest::newRow("non-map element") << QByteArray("[{\"id\":1,\"page_type\":\"detail\"},3]") << 0 << false;
        QTest::newRow("empty") << QByteArray("[]") << 1 << false;
        QTest::newRow("detail row") << QByteArray("[{\"id\":\"7\",\"page_type\":\"detail\"}]") << 1 << true;
        // The list still counts as supported here, but "7a" is no usable id, so the detail page is
        // not decorated.
        QTest::newRow("id not an integer") << QByteArray("[{\"id\":\"7a\",\"page_type\":\"detail\"}]") << 1 << false;
        QTest::newRow("other type only") << QByteArray("[{\"id\":2,\"page_type\":\"list\"}]") << 1 << false;
    }
    void rows()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, supported);
        const DecorRows r = decorRowsOf(parsed(body.constData()));
        QCOMPARE(r.supported.has_value() ? int(*r.supported) : -1, supported);
        QTEST(pickDecorRow(r.rows, "detail").has_value(), "detailDecorated");
    }

    void theSmallerIdWins()
    {
        const DecorRows r = decorRowsOf(parsed(
            "[{\"id\":9,\"page_type\":\"list\",\"updated_at\":\"2026-01-02 03:04:05\"},"
            "{\"id\":\"3\",\"page_type\":\"list\",\"created_at\":\"2025-05-06T07:08:09.5+08:00\"},"
            "{\"page_type\":\"list\",\"id\":\"x\"}]"));
        // The id-less ("x" reads as 0) row sorts first and is no template.
        QVERIFY(!pickDecorRow(r.rows, "list"));
        // Without the id-less row, the text id "3" is compared with the number 9 and wins.
        const DecorRows two = decorRowsOf(parsed(
            "[{\"id\":9,\"page_type\":\"list\",\"updated_at\":\"2026-01-02 03:04:05\"},"
            "{\"id\":\"3\",\"page_type\":\"list\",\"created_at\":\"2025-05-06T07:08:09.5+08:00\"}]"));
        const std::optional<DecorTemplateRow> row = pickDecorRow(two.rows, "list");
        // The row with id 3 has no updated_at while the one with id 9 does, so the empty updatedAt
        // shows which was picked.
        QVERIFY(row && !row->updatedAt && row->createdAt);
        // 07:08:09.5 at +08:00 is eight hours earlier in UTC, 23:08:09.5 on the day before.
        QCOMPARE(row->createdAt->toUTC(), QDateTime(QDate(2025, 5, 5), QTime(23, 8, 9, 500), Qt::UTC));
    }

    void when()
    {
        // Beijing's wall clock and year, whatever the machine's zone.
        const QTimeZone beijing(8 * 3600);
        // The clock stands in 2026, so times in that year are written without it and others carry
        // it.
        mewstead::test::FakeClock clock(QDateTime(QDate(2026, 6, 1), QTime(12, 0), beijing));
        QCOMPARE(decorWhen(std::nullopt), QString());
        QCOMPARE(decorWhen(QDateTime(QDate(2026, 1, 2), QTime(3, 4), beijing)), u"01-02 03:04"_qs);
        QCOMPARE(decorWhen(QDateTime(QDate(2025, 12, 31), QTime(23, 59), beijing)), u"2025-12-31 23:59"_qs);
        // 17:00 UTC on 31 December is already 01:00 on 1 January 2026 in Beijing, so the year is
        // dropped.
        QCOMPARE(decorWhen(QDateTime(QDate(2025, 12, 31), QTime(17, 0), Qt::UTC)), u"01-01 01:00"_qs);
        // Text without an offset is taken as Beijing time, so the hour comes back unchanged.
        QCOMPARE(decorWhen(decorTimeOf(QJsonValue("2026-01-02 03:04:05"))), u"01-02 03:04"_qs);
        QVERIFY(!decorTimeOf(QJsonValue("昨天")));
        QVERIFY(!decorTimeOf(QJsonValue()));
    }

    void texts()
    {
        QCOMPARE(decorTemplateTitle("detail"), u"详情页"_qs);
        QCOMPARE(decorTemplateTitle("x"), u"种群页"_qs);
        QCOMPARE(decorLegacyNote("detail"),
                 u"已经装修过详情页:头图先放、联系按钮文字搬进了装修,在下面改不再影响买家看到的详情页;"
                 "每只猫展示什么照旧在猫咪档案里改。"_qs);
        QCOMPARE(decorLegacyNote("list"),
                 u"已经装修过种群页:二级分类放哪、猫的排法、显示数量、店名下那行小字搬进了装修,"
                 "在下面改不再影响买家看到的种群页;分类、二级分类和横幅照旧在这里改。"_qs);
    }
};

MEWSTEAD_TEST(TestDecorTemplate)
#include "test_decor_template.moc"
