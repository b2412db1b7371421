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

#include <QList>
#include <QStringList>
// The detail photos in the order of `urls`: each address keeps its item (part
// included; of equal addresses the later item), an unknown address gets an item
// with an empty part, and items whose address is not among `urls` are dropped.
QList<CatDetailPhoto> reorderDetailPhotos(const QList<CatDetailPhoto> &items, const QStringList &urls);
