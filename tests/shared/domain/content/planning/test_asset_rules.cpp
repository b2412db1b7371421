// The asset library's rules: the list answer's defaults, columns, tag counts and
// filters, the one-click clips and caption, the backfill toast, the reuse
// picker's reading of the works list and of one work, and the attach body.
#include "shared/domain/content/planning/asset_rules.h"
#include "shared/core/utils/loose_json.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

namespace {

// Feeds hand-built JSON to the assets functions and compares the results with literals or, for the
// one-walk reader, with the separate readers. The helper below makes one library entry from an
// address, tags and a kind, and most slots start from it. The slots move from reading a list
// answer, through counting, filtering and choosing entries, to reading works and building the
// attach body. No slot leaves anything behind for another, so each can run alone.
QJsonObject asset(const QString &url, const QJsonArray &tags = {}, const char *kind = "cat_video")
{
    QJsonObject a{{"raw_url", url}, {"kind", kind}};
    // An entry made without tags has no "vision" key at all, not an empty one.
    // oneClickClipsInListOrder relies on this when it expects a clip with no "vision".
    if (!tags.isEmpty())
        a.insert("vision", QJsonObject{{"tags", tags}, {"action", "a"}});
    return a;
}

} // namespace

// Qt Test finds the private slots by name. A slot ending in _data fills a table, and the slot of
// the same name without that ending runs once per row, so the two must be renamed together.
class TestAssetRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listDefaults()
    {
        // The 3 is no object and is dropped, while the two empty objects stay: an entry needs no
        // field to be kept. The total then falls back to the kept entries, 2, not to the array's
        // length, 3.
        const assets::ListAnswer a = assets::readList(QJsonObject{{"list", QJsonArray{QJsonObject{}, 3, QJsonObject{}}}});
        QCOMPARE(a.list.size(), 2);
        QCOMPARE(a.total, 2); // no "total": the entries
        QCOMPARE(a.tagged, 0);
        // A null list reads as empty, yet a given total still stands beside it. The fraction is
        // cut, not rounded (9.7 gives 9), and a number sent as text is read as a number.
        const assets::ListAnswer b = assets::readList(QJsonObject{{"list", QJsonValue()}, {"total", 9.7}, {"tagged", "4"}});
        QCOMPARE(b.list.size(), 0);
        QCOMPARE(b.total, 9);
        QCOMPARE(b.tagged, 4);
    }

    // The one walk equals the reading it replaces (entries, counts, each kind, each tag list and
    // the tag counts) over odd forms: numbers and booleans as text, nulls, missing or misshapen
    // "vision" and "tags", non-object entries, a kind given as a number or a list.
    void oneWalkEqualsTheReadingsApart()
    {
        // The expected values are worked out by readList, tagsOf and tagCounts, so another odd
        // form needs only a new row here and no literal.
        const QJsonArray list{
            QJsonObject{{"kind", "cat_video"}, {"vision", QJsonObject{{"tags", QJsonArray{"日常", 7, 2.5, true, QJsonValue(), "", "日常"}}}}},
            QJsonObject{{"kind", 12}, {"vision", QJsonObject{{"tags", "日常"}}}},
            QJsonObject{{"kind", QJsonValue()}, {"vision", QJsonValue()}},
            3,
            QJsonObject{{"kind", ""}, {"vision", QJsonArray{"x"}}},
            QJsonValue(),
            QJsonObject{{"kind", QJsonArray{"a", 1}}, {"vision", QJsonObject{{"tags", QJsonArray{QJsonObject{{"k", 1}}, QJsonArray{"x"}}}}}},
            QJsonObject{{"kind", false}, {"vision", QJsonObject{{"tags", QJsonArray{"7", "b", "b"}}}}},
            QJsonObject{},
            QJsonObject{{"kind", "record_video"}, {"vision", QJsonObject{{"tags", QJsonValue()}}}},
        };
        // The four answers cover totals given as text and as a fraction, totals left out, a list
        // that is an object with a null total, and an answer with nothing in it.
        for (const QJsonObject &answer : {QJsonObject{{"list", list}, {"total", "30"}, {"tagged", 2.9}}, QJsonObject{{"list", list}},
                                          QJsonObject{{"list", QJsonObject{}}, {"total", QJsonValue()}}, QJsonObject{}}) {
            // The rows hold more than two different tags (日常, 7 and b among them), so a limit of 2
            // really cuts the counts.
            for (int limit : {12, 2}) {
                const assets::ListAnswer apart = assets::readList(answer);
                const assets::ListRead once = assets::readListOnce(answer, limit);
                QCOMPARE(once.list, apart.list);
                QCOMPARE(once.total, apart.total);
                QCOMPARE(once.tagged, apart.tagged);
                // Both lists grow in step with apart.list, so one index means the same entry in
                // all three. An element that is no object takes no place in any of them.
                QStringList kinds;
                QList<QStringList> tags;
                for (const QJsonObject &a : apart.list) {
                    kinds << mapStr(a, QStringLiteral("kind"));
                    tags << assets::tagsOf(a);
                }
                QCOMPARE(once.kinds, kinds);
                QCOMPARE(once.tagsOf, tags);
                QCOMPARE(once.tagCounts, assets::tagCounts(apart.list, limit));
            }
        }
        // 日常 stands twice in the first entry. The second entry gives it as bare text instead of a
        // list, which adds nothing, so the count is 2. Other tags also reach 2, and 日常 leads
        // because it is met first.
        QCOMPARE(assets::readListOnce(QJsonObject{{"list", list}}).tagCounts.first(), (std::pair<QString, int>{"日常", 2}));
    }

    void columns_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("columns");
        // 300 and 2000 try a narrow and a wide page, while 1000 and 1199 lie in the same band and
        // both give 5.
        QTest::newRow("narrow") << 300.0 << 2;
        QTest::newRow("1000") << 1000.0 << 5;
        QTest::newRow("1199") << 1199.0 << 5;
        QTest::newRow("wide") << 2000.0 << 6;
    }
    void columns()
    {
        QFETCH(qreal, width);
        QTEST(assets::columnsFor(width), "columns");
        // The 5.0 keeps the division in floating point: 952 / 5.0 is 190.4, where whole numbers
        // would give 190.
        QCOMPARE(assets::cardWidth(1000, 5), (1000 - 48) / 5.0);
    }

    void tagCounts()
    {
        // "b" once here and twice there counts 3; ties keep their first occurrence; a number tag by its digits.
        const QList<QJsonObject> list{asset("http://a", {"a", "b", ""}), asset("http://b", {"b", "b", 7, "c"}), asset("http://c", {"a"})};
        const auto counts = assets::tagCounts(list);
        // The empty tag is not counted, which leaves b, a, 7 and c.
        QCOMPARE(counts.size(), 4);
        // The count outranks the order of meeting: a is met before b, but 1 + 2 puts b ahead of
        // a's 1 + 1.
        QCOMPARE(counts.at(0), (std::pair<QString, int>{"b", 3}));
        QCOMPARE(counts.at(1), (std::pair<QString, int>{"a", 2}));
        QCOMPARE(counts.at(2), (std::pair<QString, int>{"7", 1}));
        QCOMPARE(counts.at(3), (std::pair<QString, int>{"c", 1}));
        QList<QJsonObject> many;
        // Fourteen different tags, 100 to 113, with one use each. The default limit keeps 12, and
        // since ties stay in order of meeting, the last one kept is 111.
        for (int i = 0; i < 14; ++i)
            many << asset("http://x", {QString::number(100 + i)});
        QCOMPARE(assets::tagCounts(many).size(), 12);
        QCOMPARE(assets::tagCounts(many).last().first, u"111"_qs);
    }

    void filters()
    {
        const QJsonObject a = asset("http://a", {"玩耍", 3}, "record_video");
        // An empty kind or tag switches that filter off, so an entry passes when both are empty.
        QVERIFY(assets::passes(a, {}, {}));
        // The chosen tag is text while the entry holds the number 3; they match because tags are
        // compared as text.
        QVERIFY(assets::passes(a, "record_video", "3"));
        QVERIFY(!assets::passes(a, "cat_video", {}));
        QVERIFY(!assets::passes(a, {}, "睡觉"));
        // An entry with no "vision" has no tags and so fails when a tag is asked for.
        QVERIFY(!assets::passes(QJsonObject{}, {}, "玩耍"));
    }

    void oneClickClipsInListOrder()
    {
        QJsonObject withSnap = asset("http://b", {"x"});
        withSnap.insert("snapshot_url", "http://b.jpg");
        const QList<QJsonObject> loaded{asset("http://a"), withSnap, asset("http://c")};
        // Chosen c first, then b, and one address no longer listed.
        const QJsonArray clips = assets::oneClickClips(loaded, {"http://c", "http://gone", "http://b"});
        // The address that is not among the loaded entries is skipped and leaves no empty clip
        // behind.
        QCOMPARE(clips.size(), 2);
        // b comes before c because the loaded list sets the order, not the order of choosing.
        // Comparing whole objects also fails on an extra key.
        QCOMPARE(clips.at(0).toObject(), (QJsonObject{{"url", "http://b"}, {"snapshot_url", "http://b.jpg"}, {"vision", withSnap.value("vision")}}));
        // A missing snapshot is written as empty text, but a missing "vision" is left out.
        QCOMPARE(clips.at(1).toObject(), (QJsonObject{{"url", "http://c"}, {"snapshot_url", ""}}));
    }

    void captions_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("caption");
        QTest::newRow("meng") << "meng" << "karaoke";
        QTest::newRow("premium") << "premium" << "minimal";
        QTest::newRow("pro") << "pro" << "bar";
        QTest::newRow("warm") << "warm" << "stroke";
        // "custom" and the empty key get the same caption as "meng".
        QTest::newRow("custom") << "custom" << "karaoke";
        QTest::newRow("none") << "" << "karaoke";
    }
    void captions()
    {
        QFETCH(QString, key);
        QTEST(assets::captionOf(key), "caption");
    }

    void backfillToasts_data()
    {
        QTest::addColumn<qint64>("tagged");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("error");
        // The ll suffix matters: Qt Test checks a cell's type against its column, and a plain 0 is
        // an int, not a qint64. With a total of 0 the toast is no error, although nothing was
        // tagged.
        QTest::newRow("nothing to do") << 0ll << 0ll << "没有需要识别的素材" << false;
        QTest::newRow("all") << 5ll << 5ll << "AI 已识别 5 段素材" << false;
        QTest::newRow("part") << 2ll << 5ll << "已识别 2/5 段(部分失败,可重试)" << false;
        // Nothing tagged out of 5 is an error, while 2 out of 5 in the row above is an ordinary
        // toast.
        QTest::newRow("none") << 0ll << 5ll << "AI 识别失败(视觉服务可能未配置),请重试" << true;
    }
    void backfillToasts()
    {
        QFETCH(qint64, tagged);
        QFETCH(qint64, total);
        const assets::Toast t = assets::backfillToast(tagged, total);
        QTEST(t.text, "text");
        QTEST(t.error, "error");
    }

    void reuseReading()
    {
        // A work comes in two shapes: id and title nested under "project", or a flat id, here as
        // text, with "topic_title".
        const QJsonObject works{{"list", QJsonArray{QJsonObject{{"project", QJsonObject{{"id", 3}, {"title", "t"}}}, {"filled", 1}, {"total", 4}},
                                                    QJsonObject{{"id", "5"}, {"topic_title", "话题"}, {"filled", 2}, {"total", 2}},
                                                    QJsonObject{{"id", 0}}, "junk"}}};
        const QList<assets::ReuseWork> rows = assets::reuseWorks(works);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).id, 3);
        QCOMPARE(rows.at(0).title, u"t"_qs);
        QCOMPARE(rows.at(0).filled, 1);
        QCOMPARE(rows.at(0).total, 4);
        QCOMPARE(rows.at(1).id, 5);
        QCOMPARE(rows.at(1).title, u"话题"_qs);
        QCOMPARE(rows.at(1).filled, 2);
        QCOMPARE(rows.at(2).title, u"项目"_qs);

        // A clip twice on shot 2 marks it once; a clip on shot 9 marks nothing.
        const QJsonArray shotList{QJsonObject{{"no", 1}, {"visual", "v1"}}, QJsonObject{{"no", 2.0}}, 7};
        const QJsonObject script{{"shots", shotList}};
        const QJsonObject project{{"script", script}};
        const QJsonArray clips{QJsonObject{{"shot_no", 2}}, QJsonObject{{"shot_no", 2}}, QJsonObject{{"shot_no", 9}}};
        // The clips lie beside "project", not inside it, and are tied to a shot by matching
        // "shot_no" with the shot's "no".
        const QJsonObject detail{{"project", project}, {"clips", clips}};
        const QList<assets::ReuseShot> shots = assets::reuseShots(detail);
        // The 7 among the shots is no object and makes no row.
        QCOMPARE(shots.size(), 2);
        QVERIFY(!shots.at(0).filled);
        QCOMPARE(shots.at(0).visual, u"v1"_qs);
        QVERIFY(shots.at(1).filled);
        QCOMPARE(assets::reuseShots(QJsonObject{}).size(), 0);
    }

    void attachBody()
    {
        QJsonObject a = asset("http://a", {"x"});
        // "source" is set by attachBody, not read from the entry. Without a snapshot the key is
        // left out here, where a one-click clip writes empty text.
        QCOMPARE(assets::attachBody(a, 2), (QJsonObject{{"shot_no", 2}, {"raw_url", "http://a"}, {"source", "library"}, {"vision", a.value("vision")}}));
        a.insert("snapshot_url", "http://s");
        a.remove("vision");
        QCOMPARE(assets::attachBody(a, 1), (QJsonObject{{"shot_no", 1}, {"raw_url", "http://a"}, {"source", "library"}, {"snapshot_url", "http://s"}}));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included after it
// or its slots cannot be found.
MEWSTEAD_TEST(TestAssetRules)

#include "test_asset_rules.moc"
