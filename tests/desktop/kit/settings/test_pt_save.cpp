/*
 * Checks how settings pages save and load: the wording of failures, the saver's state and toasts,
 * the loader's handling of overlapping loads, and the save bar's buttons. Failures are either
 * thrown directly or fetched from a loopback service, then handed to the wording functions as
 * exception pointers. For the saver and loader, small coroutines with fixed delays decide which of
 * two overlapping runs ends first, and the tests await the runs or wait past the delays before
 * reading the outcome.
 */
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/settings/pt_buttons.h"
#include "desktop/kit/settings/pt_page.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/kit/settings/pt_save.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/app/backend/backend.h"
#include "tests/desktop/app/backend_fixture.h"
#include "shared/core/net/errors.h"
#include "tests/support/await.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorotimer.h>

#include <chrono>

using mewstead::test::Answer;
using mewstead::test::await;
using namespace std::chrono_literals;

namespace {

// Throws and catches on the spot, so the pointer carries the exception with its exact type, by
// which the wording functions can tell kinds apart. "readonly" ignores `text`, and a kind not
// listed, such as "text", throws a bare QString.
std::exception_ptr errorOf(const QString &kind, const QString &text)
{
    try {
        if (kind == QLatin1String("plain"))
            throw PlainException(text);
        if (kind == QLatin1String("app"))
            throw AppException(text);
        if (kind == QLatin1String("conflict"))
            throw PtConflict(text);
        if (kind == QLatin1String("readonly"))
            throw ReadOnlyException();
        throw QString(text);
    } catch (...) {
        return std::current_exception();
    }
}

// A failure as it comes: from a save to the loopback service ("answer": `status` with the body
// `text`; "refused": nothing listens any more), else thrown as `kind` with `text`.
std::exception_ptr failureOf(const QString &kind, int status, const QString &text)
{
    if (kind != QLatin1String("answer") && kind != QLatin1String("refused"))
        return errorOf(kind, text);
    mewstead::test::BackendFixture f;
    f.server.on("PUT", "/api/admin/mini/settings", Answer::bytes(text.toUtf8(), "application/json", status));
    // Stopped only after the fixture is set up, so the request is still made but finds no
    // listener.
    if (kind == QLatin1String("refused"))
        f.server.stop();
    try {
        (void)await(Backend::put(QStringLiteral("/api/admin/mini/settings"), QJsonValue(QJsonObject{})));
    } catch (...) {
        return std::current_exception();
    }
    // A null pointer, reached only when the request succeeds; the data rows use just error
    // statuses or a stopped service.
    return {};
}

// Waits, then ends with `value` or fails with `failure`.
QCoro::Task<int> later(std::chrono::milliseconds wait, int value, QString failure)
{
    // The wait comes before the failure check, so a failing run also takes its full time. The
    // parameters are held by value because they must outlive this suspension.
    co_await QCoro::sleepFor(wait);
    if (!failure.isEmpty())
        throw PlainException(failure);
    co_return value;
}

// Gives later() the shape of a save, which has no result; a failure passes through the co_await
// unchanged.
QCoro::Task<> saveAfter(std::chrono::milliseconds wait, QString failure)
{
    co_await later(wait, 0, failure);
}

// The test that uses this starts no loopback service, so the read-only refusal it expects has to
// come from Backend itself.
QCoro::Task<> readOnlyWrite()
{
    co_await Backend::put(QStringLiteral("/api/admin/mini/settings"), QJsonValue(QJsonObject{}));
}

struct Window : mewstead::test::OverlayWindow {
    Window() : OverlayWindow({.size = QSize(800, 600), .wait = Wait::none}) {}
};

} // namespace

class TestPtSave : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { AT::setReduceMotion(true); }
    void cleanup()
    {
        AT::setReduceMotion(false);
        // The flag is static and failureOf() sends real requests through Backend, so a flag left
        // on would change the failures seen by later tests.
        Backend::setReadOnly(false);
    }

    // A failure is worded by its kind and the service's answer, never by its English text form:
    // "kind" is how it comes (an answer of the loopback service is "answer", with its status and
    // body; "refused" is a service no longer listening).
    void saveErrorText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("read-only error") << "readonly" << 0 << "" << "只读账号,不能改";
        // Differs from the "text" row below, which is shown unchanged: a read-only text is
        // recognised first and replaced by the fixed sentence.
        QTest::newRow("read-only text beats the text rule") << "text" << 0 << "只读,别动" << "只读账号,不能改";
        QTest::newRow("conflict word for word") << "conflict" << 0 << "分类刚在别处改过,已换成最新的,请再改一次"
                                                << "分类刚在别处改过,已换成最新的,请再改一次";
        QTest::newRow("thrown text unchanged") << "text" << 0 << "没建上,稍后再试" << "没建上,稍后再试";
        // The service's message is taken out of the JSON body and put after a fixed prefix: 名称太长
        // becomes 没保存上:名称太长. The 422 row shows that `code` is not needed for this.
        QTest::newRow("the service's words") << "answer" << 400 << "{\"code\":1,\"message\":\"名称太长\"}"
                                             << "没保存上:名称太长";
        QTest::newRow("the service's check") << "answer" << 422 << "{\"message\":\"已下架\"}" << "没保存上:已下架";
        // An English message is not shown to the user; the general sentence takes its place.
        QTest::newRow("the service's English") << "answer" << 400 << "{\"message\":\"bad request\"}"
                                               << "没保存上,稍后再试";
        QTest::newRow("no service") << "refused" << 0 << "" << "没保存上:网络不通,稍后再试";
        // Together with the row above: only a real connection failure is worded as a network
        // problem, not an exception whose text merely mentions a socket.
        QTest::newRow("a text form names no network") << "plain" << 0 << "SocketException: refused"
                                                      << "没保存上,稍后再试";
        QTest::newRow("a message field in a text form") << "plain" << 0 << "HTTP 400 {message: too long}"
                                                        << "没保存上,稍后再试";
    }
    void saveErrorText()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(QString, text);
        // QTEST compares with the "expected" column of the current data row.
        QTEST(ptErrorText(failureOf(kind, status, text)), "expected");
    }

    void loadErrorText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no service") << "refused" << 0 << "网络不通";
        QTest::newRow("404") << "answer" << 404 << "服务没有这项功能";
        QTest::newRow("401") << "answer" << 401 << "登录过期或没有权限";
        QTest::newRow("403") << "answer" << 403 << "登录过期或没有权限";
        QTest::newRow("500") << "answer" << 500 << "服务暂时不稳定";
        // Uses the same misleading text as the other rows, "HTTP 404 SocketException", but as a
        // plain exception. It gets the general sentence, not the one for 404 or for no network.
        QTest::newRow("a status in a text form") << "plain" << 0 << "服务暂时不稳定";
    }
    void loadErrorText()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        // The text is the response body for "answer" and the exception text for "plain". It stays
        // the same for each row, so differences in wording can come only from the kind and the
        // status.
        QTEST(ptLoadErrorText(failureOf(kind, status, QStringLiteral("HTTP 404 SocketException"))), "expected");
    }

    // The first save fails after the second has succeeded: the state stays
    // saved, and the first failure is still toasted.
    void onlyLatestRunSetsState()
    {
        Window win;
        PtSaver saver;
        QSignalSpy shown(&saver, &PtSaver::failureShown);
        PtSaveStatus status(&saver);
        QCOMPARE(status.shownText(), QString());

        // Takes 60 ms against 5 ms for the second, so the run started first ends last.
        auto first = saver.run(&win.w, [] { return saveAfter(60ms, QStringLiteral("boom")); });
        // Read with no event loop in between: run() must set the state before it returns.
        QCOMPARE(saver.state(), PtSaveState::saving);
        QCOMPARE(status.shownText(), QStringLiteral("保存中…"));
        auto second = saver.run(&win.w, [] { return saveAfter(5ms, QString()); });
        QVERIFY(await(std::move(second)));
        QCOMPARE(saver.state(), PtSaveState::saved);
        QCOMPARE(status.shownText(), QStringLiteral("已保存"));

        // A failed run ends with false instead of throwing, so the caller can await it without a
        // try block.
        QVERIFY(!await(std::move(first)));
        QCOMPARE(saver.state(), PtSaveState::saved);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().first().toString(), QStringLiteral("没保存上,稍后再试"));
        QCOMPARE(win.toasts(), 1);
    }

    void everyFailureToasts()
    {
        Window win;
        PtSaver saver;
        QSignalSpy shown(&saver, &PtSaver::failureShown);
        PtSaveStatus status(&saver);
        // Ends after `b`, which throws at once. `b` is the latest run and sets the failed state,
        // but the late failure of `a` is still reported, which makes two toasts with the conflict
        // text first.
        auto a = saver.run(&win.w, [] { return saveAfter(5ms, QStringLiteral("a")); });
        auto b = saver.run(&win.w, [] {
            // The text goes in as an argument of a coroutine without captures, so it lives in the
            // coroutine's own frame.
            return [](QString m) -> QCoro::Task<> {
                throw PtConflict(m);
                co_return;
            }(QStringLiteral("导航刚在别处改过,已换成最新的,请再改一次"));
        });
        QVERIFY(!await(std::move(b)));
        QVERIFY(!await(std::move(a)));
        QCOMPARE(saver.state(), PtSaveState::failed);
        QCOMPARE(status.shownText(), QStringLiteral("没保存上"));
        QCOMPARE(status.shownColor(), PT::danger());
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).first().toString(), QStringLiteral("导航刚在别处改过,已换成最新的,请再改一次"));
        QCOMPARE(win.toasts(), 2);
    }

    // A view removed before its save failed: the state is still set, no toast.
    void failureAfterViewGoneSetsStateOnly()
    {
        auto *win = new Window;
        PtSaver saver;
        QSignalSpy shown(&saver, &PtSaver::failureShown);
        // The run is tied to this child and not to the window, so the child can be deleted while
        // the window stays alive to have its toasts counted.
        auto *ctx = new QWidget(&win->w);
        auto run = saver.run(ctx, [] { return saveAfter(20ms, QStringLiteral("x")); });
        // Deleted while the save is still in its 20 ms wait. The saver itself lives on, so its
        // state can still change, but failureShown must not be emitted either.
        delete ctx;
        QVERIFY(!await(std::move(run)));
        QCOMPARE(saver.state(), PtSaveState::failed);
        QCOMPARE(shown.size(), 0);
        QCOMPARE(win->toasts(), 0);
        delete win;
    }

    void readOnlyAccountIsRefused()
    {
        // Set before the run starts; cleanup() switches it off again.
        Backend::setReadOnly(true);
        Window win;
        PtSaver saver;
        QSignalSpy shown(&saver, &PtSaver::failureShown);
        QVERIFY(!await(saver.run(&win.w, [] { return readOnlyWrite(); })));
        QCOMPARE(saver.state(), PtSaveState::failed);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().first().toString(), QStringLiteral("只读账号,不能改"));
    }

    // A reload while a load runs: the older result, and the older failure, are dropped.
    void loaderDropsStaleLoads_data()
    {
        QTest::addColumn<QString>("staleFailure");
        // An empty text lets the first load succeed with the value 1, so the two rows cover an
        // outdated result and an outdated failure.
        QTest::newRow("stale value") << QString();
        QTest::newRow("stale failure") << QStringLiteral("boom");
    }
    void loaderDropsStaleLoads()
    {
        QFETCH(QString, staleFailure);
        // Shared, so the count stays the same one even if the loader copies the lambda.
        auto calls = std::make_shared<int>(0);
        QList<int> built;
        std::function<void()> reload;
        PtLoader<int> loader(
            [calls, staleFailure] {
                ++*calls;
                // The first load needs 80 ms and the second 5 ms, so the second overtakes it.
                return *calls == 1 ? later(80ms, 1, staleFailure) : later(5ms, 2, QString());
            },
            [&built, &reload](QWidget *, const int &v, std::function<void()> r) -> QWidget * {
                built << v;
                reload = r;
                return new QLabel(QString::number(v));
            },
            QStringLiteral("首页设置"));
        // The spinner is there right after construction, since the loader starts its first load by
        // itself; the reload() below is already the second.
        QVERIFY(loader.findChild<Spinner *>(QStringLiteral("ptLoading")));
        loader.reload();
        QTRY_COMPARE(built, QList<int>{2});
        // Long enough for the 80 ms load to end too. Without this wait the test could pass before
        // the outdated result had a chance to be built or shown as an error.
        QTest::qWait(120);
        QCOMPARE(built, QList<int>{2});
        QVERIFY(!loader.hasError());
        QVERIFY(loader.page());
        // The page carries the number of the load that built it, and it must match the loader's
        // current one.
        QCOMPARE(loader.page()->property("ptGeneration").toInt(), loader.generation());
    }

    void loaderFailureRowRetries()
    {
        auto calls = std::make_shared<int>(0);
        PtLoader<int> loader(
            [calls] {
                ++*calls;
                return *calls == 1 ? later(1ms, 0, QStringLiteral("boom")) : later(1ms, 7, QString());
            },
            [](QWidget *, const int &v, std::function<void()>) -> QWidget * {
                return new QLabel(QString::number(v));
            },
            QStringLiteral("开屏设置"));
        QTRY_VERIFY(loader.hasError());
        auto *row = loader.findChild<PtRow *>(QStringLiteral("ptRetryRow"));
        QVERIFY(row);
        QCOMPARE(row->settings().title, QStringLiteral("没拉到开屏设置,点这里重试"));
        // "boom" names neither a status nor a lost connection, so the general reason is shown; the
        // title is made from the loader's label.
        QCOMPARE(row->settings().subtitle, QStringLiteral("服务暂时不稳定"));
        QVERIFY(row->showsChevron());
        row->tap();
        // The error goes away with the tap itself, before the second load has answered.
        QVERIFY(!loader.hasError());
        QTRY_VERIFY(loader.page());
        QCOMPARE(qobject_cast<QLabel *>(loader.page())->text(), QStringLiteral("7"));
    }

    void loaderGoneBeforeLoadEnds()
    {
        bool built = false;
        auto *loader =
            new PtLoader<int>([] { return later(20ms, 1, QString()); },
                              [&built](QWidget *, const int &, std::function<void()>) -> QWidget * {
                                  built = true;
                                  return new QWidget;
                              },
                              QStringLiteral("品牌页"));
        // Deleted during the 20 ms load. The 60 ms wait then lets that load run out, and its end
        // must not call the builder of a loader that is gone.
        delete loader;
        QTest::qWait(60);
        QVERIFY(!built);
    }

    void saveBarFollowsDirtyAndBusy()
    {
        int saves = 0, resets = 0;
        PtSaveBar bar({.dirty = false,
                       .resetLabel = QStringLiteral("撤销修改"),
                       .onSave = [&saves] { ++saves; },
                       .onReset = [&resets] { ++resets; }});
        QVERIFY(!bar.saveButton()->isActive());
        QCOMPARE(bar.saveButton()->fillColor(), PT::sunken());
        // Reset does not depend on unsaved changes; only being busy turns it off.
        QVERIFY(bar.resetButton()->isActive());
        bar.setDirty(true);
        QVERIFY(bar.saveButton()->isActive());
        // Busy wins over dirty: the bar still has unsaved changes, yet both buttons go inactive.
        bar.setBusy(true);
        QVERIFY(!bar.saveButton()->isActive());
        QVERIFY(bar.saveButton()->showsSpinner());
        QCOMPARE(bar.saveButton()->fillColor(), PT::sunken()); // no handler while busy: dimmed
        QVERIFY(!bar.resetButton()->isActive());
        // A tap during a save must not start a second one, so the handler's count stays at 0.
        bar.saveButton()->tap();
        QCOMPARE(saves, 0);
    }
};

MEWSTEAD_TEST(TestPtSave)
#include "test_pt_save.moc"
