// The poster dialog's rules over loose service values: photo addresses,
// a preset's style once its key is retired, a trait's score.
#include "shared/domain/content/planning/poster_rules.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Runs the poster functions over values as a service might send them, written as JSON text in the
// tables so that a number, a text, a null and a list stay distinct. The helper below turns such a
// text into the QJsonValue that urlsOf and clampScore take. The style slot needs no JSON: it
// passes a typed text, a fixed list of offered styles and a saved key, then checks the three parts
// of the result.
QJsonValue parsed(const QByteArray &json)
{
    // A JSON document is read here as an array, so a bare value such as 4.8 is wrapped in brackets
    // and then taken out again.
    return QJsonDocument::fromJson("[" + json + "]").array().at(0);
}

} // namespace

class TestPosterRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void urlsOf_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QStringList>("urls");
        // "file_url" counts only when "url" is absent: the entry with a null "url" is dropped
        // although its "file_url" is a good address. The ftp address, the bare text and the empty
        // map are dropped too.
        QTest::newRow("maps, file_url when no url, others dropped")
            << QByteArray("[{\"url\":\"https://a/1.jpg\"},{\"file_url\":\"http://a/2.jpg\"},{\"url\":\"ftp://a/3\"},\"https://a/4.jpg\","
                          "{\"url\":null,\"file_url\":\"http://a/5.jpg\"},{}]")
            << QStringList{"https://a/1.jpg", "http://a/2.jpg"};
        // The outer quotes make the value a text whose content is parsed a second time, hence the
        // double escaping.
        QTest::newRow("a JSON text of a list") << QByteArray("\"[{\\\"url\\\":\\\"https://a/1.jpg\\\"},7]\"") << QStringList{"https://a/1.jpg"};
        QTest::newRow("bad JSON text") << QByteArray("\"[{\\\"url\\\"\"") << QStringList{};
        QTest::newRow("a JSON text of a map") << QByteArray("\"{\\\"url\\\":\\\"https://a/1.jpg\\\"}\"") << QStringList{};
        QTest::newRow("a plain address") << QByteArray("\"https://a/1.jpg\"") << QStringList{};
        QTest::newRow("a map") << QByteArray("{\"url\":\"https://a/1.jpg\"}") << QStringList{};
        QTest::newRow("null") << QByteArray("null") << QStringList{};
    }
    void urlsOf()
    {
        QFETCH(QByteArray, value);
        QFETCH(QStringList, urls);
        QCOMPARE(poster::urlsOf(parsed(value)), urls);
    }

    void resolvePresetStyle_data()
    {
        QTest::addColumn<QString>("custom");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("retired");
        QTest::newRow("custom") << " 雪花 " << "custom" << "custom" << "雪花" << "";
        // The saved key is trimmed before it is looked up among cream and mint.
        QTest::newRow("offered") << "" << " mint " << "mint" << "" << "";
        // xmas is no longer offered, so the style turns to custom, the user's own text is kept,
        // and the old key is reported in retired.
        QTest::newRow("retired, own text") << "红金" << "xmas" << "custom" << "红金" << "xmas";
        // Blank text counts as none, so the old key itself becomes the description.
        QTest::newRow("retired, no text") << "  " << "xmas" << "custom" << "xmas" << "xmas";
        // An empty key also gives custom, but it is not reported as retired.
        QTest::newRow("no style") << "红金" << "" << "custom" << "红金" << "";
    }
    void resolvePresetStyle()
    {
        QFETCH(QString, custom);
        QFETCH(QString, style);
        const poster::ResolvedStyle r = poster::resolvePresetStyle(custom, {"cream", "mint"}, style);
        QTEST(r.style, "chosen");
        QTEST(r.description, "description");
        QTEST(r.retired, "retired");
    }

    void clampScore_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("score");
        // A fraction sent as a number is cut to 4, while the same kind of fraction sent as text,
        // "4.5" below, is not read as a number and gives 3, as a missing score does.
        QTest::newRow("4.8") << QByteArray("4.8") << 4;
        QTest::newRow("\"5\"") << QByteArray("\"5\"") << 5;
        QTest::newRow("\"4.5\"") << QByteArray("\"4.5\"") << 3;
        QTest::newRow("9") << QByteArray("9") << 5;
        QTest::newRow("-2") << QByteArray("-2") << 0;
        QTest::newRow("\"-7\"") << QByteArray("\"-7\"") << 0;
        QTest::newRow("missing") << QByteArray("null") << 3;
        // Twenty digits do not fit a 64-bit integer, yet the result is the upper bound 5 and not
        // the 3 of unreadable text.
        QTest::newRow("huge text") << QByteArray("\"99999999999999999999\"") << 5;
    }
    void clampScore()
    {
        QFETCH(QByteArray, value);
        QTEST(poster::clampScore(parsed(value)), "score");
    }
};

MEWSTEAD_TEST(TestPosterRules)

#include "test_poster_rules.moc"
