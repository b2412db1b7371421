/*
 * Builds the addresses under which images are shown and tells pet photos from stock pictures.
 * cdnThumbForBox turns a box into a thumbnail size and hands it to cdnImage, which appends
 * instructions only after isCosImage has recognised the host. PetImage::isPlaceholder stands apart
 * and judges the address text alone.
 */
#include "shared/core/utils/image_url.h"

#include "shared/core/config/hosts.h"
#include "shared/core/text/text.h"

#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {
// Marker of the legacy default avatars the service hands out for pets without a photo.
const QLatin1String kLegacyAvatarMarker("default_avatar");
const QLatin1String kOwnPetIcons("mewstead-mini/icons/pet_");
} // namespace

bool isCosImage(const QString &url)
{
    // An empty host must be skipped: contains("") is true for every address.
    const QString cdn = Hosts::cdnHost().host();
    const QString oss = Hosts::ossHost().host();
    return (!cdn.isEmpty() && url.contains(cdn)) || (!oss.isEmpty() && url.contains(oss));
}

QString cdnImage(const QString &url, const QString &size, int quality)
{
    const QString u = text::trim(url);
    // An address that already has a query is left alone, so a second pass adds nothing.
    if (!u.startsWith(QLatin1String("http")) || u.contains(u'?') || !isCosImage(u))
        return url;
    QStringList steps;
    if (!size.isEmpty())
        steps << QStringLiteral("thumbnail/") + size;
    steps << QStringLiteral("format/webp");
    if (quality >= 1 && quality <= 100)
        steps << QStringLiteral("quality/") + QString::number(quality);
    return u + QStringLiteral("?imageMogr2/") + steps.join(u'/');
}

QString cdnThumbForBox(const QString &url, std::optional<double> boxWidth, std::optional<double> boxHeight)
{
    // A missing, infinite or NaN side counts as 0, and the other side decides.
    const auto side = [](std::optional<double> v) { return (v && std::isfinite(*v)) ? *v : 0.0; };
    const double m = std::max(side(boxWidth), side(boxHeight));
    if (m > 0) {
        // A box of 100.5 by 80 gives ceil(201) = 201, so the size is "201x".
        const double edge = std::clamp(std::ceil(2 * m), 1.0, 2000.0);
        return cdnImage(url, QString::number(qint64(edge)) + u'x', 82);
    }
    return cdnImage(url, {}, 82);
}

bool PetImage::isPlaceholder(const std::optional<QString> &url)
{
    if (!url)
        return true;
    const QString u = text::trim(*url).toLower();
    if (u.isEmpty())
        return true;
    if (u.contains(kLegacyAvatarMarker) || u.contains(kOwnPetIcons))
        return true;
    // The query is cut first, so "a.svg?v=1" still counts as SVG.
    const qsizetype q = u.indexOf(u'?');
    return (q < 0 ? u : u.left(q)).endsWith(QLatin1String(".svg"));
}
