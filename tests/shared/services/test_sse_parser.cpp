/*
 * Checks the event stream parser and the JSON text helpers: which lines become events, which texts
 * count as one object, and which string is picked from an object. Rows for the JSON helpers are
 * also run through Qt's reader, so a wrong expectation fails before the helper is judged, and the
 * random test takes its expectations from Qt alone. The parser tests keep one order of calls: feed
 * the chunks, then finish, which deals with what is left at the end of the body. Both calls add to
 * the same event list and return false when the bytes are not valid UTF-8.
 */
#include "shared/core/json/json_text.h"
#include "shared/core/net/sse_parser.h"
#include "tests/support/test_registry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTest>

namespace {
// "name=json|name=json" for a compact comparison.
QString render(const QList<SseEvent> &events)
{
    QStringList parts;
    for (const SseEvent &e : events)
        parts << e.event + u'=' + QString::fromUtf8(QJsonDocument(e.data()).toJson(QJsonDocument::Compact));
    // No events give an empty string, which is what rows expecting nothing compare with.
    return parts.join(u'|');
}

// What Qt's reader makes of a text: whether it is one object.
bool qtReadsObject(const QByteArray &text)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
    // The type is checked as well as the error, because an array also parses without one.
    return err.error == QJsonParseError::NoError && doc.isObject();
}

// The assistant's piece as read through Qt's object.
QString pieceThroughObject(const QByteArray &text)
{
    const QJsonObject data = QJsonDocument::fromJson(text).object();
    // The order of the keys decides, not their order in the text. A missing key, a value that is
    // no string and an empty string pass the search on: an empty text with delta x gives x.
    for (const char *key : {"text", "delta", "content"}) {
        const QJsonValue v = data.value(QLatin1String(key));
        if (v.isString() && !v.toString().isEmpty())
            return v.toString();
    }
    return QString();
}

// The keys and their order must match the loop in pieceThroughObject, since the tests expect the
// same piece from both.
QString pieceOf(const QByteArray &text)
{
    return json::firstText(text, {QLatin1StringView("text"), QLatin1StringView("delta"), QLatin1StringView("content")});
}

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8);
    // decode gives a lazy result, and turning it into a QString is what runs the decoder. Without
    // this step hasError would be asked before a byte was read.
    const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

// depth counts the outer object as one level and adds depth - 1 arrays: nested(3) is {"a":[[1]]}.
QByteArray nested(int depth, const QByteArray &inner = "1")
{
    return "{\"a\":" + QByteArray(depth - 1, '[') + inner + QByteArray(depth - 1, ']') + "}";
}
} // namespace

class TestSseParser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The split into chunks is part of a row, since line ends and characters may be cut anywhere.
    // ok is the joint result of the feeds and of finish; a dropped line alone does not make it
    // false.
    void reads_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("ok");
        using L = QList<QByteArray>;

        QTest::newRow("one event") << L{"event: content_delta\ndata: {\"t\":\"a\"}\n\n"}
                                   << QStringLiteral("content_delta={\"t\":\"a\"}") << true;
        // One event takes one data line. The event stream standard would join the two with a line
        // feed, but here {"b":2} is neither joined nor given as an event of its own.
        QTest::newRow("second data line dropped")
            << L{"event: x\ndata: {\"a\":1}\ndata: {\"b\":2}\n\n"} << QStringLiteral("x={\"a\":1}") << true;
        QTest::newRow("data without event") << L{"data: {\"a\":1}\n\n"} << QString() << true;
        // The array is valid JSON but no object. It takes the name x with it, so the good data
        // line after it has no name and gives no event.
        QTest::newRow("non-object payload clears the name")
            << L{"event: x\ndata: [1,2]\ndata: {\"a\":1}\n"} << QString() << true;
        QTest::newRow("no JSON clears the name")
            << L{"event: x\ndata: {oops\ndata: {\"a\":1}\n"} << QString() << true;
        // A line that starts with a colon is a comment. Neither it nor the id line may clear the
        // name that the data line still needs.
        QTest::newRow("comment and id inside an event")
            << L{"event: x\n: keep-alive\nid: 7\ndata: {\"a\":1}\n"} << QStringLiteral("x={\"a\":1}") << true;
        QTest::newRow("other field ignored")
            << L{"event: x\nretry: 10\ndata: {\"a\":1}\n"} << QStringLiteral("x={\"a\":1}") << true;
        QTest::newRow("empty line clears the name")
            << L{"event: x\n\ndata: {\"a\":1}\n"} << QString() << true;
        QTest::newRow("name and data trimmed")
            << L{"event:  tool_use \ndata:   {\"a\":1}  \n"} << QStringLiteral("tool_use={\"a\":1}") << true;
        // U+3000, U+00A0 and U+2003 are trimmed around the name and the data, while the U+3000
        // inside the JSON string has to survive.
        QTest::newRow("wide spaces trimmed too")
            << L{"event:\u3000x\u00A0\ndata:\u3000{\"a\":\"\u3000\"}\u2003\n"} << QStringLiteral("x={\"a\":\"\u3000\"}") << true;
        QTest::newRow("later event line replaces the name")
            << L{"event: a\nevent: b\ndata: {}\n"} << QStringLiteral("b={}") << true;
        // An LF that opens a chunk after a closing CR must not count as a second line end. It
        // would make an empty line, which clears the name x before its data arrives.
        QTest::newRow("CRLF split between CR and LF")
            << L{"event: x\r", "\ndata: {\"a\":1}\r", "\n\r", "\nevent: y\r\ndata: {}\r\n"}
            << QStringLiteral("x={\"a\":1}|y={}") << true;
        // A lone CR ends a line too; the LF that may follow it belongs to the same line end.
        QTest::newRow("bare CR") << L{"event: x\rdata: {\"a\":1}\r\revent: y\rdata: {}\r"}
                                 << QStringLiteral("x={\"a\":1}|y={}") << true;
        // The character is the three bytes E5 96 B5, spread here over three chunks, so the parser
        // has to carry the unfinished sequence from one feed to the next.
        QTest::newRow("UTF-8 split inside a sequence")
            << L{"event: content_delta\ndata: {\"t\":\"\xE5", "\x96", "\xB5\"}\n"}
            << QStringLiteral("content_delta={\"t\":\"喵\"}") << true;
        // No line end follows, so this event can come out at finish at the latest.
        QTest::newRow("last line without a line end")
            << L{"event: x\ndata: {\"a\":1}"} << QStringLiteral("x={\"a\":1}") << true;
        // The literal is split because the e of event is a hex digit and would be taken into the
        // \xBF escape. The mark must not become part of the field name, or the line would not be
        // read as an event line.
        QTest::newRow("leading byte order mark") << L{"\xEF\xBB\xBF"
                                                      "event: x\ndata: {}\n"}
                                                 << QStringLiteral("x={}") << true;
        // The byte FF occurs nowhere in UTF-8. The line gives no event, and unlike a line of bad
        // JSON it turns ok to false.
        QTest::newRow("malformed UTF-8") << L{"event: x\ndata: {\"a\":\"\xFF\"}\n"} << QString() << false;
        // What was read before the cut stays in the list; the unfinished sequence shows in the
        // return value alone.
        QTest::newRow("sequence cut by the end of the body")
            << L{"event: x\ndata: {\"a\":1}\n", "\xE5\x96"} << QStringLiteral("x={\"a\":1}") << false;
    }

    // A data line far longer than what follows it becomes the event's text as it came, and the
    // bytes after it (the next event, in the same chunk) are read on.
    void aLongEventAndTheNextInOneChunk()
    {
        const QByteArray text = QByteArray(300'000, 'a') + "喵";
        const QByteArray body = "event: big\ndata: {\"t\":\"" + text + "\"} \n\nevent: small\ndata: {\"n\":1}\n";
        SseParser parser;
        QList<SseEvent> out;
        // The body of 300,048 bytes goes in as 19 pieces of at most 16,384. The last piece holds
        // the end of the long line and the whole next event.
        for (qsizetype at = 0; at < body.size(); at += 16384)
            QVERIFY(parser.feed(QByteArrayView(body).sliced(at, std::min<qsizetype>(16384, body.size() - at)), out));
        QVERIFY(parser.finish(out));
        QCOMPARE(out.size(), 2);
        QCOMPARE(out[0].event, u"big"_qs);
        // The space after the closing brace is trimmed, and the rest is byte for byte what was
        // sent.
        QCOMPARE(out[0].dataText, "{\"t\":\"" + text + "\"}");
        QCOMPARE(out[0].data().value("t").toString(), QString::fromUtf8(text));
        QCOMPARE(render({out[1]}), QStringLiteral("small={\"n\":1}"));
    }

    // The data line is checked to be one object as Qt's reader would read it, without building it.
    void checksAnObject_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("object");
        // The expectations follow Qt where it is looser than the JSON standard: .5 and 1. are
        // taken, as is an unknown escape. For doubles the range counts: 1e400 is too large and
        // 1e-400 too small, so both are refused, while 4.9e-324, the smallest positive double, is
        // taken.
        const QList<std::pair<const char *, bool>> rows = {
            {"{}", true}, {" { } ", true}, {"{\"a\":1}", true},
            {"{\"a\" : [ 1 , \"x\" , true , false , null , { } , [ ] ] , \"b\" : {\"c\":-2.5e-3}}", true},
            {"\xEF\xBB\xBF{}", true}, {" \xEF\xBB\xBF{}", false},
            {"[]", false}, {"1", false}, {"\"x\"", false}, {"", false}, {"   ", false},
            // Escapes: an unknown one stands for its character; \u needs four hex digits.
            {"{\"a\":\"\\\" \\\\ \\/ \\b \\f \\n \\r \\t \\u00e9 \\ud83d\\ude00 \\ud800\"}", true},
            {"{\"a\":\"\\q\"}", true}, {"{\"a\":\"\\u00G9\"}", false}, {"{\"a\":\"\\u00\"}", false},
            {"{\"a\":\"\\\xE5\x96\xB5\"}", false},
            // Bytes that are no UTF-8: overlong, a surrogate, past U+10FFFF, cut short.
            {"{\"a\":\"\xC0\x80\"}", false}, {"{\"a\":\"\xE0\x80\xAF\"}", false}, {"{\"a\":\"\xED\xA0\x80\"}", false},
            {"{\"a\":\"\xF4\x90\x80\x80\"}", false}, {"{\"a\":\"\xE5\x96\"}", false}, {"{\"a\":\"\xB5\"}", false}, {"{\"a\":\"\x01\t\"}", true}, {"{\"\xE5\x96\xB5\":\"\xF0\x9F\x98\x80\"}", true},
            // Numbers as Qt's scan and conversion take them.
            {"{\"a\":.5}", true}, {"{\"a\":1.}", true}, {"{\"a\":-0}", true}, {"{\"a\":01}", false},
            {"{\"a\":-}", false}, {"{\"a\":+1}", false}, {"{\"a\":1e}", false}, {"{\"a\":0x1}", false},
            {"{\"a\":99999999999999999999}", true}, {"{\"a\":1e400}", false}, {"{\"a\":1e-400}", false},
            {"{\"a\":4.9e-324}", true},
            // Malformed and truncated.
            {"{\"a\":1,}", false}, {"{,}", false}, {"{\"a\"}", false}, {"{\"a\":}", false}, {"{1:2}", false},
            {"{\"a\":[1,]}", false}, {"{\"a\":[}", false}, {"{\"a\":{]}", false}, {"{\"a\":1 2}", false},
            {"{\"a\":tru}", false}, {"{\"a\":nulll}", false}, {"{\"a\":TRUE}", false}, {"{\"a\":1}x", false},
            {"{\"a\":1}}", false}, {"{\"a\":1}{}", false}, {"{\"a\":1}\f", false}, {"{\f\"a\":1}", false},
            {"{\"a\":\"x", false}, {"{\"a\":\"x\\", false}, {"{\"a", false}, {"{", false}, {"{\"a\":[[", false},
        };
        // The text is its own row name, so a failure shows which text it was.
        for (const auto &[text, object] : rows)
            QTest::newRow(text) << QByteArray(text) << object;
        // The length is given because a construction from the bare pointer would stop at the NUL.
        // The 11 bytes include the NUL and both braces.
        QTest::newRow("NUL inside a string") << QByteArray("{\"a\":\"x\0y\"}", 11) << true;
        QTest::newRow("NUL after the object") << QByteArray("{\"a\":1}\0", 8) << false;
        // The outer object and 1023 arrays make the deepest text that is accepted. One level more
        // is refused, whether the levels are arrays or maps.
        QTest::newRow("1024 levels") << nested(1024) << true;
        QTest::newRow("1025 levels") << nested(1025) << false;
        QTest::newRow("1025 levels, maps") << QByteArray("{\"a\":").repeated(1025) + "1" + QByteArray(1025, '}') << false;
        // As an integer, 100,000 sevens are far beyond the largest double, about 1.8e308. The same
        // digits after "0." in the next row are a value near 0.78, so length alone is no reason to
        // refuse.
        QTest::newRow("a number of 100,000 digits") << "{\"a\":" + QByteArray(100'000, '7') + "}" << false;
        QTest::newRow("a real of 100,000 digits") << "{\"a\":0." + QByteArray(100'000, '7') + "}" << true;
    }

    // Accepted texts under 200 bytes are also tried at each shorter length. The limit keeps the
    // deep and long rows out of that loop, whose cost grows with the square of the length.
    void checksAnObject()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, object);
        QCOMPARE(qtReadsObject(text), object); // the row says what Qt's reader does
        QCOMPARE(json::isObjectText(text), object);
        // Every cut short of the whole is not an object (the check reads nothing past the end).
        if (object && text.size() < 200)
            for (qsizetype n = 0; n < text.size(); ++n)
                QCOMPARE(json::isObjectText(QByteArrayView(text).first(n)), qtReadsObject(text.first(n)));
    }

    // Texts near valid ones, bytes changed, dropped and repeated at random: the check says what
    // Qt's reader says, and of what it reads the piece is the object's.
    void agreesWithQtOnNearTexts()
    {
        const QList<QByteArray> seeds = {
            "{\"text\":\"a\\u00e9\\ud83d\\ude00\\n\",\"delta\":[1,2.5e3,{\"x\":null}],\"content\":\"\xE5\x96\xB5\"}",
            "{ \"delta\" : \"\\\"q\\\\\" , \"text\" : true , \"n\" : -0.5E+2 , \"m\" : { \"k\" : [ ] } }",
            "{\"content\":\"c\",\"text\":\"\",\"t\\u0065xt\":\"last\",\"a\":[[[\"]\"]]]}",
        };
        // Nearly all of these bytes mean something to a JSON reader. A control character and the
        // three bytes of one character are added, so that edits also hit string contents and break
        // UTF-8.
        const QByteArray alphabet = "{}[]:,\"\\ u0e9.-+Ee1tfnrl\t\n\x01\xE5\x96\xB5";
        // The fixed seed gives the same texts in each run, so a failure can be repeated.
        QRandomGenerator random(98);
        int objects = 0;
        for (int round = 0; round < 20'000; ++round) {
            QByteArray text = seeds[round % seeds.size()];
            for (int edits = 1 + random.bounded(3); edits > 0; --edits) {
                // bounded leaves out its upper limit, so the + 1 lets at equal the size. An insert
                // there appends, while a removal or a repeat there changes nothing.
                const qsizetype at = random.bounded(int(text.size()) + 1);
                switch (random.bounded(3)) {
                case 0: text.insert(at, alphabet.at(random.bounded(int(alphabet.size())))); break;
                case 1: text.remove(at, 1 + random.bounded(3)); break;
                // Repeats the one to four bytes that start at this place, which yields doubled
                // commas, brackets and digits.
                default: text.insert(at, text.mid(at, 1 + random.bounded(4))); break;
                }
            }
            if (!isUtf8(text)) // the stream is checked as UTF-8 before any line is read
                continue;
            const bool object = qtReadsObject(text);
            if (json::isObjectText(text) != object)
                QFAIL(qPrintable(QStringLiteral("the check differs from Qt on ") + QString::fromLatin1(text.toPercentEncoding("{}[]:,\" "))));
            if (object) {
                ++objects;
                // Refused texts are left out, because they have no object to compare the piece
                // with.
                if (pieceOf(text) != pieceThroughObject(text))
                    QFAIL(qPrintable(QStringLiteral("the piece differs from the object's on ") + QString::fromLatin1(text.toPercentEncoding("{}[]:,\" "))));
            }
        }
        // Keeps the test meaningful: if the edits broke nearly all texts, the comparison of the
        // pieces would hardly run.
        QVERIFY(objects > 1000);
    }

    // The assistant's piece read from the text: the object's, for the same event.
    void readsThePiece_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("piece");
        QTest::newRow("text") << QByteArray("{\"text\":\"喵\"}") << u"喵"_qs;
        QTest::newRow("delta after an empty text") << QByteArray("{\"text\":\"\",\"delta\":\"x\"}") << u"x"_qs;
        // The string inside the delta object is not taken for the piece; an object as value passes
        // the search on to content.
        QTest::newRow("content after non-strings")
            << QByteArray("{\"text\":3,\"delta\":{\"text\":\"in\"},\"content\":\"c\"}") << u"c"_qs;
        QTest::newRow("text before delta, whatever the order")
            << QByteArray("{\"delta\":\"d\",\"text\":\"t\"}") << u"t"_qs;
        QTest::newRow("the last of a key written twice")
            << QByteArray("{\"text\":\"first\",\"text\":\"last\"}") << u"last"_qs;
        // The later, empty text replaces "first", and as an empty string it then passes the search
        // on to delta, which gives d.
        QTest::newRow("a later empty one wins too")
            << QByteArray("{\"text\":\"first\",\"delta\":\"d\",\"text\":\"\"}") << u"d"_qs;
        QTest::newRow("an escaped key") << QByteArray("{\"t\\u0065xt\":\"e\"}") << u"e"_qs;
        // The unknown escape \q yields a plain q. The space before the q in the expected literal
        // is removed again before the comparison.
        QTest::newRow("escapes") << QByteArray("{\"text\":\"a\\n\\\"b\\\\\\/\\t\\u00e9\\q\"}")
                                 << u"a\n\"b\\/\té q"_qs.remove(u' ');
        QTest::newRow("a surrogate pair, raw and escaped")
            << QByteArray("{\"text\":\"\xF0\x9F\x98\x80\\ud83d\\ude00\"}") << u"😀😀"_qs;
        QTest::newRow("a lone surrogate and NUL")
            << QByteArray("{\"text\":\"\\ud800\\u0000\"}") << QString(QChar(0xD800)).append(QChar(0));
        QTest::newRow("inside a member only") << QByteArray("{\"a\":{\"text\":\"no\"},\"b\":[\"text\",\"no\"]}") << QString();
        QTest::newRow("none") << QByteArray("{\"text\":null,\"delta\":[\"x\"],\"content\":false}") << QString();
    }

    void readsThePiece()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, piece);
        QCOMPARE(pieceThroughObject(text), piece); // the row says what the object gives
        QCOMPARE(pieceOf(text), piece);
    }

    // Hostile lines of a few megabytes are dropped, at no cost beyond their size, and the
    // event after each still reads.
    void dropsHostileLinesAndReadsOn()
    {
        const qsizetype n = 4 * 1024 * 1024;
        // Unclosed arrays, a huge number, unclosed strings and nested maps. The repeated {"a": has
        // five bytes, so n / 5 copies make a line of about the same size as the others.
        const QList<QByteArray> lines = {
            QByteArray(n, '['), "{\"a\":" + QByteArray(n, '['), "{\"a\":" + QByteArray(n, '9') + "}",
            "{\"a\":\"" + QByteArray(n, 'x'), "{\"a\":\"" + QByteArray(n, '\\'),
            QByteArray("{\"a\":").repeated(n / 5),
        };
        for (const QByteArray &line : lines) {
            SseParser parser;
            QList<SseEvent> out;
            const QByteArray body = "event: x\ndata: " + line + "\nevent: y\ndata: {\"n\":1}\n";
            // The hostile lines are valid UTF-8 and merely no objects, so feed has to return true
            // and go on to the next event.
            QVERIFY(parser.feed(body, out));
            QVERIFY(parser.finish(out));
            QCOMPARE(render(out), u"y={\"n\":1}"_qs);
        }
    }

    void reads()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QString, expected);
        QFETCH(bool, ok);
        // The same bytes as given, and one byte at a time.
        for (int pass = 0; pass < 2; ++pass) {
            // A new parser for each pass, because it holds unfinished lines and the current name
            // between feeds.
            SseParser parser;
            QList<SseEvent> out;
            bool good = true;
            for (const QByteArray &chunk : chunks) {
                if (pass == 0) {
                    // The call stands left of the && so that it runs even after an earlier
                    // failure. The other way round, the rest of the bytes would not be fed and the
                    // events could not be compared.
                    good = parser.feed(chunk, out) && good;
                } else {
                    for (char c : chunk)
                        good = parser.feed(QByteArrayView(&c, 1), out) && good;
                }
            }
            good = parser.finish(out) && good;
            QCOMPARE(render(out), expected);
            QCOMPARE(good, ok);
        }
    }
};
MEWSTEAD_TEST(TestSseParser)
#include "test_sse_parser.moc"
