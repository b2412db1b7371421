#pragma once
// Temporary object-storage credentials for direct uploads. Never stored; held
// only while an upload needs them. The secret key and the session token stay
// out of every text form and log line.

#include <QJsonObject>
#include <QString>

class QDebug;

class STSCredentials {
public:
    QString tmpSecretId;
    QString tmpSecretKey;
    QString sessionToken;
    qint64 expiredTime = 0; // end of validity, epoch seconds
    QString bucket;
    QString region;
    QString cdnUrl;         // public base address of uploaded objects

    // Strict: a value of the wrong kind throws JsonTypeError; an empty storage
    // field throws with "上传凭证缺少 <key>(服务端未返回存储配置)".
    static STSCredentials fromJson(const QJsonObject &json);
    static QString _requiredField(const QJsonObject &json, const QString &key);

    // Seconds left; negative once expired.
    qint64 timeToExpire() const;
    QString toString() const;
};

QDebug operator<<(QDebug debug, const STSCredentials &credentials);
