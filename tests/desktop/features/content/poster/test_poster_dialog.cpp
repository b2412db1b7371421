// The poster dialog over the loopback service: the first load and its failure,
// picking photos, presets, the generation body and its refusals, the task's
// follow-up (a late answer included), the resume at opening and the profile.

#include "desktop/app/backend/backend.h"
#include "desktop/features/content/poster/poster_dialog.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/opaque.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

using mewstead::test::Answer;
using mewstead::test::BackendFixture;
using mewstead::test::DeferredAnswer;
using mewstead::test::OverlayWindow;
using mewstead::test::RecordedRequest;
using mewstead::test::ToastLog;

namespace {

// Wraps a payload in the code 0 envelope that the admin GET routes here answer with. The generate
// and poster-copy routes reply without it, so their tests call Answer::json directly.
Answer data(const QJsonObject &o)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", o}});
}

// The first entry is the main photo until another is tapped, which is why the generation body
// names a.jpg although that test taps no main tile.
const QStringList kPhotos{"http://img.test/a.jpg", "http://img.test/b.jpg"};

// One test's whole world: the loopback service, a window with its toast log, and a flag for the
// dialog having closed. The log is built from the window, so win has to stay declared before it.
// The flag is shared because the detached coroutine in open() writes it and may still hold it when
// the desk goes away.
struct PosterDesk {
    BackendFixture f;
    OverlayWindow win{{.size = QSize(1100, 900), .themed = true}};
    ToastLog *log = new ToastLog(win.host()->toastLayer());
    std::shared_ptr<bool> closed = std::make_shared<bool>(false);

    PosterDesk()
    {
        // The period is static and shared by the tests in this process. At 60 seconds no second
        // poll falls inside a normal test; a test that needs repeated polls lowers it after
        // building the desk, because this line would overwrite an earlier value.
        PosterDialog::pollPeriodMs() = 60000;
        f.server.on("GET", "/api/admin/poster/styles",
                    data({{"styles", QJsonArray{QJsonObject{{"key", "cream"}, {"name", "奶油杏"}}, QJsonObject{{"key", "mint"}, {"name", "薄荷"}}}}}));
        // Empty objects stand for a cat with no saved profile and, two lines down, no earlier
        // task, so by default the dialog opens at the setup stage.
        f.server.on("GET", "/api/admin/poster/cat/7/profile", data({}));
        f.server.on("GET", "/api/admin/poster/cat/7/detail-photos", data({{"photos", QJsonArray{}}}));
        f.server.on("GET", "/api/admin/poster/cat/7/latest-task", data({}));
        f.server.on("GET", "/api/admin/poster/presets", data({{"presets", QJsonArray{}}}));
    }
    // Puts the period back for whatever runs next. A failed check returns from the test early, and
    // the destructor still runs then.
    ~PosterDesk() { PosterDialog::pollPeriodMs() = 2500; }

    // Opens the dialog for cat 7, the id used in the paths above, and returns once its first load
    // is over. Answers that the load depends on must therefore be registered before this call.
    PosterDialog *open(QStringList photos = kPhotos)
    {
        // The lambda captures nothing and takes what it needs as parameters. Parameters are copied
        // into the coroutine frame, while captures would live in this temporary closure, which is
        // gone after the first suspension.
        async::detach([](QWidget *w, QStringList p, std::shared_ptr<bool> closed) -> QCoro::Task<> {
            auto showing = openPosterDialog(w, 7, QStringLiteral("墨砚"), p);
            // Resumes only when the dialog's own task has finished, so the flag turns true on
            // closing and not on showing.
            co_await std::move(showing);
            *closed = true;
        }(&win.w, photos, closed));
        // QTRY_VERIFY leaves its function with a bare return, which does not compile in one that
        // returns a pointer. The lambda gives it a void scope.
        [&] { QTRY_VERIFY(dlg() && !dlg()->loading()); }();
        return dlg();
    }
    PosterDialog *dlg() const { return win.inRoute<PosterDialog>(); }
    // The alpha of the generating or preview stage's frame, beside its body: what lies under the
    // dialog must not show through it.
    int frameAlpha() const
    {
        // With no frame on screen the result is -1, a value outside the 0 to 255 range of an
        // alpha, so a retrying compare simply keeps waiting.
        const QList<QWidget *> frames = visible("posterFrame");
        if (frames.isEmpty())
            return -1;
        // Drawn alone over nothing (no window background): what the frame itself covers.
        const QImage shot = mewstead::test::drawnAlone(frames.first());
        // The image is measured in device pixels, so the 8 pixel inset is scaled: at a ratio of 2
        // the sample is taken at x = 16. The height is already in device pixels and is only
        // halved.
        return qAlpha(shot.pixel(qRound(8 * shot.devicePixelRatio()), shot.height() / 2));
    }
    DialogShell *shell() const { return win.inRoute<DialogShell>(); }
    QList<QWidget *> visible(const char *name) const
    {
        // isVisibleTo(r) looks at hiding between the widget and its route only, so the result does
        // not depend on whether the window itself is shown. Without a route the list is empty.
        QList<QWidget *> out;
        if (DialogRoute *r = win.route())
            for (QWidget *w : r->findChildren<QWidget *>(QString::fromLatin1(name)))
                if (w->isVisibleTo(r))
                    out << w;
        return out;
    }
    // Taps the first shown control of that name (after a rebuild it shows a turn later).
    void tapOn(const char *name, int index = 0)
    {
        // The name doubles as the failure message, which tells which control never came. A timeout
        // returns from this helper, not from the test that called it.
        QTRY_VERIFY2(visible(name).size() > index, name);
        OverlayWindow::tap(visible(name).at(index));
    }
    void primary()
    {
        // The shell can be missing while the dialog is rebuilt, so it is checked before its button
        // is used.
        QVERIFY(shell());
        OverlayWindow::tap(shell()->primaryButton());
    }
    QByteArray generated(int i = 0) const
    {
        // Gives an empty body when fewer than i + 1 generate requests arrived, so a comparison
        // fails readably instead of reading past the list.
        const auto rs = f.server.requestsTo("/api/admin/poster/generate");
        return rs.size() > i ? rs.at(i).body : QByteArray();
    }
};

} // namespace

// Each slot builds its own PosterDesk, so answers, request counts and toasts do not carry over
// from one test to the next. Only the static poll period is shared.
class TestPosterDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstLoadFailureKeepsTheBuiltInStyle()
    {
        PosterDesk d;
        // Registered for the same method and path as in the desk's constructor; the later answer
        // has to win, here and in the tests below.
        d.f.server.on("GET", "/api/admin/poster/styles", Answer::status(500));
        // The service does offer one photo here. That detailPhotos() is still empty further down
        // shows that a failed styles request drops the other answers of the first load too.
        d.f.server.on("GET", "/api/admin/poster/cat/7/detail-photos", data({{"photos", QJsonArray{QJsonObject{{"url", "http://img.test/d.jpg"}}}}}));
        // Opened with no album photos, so there is nothing to preselect as the main photo.
        PosterDialog *p = d.open({});
        QCOMPARE(p->styleKeys(), QStringList{"cream"});
        QCOMPARE(p->style(), u"cream"_qs);
        QVERIFY(p->detailPhotos().isEmpty());
        QVERIFY(!p->mainPhoto());
        QTRY_COMPARE(d.visible("noPhotos").size(), 1);
        // No main photo: only the error line, nothing is sent.
        d.primary();
        QTRY_COMPARE(d.shell()->error(), u"请先选一张主图(可到「相册」加图)"_qs);
        QVERIFY(!p->busy());
        QCOMPARE(d.f.server.count("/api/admin/poster/generate"), 0);
    }

    void stylesAndDetailPicks()
    {
        PosterDesk d;
        // "mint" comes without a name and a cover, "ink" with both, which accounts for the single
        // cover placeholder expected among two tiles.
        d.f.server.on("GET", "/api/admin/poster/styles",
                      data({{"styles", QJsonArray{QJsonObject{{"key", "mint"}}, QJsonObject{{"key", "ink"}, {"name", "水墨"}, {"cover", "https://c/ink.jpg"}}}}}));
        // Four photos, one more than may be picked, so the last tap below runs into the limit.
        QJsonArray photos;
        for (int i = 1; i <= 4; ++i)
            photos.append(QJsonObject{{"url", QStringLiteral("http://img.test/d%1.jpg").arg(i)}});
        // The list is sent as a string holding JSON text instead of as an array. The dialog must
        // read this form as well as the plain array used in the other tests.
        d.f.server.on("GET", "/api/admin/poster/cat/7/detail-photos",
                      data({{"photos", QString::fromUtf8(QJsonDocument(photos).toJson(QJsonDocument::Compact))}}));
        PosterDialog *p = d.open();
        // "cream" is not offered: the first style is chosen; a style without a name shows its key.
        QCOMPARE(p->style(), u"mint"_qs);
        QTRY_COMPARE(d.visible("styleTile").size(), 2);
        QCOMPARE(d.visible("styleCoverPlaceholder").size(), 1);
        QCOMPARE(p->detailPhotos().size(), 4);
        for (int i : {1, 0, 2, 3})
            d.tapOn("detailTile", i);
        QTRY_VERIFY(d.log->shown.contains(u"最多选 3 张,先取消一张"_qs));
        // Picks are kept in the order of tapping, not of the tiles: indexes 1, 0, 2 give d2, d1,
        // d3. Index 3 is the fourth pick and leaves the list as it was.
        QCOMPARE(p->pickedDetails(), (QStringList{"http://img.test/d2.jpg", "http://img.test/d1.jpg", "http://img.test/d3.jpg"}));
        // Unpicked and picked again moves to the end.
        d.tapOn("detailTile", 1);
        // Waits until the unpick has taken effect before the same tile is tapped again. The list
        // goes from d2, d1, d3 to d1, d3, and then d2 is appended.
        QTRY_COMPARE(p->pickedDetails().size(), 2);
        d.tapOn("detailTile", 1);
        QTRY_COMPARE(p->pickedDetails(), (QStringList{"http://img.test/d1.jpg", "http://img.test/d3.jpg", "http://img.test/d2.jpg"}));
        // The marked main photo stays marked when tapped again.
        d.tapOn("mainTile", 0);
        // Nothing is meant to change, so there is no state to wait for and a short fixed wait
        // gives a wrong change time to appear.
        QTest::qWait(20);
        QCOMPARE(*p->mainPhoto(), kPhotos.first());
        d.tapOn("mainTile", 1);
        QTRY_COMPARE(*p->mainPhoto(), kPhotos.at(1));
    }

    void presetsApplySaveAndDelete()
    {
        PosterDesk d;
        // The first preset has a numeric id, a style that the service does not list and no mode.
        // The second has a text id with a slash and no prompt, so applying it after the first
        // shows that a missing prompt clears the old text.
        d.f.server.on("GET", "/api/admin/poster/presets",
                      data({{"presets", QJsonArray{QJsonObject{{"id", 3}, {"name", "圣诞"}, {"style", "xmas"}, {"user_prompt", "戴帽子"}},
                                                   QJsonObject{{"id", "a/b"}, {"name", "展示"}, {"style", "mint"}, {"mode", "showcase"}}}}}));
        d.f.server.on("POST", "/api/admin/poster/presets", data({{"id", 9}}));
        d.f.server.on("DELETE", "/api/admin/poster/presets/*", data({}));
        PosterDialog *p = d.open();
        QTRY_COMPARE(d.visible("presetApply").size(), 2);
        // A retired key becomes the custom style described by the key itself.
        d.tapOn("presetApply", 0);
        QTRY_VERIFY(d.log->shown.contains(u"「xmas」这枚风格已经下线了,给你转成自定义描述,可以再改"_qs));
        QCOMPARE(p->style(), u"custom"_qs);
        QCOMPARE(p->customStyle()->text(), u"xmas"_qs);
        QCOMPARE(p->extraRequirements()->text(), u"戴帽子"_qs);
        QCOMPARE(p->mode(), u"info"_qs);
        d.tapOn("presetApply", 1);
        QTRY_COMPARE(p->mode(), u"showcase"_qs);
        QCOMPARE(p->style(), u"mint"_qs);
        QCOMPARE(p->extraRequirements()->text(), QString());

        // Saving: a name of spaces keeps the sheet open; then the body and a reload.
        d.tapOn("savePreset");
        QTRY_VERIFY(d.win.inRoute<FormSheetView>() || d.win.opened<FormSheetView>());
        FormSheetView *sheet = d.win.opened<FormSheetView>();
        QVERIFY(sheet);
        sheet->controller("name")->setText(u"  "_qs);
        sheet->submit();
        QTRY_COMPARE(sheet->error(), u"请给预设起个名字"_qs);
        // This counts requests of both methods on the path. The save adds a POST and then the
        // reloading GET, hence loads + 2, and the POST sits at index loads: after one GET, loads
        // is 1 and the POST is entry 1.
        const int loads = d.f.server.count("/api/admin/poster/presets");
        sheet->controller("name")->setText(u" 薄荷展示 "_qs);
        sheet->submit();
        QTRY_COMPARE(d.f.server.count("/api/admin/poster/presets"), loads + 2);
        // The name is trimmed, and user_prompt is left out because the second preset emptied it.
        QCOMPARE(QString::fromUtf8(d.f.server.requestsTo("/api/admin/poster/presets").at(loads).body),
                 u"{\"name\":\"薄荷展示\",\"style\":\"mint\",\"mode\":\"showcase\"}"_qs);

        // Deleting: the id enters the path as one segment, after the confirmation.
        QTRY_COMPARE(d.visible("presetDelete").size(), 2);
        // The service still answers the reload with the same two presets, so index 1 is again the
        // one with the id a/b.
        d.tapOn("presetDelete", 1);
        // The confirmation is a second route above the poster dialog, and its button is looked up
        // in the last route only.
        QTRY_VERIFY(d.win.routes().size() == 2);
        QWidget *confirm = nullptr;
        // The assignment inside the condition is repeated on each retry, so the pointer is set as
        // soon as the button exists. The extra parentheses mark it as intended.
        QTRY_VERIFY((confirm = d.win.routes().last()->findChild<QWidget *>(QStringLiteral("confirm"))));
        OverlayWindow::tap(confirm);
        QTRY_COMPARE(d.f.server.count("DELETE", "/api/admin/poster/presets/a/b"), 1);
        bool encoded = false;
        // The count above goes by the decoded path, where a/b reads the same whether or not the
        // slash was escaped. Only the raw target shows that it was sent as a%2Fb.
        for (const RecordedRequest &r : d.f.server.requests())
            encoded = encoded || r.target.endsWith("/api/admin/poster/presets/a%2Fb");
        QVERIFY(encoded);
    }

    void generationBody()
    {
        PosterDesk d;
        d.f.server.on("GET", "/api/admin/poster/cat/7/detail-photos",
                      data({{"photos", QJsonArray{QJsonObject{{"url", "http://img.test/d1.jpg"}}, QJsonObject{{"url", "http://img.test/d2.jpg"}}}}}));
        // Chosen for the clean-up before sending: texts with outer spaces, a score given as the
        // text "5" that must go out as the number 5, a trait with a blank label and a blank
        // observation.
        d.f.server.on("GET", "/api/admin/poster/cat/7/profile",
                      data({{"tagline", " 小公主 "},
                            {"traits", QJsonArray{QJsonObject{{"label", "亲人"}, {"score", "5"}}, QJsonObject{{"label", "  "}, {"score", 2}}}},
                            {"observations", QJsonArray{" 晒太阳 ", " "}},
                            {"tags", QJsonArray{"布偶"}}}));
        // The task id is at the top level of the reply, not inside "data"; a nested one counts as
        // missing, as the "no task id" row below shows.
        d.f.server.on("POST", "/api/admin/poster/generate", Answer::json(QJsonObject{{"task_id", 41}}));
        // "processing" keeps the dialog at the generating stage while the checks below run.
        d.f.server.on("GET", "/api/admin/poster/tasks/41", data({{"status", "processing"}}));
        PosterDialog *p = d.open();
        // A blank free description is refused before anything is sent.
        d.tapOn("customStyleTile");
        QTRY_COMPARE(p->style(), u"custom"_qs);
        d.primary();
        QTRY_COMPARE(d.shell()->error(), u"请先描述你想要的风格"_qs);
        QVERIFY(!p->busy());
        QCOMPARE(d.f.server.count("/api/admin/poster/generate"), 0);

        d.tapOn("styleTile", 1);
        QTRY_COMPARE(p->style(), u"mint"_qs);
        // Tapped in reverse, so the body must list d2 before d1.
        d.tapOn("detailTile", 1);
        d.tapOn("detailTile", 0);
        QTRY_COMPARE(p->pickedDetails().size(), 2);
        p->extraRequirements()->setText(u"  戴帽子 "_qs);
        d.tapOn("segment_showcase");
        QTRY_COMPARE(p->mode(), u"showcase"_qs);
        // The secondary button, which saves the profile in info mode, is gone in showcase mode.
        // The shell is checked first because switching the mode rebuilds it.
        QTRY_VERIFY(d.shell() && !d.shell()->secondaryButton());
        d.primary();
        QTRY_COMPARE(p->stage(), PosterDialog::Stage::generating);
        QCOMPARE(p->taskId(), std::optional<qint64>(41));
        QTRY_COMPARE(d.frameAlpha(), 255);
        // Showcase still sends the profile; keys in their order, blanks left out.
        QCOMPARE(QString::fromUtf8(d.generated()),
                 u"{\"cat_id\":7,\"style\":\"mint\",\"user_prompt\":\"戴帽子\",\"mode\":\"showcase\",\"hero_photo_url\":\"http://img.test/a.jpg\","
                 "\"aspect\":\"3:4\",\"copy\":{\"tagline\":\"小公主\",\"traits\":[{\"label\":\"亲人\",\"score\":5}],\"observations\":[\"晒太阳\"],"
                 "\"tags\":[\"布偶\"]},\"detail_photo_urls\":[\"http://img.test/d2.jpg\",\"http://img.test/d1.jpg\"]}"_qs);
        // With the period at 60 seconds, this passes within the retry time only because the first
        // poll does not wait for a full period.
        QTRY_VERIFY(d.f.server.count("/api/admin/poster/tasks/41") >= 1);
    }

    void generationFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("toast");
        // On a 400 only "error" is shown. The next row has just a "message" of "m" and must fall
        // back to the general text, whereas a 500 does show its "message".
        QTest::newRow("400 with error") << 400 << QJsonObject{{"error", "主图太小"}, {"message", "m"}} << "主图太小";
        QTest::newRow("400 without error") << 400 << QJsonObject{{"message", "m"}} << "生成失败";
        QTest::newRow("500 with message") << 500 << QJsonObject{{"message", "排队中"}} << "排队中";
        QTest::newRow("500 bare") << 500 << QJsonObject{} << "生成失败,请稍后重试";
        // A success status alone is not enough: the id is nested in "data" here, so the dialog
        // reports that none came back.
        QTest::newRow("no task id") << 200 << QJsonObject{{"code", 0}, {"data", QJsonObject{{"task_id", 3}}}} << "生成失败:生成未返回任务号";
    }
    void generationFailures()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, reply);
        QFETCH(QString, toast);
        PosterDesk d;
        d.f.server.on("POST", "/api/admin/poster/generate", Answer::json(reply, status));
        PosterDialog *p = d.open();
        d.primary();
        // On a timeout the message lists the toasts that did appear, joined by a bar.
        QTRY_VERIFY2(d.log->shown.contains(toast), qPrintable(d.log->shown.join(u'|')));
        QCOMPARE(p->stage(), PosterDialog::Stage::input);
        QVERIFY(!p->busy());
        QCOMPARE(p->style(), u"cream"_qs);
    }

    void followsTheTaskToThePreview()
    {
        PosterDesk d;
        // Has to come after the desk, whose constructor sets 60 seconds, and before the polling
        // starts.
        PosterDialog::pollPeriodMs() = 30;
        d.f.server.on("POST", "/api/admin/poster/generate", Answer::json(QJsonObject{{"task_id", 5}}));
        // Three answers handed out in turn. Both "pending" and "queued" must keep the poll going,
        // and "done" brings the picture's address, so at least three polls are needed to reach the
        // preview.
        d.f.server.queue("GET", "/api/admin/poster/tasks/5",
                         {data({{"status", "pending"}}), data({{"status", "queued"}}), data({{"status", "done"}, {"bg_url", "http://img.test/poster.jpg"}})});
        PosterDialog *p = d.open();
        d.primary();
        QTRY_COMPARE(p->stage(), PosterDialog::Stage::preview);
        QVERIFY(d.f.server.count("/api/admin/poster/tasks/5") >= 3);
        QCOMPARE(p->resultUrl(), u"http://img.test/poster.jpg"_qs);
        QTRY_COMPARE(d.visible("posterRegen").size(), 1);
        QTRY_COMPARE(d.frameAlpha(), 255); // once the preview's fade has run
        // The poll stops at "done": once the polls already sent have their answers, none follows.
        QTRY_COMPARE(d.f.client->openReplies(), 0);
        const int polls = d.f.server.count("/api/admin/poster/tasks/5");
        // Five periods of 30 ms, long enough for a poll that had not stopped to raise the count.
        QTest::qWait(150);
        QCOMPARE(d.f.server.count("/api/admin/poster/tasks/5"), polls);
        // Starting over keeps every choice.
        d.tapOn("posterRegen");
        QTRY_COMPARE(p->stage(), PosterDialog::Stage::input);
        // The task id and the result are forgotten on starting over, while the main photo and the
        // other choices stay.
        QVERIFY(!p->taskId());
        QVERIFY(p->resultUrl().isEmpty());
        QCOMPARE(*p->mainPhoto(), kPhotos.first());
        QTRY_VERIFY(d.shell() && d.shell()->error().isEmpty());
    }

    void failedTaskReturnsToSetup()
    {
        PosterDesk d;
        d.f.server.on("POST", "/api/admin/poster/generate", Answer::json(QJsonObject{{"task_id", 6}}));
        // The error text is only spaces, so it is treated as missing and the general failure toast
        // appears.
        d.f.server.on("GET", "/api/admin/poster/tasks/6", data({{"status", "failed"}, {"error", "  "}}));
        PosterDialog *p = d.open();
        d.primary();
        QTRY_VERIFY(d.log->shown.contains(u"生成失败,请重试"_qs));
        QCOMPARE(p->stage(), PosterDialog::Stage::input);
        QVERIFY(!p->taskId());
    }

    void lateAnswerAfterRegenChangesNothing()
    {
        PosterDesk d;
        PosterDialog::pollPeriodMs() = 30;
        d.f.server.on("POST", "/api/admin/poster/generate", Answer::json(QJsonObject{{"task_id", 5}}));
        // Shared between the service's handler, which hands it out as the first poll's answer, and
        // the test, which completes it later.
        auto late = std::make_shared<DeferredAnswer>();
        int polls = 0;
        d.f.server.on("GET", "/api/admin/poster/tasks/5", [&polls, late](const RecordedRequest &) {
            // The first poll stays unanswered while the second says "done". The preview can be
            // reached only if a new poll goes out without waiting for the previous answer.
            return ++polls == 1 ? Answer::later(late) : data({{"status", "done"}, {"bg_url", "http://img.test/p.jpg"}});
        });
        PosterDialog *p = d.open();
        d.primary();
        QTRY_COMPARE(p->stage(), PosterDialog::Stage::preview);
        d.tapOn("posterRegen");
        QTRY_COMPARE(p->stage(), PosterDialog::Stage::input);
        // The held answer must be tied to its request before it is completed.
        QTRY_VERIFY(late->isAttached());
        // This failure belongs to the task that was just left. If it were still followed, its text
        // would appear as a toast.
        late->complete(data({{"status", "failed"}, {"error", "迟到的失败"}}));
        // Success means that nothing happens, so only a fixed wait can give the late answer time
        // to arrive and be handled.
        QTest::qWait(300);
        QCOMPARE(p->stage(), PosterDialog::Stage::input);
        QVERIFY(!d.log->shown.contains(u"迟到的失败"_qs));
    }

    void resumesARunningTask_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("resumed");
        // Only a task that is still under way is taken up again; one that is done or has failed
        // leaves the dialog at setup.
        QTest::newRow("processing") << "processing" << true;
        QTest::newRow("pending") << "pending" << true;
        QTest::newRow("done") << "done" << false;
        QTest::newRow("failed") << "failed" << false;
    }
    void resumesARunningTask()
    {
        QFETCH(QString, status);
        QFETCH(bool, resumed);
        PosterDesk d;
        // The id is written as a floating-point number, and the poll must still ask for tasks/12.
        d.f.server.on("GET", "/api/admin/poster/cat/7/latest-task", data({{"status", status}, {"task_id", 12.0}}));
        d.f.server.on("GET", "/api/admin/poster/tasks/12", data({{"status", "processing"}}));
        PosterDialog *p = d.open();
        QTRY_VERIFY(d.f.server.count("/api/admin/poster/cat/7/latest-task") == 1);
        if (resumed) {
            QTRY_COMPARE(p->stage(), PosterDialog::Stage::generating);
            QTRY_VERIFY(d.f.server.count("/api/admin/poster/tasks/12") >= 1);
            // The generating stage's frame is the setup stage's: it hides the page in the dark look too.
            const QString seen = mewstead::test::seeThroughText(p);
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            QTRY_COMPARE(d.visible("posterDismiss").size(), 1);
            d.tapOn("posterDismiss");
            // Dismissing the generating stage closes the whole dialog: the awaited task ends and
            // the coroutine in open() sets the flag.
            QTRY_VERIFY(*d.closed);
        } else {
            // Gives a wrong resume time to show itself before the stage and the poll count are
            // checked.
            QTest::qWait(100);
            QCOMPARE(p->stage(), PosterDialog::Stage::input);
            QCOMPARE(d.f.server.count("/api/admin/poster/tasks/12"), 0);
        }
    }

    void profileFillDraftAndSave()
    {
        PosterDesk d;
        // Covers how ratings become scores: 4.8 is cut to 4, not rounded to 5, and a trait without
        // a score gets 3.
        d.f.server.on("GET", "/api/admin/poster/cat/7/profile",
                      data({{"has_ratings", true},
                            {"rating_traits", QJsonArray{QJsonObject{{"label", "亲人"}, {"score", 4.8}}, QJsonObject{{"label", "颜值"}}}},
                            {"tags", QJsonArray{"布偶"}}}));
        // The draft brings its own trait on purpose. As the profile has has_ratings set, the
        // tagline and observations are taken over but this trait must not replace the rated ones.
        d.f.server.on("POST", "/api/agent/content/poster-copy",
                      Answer::json(QJsonObject{{"copy", QJsonObject{{"tagline", "黏人精"},
                                                                    {"traits", QJsonArray{QJsonObject{{"label", "换掉"}, {"score", 1}}}},
                                                                    {"observations", QJsonArray{"爱晒太阳"}}}}}));
        d.f.server.on("PUT", "/api/admin/poster/cat/7/profile", data({}));
        PosterDialog *p = d.open();
        // Without "traits" the rating traits show.
        QCOMPARE(p->traits(), (QList<std::pair<QString, int>>{{"亲人", 4}, {"颜值", 3}}));
        // Dots: the highest filled one takes a point off, another sets the score.
        QTRY_COMPARE(d.visible("scoreDot").size(), 10);
        // The ten dots are five for each of two traits, so index 3 is the fourth dot of the first
        // trait. At score 4 it is the highest filled one and the tap gives 3; tapped again at 3 it
        // sets 4.
        d.tapOn("scoreDot", 3);
        QTRY_COMPARE(p->traits().at(0).second, 3);
        d.tapOn("scoreDot", 3);
        QTRY_COMPARE(p->traits().at(0).second, 4);
        // Tags: a repeat only clears the input; a blank input changes nothing.
        for (const QString &t : {u"布偶"_qs, u"  "_qs, u"海双"_qs}) {
            // QLineEdit does not emit textEdited for setText, so the signal is sent by hand to
            // imitate typing.
            p->findChild<QLineEdit *>("tagInput")->setText(t);
            Q_EMIT p->findChild<QLineEdit *>("tagInput")->textEdited(t);
            d.tapOn("tagAdd");
            // Two of the three inputs add no tag, so there is no common change to wait for.
            QTest::qWait(20);
        }
        // The loaded tag and the one new one; the repeat and the blank add nothing.
        QTRY_COMPARE(d.visible("posterTag").size(), 2);
        // Each chip's cross is the icon font's close mark.
        for (QWidget *chip : d.visible("posterTag")) {
            // For a label without text, value(0) gives 0 instead of reading past the end, so the
            // check fails rather than crashes.
            const QLabel *cross = chip->findChild<QWidget *>(QStringLiteral("tagRemove"))->findChild<QLabel *>();
            QVERIFY(mewstead::test::drawsIcon(cross->text().toUcs4().value(0), u"close"_qs));
        }
        // A draft for a rated cat keeps every trait.
        d.tapOn("posterDraft");
        QTRY_VERIFY(d.log->shown.contains(u"AI 已起草,可自行微调"_qs));
        QCOMPARE(p->tagline()->text(), u"黏人精"_qs);
        QCOMPARE(p->traits(), (QList<std::pair<QString, int>>{{"亲人", 4}, {"颜值", 3}}));
        OverlayWindow::tap(d.shell()->secondaryButton());
        QTRY_VERIFY(d.log->shown.contains(u"资料已保存,下次自动带出"_qs));
        // The path is shared by the GET of the first load and the PUT of the save, so the last
        // request is the one with the saved body.
        QCOMPARE(QString::fromUtf8(d.f.server.requestsTo("/api/admin/poster/cat/7/profile").last().body),
                 u"{\"tagline\":\"黏人精\",\"traits\":[{\"label\":\"亲人\",\"score\":4},{\"label\":\"颜值\",\"score\":3}],"
                 "\"observations\":[\"爱晒太阳\"],\"tags\":[]}"_qs);
    }

    void draftWithoutCopy()
    {
        PosterDesk d;
        // A successful reply without "copy" counts as an empty result and must be reported, not
        // taken as a draft.
        d.f.server.on("POST", "/api/agent/content/poster-copy", Answer::json(QJsonObject{{"other", 1}}));
        d.open();
        d.tapOn("posterDraft");
        QTRY_VERIFY(d.log->shown.contains(u"AI 起草失败:空结果"_qs));
    }
};

// Enters the class in the test registry. The moc file is included below because a Q_OBJECT class
// defined in a .cpp needs its generated code in the same translation unit.
MEWSTEAD_TEST(TestPosterDialog)

#include "test_poster_dialog.moc"
