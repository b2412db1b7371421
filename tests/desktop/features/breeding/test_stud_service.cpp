// The stud-service deals view against a loopback service: the figures, the
// mating time in epoch seconds, the birth count check and the create body
// written with its number forms.
#include "desktop/features/breeding/stud_service_view.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/pieces/rolling_number.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/utils/calendar_date.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace mewstead::test;

namespace {
// Waits for a form sheet to come to the front and returns it. It throws where a test would use
// QVERIFY, because that macro returns without a value and cannot stand in a function that returns
// a pointer. The wait's own result is dropped since the check after it asks the same question.
FormSheetView *openSheet(OverlayWindow &win)
{
    (void)QTest::qWaitFor([&win] { return win.inRoute<FormSheetView>() != nullptr; });
    if (!win.inRoute<FormSheetView>())
        throw std::runtime_error("no form sheet");
    return win.inRoute<FormSheetView>();
}
} // namespace

// One long flow over a single view: the deals load, then the mating, birth and create sheets are
// opened, filled in and submitted in turn, and each request is compared with what the service
// recorded. The steps depend on their order, since openSheet takes whichever form sheet is
// showing; the previous one must have left the window before the next is asked for.
class TestStudService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void figuresActionsAndCreate()
    {
        BackendFixture f;
        // 20:30 local time on the 15th is asked for by the form's initial time text.
        FakeClock clock(QDateTime(QDate(2026, 12, 15), QTime(20, 30), QTimeZone(8 * 3600)));
        const QJsonObject mated{{"id", 11}, {"status", 2}, {"price", "100"}, {"stud_cat_name", "可乐"},
                                {"external_dam_name", "咪咪"}};
        // The prices come both as text ("100") and as numbers, and both forms must be summed.
        const QJsonArray deals{mated, QJsonObject{{"id", 12}, {"status", 4}, {"price", 50}},
                               QJsonObject{{"id", 13}, {"status", 0}, {"price", 80}, {"link_status", "linked"}}};
        f.server.on("GET", "/api/admin/breeding/transaction/list", Answer::json(QJsonObject{{"code", 0}, {"data", deals}}));
        // One wildcard answers all three writes made below: 11/mating, 11/delivery and create.
        f.server.on("POST", "/api/admin/breeding/transaction/*", Answer::json(QJsonObject{{"code", 0}}));
        f.server.on("GET", "/api/admin/cats",
                    Answer::json(QJsonObject{{"code", 0}, {"data", QJsonArray{QJsonObject{{"id", 1001}, {"sex", 1}, {"name", "可乐"}}}}}));
        OverlayWindow win(WindowSetup{.size = QSize(1100, 900)});
        auto *view = new StudServiceView(&win.w);
        view->resize(1000, 860);
        view->show();
        QTRY_VERIFY(view->findChild<QWidget *>("studContent"));
        QStringList figures;
        for (RollingNumber *n : view->findChild<QWidget *>("studFigures")->findChildren<RollingNumber *>())
            figures << n->text();
        // The income is 100 + 50 = 150: the 80 of the deal with status 0 is left out.
        QCOMPARE(figures, (QStringList{"2", "1", "0", "¥150"}));
        // Each deal row is marked with the pairing sign.
        for (QWidget *row : view->findChildren<QWidget *>("studRow")) {
            QStringList drawn;
            for (QLabel *l : row->findChildren<QLabel *>())
                drawn << l->text();
            QVERIFY(drawn.contains(Glyphs::text(Glyph::pairing)));
        }
        const RecordedRequest &asked = f.server.requestsTo("/api/admin/breeding/transaction/list").first();
        QCOMPARE(asked.queryValue("page"), u"1"_qs);
        QCOMPARE(asked.queryValue("page_size"), u"50"_qs);

        (void)view->logMating(mated);
        FormSheetView *mating = openSheet(win);
        // The minutes take whole figures only.
        auto *minutes = mating->fieldEditor("duration")->findChild<QLineEdit *>();
        minutes->setFocus();
        // The keys are typed rather than set, because QLineEdit::setText bypasses a validator.
        // Letters and the point are dropped, so "abc2.5" leaves 25.
        QTest::keyClicks(minutes, u"abc2.5"_qs);
        QCOMPARE(minutes->text(), u"25"_qs);
        mating->submit();
        QTRY_COMPARE(f.server.requestsTo("/api/admin/breeding/transaction/11/mating").size(), 1);
        const qint64 t = *CalendarDate::encode(QDate(2026, 12, 15));
        // The time was left as the form proposed it, 20:30: 20 × 3600 + 30 × 60 = 73,800 seconds
        // after the start of the day. CalendarDate gives milliseconds, hence the division by 1000.
        QCOMPARE(f.server.requestsTo("/api/admin/breeding/transaction/11/mating").first().jsonObject(),
                 (QJsonObject{{"mating_date", t / 1000 + 73'800}, {"mating_duration", 25}}));
        QTRY_COMPARE(view->reloadToken(), 1);

        // A sheet that is still closing would be found by openSheet and taken for the new one.
        QTRY_COMPARE(win.routes().size(), 0);
        (void)view->confirmDelivery(mated);
        FormSheetView *birth = openSheet(win);
        // A negative count is refused and the sheet stays open, so the same sheet is submitted
        // again below with 0, which is a valid count.
        birth->controller("count")->setText("-1");
        birth->submit();
        QTRY_COMPARE(birth->error(), u"请填写生产数量"_qs);
        birth->controller("count")->setText("0");
        birth->submit();
        // A count of exactly one also shows that the refused submit sent nothing.
        QTRY_COMPARE(f.server.requestsTo("/api/admin/breeding/transaction/11/delivery").size(), 1);
        QCOMPARE(f.server.requestsTo("/api/admin/breeding/transaction/11/delivery").first().jsonObject().value("offspring_count"),
                 QJsonValue(0));

        QTRY_COMPARE(win.routes().size(), 0);
        (void)view->add();
        FormSheetView *create = openSheet(win);
        // Submitted while still empty, to see that a stud must be chosen first.
        create->submit();
        QTRY_COMPARE(create->error(), u"请选择种公"_qs);
        create->chooseOption("stud_cat_id", "1001");
        create->controller("price")->setText(" 300 ");
        create->submit();
        QTRY_COMPARE(f.server.requestsTo("/api/admin/breeding/transaction/create").size(), 1);
        // The raw bytes are compared because a parsed QJsonObject would hide what matters here:
        // the order of the keys and 300 written as 300.0. The spaces around the price are gone and
        // the chosen option's text "1001" has become a number.
        QCOMPARE(f.server.requestsTo("/api/admin/breeding/transaction/create").first().body,
                 QByteArray(R"({"stud_cat_id":1001,"transaction_type":1,"price":300.0})"));
    }
};
MEWSTEAD_TEST(TestStudService)

#include "test_stud_service.moc"
