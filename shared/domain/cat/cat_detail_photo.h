#pragma once
// One detail photo of a cat: an address and the body part it shows.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

struct CatDetailPhoto {
    CatDetailPhoto(QString url_, QString part_) : url(std::move(url_)), part(std::move(part_)) {}

    QString url;                // never empty
    QString part;               // "" when not given
    std::optional<QString> id;  // the service's id; not written back

    // A non-empty address text, or a map with a non-empty "url"; nothing otherwise.
    static std::optional<CatDetailPhoto> fromAny(const QJsonValue &value);
    QJsonObject toJson() const;

    bool operator==(const CatDetailPhoto &) const = default;
};
