/*
 * Checks how brand columns are turned into what a settings list shows: a one-line summary, whether
 * the column is shown, and the address of its first picture. The data rows keep JSON as bytes and
 * parse it in the test, so the functions get the same value types a real JSON answer would give.
 */
#include "shared/domain/storefront/settings/brand_columns.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace storefront;

namespace {
// A literal that does not parse, or is no object, comes back as an empty object without a message.
QJsonObject parsed(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}
} // namespace

class TestBrandColumns : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The type number picks the label, and only rich text (3) and posters (0) add a detail after
    // it. With nothing to add, the label stands alone without the dot.
    void summary_data()
    {
        QTest::addColumn<QByteArray>("column");
        QTest::addColumn<QString>("summary");
        // Tags vanish, and the run of two &nbsp; and a line break shrinks to one blank, giving "我们
        // 家 猫".
        QTest::newRow("rich text, words") << QByteArray("{\"type\":3,\"data\":{\"content\":\"<p>我们 <b>家</b></p>&nbsp;&nbsp;\\n猫\"}}")
                                          << u"图文 · 我们 家 猫"_qs;
        // The data may itself be JSON text, which has to be parsed a second time.
        QTest::newRow("rich text as JSON text") << QByteArray("{\"type\":3,\"data\":\"{\\\"content\\\":\\\"<i>x</i>\\\"}\"}")
                                                << u"图文 · x"_qs;
        QTest::newRow("rich text, only tags") << QByteArray("{\"type\":3,\"data\":{\"content\":\"<br/>&nbsp;\"}}") << u"图文"_qs;
        QTest::newRow("broken JSON text") << QByteArray("{\"type\":3,\"data\":\"{content\"}") << u"图文"_qs;
        QTest::newRow("poster, two buttons") << QByteArray("{\"type\":0,\"data\":{\"buttons\":[{},{}]}}") << u"海报 · 2 个按钮"_qs;
        QTest::newRow("poster, none") << QByteArray("{\"type\":0,\"data\":{\"buttons\":[]}}") << u"海报"_qs;
        // Entries are counted without looking inside, so the plain 1 makes one button.
        QTest::newRow("no type is a poster") << QByteArray("{\"data\":{\"buttons\":[1]}}") << u"海报 · 1 个按钮"_qs;
        QTest::newRow("official account") << QByteArray("{\"type\":1}") << u"公众号文章"_qs;
        QTest::newRow("article") << QByteArray("{\"type\":2.0}") << u"文章"_qs;
        QTest::newRow("other type") << QByteArray("{\"type\":9}") << u"栏目"_qs;
    }
    void summary()
    {
        QFETCH(QByteArray, column);
        QTEST(brandSummary(QJsonDocument::fromJson(column).object()), "summary");
    }

    void shownOnlyForOneOrTrue()
    {
        QVERIFY(brandShown(parsed("{\"is_show\":true}")));
        QVERIFY(brandShown(parsed("{\"is_show\":1}")));
        QVERIFY(!brandShown(parsed("{\"is_show\":\"1\"}")));
        QVERIFY(!brandShown(parsed("{\"is_show\":2}")));
        QVERIFY(!brandShown(parsed("{}")));
    }

    // Each value sits in an outer list that firstPicture takes off again, which lets a row hold a
    // bare text.
    void firstPicture_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("url");
        QTest::newRow("address") << QByteArray("[\" https://a/1.jpg \"]") << u"https://a/1.jpg"_qs;
        QTest::newRow("list of maps") << QByteArray("[[{\"url\":\"https://a/2.jpg\"},{\"url\":\"x\"}]]") << u"https://a/2.jpg"_qs;
        QTest::newRow("JSON text of a list") << QByteArray("[\"[\\\"https://a/3.jpg\\\"]\"]") << u"https://a/3.jpg"_qs;
        // Text that is neither a web address nor a JSON list gives no picture, so a local path is
        // refused.
        QTest::newRow("text not JSON") << QByteArray("[\"/local/x.jpg\"]") << QString();
        QTest::newRow("empty list") << QByteArray("[[]]") << QString();
        // A map counts only as an entry of a list; on its own it gives nothing.
        QTest::newRow("a map") << QByteArray("[{\"url\":\"https://a\"}]") << QString();
    }
    void firstPicture()
    {
        QFETCH(QByteArray, value);
        QTEST(firstUrl(QJsonDocument::fromJson(value).array().first()), "url");
    }
};

MEWSTEAD_TEST(TestBrandColumns)
#include "test_brand_columns.moc"
