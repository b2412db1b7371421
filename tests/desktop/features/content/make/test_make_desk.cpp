// The make desk over the loopback service: loading and the automatic picks, the
// cat preselection, the kind filter under the fake clock, dropped and picked
// files, the proposals' states, the four makings with their bodies and
// failures, the preflight step and back, the two layouts; screenshots.
#include "desktop/app/hooks/poster_hooks.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/content/make/make_desk.h"
#include "desktop/features/content/make/make_tiles.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/features/content/works/preflight_panel.h"
#include "desktop/features/media_wall/media_wall_area.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"
#include "shared/core/async/async.h"
#include "shared/core/net/errors.h"
#include "tests/support/await.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QFuture>
#include <QLabel>
#include <QPromise>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <tuple>

using mewstead::test::Answer;
using mewstead::test::BackendFixture;
using mewstead::test::FakeClock;
using mewstead::test::OverlayWindow;
using mewstead::test::RecordedRequest;
using mewstead::test::ToastLog;
using mewstead::test::WindowSetup;
using makedesk::MakeTileGrid;

namespace {

// Puts a value into the {"code": 0, "data": ...} envelope of the admin reads. Replies of the agent
// endpoints and of project creation are flat in these tests and use Answer::json directly.
Answer wrapped(const QJsonValue &data)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

// A library item of the archive.
QJsonObject video(int n, const QString &day, QList<qint64> cats = {}, const QStringList &names = {})
{
    QJsonArray ids;
    for (qint64 c : cats)
        ids.append(c);
    QJsonObject v{{"id", n},
                  {"source", "archive"},
                  {"url", QStringLiteral("https://m/v%1.mp4").arg(n)},
                  {"cover_url", QStringLiteral("https://m/v%1.jpg").arg(n)},
                  {"title", QStringLiteral("片段 %1").arg(n)},
                  {"description", QStringLiteral("动作 %1").arg(n)},
                  {"duration_s", 4.4},
                  {"cat_ids", ids},
                  {"cat_names", QJsonArray::fromStringList(names)}};
    // An empty day leaves the field out altogether, which makes the item undated. The time carries
    // its +08:00 offset, unlike the photos' plain local form.
    if (!day.isEmpty())
        v.insert("published_at", QString(day + QStringLiteral("T10:00:00+08:00")));
    return v;
}

// cat 0 means the photo belongs to no cat; a name can be given all the same, which one test uses.
// An empty day again leaves the photo undated.
QJsonObject photo(const QString &url, const QString &day, qint64 cat = 0, const QString &name = {})
{
    QJsonObject p{{"file_url", url}, {"file_name", QStringLiteral("p.jpg")}, {"kind", "cat_photos"}, {"cat_id", cat}};
    if (!name.isEmpty())
        p.insert("cat_name", name);
    if (!day.isEmpty())
        p.insert("created_at", QString(day + QStringLiteral(" 09:00:00")));
    return p;
}

// total equals the number of items, so the reply describes a single complete page.
QJsonObject libraryPage(const QJsonArray &items)
{
    return QJsonObject{{"items", items}, {"total", items.size()}};
}

// One desk with its own server, controller and window, plus recorders for what leaves it: growth
// editor openings, poster openings and upload names. A test sets replies first, usually through
// serve(), then calls open().
struct Desk {
    BackendFixture f;
    WorkbenchController controller;
    OverlayWindow win{WindowSetup{.size = QSize(1200, 820), .themed = true}};
    ToastLog *log = new ToastLog(win.host()->toastLayer());
    MakeDesk *view = nullptr;
    QList<GrowthEditorOpen> growth;
    QList<std::tuple<qint64, QString, QStringList>> posters;
    QStringList uploads;
    // Taken while the members are initialised, before the constructor body replaces the opener, so
    // the destructor can put the earlier one back.
    PosterDialogHook::Opener previousPoster = PosterDialogHook::opener();

    // The seams and the poster opener are shared by the whole process. The constructor resets the
    // seams and installs recorders that capture this desk, so two desks must not be alive at once;
    // the destructor undoes both.
    Desk()
    {
        MakeSeams &s = MakeSeams::instance();
        s = MakeSeams{};
        s.routable = [](const QString &) { return true; };
        s.openGrowth = [this](const GrowthEditorOpen &o) { growth << o; };
        // Stands in for the upload. The name is recorded before the outcome is decided, so failed
        // uploads are listed too. A name starting with "bad" throws, any other yields an address
        // ending in that name.
        s.upload = [this](QString name, QString /*path*/) -> QCoro::Task<QString> {
            uploads << name;
            if (name.startsWith(QStringLiteral("bad")))
                throw AppError(QStringLiteral("断网了"));
            co_return QStringLiteral("https://up/") + name;
        };
        PosterDialogHook::opener() = [this](QWidget *, qint64 cat, QString name, QStringList photos) -> QCoro::Task<> {
            posters.append({cat, name, photos});
            co_return;
        };
        controller.registerAsCurrent();
        f.server.on("GET", "/api/admin/content/today", wrapped(QJsonObject{}));
        // Details for any cat but 99, which answers 404. The sex comes in three forms, the number
        // 1, the text "2" and the number 0, and is absent from id 4 on; the birthday has a time
        // part that the video request is expected to drop.
        f.server.on("GET", "/api/admin/cats/detail/*", [](const RecordedRequest &r) {
            const qint64 id = r.rest.toLongLong();
            if (id == 99)
                return Answer::json(QJsonObject{{"error", "没有这只"}}, 404);
            QJsonObject d{{"name", QStringLiteral("猫%1").arg(id)}, {"birthday", "2024-03-01 00:00:00"}, {"variety", "布偶"}};
            if (id == 1)
                d.insert("sex", 1);
            if (id == 2)
                d.insert("sex", "2");
            if (id == 3)
                d.insert("sex", 0);
            return wrapped(d);
        });
    }
    // The view goes first, while the server, the controller and the seams it uses still exist.
    // Only then are the shared hooks reset, since they refer to this object.
    ~Desk()
    {
        delete view;
        MakeSeams::instance() = MakeSeams{};
        PosterDialogHook::opener() = previousPoster;
    }
    // Sets both reads the desk makes for its materials. Note the different keys: videos come under
    // "items", photos under "list".
    void serve(const QJsonArray &videos, const QJsonArray &photos)
    {
        f.server.on("GET", "/api/admin/content/library", wrapped(libraryPage(videos)));
        f.server.on("GET", "/api/admin/content/photo-assets", wrapped(QJsonObject{{"list", photos}}));
    }
    // Builds the desk with its parameters and waits until loading is over; the automatic picks can
    // be read straight after. Like any QTRY check in a helper, a timeout ends open() but not the
    // test that called it.
    void open(const QJsonObject &params = {}, QSize size = QSize(1200, 820))
    {
        view = new MakeDesk(params, &win.w);
        view->resize(size);
        view->show();
        QTRY_VERIFY(!view->state().loading);
    }
    // The picked addresses in the order pickedMats gives them, which follows the material list and
    // not the order of ticking.
    QStringList picked() const
    {
        QStringList out;
        for (const MakeMaterial &m : view->pickedMats())
            out << m.url;
        return out;
    }
    // Returns the first match not hidden within the view, or null. Call it again after a change
    // instead of keeping the pointer, as parts of the screen can be rebuilt.
    QWidget *shown(const QString &name) const
    {
        for (QWidget *w : view->findChildren<QWidget *>(name))
            if (w->isVisibleTo(view))
                return w;
        return nullptr;
    }
    // Waits up to 3 seconds for the widget to appear, then reads the label itself or the first
    // label inside it. It waits for the widget, not for a certain text, so a text about to change
    // still needs QTRY_COMPARE around the call. Empty when nothing is found.
    QString textOf(const QString &name) const
    {
        QWidget *w = nullptr;
        (void)QTest::qWaitFor([&] { return (w = shown(name)) != nullptr; }, 3000);
        if (auto *l = qobject_cast<QLabel *>(w))
            return l->text();
        return w ? w->findChild<QLabel *>() ? w->findChild<QLabel *>()->text() : QString() : QString();
    }
    // False for a missing widget as well, so a negated check does not prove that the button is
    // there.
    bool pressable(const QString &name) const
    {
        QWidget *w = shown(name);
        return w && w->property("pressable").toBool();
    }
};

// Spreads the videos over the days 11 to 20 December: number 1 is on the 19th, 9 on the 11th, 10
// on the 20th, and 11 on the 19th again. With more than ten, some share a day. cat 0 leaves them
// without a cat.
QJsonArray videosOf(int count, qint64 cat = 0)
{
    QJsonArray out;
    for (int i = 1; i <= count; ++i)
        out.append(video(i, QStringLiteral("2026-12-%1").arg(20 - (i % 10), 2, 10, QChar(u'0')),
                         cat ? QList<qint64>{cat} : QList<qint64>{}, cat ? QStringList{QStringLiteral("团子")} : QStringList{}));
    return out;
}

} // namespace

class TestMakeDesk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadsJoinsAndPicksTheRecentSix()
    {
        Desk d;
        // A photo at a video's address: only the video stays. Videos are picked first.
        d.serve({video(1, "2026-12-10"), video(2, ""), video(3, "2026-12-12")},
                {photo("https://m/v1.mp4", "2026-12-11"), photo("https://m/a.jpg", "2026-12-13"),
                 photo("https://m/b.jpg", "2026-12-01"), photo("https://m/c.jpg", "2026-11-30"),
                 photo("https://m/d.jpg", "2026-11-29"), photo("ftp://m/e.jpg", "2026-12-13")});
        d.open();
        QStringList order;
        for (const MakeMaterial &m : d.view->all())
            order << m.url;
        // Newest first across videos and photos, the undated v2 at the end. The ftp address is
        // dropped, and v1 appears once, as the video.
        QCOMPARE(order, (QStringList{"https://m/a.jpg", "https://m/v3.mp4", "https://m/v1.mp4", "https://m/b.jpg",
                                     "https://m/c.jpg", "https://m/d.jpg", "https://m/v2.mp4"}));
        QVERIFY(d.view->all().at(2).isVideo);
        // Six are picked out of seven: the three videos, then the newest photos a, b and c. The
        // undated v2 is in while the dated d is out, because videos take their places first. The
        // list still reads in the order of the materials.
        QCOMPARE(d.picked(), (QStringList{"https://m/a.jpg", "https://m/v3.mp4", "https://m/v1.mp4", "https://m/b.jpg",
                                          "https://m/c.jpg", "https://m/v2.mp4"}));
        QCOMPARE(d.f.server.requestsTo("/api/admin/content/library").first().queryValue("source"), u"archive"_qs);
        QTRY_COMPARE(d.f.server.count("/api/admin/content/today"), 1);
        QVERIFY(d.textOf("makeHint").startsWith(u"已勾 6 个"_qs));
    }

    // Both reads fail here, and the text shown is the one from the video read.
    void failedVideoReadShowsItsText()
    {
        Desk d;
        d.f.server.on("GET", "/api/admin/content/library", Answer::json(QJsonObject{{"error", "素材库维护中"}}, 500));
        d.f.server.on("GET", "/api/admin/content/photo-assets", Answer::status(500));
        d.open();
        QCOMPARE(d.view->state().error, std::optional<QString>(u"素材库维护中"_qs));
        QTRY_VERIFY(d.shown("makeError"));
        QTRY_COMPARE(d.f.server.count("/api/admin/content/today"), 1); // events are read all the same
    }

    // A cat id counts when it is a positive number or its text. The three unusable values behave
    // as if no cat had been given, without a toast; a usable id that matches no material gets the
    // toast and the ordinary picks.
    void preselectsTheCatOfTheParameters_data()
    {
        QTest::addColumn<QJsonValue>("catId");
        QTest::addColumn<bool>("byCat");
        QTest::addColumn<bool>("toast");
        QTest::newRow("a cat with materials") << QJsonValue(7) << true << false;
        QTest::newRow("its text") << QJsonValue("7") << true << false;
        QTest::newRow("not a number") << QJsonValue("seven") << false << false;
        QTest::newRow("zero") << QJsonValue(0) << false << false;
        QTest::newRow("negative") << QJsonValue(-7) << false << false;
        QTest::newRow("a cat without materials") << QJsonValue(8) << false << true;
    }
    void preselectsTheCatOfTheParameters()
    {
        QFETCH(QJsonValue, catId);
        QFETCH(bool, byCat);
        QFETCH(bool, toast);
        Desk d;
        // The eight videos have no cat and would fill the six automatic places, so the photo of
        // cat 7 can be picked only through the preselection.
        d.serve(videosOf(8), {photo("https://m/seven.jpg", "2026-12-01", 7, "七七"), photo("https://m/x.jpg", "2026-12-02", 0, "路过的")});
        d.open(QJsonObject{{"catId", catId}});
        if (byCat) {
            QCOMPARE(d.picked(), QStringList{"https://m/seven.jpg"});
            QCOMPARE(d.view->state().catFilter, std::optional<qint64>(7));
            QCOMPARE(d.view->visible().size(), 1);
        } else {
            QCOMPARE(d.picked().size(), 6);
            for (const MakeMaterial &m : d.view->pickedMats())
                QVERIFY(m.isVideo);
            QVERIFY(!d.view->state().catFilter);
        }
        // Compared with the expected flag rather than just looked for, so an unwanted toast fails
        // the other rows.
        QCOMPARE(d.log->shown.contains(u"这只还没有素材 · 拖一段进来就行"_qs), toast);
        // A named photo of no cat is in no cat chip.
        const QList<MakeCat> cats = d.view->catsInMaterials();
        QCOMPARE(cats.size(), 1);
        QCOMPARE(cats.first().name, u"七七"_qs);
    }

    void aKeptDeskTakesNewParametersAndReadsNothing()
    {
        Desk d;
        d.serve(videosOf(3), {photo("https://m/seven.jpg", "2026-12-01", 7, "七七")});
        d.open();
        const QStringList before = d.picked();
        // New parameters on an open desk update the cat and the topic, but the merchant's ticks
        // stay and neither list is read again.
        d.view->setParams(QJsonObject{{"catId", 7}, {"topic", "满月"}});
        QCOMPARE(d.view->catId(), std::optional<qint64>(7));
        QCOMPARE(d.view->topic(), std::optional<QString>(u"满月"_qs));
        QCOMPARE(d.picked(), before); // no new preselection
        QCOMPARE(d.f.server.count("/api/admin/content/library"), 1);
        QCOMPARE(d.f.server.count("/api/admin/content/photo-assets"), 1);
    }

    // The window is seven days including today by the Beijing date: from 13 December it reaches
    // back to the 7th, so the 6th falls out. An undated item is not recent.
    void recentSevenDaysOnTheThirteenth()
    {
        // 01:00 in Beijing, still the 12th in UTC and west.
        FakeClock clock(QDateTime(QDate(2026, 12, 13), QTime(1, 0), Qt::OffsetFromUTC, 8 * 3600));
        // Built after the clock, so the desk reads the fake time from its start and is gone before
        // the clock is.
        Desk d;
        d.serve({video(1, "2026-12-07"), video(2, "2026-12-06"), video(3, "")}, {photo("https://m/a.jpg", "2026-12-13")});
        d.open();
        d.view->setKind(MakeKind::recent);
        QStringList shown;
        for (const MakeMaterial &m : d.view->visible())
            shown << m.url;
        QCOMPARE(shown, (QStringList{"https://m/a.jpg", "https://m/v1.mp4"}));
        QCOMPARE(d.textOf("makeVisibleCount"), u"2 个"_qs);
        // Picks under one filter stay picked under another; "清空" takes them all.
        QCOMPARE(d.picked().size(), 4);
        d.view->setKind(MakeKind::photo);
        QCOMPARE(d.picked().size(), 4);
        mewstead::test::tap(d.shown("makeClear"));
        QVERIFY(d.picked().isEmpty());
        QTRY_VERIFY(!d.shown("makeClear"));
    }

    void aFilterShowsAndHidesTheKeptTiles()
    {
        Desk d;
        // The important days answer after the filter: their row fills in, the grid stays.
        d.f.server.on("GET", "/api/admin/content/today",
                      wrapped(QJsonObject{{"events", QJsonArray{QJsonObject{{"label", "团子满月"}, {"cat_id", 1}}}}}).delayed(400));
        d.serve({video(1, "2026-12-07"), video(2, "2026-12-08")}, {photo("https://m/a.jpg", "2026-12-13"), photo("https://m/b.jpg", "2026-12-01")});
        d.open();
        // The desk's own idea of what is visible; the grid has to show the same addresses in the
        // same order at each step.
        const auto wanted = [&d] {
            QStringList out;
            for (const MakeMaterial &m : d.view->visible())
                out << m.url;
            return out;
        };
        QTRY_VERIFY(d.view->tileGrid());
        // The pointer is kept to compare it later: the same address after a filter change and
        // after the event row shows that the grid was not rebuilt.
        MakeTileGrid *grid = d.view->tileGrid();
        QCOMPARE(grid->shownUrls().size(), 4);
        QCOMPARE(grid->shownUrls(), wanted());
        QWidget *video = d.view->findChildren<QWidget *>(QStringLiteral("makeKindChip")).at(1); // 视频
        mewstead::test::tapInnermost(video);
        QTRY_COMPARE(d.view->state().kind, MakeKind::video);
        QTRY_VERIFY(d.shown("makeEvent"));
        QCOMPARE(d.view->tileGrid(), grid);
        QCOMPARE(grid->shownUrls(), wanted());
        QCOMPARE(grid->shownUrls(), (QStringList{"https://m/v2.mp4", "https://m/v1.mp4"}));
        QCOMPARE(d.textOf("makeVisibleCount"), u"2 个"_qs);
        // The upload tile follows the last tile shown.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // QRect::topRight is the last pixel column inside the tile, so 11 px on from it leaves a
        // gap of 10: a tile from 0 to 147 puts the next one at 158.
        QCOMPARE(grid->dropTile()->geometry().topLeft(), grid->tileRect(u"https://m/v1.mp4"_qs).topRight() + QPoint(11, 0));
        // A tile that is filtered out has an empty rectangle.
        QVERIFY(grid->tileRect(u"https://m/a.jpg"_qs).isEmpty());
        // Back to everything: the same grid, the tiles in their order, with their marks.
        mewstead::test::tapInnermost(d.view->findChildren<QWidget *>(QStringLiteral("makeKindChip")).at(0));
        QTRY_COMPARE(grid->shownUrls().size(), 4);
        QCOMPARE(d.view->tileGrid(), grid);
        QCOMPARE(grid->shownUrls(), wanted());
        QCOMPARE(d.textOf("makeVisibleCount"), u"4 个"_qs);
    }

    // The tiles are painted by one grid and hit by position: a click on a tile ticks it and
    // paints its mark, a press taken off the tile or a click between tiles ticks nothing.
    void aClickOnATileTicksIt()
    {
        Desk d;
        d.serve({video(1, "2026-12-07"), video(2, "2026-12-08"), video(3, "2026-12-09")}, {photo("https://m/a.jpg", "2026-12-13")});
        d.open();
        QTRY_VERIFY(d.view->tileGrid());
        // The desk ticks materials by itself on opening. Without this the first click would
        // untick.
        d.view->clearPicks();
        MakeTileGrid *grid = d.view->tileGrid();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QString url = grid->shownUrls().at(1);
        const QRect tile = grid->tileRect(url);
        QVERIFY(!tile.isEmpty());
        // Nothing covers the tile: the window hands a click there to the grid.
        QWidget *top = d.view->window();
        QCOMPARE(top->childAt(grid->mapTo(top, tile.center())), grid);
        // The tick is the accent's check circle (its picture box may shimmer with the motion clock
        // while the thumbnail is on its way, so whole grabs taken at two moments differ).
        const auto accentPixels = [&] {
            const QImage shot = grid->grab(tile).toImage();
            const QRgb accent = QColor(AT::accent).rgb();
            int n = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    n += shot.pixel(x, y) == accent ? 1 : 0;
            return n;
        };
        QCOMPARE(accentPixels(), 0);
        QTest::mouseMove(grid, tile.center());
        // The move goes through the window system's queue: on a loaded machine it can land a turn later.
        QTRY_COMPARE(grid->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(grid, Qt::LeftButton, {}, tile.center());
        QCOMPARE(d.picked(), QStringList{url});
        QTRY_COMPARE(d.textOf("makeHint").left(6), u"已勾 1 个"_qs);
        QVERIFY(accentPixels() > 40); // the check's circle
        QTest::mouseClick(grid, Qt::LeftButton, {}, tile.center());
        QVERIFY(d.picked().isEmpty());
        QCOMPARE(accentPixels(), 0);
        // Between two tiles: nothing.
        const QPoint gap(tile.right() + 5, tile.center().y());
        QVERIFY(grid->urlAt(gap).isEmpty());
        QTest::mouseMove(grid, gap);
        QCOMPARE(grid->cursor().shape(), Qt::ArrowCursor);
        QTest::mouseClick(grid, Qt::LeftButton, {}, gap);
        QVERIFY(d.picked().isEmpty());
        // A press dragged off its tile and let go elsewhere is no tap; nor is one let go on another tile.
        QTest::mousePress(grid, Qt::LeftButton, {}, tile.center());
        QTest::mouseMove(grid, gap);
        QTest::mouseRelease(grid, Qt::LeftButton, {}, gap);
        QVERIFY(d.picked().isEmpty());
        const QRect next = grid->tileRect(grid->shownUrls().at(2));
        QTest::mousePress(grid, Qt::LeftButton, {}, tile.center());
        QTest::mouseRelease(grid, Qt::LeftButton, {}, next.center());
        QVERIFY(d.picked().isEmpty());
        // The upload tile after the last one is a control of its own.
        QWidget *drop = grid->childAt(grid->dropTile()->geometry().center());
        QVERIFY(drop == grid->dropTile() || grid->dropTile()->isAncestorOf(drop));
        QVERIFY(grid->urlAt(grid->dropTile()->geometry().center()).isEmpty());
    }

    // The most the desk reads (60 videos and 60 photos) makes no widget a tile, and only the
    // tiles in sight ask for their pictures.
    void aLongListPaintsOnlyTheTilesInSight()
    {
        Desk d;
        QJsonArray photos;
        for (int i = 0; i < 60; ++i)
            photos.append(photo(QStringLiteral("https://m/long%1.jpg").arg(i), "2026-12-01"));
        d.serve(videosOf(60), photos);
        // The image loader is shared by the whole process and its count includes earlier tests, so
        // the differences are compared and not the totals.
        const int asked = NetImageLoader::instance().requestCount();
        d.open();
        QTRY_VERIFY(d.view->tileGrid());
        MakeTileGrid *grid = d.view->tileGrid();
        QTRY_VERIFY(NetImageLoader::instance().requestCount() > asked); // the first screen's pictures
        QCOMPARE(grid->shownCount(), 120);
        // 120 tiles are shown. One widget a tile, with the icons or labels it would need, would
        // pass this limit together with the rest of the desk.
        QVERIFY2(d.view->findChildren<QWidget *>().size() < 240, "a widget per tile");
        // Fewer than half of the 120 pictures may be asked for by the first screen.
        QVERIFY(NetImageLoader::instance().requestCount() - asked < 60);
        // Scrolled to the end, the last tiles are painted and ask for theirs.
        QScrollBar *bar = d.view->leftScroll()->verticalScrollBar();
        // Read again right before scrolling, so the growth seen afterwards comes from the tiles
        // that scrolled into view.
        const int beforeEnd = NetImageLoader::instance().requestCount();
        bar->setValue(bar->maximum());
        QTRY_VERIFY(NetImageLoader::instance().requestCount() > beforeEnd);
        const QRect last = grid->tileRect(grid->shownUrls().last());
        // The tile's centre is in the grid's coordinates and is mapped to the viewport's, where it
        // must lie inside the visible part.
        QVERIFY(d.view->leftScroll()->viewport()->rect().contains(grid->mapTo(d.view->leftScroll()->viewport(), last.center())));
    }

    void emptyFilterOffersEverything()
    {
        Desk d;
        d.serve({video(1, "2026-12-07"), video(2, "2026-12-08")}, {});
        d.open();
        // No material has cat 5, so the filter leaves nothing to show while both videos stay
        // picked.
        d.view->toggleCatFilter(5);
        QTRY_VERIFY(d.shown("makeNoneHere"));
        QCOMPARE(d.textOf("makeVisibleCount"), u"0 个"_qs);
        // With nothing in sight there is nothing the button could act on, so it is absent.
        QVERIFY(!d.shown("makePickAll"));
        mewstead::test::tap(d.shown("makeShowAll"));
        QTRY_COMPARE(d.view->visible().size(), 2);
        // Both videos were ticked on opening, so the button offers to untick; after the tap the
        // same button offers to tick what is seen.
        QTRY_COMPARE(d.textOf("makePickAll"), u"全不选"_qs);
        mewstead::test::tap(d.shown("makePickAll"));
        QVERIFY(d.picked().isEmpty());
        QTRY_COMPARE(d.textOf("makePickAll"), u"全选看到的"_qs);
    }

    void droppedFilesAreJudgedByTheirNames()
    {
        // 01:00 in Beijing, still the 12th in UTC and west.
        FakeClock clock(QDateTime(QDate(2026, 12, 13), QTime(1, 0), Qt::OffsetFromUTC, 8 * 3600));
        Desk d;
        d.serve({}, {});
        d.open();
        QTRY_VERIFY(d.shown("makeEmpty"));
        QVERIFY(d.view->dropArea());
        // Of five files the .gif and the name without an ending are left out before any upload.
        // The upper-case .HEIC is accepted. Three are sent and bad.mp4 fails, which must not stop
        // c.mov after it.
        d.view->dropped({{"/tmp/a.gif", "a.gif"}, {"/tmp/b.HEIC", "b.HEIC"}, {"/tmp/folder", "folder"},
                         {"/tmp/bad.mp4", "bad.mp4"}, {"/tmp/c.mov", "c.mov"}});
        QTRY_COMPARE(d.view->state().uploaded.size(), 2);
        QCOMPARE(d.uploads, (QStringList{"b.HEIC", "bad.mp4", "c.mov"})); // one after another, in order
        // The latest upload stands first: c.mov was sent after b.HEIC and comes before it.
        const MakeMaterial newest = d.view->state().uploaded.first();
        QCOMPARE(newest.url, u"https://up/c.mov"_qs);
        QVERIFY(newest.isVideo);
        // The video's picture is requested through a snapshot parameter on an address, as an
        // upload has no cover of its own.
        QVERIFY(newest.thumb.contains(u"ci-process=snapshot"_qs));
        // The day is the Beijing one; a date taken in UTC would read the 12th.
        QCOMPARE(newest.date, u"2026-12-13"_qs);
        QCOMPARE(newest.source, u"上传"_qs);
        QVERIFY(!d.view->state().uploaded.last().isVideo);
        QCOMPARE(d.picked(), (QStringList{"https://up/c.mov", "https://up/b.HEIC"}));
        QTRY_VERIFY(d.log->shown.contains(u"bad.mp4 上传失败:断网了"_qs));
        // The count is back at 0 although one of the three threw, so a failure also takes its
        // upload off the count.
        QCOMPARE(d.view->state().uploading, 0);
        QTRY_COMPARE(d.textOf("makeDropText"), u"拖入或点击"_qs);
    }

    // No material: under the empty-state box its two buttons side by side, then the large upload
    // tile (320 × 160), both centred across the panel.
    void theEmptyViewCentresItsButtonsAndTile()
    {
        Desk d;
        d.serve({}, {});
        d.open();
        QTRY_VERIFY(d.shown("makeEmpty"));
        QVERIFY(mewstead::test::settleFor(0));
        QWidget *box = d.shown("makeEmpty"), *tile = d.shown("makeDropTile");
        QWidget *pick = d.shown("makePickFiles"), *library = d.shown("makeEmptyToLibrary");
        QVERIFY(box && tile && pick && library);
        // Brings widgets with different parents into the view's coordinates, so that their edges
        // can be compared.
        const auto rect = [&d](QWidget *w) { return QRect(w->mapTo(d.view, QPoint()), w->size()); };
        // left + right is twice the centre. Comparing the sums avoids a division that would round,
        // and the tolerance of 1 amounts to half a pixel.
        const int middle = rect(box).left() + rect(box).right();
        QCOMPARE(tile->size(), QSize(320, 160));
        // The two buttons are measured as one block, from the left edge of the first to the right
        // edge of the second.
        const int buttons = rect(pick).left() + rect(library).right();
        QVERIFY2(qAbs(rect(tile).left() + rect(tile).right() - middle) <= 1 && qAbs(buttons - middle) <= 1,
                 qPrintable(QStringLiteral("box %1..%2, buttons %3..%4, tile %5..%6")
                                .arg(rect(box).left()).arg(rect(box).right()).arg(rect(pick).left()).arg(rect(library).right())
                                .arg(rect(tile).left()).arg(rect(tile).right())));
        QVERIFY(rect(pick).top() == rect(library).top() && rect(pick).top() > rect(box).bottom() && rect(tile).top() > rect(pick).bottom());
    }

    void uploadingTileCountsUploadsInFlight()
    {
        Desk d;
        d.serve({video(1, "2026-12-07")}, {});
        // Both uploads wait on this one promise, so they remain in flight for as long as the test
        // needs and end together when it is finished.
        auto gate = std::make_shared<QPromise<void>>();
        gate->start();
        // Replaces the upload the Desk constructor installed, so it has to come after the desk is
        // made. The Desk destructor resets it with the other seams.
        MakeSeams::instance().upload = [gate](QString name, QString) -> QCoro::Task<QString> {
            QFuture<void> f = gate->future();
            co_await f;
            co_return QStringLiteral("https://up/") + name;
        };
        d.open();
        // Two separate drops, each starting an upload of its own; the tile has to show the sum of
        // both.
        d.view->dropped({{"/tmp/a.mp4", "a.mp4"}});
        d.view->dropped({{"/tmp/b.jpg", "b.jpg"}});
        QTRY_COMPARE(d.textOf("makeDropText"), u"上传中 2 个…"_qs);
        // The tile's icon: an hourglass while files go up, the upload mark otherwise.
        const auto icon = [&d] {
            for (QLabel *l : d.shown("makeDropTile")->findChildren<QLabel *>())
                if (l->objectName() != u"makeDropText" && l->text().size() == 1)
                    return char32_t(l->text().front().unicode());
            return char32_t(0);
        };
        QVERIFY(mewstead::test::drawsIcon(icon(), u"hourglass_empty"_qs));
        gate->finish();
        QTRY_COMPARE(d.view->state().uploaded.size(), 2);
        QTRY_COMPARE(d.textOf("makeDropText"), u"拖入或点击"_qs);
        QVERIFY(mewstead::test::drawsIcon(icon(), u"file_upload"_qs));
    }

    // A tick brings the header and the four proposals up to the selection in place: after every
    // click the right panel paints as the same panel built afresh (the tiles' marks:
    // aClickOnATileTicksIt). Each thumbnail is a picture of its own colour served on loopback, and
    // both panels are taken once every one of them shows: a picture still on its way paints a
    // skeleton, which stands still here, so waiting for two equal pictures is no wait for the loads.
    void aTickPaintsAsAFreshDesk()
    {
        Desk d;
        // Draws a plain square whose hue comes from the hash of the file name. The same name gives
        // the same colour throughout a run, so two panels with the same thumbnails can match pixel
        // for pixel.
        d.f.server.on("GET", "/thumb/*", [](const RecordedRequest &r) {
            QImage img(8, 8, QImage::Format_RGB32);
            img.fill(QColor::fromHsv(int(qHash(r.rest) % 360), 200, 220));
            QByteArray png;
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            img.save(&buf, "PNG");
            return Answer::bytes(png, "image/png");
        });
        const QString base = d.f.server.baseUrl() + QStringLiteral("/thumb/");
        // A video whose cover points at the loopback server in place of the usual address, so its
        // thumbnail can really load.
        const auto clip = [&base](int n, const char *day, qint64 cat, const char *name) {
            QJsonObject v = video(n, QString::fromLatin1(day), {cat}, {QString::fromUtf8(name)});
            v.insert(QStringLiteral("cover_url"), QString(base + QStringLiteral("v%1.png").arg(n)));
            return v;
        };
        d.serve({clip(1, "2026-12-07", 1, "一一"), clip(2, "2026-12-08", 2, "二二"), clip(3, "2026-12-09", 1, "一一")},
                {photo(base + u"p1.png"_qs, "2026-12-10", 1, "一一"), photo(base + u"p2.png"_qs, "2026-12-11", 2, "二二"),
                 photo(base + u"p3.png"_qs, "2026-12-12", 3, "三三")});
        d.open();
        QTRY_VERIFY(d.view->tileGrid());
        d.view->clearPicks();
        // Looked up on each call because fresh() rebuilds the screen and the earlier panel is gone
        // by then.
        const auto right = [&d] { return d.shown(QStringLiteral("makeRightPanel")); };
        // True as well when the panel has no thumbnails, so a selection without pictures does not
        // wait in vain.
        const auto allShown = [&right] {
            const QList<NetImg *> thumbs = right()->findChildren<NetImg *>();
            return std::all_of(thumbs.cbegin(), thumbs.cend(), [](NetImg *n) { return n->state() == NetImg::State::Shown; });
        };
        const auto shot = [&right, &allShown]() -> QImage {
            // QTRY_VERIFY returns without a value on failure, which a lambda returning an image
            // does not allow; the inner lambda gives it a void function to leave. The caller has
            // to ask currentTestFailed afterwards.
            [&] { QTRY_VERIFY(allShown()); }();
            QCoreApplication::sendPostedEvents(); // a relayout the last picture asked for
            return right()->grab().toImage();
        };
        const auto fresh = [&d, &shot] {
            // 700 px is too narrow for two columns and 1200 is wide enough. The posted events are
            // delivered between the two sizes so that the narrow layout is really built and the
            // second resize cannot merely cancel the first.
            d.view->resize(700, 820); // one column, then two again: the screen is built anew
            QCoreApplication::sendPostedEvents();
            d.view->resize(1200, 820);
            QCoreApplication::sendPostedEvents();
            return shot();
        };
        const auto tick = [&d](const QString &url) {
            MakeTileGrid *grid = d.view->tileGrid();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const QRect tile = grid->tileRect(url);
            QVERIFY(!tile.isEmpty());
            QTest::mouseClick(grid, Qt::LeftButton, {}, tile.center());
        };
        // A name that comes a second time is unticked: v2 goes and returns, v1, p3 and p1 are
        // ticked and later let go. At the end v3, p2 and v2 are ticked, which are cats 1 and 2, so
        // the proposals offer a choice of cat below.
        for (const char *name :
             {"v1.mp4", "v2.mp4", "p1.png", "p3.png", "v2.mp4", "v3.mp4", "p2.png", "v1.mp4", "p3.png", "p1.png", "v2.mp4"}) {
            // Videos keep the address video() gives them and only their covers are on loopback,
            // while a photo is its own picture and lives on loopback itself.
            const QString url = QString::fromLatin1(name).endsWith(u".mp4") ? u"https://m/"_qs + QString::fromLatin1(name)
                                                                                 : base + QString::fromLatin1(name);
            tick(url);
            // A failed check inside tick() leaves that lambda alone, so the loop has to look for
            // it and stop here.
            if (QTest::currentTestFailed())
                return;
            // Taken before fresh(), which rebuilds the panel and would destroy the updated one
            // under test.
            const QImage ticked = shot();
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(fresh(), ticked);
        }
        // A cat chosen on a proposal's picker, then a tick that lets it go.
        QWidget *chip = nullptr;
        QTRY_VERIFY((chip = d.shown(QStringLiteral("makePosterCatChip"))));
        d.win.clickOn(chip);
        QTRY_VERIFY(d.view->state().posterCat.has_value());
        tick(u"https://m/v3.mp4"_qs); // the pointer leaves the chip for the tiles
        // v3 was the last material of cat 1. Its tick changes the selection, and with that the
        // chosen cat is let go.
        QVERIFY(!d.view->state().posterCat.has_value());
        const QImage dropped = shot();
        QCOMPARE(fresh(), dropped);
    }

    // A tick changes only what it changes: the cards, the cat chips and the thumbnails that stay
    // keep their widgets (a thumbnail its picture, loaded or on its way).
    void aTickKeepsThePartsThatStay()
    {
        Desk d;
        d.serve({video(1, "2026-12-07", {1}, {"一一"})},
                {photo("https://m/p1.jpg", "2026-12-10", 1, "一一"), photo("https://m/p2.jpg", "2026-12-11", 2, "二二"),
                 photo("https://m/p3.jpg", "2026-12-12", 3, "三三")});
        d.open();
        QTRY_VERIFY(d.view->tileGrid());
        d.view->clearPicks();
        // Three photos of three cats give one chip and one thumbnail for each; the video stays
        // unticked.
        for (const char *url : {"https://m/p1.jpg", "https://m/p2.jpg", "https://m/p3.jpg"})
            d.view->toggle(QString::fromLatin1(url));
        // Maps the visible widgets of a name by the text of one of their properties. The QPointer
        // values turn null when a widget is deleted, which the checks use to tell a kept widget
        // from a new one.
        const auto byKey = [&d](const QString &name, const char *key) {
            QHash<QString, QPointer<QWidget>> out;
            for (QWidget *w : d.view->findChildren<QWidget *>(name))
                if (w->isVisibleTo(d.view))
                    out.insert(w->property(key).toString(), w);
            return out;
        };
        const auto thumbs = [&d] {
            QHash<QString, QPointer<QWidget>> out;
            for (NetImg *n : d.shown(QStringLiteral("makeNoteThumbs"))->findChildren<NetImg *>())
                out.insert(n->property("thumb").toString(), n);
            return out;
        };
        const QHash<QString, QPointer<QWidget>> chipsBefore = byKey(QStringLiteral("makePosterCatChip"), "cat");
        const QHash<QString, QPointer<QWidget>> thumbsBefore = thumbs();
        QPointer<QWidget> note = d.shown(QStringLiteral("makeNote"));
        QCOMPARE(chipsBefore.size(), 3);
        QCOMPARE(thumbsBefore.size(), 3);
        MakeTileGrid *grid = d.view->tileGrid();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // p2 is ticked and is the only material of cat 2, so this click removes its thumbnail and
        // the chip of that cat.
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->tileRect(u"https://m/p2.jpg"_qs).center());
        QCOMPARE(d.picked().size(), 2);
        QCOMPARE(d.shown(QStringLiteral("makeNote")), note.data());
        const QHash<QString, QPointer<QWidget>> chipsAfter = byKey(QStringLiteral("makePosterCatChip"), "cat");
        QCOMPARE(chipsAfter.keys().size(), 2);
        // The pointers are compared, not the contents: a new chip with the same text would fail.
        for (const char *cat : {"1", "3"})
            QCOMPARE(chipsAfter.value(QString::fromLatin1(cat)).data(), chipsBefore.value(QString::fromLatin1(cat)).data());
        // Awaited because the widget may be deleted a turn of the event loop later than it
        // disappears.
        QTRY_VERIFY(chipsBefore.value(u"2"_qs).isNull()); // the chip that went is deleted
        const QHash<QString, QPointer<QWidget>> thumbsAfter = thumbs();
        QCOMPARE(thumbsAfter.size(), 2);
        for (const char *url : {"https://m/p1.jpg", "https://m/p3.jpg"})
            QCOMPARE(thumbsAfter.value(QString::fromLatin1(url)).data(), thumbsBefore.value(QString::fromLatin1(url)).data());
    }

    // A cat chosen for the poster or the growth video redraws the proposals where the
    // merchant had scrolled them to, not from their top.
    void choosingACatKeepsTheProposalsInPlace()
    {
        Desk d;
        d.serve({video(1, "2026-12-07", {1}, {"一一"}), video(2, "2026-12-08", {2}, {"二二"})}, {});
        // The height of 520 px makes the proposals longer than their column, so there is something
        // to scroll; the wait for a maximum above 100 confirms it before the place is taken.
        d.open({}, QSize(1200, 520));
        d.view->clearPicks();
        d.view->toggle(u"https://m/v1.mp4"_qs);
        // Two ticked videos of different cats make the growth proposal ask for a cat and show its
        // chips.
        d.view->toggle(u"https://m/v2.mp4"_qs);
        auto *scroll = qobject_cast<QScrollArea *>(d.shown(QStringLiteral("makeRightScroll")));
        QVERIFY(scroll);
        QScrollBar *bar = scroll->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 100);
        bar->setValue(bar->maximum());
        const int place = bar->value();
        QWidget *chip = nullptr;
        QTRY_VERIFY((chip = d.shown(QStringLiteral("makeGrowthCatChip"))));
        // The chip a click focuses goes with the old proposals: focus must not carry the column off.
        d.win.w.activateWindow();
        (void)QTest::qWaitForWindowActive(&d.win.w);
        // Focus is set explicitly, so the test does not depend on whether a click gives it to the
        // chip.
        chip->setFocus(Qt::MouseFocusReason);
        d.win.clickOn(chip);
        QTRY_VERIFY(d.view->state().growthCat.has_value());
        QCOMPARE(bar->value(), place);
        // Checked at once and again after 50 ms, since a late layout or a change of focus could
        // still move the column.
        QTest::qWait(50);
        QCOMPARE(bar->value(), place);
        QVERIFY(d.shown(QStringLiteral("makeGrowthCatChip")));
    }

    void proposalsFollowTheSelection()
    {
        Desk d;
        // v1, v2 and p1 are of cat 1, v3 of cat 2. The videos v1 and v2 share a day and v3 is a
        // day later, so each tick below changes one condition.
        d.serve({video(1, "2026-12-07", {1}, {"一一"}), video(2, "2026-12-07", {1}, {"一一"}), video(3, "2026-12-08", {2}, {"二二"})},
                {photo("https://m/p1.jpg", "2026-12-01", 1, "一一")});
        d.open();
        d.view->clearPicks();
        d.view->toggle(u"https://m/v1.mp4"_qs);
        // One video is too few for the short film, yet enough for a note, whose pictures are then
        // taken from the video.
        QCOMPARE(d.textOf("makeVideoText"), u"勾 2 段以上的视频就能做。"_qs);
        QVERIFY(!d.pressable("makeVideoMake"));
        QVERIFY(d.pressable("makeNoteMake"));
        QCOMPARE(d.textOf("makeNoteText"), u"没勾照片,从勾上的视频抽帧配图。"_qs);
        d.view->toggle(u"https://m/v2.mp4"_qs);
        QVERIFY(!d.textOf("makeVideoText").contains(u"天拍的"_qs)); // one day
        // With two materials of the cat the proposal picks its own from the cat's records. The
        // third tick below switches it to using the ticked ones in order of time.
        QCOMPARE(d.textOf("makeGrowthText"), u"给一一做一条:从它的记录里按成长节点挑 12–16 段,打开后可以换。"_qs);
        d.view->toggle(u"https://m/p1.jpg"_qs);
        QCOMPARE(d.textOf("makeGrowthText"), u"给一一做一条:用勾上的 3 段按时间排,日龄、体重进画面。"_qs);
        d.view->toggle(u"https://m/v3.mp4"_qs);
        // v3 brings a second day, and with it the sentence about material from different days.
        QVERIFY(d.textOf("makeVideoText").endsWith(u"这些是 2 天拍的,会按并列蒙太奇剪,不编成一件事。"_qs));
        // Two cats: each of poster and growth waits for its own chip.
        QCOMPARE(d.textOf("makePosterText"), u"一次做一只,挑一只:"_qs);
        QVERIFY(!d.pressable("makePosterMake"));
        QVERIFY(!d.pressable("makeGrowthMake"));
        // The poster and the growth video keep separate choices: cat 2 for the poster leaves the
        // growth button waiting.
        d.view->choosePosterCat(2);
        QVERIFY(d.pressable("makePosterMake"));
        QVERIFY(!d.pressable("makeGrowthMake"));
        // A filter leaves the choice: the kind chip "照片", a cat chip, "看全部".
        const QList<QWidget *> kinds = d.view->findChildren<QWidget *>(QStringLiteral("makeKindChip"));
        QCOMPARE(kinds.size(), 4);
        mewstead::test::tapInnermost(kinds.at(2));
        QTRY_VERIFY(d.view->state().kind == MakeKind::photo);
        d.view->toggleCatFilter(1);
        d.view->showAll();
        QCOMPARE(d.view->state().posterCat, std::optional<qint64>(2));
        QVERIFY(d.pressable("makePosterMake"));
        d.view->toggle(u"https://m/p1.jpg"_qs);
        QVERIFY(!d.pressable("makePosterMake")); // a tick clears the choices
        // Four were ticked and p1 was let go again, which leaves three.
        QTRY_COMPARE(d.textOf("makePickedTag"), u"已勾 3 个"_qs);
    }

    void videoMakingSendsTheFirstTwelveAndShowsThePreflight()
    {
        Desk d;
        QJsonArray videos = videosOf(15);
        // Cats 1, 2 and 3 on photos and videos; 99 cannot be read.
        videos.replace(0, video(1, "2026-12-19", {1, 99}, {"一一", ""}));
        d.serve(videos, {photo("https://m/p2.jpg", "2026-12-20", 2, "二二"), photo("https://m/p3.jpg", "2026-12-20", 3, "三三")});
        // The reply is flat: project_id leads to the preflight step and why is the text shown
        // beside it.
        d.f.server.on("POST", "/api/agent/content/auto-create",
                      Answer::json(QJsonObject{{"project_id", 41}, {"why", "挑了动作最大的几段"}}));
        d.f.server.on("GET", "/api/admin/content/projects/41",
                      wrapped(QJsonObject{{"project", QJsonObject{{"id", 41}, {"topic_title", "猫舍的一天"}, {"status", "shooting"}}},
                                          {"clips", QJsonArray{QJsonObject{{"id", 1}, {"shot_no", 1}, {"raw_url", "https://m/v1.mp4"}}}}}));
        d.open();
        d.view->pickAllVisible(true);
        QCOMPARE(d.view->pickedVideos().size(), 15);
        // The text counts all 15 ticked videos, while the request below takes the first 12.
        QVERIFY(d.textOf("makeVideoText").startsWith(u"用勾上的这 15 段"_qs));
        async::detach(d.view->makeVideo());
        // Checked right after the call: the mark is set before the coroutine first waits, so the
        // desk is busy from the click on.
        QCOMPARE(d.view->state().making, u"video"_qs);
        QTRY_VERIFY(d.view->preflight());
        const QJsonObject body = d.f.server.requestsTo("/api/agent/content/auto-create").first().jsonObject();
        const QJsonArray clips = body.value("clips").toArray();
        QCOMPARE(clips.size(), 12);
        QCOMPARE(clips.first().toObject().value("url"), QJsonValue(d.view->pickedVideos().first().url));
        QCOMPARE(clips.first().toObject().value("cover"), QJsonValue(d.view->pickedVideos().first().thumb));
        QCOMPARE(clips.first().toObject().value("note"), QJsonValue(d.view->pickedVideos().first().note));
        QJsonArray ids;
        for (const MakeCat &c : d.view->pickedCats())
            ids.append(c.id);
        // cat_ids is to match the ids of the picked cats in their order; the details read for them
        // travel separately under cats.
        QCOMPARE(body.value("cat_ids").toArray(), ids);
        QHash<qint64, QJsonObject> facts;
        for (const QJsonValue &v : body.value("cats").toArray())
            facts.insert(v.toObject().value("id").toInteger(), v.toObject());
        QCOMPARE(facts.keys().size(), 3); // 99 left out
        // The number 1 becomes "公" and the text "2" becomes "母". Cat 3 has 0, which is left out
        // rather than sent as a value.
        QCOMPARE(facts.value(1).value("sex"), QJsonValue(u"公"_qs));
        QCOMPARE(facts.value(2).value("sex"), QJsonValue(u"母"_qs));
        QVERIFY(!facts.value(3).contains("sex"));
        // The service gave "2024-03-01 00:00:00"; the date alone is sent on.
        QCOMPARE(facts.value(1).value("birthday"), QJsonValue(u"2024-03-01"_qs));
        // The panel's object name includes the project id, which ties the step shown to the
        // reply's 41.
        QCOMPARE(d.view->preflight()->objectName(), u"make-pf-41"_qs);
        QCOMPARE(d.textOf("makeWhy"), u"挑了动作最大的几段"_qs);
        QVERIFY(d.view->state().making.isEmpty());
        // Back: the two panels with the same ticks.
        const QStringList before = d.picked();
        mewstead::test::tap(d.shown("makeBack"));
        QTRY_VERIFY(d.shown("makePanels"));
        QCOMPARE(d.picked(), before);
        // A second making reads no cat detail twice.
        const int details = d.f.server.count("/api/admin/cats/detail/1");
        async::detach(d.view->makeVideo());
        QTRY_VERIFY(d.view->preflight());
        QCOMPARE(d.f.server.count("/api/admin/cats/detail/1"), details);
    }

    // Two ways to fail: a reply with status 200 that names no project gets the desk's own wording,
    // an error reply passes the service's text through.
    void videoMakingFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("toast");
        QTest::newRow("no project id") << 200 << QJsonObject{{"why", "x"}} << "短片没做成:没有建出作品";
        QTest::newRow("the service's text") << 500 << QJsonObject{{"error", "素材太短"}} << "素材太短";
    }
    void videoMakingFailures()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, reply);
        QFETCH(QString, toast);
        Desk d;
        d.serve(videosOf(3), {});
        d.f.server.on("POST", "/api/agent/content/auto-create", Answer::json(reply, status));
        d.open();
        // No picked cat: neither "cats" nor "cat_ids".
        async::detach(d.view->makeVideo());
        QTRY_VERIFY(d.log->shown.contains(toast));
        QTRY_VERIFY(d.view->state().making.isEmpty());
        const QJsonObject body = d.f.server.requestsTo("/api/agent/content/auto-create").first().jsonObject();
        // Without a cat on the ticked videos both keys are absent, instead of being sent as empty
        // lists.
        QVERIFY(!body.contains("cats") && !body.contains("cat_ids"));
        QVERIFY(!d.view->preflight());
        // The three automatic picks survive the failure, so the making can be tried again as it
        // was.
        QCOMPARE(d.picked().size(), 3);
    }

    // Photos come first and are limited to 9, so ten photos and two videos send 9 photos and no
    // cover. With no photo the covers of the videos are used, limited to 6 out of 8.
    void noteMaking_data()
    {
        QTest::addColumn<int>("photos");
        QTest::addColumn<int>("videos");
        QTest::addColumn<int>("images");
        QTest::addColumn<bool>("fromCovers");
        QTest::newRow("10 photos and 2 videos") << 10 << 2 << 9 << false;
        QTest::newRow("8 videos") << 0 << 8 << 6 << true;
    }
    void noteMaking()
    {
        QFETCH(int, photos);
        QFETCH(int, videos);
        QFETCH(int, images);
        QFETCH(bool, fromCovers);
        Desk d;
        QJsonArray ps;
        for (int i = 0; i < photos; ++i)
            ps.append(photo(QStringLiteral("https://m/p%1.jpg").arg(i), QStringLiteral("2026-12-%1").arg(10 + i)));
        d.serve(videosOf(videos), ps);
        d.f.server.on("POST", "/api/agent/content/note",
                      Answer::json(QJsonObject{{"note", QJsonObject{{"body", "正文"}, {"titles", QJsonArray{"标题一", "标题二"}}}}}));
        d.f.server.on("POST", "/api/admin/content/projects", Answer::json(QJsonObject{{"id", 77}}));
        // A topic of spaces only: the title falls back to "猫舍日常", while the angle is sent exactly
        // as given, spaces included.
        d.open(QJsonObject{{"topic", "  "}});
        d.view->pickAllVisible(true);
        async::detach(d.view->makeNote());
        QCOMPARE(d.view->state().making, u"note"_qs);
        QTRY_COMPARE(d.controller.intent().viewId, u"creationNote"_qs);
        QCOMPARE(d.controller.intent().params.value("id"), QJsonValue(77));
        QCOMPARE(d.controller.intent().params.value("title"), QJsonValue(u"猫舍日常"_qs)); // a blank topic
        const QJsonObject ask = d.f.server.requestsTo("/api/agent/content/note").first().jsonObject();
        QCOMPARE(ask.value("title"), QJsonValue(u"猫舍日常"_qs));
        QCOMPARE(ask.value("angle"), QJsonValue(u"  "_qs));
        const QJsonObject work = d.f.server.requestsTo("/api/admin/content/projects").first().jsonObject();
        QCOMPARE(work.value("kind"), QJsonValue(u"note"_qs));
        QCOMPARE(work.value("angle"), QJsonValue(u"  "_qs));
        const QJsonObject script = work.value("script").toObject();
        // The first of the offered titles goes into the script; the work itself keeps the title
        // derived from the topic.
        QCOMPARE(script.value("title"), QJsonValue(u"标题一"_qs));
        const QJsonArray sent = script.value("images").toArray();
        QCOMPARE(sent.size(), images);
        // Photos are named p0.jpg and so on, covers v1.jpg and so on. "/v" in the address
        // therefore tells a cover from a photo, and the first image stands for the rest.
        QCOMPARE(sent.first().toString().endsWith(u".jpg"_qs) && sent.first().toString().contains(u"/v"_qs), fromCovers);
        // The cover is the first image of the note, so both must change together.
        QCOMPARE(script.value("cover").toObject().value("url"), sent.first());
        QVERIFY(d.log->shown.contains(u"图文稿已生成"_qs));
        QTRY_VERIFY(d.view->state().making.isEmpty());
    }

    // A missing note and one whose body is blank give the same message. In the third row the note
    // is good and the creation reply lacks an id, so the failure comes one step later.
    void noteFailures_data()
    {
        QTest::addColumn<QJsonObject>("note");
        QTest::addColumn<QJsonObject>("created");
        QTest::addColumn<QString>("toast");
        const QJsonObject good{{"note", QJsonObject{{"body", "正文"}}}};
        QTest::newRow("no note") << QJsonObject{} << QJsonObject{{"id", 1}} << "没有做成:图文稿没有生成";
        QTest::newRow("blank body") << QJsonObject{{"note", QJsonObject{{"body", "  "}}}} << QJsonObject{{"id", 1}}
                                    << "没有做成:图文稿没有生成";
        QTest::newRow("no work id") << good << QJsonObject{{"ok", true}} << "没有做成:没有建出作品";
    }
    void noteFailures()
    {
        QFETCH(QJsonObject, note);
        QFETCH(QJsonObject, created);
        QFETCH(QString, toast);
        Desk d;
        d.serve({}, {photo("https://m/p.jpg", "2026-12-01", 4, "四四")});
        d.f.server.on("POST", "/api/agent/content/note", Answer::json(note));
        d.f.server.on("POST", "/api/admin/content/projects", Answer::json(created));
        // The one photo is ticked on opening, so the note has its material without further steps.
        d.open();
        async::detach(d.view->makeNote());
        QTRY_VERIFY2(d.log->shown.contains(toast), qPrintable(d.log->shown.join(u'|')));
        // Neither the success toast nor the change of view may come before the work exists.
        QVERIFY(!d.log->shown.contains(u"图文稿已生成"_qs));
        QVERIFY(d.controller.intent().viewId != u"creationNote");
        QTRY_VERIFY(d.view->state().making.isEmpty());
        // The agent is given the cat's name, not its id.
        QCOMPARE(d.f.server.requestsTo("/api/agent/content/note").first().jsonObject().value("cats").toArray(),
                 QJsonArray{u"四四"_qs});
    }

    void refusalsWithoutMaterials()
    {
        Desk d;
        d.serve({}, {photo("https://m/p.jpg", "2026-12-01")});
        // The single photo is ticked by itself and has no cat: too little for a video, and nobody
        // to make a poster or a growth video of. It would do for a note, hence the clearing before
        // that one.
        d.open();
        async::detach(d.view->makeVideo());
        async::detach(d.view->makePoster());
        d.view->makeGrowth();
        d.view->clearPicks();
        async::detach(d.view->makeNote());
        QTRY_COMPARE(d.log->shown.size(), 4);
        // The order of the toasts is that of the calls, so each refusal is decided without waiting
        // for the service.
        QCOMPARE(d.log->shown, (QStringList{"短片至少要 2 段视频", "先勾一段有猫的素材", "先勾上某只猫的素材",
                                            "图文至少要一张照片或一段视频"}));
        QCOMPARE(d.f.server.count("/api/agent/content/auto-create") + d.f.server.count("/api/agent/content/note"), 0);
        QVERIFY(d.growth.isEmpty() && d.posters.isEmpty());
    }

    // With four materials of the cat the growth editor gets their keys. With two, below the three
    // the proposal asks for, it gets none; the cat is handed over in both cases.
    void growthAndPosterHandOverTheChosenCat_data()
    {
        QTest::addColumn<int>("materials");
        QTest::addColumn<int>("keys");
        QTest::newRow("four") << 4 << 4;
        QTest::newRow("two") << 2 << 0;
    }
    void growthAndPosterHandOverTheChosenCat()
    {
        QFETCH(int, materials);
        QFETCH(int, keys);
        Desk d;
        QJsonArray ps;
        for (int i = 0; i < materials; ++i)
            ps.append(photo(QStringLiteral("https://m/g%1.jpg").arg(i), "2026-12-01", 6, "六六"));
        // A photo of another cat is in the library but not ticked, so cat 6 is taken from the
        // ticks and not from the materials at large.
        ps.append(photo("https://m/other.jpg", "2026-11-01", 5, "五五"));
        d.serve({}, ps);
        d.open();
        d.view->clearPicks();
        for (int i = 0; i < materials; ++i)
            d.view->toggle(QStringLiteral("https://m/g%1.jpg").arg(i));
        d.view->makeGrowth();
        QCOMPARE(d.growth.size(), 1);
        QCOMPARE(d.growth.first().catId, 6);
        QCOMPARE(d.growth.first().catName, u"六六"_qs);
        QCOMPARE(d.growth.first().source, u"make"_qs);
        QCOMPARE(d.growth.first().keys.size(), keys);
        // A key is the material's address with "url:" in front.
        if (keys)
            QCOMPARE(d.growth.first().keys.first(), u"url:https://m/g0.jpg"_qs);
        mewstead::test::await(d.view->makePoster());
        QCOMPARE(d.posters.size(), 1);
        QCOMPARE(std::get<0>(d.posters.first()), 6);
        // The poster takes all ticked photos of the cat, in the row with two as well, where the
        // growth video got no keys.
        QCOMPARE(std::get<2>(d.posters.first()).size(), materials);
    }

    // The limit is 900 px of usable width. The desk keeps 32 px of its own, so the rows correspond
    // to views 931 and 932 px wide.
    void layoutFollowsTheWidth_data()
    {
        QTest::addColumn<int>("available");
        QTest::addColumn<bool>("side");
        QTest::newRow("899") << 899 << false;
        QTest::newRow("900") << 900 << true;
    }
    void layoutFollowsTheWidth()
    {
        QFETCH(int, available);
        QFETCH(bool, side);
        Desk d;
        d.serve(videosOf(3), {});
        d.open({}, QSize(available + 32, 800));
        QTRY_VERIFY(d.shown("makePanels"));
        QCOMPARE(d.view->twoColumns(), side);
        QCOMPARE(d.shown("makePanels")->property("sideBySide").toBool(), side);
        QCOMPARE(d.shown("makeToLibrary")->property("compact").toBool(), !side);
        QWidget *right = d.shown("makeRightPanel");
        // The right panel has a fixed size across the direction of the split: 320 px wide beside
        // the materials, 300 px high below them.
        QTRY_COMPARE(side ? right->width() : right->height(), side ? 320 : 300);
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void screenshots()
    {
        QFETCH(QString, mode);
        // The theme mode is global, so it is set before the desks are built and put back to dark
        // at the end of the test.
        AT::applyMode(mode);
        // 1240 px gives two columns; 820 less the 32 px is below 900 and gives the stacked layout.
        // Each size gets a desk of its own, gone before the next one installs its hooks.
        for (const auto &[name, size] : QList<std::pair<QString, QSize>>{{"wide", QSize(1240, 820)}, {"stacked", QSize(820, 900)}}) {
            Desk d;
            // The first event has a label and a note, the second only a cat's name and id, so the
            // pictures cover both forms.
            d.f.server.on("GET", "/api/admin/content/today",
                          wrapped(QJsonObject{{"events", QJsonArray{QJsonObject{{"label", "团子满月"}, {"cat_id", 1}, {"note", "一窝四只,都站稳了"}},
                                                                    QJsonObject{{"cat_name", "二二"}, {"cat_id", 2}}}}}));
            d.serve({video(1, "2026-12-12", {1}, {"团子"}), video(2, "2026-12-11", {1, 2}, {"团子", "二二"}), video(3, "2026-12-10", {2}, {"二二"})},
                    {photo("https://m/p1.jpg", "2026-12-12", 1, "团子"), photo("https://m/p2.jpg", "2026-12-09"),
                     photo("https://m/p3.jpg", "2026-12-08", 2, "二二")});
            d.open({}, size);
            QTRY_VERIFY(d.shown("makeEvent"));
            QTest::qWait(50);
            d.view->grab().save(QStringLiteral("%1/make-desk-%2-%3.png")
                                    .arg(mewstead::test::screenshotDir(QStringLiteral("content")), name, mode));
            // The small upload tile at the end of the grid, 148 × 104 with its icon and words centred.
            QWidget *tile = d.shown("makeDropTile");
            QVERIFY(tile);
            // The small form of the tile, used when there are materials; the empty view has the
            // one of 320 × 160.
            QCOMPARE(tile->size(), QSize(148, 104));
            // The words' place is taken from what was really drawn. The tile is 148 px wide, so
            // their centre belongs at 74; a null rectangle means the words were not found.
            const QRectF words = mewstead::test::Drawn(tile).placeOf(u"拖入或点击");
            QVERIFY2(!words.isNull() && qAbs(words.center().x() - 74) <= 1.5, qPrintable(QString::number(words.center().x())));
        }
        AT::applyMode(QStringLiteral("dark"));
    }
};
// As the class stands in this .cpp, its moc output has to be included below it.
MEWSTEAD_TEST(TestMakeDesk)

#include "test_make_desk.moc"
