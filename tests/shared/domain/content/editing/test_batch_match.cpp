// Which shot a recovered file goes on, and how the matcher's answer is read.
#include "shared/domain/content/editing/batch_match.h"
#include "tests/support/test_registry.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Checks how file names and a matcher's JSON reply are turned into shot numbers, using a small
// list of shots numbered from 1 to n. The assign test carries a set of taken shots from one file
// to the next, so the order of the names decides the result. The other tests feed in replies and
// shots with wrong kinds, ranges and duplicates, and expect the bad entries to be skipped while
// the good ones still count.
QList<QJsonObject> shotRows(int n)
{
    QList<QJsonObject> out;
    for (int i = 1; i <= n; ++i)
        out << QJsonObject{{"no", i}, {"visual", QString::number(i)}};
    return out;
}

} // namespace

class TestBatchMatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Files added one after another take free shots in turn.
    void assign_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<qint64>>("filled");
        QTest::addColumn<QStringList>("shots"); // "" for "不传"
        // The copy also asks for shot 2, which the file before it has just taken, so it gets the
        // first free one, 3.
        QTest::newRow("numbers and a copy") << QStringList{"1.mp4", "2.mp4", "2 copy.mp4"} << QList<qint64>{}
                                            << QStringList{"1", "2", "3"};
        QTest::newRow("shot with a clip") << QStringList{"3.mp4"} << QList<qint64>{3} << QStringList{"1"};
        QTest::newRow("three digits at most") << QStringList{"1234.mp4"} << QList<qint64>{} << QStringList{"1"};
        // The second name does start with digits, but there is no shot 7 among the four, so it
        // takes the next free shot after 1.
        QTest::newRow("no leading number") << QStringList{"a1.mp4", "07_hall.mp4"} << QList<qint64>{} << QStringList{"1", "2"};
        QTest::newRow("all taken") << QStringList{"1.mp4", "x.mp4"} << QList<qint64>{2, 3, 4} << QStringList{"1", ""};
    }
    void assign()
    {
        QFETCH(QStringList, names);
        QFETCH(QList<qint64>, filled);
        QFETCH(QStringList, shots);
        const QList<qint64> nos = batchShotNos(shotRows(4));
        QSet<qint64> taken(filled.begin(), filled.end());
        QStringList got;
        for (const QString &n : names) {
            const std::optional<qint64> s = batchAssign(n, nos, taken);
            // batchAssign only picks; the caller must record the choice. Without this insert "2
            // copy.mp4" would land on shot 2 again.
            if (s)
                taken.insert(*s);
            got << (s ? QString::number(*s) : QString());
        }
        QCOMPARE(got, shots);
    }

    void readsTheNumberOf123()
    {
        QList<QJsonObject> many;
        for (int i : {123, 7})
            many << QJsonObject{{"no", i}};
        QCOMPARE(batchAssign("1234.mp4", batchShotNos(many), {}), std::optional<qint64>(123));
        // Only positive whole numbers count as shot numbers: the text "2", 0 and 1.5 are skipped
        // and 4 remains.
        QCOMPARE(batchShotNos({QJsonObject{{"no", "2"}}, QJsonObject{{"no", 0}}, QJsonObject{{"no", 1.5}}, QJsonObject{{"no", 4}}}),
                 QList<qint64>{4});
        // The ending is compared without regard to case, and a bare "mp4" with no dot before it is
        // no video.
        QVERIFY(batchIsVideo("CLIP.MOV") && !batchIsVideo("p.jpg") && !batchIsVideo("mp4"));
    }

    void matchAnswer()
    {
        // Of seven entries two survive for two clips. The bare 5 is no map, clip 0 keeps its first
        // place, and clips 2 and -1 are out of range. Shot 0 is refused without using up clip 1,
        // whose later entry is still read.
        const QJsonObject reply = QJsonDocument::fromJson(
            "{\"assign\":[5,{\"clip\":0,\"shot_no\":2,\"reason\":\"伸懒腰\"},{\"clip\":0,\"shot_no\":3},"
            "{\"clip\":1,\"shot_no\":0},{\"clip\":2,\"shot_no\":1},{\"clip\":-1,\"shot_no\":1},"
            "{\"clip\":1,\"shot_no\":2,\"reason\":7}],\"visions\":[{\"action\":\"a\"},\"x\"]}").object();
        const QList<MatchPlace> places = readMatchAssign(reply, 2);
        QCOMPARE(places.size(), 2);
        QCOMPARE(places[0].clip, 0);
        QCOMPARE(places[0].shotNo, qint64(2));
        QCOMPARE(places[0].reason, QStringLiteral("伸懒腰"));
        QCOMPARE(places[1].clip, 1); // two clips may share a shot
        QCOMPARE(places[1].shotNo, qint64(2));
        QCOMPARE(places[1].reason, QStringLiteral("7"));
        // One slot per clip, by position: "x" is no object, so the second clip gets an empty
        // optional and the first keeps its place.
        const QList<std::optional<QJsonObject>> visions = readMatchVisions(reply, 2);
        QCOMPARE(visions[0], std::optional<QJsonObject>(QJsonObject{{"action", "a"}}));
        QVERIFY(!visions[1]);
        QVERIFY(readMatchAssign(QJsonObject{{"assign", "x"}}, 2).isEmpty());
        // Numbers past the 64-bit range place nothing (their conversion was undefined).
        QVERIFY(readMatchAssign(QJsonDocument::fromJson("{\"assign\":[{\"clip\":0,\"shot_no\":1e300},"
                                                        "{\"clip\":1e300,\"shot_no\":1}]}").object(), 2)
                    .isEmpty());
        QCOMPARE(batchShotNos({QJsonObject{{"no", 1e300}}, QJsonObject{{"no", 3}}}), QList<qint64>{3});

        // Shot 2 is in the excluded set and drops out. What is sent on is number, visual and line;
        // the tip stays behind.
        const QJsonArray open = matchShots({QJsonObject{{"no", 1}, {"visual", "v"}, {"say", "s"}, {"tip", "t"}},
                                            QJsonObject{{"no", 2}}, QJsonObject{{"no", "x"}}},
                                           {2});
        // An undefined value removes its key from a QJsonObject, so the second expected object
        // holds nothing but its number, which is passed on as the text "x".
        QCOMPARE(open, (QJsonArray{QJsonObject{{"no", 1}, {"visual", "v"}, {"say", "s"}},
                                   QJsonObject{{"no", "x"}, {"visual", QJsonValue::Undefined}, {"say", QJsonValue::Undefined}}}));
    }
};
MEWSTEAD_TEST(TestBatchMatch)

#include "test_batch_match.moc"
