// The article script: what a load reads, what a save writes (bytes), and the
// rules of the workbench that need no widget.
#include "shared/core/json/ordered_json.h"
#include "shared/core/net/http_types.h"
#include "shared/domain/content/editing/article_script.h"
#include "tests/support/test_registry.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTest>

// Runs the article script through load and save, then checks the free functions of the article
// namespace with no widget or network involved. Most checks come as a pair of slots: one ending in
// _data fills a table, and the slot of the same name fetches each row by column name, so names and
// types must agree on both sides. Scripts enter as JSON text through parsed and loaded, and
// failures enter as exception pointers from failedWith, which is why that type is declared as a
// metatype here. The storage host is set for the whole run, because the cosCrop rows depend on it.
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

// For well-formed literals with an object on top: the result of ojson::read is dereferenced
// straight away, with no branch for a failed parse. Malformed answers are tested through
// ArticleWork::fromRaw instead.
ojson::Map parsed(const QByteArray &json)
{
    return ojson::read(json)->toMap();
}

// The topic title matters only where a script has no title of its own, so it defaults to empty and
// most callers leave it out.
ArticleScript loaded(const QByteArray &script, const QString &topic = {})
{
    ArticleScript s;
    ArticleScript::read(parsed(script), topic, s);
    return s;
}

// Builds the failure without throwing it, so that it can sit in a table row. The body is stored
// twice, as raw bytes and as a parsed object; an empty body becomes a JSON null, not an empty
// object. The message is a parameter so that a row can put misleading digits in it while the
// status says something else.
std::exception_ptr failedWith(int status, const QByteArray &body, const QString &message = QStringLiteral("HTTP error"))
{
    ApiResponse r;
    r.status = status;
    r.raw = body;
    r.body = body.isEmpty() ? QJsonValue() : QJsonValue(QJsonDocument::fromJson(body).object());
    return std::make_exception_ptr(TransportError(TransportKind::BadResponse, ApiRequest{}, r, message));
}

} // namespace

class TestArticleScript : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all the tests, so the host is in place before the cosCrop rows are
    // compared.
    void initTestCase()
    {
        // An unset variable and an empty one both read as an empty array, so cleanup treats the
        // two alike.
        m_oss = qgetenv("MEWSTEAD_OSS_HOST");
        qputenv("MEWSTEAD_OSS_HOST", "https://oss.test");
    }
    void cleanupTestCase()
    {
        // Writing an empty value removes the variable on Windows and leaves it defined but empty
        // on Unix.
        if (m_oss.isEmpty())
            qputenv("MEWSTEAD_OSS_HOST", QByteArray());
        else
            qputenv("MEWSTEAD_OSS_HOST", m_oss);
    }

    void title_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("title");
        // A stored title wins even when candidates are present.
        QTest::newRow("stored") << QByteArray("{\"title\":\"布偶一窝\",\"titles\":[\"a\",\"b\"]}") << "布偶一窝";
        QTest::newRow("first candidate") << QByteArray("{\"titles\":[\"a\",\"b\"]}") << "a";
        // With an empty candidate list there is no first entry to take, so the topic title passed
        // by title() is used.
        QTest::newRow("topic title") << QByteArray("{\"titles\":[]}") << "选题";
        // The fallback depends on the key being there, not on its text: a title that was cleared
        // on purpose must not come back as "a" on the next load.
        QTest::newRow("present and empty stays empty") << QByteArray("{\"title\":\"\",\"titles\":[\"a\"]}") << "";
        QTest::newRow("a number in text form") << QByteArray("{\"title\":12}") << "12";
    }
    void title()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, title);
        QCOMPARE(loaded(script, QStringLiteral("选题")).title, title);
    }

    void sectionsSortByNumberFiftyWhenMissing()
    {
        // Five entries go in and four come out: the bare 3 is no map and is dropped, and the
        // section without a number sorts as 50, between 2 and 99.
        const ArticleScript s = loaded("{\"sections\":[{\"no\":99},{\"no\":2},{\"k\":\"x\"},3,{\"no\":0}]}");
        QStringList order;
        for (const ojson::Value &v : s.sections)
            order << QString::number(article::sectionNo(v.toMap()));
        QCOMPARE(order, QStringList({"0", "2", "50", "99"}));
        // A section keeps its own keys as stored.
        QCOMPARE(s.sections.at(2).toMap().value(QStringLiteral("k")).toString(), QStringLiteral("x"));
        // None of these sections has a heading, so the title comes from the number: 0 and 99 have
        // fixed names, and others are counted, as with the assumed 50.
        QCOMPARE(article::sectionTitle(s.sections.at(0).toMap()), QStringLiteral("引言"));
        QCOMPARE(article::sectionTitle(s.sections.at(2).toMap()), QStringLiteral("第 50 节"));
        QCOMPARE(article::sectionTitle(s.sections.at(3).toMap()), QStringLiteral("结尾"));
    }

    // Only a literal JSON false switches the flag off. Absent, null and even 0 leave it on, so a
    // plain conversion to bool would break the last row.
    void aigc_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("aigc");
        QTest::newRow("absent") << QByteArray("{}") << true;
        QTest::newRow("null") << QByteArray("{\"aigc\":null}") << true;
        QTest::newRow("true") << QByteArray("{\"aigc\":true}") << true;
        QTest::newRow("false") << QByteArray("{\"aigc\":false}") << false;
        QTest::newRow("zero is not false") << QByteArray("{\"aigc\":0}") << true;
    }
    void aigc()
    {
        QFETCH(QByteArray, script);
        QFETCH(bool, aigc);
        QCOMPARE(loaded(script).aigc, aigc);
    }

    // The saved text: keys in their one order, conditional keys only when set,
    // sections and data as stored (a real 2.0 stays 2.0), unknown keys dropped.
    void savesInOrder()
    {
        // The input lists its keys in nearly the reverse of the saved order, so output that merely
        // kept the input order could not match.
        const QByteArray stored =
            "{\"zzz\":1,\"site\":{\"post_id\":7},\"aigc\":false,\"cover\":{\"url\":\"u\"},\"faq\":[{\"q\":\"Q\",\"a\":\"A\"},\"x\"],"
            "\"keywords_used\":[1],\"keywords\":[\"k\"],\"data\":{\"b\":2.0,\"a\":1},\"sections\":[{\"no\":2,\"heading\":\"H\",\"w\":2.0}],"
            "\"angle_alts\":[\"x\",\"\"],\"angle\":\"A\",\"style\":{\"head\":\"numbox\"},\"theme\":\"royale\",\"digest\":\" d \","
            "\"title\":\" t \",\"titles\":[\"t\"],\"mode\":\"cat\"}";
        // Values are tidied on the way: " t " and " d " lose their spaces, the blank alternative
        // angle goes, the used keyword 1 becomes the text "1", and the FAQ entry "x" is dropped
        // because it is no map. The nested maps in sections and data keep their own key order, b
        // before a.
        QCOMPARE(ojson::write(loaded(stored).build()),
                 QByteArray("{\"mode\":\"cat\",\"titles\":[\"t\"],\"title\":\"t\",\"digest\":\"d\",\"theme\":\"royale\","
                            "\"style\":{\"head\":\"numbox\"},\"angle\":\"A\",\"angle_alts\":[\"x\"],"
                            "\"sections\":[{\"no\":2,\"heading\":\"H\",\"w\":2.0}],\"data\":{\"b\":2.0,\"a\":1},"
                            "\"keywords\":[\"k\"],\"keywords_used\":[\"1\"],\"faq\":[{\"q\":\"Q\",\"a\":\"A\"}],"
                            "\"cover\":{\"url\":\"u\"},\"aigc\":false,\"site\":{\"post_id\":7}}"));
        // Empty style, angle, angle_alts and site disappear, while titles, sections, data, faq,
        // cover and the rest are written even when empty. Mode and theme get their defaults, and
        // aigc is written as true although the input never named it.
        QCOMPARE(ojson::write(loaded("{\"style\":{},\"angle\":\"\",\"angle_alts\":[],\"site\":{}}").build()),
                 QByteArray("{\"mode\":\"litter\",\"titles\":[],\"title\":\"\",\"digest\":\"\",\"theme\":\"zadarurivo\","
                            "\"sections\":[],\"data\":{},\"keywords\":[],\"keywords_used\":[],\"faq\":[],\"cover\":{},\"aigc\":true}"));
    }

    void wrongKindsFail_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("script a list") << QByteArray("{\"data\":{\"project\":{\"script\":[1]}}}");
        QTest::newRow("project a text") << QByteArray("{\"project\":\"x\"}");
        QTest::newRow("sections a map") << QByteArray("{\"project\":{\"script\":{\"sections\":{\"no\":1}}}}");
        // An empty list is still a list: it is refused, not taken for an empty map.
        QTest::newRow("data a list") << QByteArray("{\"project\":{\"script\":{\"data\":[]}}}");
        QTest::newRow("no JSON") << QByteArray("<html>");
    }
    void wrongKindsFail()
    {
        QFETCH(QByteArray, answer);
        // Reading the answer and reading the script are both inside the check, since a wrong kind
        // may be noticed at either step. Only an AppError passes; another exception type fails the
        // row.
        QVERIFY_THROWS_EXCEPTION(AppError, {
            const ArticleWork w = ArticleWork::fromRaw(answer);
            ArticleScript s;
            ArticleScript::read(w.script, w.topicTitle, s);
        });
    }

    // The project may sit under "data", as here, or at the top level, as in several rows of
    // wrongKindsFail_data.
    void workAnswerUnwrapsData()
    {
        const ArticleWork w = ArticleWork::fromRaw("{\"code\":0,\"data\":{\"project\":{\"topic_title\":\"选题\",\"script\":{\"title\":\"T\"}}}}");
        QCOMPARE(w.topicTitle, QStringLiteral("选题"));
        QCOMPARE(w.script.value(QStringLiteral("title")).toString(), QStringLiteral("T"));
        // An answer without a project is no error; it gives an empty script.
        QVERIFY(ArticleWork::fromRaw("{\"data\":{}}").script.isEmpty());
    }

    void errText_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("text");
        // Blankness decides whether the text is usable, but the text itself is shown with its
        // spaces.
        QTest::newRow("service error, untrimmed") << failedWith(400, "{\"error\":\" 违规 \"}") << " 违规 ";
        QTest::newRow("message when no error") << failedWith(400, "{\"message\":\"X\"}") << "X";
        // An error of spaces only counts as no text, so the status 422 supplies the fixed
        // sentence.
        QTest::newRow("blank error and 422") << failedWith(422, "{\"error\":\"  \"}") << "内容含违禁词,已拦截";
        // The message contains the digits 422 inside 1422, but the status is 500. Searching the
        // message for the code would give the wrong sentence here.
        QTest::newRow("a 422 in the address is no 422")
            << failedWith(500, "{}", QStringLiteral("HTTP 500 /api/admin/content/projects/1422/sync-mp")) << "兜底";
        // No response exists at all, so there is neither a body nor a status to read and the
        // caller's fallback is used.
        QTest::newRow("connection failure")
            << std::make_exception_ptr(TransportError(TransportKind::ConnectionError, ApiRequest{}, std::nullopt, QStringLiteral("connection error")))
            << "兜底";
        // An exception that is not a transport failure gets the fallback, even if its text looks
        // like a status.
        QTest::newRow("not a request") << std::make_exception_ptr(std::runtime_error("422")) << "兜底";
    }
    void errText()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, text);
        QCOMPARE(article::errText(error, QStringLiteral("兜底")), text);
    }

    // Counts what a reader sees as one character, not UTF-16 units, so that length limits treat
    // emoji fairly.
    void graphemes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("54") << QString(54, u'猫') << 54;
        QTest::newRow("55") << QString(55, u'猫') << 55;
        // Three emoji held together by two joiners: QString::size() would say 8, the expected
        // count is 1.
        QTest::newRow("family emoji is one") << QString::fromUtf8("👨‍👩‍👧") << 1;
        // The flag is a pair of regional indicators and counts as one; the letter after it makes
        // the total 2.
        QTest::newRow("flag is one") << QString::fromUtf8("🇨🇳a") << 2;
        QTest::newRow("empty") << QString() << 0;
    }
    void graphemes()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QCOMPARE(article::graphemes(text), count);
    }

    void splitParagraphs_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("paragraphs");
        // A line holding only spaces separates paragraphs just as an empty one does, and a run of
        // blank lines yields no empty paragraphs.
        QTest::newRow("runs of blank lines, spaces only") << "一\n\n\n二\n   \n三" << QStringList{"一", "二", "三"};
        // The outer spaces are trimmed, but the single break inside the paragraph survives.
        QTest::newRow("single line break stays") << " 一\n二 " << QStringList{"一\n二"};
        QTest::newRow("only blank lines") << "\n\n  \n\n" << QStringList{};
    }
    void splitParagraphs()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, paragraphs);
        QCOMPARE(article::splitParagraphs(body), paragraphs);
    }

    void angleAlts_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QStringList>("alts");
        QTest::addColumn<QString>("adopted");
        QTest::addColumn<QStringList>("result");
        // The angle in use before goes to the front and the adopted one leaves the list: "旧"
        // followed by a, 新, b becomes 旧, a, b.
        QTest::newRow("old heads, adopted leaves") << "旧" << "新" << QStringList{"a", "新", "b"} << "新" << QStringList{"旧", "a", "b"};
        // Six candidates in effect, less the adopted one if it were listed, are cut after the old
        // angle is put first, so c and d fall off and the old angle stays.
        QTest::newRow("at most three") << "旧" << "新" << QStringList{"a", "b", "c", "d"} << "新" << QStringList{"旧", "a", "b"};
        QTest::newRow("no old angle") << "" << "新" << QStringList{"a"} << "新" << QStringList{"a"};
        // Old and new angle are the same, so the old one is not offered as its own alternative; x
        // was adopted, which leaves nothing.
        QTest::newRow("service kept the old angle") << "旧" << "旧" << QStringList{"x"} << "x" << QStringList{};
    }
    void angleAlts()
    {
        QFETCH(QString, previous);
        QFETCH(QString, now);
        QFETCH(QStringList, alts);
        QFETCH(QString, adopted);
        QFETCH(QStringList, result);
        QCOMPARE(article::nextAngleAlts(previous, now, alts, adopted), result);
    }

    void cosCrop_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("main");
        // The size appears twice in the result, once for scaling and once for the centred crop.
        // The host matches the one set in initTestCase.
        QTest::newRow("object storage") << "https://oss.test/a.jpg"
                                        << "https://oss.test/a.jpg?imageMogr2/thumbnail/!1175x500r/gravity/center/crop/1175x500/quality/88";
        // The remaining rows come back unchanged: a foreign host, an address that already has a
        // query, and one without a scheme get no processing suffix.
        QTest::newRow("other host") << "https://elsewhere.test/a.jpg" << "https://elsewhere.test/a.jpg";
        QTest::newRow("has a query") << "https://oss.test/a.jpg?x=1" << "https://oss.test/a.jpg?x=1";
        QTest::newRow("no http") << "oss.test/a.jpg" << "oss.test/a.jpg";
    }
    void cosCrop()
    {
        QFETCH(QString, url);
        QFETCH(QString, main);
        QCOMPARE(article::cosCrop(url, 1175, 500), main);
    }

    // The cover's own address comes first, then that of the first gallery entry. A gallery of
    // plain strings, or one that is a map instead of a list, gives an empty string and no failure.
    void coverSourceFallsBackToGallery()
    {
        QCOMPARE(article::coverSource(parsed("{\"url\":\"c\"}"), parsed("{\"gallery\":[{\"url\":\"g\"}]}")), QStringLiteral("c"));
        QCOMPARE(article::coverSource(parsed("{}"), parsed("{\"gallery\":[{\"url\":\"g\"}]}")), QStringLiteral("g"));
        QCOMPARE(article::coverSource(parsed("{}"), parsed("{\"gallery\":[\"g\"]}")), QString());
        QCOMPARE(article::coverSource(parsed("{}"), parsed("{\"gallery\":{\"url\":\"g\"}}")), QString());
    }

    void coverFileName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("name");
        QTest::newRow("title") << "布偶一窝" << "主封面2.35x1" << "布偶一窝·主封面2.35x1.jpg";
        // Each reserved character becomes one underscore, so the slash and the colon give A_B_C.
        QTest::newRow("reserved characters") << "A/B:C" << "分享封面1x1" << "A_B_C·分享封面1x1.jpg";
        // A title of spaces only is replaced by a fixed name, so the file name never starts with
        // the separator dot.
        QTest::newRow("blank title") << "   " << "主封面2.35x1" << "公众号封面·主封面2.35x1.jpg";
        QTest::newRow("two lines") << "布偶\n一窝" << "主封面2.35x1" << "布偶_一窝·主封面2.35x1.jpg";
        // The dots stay but the slashes become underscores, so the result is a single file name
        // and not a path.
        QTest::newRow("no way up") << "../../x" << "主封面2.35x1" << ".._.._x·主封面2.35x1.jpg";
    }
    void coverFileName()
    {
        QFETCH(QString, title);
        QFETCH(QString, label);
        QFETCH(QString, name);
        QCOMPARE(article::coverFileName(title, label), name);
    }

    // The check column is a position in the list from seoChecks: 0 keyword in title, 1 FAQ count,
    // 2 body length, 3 summary, 4 cover. Reordering that list means renumbering these rows.
    void seo_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("digest");
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<int>("check");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QString>("text");
        // Puts n characters into one paragraph of one section, so the counted length is exactly n.
        const auto body = [](int n) -> QByteArray {
            return QByteArray("{\"sections\":[{\"paragraphs\":[\"") + QString(n, u'字').toUtf8() + "\"]}]}";
        };
        // Both limits are inclusive: 799 and 1601 fail, 800 and 1600 pass. The text carries the
        // current count, so it changes with the body.
        QTest::newRow("799") << "" << "" << body(799) << 2 << false << "字数 800–1600(当前 799)";
        QTest::newRow("800") << "" << "" << body(800) << 2 << true << "字数 800–1600(当前 800)";
        QTest::newRow("1600") << "" << "" << body(1600) << 2 << true << "字数 800–1600(当前 1600)";
        QTest::newRow("1601") << "" << "" << body(1601) << 2 << false << "字数 800–1600(当前 1601)";
        QTest::newRow("no paragraphs") << "" << "" << QByteArray("{\"sections\":[{}]}") << 2 << false << "字数 800–1600(当前 0)";
        QTest::newRow("summary 54") << "" << QString(54, u'字') << QByteArray("{}") << 3 << true << "摘要 ≤54 字";
        QTest::newRow("summary 55") << "" << QString(55, u'字') << QByteArray("{}") << 3 << false << "摘要 ≤54 字";
        // Zero characters are within the limit of 54, yet an empty summary fails: the check also
        // wants one to exist.
        QTest::newRow("summary empty") << "" << "" << QByteArray("{}") << 3 << false << "摘要 ≤54 字";
        // This keyword passes the check even though the title "无关" does not contain it. The next
        // row shows the same for a father named in the plane data.
        QTest::newRow("金渐层 used, any title") << "无关" << "" << QByteArray("{\"keywords_used\":[\"金渐层\"]}") << 0 << true
                                              << "标题含品种/关键词";
        QTest::newRow("plane father") << "无关" << "" << QByteArray("{\"data\":{\"plane\":{\"father\":\"墨砚\"}}}") << 0 << true
                                      << "标题含品种/关键词";
        QTest::newRow("keyword in title") << "布偶一窝" << "" << QByteArray("{\"keywords_used\":[\"布偶\"]}") << 0 << true
                                          << "标题含品种/关键词";
        QTest::newRow("no keyword") << "一窝" << "" << QByteArray("{\"keywords_used\":[\"布偶\"]}") << 0 << false
                                    << "标题含品种/关键词";
        // Only the number of entries counts here; the three maps are empty and still pass.
        QTest::newRow("three FAQ") << "" << "" << QByteArray("{\"faq\":[{},{},{}]}") << 1 << true << "FAQ ≥ 3 条";
        QTest::newRow("two FAQ") << "" << "" << QByteArray("{\"faq\":[{},{}]}") << 1 << false << "FAQ ≥ 3 条";
        // Unlike coverSource, this check does not fall back to the gallery: a gallery picture
        // alone leaves it failing.
        QTest::newRow("gallery is no cover") << "" << "" << QByteArray("{\"data\":{\"gallery\":[{\"url\":\"g\"}]}}") << 4 << false
                                             << "封面已设置";
        QTest::newRow("cover") << "" << "" << QByteArray("{\"cover\":{\"url\":\"c\"}}") << 4 << true << "封面已设置";
    }
    void seo()
    {
        QFETCH(QString, title);
        QFETCH(QString, digest);
        QFETCH(QByteArray, script);
        QFETCH(int, check);
        QFETCH(bool, passes);
        QFETCH(QString, text);
        const QList<article::SeoCheck> checks = article::seoChecks(title, digest, loaded(script));
        // Fixes the length before the list is indexed by the row's check number.
        QCOMPARE(checks.size(), 5);
        QCOMPARE(checks.at(check).text, text);
        QCOMPARE(checks.at(check).passes, passes);
    }

    void shuffleDrawsAgainOnTheSameStyle()
    {
        // A fixed seed makes the draw repeatable, which the second half of the test relies on.
        QRandomGenerator first(7);
        const ojson::Map drawn = article::shuffledStyle(ojson::Map(), first);
        QCOMPARE(drawn.size(), 6);
        // A draw must give each slot one of that slot's own variants; a missing key would read as
        // an empty text.
        for (const article::StyleSlot &slot : article::styleSlots())
            QVERIFY(slot.variants.contains(drawn.value(slot.key).toString()));
        // The same seed with its first draw as the current style: the second draw is kept.
        QRandomGenerator again(7);
        const ojson::Map next = article::shuffledStyle(drawn, again);
        QVERIFY(!article::sameStyle(next, drawn));
    }

private:
    // The host found by initTestCase, held until cleanupTestCase puts it back.
    QByteArray m_oss;
};

MEWSTEAD_TEST(TestArticleScript)
#include "test_article_script.moc"
