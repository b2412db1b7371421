#pragma once
// Campaigns of the merchant's mini-program shop, read as the service sends
// them: their kind, materials, state from the times and the switch, the
// one-line texts, statistics, popup and queue texts, the discount of a special
// price and the birth text of a previewed litter. Dates are Beijing dates
// whatever the machine's zone; `nowMs` is always the caller's.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace shop {

enum class CampaignState { live, scheduled, off, ended };
QString campaignStateLabel(CampaignState state);

// "特价与角标", "首页弹窗", "新窝预告", else "活动".
QString campaignTypeName(const QString &kind);
// Epoch milliseconds: seconds below 10^11, digit texts, ISO texts (without a zone: Beijing's wall clock).
std::optional<qint64> campaignMs(const QJsonValue &v);
// "yyyy-MM-dd HH:mm" in Beijing.
QString bjDateTime(qint64 ms);
// "3月5日" in Beijing.
QString bjMonthDay(qint64 ms);

CampaignState campaignStateOf(const QJsonObject &campaign, qint64 nowMs);
QString campaignStateLine(const QJsonObject &campaign, qint64 nowMs);
QList<QJsonObject> campaignMaterials(const QJsonValue &v);
QList<std::pair<QString, qint64>> campaignStatsPairs(const QString &kind, const QJsonValue &stats);
std::optional<QString> campaignStatsLine(const QString &kind, const QJsonValue &stats);
QString campaignContentLine(const QString &kind, const QList<QJsonObject> &materials);

qint64 queueLimit(const QJsonObject &material);
QString queueText(const QJsonObject &material);
QString queueState(const QJsonObject &material);

QString popupJumpText(const QJsonObject &material);
QString popupFrequencyText(const QJsonValue &frequency);
QString popupLinkDetail(const QJsonObject &material);

// "8.5 折" for 850 against 1000; none unless the special price is below a positive regular one.
std::optional<QString> campaignDiscountLabel(const QString &special, const QString &regular);
QString litterWhen(const QJsonObject &plan);

} // namespace shop
