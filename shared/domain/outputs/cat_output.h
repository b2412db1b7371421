#pragma once
// Images made for one cat (dossier pages, certificates, sale cards) as the
// service keeps them, and the default template of each output purpose.
// Strict: a missing required key, a value of the wrong kind or a date that
// does not parse fails the record, and with it the whole call.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// Numbers truncated; anything else through its text, which must be a whole number.
qint64 outputInt(const QJsonValue &v);
std::optional<qint64> outputNullableInt(const QJsonValue &v);
QString outputString(const QJsonValue &v);

struct CatOutput {
    qint64 id = 0;
    QString catId;
    QString merchantId;
    QString purpose;
    std::optional<qint64> templateId;
    std::optional<qint64> userTemplateId;
    QString fileUrl;
    std::optional<QString> thumbUrl;
    QString source; // "auto" rendered, "manual" saved from the template editor
    std::optional<QString> clientKey;
    std::optional<qint64> sourceTaskId;
    std::optional<qint64> planId;
    bool isPublic = false;
    QDateTime createdAt;

    static CatOutput fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

struct OutputPage {
    QList<CatOutput> items;

    static OutputPage fromJson(const QJsonObject &json);
};

struct OutputDefault {
    QString purpose;
    std::optional<qint64> templateId;
    QString templateSource = QStringLiteral("official"); // or "user"

    static OutputDefault fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};
