// The state a work shows, derived from its record.
#include "shared/domain/content/works/work_state.h"
#include "tests/support/test_registry.h"

#include <QJsonDocument>
#include <QTest>

namespace {
// JSON written with single quotes.
QJsonObject work(const char *json)
{
    // Every single quote becomes a double one, so a record cannot hold an apostrophe inside its
    // text. JSON that fails to parse gives an empty object, so a mistyped row would quietly be
    // tested as the bare record.
    return QJsonDocument::fromJson(QByteArray(json).replace('\'', '"')).object();
}
} // namespace

// Qt Test runs derivation once for each row of derivation_data, pairing the two by name; labels
// has no table and runs once. The rows pin the order in which the rules win, so most of them carry
// two competing facts, such as a published map beside a composing status.
class TestWorkState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void derivation_data()
    {
        // QFETCH finds a column by its name and checks its type, so both must agree with
        // derivation. "filled" goes into workInfoOf, while "keptFilled" is the count expected
        // back.
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("filled");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("keptFilled");
        QTest::addColumn<QString>("error"); // "-": none

        QTest::newRow("bare record") << "{}" << 0 << "needMaterial" << "video" << 0 << "-";
        QTest::newRow("bare record with shots") << "{}" << 3 << "ready" << "video" << 3 << "-";
        QTest::newRow("published empty map") << "{'published': {}}" << 0 << "needMaterial" << "video" << 0 << "-";
        // A published map with a key in it outranks the status, while the empty map in the row
        // above counts as not published.
        QTest::newRow("published wins over composing")
            << "{'published': {'platform': 'xhs'}, 'status': 'composing'}" << 2 << "published" << "video" << 2 << "-";
        // The key alone publishes, even with an empty url. A note reports no filled shots: 4 go in
        // and 0 come out.
        QTest::newRow("published note") << "{'kind': 'note', 'published': {'url': ''}}" << 4 << "published" << "note"
                                        << 0 << "-";
        QTest::newRow("published poster") << "{'kind': 'poster', 'published': {'x': 1}}" << 0 << "published"
                                          << "poster" << 0 << "-";
        // 'oss/x.mp4' is no http address, so "done" is not believed and the 2 filled shots make
        // the work ready.
        QTest::newRow("done without a web output")
            << "{'status': 'done', 'output_url': 'oss/x.mp4', 'compose_result': {}}" << 2 << "ready" << "video" << 2
            << "-";
        QTest::newRow("done with a web output") << "{'status': 'done', 'output_url': 'https://c/x.mp4'}" << 0
                                                << "done" << "video" << 0 << "-";
        QTest::newRow("blank error") << "{'compose_result': {'error': '   '}}" << 0 << "needMaterial" << "video" << 0
                                     << "-";
        // An error outranks the done status, and its text is trimmed for display.
        QTest::newRow("error trimmed") << "{'status': 'done', 'compose_result': {'error': ' 素材太短 '}}" << 3
                                       << "failed" << "video" << 3 << "素材太短";
        // A new composing run hides the error left by the last one: the state is working and no
        // error is reported.
        QTest::newRow("composing over an old error")
            << "{'status': 'composing', 'compose_result': {'error': 'x'}}" << 1 << "working" << "video" << 1 << "-";
        QTest::newRow("unknown kind follows video") << "{'kind': 'reel', 'status': 'composing'}" << 1 << "working"
                                                    << "reel" << 1 << "-";
        // pack_url is enough for done without any images, and the 5 filled shots passed in are
        // dropped as for other notes.
        QTest::newRow("note packed without images") << "{'kind': 'note', 'script': {'pack_url': 'p'}}" << 5 << "done"
                                                    << "note" << 0 << "-";
        // A cover counts as material when it has a web address; the local 'c.jpg' in the next row
        // leaves the note without any.
        QTest::newRow("note with a web cover") << "{'kind': 'note', 'script': {'cover': {'url': 'https://i/c.jpg'}}}"
                                               << 0 << "ready" << "note" << 0 << "-";
        QTest::newRow("note with a local cover") << "{'kind': 'note', 'script': {'cover': {'url': 'c.jpg'}}}" << 0
                                                 << "needMaterial" << "note" << 0 << "-";
        QTest::newRow("note with images") << "{'kind': 'note', 'script': {'images': ['a']}}" << 0 << "ready" << "note"
                                          << 0 << "-";
        // What counts is that post_id has a value, not that it is non-zero: 0 publishes, while
        // null in the next row does not.
        QTest::newRow("article site post 0") << "{'kind': 'article', 'script': {'site': {'post_id': 0}}}" << 0
                                             << "published" << "article" << 0 << "-";
        QTest::newRow("article site post null") << "{'kind': 'article', 'script': {'site': {'post_id': null}}}" << 0
                                                << "needMaterial" << "article" << 0 << "-";
        // An empty article_url still publishes, because the key is present. A draft id, two rows
        // down, gets no further than done.
        QTest::newRow("article sent to the account") << "{'kind': 'article', 'script': {'mp': {'article_url': ''}}}"
                                                     << 0 << "published" << "article" << 0 << "-";
        QTest::newRow("article draft") << "{'kind': 'article', 'script': {'mp': {'draft_media_id': 'm'}}}" << 0
                                       << "done" << "article" << 0 << "-";
        QTest::newRow("article blank body") << "{'kind': 'article', 'script': {'body': '  ', 'blocks': []}}" << 0
                                            << "needMaterial" << "article" << 0 << "-";
        // A single block is enough for ready even when it is empty; the row above shows that an
        // empty list and a blank body are not.
        QTest::newRow("article blocks") << "{'kind': 'article', 'script': {'blocks': [{}]}}" << 0 << "ready"
                                        << "article" << 0 << "-";
        // An empty poster_url is taken as the answer, so the cover is not tried and the poster
        // stays working. Null in the next row does pass the search on to the cover, whose leading
        // space does no harm.
        QTest::newRow("poster empty url ends the search")
            << "{'kind': 'poster', 'cover': 'https://i/p.jpg', 'script': {'poster_url': ''}}" << 0 << "working"
            << "poster" << 0 << "-";
        QTest::newRow("poster null url takes the cover")
            << "{'kind': 'poster', 'cover': ' https://i/p.jpg', 'script': {'poster_url': null}}" << 0 << "done"
            << "poster" << 0 << "-";
        QTest::newRow("poster output") << "{'kind': 'poster', 'output_url': 'http://i/p.jpg'}" << 0 << "done"
                                       << "poster" << 0 << "-";
    }
    void derivation()
    {
        QFETCH(QString, record);
        QFETCH(int, filled);
        QFETCH(QString, error);
        const WorkInfo info = workInfoOf(work(record.toUtf8().constData()), filled);
        QFETCH(QString, state);
        // workStateName gives the qualified name, so the table's "ready" is compared as
        // "WorkState.ready".
        QCOMPARE(workStateName(info.state), QStringLiteral("WorkState.") + state);
        QTEST(info.kind, "kind");
        QTEST(info.filled, "keptFilled");
        QCOMPARE(info.error.value_or(QStringLiteral("-")), error);
    }

    void labels()
    {
        // The WorkInfo is built by hand with no filled shots and no error, so next() is checked
        // apart from the derivation.
        const auto info = [](WorkState s, const char *kind) { return WorkInfo{s, QLatin1String(kind), 0, {}}; };
        // The same ready state names a different next step for each kind, so next() has to look at
        // both the state and the kind.
        QCOMPARE(info(WorkState::ready, "article").next(), QStringLiteral("继续写"));
        QCOMPARE(info(WorkState::ready, "note").next(), QStringLiteral("打包取件"));
        QCOMPARE(info(WorkState::ready, "poster").next(), QStringLiteral("出片"));
        QCOMPARE(info(WorkState::needMaterial, "note").next(), QStringLiteral("添加照片"));
        QCOMPARE(info(WorkState::done, "note").next(), QStringLiteral("去发布台"));
        QCOMPARE(info(WorkState::failed, "video").next(), QStringLiteral("重试"));
        QCOMPARE(workStateLabel(WorkState::done), QStringLiteral("已出片"));
        QCOMPARE(workStateLabel(WorkState::published), QStringLiteral("已发布"));
    }
};
MEWSTEAD_TEST(TestWorkState)

#include "test_work_state.moc"
