#include "shared/domain/upload/sts_credentials.h"

#include "shared/core/json/json_value.h"
#include "shared/core/net/http_types.h"
#include "shared/core/time/clock.h"
#include "shared/domain/common/json_read.h"

#include <QDebug>

namespace {

// A credential that goes into a request header (the id inside the signature, the session token).
QString headerValue(const QJsonObject &credentials, const QString &key)
{
    QString value = jsonread::requiredText(credentials, key);
    if (!fitsInHeader(value))
        throw AppError(QStringLiteral("上传凭证的 ") + key + QStringLiteral(" 含有控制字符(服务端返回的凭证无效)"));
    return value;
}

} // namespace

STSCredentials STSCredentials::fromJson(const QJsonObject &json)
{
    const QJsonValue c = json.value(QStringLiteral("credentials"));
    if (!c.isObject())
        jsonread::throwKind(QStringLiteral("credentials"), c, "Map<String, dynamic>");
    const QJsonObject credentials = c.toObject();
    STSCredentials s;
    s.tmpSecretId = headerValue(credentials, QStringLiteral("tmpSecretId"));
    s.tmpSecretKey = jsonread::requiredText(credentials, QStringLiteral("tmpSecretKey"));
    s.sessionToken = headerValue(credentials, QStringLiteral("sessionToken"));
    if (json.contains(QStringLiteral("startTime")))
        jsonread::requiredInteger(json, QStringLiteral("startTime"));
    s.expiredTime = jsonread::requiredInteger(json, QStringLiteral("expiredTime"));
    s.bucket = _requiredField(json, QStringLiteral("bucket"));
    s.region = _requiredField(json, QStringLiteral("region"));
    s.cdnUrl = _requiredField(json, QStringLiteral("cdnUrl"));
    return s;
}

QString STSCredentials::_requiredField(const QJsonObject &json, const QString &key)
{
    const QJsonValue v = json.value(key);
    if (v.isString() && !v.toString().isEmpty())
        return v.toString();
    throw AppError(QStringLiteral("上传凭证缺少 ") + key + QStringLiteral("(服务端未返回存储配置)"));
}

qint64 STSCredentials::timeToExpire() const
{
    const qint64 ms = Clock::instance().now().toMSecsSinceEpoch();
    // Whole seconds, rounding towards the past also before 1970.
    const qint64 nowSeconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    return expiredTime - nowSeconds;
}

QString STSCredentials::toString() const
{
    return QStringLiteral("STSCredentials(tmpSecretId: ") + tmpSecretId + QStringLiteral(", bucket: ") + bucket
        + QStringLiteral(", region: ") + region + u')';
}

QDebug operator<<(QDebug debug, const STSCredentials &credentials)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << credentials.toString();
    return debug;
}
