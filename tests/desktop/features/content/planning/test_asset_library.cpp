// The asset library over the loopback service: the header and chips of an
// answer, columns by width, filters that load nothing, the tag backfill's
// toasts, deletion, the selection and the one-click video (clips in list order,
// a stale selection, the persona's caption, the failures), the reuse picker and
// what a read-only account is offered.

#include "desktop/app/backend/backend.h"
#include "desktop/app/hooks/media_hooks.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/content/planning/asset_library.h"
#include "desktop/features/content/planning/asset_reuse.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/pieces/tags.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/await.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QJsonArray>
#include <QLabel>
#include <QBuffer>
#include <QTest>

// Makes Answer usable as a test-data type: the backfill and one-click tables declare columns of it
// and QFETCH reads them back through Qt's meta-type system. The macro specialises a Qt template,
// so it has to stand at global scope, outside the anonymous namespace, and before the first such
// column.
Q_DECLARE_METATYPE(mewstead::test::Answer)

using mewstead::test::Answer;
using mewstead::test::BackendFixture;
using mewstead::test::OverlayWindow;
using mewstead::test::RecordedRequest;
using mewstead::test::ToastLog;

namespace {

// Wraps a payload in the envelope {"code": 0, "data": ...}. The successful admin answers of this
// test go through it, while the /api/agent answers are given bare through Answer::json; a route
// stubbed in the wrong shape hands the library an answer it isn't written to read.
Answer data(const QJsonObject &o)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", o}});
}

// Builds one entry of the asset list. The defaults describe a cat video taken from a dossier, so a
// test names only what differs.
QJsonObject clip(int id, const QString &url, const QJsonArray &tags = {}, const char *kind = "cat_video", const char *origin = "dossier")
{
    QJsonObject a{{"id", id}, {"raw_url", url}, {"kind", kind}, {"origin", origin}};
    // A clip without tags gets no "vision" key at all instead of an empty object. That's how the
    // sample holds a clip nobody has recognised yet.
    if (!tags.isEmpty())
        a.insert("vision", QJsonObject{{"action", QStringLiteral("动作%1").arg(id)}, {"cats", 1}, {"tags", tags}});
    return a;
}

// Five clips whose positions the tests rely on, since cards are hit by row. Row 1 is the only
// record_video, row 2 the only one without vision, row 3 has a file address, and rows 2 and 4 have
// the origin "asset". Reordering or adding entries shifts those rows and the tag counts.
QJsonArray sample()
{
    return QJsonArray{clip(1, "http://x/1.mp4", {"玩耍", "日常"}), clip(2, "http://x/2.mp4", {"日常"}, "record_video"),
                      clip(3, "http://x/3.mp4", {}, "cat_video", "asset"), clip(4, "file:///4.mp4", {"睡觉"}),
                      clip(5, "http://x/5.mp4", {"日常"}, "cat_video", "asset")};
}

// One test's whole setting: stub server, window, toast log, library and controller. Members are
// destroyed in reverse order, so the window goes before the backend that its widgets ask. The
// library isn't made here but in open(), which leaves a test room to add routes or switch the
// account to read-only first.
struct AssetDesk {
    BackendFixture f;
    OverlayWindow win{{.size = QSize(1200, 900), .themed = true}};
    ToastLog *log = new ToastLog(win.host()->toastLayer());
    AssetLibrary *lib = nullptr;
    WorkbenchController controller;

    // Registers the list route before any library exists, because the first load starts without a
    // further call from the test. The list is merged into `extra`, so passing {} for that gives an
    // answer with neither "total" nor "tagged".
    explicit AssetDesk(QJsonArray list = sample(), QJsonObject extra = {{"total", 5}, {"tagged", 3}})
    {
        extra.insert("list", list);
        f.server.on("GET", "/api/admin/content/assets", data(extra));
        // The one-click video ends by opening another view; with this controller registered as the
        // current one, a test can read the wanted view and its parameters from intent().
        controller.registerAsCurrent();
    }
    // The read-only flag is static and outlives the desk. Without the reset, tests run after
    // readOnlyIsOfferedNoWrites in the same process would find their write controls missing.
    ~AssetDesk() { Backend::setReadOnly(false); }

    // Shows the library and waits for a visible grid, so it suits only answers with at least one
    // clip; emptyLibrary does these steps itself. A QTRY check returns from the function it stands
    // in, so a wait that runs out here ends open() and not the calling test.
    void open(int width = 1200)
    {
        lib = new AssetLibrary(&win.w);
        lib->resize(width, 880);
        lib->show();
        QTRY_VERIFY(lib->grid() && lib->grid()->isVisible());
    }
    // Collects the widgets of one object name that aren't hidden within the library. isVisibleTo
    // looks only at the parents up to `lib`, so hidden leftovers of a name don't count, and the
    // order is that of findChildren, which the indices given to tapOn depend on.
    QList<QWidget *> shown(const char *name) const
    {
        QList<QWidget *> out;
        for (QWidget *w : lib->findChildren<QWidget *>(QString::fromLatin1(name)))
            if (w->isVisibleTo(lib))
                out << w;
        return out;
    }
    // Looks the widgets up afresh on each poll, since chips appear only after an answer or a
    // filter change. The name is the failure message, which tells which control never came.
    void tapOn(const char *name, int index = 0)
    {
        QTRY_VERIFY2(shown(name).size() > index, name);
        // The innermost widget: a chip's click belongs to its inner control.
        mewstead::test::tapInnermost(shown(name).at(index));
    }
    // Gives an empty string when no such label exists, so a comparison with a non-empty text also
    // proves that the label is there.
    QString textOf(const char *name) const
    {
        auto *l = lib->findChild<QLabel *>(QString::fromLatin1(name));
        return l ? l->text() : QString();
    }
    // A click on a part of the card in `row` of the grid as shown.
    void hit(int row, AssetGrid::Part part)
    {
        AssetGrid *g = lib->grid();
        // `row` counts the cards as filtered and isn't a clip id: row 2 of the unfiltered sample
        // is clip 3. The rectangle is in viewport coordinates, hence the click on the viewport,
        // and an empty one means that the card doesn't offer the part.
        const QRectF r = g->partRect(row, part);
        QVERIFY2(!r.isEmpty(), "no such part");
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center().toPoint());
    }
};

} // namespace

// Each test builds its own AssetDesk and drives the library through taps, then reads the outcome
// from the widgets, the toasts and the requests the stub server recorded. The request counts
// matter as much as the texts: one load of the asset list means nothing was fetched again, two
// mean exactly one reload.
class TestAssetLibrary : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void headerChipsAndFilters()
    {
        AssetDesk d;
        d.open();
        // Both figures are the answer's own. Four of the five sample clips carry tags, yet the
        // header has to say 3, because the answer says "tagged": 3; a count taken from the list
        // would fail here.
        QCOMPARE(d.textOf("assetCount"), u"共 5 段 · 3 段已识别"_qs);
        QTRY_COMPARE(d.shown("backfillChip").size(), 1);
        // The chip counts what is left to recognise from the same two fields: 5 in total less 3
        // tagged gives 2.
        QCOMPARE(d.shown("backfillChip").first()->property("text").toString(), u"AI 识别 2 段未标"_qs);
        QCOMPARE(d.lib->grid()->assets().size(), 5);
        // "全部" and the tags by count: 日常 3, then 玩耍 and 睡觉 in their first order.
        QStringList tags;
        for (QWidget *c : d.shown("tagChip"))
            tags << c->property("tag").toString();
        QCOMPARE(tags, (QStringList{"", "日常", "玩耍", "睡觉"}));
        d.tapOn("tagChip", 1);
        QTRY_COMPARE(d.lib->tagFilter(), u"日常"_qs);
        // Clips 1, 2 and 5 carry 日常.
        QCOMPARE(d.lib->grid()->assets().size(), 3);
        // The widget pointers are kept, so the comparison further down proves that the row wasn't
        // rebuilt, which equal texts alone couldn't show.
        const QList<QWidget *> tagRow = d.shown("tagChip");
        d.tapOn("kindChip", 2); // 日常记录
        QTRY_COMPARE(d.lib->kindFilter(), u"record_video"_qs);
        // Both filters hold at once: of the three 日常 clips only clip 2 is a record_video.
        QCOMPARE(d.lib->grid()->assets().size(), 1);
        // A kind leaves the tag row as it is (the same chips, the chosen tag still marked).
        QCOMPARE(d.shown("tagChip"), tagRow);
        QCOMPARE(static_cast<ChipW *>(tagRow.at(1))->look().weight, ChipW::lookFor(true, false, true).weight);
        d.tapOn("kindChip", 3); // 实况: nothing of that kind
        QTRY_VERIFY(d.shown("assetsEmpty").size() == 1);
        QCOMPARE(d.textOf("assetsEmptyText"), u"没有匹配这个标签的素材"_qs);
        // Still the first load only: choosing a tag and a kind works on the list already held.
        QCOMPARE(d.f.server.count("/api/admin/content/assets"), 1);
        // The delete button only for the library's own entries.
        d.tapOn("kindChip", 0);
        d.tapOn("tagChip", 0);
        QTRY_COMPARE(d.lib->grid()->assets().size(), 5);
        // Row 0 comes from a dossier and has no delete part; row 2 has the origin "asset" and
        // does. Both filters were cleared above so that these rows are the sample's again.
        QVERIFY(d.lib->grid()->partRect(0, AssetGrid::Part::Delete).isEmpty());
        QVERIFY(!d.lib->grid()->partRect(2, AssetGrid::Part::Delete).isEmpty());
    }

    // The column count doesn't follow the width in proportion. With the 12 pixel gap checked
    // below, cards filling the width would be 144 pixels wide at 300, about 190 at 1000 and about
    // 323 at 2000.
    void columnsByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("300") << 300 << 2;
        QTest::newRow("1000") << 1000 << 5;
        QTest::newRow("2000") << 2000 << 6;
    }
    void columnsByWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QJsonArray many;
        // Fourteen clips fill two rows even at six columns, so the widest case still has a second
        // row to compare with the first.
        for (int i = 1; i <= 14; ++i)
            many.append(clip(i, QStringLiteral("http://x/%1.mp4").arg(i)));
        AssetDesk d(many, {});
        // The width the cards share: the view less its margins and the scroll bar's room.
        const int view = width + 40 + int(kit::kScrollBarThickness) + 2;
        // The window is widened before the library opens, so that a view of more than 2000 pixels
        // lies within it and isn't cut down to the window's starting 1200.
        d.win.w.resize(view + 100, 900);
        d.open(view);
        QTRY_COMPARE(d.lib->grid()->columns(), columns);
        const QRectF first = d.lib->grid()->cardRect(0), second = d.lib->grid()->cardRect(1);
        QCOMPARE(second.left() - first.right(), 12.0);
        // Card number `columns`, counted from 0, is the first of the second row; it must start
        // below the first row.
        QCOMPARE(d.lib->grid()->cardRect(columns).top() > first.bottom(), true);
    }

    // The library is built by hand because open() waits for a grid, and with no clips the empty
    // notice stands in its place. The notice differs from the one for a filter without matches,
    // and counts missing from the answer read as 0.
    void emptyLibrary()
    {
        AssetDesk d({}, {});
        d.lib = new AssetLibrary(&d.win.w);
        d.lib->resize(1000, 800);
        d.lib->show();
        QTRY_COMPARE(d.shown("assetsEmpty").size(), 1);
        QCOMPARE(d.textOf("assetsEmptyText"), u"还没有素材 —— 去拍摄回收里上传"_qs);
        QCOMPARE(d.textOf("assetCount"), u"共 0 段 · 0 段已识别"_qs);
        QCOMPARE(d.shown("backfillChip").size(), 0);
    }

    // `toast` is only the beginning of the expected text and `reloads` tells whether the list is
    // fetched again. An answer without any counts is still a success and reloads; a 500 and a
    // connection cut before its headers don't, and each has its own wording.
    void backfill_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("all") << Answer::json(QJsonObject{{"tagged", 2}, {"total", 2}}) << "AI 已识别 2 段素材" << true;
        QTest::newRow("nothing") << Answer::json(QJsonObject{}) << "没有需要识别的素材" << true;
        QTest::newRow("failed") << Answer::json(QJsonObject{{"error", "坏了"}}, 500) << "批量识别失败:" << false;
        QTest::newRow("unreachable") << Answer::status(200).cutBeforeHeaders() << "AI 服务连不上,请检查网络后重试" << false;
    }
    void backfill()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, toast);
        QFETCH(bool, reloads);
        AssetDesk d;
        d.f.server.on("POST", "/api/agent/content/backfill-tags", answer);
        d.open();
        d.tapOn("backfillChip");
        // The failure's own text follows the label.
        const auto seen = [&] { return std::any_of(d.log->shown.begin(), d.log->shown.end(), [&](const QString &t) { return t.startsWith(toast); }); };
        QTRY_VERIFY2(seen(), qPrintable(d.log->shown.join(u'|')));
        // The flag has to fall after failures as well, or the library would go on counting as busy
        // with a backfill.
        QTRY_VERIFY(!d.lib->backfilling());
        // Opening the library is load 1, so a reload makes 2.
        QTRY_COMPARE(d.f.server.count("/api/admin/content/assets"), reloads ? 2 : 1);
        // The backfill asks with no body at all: the service recognises what it holds.
        const QList<RecordedRequest> sent = d.f.server.requestsTo(QStringLiteral("/api/agent/content/backfill-tags"));
        QVERIFY(!sent.isEmpty());
        for (const RecordedRequest &r : sent)
            QVERIFY2(r.body.isEmpty() && r.header("Content-Length").toInt() == 0, r.body.constData());
    }

    // Row 2 is clip 3, hence the path ending in 3. Nothing is deleted until the dialog's "confirm"
    // widget is tapped, and the list is then loaded a second time.
    void deleteAfterConfirm()
    {
        AssetDesk d;
        d.f.server.on("DELETE", "/api/admin/content/assets/3", data({}));
        d.open();
        d.hit(2, AssetGrid::Part::Delete);
        // The dialog comes up some time after the click. The conditions are ordered so that the
        // view is asked for only once there is a route, and the button only once there is a view.
        QTRY_VERIFY(d.win.route() && d.win.route()->view() && d.win.route()->view()->findChild<QWidget *>(QStringLiteral("confirm")));
        OverlayWindow::tap(d.win.route()->view()->findChild<QWidget *>(QStringLiteral("confirm")));
        QTRY_VERIFY(d.log->shown.contains(u"已删除"_qs));
        QCOMPARE(d.f.server.count("DELETE", "/api/admin/content/assets/3"), 1);
        QTRY_COMPARE(d.f.server.count("/api/admin/content/assets"), 2);
    }

    // A card's look is kept between paints: it follows a selection by a click, comes back
    // to the very pixels when unselected, and takes its cover when the picture arrives.
    void aCardsKeptLookFollowsItsSelectionAndCover()
    {
        QImage cover(120, 160, QImage::Format_RGB32);
        cover.fill(QColor(200, 40, 40));
        QByteArray png;
        {
            QBuffer b(&png);
            b.open(QIODevice::WriteOnly);
            cover.save(&b, "PNG");
        }
        // The desk starts with an empty list because the cover's address contains the server's
        // base URL, known only when the desk exists. The list route is registered again below,
        // before open(), with the clips that are meant.
        AssetDesk d(QJsonArray{}, {});
        d.f.server.on("GET", "/kept/*", Answer::bytes(png, "image/png"));
        QJsonObject withCover = clip(1, "http://x/kept1.mp4", {"日常"});
        withCover.insert(QStringLiteral("snapshot_url"), QString(d.f.server.baseUrl() + QStringLiteral("/kept/1.png")));
        d.f.server.on("GET", "/api/admin/content/assets",
                      data({{"list", QJsonArray{withCover, clip(2, "http://x/kept2.mp4")}}, {"total", 2}, {"tagged", 1}}));
        d.open();
        AssetGrid *g = d.lib->grid();
        // Grabs one card out of the viewport, so the picture goes through the grid's own painting
        // and a look kept too long would show in it.
        const auto look = [g](int row) { return g->viewport()->grab(g->cardRect(row).toAlignedRect()).toImage(); };
        // The cover comes: the card shows it (its middle turns red).
        QTRY_VERIFY(look(0).pixelColor(look(0).width() / 4, look(0).height() / 4).red() > 150);
        // Taken only after the cover has come. A picture from before that would differ from the
        // final one by the cover, and the comparison after unselecting could never hold.
        const QImage plain = look(0);
        d.hit(0, AssetGrid::Part::Select);
        QTRY_COMPARE(d.lib->selection().size(), 1);
        QTRY_VERIFY(look(0) != plain);
        d.hit(0, AssetGrid::Part::Select);
        QTRY_VERIFY(d.lib->selection().isEmpty());
        QTRY_COMPARE(look(0), plain);
        // The other card, alike but for its cover and caption, was never selected.
        QVERIFY(look(1) != plain);
    }

    // A tap on a card's picture plays its clip in the shared player titled "素材"; a clip
    // that is not on the web plays nothing.
    void playOpensTheSharedPlayer()
    {
        AssetDesk d;
        QStringList played;
        // MediaHooks is a single shared instance. The earlier player is put back at the end, since
        // the replacement writes into the local `played`, which ends with this test.
        const auto previous = MediaHooks::instance().videoPlayer;
        MediaHooks::instance().videoPlayer = [&played](QWidget *, QString url, qint64 catId, QString title) -> QCoro::Task<> {
            played << url + u'|' + QString::number(catId) + u'|' + title;
            co_return;
        };
        d.open();
        d.hit(0, AssetGrid::Part::Play);
        QTRY_COMPARE(played, QStringList{u"http://x/1.mp4|0|素材"_qs});
        d.hit(3, AssetGrid::Part::Play); // file:///4.mp4
        // Nothing happens when the refusal works, so there is no event to wait for. The short wait
        // gives a wrong call time to arrive before the count is read.
        QTest::qWait(50);
        QCOMPARE(played.size(), 1);
        MediaHooks::instance().videoPlayer = previous;
    }

    void selectionAndOneClick()
    {
        // The two clips are picked in the order 5, then 1, so list order and picking order differ
        // and the request shows which one is used. The persona key "premium" has to turn into the
        // caption style "minimal" in the compose request.
        AssetDesk d;
        d.f.server.on("POST", "/api/agent/content/auto-create",
                      Answer::json(QJsonObject{{"project_id", 41}, {"dropped", QJsonArray{"a", "b", "c"}}}));
        d.f.server.on("GET", "/api/admin/content/persona", data({{"persona", QJsonObject{{"persona_key", "premium"}}}}));
        d.f.server.on("POST", "/api/admin/content/projects/41/compose", data({}));
        d.open();
        // A file address cannot be selected.
        d.hit(3, AssetGrid::Part::Select);
        QTest::qWait(20);
        QVERIFY(d.lib->selection().isEmpty());
        d.hit(4, AssetGrid::Part::Select);
        QTRY_COMPARE(d.lib->selection().size(), 1);
        QTRY_COMPARE(d.shown("autoCreateBar").size(), 1);
        QCOMPARE(d.textOf("selectedCount"), u"已选 1 段"_qs);
        // One clip isn't enough: the bar appears with the first selection, the button wakes with
        // the second.
        QVERIFY(!d.shown("autoCreate").first()->isEnabled());
        d.hit(0, AssetGrid::Part::Select);
        QTRY_COMPARE(d.lib->selection().size(), 2);
        // A hidden clip is sent too: filter it away first.
        d.tapOn("kindChip", 2);
        QTRY_COMPARE(d.lib->kindFilter(), u"record_video"_qs);
        QTRY_VERIFY(d.shown("autoCreate").size() == 1 && d.shown("autoCreate").first()->isEnabled());
        d.tapOn("autoCreate");
        QTRY_COMPARE(d.controller.intent().viewId, u"creationReview"_qs);
        QCOMPARE(d.controller.intent().params.value("id"), QJsonValue(41));
        // The answer gave no title, so the view opens under the general name 一键成片; the toast below
        // uses the same name and counts the three entries of "dropped".
        QCOMPARE(d.controller.intent().params.value("title"), QJsonValue(u"一键成片"_qs));
        const QJsonArray clips = d.f.server.requestsTo("/api/agent/content/auto-create").first().jsonObject().value("clips").toArray();
        QCOMPARE(clips.size(), 2);
        QCOMPARE(clips.at(0).toObject().value("url").toString(), u"http://x/1.mp4"_qs); // list order, not the order chosen
        QCOMPARE(clips.at(1).toObject().value("url").toString(), u"http://x/5.mp4"_qs);
        QCOMPARE(d.f.server.requestsTo("/api/admin/content/projects/41/compose").first().jsonObject(),
                 (QJsonObject{{"caption", "minimal"}, {"voice_mode", "none"}}));
        QVERIFY(d.log->shown.contains(u"《一键成片》出片中 · 3 段素材被 AI 淘汰"_qs));
        // Success empties the selection, whereas the failures in the next test leave it in place.
        QVERIFY(d.lib->selection().isEmpty());
        QVERIFY(!d.lib->progress());
    }

    // `composes` says how often the compose route may be asked: 0 where planning already failed.
    // The first two rows come with status 200, so it is the missing project_id that makes them
    // failures, with 策划失败 when the answer gives no reason.
    void oneClickFailures_data()
    {
        QTest::addColumn<Answer>("plan");
        QTest::addColumn<bool>("personaFails");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("composes");
        QTest::newRow("no project") << Answer::json(QJsonObject{{"error", "素材太短"}}) << false << "一键成片失败:素材太短" << 0;
        QTest::newRow("no project, no error") << Answer::json(QJsonObject{}) << false << "一键成片失败:策划失败" << 0;
        QTest::newRow("service error") << Answer::json(QJsonObject{{"message", "忙"}}, 503) << false << "忙" << 0;
        QTest::newRow("unreachable") << Answer::status(200).cutBeforeHeaders() << false << "AI 服务连不上,请检查网络后重试" << 0;
        QTest::newRow("persona fails, compose fails") << Answer::json(QJsonObject{{"project_id", 9}, {"topic_title", "题"}}) << true
                                                      << "合成排队满" << 1;
    }
    void oneClickFailures()
    {
        QFETCH(Answer, plan);
        QFETCH(bool, personaFails);
        QFETCH(QString, toast);
        QFETCH(int, composes);
        AssetDesk d;
        d.f.server.on("POST", "/api/agent/content/auto-create", plan);
        // Only the last row fails the persona, and that alone doesn't stop the run: compose is
        // still asked once, with the caption "karaoke", and the toast shown is the one from
        // compose.
        d.f.server.on("GET", "/api/admin/content/persona", personaFails ? Answer::status(500) : data({}));
        d.f.server.on("POST", "/api/admin/content/projects/9/compose", Answer::json(QJsonObject{{"error", "合成排队满"}}, 500));
        d.open();
        d.hit(0, AssetGrid::Part::Select);
        d.hit(1, AssetGrid::Part::Select);
        QTRY_COMPARE(d.lib->selection().size(), 2);
        d.tapOn("autoCreate");
        QTRY_VERIFY2(d.log->shown.contains(toast), qPrintable(d.log->shown.join(u'|')));
        QTRY_VERIFY(!d.lib->progress());
        QCOMPARE(d.lib->selection().size(), 2); // kept for another try
        QCOMPARE(d.f.server.count("POST", "/api/admin/content/projects/9/compose"), composes);
        if (composes)
            QCOMPARE(d.f.server.requestsTo("/api/admin/content/projects/9/compose").first().jsonObject().value("caption"), QJsonValue("karaoke"));
        QVERIFY(d.controller.intent().viewId != u"creationReview");
    }

    void staleSelectionIsRefused()
    {
        AssetDesk d;
        // The two answers are served in turn: all five clips on opening, clip 1 alone on the
        // refresh. The selection made in between then names a clip that the library no longer
        // holds.
        d.f.server.queue("GET", "/api/admin/content/assets",
                         {data({{"list", sample()}}), data({{"list", QJsonArray{sample().at(0)}}})});
        d.open();
        d.hit(0, AssetGrid::Part::Select);
        d.hit(1, AssetGrid::Part::Select);
        QTRY_COMPARE(d.lib->selection().size(), 2);
        d.tapOn("assetsRefresh");
        QTRY_COMPARE(d.lib->loaded().size(), 1);
        // The button stays enabled because two are still selected. Only the tap finds that a
        // single clip is left, so the check has to happen before sending, which the count of 0
        // confirms.
        QTRY_VERIFY(d.shown("autoCreate").size() == 1 && d.shown("autoCreate").first()->isEnabled());
        d.tapOn("autoCreate");
        QTRY_VERIFY(d.log->shown.contains(u"至少选 2 段素材"_qs));
        QCOMPARE(d.f.server.count("/api/agent/content/auto-create"), 0);
    }

    void reusePicksAShot()
    {
        AssetDesk d;
        const QJsonObject seven{{"id", 7}, {"title", "七"}};
        const QJsonObject eight{{"id", 8}, {"title", "八"}};
        const QJsonArray works{QJsonObject{{"project", seven}, {"filled", 1}, {"total", 2}}, QJsonObject{{"project", eight}}};
        d.f.server.on("GET", "/api/admin/content/projects", data({{"list", works}}));
        // A deferred answer holds the detail of work 8 back until the test completes it, so that
        // it can arrive after the user has gone back.
        auto late = std::make_shared<mewstead::test::DeferredAnswer>();
        d.f.server.on("GET", "/api/admin/content/projects/8", Answer::later(late));
        const QJsonArray shots{QJsonObject{{"no", 1}, {"visual", "开场"}}, QJsonObject{{"no", 2}, {"visual", "收尾"}}};
        const QJsonObject script{{"shots", shots}};
        const QJsonObject project{{"script", script}};
        // Shot 1 already has a clip, which gives the single "shotFilled" mark among the two shots
        // below.
        const QJsonArray clips{QJsonObject{{"shot_no", 1}}};
        d.f.server.on("GET", "/api/admin/content/projects/7", data({{"project", project}, {"clips", clips}}));
        d.f.server.on("POST", "/api/admin/content/projects/7/clips", data({}));
        d.open();
        d.hit(0, AssetGrid::Part::Reuse);
        ReusePicker *picker = nullptr;
        QTRY_VERIFY((picker = d.win.inRoute<ReusePicker>()));
        // Work 8 first, then back before its answer: the late detail is dropped.
        auto rows = [&](const char *name) {
            QList<QWidget *> out;
            for (QWidget *w : picker->findChildren<QWidget *>(QString::fromLatin1(name)))
                if (w->isVisibleTo(picker))
                    out << w;
            return out;
        };
        QTRY_COMPARE(rows("reuseWork").size(), 2);
        OverlayWindow::tap(rows("reuseWork").at(1));
        // Going back counts only when the request has really reached the server; otherwise there
        // might be no late answer to drop.
        QTRY_VERIFY(late->isAttached());
        QCOMPARE(picker->chosen(), std::optional<qint64>(8));
        QTRY_VERIFY(rows("reuseBack").size() == 1);
        OverlayWindow::tap(rows("reuseBack").first());
        QTRY_VERIFY(!picker->chosen());
        // The late answer holds a complete project, so a picker that didn't drop it would show a
        // detail here.
        late->complete(data({{"project", project}}));
        QTest::qWait(50);
        QVERIFY(!picker->detail());
        QTRY_COMPARE(rows("reuseWork").size(), 2);
        OverlayWindow::tap(rows("reuseWork").at(0));
        QTRY_COMPARE(rows("reuseShot").size(), 2);
        QCOMPARE(rows("shotFilled").size(), 1);
        OverlayWindow::tap(rows("reuseShot").at(0)); // a filled shot is offered all the same
        QTRY_VERIFY(d.log->shown.contains(u"已复用到项目镜 1"_qs));
        QCOMPARE(d.f.server.requestsTo("/api/admin/content/projects/7/clips").first().jsonObject(),
                 (QJsonObject{{"shot_no", 1}, {"raw_url", "http://x/1.mp4"}, {"source", "library"}, {"vision", sample().at(0).toObject().value("vision")}}));
    }

    // A project list that fails to load is met with the same advice as an empty one, and no picker
    // opens. The single request also shows that the clip with a file address asked for nothing.
    void reuseWithoutWorks()
    {
        AssetDesk d;
        d.f.server.on("GET", "/api/admin/content/projects", Answer::status(500));
        d.open();
        d.hit(3, AssetGrid::Part::Reuse); // a file address: nothing
        d.hit(0, AssetGrid::Part::Reuse);
        QTRY_VERIFY(d.log->shown.contains(u"还没有创作项目 — 先去选题雷达建一个"_qs));
        QCOMPARE(d.f.server.count("/api/admin/content/projects"), 1);
        QVERIFY(!d.win.route());
    }

    void readOnlyIsOfferedNoWrites()
    {
        AssetDesk d;
        // Set before open(), so that the library is built for a read-only account from the start.
        Backend::setReadOnly(true);
        d.open();
        QCOMPARE(d.shown("backfillChip").size(), 0);
        QVERIFY(d.lib->grid()->partRect(2, AssetGrid::Part::Delete).isEmpty());
        d.hit(0, AssetGrid::Part::Select);
        d.hit(1, AssetGrid::Part::Select);
        // Selecting is still allowed. What is withheld is the bar that would lead on to a write,
        // although two clips are enough for it elsewhere.
        QTRY_COMPARE(d.lib->selection().size(), 2);
        QTest::qWait(20);
        QCOMPARE(d.shown("autoCreateBar").size(), 0);
        // Called all the same, both refuse before sending.
        mewstead::test::await(d.lib->autoCreate());
        // await runs the coroutine to its end, so the counts of 0 below are final and need no
        // waiting.
        mewstead::test::await(d.lib->backfill());
        QCOMPARE(d.f.server.count("/api/agent/content/auto-create"), 0);
        QCOMPARE(d.f.server.count("/api/agent/content/backfill-tags"), 0);
        QVERIFY(d.log->shown.contains(u"只读账号,无编辑权限"_qs));
    }
};

MEWSTEAD_TEST(TestAssetLibrary)

#include "test_asset_library.moc"
