#pragma once
// The editable copy of the merchant's profile, and what a save of it sends:
// only the keys whose values differ from the stored profile.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Image addresses as the profile stores them: nothing, one address as text, or
// a list (maybe as JSON text) of {"url"} maps or address texts. Only addresses
// beginning with "http" are kept.
QStringList urlsOf(const QJsonValue &stored);
// The JSON text of [{"url": …}, …] in list order; "[]" for none.
QString urlsJson(const QStringList &urls);

struct MerchantDraft {
    QString logo;
    QString name;
    QString shortName;
    QString category;
    QString wechat;
    QString province;
    QString city;
    qint64 species = 0;
    qint64 bizMode = 0;
    QList<qint64> breeds;
    QStringList qrcode;
    QStringList background;
};

// The draft of a stored profile (the province is the caller's: it comes from
// the region list). Nothing when "main_breeds" is there but not a list.
std::optional<MerchantDraft> merchantDraftOf(const QJsonObject &stored, const QString &province);

// The changed keys with the values to send, in a fixed order; none when there
// is no stored profile.
QList<std::pair<QString, QJsonValue>> merchantChanges(const QJsonObject &stored, const MerchantDraft &draft);
