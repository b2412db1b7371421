// A work's card in the works list: its texts and where a tap leads.
#include "shared/domain/content/works/work_card.h"
#include "tests/support/test_registry.h"

#include <QJsonDocument>
#include <QTest>

namespace {
// JSON written with single quotes.
QJsonObject work(const QString &json)
{
    // A record that doesn't parse becomes an empty object, which the rules would then treat as an
    // unnamed work.
    return QJsonDocument::fromJson(json.toUtf8().replace('\'', '"')).object();
}
} // namespace

class TestWorkCard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void texts_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("filled");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("cover");
        QTest::addColumn<QString>("summary");
        // The script's title is trimmed and comes before the titles list; the filled count of 2
        // goes into the summary.
        QTest::newRow("ready video") << "{'cover': 'https://c/1.jpg', 'script': {'title': ' 早安 ', 'titles': ['x']}}" << 2
                                     << "早安" << "https://c/1.jpg" << "已有 2 段素材,可补也可直接出";
        QTest::newRow("video without material") << "{'topic_title': '话题', 'script': {'titles': []}}" << 0 << "话题"
                                                << "" << "脚本已备好,交给它素材就能出";
        // A number in the titles list is read as text and still comes before the topic title.
        QTest::newRow("titles first entry as text") << "{'script': {'titles': [12]}, 'topic_title': 't'}" << 0 << "12"
                                                    << "" << "脚本已备好,交给它素材就能出";
        // A note's cover is taken from the script, and a relative address is accepted for the
        // card.
        QTest::newRow("unnamed note") << "{'kind': 'note', 'script': {'cover': {'url': 'c.jpg'}}}" << 0 << "未命名"
                                      << "c.jpg" << "文案已生成,还差图片";
        // Only the keys of the platforms object matter, not the values 1 and 2. The names don't
        // follow the record's order, which has xhs first.
        QTest::newRow("published to two platforms")
            << "{'published': {'platforms': {'xhs': 1, 'douyin': 2}}}" << 0 << "未命名" << "" << "已发 抖音 · 小红书";
        // A published record that names no platform still counts as published.
        QTest::newRow("published without platforms") << "{'published': {'note': 'n'}}" << 0 << "未命名" << ""
                                                     << "已发布";
        // The compose error replaces the usual summary even though a segment is filled.
        QTest::newRow("failed") << "{'compose_result': {'error': '素材太短'}}" << 1 << "未命名" << "" << "素材太短";
        // With no poster_url in the script, the cover counts as the finished poster.
        QTest::newRow("poster being made") << "{'kind': 'poster', 'cover': 'https://p/c.jpg', 'script': {}}" << 0
                                           << "未命名" << "https://p/c.jpg" << "海报已生成";
        // Neither an address in poster_url nor a cover exists, so the poster counts as still in
        // the making.
        QTest::newRow("poster working") << "{'kind': 'poster', 'script': {'poster_url': ''}}" << 0 << "未命名" << ""
                                        << "正在出片,出完自动更新";
        QTest::newRow("packed note") << "{'kind': 'note', 'script': {'pack_url': 'p'}}" << 0 << "未命名" << ""
                                     << "已打包取件";
    }
    void texts()
    {
        QFETCH(QString, record);
        QFETCH(int, filled);
        const QJsonObject w = work(record);
        // The info comes first because the cover depends on the kind it holds and the summary on
        // the whole of it.
        const WorkInfo info = workInfoOf(w, filled);
        QTEST(workCardTitle(w), "title");
        QTEST(workCardCover(w, info.kind), "cover");
        QTEST(workCardSummary(w, info), "summary");
    }

    void routes_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("filled");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("params");
        // 0 stands for no growth cat, and the tap then leads to the named view.
        QTest::addColumn<qint64>("growthCat");
        // A growth work with a cat leads to that cat: the view and its parameters stay empty and
        // only the id 12 is set.
        QTest::newRow("growth work ready") << "{'id': 7, 'cat_ids': [12], 'script': {'source': 'growth'}}" << 1 << ""
                                           << "{}" << qint64(12);
        // Without a cat to lead to, the same work opens its detail like an ordinary one.
        QTest::newRow("growth work without cats")
            << "{'id': 7, 'cat_ids': [], 'script': {'source': 'growth', 'title': 't'}}" << 1 << "workDetail"
            << "{'id':7,'title':'t'}" << qint64(0);
        // Being done outranks the growth source, so even with a cat listed the work goes to the
        // desk and the cat id stays 0.
        QTest::newRow("growth work done goes to the desk")
            << "{'id': 7, 'cat_ids': ['12'], 'status': 'done', 'output_url': 'https://v', 'script': {'source': 'growth'}}"
            << 1 << "publishChannels" << "{'projectId':7}" << qint64(0);
        QTest::newRow("done video") << "{'id': 3, 'status': 'done', 'output_url': 'https://v'}" << 0
                                    << "publishChannels" << "{'projectId':3}" << qint64(0);
        // The published record alone is enough to send the tap to the detail; the row has no
        // status or output.
        QTest::newRow("published video") << "{'id': 3, 'published': {'x': 1}}" << 0 << "workDetail"
                                         << "{'id':3,'title':'未命名'}" << qint64(0);
        // Nothing is filled yet, so the tap leads to the shooting view.
        QTest::newRow("video without material") << "{'id': 3}" << 0 << "creationShoot" << "{'id':3,'title':'未命名'}"
                                                << qint64(0);
        // A missing id is expected as an explicit null. QJsonObject tells a null value from an
        // absent key, so leaving the key out would fail the comparison.
        QTest::newRow("no id") << "{'status': 'composing'}" << 0 << "workDetail" << "{'id':null,'title':'未命名'}"
                               << qint64(0);
        // Being packed doesn't change where a note leads.
        QTest::newRow("note") << "{'id': 4, 'kind': 'note', 'script': {'pack_url': 'p'}}" << 0 << "creationNote"
                              << "{'id':4,'title':'未命名'}" << qint64(0);
        QTest::newRow("article") << "{'id': 5, 'kind': 'article'}" << 0 << "articleNote" << "{'id':5,'title':'未命名'}"
                                 << qint64(0);
        // The cover alone makes a poster ready for the desk, with no status needed; the next row
        // lacks it and goes to the detail.
        QTest::newRow("poster done") << "{'id': 6, 'kind': 'poster', 'cover': 'https://p'}" << 0 << "publishChannels"
                                     << "{'projectId':6}" << qint64(0);
        QTest::newRow("poster working") << "{'id': 6, 'kind': 'poster'}" << 0 << "workDetail"
                                        << "{'id':6,'title':'未命名'}" << qint64(0);
    }
    void routes()
    {
        QFETCH(QString, record);
        QFETCH(int, filled);
        QFETCH(QString, params);
        const QJsonObject w = work(record);
        const WorkRoute r = workRouteOf(w, workInfoOf(w, filled));
        QTEST(r.viewId, "view");
        // The expected parameters go through the same parser as the record, so key order and
        // spacing don't matter.
        QCOMPARE(r.params, work(params));
        QTEST(r.growthCatId, "growthCat");
    }
};
MEWSTEAD_TEST(TestWorkCard)

#include "test_work_card.moc"
