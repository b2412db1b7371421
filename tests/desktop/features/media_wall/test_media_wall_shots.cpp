// Pictures of the media wall, its export dialog and the export dock for a person
// to look at (build/screenshots/media_wall), in the dark and the light look; each
// is also read for what it must show: the inspector's width and count, the export
// dialog's frame, the resume prompt, the dock's panel and banner.

#include "desktop/app/media/media_export_center.h"
#include "desktop/features/media_wall/cat_media_wall.h"
#include "desktop/features/media_wall/media_export_dialog.h"
#include "desktop/features/media_wall/media_export_dock.h"
#include "desktop/features/media_wall/media_export_ui.h"
#include "desktop/theme/at.h"
#include "shared/core/utils/calendar_date.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/opaque.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace mewstead::test;

namespace {

// The look goes first in the file name, so the two rows do not overwrite each other: mode "dark"
// and name "wall-marquee" give "dark-wall-marquee.png" in the media_wall directory.
QString shot(const QString &mode, const QString &name)
{
    return screenshotDir(QStringLiteral("media_wall")) + u'/' + mode + u'-' + name + QStringLiteral(".png");
}

// Makes a 200 x 200 PNG in memory whose hue comes from the hash of its name and whose text is the
// name itself, so that tiles can be told apart in the screenshots. Saturation and brightness are
// fixed, which keeps the colours muted behind the white text.
QByteArray picture(const QString &name)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(int(qHash(name) % 360), 80, 190));
    QPainter p(&image);
    p.setPen(Qt::white);
    p.drawText(image.rect(), Qt::AlignCenter, name);
    // Painting ends before the image is encoded, so the text is in the pixels that are saved.
    p.end();
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return bytes;
}

// Sixty items, nine to a day, newest first: items 0 to 8 fall on 30 June 2024 with day_no 90, and
// items 54 to 59 on 24 June with day_no 84. The totals in the server's answer below must change
// together with the rules here.
QJsonArray wall(const QString &cdn)
{
    QJsonArray items;
    for (int i = 0; i < 60; ++i) {
        // Indexes 2, 8, ... 56 are videos, ten in all. Seven others (4, 13, ... 58) are live
        // pictures, and the answer below counts those among its 50 photos.
        const bool video = i % 6 == 2;
        QJsonObject o{{"key", QStringLiteral("p:%1").arg(i)},
                      {"kind", video ? "video" : (i % 9 == 4 ? "live" : "photo")},
                      {"url", QString(cdn + QStringLiteral("/img/%1.png").arg(i))},
                      {"date", *CalendarDate::encode(QDate(2024, 6, 30).addDays(-(i / 9)))},
                      {"day_no", 90 - i / 9},
                      {"size_raw", video ? 4'000'000 : 300'000},
                      {"in_album", i % 5 == 0}};
        if (video)
            o.insert("duration", 65);
        // The first item of a day carries a weight, so item 0 has 1200 g and item 9 has 1209 g.
        // Item 9 carries a milestone as well.
        if (i % 9 == 0)
            o.insert("weight_g", 1200 + i);
        if (i == 9)
            o.insert("milestone_label", "满月");
        items.append(o);
    }
    return items;
}

} // namespace

// Runs one long test per look. The wall with its export dialog and the dock have a window each, in
// a scope of its own, so the first window is gone before the second is built.
class TestMediaWallShots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pictures_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void pictures()
    {
        QFETCH(QString, mode);
        // The look is switched before any widget exists, so everything below is built under it.
        AT::applyMode(mode);
        BackendFixture f;
        LoopbackServer cdn;
        cdn.on("GET", "/img/*", [](const RecordedRequest &r) { return Answer::bytes(picture(r.rest), "image/png"); });
        const QJsonArray items = wall(cdn.baseUrl());
        // The numbers match wall(): 60 items, of which 10 are videos and 50 are photos, live ones
        // included.
        f.server.on("GET", "/api/admin/cats/3/media",
                    Answer::json(QJsonObject{{"data", QJsonObject{{"items", items}, {"total", 60},
                                                                   {"counts", QJsonObject{{"all", 60}, {"video", 10}, {"photo", 50}}}}}}));
        {
            // At 1280 px wide, 30 % of the view would be 384 px, so the inspector is expected at
            // its upper limit of 320.
            OverlayWindow win(WindowSetup{.size = QSize(1280, 760), .themed = true});
            auto *page = new CatMediaWall(QJsonObject{{"id", "3"}, {"name", "团子"}}, &win.w);
            auto *l = new QVBoxLayout(&win.w);
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(page);
            QTRY_COMPARE(page->items().size(), 60);
            // The items arrive first and their thumbnails are requested afterwards. Twenty
            // requests are enough to go on; the test does not wait for sixty.
            QTRY_VERIFY(cdn.count() >= 20);
            QVERIFY(settleFor(300)); // thumbnails decode off the UI thread
            QWidget *vp = page->grid()->viewport();
            // A plain click selects tile 1 and a Ctrl click adds tile 3. The Ctrl drag that
            // follows, from tile 10 to tile 22, has to add to these two and not replace them.
            QTest::mouseClick(vp, Qt::LeftButton, {}, page->grid()->tileCenter(1));
            QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier, page->grid()->tileCenter(3));
            const QPoint from = page->grid()->tileCenter(10) - QPoint(20, 20);
            QTest::mousePress(vp, Qt::LeftButton, Qt::ControlModifier, from);
            // A short move of 30 px both ways sets the drag going before the pointer jumps to its
            // far corner.
            QTest::mouseMove(vp, from + QPoint(30, 30));
            QTest::mouseMove(vp, page->grid()->tileCenter(22) + QPoint(10, 10));
            // Grabbed before the release, while the button is still down and the marquee is on the
            // screen.
            win.w.grab().save(shot(mode, "wall-marquee"));
            QTest::mouseRelease(vp, Qt::LeftButton, {}, page->grid()->tileCenter(22) + QPoint(10, 10));
            {
                const Drawn drawn(&win.w);
                QVERIFY(drawn.save(shot(mode, "wall-inspector")));
                // The inspector takes 30 % of the view, at most 320, and counts the selection.
                QCOMPARE(page->findChild<QWidget *>(QStringLiteral("wallInspector"))->width(), 320);
                // The expected count is taken from the page's own selection, since the number of
                // tiles under the marquee depends on the grid's layout. More than two selected
                // proves that the drag added something to the two clicked tiles.
                const QString count = u"已选 %1 项"_qs.arg(page->selectedOrdered().size());
                QVERIFY2(page->selectedOrdered().size() > 2 && drawn.shows(count), qPrintable(count + u" not in "_qs + drawn.wordsText()));
                QVERIFY(drawn.shows(u"导出到文件夹…") && drawn.shows(u"原画质"));
            }

            QList<MediaWallItem> chosen = page->selectedOrdered();
            // The flow is started and kept, not awaited: the dialog has to stay open while it is
            // examined. It is awaited at the end, once the route has been popped.
            auto opened = MediaExportFlow::open(page, {3, "团子", chosen});
            // The order of the conditions matters: the route and then the dialog are checked for
            // null before loading() is asked, and the macro evaluates the whole expression again
            // on each try.
            QTRY_VERIFY(win.route() && win.route()->findChild<MediaExportDialog *>() &&
                        !win.route()->findChild<MediaExportDialog *>()->loading());
            QVERIFY(settleFor(350)); // the dialog's opening fade
            {
                const Drawn drawn(&win.w);
                QVERIFY(drawn.save(shot(mode, "export-dialog")));
                // At most 520 wide, in the middle, on the surface colour inside a 1-px hairline outline.
                QWidget *frame = win.route()->view();
                MEWSTEAD_VERIFY_NO_FAULTS(boxFaults(drawn, frame, QSize(520, 0)));
                // The window has room for all of it: nothing scrolls, the footer is whole.
                QVERIFY(!frame->findChild<QScrollArea *>()->verticalScrollBar()->isVisible());
                QVERIFY2(drawn.placeOf(u"取消").bottom() < drawn.rectOf(frame).bottom(), qPrintable(drawn.wordsText()));
                const QRect r = drawn.rectOf(frame);
                const Look &look = lookOf(mode);
                // The strip starts 20 px in from the sides and 2 px below the top, clear of the
                // corners and the outline. For a frame 520 wide it is 480 x 6.
                QCOMPARE(drawn.fillIn(QRect(r.left() + 20, r.top() + 2, r.width() - 40, 6)), look.surface);
                // QRect::right() is left + width - 1, so both samples lie on the outermost columns
                // of the frame. Half the height keeps them away from the corners.
                QCOMPARE(drawn.at(QPoint(r.left(), r.center().y())), look.hairline);
                QCOMPARE(drawn.at(QPoint(r.right(), r.center().y())), look.hairline);
                for (const char *words : {"导出到文件夹", "位置", "分文件夹", "画质", "附带", "同名文件"})
                    QVERIFY2(drawn.shows(QString::fromUtf8(words)), words);
                // The option labels stand in one 72-px column: their contents start at one place.
                QCOMPARE(drawn.placeOf(u"位置").left(), drawn.placeOf(u"画质").left());
            }
            auto *frame = win.route()->findChild<ExportDialogFrame *>();
            QVERIFY(frame);
            // The frame is now read as a widget by itself, not through the window's picture. Both
            // helpers return a description of what differs, empty when nothing does, and it
            // becomes the failure message.
            const QString seen = seeThroughText(frame);
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            const QString fill = fillDiffers(frame, AT::surface);
            QVERIFY2(fill.isEmpty(), qPrintable(fill));
            QCOMPARE(drawnColourAt(frame, QPoint(frame->width() / 2, 0)).rgb(), AT::hairline.rgb());
            // The pop ends the dialog, and just then can the flow kept in opened run to its end.
            win.route()->pop();
            await(std::move(opened));
        }
        {
            OverlayWindow win(WindowSetup{.size = QSize(1000, 700), .themed = true});
            // The centre is a singleton, so a task added here outlives the window unless it is
            // reset at the end of the block.
            MediaExportCenter &center = MediaExportCenter::instance();
            QList<ExportItem> files;
            for (int i = 0; i < 8; ++i) {
                ExportItem it;
                it.key = QStringLiteral("p:%1").arg(i);
                it.fileName = QStringLiteral("团子_p_%1.jpg").arg(i);
                it.relPath = "2024-06/" + it.fileName;
                it.ticketId = 1;
                it.bytes = 300'000;
                // Files 0 to 2 are done, 3 is running, 4 to 6 are pending, and file 7 is turned
                // into a failure after the loop. The running one is consistent in itself: 120,000
                // of 300,000 bytes is 0.4.
                it.state = i < 3 ? ExportItemState::done : (i == 3 ? ExportItemState::running : ExportItemState::pending);
                it.progress = i == 3 ? 0.4 : 0;
                it.received = i == 3 ? 120'000 : 0;
                files.append(it);
            }
            files[7].state = ExportItemState::failed;
            files[7].error = QStringLiteral("服务器开小差");
            auto paused = std::make_shared<ExportTask>("1", 0, 3, "团子", "raw", "D:\\Pictures\\栖爪工坊\\团子", true, true,
                                                       false, 0, files, QMap<qint64, qint64>{});
            paused->state = ExportTaskState::paused;
            paused->pause = ExportPause::relaunch;
            // The task is in the centre before the dock is built, and no change is announced, so
            // the prompt that opens comes from what the dock finds at its start.
            center.tasks.append(paused);
            auto *dock = new MediaExportDock(&win.w);
            QTRY_VERIFY(win.route());
            QVERIFY(settleFor(350));
            {
                const Drawn drawn(&win.w);
                QVERIFY(drawn.save(shot(mode, "dock-resume-prompt")));
                MEWSTEAD_VERIFY_NO_FAULTS(boxFaults(drawn, win.route()->view(), QSize(420, 0)));
                for (const char *words : {"上次还有没导完的", "不导了", "继续"})
                    QVERIFY2(drawn.shows(QString::fromUtf8(words)), qPrintable(words + (u" not in "_qs + drawn.wordsText())));
            }
            win.route()->pop();
            QTRY_VERIFY(!win.route());
            // The prompt is closed first, then the reason for the pause changes. The field is
            // written directly, so changed() has to be emitted by hand for the dock to take
            // notice.
            paused->pause = ExportPause::noSpace;
            Q_EMIT center.changed();
            {
                const Drawn drawn(&win.w);
                QVERIFY(drawn.save(shot(mode, "dock-paused")));
                // The panel is a card 392 wide holding the pause banner, which ends with "不导了".
                QWidget *banner = dock->findChild<QWidget *>(QStringLiteral("pauseBanner"));
                QTRY_VERIFY(banner && banner->isVisible());
                // Climbs from the banner through its parents, stopping below the dock, and accepts
                // any widget 392 px wide as the card.
                bool card = false;
                for (QWidget *w = banner; w && w != dock; w = w->parentWidget())
                    card = card || w->width() == 392;
                QVERIFY(card);
                QVERIFY2(drawn.shows(u"导出到「团子」") && drawn.shows(u"不导了"), qPrintable(drawn.wordsText()));
            }
            dock->setCollapsed(true);
            QVERIFY(settleFor(300)); // the cross-fade to the chip
            {
                const Drawn drawn(&win.w);
                QVERIFY(drawn.save(shot(mode, "dock-chip")));
                QWidget *chip = dock->findChild<QWidget *>(QStringLiteral("dockChip"));
                QVERIFY(chip && chip->isVisible());
                // The collapsed dock may either remove the banner or merely hide it; both pass.
                QVERIFY(!dock->findChild<QWidget *>(QStringLiteral("pauseBanner")) || !dock->findChild<QWidget *>(QStringLiteral("pauseBanner"))->isVisible());
            }
            QWidget *chipText = dock->findChild<QWidget *>(QStringLiteral("dockChipText"));
            QVERIFY(chipText && chipText->isVisible());
            QWidget *chip = chipText->parentWidget()->parentWidget(); // the text's row in its box
            // Three pixels below the top, the sample is inside the chip's edge. HexArgb compares
            // the alpha too, so a translucent fill would not match.
            QCOMPARE(drawnColourAt(chip, QPoint(chip->width() / 2, 3)).name(QColor::HexArgb), AT::surface.name(QColor::HexArgb));
            // The dock goes before the centre is reset, so no dock is watching while the tasks are
            // dropped.
            delete dock;
            MediaExportCenter::resetForTests();
        }
        // The look is shared by the whole process, so it is put back to dark for the tests that
        // follow.
        AT::applyMode(QStringLiteral("dark"));
    }
};

MEWSTEAD_TEST(TestMediaWallShots)
#include "test_media_wall_shots.moc"
