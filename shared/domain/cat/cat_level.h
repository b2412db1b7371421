#pragma once
// A cat's grade or level, as the merchant defines it.

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

struct CatLevel {
    QString id;
    QString name;
    std::optional<QString> code;
    qint64 sort = 0;
    std::optional<QString> description;
    bool isHidden = false;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    // Fails when "name", "code" or "description" holds something other than text.
    static CatLevel fromJson(const QJsonObject &json);
    // Times as local ISO 8601 text, "is_hidden" as a boolean.
    QJsonObject toJson() const;

    bool operator==(const CatLevel &) const = default;
};
