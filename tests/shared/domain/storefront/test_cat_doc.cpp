/*
 * Checks CatDoc, which reads the cat page settings from a JSON answer, and catDocBody, which
 * builds the body to send back. A document with no saved category list is read as the built-in
 * page, whereas a saved list, even an empty one, is kept as it is. A CatDocChange names the parts
 * to write, and catDocBody combines them with the parts of the document that have to travel along.
 * Results are compared as written JSON, so key order and number forms are part of what is checked.
 */
#include "shared/core/json/ordered_json.h"
#include "shared/domain/storefront/settings/cat_doc.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace storefront;

namespace {

// A literal that does not parse ends in an exception, since value() throws on an empty optional.
CatDoc docOf(const char *json)
{
    return CatDoc::parse(ojson::read(QByteArray(json)).value().toMap());
}

// Comparing the written form catches differences that equal values would hide, such as 1.0 against
// 1 or another key order.
QString text(const ojson::Value &v)
{
    return QString::fromUtf8(ojson::write(v));
}

} // namespace

class TestCatDoc : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aDocumentNeverSavedReadsAsTheBuiltInPage()
    {
        const CatDoc d = docOf("{\"header_config\":null}");
        // hasCategory tells whether a list was saved, not whether there are entries: it is false
        // here while category() still gives five.
        QVERIFY(!d.hasCategory());
        QCOMPARE(d.category().size(), 5);
        QStringList titles;
        for (const ojson::Value &e : d.category())
            titles << e.toMap().value("title").toString();
        QCOMPARE(titles, (QStringList{"待售区", "成长区", "种公区", "种母区", "展示区"}));
        // The last entry asks for two categories through the text "3, 5", while entries with a
        // single category use a number.
        QCOMPARE(text(d.category().at(4)),
                 u"{\"title\":\"展示区\",\"thumb\":null,\"banners\":null,\"banner\":{},"
                 "\"query\":{\"category\":\"3, 5\"},\"btn\":{\"text\":\"立即查看\"}}"_qs);
        QCOMPARE(text(d.category().at(2).toMap().value("query")), u"{\"category\":2,\"sex\":1}"_qs);
        QCOMPARE(text(d.color()), u"{\"background\":{\"hex\":\"#007aff\"},\"text\":{\"hex\":\"#333\"},"
                                  "\"activeText\":{\"hex\":\"#fff\"}}"_qs);
        QCOMPARE(d.style(), u"card"_qs);
        QCOMPARE(d.hiddenTotal(), 0);

        // Two reads hand out lists of their own.
        const CatDoc other = docOf("{}");
        // The change goes through the values the other document handed out. Were the built-in
        // entries shared, the new title would show up in d as well.
        other.category().at(0).toMap().insert("title", QStringLiteral("改了"));
        QCOMPARE(d.category().at(0).toMap().value("title").toString(), u"待售区"_qs);
    }

    // The plain outcome is 5 entries, "side", not explicit, "video_first", "card" and 0. Most rows
    // change one setting and expect the rest to stay so.
    void rows_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("subNav");
        QTest::addColumn<bool>("explicitNav");
        QTest::addColumn<QString>("hero");
        QTest::addColumn<QString>("style");
        QTest::addColumn<qint64>("hidden");
        // A saved empty list stays empty; the five built-in entries stand in just for a missing
        // one.
        QTest::newRow("saved empty list") << QByteArray("{\"category\":[]}") << 0 << "side" << false << "video_first"
                                          << "card" << qint64(0);
        // The text and the null are dropped, but the empty map is a map and stays, which leaves 2.
        QTest::newRow("non-maps dropped") << QByteArray("{\"category\":[\"x\",{\"title\":\"a\"},{},null]}") << 2 << "side"
                                          << false << "video_first" << "card" << qint64(0);
        // A category of the wrong type still counts as saved, so it gives no entries rather than
        // the built-in ones.
        QTest::newRow("category not a list") << QByteArray("{\"category\":{\"a\":1}}") << 0 << "side" << false
                                             << "video_first" << "card" << qint64(0);
        // The header may arrive as JSON text or as an object, and both forms must read the same.
        QTest::newRow("header as text") << QByteArray("{\"header_config\":\"{\\\"sub_nav\\\":\\\"top\\\"}\"}") << 5
                                        << "top" << true << "video_first" << "card" << qint64(0);
        QTest::newRow("header as object") << QByteArray("{\"header_config\":{\"sub_nav\":\"top\"}}") << 5 << "top" << true
                                          << "video_first" << "card" << qint64(0);
        QTest::newRow("header text broken") << QByteArray("{\"header_config\":\"{sub_nav:top\"}") << 5 << "side" << false
                                            << "video_first" << "card" << qint64(0);
        QTest::newRow("header a list") << QByteArray("{\"header_config\":[1]}") << 5 << "side" << false << "video_first"
                                       << "card" << qint64(0);
        // The masthead layout moves the navigation to the top by itself. As sub_nav was not
        // written, the choice does not count as explicit.
        QTest::newRow("masthead") << QByteArray("{\"header_config\":{\"layout\":\"masthead\"}}") << 5 << "top" << false
                                  << "video_first" << "card" << qint64(0);
        // An unknown word is treated as if sub_nav were absent, so it is not explicit either.
        QTest::newRow("unknown sub_nav") << QByteArray("{\"header_config\":{\"sub_nav\":\"left\"}}") << 5 << "side" << false
                                         << "video_first" << "card" << qint64(0);
        QTest::newRow("photo first") << QByteArray("{\"header_config\":{\"detail_hero\":\"photo_first\"}}") << 5 << "side"
                                     << false << "photo_first" << "card" << qint64(0);
        QTest::newRow("other hero") << QByteArray("{\"header_config\":{\"detail_hero\":\"photo\"}}") << 5 << "side"
                                    << false << "video_first" << "card" << qint64(0);
        QTest::newRow("list style, 1.0 hidden") << QByteArray("{\"style_type\":\"list\",\"is_hidden_total\":1.0}") << 5
                                                << "side" << false << "video_first" << "list" << qint64(1);
        QTest::newRow("hidden null, style other") << QByteArray("{\"style_type\":\"grid\",\"is_hidden_total\":null}") << 5
                                                  << "side" << false << "video_first" << "card" << qint64(0);
        // Numeric text is accepted and cut towards zero, so "2.7" gives 2.
        QTest::newRow("hidden as text, cut") << QByteArray("{\"is_hidden_total\":\"2.7\"}") << 5 << "side" << false
                                             << "video_first" << "card" << qint64(2);
    }
    void rows()
    {
        QFETCH(QByteArray, answer);
        const CatDoc d = CatDoc::parse(ojson::read(answer).value().toMap());
        QTEST(int(d.category().size()), "entries");
        QTEST(d.subNav(), "subNav");
        QTEST(d.subNavExplicit(), "explicitNav");
        QTEST(d.detailHero(), "hero");
        QTEST(d.style(), "style");
        QTEST(d.hiddenTotal(), "hidden");
    }

    // Once a list is saved, a null colour reads as an empty map and not as the built-in colours,
    // and 1.0 in a query must not turn into 1.
    void savedListKeepsItsColoursAndNumberForms()
    {
        const CatDoc d = docOf("{\"category\":[{\"title\":\"a\",\"query\":{\"category\":1.0}}],\"color\":null}");
        QVERIFY(d.hasCategory());
        QCOMPARE(text(d.color()), u"{}"_qs);
        QCOMPARE(d.categoryKey(), QByteArray("[{\"title\":\"a\",\"query\":{\"category\":1.0}}]"));
        // A colour that is not a map is passed on unchanged.
        QCOMPARE(docOf("{\"category\":[],\"color\":\"#fff\"}").color().toString(), u"#fff"_qs);
    }

    // A switch is off only when it is a real false. The number 0, a missing key and a band that is
    // no map all leave it on.
    void bandSwitches()
    {
        const CatDoc d = docOf("{\"header_config\":{\"band\":{\"show_city\":false,\"enabled\":0}}}");
        QVERIFY(!d.bandOn("show_city"));
        QVERIFY(d.bandOn("enabled"));
        QVERIFY(d.bandOn("show_cred"));
        QVERIFY(docOf("{\"header_config\":{\"band\":\"off\"}}").bandOn("enabled"));
    }

    void writeBody_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("withHeader");
        QTest::addColumn<bool>("withHidden");
        QTest::addColumn<QString>("body");
        // The expected text is just the start of the body, 32 characters, because the built-in
        // list that follows is long.
        QTest::newRow("never saved, header only")
            << QByteArray("{\"header_config\":{\"x\":1}}") << true << false
            << u"{\"category\":\"[{\\\"title\\\":\\\"待售区\\\""_qs;
        // Category and colour are sent as JSON text but the header as an object, even though it
        // was read from text. The new detail_hero takes the old one's place after x.
        QTest::newRow("saved, header only") << QByteArray("{\"category\":[],\"color\":{\"a\":1.5},\"header_config\":"
                                                          "\"{\\\"x\\\":1,\\\"detail_hero\\\":\\\"video_first\\\"}\"}")
                                            << true << false
                                            << u"{\"category\":\"[]\",\"color\":\"{\\\"a\\\":1.5}\",\"header_config\":"
                                               "{\"x\":1,\"detail_hero\":\"photo_first\"}}"_qs;
        // The saved "list" style is not sent, as the change does not name it; category and colour
        // go along regardless.
        QTest::newRow("saved, hidden total only") << QByteArray("{\"category\":[],\"style_type\":\"list\"}") << false << true
                                                  << u"{\"category\":\"[]\",\"color\":\"{}\",\"is_hidden_total\":1}"_qs;
    }
    void writeBody()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, withHeader);
        QFETCH(bool, withHidden);
        QFETCH(QString, body);
        const CatDoc d = CatDoc::parse(ojson::read(answer).value().toMap());
        CatDocChange change;
        // Parts left unset in the change stay out of the body of a saved document, so each row
        // sets just what it wants written.
        if (withHeader)
            change.header = [](ojson::Map h) {
                h.insert("detail_hero", QStringLiteral("photo_first"));
                return h;
            };
        if (withHidden)
            change.hiddenTotal = ojson::Value(1);
        const QString sent = QString::fromUtf8(ojson::write(catDocBody(d, change)));
        // Forty characters are enough to show where a body went wrong, and the message prints all
        // of it; the full comparison follows for saved documents.
        QVERIFY2(sent.startsWith(body.left(40)), qPrintable(sent));
        if (d.hasCategory())
            QCOMPARE(sent, body);
        else
            QVERIFY(sent.contains(u"\"style_type\":\"card\",\"header_config\":{\"x\":1,\"detail_hero\":\"photo_first\"}}"));
        // The hidden total must not slip into a body that was not asked to change it.
        QVERIFY(!sent.contains("is_hidden_total") || withHidden);
        // The header function works on a copy: the document read stays as it was.
        QVERIFY(d.header().value("detail_hero").toString() != u"photo_first");
    }

    // A given category or style replaces the one read. The document has no colour, so an empty map
    // is sent for it, and the header stays out because it was not given.
    void givenPartsOverrideTheDocument()
    {
        const CatDoc d = docOf("{\"category\":[{\"title\":\"a\"}],\"style_type\":\"list\"}");
        CatDocChange change;
        change.category = ojson::List{ojson::Map{{"title", QStringLiteral("b")}}};
        change.styleType = QStringLiteral("card");
        QCOMPARE(QString::fromUtf8(ojson::write(catDocBody(d, change))),
                 u"{\"category\":\"[{\\\"title\\\":\\\"b\\\"}]\",\"color\":\"{}\",\"style_type\":\"card\"}"_qs);
    }
};

MEWSTEAD_TEST(TestCatDoc)
#include "test_cat_doc.moc"
