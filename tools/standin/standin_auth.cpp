// Sign-in and session endpoints of the stand-in: one demo merchant and its
// owner's account, a second account that was deleted and can be restored,
// simulated SMS codes (printed on stdout) and a QR login that the "phone"
// confirms by itself after a few polls. Also the user, merchant and structure
// endpoints the session check reads after a login, and the account sheet's
// password change. The accounts are kept with the world, and so is the merchant
// the session works in: the demo merchant or one the account created.
//
// Demo accounts (see README.md, "Logging in and resetting"):
//   13800000000 / mewstead123   the demo merchant's owner
//   13900000000 / (any)         deleted 12 days ago; restore it with a new password

#include "tools/standin/standin_routes.h"

#include "tests/support/net/loopback_server.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QUuid>
#include <cstdio>
#include <optional>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

const QString kDemoPhone = QStringLiteral("13800000000");
const QString kDeletedPhone = QStringLiteral("13900000000");

// A password is kept as a salted SHA-256, never as typed: the world file is plain JSON.
struct Account {
    QString salt;
    QString digest;
    bool deleted = false;
    int deletedDays = 0;
};

QString digestOf(const QString &salt, const QString &password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + u':' + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}

Account withPassword(const QString &password, bool deleted = false, int deletedDays = 0)
{
    QByteArray salt(8, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    Account a{QString::fromLatin1(salt.toHex()), QString(), deleted, deletedDays};
    a.digest = digestOf(a.salt, password);
    return a;
}

bool passwordMatches(const Account &a, const QString &password)
{
    return !a.digest.isEmpty() && digestOf(a.salt, password) == a.digest;
}

struct QrSession {
    QString secret;
    int polls = 0;
    bool consumed = false;
};

// The accounts are the world's (kept in the saved world); codes sent and QR
// sessions last as long as the run.
struct AuthData {
    QHash<QString, Account> accounts;
    QString signedInPhone; // whose password the account sheet changes
    qint64 currentMerchant = 0;
    QHash<QString, QString> smsCodes; // phone → the last code sent
    QHash<QString, QrSession> qr;     // id → session

    AuthData()
    {
        accounts.insert(kDemoPhone, withPassword(QStringLiteral("mewstead123")));
        accounts.insert(kDeletedPhone, withPassword(QStringLiteral("old-password"), true, 12));
    }
};

AuthData &data(standin::State &state)
{
    return standin::slot<AuthData>(state, QStringLiteral("auth"));
}

QJsonValue dumpAccounts(standin::State &state)
{
    const AuthData &d = data(state);
    QJsonArray accounts;
    for (auto it = d.accounts.cbegin(); it != d.accounts.cend(); ++it)
        accounts.append(QJsonObject{{"phone", it.key()},
                                    {"salt", it->salt},
                                    {"digest", it->digest},
                                    {"deleted", it->deleted},
                                    {"deleted_days", it->deletedDays}});
    return QJsonObject{{"accounts", accounts}, {"signed_in", d.signedInPhone}, {"merchant", d.currentMerchant}};
}

void restoreAccounts(standin::State &state, const QJsonValue &saved)
{
    const QJsonObject o = saved.toObject();
    AuthData &d = data(state);
    d.accounts.clear();
    for (const QJsonValue &v : o.value("accounts").toArray()) {
        const QJsonObject a = v.toObject();
        d.accounts.insert(a.value("phone").toString(),
                          Account{a.value("salt").toString(), a.value("digest").toString(), a.value("deleted").toBool(),
                                  a.value("deleted_days").toInt()});
    }
    if (d.accounts.isEmpty()) // an unreadable save does not lock the demo out
        d = AuthData();
    d.signedInPhone = o.value("signed_in").toString();
    d.currentMerchant = o.value("merchant").toInteger();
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
    // The shop's pictures until the merchant sets (or clears) them: a logo, the QR code of the
    // WeChat account (the seed's "wechat"), a background.
    for (const auto &[key, picture] : {std::pair{"mewstead_avatar", "shop-logo"}, std::pair{"wechat_qrcode", "wechat-qr"},
                                       std::pair{"background_image", "shop-background"}})
        if (!m.contains(QLatin1String(key)))
            m.insert(QLatin1String(key), standin::pictureUrl(state, QLatin1String(picture)));
    // The card's code is made anew for another account: its address says which one, so that a
    // picture kept by its address is never the old account's.
    if (m.value("wechat_qrcode").toString() == standin::pictureUrl(state, QStringLiteral("wechat-qr")))
        m.insert("wechat_qrcode", QString(standin::pictureUrl(state, QStringLiteral("wechat-qr")) + QStringLiteral("?v=") +
                                          QString::fromLatin1(QCryptographicHash::hash(m.value("wechat").toString().toUtf8(),
                                                                                       QCryptographicHash::Sha1).toHex().left(8))));
    return m;
}

// The merchants the demo account may work in: the demo merchant, then each one it created
// (the settings area keeps them in the world's "created_merchants").
QJsonArray &createdMerchants(standin::State &state)
{
    return standin::table(state, QStringLiteral("created_merchants"));
}

std::optional<QJsonObject> createdMerchant(standin::State &state, qint64 id)
{
    for (const QJsonValue &v : createdMerchants(state))
        if (v.toObject().value("id").toInteger() == id)
            return v.toObject();
    return std::nullopt;
}

// The merchant the session works in, as GET /api/admin/merchant gives it. Its cats, customers
// and the rest are its own world's (`standin::enterMerchantWorld`).
QJsonObject currentMerchantRecord(standin::State &state)
{
    if (const auto created = createdMerchant(state, data(state).currentMerchant))
        return *created;
    return merchantRecord(state);
}

QString merchantName(const QJsonObject &m)
{
    const QString name = m.value("mewstead_name").toString();
    return name.isEmpty() ? m.value("name").toString() : name;
}

void install(LoopbackServer &server, standin::State &state)
{
    if (data(state).currentMerchant == 0)
        data(state).currentMerchant = state.merchant.value("id").toInteger();

    server.on("POST", QStringLiteral("/api/admin/app/login"), [&state](const RecordedRequest &r) {
        const QJsonObject body = r.jsonObject();
        const QString phone = body.value("phone").toString();
        const auto it = data(state).accounts.constFind(phone);
        if (it == data(state).accounts.constEnd())
            return refused(QStringLiteral("USER_NOT_FOUND"), QStringLiteral("这个手机号还没注册,用验证码登录即可注册"));
        if (it->deleted)
            return deletedAnswer(*it);
        if (!passwordMatches(*it, body.value("password").toString()))
            return refused(QStringLiteral("BAD_PASSWORD"), QStringLiteral("手机号或密码不对"));
        data(state).signedInPhone = phone;
        return issued(state);
    });

    server.on("POST", QStringLiteral("/api/admin/sms"), [&state](const RecordedRequest &r) {
        const QString phone = normalisedPhone(r.jsonObject().value("mobile").toString());
        if (phone.isEmpty())
            return Answer::json(QJsonObject{{"message", QStringLiteral("手机号不对")}}, 400);
        const QString code = QString::number(QRandomGenerator::global()->bounded(100000, 1000000));
        data(state).smsCodes.insert(phone, code);
        // The stand-in's "SMS": the code goes to its own console.
        std::printf("stand-in SMS to %s: %s\n", qPrintable(phone), qPrintable(code));
        std::fflush(stdout);
        return Answer::json(QJsonObject{{"success", true}});
    });

    server.on("PUT", QStringLiteral("/api/admin/app/register"), [&state](const RecordedRequest &r) {
        const QJsonObject body = r.jsonObject();
        const QString phone = body.value("phone").toString();
        AuthData &d = data(state);
        const QString sent = d.smsCodes.value(phone);
        if (sent.isEmpty() || body.value("code").toString() != sent)
            return refused(QStringLiteral("BAD_CODE"), QStringLiteral("验证码不对或已过期"));
        d.smsCodes.remove(phone); // one use per code
        const auto it = d.accounts.constFind(phone);
        if (it != d.accounts.constEnd() && it->deleted)
            return deletedAnswer(*it);
        if (it == d.accounts.constEnd())
            d.accounts.insert(phone, Account{}); // registered; no password yet
        d.signedInPhone = phone;
        return issued(state);
    });

    server.on("POST", QStringLiteral("/api/admin/account/recover"), [&state](const RecordedRequest &r) {
        const QJsonObject body = r.jsonObject();
        const QString phone = body.value("phone").toString();
        const QString password = body.value("new_password").toString();
        auto it = data(state).accounts.find(phone);
        if (it == data(state).accounts.end() || !it->deleted)
            return Answer::json(QJsonObject{{"message", QStringLiteral("这个账户不需要恢复")}}, 400);
        if (password.size() < 6)
            return Answer::json(QJsonObject{{"message", QStringLiteral("密码至少 6 位")}}, 400);
        *it = withPassword(password);
        return Answer::json(QJsonObject{{"success", true}});
    });

    // The account sheet's password change: the account that signed in last (the demo owner
    // when the world has seen no sign-in yet).
    server.on("PUT", QStringLiteral("/api/admin/update/password"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return unauthorized();
        const QString password = r.jsonObject().value("password").toString();
        if (password.size() < 6)
            return Answer::json(QJsonObject{{"message", QStringLiteral("密码至少 6 位")}}, 400);
        AuthData &d = data(state);
        const QString phone = d.accounts.contains(d.signedInPhone) ? d.signedInPhone : kDemoPhone;
        d.accounts[phone] = withPassword(password);
        return Answer::json(QJsonObject{{"success", true}});
    });

    // QR login: pending for two polls, scanned for two, then confirmed.
    server.on("POST", QStringLiteral("/api/qr-login/session"), [&state](const RecordedRequest &) {
        const QString id = QUuid::createUuid().toString(QUuid::Id128).left(16);
        const QString secret = QUuid::createUuid().toString(QUuid::Id128);
        data(state).qr.insert(id, QrSession{secret});
        return Answer::json(QJsonObject{
            {"id", id},
            {"secret", secret},
            {"qr", QString(QStringLiteral("mewstead://qr-login?id=") + id)},
        });
    });
    server.on("GET", QStringLiteral("/api/qr-login/session/*"), [&state](const RecordedRequest &r) {
        auto it = data(state).qr.find(r.rest);
        if (it == data(state).qr.end())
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
        data(state).signedInPhone = kDemoPhone; // the "phone" that confirms is the demo owner's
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
        QJsonObject me = standin::signedInMember(state);
        me.remove("admin_id");
        return Answer::json(QJsonObject{{"data", me}});
    });
    server.on("GET", QStringLiteral("/api/admin/structure/current"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return unauthorized();
        return Answer::json(QJsonObject{{"data", QJsonObject{{"current_merchant_id", data(state).currentMerchant},
                                                             {"mewstead_name", merchantName(currentMerchantRecord(state))}}}});
    });
    server.on("GET", QStringLiteral("/api/admin/merchant"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return unauthorized();
        return Answer::json(QJsonObject{{"data", currentMerchantRecord(state)}});
    });
    server.on("GET", QStringLiteral("/api/admin/structure/merchants"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return unauthorized();
        QJsonArray list;
        const auto row = [&list](const QJsonObject &m) {
            list.append(QJsonObject{{"merchant_id", m.value("id")},
                                    {"mewstead_name", merchantName(m)},
                                    {"mewstead_type", m.value("mewstead_type")},
                                    {"role", QStringLiteral("主理人")}});
        };
        row(merchantRecord(state));
        for (const QJsonValue &v : createdMerchants(state))
            row(v.toObject());
        return Answer::json(QJsonObject{{"data", list}});
    });
    server.on("PUT", QStringLiteral("/api/admin/structure/merchant/switch"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return unauthorized();
        const qint64 id = r.jsonObject().value("new_merchant_id").toInteger();
        if (id != state.merchant.value("id").toInteger() && !createdMerchant(state, id))
            return Answer::json(QJsonObject{{"message", QStringLiteral("没有这个猫舍的权限")}}, 403);
        // Each merchant works in a world of its own: a created one starts empty.
        const qint64 from = data(state).currentMerchant;
        data(state).currentMerchant = id;
        standin::enterMerchantWorld(state, from, id);
        return Answer::json(QJsonObject{{"success", true}});
    });
}

static standin::Area area("auth", install, dumpAccounts, restoreAccounts);

} // namespace

QJsonObject standin::signedInMember(standin::State &state)
{
    // The account that signed in last (the demo owner before any sign-in).
    const QString phone = data(state).accounts.contains(data(state).signedInPhone) ? data(state).signedInPhone : kDemoPhone;
    return QJsonObject{{"admin_id", state.user.value("id")},
                       {"nickname", state.user.value("name")},
                       {"phone", phone},
                       {"avatar", QString()},
                       {"role", state.user.value("role")}};
}
