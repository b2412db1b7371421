/*
 * Turns a row density into the name it is stored under and back; both functions must use the same
 * three spellings, or a stored choice no longer reads back.
 */
#include "desktop/theme/list_density.h"

QString listDensityName(ListDensity d)
{
    switch (d) {
    case ListDensity::compact:
        return QStringLiteral("compact");
    case ListDensity::gallery:
        return QStringLiteral("gallery");
    case ListDensity::standard:
        break;
    }
    return QStringLiteral("standard");
}

std::optional<ListDensity> listDensityFromName(const QString &name)
{
    if (name == QLatin1String("compact"))
        return ListDensity::compact;
    if (name == QLatin1String("standard"))
        return ListDensity::standard;
    if (name == QLatin1String("gallery"))
        return ListDensity::gallery;
    // The match is exact: "Compact" or an empty name gives no value.
    return std::nullopt;
}
