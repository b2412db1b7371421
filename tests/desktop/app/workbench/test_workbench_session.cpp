/*
 * Runs sign-in, rights, onboarding, tenant switch and logout of a WorkbenchController against the
 * canned answers of a test server. Session registers those answers and stores a token, and boot
 * then waits for _bootstrap, which asks for the user and the shop. Tests replace an answer after
 * boot to change what the next request gets. The read-only flag in Backend is shared by the whole
 * program, so tests that may leave it on turn it off at the end.
 */
#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "shared/core/services/analytics.h"
#include "shared/core/storage/storage_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace mewstead::test;

namespace {
const QString kUser = QStringLiteral("/api/admin/user");
const QString kCurrent = QStringLiteral("/api/admin/structure/current");
const QString kMerchant = QStringLiteral("/api/admin/merchant");
const QString kSwitch = QStringLiteral("/api/admin/structure/merchant/switch");

// Gives onboarding state 0. A missing or zero id gives 1 instead, and target_species 0 gives 2
// even when is_profile_completed is true.
QJsonObject completeMerchant()
{
    return QJsonObject{{"id", 3}, {"is_profile_completed", true}, {"target_species", 1}, {"biz_mode", 2}};
}

// A stored session whose user is `user`, checked by a controller that asks the service.
struct Session {
    // Declared before the controller, so the test server and storage exist before it is built and
    // are still there while it is destroyed.
    BackendFixture f;
    WorkbenchController c;

    explicit Session(const QJsonObject &user, const QJsonObject &merchant = completeMerchant())
    {
        f.server.on("GET", kUser, Answer::json(QJsonObject{{"data", user}}));
        f.server.on("GET", kCurrent,
                    Answer::json(QJsonObject{{"data", QJsonObject{{"mewstead_name", "云朵猫舍"}}}}));
        f.server.on("GET", kMerchant, Answer::json(QJsonObject{{"data", merchant}}));
        // Must be stored before boot, because _bootstrap sends no request at all without a token.
        StorageService::setToken(QStringLiteral("Bearer t"));
        // Under the test runner the controller would otherwise sign in without asking, and the
        // answers above would never be requested.
        c.setTrustTestRunner(false);
    }
    void boot() { await(c._bootstrap()); }
};
} // namespace

class TestWorkbenchSession : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noTokenShowsTheLoginGateWithoutAsking()
    {
        BackendFixture f;
        WorkbenchController c;
        c.setTrustTestRunner(false);
        // The flag is on from construction until _bootstrap ends, whether or not a user was found.
        QVERIFY(c.booting());
        await(c._bootstrap());
        QVERIFY(!c.loggedIn());
        QVERIFY(!c.booting());
        QCOMPARE(f.server.count(), 0);
    }

    void unauthorizedUserForgetsTheToken()
    {
        BackendFixture f;
        f.server.on("GET", kUser, Answer::status(401));
        StorageService::setToken(QStringLiteral("Bearer t"));
        WorkbenchController c;
        c.setTrustTestRunner(false);
        await(c._bootstrap());
        QVERIFY(!c.loggedIn());
        QVERIFY(!c.booting());
        // A token that is absent and one that is empty both pass, since either means signed out.
        QVERIFY(StorageService::getToken().value_or(QString()).isEmpty());
        // A 401 for the user ends the start there: the shop is not asked for.
        QCOMPARE(f.server.count(kCurrent), 0);
    }

    void rights_data()
    {
        QTest::addColumn<QJsonObject>("user");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("canEdit");
        QTest::addColumn<bool>("superAdmin");
        QTest::newRow("member") << QJsonObject{{"id", 1}, {"role", "member"}} << "member" << false << false;
        // A user without a role is treated as a member, the role with the fewest rights.
        QTest::newRow("no role") << QJsonObject{{"id", 1}} << "member" << false << false;
        QTest::newRow("admin") << QJsonObject{{"id", 1}, {"role", "admin"}} << "admin" << true << false;
        // An explicit canEdit gives a member the right to edit without changing the role.
        QTest::newRow("member allowed")
            << QJsonObject{{"id", 1}, {"role", "member"}, {"canEdit", true}} << "member" << true << false;
        QTest::newRow("super admin") << QJsonObject{{"name", "阿青"}, {"role", "super_admin"}}
                                     << "super_admin" << true << true;
        // Rights come from the role only where the flags are absent: here both flags are false,
        // and they beat super_admin.
        QTest::newRow("explicit flags win")
            << QJsonObject{{"id", 1}, {"role", "super_admin"}, {"isSuperAdmin", false}, {"canEdit", false}}
            << "super_admin" << false << false;
    }
    void rights()
    {
        QFETCH(QJsonObject, user);
        QFETCH(QString, role);
        QFETCH(bool, canEdit);
        QFETCH(bool, superAdmin);
        Session s(user);
        s.boot();
        QVERIFY(s.c.loggedIn());
        QVERIFY(!s.c.booting());
        QCOMPARE(*s.c.role(), role);
        QCOMPARE(s.c.canEdit(), canEdit);
        QCOMPARE(s.c.isSuperAdmin(), superAdmin);
        // The backend's read-only flag must be the opposite of canEdit after each start.
        QCOMPARE(Backend::readOnly(), !canEdit);
        QCOMPARE(*s.c.merchantName(), QStringLiteral("云朵猫舍"));
        QCOMPARE(s.c.onboarding(), 0);
        Backend::setReadOnly(false);
    }

    void onboarding_data()
    {
        QTest::addColumn<QJsonObject>("merchant");
        QTest::addColumn<int>("state");
        QTest::newRow("missing") << QJsonObject{} << 1;
        QTest::newRow("zero id") << QJsonObject{{"id", 0}} << 1;
        // The flag for a completed profile is not enough: a target_species of 0 still asks for the
        // type, which is state 2.
        QTest::newRow("type to complete")
            << QJsonObject{{"id", 3}, {"is_profile_completed", true}, {"target_species", 0}, {"biz_mode", 2}}
            << 2;
        QTest::newRow("complete") << completeMerchant() << 0;
    }
    void onboarding()
    {
        QFETCH(QJsonObject, merchant);
        QFETCH(int, state);
        Session s(QJsonObject{{"id", 1}, {"role", "admin"}}, merchant);
        s.boot();
        QCOMPARE(s.c.onboarding(), state);
    }

    void failingSwitchChangesNothing()
    {
        Session s(QJsonObject{{"id", 1}, {"role", "admin"}});
        s.boot();
        s.c.dispatch(ViewIntent{QStringLiteral("goods"), {}, ViewSource::rail});
        s.c.selectInStage(QStringLiteral("5"));
        s.f.server.on("PUT", kSwitch, Answer::json(QJsonObject{{"message", "无权限"}}, 500));
        // The epoch is read before the attempt, to compare with afterwards.
        const qint64 epoch = s.c.authEpoch();
        QSignalSpy any(&s.c, &WorkbenchController::intentChanged);
        bool threw = false;
        try {
            // A refused switch must reach the caller as an exception, and by then nothing may have
            // changed: name, epoch, intent, history, selection and rights are compared one by one
            // below.
            await(s.c.switchTenant(9, QStringLiteral("别家")));
        } catch (...) {
            threw = true;
        }
        QVERIFY(threw);
        QCOMPARE(*s.c.merchantName(), QStringLiteral("云朵猫舍"));
        QCOMPARE(s.c.authEpoch(), epoch);
        QCOMPARE(s.c.intent().viewId, QStringLiteral("goods"));
        QCOMPARE(s.c.history().size(), 1);
        QCOMPARE(*s.c.stageSelection(), QStringLiteral("5"));
        QVERIFY(s.c.canEdit());
        QCOMPARE(any.count(), 0);
        // Which merchant id is set after boot is not fixed here, so no id at all passes too. It
        // just must not be 9, the shop that refused.
        QVERIFY(!Backend::currentMerchantId() || *Backend::currentMerchantId() != 9);
    }

    void switchWithUnreadableUserLeavesNoOldRights()
    {
        Session s(QJsonObject{{"id", 1}, {"role", "admin"}, {"isSuperAdmin", true}});
        s.boot();
        QVERIFY(s.c.canEdit());
        s.f.server.on("PUT", kSwitch, Answer::json(QJsonObject{{"success", true}}));
        // Replaced after boot, so the first read of the user succeeded and the one made during the
        // switch fails.
        s.f.server.on("GET", kUser, Answer::json(QJsonObject{{"message", "busy"}}, 500));
        await(s.c.switchTenant(9, QStringLiteral("别家")));
        // The server did switch, so the new name stands and nothing is thrown. The rights in the
        // new shop are unknown, so they fall to none; keeping those of the old shop would leave an
        // admin there able to edit here.
        QCOMPARE(*s.c.merchantName(), QStringLiteral("别家"));
        QVERIFY(!s.c.canEdit());
        QVERIFY(!s.c.isSuperAdmin());
        QVERIFY(Backend::readOnly());
        Backend::setReadOnly(false);
    }

    void switchLoadsTheNewMerchantsRightsBeforeTheEpochMoves()
    {
        Session s(QJsonObject{{"id", 1}, {"role", "admin"}});
        s.boot();
        s.c.dispatch(ViewIntent{QStringLiteral("goods"), {}, ViewSource::rail});
        s.f.server.on("PUT", kSwitch, Answer::json(QJsonObject{{"success", true}}));
        s.f.server.on("GET", kUser,
                      Answer::json(QJsonObject{{"data", QJsonObject{{"id", 1}, {"role", "member"}}}}));
        QStringList order;
        // Connected after boot and the first dispatch, so the list holds what the switch itself
        // sends.
        connect(&s.c, &WorkbenchController::canEditChanged, this, [&] { order << "canEdit"; });
        connect(&s.c, &WorkbenchController::authEpochChanged, this, [&] { order << "epoch"; });
        connect(&s.c, &WorkbenchController::intentChanged, this, [&] { order << "intent"; });
        const qint64 epoch = s.c.authEpoch();
        const int userCalls = s.f.server.count(kUser);
        Analytics::takeRecorded();
        await(s.c.switchTenant(9, QStringLiteral("别家")));
        QCOMPARE(s.f.server.count(kUser), userCalls + 1);
        const QList<AnalyticsEvent> events = Analytics::takeRecorded();
        QVERIFY(!events.isEmpty());
        QCOMPARE(events.first().name, QStringLiteral("desk.tenant.switch"));
        QCOMPARE(events.first().meta, (AnalyticsMeta{{"via", "switch"}}));
        // The rights move before the epoch, so a listener that reloads on authEpochChanged already
        // sees those of the new shop. The return to the overview comes last.
        QCOMPARE(order, (QStringList{"canEdit", "epoch", "intent"}));
        QCOMPARE(s.c.authEpoch(), epoch + 1);
        QCOMPARE(*s.c.merchantName(), QStringLiteral("别家"));
        QVERIFY(!s.c.canEdit());
        QVERIFY(Backend::readOnly());
        QCOMPARE(s.c.intent().viewId, QStringLiteral("overview"));
        QVERIFY(s.c.history().isEmpty());
        QCOMPARE(Backend::currentMerchantId(), std::optional<qint64>(9));
        Backend::setReadOnly(false);
    }

    void loginsBumpTheEpochAndLogoutResetsTheSession()
    {
        Session s(QJsonObject{{"id", 1}, {"name", "阿青"}, {"role", "member"}}, QJsonObject{});
        // Session stored a token; it is removed so that the login below starts from a signed-out
        // state.
        StorageService::clearToken();
        s.f.server.on(
            "POST", "/api/admin/app/login",
            Answer::json(QJsonObject{{"success", true}, {"data", QJsonObject{{"access_token", "abc"}}}}));
        Analytics::takeRecorded();
        const LoginResult first = await(s.c.doLogin(QStringLiteral("13800000000"), QStringLiteral("pw")));
        QVERIFY(first.success);
        // The login may record other events as well, so the loop looks for one match and not for
        // an exact list.
        bool tracked = false;
        for (const AnalyticsEvent &e : Analytics::takeRecorded())
            tracked = tracked || (e.name == QLatin1String("desk.login.success") &&
                                  e.meta == AnalyticsMeta{{"method", "pwd"}});
        QVERIFY(tracked);
        QVERIFY(s.c.loggedIn());
        QCOMPARE(s.c.authEpoch(), 1);
        QCOMPARE(s.c.onboarding(), 1);
        QVERIFY(Backend::readOnly());
        await(s.c.doLogin(QStringLiteral("13800000000"), QStringLiteral("pw")));
        // A second login raises the epoch again, from 1 to 2, even though the user is the same.
        QCOMPARE(s.c.authEpoch(), 2);

        s.c.dispatch(ViewIntent{QStringLiteral("cats"), {}, ViewSource::rail});
        s.c.filterStage(QStringLiteral("sale"));
        s.c.openPeek(QStringLiteral("goods"), QStringLiteral("2"));
        s.c.logout();
        QVERIFY(!s.c.loggedIn());
        QVERIFY(!s.c.userName());
        QVERIFY(!s.c.role());
        // With no user the controller goes back to its starting values, where editing is allowed
        // and the backend is not read-only. The member's lack of rights must not carry over to the
        // next user.
        QVERIFY(s.c.canEdit());
        QVERIFY(!s.c.isSuperAdmin());
        QVERIFY(!Backend::readOnly());
        QVERIFY(!s.c.merchantName());
        QCOMPARE(s.c.onboarding(), 0);
        QVERIFY(!s.c.sessionId());
        QVERIFY(s.c.history().isEmpty());
        QVERIFY(s.c.stageFilter().isEmpty());
        QVERIFY(!s.c.peek());
        QCOMPARE(s.c.intent(), (ViewIntent{QStringLiteral("overview"), {}, ViewSource::rail}));
        // Logging out leaves the epoch at 2; the next successful login is what moves it.
        QCOMPARE(s.c.authEpoch(), 2);
        QVERIFY(StorageService::getToken().value_or(QString()).isEmpty());

        s.f.server.on(
            "POST", "/api/admin/app/login",
            Answer::json(QJsonObject{{"success", false}, {"code", "BAD"}, {"message", "密码错误"}}));
        // A refusal comes back as a result with its code, not as an exception, and neither signs
        // in nor moves the epoch.
        const LoginResult refused = await(s.c.doLogin(QStringLiteral("13800000000"), QStringLiteral("x")));
        QVERIFY(!refused.success);
        QCOMPARE(refused.code, QStringLiteral("BAD"));
        QVERIFY(!s.c.loggedIn());
        QCOMPARE(s.c.authEpoch(), 2);
    }

    void merchantCreationStartsOverAndShopCachesDropOnIdentityChanges()
    {
        Session s(QJsonObject{{"id", 1}, {"role", "admin"}});
        s.boot();
        // Static because the reset is registered on the class, not on this controller, and can be
        // called after this test has returned. It is set to 0 again in case the test runs twice in
        // one process.
        static int drops = 0;
        drops = 0;
        WorkbenchController::addShopCacheReset([] { ++drops; });
        s.c.dispatch(ViewIntent{QStringLiteral("goods"), {}, ViewSource::rail});
        const qint64 epoch = s.c.authEpoch();
        // Without a name the current one is kept, yet the rest starts over as after a switch: new
        // epoch, overview, empty history, and shop caches dropped once.
        s.c.reloadForTenantChange();
        QCOMPARE(*s.c.merchantName(), QStringLiteral("云朵猫舍"));
        QCOMPARE(s.c.authEpoch(), epoch + 1);
        QCOMPARE(s.c.intent().viewId, QStringLiteral("overview"));
        QVERIFY(s.c.history().isEmpty());
        QCOMPARE(drops, 1);
        s.c.reloadForTenantChange(QStringLiteral("新猫舍"));
        QCOMPARE(*s.c.merchantName(), QStringLiteral("新猫舍"));
        QCOMPARE(drops, 2);
        s.c.logout(); // the next login drops them
        QCOMPARE(drops, 2);

        // The same user again: nothing changes, nothing fires.
        const QJsonObject user{{"id", 1}, {"name", "阿青"}, {"role", "admin"}};
        // The first call fills in the user after the logout. The spies are created after it, so
        // they watch just the repeated call.
        s.c._applyUser(user);
        QSignalSpy roleSpy(&s.c, &WorkbenchController::roleChanged);
        QSignalSpy editSpy(&s.c, &WorkbenchController::canEditChanged);
        s.c._applyUser(user);
        QCOMPARE(roleSpy.count(), 0);
        QCOMPARE(editSpy.count(), 0);
    }
};

MEWSTEAD_TEST(TestWorkbenchSession)
#include "test_workbench_session.moc"
