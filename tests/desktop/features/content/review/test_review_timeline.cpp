// The three-lane timeline under QTest's mouse and wheel: the fit layout and its
// floor, zoom, snapping, handle drags as one undo step, the in-point's limit,
// reordering, ruler taps, the voice-over slide, the film's length in the header; and the filmstrips' answers,
// tiles and program-wide failures.
#include "desktop/app/hooks/media_hooks.h"
#include "desktop/features/content/review/creation_timeline.h"
#include "desktop/features/content/review/strips.h"
#include "desktop/theme/glyphs.h"
#include "shared/domain/content/editing/edit_ops.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/desktop/features/content/review_fakes.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPaintEvent>
#include <QTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace reviewfakes;
using namespace mewstead::test;

namespace {

struct Lane {
    std::unique_ptr<EditorController> editor;
    ShotSelection selection;
    QHash<qint64, QJsonObject> clips;
    std::unique_ptr<CreationTimeline> view;

    // A timeline whose lanes get `avail` px.
    void make(EdlDoc doc, double avail, ReviewPlayerController *player = nullptr)
    {
        editor = editorOf(std::move(doc));
        TimelineInputs in;
        in.editor = editor.get();
        in.player = player;
        auto *c = &clips;
        in.clipOf = [c](qint64 no) -> std::optional<QJsonObject> {
            if (!c->contains(no))
                return std::nullopt;
            return c->value(no);
        };
        in.selection = &selection;
        view = std::make_unique<CreationTimeline>(std::move(in));
        view->resize(int(avail) + 32 + 64, 420);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    QWidget *canvas() const { return view->canvas(); }
    const TimelineSeg &seg(int i) const { return view->segs()[size_t(i)]; }
    QPoint blockPoint(int i, double dx) const
    {
        return QPoint(int(seg(i).left + dx), int(timeline::kLaneTop + 30));
    }
    QList<qint64> order() const
    {
        QList<qint64> o;
        for (const EdlShot &s : editor->doc().shots)
            o << s.no;
        return o;
    }
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {})
    {
        QTest::mousePress(canvas(), Qt::LeftButton, mods, from);
        QTest::mouseMove(canvas(), QPoint((from.x() + to.x()) / 2, to.y()));
        QMouseEvent move(QEvent::MouseMove, to, canvas()->mapTo(canvas()->window(), to), canvas()->mapToGlobal(to),
                         Qt::NoButton, Qt::LeftButton, mods);
        QApplication::sendEvent(canvas(), &move);
        QTest::mouseRelease(canvas(), Qt::LeftButton, mods, to);
    }
};

// The rects of the regions the paint events of a widget ask for.
struct PaintRects : QObject {
    explicit PaintRects(QWidget *w) { w->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            for (const QRect &r : static_cast<QPaintEvent *>(e)->region())
                rects << r;
        return false;
    }
    QList<QRect> rects;
};

} // namespace

class TestReviewTimeline : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Short shots stop at 88 px and the list grows wider than the lanes; empty lists keep 24 px/s.
    void fitLayout()
    {
        double fit = 0;
        const std::vector<TimelineSeg> segs =
            timeline::layout(docOf({{1, 1000, false}, {2, 1000, false}, {3, 20000, false}}), 400, std::nullopt, &fit);
        QCOMPARE(segs[0].width, 88.0);
        QCOMPARE(segs[1].left, 94.0);
        QCOMPARE(segs[2].width, 20000.0 * 388 / 22000);
        QCOMPARE(fit, 388 / 22.0);
        QVERIFY(timeline::layout(EdlDoc(), 400, std::nullopt, &fit).empty());
        QCOMPARE(fit, 24.0);
        const std::vector<TimelineSeg> zero = timeline::layout(docOf({{1, 0, false}, {2, 0, false}}), 300, std::nullopt, &fit);
        QCOMPARE(zero[0].width, 294.0);
        QCOMPARE(fit, 24.0);
    }

    // From a 30 px/s fit one step in reads 38px/s; steps stop at 8 and 120; Ctrl+wheel zooms, the wheel scrolls.
    void zoomAndWheel()
    {
        Lane l;
        l.make(docOf({{1, 5000, false}, {2, 5000, false}}), 306);
        QCOMPARE(l.view->fitPxPerSec(), 30.0);
        QCOMPARE(l.view->zoomLabel(), QStringLiteral("适配"));
        l.view->zoomStep(1.25);
        QCOMPARE(l.view->zoom(), std::optional<double>(37.5));
        QCOMPARE(l.view->zoomLabel(), QStringLiteral("38px/s"));
        for (int i = 0; i < 30; ++i)
            l.view->zoomStep(0.8);
        QCOMPARE(l.view->zoom(), std::optional<double>(8.0));
        l.view->zoomFit();
        QVERIFY(!l.view->zoom());
        for (int i = 0; i < 30; ++i)
            l.view->zoomStep(1.25);
        QCOMPARE(l.view->zoom(), std::optional<double>(120.0));

        QWidget *vp = l.view->scroll()->viewport();
        QScrollBar *bar = l.view->scroll()->horizontalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        const QPointF at(50, 50);
        QWheelEvent plain(at, vp->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp, &plain);
        QVERIFY(bar->value() > 0);
        QCOMPARE(l.view->zoom(), std::optional<double>(120.0));
        const int scrolled = bar->value();
        QWheelEvent ctrl(at, vp->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp, &ctrl);
        QVERIFY(*l.view->zoom() < 120.0);
        QCOMPARE(std::round(*l.view->zoom() * 1000), std::round(120.0 * std::exp(-120.0 / 320.0) * 1000));
        QVERIFY(bar->value() <= scrolled);
    }

    void snapping_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<double>("pps");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<qint64>("snapped");
        QTest::newRow("4.8 px at 24 px/s") << qint64(4800) << 24.0 << false << qint64(5000);
        QTest::newRow("24 px at 120 px/s") << qint64(4800) << 120.0 << false << qint64(4800);
        QTest::newRow("Alt keeps the grid") << qint64(4800) << 24.0 << true << qint64(4800);
        QTest::newRow("grid rounding") << qint64(4849) << 120.0 << false << qint64(4800);
    }
    void snapping()
    {
        QFETCH(qint64, ms);
        QFETCH(double, pps);
        QFETCH(bool, alt);
        QFETCH(qint64, snapped);
        QCOMPARE(timeline::snapMs(ms, pps, alt), snapped);
    }

    // A duration drag is one undo step and stays within 500..120000 ms; closing mid-drag keeps it.
    void durationDrag()
    {
        Lane l;
        l.make(docOf({{1, 3000, false}, {2, 3000, false}}), 400);
        const double w = l.seg(0).width;
        l.drag(l.blockPoint(0, w - 4), l.blockPoint(0, -2000));
        QCOMPARE(l.editor->doc().shots[0].durMs, 500);
        QCOMPARE(l.editor->undoDepth(), 1);
        l.drag(l.blockPoint(0, l.seg(0).width - 4), QPoint(40000, int(timeline::kLaneTop + 30)));
        QCOMPARE(l.editor->doc().shots[0].durMs, 120000);
        QCOMPARE(l.editor->undoDepth(), 2);
        // Closing in the middle of a drag leaves the change as one step.
        const QPoint from = l.blockPoint(1, l.seg(1).width - 4);
        QTest::mousePress(l.canvas(), Qt::LeftButton, {}, from);
        QTest::mouseMove(l.canvas(), from + QPoint(60, 0));
        QVERIFY(l.editor->gestureOpen());
        const qint64 dragged = l.editor->doc().shots[1].durMs;
        QVERIFY(dragged > 3000);
        l.view.reset();
        QVERIFY(!l.editor->gestureOpen());
        QCOMPARE(l.editor->undoDepth(), 3);
        QCOMPARE(l.editor->doc().shots[1].durMs, dragged);
    }

    // A 6.0-s clip's in-point stops at 5500; a clip without a length at 600000.
    void inPointLimit()
    {
        Lane l;
        l.clips.insert(1, QJsonObject{{"raw_url", "http://v/1.mp4"}, {"duration", 6.0}});
        l.clips.insert(2, QJsonObject{{"raw_url", "http://v/2.mp4"}});
        l.make(docOf({{1, 3000, true}, {2, 3000, true}}), 400);
        l.drag(l.blockPoint(0, 4), QPoint(30000, int(timeline::kLaneTop + 30)));
        QCOMPARE(l.editor->doc().shots[0].srcInMs, 5500);
        QCOMPARE(l.editor->undoDepth(), 1);
        l.view->zoomStep(4); // wide blocks: a long drag in a few pixels' reach
        l.drag(l.blockPoint(1, 4), QPoint(200000, int(timeline::kLaneTop + 30)));
        QCOMPARE(l.editor->doc().shots[1].srcInMs, 600000);
    }

    // The first of four dropped on the third gives 2, 3, 1, 4; a drop on itself and a tap change nothing.
    void reorder()
    {
        Lane l;
        l.make(docOf({{1, 2000, false}, {2, 2000, false}, {3, 2000, false}, {4, 2000, false}}), 600);
        l.drag(l.blockPoint(0, 40), l.blockPoint(0, 44));
        QCOMPARE(l.order(), (QList<qint64>{1, 2, 3, 4}));
        QCOMPARE(l.editor->undoDepth(), 0);
        l.drag(l.blockPoint(0, 40), l.blockPoint(2, 40));
        QCOMPARE(l.order(), (QList<qint64>{2, 3, 1, 4}));
        QCOMPARE(l.editor->undoDepth(), 1);
        // A tap selects, a second tap clears.
        QTest::mouseClick(l.canvas(), Qt::LeftButton, {}, l.blockPoint(1, 40));
        QCOMPARE(l.selection.value(), std::optional<qint64>(3));
        QTest::mouseClick(l.canvas(), Qt::LeftButton, {}, l.blockPoint(1, 40));
        QVERIFY(!l.selection.value());
    }

    // Over a shown handle the pointer is the column-resize one; the in-point handle is there only with a clip.
    void handleCursors()
    {
        Lane l;
        l.clips.insert(2, QJsonObject{{"raw_url", clipUrl(2)}, {"duration", 6.0}});
        l.make(docOf({{1, 3000, false}, {2, 3000, true}}), 600);
        const auto shape = [&](int i, double dx) {
            QTest::mouseMove(l.canvas(), l.blockPoint(i, dx));
            return l.canvas()->cursor().shape();
        };
        QCOMPARE(shape(0, 40), Qt::ArrowCursor);
        QCOMPARE(shape(0, l.seg(0).width - 4), Qt::SizeHorCursor);
        QCOMPARE(shape(0, 4), Qt::ArrowCursor);
        QCOMPARE(shape(1, 4), Qt::SizeHorCursor);
        QCOMPARE(shape(1, l.seg(1).width - 4), Qt::SizeHorCursor);
    }

    // The column a reorder drag is over slides 6 px aside, towards the dragged one's place, and back when
    // the drag moves on; the drop puts every column in its place.
    void dropTargetSlides()
    {
        Lane l;
        l.make(docOf({{1, 2000, false}, {2, 2000, false}, {3, 2000, false}, {4, 2000, false}}), 600);
        QTest::mousePress(l.canvas(), Qt::LeftButton, {}, l.blockPoint(1, 40));
        QTest::mouseMove(l.canvas(), l.blockPoint(1, 60));
        QTest::mouseMove(l.canvas(), l.blockPoint(3, 40));
        QTRY_COMPARE(l.view->dropSlide(3), -6.0);
        QTest::mouseMove(l.canvas(), l.blockPoint(0, 40));
        QTRY_COMPARE(l.view->dropSlide(0), 6.0);
        QTRY_COMPARE(l.view->dropSlide(3), 0.0);
        QTest::mouseRelease(l.canvas(), Qt::LeftButton, {}, l.blockPoint(0, 40));
        QCOMPARE(l.order(), (QList<qint64>{2, 1, 3, 4}));
        QCOMPARE(l.view->dropSlide(0), 0.0);
    }

    // A tap on a cell writes the line in place (two lines of the cell, Enter hands it in); a drag that
    // starts on a cell moves its column.
    void cellEditsAndDrags()
    {
        Lane l;
        l.make(docOf({{1, 2000, false, QStringLiteral("一")}, {2, 2000, false}, {3, 2000, false}}), 600);
        l.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(l.view.get()));
        const auto cell = [&](int i) { return QPoint(int(l.seg(i).left + 30), int(timeline::kCellTop + 20)); };
        QTest::mouseClick(l.canvas(), Qt::LeftButton, {}, cell(0));
        auto *field = l.canvas()->findChild<QTextEdit *>(QStringLiteral("inlineSay"));
        QVERIFY(field);
        QCOMPARE(l.selection.value(), std::optional<qint64>(1));
        QCOMPARE(field->toPlainText(), QStringLiteral("一"));
        QCOMPARE(field->lineWrapMode(), QTextEdit::WidgetWidth);
        QCOMPARE(field->height(), int(timeline::kCellH));
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, QStringLiteral("ab"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(l.editor->doc().shots[0].say, QStringLiteral("一ab"));
        QVERIFY(!l.view->inlineShot());
        QCOMPARE(l.editor->undoDepth(), 1);
        // An open editor follows its cell when the blocks move.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::mouseClick(l.canvas(), Qt::LeftButton, {}, cell(1));
        auto *second = l.canvas()->findChild<QTextEdit *>(QStringLiteral("inlineSay"));
        QVERIFY(second);
        l.view->zoomStep(4);
        QCOMPARE(second->geometry(), QRectF(l.seg(1).left, timeline::kCellTop, l.seg(1).width, timeline::kCellH).toRect());
        l.view->zoomFit();
        l.drag(cell(0), cell(2));
        QCOMPARE(l.order(), (QList<qint64>{2, 3, 1}));
        QVERIFY(!l.view->inlineShot());
    }

    // The panel's line field grows from one line to two and no further.
    void panelLineGrows()
    {
        Lane l;
        l.make(docOf({{1, 2000, false, QStringLiteral("短")}}), 600);
        l.selection.set(1);
        QTextEdit *field = nullptr;
        QTRY_VERIFY((field = l.view->findChild<QTextEdit *>(QStringLiteral("panelSay"))) && field->isVisible());
        const int one = field->height();
        field->setPlainText(QString(300, u'长'));
        QTRY_VERIFY(field->height() > one);
        const int two = field->height();
        // Its 12 px lines stand 1.4 times their size apart, and the field grows by one of them.
        QCOMPARE(two - one, 17);
        const QList<int> tops = mewstead::test::inkedBandTops(field->viewport()->grab().toImage(), 4);
        QVERIFY2(tops.size() >= 2 && qAbs(tops[1] - tops[0] - 16.8) < 1.0,
                 qPrintable(u"lines start at "_qs + QString::number(tops.value(0)) + u", "_qs + QString::number(tops.value(1))));
        field->setPlainText(QString(1200, u'长'));
        QTest::qWait(20);
        QCOMPARE(field->height(), two);
    }

    // The zoom's buttons are 18 px squares, the panel's 22; the panel's row keeps the gaps it is
    // given and none between a value and its step buttons.
    void panelRowGaps()
    {
        Lane l;
        l.clips.insert(1, QJsonObject{{"raw_url", clipUrl(1)}});
        l.make(docOf({{1, 2000, true}}), 900);
        l.selection.set(1);
        QWidget *panel = nullptr;
        QTRY_VERIFY((panel = l.view->findChild<QWidget *>(QStringLiteral("shotPanel"))) && panel->isVisible());
        QVERIFY(mewstead::test::settleFor(0));
        const auto named = [&](const QString &name) -> QWidget * {
            if (QWidget *w = l.view->findChild<QWidget *>(name))
                return w;
            for (QLabel *label : panel->findChildren<QLabel *>())
                if (label->text() == name)
                    return label;
            return nullptr;
        };
        const std::pair<const char *, int> squares[] = {{"zoomOut", 18}, {"zoomIn", 18}, {"durMinus", 22}, {"durPlus", 22},
                                                       {"inMinus", 22}, {"inPlus", 22}};
        for (const auto &[name, side] : squares) {
            // The control's bordered look, which the row may give more height than it takes.
            QWidget *w = named(QLatin1String(name));
            QLabel *look = w ? w->findChild<QLabel *>() : nullptr;
            QVERIFY2(look && look->size() == QSize(side, side) && look->width() == w->width(), name);
        }
        struct Gap {
            const char *left, *right;
            int px;
        };
        const Gap gaps[] = {{"时长", "durMinus", 0}, {"durMinus", "panelDur", 0},     {"panelDur", "durPlus", 0},
                            {"durPlus", "panelSource", 16}, {"panelSource", "起点", 12}, {"起点", "inMinus", 0},
                            {"inMinus", "panelIn", 0},  {"panelIn", "inPlus", 0},     {"inPlus", "aiHighlight", 6},
                            {"aiHighlight", "panelFocus", 8}, {"panelFocus", "panelUpload", 8}};
        const auto box = [&](QWidget *w) { return QRect(w->mapTo(panel, QPoint()), w->size()); };
        for (const Gap &g : gaps) {
            QWidget *a = named(QString::fromUtf8(g.left)), *b = named(QString::fromUtf8(g.right));
            QVERIFY2(a && b, g.right);
            const int gap = box(b).left() - box(a).right() - 1;
            QVERIFY2(gap == g.px, qPrintable(QStringLiteral("%1 → %2: %3 px, not %4").arg(QString::fromUtf8(g.left), QString::fromUtf8(g.right))
                                                 .arg(gap).arg(g.px)));
        }
        // Padded 12 across: the row ends 12 px inside the panel's right edge.
        QCOMPARE(panel->width() - 1 - box(named(u"panelUpload"_qs)).right(), 12);
    }

    // A block's number stands 8 px in from its top left corner, its length 8 px above its bottom.
    void blockTextsKeepTheirInset()
    {
        Lane l;
        l.make(docOf({{1, 2000, false}, {2, 3000, false}}), 600);
        const QRectF block(l.seg(1).left, timeline::kLaneTop, l.seg(1).width, timeline::kBlockH);
        QRectF title, length;
        for (const mewstead::test::ScreenText &t : mewstead::test::screenTexts(l.canvas())) {
            if (!block.contains(t.rect.center()))
                continue;
            if (t.rect.center().y() < block.center().y() && !t.text.trimmed().isEmpty())
                title = title.isNull() ? t.rect : title.united(t.rect);
            else if (t.text == u"3.0s")
                length = t.rect;
        }
        QVERIFY(!title.isNull() && !length.isNull());
        const auto near = [](qreal a, qreal b) { return qAbs(a - b) <= 1.0; };
        QVERIFY2(near(title.left(), block.left() + 8) && near(title.top(), block.top() + 8),
                 qPrintable(QStringLiteral("the number at %1, %2 in the block").arg(title.left() - block.left()).arg(title.top() - block.top())));
        QVERIFY2(near(length.left(), block.left() + 8) && near(length.bottom(), block.bottom() - 8),
                 qPrintable(QStringLiteral("the length at %1, %2 above the bottom").arg(length.left() - block.left()).arg(block.bottom() - length.bottom())));
    }

    // "看原素材" opens the clip in the standalone player titled with its shot.
    void sourcePlayerTitle()
    {
        struct Hook {
            std::function<QCoro::Task<>(QWidget *, QString, qint64, QString)> saved = MediaHooks::instance().videoPlayer;
            QString url, title;
            Hook()
            {
                MediaHooks::instance().videoPlayer = [this](QWidget *, QString u, qint64, QString name) -> QCoro::Task<> {
                    url = u;
                    title = name;
                    co_return;
                };
            }
            ~Hook() { MediaHooks::instance().videoPlayer = saved; }
        } hook;
        Lane l;
        l.clips.insert(1, QJsonObject{{"raw_url", clipUrl(1)}});
        l.make(docOf({{1, 2000, true}}), 700);
        l.selection.set(1);
        QWidget *source = nullptr;
        QTRY_VERIFY((source = l.view->findChild<QWidget *>(QStringLiteral("panelSource"))) && source->isVisible());
        QTest::mouseClick(source, Qt::LeftButton);
        QTRY_COMPARE(hook.title, QStringLiteral("镜 1 · 素材"));
        QCOMPARE(hook.url, clipUrl(1));
        // The panel's buttons carry their marks: play, focus and camera.
        auto mark = [&](const char *name) {
            auto *button = l.view->findChild<QWidget *>(QLatin1String(name));
            for (QLabel *label : button ? button->findChildren<QLabel *>() : QList<QLabel *>())
                if (label->font().family() == Glyphs::family())
                    return label->text();
            return QString();
        };
        // Held against the icon font's own names for them.
        const std::pair<const char *, const char *> marks[] = {
            {"panelSource", "play_arrow"}, {"panelFocus", "center_focus_strong"}, {"panelUpload", "photo_camera"}};
        for (const auto &[name, icon] : marks) {
            const QString drawn = mark(name);
            QVERIFY2(drawn.size() == 1 && mewstead::test::drawsIcon(drawn.front().unicode(), QLatin1String(icon)),
                     qPrintable(QLatin1String(name) + u" draws U+"_qs + QString::number(drawn.isEmpty() ? 0 : drawn.front().unicode(), 16)
                                + u", not "_qs + QLatin1String(icon)));
        }
    }

    // Ruler taps: inside a shot, in a gap, past the end over a shot without a clip, and with no clips.
    void rulerTaps()
    {
        FakeMedia media;
        Clips clips;
        *clips.with = {1, 2};
        media.add(clipUrl(1), 2000);
        media.add(clipUrl(2), 4000);
        Lane l;
        l.clips.insert(1, QJsonObject{{"raw_url", clipUrl(1)}});
        l.clips.insert(2, QJsonObject{{"raw_url", clipUrl(2)}});
        l.editor = editorOf(docOf({{1, 2000, true}, {2, 4000, true}, {3, 1000, false}}));
        ReviewPlayerSeams seams;
        seams.open = media.opener();
        seams.driver = [] { return std::make_unique<IdleDriver>(); };
        ReviewPlayerController player(clips.lookup(), EditorControllerDocSource::asDocSource(l.editor.get()), seams);
        QCoro::waitFor(player.ensureBooted());
        TimelineInputs in;
        in.editor = l.editor.get();
        in.player = &player;
        in.clipOf = clips.lookup();
        in.selection = &l.selection;
        l.view = std::make_unique<CreationTimeline>(std::move(in));
        l.view->resize(700 + 96, 420);
        l.view->show();
        QVERIFY(QTest::qWaitForWindowExposed(l.view.get()));
        const auto tap = [&](double x) {
            QTest::mousePress(l.canvas(), Qt::LeftButton, {}, QPoint(int(x), 8));
            QTest::mouseRelease(l.canvas(), Qt::LeftButton, {}, QPoint(int(x), 8));
        };
        tap(l.seg(1).left + l.seg(1).width / 2);
        QTRY_VERIFY(qAbs(player.position() - 4000) <= 20); // the tap lands on a whole pixel
        tap(l.seg(0).left + l.seg(0).width + 2);
        QTRY_COMPARE(player.position(), 2000);
        tap(l.seg(2).left + 10);
        QTRY_COMPARE(player.currentShotNo(), std::optional<qint64>(2));
        QCOMPARE(player.position(), 2000);
        QVERIFY(timeline::nearestOnAxis(l.editor->doc(), {}, 3) == std::nullopt);
        QCOMPARE(timeline::nearestOnAxis(l.editor->doc(), {2}, 99), std::optional<qint64>(2));
    }

    // The header's length is the film's: a shot without a clip takes no time, as in the player.
    void totalIsTheFilmsLength()
    {
        Lane l;
        l.clips.insert(1, QJsonObject{{"raw_url", clipUrl(1)}});
        l.clips.insert(3, QJsonObject{{"raw_url", clipUrl(3)}});
        l.make(docOf({{1, 6000, true}, {2, 3000, false}, {3, 9000, true}}), 700);
        QCOMPARE(l.view->findChild<QLabel *>(QStringLiteral("timelineTotal"))->text(), QStringLiteral("总长 15.0s"));
    }

    // Every fifth second of the film is labelled once, a second on the seam between two shots too.
    void rulerLabelsEachSecondOnce()
    {
        Lane l;
        l.make(docOf({{1, 5000, true}, {2, 5000, true}, {3, 4500, true}, {4, 4500, true}}), 900);
        QStringList labels;
        for (const ScreenText &t : screenTexts(l.canvas()))
            if (t.rect.center().y() < timeline::kRulerH)
                labels << t.text.trimmed();
        QCOMPARE(labels, (QStringList{u"0s"_qs, u"5s"_qs, u"10s"_qs, u"15s"_qs}));
    }

    // The playhead moving as the cut plays repaints the strips it leaves and enters, not the lanes.
    void playheadRepaintsItsStrips()
    {
        FakeMedia media;
        Clips clips;
        *clips.with = {1, 2};
        // Long shots: the cut's own timer (at the shot's end) stays far off.
        const FakePtr first = media.add(clipUrl(1), 60000);
        media.add(clipUrl(2), 60000);
        Lane l;
        l.editor = editorOf(docOf({{1, 60000, true}, {2, 60000, true}}));
        std::function<void()> tick;
        struct HandDriver : PlayheadDriver {
            std::function<void()> *tick;
            explicit HandDriver(std::function<void()> *t) : tick(t) {}
            void start(std::function<void()> t) override { *tick = std::move(t); }
            void stop() override {}
            void dispose() override {}
        };
        ReviewPlayerSeams seams;
        seams.open = media.opener();
        seams.driver = [&tick] { return std::make_unique<HandDriver>(&tick); };
        ReviewPlayerController player(clips.lookup(), EditorControllerDocSource::asDocSource(l.editor.get()), seams);
        QCoro::waitFor(player.ensureBooted());
        TimelineInputs in;
        in.editor = l.editor.get();
        in.player = &player;
        in.clipOf = clips.lookup();
        in.selection = &l.selection;
        l.view = std::make_unique<CreationTimeline>(std::move(in));
        l.view->resize(700 + 96, 420);
        l.view->show();
        QVERIFY(QTest::qWaitForWindowExposed(l.view.get()));
        QCoro::waitFor(player.play());
        QTRY_VERIFY(tick);
        first->pos = 1000;
        tick();
        QTRY_COMPARE(player.position(), 1000);
        QTest::qWait(100); // what the start asked for is painted
        PaintRects painted(l.canvas());
        first->pos = 20000; // the same shot
        tick();
        QCOMPARE(player.position(), 20000);
        QTRY_VERIFY(!painted.rects.isEmpty());
        for (const QRect &r : painted.rects)
            QVERIFY2(r.width() <= 32, qPrintable(QStringLiteral("%1 px wide").arg(r.width())));
    }

    // A line edited shows in its cell, and the kept text follows it back.
    void aLineEditedShowsInItsCell()
    {
        Lane l;
        l.make(docOf({{1, 2000, false, QStringLiteral("第一句")}, {2, 2000, false, QStringLiteral("第二句")}}), 600);
        const QRect cell(int(l.seg(0).left), int(timeline::kCellTop), int(l.seg(0).width), int(timeline::kCellH));
        const auto picture = [&] {
            QTest::qWait(10);
            return l.canvas()->grab(cell).toImage();
        };
        const QImage before = picture();
        l.editor->apply(SetSay(1, QStringLiteral("换成一句长得多的台词,写满两行还不够,后面要省略")));
        const QImage changed = picture();
        QVERIFY(changed != before);
        l.editor->apply(SetSay(1, QStringLiteral("第一句")));
        QCOMPARE(picture(), before);
    }

    // The voice-over slides by whole 100 ms within ±10 s as one step; a double click puts it back at 0.
    void voiceSlide()
    {
        Lane l;
        EdlDoc d = docOf({{1, 5000, false}, {2, 5000, false}});
        d.voiceMode = QStringLiteral("voiceover");
        d.voiceoverUrl = QStringLiteral("http://audio.test/vo.mp3");
        l.make(std::move(d), 240);
        QCOMPARE(l.view->voiceLabel(), QStringLiteral("旁白 · 拖动对位"));
        const int y = int(timeline::kVoiceTop + 17);
        QTest::mousePress(l.canvas(), Qt::LeftButton, {}, QPoint(100, y));
        QTest::mouseMove(l.canvas(), QPoint(101, y));
        QCOMPARE(l.editor->doc().voiceoverOffsetMs, 0);
        QTest::mouseMove(l.canvas(), QPoint(103, y));
        QCOMPARE(l.editor->doc().voiceoverOffsetMs, 100);
        QTest::mouseMove(l.canvas(), QPoint(-400, y));
        QCOMPARE(l.editor->doc().voiceoverOffsetMs, -10000);
        QTest::mouseRelease(l.canvas(), Qt::LeftButton, {}, QPoint(-400, y));
        QCOMPARE(l.editor->undoDepth(), 1);
        QCOMPARE(l.view->voiceLabel(), QStringLiteral("旁白 -10.0s · 拖动对位"));
        QTest::mouseDClick(l.canvas(), Qt::LeftButton, {}, QPoint(100, y));
        QCOMPARE(l.editor->doc().voiceoverOffsetMs, 0);
        QCOMPARE(l.editor->undoDepth(), 2);
    }

    void filmstripAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("made");
        QTest::addColumn<qint64>("interval");
        const QByteArray ok = "{\"url\":\"http://s/a.png\",\"count\":3,\"frame_w\":160,\"frame_h\":90";
        QTest::newRow("interval 0.05 is 100 ms") << ok + ",\"interval\":0.05}" << true << qint64(100);
        QTest::newRow("no interval is 1 s") << ok + "}" << true << qint64(1000);
        QTest::newRow("count 0") << QByteArray("{\"url\":\"http://s/a.png\",\"count\":0,\"frame_w\":160,\"frame_h\":90}") << false << qint64(0);
        QTest::newRow("not http") << QByteArray("{\"url\":\"/s/a.png\",\"count\":3,\"frame_w\":160,\"frame_h\":90}") << false << qint64(0);
        QTest::newRow("frame_w 0") << QByteArray("{\"url\":\"http://s/a.png\",\"count\":3,\"frame_w\":0,\"frame_h\":90}") << false << qint64(0);
        QTest::newRow("no map") << QByteArray("[1]") << false << qint64(0);
    }
    void filmstripAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, made);
        QFETCH(qint64, interval);
        const QJsonDocument doc = QJsonDocument::fromJson(answer);
        const QJsonValue v = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
        const std::optional<Filmstrip> s = readFilmstripAnswer(v, nullptr);
        QCOMPARE(s.has_value(), made);
        if (s)
            QCOMPARE(s->intervalMs, interval);
    }

    // In-point 2500 over 3000 ms at a 1000-ms interval draws tiles 2 to 5; waveform points must all be numbers.
    void tilesAndWaves()
    {
        QCOMPARE(filmstripTiles(2500, 3000, 1000), (std::pair<qint64, qint64>(2, 6)));
        QCOMPARE(readWaveAnswer(QJsonObject{{"points", QJsonArray{0.5, 1}}}), std::optional<QList<double>>(QList<double>{0.5, 1.0}));
        QVERIFY(!readWaveAnswer(QJsonObject{{"points", QJsonArray{0.5, "x"}}}));
        QCOMPARE(readWaveAnswer(QJsonObject{}), std::optional<QList<double>>(QList<double>{}));
    }

    // A clip whose strip cannot be made is asked for once in the whole run.
    void failedStripAskedOnce()
    {
        BackendFixture f;
        f.server.on("GET", "/api/filmstrip", Answer::json(QJsonObject{{"url", "http://s/a.png"}, {"count", 0}}));
        FilmstripCache &cache = FilmstripCache::instance();
        cache.resetForTests();
        const QString base = f.server.baseUrl();
        cache.load(base, QStringLiteral("http://v/9.mp4"));
        cache.load(base, QStringLiteral("http://v/9.mp4"));
        QTRY_VERIFY(cache.failed(QStringLiteral("http://v/9.mp4")));
        cache.load(base, QStringLiteral("http://v/9.mp4"));
        QTest::qWait(20);
        QCOMPARE(f.server.count("/api/filmstrip"), 1);
        QCOMPARE(f.server.last().queryValue("fps"), QStringLiteral("1"));
        QCOMPARE(f.server.last().queryValue("url"), QStringLiteral("http://v/9.mp4"));
        cache.resetForTests();
    }
};
MEWSTEAD_TEST(TestReviewTimeline)

#include "test_review_timeline.moc"
