#pragma once
// Static access to the default container, and the session token.
//
// The token is a secret: it lives in the operating system's credential store
// and in memory. `initToken` (start-up) reads it once and moves a token left in
// a container file by an earlier version into the store. Where no credential
// store answers, the token stays in the default container, whose files are then
// limited to the owner.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class KvBox;

class StorageService {
public:
    static inline const QString kToken = QStringLiteral("user_token");
    static inline const QString kUserInfo = QStringLiteral("user_info");
    static inline const QString kMerchantId = QStringLiteral("current_merchant_id");
    static inline const QString kPrivacyAccepted = QStringLiteral("privacy_agreement_accepted");
    static inline const QString kDeviceId = QStringLiteral("install_device_id");

    static KvBox *storage();

    static std::optional<QJsonValue> read(const QString &key);
    static std::optional<QString> readString(const QString &key);
    static std::optional<qint64> readInt(const QString &key);
    static std::optional<bool> readBool(const QString &key);
    static std::optional<QJsonObject> readMap(const QString &key);
    static void write(const QString &key, const QJsonValue &value);
    static void remove(const QString &key);

    static QCoro::Task<> initToken();
    static std::optional<QString> getToken();
    static void setToken(const QString &token);
    static void clearToken();
    static bool tokenInCredentialStore();
    // Resolves when pending credential-store writes are done (tests, exit).
    static QCoro::Task<> settleToken();

    static std::optional<QJsonObject> getUserInfo();
    static void clearUserInfo();

    static void resetForTests();
};
