// The desk's compose screen, segment table, style drawer and finished card on a
// loopback draft service: retained rows, removal and undo, reorder by the handle,
// the caption cell's keys and focus, the layout widths, the works menu, the
// drawer's stepping, fields and choices, and the finished card's actions, read
// on request bodies and recording fakes.

#include "desktop/app/backend/backend.h"
#include "shared/core/utils/calendar_date.h"
#include "desktop/app/growth/growth_task_center.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/features/cats/dossier/cat_detail_panel.h"
#include "desktop/features/cats/dossier/dossier_album.h"
#include "desktop/features/growth_video/desk/growth_video_desk.h"
#include "desktop/features/growth_video/desk/gv_caption_cell.h"
#include "desktop/features/growth_video/desk/gv_compose.h"
#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/desk/gv_frame.h"
#include "desktop/features/growth_video/desk/gv_seg_table.h"
#include "desktop/features/growth_video/desk/gv_style_drawer.h"
#include "desktop/features/media_wall/cat_media_wall.h"
#include "desktop/features/media_wall/media_export_dialog.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/opaque.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/await.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWidgetAction>

using namespace mewstead::test;

namespace {

// The draft path of cat 12, the cat every desk here is opened on as "12@1". Tests script it, count
// its requests and hold its answers.
const QString kDraft = QStringLiteral("/api/admin/cats/12/growth-video/draft");

// One material as the draft describes it. The address is built from the key, and the key is what
// joins this entry to its segment in the arrangement.
QJsonObject info(const QString &key)
{
    return QJsonObject{{"key", key},
                       {"kind", "photo"},
                       {"url", QString(QStringLiteral("https://img.example/") + key + QStringLiteral(".jpg"))},
                       {"slots", QJsonObject{{"day_text", "第10天"}}}};
}

// A draft of cat 12 with `n` photos m1..mn; caption of m1 "初见".
QJsonObject draftOf(int n, const QJsonArray &hooks = {})
{
    // The two lists are filled side by side, so infos and segs agree in keys and order. Only m1
    // has a caption, which gives the tests one row with text and the others without.
    QJsonArray infos, segs;
    for (int i = 1; i <= n; ++i) {
        const QString key = QStringLiteral("m%1").arg(i);
        infos.append(info(key));
        QJsonObject seg{{"key", key}, {"trim_start", -1}, {"dur", 0}, {"speed", 1}};
        if (i == 1)
            seg.insert("caption", QJsonObject{{"text", "初见"}});
        segs.append(seg);
    }
    return QJsonObject{{"cat", QJsonObject{{"name", "小橘"}}},
                       {"segments", infos},
                       {"config", QJsonObject{{"segments", segs}}},
                       {"hooks", hooks},
                       {"end_card", QJsonObject{{"title", "小橘的成长"}}}};
}

// Success envelope: code 0, payload under "data".
Answer ok(const QJsonValue &data)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

// The arrangement as the editor holds it, not as the table shows it. sameAsFresh() is where the
// two are compared.
QStringList order(GrowthVideoDesk *desk)
{
    QStringList out;
    for (const GrowthSegCfg &s : desk->editor().config.segments)
        out.append(s.key);
    return out;
}

// Text as an input method commits it, one character at a time (Chinese has no key codes).
void type(QWidget *w, const QString &text)
{
    // A character outside the basic plane is two UTF-16 units, so a high surrogate is sent
    // together with the unit after it. "🐱" becomes one commit of length 2, and the index is moved
    // on by the extra unit.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text.at(i).isHighSurrogate() ? 2 : 1;
        QInputMethodEvent e;
        e.setCommitString(text.mid(i, n));
        // Sent, not posted: the field has dealt with the character when the call returns, so a
        // limit on the length acts on each character in turn.
        QApplication::sendEvent(w, &e);
        i += n - 1;
    }
}

// Delivers a key press straight to the widget without a turn of the event loop. Several calls in a
// row therefore reach it before any redraw that waits for the loop, which drawerStepsFromPending()
// relies on.
void key(QWidget *w, int k, Qt::KeyboardModifiers m = {})
{
    QKeyEvent press(QEvent::KeyPress, k, m);
    QApplication::sendEvent(w, &press);
}

} // namespace

class TestGvDeskScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<BackendFixture> f;
    std::unique_ptr<OverlayWindow> win;
    ToastLog *log = nullptr;
    // init() reads this when it makes the window, so a change has no effect until the window is
    // made again.
    bool themed = false; // pictures: the window filled as the pages are

    // Opens a desk on the compose screen. A non-empty draft replaces the one built from n and
    // hooks. The draft is scripted and the window sized before the desk exists, so its first load
    // and first layout already use them.
    GrowthVideoDesk *open(int n = 4, QSize size = QSize(1280, 800), const QJsonArray &hooks = {},
                          const QJsonObject &draft = {})
    {
        f->server.on("POST", kDraft, ok(draft.isEmpty() ? draftOf(n, hooks) : draft));
        win->w.resize(size);
        auto *desk = new GrowthVideoDesk(QJsonObject{{"id", "12@1"}, {"name", "小橘"}}, &win->w);
        win->w.layout()->addWidget(desk);
        desk->show();
        // The waits sit in lambdas because the QTRY macros return without a value, which this
        // function's return type does not allow.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!desk->loading() && desk->screen() == u"compose", 10000); }();
        // The table is ready once it has a row for m1, so any draft passed in must contain that
        // key.
        [&] { QTRY_VERIFY(desk->composeView() && desk->composeView()->table()->row(QStringLiteral("m1"))); }();
        return desk;
    }
    // A toast on its way out is skipped, so one whose action has been used is not found again
    // while it fades. Null when no open toast has this text.
    ToastView *toastOf(const QString &message)
    {
        for (ToastView *t : win->host()->toastLayer()->findChildren<ToastView *>())
            if (t->message() == message && !t->closing())
                return t;
        return nullptr;
    }
    // A caption cell carries the key in its object name, so it is found by segment and not by
    // position, also after a reorder.
    static GvCaptionCell *cell(GrowthVideoDesk *desk, const QString &k)
    {
        return desk->findChild<GvCaptionCell *>(QStringLiteral("cap-") + k);
    }
    // Waits until the entrance has run to its end, so that places and sizes read afterwards are
    // final.
    static GrowthStyleDrawer *openDrawer(GrowthVideoDesk *desk, GvDrawerTab tab)
    {
        desk->openDrawer(tab);
        [&] { QTRY_COMPARE(desk->drawerHost()->entering(), 1.0); }();
        [&] { QTRY_VERIFY(desk->styleDrawer() && desk->styleDrawer()->isVisible()); }();
        return desk->styleDrawer();
    }
    // Asks for the focus again in each try: a window that is not active yet does not give it at
    // the first call.
    static void focus(QWidget *w)
    {
        QTRY_VERIFY((w->setFocus(), w->hasFocus()));
    }
    // A press and release in the middle of the widget. On null the failure is recorded and only
    // this helper is left.
    static void tap(QWidget *w)
    {
        QVERIFY(w);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // What a segment table shows, row by row in layout order: key, number, caption field or
    // its two-line preview, suffix, the source and length columns or the compact line, the
    // error line; then the opening row's type, the end row's length and the count hint.
    static QStringList describe(GvSegTable *t)
    {
        QStringList out;
        // isVisibleTo(row) asks whether the label would show if its row did. That lets a fresh
        // table which is never put on screen be compared with one that is. A missing or hidden
        // label reads "-".
        const auto shown = [](QWidget *row, const QString &name) {
            auto *l = row->findChild<QLabel *>(name);
            return l && l->isVisibleTo(row) ? l->text() : QStringLiteral("-");
        };
        // Walks the layout, not the children, because after a move the order of the children need
        // not be the order on screen. Anything in the layout that is not a segment row is passed
        // over.
        for (int i = 0; i < t->layout()->count(); ++i) {
            QWidget *row = t->layout()->itemAt(i)->widget();
            if (!row || !row->objectName().startsWith(u"seg-"))
                continue;
            auto *cell = row->findChild<GvCaptionCell *>();
            // One line per row, for example "seg-m3|第 2 段|第三段的字幕|…" for m3 in second place.
            // keptTableMatchesFresh() filters on just such a beginning.
            out.append(QStringList{row->objectName(), row->findChild<QWidget *>(QStringLiteral("gvRowNo"))->accessibleName(),
                                   cell->twoLine() ? cell->previewText() : cell->field()->text(), cell->suffixText(),
                                   shown(row, QStringLiteral("gvRowSource")), shown(row, QStringLiteral("gvRowLength")),
                                   shown(row, QStringLiteral("gvRowMeta")), shown(row, QStringLiteral("gvRowError"))}
                           .join(u'|'));
        }
        // The name may belong to a label or to a widget that holds one; both are read, and "-"
        // stands for neither.
        const auto text = [t](const QString &name) {
            auto *w = t->findChild<QWidget *>(name);
            auto *l = w ? (qobject_cast<QLabel *>(w) ? qobject_cast<QLabel *>(w) : w->findChild<QLabel *>()) : nullptr;
            return l ? l->text() : QStringLiteral("-");
        };
        out.append(text(QStringLiteral("gvHookType")) + u'|' + text(QStringLiteral("gvEndLength")) + u'|' +
                   text(QStringLiteral("gvCountHintText")));
        return out;
    }
    // The kept table shows what a table made afresh for the same desk shows.
    static void sameAsFresh(GrowthVideoDesk *desk)
    {
        GvSegTable *kept = desk->composeView()->table();
        // Owns the fresh table and takes it along at the end of the function. It is never shown.
        QWidget holder;
        auto *fresh = new GvSegTable(desk, &holder);
        // Set to the other form first and then to the kept table's own, so the second call is a
        // real change of form whatever form a new table starts in.
        fresh->setForm(!kept->narrow(), 0);
        fresh->setForm(kept->narrow(), 0);
        QCOMPARE(describe(kept), describe(fresh));
        // Two tables could agree and both be in the wrong order, so the kept rows are also held
        // against the arrangement itself. describe() lists the segment rows first, which is why
        // taking as many lines as there are segments is enough.
        QStringList keys;
        for (const GrowthSegCfg &seg : desk->editor().config.segments)
            keys.append(QStringLiteral("seg-") + seg.key);
        QStringList laid;
        for (const QString &row : describe(kept).mid(0, keys.size()))
            laid.append(row.section(u'|', 0, 0));
        QCOMPARE(laid, keys);
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<BackendFixture>();
        win = std::make_unique<OverlayWindow>(WindowSetup{.size = QSize(1280, 800), .themed = themed, .activate = true});
        new QVBoxLayout(&win->w);
        // Without margins the desk gets the full width of the window; layoutWidths() compares the
        // two to the pixel.
        win->w.layout()->setContentsMargins(0, 0, 0, 0);
        log = new ToastLog(win->host()->toastLayer());
        GrowthTaskCenter::instance().reset();
        // No task is ever found, so nothing here moves a desk by polling. Tests that need a
        // finished work set the session's stage themselves.
        GrowthTaskCenter::instance().fetchTask = [](QString) -> QCoro::Task<std::optional<GrowthTask>> {
            co_return std::nullopt;
        };
        GrowthTaskCenter::instance().currentAccount = [] { return qint64(1); };
        // Desks start with no earlier works. A test that needs some scripts the same path again
        // before it opens its desk.
        f->server.on("GET", QStringLiteral("/api/admin/cats/12/growth-videos"), ok(QJsonObject{{"items", QJsonArray{}}}));
    }
    void cleanup()
    {
        qDeleteAll(win->w.findChildren<GrowthVideoDesk *>(Qt::FindDirectChildrenOnly));
        // The links are static and some tests set them to lambdas holding references to their own
        // locals, so they are cleared once the desks are gone.
        GrowthVideoDesk::links = {};
        GrowthTaskCenter::instance().reset();
        win.reset();
        f.reset();
    }

    // Rows are kept per key: a removal and its undo move the same widgets; the toast's
    // "撤销" restores its own removal, Ctrl+Z only the last one, once.
    void removeAndUndo()
    {
        GrowthVideoDesk *desk = open(4);
        GvSegTable *table = desk->composeView()->table();
        QWidget *third = table->row(QStringLiteral("m3"));
        // Index 2 is the third segment, m3, which the toast counts from 1 as "第 3 段".
        desk->removeSegment(2);
        QTRY_VERIFY(log->shown.contains(QStringLiteral("已去掉第 3 段")));
        QCOMPARE(order(desk), (QStringList{"m1", "m2", "m4"}));
        QVERIFY(!table->row(QStringLiteral("m3")));
        ToastView *t = toastOf(QStringLiteral("已去掉第 3 段"));
        QVERIFY(t && t->hasAction());
        QCOMPARE(t->options().actionLabel, QStringLiteral("撤销"));
        // The toast's own action puts m3 back in its old place and previews it. It also clears the
        // remembered removal, so the Ctrl+Z that follows finds nothing to undo and the count stays
        // 4.
        t->triggerAction();
        QCOMPARE(order(desk), (QStringList{"m1", "m2", "m3", "m4"}));
        QCOMPARE(desk->previewed(), 2);
        QVERIFY(!desk->lastRemoval());
        key(desk, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(order(desk).size(), 4);
        Q_UNUSED(third);

        // Remove A then B: Ctrl+Z brings back B only; A's toast still brings back A.
        desk->removeSegment(0);
        // Held through a QPointer because the toast may be deleted while later steps run.
        QPointer<ToastView> first = toastOf(QStringLiteral("已去掉第 1 段"));
        QVERIFY(first);
        // m2 has moved up to index 0 by now, so the same index removes a different segment. The
        // remembered removal is then that of m2, and m1 can come back only through its own toast.
        desk->removeSegment(0);
        QCOMPARE(order(desk), (QStringList{"m3", "m4"}));
        desk->setFocus();
        key(desk, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(order(desk), (QStringList{"m2", "m3", "m4"}));
        // The undo was used up by the first press; a second one changes nothing.
        key(desk, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(order(desk), (QStringList{"m2", "m3", "m4"}));
        // A's own toast, while it shows, still restores A.
        if (first && !first->closing()) {
            first->triggerAction();
            QCOMPARE(order(desk), (QStringList{"m1", "m2", "m3", "m4"}));
        }
    }

    // Row 0 dragged below row 2 by its handle lands at index 2; one debounced draft refresh follows.
    void reorderByHandle()
    {
        GrowthVideoDesk *desk = open(4);
        GvSegTable *table = desk->composeView()->table();
        QWidget *first = table->row(QStringLiteral("m1"));
        QWidget *third = table->row(QStringLiteral("m3"));
        QTRY_VERIFY(third->height() > 0 && first->isVisible());
        QWidget *handle = first->findChild<QWidget *>(QStringLiteral("gvRowHandle"));
        QVERIFY(handle);
        // The first load has already asked for drafts, so the refresh is counted from here.
        const int before = f->server.requestsTo(kDraft).size();
        // Both ends are fixed in global coordinates before the drag and mapped back to the handle
        // for each event, since the handle may move with its row. The end lies 2 px above the foot
        // of the third row, well into its lower half, which stands for "below it".
        const QPoint start = handle->mapToGlobal(handle->rect().center());
        const QPoint end = table->mapToGlobal(QPoint(10, third->geometry().bottom() - 2));
        QMouseEvent press(QEvent::MouseButtonPress, handle->mapFromGlobal(start), start, Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(handle, &press);
        QVERIFY(table->dragging());
        // In a move event no button has changed, so the button is NoButton while the left one is
        // listed as held.
        QMouseEvent move(QEvent::MouseMove, handle->mapFromGlobal(end), end, Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(handle, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, handle->mapFromGlobal(end), end, Qt::LeftButton, {}, {});
        QApplication::sendEvent(handle, &release);
        // m1 lands at index 2: m2 and m3 close up and m4 stays where it was.
        QCOMPARE(order(desk), (QStringList{"m2", "m3", "m1", "m4"}));
        // The very same widget as before the drag: a reorder moves rows and does not build them
        // anew.
        QCOMPARE(table->row(QStringLiteral("m1")), first);
        // The refresh is only scheduled at this point. One more request is then awaited, and the
        // count is read again after it ends, so a second refresh would show.
        QVERIFY(desk->refreshPending());
        QTRY_COMPARE(f->server.requestsTo(kDraft).size(), before + 1);
        QTRY_VERIFY(!desk->refreshing());
        QVERIFY(!desk->refreshPending());
        QCOMPARE(f->server.requestsTo(kDraft).size(), before + 1);
    }

    // After a reorder, a caption commit, a removal and its undo, and materials added and dropped,
    // the kept rows show what a fresh table shows; a single move takes one row out and back,
    // and a redraw that changes nothing builds nothing.
    void keptTableMatchesFresh_data()
    {
        // Whether the table is compact depends on the width left for it: the window less 68 px of
        // margins and gap, less the settings column. 1280 leaves 872, which is wide; 1000 leaves
        // 632, below the 740 it takes. At 700 there is one column, which is compact as well.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("compact");
        QTest::newRow("wide") << 1280 << false;
        QTest::newRow("compact") << 1000 << true;
        QTest::newRow("one column") << 700 << true;
    }
    // A row taken by its handle is lifted: at the press it lies flat (no shadow yet), then rises
    // over 200 ms to its shadow in black at up to 20 % below it.
    void liftedRowRises()
    {
        GrowthVideoDesk *desk = open(4);
        GvSegTable *table = desk->composeView()->table();
        QWidget *first = table->row(QStringLiteral("m1"));
        QTRY_VERIFY(first->isVisible() && first->height() > 0);
        QWidget *handle = first->findChild<QWidget *>(QStringLiteral("gvRowHandle"));
        const QPoint start = handle->mapToGlobal(handle->rect().center());
        QMouseEvent press(QEvent::MouseButtonPress, handle->mapFromGlobal(start), start, Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(handle, &press);
        // The lift is there as soon as the press has been handled, with no wait and no movement of
        // the pointer.
        QWidget *lift = table->findChild<QWidget *>(QStringLiteral("gvRowLift"));
        QVERIFY(lift);
        QVariantAnimation *rise = nullptr;
        // The lift may hold more than one animation; the one that runs right after the press is
        // the rise.
        for (QVariantAnimation *a : lift->findChildren<QVariantAnimation *>())
            if (a->state() == QAbstractAnimation::Running)
                rise = a;
        QVERIFY(rise);
        QCOMPARE(rise->duration(), 200);
        // Under the row's picture, at the middle of its foot: the shadow's place.
        const QPoint under(lift->width() / 2, lift->height() - 4);
        // Draws the lift by itself and reads the alpha of one pixel. The point is scaled because
        // the picture is in device pixels while the widget measures in logical ones.
        const auto shade = [&] { return qAlpha(drawnAlone(lift).pixel(under * lift->devicePixelRatioF())); };
        // The event loop has not turned since the press, so the animation still stands at its
        // start.
        QCOMPARE(shade(), 0);
        QTRY_COMPARE(rise->state(), QAbstractAnimation::Stopped);
        // The upper bound is 20 % of 255, which is 51.
        const int risen = shade();
        QVERIFY2(risen > 0 && risen <= qRound(255 * 0.2), qPrintable(QString::number(risen)));
        // Released where it was pressed, so there is nothing to reorder; the lift is still
        // expected to go.
        QMouseEvent release(QEvent::MouseButtonRelease, handle->mapFromGlobal(start), start, Qt::LeftButton, {}, {});
        QApplication::sendEvent(handle, &release);
        QTRY_VERIFY(!table->findChild<QWidget *>(QStringLiteral("gvRowLift")));
    }

    void keptTableMatchesFresh()
    {
        QFETCH(int, width);
        QFETCH(bool, compact);
        GrowthVideoDesk *desk = open(6, QSize(width, 800));
        GvSegTable *table = desk->composeView()->table();
        QTRY_COMPARE(table->narrow(), compact);
        sameAsFresh(desk);
        // The table counts how often it takes a row out and puts it back. The difference from here
        // shows what one move costs.
        const int moves = table->rowMoves();
        // The second argument is a gap counted before the row is taken out. Gap 4 lies between m4
        // and m5, and once m1 has left index 0 it stands at index 3.
        desk->reorder(0, 4);
        QCOMPARE(order(desk), (QStringList{"m2", "m3", "m4", "m1", "m5", "m6"}));
        QCOMPARE(table->rowMoves(), moves + 1);
        sameAsFresh(desk);
        desk->commitCaption(QStringLiteral("m3"), QStringLiteral("第三段的字幕"));
        sameAsFresh(desk);
        // m3 is second after the move, so the line also shows that the numbers were renewed and
        // not only the caption.
        QCOMPARE(describe(table).filter(QStringLiteral("seg-m3|第 2 段|第三段的字幕|")).size(), 1);
        // A caption with a line break is shown as a two-line preview instead of the field, and
        // describe() reads whichever of the two the cell uses.
        desk->commitCaption(QStringLiteral("m4"), QStringLiteral("上一行\n下一行"));
        sameAsFresh(desk);
        // Index 1 is m3 by now. The undo below has to bring it back between m2 and m4 with the
        // caption it was given.
        desk->removeSegment(1);
        QCOMPARE(order(desk), (QStringList{"m2", "m4", "m1", "m5", "m6"}));
        sameAsFresh(desk);
        desk->undoRemoval();
        QCOMPARE(order(desk), (QStringList{"m2", "m3", "m4", "m1", "m5", "m6"}));
        sameAsFresh(desk);
        // The picked list is the full set wanted: m5 is missing from it and goes, m9 is new and
        // comes in. The second argument carries the picked item for the new key only.
        desk->applyPicked({"m2", "m3", "m4", "m1", "m6", "m9"}, {GvPickedItem{QStringLiteral("m9"), std::nullopt}});
        QVERIFY(order(desk).contains(u"m9"_qs) && !order(desk).contains(u"m5"_qs));
        sameAsFresh(desk);
        // Three counters, for the fixed rows, the parts around the table and the moves of rows. A
        // redraw with nothing changed must leave each of them where it is.
        const int fixed = table->fixedBuilds(), builds = desk->composeView()->builds(), still = table->rowMoves();
        desk->changed();
        QCOMPARE(table->fixedBuilds(), fixed);
        QCOMPARE(desk->composeView()->builds(), builds);
        QCOMPARE(table->rowMoves(), still);
    }

    // A row's removal and its undo through the toast build no part around the table again: the
    // number of segments and the length follow in place and read as a freshly built screen's.
    void removalAndUndoFollowInPlace_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("two columns") << 1280;
        QTest::newRow("one column") << 700;
    }
    void removalAndUndoFollowInPlace()
    {
        QFETCH(int, width);
        GrowthVideoDesk *desk = open(6, QSize(width, 800));
        GvComposeView *compose = desk->composeView();
        // The labels that tell the number of segments and the length. The two layouts do not show
        // the same ones, so a missing label reads "-" and both views are expected to miss the
        // same.
        const auto texts = [](QWidget *view) {
            QStringList out;
            for (const char *name : {"gvMaterialsCount", "gvMaterialsLine", "gvToolbarLine", "gvLengthValue"}) {
                auto *l = view->findChild<QLabel *>(QString::fromLatin1(name));
                out.append(l ? l->text() : QStringLiteral("-"));
            }
            return out;
        };
        // A second compose view for the same desk at the same width, filled by sync(). Its texts
        // are the measure for the view that was updated in place.
        const auto fresh = [desk, width, &texts] {
            QWidget holder;
            holder.resize(width, 800);
            auto *view = new GvComposeView(desk, &holder);
            view->sync();
            return texts(view);
        };
        const QStringList before = texts(compose);
        QCOMPARE(before, fresh());
        QVERIFY(before.join(u'|').contains(QStringLiteral("素材 6 段")));
        const int builds = compose->builds();
        // The row is selected first; the click on its remove control then goes through the window
        // as a pointer's would.
        desk->select(1, false);
        QWidget *remove = compose->table()->row(QStringLiteral("m2"))->findChild<QWidget *>(QStringLiteral("gvRowRemove"));
        QVERIFY(remove);
        win->clickOn(remove);
        QCOMPARE(order(desk), (QStringList{"m1", "m3", "m4", "m5", "m6"}));
        // Equal build counts show that the removal put new text into the existing labels instead
        // of making the parts again.
        QCOMPARE(compose->builds(), builds);
        QVERIFY(texts(compose).join(u'|').contains(QStringLiteral("素材 5 段")));
        QCOMPARE(texts(compose), fresh());
        ToastView *t = toastOf(QStringLiteral("已去掉第 2 段"));
        QVERIFY(t);
        [&] { QTRY_COMPARE(t->closing(), false); }();
        // The action is a region painted inside the toast and not a widget of its own, so the
        // click is aimed at the middle of its rectangle, mapped to the window.
        win->clickAt(t->mapTo(&win->w, t->actionRect().center().toPoint()));
        QCOMPARE(order(desk), (QStringList{"m1", "m2", "m3", "m4", "m5", "m6"}));
        QCOMPARE(compose->builds(), builds);
        // After the undo the texts are those from before the removal, again without a build.
        QCOMPARE(texts(compose), before);
    }

    // The settings column's frame preview is kept: a caption of another segment lays it out
    // not at all; the previewed segment's caption, the ratio clicked, another row clicked and
    // the pack changed each show in it.
    void framePreviewFollowsWhatItShows()
    {
        GrowthVideoDesk *desk = open(4);
        GvComposeView *compose = desk->composeView();
        gvdesk::GvFrame *frame = compose->frame();
        QVERIFY(frame && frame->input());
        // Puts the preview on m1, so its caption "初见" is what the frame shows, and the counter
        // below starts from a settled state.
        desk->select(0, false);
        QCOMPARE(frame->input()->caption, std::optional<QString>(QStringLiteral("初见")));
        int layouts = frame->layouts();
        desk->commitCaption(QStringLiteral("m3"), QStringLiteral("第三句"));
        // m3 is not previewed, so its caption must not cost a layout of the frame.
        QCOMPARE(frame->layouts(), layouts);
        desk->commitCaption(QStringLiteral("m1"), QStringLiteral("新的开场"));
        QCOMPARE(frame->input()->caption, std::optional<QString>(QStringLiteral("新的开场")));
        // Exactly one layout for the visible change. The increment also moves the baseline on for
        // the count at the end.
        QCOMPARE(frame->layouts(), ++layouts);

        auto *ratio = desk->findChild<GvSeg *>(QStringLiteral("gvRatio"));
        QVERIFY(ratio);
        tap(ratio->cell(1));
        QCOMPARE(desk->editor().config.ratio, QStringLiteral("1:1"));
        QCOMPARE(compose->frame(), frame);
        QCOMPARE(frame->input()->ratio, QStringLiteral("1:1"));
        QCOMPARE(frame->height(), frame->width());
        // The ratio control is built again by its own click, while the frame above it stays the
        // same object and only takes new input.
        QVERIFY(desk->findChild<GvSeg *>(QStringLiteral("gvRatio")) != ratio);

        QWidget *third = compose->table()->row(QStringLiteral("m3"));
        // 4 px from the left edge keeps clear of the caption field and the links, so the click
        // means the row itself.
        QTest::mouseClick(third, Qt::LeftButton, {}, QPoint(4, third->height() / 2));
        QCOMPARE(desk->previewed(), 2);
        QCOMPARE(frame->input()->caption, std::optional<QString>(QStringLiteral("第三句")));
        QCOMPARE(desk->findChild<QLabel *>(QStringLiteral("gvPreviewHint"))->text(),
                 QStringLiteral("预览第 3 段 · 点表格里一行换着看"));

        desk->editor().setPack(QStringLiteral("poster"));
        desk->changed();
        QCOMPARE(frame->input()->pack, QStringLiteral("poster"));
        // Three changes since the last baseline, the ratio, the row and the pack, and one layout
        // for each.
        QCOMPARE(frame->layouts(), layouts + 3);
    }

    void captionKeys_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("end"); // 0 Escape, 1 focus out, 2 Enter
        QTest::addColumn<QString>("saved");
        QTest::newRow("escape reverts") << "新的一句" << 0 << "初见";
        QTest::newRow("focus out commits") << "新的一句" << 1 << "新的一句";
        // With its outer spaces taken off, the typed text equals the saved caption, so nothing is
        // committed and the revision stays.
        QTest::newRow("spaces only commit nothing") << "  初见 " << 1 << "初见";
        QTest::newRow("enter commits") << "新的一句" << 2 << "新的一句";
    }
    void captionKeys()
    {
        QFETCH(QString, typed);
        QFETCH(int, end);
        QFETCH(QString, saved);
        GrowthVideoDesk *desk = open(4);
        // Enter on the desk opens the segment dialog. This spy shows that an Enter typed in the
        // field ends the editing and is not passed on as such a request.
        QSignalSpy edits(desk, &GrowthVideoDesk::segmentEditRequested);
        GvCaptionCell *c = cell(desk, QStringLiteral("m1"));
        QVERIFY(c);
        QLineEdit *field = c->field();
        focus(field);
        // Noted before typing. The cases that end with the old caption must leave it untouched,
        // which shows that no edit was recorded at all and not merely one with the same text.
        const qint64 revision = desk->editor().revision;
        field->selectAll();
        type(field, typed);
        // A redraw while typing keeps the field and what is typed.
        desk->changed();
        // The same cell, still focused and still holding the uncommitted text: a redraw must not
        // rebuild the row that is being edited.
        QCOMPARE(cell(desk, QStringLiteral("m1")), c);
        QVERIFY(field->hasFocus());
        QCOMPARE(field->text(), typed);
        if (end == 0)
            QTest::keyClick(field, Qt::Key_Escape);
        else if (end == 1)
            desk->setFocus();
        else
            QTest::keyClick(field, Qt::Key_Return);
        // However the editing ends, the field gives the focus up; only then is the outcome read.
        QTRY_VERIFY(!field->hasFocus());
        QCOMPARE(desk->editor().config.segments.first().caption.text.value_or(QString()), saved);
        if (saved == u"初见")
            QCOMPARE(desk->editor().revision, revision);
        // Compared without outer spaces, so a field that keeps the spaces it was given still
        // counts as showing the saved caption.
        QCOMPARE(field->text().trimmed(), saved);
        QCOMPARE(edits.count(), 0);
    }

    // Past 40 code points a typed caption is cut; text an input method composes passes.
    void captionCapAndIme()
    {
        GrowthVideoDesk *desk = open(3);
        QLineEdit *field = cell(desk, QStringLiteral("m2"))->field();
        focus(field);
        // 45 characters of one unit each, so size() equals the number of characters here; the last
        // five must be refused.
        type(field, QString(45, u'猫'));
        QCOMPARE(field->text().size(), 40);
        // Composed text that is not committed yet is not part of text(), so the length still reads
        // 40 with the field full.
        QInputMethodEvent composing(QString(10, u'喵'), {});
        QApplication::sendEvent(field, &composing);
        QCOMPARE(field->text().size(), 40);
        QInputMethodEvent commit;
        // The commit would make it 42; the cap holds for input methods as well.
        commit.setCommitString(QStringLiteral("喵喵"));
        QApplication::sendEvent(field, &commit);
        QCOMPARE(field->text().size(), 40);
    }

    // The content-kind tiles: every tile's title and subtitle start 13 × 9 px in (the padding inside
    // its border, the current tile's thicker border included), and a clickable tile's hover fill is
    // the faint wash over its card, reached by easing from the card alone.
    void kindTiles()
    {
        GrowthVideoDesk *desk = open(3, QSize(1280, 760));
        QList<QWidget *> tiles;
        // Looked up anew in each try until the four tiles are there and on screen, since places
        // read earlier would not be final.
        QTRY_VERIFY((tiles = desk->findChildren<QWidget *>(QStringLiteral("gvKindTile"))).size() == 4 &&
                    tiles.first()->isVisible());
        for (QWidget *tile : tiles) {
            const QList<QLabel *> texts = tile->findChildren<QLabel *>();
            QVERIFY(!texts.isEmpty());
            QCOMPARE(texts.first()->pos(), QPoint(13, 9));
        }
        auto *tile = static_cast<GvPressable *>(tiles.first());
        // Only a tile with an action reacts to the pointer, so the first one is checked to have
        // one before its hover is measured.
        QVERIFY(tile->onTap);
        // Near the foot in the middle, clear of the texts, so the pixel shows nothing but the
        // tile's fill.
        const QPoint foot(tile->width() / 2, tile->height() - 4);
        const auto fillAt = [&] { return drawnAlone(tile).pixelColor(foot * tile->devicePixelRatioF()); };
        const QColor plain = fillAt();
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), tile->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(tile, &enter);
        // Read right after the enter event with no turn of the event loop, so the ease has not
        // advanced yet.
        QCOMPARE(fillAt(), plain); // the ease starts from the card as it was
        QTRY_COMPARE(tile->hoverLevel(), 1.0);
        // The expected colour is painted the same way as the tile's: the card first, then the
        // faint white over it, on one pixel. Mixing it by hand could round differently.
        QImage want(1, 1, QImage::Format_ARGB32_Premultiplied);
        want.fill(Qt::transparent);
        {
            QPainter p(&want);
            p.fillRect(want.rect(), AT::card());
            p.fillRect(want.rect(), AT::whiteA05);
        }
        QCOMPARE(fillAt(), want.convertToFormat(QImage::Format_ARGB32).pixelColor(0, 0));
    }

    // The table gets the window less 24 px at either side, 20 px between and the settings column.
    // At 1148 that is 1148 - 68 - 340 = 740, the least width for the full table, and 1147 leaves
    // 739. Two columns begin at 760, and the settings column grows from 300 to 340 at 1080.
    void layoutWidths_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("two");
        QTest::addColumn<int>("settings");
        QTest::addColumn<bool>("compact");
        QTest::newRow("759") << 759 << false << 300 << true;
        QTest::newRow("760") << 760 << true << 300 << true;
        QTest::newRow("1079") << 1079 << true << 300 << true;
        QTest::newRow("1080") << 1080 << true << 340 << true;
        QTest::newRow("table 739") << 1147 << true << 340 << true;
        QTest::newRow("table 740") << 1148 << true << 340 << false;
    }
    void layoutWidths()
    {
        QFETCH(int, width);
        QFETCH(bool, two);
        QFETCH(int, settings);
        QFETCH(bool, compact);
        const GvComposeLayout l = GvComposeLayout::of(width);
        QCOMPARE(l.twoColumns, two);
        // With one column there is no settings column beside the table, so its width is not
        // compared.
        if (two)
            QCOMPARE(l.settingsWidth, settings);
        QCOMPARE(l.compact, compact);
        // The rule is a plain calculation and is checked for every row. A desk is opened for three
        // widths only: both sides of the change of columns, and the first width with a full table.
        if (width == 759 || width == 760 || width == 1148) {
            GrowthVideoDesk *desk = open(3, QSize(width, 700));
            QTRY_COMPARE(desk->composeView()->width(), width);
            QTRY_COMPARE(desk->composeView()->layoutNow().twoColumns, two);
            // The toolbar belongs to the one-column layout and the table header to the full table,
            // so each must be present or absent together with its flag.
            QCOMPARE(bool(desk->findChild<QWidget *>(QStringLiteral("gvToolbar"))), !two);
            QCOMPARE(bool(desk->findChild<QWidget *>(QStringLiteral("gvTableHeader"))), !compact);
            QCOMPARE(desk->composeView()->table()->narrow(), compact);
            if (two) {
                // 24 px at the sides, the table card T wide, 20 px, the settings column W wide; the
                // materials box W - 36 wide.
                QWidget *card = desk->findChild<QWidget *>(QStringLiteral("gvTableCard"));
                QWidget *column = desk->findChild<QWidget *>(QStringLiteral("gvSettingsColumn"));
                QVERIFY(card && column);
                QTRY_VERIFY(card->isVisible());
                // Both rectangles are mapped to the desk, as the card and the column have
                // different parents. The 1 in the gaps below is there because QRect::right() is
                // the last pixel inside.
                const QRect c(card->mapTo(desk, QPoint()), card->size()), s(column->mapTo(desk, QPoint()), column->size());
                QCOMPARE(c.left(), 24);
                QCOMPARE(c.width(), l.tableWidth);
                QCOMPARE(s.left() - c.right() - 1, 20);
                QCOMPARE(s.width(), settings);
                QCOMPARE(width - s.right() - 1, 24);
                QCOMPARE(desk->findChild<QWidget *>(QStringLiteral("gvMaterialsBox"))->width(), settings - 36);
            }
            if (!two) {
                // One column: the page fits beside its scroll bar, the tiles 16 px in from either side.
                auto *scroll = desk->findChild<QScrollArea *>(QStringLiteral("gvComposeScroll"));
                auto *tiles = desk->findChild<QWidget *>(QStringLiteral("gvProposals"));
                QVERIFY(scroll && tiles);
                QTRY_VERIFY(tiles->isVisible());
                // The page is as wide as the viewport, not the scroll area, so its scroll bar
                // covers nothing.
                QTRY_COMPARE(scroll->widget()->width(), scroll->viewport()->width());
                const int right = tiles->mapTo(scroll->widget(), QPoint(tiles->width(), 0)).x();
                QVERIFY2(right <= scroll->viewport()->width() - 16, qPrintable(QString::number(right)));
            }
        }
    }

    // The captions and pictures the desk centres stand in the middle of what holds them: the
    // settings column's preview frame and its hint, the note under the generation buttons (in both
    // layouts), and in the drawer the preview frame and its caption between the arrows.
    void centredCaptions_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("drawer");
        QTest::newRow("two columns") << 1280 << false;
        QTest::newRow("one column") << 700 << false;
        QTest::newRow("the drawer") << 1280 << true;
    }
    void centredCaptions()
    {
        QFETCH(int, width);
        QFETCH(bool, drawer);
        GrowthVideoDesk *desk = open(4, QSize(width, 800));
        QTRY_COMPARE(desk->composeView()->layoutNow().twoColumns, width >= 760);
        QWidget *frame = nullptr, *room = nullptr;
        QList<QLabel *> captions;
        QRect between;
        if (drawer) {
            GrowthStyleDrawer *d = openDrawer(desk, GvDrawerTab::style);
            frame = d->findChild<gvdesk::GvFrame *>();
            room = frame->parentWidget();
            QWidget *prev = d->findChild<QWidget *>(QStringLiteral("gvDrawerPrev"));
            QWidget *next = d->findChild<QWidget *>(QStringLiteral("gvDrawerNext"));
            // The strip between the two arrows, from the right edge of the one to the left edge of
            // the other. Only its horizontal extent counts, so its height is of no matter.
            const QPoint a = prev->mapTo(&win->w, QPoint(prev->width(), 0)), b = next->mapTo(&win->w, QPoint(0, 0));
            between = QRect(a, QPoint(b.x() - 1, a.y()));
            captions << desk->findChild<QLabel *>(QStringLiteral("gvDrawerPreviewCaption"));
        } else {
            room = desk->findChild<QWidget *>(QStringLiteral("gvRightColumn"));
            frame = room->findChild<gvdesk::GvFrame *>();
            captions << desk->findChild<QLabel *>(QStringLiteral("gvPreviewHint"));
            // The note under the buttons is found by its words, which both layouts use.
            for (QLabel *l : desk->findChildren<QLabel *>())
                if (l->text() == u"出片后可进审片台微调,App「出图中心」里也能看到")
                    captions << l;
        }
        QVERIFY(frame && room);
        // The hint and the note outside the drawer, and the single preview caption inside it. This
        // stops the test from passing with a caption it never found.
        QCOMPARE(captions.size(), 2 - int(drawer));
        QTRY_VERIFY(frame->isVisible());
        // One column: the settings stand below the table, scrolled to once the page has its height
        // (rows and settings still arriving can lay it out taller after a first scroll).
        if (auto *page = desk->findChild<QScrollArea *>(QStringLiteral("gvComposeScroll")); page && !drawer)
            QTRY_VERIFY([&] {
                page->ensureWidgetVisible(captions.last(), 0, 0);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                return captions.last()->visibleRegion().boundingRect().height() == captions.last()->height();
            }());
        QVERIFY(mewstead::test::settleFor(0));
        // One picture of the whole window serves for every measurement, so all places are in the
        // same coordinates.
        const Drawn shot(&win->w);
        QStringList faults;
        // Collects a fault instead of failing at once, so one run names each thing that is off
        // centre. Up to one pixel is let through for odd remainders.
        const auto off = [&](const QString &what, qreal middle, const QRect &in) {
            if (qAbs(middle - (in.left() + in.width() / 2.0)) > 1)
                faults << QStringLiteral("%1 centred at %2, what holds it at %3").arg(what).arg(middle).arg(in.left() + in.width() / 2.0);
        };
        off(QStringLiteral("the preview frame"), shot.rectOf(frame).left() + frame->width() / 2.0, shot.rectOf(room));
        const QList<ScreenText> words = shot.words();
        for (QLabel *caption : captions) {
            // Its lines as painted: the runs inside it (a change of script starts a new one), joined per line.
            QList<QRectF> lines;
            const QRect in = shot.rectOf(caption);
            for (const ScreenText &run : words) {
                if (!in.contains(run.rect.center().toPoint()))
                    continue;
                // Runs whose middles lie within 4 px of each other in height belong to one line,
                // and their rectangles are united. Each line is then measured by itself, as a
                // short last line must be centred too.
                auto same = std::find_if(lines.begin(), lines.end(), [&](const QRectF &l) { return qAbs(l.center().y() - run.rect.center().y()) <= 4; });
                if (same == lines.end())
                    lines.append(run.rect);
                else
                    *same = same->united(run.rect);
            }
            // Without any painted line the loop below would check nothing, so that counts as a
            // fault of its own.
            if (lines.isEmpty())
                faults << QStringLiteral("\"%1\" is not painted").arg(caption->text());
            for (const QRectF &line : std::as_const(lines))
                off(caption->text(), line.center().x(), drawer ? between : shot.rectOf(room));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // In the compact table the opening row's type link and its " · 3 秒 · 大字报" read as one line
    // under the box; the end row's check and length stand 8 px apart under theirs.
    void compactRowsUnderTheirBoxes()
    {
        GrowthVideoDesk *desk = open(3, QSize(700, 800));
        QTRY_VERIFY(desk->composeView()->table()->narrow());
        QWidget *hook = desk->findChild<QWidget *>(QStringLiteral("gvHookRow"));
        QWidget *end = desk->findChild<QWidget *>(QStringLiteral("gvEndRow"));
        QVERIFY(hook && end);
        QTRY_VERIFY(hook->isVisible());
        QVERIFY(mewstead::test::settleFor(0)); // the rows' places once their pending layouts ran
        // The place of one widget inside another, so controls with different parents can be
        // compared within their row.
        const auto at = [](const QWidget *w, const QWidget *in) { return QRect(w->mapTo(in, QPoint()), w->size()); };
        QWidget *type = hook->findChild<QWidget *>(QStringLiteral("gvHookType"));
        QLabel *dur = nullptr;
        // The label is found by its words, which begin with a space and a dot. That space is the
        // only separation from the link, hence the gap of 0 checked below.
        for (QLabel *l : hook->findChildren<QLabel *>())
            if (l->text() == u" · 3 秒 · 大字报")
                dur = l;
        QVERIFY(type && dur);
        const QRect box = at(hook->findChild<QWidget *>(QStringLiteral("gvHookBox")), hook);
        // Below the box and not beside it: this is what tells the compact row from the full one.
        QVERIFY(at(type, hook).top() > box.bottom());
        QCOMPARE(at(dur, hook).left() - at(type, hook).right() - 1, 0);
        QWidget *check = end->findChild<QWidget *>(QStringLiteral("gvEndCheck"));
        QWidget *len = end->findChild<QWidget *>(QStringLiteral("gvEndLength"));
        QVERIFY(check && len);
        QVERIFY(at(check, end).top() > at(end->findChild<QWidget *>(QStringLiteral("gvEndBox")), end).bottom());
        QCOMPARE(at(len, end).left() - at(check, end).right() - 1, 8);
    }

    // A click on the opening row's box or type link while a segment is previewed opens the drawer on
    // its opening tab. The press and the release are two events with a turn of the event loop
    // between them, as a real click is: what the press rebuilt is gone by the release.
    void openingRowLinksOpenTheDrawer_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("box") << u"gvHookBox"_qs;
        QTest::newRow("type link") << u"gvHookType"_qs;
    }
    void openingRowLinksOpenTheDrawer()
    {
        QFETCH(QString, name);
        GrowthVideoDesk *desk = open(3);
        // A segment has to be previewed first. Only then does the press move the preview to the
        // opening row, which is the change that can rebuild what lies under the pointer.
        desk->select(1, false);
        QCOMPARE(desk->previewed(), 1);
        QWidget *target = desk->findChild<QWidget *>(QStringLiteral("gvHookRow"))->findChild<QWidget *>(name);
        QVERIFY(target);
        QTRY_VERIFY(target->isVisible());
        QWidget *top = target->window();
        // The point is taken in the window before the press, since the target may not exist any
        // more afterwards.
        const QPoint at = target->mapTo(top, target->rect().center());
        QTest::mousePress(target, Qt::LeftButton, {}, target->rect().center());
        // Carries out the deletions the press has put off, as a turn of the event loop between a
        // real press and release would.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The release goes where the pointer is: the pressed control, or what stands there now.
        QWidget *under = top->childAt(at);
        QVERIFY(under);
        QTest::mouseRelease(under, Qt::LeftButton, {}, under->mapFrom(top, at));
        QTRY_VERIFY(desk->drawerOpen());
        QCOMPARE(desk->drawerTab(), GvDrawerTab::hook);
        // -1 is the opening row, which the drawer's opening tab is about.
        QCOMPARE(desk->previewed(), -1);
    }

    // In the one-column toolbar the spinner of a running refresh stands right after the line's
    // text, not at the far end of the bar.
    void toolbarSpinnerFollowsItsLine()
    {
        GrowthVideoDesk *desk = open(3, QSize(700, 800));
        // The answer to the next draft request is held back, so the refresh stays under way for as
        // long as the spinner is measured.
        f->server.queue("POST", kDraft, {ok(draftOf(3)).held()});
        desk->refresh();
        QTRY_VERIFY(desk->refreshing());
        QWidget *bar = desk->findChild<QWidget *>(QStringLiteral("gvToolbar"));
        QVERIFY(bar);
        QTRY_VERIFY(bar->findChild<Spinner *>() && bar->findChild<Spinner *>()->isVisible());
        QVERIFY(mewstead::test::settleFor(0));
        auto *line = bar->findChild<QLabel *>(QStringLiteral("gvToolbarLine"));
        QVERIFY(line);
        // The end of the words and not of the label: the label may be wider than its text, and the
        // spinner is to follow the text.
        const int textEnd = line->x() + line->contentsRect().left() + QFontMetrics(line->font()).horizontalAdvance(line->text());
        const int gap = bar->findChild<Spinner *>()->x() - textEnd;
        QVERIFY2(gap >= 0 && gap <= 12, qPrintable(QStringLiteral("%1 px between the text and the spinner").arg(gap)));
        // The held answer is let go and the refresh seen to its end, so the desk is not taken down
        // in the middle of a request.
        QTRY_COMPARE(f->server.heldCount(), 1);
        f->server.releaseHeld();
        QTRY_VERIFY(!desk->refreshing());
    }

    // The drawer's two columns by its width: from 500 px the 200-px preview at the left with the
    // settings beside it, tops aligned; below, the 180-px preview centred above them.
    void drawerColumns_data()
    {
        // The drawer is 24 px narrower than the desk, kept between 320 and 600. 1280 gives 600,
        // 524 gives 500, 523 gives 499 and 400 gives 376, so the second and third rows stand on
        // either side of the change.
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("a 600 px drawer") << 1280 << false;
        QTest::newRow("a 500 px drawer") << 524 << false;
        QTest::newRow("a 499 px drawer") << 523 << true;
        QTest::newRow("a 376 px drawer") << 400 << true;
    }
    void drawerColumns()
    {
        QFETCH(int, window);
        QFETCH(bool, stacked);
        GrowthVideoDesk *desk = open(4, QSize(window, 800));
        GrowthStyleDrawer *d = openDrawer(desk, GvDrawerTab::style);
        QCOMPARE(d->width(), std::clamp(desk->width() - 24, 320, 600));
        QTRY_VERIFY(d->findChild<gvdesk::GvFrame *>() && d->findChild<gvdesk::GvFrame *>()->isVisible());
        auto *frame = d->findChild<gvdesk::GvFrame *>();
        QWidget *right = d->findChild<QWidget *>(QStringLiteral("gvStyleRight"));
        QVERIFY(right);
        // Both are mapped to the drawer, because the preview and the settings need not share a
        // parent.
        const QRect f(frame->mapTo(d, QPoint()), frame->size()), r(right->mapTo(d, QPoint()), right->size());
        QCOMPARE(f.width(), stacked ? 180 : 200);
        if (stacked) {
            // Equal room on both sides of the preview, measured against the settings column below
            // it; one pixel is let through.
            QVERIFY2(std::abs(f.left() - r.left() - (r.right() - f.right())) <= 1,
                     qPrintable(QStringLiteral("%1 in from the settings' left, %2 from their right; the drawer %3 wide")
                                    .arg(f.left() - r.left()).arg(r.right() - f.right()).arg(d->width())));
            QVERIFY2(r.top() > f.bottom(), qPrintable(QStringLiteral("the settings at %1, the preview down to %2").arg(r.top()).arg(f.bottom())));
        } else {
            QVERIFY2(r.left() > f.right(), qPrintable(QStringLiteral("the settings at %1, the preview up to %2").arg(r.left()).arg(f.right())));
            QCOMPARE(r.top(), f.top());
        }
        // The eight pack tiles two a row, each (W' − 8) / 2 wide for the column's width W', 8 px apart.
        QStringList faults;
        const char *packs[] = {"hud", "journal", "editorial", "film", "bubble", "seal", "poster", "minimal"};
        for (int i = 0; i < 8; ++i) {
            QWidget *t = d->findChild<QWidget *>(QStringLiteral("gvPack-") + QLatin1String(packs[i]));
            QVERIFY(t);
            const QRect g(t->mapTo(right, QPoint()), t->size());
            // Two tiles and 8 px between them fill the column: one of 300 px gives tiles of 146,
            // the left at 0 and the right at 154. Odd indexes are the right-hand ones.
            const int w = (right->width() - 8) / 2;
            const QRect want(i % 2 ? right->width() - w : 0, g.top(), w, g.height());
            if (std::abs(g.width() - w) > 1 || std::abs(g.left() - want.left()) > 1)
                faults << QStringLiteral("%1 at %2 %3 wide in a %4 px column").arg(QLatin1String(packs[i])).arg(g.left()).arg(g.width()).arg(right->width());
            // From the third tile on, the one two places earlier stands directly above, and the
            // gap between them must be 8 as well.
            if (i >= 2) {
                QWidget *above = d->findChild<QWidget *>(QStringLiteral("gvPack-") + QLatin1String(packs[i - 2]));
                if (const int gap = g.top() - above->mapTo(right, QPoint()).y() - above->height(); gap != 8)
                    faults << QStringLiteral("%1 stands %2 px under %3").arg(QLatin1String(packs[i])).arg(gap).arg(QLatin1String(packs[i - 2]));
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // In the narrow table the opening row's type link and length wrap under its box: every row
    // stays inside the table's column, its drag handle and actions included.
    void narrowTableRowsFitTheColumn()
    {
        QJsonObject draft = draftOf(3);
        // QJson values are copies, so the changed config has to be put back into the draft;
        // changing it alone would leave the draft as it was.
        QJsonObject config = draft.value("config").toObject();
        config.insert("hook", QJsonObject{{"type", "custom"}, {"lines", QJsonArray{"一只小橘猫的成长日记"}}});
        draft.insert("config", config);
        // 760 is the narrowest window with two columns, which leaves the table 760 - 68 - 300 =
        // 392 px, the tightest case beside a settings column.
        GrowthVideoDesk *desk = open(3, QSize(760, 700), {}, draft);
        GvSegTable *table = desk->composeView()->table();
        QTRY_VERIFY(table->narrow());
        auto *scroll = desk->findChild<QScrollArea *>(QStringLiteral("gvTableScroll"));
        QVERIFY(scroll);
        QTRY_VERIFY(table->findChild<QWidget *>(QStringLiteral("gvHookType")) &&
                    table->findChild<QWidget *>(QStringLiteral("gvHookType"))->isVisible());
        QTRY_VERIFY2(table->width() <= scroll->viewport()->width(),
                     qPrintable(QStringLiteral("%1 in %2").arg(table->width()).arg(scroll->viewport()->width())));
        // Measured in the viewport, so a row that runs wider than the visible column is caught
        // even if the table itself could be scrolled sideways.
        for (const char *name : {"gvHookType", "gvHookBox", "gvEndBox"}) {
            QWidget *w = table->findChild<QWidget *>(QLatin1String(name));
            QVERIFY(w);
            const int right = w->mapTo(scroll->viewport(), QPoint(w->width(), 0)).x();
            QVERIFY2(right <= scroll->viewport()->width(), qPrintable(QStringLiteral("%1 ends at %2").arg(name).arg(right)));
        }
    }

    // The capped texts of the desk end with "…" inside their width, as they paint, when the text
    // is longer, on the last of the lines they may take (never a third of two): a proposal tile's
    // subtitle, the drawer's opening line, a segment's source column and, in the narrow table, its
    // source-and-length line. Their text stays whole.
    void cappedTextsEndInAnEllipsis_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("drawer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("lines");
        // The last column is the number of lines the text may take. The width picks the layout:
        // 700 is the one-column layout with the narrow table, 1280 the full table.
        QTest::newRow("proposal subtitle") << 700 << false << u"gvProposalSub"_qs << 1;
        QTest::newRow("opening line") << 1280 << true << u"gvHookSummaryText"_qs << 1;
        QTest::newRow("segment source") << 1280 << false << u"gvRowSource"_qs << 2;
        QTest::newRow("segment line, narrow") << 700 << false << u"gvRowMeta"_qs << 2;
    }
    void cappedTextsEndInAnEllipsis()
    {
        QFETCH(int, width);
        QFETCH(bool, drawer);
        QFETCH(QString, name);
        QFETCH(int, lines);
        // The first photo marks a milestone with a long label: its source text runs on.
        QJsonObject draft = draftOf(3);
        // The array and its first object are copies, so both are put back after the change. The
        // label is made long enough to overrun the one or two lines allowed.
        QJsonArray infos = draft.value("segments").toArray();
        QJsonObject first = infos.at(0).toObject();
        first.insert("milestone_label", QStringLiteral("第一次自己爬上猫爬架最高一层还回头看了看我们再慢慢下来,"
                                                          "又在窗台上晒了一下午太阳,晚上抱着新玩具睡着了,第二天一早又去爬了三回,"
                                                          "每回都在最高一层停下来回头看一看"));
        infos.replace(0, first);
        draft.insert("segments", infos);
        GrowthVideoDesk *desk = open(3, QSize(width, 800), {}, draft);
        // Where the label is searched for: the row of m1 by default, the drawer for the opening
        // line, and the whole desk for the proposal tiles.
        QWidget *root = desk->composeView()->table()->row(QStringLiteral("m1"));
        if (drawer) {
            // Two lines of 30 characters each, far more than one line of the drawer can hold. Set
            // before the drawer opens, so it is built with them.
            GrowthHook hook;
            hook.type = QStringLiteral("data");
            hook.lines = QStringList{QString(30, u'喵'), QString(30, u'呜')};
            desk->editor().setHook(hook);
            root = openDrawer(desk, GvDrawerTab::style);
        } else if (name == u"gvProposalSub") {
            root = desk;
        }
        QLabel *l = nullptr;
        QTRY_VERIFY((l = root->findChild<QLabel *>(name)) && l->isVisible() && l->width() > 0);
        // Keyed by the height of the middle of each painted run. Runs of one line come together,
        // and since the map is sorted its last entry is the lowest line, where the "…" belongs.
        QMap<int, QString> painted; // by line
        qreal right = 0;
        for (const ScreenText &t : screenTexts(l)) {
            painted[qRound(t.rect.center().y())] += t.text;
            right = std::max(right, t.rect.right());
        }
        QVERIFY2(!painted.isEmpty() && painted.size() <= lines, qPrintable(QStringList(painted.values()).join(u" / ")));
        QVERIFY2(painted.last().endsWith(u'…'), qPrintable(painted.last() + u" | " + l->text()));
        QVERIFY2(right <= l->width() + 0.5, qPrintable(QString::number(right) + u" > " + QString::number(l->width())));
        // The label's own text is at least as long as what was painted, with the "…" counted
        // apart, so it was cut in the painting and not in the label.
        QVERIFY(l->text().size() > QStringList(painted.values()).join(QString()).size() - 1);
        // On a single line the painted words must be a beginning of the text. With two lines this
        // is not asked, as a break between them may swallow a space.
        if (lines == 1)
            QVERIFY(l->text().startsWith(painted.last().chopped(1)));
    }

    // The button counts every work; the menu lists the first 12.
    // The wide table's header and its rows share their columns: each title stands where its column's
    // content starts in every row, as wide as it, with few rows and with more than the card shows; the
    // opening and end rows keep the same grid (label, box, the two wide columns).
    void headerSharesTheRowsColumns_data()
    {
        // Three rows leave room in the card and twelve run past it, so a scroll bar that took
        // width from the rows but not from the header would show in the second case.
        QTest::addColumn<int>("segments");
        QTest::newRow("3 rows") << 3;
        QTest::newRow("12 rows, scrolled") << 12;
    }
    void headerSharesTheRowsColumns()
    {
        QFETCH(int, segments);
        // 1400 leaves the table 992 px, well above the 740 for the full form with its header.
        GrowthVideoDesk *desk = open(segments, QSize(1400, 760));
        QWidget *header = nullptr;
        QTRY_VERIFY((header = desk->findChild<QWidget *>(QStringLiteral("gvTableHeader"))) && header->isVisible());
        GvSegTable *table = desk->composeView()->table();
        QVERIFY(!table->narrow());
        const QList<QLabel *> titles = header->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
        QCOMPARE(titles.size(), 5);
        QWidget *top = desk->window();
        // Left and right end in window coordinates. The header and the rows have different
        // parents, so places inside them could not be compared directly.
        const auto span = [top](QWidget *w) {
            const int x = w->mapTo(top, QPoint()).x();
            return std::pair{x, x + w->width()};
        };
        // Compares both ends, so a column that starts right but has another width fails too. The
        // message names the row, the title and the four numbers.
        const auto same = [&](QWidget *title, QWidget *cell, const QString &where) {
            QVERIFY2(cell, qPrintable(where));
            QVERIFY2(span(title) == span(cell), qPrintable(QStringLiteral("%1 under %2: title %3..%4, row %5..%6")
                                                             .arg(where, static_cast<QLabel *>(title)->text())
                                                             .arg(span(title).first)
                                                             .arg(span(title).second)
                                                             .arg(span(cell).first)
                                                             .arg(span(cell).second)));
        };
        for (const char *name : {"gvHookRow", "gvEndRow"}) {
            QWidget *fixed = table->findChild<QWidget *>(QLatin1String(name));
            QVERIFY(fixed);
            // The fixed rows' label is found by its words. It stands under the second title, the
            // one the pictures of the segment rows stand under.
            QLabel *label = nullptr;
            for (QLabel *l : fixed->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
                if (l->text() == u"开头" || l->text() == u"片尾")
                    label = l;
            // The two fixed rows use the same grid with different controls: box and type link in
            // the opening row, box and check in the end row.
            const bool hook = QLatin1String(name) == QLatin1String("gvHookRow");
            QLabel *last = nullptr; // the length column: the row's own last label
            for (QLabel *l : fixed->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
                if (l != label && l->parentWidget() == fixed)
                    last = l;
            const QString where = QLatin1String(name);
            same(titles[1], label, where + QStringLiteral(" label"));
            same(titles[2], fixed->findChild<QWidget *>(hook ? QStringLiteral("gvHookBox") : QStringLiteral("gvEndBox")),
                 where + QStringLiteral(" box"));
            same(titles[3], fixed->findChild<QWidget *>(hook ? QStringLiteral("gvHookType") : QStringLiteral("gvEndCheck")),
                 where + QStringLiteral(" source column"));
            same(titles[4], hook ? last : fixed->findChild<QWidget *>(QStringLiteral("gvEndLength")),
                 where + QStringLiteral(" length column"));
        }
        // Rows scrolled out of sight are checked as well, since their places are laid out whether
        // or not they show.
        for (const GrowthSegCfg &seg : desk->editor().config.segments) {
            QWidget *row = table->row(seg.key);
            QVERIFY(row);
            // In the order of the titles, so that index i of one list belongs to index i of the
            // other.
            const QList<QWidget *> cells{row->findChild<QWidget *>(QStringLiteral("gvRowNo")),
                                         row->findChild<QWidget *>(QStringLiteral("gvRowPic")),
                                         row->findChild<QWidget *>(QStringLiteral("cap-") + seg.key),
                                         row->findChild<QWidget *>(QStringLiteral("gvRowSource")),
                                         row->findChild<QWidget *>(QStringLiteral("gvRowLength"))};
            for (int i = 0; i < titles.size(); ++i) {
                QVERIFY(cells[i]);
                QVERIFY2(span(titles[i]) == span(cells[i]),
                         qPrintable(QStringLiteral("%1 of %2: title %3..%4, row %5..%6")
                                        .arg(titles[i]->text(), seg.key)
                                        .arg(span(titles[i]).first)
                                        .arg(span(titles[i]).second)
                                        .arg(span(cells[i]).first)
                                        .arg(span(cells[i]).second)));
            }
        }
    }

    void worksMenuTwelveOfFifteen()
    {
        QJsonArray items;
        // Fifteen works, 101 to 115. The second has an empty title, to see what the menu writes in
        // its place.
        for (int i = 1; i <= 15; ++i)
            items.append(QJsonObject{{"project_id", 100 + i}, {"title", i == 2 ? "" : QStringLiteral("作品%1").arg(i)}});
        // Replaces the empty list from init() and has to come before the desk, which reads its
        // works as it opens.
        f->server.on("GET", QStringLiteral("/api/admin/cats/12/growth-videos"), ok(QJsonObject{{"items", items}}));
        GrowthVideoDesk *desk = open(3);
        QTRY_COMPARE(desk->works().size(), 15);
        auto *button = desk->findChild<GvButton *>(QStringLiteral("gvWorksButton"));
        QTRY_VERIFY((button = desk->findChild<GvButton *>(QStringLiteral("gvWorksButton"))));
        QCOMPARE(button->label(), QStringLiteral("做过 15 条"));
        auto *menu = desk->findChild<QMenu *>(QStringLiteral("gvWorksMenu"));
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 12);
        // Each work is a 40-px entry: its title (the cat's name for an empty one) and its state.
        const auto entry = [menu](int i) {
            // An entry drawn by a widget of its own is a QWidgetAction; for any other kind this
            // gives null, which the check below turns into a failure.
            auto *a = qobject_cast<QWidgetAction *>(menu->actions().at(i));
            return a ? a->defaultWidget() : nullptr;
        };
        QVERIFY(entry(0) && entry(1));
        QCOMPARE(entry(0)->height(), 40);
        QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("小橘的成长视频"));
        // The scripted works carry no status and no film, which the entry puts as "还没出成片".
        QCOMPARE(entry(0)->property("state").toString(), QStringLiteral("还没出成片"));
        // A tap on an entry chooses that work and closes the menu.
        QSignalSpy chosen(menu->actions().at(0), &QAction::triggered);
        menu->popup(QPoint(0, 0));
        QTRY_VERIFY(entry(0)->isVisible());
        QTest::mouseClick(entry(0), Qt::LeftButton, {}, entry(0)->rect().center());
        QCOMPARE(chosen.count(), 1);
        QTRY_VERIFY(!menu->isVisible());
    }

    // ← five times before any redraw: five steps from the pending index.
    void drawerStepsFromPending()
    {
        GrowthVideoDesk *desk = open(6);
        desk->select(4, false);
        GrowthStyleDrawer *drawer = openDrawer(desk, GvDrawerTab::style);
        QVERIFY(drawer);
        // Five presses with no redraw between them go from 4 over 3, 2, 1 and 0 to -1. Were each
        // counted from the index of the last redraw, all five would ask for 3.
        for (int i = 0; i < 5; ++i)
            key(drawer, Qt::Key_Left);
        QCOMPARE(desk->previewed(), -1);
        // The step asked for is kept until the desk has redrawn with it, and is then cleared.
        QCOMPARE(drawer->pendingIndex(), std::optional<int>(-1));
        QTRY_VERIFY(!drawer->pendingIndex()); // the desk redrew with new inputs
        key(drawer, Qt::Key_Left);
        QCOMPARE(desk->previewed(), -1); // past the end: nothing asked
        // Escape closes, also while typing; the drawer is gone with its fields.
        desk->openDrawer(GvDrawerTab::hook);
        QCOMPARE(desk->previewed(), -1);
        // Fetched again after the change of tab rather than relying on the pointer from before.
        drawer = desk->styleDrawer();
        focus(drawer->customField());
        // Shows that the drawer is really deleted after closing, and not only hidden.
        QPointer<GrowthStyleDrawer> gone(drawer);
        QTest::keyClick(drawer->customField(), Qt::Key_Escape);
        QVERIFY(!desk->drawerOpen());
        QTRY_VERIFY(!gone);
    }

    // After a click in the drawer's body, on a control that scrolls sideways or on a button of the
    // sample view, → still steps.
    void drawerKeysAfterAClick_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("the body") << "gvDrawerBody";
        QTest::newRow("the caption source") << "gvCaptionSource";
        // The sample view's way back hides itself with its own click.
        QTest::newRow("the sample view's way back") << "gvSampleBack";
    }
    void drawerKeysAfterAClick()
    {
        QFETCH(QString, where);
        GrowthVideoDesk *desk = open(6);
        desk->select(1, false);
        GrowthStyleDrawer *drawer = openDrawer(desk, GvDrawerTab::style);
        const bool sample = where == u"gvSampleBack";
        if (sample) {
            // The way back exists only in the sample view, so that view is opened first.
            desk->showSampleView(true);
            QTRY_VERIFY(drawer->sampleView() && drawer->sampleView()->isVisible());
        }
        QWidget *target = drawer->findChild<QWidget *>(where);
        QVERIFY(target);
        // Beside the body's content, or on the selected option (a choice that changes nothing).
        const QPoint at = where == u"gvDrawerBody" ? QPoint(4, 4) : QPoint(8, target->height() / 2);
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        if (sample)
            QTRY_VERIFY(!drawer->sampleView());
        // The key goes to whatever holds the focus after the click, not to the drawer directly.
        // This is the point of the test: a button that vanishes with its own click must leave the
        // focus where the keys still work.
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        key(focused, Qt::Key_Right);
        // From index 1 to 2, so exactly one step.
        QTRY_COMPARE(desk->previewed(), 2);
    }

    // The own line takes 14 code points (an emoji counts once); emptied, the first proposal returns.
    // Choosing a pack by a click eases both tiles over 120 ms, each from the look the grid showed it
    // with: the new one from its plain border to 1.5 px of primary, the old one back.
    void packTilesEaseFromTheirLook()
    {
        GrowthVideoDesk *desk = open();
        GrowthStyleDrawer *drawer = openDrawer(desk, GvDrawerTab::style);
        QCOMPARE(desk->editor().config.pack, QStringLiteral("hud"));
        // Looked up by name at each use, because the choice builds the grid again and a pointer
        // kept from before would be to an old tile.
        const auto tile = [drawer](const char *pack) {
            return drawer->findChild<gvdesk::GvStyleTile *>(QStringLiteral("gvPack-") + QLatin1String(pack));
        };
        // The running animation of a tile, or null when it stands still; this is how the test
        // tells easing tiles from resting ones.
        const auto easing = [](QWidget *w) -> QVariantAnimation * {
            for (QVariantAnimation *a : w->findChildren<QVariantAnimation *>())
                if (a->state() == QAbstractAnimation::Running)
                    return a;
            return nullptr;
        };
        // The starting state: "hud" is the chosen pack with the primary border, and neither tile
        // moves before the click.
        QVERIFY(tile("hud") && !easing(tile("hud")) && tile("hud")->borderColor() == AT::primary);
        QVERIFY(tile("editorial") && !easing(tile("editorial")));
        // The grid is built again within the click, so nothing below spins the event loop (which
        // drives the animations) until their first look is read.
        tap(tile("editorial"));
        QCOMPARE(desk->editor().config.pack, QStringLiteral("editorial"));
        gvdesk::GvStyleTile *chosen = tile("editorial");
        gvdesk::GvStyleTile *left = tile("hud");
        QVERIFY(chosen && left);
        QVariantAnimation *in = easing(chosen);
        QVariantAnimation *out = easing(left);
        QVERIFY(in && out);
        QCOMPARE(in->duration(), 120);
        QCOMPARE(out->duration(), 120);
        // The first look of the new tiles: the chosen one has not reached its full border yet, and
        // the one left behind is still thicker than the plain 1 px. A grid built in its final look
        // would fail both.
        QVERIFY(chosen->borderWidth() < 1.5 && chosen->borderColor() != AT::primary);
        QVERIFY(left->borderWidth() > 1);
        QTRY_VERIFY(!easing(chosen) && !easing(left));
        QCOMPARE(chosen->borderColor(), AT::primary);
        QCOMPARE(chosen->borderWidth(), 1.5);
        QCOMPARE(left->borderColor(), AT::hairline);
        QCOMPARE(left->borderWidth(), 1.0);
        // A tile whose selection stayed does not move.
        QVERIFY(!easing(tile("minimal")));
    }

    void drawerOwnLine()
    {
        const QJsonArray hooks{QJsonObject{{"type", "data"}, {"lines", QJsonArray{"30 天", "长了 1 斤"}}}};
        GrowthVideoDesk *desk = open(3, QSize(1280, 800), hooks);
        QLineEdit *own = openDrawer(desk, GvDrawerTab::hook)->customField();
        focus(own);
        // One emoji, 13 characters and one more make 15 code points, and the last is refused. The
        // text kept is 14 code points but 15 UTF-16 units, so a limit on size() would cut it one
        // too early.
        type(own, QStringLiteral("🐱") + QString(13, u'喵') + QStringLiteral("多"));
        QCOMPARE(own->text(), QStringLiteral("🐱") + QString(13, u'喵'));
        // Typing an own line turns the opening into the "custom" type.
        QCOMPARE(desk->editor().config.hook->type, QStringLiteral("custom"));
        QCOMPARE(desk->styleDrawer()->findChild<QLabel *>(QStringLiteral("gvCustomCounter"))->text(), QStringLiteral("14/14"));
        // With the field empty, the opening returns to the first proposal, whose two lines read
        // joined by a comma, and the counter shows nothing.
        own->selectAll();
        QTest::keyClick(own, Qt::Key_Backspace);
        QCOMPARE(desk->editor().config.hook->text(), QStringLiteral("30 天,长了 1 斤"));
        QCOMPARE(desk->styleDrawer()->findChild<QLabel *>(QStringLiteral("gvCustomCounter"))->text(), QString());
    }

    // The cover text takes 33 characters in all; only two lines are kept, trimmed.
    void drawerCoverText()
    {
        GrowthVideoDesk *desk = open(3);
        GrowthStyleDrawer *drawer = openDrawer(desk, GvDrawerTab::hook);
        auto *follows = drawer->findChild<GvCheck *>(QStringLiteral("gvCoverFollows"));
        QVERIFY(follows && follows->shownChecked());
        // Ticked, the cover follows the opening. Taking the tick away gives the cover lines of its
        // own, which the editor holds from then on.
        tap(follows);
        QVERIFY(desk->editor().config.cover.lines.has_value());
        // Taken from the desk's drawer after the tap, since the field belongs to the state the tap
        // has just set up.
        QPlainTextEdit *cover = desk->styleDrawer()->coverField();
        QTRY_VERIFY(cover->isVisible());
        focus(cover);
        type(cover, QStringLiteral(" 第一行 "));
        QTest::keyClick(cover, Qt::Key_Return);
        type(cover, QStringLiteral("第二行"));
        QTest::keyClick(cover, Qt::Key_Return);
        type(cover, QStringLiteral("第三行") + QString(40, u'长'));
        // Line breaks count too. " 第一行 " is 5, the break 1, "第二行" 3 and the next break 1, which
        // makes 10; of the 43 characters typed after that, 23 fit.
        QCOMPARE(cover->toPlainText().size(), 33);
        // The third line stays in the field but is not taken over, and the spaces round the first
        // are gone.
        QCOMPARE(*desk->editor().config.cover.lines, (QStringList{"第一行", "第二行"}));
    }

    // The cover-frame thumbnails are 44-px squares: a picture fills each, the chosen one's inside
    // its 2-px primary frame.
    void drawerCoverFrames()
    {
        GrowthVideoDesk *desk = open(3);
        GrowthStyleDrawer *drawer = openDrawer(desk, GvDrawerTab::hook);
        // The index the cover is taken from. It must be a real one, as the loop tells the chosen
        // thumbnail by it.
        const qsizetype chosen = desk->editor().coverIndex();
        QVERIFY(chosen >= 0);
        QStringList faults;
        for (int i = 0; i < 3; ++i) {
            auto *t = drawer->findChild<QWidget *>(QStringLiteral("gvCoverFrame-%1").arg(i));
            QVERIFY(t);
            QTRY_VERIFY(t->isVisible());
            auto *pic = t->findChild<QWidget *>(QStringLiteral("gvCoverFramePicture"));
            QVERIFY(pic);
            // The chosen picture gives way to the frame: 44 less 2 px on each side is 40. The
            // others fill their square.
            const QRect want = i == chosen ? QRect(2, 2, 40, 40) : QRect(0, 0, 44, 44);
            if (t->size() != QSize(44, 44) || pic->geometry() != want)
                faults << QStringLiteral("thumbnail %1 (%2): %3×%4 with its picture at %5,%6 %7×%8")
                              .arg(i).arg(i == chosen ? "chosen" : "not chosen").arg(t->width()).arg(t->height())
                              .arg(pic->x()).arg(pic->y()).arg(pic->width()).arg(pic->height());
            // The frame: the primary colour on the chosen one's edge only.
            const QColor edge = drawnColourAt(t, QPoint(1, 22));
            if ((edge == AT::primary) != (i == chosen))
                faults << QStringLiteral("thumbnail %1's edge drawn %2").arg(i).arg(edge.name(QColor::HexArgb));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void drawerCaptionSource_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("refresh");
        // Leaving "ai" for "auto" or "record" needs captions from the service, so a refresh is
        // scheduled. Switching between "ai" and "cat_pov" schedules none.
        QTest::newRow("ai to auto") << "ai" << "auto" << true;
        QTest::newRow("ai to record") << "ai" << "record" << true;
        QTest::newRow("ai to cat_pov") << "ai" << "cat_pov" << false;
        QTest::newRow("cat_pov to ai") << "cat_pov" << "ai" << false;
    }
    void drawerCaptionSource()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, refresh);
        GrowthVideoDesk *desk = open(3);
        // Set on the editor before the drawer opens, so the control is built with this choice.
        desk->editor().setCaptionSource(from);
        openDrawer(desk, GvDrawerTab::style);
        auto *seg = desk->styleDrawer()->findChild<GvSeg *>(QStringLiteral("gvCaptionSource"));
        // The cells stand in this order, and the position of the wanted value is the cell to tap.
        const QStringList values{"auto", "record", "ai", "cat_pov"};
        tap(seg->cell(int(values.indexOf(to))));
        QCOMPARE(desk->editor().config.captionSource, to);
        // Read straight after the tap, while a scheduled refresh would still be waiting to be
        // sent.
        QCOMPARE(desk->refreshPending(), refresh);
    }

    // Off AI no persona pill is selected or reacts; on AI the first stands for none and a tap sets the key.
    void drawerPersonas()
    {
        GrowthVideoDesk *desk = open(3);
        openDrawer(desk, GvDrawerTab::style);
        // Looked up at each use, because a redraw may build the pills again.
        auto pill = [&](const char *name) {
            return desk->styleDrawer()->findChild<GvPill *>(QString::fromLatin1(name));
        };
        QVERIFY(desk->styleDrawer()->findChild<QLabel *>(QStringLiteral("gvPersonaOff")));
        // A pill without an action cannot react to a tap; that is how the pills are switched off
        // while another caption source is chosen.
        QVERIFY(!pill("gvPersona-warm")->onTap);
        QVERIFY(!desk->styleDrawer()->findChild<GvButton *>(QStringLiteral("gvAiButton")));
        desk->editor().setCaptionSource(QStringLiteral("ai"));
        desk->changed();
        QVERIFY(pill("gvPersona-warm")->onTap);
        tap(pill("gvPersona-warm"));
        QCOMPARE(desk->editor().personaKey, std::optional<QString>(QStringLiteral("warm")));
        // The button for AI captions was absent before and is there and usable now that the source
        // is "ai".
        QVERIFY(desk->styleDrawer()->findChild<GvButton *>(QStringLiteral("gvAiButton"))->active());
    }

    void drawerSamplesLeft_data()
    {
        QTest::addColumn<int>("used");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("note");
        // What is left is the limit less the used, shown as at most 99: 10 - 3 gives 7 and 500 - 0
        // gives 99. At 10 of 10, and also at 12 of 10, the note says the samples are used up and
        // no negative number appears.
        QTest::newRow("some left") << 3 << 10 << "今天还能看 7 次 5 秒样片";
        QTest::newRow("capped at 99") << 0 << 500 << "今天还能看 99 次 5 秒样片";
        QTest::newRow("used up") << 10 << 10 << "今天的样片次数用完了,可以直接生成";
        QTest::newRow("over") << 12 << 10 << "今天的样片次数用完了,可以直接生成";
    }
    void drawerSamplesLeft()
    {
        QFETCH(int, used);
        QFETCH(int, limit);
        QFETCH(QString, note);
        GrowthVideoDesk *desk = open(3);
        // Set before the drawer opens, so its foot is written with these numbers.
        desk->editor().sampleUsed = used;
        desk->editor().sampleLimit = limit;
        desk->openDrawer(GvDrawerTab::style);
        QCOMPARE(desk->styleDrawer()->footNote(), note);
        // The button follows the real numbers and not the capped one: it is usable just as long as
        // fewer are used than allowed.
        QCOMPARE(desk->styleDrawer()->findChild<GvButton *>(QStringLiteral("gvDrawerSample"))->active(), used < limit);
    }

    // The finished card: save-as, the export dialog and the player get the work; the posting text
    // goes to the clipboard; an album reply of 0 still marks it; service text shows literally.
    void doneCard()
    {
        f->server.on("POST", kDraft, ok(draftOf(3)));
        // The title looks like markup, to see that it is shown and passed on as plain characters.
        // Only one cover address is given, so the card counts one cover.
        const QJsonObject work{{"project_id", 90},
                               {"status", "done"},
                               {"title", "<b>小橘</b><img src=x>"},
                               {"url", "https://v.example/90.mp4"},
                               {"cover_xhs_url", "https://v.example/90x.jpg"},
                               {"names", QJsonObject{{"video", "小橘.mp4"}}}};
        f->server.on("GET", QStringLiteral("/api/admin/growth-video/projects/90"), ok(work));
        f->server.on("POST", QStringLiteral("/api/admin/growth-video/projects/90/album"), ok(QJsonObject{{"video_id", 0}}));
        // A session in stage "done" with a project id is what brings a desk up on the finished
        // card. It has to be filled before the desk is made.
        auto s = GrowthTaskCenter::instance().sessionFor(QStringLiteral("12@1"), 12);
        s->config = GrowthConfig{};
        s->projectId = 90;
        s->stage = QStringLiteral("done");
        QList<MediaExportRequest> exports;
        QStringList saved, played;
        // The fakes take the place of the real dialogs and write down what they were given. They
        // refer to the lists above, and cleanup() removes them.
        GrowthVideoDesk::links.exportToFolder = [&exports](QWidget *, MediaExportRequest r) -> QCoro::Task<bool> {
            exports.append(r);
            co_return true;
        };
        GrowthVideoDesk::links.saveAs = [&saved](QWidget *, bool, MediaSaveSpec spec, QString url) -> QCoro::Task<> {
            // Address, key and file name of the one item. The defaults keep a missing key or name
            // from ending the test early; it then shows as an empty string in the comparison.
            saved << url << spec.keys.value(0).value_or(QString()) << spec.names.value(0).value_or(QString());
            co_return;
        };
        GrowthVideoDesk::links.play = [&played](QWidget *, QString url, QString title, std::optional<MediaSaveSpec>)
            -> QCoro::Task<> {
            played << url << title;
            co_return;
        };
        auto *desk = new GrowthVideoDesk(QJsonObject{{"id", "12@1"}, {"name", "小橘"}}, &win->w);
        win->w.layout()->addWidget(desk);
        desk->show();
        QTRY_COMPARE(desk->stage(), GvStage::done);
        QTRY_VERIFY(desk->findChild<QWidget *>(QStringLiteral("gvDoneActions")));
        auto *title = desk->findChild<QLabel *>(QStringLiteral("gvResultTitle"));
        QCOMPARE(title->text(), QStringLiteral("<b>小橘</b><img src=x>"));
        QCOMPARE(title->textFormat(), Qt::PlainText);
        QCOMPARE(desk->findChild<QLabel *>(QStringLiteral("gvCoversCount"))->text(), QStringLiteral("封面 1 张"));
        tap(desk->findChild<GvButton *>(QStringLiteral("gvSaveAs")));
        // The work is saved under the key "gv:90" and the file name the service gave it, not one
        // made from the title.
        QTRY_COMPARE(saved, (QStringList{"https://v.example/90.mp4", "gv:90", "小橘.mp4"}));
        tap(desk->findChild<GvButton *>(QStringLiteral("gvSaveCovers")));
        QTRY_COMPARE(exports.size(), 1);
        QCOMPARE(exports.first().items.size(), 1); // the covers only: the one 3:4 cover
        tap(desk->findChild<GvButton *>(QStringLiteral("gvExportFolder")));
        QTRY_COMPARE(exports.size(), 2);
        // The folder export holds the film and its cover, one more than the export of the covers
        // alone.
        QCOMPARE(exports.last().items.size(), 2);
        tap(desk->findChild<QWidget *>(QStringLiteral("gvPlayer")));
        QTRY_COMPARE(played, (QStringList{"https://v.example/90.mp4", "<b>小橘</b><img src=x>"}));
        tap(desk->findChild<GvButton *>(QStringLiteral("gvCopyText")));
        QVERIFY(log->shown.contains(QStringLiteral("文案已复制,去抖音 / 小红书粘贴就行")));
        QVERIFY(!QGuiApplication::clipboard()->text().isEmpty());
        tap(desk->findChild<GvButton *>(QStringLiteral("gvAlbum")));
        QTRY_COMPARE(desk->findChild<GvButton *>(QStringLiteral("gvAlbum"))->label(), QStringLiteral("已在视频集"));
        QVERIFY(!desk->findChild<GvButton *>(QStringLiteral("gvAlbum"))->active());
        // The service answered with video id 0. The work is still marked as being in the album,
        // with 1 kept as its id.
        QCOMPARE(desk->project()->albumVideoId, std::optional<qint64>(1));
    }

    // "存到文件夹" hands the film and its covers over with what the manifest writes of them:
    // the day its materials reach, the cat's day number and the weight then, the hook as note.
    void doneCardExportCarriesTheFilmsFacts()
    {
        QJsonObject draft = draftOf(3);
        QJsonArray infos;
        const struct {
            const char *day;
            int dayNo;
            int grams;
        } shots[] = {{"2026-03-01", 30, 600}, {"2026-04-20", 80, 1250}, {"2026-04-10", 70, 0}};
        for (int i = 0; i < 3; ++i) {
            QJsonObject o = info(QStringLiteral("m%1").arg(i + 1));
            o.insert("date", *CalendarDate::encode(QDate::fromString(QString::fromLatin1(shots[i].day), Qt::ISODate)));
            o.insert("day_no", shots[i].dayNo);
            // A weight of 0 is left out of the answer altogether, as for a day without a weighing.
            if (shots[i].grams > 0)
                o.insert("weight_g", shots[i].grams);
            infos.append(o);
        }
        draft.insert("segments", infos);
        f->server.on("POST", kDraft, ok(draft));
        const QJsonObject work{{"project_id", 91},
                               {"status", "done"},
                               {"title", "小橘的成长"},
                               {"hook", " 80 天长到 1.25 kg "},
                               {"url", "https://v.example/91.mp4"},
                               {"cover_url", "https://v.example/91c.jpg"},
                               {"cover_xhs_url", "https://v.example/91x.jpg"}};
        f->server.on("GET", QStringLiteral("/api/admin/growth-video/projects/91"), ok(work));
        auto s = GrowthTaskCenter::instance().sessionFor(QStringLiteral("12@1"), 12);
        // The film's own arrangement, m1 to m3 by key only. Their days and weights come from the
        // draft's materials with the same keys.
        GrowthConfig film;
        for (const char *key : {"m1", "m2", "m3"}) {
            GrowthSegCfg seg;
            seg.key = QString::fromLatin1(key);
            film.segments.append(seg);
        }
        s->config = film;
        s->projectId = 91;
        s->stage = QStringLiteral("done");
        QList<MediaExportRequest> exports;
        GrowthVideoDesk::links.exportToFolder = [&exports](QWidget *, MediaExportRequest r) -> QCoro::Task<bool> {
            exports.append(r);
            co_return true;
        };
        auto *desk = new GrowthVideoDesk(QJsonObject{{"id", "12@1"}, {"name", "小橘"}}, &win->w);
        win->w.layout()->addWidget(desk);
        desk->show();
        QTRY_COMPARE(desk->stage(), GvStage::done);
        QTRY_VERIFY(desk->findChild<GvButton *>(QStringLiteral("gvExportFolder")));
        // The facts are worked out from the segments, so the export waits until the three of them
        // are there.
        QTRY_COMPARE(desk->editor().config.segments.size(), 3);
        tap(desk->findChild<GvButton *>(QStringLiteral("gvExportFolder")));
        QTRY_COMPARE(exports.size(), 1);
        // The film and its two covers.
        QCOMPARE(exports.first().items.size(), 3);
        for (const MediaWallItem &item : exports.first().items) {
            // Each item carries the facts of the second shot: its day, day number 80 and 1250 g.
            QCOMPARE(item.date, std::optional<QDate>(QDate(2026, 4, 20)));
            QCOMPARE(item.dayNo, std::optional<qint64>(80));
            QCOMPARE(item.weightG, std::optional<qint64>(1250));
            QVERIFY(item.record);
            // The hook came with a space at either end and is handed over without them.
            QCOMPARE(item.record->note, std::optional<QString>(QStringLiteral("80 天长到 1.25 kg")));
        }
    }

    // The finished card's writes are told: "加入视频集" leaves its button on "已在视频集" and the
    // cat's media wall open beside the desk reads its album again; "删除" tells the work gone
    // (the works lists drop it) and, the work being in the album, the wall reads it again.
    void doneCardWritesAreTold()
    {
        f->server.on("POST", kDraft, ok(draftOf(3)));
        const QString wallPath = QStringLiteral("/api/admin/cats/12/media");
        f->server.on("GET", wallPath,
                     ok(QJsonObject{{"items", QJsonArray{}}, {"total", 0}, {"counts", QJsonObject{{"all", 0}}}}));
        f->server.on("GET", QStringLiteral("/api/admin/growth-video/projects/90"),
                     ok(QJsonObject{{"project_id", 90}, {"status", "done"}, {"title", "小橘"},
                                    {"url", "https://v.example/90.mp4"}}));
        f->server.on("POST", QStringLiteral("/api/admin/growth-video/projects/90/album"), ok(QJsonObject{{"video_id", 7}}));
        f->server.on("DELETE", QStringLiteral("/api/admin/content/projects/90"), ok(QJsonObject{}));
        // The wall knows the cat as "12" and the desk as "12@1". The notices use the plain number,
        // so the wall can recognise its cat.
        auto *wall = new CatMediaWall(QJsonObject{{"id", "12"}, {"name", "小橘"}}, &win->w);
        win->w.layout()->addWidget(wall);
        wall->show();
        // The first read must have gone out and the wall have finished loading before reads are
        // counted; otherwise that read could be taken for an answer to the notice.
        QVERIFY(f->server.waitForPath(wallPath));
        auto s = GrowthTaskCenter::instance().sessionFor(QStringLiteral("12@1"), 12);
        s->config = GrowthConfig{};
        s->projectId = 90;
        s->stage = QStringLiteral("done");
        auto *desk = new GrowthVideoDesk(QJsonObject{{"id", "12@1"}, {"name", "小橘"}}, &win->w);
        win->w.layout()->addWidget(desk);
        desk->show();
        QTRY_COMPARE(desk->stage(), GvStage::done);
        QTRY_VERIFY(desk->findChild<GvButton *>(QStringLiteral("gvAlbum")));
        QTRY_VERIFY(!wall->loading());
        const int wallReads = f->server.count(wallPath);
        // Two signals: changed for something that was written, removed for something that is gone.
        QSignalSpy told(&RecordChanges::instance(), &RecordChanges::changed);
        QSignalSpy gone(&RecordChanges::instance(), &RecordChanges::removed);
        tap(desk->findChild<GvButton *>(QStringLiteral("gvAlbum")));
        QTRY_COMPARE(desk->findChild<GvButton *>(QStringLiteral("gvAlbum"))->label(), QStringLiteral("已在视频集"));
        QVERIFY(!desk->findChild<GvButton *>(QStringLiteral("gvAlbum"))->active());
        // One notice, about the cat and not the work, since the album belongs to the cat. It is
        // what makes the wall read again.
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().mid(0, 2), (QVariantList{RecordChanges::cat, QStringLiteral("12")}));
        QVERIFY(f->server.waitForPath(wallPath, wallReads + 1));

        QWidget *del = desk->findChild<QWidget *>(QStringLiteral("gvDeleteLink"));
        QVERIFY(del);
        tap(del);
        // The deletion asks first. Only the tap on "confirm" sends it, and the work's path is then
        // hit exactly once.
        QTRY_VERIFY(win->route() && win->route()->findChild<QWidget *>(QStringLiteral("confirm"))->isVisible());
        OverlayWindow::tap(win->route()->findChild<QWidget *>(QStringLiteral("confirm")));
        QTRY_COMPARE(f->server.count("DELETE", QStringLiteral("/api/admin/content/projects/90")), 1);
        QTRY_COMPARE(desk->stage(), GvStage::compose);
        // The work is told as removed once. The second changed notice checked below is again the
        // cat's, because the deleted film was in its album.
        QCOMPARE(gone.size(), 1);
        QCOMPARE(gone.first(), (QVariantList{RecordChanges::work, QStringLiteral("90")}));
        QCOMPARE(told.size(), 2);
        QVERIFY(f->server.waitForPath(wallPath, wallReads + 2));
    }

    // A finished work in the album, then the cat's dossier beside the desk removes that video from
    // the video album (its own write on the service): the desk's card follows, back on "加入视频集".
    void doneCardFollowsTheDossiersAlbum()
    {
        f->server.on("POST", kDraft, ok(draftOf(3)));
        const QString video = QStringLiteral("https://v.example/90.mp4");
        // Shared by the handlers below, so the scripted service behaves as one: a write to the
        // cat's videos changes what a later read of the work says.
        bool inAlbum = true;
        // The work names its album video only while it is in the album. A missing id is what sends
        // the card back to "加入视频集".
        f->server.on("GET", QStringLiteral("/api/admin/growth-video/projects/90"), [&inAlbum, video](const RecordedRequest &) {
            QJsonObject work{{"project_id", 90}, {"status", "done"}, {"title", "小橘"}, {"url", video}};
            if (inAlbum)
                work.insert("album_video_id", 7);
            return ok(work);
        });
        QJsonObject cat{{"id", 12}, {"name", "小橘"}, {"videos", QJsonArray{QJsonObject{{"id", 7}, {"url", video}}}}};
        f->server.on("GET", QStringLiteral("/api/admin/cats/detail/12"),
                     [&cat](const RecordedRequest &) { return Answer::json(QJsonObject{{"data", cat}}); });
        // Keeps the list of videos as sent, for the next read of the cat, and works out from it
        // whether the film is still among them.
        f->server.on("POST", QStringLiteral("/api/admin/cats/12/videos/add"), [&cat, &inAlbum](const RecordedRequest &r) {
            cat.insert("videos", r.jsonObject().value("video_objects_json"));
            inAlbum = r.jsonObject().value("video_objects_json").toString().contains(u"90.mp4");
            return Answer::json(QJsonObject{});
        });
        auto s = GrowthTaskCenter::instance().sessionFor(QStringLiteral("12@1"), 12);
        s->config = GrowthConfig{};
        s->projectId = 90;
        s->stage = QStringLiteral("done");
        auto *desk = new GrowthVideoDesk(QJsonObject{{"id", "12@1"}, {"name", "小橘"}}, &win->w);
        win->w.layout()->addWidget(desk);
        desk->show();
        QTRY_COMPARE(desk->stage(), GvStage::done);
        QTRY_VERIFY(desk->findChild<GvButton *>(QStringLiteral("gvAlbum")));
        QCOMPARE(desk->findChild<GvButton *>(QStringLiteral("gvAlbum"))->label(), QStringLiteral("已在视频集"));
        auto *dossier = new CatDetailPanel(QStringLiteral("12"), false, &win->w);
        win->w.layout()->addWidget(dossier);
        dossier->show();
        QTRY_VERIFY(dossier->hasRecord());
        // Runs up to the question and waits there. The task is kept and awaited only after the
        // confirmation, as awaiting it earlier would stand in the way of the tap that ends it.
        QCoro::Task<> removing = dossier_album::deleteVideo(dossier, QJsonObject{{"url", video}});
        QTRY_VERIFY(win->route() && win->route()->findChild<QWidget *>(QStringLiteral("confirm")));
        OverlayWindow::tap(win->route()->findChild<QWidget *>(QStringLiteral("confirm")));
        await(std::move(removing));
        QCOMPARE(f->server.count("POST", QStringLiteral("/api/admin/cats/12/videos/add")), 1);
        // Nobody touched the desk: it has heard of the change, read its work again and found no
        // album id. The button is offered once more and the card stays finished.
        QTRY_COMPARE(desk->findChild<GvButton *>(QStringLiteral("gvAlbum"))->label(), QStringLiteral("加入视频集"));
        QVERIFY(desk->findChild<GvButton *>(QStringLiteral("gvAlbum"))->active());
        QCOMPARE(desk->stage(), GvStage::done);
    }

    // What the finished card reads again on another view's notice: its cat and its own work read the
    // work and the works list; another cat nothing; another work the list only; its work deleted
    // elsewhere leaves the desk on compose with the deletion's notice.
    void doneCardFollowsNoticesOfItsCatAndWork_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<int>("workReads");
        QTest::addColumn<int>("listReads");
        // The columns are kind, id, whether it is a removal, and then how many further reads of
        // the work and of the list are expected. The desk itself has work 90 of cat 12.
        QTest::newRow("its cat") << RecordChanges::cat << "12" << false << 1 << 1;
        QTest::newRow("another cat") << RecordChanges::cat << "13" << false << 0 << 0;
        QTest::newRow("its work") << RecordChanges::work << "90" << false << 1 << 1;
        QTest::newRow("another work") << RecordChanges::work << "91" << false << 0 << 1;
        QTest::newRow("another work removed") << RecordChanges::work << "91" << true << 0 << 1;
        // The work is not read again when it is gone; only the list is, and the desk leaves the
        // finished card.
        QTest::newRow("its work removed") << RecordChanges::work << "90" << true << 0 << 1;
        QTest::newRow("a care record") << RecordChanges::careRecord << "12" << false << 0 << 0;
    }
    void doneCardFollowsNoticesOfItsCatAndWork()
    {
        QFETCH(QString, kind);
        QFETCH(QString, id);
        QFETCH(bool, removed);
        QFETCH(int, workReads);
        QFETCH(int, listReads);
        f->server.on("POST", kDraft, ok(draftOf(3)));
        const QString workPath = QStringLiteral("/api/admin/growth-video/projects/90");
        const QString listPath = QStringLiteral("/api/admin/cats/12/growth-videos");
        f->server.on("GET", workPath, ok(QJsonObject{{"project_id", 90}, {"status", "done"}, {"url", "https://v.example/90.mp4"}}));
        auto s = GrowthTaskCenter::instance().sessionFor(QStringLiteral("12@1"), 12);
        s->config = GrowthConfig{};
        s->projectId = 90;
        s->stage = QStringLiteral("done");
        auto *desk = new GrowthVideoDesk(QJsonObject{{"id", "12@1"}, {"name", "小橘"}}, &win->w);
        win->w.layout()->addWidget(desk);
        desk->show();
        QTRY_COMPARE(desk->stage(), GvStage::done);
        // The list read of the opening must be over, since the counts below start from this one.
        QTRY_COMPARE(f->server.count("GET", listPath), 1);
        const int works = f->server.count("GET", workPath);
        if (removed)
            RecordChanges::instance().tellRemoved(kind, id);
        else
            RecordChanges::instance().tell(kind, id);
        QTRY_COMPARE(f->server.count("GET", listPath), 1 + listReads);
        QTRY_COMPARE(f->server.count("GET", workPath), works + workReads);
        // The QTRY checks pass as soon as the number is reached, or at once when none is expected.
        // The pause gives a surplus read time to arrive before the counts are compared again.
        QTest::qWait(50);
        QCOMPARE(f->server.count("GET", listPath), 1 + listReads);
        QCOMPARE(f->server.count("GET", workPath), works + workReads);
        const bool gone = removed && id == u"90";
        QCOMPARE(desk->stage(), gone ? GvStage::compose : GvStage::done);
        // The desk lets go of the project id together with the card, so nothing further is asked
        // for a deleted work.
        QCOMPARE(desk->projectId().has_value(), !gone);
        if (gone)
            QCOMPARE(desk->notice(), QStringLiteral("这条成长视频已经删掉了"));
    }

    // The finished card's sizes and places: wide, the player, 24, the texts, 24, a 240-px action
    // column in one row; narrow, one column with the player centred; the covers strip, the action
    // column's gaps and the decisions at their line height, all read off the laid-out card.
    void doneCardPlaces_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<QSize>("player");
        // The width is fixed and the height follows 9:16: 240 x 16 / 9 is 426.7, so 427, and 200
        // gives 355.6, so 356. At 3:4 the same tall box is used, and only 1:1 gets a square.
        QTest::newRow("wide, 9:16") << 1280 << "9:16" << QSize(240, 427);
        QTest::newRow("wide, 3:4 takes the tall box") << 1280 << "3:4" << QSize(240, 427);
        QTest::newRow("wide, 1:1 is square") << 1280 << "1:1" << QSize(240, 240);
        QTest::newRow("narrow, 9:16") << 700 << "9:16" << QSize(200, 356);
    }
    void doneCardPlaces()
    {
        QFETCH(int, width);
        QFETCH(QString, ratio);
        QFETCH(QSize, player);
        QJsonArray decisions;
        // Seven, one more than the card lists, so the limit of six shows.
        for (int i = 1; i <= 7; ++i)
            decisions.append(QStringLiteral("第 %1 条说明").arg(i));
        f->server.on("POST", kDraft, ok(draftOf(3)));
        f->server.on("GET", QStringLiteral("/api/admin/growth-video/projects/90"),
                     ok(QJsonObject{{"project_id", 90},
                                    {"status", "done"},
                                    {"title", "小橘的第一个月"},
                                    {"ratio", ratio},
                                    {"hook", "30 天,长了 1 斤"},
                                    {"decisions", decisions},
                                    {"url", "https://v.example/90.mp4"},
                                    {"cover_url", "https://v.example/90.jpg"},
                                    {"cover_xhs_url", "https://v.example/90x.jpg"}}));
        auto s = GrowthTaskCenter::instance().sessionFor(QStringLiteral("12@1"), 12);
        s->config = GrowthConfig{};
        s->projectId = 90;
        s->stage = QStringLiteral("done");
        // Sized before the desk is made, so the card is built for this width from the start.
        win->w.resize(width, 900);
        auto *desk = new GrowthVideoDesk(QJsonObject{{"id", "12@1"}, {"name", "小橘"}}, &win->w);
        win->w.layout()->addWidget(desk);
        desk->show();
        // Every answer in (the work, the draft, the works list) and drawn from them; a later answer
        // would build the card afresh.
        QTRY_VERIFY(f->server.count(QStringLiteral("/api/admin/cats/12/growth-videos")) >= 1 &&
                    f->server.count(kDraft) >= 1 && !desk->loading());
        QTRY_VERIFY(desk->findChild<QWidget *>(QStringLiteral("gvDoneActions")) &&
                    desk->findChild<QWidget *>(QStringLiteral("gvDoneActions"))->isVisible());
        QCoreApplication::processEvents();
        QTRY_COMPARE(desk->width(), width);
        // The places are read relative to the card. It is found by going up from the player: first
        // the content inside the padding, then the card itself.
        QWidget *play = desk->findChild<QWidget *>(QStringLiteral("gvPlayer"));
        QWidget *content = play->parentWidget();
        QWidget *card = content->parentWidget();
        QWidget *texts = desk->findChild<QLabel *>(QStringLiteral("gvResultTitle"))->parentWidget();
        QWidget *actions = desk->findChild<QWidget *>(QStringLiteral("gvDoneActions"));
        QVERIFY(card && texts && actions);
        const auto at = [card](QWidget *w) { return QRect(w->mapTo(card, QPoint()), w->size()); };
        // Waits until the card has grown round its last control; before that the layout is not
        // finished.
        QTRY_VERIFY(at(actions).bottom() < card->height());
        QCOMPARE(play->size(), player);
        QCOMPARE(at(content).topLeft(), QPoint(24, 24));
        const QRect p = at(play), t = at(texts), a = at(actions);
        // From 820 on the card is one row, below it one column, with 24 and 16 px between the
        // parts.
        if (width >= 820) {
            QCOMPARE(p.topLeft(), QPoint(24, 24));
            QCOMPARE(t.left() - p.right() - 1, 24);
            QCOMPARE(a.left() - t.right() - 1, 24);
            QCOMPARE(a.width(), 240);
            QCOMPARE(a.right(), card->width() - 24 - 1);
            QCOMPARE(a.top(), 24);
        } else {
            // Twice the left edge plus the width equals the card's width exactly when the room on
            // both sides is the same, with no halves to round.
            QCOMPARE(p.left() * 2 + p.width(), card->width()); // the player centred
            QCOMPARE(t.top() - p.bottom() - 1, 16);
            QCOMPARE(a.top() - t.bottom() - 1, 16);
            QCOMPARE(t.width(), content->width());
        }
        // The card stands in the body's padding, centred, at most 980 wide.
        const int pad = width >= 820 ? 24 : 16;
        QWidget *page = card->parentWidget();
        // A page 1280 wide leaves 1232 between the paddings, so the limit of 980 holds; one of 700
        // leaves 668, and the card takes that.
        QCOMPARE(card->width(), std::min(980, page->width() - 2 * pad));
        QCOMPARE(std::abs(card->x() * 2 + card->width() - page->width()) <= 1, true);
        QCOMPARE(card->y(), pad);
        QCOMPARE(desk->findChild<QWidget *>(QStringLiteral("gvResultBar"))->height(), 48);

        // Covers: 34 × 60 and 45 × 60, 6 apart inside 10 px, then 12 px to the count.
        const QList<QWidget *> thumbs = desk->findChildren<QWidget *>(QStringLiteral("gvCoverThumb"));
        QCOMPARE(thumbs.size(), 2);
        QWidget *strip = thumbs[0]->parentWidget();
        // At a height of 60, 9:16 is 33.75 wide, drawn as 34, and 3:4 is 45. The second begins
        // after the 10 px inset, the first thumbnail and the 6 px gap, at 50.
        QCOMPARE(thumbs[0]->geometry(), QRect(10, 10, 34, 60));
        QCOMPARE(thumbs[1]->geometry(), QRect(10 + 34 + 6, 10, 45, 60));
        QCOMPARE(desk->findChild<QWidget *>(QStringLiteral("gvCoversCount"))->x() - thumbs[1]->geometry().right() - 1, 12);
        QCOMPARE(desk->findChild<QWidget *>(QStringLiteral("gvSaveCovers"))->height(), 32);
        QCOMPARE(strip->height(), 80);

        // The first six decisions, each at a line height of 1.5 (12 px: 18 a line).
        const QList<QLabel *> listed = desk->findChildren<QLabel *>(QStringLiteral("gvDecision"));
        QCOMPARE(listed.size(), 6);
        for (QLabel *d : listed)
            QCOMPARE(d->height(), 18);
        // Wrapped, each line 18 px on.
        const int half = QFontMetrics(listed[0]->font()).horizontalAdvance(listed[0]->text()) * 2 / 3;
        QCOMPARE(listed[0]->heightForWidth(half), 2 * 18);

        // Actions: buttons 8 apart, the note 4 below the first and 8 above the next, the links
        // 12 below the last button, 16 apart and centred in the column; each button with its icon.
        const QStringList order{QStringLiteral("gvExportFolder"), QStringLiteral("gvSaveAs"), QStringLiteral("gvCopyText"),
                                QStringLiteral("gvAlbum"), QStringLiteral("gvEditAgain")};
        const QStringList icons{QStringLiteral("folder"), QStringLiteral("save"), QStringLiteral("content_copy"),
                                QStringLiteral("video_library"), QStringLiteral("edit")};
        // The rectangle of the button before, from which each gap is measured. It is invalid for
        // the first one, which has nothing above it.
        QRect prev;
        for (const QString &name : order) {
            QVERIFY2(actions->findChild<QWidget *>(name), qPrintable(name));
            const QString icon = actions->findChild<GvButton *>(name)->icon();
            // The icon is a single character of an icon font, so the glyph it draws is compared
            // with the name expected at the same place in the list.
            QVERIFY2(icon.size() == 1 && drawsIcon(icon.at(0).unicode(), icons.at(order.indexOf(name))), qPrintable(name));
            const QRect r = actions->findChild<QWidget *>(name)->geometry();
            QCOMPARE(r.width(), actions->width());
            // Between the first and the second button stands the note, so the gap is checked in
            // two parts: 4 px above the note and 8 below. The note has no name and is told by its
            // 11-px type.
            if (name == u"gvSaveAs") {
                QLabel *note = nullptr;
                for (QLabel *l : actions->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
                    if (l->font().pixelSize() == 11)
                        note = l;
                QVERIFY(note);
                QCOMPARE(note->y() - prev.bottom() - 1, 4);
                QCOMPARE(r.top() - note->geometry().bottom() - 1, 8);
            } else if (prev.isValid()) {
                QCOMPARE(r.top() - prev.bottom() - 1, 8);
            }
            prev = r;
        }
        // A work brought back from the desk's session is the editor's: its one link, "删除", centred.
        QVERIFY(desk->handoff() && !actions->findChild<QWidget *>(QStringLiteral("gvReviewLink")));
        QWidget *del = actions->findChild<QWidget *>(QStringLiteral("gvDeleteLink"));
        QVERIFY(del);
        QCOMPARE(del->y() - prev.bottom() - 1, 12);
        // The link is centred in the column; one pixel is let through for an odd remainder.
        QVERIFY(std::abs(del->x() * 2 + del->width() - actions->width()) <= 1);
    }

    // For a person to look at: the compose screen at three widths, both drawer tabs, the finished card.
    void pictures()
    {
        const QString dir = screenshotDir(QStringLiteral("growth_video"));
        // Has to be set before the init() calls below, which make the window from it.
        themed = true;
        const QJsonArray hooks{QJsonObject{{"type", "data"}, {"lines", QJsonArray{"30 天", "长了 1 斤"}}},
                               QJsonObject{{"type", "story"}, {"lines", QJsonArray{"从巴掌大到一只小胖猫"}}}};
        for (const int width : {1280, 900, 700}) {
            // A fresh window per width.
            cleanup();
            init();
            GrowthVideoDesk *desk = open(5, QSize(width, 760), hooks);
            QTRY_COMPARE(desk->composeView()->width(), width);
            QTRY_VERIFY(desk->findChild<QWidget *>(QStringLiteral("gvRightColumn"))->isVisible());
            QVERIFY(win->w.grab().save(dir + QStringLiteral("/desk_compose_%1.png").arg(width)));
            if (width == 1280) {
                openDrawer(desk, GvDrawerTab::style);
                QVERIFY(win->w.grab().save(dir + QStringLiteral("/desk_drawer_style.png")));
                desk->openDrawer(GvDrawerTab::hook);
                QTRY_VERIFY(desk->styleDrawer()->customField()->isVisible());
                // With five segments the thumbnails run from 0 to 4, so the last one being visible
                // means the row is complete for the picture.
                QTRY_VERIFY(desk->styleDrawer()->findChild<QWidget *>(QStringLiteral("gvCoverFrame-4")) &&
                            desk->styleDrawer()->findChild<QWidget *>(QStringLiteral("gvCoverFrame-4"))->isVisible());
                QVERIFY(win->w.grab().save(dir + QStringLiteral("/desk_drawer_hook.png")));
            }
        }
        cleanup();
        init();
        f->server.on("GET", QStringLiteral("/api/admin/growth-video/projects/90"),
                     ok(QJsonObject{{"project_id", 90},
                                    {"status", "done"},
                                    {"title", "小橘的第一个月"},
                                    {"hook", "30 天,长了 1 斤"},
                                    {"duration", 21.5},
                                    {"decisions", QJsonArray{"按日龄排序", "开头用数据型"}},
                                    {"url", "https://v.example/90.mp4"},
                                    {"cover_url", "https://v.example/90.jpg"},
                                    {"cover_xhs_url", "https://v.example/90x.jpg"}}));
        auto s = GrowthTaskCenter::instance().sessionFor(QStringLiteral("12@1"), 12);
        s->config = GrowthConfig{};
        s->projectId = 90;
        s->stage = QStringLiteral("done");
        // The server is new since the last init(), so the draft has to be scripted again before
        // this desk is made.
        f->server.on("POST", kDraft, ok(draftOf(3)));
        win->w.resize(1280, 760);
        auto *desk = new GrowthVideoDesk(QJsonObject{{"id", "12@1"}, {"name", "小橘"}}, &win->w);
        win->w.layout()->addWidget(desk);
        desk->show();
        QTRY_VERIFY(desk->findChild<QWidget *>(QStringLiteral("gvDoneActions")) &&
                    desk->findChild<QWidget *>(QStringLiteral("gvDoneActions"))->isVisible());
        QVERIFY(win->w.grab().save(dir + QStringLiteral("/desk_done.png")));
        // The same test object serves the functions that follow, whose windows are to be plain
        // again.
        themed = false;
    }

    // Read-only: the album and delete are not offered, and nothing is sent.
    void doneCardReadOnly()
    {
        f->server.on("POST", kDraft, ok(draftOf(3)));
        f->server.on("GET", QStringLiteral("/api/admin/growth-video/projects/90"),
                     ok(QJsonObject{{"project_id", 90}, {"status", "done"}, {"url", "https://v.example/90.mp4"}}));
        auto s = GrowthTaskCenter::instance().sessionFor(QStringLiteral("12@1"), 12);
        s->config = GrowthConfig{};
        s->projectId = 90;
        s->stage = QStringLiteral("done");
        auto *desk = new GrowthVideoDesk(QJsonObject{{"id", "12@1"}, {"name", "小橘"}}, &win->w);
        win->w.layout()->addWidget(desk);
        desk->show();
        QTRY_VERIFY(desk->findChild<QWidget *>(QStringLiteral("gvDoneActions")));
        // Switched on with the card already on screen, so changed() must redraw it. The album
        // button stays but cannot be used, and the delete link is gone.
        Backend::setReadOnly(true);
        desk->changed();
        QVERIFY(!desk->findChild<GvButton *>(QStringLiteral("gvAlbum"))->active());
        QVERIFY(!desk->findChild<QWidget *>(QStringLiteral("gvDeleteLink")));
        // The flag is static and cleanup() does not touch it, so it is put back here for the tests
        // that follow.
        Backend::setReadOnly(false);
    }
};

MEWSTEAD_TEST(TestGvDeskScreens)
#include "test_gv_desk_screens.moc"
