// The desk's repairs through its dialogs and the re-render: Enter opens the
// segment dialog and its patch lands; "换一段再生成" swaps the failed material
// through the picker; a work of the growth editor is rendered again from its
// stored document through a recording fake of the re-render.

#include "desktop/app/backend/backend.h"
#include "desktop/app/growth/growth_task_center.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/growth_video/desk/growth_video_desk.h"
#include "desktop/features/growth_video/desk/gv_compose.h"
#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/desk/gv_desk_rerender.h"
#include "desktop/features/growth_video/desk/gv_material_picker.h"
#include "desktop/features/growth_video/desk/gv_seg_table.h"
#include "desktop/features/growth_video/desk/gv_segment_dialog.h"
#include "desktop/kit/base/net_img.h"
#include "shared/core/gv4/export/gv_rerender.h"
#include "shared/domain/growth/gv_export_records.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace mewstead::test;

namespace {

// Cat 12 is the number in the desk id "12@1". The same path also serves as the key when the
// fixture counts the requests received on it.
const QString kDraft = QStringLiteral("/api/admin/cats/12/growth-video/draft");
const QString kGenerate = QStringLiteral("/api/admin/cats/12/growth-video");

// The success envelope these tests script: code 0, with the payload under "data".
Answer ok(const QJsonValue &data)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

// A draft reply with n photos m1..mn. Each key appears twice: in "segments", which describes the
// material, and in "config.segments", which is the arrangement. draftOf(3) therefore gives m1, m2,
// m3 in both, in the same order, so an index into one is an index into the other.
QJsonObject draftOf(int n)
{
    QJsonArray infos, segs;
    for (int i = 1; i <= n; ++i) {
        const QString key = QStringLiteral("m%1").arg(i);
        infos.append(QJsonObject{{"key", key}, {"kind", "photo"}, {"url", QString(QStringLiteral("https://img.example/") + key)}});
        segs.append(QJsonObject{{"key", key}, {"trim_start", -1}, {"dur", 0}, {"speed", 1}});
    }
    return QJsonObject{{"cat", QJsonObject{{"name", "小橘"}}}, {"segments", infos}, {"config", QJsonObject{{"segments", segs}}}};
}

// Project 90 is the work that the editor cases open, so a task made here belongs to that work. An
// empty failedKey leaves the field at its default, so a task without a failed segment can be told
// from one that names a segment.
GrowthTask taskOf(qint64 id, const QString &status, const QString &failedKey = {})
{
    GrowthTask t;
    t.id = id;
    t.status = status;
    t.projectId = 90;
    if (!failedKey.isEmpty())
        t.failedKey = failedKey;
    return t;
}

// How the fake answers: none yields no result at all, task and refused yield a result whose ok
// flag is true or false, and the last three throw. The values travel as int through the data table
// of rerender() and are cast back there.
enum class Outcome { none, task, refused, tooFew, rejected, failure };

// The re-render as a recording fake: what it was asked, and one scripted outcome.
struct RerenderCall {
    qint64 cat = 0;
    qint64 project = 0;
    // Holds a key when one segment is to be left out, and nothing when the document is rendered
    // whole. The two must stay distinct, because rerender() compares the optional itself.
    std::optional<QString> drop;
    QString engine;
    int minClips = 0;
};

// Records into a list it does not own, so the list must outlive the fake. Here that is the test's
// member, which init() clears. The outcome is fixed at construction, and the desk gets its fake
// through the rerenderTools factory.
class FakeRerender final : public GvRerenderTool {
public:
    FakeRerender(Outcome outcome, QList<RerenderCall> *calls) : m_outcome(outcome), m_calls(calls) {}
    QCoro::Task<QString> engine() override { co_return QStringLiteral("volc"); }
    QCoro::Task<std::optional<GvExportResult>> run(qint64 catId, qint64 projectId, std::optional<QString> drop,
                                                   QString engine, int minClips) override
    {
        // Recorded before the outcome is played, so a run that ends in an exception is counted as
        // well.
        m_calls->append({catId, projectId, drop, engine, minClips});
        GvExportResult r;
        switch (m_outcome) {
        case Outcome::none:
            co_return std::nullopt;
        case Outcome::tooFew:
            throw GvRerenderTooFew();
        case Outcome::rejected:
            // The message carries markup on purpose: the rejected case expects to find it in the
            // toast character for character.
            throw GvRenderRejected(QStringLiteral("BAD_CLIP"), std::nullopt, QStringLiteral("<b>第 2 段</b>读不到"), {});
        case Outcome::failure:
            throw PlainException(QStringLiteral("boom"));
        case Outcome::refused:
            // A refusal is an ordinary result with ok false, not an exception, so the desk has to
            // look at the flag before it takes the task.
            r.result.ok = false;
            r.result.reason = QStringLiteral("busy");
            r.result.message = QStringLiteral("正在生成另一条");
            co_return r;
        case Outcome::task:
            r.result.ok = true;
            // Id 31 differs from the failed task 7 and from task 8 of a plain generation, so the
            // id alone tells which path the desk followed.
            r.result.task = taskOf(31, QStringLiteral("pending"));
            co_return r;
        }
        co_return std::nullopt;
    }

private:
    Outcome m_outcome;
    QList<RerenderCall> *m_calls;
};

} // namespace

class TestGvDeskRepairs : public QObject {
    Q_OBJECT

    std::unique_ptr<BackendFixture> f;
    // Declared after the backend fixture and reset before it in cleanup(), so the window goes
    // while the loopback server still stands.
    std::unique_ptr<OverlayWindow> win;
    ToastLog *log = nullptr;
    // What a poll of the task centre finds, by task id. An id that is not in here is answered with
    // nothing, and inserting a task is how a test makes a running generation change state.
    QHash<qint64, GrowthTask> polled;
    QList<RerenderCall> calls;

    GrowthTaskCenter &center() { return GrowthTaskCenter::instance(); }
    // Opens a desk on cat 12, or on one of its works when a project id is given, and returns once
    // loading is over and the skeleton has been replaced.
    GrowthVideoDesk *open(std::optional<qint64> projectId)
    {
        QJsonObject p{{"id", "12@1"}, {"name", "小橘"}};
        if (projectId)
            p.insert("projectId", *projectId);
        auto *desk = new GrowthVideoDesk(p, &win->w);
        win->w.layout()->addWidget(desk);
        desk->show();
        // The QTRY macros leave the enclosing function with a plain return, which a function
        // returning a pointer does not allow; the lambda gives them a void function to leave. A
        // timeout is recorded as a failure, and the desk is still returned.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!desk->loading() && desk->screen() != u"skeleton", 10000); }();
        return desk;
    }
    static GvButton *button(GrowthVideoDesk *desk, const char *name)
    {
        return desk->findChild<GvButton *>(QString::fromLatin1(name));
    }
    // A null widget fails the test here, but the return leaves only this helper: the calling test
    // runs on to its next check.
    static void tap(QWidget *w)
    {
        QVERIFY(w);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // A desk whose generation failed on `failedKey` (saying `error`): a work of the editor when `handoff`.
    GrowthVideoDesk *failedDesk(bool handoff, const QString &failedKey, const QString &error = {})
    {
        // The settings sent come back as sent, as the service does.
        f->server.on("POST", kDraft, [](const RecordedRequest &r) {
            // Starts from the four-photo draft. A request that already carries segments gets its
            // own config back, so a swapped segment survives the refresh that follows; a request
            // without any gets m1..m4.
            QJsonObject d = draftOf(4);
            if (!r.jsonObject().value("config").toObject().value("segments").toArray().isEmpty())
                d.insert("config", r.jsonObject().value("config"));
            return ok(d);
        });
        // Two ways to a running task 7. With handoff, the work 90 itself reports the task as
        // processing and the desk is opened by project id. Otherwise the cat's session is put into
        // the generating stage and the task centre is told to watch the task.
        if (handoff) {
            f->server.on("GET", QStringLiteral("/api/admin/growth-video/projects/90"),
                         ok(QJsonObject{{"project_id", 90}, {"task", QJsonObject{{"id", 7}, {"status", "processing"}}}}));
        } else {
            auto s = center().sessionFor(QStringLiteral("12@1"), 12);
            s->config = GrowthConfig{};
            s->taskId = 7;
            s->stage = QStringLiteral("generating");
            center().watch(taskOf(7, QStringLiteral("processing")), 12, QStringLiteral("小橘"), QStringLiteral("12@1"));
        }
        GrowthVideoDesk *desk = open(handoff ? std::optional<qint64>(90) : std::nullopt);
        // The desk must be seen generating before the failure is planted, so that the failure
        // reaches it through a poll and not as the state it loads with.
        [&] { QTRY_COMPARE(desk->stage(), GvStage::generating); }();
        GrowthTask failed = taskOf(7, QStringLiteral("failed"), failedKey);
        if (!error.isEmpty())
            failed.error = error;
        // Until now a poll for task 7 found nothing. From the next one on it finds the failed
        // task, and the desk moves on to the failed stage.
        polled.insert(7, failed);
        [&] { QTRY_COMPARE(desk->stage(), GvStage::failed); }();
        return desk;
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and again for each data row. The task centre is
    // a single shared instance, so it is reset first and only then given its interval, fetch and
    // account.
    void init()
    {
        f = std::make_unique<BackendFixture>();
        win = std::make_unique<OverlayWindow>(WindowSetup{.size = QSize(1000, 760), .activate = true});
        new QVBoxLayout(&win->w);
        log = new ToastLog(win->host()->toastLayer());
        polled.clear();
        calls.clear();
        center().reset();
        // A short interval lets a planted task state be picked up well within the waiting time of
        // the QTRY checks.
        center().interval = 10;
        center().fetchTask = [this](QString id) -> QCoro::Task<std::optional<GrowthTask>> {
            const qint64 n = id.toLongLong();
            co_return polled.contains(n) ? std::optional<GrowthTask>(polled.value(n)) : std::nullopt;
        };
        center().currentAccount = [] { return qint64(1); };
        f->server.on("GET", QStringLiteral("/api/admin/cats/12/growth-videos"), ok(QJsonObject{{"items", QJsonArray{}}}));
    }
    void cleanup()
    {
        // The desks go first, while the window, the task centre and the server they were opened
        // with still exist. Only direct children are taken, so no widget nested inside another one
        // in the list is deleted a second time.
        qDeleteAll(win->w.findChildren<GrowthVideoDesk *>(Qt::FindDirectChildrenOnly));
        // The factory and the read-only flag are static, so they would otherwise carry over into
        // the next test. The factory also captures this test object.
        GrowthVideoDesk::rerenderTools() = nullptr;
        Backend::setReadOnly(false);
        center().reset();
        win.reset();
        f.reset();
    }

    // Enter on the previewed row opens the segment dialog; its patch lands on that segment.
    void enterEditsSegment()
    {
        f->server.on("POST", kDraft, ok(draftOf(3)));
        GrowthVideoDesk *desk = open(std::nullopt);
        desk->setFocus();
        // previewed() can be -1 when the opening row is previewed instead of a segment. The range
        // check comes first because the value indexes the segments below.
        const int at = int(desk->previewed());
        QVERIFY(at >= 0 && at < 3);
        QTest::keyClick(desk, Qt::Key_Return);
        QTRY_VERIFY(win->inRoute<GvSegmentDialog>());
        // Indexes count from 0 and titles from 1: at index 0 the dialog is headed "第 1 段".
        QCOMPARE(win->route()->findChild<QLabel *>(QStringLiteral("gvDialogTitle"))->text(),
                 QString(QStringLiteral("第 ") + QString::number(at + 1) + QStringLiteral(" 段")));
        tap(win->route()->findChild<QWidget *>(QStringLiteral("segDlgPos-bottom")));
        tap(win->route()->findChild<GvButton *>(QStringLiteral("segDlgDone")));
        QTRY_COMPARE(desk->editor().config.segments.at(at).caption.position, QStringLiteral("bottom"));
        // The neighbour, wrapping round at the end (index 2 looks at 0), must keep its default, so
        // a patch written to the wrong segment or to several of them shows.
        QCOMPARE(desk->editor().config.segments.at((at + 1) % 3).caption.position, QStringLiteral("auto"));
    }

    // The segment dialog stands in the middle of the window at every size, at most 780 wide and as
    // tall as its content up to 90 % of the window (24 px from its edges): the frame's limit and the
    // place the route gives it agree, and what does not fit scrolls inside.
    void segmentDialogCentredAtEverySize_data()
    {
        // The rows cover each limit. At 1400 x 1000 the frame is 780 wide and at most 900 tall. At
        // 1000 x 500 the 90 % rule gives 450 against 452. At 700 x 420 the margins win: 652 wide,
        // and 372 against 378. At 640 x 1000 only the width is squeezed, to 592. These hold when
        // the window takes the size asked for.
        QTest::addColumn<QSize>("window");
        QTest::newRow("1400 x 1000") << QSize(1400, 1000);
        QTest::newRow("1000 x 760") << QSize(1000, 760);
        QTest::newRow("1000 x 500") << QSize(1000, 500);
        QTest::newRow("700 x 420") << QSize(700, 420);
        QTest::newRow("640 x 1000") << QSize(640, 1000);
    }
    void segmentDialogCentredAtEverySize()
    {
        QFETCH(QSize, window);
        win->w.resize(window);
        f->server.on("POST", kDraft, ok(draftOf(3)));
        GrowthVideoDesk *desk = open(std::nullopt);
        desk->setFocus();
        QTest::keyClick(desk, Qt::Key_Return);
        QTRY_VERIFY(win->inRoute<GvSegmentDialog>());
        QWidget *frame = win->route()->view();
        QTRY_VERIFY(frame->isVisible());
        // The window as it came out (the desk keeps a minimum height).
        const QSize room = win->route()->size();
        QCOMPARE(room, win->w.size());
        const QRect g = frame->geometry();
        // QRect::right() is the last pixel inside the rectangle, hence the extra 1. A frame 780
        // wide in 1000 has left 110 and right 889, and 1000 - 889 - 1 is 110 again. One pixel of
        // difference is let through for odd remainders.
        QVERIFY2(std::abs(g.left() - (room.width() - g.right() - 1)) <= 1, qPrintable(QStringLiteral("x %1, width %2").arg(g.x()).arg(g.width())));
        QVERIFY2(std::abs(g.top() - (room.height() - g.bottom() - 1)) <= 1, qPrintable(QStringLiteral("y %1, height %2").arg(g.y()).arg(g.height())));
        QCOMPARE(g.width(), std::min(780, room.width() - 48));
        // The two limits cross at a height of 480, where a tenth of the window equals the 48 px of
        // margins. Below that the margins are the tighter limit.
        const int cap = std::min(int(room.height() * 0.9), room.height() - 48);
        auto *dialog = win->route()->findChild<GvSegmentDialog *>();
        // Wrapped text grows taller as it gets narrower, so the content's height is asked for at
        // the width the frame really has.
        const int content = dialog->hasHeightForWidth() ? dialog->heightForWidth(g.width()) : dialog->sizeHint().height();
        QCOMPARE(g.height(), std::min(cap, std::max(content, dialog->minimumSizeHint().height())));
    }

    // "换一段再生成": back to compose on that segment; the picked material takes its place.
    void swapFailedSegment()
    {
        GrowthVideoDesk *desk = failedDesk(false, QStringLiteral("m2"));
        // The picker's stock: m1, which the arrangement already holds, and w9, which it does not.
        // It is scripted before the tap because the tap opens the picker that reads it.
        f->server.on("GET", QStringLiteral("/api/admin/cats/12/media"),
                     ok(QJsonObject{{"items", QJsonArray{QJsonObject{{"key", "m1"}}, QJsonObject{{"key", "w9"}}}}}));
        tap(button(desk, "gvSwapSegment"));
        QTRY_VERIFY(win->inRoute<GvMaterialPicker>());
        // The desk has already gone back to compose behind the picker and previews index 1, the
        // place of the failed m2.
        QCOMPARE(desk->stage(), GvStage::compose);
        QCOMPARE(desk->previewed(), 1);
        GvMaterialPicker *picker = win->inRoute<GvMaterialPicker>();
        QTRY_COMPARE(picker->items().size(), 2);
        picker->tap(QStringLiteral("m1")); // already in the video
        QVERIFY(picker->keys().isEmpty());
        picker->tap(QStringLiteral("w9"));
        // Taken before the confirmation, so the refresh it causes shows as an increase whatever
        // number of drafts were asked for earlier.
        const int drafts = f->server.count(kDraft);
        QTRY_VERIFY(picker->findChild<GvButton *>(QStringLiteral("pickerConfirm"))->isVisible() &&
                    picker->findChild<GvButton *>(QStringLiteral("pickerConfirm"))->active());
        tap(picker->findChild<GvButton *>(QStringLiteral("pickerConfirm")));
        QTRY_VERIFY(f->server.count(kDraft) > drafts);
        QTRY_VERIFY(!desk->refreshing());
        // w9 stands at index 1 and there are still four segments, so the material was replaced and
        // neither inserted nor appended.
        QCOMPARE(desk->editor().config.segments.at(1).key, QStringLiteral("w9"));
        QCOMPARE(desk->editor().config.segments.size(), 4);
    }

    // Back in the arrangement, the failed segment's row says why on one line, cut with "…"
    // before its links, and the row keeps the table's width.
    void failedRowSaysWhyOnOneLine()
    {
        const QString why = QStringLiteral("第 2 段的视频文件在转码时读不出来:编码格式不支持,或者文件在上传途中被截断了,请换一段素材,"
                                           "或者在手机上重新导出一遍再传上来,然后再点一次生成");
        GrowthVideoDesk *desk = failedDesk(false, QStringLiteral("m2"), why);
        tap(desk->findChild<QWidget *>(QStringLiteral("gvBackToCompose")));
        QTRY_COMPARE(desk->stage(), GvStage::compose);
        QWidget *row = nullptr;
        QLabel *line = nullptr;
        // Row and label are looked up afresh in each try, since the table may still be arriving
        // when the stage changes. The label keeps the whole text; only its painting is cut.
        QTRY_VERIFY((row = desk->composeView()->table()->row(QStringLiteral("m2"))) &&
                    (line = row->findChild<QLabel *>(QStringLiteral("gvRowError"))) && line->isVisible() && line->text() == why);
        QTRY_VERIFY(row->width() <= desk->composeView()->table()->width());
        // What was really painted, with its right edge. Without its last character, the "…", it
        // has to be a beginning of the full message. The half pixel below allows for fractional
        // text positions.
        const auto [painted, right] = paintedLine(line);
        QVERIFY2(painted.endsWith(u'…') && why.startsWith(painted.chopped(1)), qPrintable(painted));
        QVERIFY(right <= line->width() + 0.5);
        QWidget *swap = row->findChild<QWidget *>(QStringLiteral("gvRowSwap"));
        // The link's right end, measured in the row, shows that a long message does not push the
        // links out of it.
        QVERIFY(swap && swap->mapTo(row, QPoint(swap->width(), 0)).x() <= row->width());
    }

    // The failed segment shows the segment table's own thumbnail (with its photo or video
    // placeholder for a picture that cannot be read), of the material's thumbnail address.
    void failedSegmentThumb()
    {
        GrowthVideoDesk *desk = failedDesk(false, QStringLiteral("m2"));
        QWidget *box = nullptr;
        QTRY_VERIFY((box = desk->findChild<QWidget *>(QStringLiteral("gvFailedSegment"))));
        QWidget *thumb = box->findChild<QWidget *>(QStringLiteral("gvSegThumb"));
        QVERIFY(thumb);
        QCOMPARE(thumb->size(), QSize(48, 48));
        auto *img = thumb->findChild<NetImg *>();
        QVERIFY(img);
        // The address in the draft for m2 ends in its key, so finding it here ties the picture to
        // the failed segment.
        QVERIFY(img->displayUrl().contains(QStringLiteral("img.example/m2")));
        QVERIFY(!thumb->findChild<QLabel *>()); // a photo: no play disc
    }

    // A work of the editor: "重新生成" and dropping the segment render its document again; a
    // render taken tells the work (the works lists follow), one not taken tells nothing.
    void rerender_data()
    {
        // m9 is not among the four segments of the draft, so there is nothing to drop and the
        // document is rendered whole. m2 is among them, so its rows take the path that drops the
        // segment.
        QTest::addColumn<QString>("failedKey");
        QTest::addColumn<int>("outcome");
        QTest::newRow("no document: plain generation") << "m9" << int(Outcome::none);
        QTest::newRow("rendered") << "m9" << int(Outcome::task);
        QTest::newRow("refused") << "m9" << int(Outcome::refused);
        QTest::newRow("drop: too few") << "m2" << int(Outcome::tooFew);
        QTest::newRow("drop: rejected") << "m2" << int(Outcome::rejected);
        QTest::newRow("drop: failed") << "m2" << int(Outcome::failure);
    }
    void rerender()
    {
        QFETCH(QString, failedKey);
        QFETCH(int, outcome);
        const Outcome o = Outcome(outcome);
        // The outcome is captured by value because the factory stays installed until cleanup(),
        // after this function's locals are gone.
        GrowthVideoDesk::rerenderTools() = [this, o] { return std::make_unique<FakeRerender>(o, &calls); };
        // Stands in for the workbench, so that a move to another view can be read off its intent.
        // The too-few case checks that it leads to the editor with the failed key as its focus.
        WorkbenchController controller;
        controller.registerAsCurrent();
        GrowthVideoDesk *desk = failedDesk(true, failedKey);
        const bool drop = failedKey == u"m2";
        QVERIFY(button(desk, "gvFailedBack"));
        // The link for swapping in the editor is offered only when the failed key is a segment of
        // the work.
        QCOMPARE(button(desk, "gvSwapInEditor") != nullptr, drop);
        // The answer of a plain generation, with its own task 8. Only the case without a document
        // should reach this path.
        f->server.on("POST", kGenerate, ok(QJsonObject{{"ok", true}, {"task", QJsonObject{{"id", 8}, {"status", "pending"}}}}));
        // The spy starts after the desk has opened and failed, so it hears only what the tap
        // brings about.
        QSignalSpy told(&RecordChanges::instance(), &RecordChanges::changed);
        tap(button(desk, drop ? "gvDropFailed" : "gvRegenerate"));
        QTRY_COMPARE(calls.size(), 1);
        QCOMPARE(calls.first().project, 90);
        QCOMPARE(calls.first().cat, 12);
        QCOMPARE(calls.first().engine, QStringLiteral("volc"));
        QCOMPARE(calls.first().drop, drop ? std::optional<QString>(failedKey) : std::nullopt);
        // With a drop at least 3 clips must remain, which four segments less one just meet. A
        // whole render asks for 1.
        QCOMPARE(calls.first().minClips, drop ? 3 : 1);
        QTRY_VERIFY(!desk->rerendering());
        switch (o) {
        // No document to render: the desk falls back to the ordinary generation request and is
        // generating again.
        case Outcome::none:
            QTRY_COMPARE(f->server.count(kGenerate), 1);
            QTRY_COMPARE(desk->stage(), GvStage::generating);
            break;
        // The desk follows task 31 of the re-render at once and stays on work 90.
        case Outcome::task:
            QCOMPARE(desk->stage(), GvStage::generating);
            QCOMPARE(desk->task()->id, 31);
            QCOMPARE(desk->projectId(), std::optional<qint64>(90));
            break;
        case Outcome::refused:
            QCOMPARE(desk->stage(), GvStage::failed);
            break;
        case Outcome::tooFew:
            QTRY_VERIFY(log->shown.contains(QStringLiteral("去掉之后不够 3 段了,进剪辑器换一段")));
            QCOMPARE(controller.intent().viewId, QStringLiteral("growthEditor"));
            QCOMPARE(controller.intent().params.value("focusKey").toString(), QStringLiteral("m2"));
            break;
        case Outcome::rejected:
            QTRY_VERIFY(log->shown.contains(QStringLiteral("<b>第 2 段</b>读不到")));
            break;
        // The exception's own text is "boom"; what the desk is expected to show is its general
        // message.
        case Outcome::failure:
            QTRY_VERIFY(log->shown.contains(QStringLiteral("这次没生成出来,稍后再试")));
            break;
        }
        if (o != Outcome::none)
            QCOMPARE(f->server.count(kGenerate), 0);
        QCOMPARE(desk->editor().config.segments.size(), 4); // the document is rendered, not the arrangement
        // Both the plain generation and the accepted re-render count as taken, and each is
        // announced once. Refusals and exceptions announce nothing, so the works lists have no
        // reason to read again.
        const bool taken = o == Outcome::none || o == Outcome::task;
        QCOMPARE(told.size(), taken ? 1 : 0);
        // Only the first two arguments of the signal are compared: the kind and the id as text.
        if (taken)
            QCOMPARE(told.first().mid(0, 2), (QVariantList{RecordChanges::work, QStringLiteral("90")}));
    }

    void rerenderReadOnly()
    {
        // The fake would succeed if it were asked, so an empty list of calls can only come from
        // the desk holding back.
        GrowthVideoDesk::rerenderTools() = [this] { return std::make_unique<FakeRerender>(Outcome::task, &calls); };
        GrowthVideoDesk *desk = failedDesk(true, QStringLiteral("m9"));
        // Switched on after the failure is on screen: the button is still there, and the tap
        // itself has to be answered with the notice.
        Backend::setReadOnly(true);
        QVERIFY(desk->findChild<GvButton *>(QStringLiteral("gvRegenerate")));
        tap(button(desk, "gvRegenerate"));
        QTRY_VERIFY(log->shown.contains(QStringLiteral("只读账号,无编辑权限")));
        QVERIFY(calls.isEmpty());
        QCOMPARE(f->server.count(kGenerate), 0);
    }
};

MEWSTEAD_TEST(TestGvDeskRepairs)
#include "test_gv_desk_repairs.moc"
