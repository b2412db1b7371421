#pragma once
// Microchip numbers as typed or pasted, cleaned to one canonical form.

#include <QJsonObject>
#include <QString>

class Microchip {
public:
    static QString normalize(const QString &typed);
    static QString display(const QString &typed);
    static bool isIso(const QString &normalized);
    static bool isValid(const QString &normalized);
    static QString toHalfWidth(const QString &s);
};

// Remembers for the rest of the process that the service's records carry "microchip_no".
class MicrochipSupport {
public:
    static void observe(const QJsonObject &map);
    static bool supported();
    static void resetForTests();
};
