#pragma once
// The footprint module's dotted map of China: 274 base dots placed over the provinces by a
// fixed pseudo-random sequence (the phone places them with the same numbers, so the layout
// must match to the last bit), the destinations that can be placed, and the city markers.

#include "shared/core/json/ordered_value.h"

#include <QList>
#include <QString>

namespace storefront {

struct FootprintDot {
    QString province;
    bool lit = false;
    double x = 0, y = 0, r = 1.2;
    ojson::Map toJson() const;
};

struct FootprintCityPoint {
    QString x, y; // percent of the box, two decimals
    QString key;  // province "-" city
    double count = 0;
    int core = 12;
    ojson::Value cat; // a map, or null
    ojson::Map raw;
    ojson::Map toJson() const;
};

// `lit` maps a province name to a value; a truthy value lights it.
QList<FootprintDot> layoutFootprintDots(const ojson::Map &lit, double width, double height);
ojson::List footprintLanded(const ojson::Value &records);
QList<FootprintCityPoint> layoutFootprintCities(const ojson::Value &records);

// The 31-bit product of the dot sequence, computed in doubles as the phone does.
qint64 _jsMulMask31(double a, double b);
int _sign(double n);
// Number.prototype.toFixed(2).
QString _toFixed2(double v);

} // namespace storefront
