/*
 * Keeps the last food kind and the recent custom foods as plain strings in Prefs, cleaning them on
 * each read.
 */
#include "desktop/app/care/diet_memory.h"

#include "desktop/app/prefs/prefs.h"

std::optional<FoodKind> DietMemory::lastKind()
{
    const QString t = Prefs::dietLastKind().trimmed();
    if (t == u"commercial")
        return FoodKind::commercial;
    if (t == u"homemade")
        return FoodKind::homemade;
    return std::nullopt;
}

void DietMemory::setLastKind(std::optional<FoodKind> kind)
{
    // No kind is stored as an empty string, which `lastKind` reads back as none.
    Prefs::setDietLastKind(kind ? foodKindName(*kind) : QString());
}

QStringList DietMemory::recentCustom()
{
    QStringList out;
    for (const QString &n : Prefs::dietRecentCustom().split(u'\n', Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty() && !out.contains(n.trimmed()))
            out << n.trimmed();
    return out.mid(0, 8);
}

void DietMemory::bumpCustom(const QStringList &names)
{
    QStringList out;
    for (const QString &n : names)
        if (!n.trimmed().isEmpty() && !out.contains(n.trimmed()))
            out << n.trimmed();
    // Nothing given that counts: nothing is stored.
    if (out.isEmpty())
        return;
    // The older names follow the given ones: with A, B, C stored, bumping C and D stores C, D, A,
    // B.
    for (const QString &n : recentCustom())
        if (!out.contains(n))
            out << n;
    Prefs::setDietRecentCustom(out.mid(0, 8).join(u'\n'));
}
