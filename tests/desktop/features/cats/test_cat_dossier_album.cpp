/*
 * Checks the dossier's album tab and the parts it shows: the cat's photos, videos and gene
 * reports, pictures from care records, detail photos and finished outputs. A test opens a
 * DossierWindow, puts its own answers in place of the fixture's, settles, and reaches the tab
 * through album(). Writes are then started through a field's callbacks or by calling the writing
 * function, and compared with the requests that the service logged. StoredCat is used where a
 * later read has to see an earlier write. Read-only mode, reduced motion, the media hooks and the
 * save-path asker are shared by the whole process, so the tests put them back.
 */
#include "desktop/app/backend/backend.h"
#include "desktop/app/hooks/media_hooks.h"
#include "desktop/app/uploads/upload_center.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/kit/overlay/image_viewer.h"
#include "desktop/features/cats/dossier/cat_outputs_section.h"
#include "desktop/features/cats/dossier/cat_record_media.h"
#include "desktop/features/cats/dossier/dossier_album.h"
#include "desktop/features/cats/dossier/dossier_ledger.h"
#include "desktop/features/retouch/retouch_parts.h"
#include "desktop/features/uploads/image_upload.h"
#include "desktop/features/uploads/media_save_as.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/theme/at.h"
#include "tests/desktop/features/cats/dossier_fixture.h"
#include "desktop/theme/motion_curves.h"
#include "tests/support/fakes/fake_retouch_service.h"
#include "tests/support/test_registry.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

using namespace dossier_test;

namespace {

// Collects the accessible names in the order of the widget tree. The tests compare whole lists, so
// the order in which a section creates its children counts.
QStringList names(QWidget *root, const QString &objectName)
{
    QStringList out;
    for (QWidget *w : root->findChildren<QWidget *>(objectName))
        out << w->accessibleName();
    return out;
}

QStringList labels(QWidget *root)
{
    QStringList out;
    for (QLabel *l : root->findChildren<QLabel *>())
        out << l->text();
    return out;
}

// Tiles of a wrap: `side` wide, each showing a `side`-square picture at its top, `gap` apart in
// both directions; empty when they stand so.
QString tilePlaces(QWidget *root, const QList<QWidget *> &tiles, int side, int gap)
{
    // Faults are collected and returned as text, so a failed check prints what is out of place.
    // With no tile or a single one there is no gap to measure.
    QStringList faults;
    QList<QRect> rects;
    for (QWidget *t : tiles) {
        const QRect r(t->mapTo(root, QPoint()), t->size());
        rects << r;
        if (r.width() != side)
            faults << u"a tile %1 wide"_qs.arg(r.width());
        // The picture has to fill the tile's width from the top. The tile's height is not checked,
        // which leaves room for a caption under the picture.
        const NetImg *img = t->findChild<NetImg *>();
        if (!img || QRect(img->mapTo(t, QPoint()), img->size()) != QRect(0, 0, side, side))
            faults << u"a picture at %1"_qs.arg(img ? QString::number(img->mapTo(t, QPoint()).y()) : u"none"_qs);
    }
    // Neighbours with the same top are measured sideways, others from the bottom of the one to the
    // top of the next. Tiles 112 wide at 0 and 122 give 122 - 111 - 1 = 10. The tiles must come in
    // reading order for this to hold.
    for (qsizetype i = 1; i < rects.size(); ++i) {
        const QRect &a = rects[i - 1], &b = rects[i];
        const int apart = b.top() == a.top() ? b.left() - a.right() - 1 : b.top() - a.bottom() - 1;
        if (apart != gap)
            faults << u"tiles %1 apart"_qs.arg(apart);
    }
    return faults.join(u"; "_qs);
}

// Numbered from 0: the stem "r" with 2 gives addresses ending in r0.jpg and r1.jpg.
QJsonArray urls(const QString &stem, int n)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(QStringLiteral("https://cdn.example/%1%2.jpg").arg(stem).arg(i));
    return out;
}

// A cat record the service keeps: reads see every write made so far.
struct StoredCat {
    // The handlers below reach the record through `this`, so the object must stay in place as long
    // as the service may be asked. Tests also change the record directly to play a write made
    // elsewhere.
    QJsonObject record;
    void serve(LoopbackServer &server, const QString &id)
    {
        // The answer is built anew for each request, which is how a reload sees what was stored
        // since.
        server.on("GET", "/api/admin/cats/detail/" + id, [this](const RecordedRequest &) {
            return Answer::json(QJsonObject{{"data", record}});
        });
        // The body carries the whole new list, not just the added photo, so it replaces the stored
        // one.
        server.on("POST", "/api/admin/cats/" + id + "/photos/add", [this](const RecordedRequest &r) {
            record.insert("photos", r.jsonObject().value("photos"));
            return Answer::json(QJsonObject{});
        });
        // Videos are posted as JSON text under another key and stored as that text. Reading
        // accepts a list in either form.
        server.on("POST", "/api/admin/cats/" + id + "/videos/add", [this](const RecordedRequest &r) {
            record.insert("videos", r.jsonObject().value("video_objects_json"));
            return Answer::json(QJsonObject{});
        });
    }
};

// Chooses the album tab and returns its body, or null if the body is of another type.
DossierAlbumTab *album(DossierWindow &win)
{
    win.panel->setCurrentTab("album");
    return qobject_cast<DossierAlbumTab *>(win.panel->tabBody());
}

// The "photos" field of an update is JSON text inside the JSON body, so it is parsed a second time
// before the addresses can be read.
QStringList photoOrder(const RecordedRequest &put)
{
    QStringList out;
    const QJsonArray list = QJsonDocument::fromJson(put.jsonObject().value("photos").toString().toUtf8()).array();
    for (const QJsonValue &v : list)
        out << v.toObject().value("url").toString();
    return out;
}

} // namespace

class TestCatDossierAlbum : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after each test function and data row, also after a failed one, so a
    // switch left on does not reach the next.
    void cleanup()
    {
        AT::setReduceMotion(false);
        Backend::setReadOnly(false);
    }

    void ledger_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QStringList>("stats");
        QTest::addColumn<bool>("hint");
        QTest::addColumn<QStringList>("rows");
        // Nine items for a list that shows six: the row "six of nine" expects titles 0 to 5.
        QJsonArray nine;
        for (int i = 0; i < 9; ++i)
            nine.append(QJsonObject{{"kind", "video"}, {"title", QString::number(i)}});
        // An empty object stands for a load that failed: the three figures are still there, as
        // zeros, and no row is shown.
        QTest::newRow("failed load") << QJsonObject{} << QStringList{"7日被看=0", "咨询=0", "心愿=0"} << false
                                     << QStringList{};
        // 12.7 is cut to 12, not rounded to 13, and the missing figure for inquiries reads 0.
        QTest::newRow("six of nine") << QJsonObject{{"stats", QJsonObject{{"pv_7d", 12.7}, {"wishes", 3}}}, {"items", nine}}
                                     << QStringList{"7日被看=12", "咨询=0", "心愿=3"} << false
                                     << QStringList{"视|0", "视|1", "视|2", "视|3", "视|4", "视|5"};
        // The hint depends on whether "gap" is present and not null, not on its truth: 0 and false
        // both show it, null does not.
        QTest::newRow("gap 0") << QJsonObject{{"stats", QJsonObject{{"gap", 0}}}} << QStringList{"7日被看=0", "咨询=0", "心愿=0"}
                               << true << QStringList{};
        QTest::newRow("gap false") << QJsonObject{{"stats", QJsonObject{{"gap", false}}}}
                                   << QStringList{"7日被看=0", "咨询=0", "心愿=0"} << true << QStringList{};
        QTest::newRow("gap null") << QJsonObject{{"stats", QJsonObject{{"gap", QJsonValue()}}}}
                                  << QStringList{"7日被看=0", "咨询=0", "心愿=0"} << false << QStringList{};
        // Each item tests a fallback. "note" and "poster" are marked 图, an unknown kind 文.
        // Platforms and performances without a known label leave no mark, and neither does a visit
        // change of 0, while 40 gives "站内+40看". The text among the maps is skipped, and a missing
        // title leaves its place empty: "图||公众号".
        QTest::newRow("marks") << QJsonObject{{"items", QJsonArray{
                                                   QJsonObject{{"kind", "note"}, {"title", "扑了"}, {"platform", "xhs"},
                                                               {"performance", "flop"}, {"onsite_lift", QJsonObject{{"pv_delta", 0}}}},
                                                   QJsonObject{{"kind", "reel"}, {"title", "别处"}, {"platform", "weibo"},
                                                               {"performance", "hit"}, {"onsite_lift", QJsonObject{{"pv_delta", 40}}},
                                                               {"site_pv", 9}},
                                                   "not a map",
                                                   QJsonObject{{"kind", "poster"}, {"platform", "wechat_mp"}, {"performance", "meh"}}}}}
                               << QStringList{"7日被看=0", "咨询=0", "心愿=0"} << false
                               << QStringList{"图|扑了|小红书|扑(rose)", "文|别处|爆|站内+40看|官网9阅", "图||公众号"};
    }
    void ledger()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QStringList, stats);
        QFETCH(bool, hint);
        QFETCH(QStringList, rows);
        // The body is made without a parent, so the test owns it.
        std::unique_ptr<QWidget> body(ledgerBody(answer));
        QCOMPARE(names(body.get(), "ledger-stat"), stats);
        QCOMPARE(body->findChild<QWidget *>("ledger-gap") != nullptr, hint);
        QCOMPARE(names(body.get(), "ledger-item"), rows);
        // The sentence for an empty ledger is there exactly when no row is, also when figures or
        // the hint are shown.
        QCOMPARE(labels(body.get()).contains(QStringLiteral("还没有它的内容;新内容会自动记到它名下(历史视频暂无法关联)")),
                 rows.isEmpty());
    }

    // Record pictures come newest record first, and within a record the photos before the videos.
    void recordShots()
    {
        // The photos of record 1 come as JSON text that mixes plain addresses with objects, under
        // either key. The empty address and the video that has just a thumbnail are to be dropped.
        // Record 2 has nothing readable and must not disturb the others.
        const QList<QJsonObject> records{
            QJsonObject{{"id", 1}, {"event_date", 100},
                        {"photos", "[\"https://a/1.jpg\", {\"file_url\": \"https://a/2.jpg\"}, {\"url\": \"https://a/3.jpg\"}, \"\"]"},
                        {"videos", QJsonArray{QJsonObject{{"file_url", "https://a/v.mp4"}, {"snapshot_url", "https://a/v.jpg"}},
                                              QJsonObject{{"thumb_url", "https://a/none.jpg"}}}}},
            QJsonObject{{"id", "2"}, {"event_date", "200"}, {"photos", "null"}, {"videos", "not json"}},
            QJsonObject{{"id", 3}, {"event_date", 300}, {"photos", QJsonArray{QJsonObject{{"url", "https://a/new.jpg"}}}}},
        };
        QStringList got;
        for (const RecordShot &s : record_media::shotsOf(records))
            got << s.recordId + u'|' + s.displayUrl() + (s.video ? QStringLiteral("|video") : QString());
        // By event date, record 3 (300) stands before record 1 (100), though it came last. The
        // video is shown by its snapshot, not by its own address.
        QCOMPARE(got, (QStringList{"3|https://a/new.jpg", "1|https://a/1.jpg", "1|https://a/2.jpg", "1|https://a/3.jpg",
                                   "1|https://a/v.jpg|video"}));
    }

    // A cat's media lists and a record's come as a list or as its JSON text: the album's photos, its
    // videos and the record pictures read every form alike; what is no list shows nothing.
    void mediaListForms_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<int>("shown");
        // One entry has its address under "url", the other under "file_url", so a reader that
        // knows one key alone shows 1 instead of 2.
        const QJsonArray two{QJsonObject{{"url", "https://cdn.example/1.mp4"}}, QJsonObject{{"file_url", "https://cdn.example/2.mp4"}}};
        const QString text = QString::fromUtf8(QJsonDocument(two).toJson(QJsonDocument::Compact));
        QTest::newRow("a list") << QJsonValue(two) << 2;
        QTest::newRow("its JSON text") << QJsonValue(text) << 2;
        QTest::newRow("its JSON text with blanks around") << QJsonValue(QStringLiteral("  ") + text + QStringLiteral("\n")) << 2;
        QTest::newRow("an empty list's text") << QJsonValue(" [] ") << 0;
        QTest::newRow("null as text") << QJsonValue("null") << 0;
        QTest::newRow("a blank text") << QJsonValue("  ") << 0;
        QTest::newRow("broken JSON") << QJsonValue("[{\"url\":") << 0;
        // A single map is not taken for a list of one, neither as text nor, in the next row, as a
        // value.
        QTest::newRow("a map's text") << QJsonValue("{\"url\": \"https://cdn.example/1.mp4\"}") << 0;
        QTest::newRow("a map") << QJsonValue(two.first()) << 0;
        QTest::newRow("null") << QJsonValue() << 0;
        QTest::newRow("a number") << QJsonValue(3) << 0;
    }
    // One value goes to four places: the photos and videos of the cat, and those of a care record.
    // All have to agree on how many entries it holds.
    void mediaListForms()
    {
        QFETCH(QJsonValue, value);
        QFETCH(int, shown);
        DossierWindow win("12", QJsonObject{{"id", 12}, {"photos", value}, {"videos", value}});
        // Takes the place of the fixture's empty record list. It is registered before settle(),
        // the first point in the test that waits for the panel's requests to be answered.
        win.f.server.on("GET", "/api/admin/cat/record/v2",
                        Answer::json(QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 5}, {"event_date", 1},
                                                                                 {"photos", value}, {"videos", value}}}}}));
        win.settle();
        DossierAlbumTab *tab = album(win);
        const QStringList heads = names(tab, "album-head");
        QVERIFY2(heads.contains(QString::number(shown) + QStringLiteral(" 张 · 拖入照片或视频,首图即封面")), qPrintable(heads.join(u'|')));
        QVERIFY2(heads.contains(QString::number(shown) + QStringLiteral(" 个")), qPrintable(heads.join(u'|')));
        QCOMPARE(tab->videoField()->settings().videos.size(), shown);
        CatRecordMediaSection *media = tab->recordMedia();
        // The section fills a box of its own, so its tiles are counted only once that box shows
        // its content.
        QTRY_COMPARE(media->box()->phase(), AsyncBoxBase::Phase::Shown);
        // Photos and videos each give a tile per entry, so a list of two makes four.
        QCOMPARE(media->findChildren<QWidget *>("record-media-tile").size(), 2 * shown);
        // 112-px tiles of 112-px square pictures, 10 apart.
        const QString places = tilePlaces(media, media->findChildren<QWidget *>("record-media-tile"), 112, 10);
        QVERIFY2(places.isEmpty(), qPrintable(places));
    }

    void recordMediaTakesAPictureInOnce()
    {
        DossierWindow win("12", QJsonObject{{"id", 12}, {"name", "雪球"}});
        StoredCat cat{QJsonObject{{"id", 12}, {"photos", QJsonArray{"https://cdn.example/r0.jpg"}}}};
        cat.serve(win.f.server, "12");
        // Fifteen pictures against a limit of 12 tiles: the line below the tiles speaks of the
        // remaining 15 - 12 = 3.
        win.f.server.on("GET", "/api/admin/cat/record/v2",
                        Answer::json(QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 5}, {"photos", urls("r", 15)}}}}}));
        // Replaces StoredCat's own handler, so the post can be held open and is not stored
        // afterwards: the service goes on answering r0 as the one album photo.
        auto pending = std::make_shared<DeferredAnswer>();
        win.f.server.on("POST", "/api/admin/cats/12/photos/add", Answer::later(pending));
        win.settle();
        CatRecordMediaSection *media = album(win)->recordMedia();
        QTRY_COMPARE(media->findChildren<QWidget *>("record-media-tile").size(), 12);
        QCOMPARE(media->findChild<QLabel *>("record-media-more")->text(), QStringLiteral("另有 3 张在日常记录里"));

        const RecordShot shot{"https://cdn.example/r1.jpg", "5", 0, false, {}};
        // The second call comes while the first is still under way. It must end without a post of
        // its own, hence the single request counted below.
        auto first = media->addToAlbum(shot);
        auto second = media->addToAlbum(shot);
        // The post has reached the service and waits for its answer, which is the moment when the
        // busy mark has to be visible.
        QTRY_VERIFY(pending->isAttached());
        QVERIFY(media->findChild<QLabel *>("record-media-busy"));
        pending->complete(Answer::json(QJsonObject{}));
        await(std::move(first));
        await(std::move(second));
        QCOMPARE(win.f.server.count("POST", "/api/admin/cats/12/photos/add"), 1);
        // The post carries the list just read from the service plus the new picture, so r0 stays
        // in the album.
        QCOMPARE(win.f.server.requestsTo("/api/admin/cats/12/photos/add").first().jsonObject(),
                 (QJsonObject{{"photos", QJsonArray{"https://cdn.example/r0.jpg", "https://cdn.example/r1.jpg"}}}));
        QTRY_VERIFY(win.toastTexts().contains(QStringLiteral("已收进相册")));
        // Taking a picture in reloads the whole dossier, side lists included, which gives the
        // second stored pass.
        QTRY_COMPARE(win.panel->auxStored(), 2);

        // Already in the album: nothing is written and the dossier stays.
        auto again = media->addToAlbum(RecordShot{"https://cdn.example/r0.jpg", "5", 0, false, {}});
        await(std::move(again));
        QTRY_VERIFY(win.toastTexts().contains(QStringLiteral("它已经在档案里了")));
        QCOMPARE(win.f.server.count("POST", "/api/admin/cats/12/photos/add"), 1);
        // Still 2: when nothing was written, no reload follows.
        QCOMPARE(win.panel->auxStored(), 2);
    }

    void recordPicturesOpenTheirViewers()
    {
        QStringList played;
        // The hooks belong to a single shared object and hold this test's lists by reference, so
        // they are cleared before the test ends.
        MediaHooks::instance().videoPlayer = [&played](QWidget *, QString url, qint64 id, QString name) -> QCoro::Task<> {
            played << url + u'|' + QString::number(id) + u'|' + name;
            co_return;
        };
        DossierWindow win("12", QJsonObject{{"id", 12}, {"name", "雪球"}});
        // Record 5 has the later date, so the thumbs are its two photos followed by the video of
        // record 6.
        win.f.server.on("GET", "/api/admin/cat/record/v2",
                        Answer::json(QJsonObject{{"list", QJsonArray{
                            QJsonObject{{"id", 5}, {"event_date", 2}, {"photos", urls("r", 2)}},
                            QJsonObject{{"id", 6}, {"event_date", 1},
                                        {"videos", QJsonArray{QJsonObject{{"url", "https://cdn.example/v.mp4"}}}}}}}}));
        win.settle();
        CatRecordMediaSection *media = album(win)->recordMedia();
        QTRY_COMPARE(media->findChildren<QWidget *>("record-media-tile").size(), 3);
        const QList<QWidget *> thumbs = media->findChildren<QWidget *>("record-media-thumb");
        OverlayWindow::tap(thumbs.at(1));
        QTRY_VERIFY(win.inRoute<ImageViewerView>());
        // The viewer gets the photos alone: the second thumb opens at index 1 of 2, with the video
        // left out of the count.
        QCOMPARE(win.inRoute<ImageViewerView>()->current(), 1);
        QCOMPARE(win.inRoute<ImageViewerView>()->count(), 2);
        // The viewer lies over the panel; the next tap waits until its route is gone.
        win.route()->pop();
        QTRY_VERIFY(!win.route());
        OverlayWindow::tap(thumbs.at(2));
        // The player is told the cat's id and name along with the address.
        QTRY_COMPARE(played, QStringList{"https://cdn.example/v.mp4|12|雪球"});
        // With the media area's viewer, a photo offers saving for the cat.
        QStringList viewed;
        MediaHooks::instance().imageViewer = [&viewed](QWidget *, QStringList list, int index,
                                                       std::optional<MediaSaveSpec> save) -> QCoro::Task<> {
            // Written as count, index, cat id and cat name. Without a save offer the end would
            // read "none".
            viewed << QString::number(list.size()) + u'|' + QString::number(index) + u'|'
                          + (save ? QString::number(save->catId.value_or(0)) + u'|' + save->catName : QStringLiteral("none"));
            co_return;
        };
        OverlayWindow::tap(thumbs.at(0));
        QTRY_COMPARE(viewed, QStringList{"2|0|12|雪球"});
        MediaHooks::instance().imageViewer = {};
        MediaHooks::instance().videoPlayer = {};
    }

    void albumWritesTheirBodies()
    {
        // Made to tell scalars from the rest: a number, texts, a price kept as text and a null,
        // beside a list and an object.
        const QJsonObject record{{"id", 12}, {"name", "雪球"}, {"price", "3500"}, {"note", QJsonValue()},
                                 {"photos", QJsonArray{"https://cdn.example/a.jpg", "https://cdn.example/b.jpg"}},
                                 {"father", QJsonObject{{"id", 7}}}};
        DossierWindow win("12", record);
        win.f.server.on("GET", "/api/admin/poster/cat/*",
                        Answer::json(QJsonObject{{"photos", QJsonArray{QJsonObject{{"url", "https://cdn.example/d.jpg"}, {"part", "眼睛"}}}}}));
        win.f.server.on("PUT", "/api/admin/cats/update/12", Answer::json(QJsonObject{}));
        win.f.server.on("PUT", "/api/admin/poster/cat/12/detail-photos", Answer::json(QJsonObject{}));
        win.f.server.on("DELETE", "/api/admin/cats/12/photos/delete", Answer::json(QJsonObject{}));
        win.settle();
        // Detail photos are read apart from the side lists that settle() waits for, so they need a
        // wait of their own.
        QTRY_VERIFY(win.panel->detailPhotosLoaded());
        DossierAlbumTab *tab = album(win);
        QCOMPARE(tab->photoField()->settings().urls, (QStringList{"https://cdn.example/a.jpg", "https://cdn.example/b.jpg"}));

        // The album order: every scalar of the record read again, "photos" as JSON text of objects.
        tab->photoField()->settings().onReorder({"https://cdn.example/b.jpg", "https://cdn.example/a.jpg"});
        QTRY_COMPARE(win.f.server.count("PUT", "/api/admin/cats/update/12"), 1);
        const RecordedRequest put = win.f.server.requestsTo("/api/admin/cats/update/12").first();
        // With the photos set aside, just the scalars may be left. The null is sent along, the
        // price remains the text "3500", and the father object is not sent.
        QJsonObject scalars = put.jsonObject();
        scalars.remove("photos");
        QCOMPARE(scalars, (QJsonObject{{"id", 12}, {"name", "雪球"}, {"price", "3500"}, {"note", QJsonValue()}}));
        // The comparison is by exact text. It can be, because QJsonObject writes its keys in
        // sorted order, "file_url" before "url".
        QCOMPARE(put.jsonObject().value("photos").toString(),
                 QStringLiteral("[{\"file_url\":\"https://cdn.example/b.jpg\",\"url\":\"https://cdn.example/b.jpg\"},"
                                "{\"file_url\":\"https://cdn.example/a.jpg\",\"url\":\"https://cdn.example/a.jpg\"}]"));

        // Detail photos: the whole list as JSON text, parts kept.
        QVERIFY(tab->detailField());
        auto adding = tab->detailField()->settings().onAdded("https://cdn.example/e.jpg");
        await(std::move(adding));
        QCOMPARE(win.f.server.count("PUT", "/api/admin/poster/cat/12/detail-photos"), 1);
        // The earlier photo keeps its part "眼睛", while the added one gets an empty part.
        QCOMPARE(win.f.server.requestsTo("/api/admin/poster/cat/12/detail-photos").last().jsonObject(),
                 (QJsonObject{{"photos", "[{\"part\":\"眼睛\",\"url\":\"https://cdn.example/d.jpg\"},"
                                         "{\"part\":\"\",\"url\":\"https://cdn.example/e.jpg\"}]"}}));

        // A photo removal: DELETE with a body, after the confirmation.
        tab->photoField()->settings().onRemove("https://cdn.example/a.jpg");
        win.answerConfirm(true);
        QTRY_COMPARE(win.f.server.count("DELETE", "/api/admin/cats/12/photos/delete"), 1);
        QCOMPARE(win.f.server.requestsTo("/api/admin/cats/12/photos/delete").first().jsonObject(),
                 (QJsonObject{{"photo_url", "https://cdn.example/a.jpg"}}));
        QTRY_VERIFY(win.toastTexts().contains(QStringLiteral("已删除")));
    }

    // Changes to the detail photos send the whole list. Written from a list that could not be
    // read, an addition would replace the stored photos with the new one alone.
    void anUnreadDetailListTakesNoChange()
    {
        DossierWindow win("12", QJsonObject{{"id", 12}});
        win.f.server.on("GET", "/api/admin/poster/cat/*", Answer::status(500));
        win.settle();
        // "Loaded" means that the reading has ended, also with a failure; the second flag tells
        // the two apart.
        QTRY_VERIFY(win.panel->detailPhotosLoaded());
        QVERIFY(win.panel->detailPhotosFailed());
        DossierAlbumTab *tab = album(win);
        QVERIFY(!tab->detailField());
        QVERIFY(tab->findChild<QWidget *>("album-detail-unread"));
        QVERIFY(!tab->findChild<QWidget *>("album-detail-hint"));
        // Calls the writing function directly, past the missing field: it has to refuse on its own
        // and send nothing.
        auto adding = dossier_album::addDetailPhoto(win.panel, "https://cdn.example/e.jpg");
        await(std::move(adding));
        QCOMPARE(win.f.server.count("PUT", "/api/admin/poster/cat/12/detail-photos"), 0);

        // A successful retry offers the field, and with no photo yet the hint.
        win.f.server.on("GET", "/api/admin/poster/cat/*", Answer::json(QJsonObject{{"photos", QJsonArray{}}}));
        // The same tab object is checked before and after: the retry changes its content in place.
        auto reading = win.panel->loadDetailPhotos();
        await(std::move(reading));
        QVERIFY(tab->detailField());
        QVERIFY(tab->findChild<QWidget *>("album-detail-hint"));
    }

    // Three writes that each send a full list, and so could drop an entry that another write adds
    // while they are on their way.
    void listWritesKeepAnAttachThatFinishedMeanwhile_data()
    {
        QTest::addColumn<QString>("write");
        QTest::newRow("album order") << "photos";
        QTest::newRow("gene order") << "genes";
        QTest::newRow("video removal") << "video";
    }
    void listWritesKeepAnAttachThatFinishedMeanwhile()
    {
        QFETCH(QString, write);
        // The photos and the gene reports start with the same two addresses, so both reorderings
        // can ask for b before a.
        const QJsonArray two{"https://cdn.example/a.jpg", "https://cdn.example/b.jpg"};
        const QJsonArray videos{QJsonObject{{"file_url", "https://cdn.example/v1.mp4"}},
                                QJsonObject{{"url", "https://cdn.example/v2.mp4"}}};
        DossierWindow win("12", QJsonObject{{"id", 12}});
        // The window starts with a bare record; this fuller one takes its place before settle()
        // reads anything.
        StoredCat cat{QJsonObject{{"id", 12}, {"name", "雪球"}, {"photos", two}, {"gene_photos", two}, {"videos", videos}}};
        cat.serve(win.f.server, "12");
        win.f.server.on("PUT", "/api/admin/cats/update/12", Answer::json(QJsonObject{}));
        win.f.server.on("POST", "/api/admin/cats/12/gene_photos/add", Answer::json(QJsonObject{}));
        win.settle();
        // An attach holds the cat's lock while its post is on the way.
        auto pending = std::make_shared<DeferredAnswer>();
        // A video is attached under its own path, so the held answer must sit on the path that the
        // chosen attach uses.
        const QString attachPath = write == u"video" ? "/api/admin/cats/12/videos/add" : "/api/admin/cats/12/photos/add";
        win.f.server.on("POST", attachPath, Answer::later(pending));
        UploadCenter *queue = win.panel->uploadQueue();
        auto attach = write == u"video"
            ? queue->addCatVideo(12, QJsonObject{{"url", "https://cdn.example/v3.mp4"}})
            : queue->addCatPhoto(12, "https://cdn.example/c.jpg");
        QTRY_VERIFY(pending->isAttached());
        const QJsonObject attached = win.f.server.requestsTo(attachPath).first().jsonObject();
        // The held answer stores nothing, so the test itself puts the posted list into the record,
        // as if the service had taken it in before answering.
        if (write == u"video")
            cat.record.insert("videos", attached.value("video_objects_json"));
        else
            cat.record.insert("photos", attached.value("photos"));
        // The photo attach does not touch the gene reports, so a third one is added by hand to
        // play the change made in the meantime.
        if (write == u"genes")
            cat.record.insert("gene_photos", QJsonArray{"https://cdn.example/a.jpg", "https://cdn.example/b.jpg",
                                                        "https://cdn.example/g.jpg"});
        QTest::qWait(0);
        // Begins to listen after the setup, so what was told before does not count.
        QSignalSpy told(&RecordChanges::instance(), &RecordChanges::changed);
        // Starts the write while the attach still holds the lock. The task is kept, to be awaited
        // after the attach.
        QCoro::Task<> writing = write == u"photos"
            ? dossier_album::reorderPhotos(win.panel, {"https://cdn.example/b.jpg", "https://cdn.example/a.jpg"})
            : write == u"genes"
            ? dossier_album::reorderGenePhotos(win.panel, {"https://cdn.example/b.jpg", "https://cdn.example/a.jpg"})
            : dossier_album::deleteVideo(win.panel, QJsonObject{{"file_url", "https://cdn.example/v1.mp4"}});
        // Removing a video asks first; until the answer is given, the write does not begin.
        if (write == u"video")
            win.answerConfirm(true);
        // The write waits for the attach before reading the record.
        const int readsBefore = win.f.server.count("GET", "/api/admin/cats/detail/12");
        QCoreApplication::processEvents();
        // No further read so far. A list read before the attach is finished could lack the new
        // entry, and writing it back whole would remove that entry again.
        QCOMPARE(win.f.server.count("GET", "/api/admin/cats/detail/12"), readsBefore);
        // The removal of a video posts the remaining videos to the same path as the attach, so
        // that path now has to answer at once and store what it gets.
        win.f.server.on("POST", attachPath, [&cat, write](const RecordedRequest &r) {
            cat.record.insert(write == u"video" ? "videos" : "photos",
                              r.jsonObject().value(write == u"video" ? "video_objects_json" : "photos"));
            return Answer::json(QJsonObject{});
        });
        // The answer ends the attach, which frees the lock for the waiting write.
        pending->complete(Answer::json(QJsonObject{}));
        await(std::move(attach));
        await(std::move(writing));
        // The write tells its cat, so the register's row and the media wall follow.
        const auto toldTheCat = [&told] {
            for (const QList<QVariant> &t : told)
                if (t.at(0).toString() == RecordChanges::cat && t.at(1).toString() == u"12")
                    return true;
            return false;
        };
        QVERIFY(toldTheCat());
        if (write == u"photos") {
            // The order asked for named just b and a. The photo c, unknown to the caller, is kept
            // and put at the end.
            QCOMPARE(photoOrder(win.f.server.requestsTo("/api/admin/cats/update/12").first()),
                     (QStringList{"https://cdn.example/b.jpg", "https://cdn.example/a.jpg", "https://cdn.example/c.jpg"}));
        } else if (write == u"genes") {
            // As with the album, the report missing from the wanted order goes last instead of
            // being dropped.
            QCOMPARE(win.f.server.requestsTo("/api/admin/cats/12/gene_photos/add").first().jsonObject(),
                     (QJsonObject{{"gene_photos", QJsonArray{"https://cdn.example/b.jpg", "https://cdn.example/a.jpg",
                                                             "https://cdn.example/g.jpg"}}}));
        } else {
            const QList<RecordedRequest> posts = win.f.server.requestsTo(attachPath);
            // One post from the attach and one from the removal.
            QCOMPARE(posts.size(), 2);
            QStringList left;
            for (const QJsonValue &v :
                 QJsonDocument::fromJson(posts.last().jsonObject().value("video_objects_json").toString().toUtf8()).array())
                left << dossier_album::videoAddress(v.toObject());
            // v1 was stored under "file_url" and v2 under "url": the address is compared whichever
            // key holds it, and v3 from the attach survives.
            QCOMPARE(left, (QStringList{"https://cdn.example/v2.mp4", "https://cdn.example/v3.mp4"}));
        }
    }

    void smallerWrites()
    {
        DossierWindow win("12", QJsonObject{{"id", 12}, {"name", "雪球"}});
        StoredCat cat{QJsonObject{{"id", 12}, {"photos", QJsonArray{"https://cdn.example/a.jpg"}},
                                  {"gene_photos", QJsonArray{"https://cdn.example/g.jpg"}}}};
        cat.serve(win.f.server, "12");
        win.f.server.on("DELETE", "/api/admin/cats/12/gene_photos/delete", Answer::json(QJsonObject{}));
        win.settle();
        DossierAlbumTab *tab = album(win);

        // A photo already in the album: nothing is posted, yet the record reloads.
        const int version = win.panel->detailVersion();
        auto adding = tab->photoField()->settings().onAdded("https://cdn.example/a.jpg");
        await(std::move(adding));
        // The version goes up by one though the service got no post, so a panel that lagged behind
        // catches up with the stored album.
        QCOMPARE(win.f.server.count("POST", "/api/admin/cats/12/photos/add"), 0);
        QCOMPARE(win.panel->detailVersion(), version + 1);

        // A declined removal sends nothing.
        tab = album(win);
        tab->photoField()->settings().onRemove("https://cdn.example/a.jpg");
        win.answerConfirm(false);
        // The decline is complete once the dialog's route is gone; a request sent after it would
        // otherwise be missed by the count.
        QTRY_VERIFY(!win.route());
        QCOMPARE(win.f.server.count("DELETE", "/api/admin/cats/12/photos/delete"), 0);

        // A gene report goes with a DELETE carrying its address.
        tab->geneField()->settings().onRemove("https://cdn.example/g.jpg");
        win.answerConfirm(true);
        QTRY_COMPARE(win.f.server.count("DELETE", "/api/admin/cats/12/gene_photos/delete"), 1);
        QCOMPARE(win.f.server.requestsTo("/api/admin/cats/12/gene_photos/delete").first().jsonObject(),
                 (QJsonObject{{"photo_url", "https://cdn.example/g.jpg"}}));

        // A dossier whose id is no number writes nothing.
        DossierWindow odd("x1", QJsonObject{{"id", "x1"}});
        odd.settle();
        // The write needs a numeric cat id. With "x1" it fails with its own message, and the log
        // holds nothing but reads.
        auto reordering = dossier_album::reorderPhotos(odd.panel, {"https://cdn.example/a.jpg"});
        await(std::move(reordering));
        QTRY_VERIFY(odd.toastTexts().contains(QStringLiteral("排序保存失败")));
        for (const RecordedRequest &r : odd.f.server.requests())
            QCOMPARE(r.method, QByteArray("GET"));
    }

    // 修图 → 加入照片集: the album shows the picture the service took in.
    void anAdoptedRetouchReachesTheAlbum()
    {
        // One record serves twice: as the panel's first answer and as the store that the adoption
        // adds to.
        StoredCat cat{QJsonObject{{"id", 12}, {"photos", urls("p", 2)}}};
        DossierWindow win("12", cat.record);
        cat.serve(win.f.server, "12");
        FakeRetouchService rt(win.f.server);
        // Plays the service's part: the adopted picture goes into the stored record, where the
        // panel's next read finds it.
        rt.onAdopt = [&cat](qint64, const QString &, const QString &url) {
            QJsonArray photos = cat.record.value("photos").toArray();
            photos.append(url);
            cat.record.insert("photos", photos);
            return QJsonObject{{"photos", photos}};
        };
        const qint64 job = rt.addJob({{"cat_id", 12}});
        rt.finish(job);
        // The first variant of the finished job, read from the fake's own data, so its address can
        // be compared at the end.
        const RetouchVariant variant = RetouchVariant::fromJson(rt.jobs.value(job).value("variants").toArray().first().toObject());
        win.settle();
        DossierAlbumTab *tab = album(win);
        QCOMPARE(tab->photoField()->settings().urls.size(), 2);
        auto adopting = rtAdopt(win.panel, QStringLiteral("album"), 12, variant);
        QVERIFY(await(std::move(adopting)));
        // The field grows from 2 to 3 pictures after the adoption's reload, and the new one stands
        // last.
        QTRY_COMPARE(tab->photoField()->settings().urls.size(), 3);
        QCOMPARE(tab->photoField()->settings().urls.last(), variant.url);
        QTRY_VERIFY(win.toastTexts().contains(QStringLiteral("已加入照片集")));
    }

    // A reload fills the tab in place. Compared as pointers: a rebuilt tab or field would be
    // another object, and what the user had under way in it would be lost.
    void theAlbumOutlivesReloads()
    {
        DossierWindow win("12", QJsonObject{{"id", 12}});
        win.settle();
        DossierAlbumTab *tab = album(win);
        ImageUploadField *photos = tab->photoField();
        win.panel->bump();
        QTRY_COMPARE(win.panel->auxStored(), 2);
        QCOMPARE(win.panel->tabBody(), tab);
        QCOMPARE(tab->photoField(), photos);
    }

    void aReadOnlyAccountSeesNoRetouchNorRemoval()
    {
        DossierWindow win("12", QJsonObject{{"id", 12}, {"photos", urls("p", 2)}});
        QJsonArray items{QJsonObject{{"id", 1}, {"purpose", "cert"}, {"file_url", "https://cdn.example/o1"},
                                     {"source", "auto"}, {"created_at", "2026-12-01T10:00:00"}}};
        win.f.server.on("GET", "/api/admin/cats/12/outputs", Answer::json(QJsonObject{{"items", items}}));
        win.settle();
        // Set after the first load; refresh() makes the tab look at the switch again.
        Backend::setReadOnly(true);
        DossierAlbumTab *tab = album(win);
        tab->refresh();
        QTRY_COMPARE(tab->outputs()->findChildren<QWidget *>("output-tile").size(), 1);
        QVERIFY(!tab->findChild<QWidget *>("album-batch-retouch"));
        // An empty callback is how the photo field is told not to offer retouching.
        QVERIFY(!tab->photoField()->settings().onRetouch);
        QVERIFY(!tab->outputs()->findChild<QWidget *>("output-delete"));
        // Saving stays, as it changes nothing on the service.
        QVERIFY(tab->outputs()->findChild<QWidget *>("output-save"));
        Backend::setReadOnly(false);
        // The way back is tested too: after a refresh the same tab offers retouching again.
        tab->refresh();
        QVERIFY(tab->findChild<QWidget *>("album-batch-retouch"));
        QVERIFY(tab->photoField()->settings().onRetouch);
    }

    void geneReportNotes_data()
    {
        QTest::addColumn<int>("reports");
        QTest::addColumn<QString>("note");
        // With a single report there is no order to speak of, so the note tells where it is shown;
        // from two on it explains the dragging.
        QTest::newRow("one") << 1 << "1 份 · 小程序详情页「基因检测」展示";
        QTest::newRow("two") << 2 << "2 份 · 拖动排顺序,排第一的买家最先看到";
    }
    void geneReportNotes()
    {
        QFETCH(int, reports);
        QFETCH(QString, note);
        DossierWindow win("12", QJsonObject{{"id", 12}, {"gene_photos", urls("g", reports)}});
        win.settle();
        QWidget *gene = album(win)->findChild<QWidget *>(QLatin1String(CatDetailPanel::kGeneSectionKey));
        QVERIFY(gene);
        QCOMPARE(gene->findChild<QWidget *>("album-head")->accessibleName(), note);
    }

    void theGeneRowScrollsToItsSection_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::addColumn<bool>("peek");
        QTest::newRow("motion") << false << false;
        QTest::newRow("reduce-motion") << true << false;
        QTest::newRow("in the peek drawer's scroll") << false << true;
    }
    // Opens the gene section from outside the album and checks where the scrolling ends, with
    // motion, without it, and with a scroll area around the panel.
    void theGeneRowScrollsToItsSection()
    {
        QFETCH(bool, reduced);
        QFETCH(bool, peek);
        AT::setReduceMotion(reduced);
        DossierWindow win("12", QJsonObject{{"id", 12}, {"gene_photos", urls("g", 2)}});
        win.settle();
        // The same cat in a scrolling panel, as the cat list shows it, or in a drawer that scrolls.
        QScrollArea drawer(&win.w);
        // The flag says whether the panel scrolls by itself; in the peek case it leaves that to
        // the drawer.
        CatDetailPanel *panel = new CatDetailPanel("12", !peek);
        if (peek) {
            drawer.setWidgetResizable(true);
            // The scroll area takes the panel over and deletes it, which is why the end of the
            // test deletes the panel in the other case alone.
            drawer.setWidget(panel);
            drawer.setGeometry(0, 0, 760, 500);
            drawer.show();
        } else {
            // Setting a parent hides a widget, so show() has to come after it.
            panel->setParent(&win.w);
            panel->setGeometry(0, 0, 760, 500);
            panel->show();
        }
        QScrollArea *area = peek ? &drawer : panel->scrollArea();
        QTRY_VERIFY(panel->hasRecord());
        // The weighings and the rest come in after the record and change the height above the tabs.
        QTRY_COMPARE(panel->auxStored(), 1);
        panel->openGeneSection();
        QCOMPARE(panel->currentTab(), QStringLiteral("album"));
        QScrollBar *bar = area->verticalScrollBar();
        // The scrolling starts some time after the call: either the bar has moved already or an
        // animation is there.
        QTRY_VERIFY(bar->value() > 0 || panel->geneScroll());
        if (!reduced) {
            QPropertyAnimation *anim = panel->geneScroll();
            QVERIFY(anim);
            QCOMPARE(anim->duration(), 200);
            QCOMPARE(anim->easingCurve(), motion::curve(motion::Curve::easeOutCubic));
            // Read while the animation exists, since the panel lets go of it at the end.
            const int end = anim->endValue().toInt();
            QTRY_VERIFY(!panel->geneScroll());
            QCOMPARE(bar->value(), end);
        } else {
            QVERIFY(!panel->geneScroll());
        }
        QWidget *gene = panel->tabBody()->findChild<QWidget *>(QLatin1String(CatDetailPanel::kGeneSectionKey));
        const int top = gene->mapTo(area->widget(), QPoint(0, 0)).y();
        // The section's top should stand a fifth of the visible height below the upper edge. With
        // 500 visible and the section at 900 that is 900 - 100 = 800, kept within the bar's range.
        const int wanted = std::clamp(top - int(area->viewport()->height() * 0.2), bar->minimum(), bar->maximum());
        QCOMPARE(bar->value(), wanted);
        // Guards the comparison before it: with a wanted place of 0, a bar that never moved would
        // pass.
        QVERIFY(wanted > 0);
        if (!peek)
            delete panel;
    }

    void outputs()
    {
        DossierWindow win("12", QJsonObject{{"id", 12}});
        // One more than the page asks for: a service that sends it shows only the first 30.
        QJsonArray items;
        // The first output is a poster, the others have another purpose, so the label checked
        // below belongs to that one tile.
        for (int i = 1; i <= 31; ++i)
            items.append(QJsonObject{{"id", i}, {"purpose", i == 1 ? "poster" : "dossier"},
                                     {"file_url", QStringLiteral("https://cdn.example/o%1").arg(i)},
                                     {"source", "auto"}, {"created_at", "2026-12-01T10:00:00"}});
        win.f.server.on("GET", "/api/admin/cats/12/outputs", Answer::json(QJsonObject{{"items", items}}));
        // Output 2 can be removed; output 3 gets an answer that arrives well but says the removal
        // did not happen.
        win.f.server.queue("DELETE", "/api/admin/cats/12/outputs/2",
                           {Answer::json(QJsonObject{{"ok", true}})});
        win.f.server.on("DELETE", "/api/admin/cats/12/outputs/3", Answer::json(QJsonObject{{"ok", false}}));
        QStringList suggested;
        // Stands in for the file dialog for the whole process: it notes the suggested name and
        // gives back no path. It holds a local list by reference, so it is unset at the end.
        setSavePathAsker([&suggested](QWidget *, QString, QString name) -> QCoro::Task<QString> {
            suggested << name;
            co_return QString();
        });
        win.settle();
        CatOutputsSection *section = album(win)->outputs();
        QTRY_COMPARE(section->findChildren<QWidget *>("output-tile").size(), 30);
        // A tile's accessible name is the output's id, so the one cut off is found missing by its
        // number.
        QVERIFY(!names(section, "output-tile").contains("31"));
        {
            // 112-px tiles of 112-px square pictures, 10 apart, wrapping in rows.
            const QList<QWidget *> tiles = section->findChildren<QWidget *>("output-tile");
            // Thirty tiles in one row would need 30 × 112 + 29 × 10 = 3650 pixels, far more than
            // the window's 760, so the last one must come to stand lower once the layout is done.
            QTRY_VERIFY(tiles.last()->y() > tiles.first()->y());
            const QString places = tilePlaces(section, tiles, 112, 10);
            QVERIFY2(places.isEmpty(), qPrintable(places));
        }
        QCOMPARE(win.f.server.requestsTo("/api/admin/cats/12/outputs").first().queryValue("page_size"), QStringLiteral("30"));
        QWidget *first = section->findChildren<QWidget *>("output-tile").first();
        QCOMPARE(first->findChild<QWidget *>("output-purpose")->accessibleName(), QStringLiteral("图"));
        OverlayWindow::tap(first->findChild<QWidget *>("output-save"));
        // The suggested file name is made from the purpose's label.
        QTRY_COMPARE(suggested, QStringList{"图.jpg"});

        // A removed output stays hidden though the reload still lists it.
        CatOutput two;
        // The id is all that is set here: it is what the request's path is made from.
        two.id = 2;
        auto removing = section->remove(two);
        win.answerConfirm(true);
        await(std::move(removing));
        QTRY_VERIFY(win.toastTexts().contains(QStringLiteral("已删除")));
        QTRY_COMPARE(win.f.server.count("GET", "/api/admin/cats/12/outputs"), 2);
        // The second answer again holds 31. It is first cut to 30 and then loses the hidden one,
        // which leaves 29; output 31 does not move up.
        QTRY_COMPARE(section->findChildren<QWidget *>("output-tile").size(), 29);
        QVERIFY(!names(section, "output-tile").contains("2"));

        // An answer without "ok": the failure in the merchant's words, never its text form.
        CatOutput three;
        three.id = 3;
        auto failing = section->remove(three);
        win.answerConfirm(true);
        await(std::move(failing));
        QTRY_VERIFY(win.toastTexts().contains(QStringLiteral("删除失败:服务返回的内容读不懂,请稍后重试")));
        // A failed removal hides nothing, so the count stays at 29.
        QCOMPARE(section->findChildren<QWidget *>("output-tile").size(), 29);
        setSavePathAsker({});
    }
};

MEWSTEAD_TEST(TestCatDossierAlbum)
#include "test_cat_dossier_album.moc"
