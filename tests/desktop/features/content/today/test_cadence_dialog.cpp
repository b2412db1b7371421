// The cadence dialog over the loopback service: days kept ascending, the whole
// cadence sent, one save per press, a failure that keeps the edits, a cancel.

#include "desktop/features/content/today/cadence_dialog.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <memory>

using mewstead::test::Answer;
using mewstead::test::BackendFixture;
using mewstead::test::OverlayWindow;
using mewstead::test::RecordedRequest;

namespace {

// Test JSON is written with single quotes and swapped here, so no value may hold an apostrophe.
// Text that fails to parse gives an empty object, not an error.
QJsonObject obj(const QString &json)
{
    return QJsonDocument::fromJson(QString(json).replace(u'\'', u'"').toUtf8()).object();
}

// Two flags, because `saved` alone cannot tell a cancelled dialog from one still open: both leave
// it false.
struct Saved {
    bool done = false;
    bool saved = false;
};
// The cadence and the shared result are taken by value, so the coroutine frame owns them while the
// dialog is open. `done` is set last; a test that has waited for it can read `saved`.
QCoro::Task<> cadenceInto(QWidget *context, ContentCadence cadence, std::shared_ptr<Saved> out)
{
    auto t = showCadenceDialog(context, cadence);
    out->saved = co_await std::move(t);
    out->done = true;
}

} // namespace

// Tests build their own service, window and result holder, so each can run alone.
class TestCadenceDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void daysStayAscending()
    {
        BackendFixture f;
        // The service echoes the body it was sent as the stored cadence, so the save succeeds with
        // the very values the dialog holds.
        f.server.on("PUT", "/api/admin/content/cadence", [](const RecordedRequest &r) {
            return Answer::json(QJsonObject{{"data", r.jsonObject()}});
        });
        OverlayWindow win({.size = QSize(900, 800)});
        auto saved = std::make_shared<Saved>();
        ContentCadence start = ContentCadence::fromJson(obj("{'weekdays': [1, 5], 'remind_at': '09:00', 'no_repeat_days': 120}"));
        async::detach(cadenceInto(&win.w, start, saved));
        QTRY_VERIFY(win.inRoute<CadenceDialog>());
        auto *dialog = win.inRoute<CadenceDialog>();
        // Looked up anew at each call, so no chip pointer is kept across a tap.
        const auto dayChip = [&](int d) {
            return dialog->findChild<QWidget *>(QStringLiteral("day_%1").arg(d));
        };
        QTRY_VERIFY(dayChip(7)->isVisible());
        OverlayWindow::tap(dayChip(7));
        QTRY_COMPARE(dialog->cadence().weekdays, (QList<int>{1, 5, 7}));
        QTRY_VERIFY(dayChip(3) && dayChip(3)->isVisible());
        // This is the tap that proves the order: 7 belongs at the end of 1, 5 anyway, but an
        // appended 3 would give 1, 5, 7, 3.
        OverlayWindow::tap(dayChip(3));
        QTRY_COMPARE(dialog->cadence().weekdays, (QList<int>{1, 3, 5, 7}));
        QTRY_VERIFY(dayChip(3)->property("chosen").toBool());
        OverlayWindow::tap(dialog->findChild<QWidget *>("segment_365"));
        QTRY_COMPARE(dialog->cadence().noRepeatDays, 365);

        OverlayWindow::tap(dialog->shell()->primaryButton());
        QTRY_VERIFY(saved->done);
        QVERIFY(saved->saved);
        const QJsonObject body = f.server.last().jsonObject();
        // `keys()` comes back sorted, hence the alphabetical list. Fields nobody touched must be
        // there too.
        QCOMPARE(body.keys(), (QStringList{"event_share", "no_repeat_days", "on_camera", "primary_platform", "remind_at",
                                           "shoots_per_week", "tier_first", "weekdays"}));
        QCOMPARE(body.value("weekdays").toArray(), (QJsonArray{1, 3, 5, 7}));
        QCOMPARE(body.value("remind_at").toString(), QStringLiteral("09:00")); // untouched, sent as read
    }

    void savesOncePerPress()
    {
        BackendFixture f;
        // The answer is held back until `complete()`, which keeps the first save under way while
        // the second call and the tap arrive.
        auto held = std::make_shared<mewstead::test::DeferredAnswer>();
        f.server.on("PUT", "/api/admin/content/cadence", Answer::later(held));
        OverlayWindow win({.size = QSize(900, 800)});
        auto saved = std::make_shared<Saved>();
        async::detach(cadenceInto(&win.w, ContentCadence(), saved));
        QTRY_VERIFY(win.inRoute<CadenceDialog>());
        auto *dialog = win.inRoute<CadenceDialog>();
        QTRY_VERIFY(dialog->shell()->cancelButton()->isVisible());
        async::detach(dialog->save());
        QTRY_COMPARE(f.server.count("PUT", "/api/admin/content/cadence"), 1);
        async::detach(dialog->save()); // a press while saving does nothing
        OverlayWindow::tap(dialog->shell()->primaryButton());
        // A request that must not come cannot be waited for, so a stray one gets 50 ms to arrive
        // before the count.
        QTest::qWait(50);
        QCOMPARE(f.server.count("PUT", "/api/admin/content/cadence"), 1);
        // The failed answer's message becomes the dialog's error. The dialog is then idle again
        // but still open, so `done` stays false.
        held->complete(Answer::json(QJsonObject{{"message", "排不下了"}}, 500));
        QTRY_COMPARE(dialog->shell()->error(), QStringLiteral("排不下了"));
        QVERIFY(!dialog->shell()->busy());
        QVERIFY(!saved->done);
        // Cancelled after the failure: nothing more is sent, and the answer is no save.
        OverlayWindow::tap(dialog->shell()->cancelButton());
        QTRY_VERIFY(saved->done);
        QVERIFY(!saved->saved);
        QCOMPARE(f.server.count("PUT", "/api/admin/content/cadence"), 1);
    }

};
MEWSTEAD_TEST(TestCadenceDialog)

#include "test_cadence_dialog.moc"
