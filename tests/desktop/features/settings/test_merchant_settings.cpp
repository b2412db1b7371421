/*
 * Drives the merchant settings form in a window against a scripted server, from the first load
 * through edits to the save and the reread that follows it. Profile scripts the answers and shows
 * the view; a test then waits for the phase it expects, reaches controls by object name, and
 * checks the request that was sent as well as the state the view is left in. The server's answers
 * can be replaced while a test runs, so one that needs a different answer must register it before
 * the action that triggers the request. Widgets are rebuilt as the draft changes, so pointers to
 * them should not be kept across a click.
 */
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/settings/merchant_onboarding_dialog.h"
#include "desktop/features/settings/merchant_settings_view.h"
#include "desktop/app/workbench/view_registry.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "shared/data/services/account/region_api_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QTest>

using namespace mewstead::test;

namespace {

const QString kMerchant = QStringLiteral("/api/admin/merchant");
const QString kUpdate = QStringLiteral("/api/admin/merchant/update");

// Wraps a payload in the "data" envelope used by the merchant and breed answers. The region and
// update answers are scripted without it, so they do not go through here.
QJsonObject data(const QJsonValue &v)
{
    return QJsonObject{{"data", v}};
}

// The stored profile that the tests start from and edit copies of. Its values tie in with the
// scripted lists: 杭州 is a city of 浙江 and breed 12 is a listed standard. It names no province, so
// the form has to derive one from the city.
QJsonObject profile()
{
    return QJsonObject{{"id", 3},         {"mewstead_name", "云朵猫舍"}, {"mewstead_short", "云朵"},
                       {"city", "杭州"},  {"target_species", 1},         {"biz_mode", 1},
                       {"main_breeds", QJsonArray{12}}};
}

// The view over a window, against a service that answers every load.
struct Profile {
    // Members are destroyed in reverse order, so the window and the view inside it go before the
    // fixture whose server they talk to.
    BackendFixture f;
    OverlayWindow win{{.activate = true}};
    ToastLog *toasts = nullptr;
    MerchantSettingsView *view = nullptr;

    // The merchant answer is a parameter because it decides the phase the view reaches: a profile
    // leads to the form, an empty object to the empty phase, a 500 or unreadable breeds to the
    // failed one. The answers are registered before the view exists, so its first requests find
    // them.
    explicit Profile(const Answer &merchant = Answer::json(data(profile())))
    {
        RegionApiService::resetForTests();
        f.server.on("GET", kMerchant, merchant);
        // Failing this load is deliberate: the form must still open, with its built-in species and
        // business modes.
        f.server.on("GET", "/api/admin/enums/merchant-types", Answer::status(500));
        f.server.on("GET", "/api/admin/genetic/breed-standards",
                    Answer::json(data(QJsonArray{QJsonObject{{"id", 12}, {"standard_name_zh", "英短"}},
                                                 QJsonObject{{"id", 14}, {"standard_name_en", "Ragdoll"}}})));
        // Two provinces, so that finding 浙江 from 杭州 is a real lookup; 浙江 has a second city, which
        // lets a test change the city without touching the province.
        f.server.on("GET", RegionApiService::kPath,
                    Answer::json(QJsonObject{
                        {"provinces", QJsonArray{QJsonObject{{"province", "浙江"}, {"cities", QJsonArray{"杭州", "宁波"}}},
                                                 QJsonObject{{"province", "江苏"}, {"cities", QJsonArray{"南京"}}}}}}));
        f.server.on("PUT", kUpdate, Answer::json(QJsonObject{{"success", true}}));
        toasts = new ToastLog(win.host()->toastLayer());
        view = new MerchantSettingsView(&win.w);
        view->resize(900, 700);
        view->show();
    }
    ~Profile() { RegionApiService::resetForTests(); }

    // Searches the view's current children on each call and gives null when there is none, which
    // is how tests check that the save bar is absent.
    template <typename T> T *find(const QString &name) const { return view->findChild<T *>(name); }
    // A click rebuilds the form: the next control to click is the new one, once it shows.
    void click(const QString &name)
    {
        QWidget *w = nullptr;
        // Looks the widget up again on each try, since a rebuild may replace it during the wait. A
        // failure here returns from click() and not from the test, whose later checks still run.
        QVERIFY2(QTest::qWaitFor([&] {
                     w = find<QWidget>(name);
                     return w && w->isVisible();
                 }),
                 qPrintable(name));
        win.clickOn(w);
    }
    // Reads the first update request, not the latest, so it suits tests that save once. Before a
    // request has arrived the result is an empty object.
    QJsonObject sent() const
    {
        return QJsonDocument::fromJson(f.server.requestsTo(kUpdate).value(0).body).object();
    }
};

} // namespace

class TestMerchantSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function and each data row. The flag belongs to AT rather than to the
    // view, so cleanup() has to put it back for the tests that follow.
    void init() { AT::setReduceMotion(true); }
    void cleanup() { AT::setReduceMotion(false); }

    void nameAndCitySaveTwoChangesAndReread()
    {
        // Declared before the Profile so that it is registered when the view loads and outlives
        // the view. The last check reads the cattery's name from it.
        WorkbenchController wb;
        wb.registerAsCurrent();
        Profile p;
        QTRY_COMPARE(p.view->phase(), MerchantSettingsView::Phase::form);
        // The stored city finds its province; a clean draft has no save bar.
        QCOMPARE(p.find<LabeledSelect>("province")->shownText(), QStringLiteral("浙江"));
        QVERIFY(!p.find<QWidget>("saveBar"));
        // The built-in options when the enumeration is unavailable: 综合 is there, two modes.
        QVERIFY(p.find<QWidget>("species_10"));
        QCOMPARE(p.view->bizModeOptions().size(), 2);
        // Standard 14 has only an English name and is not among the stored breeds, yet it must be
        // offered as a chip.
        QVERIFY(p.find<ChipW>("breed_14"));

        p.find<LabeledText>("name")->lineEdit()->setText(QStringLiteral("雾蓝猫舍"));
        QTRY_VERIFY(p.find<QWidget>("saveBar"));
        p.find<LabeledSelect>("city")->choose(QStringLiteral("宁波"));
        QJsonObject saved = profile();
        saved.insert("city", "宁波");
        saved.insert("mewstead_name", "雾蓝猫舍");
        // Has to be in place before the click: the save is followed by a reread, and the old
        // profile would bring the old name back.
        p.f.server.on("GET", kMerchant, Answer::json(data(saved)));
        p.click("saveChanges");
        QTRY_VERIFY(p.toasts->shown.contains(QStringLiteral("已保存(2 项变更)")));
        // The body holds just the two edited fields, matching the "2 项变更" in the toast; untouched
        // ones such as the short name or the breeds are not sent.
        QCOMPARE(p.sent(), (QJsonObject{{"mewstead_name", "雾蓝猫舍"}, {"city", "宁波"}}));
        // One GET for the opening load and one for the reread after the save.
        QTRY_COMPARE(p.f.server.count("GET", kMerchant), 2);
        QTRY_VERIFY(!p.view->saving());
        QVERIFY(p.view->changes().isEmpty());
        QVERIFY(!p.find<QWidget>("saveBar"));
        // The name the workbench shows for the cattery is the saved one.
        QCOMPARE(wb.merchantName().value_or(QString()), QStringLiteral("雾蓝猫舍"));
    }

    // A change made at the top of the form shows its save bar whole inside the page, the page
    // as the stage gives it (a padded view in the stage's scroll area) and shorter than the form,
    // as a 1366 × 768 window with the assistant open gives the seeded profile's form (770 px in a
    // page of 660); this profile's form is about 610 px.
    void aChangeShowsItsSaveBarInsideThePage()
    {
        Profile p;
        // Larger than the page of 866 × 540, so that the window's own edge cannot cut a button off
        // and distort the visibility check.
        p.win.w.resize(1000, 900);
        const QSize size(866, 540);
        QWidget *page = p.view;
        // Follows the stage's own spec: a padded view gets the scroll area and 32 px margins,
        // otherwise the view itself is the page. Either way the page is an ancestor of the buttons
        // or holds them directly, as mapTo() requires.
        if (stageSpecOf(QStringLiteral("merchantSettings")).padded) {
            auto *scroll = kit::scrollArea(QStringLiteral("stagePadded"), &p.win.w);
            auto *content = new QWidget;
            auto *l = new QVBoxLayout(content);
            l->setContentsMargins(32, 32, 32, 32);
            l->addWidget(p.view);
            scroll->setWidget(content);
            scroll->show();
            page = scroll;
        }
        page->setGeometry(QRect(QPoint(0, 0), size));
        QTRY_COMPARE(p.view->phase(), MerchantSettingsView::Phase::form);
        p.find<LabeledText>("name")->lineEdit()->setText(QStringLiteral("雾蓝猫舍"));
        QTRY_VERIFY(p.find<QWidget>("saveChanges"));
        // The save bar has just been added; delivering the pending layout requests now means the
        // positions measured below are the settled ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (const char *name : {"saveChanges", "resetDraft"}) {
            QWidget *button = p.find<QWidget>(QLatin1String(name));
            QVERIFY(button->isVisible());
            const QRect at(button->mapTo(page, QPoint(0, 0)), button->size());
            // Two conditions, as neither is enough alone. The first catches a button outside the
            // page: one 40 px tall at y 520 would end at 560, past the page's 540. The second
            // catches one that lies inside it but is clipped by a widget in between.
            QVERIFY2(page->rect().contains(at) && button->visibleRegion().boundingRect() == button->rect(),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4×%5 in a page %6 high")
                                    .arg(QLatin1String(name)).arg(at.x()).arg(at.y())
                                    .arg(at.width()).arg(at.height()).arg(page->height())));
        }
    }

    void emptyNameSendsNothing()
    {
        Profile p;
        QTRY_COMPARE(p.view->phase(), MerchantSettingsView::Phase::form);
        // Spaces differ from the stored name, so the save bar appears, but they count as empty
        // once the save is tried.
        p.find<LabeledText>("name")->lineEdit()->setText(QStringLiteral("   "));
        QTRY_VERIFY(p.find<QWidget>("saveBar"));
        p.click("saveChanges");
        QTRY_VERIFY(p.toasts->shown.contains(QStringLiteral("猫舍名称不能为空")));
        // Checked after the toast, which shows that the click has been handled; before it, a count
        // of 0 would prove nothing.
        QCOMPARE(p.f.server.count(kUpdate), 0);
    }

    // Deselecting the last breed asks first; only a confirmation sends the empty list.
    void clearingTheBreedsAsks_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void clearingTheBreedsAsks()
    {
        QFETCH(bool, confirm);
        Profile p;
        QTRY_COMPARE(p.view->phase(), MerchantSettingsView::Phase::form);
        // 12 is the one stored breed, so this tap leaves the draft's list empty.
        p.click("breed_12");
        QTRY_VERIFY(p.find<QWidget>("saveChanges"));
        p.click("saveChanges");
        QTRY_COMPARE(p.win.routes().size(), 1);
        auto *route = p.win.routes().first();
        QVERIFY(route->findChildren<QLabel *>().size() > 0);
        bool asked = false;
        for (QLabel *l : route->findChildren<QLabel *>())
            asked = asked || l->text() == QStringLiteral("清空主营品种?");
        QVERIFY(asked);
        if (confirm) {
            // Closes the dialog with the result true in place of a click on its confirm button;
            // pop() without a result, below, is the cancelled case.
            route->pop(true);
            QTRY_COMPARE(p.f.server.count(kUpdate), 1);
            // The key must be present with an empty list: leaving it out would mean that the
            // breeds are unchanged.
            QCOMPARE(p.sent(), (QJsonObject{{"main_breeds", QJsonArray{}}}));
        } else {
            route->pop();
            QTRY_VERIFY(p.win.routes().isEmpty());
            // That nothing is sent cannot be waited for, so a request sent by mistake gets 50 ms
            // to arrive before the count is read.
            QTest::qWait(50);
            QCOMPARE(p.f.server.count(kUpdate), 0);
            // Cancelling refuses the save but does not undo the deselection.
            QCOMPARE(p.view->draft().breeds, QList<qint64>{});
        }
    }

    // A breed chip toggles on each tap whatever the service's lists hold: the id stored twice
    // (or as a number and as its text) is taken out whole, and a standard's id may be text.
    void aBreedChipTogglesOnEachTap_data()
    {
        QTest::addColumn<QJsonArray>("stored");
        QTest::addColumn<QJsonArray>("standards");
        QTest::addColumn<bool>("selectedAtFirst");
        const QJsonArray seeded{QJsonObject{{"id", 12}, {"standard_name_zh", "英国短毛猫"}},
                                QJsonObject{{"id", 16}, {"standard_name_zh", "暹罗猫"}}};
        QTest::newRow("not chosen") << QJsonArray{12} << seeded << false;
        // With 16, 12, 16 stored, a tap that removed one entry would leave the other 16 behind and
        // the chip still selected.
        QTest::newRow("stored twice") << QJsonArray{16, 12, 16} << seeded << true;
        QTest::newRow("stored as number and text") << QJsonArray{16, "16"} << seeded << true;
        QTest::newRow("standard's id as text")
            << QJsonArray{12} << QJsonArray{QJsonObject{{"id", "16"}, {"standard_name_zh", "暹罗猫"}}} << false;
    }
    void aBreedChipTogglesOnEachTap()
    {
        QFETCH(QJsonArray, stored);
        QFETCH(QJsonArray, standards);
        QFETCH(bool, selectedAtFirst);
        QJsonObject merchant = profile();
        merchant.insert("main_breeds", stored);
        Profile p{Answer::json(data(merchant))};
        // Replaces the answer Profile registered, before this test first waits on the event loop.
        // The default list has no standard 16, so the wait for its chip also confirms that this
        // list was the one used.
        p.f.server.on("GET", "/api/admin/genetic/breed-standards", Answer::json(data(standards)));
        QTRY_COMPARE(p.view->phase(), MerchantSettingsView::Phase::form);
        QTRY_VERIFY(p.find<ChipW>("breed_16"));
        bool selected = selectedAtFirst;
        // Three taps cover both directions from either start: a chip chosen at first goes off, on,
        // off, the other on, off, on.
        for (int tap = 0; tap < 3; ++tap) {
            QCOMPARE(p.find<ChipW>("breed_16")->look().weight == 500, selected);
            p.click("breed_16");
            selected = !selected;
            // The draft and the chip's look are checked separately, since a chip could be drawn
            // selected while the draft disagrees. A weight of 500 marks the selected look.
            QTRY_COMPARE(p.view->draft().breeds.contains(16), selected);
            QTRY_COMPARE(p.find<ChipW>("breed_16")->look().weight == 500, selected);
        }
    }

    void failedSaveKeepsTheDraft()
    {
        Profile p;
        QTRY_COMPARE(p.view->phase(), MerchantSettingsView::Phase::form);
        // Replaced after the form has loaded, so the save is the one step that fails.
        p.f.server.on("PUT", kUpdate, Answer::json(QJsonObject{{"error", "名称重复"}}, 400));
        p.find<LabeledText>("short")->lineEdit()->setText(QStringLiteral("雾"));
        QTRY_VERIFY(p.find<QWidget>("saveChanges"));
        p.click("saveChanges");
        QTRY_VERIFY(!p.toasts->shown.isEmpty());
        QVERIFY(p.toasts->shown.first().startsWith(QStringLiteral("保存失败:")));
        QTRY_VERIFY(!p.view->saving());
        // The edited short name is still the one pending change and the save bar stays, so the
        // user can try again without retyping.
        QCOMPARE(p.view->changes().size(), 1);
        QVERIFY(p.find<QWidget>("saveBar"));
    }

    // Hidden by the stage while a save runs: it still takes the saved profile in.
    void hiddenDuringASaveComesBackClean()
    {
        Profile p;
        QTRY_COMPARE(p.view->phase(), MerchantSettingsView::Phase::form);
        p.f.server.on("PUT", kUpdate, Answer::json(QJsonObject{{"success", true}}).held());
        p.find<LabeledText>("short")->lineEdit()->setText(QStringLiteral("雾"));
        p.click("saveChanges");
        // Waits until the server holds the request; hiding the view any earlier might come before
        // the save has started.
        QTRY_COMPARE(p.f.server.heldCount(), 1);
        p.view->hide();
        QJsonObject saved = profile();
        saved.insert("mewstead_short", "雾");
        // Registered while the save is still held, so the reread set off by releasing it finds the
        // new short name and the draft compares as unchanged.
        p.f.server.on("GET", kMerchant, Answer::json(data(saved)));
        p.f.server.releaseHeld();
        QTRY_COMPARE(p.f.server.count("GET", kMerchant), 2);
        QTRY_VERIFY(!p.view->saving());
        QVERIFY(p.view->changes().isEmpty());
    }

    void failedLoadRetries()
    {
        Profile p(Answer::status(500));
        QTRY_COMPARE(p.view->phase(), MerchantSettingsView::Phase::failed);
        // The server has to recover before the click, or the retry would meet the same 500.
        p.f.server.on("GET", kMerchant, Answer::json(data(profile())));
        p.click("retry");
        QTRY_COMPARE(p.view->phase(), MerchantSettingsView::Phase::form);
        QCOMPARE(p.find<LabeledText>("name")->lineEdit()->text(), QStringLiteral("云朵猫舍"));
    }

    // A stored "main_breeds" that is no list fails the load, told in the merchant's words.
    void breedsThatAreNoListFailTheLoad()
    {
        QJsonObject stored = profile();
        stored.insert("main_breeds", "12,14");
        Profile p(Answer::json(data(stored)));
        QTRY_COMPARE(p.view->phase(), MerchantSettingsView::Phase::failed);
        // Guards the loop below, which would pass without checking anything if no visible label
        // carried the failure text.
        bool shown = false;
        for (QLabel *l : p.view->findChildren<QLabel *>())
            if (l->isVisibleTo(p.view) && l->text().startsWith(QStringLiteral("加载失败:"))) {
                QCOMPARE(l->text(), QStringLiteral("加载失败:猫舍资料里的主营品种读不出来"));
                shown = true;
            }
        QVERIFY(shown);
    }

    void noProfileOffersTheOnboarding()
    {
        // A successful answer with an empty object means no profile yet, which must lead to the
        // empty phase and not to the failed one.
        Profile p(Answer::json(data(QJsonObject{})));
        QTRY_COMPARE(p.view->phase(), MerchantSettingsView::Phase::empty);
        p.click("createMerchant");
        QTRY_VERIFY(p.win.opened<MerchantOnboardingDialog>());
        QVERIFY(!p.win.opened<MerchantOnboardingDialog>()->isCompletionMode());
    }
};

// The class has Q_OBJECT in a .cpp file, so its generated .moc has to be included here, after the
// class definition.
MEWSTEAD_TEST(TestMerchantSettings)
#include "test_merchant_settings.moc"
