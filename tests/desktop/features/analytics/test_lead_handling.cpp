// Marking a lead handled: the sheet's title and the note sent.
#include "desktop/features/analytics/lead_handling.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace mewstead::test;

namespace {
// Runs handleLead as a detached coroutine, fills in and submits the sheet it opens, then checks
// its result and the request body. This wrapper stores the result in a shared optional, which
// stays empty until the task has finished, so the test can poll it while the event loop runs.
QCoro::Task<> keep(QCoro::Task<bool> task, std::shared_ptr<std::optional<bool>> out)
{
    const bool result = co_await std::move(task);
    *out = result;
}
} // namespace

class TestLeadHandling : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aNoteOfSpacesIsSentEmpty()
    {
        BackendFixture f;
        f.server.on("PUT", "/api/admin/leads/12/handle", Answer::json(QJsonObject{{"code", 0}}));
        OverlayWindow win;
        auto result = std::make_shared<std::optional<bool>>();
        async::detach(keep(handleLead(&win.w, QJsonObject{{"id", "12"}}), result));
        QTRY_VERIFY(win.inRoute<FormSheetView>());
        FormSheetView *sheet = win.inRoute<FormSheetView>();
        // The lead carries only an id, so the title falls back to 客户.
        QCOMPARE(sheet->title(), u"标记已处理:客户"_qs);
        sheet->controller("note")->setText(QStringLiteral("   "));
        sheet->submit();
        QTRY_VERIFY(result->has_value());
        QCOMPARE(**result, true);
        // The note is trimmed to nothing, but its key is still sent.
        QCOMPARE(f.server.requestsTo("/api/admin/leads/12/handle").first().jsonObject(), (QJsonObject{{"note", ""}}));
    }
};
MEWSTEAD_TEST(TestLeadHandling)

#include "test_lead_handling.moc"
