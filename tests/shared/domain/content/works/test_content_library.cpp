// The lenient readers of the content-library records.
#include "shared/domain/content/works/content_library.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {
// JSON written with single quotes.
QJsonObject obj(const char *json)
{
    // The swap works on UTF-8 bytes and leaves Chinese text whole, because the quote's byte does
    // not occur inside a longer character.
    return QJsonDocument::fromJson(QByteArray(json).replace('\'', '"')).object();
}
// For rows fetched as QString. constData() picks the const char * overload, so this does not call
// itself, and the temporary bytes live until that call returns.
QJsonObject obj(const QString &json)
{
    return obj(json.toUtf8().constData());
}
} // namespace

// The fixtures mix numbers, texts and wrong types: a reader has to fall back field by field, so
// that one bad value does not cost the rest of the record.
class TestContentLibrary : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void grade_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("tier");
        QTest::addColumn<bool>("verified");
        QTest::newRow("override wins") << "{'tier_override': 'S', 'tier': 'B'}" << "S" << true;
        QTest::newRow("empty tier") << "{'tier': ''}" << "unverified" << false;
        QTest::newRow("empty override falls back") << "{'tier_override': '', 'tier': 'A'}" << "A" << true;
        // The text is kept as it came, but grades are matched by case, so s stays in the field and
        // still counts as not verified.
        QTest::newRow("lower case is not a grade") << "{'tier': 's'}" << "s" << false;
    }
    void grade()
    {
        QFETCH(QString, item);
        const ContentLibraryItem i = ContentLibraryItem::fromJson(obj(item));
        // QTEST compares with the column of that name in the current row, so these columns need no
        // QFETCH.
        QTEST(i.tier, "tier");
        QTEST(i.verified(), "verified");
    }

    void libraryItem()
    {
        const ContentLibraryItem i = ContentLibraryItem::fromJson(
            obj("{'id': '12', 'likes': 30.9, 'duration_s': '4.5', 'cat_ids': ['1', 3.0, 'x', true],"
                " 'cat_names': [' 团子 ', '', 7], 'stats': {'media': {'kind': 'image'}, 'collect': '5'},"
                " 'status': 'frozen', 'published_at': '', 'next_slot_id': '9'}"));
        QCOMPARE(i.id, 12);
        // 30.9 is cut, not rounded to 31; the median 85.6 in librarySummary() becomes 85 the same
        // way.
        QCOMPARE(i.likes, 30);
        QCOMPARE(i.durationS, std::optional<double>(4.5));
        // Text and real ids are read, 'x' and true are dropped. catNames drops its blank entry on
        // its own, so positions do not match between the lists: catIds[1] is the second entry of
        // the reply, catNames[1] the third.
        QCOMPARE(i.catIds, (QList<qint64>{1, 3}));
        QCOMPARE(i.catNames, (QStringList{QStringLiteral("团子"), QStringLiteral("7")}));
        QVERIFY(i.isNote());
        QCOMPARE(i.collects(), 5);
        QCOMPARE(i.comments(), 0);
        QVERIFY(i.frozen());
        QVERIFY(!i.publishedAt);
        QCOMPARE(i.nextSlotId, std::optional<qint64>(9));
        QCOMPARE(i.source, QStringLiteral("imported"));
        QVERIFY(!ContentLibraryItem::fromJson(obj("{'stats': {'media': 'image'}}")).isNote());
    }

    void cadence_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QList<int>>("weekdays");
        QTest::addColumn<QString>("remindAt");
        QTest::addColumn<bool>("tierFirst");
        const QList<int> standard{1, 2, 4, 5, 7};
        QTest::newRow("defaults") << "{}" << standard << "08:30" << true;
        QTest::newRow("empty weekdays") << "{'weekdays': []}" << standard << "08:30" << true;
        // A list in which nothing parses counts as empty and falls back whole. In the next row the
        // two readable entries replace the defaults.
        QTest::newRow("weekdays that do not parse") << "{'weekdays': ['mon', 'x']}" << standard << "08:30" << true;
        QTest::newRow("text and real") << "{'weekdays': ['1', 3.0]}" << QList<int>{1, 3} << "08:30" << true;
        QTest::newRow("seconds cut") << "{'remind_at': '20:00:00'}" << standard << "20:00" << true;
        QTest::newRow("short time kept") << "{'remind_at': '8:30'}" << standard << "8:30" << true;
        // The default true is for a missing key. A text that is present but not recognised gives
        // false, while '1' gives true.
        QTest::newRow("tier first yes") << "{'tier_first': 'yes'}" << standard << "08:30" << false;
        QTest::newRow("tier first 1") << "{'tier_first': '1'}" << standard << "08:30" << true;
        QTest::newRow("tier first 0") << "{'tier_first': 0}" << standard << "08:30" << false;
    }
    void cadence()
    {
        QFETCH(QString, json);
        const ContentCadence c = ContentCadence::fromJson(obj(json));
        QTEST(c.weekdays, "weekdays");
        QTEST(c.remindAt, "remindAt");
        QTEST(c.tierFirst, "tierFirst");
    }

    void cadenceRoundTrip()
    {
        const ContentCadence c = ContentCadence::fromJson(
            obj("{'primary_platform': 'xhs', 'shoots_per_week': 5, 'on_camera': true, 'no_repeat_days': 90}"));
        // copyWith() returns a new cadence. Settings the edit leaves alone, such as the platform
        // and the repeat days, must come through from c, or an edit would reset them to the
        // defaults.
        const ContentCadence edited = c.copyWith(QList<int>{6, 7}, std::nullopt, 30, QStringLiteral("21:15"), false);
        const QJsonObject json = edited.toJson();
        // toJson() writes the full set of keys, not just the edited ones, so reading it back
        // rebuilds an equal cadence, as checked below.
        QCOMPARE(json.size(), 8);
        QCOMPARE(json.value(QStringLiteral("weekdays")).toArray(), (QJsonArray{6, 7}));
        QCOMPARE(json.value(QStringLiteral("primary_platform")).toString(), QStringLiteral("xhs"));
        QCOMPARE(json.value(QStringLiteral("shoots_per_week")).toInt(), 5);
        QCOMPARE(json.value(QStringLiteral("on_camera")).toBool(), true);
        QCOMPARE(json.value(QStringLiteral("no_repeat_days")).toInt(), 90);
        QVERIFY(ContentCadence::fromJson(json) == edited);

        // A number in text is read; text without one gives the default, so min_likes becomes 100.
        const ContentTiering t = ContentTiering::fromJson(obj("{'b_mult': '2', 'min_likes': 'many'}"));
        QCOMPARE(t.bMult, 2.0);
        QCOMPARE(t.minLikes, 100);
        const ContentTiering e = t.copyWith(5, 4.0, 50);
        QCOMPARE(e.bMult, 2.0);
        QVERIFY(ContentTiering::fromJson(e.toJson()) == e);
    }

    void account()
    {
        const ContentAccount a = ContentAccount::fromJson(obj("{'id': 3, 'is_primary': 2, 'tiering': {'s_pct': 15}}"));
        QVERIFY(a.isPrimary);
        QCOMPARE(a.tiering.sPct, 15);
        QVERIFY(!ContentAccount::fromJson(obj("{'is_primary': 'yes'}")).isPrimary);
    }

    void today()
    {
        const ContentToday t = ContentToday::fromJson(obj(
            "{'queue': {'id': 5, 'slot_date': '2026-03-01T08:00:00+08:00', 'source': 'event',"
            " 'event_ref': {'cat_name': '团子', 'kind': '满月'}}, 'item': [], 'account': {'id': 2},"
            " 'stock': {'S': '12', 'A': 3.7, 'counts': {'B': 9}, 'stock_until': '2026-04-01'},"
            " 'events': [{'date': '2026-03-02T00:00:00Z', 'cat_id': '4'}, 'x']}"));
        QVERIFY(t.queue);
        QCOMPARE(t.queue->slotDate, QStringLiteral("2026-03-01"));
        QVERIFY(t.queue->isEvent());
        QCOMPARE(t.queue->eventLabel(), QStringLiteral("团子 满月"));
        // A slot without a kind is a rest day, so a gap in the reply does not turn into a post to
        // publish.
        QCOMPARE(t.queue->kind, QStringLiteral("rest"));
        QVERIFY(t.queue->isRest());
        QVERIFY(!t.item);
        QCOMPARE(t.account->id, 2);
        // For today the figures come from the letters at the top of stock: '12' is read from text
        // and 3.7 is cut to 3.
        QCOMPARE(t.stock.s(), 12);
        QCOMPARE(t.stock.a(), 3);
        QCOMPARE(t.stock.b(), 0); // the counts map is not read for today
        // Four entries although the reply gives usable figures for two, so tiers it leaves out
        // have an entry as well.
        QCOMPARE(t.stock.counts.size(), 4);
        QCOMPARE(t.stock.stockUntil, std::optional<QString>(QStringLiteral("2026-04-01")));
        QCOMPARE(t.stock.mode, QStringLiteral("cold"));
        QVERIFY(!t.stock.median);
        QCOMPARE(t.events.size(), 1);
        QCOMPARE(t.events.first().date, QStringLiteral("2026-03-02"));
        QCOMPARE(t.events.first().catId, std::optional<qint64>(4));
        QCOMPARE(t.cadence.weekdays, (QList<int>{1, 2, 4, 5, 7}));

        const ContentQueueItem labelled =
            ContentQueueItem::fromJson(obj("{'event_ref': {'label': '出窝日', 'cat_name': '团子'}}"));
        QCOMPARE(labelled.eventLabel(), QStringLiteral("出窝日"));
        // eventLabel() gives the kind untranslated; eventTitle() in the today rules is the one
        // that turns born into 新窝出生.
        QCOMPARE(ContentQueueItem::fromJson(obj("{'event_ref': {'kind': 'born'}}")).eventLabel(), QStringLiteral("born"));
    }

    void refreshDone_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("done");
        QTest::newRow("nothing") << "{}" << false;
        // Second 0 is a real choice, the first frame, so for the cover the key's presence counts.
        // For the trim the value counts, since starting at 0 cuts nothing off.
        QTest::newRow("cover second 0") << "{'cover_ts': 0}" << true;
        QTest::newRow("trim 0") << "{'trim_start': 0}" << false;
        QTest::newRow("trim 1.5") << "{'trim_start': '1.5'}" << true;
        QTest::newRow("cover pick") << "{'cover_pick': 'https://c/f.jpg'}" << true;
        QTest::newRow("empty title") << "{'title': ''}" << false;
        QTest::newRow("title") << "{'title': '新标题'}" << true;
    }
    void refreshDone()
    {
        QFETCH(QString, json);
        QTEST(ContentRefresh::fromJson(obj(json)).done(), "done");
    }

    void queueSlotsAndOptions()
    {
        // An entry comes in two shapes: the slot under 'queue', or its fields at the top level as
        // with id 2. The bare 3 is dropped, and an empty item object reads as no item.
        const ContentQueuePage page = ContentQueuePage::fromJson(
            obj("{'items': [{'queue': {'id': 1}, 'item': {'id': 7}}, {'id': 2, 'item': {}}, 3]}"));
        QCOMPARE(page.items.size(), 2);
        QCOMPARE(page.items[0].queue.id, 1);
        QCOMPARE(page.items[0].item->id, 7);
        QCOMPARE(page.items[1].queue.id, 2);
        QVERIFY(!page.items[1].item);

        const ContentRefreshOptions o = ContentRefreshOptions::fromJson(
            obj("{'frames': [{'ts': 1.5, 'url': 'https://f/1.jpg'}, {'url': 'https://f/0.jpg'}, {'ts': 2, 'url': ''}],"
                " 'images': ['https://i/1.jpg', 'oss/2.jpg'], 'dropped': '2', 'kind': 'note'}"));
        // The frame with an empty url is dropped; the one without ts stays and counts as second 0.
        // The order is the reply's, not sorted by time, so 1.5 comes before 0.
        QCOMPARE(o.frames.size(), 2);
        QCOMPARE(o.frames[0].ts, 1.5);
        QCOMPARE(o.frames[1].ts, 0.0);
        QCOMPARE(o.images, QStringList{QStringLiteral("https://i/1.jpg")});
        // Taken from the reply, not counted by the reader: one image was left out of the list, yet
        // the figure is 2.
        QCOMPARE(o.dropped, 2);
        QVERIFY(!ContentAssetFetch::fromJson(obj("{'asset_url': ''}")).ready());
        QVERIFY(ContentAssetFetch::fromJson(obj("{'asset_url': 'https://a'}")).ready());
    }

    void handoff_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("media");
        QTest::addColumn<qint64>("queueId"); // -1: none
        QTest::newRow("empty media takes a web asset")
            << "{'media': [], 'asset_url': 'https://c/v.mp4'}" << QStringList{QStringLiteral("https://c/v.mp4")}
            << qint64(-1);
        // The asset stands in for empty media when it has a web address; a storage path leaves the
        // list empty.
        QTest::newRow("asset not on the web") << "{'media': [], 'asset_url': 'oss/v.mp4'}" << QStringList{} << qint64(-1);
        QTest::newRow("payload without queue id takes the top")
            << "{'queue_id': 9, 'payload': {'media': [' https://i/1.jpg ', 'x', null]}}"
            << QStringList{QStringLiteral("https://i/1.jpg")} << qint64(9);
        // The payload's id outranks the top one, 4 against 9. media given as text is not taken as
        // a list of one.
        QTest::newRow("payload's own queue id")
            << "{'queue_id': 9, 'payload': {'queue_id': '4', 'media': 'https://i/1.jpg'}}" << QStringList{} << qint64(4);
    }
    void handoff()
    {
        QFETCH(QString, json);
        QFETCH(qint64, queueId);
        const ContentHandoff h = ContentHandoff::fromJson(obj(json));
        QTEST(h.media, "media");
        QCOMPARE(h.queueId.value_or(-1), queueId);
    }

    void librarySummary()
    {
        const ContentLibraryPage p = ContentLibraryPage::fromJson(
            obj("{'items': [{'id': 1}], 'total': '40', 'summary': {'counts': {'S': 2, 'B': '5'}, 'median': 85.6,"
                " 'thresholds': {'a_mult': 2.5}, 'mode': 'warm'}}"));
        QCOMPARE(p.total, 40);
        QCOMPARE(p.summary.s(), 2);
        QCOMPARE(p.summary.a(), 0);
        QCOMPARE(p.summary.b(), 5);
        // value() with -1 tells a stored zero from a missing key, so this also proves that the
        // entry exists.
        QCOMPARE(p.summary.counts.value(QStringLiteral("unverified"), -1), 0);
        QCOMPARE(p.summary.median, std::optional<qint64>(85));
        QCOMPARE(p.summary.thresholds.aMult, 2.5);
        // Thresholds are filled one by one: a_mult is given as 2.5, and s_pct keeps its default of
        // 10.
        QCOMPARE(p.summary.thresholds.sPct, 10);
    }
};
MEWSTEAD_TEST(TestContentLibrary)

#include "test_content_library.moc"
