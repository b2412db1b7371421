#pragma once
// The publish desk's rules without widgets: its view parameters, today's hand-off
// as a payload, the account plan's first platform, the schedule text, the page's
// fit factor, the grade of a registration and the local copy of a work after it.

#include "shared/domain/content/works/publish_payload.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QStringList>
#include <optional>

struct PublishDeskParams {
    std::optional<qint64> projectId;
    std::optional<QJsonObject> handoff;
};
// "projectId", else "id", as a whole number (a number or its text); "handoff" when it is a map.
PublishDeskParams publishDeskParams(const QJsonObject &params);

struct PublishHandoff {
    std::optional<QString> tab;             // the slot's platform, when it is one of `keys`
    std::optional<qint64> queueId;
    std::optional<PublishPayload> payload;  // none without an http medium
};
PublishHandoff readHandoff(const QJsonObject &handoff, const QStringList &keys);

// The first platform of the account plan's answer ({"plan": {"platforms": [...]}})
// that is one of `keys`, through the aliases of the platform names.
std::optional<QString> planTab(const QJsonObject &answer, const QStringList &keys);

// The trimmed schedule text when it is empty or "yyyy-MM-dd HH:mm"; none otherwise.
std::optional<QString> scheduleText(const QString &typed);
inline const QString kScheduleFormatError = QStringLiteral("定时格式:yyyy-MM-dd HH:mm(例 2026-09-03 09:30)");

// The zoom that fits a page area of `width` (1180 px is the page's width), 0.6 to 1.0;
// none for a width that is not finite or not above 0.
std::optional<double> fitFactor(double width);
QString fitChipLabel(double fit);

// The grade a registration sends: the one given, else the work's recorded one, else "ok".
QString registrationGrade(const QJsonObject &work, const std::optional<QString> &given);
// The work after a registration on `platform`: "published" gains the platform,
// grade and time, and its "platforms" the same under the platform's key.
QJsonObject registeredWork(const QJsonObject &work, const QString &platform, const QString &grade,
                           const QDateTime &at);

// "抖音" for "douyin"; the key itself for a platform the table does not hold.
QString platformLabelOf(const QString &key);
// The page kind as the status bar names it.
QString pageKindText(const QString &page);

// The official-account overview: the article works of a works list answer, and
// the texts of an article's kind and of its state on the account and the site.
QList<QJsonObject> articleWorks(const QJsonObject &listAnswer);
// The platforms each work of a works answer (its raw body) is registered on, in the order the
// answer lists them (a QJsonObject would hand them out sorted), by the work's id as the desk reads it.
QHash<qint64, QStringList> publishedPlatformOrder(const QByteArray &rawListAnswer);
// The keys of a work's "published" "platforms" map: those of `order` first, as they stand there,
// then any others.
QStringList platformsInOrder(const QJsonObject &platforms, const QStringList &order);
QString articleKindTag(const QJsonObject &work);
QString articleMpState(const QJsonObject &work);   // "已发布", "草稿箱", "未同步"
QString articleSiteState(const QJsonObject &work); // "已发布", "未开"
bool articleInDrafts(const QJsonObject &work);
bool articleOnSite(const QJsonObject &work);
// Published: out on the official account ("mp" has "article_url") or on the website. The
// overview's "本月发文" counts these (the list carries no dates): an article still unsynced or
// only in the draft box has not gone out.
bool articlePublished(const QJsonObject &work);
