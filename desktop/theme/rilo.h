#pragma once
// The mascot's art follows the merchant's species.

#include <QJsonValue>
#include <QString>

class Rilo {
public:
    // "2" or "dog" (trimmed, any case) selects "dog"; anything else, or nothing, "cat".
    static void applySpecies(const QJsonValue &targetSpecies);
    static QString species();
};
