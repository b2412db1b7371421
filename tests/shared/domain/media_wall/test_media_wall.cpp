/*
 * Checks how JSON from the media wall becomes items and pages, and how an item's download size is
 * found or estimated. Reading follows two manners: some fields take loose values and convert or
 * drop them, while others throw JsonTypeError on a wrong type, and the strict tables list the
 * latter. A page reads its items by the same rules, so a strict field inside one item fails the
 * whole page. Expected values are written out in full, so a change of a default or a rate shows up
 * here.
 */
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/common/json_read.h"
#include "shared/domain/media_wall/media_wall.h"
#include "tests/shared/domain/domain_fixtures.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace domain_test;

class TestMediaWall : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void itemDefaultsAndKinds()
    {
        // With only url given, the raw and lite addresses both fall back to it. The numeric key
        // becomes text, and a missing kind means photo.
        const MediaWallItem photo = MediaWallItem::fromJson(jo("{'key': 7, 'url': 'https://m/1.jpg'}"));
        QCOMPARE(photo.key, QStringLiteral("7"));
        QCOMPARE(photo.kind, QStringLiteral("photo"));
        QVERIFY(!photo.isVideo() && !photo.isLive());
        QCOMPARE(photo.rawUrl, QStringLiteral("https://m/1.jpg"));
        QCOMPARE(photo.liteUrl, QStringLiteral("https://m/1.jpg"));
        QCOMPARE(photo.source, QStringLiteral("record"));
        QVERIFY(!photo.inAlbum && !photo.record && !photo.date);
        QCOMPARE(photo.rawName, QString());

        const MediaWallItem live = MediaWallItem::fromJson(jo("{'kind': 'live', 'live_video_url': '  '}"));
        QVERIFY(live.isLive() && !live.isVideo());
        // An address of blanks counts as none, so the item is live by its kind but has no clip to
        // load.
        QVERIFY(!live.liveVideoUrl);
    }

    void itemFullRecord()
    {
        // The date goes through CalendarDate::encode and is inserted later, so the test does not
        // depend on how a day is written as a number.
        const qint64 day = *CalendarDate::encode(QDate(2024, 3, 5));
        QJsonObject o = jo("{'key': 'r:1', 'kind': 'video', 'url': 'https://m/v.mp4', 'thumb_url': 'https://m/v.jpg',"
            " 'raw_url': 'https://m/v_raw.mp4', 'lite_url': 'https://m/v_lite.mp4', 'live_video_url': 'https://m/l.mov',"
            " 'duration': 12.5, 'width': '1920', 'height': 1080.7, 'size_raw': '1024', 'size_lite': 'big',"
            " 'day_no': 30, 'weight_g': '850', 'milestone': 'weaning', 'milestone_label': '断奶',"
            " 'record': {'id': 9.0, 'type': 'daily', 'title': '称重'}, 'source': 'growth', 'in_album': true,"
            " 'names': {'raw': '2024-03-05_1.mp4', 'lite': 5}, 'cat_id': '3', 'cat_name': ' 团子 '}");
        o.insert("date", day);
        const MediaWallItem i = MediaWallItem::fromJson(o);
        QVERIFY(i.isVideo());
        QCOMPARE(i.rawUrl, QStringLiteral("https://m/v_raw.mp4"));
        QCOMPARE(i.liteUrl, QStringLiteral("https://m/v_lite.mp4"));
        QCOMPARE(i.liveVideoUrl, QStringLiteral("https://m/l.mov"));
        QCOMPARE(i.duration, 12.5);
        // Sizes and counts accept digits in a string and cut fractions off, so 1080.7 gives 1080.
        // Text that is no number, like the size big, leaves the field empty instead of throwing.
        QCOMPARE(i.width, 1920);
        QCOMPARE(i.height, 1080);
        QCOMPARE(i.sizeRaw, 1024);
        QVERIFY(!i.sizeLite);
        QCOMPARE(i.date, QDate(2024, 3, 5));
        QCOMPARE(i.dayNo, 30);
        QCOMPARE(i.weightG, 850);
        QCOMPARE(i.milestoneLabel, QStringLiteral("断奶"));
        QCOMPARE(i.record->id, 9);
        QCOMPARE(i.record->title, QStringLiteral("称重"));
        QVERIFY(!i.record->note);
        QCOMPARE(i.source, QStringLiteral("growth"));
        QVERIFY(i.inAlbum);
        QCOMPARE(i.rawName, QStringLiteral("2024-03-05_1.mp4"));
        QCOMPARE(i.liteName, QStringLiteral("5"));
        QCOMPARE(i.catId, 3);
        // The spaces round the name in the JSON are trimmed.
        QCOMPARE(i.catName, QStringLiteral("团子"));
        // Only a real true sets the flag; the number 1 does not.
        QVERIFY(!MediaWallItem::fromJson(jo("{'in_album': 1}")).inAlbum);
    }

    // These fields throw where width or weight_g would convert. The id inside record is strict
    // about text, although the item's own cat_id takes '3'.
    void strictItemKeys_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("duration text") << "{'duration': '12'}";
        QTest::newRow("live url number") << "{'live_video_url': 1}";
        QTest::newRow("milestone list") << "{'milestone': []}";
        QTest::newRow("milestone_label number") << "{'milestone_label': 2}";
        QTest::newRow("names text") << "{'names': 'a.jpg'}";
        QTest::newRow("cat_name number") << "{'cat_name': 3}";
        QTest::newRow("record id text") << "{'record': {'id': '9'}}";
        QTest::newRow("record title number") << "{'record': {'title': 1}}";
    }
    void strictItemKeys()
    {
        QFETCH(QString, json);
        // The temporary byte array lives until the end of the whole expression, so the pointer
        // from constData stays valid during the call.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, MediaWallItem::fromJson(jo(json.toUtf8().constData())));
    }

    void bytes_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("raw");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("exact");
        const char *sized = "{'kind': 'video', 'size_lite': 0, 'size_raw': 5000000, 'raw_url': 'r', 'lite_url': 'l'}";
        QTest::newRow("video raw known") << sized << true << qint64(5'000'000) << true;
        // A stored size of 0 means unknown, and the known raw size is not passed off as the lite
        // one, so the result is an estimate.
        QTest::newRow("video lite estimated") << sized << false << qint64(1'500'000) << false;
        const char *bare = "{'kind': 'video', 'raw_url': 'r', 'lite_url': 'l'}";
        // Without a duration a video counts as 15 seconds. Raw runs at 1,875,000 bytes a second,
        // giving 28,125,000, and lite at 100,000, giving 1,500,000.
        QTest::newRow("15 s raw") << bare << true << qint64(28'125'000) << false;
        QTest::newRow("15 s lite") << bare << false << qint64(1'500'000) << false;
        const char *same = "{'kind': 'video', 'url': 'u'}";
        // With no separate lite address the lite version is the raw file, so the raw rate applies.
        QTest::newRow("15 s lite is raw") << same << false << qint64(28'125'000) << false;
        // Durations are held between 1 second and 36,000 seconds: 0.2 is billed as 1 second, and
        // 50,000 as 36,000 x 1,875,000 = 67,500,000,000 bytes.
        QTest::newRow("0.2 s") << "{'kind': 'video', 'duration': 0.2, 'url': 'u'}" << true << qint64(1'875'000) << false;
        QTest::newRow("50000 s") << "{'kind': 'video', 'duration': 50000, 'url': 'u'}" << true
                                 << qint64(67'500'000'000) << false;
        QTest::newRow("photo sized raw") << "{'size_raw': 300000, 'size_lite': 9}" << true << qint64(300'000) << true;
        // A photo asked for in lite falls back on its raw size and still counts as exact.
        QTest::newRow("photo sized lite") << "{'size_raw': 300000}" << false << qint64(300'000) << true;
        // A photo of unknown size is put at 204,800 bytes, which is 200 KiB. The live row gets the
        // same figure although a lite size of 5 is given.
        QTest::newRow("photo bare") << "{}" << true << qint64(204'800) << false;
        QTest::newRow("live bare") << "{'kind': 'live', 'size_lite': 5}" << false << qint64(204'800) << false;
    }
    void bytes()
    {
        QFETCH(QString, json);
        QFETCH(bool, raw);
        QFETCH(qint64, bytes);
        QFETCH(bool, exact);
        QCOMPARE(MediaWallItem::fromJson(jo(json.toUtf8().constData())).bytesFor(raw), (MediaBytes{bytes, exact}));
    }

    void page()
    {
        const qint64 born = *CalendarDate::encode(QDate(2024, 1, 10));
        QJsonObject o = jo("{'cat': {'id': 3.0, 'name': '团子'}, 'items': [{'key': 'a'}, 'text', 4, {'key': 'b'}],"
            " 'next_cursor': 'c2', 'total': 41, 'counts': {'all': 41, 'video': 3, 'photo': 38.9},"
            " 'litter': {'id': 2, 'mother_name': ' 花花 ', 'label': 1, 'cats': [{'id': 3, 'name': '团子', 'count': 41}, 'x']}}");
        // value() returns a copy, so the changed object has to be inserted again; otherwise the
        // birthday would not reach the page.
        QJsonObject cat = o.value("cat").toObject();
        cat.insert("birthday", born);
        o.insert("cat", cat);
        QJsonObject litter = o.value("litter").toObject();
        litter.insert("born", born);
        o.insert("litter", litter);
        const MediaWallPage p = MediaWallPage::fromJson(o);
        QCOMPARE(p.catId, 3);
        QCOMPARE(p.name, QStringLiteral("团子"));
        QCOMPARE(p.birthday, QDate(2024, 1, 10));
        // Entries that are not objects are dropped, so b moves up to index 1. The litter's cats
        // are filtered the same way.
        QCOMPARE(p.items.size(), 2);
        QCOMPARE(p.items[1].key, QStringLiteral("b"));
        QCOMPARE(p.nextCursor, QStringLiteral("c2"));
        QCOMPARE(p.total, 41);
        // The fraction of 38.9 is cut off, and counts absent from the JSON stay 0.
        QCOMPARE(p.counts, (MediaWallCounts{41, 3, 38, 0, 0}));
        QCOMPARE(p.litter->motherName, QStringLiteral("花花"));
        // The label turns a number into text, whereas a number as mother_name throws.
        QCOMPARE(p.litter->label, QStringLiteral("1"));
        QCOMPARE(p.litter->born, QDate(2024, 1, 10));
        QCOMPARE(p.litter->cats.size(), 1);
        QCOMPARE(p.litter->cats[0].count, 41);
    }

    void lastPageAndDefaults()
    {
        const MediaWallPage p = MediaWallPage::fromJson(jo("{'items': [], 'litter': 'none'}"));
        // No cursor means there is no further page to ask for. A litter that is plain text is read
        // as no litter and does not throw.
        QVERIFY(!p.nextCursor && !p.litter && !p.catId);
        QCOMPARE(p.counts, MediaWallCounts{});
        QCOMPARE(p.total, 0);
        QCOMPARE(p.name, QString());
    }

    // Ids and counts on the page accept no digits in a string, unlike the sizes of an item. The
    // last row shows an error inside one item reaching the page.
    void strictPageKeys_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("total text") << "{'total': '41'}";
        QTest::newRow("items map") << "{'items': {'a': 1}}";
        QTest::newRow("cat list") << "{'cat': [1]}";
        QTest::newRow("cat id text") << "{'cat': {'id': '3'}}";
        QTest::newRow("cat birthday text") << "{'cat': {'birthday': '2024-01-10'}}";
        QTest::newRow("cursor number") << "{'next_cursor': 2}";
        QTest::newRow("counts text") << "{'counts': '41'}";
        QTest::newRow("count text") << "{'counts': {'video': '3'}}";
        QTest::newRow("litter cats map") << "{'litter': {'cats': {}}}";
        QTest::newRow("litter mother number") << "{'litter': {'mother_name': 1}}";
        QTest::newRow("litter cat count text") << "{'litter': {'cats': [{'count': '2'}]}}";
        QTest::newRow("item inside") << "{'items': [{'duration': '9'}]}";
    }
    void strictPageKeys()
    {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, MediaWallPage::fromJson(jo(json.toUtf8().constData())));
    }

    // A null is treated like an absent key, also for strict fields such as duration and
    // next_cursor, where a wrong type would throw. The key becomes an empty string and the kind
    // falls back to photo.
    void nullsAreMissing()
    {
        const MediaWallPage p = MediaWallPage::fromJson(jo("{'cat': null, 'items': null, 'next_cursor': null,"
            " 'total': null, 'counts': null, 'litter': null}"));
        QVERIFY(p.items.isEmpty() && !p.nextCursor);
        const MediaWallItem i = MediaWallItem::fromJson(jo("{'key': null, 'kind': null, 'url': null, 'duration': null,"
            " 'names': null, 'record': null, 'width': null, 'cat_name': null}"));
        QCOMPARE(i.kind, QStringLiteral("photo"));
        QCOMPARE(i.key, QString());
        QVERIFY(!i.duration && !i.width && !i.record);
    }

    void builtItems()
    {
        // Items can also be built directly, without JSON, and then have neither sizes nor a
        // duration.
        const MediaWallItem g(QStringLiteral("gv:12"), QStringLiteral("video"), QStringLiteral("https://m/g.mp4"),
                              QStringLiteral("https://m/g.mp4"), QStringLiteral("https://m/g.mp4"),
                              QStringLiteral("https://m/g.mp4"), QStringLiteral("growth"), false,
                              QStringLiteral("成长.mp4"), QStringLiteral("成长.mp4"));
        QVERIFY(g.isVideo());
        // Lite is asked for, but all addresses are the same, so the estimate is 15 seconds at the
        // raw rate.
        QCOMPARE(g.bytesFor(false), (MediaBytes{28'125'000, false}));
    }
};
MEWSTEAD_TEST(TestMediaWall)
#include "test_media_wall.moc"
