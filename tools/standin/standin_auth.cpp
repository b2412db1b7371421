// Sign-in and session endpoints of the stand-in: one demo merchant and its
// owner's account, a second account that was deleted and can be restored,
// simulated SMS codes (printed on stdout) and a QR login that the "phone"
// confirms by itself after a few polls. Also the user, merchant and structure
// endpoints the session check reads after a login.
//
// Demo accounts (see README.md, "Logging in"):
//   13800000000 / mewstead123   the demo merchant's owner
//   13900000000 / (any)         deleted 12 days ago; restore it with a new password

#include "tools/standin/standin_routes.h"

#include "tests/support/loopback_server.h"

#include <QHash>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QUuid>
#include <cstdio>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

const QString kDemoPhone = QStringLiteral("13800000000");
const QString kDeletedPhone = QStringLiteral("13900000000");

struct Account {
    QString password;
    bool deleted = false;
    int deletedDays = 0;
};

struct QrSession {
    QString secret;
    int polls = 0;
    bool consumed = false;
};

struct AuthData {
    QHash<QString, Account> accounts;
    QHash<QString, QString> smsCodes; // phone → the last code sent
    QHash<QString, QrSession> qr;     // id → session
    qint64 currentMerchant = 0;
};

AuthData &data()
{
    static AuthData d = [] {
        AuthData a;
        a.accounts.insert(kDemoPhone, Account{QStringLiteral("mewstead123")});
        a.accounts.insert(kDeletedPhone, Account{QStringLiteral("old-password"), true, 12});
        return a;
    }();
    return d;
}

QString bareToken(const standin::State &state)
{
    const int space = state.token.indexOf(u' ');
    return space < 0 ? state.token : state.token.mid(space + 1);
}

Answer issued(const standin::State &state)
{
    return Answer::json(QJsonObject{
        {"success", true},
        {"code", "OK"},
        {"message", QString()},
        {"data", QJsonObject{{"access_token", bareToken(state)}, {"token_type", "Bearer"}}},
    });
}

Answer refused(const QString &code, const QString &message)
{
    return Answer::json(QJsonObject{{"success", false}, {"code", code}, {"message", message}});
}

Answer deletedAnswer(const Account &account)
{
    return Answer::json(QJsonObject{
        {"success", false},
        {"code", "ACCOUNT_DELETED_RECOVERABLE"},
        {"message", QStringLiteral("该账户已注销,可设置新密码恢复。")},
        {"deleted_days", account.deletedDays},
        {"can_recover", true},
    });
}

Answer unauthorized()
{
    return Answer::json(QJsonObject{{"message", QStringLiteral("登录已过期,请重新登录")}}, 401);
}

QString normalisedPhone(QString mobile)
{
    if (mobile.startsWith(QLatin1String("+86")))
        mobile.remove(0, 3);
    return mobile;
}

QJsonObject merchantRecord(const standin::State &state)
{
    QJsonObject m = state.merchant;
    m.insert("is_profile_completed", true);
    if (!m.contains("biz_mode"))
        m.insert("biz_mode", 1);

    return m;
}

void install(LoopbackServer &server, standin::State &state)
{
    data().currentMerchant = state.merchant.value("id").toInteger();

    server.on("POST", QStringLiteral("/api/admin/app/login"), [&state](const RecordedRequest &r) {
        const QJsonObject body = r.jsonObject();
        const QString phone = body.value("phone").toString();
        const auto it = data().accounts.constFind(phone);
        if (it == data().accounts.constEnd())
            return refused(QStringLiteral("USER_NOT_FOUND"), QStringLiteral("这个手机号还没注册,用验证码登录即可注册"));
        if (it->deleted)
            return deletedAnswer(*it);
        if (body.value("password").toString() != it->password)
            return refused(QStringLiteral("BAD_PASSWORD"), QStringLiteral("手机号或密码不对"));
        return issued(state);
    });

    server.on("POST", QStringLiteral("/api/admin/sms"), [](const RecordedRequest &r) {
        const QString phone = normalisedPhone(r.jsonObject().value("mobile").toString());
        if (phone.isEmpty())
            return Answer::json(QJsonObject{{"message", QStringLiteral("手机号不对")}}, 400);
        const QString code = QString::number(QRandomGenerator::global()->bounded(100000, 1000000));
        data().smsCodes.insert(phone, code);
        // The stand-in's "SMS": the code goes to its own console.
        std::printf("stand-in SMS to %s: %s\n", qPrintable(phone), qPrintable(code));
        std::fflush(stdout);
        return Answer::json(QJsonObject{{"success", true}});
    });

    server.on("PUT", QStringLiteral("/api/admin/app/register"), [&state](const RecordedRequest &r) {
        const QJsonObject body = r.jsonObject();
        const QString phone = body.value("phone").toString();
        const QString sent = data().smsCodes.value(phone);
        if (sent.isEmpty() || body.value("code").toString() != sent)
            return refused(QStringLiteral("BAD_CODE"), QStringLiteral("验证码不对或已过期"));
        data().smsCodes.remove(phone); // one use per code
        const auto it = data().accounts.constFind(phone);
        if (it != data().accounts.constEnd() && it->deleted)
            return deletedAnswer(*it);
        if (it == data().accounts.constEnd())
            data().accounts.insert(phone, Account{}); // registered; no password yet
        return issued(state);
    });

    server.on("POST", QStringLiteral("/api/admin/account/recover"), [](const RecordedRequest &r) {
        const QJsonObject body = r.jsonObject();
        const QString phone = body.value("phone").toString();
        const QString password = body.value("new_password").toString();
        auto it = data().accounts.find(phone);
        if (it == data().accounts.end() || !it->deleted)
            return Answer::json(QJsonObject{{"message", QStringLiteral("这个账户不需要恢复")}}, 400);
        if (password.size() < 6)
            return Answer::json(QJsonObject{{"message", QStringLiteral("密码至少 6 位")}}, 400);
        it->deleted = false;
        it->deletedDays = 0;
        it->password = password;
        return Answer::json(QJsonObject{{"success", true}});
    });

    // QR login: pending for two polls, scanned for two, then confirmed.
    server.on("POST", QStringLiteral("/api/qr-login/session"), [](const RecordedRequest &) {
        const QString id = QUuid::createUuid().toString(QUuid::Id128).left(16);
        const QString secret = QUuid::createUuid().toString(QUuid::Id128);
        data().qr.insert(id, QrSession{secret});
        return Answer::json(QJsonObject{
            {"id", id},
            {"secret", secret},
            {"qr", QString(QStringLiteral("mewstead://qr-login?id=") + id)},
        });
    });
    server.on("GET", QStringLiteral("/api/qr-login/session/*"), [&state](const RecordedRequest &r) {
        auto it = data().qr.find(r.rest);
        if (it == data().qr.end())
            return Answer::json(QJsonObject{{"message", QStringLiteral("会话不存在")}}, 404);
        if (r.queryValue(QStringLiteral("secret")) != it->secret)
            return Answer::json(QJsonObject{{"message", QStringLiteral("无权查看")}}, 403);
        if (it->consumed)
            return Answer::json(QJsonObject{{"status", "consumed"}});
        const int poll = ++it->polls;
        if (poll <= 2)
            return Answer::json(QJsonObject{{"status", "pending"}});
        if (poll <= 4)
            return Answer::json(QJsonObject{{"status", "scanned"}});
        it->consumed = true;
        return Answer::json(
            QJsonObject{{"status", "confirmed"}, {"access_token", bareToken(state)}, {"token_type", "Bearer"}});
    });

    server.on("GET", QStringLiteral("/api/admin/user"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return unauthorized();
        return Answer::json(QJsonObject{{"success", true}, {"data", state.user}});
    });
    server.on("GET", QStringLiteral("/api/admin/structure/my-profile"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return unauthorized();
        return Answer::json(QJsonObject{{"data", QJsonObject{{"nickname", state.user.value("name")},
                                                             {"phone", kDemoPhone},
                                                             {"avatar", QString()},
                                                             {"role", state.user.value("role")}}}});
    });
    server.on("GET", QStringLiteral("/api/admin/structure/current"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return unauthorized();
        return Answer::json(QJsonObject{{"data", QJsonObject{{"current_merchant_id", data().currentMerchant},
                                                             {"mewstead_name", state.merchant.value("name")}}}});
    });
    server.on("GET", QStringLiteral("/api/admin/merchant"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return unauthorized();
        return Answer::json(QJsonObject{{"data", merchantRecord(state)}});
    });
    server.on("GET", QStringLiteral("/api/admin/structure/merchants"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return unauthorized();
        const QJsonObject m = merchantRecord(state);
        return Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"merchant_id", m.value("id")},
                                                                          {"mewstead_name", m.value("name")},
                                                                          {"mewstead_type", m.value("mewstead_type")},
                                                                          {"role", QStringLiteral("主理人")}}}}});
    });
    server.on("PUT", QStringLiteral("/api/admin/structure/merchant/switch"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return unauthorized();
        const qint64 id = r.jsonObject().value("new_merchant_id").toInteger();
        if (id != state.merchant.value("id").toInteger())
            return Answer::json(QJsonObject{{"message", QStringLiteral("没有这个猫舍的权限")}}, 403);
        data().currentMerchant = id;
        return Answer::json(QJsonObject{{"success", true}});
    });
}

static standin::Area area("auth", install);

} // namespace
