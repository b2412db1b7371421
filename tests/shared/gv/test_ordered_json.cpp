// The order-keeping JSON value type: reading, writing, shared handles, depth cap.

#include "shared/core/json/ordered_hash.h"
#include "shared/core/json/ordered_json.h"
#include "tests/shared/gv/gv_test_util.h"
#include "tests/support/test_registry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>
#include <vector>

// A slot named with _data fills a table, and QTest runs the slot of the same name once for each
// row; the other slots stand alone and build their own values.
class TestOrderedJson : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("key order kept") << QByteArray(R"({"b":1,"a":2,"c":{"z":1,"y":2}})")
                                        << QByteArray(R"({"b":1,"a":2,"c":{"z":1,"y":2}})");
        // A number with a fraction or an exponent is held as a real and written so that it reads
        // as a real again: 2.50 loses its last zero, -0.0 keeps its sign, and 1e3 comes out as
        // 1000.0, while the plain 1 stays an integer.
        QTest::newRow("real stays real") << QByteArray(R"([1.0,1,-0.0,2.50,1e3])") << QByteArray(R"([1.0,1,-0.0,2.5,1000.0])");
        QTest::newRow("big and small reals") << QByteArray(R"([1e21,1e-7,15E299])")
                                             << QByteArray(R"([1e+21,1e-7,1.5e+300])");
        // The last number is one above the greatest int64, so it is held as a double: its digits
        // are rounded on writing and the .0 marks it as a real.
        QTest::newRow("int64 edges") << QByteArray(R"([9223372036854775807,-9223372036854775808,9223372036854775808])")
                                     << QByteArray(R"([9223372036854775807,-9223372036854775808,9223372036854776000.0])");
        // The later value wins but takes over the place of the first: a becomes 3 and still stands
        // before b.
        QTest::newRow("duplicate key keeps first place") << QByteArray(R"({"a":1,"b":2,"a":3})") << QByteArray(R"({"a":3,"b":2})");
        // The slash, U+00E9 and the surrogate pair come out plain, the last two as UTF-8 bytes,
        // while the quote, the backslash and the control characters keep their escapes.
        QTest::newRow("escapes") << QByteArray("[\"a\\\"b\\\\c\\/d\\n\\t\\u0001\\u00e9\\ud83d\\ude3a\"]")
                                 << QByteArray("[\"a\\\"b\\\\c/d\\n\\t\\u0001\xc3\xa9\xf0\x9f\x98\xba\"]");
        // Half of a surrogate pair has no UTF-8 form, so it can only be written back as its
        // escape.
        QTest::newRow("lone surrogate escaped") << QByteArray("[\"x\\ud800y\"]") << QByteArray("[\"x\\ud800y\"]");
        QTest::newRow("white space") << QByteArray(" {\n \"a\" : [ true , false , null ] } ")
                                     << QByteArray(R"({"a":[true,false,null]})");
    }
    void roundTrip()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, written);
        QString error;
        const std::optional<ojson::Value> v = ojson::read(input, &error);
        QVERIFY2(v, qPrintable(error));
        QCOMPARE(ojson::write(*v), written);
        // Written text must be a fixed point: reading it and writing it again may not change a
        // byte.
        QCOMPARE(ojson::write(*ojson::read(written)), written);
    }

    void rejects_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("trailing comma") << QByteArray("[1,]");
        QTest::newRow("NaN literal") << QByteArray("[NaN]");
        QTest::newRow("leading zero") << QByteArray("[01]");
        QTest::newRow("bare fraction") << QByteArray("[1.]");
        QTest::newRow("unterminated") << QByteArray("{\"a\":\"x");
        QTest::newRow("control char") << QByteArray("[\"a\x01\"]");
        QTest::newRow("two values") << QByteArray("1 2");
        QTest::newRow("bad escape") << QByteArray("[\"\\x\"]");
        // The 300 brackets are all closed again, so the text is well formed and only its nesting
        // can be the ground for refusal.
        QTest::newRow("too deep") << QByteArray(QByteArray(300, '[') + QByteArray(300, ']'));
    }
    void rejects()
    {
        QFETCH(QByteArray, input);
        QString error;
        QVERIFY(!ojson::read(input, &error));
        QVERIFY(error.startsWith(QStringLiteral("FormatException: ")));
    }

    void depthCapIsInclusive()
    {
        QVERIFY(ojson::read(QByteArray(QByteArray(ojson::kMaxDepth, '[') + QByteArray(ojson::kMaxDepth, ']'))));
        QVERIFY(!ojson::read(QByteArray(ojson::kMaxDepth + 1, '{')));
        // Far beyond the cap: refused, not a stack overflow.
        QVERIFY(!ojson::read(QByteArray(200000, '[')));
    }

    void handlesAreShared()
    {
        ojson::Map m;
        ojson::List l{1, 2};
        m.insert(QStringLiteral("l"), l);
        // The map holds the same list as l, not a copy, so an append after the insert shows in the
        // map too.
        l.append(3);
        QCOMPARE(gvtest::bytes(m), QByteArray(R"({"l":[1,2,3]})"));
        // The deep copy cuts this sharing: the 4 appended next reaches the list inside m but not
        // the one inside copy.
        const ojson::Value copy = ojson::deepCopy(m);
        l.append(4);
        QCOMPARE(gvtest::bytes(copy), QByteArray(R"({"l":[1,2,3]})"));
        QVERIFY(m.remove(QStringLiteral("l")));
        m.insert(QStringLiteral("z"), 1);
        m.insert(QStringLiteral("a"), 2);
        QCOMPARE(gvtest::bytes(m), QByteArray(R"({"z":1,"a":2})"));
    }

    void largeMaps()
    {
        ojson::Map m;
        for (int i = 0; i < 40; ++i)
            m.insert(QString::number(i), i);
        m.insert(QStringLiteral("7"), -7);
        QVERIFY(m.remove(QStringLiteral("3")));
        QVERIFY(!m.remove(QStringLiteral("3")));
        QCOMPARE(m.size(), 39);
        QCOMPARE(m.value(QStringLiteral("7")).toInt(), -7);
        QCOMPARE(m.value(QStringLiteral("39")).toInt(), 39);
        QVERIFY(!m.contains(QStringLiteral("3")));
        // With "3" gone the order runs 0, 1, 2, 4, so index 3 holds "4". Writing "7" a second time
        // changed its value but added no entry.
        QCOMPARE((m.begin() + 3)->first, QStringLiteral("4"));
        // This takes out 26 of the 39 keys and leaves 0 to 2 and 30 to 39, which makes 13. Lookups
        // must still find the keys whose positions have moved, such as "35", and a new key must
        // still go last.
        for (int i = 4; i < 30; ++i)
            QVERIFY(m.remove(QString::number(i)));
        QCOMPARE(m.size(), 13);
        QCOMPARE(m.value(QStringLiteral("35")).toInt(), 35);
        m.insert(QStringLiteral("x"), 1);
        QCOMPARE((m.end() - 1)->first, QStringLiteral("x"));
        QCOMPARE(m.value(QStringLiteral("x")).toInt(), 1);
    }

    // A long text hashed once and then changed in place (by its only other holder) hashes as the
    // changed text, and a text equal to it but made apart hashes alike.
    void aLongTextChangedInPlaceHashesAnew()
    {
        ojson::Map map;
        map.insert(u"content"_qs, QString(9000, u'猫'));
        const size_t first = ojson::contentHash(map);
        QCOMPARE(ojson::contentHash(map), first);
        QString text = map.value(u"content"_qs).toString();
        // Replacing the map's value drops its share of the buffer, so the write through text[4500]
        // need not detach and can change the characters where they lie. A hash remembered for that
        // buffer alone would now be stale.
        map.insert(u"content"_qs, QString());
        text[4500] = u'狗';
        map.insert(u"content"_qs, text);
        const size_t changed = ojson::contentHash(map);
        QVERIFY(changed != first);
        ojson::Map apart;
        QString copy(9000, u'猫');
        copy[4500] = u'狗';
        apart.insert(u"content"_qs, copy);
        QCOMPARE(ojson::contentHash(apart), changed);
        QCOMPARE(ojson::contentHash(map), changed);
    }

    // A tree's write mark moves with every write anywhere in it (a map or list deep in it, a
    // child put in another's place, even by an equal copy), never with reading it or with writes
    // to another tree.
    void aWriteAnywhereInATreeMovesItsMark()
    {
        // Each call parses the text anew, so no two trees share a node and one row's write can't
        // reach the next row.
        const auto tree = [] {
            return ojson::read(R"({"id":1,"object":{"title":"t","space":{"above":8}},"list":[{"name":"a"},[1,2]]})")->toMap();
        };
        // Gives a handle to child i of the list, not a copy, so a write through the result lands
        // in the tree of m.
        const auto inner = [](const ojson::Map &m, int i) { return m.value(u"list"_qs).toList().at(i); };
        const std::vector<std::pair<const char *, std::function<void(ojson::Map &)>>> writes{
            {"top key", [](ojson::Map &m) { m.insert(u"id"_qs, 2); }},
            {"a map two deep", [](ojson::Map &m) { m.value(u"object"_qs).toMap().value(u"space"_qs).toMap().insert(u"above"_qs, 9); }},
            {"a map in a list", [&](ojson::Map &m) { inner(m, 0).toMap().insert(u"name"_qs, u"b"_qs); }},
            {"a list in a list", [&](ojson::Map &m) { inner(m, 1).toList().append(3); }},
            {"a list slot", [](ojson::Map &m) { m.value(u"list"_qs).toList()[1] = qint64(4); }},
            {"a key removed", [](ojson::Map &m) { m.value(u"object"_qs).toMap().remove(u"title"_qs); }},
            {"a list emptied", [&](ojson::Map &m) { inner(m, 1).toList().clear(); }},
            {"a child by its copy", [](ojson::Map &m) { m.insert(u"object"_qs, ojson::deepCopy(m.value(u"object"_qs))); }},
        };
        for (const auto &[what, write] : writes) {
            ojson::Map m = tree();
            const ojson::Map other = tree();
            // The mark is taken before the reads and compared twice: it must be the same after
            // them and differ after the one write. The other tree is const, yet its inner map can
            // be written, as constness covers only the outer handle.
            const size_t before = ojson::writeMark(m);
            // Reading, hashing, writing out and writes to another tree leave it.
            (void)ojson::contentHash(m);
            (void)ojson::write(m);
            for (const ojson::Value &e : m.value(u"list"_qs).toList())
                (void)e.toMap().value(u"name"_qs);
            other.value(u"object"_qs).toMap().insert(u"title"_qs, u"x"_qs);
            QVERIFY2(ojson::writeMark(m) == before, what);
            write(m);
            QVERIFY2(ojson::writeMark(m) != before, what);
        }
    }

    void nonFiniteWritesNull()
    {
        // JSON has no form for infinity or NaN, so both are written as null and can't be read back
        // as reals.
        QCOMPARE(gvtest::bytes(ojson::List{std::numeric_limits<double>::infinity(), std::nan("")}),
                 QByteArray("[null,null]"));
    }

    void textForms()
    {
        // The text form leaves keys and strings without quotes, so it is not JSON; 2.0 still shows
        // its fraction.
        QCOMPARE(ojson::textForm(gvtest::parse(R"({"a":[1,2.0,null,true,"x"]})")),
                 QStringLiteral("{a: [1, 2.0, null, true, x]}"));
    }

    void qtBridge()
    {
        const ojson::Value v = gvtest::parse(R"({"b":[1,2.5],"a":"x"})");
        const QJsonValue q = ojson::toQt(v);
        // QJsonObject keeps its keys sorted, so the way through Qt loses the order b, a for good,
        // and coming back doesn't restore it. The number 1 returns as an integer, not as 1.0.
        QCOMPARE(QJsonDocument(q.toObject()).toJson(QJsonDocument::Compact), QByteArray(R"({"a":"x","b":[1,2.5]})"));
        QCOMPARE(gvtest::bytes(ojson::fromQt(q)), QByteArray(R"({"a":"x","b":[1,2.5]})"));
    }
};

MEWSTEAD_TEST(TestOrderedJson)
#include "test_ordered_json.moc"
