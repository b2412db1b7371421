// The cover editor over a loaded editor on loopback (frame grabs answered by
// the test): the working copy, the clip and time choice with its rested fetch,
// the newest fetch winning, an outside photo, the editing operations, the canvas
// gestures (touch too), the dialog's ways out and the cover tab. PNGs of the dialog and the
// tab go to build/screenshots/growth_editor/.

#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/cover/ge_cover.h"
#include "desktop/features/growth_video/editor/cover/ge_cover_canvas.h"
#include "desktop/features/growth_video/editor/cover/ge_cover_dialog.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "shared/core/async/async.h"
#include "shared/core/gv4/model/gv_json.h"
#include "shared/core/gv4/overlay/gv_cover.h"
#include "shared/core/gv4/overlay/gv_overlay_hit.h"
#include "tests/desktop/features/growth_video/ge_editor_rig.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QScrollArea>
#include <QTest>
#include <deque>

using namespace mewstead::test;

namespace {

QString shot(const QString &name)
{
    return screenshotDir(QStringLiteral("growth_editor")) + u'/' + name + QStringLiteral(".png");
}

QByteArray jpeg(QColor color, QSize size = QSize(64, 96))
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG");
    return out;
}

// A controller whose wall picks answer what the test gives.
class PickingController : public DeskGrowthEditorController {
public:
    using DeskGrowthEditorController::DeskGrowthEditorController;
    std::optional<QList<MediaWallItem>> next;
    bool picksFromWall() const override { return true; }
    QCoro::Task<std::optional<QList<MediaWallItem>>> pickFromWall(QStringList) override
    {
        const std::optional<QList<MediaWallItem>> out = next;
        co_return out;
    }
};

// A loaded editor whose frame grabs wait for the test's answers, in order.
struct CoverRig {
    getest::EditorRig rig;
    std::deque<std::shared_ptr<DeferredAnswer>> pending;
    int asked = 0;
    std::unique_ptr<PickingController> c;

    CoverRig()
    {
        rig.f.server.on("POST", "/api/admin/growth-video/frame", [this](const RecordedRequest &) {
            ++asked;
            auto answer = std::make_shared<DeferredAnswer>();
            pending.push_back(answer);
            return Answer::later(answer);
        });
        // The film: four photos, then the video.
        QJsonObject draft = gvtest::draftJson(gvtest::photos(4), 60);
        QJsonArray segments = draft.value("segments").toArray();
        segments.append(QJsonObject{{"key", "v1"}, {"kind", "video"},
                                    {"url", QString(rig.f.server.baseUrl() + "/media/v1.mp4")}, {"duration", 6}});
        draft.insert("segments", segments);
        QJsonObject config = draft.value("config").toObject();
        QJsonArray chosen = config.value("segments").toArray();
        chosen.append(QJsonObject{{"key", "v1"}, {"dur", 2.5}});
        config.insert("segments", chosen);
        draft.insert("config", config);
        rig.f.server.on("POST", "/api/admin/cats/9/growth-video/draft", gvtest::data(draft));
        c.reset(new PickingController({{"cat_id", 9}, {"cat_name", QStringLiteral("团子")}}, rig.parts()));
        c->start();
        if (!QTest::qWaitFor([&] { return !c->loading(); }, 10000))
            QTest::qFail("the editor did not load", __FILE__, __LINE__);
        c->recomputeIfPending();
    }
    const GvClip &video() const
    {
        for (const GvClip &clip : c->doc().clips)
            if (clip.isVideo())
                return clip;
        return c->doc().clips.first();
    }
    // Answers the oldest waiting grab.
    void answer(const QByteArray &bytes)
    {
        QTRY_VERIFY(!pending.empty() && pending.front()->isAttached());
        pending.front()->complete(Answer::bytes(bytes, "image/jpeg"));
        pending.pop_front();
    }
};

} // namespace

class TestGeCover : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsFromTheFirstClip()
    {
        CoverRig r;
        const GvClip first = r.c->doc().clips.first();
        QVERIFY(!r.c->doc().cover);
        const GeCoverStart start = GeDeskCoverController::workingCopyOf(*r.c);
        QCOMPARE(start.clipId, std::optional<QString>(first.id));
        QCOMPARE(start.cover.asset, std::optional<QString>(first.asset));
        QCOMPARE(start.cover.at, first.inMs);
        QCOMPARE(start.cover.frame.x, first.frame.x);
        QCOMPARE(start.cover.frame.zoom, first.frame.zoom);
        QCOMPARE(start.cover.frame.fit, QStringLiteral("cover"));
        // A photo has no time range: setTime does nothing.
        GeDeskCoverController cv(r.c.get());
        cv.onInit();
        QVERIFY(!cv.timeRange());
        cv.setTime(900);
        QCOMPARE(cv.working().at, first.inMs);
        QVERIFY(!cv.grabPending());
    }

    void aRestedSliderFetchesOnce()
    {
        CoverRig r;
        GeDeskCoverController cv(r.c.get());
        cv.onInit();
        const GvClip v = r.video();
        QVERIFY(v.isVideo());
        cv.pickClip(v.id);
        QCOMPARE(cv.working().at, v.inMs + qint64(std::llround(v.dur * v.speed * 0.4)));
        const qint64 fetched = cv.grabGeneration();
        const auto range = *cv.timeRange();
        for (int i = 0; i < 5; ++i) {
            cv.setTime(range.first + 100 * i);
            r.rig.timers.advance(40);
        }
        QCOMPARE(cv.grabGeneration(), fetched);
        r.rig.timers.advance(250);
        QCOMPARE(cv.grabGeneration(), fetched + 1);
        cv.setTime(range.second + 5000);
        QCOMPARE(cv.working().at, range.second);
    }

    void theNewestFetchWins()
    {
        CoverRig r;
        GeDeskCoverController cv(r.c.get());
        cv.onInit();
        cv.pickClip(r.video().id); // the onInit fetch of the photo goes by download, this one waits
        cv.setTime(cv.timeRange()->first);
        r.rig.timers.advance(250);
        QTRY_COMPARE(r.asked, 2);
        QVERIFY(cv.busy());
        // The older answer arrives after the newer fetch began: nothing changes, still busy.
        QSignalSpy ended(&cv, &GeDeskCoverController::fetchEnded);
        const qint64 newest = cv.grabGeneration();
        r.answer(jpeg(Qt::red));
        QTRY_VERIFY(std::any_of(ended.cbegin(), ended.cend(), [&](const QList<QVariant> &a) { return a.value(0).toLongLong() == newest - 1; }));
        QVERIFY(cv.busy());
        QVERIFY(!cv.frameKey());
        QVERIFY(cv.frameImage().isNull() || cv.frameImage().pixelColor(0, 0).red() < 200);
        r.answer(jpeg(Qt::blue));
        QTRY_VERIFY(!cv.busy());
        QCOMPARE(cv.frameKey(), std::optional<QString>(r.video().asset + u'@' + QString::number(cv.working().at)));
        QVERIFY(cv.frameImage().pixelColor(10, 10).blue() > 200);
        // Used: the document's cover takes the working copy as one undo step.
        cv.save();
        QCOMPARE(r.c->doc().cover->asset, std::optional<QString>(r.video().asset));
        r.c->undo();
        QVERIFY(!r.c->doc().cover || r.c->doc().cover->asset != std::optional<QString>(r.video().asset));
    }

    void anOutsidePhoto()
    {
        CoverRig r;
        r.rig.f.server.on("GET", "/outside.jpg", Answer::bytes(jpeg(Qt::green), "image/jpeg"));
        GeDeskCoverController cv(r.c.get());
        cv.onInit();
        MediaWallItem item;
        item.key = QStringLiteral("x9");
        item.kind = QStringLiteral("photo");
        item.url = r.rig.f.server.baseUrl() + QStringLiteral("/outside.jpg");
        r.c->next = QList<MediaWallItem>{item};
        // The facts learn the outside photo from the draft answer.
        QJsonObject draft = gvtest::draftJson(gvtest::photos(4), 60);
        QJsonArray segments = draft.value("segments").toArray();
        segments.append(QJsonObject{{"key", "x9"}, {"kind", "photo"}, {"url", item.url}});
        draft.insert("segments", segments);
        r.rig.f.server.on("POST", "/api/admin/cats/9/growth-video/draft", gvtest::data(draft));
        await(cv.pickFromWall());
        QTRY_VERIFY(cv.outside());
        QVERIFY(!cv.clipId());
        QVERIFY(!cv.working().asset);
        QVERIFY(cv.frameBytes());
        cv.save();
        QVERIFY(r.c->doc().cover && !r.c->doc().cover->asset);
        // Reopened: the first clip again, not outside.
        GeDeskCoverController again(r.c.get());
        again.onInit();
        QVERIFY(!again.outside());
        QCOMPARE(again.clipId(), std::optional<QString>(r.c->doc().clips.first().id));
    }

    void editing()
    {
        CoverRig r;
        GeDeskCoverController cv(r.c.get());
        cv.onInit();
        cv.setLines(QStringLiteral("一\n\n  二  \r\n三\n四\n") + QString(50, u'长'));
        QCOMPARE(cv.working().title.lines, (QStringList{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")}));
        QCOMPARE(GeDeskCoverController::cleanLines(QString(50, u'长')).first().size(), 40);
        cv.setLines(QString());
        cv.setFollowHook(false);
        QCOMPARE(cv.working().title.lines, r.c->doc().hook ? r.c->doc().hook->lines : QStringList());
        cv.setLines(QStringLiteral("自己的"));
        cv.setFollowHook(true);
        cv.setFollowHook(false);
        QCOMPARE(cv.working().title.lines, QStringList{QStringLiteral("自己的")});
        const QStringList before = cv.working().stickers;
        cv.toggleSticker(QStringLiteral("weight"));
        cv.toggleSticker(QStringLiteral("weight"));
        QCOMPARE(cv.working().stickers, before);
        cv.moveFrame(-1, 2, 9);
        QCOMPARE(cv.working().frame.x, 0.0);
        QCOMPARE(cv.working().frame.y, 1.0);
        QCOMPARE(cv.working().frame.zoom, 3.0);
        cv.moveTitle(QPointF(0.5, 0.2), 7);
        QCOMPARE(cv.working().title.scale, 3.0);
        cv.resetTitle();
        QVERIFY(!cv.working().title.pos);
        cv.setTitleStyle(QStringLiteral("odd"));
        QCOMPARE(cv.working().title.style, QStringLiteral("poster"));
        QVERIFY(!r.c->doc().cover); // nothing reaches the document before saving
    }

    void canvasGestures()
    {
        CoverRig r;
        GeDeskCoverController cv(r.c.get());
        cv.onInit();
        QCOMPARE(GeCoverCanvas::fitIn(1000, 400, 1920), QSizeF(225, 400));
        QCOMPARE(GeCoverCanvas::fitIn(50, 400, 1920), QSizeF(80, 80 * 1920 / 1080.0));
        GeCoverCanvas canvas(&cv, 270, 480);
        QCOMPARE(canvas.viewScale(), 0.25);
        // The picture follows the pointer: 100 view px right at 0.25 moves the focus left.
        const double x0 = cv.working().frame.x;
        canvas.gestureStart(QPointF(5, 460));
        QCOMPARE(canvas.drag(), GeCoverDrag::frame);
        canvas.gestureUpdate(QPointF(105, 460), 1, {});
        const double iw = cv.frameImage().isNull() ? 1080 : cv.frameImage().width();
        const double ih = cv.frameImage().isNull() ? 1920 : cv.frameImage().height();
        const double k = std::max(1080 / iw, 1920 / ih);
        QVERIFY(qAbs(cv.working().frame.x - gvClampDouble(x0 - 400 / (iw * k * cv.working().frame.zoom), 0, 1)) < 1e-9);
        canvas.gestureEnd();
        // A pinch of 2 at zoom 2 stops at 3.
        cv.moveFrame(0.5, 0.5, 2);
        canvas.gestureStart(QPointF(5, 460));
        canvas.gestureUpdate(QPointF(5, 460), 2, {});
        QCOMPARE(cv.working().frame.zoom, 3.0);
        canvas.gestureEnd();
        // Plain scrolling changes nothing.
        canvas.scroll(-100, QPointF(5, 460), {});
        QCOMPARE(cv.working().frame.zoom, 3.0);
        // The title follows the opening hook.
        r.c->typeCustomHook(QStringLiteral("长大了"));
        cv.onInit();
        const std::optional<QRectF> title = GvOverlayHit::layoutBoundsOf(canvas.layers());
        QVERIFY(title);
        const QPointF on = title->center() * canvas.viewScale();
        QVERIFY(canvas.onTitle(on));
        canvas.gestureStart(on);
        QCOMPARE(canvas.drag(), GeCoverDrag::title);
        // Within 7 view px of the centre line it centres and shows the guide; Alt does not.
        canvas.gestureUpdate(on + QPointF(135 - on.x() + 7, 0), 1, {});
        QVERIFY(canvas.snapped());
        QCOMPARE(cv.working().title.pos->x, 0.5);
        canvas.gestureUpdate(on + QPointF(135 - on.x() + 7, 0), 1, Qt::AltModifier);
        QVERIFY(!canvas.snapped());
        QVERIFY(cv.working().title.pos->x > 0.5);
        canvas.gestureUpdate(on + QPointF(-1000, -1000), 1, {});
        QCOMPARE(cv.working().title.pos->x, 0.08);
        QCOMPARE(cv.working().title.pos->y, 0.06);
        canvas.gestureEnd();
        // Cmd-scroll over a title without a position gives it its present centre.
        cv.resetTitle();
        QCoreApplication::processEvents();
        canvas.scroll(-10, on, Qt::ControlModifier);
        QVERIFY(cv.working().title.pos);
        QVERIFY(cv.working().title.scale > 1);
    }

    void touchPinch()
    {
        CoverRig r;
        GeDeskCoverController cv(r.c.get());
        cv.onInit();
        OverlayWindow win{{.size = QSize(400, 600)}};
        auto *canvas = new GeCoverCanvas(&cv, 270, 480, &win.w);
        canvas->show();
        QTRY_VERIFY(canvas->isVisible());
        const std::unique_ptr<QPointingDevice> touch(QTest::createTouchDevice()); // the caller owns it
        QPointingDevice *dev = touch.get();
        // Two fingers spread to twice their distance about a still centroid: the picture zooms 2×
        // about it, its focus unmoved.
        cv.moveFrame(0.5, 0.5, 1);
        QTest::touchEvent(canvas, dev).press(0, {115, 440}).press(1, {155, 440});
        QTest::touchEvent(canvas, dev).move(0, {95, 440}).move(1, {175, 440});
        QCOMPARE(canvas->drag(), GeCoverDrag::frame);
        QCOMPARE(cv.working().frame.zoom, 2.0);
        QCOMPARE(cv.working().frame.x, 0.5);
        QCOMPARE(cv.working().frame.y, 0.5);
        // A third finger moves the centroid: the picture stays as it is.
        QTest::touchEvent(canvas, dev).move(0, {95, 440}).move(1, {175, 440}).press(2, {135, 300});
        QCOMPARE(cv.working().frame.zoom, 2.0);
        QCOMPARE(cv.working().frame.x, 0.5);
        QCOMPARE(cv.working().frame.y, 0.5);
        QTest::touchEvent(canvas, dev).release(0, {95, 440}).release(1, {175, 440}).release(2, {135, 300});
        QCOMPARE(canvas->drag(), GeCoverDrag::none);
        // Over the title a pinch sizes it, up to the controller's limit.
        r.c->typeCustomHook(QStringLiteral("长大了"));
        cv.onInit();
        QCoreApplication::processEvents();
        const std::optional<QRectF> title = GvOverlayHit::layoutBoundsOf(canvas->layers());
        QVERIFY(title);
        const QPoint on = (title->center() * canvas->viewScale()).toPoint();
        QTest::touchEvent(canvas, dev).press(0, on - QPoint(6, 0)).press(1, on + QPoint(6, 0));
        QCOMPARE(canvas->drag(), GeCoverDrag::title);
        QTest::touchEvent(canvas, dev).move(0, on - QPoint(9, 0)).move(1, on + QPoint(9, 0));
        QCOMPARE(cv.working().title.scale, 1.5);
        QTest::touchEvent(canvas, dev).move(0, on - QPoint(30, 0)).move(1, on + QPoint(30, 0));
        QCOMPARE(cv.working().title.scale, 3.0);
        QTest::touchEvent(canvas, dev).release(0, on - QPoint(30, 0)).release(1, on + QPoint(30, 0));
        QCOMPARE(canvas->drag(), GeCoverDrag::none);
    }

    void dialogWaysOut()
    {
        CoverRig r;
        r.c->contextProvider = {};
        OverlayWindow win({.size = QSize(1200, 820), .themed = true, .activate = true});
        const int rev = r.c->rev();
        auto task = showGeCoverEditor(&win.w, r.c.get());
        QTRY_VERIFY(win.route());
        auto *d = qobject_cast<GeCoverDialog *>(win.route()->view());
        QVERIFY(d);
        QCOMPARE(d->size(), QSize(960, 680));
        QCOMPARE(d->previewWidth(), 440);
        // At every window size the window less 48 (at most 960 by 680), centred.
        for (const QSize size : {QSize(1120, 720), QSize(1000, 700), QSize(1200, 820)}) {
            win.w.resize(size);
            QCoreApplication::processEvents();
            const QSize want(std::min(size.width() - 48, 960), std::min(size.height() - 48, 680));
            QCOMPARE(d->geometry(), QRect(QPoint((size.width() - want.width()) / 2, (size.height() - want.height()) / 2), want));
        }
        d->cover()->toggleSticker(QStringLiteral("day"));
        d->cover()->setFollowHook(false);
        QTRY_VERIFY(d->options()->linesField());
        QTRY_VERIFY(d->isVisible() && d->canvas()->isVisible());
        QVERIFY(settleFor(300)); // the dialog's entrance
        {
            const Drawn picture(&win.w);
            QVERIFY(picture.save(shot(QStringLiteral("cover_dialog"))));
            // 960 × 680, centred, opaque, in the panel colour; a hairline under the 52 px head
            // and one right of the 440 px preview pane.
            MEWSTEAD_VERIFY_NO_FAULTS(boxFaults(picture, d, QSize(960, 680)));
            const Look &look = lookOf(QStringLiteral("dark"));
            QCOMPARE(picture.at(d, QPoint(600, 30)), look.panel);
            // (inside the box's 1 px border: the head's hairline is its 54th row, the divider its
            // 442nd column)
            int line = -1, divider = -1;
            for (int y = 40; y < 70 && line < 0; ++y)
                if (picture.at(d, QPoint(600, y)) == look.hairline)
                    line = y;
            for (int x = 400; x < 480 && divider < 0; ++x)
                if (picture.at(d, QPoint(x, 400)) == look.hairline)
                    divider = x;
            QCOMPARE(line, 1 + 52);
            QCOMPARE(divider, 1 + 440);
            QVERIFY2(picture.shows(u"封面") && picture.shows(u"用这张"), qPrintable(picture.wordsText()));
        }
        // Typing a fourth line keeps three, the caret at the end.
        QPlainTextEdit *edit = d->options()->linesField()->edit();
        edit->setPlainText(QStringLiteral("一\n二\n三\n四"));
        QCOMPARE(edit->toPlainText(), QStringLiteral("一\n二\n三"));
        QCOMPARE(edit->textCursor().position(), edit->toPlainText().size());
        QCOMPARE(d->cover()->working().title.lines.size(), 3);
        // Esc: the document is unchanged.
        d->setFocus();
        QTest::keyClick(d, Qt::Key_Escape);
        QCOMPARE(await(std::move(task)), std::optional<bool>());
        QCOMPARE(r.c->rev(), rev);
        QVERIFY(!r.c->doc().cover);
        // Ctrl+Enter uses it.
        auto again = showGeCoverEditor(&win.w, r.c.get());
        QTRY_VERIFY(win.route());
        d = qobject_cast<GeCoverDialog *>(win.route()->view());
        d->cover()->toggleSticker(QStringLiteral("weight"));
        d->cover()->toggleSticker(QStringLiteral("day"));
        d->setFocus();
        QTest::keyClick(d, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(await(std::move(again)), std::optional<bool>(true));
        QCOMPARE(r.c->doc().cover->stickers, (QStringList{QStringLiteral("weight"), QStringLiteral("day")}));
        // The tab sums it up.
        GeCoverTab tab(r.c.get(), [] {});
        tab.resize(300, 600);
        QCOMPARE(tab.stickersText(), QStringLiteral("体重与增长、日龄计数"));
        QCOMPARE(tab.styleText(), QStringLiteral("大字报"));
        tab.show();
        QVERIFY(settleFor(50));
        const Drawn picture(&tab);
        QVERIFY(picture.save(shot(QStringLiteral("cover_tab"))));
        QVERIFY2(picture.shows(u"体重与增长、日龄计数") && picture.shows(u"大字报"), qPrintable(picture.wordsText()));
    }

    void keysWhileTypingTheTitle_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("used");
        QTest::newRow("ctrl+enter uses it") << int(Qt::Key_Return) << int(Qt::ControlModifier) << true;
        QTest::newRow("cmd+enter uses it") << int(Qt::Key_Enter) << int(Qt::MetaModifier) << true;
        QTest::newRow("escape drops it") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
    }

    void keysWhileTypingTheTitle()
    {
        // The dialog's keys hold while the title lines field has the focus: its own Enter makes a
        // line, the confirming keys use the cover as typed, Escape leaves the document as it was.
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, used);
        CoverRig r;
        r.c->contextProvider = {};
        OverlayWindow win({.size = QSize(1200, 820), .themed = true, .activate = true});
        auto task = showGeCoverEditor(&win.w, r.c.get());
        QTRY_VERIFY(win.route());
        auto *d = qobject_cast<GeCoverDialog *>(win.route()->view());
        QVERIFY(d);
        d->cover()->setFollowHook(false);
        QTRY_VERIFY(d->options()->linesField());
        QPlainTextEdit *edit = d->options()->linesField()->edit();
        QTRY_VERIFY(edit->isVisible());
        edit->setFocus();
        edit->setPlainText(QString());
        QTest::keyClicks(edit, QStringLiteral("ab"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, QStringLiteral("cd"));
        QCOMPARE(edit->toPlainText(), QStringLiteral("ab\ncd"));
        QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (used) {
            QCOMPARE(await(std::move(task)), std::optional<bool>(true));
            QVERIFY(r.c->doc().cover);
            QCOMPARE(r.c->doc().cover->title.lines, (QStringList{QStringLiteral("ab"), QStringLiteral("cd")}));
        } else {
            QCOMPARE(await(std::move(task)), std::optional<bool>());
            QVERIFY(!r.c->doc().cover);
        }
    }

    // The moment's slider is dragged through the window as a hand drags it: the press, the
    // moves and the release reach the one slider, the moment follows the pointer, and the clip
    // strip stays where it was scrolled to (each change of the moment built the options again,
    // the slider under the pointer among them: a click set the time, a drag did nothing).
    void theMomentIsDraggedOnItsSlider()
    {
        CoverRig r;
        r.c->contextProvider = {};
        OverlayWindow win({.size = QSize(1200, 820), .themed = true, .activate = true});
        auto task = showGeCoverEditor(&win.w, r.c.get());
        QTRY_VERIFY(win.route());
        auto *d = qobject_cast<GeCoverDialog *>(win.route()->view());
        QVERIFY(d);
        d->cover()->pickClip(r.video().id);
        GeSlider *slider = nullptr;
        QTRY_VERIFY((slider = d->options()->timeSlider()) && slider->isVisible());
        QScrollArea *strip = d->options()->clipStrip();
        QWindow *window = win.w.windowHandle();
        const auto at = [&](int x) { return slider->mapTo(&win.w, QPoint(x, slider->height() / 2)); };
        const int from = 20, to = slider->width() - 30;
        QTest::mousePress(window, Qt::LeftButton, {}, at(from));
        for (int x = from + 25; x <= to; x += 25) {
            QTest::mouseMove(window, at(x));
            QCoreApplication::processEvents();
            QCOMPARE(d->options()->timeSlider(), slider);
            QVERIFY(slider->dragging());
        }
        QTest::mouseMove(window, at(to));
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(to));
        QCOMPARE(d->options()->timeSlider(), slider);
        QVERIFY(!slider->dragging());
        QCOMPARE(d->cover()->working().at, gvRoundHalfAway(slider->valueAt(to)));
        QVERIFY(d->cover()->working().at > d->cover()->timeRange()->first);
        QCOMPARE(d->options()->clipStrip(), strip);
        win.route()->pop();
        await(std::move(task));
    }

    void aSmallWindowShrinksTheDialog()
    {
        CoverRig r;
        OverlayWindow win({.size = QSize(500, 400)});
        auto task = showGeCoverEditor(&win.w, r.c.get());
        QTRY_VERIFY(win.route());
        auto *d = qobject_cast<GeCoverDialog *>(win.route()->view());
        QCOMPARE(d->size(), QSize(452, 352));
        QCOMPARE(d->previewWidth(), 260);
        win.route()->pop();
        await(std::move(task));
    }

    // The canvas takes the preview pane's room under the size control less 16, whatever the foot
    // and the size control take (sized from guessed heights of both, it came out a few pixels
    // short).
    void theCanvasFillsThePreviewPane_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("roomy") << QSize(1200, 820);
        QTest::newRow("small") << QSize(500, 400);
    }

    void theCanvasFillsThePreviewPane()
    {
        QFETCH(QSize, window);
        CoverRig r;
        r.c->contextProvider = {};
        OverlayWindow win({.size = window, .themed = true, .activate = true});
        auto task = showGeCoverEditor(&win.w, r.c.get());
        QTRY_VERIFY(win.route());
        auto *d = qobject_cast<GeCoverDialog *>(win.route()->view());
        QVERIFY(d);
        QTRY_VERIFY(d->canvas()->isVisible());
        QWidget *pane = d->canvas()->parentWidget();
        QWidget *sizes = d->findChild<QWidget *>(QStringLiteral("geCoverSizes"));
        QVERIFY(sizes);
        const auto wanted = [&] {
            const int under = pane->height() - (sizes->geometry().bottom() + 1) - 10;
            return GeCoverCanvas::fitIn(pane->width() - 32, under - 16, gvCoverDims(d->cover()->size()).layoutH).toSize();
        };
        for (const GvCoverSize size : {GvCoverSize::v916, GvCoverSize::v34}) {
            d->cover()->setSize(size);
            QTRY_COMPARE(d->canvas()->size(), wanted());
            QCOMPARE(sizes->geometry().top(), 14);
            // Centred under the size control, inside the pane.
            QTRY_COMPARE(d->canvas()->geometry().center().x(), pane->rect().center().x());
            QVERIFY(pane->rect().contains(d->canvas()->geometry()));
        }
        win.route()->pop();
        await(std::move(task));
    }

    void tabWithoutTitle()
    {
        CoverRig r;
        if (r.c->doc().hook)
            r.c->removeHook();
        GeCoverTab tab(r.c.get(), [] {});
        QCOMPARE(tab.titleText(), QStringLiteral("没有标题"));
        QCOMPARE(tab.stickersText(), QStringLiteral("不叠"));
    }
};

MEWSTEAD_TEST(TestGeCover)
#include "test_ge_cover.moc"
