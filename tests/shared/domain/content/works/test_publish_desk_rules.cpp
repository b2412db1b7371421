// The publish desk's rules: view parameters, the hand-off, the account plan's tab,
// the schedule text, the fit factor, the registration's grade and local copy.
#include "shared/domain/content/works/publish_desk_rules.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {
// Single quotes are swapped for double quotes before parsing, so a fixture can't hold an
// apostrophe in its text. Text that doesn't parse, or whose root isn't an object, comes back as an
// empty object without an error.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json).replace('\'', '"')).object();
}
// Order matters here: a hand-off that names no platform is expected on "douyin", the first key.
const QStringList kKeys{"douyin", "xhs", "bilibili", "shipinhao"};
} // namespace

// Qt Test runs each test slot by itself and, where a slot of the same name plus _data exists, once
// per row of that table, so both names must change together.
class TestPublishDeskRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsTheViewParameters_data()
    {
        QTest::addColumn<QString>("params");
        QTest::addColumn<qint64>("id"); // -1: none
        QTest::newRow("number") << "{'projectId': 7}" << qint64(7);
        QTest::newRow("text") << "{'projectId': '12'}" << qint64(12);
        // A projectId that is present but unreadable ends the search: the valid id 3 beside it is
        // not taken instead.
        QTest::newRow("no number") << "{'projectId': 'x', 'id': 3}" << qint64(-1);
        QTest::newRow("id") << "{'id': 3}" << qint64(3);
        // A fraction is refused, not cut down to 3.
        QTest::newRow("fraction") << "{'id': 3.5}" << qint64(-1);
    }
    void readsTheViewParameters()
    {
        QFETCH(QString, params);
        QFETCH(qint64, id);
        // The byte array from toUtf8() lives until the end of this full expression, which keeps
        // the pointer valid while obj reads it.
        const PublishDeskParams p = publishDeskParams(obj(params.toUtf8().constData()));
        QCOMPARE(p.projectId.value_or(-1), id);
        QVERIFY(!p.handoff);
    }

    void readsTheHandoff()
    {
        // The media entry is trimmed, while 'data:x' and the number 3 are dropped. One address
        // remains, so asset_url is not used. The ftp cover is dropped too, and '#猫 ' and '猫'
        // become one tag.
        const PublishHandoff h = readHandoff(
            obj("{'platform': 'xhs', 'queue_id': 12, 'kind': 'note', 'media': [' https://c/1.jpg ', 'data:x', 3],"
                " 'asset_url': 'https://c/a.jpg', 'cover_url': 'ftp://c', 'title': ' 标题 ', 'description': ' 正文 ',"
                " 'tags': ['#猫 ', '猫', '布偶']}"),
            kKeys);
        QCOMPARE(h.tab, QStringLiteral("xhs"));
        QCOMPARE(h.queueId, qint64(12));
        // A failing QVERIFY leaves the slot, so the dereferences below are reached only with a
        // payload.
        QVERIFY(h.payload);
        QCOMPARE(h.payload->kind(), QStringLiteral("note"));
        QCOMPARE(h.payload->media(), QStringList{"https://c/1.jpg"});
        QCOMPARE(h.payload->title(), QStringLiteral("标题"));
        QCOMPARE(h.payload->body(), QStringLiteral("正文"));
        QCOMPARE(h.payload->tags(), (QStringList{"猫", "布偶"}));
        QVERIFY(!h.payload->cover());
        QVERIFY(!h.payload->aiGenerated());

        // Without a media list the asset_url becomes the one medium, and the kind comes out as
        // "video" although the hand-off says 'image'.
        const PublishHandoff asset = readHandoff(obj("{'asset_url': 'https://c/a.mp4', 'kind': 'image'}"), kKeys);
        QCOMPARE(asset.tab, QStringLiteral("douyin"));
        QCOMPARE(asset.payload->kind(), QStringLiteral("video"));
        QCOMPARE(asset.payload->media(), QStringList{"https://c/a.mp4"});
        QVERIFY(!readHandoff(obj("{'platform': 'kuaishou', 'media': ['x']}"), kKeys).payload);
        // A platform outside kKeys gives no tab at all; the fall-back to the first key is for a
        // hand-off without the field.
        QVERIFY(!readHandoff(obj("{'platform': 'kuaishou'}"), kKeys).tab);
    }

    void takesThePlansFirstWebPlatform_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("tab");
        // The plan's own order decides, not that of kKeys: xiaohongshu comes first in the plan, so
        // "xhs" wins over "douyin".
        QTest::newRow("alias") << "{'plan': {'platforms': ['xiaohongshu', 'douyin']}}" << "xhs";
        QTest::newRow("official account passed over") << "{'plan': {'platforms': ['wechat_mp', 'bilibili']}}" << "bilibili";
        QTest::newRow("only the official account") << "{'plan': {'platforms': ['wechat_mp']}}" << "";
        QTest::newRow("no plan") << "{}" << "";
    }
    void takesThePlansFirstWebPlatform()
    {
        QFETCH(QString, answer);
        QFETCH(QString, tab);
        // No tab is folded into an empty string, which is what the last two rows expect.
        QCOMPARE(planTab(obj(answer.toUtf8().constData()), kKeys).value_or(QString()), tab);
    }

    void checksTheSchedule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        // Blank text is accepted and still yields a value; an empty optional means the text was
        // refused.
        QTest::newRow("empty") << "  " << true;
        QTest::newRow("form") << "2026-09-03 09:30" << true;
        QTest::newRow("one digit") << "2026-9-3 9:30" << false;
        QTest::newRow("seconds") << "2026-09-03 09:30:00" << false;
    }
    void checksTheSchedule()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QCOMPARE(scheduleText(typed).has_value(), ok);
    }

    void fitsThePage()
    {
        QCOMPARE(*fitFactor(1000), 1000.0 / 1180);
        // 1000 / 1180 is about 0.847, which the label rounds to 85%.
        QCOMPARE(fitChipLabel(*fitFactor(1000)), QStringLiteral("适应 85%"));
        // 2000 / 1180 would be about 1.69, but the page is never enlarged, so the factor stops at
        // 1 and the label drops its percentage.
        QCOMPARE(*fitFactor(2000), 1.0);
        QCOMPARE(fitChipLabel(1.0), QStringLiteral("适应"));
        // 100 / 1180 is about 0.08 and is raised to the floor of 0.6.
        QCOMPARE(*fitFactor(100), 0.6);
        // NaN needs its own case because comparing it with any number is false, so a plain "not
        // above zero" check can miss it.
        QVERIFY(!fitFactor(0) && !fitFactor(std::nan("")));
    }

    void registersOnTheLocalCopy()
    {
        const QJsonObject work = obj("{'id': 7, 'published': {'performance': 'hit', 'platforms': {'douyin': {}}}}");
        // The grade is the one passed in, else the work's recorded performance, else "ok"; these
        // three lines take the steps in turn.
        QCOMPARE(registrationGrade(work, std::nullopt), QStringLiteral("hit"));
        QCOMPARE(registrationGrade(work, QStringLiteral("flop")), QStringLiteral("flop"));
        QCOMPARE(registrationGrade(obj("{'id': 7}"), std::nullopt), QStringLiteral("ok"));
        const QDateTime at(QDate(2026, 9, 3), QTime(9, 30));
        // The work already has a douyin entry, so this shows that registering on xhs adds an entry
        // beside it while platform and performance are overwritten.
        const QJsonObject after = registeredWork(work, QStringLiteral("xhs"), QStringLiteral("ok"), at);
        const QJsonObject published = after.value("published").toObject();
        QCOMPARE(published.value("platform").toString(), QStringLiteral("xhs"));
        QCOMPARE(published.value("performance").toString(), QStringLiteral("ok"));
        // QJsonObject returns its keys sorted, so this list doesn't depend on the order of
        // insertion.
        QCOMPARE(published.value("platforms").toObject().keys(), (QStringList{"douyin", "xhs"}));
        QCOMPARE(published.value("platforms").toObject().value("xhs").toObject().value("published_at").toString(),
                 at.toString(Qt::ISODate));
    }
};

MEWSTEAD_TEST(TestPublishDeskRules)
#include "test_publish_desk_rules.moc"
