// The picture note's script: its nine keys, and the rules of tags, cover
// keywords, pack pictures and the copied text.
#include "shared/core/json/ordered_json.h"
#include "shared/domain/content/editing/note_script.h"
#include "tests/support/test_registry.h"

#include <QTest>

namespace {

// Neither the read result nor its kind is checked here, so a fixture must be valid JSON holding a
// map.
NoteScript noteOf(const QByteArray &json, const QString &topic = {})
{
    return NoteScript::read(ojson::read(json)->toMap(), topic);
}

} // namespace

class TestNoteScript : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTripsNineKeys()
    {
        // The keys are given out of order and with wrong kinds on purpose, so the output shows
        // both the fixed order and the conversions.
        const NoteScript n = noteOf("{\"extra\":1,\"keywords_used\":[3],\"cover\":{\"photo\":\"p\",\"frame\":2.0,\"url\":null},"
                                    "\"images\":[\"a\",5],\"image_plan\":[{\"no\":1,\"desc\":\"d\"},\"x\"],\"tags\":[\"#猫\"],"
                                    "\"body\":\" 正文 \",\"title\":\" 标题 \",\"titles\":[\"t\"]}");
        // Numbers in the text lists become text (5 to "5"), a plan entry that is no map is
        // dropped, and so is the unknown key. The title is trimmed but the body keeps its spaces.
        // The cover goes through untouched, with its null url and real 2.0.
        QCOMPARE(ojson::write(n.build()),
                 QByteArray("{\"titles\":[\"t\"],\"title\":\"标题\",\"body\":\" 正文 \",\"tags\":[\"#猫\"],"
                            "\"image_plan\":[{\"no\":1,\"desc\":\"d\"}],\"images\":[\"a\",\"5\"],"
                            "\"cover\":{\"photo\":\"p\",\"frame\":2.0,\"url\":null},\"keywords_used\":[\"3\"]}"));
        // Eight keys are written above; the ninth, the pack address, appears only once it is set,
        // and then last. The change is made on a copy, so n stays without it.
        NoteScript packed = n;
        packed.packUrl = QStringLiteral("https://p/1");
        QVERIFY(ojson::write(packed.build()).endsWith(",\"pack_url\":\"https://p/1\"}"));
        QCOMPARE(*noteOf("{\"pack_url\":\"u\"}").packUrl, QStringLiteral("u"));
    }

    // The order is the title itself, then the first candidate, then the topic. What counts is
    // whether the key is present: an empty title was stored as such and must not be refilled from
    // "titles" or the topic.
    void titleFallbacks_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("title");
        QTest::newRow("first candidate") << QByteArray("{\"titles\":[\"a\",\"b\"]}") << "a";
        QTest::newRow("topic") << QByteArray("{}") << "选题";
        QTest::newRow("present and empty") << QByteArray("{\"title\":\"\",\"titles\":[\"a\"]}") << "";
    }
    void titleFallbacks()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, title);
        QCOMPARE(noteOf(script, QStringLiteral("选题")).title, title);
    }

    // Hashes go wherever they stand, not just in front, so " #猫#咪 " joins into one tag. What is
    // blank after that, or already among the note's tags, gives no tag.
    void newTag_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("tag"); // empty: nothing added
        QTest::newRow("hashes removed") << " #猫#咪 " << "猫咪";
        QTest::newRow("only a hash") << "#" << "";
        QTest::newRow("already there") << "金渐层" << "";
        QTest::newRow("blank") << "   " << "";
    }
    void newTag()
    {
        QFETCH(QString, typed);
        QFETCH(QString, tag);
        const NoteScript n = noteOf("{\"tags\":[\"金渐层\"]}");
        // "No tag" is turned into empty text here so that one column can hold both outcomes.
        QCOMPARE(n.newTag(typed).value_or(QString()), tag);
    }

    // Keywords already used win outright and are not mixed with the tags. Without them the first
    // four tags stand in, without their hash: five tags in, "a" to "d" out.
    void composeKeywords()
    {
        QCOMPARE(noteOf("{\"tags\":[\"#a\",\"b\",\"c\",\"d\",\"e\"]}").composeKeywords(), QStringList({"a", "b", "c", "d"}));
        QCOMPARE(noteOf("{\"tags\":[\"#a\"],\"keywords_used\":[\"k1\",\"k2\"]}").composeKeywords(), QStringList({"k1", "k2"}));
    }

    // A cover goes in front of the images only through its url, the composed picture. With a null
    // url the raw photo is not put in its place, and the list starts at the first image.
    void packImages_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QStringList>("images");
        QTest::newRow("composed cover first") << QByteArray("{\"cover\":{\"photo\":\"p\",\"url\":\"c\"},\"images\":[\"a\",\"b\"]}")
                                              << QStringList{"c", "a", "b"};
        QTest::newRow("uncomposed photo not sent") << QByteArray("{\"cover\":{\"photo\":\"p\",\"url\":null},\"images\":[\"a\"]}")
                                                   << QStringList{"a"};
        QTest::newRow("nothing") << QByteArray("{}") << QStringList{};
    }
    void packImages()
    {
        QFETCH(QByteArray, script);
        QFETCH(QStringList, images);
        QCOMPARE(noteOf(script).packImages(), images);
    }

    // Title, body and tags are trimmed and joined by a blank line, and an empty part leaves no
    // gap: with only a body the text is just "B". Tags get exactly one hash, whether stored with
    // it or not, and duplicates are kept, hence "#猫 #猫".
    void copyText_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("text");
        QTest::newRow("all") << QByteArray("{\"title\":\" T \",\"body\":\"B\",\"tags\":[\"#猫\",\"猫\"]}") << "T\n\nB\n\n#猫 #猫";
        QTest::newRow("no tags, no title") << QByteArray("{\"title\":\"\",\"body\":\" B \"}") << "B";
    }
    void copyText()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, text);
        QCOMPARE(noteOf(script).copyText(), text);
    }

    // A cover map without "style" takes the default; a stored style is returned as it is.
    void coverStyleDefaultsToMeng()
    {
        QCOMPARE(noteOf("{\"cover\":{}}").coverStyle(), QStringLiteral("meng"));
        QCOMPARE(noteOf("{\"cover\":{\"style\":\"pro\"}}").coverStyle(), QStringLiteral("pro"));
    }
};

MEWSTEAD_TEST(TestNoteScript)
#include "test_note_script.moc"
