/*
 * Reads one detail photo from either form it arrives in, a bare address text or a map, and puts a
 * list of photos into a new address order. An entry without a usable address gives nothing at all,
 * so url stays filled in what fromAny returns.
 */
#include "shared/domain/cat/cat_detail_photo.h"

#include <QHash>

#include "shared/domain/common/json_read.h"

std::optional<CatDetailPhoto> CatDetailPhoto::fromAny(const QJsonValue &value)
{
    if (value.isString()) {
        if (value.toString().isEmpty())
            return std::nullopt;
        return CatDetailPhoto(value.toString(), QString());
    }
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue url = o.value(QStringLiteral("url"));
    if (!url.isString() || url.toString().isEmpty())
        return std::nullopt;
    CatDetailPhoto photo(url.toString(), jsonread::textFormOrNone(o.value(QStringLiteral("part"))).value_or(QString()));
    photo.id = jsonread::textFormOrNone(o.value(QStringLiteral("id")));
    return photo;
}

QJsonObject CatDetailPhoto::toJson() const
{
    return QJsonObject{{QStringLiteral("url"), url}, {QStringLiteral("part"), part}};
}

QList<CatDetailPhoto> reorderDetailPhotos(const QList<CatDetailPhoto> &items, const QStringList &urls)
{
    // A second insert under the same address replaces the first, which is how the later of two
    // equal items wins; an address repeated in urls yields its item each time.
    QHash<QString, CatDetailPhoto> byUrl;
    for (const CatDetailPhoto &p : items)
        byUrl.insert(p.url, p);
    QList<CatDetailPhoto> out;
    for (const QString &u : urls) {
        const auto it = byUrl.constFind(u);
        out << (it != byUrl.constEnd() ? *it : CatDetailPhoto(u, QString()));
    }
    return out;
}
