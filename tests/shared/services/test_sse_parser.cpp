#include "shared/core/net/sse_parser.h"
#include "tests/support/test_registry.h"

#include <QJsonDocument>
#include <QTest>

namespace {
// "name=json|name=json" for a compact comparison.
QString render(const QList<SseEvent> &events)
{
    QStringList parts;
    for (const SseEvent &e : events)
        parts << e.event + u'=' + QString::fromUtf8(QJsonDocument(e.data).toJson(QJsonDocument::Compact));
    return parts.join(u'|');
}
} // namespace

class TestSseParser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reads_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("ok");
        using L = QList<QByteArray>;

        QTest::newRow("one event") << L{"event: content_delta\ndata: {\"t\":\"a\"}\n\n"}
                                   << QStringLiteral("content_delta={\"t\":\"a\"}") << true;
        QTest::newRow("second data line dropped")
            << L{"event: x\ndata: {\"a\":1}\ndata: {\"b\":2}\n\n"} << QStringLiteral("x={\"a\":1}") << true;
        QTest::newRow("data without event") << L{"data: {\"a\":1}\n\n"} << QString() << true;
        QTest::newRow("non-object payload clears the name")
            << L{"event: x\ndata: [1,2]\ndata: {\"a\":1}\n"} << QString() << true;
        QTest::newRow("no JSON clears the name")
            << L{"event: x\ndata: {oops\ndata: {\"a\":1}\n"} << QString() << true;
        QTest::newRow("comment and id inside an event")
            << L{"event: x\n: keep-alive\nid: 7\ndata: {\"a\":1}\n"} << QStringLiteral("x={\"a\":1}") << true;
        QTest::newRow("other field ignored")
            << L{"event: x\nretry: 10\ndata: {\"a\":1}\n"} << QStringLiteral("x={\"a\":1}") << true;
        QTest::newRow("empty line clears the name")
            << L{"event: x\n\ndata: {\"a\":1}\n"} << QString() << true;
        QTest::newRow("name and data trimmed")
            << L{"event:  tool_use \ndata:   {\"a\":1}  \n"} << QStringLiteral("tool_use={\"a\":1}") << true;
        QTest::newRow("wide spaces trimmed too")
            << L{"event:\u3000x\u00A0\ndata:\u3000{\"a\":\"\u3000\"}\u2003\n"} << QStringLiteral("x={\"a\":\"\u3000\"}") << true;
        QTest::newRow("later event line replaces the name")
            << L{"event: a\nevent: b\ndata: {}\n"} << QStringLiteral("b={}") << true;
        QTest::newRow("CRLF split between CR and LF")
            << L{"event: x\r", "\ndata: {\"a\":1}\r", "\n\r", "\nevent: y\r\ndata: {}\r\n"}
            << QStringLiteral("x={\"a\":1}|y={}") << true;
        // A lone CR ends a line too; the LF that may follow it belongs to the same line end.
        QTest::newRow("bare CR") << L{"event: x\rdata: {\"a\":1}\r\revent: y\rdata: {}\r"}
                                 << QStringLiteral("x={\"a\":1}|y={}") << true;
        QTest::newRow("UTF-8 split inside a sequence")
            << L{"event: content_delta\ndata: {\"t\":\"\xE5", "\x96", "\xB5\"}\n"}
            << QStringLiteral("content_delta={\"t\":\"喵\"}") << true;
        QTest::newRow("last line without a line end")
            << L{"event: x\ndata: {\"a\":1}"} << QStringLiteral("x={\"a\":1}") << true;
        QTest::newRow("leading byte order mark") << L{"\xEF\xBB\xBF"
                                                      "event: x\ndata: {}\n"}
                                                 << QStringLiteral("x={}") << true;
        QTest::newRow("malformed UTF-8") << L{"event: x\ndata: {\"a\":\"\xFF\"}\n"} << QString() << false;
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
        for (qsizetype at = 0; at < body.size(); at += 16384)
            QVERIFY(parser.feed(QByteArrayView(body).sliced(at, std::min<qsizetype>(16384, body.size() - at)), out));
        QVERIFY(parser.finish(out));
        QCOMPARE(out.size(), 2);
        QCOMPARE(out[0].event, u"big"_qs);
        QCOMPARE(out[0].dataText, "{\"t\":\"" + text + "\"}");
        QCOMPARE(out[0].data.value("t").toString(), QString::fromUtf8(text));
        QCOMPARE(render({out[1]}), QStringLiteral("small={\"n\":1}"));
    }

    void reads()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QString, expected);
        QFETCH(bool, ok);
        // The same bytes as given, and one byte at a time.
        for (int pass = 0; pass < 2; ++pass) {
            SseParser parser;
            QList<SseEvent> out;
            bool good = true;
            for (const QByteArray &chunk : chunks) {
                if (pass == 0) {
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
