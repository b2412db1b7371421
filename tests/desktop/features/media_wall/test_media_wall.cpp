// The media wall against a loopback service: paging, day groups, filters, the
// selection through real mouse events, the marquee with auto-scroll, the limit,
// and the inspector's actions.

#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/hooks/care_hooks.h"
#include "desktop/app/hooks/media_hooks.h"
#include "desktop/features/media_wall/cat_media_wall.h"
#include "desktop/features/media_wall/media_export_dialog.h"
#include "desktop/features/media_wall/media_video_player.h"
#include "desktop/features/media_wall/media_wall_area.h"
#include "desktop/features/media_wall/wall_grid.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/overlay/date_range_picker.h"
#include "desktop/kit/overlay/image_viewer.h"
#include "desktop/kit/overlay/toast.h"
#include "shared/domain/media_wall/wall_layout.h"
#include "desktop/theme/at.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/features/media_wall/media_save.h"
#include "shared/core/net/errors.h"
#include "shared/core/utils/calendar_date.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/await.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/net/loopback_server.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/opaque.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/screen/toast_log.h"
#include "tests/support/test_registry.h"

#include <QBuffer>
#include <QChildEvent>
#include <QLabel>
#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QSet>
#include <QScrollBar>
#include <QPaintEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QScrollArea>
#include <QSignalSpy>
#include <QMenu>
#include <qcoro/qcorotimer.h>
#include <QVBoxLayout>

using namespace mewstead::test;

namespace {

const QString kMedia = QStringLiteral("/api/admin/cats/3/media");

QJsonObject item(int n, std::optional<QDate> day, const QString &kind = "photo")
{
    QJsonObject o{{"key", QStringLiteral("p:%1").arg(n)}, {"kind", kind},
                  {"url", QStringLiteral("https://cdn.invalid/%1.jpg").arg(n)}, {"size_raw", 1000}};
    if (day)
        o.insert("date", *CalendarDate::encode(day));
    return o;
}

// `count` items, `perDay` a day, newest first, in pages of `page`.
Answer pageOf(const RecordedRequest &r, int count, int perDay, int page = 120)
{
    const int from = r.queryValue("cursor").toInt();
    QJsonArray items;
    for (int i = from; i < std::min(count, from + page); ++i)
        items.append(item(i, QDate(2024, 6, 30).addDays(-(i / perDay))));
    QJsonObject data{{"items", items}, {"total", count}, {"name", "团子"},
                     {"counts", QJsonObject{{"all", count}, {"photo", count}}}};
    if (from + page < count)
        data.insert("next_cursor", QString::number(from + page));
    return Answer::json(QJsonObject{{"data", data}});
}

struct Rig : OverlayWindow {
    explicit Rig(const QJsonObject &params = QJsonObject{{"id", "3"}, {"name", "团子"}})
        : OverlayWindow(WindowSetup{.size = QSize(1200, 700)})
    {
        params_ = params;
        log = new ToastLog(host()->toastLayer());
    }
    ~Rig() { CatMediaWall::hooks() = {}; }
    CatMediaWall *open()
    {
        wall = new CatMediaWall(params_, &w);
        auto *l = new QVBoxLayout(&w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(wall);
        wall->show();
        return wall;
    }
    WallGrid *grid() const { return wall->grid(); }
    void click(int pos, Qt::KeyboardModifiers mods = {}, QPoint shift = {})
    {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, mods, grid()->tileCenter(pos) + shift);
    }
    QStringList selected() const { return wall->selection().keys(); }

    BackendFixture f;
    ToastLog *log = nullptr;
    QJsonObject params_;
    CatMediaWall *wall = nullptr;
};

QString k(int n)
{
    return QStringLiteral("p:%1").arg(n);
}

} // namespace

class TestMediaWall : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void withoutACatNothingIsAsked()
    {
        Rig rig(QJsonObject{{"id", "abc"}});
        rig.open();
        QTRY_VERIFY(!rig.wall->loading());
        QVERIFY(rig.wall->findChild<QWidget *>()->isVisible());
        QCOMPARE(rig.f.server.count(), 0);
    }

    void pagesAndDays()
    {
        Rig rig;
        // Two runs of one day split by another, undated items, a repeated key on page two.
        const QJsonArray first{item(1, QDate(2024, 5, 2)), item(2, QDate(2024, 5, 1)), item(3, QDate(2024, 5, 2)),
                               item(4, std::nullopt), item(5, std::nullopt)};
        const QJsonArray second{item(5, std::nullopt), item(6, QDate(2024, 4, 1))};
        rig.f.server.on("GET", kMedia, [&](const RecordedRequest &r) {
            const bool more = !r.queryValue("cursor").isEmpty();
            QJsonObject data{{"items", more ? second : first}, {"total", 6}};
            if (!more)
                data.insert("next_cursor", "c2");
            return Answer::json(QJsonObject{{"data", data}});
        });
        rig.open();
        QTRY_COMPARE(rig.wall->items().size(), 5);
        QCOMPARE(rig.wall->days().size(), 4);
        QCOMPARE(CatMediaWall::dayTitle(rig.wall->days().at(3), QDate(2024, 7, 1)), QStringLiteral("日期未知"));
        QCOMPARE(CatMediaWall::dayTitle(rig.wall->days().at(0), QDate(2023, 7, 1)), QStringLiteral("2024年5月2日"));
        QCOMPARE(rig.f.server.last().queryValue("limit"), QStringLiteral("120"));
        await(rig.wall->loadMore());
        QCOMPARE(rig.wall->items().size(), 6);
        QVERIFY(!rig.wall->nextCursor());
    }

    // A tile fetches a photo's thumbnail, else the photo itself, and a video's poster; a video
    // without a poster shows the placeholder and its address (the whole video) is never read.
    void tilesNeverFetchAVideo()
    {
        Rig rig;
        LoopbackServer cdn;
        cdn.on("GET", "/*", Answer::bytes(QByteArray(64, 'x'), "application/octet-stream"));
        const QString base = cdn.baseUrl();
        const QJsonArray items{
            QJsonObject{{"key", "v:1"}, {"kind", "video"}, {"url", QString(base + "/v/1.mp4")}},
            QJsonObject{{"key", "v:2"}, {"kind", "video"}, {"url", QString(base + "/v/2.mp4")}, {"thumb_url", QString(base + "/t/2.jpg")}},
            QJsonObject{{"key", "p:3"}, {"kind", "photo"}, {"url", QString(base + "/p/3.jpg")}},
            QJsonObject{{"key", "p:4"}, {"kind", "photo"}, {"url", QString(base + "/p/4.jpg")}, {"thumb_url", "file:///etc/passwd"}}};
        rig.f.server.on("GET", kMedia,
                        Answer::json(QJsonObject{{"data", QJsonObject{{"items", items}, {"total", 4}}}}));
        rig.open();
        QTRY_COMPARE(rig.wall->items().size(), 4);
        QTRY_COMPARE(cdn.count("/t/2.jpg"), 1);
        QTRY_COMPARE(cdn.count("/p/3.jpg"), 1);
        QCOMPARE(cdn.count("/v/1.mp4"), 0);
        QCOMPARE(cdn.count("/v/2.mp4"), 0);
        QCOMPARE(cdn.count("/p/4.jpg"), 0);
        QCOMPARE(int(cdn.requests().size()), 2);
    }

    void onlyTheLatestFilterIsShown()
    {
        Rig rig;
        rig.f.server.on("GET", kMedia, [](const RecordedRequest &r) {
            if (r.queryValue("kind") == "video")
                return Answer::json(QJsonObject{{"data", QJsonObject{{"items", QJsonArray{item(1, {}, "video")}}}}}).held();
            return Answer::json(QJsonObject{{"data", QJsonObject{{"items", QJsonArray{item(2, {}), item(3, {})}}}}});
        });
        rig.open();
        QTRY_COMPARE(rig.wall->items().size(), 2);
        rig.wall->setKind("video");
        QTRY_COMPARE(rig.f.server.heldCount(), 1);
        rig.wall->setKind("photo");
        QTRY_COMPARE(rig.f.server.count(kMedia), 3);
        QTRY_VERIFY(!rig.wall->loading());
        rig.f.server.releaseHeld();
        QTRY_COMPARE(rig.f.server.heldCount(), 0);
        QCOMPARE(rig.wall->items().size(), 2);
        QCOMPARE(rig.wall->kind(), QStringLiteral("photo"));
    }

    // A new filter while a further page loads: that page is dropped, and the new list pages on.
    void aFilterChangeDuringAFurtherPageKeepsPaging_data()
    {
        QTest::addColumn<bool>("byKind");
        QTest::newRow("kind") << true;
        QTest::newRow("time") << false;
    }
    void aFilterChangeDuringAFurtherPageKeepsPaging()
    {
        QFETCH(bool, byKind);
        Rig rig;
        bool holdMore = true;
        rig.f.server.on("GET", kMedia, [&holdMore](const RecordedRequest &r) {
            Answer a = pageOf(r, 30, 10, 10);
            return holdMore && !r.queryValue("cursor").isEmpty() ? a.held() : a;
        });
        rig.open();
        QTRY_COMPARE(rig.wall->items().size(), 10);
        auto stale = rig.wall->loadMore();
        QTRY_COMPARE(rig.f.server.heldCount(), 1);
        QCOMPARE(rig.wall->footerText(), QStringLiteral("…"));
        holdMore = false;
        if (byKind)
            rig.wall->setKind("video");
        else
            rig.wall->setTime(WallTimeRange{.label = QStringLiteral("6月"), .from = QDate(2024, 6, 1), .to = QDate(2024, 6, 30)});
        QTRY_COMPARE(rig.f.server.count(kMedia), 3);
        QTRY_VERIFY(!rig.wall->loading());
        QVERIFY(!rig.wall->loadingMore());
        QCOMPARE(rig.wall->footerText(), QString());
        await(rig.wall->loadMore());
        QCOMPARE(rig.wall->items().size(), 20);
        rig.f.server.releaseHeld();
        await(std::move(stale));
        QCOMPARE(rig.wall->items().size(), 20);
        QVERIFY(!rig.wall->loadingMore());
    }

    void mouseSelection()
    {
        Rig rig;
        rig.f.server.on("GET", kMedia, [](const RecordedRequest &r) { return pageOf(r, 30, 10); });
        QStringList opened;
        CatMediaWall::hooks().openImages = [&opened](QWidget *, QStringList urls, int index, auto) {
            opened.append(urls.value(index));
        };
        rig.open();
        QTRY_COMPARE(rig.wall->items().size(), 30);
        rig.click(2);
        QCOMPARE(rig.selected(), QStringList{k(2)});
        rig.click(5, Qt::ShiftModifier);
        QCOMPARE(rig.selected(), (QStringList{k(2), k(3), k(4), k(5)}));
        rig.click(3, Qt::ControlModifier);
        QCOMPARE(rig.selected(), (QStringList{k(2), k(4), k(5)}));
        QCOMPARE(rig.wall->selection().anchor(), std::optional<QString>(k(3)));
        // The corner circle toggles without a modifier.
        const qreal half = rig.grid()->layout().tile / 2;
        rig.click(8, {}, QPoint(int(half) - 8, -int(half) + 8));
        QCOMPARE(rig.selected().size(), 4);
        // A press in the gap between tiles does nothing.
        QTest::mouseClick(rig.grid()->viewport(), Qt::LeftButton, {}, rig.grid()->tileCenter(0) + QPoint(int(half) + 4, 0));
        QCOMPARE(rig.selected().size(), 4);
        // A double click opens the viewer after selecting the tile.
        QTest::mouseClick(rig.grid()->viewport(), Qt::LeftButton, {}, rig.grid()->tileCenter(6));
        QTest::mouseDClick(rig.grid()->viewport(), Qt::LeftButton, {}, rig.grid()->tileCenter(6));
        QTest::mouseRelease(rig.grid()->viewport(), Qt::LeftButton, {}, rig.grid()->tileCenter(6));
        QCOMPARE(rig.selected(), QStringList{k(6)});
        QCOMPARE(opened, QStringList{"https://cdn.invalid/6.jpg"});
        // The day action selects the day, then takes it away again.
        QTest::mouseClick(rig.grid()->viewport(), Qt::LeftButton, {}, rig.grid()->dayActionCenter(1));
        QCOMPARE(rig.selected().size(), 11);
        QTest::mouseClick(rig.grid()->viewport(), Qt::LeftButton, {}, rig.grid()->dayActionCenter(1));
        QCOMPARE(rig.selected(), QStringList{k(6)});
        rig.wall->setFocus();
        QTest::keyClick(rig.wall, Qt::Key_Escape);
        QVERIFY(rig.selected().isEmpty());
    }

    void marqueeScrollsAtTheEdge()
    {
        Rig rig;
        rig.f.server.on("GET", kMedia, [](const RecordedRequest &r) { return pageOf(r, 100, 50); });
        rig.open();
        QTRY_COMPARE(rig.wall->items().size(), 100);
        rig.click(0);
        QWidget *vp = rig.grid()->viewport();
        const QPoint start = rig.grid()->tileCenter(1);
        QTest::mousePress(vp, Qt::LeftButton, Qt::ControlModifier, start);
        QTest::mouseMove(vp, start + QPoint(40, 40));
        QVERIFY(rig.grid()->marquee());
        QVERIFY(rig.selected().contains(k(0))); // Ctrl keeps what was there
        QTest::mouseMove(vp, QPoint(start.x() + 250, vp->height() - 2));
        QTRY_VERIFY(rig.grid()->verticalScrollBar()->value() > 400);
        const int grown = int(rig.selected().size());
        QVERIFY(grown > 10);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(start.x() + 250, vp->height() - 2));
        QVERIFY(!rig.grid()->marquee());
        QCOMPARE(int(rig.selected().size()), grown);
    }

    // A press whose release never came (a menu or another window took the pointer): the next
    // move without the button ends the marquee where it stood, and no click follows.
    void aLostReleaseCancelsTheMarquee()
    {
        Rig rig;
        rig.f.server.on("GET", kMedia, [](const RecordedRequest &r) { return pageOf(r, 30, 10); });
        rig.open();
        QTRY_COMPARE(rig.wall->items().size(), 30);
        QWidget *vp = rig.grid()->viewport();
        const QPoint start = rig.grid()->tileCenter(1);
        QTest::mousePress(vp, Qt::LeftButton, {}, start);
        QTest::mouseMove(vp, start + QPoint(40, 40));
        QVERIFY(rig.grid()->marquee());
        const QStringList drawn = rig.selected();
        QVERIFY(!drawn.isEmpty());
        const QPoint away = rig.grid()->tileCenter(25);
        QMouseEvent hover(QEvent::MouseMove, away, vp->mapToGlobal(away), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &hover);
        QVERIFY(!rig.grid()->marquee());
        QCOMPARE(rig.selected(), drawn);
        // The test's own record of the button is let go here: a release with no press behind it.
        QTest::mouseRelease(vp, Qt::LeftButton, {}, away);
        QCOMPARE(rig.selected(), drawn);
    }

    // A second button pressed and let go while the left one draws a marquee neither restarts the
    // gesture nor clicks: the marquee goes on and ends with the left button.
    void aSecondButtonDuringTheMarqueeLeavesItDrawing()
    {
        Rig rig;
        rig.f.server.on("GET", kMedia, [](const RecordedRequest &r) { return pageOf(r, 30, 10); });
        rig.open();
        QTRY_COMPARE(rig.wall->items().size(), 30);
        QWidget *vp = rig.grid()->viewport();
        const QPoint start = rig.grid()->tileCenter(1);
        const QPoint end = start + QPoint(40, 40);
        QTest::mousePress(vp, Qt::LeftButton, {}, start);
        QTest::mouseMove(vp, end);
        QVERIFY(rig.grid()->marquee());
        const QStringList drawn = rig.selected();
        QVERIFY(!drawn.isEmpty());
        const QPoint other = rig.grid()->tileCenter(20);
        QTest::mousePress(vp, Qt::RightButton, {}, other);
        QTest::mouseRelease(vp, Qt::RightButton, {}, other);
        QVERIFY(rig.grid()->dragging());
        QVERIFY(rig.grid()->marquee());
        QCOMPARE(rig.selected(), drawn);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, end);
        QVERIFY(!rig.grid()->marquee());
        QVERIFY(!rig.grid()->dragging());
        QCOMPARE(rig.selected(), drawn);
    }

    // A marquee step paints the band between its old and new rectangle and the tiles whose
    // mark changed, not the whole grid; what is on screen then is what a whole paint shows.
    void aMarqueeStepPaintsWhatItChanged()
    {
        Rig rig;
        rig.f.server.on("GET", kMedia, [](const RecordedRequest &r) { return pageOf(r, 100, 50); });
        rig.open();
        QTRY_COMPARE(rig.wall->items().size(), 100);
        QWidget *vp = rig.grid()->viewport();
        struct Painted : QObject {
            QRegion region;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint)
                    region += static_cast<QPaintEvent *>(e)->region();
                return false;
            }
        } painted;
        const QPoint start = rig.grid()->tileCenter(1) - QPoint(30, 30);
        QTest::mousePress(vp, Qt::LeftButton, {}, start);
        QTest::mouseMove(vp, start + QPoint(40, 40));
        QTRY_VERIFY(!rig.selected().isEmpty());
        vp->installEventFilter(&painted);
        // The tiles' pictures fail one by one (each repaints the grid): wait until the grid is quiet.
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     painted.region = QRegion();
                                     QTest::qWait(150);
                                     return painted.region.isEmpty();
                                 }()),
                                 10000);
        const auto area = [](const QRegion &r) {
            qint64 a = 0;
            for (const QRect &x : r)
                a += qint64(x.width()) * x.height();
            return a;
        };
        const qint64 whole = qint64(vp->width()) * vp->height();
        for (int step = 1; step <= 6; ++step) {
            painted.region = QRegion();
            const QStringList before = rig.selected();
            QTest::mouseMove(vp, start + QPoint(40 + step * 60, 40 + step * 25));
            QTRY_VERIFY(!painted.region.isEmpty());
            QVERIFY2(area(painted.region) < whole / 2, "the whole grid painted for one step");
            // Every tile the step selected was painted.
            for (const QString &key : rig.selected())
                if (!before.contains(key)) {
                    const int pos = key.mid(2).toInt();
                    const QPoint c = rig.grid()->tileCenter(pos);
                    QVERIFY(painted.region.contains(c));
                }
        }
        vp->removeEventFilter(&painted);
        const auto onScreen = [&] {
            return vp->screen()->grabWindow(vp->window()->winId(), vp->mapTo(vp->window(), QPoint()).x(),
                                            vp->mapTo(vp->window(), QPoint()).y(), vp->width(), vp->height()).toImage();
        };
        const QImage stepped = onScreen();
        QVERIFY(!stepped.isNull() && stepped.size() == vp->size());
        vp->repaint();
        QCOMPARE(onScreen(), stepped);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, start + QPoint(400, 190));
    }

    // Tiles drawn from their kept pictures give the very pixels of tiles drawn afresh: photos with
    // and without their picture, a live photo, videos with and without a length, album marks,
    // selected tiles with their numbers, the hovered tile and the marquee over them; a step draws
    // afresh only the tiles whose look changed.
    void keptTilesPaintAsFreshOnes()
    {
        Rig rig;
        const auto png = [](QColor c) {
            QImage image(64, 48, QImage::Format_RGB32);
            image.fill(c);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            return bytes;
        };
        rig.f.server.on("GET", "/pic/red.png", Answer::bytes(png(Qt::red), "image/png"));
        rig.f.server.on("GET", "/pic/blue.png", Answer::bytes(png(Qt::blue), "image/png"));
        const QString base = rig.f.server.baseUrl();
        QJsonArray items;
        for (int i = 0; i < 30; ++i) {
            QJsonObject o = item(i, QDate(2024, 6, 30).addDays(-(i / 7)), i % 5 == 1 ? "video" : i % 7 == 2 ? "live" : "photo");
            if (i % 3 == 0)
                o.insert("thumb_url", QString(base + (i % 2 ? "/pic/red.png" : "/pic/blue.png")));
            if (i % 4 == 1)
                o.insert("in_album", true);
            if (i % 10 == 1)
                o.insert("duration", 75.4);
            items.append(o);
        }
        rig.f.server.on("GET", kMedia, Answer::json(QJsonObject{{"data", QJsonObject{{"items", items}, {"total", 30}}}}));
        rig.open();
        QTRY_COMPARE(rig.wall->items().size(), 30);
        WallGrid *grid = rig.grid();
        QWidget *vp = grid->viewport();
        const auto onScreen = [&] {
            return vp->screen()->grabWindow(vp->window()->winId(), vp->mapTo(vp->window(), QPoint()).x(),
                                            vp->mapTo(vp->window(), QPoint()).y(), vp->width(), vp->height()).toImage();
        };
        // Drawn afresh, as before the tiles were kept. A kept tile is drawn at another place in its
        // picture than on the window, and an edge's coverage rounds at the place: a channel may
        // differ by one level, as a fresh tile's does between two places of the wall in the window.
        const auto sameAsFresh = [&] {
            vp->repaint();
            const QImage kept = onScreen().convertToFormat(QImage::Format_ARGB32);
            grid->setKeepTiles(false);
            vp->repaint();
            const QImage fresh = onScreen().convertToFormat(QImage::Format_ARGB32);
            grid->setKeepTiles(true);
            vp->repaint();
            if (kept.size() != fresh.size())
                return false;
            for (int y = 0; y < kept.height(); ++y)
                for (int x = 0; x < kept.width(); ++x) {
                    const QRgb a = kept.pixel(x, y);
                    const QRgb b = fresh.pixel(x, y);
                    if (std::abs(qRed(a) - qRed(b)) > 1 || std::abs(qGreen(a) - qGreen(b)) > 1 ||
                        std::abs(qBlue(a) - qBlue(b)) > 1 || std::abs(qAlpha(a) - qAlpha(b)) > 1)
                        return false;
                }
            return true;
        };
        // The pictures arrive (each paints its own tiles again).
        QTRY_VERIFY_WITH_TIMEOUT(rig.f.server.count("/pic/red.png") + rig.f.server.count("/pic/blue.png") >= 2, 10000);
        QTest::qWait(300);
        QVERIFY(sameAsFresh());
        rig.click(3);
        rig.click(8, Qt::ControlModifier);
        rig.click(11, Qt::ControlModifier);
        QTest::mouseMove(vp, grid->tileCenter(6));
        QTRY_COMPARE(grid->hovered(), std::optional<int>(6));
        QVERIFY(sameAsFresh());
        // A marquee with Ctrl held: the earlier tiles keep their marks and their numbers move.
        const QPoint start = grid->tileCenter(0) - QPoint(40, 40);
        QTest::mousePress(vp, Qt::LeftButton, Qt::ControlModifier, start);
        QTest::mouseMove(vp, start + QPoint(20, 20));
        QTest::mouseMove(vp, grid->tileCenter(1) + QPoint(10, 10));
        QTRY_VERIFY(rig.selected().contains(k(1)));
        QTest::qWait(50);
        const int drawn = grid->tilesDrawn();
        QTest::mouseMove(vp, grid->tileCenter(1) + QPoint(14, 12));
        QTest::qWait(50);
        QCOMPARE(grid->tilesDrawn(), drawn); // the marquee moved, no tile changed
        QVERIFY(sameAsFresh());
        // The next tiles were drawn selected ahead of the step that takes them in.
        QTest::mouseMove(vp, grid->tileCenter(grid->layout().cols + 2));
        QTRY_VERIFY(rig.selected().contains(k(2)));
        QTest::qWait(50);
        QVERIFY(sameAsFresh());
        QTest::mouseRelease(vp, Qt::LeftButton, Qt::ControlModifier, grid->tileCenter(grid->layout().cols + 2));
    }

    // A marquee step updates the inspector in place (the title, the kinds, the thumbnails, the
    // sizes), and what it shows is what an inspector built whole shows.
    void aSelectionStepUpdatesTheInspectorInPlace()
    {
        Rig rig;
        // Thumbnails that are no web address show their placeholder at once, in either inspector.
        QJsonArray items;
        for (int i = 0; i < 100; ++i) {
            QJsonObject o = item(i, QDate(2024, 6, 30).addDays(-(i / 50)), i % 4 == 1 ? "video" : "photo");
            o.insert("thumb_url", QStringLiteral("thumbs/%1.jpg").arg(i));
            o.insert("size_raw", 1000 + i * 733);
            items.append(o);
        }
        rig.f.server.on("GET", kMedia, Answer::json(QJsonObject{{"data", QJsonObject{{"items", items}, {"total", 100}}}}));
        rig.open();
        QTRY_COMPARE(rig.wall->items().size(), 100);
        QWidget *vp = rig.grid()->viewport();
        auto *box = rig.wall->findChild<QWidget *>(QStringLiteral("wallInspector"));
        QVERIFY(box);
        const int cols = rig.grid()->layout().cols;
        QVERIFY(cols >= 6);
        const QPoint start = rig.grid()->tileCenter(0) - QPoint(40, 40);
        QTest::mousePress(vp, Qt::LeftButton, {}, start);
        QTest::mouseMove(vp, start + QPoint(20, 20));
        QTest::mouseMove(vp, rig.grid()->tileCenter(1));
        QTRY_COMPARE(rig.selected().size(), 2);
        const int builds = rig.wall->inspectorBuilds();
        // Three and more (the growth button comes on), a video among them, more than the strip shows.
        for (const int corner : {2, 3, cols + 3, cols + 4, 2 * cols + 4, 2 * cols + 5}) {
            const int before = int(rig.selected().size());
            QTest::mouseMove(vp, rig.grid()->tileCenter(corner));
            QTRY_VERIFY(rig.selected().size() > before);
            QCOMPARE(rig.wall->findChild<QLabel *>(QStringLiteral("inspectorTitle"))->text(),
                     QStringLiteral("已选 %1 项").arg(rig.selected().size()));
        }
        QVERIFY(rig.selected().size() < 30);
        QCOMPARE(rig.wall->inspectorBuilds(), builds);
        QTest::qWait(50);
        const QImage followed = box->grab().toImage();
        rig.wall->rebuildInspector();
        QTest::qWait(50);
        QCOMPARE(box->grab().toImage(), followed);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, rig.grid()->tileCenter(2 * cols + 5));
    }

    void selectAllStopsAtTheLimitAndWarnsOnce()
    {
        Rig rig;
        rig.f.server.on("GET", kMedia, [](const RecordedRequest &r) { return pageOf(r, 5000, 40); });
        rig.open();
        QTRY_COMPARE(rig.wall->items().size(), 120);
        rig.wall->setFocus();
        QTest::keyClick(rig.wall, Qt::Key_A, Qt::ControlModifier);
        QTRY_COMPARE(rig.selected().size(), 1000);
        QVERIFY(rig.wall->items().size() >= 1000 && rig.wall->items().size() < 1200);
        QCOMPARE(rig.selected().first(), k(0));
        QCOMPARE(rig.log->shown, QStringList{"一次最多选 1000 项"});
        rig.grid()->verticalScrollBar()->setValue(int(rig.grid()->layout().rectOf(1001)->top()) - 40);
        rig.click(1001, Qt::ControlModifier);
        QCOMPARE(rig.selected().size(), 1000);
        QCOMPARE(rig.wall->selection().anchor(), std::optional<QString>(k(1001)));
        QCOMPARE(rig.log->shown.size(), 1); // once per run of refusals
    }

    void inspectorActions()
    {
        Rig rig;
        rig.f.server.on("GET", kMedia, [](const RecordedRequest &r) { return pageOf(r, 40, 40); });
        int exports = 0;
        CatMediaWall::hooks().exportSelection = [&exports](QWidget *, MediaExportRequest request, bool lite) -> QCoro::Task<bool> {
            ++exports;
            co_return lite && request.items.size() == 2;
        };
        rig.open();
        QTRY_COMPARE(rig.wall->items().size(), 40);
        rig.click(4);
        rig.click(1, Qt::ControlModifier);
        QCOMPARE(rig.wall->selectedOrdered().first().key, k(1)); // wall order, not click order
        rig.wall->makeGrowth();
        QCOMPARE(rig.log->shown, QStringList{"至少选 3 段"});
        await(rig.wall->exportSelected(false));
        QCOMPARE(rig.selected().size(), 2); // nothing started: the selection stays
        await(rig.wall->exportSelected(true));
        QVERIFY(rig.selected().isEmpty());
        QCOMPARE(exports, 2);

        // 加入照片集 pressed the moment the pointer comes onto it.
        rig.f.server.on("GET", QStringLiteral("/api/admin/cats/detail/3"), Answer::json(QJsonObject{{"data", QJsonObject{{"photos", QJsonArray{}}}}}));
        rig.f.server.on("POST", QStringLiteral("/api/admin/cats/3/photos/add"), Answer::json(QJsonObject{{"data", QJsonObject{}}}));
        rig.click(2);
        const auto albumButton = [&rig]() -> QWidget * {
            for (QWidget *b : rig.wall->findChildren<QWidget *>(QStringLiteral("mediaAction")))
                if (b->isVisible() && b->property("label").toString() == QStringLiteral("加入照片集") && b->property("actionEnabled").toBool())
                    return b;
            return nullptr;
        };
        QWidget *album = nullptr;
        QTRY_VERIFY((album = albumButton()));
        QSignalSpy told(&RecordChanges::instance(), &RecordChanges::changed);
        const int reads = rig.f.server.count(kMedia);
        mewstead::test::enterAndClick(album);
        QTRY_COMPARE(rig.f.server.count("POST", QStringLiteral("/api/admin/cats/3/photos/add")), 1);
        QTRY_VERIFY(rig.log->shown.contains(QStringLiteral("已加入 1 项到照片集 / 视频集")));
        // The album changed: the cat is told (its dossier and row follow) and the wall reads itself
        // again once, for the marks the write left.
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().at(0).toString(), RecordChanges::cat);
        QCOMPARE(told.first().at(1).toString(), u"3"_qs);
        QTRY_COMPARE(rig.f.server.count(kMedia), reads + 1);
        QTest::qWait(50);
        QCOMPARE(rig.f.server.count(kMedia), reads + 1);
    }

    // Writes of this cat made in other views (its album in the dossier, an upload, a daily record)
    // read the wall again; those of other cats leave it as it is.
    void theWallFollowsWritesOfItsCat_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<bool>("reads");
        const auto careOf = [](qint64 cat) {
            return QJsonObject{{"id", 40}, {"cats", QJsonArray{QJsonObject{{"id", QString::number(cat)}}}}};
        };
        QTest::newRow("this cat") << RecordChanges::cat << u"3"_qs << QJsonObject{} << true;
        QTest::newRow("another cat") << RecordChanges::cat << u"4"_qs << QJsonObject{} << false;
        QTest::newRow("a record of this cat") << RecordChanges::careRecord << u"40"_qs << careOf(3) << true;
        QTest::newRow("a record of another cat") << RecordChanges::careRecord << u"40"_qs << careOf(5) << false;
        QTest::newRow("a record told without itself") << RecordChanges::careRecord << u"40"_qs << QJsonObject{} << true;
        QTest::newRow("a weighing of this cat") << RecordChanges::weighing << u"3"_qs << QJsonObject{} << true;
        QTest::newRow("a weighing of another cat") << RecordChanges::weighing << u"4"_qs << QJsonObject{} << false;
        QTest::newRow("a goods item") << RecordChanges::goods << u"3"_qs << QJsonObject{} << false;
    }
    void theWallFollowsWritesOfItsCat()
    {
        QFETCH(QString, kind);
        QFETCH(QString, id);
        QFETCH(QJsonObject, record);
        QFETCH(bool, reads);
        Rig rig;
        rig.f.server.on("GET", kMedia, [](const RecordedRequest &r) { return pageOf(r, 4, 4); });
        rig.open();
        QTRY_COMPARE(rig.wall->items().size(), 4);
        QCOMPARE(rig.f.server.count(kMedia), 1);
        RecordChanges::instance().tell(kind, id, record);
        if (reads) {
            QTRY_COMPARE(rig.f.server.count(kMedia), 2);
            QTRY_VERIFY(!rig.wall->loading());
            QCOMPARE(rig.wall->items().size(), 4);
        } else {
            QTest::qWait(50);
            QCOMPARE(rig.f.server.count(kMedia), 1);
        }
    }

    void emptyWallOpensTheRecordForm()
    {
        Rig rig;
        rig.f.server.on("GET", kMedia, Answer::json(QJsonObject{{"data", QJsonObject{{"items", QJsonArray{}}}}}));
        QList<QJsonObject> cats;
        CareServices::instance().openRecordForm = [&cats](QWidget *, std::optional<QJsonObject>, QList<QJsonObject> c,
                                                          std::optional<qint64>) -> QCoro::Task<bool> {
            cats = c;
            co_return true;
        };
        rig.open();
        QTRY_VERIFY(!rig.wall->loading());
        await(rig.wall->addRecord());
        QCOMPARE(cats.size(), 1);
        QCOMPARE(cats.first().value("id").toInteger(), 3);
        QTRY_COMPARE(rig.f.server.count(kMedia), 2); // a saved record reloads the wall
        CareServices::instance() = {};
    }

    // The wall's today is Beijing's: at 17:00 UTC on 30 June it is already 1 July, in every zone.
    void timeChoices()
    {
        Rig rig;
        mewstead::test::FakeClock clock(QDateTime(QDate(2024, 6, 30), QTime(17, 0), Qt::UTC));
        rig.f.server.on("GET", kMedia, Answer::json(QJsonObject{{"data", QJsonObject{{"items", QJsonArray{}},
                                                                                       {"cat", QJsonObject{{"birthday", *CalendarDate::encode(QDate(2024, 2, 20))}}}}}}));
        rig.open();
        QTRY_VERIFY(!rig.wall->loading());
        const QList<WallTimeRange> choices = rig.wall->timeChoices();
        QCOMPARE(choices.at(1).from, std::optional<QDate>(QDate(2024, 6, 25)));
        QCOMPARE(choices.at(1).to, std::optional<QDate>(QDate(2024, 7, 1)));
        QCOMPARE(choices.at(3).label, QStringLiteral("7月"));
        QCOMPARE(choices.size(), 3 + 6); // July back to February
        QCOMPARE(choices.last().label, QStringLiteral("2月"));
        rig.wall->setTime(choices.at(1));
        QTRY_VERIFY(rig.f.server.lastTo(kMedia).queryValue("from").size() > 0);
    }

    // "自定义范围…" asks the kit's date-range picker; the range is labelled month/day–month/day.
    void aCustomRangeComesFromTheKitsPicker()
    {
        Rig rig;
        rig.f.server.on("GET", kMedia, Answer::json(QJsonObject{{"data", QJsonObject{{"items", QJsonArray{}}}}}));
        std::optional<DateRangePickerSettings> asked;
        dateRangeAnswerForTests() = [&asked](const DateRangePickerSettings &s) -> QCoro::Task<std::optional<DateRange>> {
            asked = s;
            co_return DateRange{QDate(2024, 3, 5), QDate(2024, 4, 9)};
        };
        const auto restore = qScopeGuard([] { dateRangeAnswerForTests() = {}; });
        rig.open();
        QTRY_VERIFY(!rig.wall->loading());
        OverlayWindow::tap(rig.wall->findChild<QWidget *>("timeMenu"));
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
        QAction *custom = nullptr;
        for (QAction *a : menu->actions())
            if (a->text() == u"自定义范围…")
                custom = a;
        QVERIFY(custom);
        custom->trigger();
        menu->close();
        QTRY_COMPARE(rig.wall->timeRange().label, QStringLiteral("3/5–4/9"));
        QVERIFY(asked && asked->firstDay == QDate(2015, 1, 1) && !asked->initial);
        QTRY_VERIFY(rig.f.server.lastTo(kMedia).queryValue("from").size() > 0);
    }

    // A narrow view keeps its width: the toolbar scrolls sideways instead of widening it.
    void aNarrowWallScrollsItsToolbar()
    {
        Rig rig;
        rig.f.server.on("GET", kMedia, Answer::json(QJsonObject{{"data", QJsonObject{{"items", QJsonArray{}}}}}));
        rig.open();
        QTRY_VERIFY(!rig.wall->loading());
        rig.w.resize(420, 700);
        QTRY_COMPARE(rig.wall->width(), 420);
        auto *bar = rig.wall->findChild<QScrollArea *>("wallToolbar");
        QVERIFY(bar);
        QTRY_VERIFY(bar->horizontalScrollBar()->maximum() > 0);
    }

    // While the first page loads, three rows of tile-sized blocks stand from the grid area's top,
    // whole even where tiles are large (three columns of 125 px at this width), and nothing below.
    void theLoadingSkeletonShowsThreeWholeRowsFromTheTop()
    {
        Rig rig;
        rig.f.server.on("GET", kMedia, Answer::status(200).held());
        rig.open();
        rig.w.resize(680, 700);
        QTRY_COMPARE(rig.wall->width(), 680);
        QVERIFY(rig.wall->loading());
        auto *shape = rig.wall->findChild<SkeletonShape *>();
        QVERIFY(shape && shape->isVisible());
        QVERIFY(settleFor(0));
        const WallLayout l = WallLayout::build({16}, shape->width());
        QCOMPARE(l.cols, 3);
        QVERIFY(l.tile > 122);
        // Drawn alone on a clear picture: a block shows its shade, the gaps show nothing.
        const QImage img = drawnAlone(shape);
        const auto blockAt = [&](qreal y) {
            const QPoint at(int(WallLayout::kPad + l.tile / 2), int(y));
            return img.pixelColor(at * img.devicePixelRatio()).alpha() > 0;
        };
        const qreal bottom = 3 * l.tile + 2 * WallLayout::kGap;
        QVERIFY2(bottom < shape->height() - 4, qPrintable(QString::number(shape->height())));
        QVERIFY2(blockAt(2), "the first row starts below the area's top");
        QVERIFY2(blockAt(bottom - 2), "the third row is cut");
        QVERIFY2(!blockAt(bottom + 3), "blocks stand below the third row");
        rig.f.server.releaseHeld();
    }

    // The loader decodes a picture a little larger than its tile; the tile shrinks it smoothly.
    // Stripes of one black and one white column, shrunk without smoothing, keep only pure black
    // and pure white; smoothed, the middle of the tile is made of greys.
    void aTilesPictureIsShrunkSmoothly()
    {
        Rig rig;
        rig.f.server.on("GET", kMedia, Answer::json(QJsonObject{{"data", QJsonObject{{"items", QJsonArray{}}}}}));
        rig.open();
        QTRY_VERIFY(!rig.wall->loading());
        const qreal tile = rig.grid()->layout().tile;
        const QSize fit = NetThumbs::fitFor(QSizeF(tile, tile));
        QVERIFY(fit.width() > tile * rig.grid()->devicePixelRatioF());
        QImage stripes(fit, QImage::Format_RGB32);
        for (int x = 0; x < fit.width(); ++x)
            for (int y = 0; y < fit.height(); ++y)
                stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        stripes.save(&buffer, "PNG");
        rig.f.server.on("GET", "/pic/stripes.png", Answer::bytes(bytes, "image/png"));
        QJsonObject o = item(0, QDate(2024, 6, 30));
        o.insert("thumb_url", QString(rig.f.server.baseUrl() + "/pic/stripes.png"));
        rig.f.server.on("GET", kMedia, Answer::json(QJsonObject{{"data", QJsonObject{{"items", QJsonArray{o}}, {"total", 1}}}}));
        QTest::mouseClick(rig.wall->findChild<QWidget *>("kind_photo"), Qt::LeftButton);
        QTRY_COMPARE(rig.wall->items().size(), 1);
        WallGrid *grid = rig.grid();
        const QPoint c = grid->tileCenter(0);
        // Shown once the middle of the tile is striped (the placeholder is a flat card and a mark).
        int greys = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QImage shown = grid->viewport()->grab(QRect(c - QPoint(10, 10), QSize(20, 20))).toImage();
                greys = 0;
                int edges = 0;
                for (int y = 0; y < shown.height(); ++y)
                    for (int x = 0; x < shown.width(); ++x) {
                        const int g = qGray(shown.pixel(x, y));
                        greys += g > 40 && g < 215;
                        edges += x > 0 && std::abs(g - qGray(shown.pixel(x - 1, y))) > 40;
                    }
                return edges > 150;
            }(),
            10000);
        QVERIFY2(greys > 100, qPrintable(QString::number(greys)));
    }

    // The chips are made again when the counts come, while the wall is on screen: the row then
    // still shows them whole, each inside the toolbar's visible part with its margins.
    void theChipsRowShowsWholeAfterTheCountsCome()
    {
        Rig rig;
        rig.f.server.on("GET", kMedia, [](const RecordedRequest &r) { return pageOf(r, 30, 6); });
        rig.open();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.w));
        QTRY_VERIFY(!rig.wall->loading());
        QTRY_COMPARE(rig.wall->findChild<QWidget *>("kind_all")->property("label").toString(),
                     QStringLiteral("全部 30"));
        auto *bar = rig.wall->findChild<QScrollArea *>("wallToolbar");
        QVERIFY(bar);
        for (const char *name : {"kind_all", "kind_video", "kind_milestone", "timeMenu"}) {
            auto *chip = rig.wall->findChild<QWidget *>(name);
            QVERIFY(chip);
            QTRY_VERIFY(chip->isVisible());
            const QRect at(chip->mapTo(bar->viewport(), QPoint(0, 0)), chip->size());
            QCOMPARE(chip->height(), chip->sizeHint().height());
            QVERIFY2(at.top() >= 12 && at.bottom() + 12 < bar->viewport()->height(),
                     qPrintable(QStringLiteral("%1 at %2..%3 in a toolbar of %4")
                                    .arg(name).arg(at.top()).arg(at.bottom()).arg(bar->viewport()->height())));
        }
        // A standing hairline parts the kinds from the time menu.
        auto *divider = rig.wall->findChild<QWidget *>("toolbarDivider");
        QVERIFY(divider);
        QTRY_VERIFY(divider->isVisible());
        QCOMPARE(divider->size(), QSize(1, 18));
        const QWidget *lastKind = rig.wall->findChild<QWidget *>("kind_milestone");
        const QWidget *time = rig.wall->findChild<QWidget *>("timeMenu");
        const int at = divider->mapTo(bar->viewport(), QPoint(0, 0)).x();
        QVERIFY(lastKind->mapTo(bar->viewport(), QPoint(lastKind->width(), 0)).x() < at);
        QVERIFY(at < time->mapTo(bar->viewport(), QPoint(0, 0)).x());
    }

    // A day's milestone pill stops short of "全选本日": a label longer than the room left ends in
    // "…" inside the pill, and neither the pill nor the subtitle after it runs under the action.
    void aLongMilestoneStopsShortOfTheDaysAction_data()
    {
        QTest::addColumn<QString>("label");
        // In a wall 700 px wide the pill has about 230 px before the action, whose words run from about 390 to 440.
        const QString reaching = QStringLiteral("满月啦第一次洗澡吹毛全程不叫还会自己排队等着被抱去吹干");
        QTest::newRow("reaching the action") << reaching;
        QTest::newRow("past the grid") << reaching.repeated(4);
    }
    void aLongMilestoneStopsShortOfTheDaysAction()
    {
        QFETCH(QString, label);
        Rig rig;
        QJsonObject first = item(1, QDate(2024, 5, 2));
        first.insert("milestone_label", label);
        first.insert("day_no", 30);
        first.insert("weight_g", 820);
        rig.f.server.on("GET", kMedia, Answer::json(QJsonObject{{"data", QJsonObject{{"items", QJsonArray{first, item(2, QDate(2024, 5, 2))}}, {"total", 2}}}}));
        rig.w.resize(700, 700);
        rig.open();
        // Drawn afresh, so that the header's words are read (a kept header is a picture).
        rig.grid()->setKeepTiles(false);
        QTRY_COMPARE(rig.wall->items().size(), 2);
        QVERIFY(QTest::qWaitForWindowExposed(&rig.w));
        QList<ScreenText> runs;
        QTRY_VERIFY(!(runs = screenTexts(rig.grid()->viewport())).isEmpty());
        std::optional<QRectF> button;
        for (const ScreenText &t : runs)
            if (t.text == u"全选本日")
                button = t.rect;
        QVERIFY(button);
        QString pill;
        for (const ScreenText &t : runs) {
            if (qAbs(t.rect.center().y() - button->center().y()) > 8 || t.text == u"全选本日")
                continue;
            if (t.text.startsWith(label.left(2)))
                pill = t.text;
            QVERIFY2(t.rect.right() <= button->left(),
                     qPrintable(QStringLiteral("%1 drawn to %2, the action from %3").arg(t.text.left(12)).arg(t.rect.right()).arg(button->left())));
        }
        QVERIFY2(pill.endsWith(u'…') && pill.size() < label.size(), qPrintable(pill));
    }

    // The inspector's list of gestures names its keys as key caps (an outlined cap per key), the
    // words beside them plain and "+" between a key cap and a word.
    void theGesturesShowTheirKeysAsCaps()
    {
        Rig rig;
        rig.f.server.on("GET", kMedia, [](const RecordedRequest &r) { return pageOf(r, 4, 4); });
        rig.open();
        QTRY_COMPARE(rig.wall->items().size(), 4);
        QStringList caps;
        for (QWidget *cap : rig.wall->findChildren<QWidget *>(QStringLiteral("wallKeyCap"))) {
            if (!cap->isVisibleTo(rig.wall))
                continue; // an inspector being retired
            caps << cap->property("key").toString();
            QVERIFY2(cap->property("outlined").toBool(), qPrintable(caps.last()));
        }
        QCOMPARE(caps, (QStringList{"⇧", "Ctrl", "Ctrl", "A", "Esc", "空格"}));
        QStringList words;
        for (QLabel *word : rig.wall->findChildren<QLabel *>(QStringLiteral("wallGestureWord")))
            if (word->isVisibleTo(rig.wall))
                words << word->text();
        QCOMPARE(words, (QStringList{"点选", "点选", "拖动", "双击 / "}));
        for (QLabel *l : rig.wall->findChildren<QLabel *>())
            QVERIFY2(!l->text().contains(QStringLiteral("Ctrl A")) && !l->text().contains(QStringLiteral("⇧ +")),
                     qPrintable(l->text()));
    }

    void panelSlotsAndGrowthParams()
    {
        QCOMPARE(CatMediaWall::thumbSlots(240, 10), std::pair(3, 7));
        QCOMPARE(CatMediaWall::thumbSlots(320, 6), std::pair(6, 0));
        QCOMPARE(CatMediaWall::inspectorWidth(2000), 320);
        const QJsonObject p = growthEditorParams({.catId = 3, .catName = "团子", .source = "wall", .keys = {"a"}}, 77);
        QCOMPARE(p.value("id").toString(), QStringLiteral("3@77"));
        QCOMPARE(p.value("from").toString(), QStringLiteral("wall"));
        QVERIFY(!p.contains("focusKey"));
        QCOMPARE(growthEditorParams({.catId = 3, .draftId = 9}, 1).value("id").toString(), QStringLiteral("draft:9"));
    }
};

MEWSTEAD_TEST(TestMediaWall)

class TestMediaVideoHook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The area lends its player to the others: a video of a cat opens in it with "另存为", an
    // address that is not the web's opens nothing.
    void otherAreasPlayInTheWallsPlayer()
    {
        const auto restore = qScopeGuard([] { MediaHooks::instance() = MediaHooks(); });
        registerMediaWallArea();
        QVERIFY(MediaHooks::instance().videoPlayer);
        OverlayWindow win(WindowSetup{.size = QSize(1000, 700)});
        for (const QString &address : {QStringLiteral("file:///etc/passwd"), QStringLiteral("httpx://cdn.invalid/v.mp4"),
                                       QStringLiteral("http:/etc/passwd"), QStringLiteral("http-file:///etc/passwd")}) {
            auto refused = openVideoPlayer(&win.w, address, 3, QStringLiteral("糯米"));
            await(std::move(refused));
            QVERIFY2(!win.w.findChild<QWidget *>("videoPlayer"), qPrintable(address));
        }
        auto playing = openVideoPlayer(&win.w, QStringLiteral("https://cdn.invalid/v.mp4"), 3, QStringLiteral("糯米"));
        QTRY_VERIFY(win.w.findChild<QWidget *>("videoPlayer"));
        QWidget *player = win.w.findChild<QWidget *>("videoPlayer");
        QVERIFY(player->findChild<QWidget *>("viewerSave"));
        auto *close = player->findChild<QWidget *>("viewerClose");
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        await(std::move(playing));
    }
};
MEWSTEAD_TEST(TestMediaVideoHook)

class TestMediaVideoPlayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The player is 90 % of the window by one rule, which its route centres it by: it lies inside
    // the window with its close and "另存为" on screen, at every window size. Once its entrance
    // has played, a real Escape (to whatever holds the keyboard) closes it at once, although a
    // field of the page behind had the focus when it opened.
    void fitsCentredAndEscapeCloses_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("smallest window") << QSize(1120, 720);
        QTest::newRow("start size") << QSize(1440, 900);
        QTest::newRow("wide") << QSize(1800, 700);
    }
    void fitsCentredAndEscapeCloses()
    {
        QFETCH(QSize, window);
        OverlayWindow win(WindowSetup{.size = window, .activate = true});
        auto *field = new QLineEdit(&win.w);
        field->show();
        field->setFocus();
        QTRY_COMPARE(win.w.focusWidget(), field);
        MediaSaveSpec save;
        save.catId = 3;
        save.catName = QStringLiteral("糯米");
        save.keys = {QStringLiteral("v:1")};
        save.names = {QStringLiteral("v1.mp4")};
        auto playing = showVideoPlayer(&win.w, QStringLiteral("https://cdn.invalid/v.mp4"), QStringLiteral("6月1日"), save);
        QWidget *player = nullptr;
        QTRY_VERIFY((player = win.w.findChild<QWidget *>("videoPlayer")) != nullptr && player->isVisible());
        const QRect inWindow(player->mapTo(&win.w, QPoint()), player->size());
        QVERIFY2(win.w.rect().contains(inWindow), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(inWindow.x()).arg(inWindow.y())
                                                                 .arg(inWindow.width()).arg(inWindow.height())));
        QVERIFY(qAbs(inWindow.center().x() - win.w.rect().center().x()) <= 1);
        QVERIFY(qAbs(inWindow.center().y() - win.w.rect().center().y()) <= 1);
        QVERIFY(inWindow.width() >= window.width() * 0.85);
        for (const char *name : {"viewerClose", "viewerSave"}) {
            QWidget *w = player->findChild<QWidget *>(name);
            QVERIFY(w && w->isVisible());
            QVERIFY2(win.w.rect().contains(QRect(w->mapTo(&win.w, QPoint()), w->size())), name);
        }
        QTRY_VERIFY(player->isAncestorOf(win.w.focusWidget()) || win.w.focusWidget() == player);
        QWidget *keys = QApplication::focusWidget() ? QApplication::focusWidget() : win.w.focusWidget();
        QTest::keyClick(keys, Qt::Key_Escape);
        await(std::move(playing));
        QVERIFY(!win.w.findChild<QWidget *>("videoPlayer"));
    }

    // The film's title stands on black: the page's breadcrumb under it does not show through the
    // backdrop between its characters.
    void theTitleHidesThePageUnderIt()
    {
        AT::setReduceMotion(true); // no entrance: the player is drawn as it stands
        const auto motion = qScopeGuard([] { AT::setReduceMotion(false); });
        OverlayWindow win(WindowSetup{.size = QSize(1120, 720), .themed = true});
        auto *crumb = new QLabel(QStringLiteral("创作 / 作品 / 樱桃的早饭"), &win.w);
        QFont f = crumb->font();
        f.setPixelSize(18);
        crumb->setFont(f);
        QPalette pal = crumb->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        crumb->setPalette(pal);
        crumb->setGeometry(16, 16, 600, 40);
        crumb->show();
        crumb->lower(); // the page, under the window's layers

        auto playing = showVideoPlayer(&win.w, QStringLiteral("https://cdn.invalid/v.mp4"), QStringLiteral("樱桃的早饭 · 成片"), std::nullopt);
        QWidget *player = nullptr;
        QTRY_VERIFY((player = win.w.findChild<QWidget *>("videoPlayer")) != nullptr && player->isVisible());
        QLabel *title = player->findChild<QLabel *>("videoTitle");
        QVERIFY(title && title->isVisible());
        const QRect r(title->mapTo(&win.w, QPoint(0, 0)), title->size());
        const QImage over = win.w.grab(r).toImage();
        crumb->hide();
        const QImage alone = win.w.grab(r).toImage();
        QVERIFY(over == alone);
        win.route()->pop();
        await(std::move(playing));
    }

    // The viewers' "另存为" is busy for one save: a second Ctrl+S (or Meta+S) meanwhile starts
    // nothing, and a save that fails gives the button back.
    void oneSaveAtATimeAndAFailureGivesTheButtonBack()
    {
        OverlayWindow win(WindowSetup{.size = QSize(1120, 720), .activate = true});
        int asked = 0;
        const MediaSavePathAsker previous = mediaSavePathAsker();
        const auto restore = qScopeGuard([&] { mediaSavePathAsker() = previous; });
        mediaSavePathAsker() = [&asked](QWidget *, QString, QString, QString) -> QCoro::Task<QString> {
            ++asked;
            auto waiting = QCoro::sleepFor(std::chrono::milliseconds(60));
            co_await std::move(waiting);
            throw PlainException(QStringLiteral("picker gone"));
        };
        MediaSaveSpec save; // no cat: the path is asked for at once
        save.keys = {QStringLiteral("p:1"), QStringLiteral("p:2")};
        save.names = {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")};
        auto viewing = showMediaImages(&win.w, {QStringLiteral("https://cdn.invalid/a.jpg"),
                                                QStringLiteral("https://cdn.invalid/b.jpg")}, 0, save);
        ImageViewerView *viewer = nullptr;
        QTRY_VERIFY((viewer = win.w.findChild<ImageViewerView *>()) != nullptr && viewer->isVisible());
        QTRY_VERIFY(viewer->hasFocus() || viewer->isAncestorOf(QApplication::focusWidget()));
        ViewerSaveButton *button = viewer->saveButton();
        QVERIFY(button && button->isVisible());
        QTest::keyClick(viewer, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(viewer, Qt::Key_S, Qt::MetaModifier);
        QCOMPARE(asked, 1);
        QVERIFY(button->busy());
        QTRY_VERIFY(!button->busy());
        QTest::keyClick(viewer, Qt::Key_S, Qt::MetaModifier);
        QCOMPARE(asked, 2);
        QTRY_VERIFY(!button->busy());
        QTest::keyClick(viewer, Qt::Key_Escape);
        await(std::move(viewing));
    }

    void tileDuration_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown") << 0 << QString();
        QTest::newRow("seconds") << 5 << "0:05";
        QTest::newRow("minutes") << 75 << "1:15";
        QTest::newRow("an hour") << 3600 << "60:00";
    }
    void tileDuration()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(videoDurationText(seconds), text);
    }
};
MEWSTEAD_TEST(TestMediaVideoPlayer)
#include "test_media_wall.moc"
